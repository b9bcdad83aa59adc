#pragma once

#include "platform/CpuInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// The processors as proc/cpuinfo lists them (below a root folder, "/" on a
// real system), read afresh on every call.
//
// Name: "model name" (or what other architectures call it); identifier:
// "Family <f> Model <m> Stepping <s>" on x86, "Family <architecture> Part
// <part> Revision <r>" on ARM; speed: the nominal rate, the maximum of
// sys/devices/system/cpu/cpu<n>/cpufreq, else "cpu MHz" (the current rate),
// rounded to whole MHz, else 0; vendor:
// "vendor_id", or the ARM implementer's name. What a file does not say
// becomes "Unknown".
class LinuxCpuInfo final : public CpuInfo {
public:
    explicit LinuxCpuInfo(std::string root = "/");

    void GetCPUCount(std::int32_t& lngCount) override;
    void GetCPUIdentifier(std::int32_t lngCPUCount, std::string& strIdentifiers) override;
    void GetCPUName(std::int32_t lngCPUCount, std::string& strNames) override;
    void GetCPUSpeed(std::int32_t lngCPUCount, std::string& strSpeeds) override;
    void GetCPUVendor(std::int32_t lngCPUCount, std::string& strVendors) override;

    struct Processor {
        std::string name;
        std::string identifier;
        std::string speed;
        std::string vendor;
    };
    // Every processor of a cpuinfo text, in order, with the speeds sys/ below
    // root gives.
    static std::vector<Processor> parse(std::string_view cpuinfo, const std::string& root);

    // The text as it may stand in a processor list: ";" becomes ",", control
    // characters blanks, runs of blanks one, and no blanks at either end.
    static std::string listItem(std::string_view text);

    // Lists longer than this are refused: the callers count processors in 16 bits.
    static constexpr std::int32_t kMaxListItems = 32767;

private:
    std::vector<Processor> processors() const;
    std::string list(std::int32_t count, std::string Processor::*item, const char* missing) const;

    std::string root_;
};

} // namespace velomark
