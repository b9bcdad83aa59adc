#pragma once

#include "platform/ShellOpener.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// The desktop's opener for files and addresses (xdg-open). An address
// ("https://...", "mailto:...") and a file or folder go to the opener; an
// executable file is started itself, as the shell starts a program. A
// relative file name counts from the working folder. Everything is started
// detached: nothing is waited for.
class XdgShellOpener final : public ShellOpener {
public:
    // Starts program with arguments in a working folder (empty: the current
    // one) without waiting; true when it started.
    using Starter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& workingFolder)>;

    // xdg-open from the search path, started detached.
    XdgShellOpener();
    // A given opener program and starter, for tests; an empty starter starts detached.
    XdgShellOpener(std::string openerProgram, Starter starter);

    std::int32_t Open(WindowHandle owner, const std::string& strFile, const std::string& strFolder) override;

    // True for an address with a scheme of two or more characters ("https:",
    // "mailto:"); a file name is not one.
    static bool isAddress(std::string_view target);
    static bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder);

private:
    std::string openerProgram_;
    Starter starter_;
};

} // namespace velomark
