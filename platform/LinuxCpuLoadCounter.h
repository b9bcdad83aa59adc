#pragma once

#include "platform/CpuLoadCounter.h"
#include "platform/LoadMeter.h"

#include <cstdint>
#include <string>

namespace velomark {

// The whole machine's processor load from proc/stat (below a root folder,
// "/" on a real system), measured from StartLoad on, each reading since the
// previous one. Before StartLoad and after StopLoad the load is 0.
class LinuxCpuLoadCounter final : public CpuLoadCounter {
public:
    explicit LinuxCpuLoadCounter(std::string root = "/");

    void StartLoad() override;
    void GetLoad(std::int32_t& lngLoad) override;
    void StopLoad() override;

private:
    std::string statPath_;
    LoadMeter meter_;
    bool running_ = false;
};

} // namespace velomark
