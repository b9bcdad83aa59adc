#pragma once

#include "platform/LinuxOsInfo.h"
#include "platform/SystemInfo.h"

#include <optional>
#include <string>

namespace velomark {

// The system information component on Linux; every class it makes reads
// below the same root folder ("/" on a real system).
class LinuxSystemInfo final : public SystemInfo {
public:
    explicit LinuxSystemInfo(std::string root = "/", std::optional<LinuxOsInfo::Kernel> kernel = std::nullopt);

    std::unique_ptr<OsInfo> createOsInfo() override;
    std::unique_ptr<CpuInfo> createCpuInfo() override;
    std::unique_ptr<MemoryInfo> createMemoryInfo() override;
    std::unique_ptr<CpuLoadQuery> createCpuLoadQuery() override;
    std::unique_ptr<CpuLoadCounter> createCpuLoadCounter() override;

private:
    std::string root_;
    std::optional<LinuxOsInfo::Kernel> kernel_;
};

} // namespace velomark
