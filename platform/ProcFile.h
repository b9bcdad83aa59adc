#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velomark {

// Reading the small text files the kernel and the distribution describe the
// machine in (/proc, /sys, /etc), below a root folder that tests replace.
class ProcFile {
public:
    // root joined with a relative name ("/" and "proc/stat" give "/proc/stat").
    static std::string join(std::string_view root, std::string_view name);
    // The whole text, or nothing when the file is missing or unreadable. A
    // file larger than a few megabytes is cut there: no file the component
    // reads is that large, and a broken one must not exhaust memory.
    static std::optional<std::string> read(const std::string& path);
    // The lines, without their line ends.
    static std::vector<std::string_view> lines(std::string_view text);
    // "key<separator>value" split at the first separator, both sides trimmed
    // of blanks and tabs; nothing when the separator is missing.
    static std::optional<std::pair<std::string_view, std::string_view>> field(std::string_view line, char separator);
    static std::string_view trim(std::string_view text);
    // The leading unsigned decimal number of a text (blanks skipped); nothing
    // when there is none. Values past 64 bits saturate.
    static std::optional<unsigned long long> leadingNumber(std::string_view text);
    // The names in a folder, sorted; none when it is missing or unreadable.
    static std::vector<std::string> folderEntries(const std::string& path);
};

} // namespace velomark
