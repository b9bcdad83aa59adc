#pragma once

#include "platform/ScreenSaverInhibitor.h"
#include "platform/SystemSettingSwitch.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace velomark {

// The system setting switch of a desktop session: it keeps the screen saver
// and idle sleep from interrupting a run.
//
// Setting 1: the screen saver may start (nothing held); setting 0: this
// switch holds it off. GetSetting reports which of the two this switch is
// in, so its value is always one SetSetting accepts back. SetSetting takes 0
// to hold the screen saver off and any other value to let it run again; its
// status is 1 when the desktop is in the state asked for and 0 when no
// desktop could be asked (no session bus, no screen-saver service), in which
// case the setting stays 1. Neither call fails.
class ScreenSaverSwitch final : public SystemSettingSwitch {
public:
    // The desktop's screen-saver service on the session bus.
    ScreenSaverSwitch();
    explicit ScreenSaverSwitch(ScreenSaverInhibitor& inhibitor);
    // Lets the screen saver run again if the switch still holds it off.
    ~ScreenSaverSwitch() override;

    ScreenSaverSwitch(const ScreenSaverSwitch&) = delete;
    ScreenSaverSwitch& operator=(const ScreenSaverSwitch&) = delete;

    void GetSetting(std::int32_t& lngSetting) override;
    void SetSetting(std::int32_t& lngSetting, std::int32_t& lngStatus) override;

private:
    std::unique_ptr<ScreenSaverInhibitor> owned_;
    ScreenSaverInhibitor& inhibitor_;
    std::optional<std::uint32_t> cookie_;
};

} // namespace velomark
