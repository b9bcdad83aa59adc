#pragma once

#include <cstdint>
#include <string>

namespace velomark {

// Processor information of the system information component. A processor
// list holds one item per processor, in processor order, each followed by
// ";" (items never contain one). Texts are UTF-8.
class CpuInfo {
public:
    virtual ~CpuInfo() = default;
    virtual void GetCPUCount(std::int32_t& lngCount) = 0;
    // Each list has exactly lngCPUCount items (none for a count below 1).
    virtual void GetCPUIdentifier(std::int32_t lngCPUCount, std::string& strIdentifiers) = 0;
    virtual void GetCPUName(std::int32_t lngCPUCount, std::string& strNames) = 0;
    // Clock rates in MHz, each a decimal number.
    virtual void GetCPUSpeed(std::int32_t lngCPUCount, std::string& strSpeeds) = 0;
    virtual void GetCPUVendor(std::int32_t lngCPUCount, std::string& strVendors) = 0;
};

} // namespace velomark
