/*
 * Measures whole-machine load from proc/stat's total line. StartLoad restarts the meter with a
 * fresh reading; each GetLoad then feeds it the next reading until StopLoad clears the flag.
 */
#include "platform/LinuxCpuLoadCounter.h"

#include "platform/ProcFile.h"

namespace velomark {

LinuxCpuLoadCounter::LinuxCpuLoadCounter(std::string root) : statPath_(ProcFile::join(root, "proc/stat"))
{
}

void LinuxCpuLoadCounter::StartLoad()
{
    meter_.restart(ProcStat::read(statPath_).all);
    running_ = true;
}

void LinuxCpuLoadCounter::GetLoad(std::int32_t& lngLoad)
{
    lngLoad = running_ ? meter_.next(ProcStat::read(statPath_).all) : 0;
}

void LinuxCpuLoadCounter::StopLoad()
{
    running_ = false;
}

} // namespace velomark
