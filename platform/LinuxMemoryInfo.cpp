/*
 * Turns proc/meminfo into KB figures that fit signed 32 bits. The "Key: number" lines are
 * collected into a map, the five figures are derived from it, and each Get method rereads and
 * parses the file.
 */
#include "platform/LinuxMemoryInfo.h"

#include "platform/ProcFile.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace velomark {

namespace {

using Kilobytes = unsigned long long;

// Adds and returns the largest value instead of wrapping when the sum would overflow.
Kilobytes saturatingAdd(Kilobytes a, Kilobytes b)
{
    return a > std::numeric_limits<Kilobytes>::max() - b ? std::numeric_limits<Kilobytes>::max() : a + b;
}

std::int32_t capped(Kilobytes value, std::int32_t cap)
{
    return static_cast<std::int32_t>(std::min<Kilobytes>(value, static_cast<Kilobytes>(cap)));
}

} // namespace

LinuxMemoryInfo::LinuxMemoryInfo(std::string root) : root_(std::move(root))
{
}

LinuxMemoryInfo::Figures LinuxMemoryInfo::parse(std::string_view meminfo)
{
    std::map<std::string_view, Kilobytes> values;
    for (std::string_view line : ProcFile::lines(meminfo))
        if (const auto field = ProcFile::field(line, ':'))
            if (const auto number = ProcFile::leadingNumber(field->second))
                values.emplace(field->first, *number);
    const auto get = [&](std::string_view key) -> std::optional<Kilobytes> {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<Kilobytes>(it->second);
    };

    const Kilobytes physicalTotal = get("MemTotal").value_or(0);
    Kilobytes physicalFree = 0;
    // MemAvailable is preferred; only without it is free memory the saturating sum of MemFree,
    // Buffers and Cached.
    if (const auto available = get("MemAvailable"))
        physicalFree = *available;
    else
        physicalFree = saturatingAdd(saturatingAdd(get("MemFree").value_or(0), get("Buffers").value_or(0)),
                                     get("Cached").value_or(0));
    const Kilobytes swapTotal = get("SwapTotal").value_or(0);
    const Kilobytes swapFree = get("SwapFree").value_or(0);

    Figures figures;
    figures.physicalTotal = capped(physicalTotal, kMaxFigure);
    // Free memory is capped at the already capped total, so free never exceeds total: a MemTotal
    // of 2^31 KB becomes 1073741823, and a larger free figure is cut to that.
    figures.physicalFree = capped(physicalFree, figures.physicalTotal);
    figures.pageFileTotal = capped(swapTotal, kMaxFigure);
    figures.pageFileFree = capped(swapFree, figures.pageFileTotal);
    // The sum uses the uncapped values and stops at the largest 32-bit number: 1.5e9 plus 1e9
    // gives 2147483647.
    figures.virtualTotal = capped(saturatingAdd(physicalTotal, swapTotal), std::numeric_limits<std::int32_t>::max());
    return figures;
}

LinuxMemoryInfo::Figures LinuxMemoryInfo::read() const
{
    const auto text = ProcFile::read(ProcFile::join(root_, "proc/meminfo"));
    // An unreadable meminfo gives every figure as 0.
    return text ? parse(*text) : Figures{};
}

void LinuxMemoryInfo::GetPageFileFree(std::int32_t& lngKB)
{
    lngKB = read().pageFileFree;
}

void LinuxMemoryInfo::GetPhysicalFree(std::int32_t& lngKB)
{
    lngKB = read().physicalFree;
}

void LinuxMemoryInfo::GetPageFileTotal(std::int32_t& lngKB)
{
    lngKB = read().pageFileTotal;
}

void LinuxMemoryInfo::GetPhysicalTotal(std::int32_t& lngKB)
{
    lngKB = read().physicalTotal;
}

void LinuxMemoryInfo::GetVirtualTotal(std::int32_t& lngKB)
{
    lngKB = read().virtualTotal;
}

} // namespace velomark
