/*
 * Describes the operating system from the os-release files below a root folder and from a kernel
 * name and release. The kernel comes from uname unless one is given to the constructor. GetOSName
 * rereads the files on every call. The build and the service pack use only the kernel held since
 * construction.
 */
#include "platform/LinuxOsInfo.h"

#include "platform/ProcFile.h"

#include <sys/utsname.h>

#include <algorithm>

namespace velomark {

LinuxOsInfo::Kernel LinuxOsInfo::Kernel::current()
{
    utsname names{};
    // A failing uname gives "Linux" with an empty release, which buildNumber turns into
    // kLowestBuild.
    if (uname(&names) != 0)
        return {"Linux", ""};
    return {names.sysname, names.release};
}

LinuxOsInfo::LinuxOsInfo(std::string root, std::optional<Kernel> kernel)
    : root_(std::move(root))
    , kernel_(kernel ? std::move(*kernel) : Kernel::current())
{
}

// Tracing "6.5.13-1-generic": 6, then ".", 5, then ".", 13, then "-" ends the scan; the result is
// 6 * 1000000 + 5 * 1000 + 13 = 6005013.
std::int32_t LinuxOsInfo::buildNumber(std::string_view release)
{
    // Up to three dot-separated numbers at the start: "6.5.13-1-generic".
    long long parts[3] = {0, 0, 0};
    int found = 0;
    while (found < 3) {
        const auto number = ProcFile::leadingNumber(release);
        // A part that starts with a blank or a tab ends the scan.
        if (!number || release.front() == ' ' || release.front() == '\t')
            break;
        // Each part is capped at 999999 before any arithmetic is done with it.
        parts[found++] = static_cast<long long>(std::min<unsigned long long>(*number, 999'999));
        const auto end = release.find_first_not_of("0123456789");
        if (end == std::string_view::npos || release[end] != '.')
            break;
        release.remove_prefix(end + 1);
    }
    // A major above 2146 would overflow 32 bits: 2146 * 1000000 + 999999 = 2146999999 still fits,
    // but 2147 * 1000000 does not.
    if (found == 0 || parts[0] > 2146)
        return kLowestBuild;
    const long long build = parts[0] * 1'000'000 + std::min(parts[1], 999LL) * 1'000 + std::min(parts[2], 999LL);
    // A small version such as "0.1" gives 1000, which is raised to 1381.
    return static_cast<std::int32_t>(std::max<long long>(build, kLowestBuild));
}

// The first non-comment line whose text before "=" equals the key exactly wins. Single quotes are
// removed and their contents kept literally. Inside double quotes each backslash takes the next
// character as it is, so "a\"b" gives a"b.
std::optional<std::string> LinuxOsInfo::osReleaseValue(std::string_view text, std::string_view key)
{
    for (std::string_view line : ProcFile::lines(text)) {
        line = ProcFile::trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || line.substr(0, eq) != key)
            continue;
        std::string_view raw = line.substr(eq + 1);
        std::string value;
        if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
            value = raw.substr(1, raw.size() - 2);
        } else if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            // Shell double quotes: a backslash escapes the next character.
            raw = raw.substr(1, raw.size() - 2);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // A backslash at the very end has nothing to escape and is kept.
                if (raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
        } else {
            value = raw;
        }
        return value;
    }
    return std::nullopt;
}

void LinuxOsInfo::GetOSBuild(std::string& strBuild)
{
    strBuild = std::to_string(buildNumber(kernel_.release));
}

void LinuxOsInfo::GetOSName(std::string& strName)
{
    auto text = ProcFile::read(ProcFile::join(root_, "etc/os-release"));
    if (!text)
        text = ProcFile::read(ProcFile::join(root_, "usr/lib/os-release"));
    if (text) {
        // An empty PRETTY_NAME counts as absent, and the code falls through to NAME and VERSION.
        if (auto pretty = osReleaseValue(*text, "PRETTY_NAME"); pretty && !pretty->empty()) {
            strName = *pretty;
            return;
        }
        if (auto name = osReleaseValue(*text, "NAME"); name && !name->empty()) {
            strName = *name;
            if (auto version = osReleaseValue(*text, "VERSION"); version && !version->empty())
                strName += " " + *version;
            return;
        }
    }
    // With no usable os-release, the kernel's name is used, or "Linux" when that is empty.
    strName = kernel_.sysname.empty() ? "Linux" : kernel_.sysname;
}

void LinuxOsInfo::GetOSServicePack(std::string& strServicePack)
{
    strServicePack = kernel_.release;
}

void LinuxOsInfo::GetOSIsNT(bool& blnIsNT)
{
    blnIsNT = true;
}

} // namespace velomark
