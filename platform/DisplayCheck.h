#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velomark {

// Whether the window can be shown at all. Without a display Qt aborts with
// its own words ("no Qt platform plugin could be initialized. Reinstalling
// ..."), which point nowhere useful, so the window asks first and says what
// to do instead.
//
// A platform that needs no display (offscreen, minimal, vnc ...), chosen by
// QT_QPA_PLATFORM or -platform, counts as usable. Otherwise xcb needs an X
// server that accepts a connection (DISPLAY, or -display), and wayland a
// socket named by WAYLAND_DISPLAY that exists; with no platform chosen,
// either does.
class DisplayCheck {
public:
    // The window's exit code when it finds no usable display.
    static constexpr int kNoDisplayExitCode = 3;

    // Reads an environment variable; null when it is not set.
    using Environment = std::function<const char*(const char*)>;
    // Tries a connection to the X server named (empty for DISPLAY's).
    using XConnector = std::function<bool(const std::string& display)>;

    DisplayCheck(Environment environment, XConnector connectX);
    // The process's environment and a real connection through libxcb.
    DisplayCheck();

    // Empty when the window can start; otherwise why it cannot, for the message.
    // arguments: the command line after the program name (Qt's -platform and
    // -display count).
    std::optional<std::string> problem(const std::vector<std::string>& arguments) const;

    // The one line the window prints for a problem.
    static std::string message(const std::string& problem);

    // Connects to the X server through libxcb (loaded when needed: without
    // it Qt's xcb platform cannot start either) and disconnects again.
    static bool connectsToX(const std::string& display);

private:
    std::optional<std::string> xProblem(const std::string& display) const;
    std::optional<std::string> waylandProblem() const;

    Environment environment_;
    XConnector connectX_;
};

} // namespace velomark
