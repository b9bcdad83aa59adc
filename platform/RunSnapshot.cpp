/*
 * Reads the counters the run-condition checks compare into a RunSnapshot, all below a root folder:
 * the all-processors line and processor count of proc/stat, this process's utime plus stime, the
 * uptime, and for each cpu<n> folder its throttle counters and current clock rate. take() lists
 * the processor folders with processorNumbers() and reads each counter file through readCounter().
 * A source that is missing or does not parse leaves its field empty or its map without that
 * processor; nothing here fails.
 */
#include "platform/RunSnapshot.h"

#include "platform/ProcFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace velomark {

namespace {

// Only plain digits pass, so "-1", "+3", "12 " or "1.5" give nothing rather than a partial number.
std::optional<std::uint64_t> wholeNumber(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return ProcFile::leadingNumber(text);
}

// A counter file: one whole number on its first line, and nothing else there.
std::optional<std::uint64_t> readCounter(const std::string& path)
{
    const auto text = ProcFile::read(path);
    if (!text)
        return std::nullopt;
    const auto lines = ProcFile::lines(*text);
    // Only the first line counts, trimmed first so a trailing newline or blank is allowed; an
    // empty file gives nothing.
    return lines.empty() ? std::nullopt : wholeNumber(ProcFile::trim(lines.front()));
}

} // namespace

std::optional<std::uint64_t> RunSnapshot::parseOwnTicks(std::string_view text)
{
    // "pid (comm) state ppid ...": the name may hold blanks and ")", so the
    // fields are counted from the last ")". utime and stime are fields 14
    // and 15, the 12th and 13th after it.
    const auto close = text.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(close + 1);
    std::vector<std::string_view> fields;
    while (fields.size() < 13) {
        const auto start = text.find_first_not_of(" \n");
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const auto end = std::min(text.find_first_of(" \n"), text.size());
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    // A text cut off before stime, or with no fields after ")", gives nothing rather than a
    // partial sum.
    if (fields.size() < 13)
        return std::nullopt;
    const auto utime = wholeNumber(fields[11]);
    const auto stime = wholeNumber(fields[12]);
    // Refuses a sum that would wrap past the largest 64-bit value instead of returning a small
    // wrong count.
    if (!utime || !stime || *utime > std::numeric_limits<std::uint64_t>::max() - *stime)
        return std::nullopt;
    return *utime + *stime;
}

std::optional<double> RunSnapshot::parseLeadingDecimal(std::string_view text)
{
    text = ProcFile::trim(text);
    double value = 0.0;
    // from_chars, not strtod: the program's locale may write decimals with a comma.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    // The number must end the text or be followed by a blank, tab or newline: "12,5" parses 12 and
    // stops at the comma, so it is refused rather than read as 12.
    if (end != text.data() + text.size() && *end != ' ' && *end != '\t' && *end != '\n')
        return std::nullopt;
    return value;
}

std::vector<int> RunSnapshot::processorNumbers(const std::string& root)
{
    std::vector<int> numbers;
    for (const std::string& name : ProcFile::folderEntries(ProcFile::join(root, "sys/devices/system/cpu"))) {
        // One to six digits after "cpu", which keeps the int cast in range; "cpufreq" and
        // "cpuidle" pass the length test but wholeNumber refuses their letters.
        if (name.size() < 4 || name.size() > 9 || name.compare(0, 3, "cpu") != 0)
            continue;
        const auto number = wholeNumber(std::string_view(name).substr(3));
        if (number)
            numbers.push_back(static_cast<int>(*number));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

RunSnapshot RunSnapshot::take(const std::string& root)
{
    RunSnapshot snapshot;
    const ProcStat stat = ProcStat::read(ProcFile::join(root, "proc/stat"));
    snapshot.machine = stat.all;
    snapshot.processorCount = static_cast<int>(stat.processors.size());
    if (const auto self = ProcFile::read(ProcFile::join(root, "proc/self/stat")))
        snapshot.ownTicks = parseOwnTicks(*self);
    if (const auto uptime = ProcFile::read(ProcFile::join(root, "proc/uptime")))
        snapshot.uptime = parseLeadingDecimal(*uptime);

    for (int number : processorNumbers(root)) {
        const std::string folder = ProcFile::join(root, "sys/devices/system/cpu/cpu" + std::to_string(number));
        if (const auto count = readCounter(folder + "/thermal_throttle/core_throttle_count"))
            snapshot.coreThrottles[number] = *count;
        if (const auto count = readCounter(folder + "/thermal_throttle/package_throttle_count"))
            snapshot.packageThrottles[number] = *count;
        // A reported rate of 0 counts as unknown, so that processor gets no entry in frequencies.
        if (const auto rate = readCounter(folder + "/cpufreq/scaling_cur_freq"); rate && *rate > 0)
            snapshot.frequencies[number] = *rate;
    }
    return snapshot;
}

} // namespace velomark
