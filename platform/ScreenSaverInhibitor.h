#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velomark {

// The desktop's service that holds the screen saver and idle sleep off on
// request. Neither call fails: without a desktop session inhibit gives nothing.
class ScreenSaverInhibitor {
public:
    virtual ~ScreenSaverInhibitor() = default;
    // A cookie for the request, or nothing when the desktop did not take it.
    virtual std::optional<std::uint32_t> inhibit(const std::string& application, const std::string& reason) = 0;
    virtual void uninhibit(std::uint32_t cookie) = 0;
};

} // namespace velomark
