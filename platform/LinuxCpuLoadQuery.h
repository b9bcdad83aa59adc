#pragma once

#include "platform/CpuLoadQuery.h"
#include "platform/LoadMeter.h"

#include <cstdint>
#include <map>
#include <string>

namespace velomark {

// Processor load from proc/stat (below a root folder, "/" on a real system).
// With two or more processors the readings take turns: the first of each
// pair is the first processor, the second the second processor, which is
// what the window's "CPU 1" and "CPU 2" gauges show when it reads twice a
// tick. With one processor every reading is that processor. Each processor's
// load is measured since its own previous reading.
class LinuxCpuLoadQuery final : public CpuLoadQuery {
public:
    explicit LinuxCpuLoadQuery(std::string root = "/");

    void GetLoad(std::int32_t& lngLoad) override;

private:
    std::string statPath_;
    std::map<int, LoadMeter> meters_; // by the kernel's processor number
    bool secondNext_ = false;
};

} // namespace velomark
