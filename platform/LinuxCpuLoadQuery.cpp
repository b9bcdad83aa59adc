/*
 * Rereads proc/stat on every call and feeds one processor's times to that processor's own meter,
 * keyed by kernel number.
 */
#include "platform/LinuxCpuLoadQuery.h"

#include "platform/ProcFile.h"

namespace velomark {

LinuxCpuLoadQuery::LinuxCpuLoadQuery(std::string root) : statPath_(ProcFile::join(root, "proc/stat"))
{
}

void LinuxCpuLoadQuery::GetLoad(std::int32_t& lngLoad)
{
    const ProcStat stat = ProcStat::read(statPath_);
    if (stat.processors.size() < 2) {
        // Clearing the turn makes alternation restart at the first processor once two or more are
        // listed again; with none listed, the machine total is used instead.
        secondNext_ = false;
        const auto times = stat.processors.empty() ? stat.all : std::optional<CpuTimes>(stat.processors[0].times);
        lngLoad = meters_[stat.processors.empty() ? 0 : stat.processors[0].number].next(times);
        return;
    }
    const ProcStat::Processor& processor = stat.processors[secondNext_ ? 1 : 0];
    secondNext_ = !secondNext_;
    lngLoad = meters_[processor.number].next(processor.times);
}

} // namespace velomark
