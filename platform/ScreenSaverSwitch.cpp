/*
 * Keeps the SystemSettingSwitch setting as the presence of an inhibit cookie: SetSetting(0) asks
 * the inhibitor for one, any other value hands it back, GetSetting derives 0 or 1 from it, and the
 * destructor returns any cookie still held. The default constructor owns a D-Bus inhibitor; the
 * other borrows one, which must outlive the switch.
 */
#include "platform/ScreenSaverSwitch.h"

#include "platform/DBusScreenSaverInhibitor.h"

namespace velomark {

namespace {
constexpr const char* kApplication = "Velomark";
constexpr const char* kReason = "Benchmark is running";
} // namespace

// owned_ is declared before inhibitor_, so it is built first and the reference binds to a live
// object.
ScreenSaverSwitch::ScreenSaverSwitch() : owned_(std::make_unique<DBusScreenSaverInhibitor>()), inhibitor_(*owned_)
{
}

ScreenSaverSwitch::ScreenSaverSwitch(ScreenSaverInhibitor& inhibitor) : inhibitor_(inhibitor)
{
}

ScreenSaverSwitch::~ScreenSaverSwitch()
{
    if (cookie_)
        inhibitor_.uninhibit(*cookie_);
}

void ScreenSaverSwitch::GetSetting(std::int32_t& lngSetting)
{
    lngSetting = cookie_ ? 0 : 1;
}

void ScreenSaverSwitch::SetSetting(std::int32_t& lngSetting, std::int32_t& lngStatus)
{
    if (lngSetting == 0) {
        // Holding it off twice keeps the one request: a second cookie would
        // never be handed back.
        if (!cookie_)
            cookie_ = inhibitor_.inhibit(kApplication, kReason);
        // When the desktop refused, cookie_ stays empty: status 0, and GetSetting still reports 1.
        lngStatus = cookie_ ? 1 : 0;
        return;
    }
    if (cookie_) {
        inhibitor_.uninhibit(*cookie_);
        cookie_.reset();
    }
    // Status is 1 even when nothing was held, since the screen saver is then already free to run.
    lngStatus = 1;
}

} // namespace velomark
