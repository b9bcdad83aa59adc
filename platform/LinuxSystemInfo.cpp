/*
 * Builds the Linux readers of the system information component. Each is handed the same root
 * folder, so tests can point them all at a prepared tree. The operating-system reader also gets
 * the optional kernel value given at construction. Each create call returns a new, separately
 * owned object.
 */
#include "platform/LinuxSystemInfo.h"

#include "platform/LinuxCpuInfo.h"
#include "platform/LinuxCpuLoadCounter.h"
#include "platform/LinuxCpuLoadQuery.h"
#include "platform/LinuxMemoryInfo.h"

namespace velomark {

LinuxSystemInfo::LinuxSystemInfo(std::string root, std::optional<LinuxOsInfo::Kernel> kernel)
    : root_(std::move(root))
    , kernel_(std::move(kernel))
{
}

std::unique_ptr<OsInfo> LinuxSystemInfo::createOsInfo()
{
    // The kernel value is passed on unchanged; when it is absent, the reader gets nothing for it.
    return std::make_unique<LinuxOsInfo>(root_, kernel_);
}

std::unique_ptr<CpuInfo> LinuxSystemInfo::createCpuInfo()
{
    return std::make_unique<LinuxCpuInfo>(root_);
}

std::unique_ptr<MemoryInfo> LinuxSystemInfo::createMemoryInfo()
{
    return std::make_unique<LinuxMemoryInfo>(root_);
}

std::unique_ptr<CpuLoadQuery> LinuxSystemInfo::createCpuLoadQuery()
{
    return std::make_unique<LinuxCpuLoadQuery>(root_);
}

std::unique_ptr<CpuLoadCounter> LinuxSystemInfo::createCpuLoadCounter()
{
    return std::make_unique<LinuxCpuLoadCounter>(root_);
}

} // namespace velomark
