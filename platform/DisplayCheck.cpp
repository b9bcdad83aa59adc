/*
 * Decides before Qt starts whether a window could open, by following Qt's own choice of platform.
 * That choice is an explicit -platform argument, else QT_QPA_PLATFORM, else Qt's default of
 * wayland or X. X is tested by a real connection through libxcb, loaded on demand, and wayland by
 * looking for its socket. The environment reader and the X connector are injected so that tests
 * can replace both. problem gives a reason only when the chosen platforms all fail, and message
 * wraps that reason in the printed line.
 */
#include "platform/DisplayCheck.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string_view>
#include <sys/stat.h>

namespace velomark {

namespace {

std::string valueOf(const DisplayCheck::Environment& environment, const char* name)
{
    const char* value = environment(name);
    return value ? std::string(value) : std::string();
}

// The value of Qt's argument "-name VALUE" (Qt takes "--name" alike); empty when absent.
std::string qtArgument(const std::vector<std::string>& arguments, std::string_view name)
{
    // i + 1 < size skips a trailing "-name" that has no value after it.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        std::string_view arg = arguments[i];
        // Dropping one dash makes "--display" match just as "-display" does.
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg.starts_with('-') && arg.substr(1) == name)
            return arguments[i + 1];
    }
    return {};
}

bool isSocket(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

DisplayCheck::DisplayCheck(Environment environment, XConnector connectX)
    : environment_(std::move(environment))
    , connectX_(std::move(connectX))
{
}

DisplayCheck::DisplayCheck() : DisplayCheck([](const char* name) { return std::getenv(name); }, connectsToX)
{
}

std::optional<std::string> DisplayCheck::problem(const std::vector<std::string>& arguments) const
{
    std::string platforms = qtArgument(arguments, "platform");
    if (platforms.empty())
        platforms = valueOf(environment_, "QT_QPA_PLATFORM");
    const std::string xDisplay = qtArgument(arguments, "display");
    if (platforms.empty()) {
        // Qt's default: wayland where the session is one, X otherwise.
        const auto wayland = waylandProblem();
        const auto x = xProblem(xDisplay);
        // Either usable display lets the window start.
        if (!wayland || !x)
            return std::nullopt;
        const bool waylandNamed = !valueOf(environment_, "WAYLAND_DISPLAY").empty();
        const bool xNamed = !xDisplay.empty() || !valueOf(environment_, "DISPLAY").empty();
        // Only the problems of a display the user named are reported; e.g. WAYLAND_DISPLAY set
        // with no socket and DISPLAY empty gives just the Wayland reason.
        if (!waylandNamed && !xNamed)
            return std::string("DISPLAY and WAYLAND_DISPLAY are not set");
        if (waylandNamed && xNamed)
            return *wayland + ", " + *x;
        return waylandNamed ? *wayland : *x;
    }

    // "name:options;name:options": Qt tries each in turn.
    std::string problems;
    std::size_t start = 0;
    // Qt tries the entries in order, so one usable entry is enough; reasons are gathered only
    // while the checked entries fail, e.g. "wayland;xcb" with neither usable joins both reasons.
    while (start <= platforms.size()) {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        const std::string entry = platforms.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        start = end + 1;
        std::optional<std::string> found;
        if (name == "xcb")
            found = xProblem(xDisplay);
        else if (name.starts_with("wayland"))
            found = waylandProblem();
        else if (!name.empty())
            return std::nullopt; // offscreen, minimal, vnc ...: no display needed
        if (!found)
            return std::nullopt;
        problems += (problems.empty() ? "" : ", ") + *found;
    }
    return problems.empty() ? std::string("no platform named") : problems;
}

std::optional<std::string> DisplayCheck::xProblem(const std::string& display) const
{
    const std::string name = display.empty() ? valueOf(environment_, "DISPLAY") : display;
    if (name.empty())
        return std::string("DISPLAY is not set");
    if (!connectX_(name))
        return "cannot connect to the X display '" + name + "'";
    return std::nullopt;
}

std::optional<std::string> DisplayCheck::waylandProblem() const
{
    const std::string name = valueOf(environment_, "WAYLAND_DISPLAY");
    if (name.empty())
        return std::string("WAYLAND_DISPLAY is not set");
    const std::string runtime = valueOf(environment_, "XDG_RUNTIME_DIR");
    // A relative WAYLAND_DISPLAY names a socket inside XDG_RUNTIME_DIR: "wayland-0" with runtime
    // "/run/user/1000" becomes "/run/user/1000/wayland-0".
    const std::string path = name.starts_with('/') || runtime.empty() ? name : runtime + "/" + name;
    if (!isSocket(path))
        return "there is no Wayland socket '" + path + "'";
    return std::nullopt;
}

std::string DisplayCheck::message(const std::string& problem)
{
    return "velomark: no display found (" + problem + "); velomark-cli run runs the same benchmark headless.\n";
}

bool DisplayCheck::connectsToX(const std::string& display)
{
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    // RTLD_LOCAL keeps libxcb's symbols out of the global namespace, and the library is closed
    // again after the single test.
    void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    const auto connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
    bool connected = false;
    if (connect && hasError && disconnect) {
        // xcb_connect never gives null: a failed connection is one with an error.
        void* connection = connect(display.c_str(), nullptr);
        connected = hasError(connection) == 0;
        // The connection is freed whether or not it failed.
        disconnect(connection);
    }
    ::dlclose(library);
    return connected;
}

} // namespace velomark
