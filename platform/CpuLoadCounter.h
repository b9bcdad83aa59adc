#pragma once

#include <cstdint>

namespace velomark {

// The processor-load reader for systems without the NT platform: started
// once, read once per timer tick, stopped when the window closes.
class CpuLoadCounter {
public:
    virtual ~CpuLoadCounter() = default;
    virtual void StartLoad() = 0;
    // Percent, 0 to 100.
    virtual void GetLoad(std::int32_t& lngLoad) = 0;
    virtual void StopLoad() = 0;
};

} // namespace velomark
