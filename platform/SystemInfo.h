#pragma once

#include "platform/CpuInfo.h"
#include "platform/CpuLoadCounter.h"
#include "platform/CpuLoadQuery.h"
#include "platform/MemoryInfo.h"
#include "platform/OsInfo.h"

#include <memory>

namespace velomark {

// The system information component as a whole: it makes its five classes,
// which their users create on first use and keep until they unload.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual std::unique_ptr<OsInfo> createOsInfo() = 0;
    virtual std::unique_ptr<CpuInfo> createCpuInfo() = 0;
    virtual std::unique_ptr<MemoryInfo> createMemoryInfo() = 0;
    virtual std::unique_ptr<CpuLoadQuery> createCpuLoadQuery() = 0;
    virtual std::unique_ptr<CpuLoadCounter> createCpuLoadCounter() = 0;
};

} // namespace velomark
