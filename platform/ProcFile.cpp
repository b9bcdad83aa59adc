/*
 * Helpers for small kernel and system text files. join builds a path under a root, and read loads
 * a whole file with a size cap. lines, field and trim cut text into views without copying, so the
 * string they point into must outlive the views. leadingNumber turns text into a saturating
 * number, and folderEntries lists a folder's names in sorted order.
 */
#include "platform/ProcFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

namespace velomark {

namespace {
constexpr std::size_t kMaxFileSize = 8u * 1024u * 1024u;
}

std::string ProcFile::join(std::string_view root, std::string_view name)
{
    std::string path(root);
    // Exactly one slash joins the parts: root gets one if it lacks it, and leading slashes of name
    // are dropped below, so "/" and "/proc/stat" give "/proc/stat", not "//proc/stat".
    if (path.empty() || path.back() != '/')
        path += '/';
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    path += name;
    return path;
}

std::optional<std::string> ProcFile::read(const std::string& path)
{
    // Files under /proc report a size of 0, so read until the end instead of
    // asking for the size.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    // Reads in 16 KB chunks until the end of the file or the cap. The min on append keeps text at
    // most kMaxFileSize even when a chunk straddles the cap.
    while (text.size() < kMaxFileSize) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        text.append(buffer, std::min(got, kMaxFileSize - text.size()));
        // A last short chunk sets eof and fail; only bad() counts as an error, so a file ending
        // mid-buffer still returns its text.
        if (!in)
            break;
    }
    if (in.bad())
        return std::nullopt;
    return text;
}

std::vector<std::string_view> ProcFile::lines(std::string_view text)
{
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        result.push_back(line);
        // A final line without a line end is still returned, while text ending in a line end gives
        // no empty last line: "a\n" gives just "a".
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return result;
}

std::string_view ProcFile::trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::pair<std::string_view, std::string_view>> ProcFile::field(std::string_view line, char separator)
{
    const auto at = line.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(trim(line.substr(0, at)), trim(line.substr(at + 1)));
}

std::optional<unsigned long long> ProcFile::leadingNumber(std::string_view text)
{
    text = trim(text);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    constexpr auto kMax = std::numeric_limits<unsigned long long>::max();
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        const auto digit = static_cast<unsigned long long>(c - '0');
        // Once another digit would pass the maximum, value stays at kMax, so a 30-digit number
        // gives the largest unsigned long long instead of wrapping.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

std::vector<std::string> ProcFile::folderEntries(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(path, error);
    // An error on opening or advancing stops the listing but keeps the names gathered so far; an
    // unreadable folder gives an empty list.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // Sorting makes the order independent of the file system's listing order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velomark
