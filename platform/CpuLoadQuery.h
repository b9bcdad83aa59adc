#pragma once

#include <cstdint>

namespace velomark {

// The processor-load reader of the NT platform. On a machine with two or
// more processors the window reads it twice per tick, for its "CPU 1" and
// "CPU 2" gauges.
class CpuLoadQuery {
public:
    virtual ~CpuLoadQuery() = default;
    // Percent, 0 to 100.
    virtual void GetLoad(std::int32_t& lngLoad) = 0;
};

} // namespace velomark
