#pragma once

#include <cstdint>

namespace velomark {

// Memory information of the system information component, in KB. The
// window adds the two totals and the two free amounts in 32-bit arithmetic,
// so implementations keep those sums in range.
class MemoryInfo {
public:
    virtual ~MemoryInfo() = default;
    virtual void GetPageFileFree(std::int32_t& lngKB) = 0;
    virtual void GetPhysicalFree(std::int32_t& lngKB) = 0;
    virtual void GetPageFileTotal(std::int32_t& lngKB) = 0;
    virtual void GetPhysicalTotal(std::int32_t& lngKB) = 0;
    virtual void GetVirtualTotal(std::int32_t& lngKB) = 0;
};

} // namespace velomark
