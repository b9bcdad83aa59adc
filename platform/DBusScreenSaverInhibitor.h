#pragma once

#include "platform/ScreenSaverInhibitor.h"

#include <string>

namespace velomark {

// org.freedesktop.ScreenSaver on the session bus (Inhibit and UnInhibit),
// which the common desktops also take as a request to keep the machine from
// sleeping while idle. Without a session bus, or without the service on it,
// nothing happens. Calls give up after a short time so that a hanging
// desktop cannot hold up the start of a run.
class DBusScreenSaverInhibitor final : public ScreenSaverInhibitor {
public:
    // The session bus, or the bus at the given address (for tests).
    explicit DBusScreenSaverInhibitor(const std::string& busAddress = {});
    ~DBusScreenSaverInhibitor() override;

    DBusScreenSaverInhibitor(const DBusScreenSaverInhibitor&) = delete;
    DBusScreenSaverInhibitor& operator=(const DBusScreenSaverInhibitor&) = delete;

    std::optional<std::uint32_t> inhibit(const std::string& application, const std::string& reason) override;
    void uninhibit(std::uint32_t cookie) override;

private:
    // Empty for the session bus.
    std::string connectionName_;
    // The object path the service answered on: desktops differ.
    const char* path_ = nullptr;
};

} // namespace velomark
