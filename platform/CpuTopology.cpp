/*
 * Builds the processor layout from sysfs text below a root folder. read takes the processor
 * numbers from the online list, or from the cpu<N> folder names when that list is missing or
 * malformed. It then reads each processor's package and core id and hands the list to the
 * constructor, which sorts it by number. packages and cores count distinct values over that list
 * and fold in unknown entries by their own rules. Both number parsers refuse signs, trailing text
 * and negative values, and processor numbers must also stay below kMostProcessors.
 */
#include "platform/CpuTopology.h"

#include "platform/ProcFile.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

namespace velomark {

namespace {

constexpr std::string_view kCpuFolder = "sys/devices/system/cpu";

// Without blanks, tabs and line ends at either end.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of cannot be npos here because a non-blank was found; e.g. "  7\n" gives first
    // 2, last 2, length 1.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<int> processorNumber(std::string_view text)
{
    text = trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus, which value < 0 then refuses; a partial parse such as "3x"
    // leaves end short of the text's end and is refused as well.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0
        || value >= CpuTopology::kMostProcessors)
        return std::nullopt;
    return value;
}

// A topology file's number; kUnknown where it is missing or no number.
// Packages and cores may be numbered sparsely, so any int is taken.
int topologyValue(const std::string& root, int number, const char* file)
{
    const auto text = ProcFile::read(
        ProcFile::join(root, std::string(kCpuFolder) + "/cpu" + std::to_string(number) + "/topology/" + file));
    if (!text)
        return CpuTopology::kUnknown;
    const std::string_view digits = trimmed(*text);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || value < 0)
        return CpuTopology::kUnknown;
    return value;
}

std::vector<int> processorFolders(const std::string& root)
{
    std::vector<int> numbers;
    for (const std::string& name : ProcFile::folderEntries(ProcFile::join(root, kCpuFolder))) {
        // "cpufreq" and "cpuidle" share the prefix, so only names whose rest is all digits go on,
        // e.g. "cpu12" gives 12; a bare "cpu" is skipped by the length test.
        if (name.size() <= 3 || name.compare(0, 3, "cpu") != 0)
            continue;
        const std::string_view digits = std::string_view(name).substr(3);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        if (const auto number = processorNumber(digits))
            numbers.push_back(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

CpuTopology::CpuTopology(std::vector<Processor> processors) : processors_(std::move(processors))
{
    // Sorting here lets processors() and numbers() promise ascending order whatever order the
    // caller passed.
    std::sort(processors_.begin(), processors_.end(),
              [](const Processor& a, const Processor& b) { return a.number < b.number; });
}

std::optional<std::vector<int>> CpuTopology::parseList(std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    // A set merges overlaps such as "0-3,2" and yields ascending order.
    std::set<int> numbers;
    while (!text.empty()) {
        // "0-3,8" yields the item "0-3", then "8" with no comma left, which empties text and ends
        // the loop; "0," leaves empty text after a comma and is refused.
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (comma != std::string_view::npos && text.empty())
            return std::nullopt; // a trailing comma
        const std::size_t dash = item.find('-');
        const auto first = processorNumber(item.substr(0, dash));
        // A single number is a range of one; "10-11" gives first 10 and last 11, while a reversed
        // range such as "3-1" is refused.
        const auto last = dash == std::string_view::npos ? first : processorNumber(item.substr(dash + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int n = *first; n <= *last; ++n)
            numbers.insert(n);
    }
    return std::vector<int>(numbers.begin(), numbers.end());
}

CpuTopology CpuTopology::read(const std::string& root)
{
    const auto online = ProcFile::read(ProcFile::join(root, std::string(kCpuFolder) + "/online"));
    // An online list that fails to parse counts as missing, so the folder scan decides.
    std::optional<std::vector<int>> numbers = online ? parseList(*online) : std::nullopt;
    if (!numbers)
        numbers = processorFolders(root);
    std::vector<Processor> processors;
    processors.reserve(numbers->size());
    for (int number : *numbers)
        processors.push_back(
            {number, topologyValue(root, number, "physical_package_id"), topologyValue(root, number, "core_id")});
    return CpuTopology(std::move(processors));
}

std::vector<int> CpuTopology::numbers() const
{
    std::vector<int> result;
    result.reserve(processors_.size());
    for (const Processor& p : processors_)
        result.push_back(p.number);
    return result;
}

int CpuTopology::packages() const
{
    std::set<int> packages;
    for (const Processor& p : processors_)
        if (p.package != kUnknown)
            packages.insert(p.package);
    // Unknown packages add nothing to the set, so three processors all of unknown package give
    // max(1, 0) = 1; no processors at all give 0.
    return processors_.empty() ? 0 : std::max(1, static_cast<int>(packages.size()));
}

int CpuTopology::cores() const
{
    // Cores are keyed with their package because core ids repeat across packages: (0,0) and (1,0)
    // count as two.
    std::set<std::pair<int, int>> cores;
    int unknown = 0;
    for (const Processor& p : processors_) {
        if (p.core == kUnknown)
            ++unknown;
        else
            cores.insert({p.package, p.core});
    }
    // E.g. two processors sharing (0,0) plus one of unknown core give 1 + 1 = 2.
    return static_cast<int>(cores.size()) + unknown;
}

} // namespace velomark
