/*
 * Detects conditions that can distort a benchmark run and returns them as RunCondition warnings.
 * before takes a snapshot and reads conditions from files under root: governor, platform profile,
 * battery, load average, virtual machine, and the build flavour. after takes a second snapshot and
 * compares it with the one passed as since, which the caller keeps from before. The three-snapshot
 * overload of before lowers the load average by the share a previous run likely left in it. That
 * share is estimated from that run's start and end snapshots.
 */
#include "platform/RunConditions.h"

#include "platform/ProcFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace velomark {

namespace {

// The kernel's 1-minute load average decays with this time constant.
constexpr double kLoadAverageSeconds = 60.0;

// A number with a fixed count of decimals and a decimal point, whatever the
// program's locale says.
std::string decimal(double value, int decimals)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars ignores the locale. A value too long for the buffer gives "?".
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string whole(double value)
{
    // llround rounds halves away from zero, so 12.5 gives "13".
    return std::to_string(std::llround(value));
}

// A file's one line, made safe (RunCondition::cleanText); nothing when it
// is missing or empty.
std::optional<std::string> readText(const std::string& root, const std::string& name)
{
    const auto text = ProcFile::read(ProcFile::join(root, name));
    if (!text)
        return std::nullopt;
    std::string clean = RunCondition::cleanText(*text);
    // A file holding only blanks or line ends counts as missing.
    if (clean.empty())
        return std::nullopt;
    return clean;
}

// A file that holds one word of the kernel's ("powersave", "low-power",
// "Discharging", "1"); nothing when it holds anything else, which tells
// nothing about the machine.
std::optional<std::string> readWord(const std::string& root, const std::string& name)
{
    auto text = readText(root, name);
    // Any character outside letters, digits and _.+- rejects the text. This includes a blank and
    // the '?' that cleanText puts in place of unprintable bytes.
    if (!text
        || text->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.+-")
            != std::string::npos)
        return std::nullopt;
    return text;
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string joined(const std::set<std::string>& items)
{
    std::string result;
    for (const std::string& item : items)
        result += (result.empty() ? "" : ", ") + item;
    return result;
}

// Whether a DMI vendor or product name is that of a hypervisor: one of its
// words is a hypervisor's name, maybe with a version number ("VMware7").
// Hyper-V names its machines "Virtual Machine" under Microsoft, whose
// real laptops share the vendor name.
bool namesHypervisor(const std::string& vendor, const std::string& product)
{
    static const char* const kNames[]
        = {"qemu", "kvm", "vmware", "virtualbox", "innotek", "xen", "bochs", "parallels", "bhyve"};
    // Words are runs of lowercase letters and digits in the lowered text. A word matches when it
    // is a listed name followed only by digits, so "vmware7" matches but "xenial" does not.
    const std::string text = lower(vendor + " " + product);
    std::size_t at = 0;
    while (at < text.size()) {
        const auto isWordChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
        if (!isWordChar(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        const std::string_view word(text.data() + at, end - at);
        for (std::string_view name : kNames)
            if (word.starts_with(name)
                && word.substr(name.size()).find_first_not_of("0123456789") == std::string_view::npos)
                return true;
        at = end;
    }
    // Plain substring tests on each part, so "Microsoft Corporation" with "Virtual Machine"
    // matches whatever surrounds them.
    return lower(vendor).find("microsoft") != std::string::npos
        && lower(product).find("virtual machine") != std::string::npos;
}

RunCondition finding(std::string code, std::vector<std::pair<std::string, std::string>> facts, int textId,
                     std::vector<std::string> arguments)
{
    return RunCondition{std::move(code), std::move(facts), textId, std::move(arguments)};
}

template <typename T> void add(std::vector<RunCondition>& findings, std::optional<T> found)
{
    // An absent result adds nothing, so the list holds only conditions actually found.
    if (found)
        findings.push_back(std::move(*found));
}

// Clock ticks per processor between two snapshots: how long the interval
// was, measured by the same counters as the work in it. proc/stat's line
// for all processors adds up the online ones, so its total grows by the
// interval times their number.
std::optional<double> intervalTicks(const RunSnapshot& from, const RunSnapshot& to)
{
    // Both snapshots need the machine line, the same positive processor count, and a total that
    // did not go back; otherwise the interval's length is unknown.
    if (!from.machine || !to.machine || to.processorCount <= 0 || from.processorCount != to.processorCount
        || to.machine->total < from.machine->total)
        return std::nullopt;
    // For example, a total rising by 800 ticks on 4 processors gives 200 ticks, the interval as
    // one processor saw it.
    const double ticks = static_cast<double>(to.machine->total - from.machine->total) / to.processorCount;
    return ticks;
}

} // namespace

RunConditions::Reading RunConditions::before(const std::string& root)
{
    Reading reading;
    reading.snapshot = RunSnapshot::take(root);
    // No previous run is known here, so none of the load average is taken as the program's own.
    reading.findings = startFindings(root, 0.0);
    return reading;
}

RunConditions::Reading RunConditions::before(const std::string& root, const RunSnapshot& lastRunStart,
                                             const RunSnapshot& lastRunEnd)
{
    Reading reading;
    reading.snapshot = RunSnapshot::take(root);
    // The snapshot just taken supplies the current uptime, measuring the decay since the last run
    // ended.
    reading.findings = startFindings(root, ownShareOfLoadAverage(lastRunStart, lastRunEnd, reading.snapshot));
    return reading;
}

std::vector<RunCondition> RunConditions::startFindings(const std::string& root, double ownShare)
{
    std::vector<RunCondition> findings;
    add(findings, governor(root));
    add(findings, powerProfile(root));
    add(findings, battery(root));
    add(findings, loadAverage(root, ownShare));
    add(findings, virtualMachine(root));
    // Build findings come as a list of up to two, so they are moved in one at a time.
    for (RunCondition& found : build(BuildFlavour::current()))
        findings.push_back(std::move(found));
    return findings;
}

RunConditions::Reading RunConditions::after(const RunSnapshot& since, const std::string& root)
{
    Reading reading;
    reading.snapshot = RunSnapshot::take(root);
    // since should be the snapshot from the matching before call; each check compares it with the
    // new snapshot.
    add(reading.findings, competingLoad(since, reading.snapshot));
    add(reading.findings, throttling(since, reading.snapshot));
    add(reading.findings, frequencyDrop(since, reading.snapshot));
    return reading;
}

std::optional<RunCondition> RunConditions::governor(const std::string& root)
{
    std::set<std::string> others;
    int count = 0;
    int slow = 0;
    // Processors whose governor file is missing or is not one word are counted in neither number.
    for (int number : RunSnapshot::processorNumbers(root)) {
        const auto name
            = readWord(root, "sys/devices/system/cpu/cpu" + std::to_string(number) + "/cpufreq/scaling_governor");
        if (!name)
            continue;
        ++count;
        if (*name != "performance") {
            ++slow;
            others.insert(*name);
        }
    }
    // Finds a condition only when some processor's governor is not "performance". The set makes
    // names sorted and unique; three slow processors of four give "3/4".
    if (others.empty())
        return std::nullopt;
    const std::string names = joined(others);
    return finding("governor",
                   {{"governor", names}, {"processors", std::to_string(slow) + "/" + std::to_string(count)}},
                   kTextGovernor, {names});
}

std::optional<RunCondition> RunConditions::powerProfile(const std::string& root)
{
    const auto profile = readWord(root, "sys/firmware/acpi/platform_profile");
    // A missing file, or one holding more than one word, gives no finding.
    if (!profile || *profile == "performance")
        return std::nullopt;
    return finding("power-profile", {{"profile", *profile}}, kTextPowerProfile, {*profile});
}

std::optional<RunCondition> RunConditions::battery(const std::string& root)
{
    bool anyOnline = false;
    bool anyOffline = false;
    std::optional<std::string> discharging;
    std::optional<std::string> capacity;
    for (const std::string& name : ProcFile::folderEntries(ProcFile::join(root, "sys/class/power_supply"))) {
        const std::string folder = "sys/class/power_supply/" + name + "/";
        const auto type = readWord(root, folder + "type");
        // A mouse's or a keyboard's battery says nothing about the machine's power.
        if (!type || readWord(root, folder + "scope") == "Device")
            continue;
        // Mains and USB supplies decide whether the machine is plugged in; an online value other
        // than "0" or "1" counts as neither.
        if (*type == "Mains" || type->starts_with("USB")) {
            const auto online = readWord(root, folder + "online");
            anyOnline = anyOnline || online == "1";
            anyOffline = anyOffline || online == "0";
        } else if (*type == "Battery" && !discharging && readWord(root, folder + "status") == "Discharging") {
            discharging = RunCondition::cleanText(name);
            const auto percent = readWord(root, folder + "capacity");
            const auto value = percent ? ProcFile::leadingNumber(*percent) : std::nullopt;
            // The capacity is kept only when it is all digits and at most 100; otherwise the facts
            // leave it out.
            if (value && *value <= 100 && percent->find_first_not_of("0123456789") == std::string::npos)
                capacity = std::to_string(*value);
        }
    }
    // The battery is not reported only when some supply is online and none is offline. With no
    // mains information at all, or with one online and another offline, it is reported.
    if (!discharging || (anyOnline && !anyOffline))
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> facts = {{"battery", *discharging}, {"status", "Discharging"}};
    if (capacity)
        facts.emplace_back("capacity", *capacity);
    return finding("battery", std::move(facts), kTextBattery, {*discharging});
}

std::optional<RunCondition> RunConditions::loadAverage(const std::string& root, double ownShare)
{
    const auto text = ProcFile::read(ProcFile::join(root, "proc/loadavg"));
    const auto average = text ? RunSnapshot::parseLeadingDecimal(*text) : std::nullopt;
    // An average above a million is ignored as not a real reading.
    if (!average || *average > 1.0e6)
        return std::nullopt;
    // Clamping to 0..average, and treating NaN or infinity as 0, keeps others from going negative.
    // Average 3.20 with own share 1.00 leaves 2.20 to compare with the limit.
    ownShare = std::isfinite(ownShare) ? std::clamp(ownShare, 0.0, *average) : 0.0;
    const double others = *average - ownShare;
    if (others <= kLoadAverageLimit)
        return std::nullopt;
    // The message shows the others' load against the limit, while the facts keep the raw average
    // and the own share.
    return finding("load-average",
                   {{"loadAverage", decimal(*average, 2)},
                    {"ownShare", decimal(ownShare, 2)},
                    {"limit", decimal(kLoadAverageLimit, 1)}},
                   kTextLoadAverage, {decimal(others, 2), decimal(kLoadAverageLimit, 1)});
}

std::optional<RunCondition> RunConditions::virtualMachine(const std::string& root)
{
    bool flagged = false;
    if (const auto cpuinfo = ProcFile::read(ProcFile::join(root, "proc/cpuinfo"))) {
        for (std::string_view line : ProcFile::lines(*cpuinfo)) {
            const auto field = ProcFile::field(line, ':');
            if (!field || field->first != "flags")
                continue;
            std::string_view flags = field->second;
            // Looks for the exact word "hypervisor" among the blank- or tab-separated flags. The
            // first flags line that has it ends the search.
            while (!flags.empty() && !flagged) {
                // min turns npos into the size, so the last flag is taken whole and then removed
                // entirely.
                const auto end = std::min(flags.find_first_of(" \t"), flags.size());
                flagged = flags.substr(0, end) == "hypervisor";
                flags.remove_prefix(std::min(end + 1, flags.size()));
            }
            if (flagged)
                break;
        }
    }
    const std::string vendor = readText(root, "sys/class/dmi/id/sys_vendor").value_or("");
    const std::string product = readText(root, "sys/class/dmi/id/product_name").value_or("");
    const bool named = namesHypervisor(vendor, product);
    if (!flagged && !named)
        return std::nullopt;
    // Vendor and product are joined by a blank only when both exist. When only the flag gave the
    // finding, or both parts are empty, the message names just "hypervisor".
    std::string name = vendor + (vendor.empty() || product.empty() ? "" : " ") + product;
    if (!named || name.empty())
        name = "hypervisor";
    return finding("virtual-machine",
                   {{"hypervisorFlag", flagged ? "yes" : "no"}, {"vendor", vendor}, {"product", product}},
                   kTextVirtualMachine, {name});
}

std::vector<RunCondition> RunConditions::build(const BuildFlavour& flavour)
{
    std::vector<RunCondition> findings;
    // An unoptimised build, a build with assertions, or both give a single finding carrying both
    // facts.
    if (!flavour.optimised || flavour.assertions)
        findings.push_back(finding(
            "debug-build",
            {{"optimised", flavour.optimised ? "yes" : "no"}, {"assertions", flavour.assertions ? "yes" : "no"}},
            kTextDebugBuild, {}));
    if (!flavour.sanitizers.empty()) {
        // Going through a set sorts the sanitizer names and drops duplicates.
        const std::string names = joined({flavour.sanitizers.begin(), flavour.sanitizers.end()});
        findings.push_back(finding("sanitizers", {{"sanitizers", names}}, kTextSanitizers, {names}));
    }
    return findings;
}

std::optional<RunConditions::Load> RunConditions::load(const RunSnapshot& from, const RunSnapshot& to)
{
    const auto ticks = intervalTicks(from, to);
    // An interval below kMinimumIntervalTicks is too short to judge. Own ticks must exist in both
    // snapshots, and neither own nor machine busy may go back.
    if (!ticks || *ticks < static_cast<double>(kMinimumIntervalTicks) || !from.ownTicks || !to.ownTicks
        || to.ownTicks < from.ownTicks || to.machine->busy < from.machine->busy)
        return std::nullopt;
    // Loads are counted in processors. For example, 200 ticks per processor, with machine busy
    // rising 500 and own 300, gives own 1.5 and others 1.0.
    const double busy = static_cast<double>(to.machine->busy - from.machine->busy);
    const double own = static_cast<double>(*to.ownTicks - *from.ownTicks);
    // Our own time is counted exactly, the machine's by sampling at each
    // tick, so ours may come out a little above the machine's share it is in.
    return Load{own / *ticks, std::max(0.0, busy - own) / *ticks};
}

std::optional<RunCondition> RunConditions::competingLoad(const RunSnapshot& from, const RunSnapshot& to)
{
    const auto measured = load(from, to);
    // others is in processors, so the message shows it as a percent of one processor: 0.35 becomes
    // "35".
    if (!measured || measured->others <= kCompetingLoadLimit)
        return std::nullopt;
    return finding("competing-load",
                   {{"otherProcessors", decimal(measured->others, 2)},
                    {"ownProcessors", decimal(measured->own, 2)},
                    {"processors", std::to_string(to.processorCount)},
                    {"ticks", whole(*intervalTicks(from, to))}},
                   kTextCompetingLoad, {whole(measured->others * 100.0)});
}

std::optional<RunCondition> RunConditions::throttling(const RunSnapshot& from, const RunSnapshot& to)
{
    // Every processor of a package shows the package's count, so the
    // package events are the largest rise of one processor's count, the
    // core events the rises of all.
    const auto rises
        = [](const std::map<int, std::uint64_t>& before, const std::map<int, std::uint64_t>& now, bool sum) {
              constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
              std::uint64_t total = 0;
              for (const auto& [number, count] : now) {
                  // Processors missing from the earlier snapshot are skipped, so newly listed ones
                  // add nothing.
                  const auto it = before.find(number);
                  // A count that went down was reset; it tells nothing.
                  if (it == before.end() || count < it->second)
                      continue;
                  const std::uint64_t rise = count - it->second;
                  total = sum ? (total > kMax - rise ? kMax : total + rise) : std::max(total, rise);
              }
              return total;
          };
    // For example, four processors whose core counts each rose by 2 give 8 core events, while
    // package counts rising by 5 on all four give 5 package events.
    const std::uint64_t core = rises(from.coreThrottles, to.coreThrottles, true);
    const std::uint64_t package = rises(from.packageThrottles, to.packageThrottles, false);
    if (core == 0 && package == 0)
        return std::nullopt;
    return finding("throttling", {{"coreEvents", std::to_string(core)}, {"packageEvents", std::to_string(package)}},
                   kTextThrottling, {std::to_string(core), std::to_string(package)});
}

std::optional<RunCondition> RunConditions::frequencyDrop(const RunSnapshot& from, const RunSnapshot& to)
{
    // The highest rate of the processors that both snapshots know: the one
    // running our test runs fastest, while idle ones may show any rate.
    std::uint64_t start = 0;
    std::uint64_t now = 0;
    for (const auto& [number, rate] : to.frequencies) {
        const auto it = from.frequencies.find(number);
        if (it == from.frequencies.end())
            continue;
        start = std::max(start, it->second);
        now = std::max(now, rate);
    }
    // With no processor known to both snapshots, or a highest rate of 0, there is nothing to
    // compare.
    if (start == 0 || now == 0)
        return std::nullopt;
    // A rise gives a negative drop and no finding. 3,000,000 falling to 2,400,000 gives 0.20,
    // shown as "3000", "2400" and "20" after dividing by 1000.
    const double drop = (static_cast<double>(start) - static_cast<double>(now)) / static_cast<double>(start);
    if (drop <= kFrequencyDropLimit)
        return std::nullopt;
    const std::string startMHz = whole(static_cast<double>(start) / 1000.0);
    const std::string nowMHz = whole(static_cast<double>(now) / 1000.0);
    const std::string percent = whole(drop * 100.0);
    return finding("frequency-drop", {{"startMHz", startMHz}, {"nowMHz", nowMHz}, {"dropPercent", percent}},
                   kTextFrequencyDrop, {startMHz, nowMHz, percent});
}

double RunConditions::ownShareOfLoadAverage(const RunSnapshot& runStart, const RunSnapshot& runEnd,
                                            const RunSnapshot& now)
{
    const auto measured = load(runStart, runEnd);
    // A missing or backwards uptime, or a run load could not measure, gives no own share.
    if (!measured || !runStart.uptime || !runEnd.uptime || !now.uptime || *runEnd.uptime < *runStart.uptime
        || *now.uptime < *runEnd.uptime)
        return 0.0;
    // The average moves towards the number of runnable tasks with the time
    // constant: ours for the length of the run, then none since it ended.
    const double risen = 1.0 - std::exp(-(*runEnd.uptime - *runStart.uptime) / kLoadAverageSeconds);
    const double decayed = std::exp(-(*now.uptime - *runEnd.uptime) / kLoadAverageSeconds);
    // For example, an own load of 1.0 over a 60-second run rises to 1 - e^-1, about 0.63. Thirty
    // seconds later it decays by e^-0.5, about 0.61, leaving roughly 0.38.
    return measured->own * risen * decayed;
}

} // namespace velomark
