/*
 * Parses proc/stat's processor lines into busy and total tick counts. parse keeps the lines
 * beginning with "cpu" and hands the fields after the name to parseTimes. The bare "cpu" line
 * fills all, and each "cpu<n>" line is appended to processors in file order. read loads the file
 * first and gives an empty reading when that fails.
 */
#include "platform/ProcStat.h"

#include "platform/ProcFile.h"

#include <charconv>
#include <limits>

namespace velomark {

namespace {

// "user nice system idle iowait irq softirq steal guest guest_nice"; guest
// time is already counted in user and nice, so it is left out. Kernels
// before 2.6 give only the first four.
std::optional<CpuTimes> parseTimes(std::string_view fields)
{
    std::uint64_t values[8] = {};
    int count = 0;
    // At most eight values are taken, so guest and guest_nice are never read. A field that is not
    // a number drops the whole line.
    while (count < 8) {
        fields = ProcFile::trim(fields);
        if (fields.empty())
            break;
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(fields.data(), fields.data() + fields.size(), value);
        // A value too large for 64 bits becomes the maximum rather than dropping the line.
        if (ec == std::errc::result_out_of_range)
            value = std::numeric_limits<std::uint64_t>::max();
        else if (ec != std::errc())
            return std::nullopt;
        values[count++] = value;
        fields.remove_prefix(static_cast<std::size_t>(end - fields.data()));
        // Skips to the next blank, so a field like "12x" keeps 12 and drops the rest of itself.
        const auto next = fields.find_first_of(" \t");
        fields.remove_prefix(next == std::string_view::npos ? fields.size() : next);
    }
    if (count < 4)
        return std::nullopt;
    const auto add = [](std::uint64_t a, std::uint64_t b) {
        return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
    };
    CpuTimes times;
    // With only four fields, irq, softirq and steal stay 0. add saturates, so an overflowing sum
    // yields the maximum.
    for (int i : {0, 1, 2, 5, 6, 7})
        times.busy = add(times.busy, values[i]);
    // For example, user 100, system 50, idle 800 and iowait 50 give busy 150 and total 1000.
    times.total = add(add(times.busy, values[3]), values[4]);
    return times;
}

} // namespace

ProcStat ProcStat::parse(std::string_view text)
{
    ProcStat stat;
    for (std::string_view line : ProcFile::lines(text)) {
        if (line.substr(0, 3) != "cpu")
            continue;
        line.remove_prefix(3);
        const auto nameEnd = line.find_first_of(" \t");
        // A name with no blank after it carries no counters and is skipped.
        if (nameEnd == std::string_view::npos)
            continue;
        const std::string_view suffix = line.substr(0, nameEnd);
        const auto times = parseTimes(line.substr(nameEnd));
        if (!times)
            continue;
        if (suffix.empty()) {
            stat.all = *times;
            continue;
        }
        int number = 0;
        const auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), number);
        // Only a suffix that is wholly a non-negative decimal makes a processor, so a line such as
        // "cpufreq ..." is ignored.
        if (ec == std::errc() && end == suffix.data() + suffix.size() && number >= 0)
            stat.processors.push_back({number, *times});
    }
    return stat;
}

ProcStat ProcStat::read(const std::string& path)
{
    const auto text = ProcFile::read(path);
    return text ? parse(*text) : ProcStat{};
}

} // namespace velomark
