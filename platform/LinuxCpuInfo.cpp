/*
 * Reads proc/cpuinfo below a root folder and splits it into one field map per processor, plus one
 * map for the lines before the first "processor" line. Each map becomes a Processor with a name,
 * identifier, speed and vendor. The speed comes from the sys/ cpufreq maximum where that exists
 * and from the cpuinfo rate otherwise. Every Get method rereads the files and joins one field of
 * the requested number of processors into a ";"-terminated list, filling in a placeholder for
 * processors the file lacks. GetCPUCount falls back to proc/stat and keeps the count between 1 and
 * kMaxListItems.
 */
#include "platform/LinuxCpuInfo.h"

#include "platform/ProcFile.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

namespace velomark {

namespace {

constexpr const char* kUnknown = "Unknown";

using Fields = std::map<std::string, std::string, std::less<>>;

// Returns the value of the first key in the order given whose value is non-empty, so a field that
// is present but blank falls through to the next key; gives an empty string when no key matches.
std::string value(const Fields& fields, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const auto it = fields.find(key);
        if (it != fields.end() && !it->second.empty())
            return it->second;
    }
    return {};
}

// "3400.000" or "3800.000000MHz": the whole MHz, rounded.
std::string megahertz(std::string_view text)
{
    // from_chars, not strtod: under a German locale strtod stops at the point.
    const std::string_view digits = ProcFile::trim(text);
    double mhz = 0.0;
    // The text is trimmed first, and from_chars stops at the first character that is not part of a
    // number, so "3800.000000MHz" parses as 3800.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), mhz);
    // Rejects text with no digits, infinity, NaN, negative rates and anything above 1e9, which
    // keeps llround in range; 3400.5 rounds to "3401".
    if (error != std::errc() || end == digits.data() || !std::isfinite(mhz) || mhz < 0.0 || mhz > 1.0e9)
        return {};
    return std::to_string(std::llround(mhz));
}

// The maximum rate sys/ gives for a processor number (in kHz there), in
// whole MHz, rounded; empty when there is none or it makes no sense.
std::string nominalMegahertz(const std::string& number, const std::string& root)
{
    // Only a plain decimal number is put into the path, so the file read is always
    // cpu<digits>/cpufreq/cpuinfo_max_freq.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return {};
    const auto text
        = ProcFile::read(ProcFile::join(root, "sys/devices/system/cpu/cpu" + number + "/cpufreq/cpuinfo_max_freq"));
    const auto khz = text ? ProcFile::leadingNumber(*text) : std::nullopt;
    // A rate of zero, or one above 10^12 kHz, counts as no rate at all.
    if (!khz || *khz == 0 || *khz > 1'000'000'000'000ULL)
        return {};
    // Rounds kHz to whole MHz, half up: 3400500 becomes (3400500 + 500) / 1000 = 3401, and 3400499
    // becomes 3400.
    return std::to_string((*khz + 500) / 1000);
}

std::string implementerName(std::string_view code)
{
    static const std::map<unsigned long, const char*> names = {
        {0x41, "ARM"},    {0x42, "Broadcom"}, {0x43, "Cavium"},    {0x46, "Fujitsu"}, {0x48, "HiSilicon"},
        {0x4e, "NVIDIA"}, {0x50, "APM"},      {0x51, "Qualcomm"},  {0x53, "Samsung"}, {0x56, "Marvell"},
        {0x61, "Apple"},  {0x69, "Intel"},    {0x6d, "Microsoft"}, {0xc0, "Ampere"},
    };
    const std::string text(code);
    char* end = nullptr;
    // Base 0 lets strtoul take "0x41" as hex, plain digits as decimal and a leading 0 as octal;
    // any text after the number is ignored.
    const unsigned long number = std::strtoul(text.c_str(), &end, 0);
    if (end != text.c_str()) {
        const auto it = names.find(number);
        if (it != names.end())
            return it->second;
    }
    // A code missing from the table, or one that does not parse, is returned exactly as cpuinfo
    // gave it.
    return text;
}

// The name falls back to the lines shared by all processors. The identifier takes the x86 form
// when "cpu family" is present, or else the ARM form when "CPU part" is present. When neither is
// present the identifier stays empty and the list shows "Unknown" for it.
LinuxCpuInfo::Processor describe(const Fields& fields, const Fields& shared, const std::string& root)
{
    LinuxCpuInfo::Processor p;
    p.name = value(fields, {"model name", "cpu model", "cpu", "Processor"});
    if (p.name.empty())
        p.name = value(shared, {"model name", "Processor", "Hardware"});

    if (const std::string family = value(fields, {"cpu family"}); !family.empty()) {
        p.identifier = "Family " + family + " Model " + value(fields, {"model"});
        if (const std::string stepping = value(fields, {"stepping"}); !stepping.empty())
            p.identifier += " Stepping " + stepping;
    } else if (const std::string part = value(fields, {"CPU part"}); !part.empty()) {
        p.identifier = "Family " + value(fields, {"CPU architecture"}) + " Part " + part;
        if (const std::string revision = value(fields, {"CPU revision"}); !revision.empty())
            p.identifier += " Revision " + revision;
    }

    // The nominal rate first: "cpu MHz" is the current one, which changes
    // from moment to moment on a machine that scales its frequency.
    p.speed = nominalMegahertz(value(fields, {"processor"}), root);
    if (p.speed.empty())
        p.speed = megahertz(value(fields, {"cpu MHz", "clock"}));

    p.vendor = value(fields, {"vendor_id", "vendor"});
    if (p.vendor.empty()) {
        const std::string implementer = value(fields, {"CPU implementer"});
        if (!implementer.empty())
            p.vendor = implementerName(implementer);
    }
    return p;
}

} // namespace

LinuxCpuInfo::LinuxCpuInfo(std::string root) : root_(std::move(root))
{
}

// A blank is only recorded once the item has text, so leading blanks are dropped. It is only
// written before the next printable character, so trailing blanks are never written. For example,
// "  a\t;b  " gives "a ,b".
std::string LinuxCpuInfo::listItem(std::string_view text)
{
    std::string item;
    bool blank = false;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F || c == ' ') {
            blank = !item.empty();
            continue;
        }
        if (blank)
            item += ' ';
        blank = false;
        item += c == ';' ? ',' : c;
    }
    return item;
}

std::vector<LinuxCpuInfo::Processor> LinuxCpuInfo::parse(std::string_view cpuinfo, const std::string& root)
{
    // Each processor's block begins with its "processor" line; lines before
    // the first one describe all of them (older ARM kernels).
    Fields shared;
    std::vector<Fields> blocks;
    for (std::string_view line : ProcFile::lines(cpuinfo)) {
        const auto field = ProcFile::field(line, ':');
        if (!field || field->first.empty())
            continue;
        // A "processor" line opens a new block and is also stored in it; nominalMegahertz reads
        // the processor number from it.
        if (field->first == "processor")
            blocks.emplace_back();
        Fields& target = blocks.empty() ? shared : blocks.back();
        // emplace keeps the first value when a key repeats within one block.
        target.emplace(std::string(field->first), std::string(field->second));
    }
    std::vector<Processor> result;
    result.reserve(blocks.size());
    for (const Fields& block : blocks)
        result.push_back(describe(block, shared, root));
    return result;
}

std::vector<LinuxCpuInfo::Processor> LinuxCpuInfo::processors() const
{
    const auto text = ProcFile::read(ProcFile::join(root_, "proc/cpuinfo"));
    // An unreadable cpuinfo yields no processors.
    return text ? parse(*text, root_) : std::vector<Processor>{};
}

void LinuxCpuInfo::GetCPUCount(std::int32_t& lngCount)
{
    auto count = processors().size();
    if (count == 0) {
        // Architectures whose cpuinfo has no per-processor blocks still list
        // every online processor in proc/stat.
        if (const auto stat = ProcFile::read(ProcFile::join(root_, "proc/stat")))
            for (std::string_view line : ProcFile::lines(*stat))
                if (line.size() > 3 && line.substr(0, 3) == "cpu" && line[3] >= '0' && line[3] <= '9')
                    ++count;
    }
    // The count is clamped so that at least one processor is reported even when neither file can
    // be read, and never more than a list may hold.
    lngCount = static_cast<std::int32_t>(std::clamp<std::size_t>(count, 1, kMaxListItems));
}

// A count above kMaxListItems raises InvalidProcedureCall; a count below 1 gives an empty text.
// Every item, the last one included, ends in ";": a count of 3 with processors named A and B gives
// "A;B;Unknown;".
std::string LinuxCpuInfo::list(std::int32_t count, std::string Processor::*item, const char* missing) const
{
    if (count > kMaxListItems)
        RuntimeError::raise(err::InvalidProcedureCall);
    if (count < 1)
        return {};
    const auto all = processors();
    std::string result;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Passing the value through listItem turns any ";" inside it into ",", so a value can
        // never split the list.
        std::string text = index < all.size() ? listItem(all[index].*item) : std::string();
        result += text.empty() ? std::string(missing) : text;
        result += ';';
    }
    return result;
}

void LinuxCpuInfo::GetCPUIdentifier(std::int32_t lngCPUCount, std::string& strIdentifiers)
{
    strIdentifiers = list(lngCPUCount, &Processor::identifier, kUnknown);
}

void LinuxCpuInfo::GetCPUName(std::int32_t lngCPUCount, std::string& strNames)
{
    strNames = list(lngCPUCount, &Processor::name, kUnknown);
}

void LinuxCpuInfo::GetCPUSpeed(std::int32_t lngCPUCount, std::string& strSpeeds)
{
    // A speed the files do not give is 0, so that every item stays a number.
    strSpeeds = list(lngCPUCount, &Processor::speed, "0");
}

void LinuxCpuInfo::GetCPUVendor(std::int32_t lngCPUCount, std::string& strVendors)
{
    strVendors = list(lngCPUCount, &Processor::vendor, kUnknown);
}

} // namespace velomark
