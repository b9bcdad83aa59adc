#pragma once

#include "platform/OsInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velomark {

// The operating system as Linux describes it: the distribution's name from
// os-release, the kernel from uname.
//
// Name: PRETTY_NAME of etc/os-release (usr/lib/os-release where that is
// missing), else NAME and VERSION, else the kernel's name.
// Build: the kernel version as one decimal number, major * 1000000 +
// minor * 1000 + patch ("6.5.13" gives "6005013"), never below 1381: every
// supported kernel has all the priority classes the window offers.
// Service pack: the full kernel release ("6.5.13-1-generic").
class LinuxOsInfo final : public OsInfo {
public:
    struct Kernel {
        std::string sysname;
        std::string release;
        // What uname reports for the running kernel.
        static Kernel current();
    };

    // Files are read below root ("/" on a real system); the kernel is the
    // running one unless given.
    explicit LinuxOsInfo(std::string root = "/", std::optional<Kernel> kernel = std::nullopt);

    void GetOSBuild(std::string& strBuild) override;
    void GetOSName(std::string& strName) override;
    void GetOSServicePack(std::string& strServicePack) override;
    void GetOSIsNT(bool& blnIsNT) override;

    // The build number of a kernel release text.
    static std::int32_t buildNumber(std::string_view release);
    // The value of one key of an os-release text, unquoted; nothing when absent.
    static std::optional<std::string> osReleaseValue(std::string_view text, std::string_view key);

    static constexpr std::int32_t kLowestBuild = 1381;

private:
    std::string root_;
    Kernel kernel_;
};

} // namespace velomark
