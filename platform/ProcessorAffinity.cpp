/*
 * Binds the calling thread to a single processor through a CPU set sized for that processor's
 * number. Reports the current processor through sched_getcpu.
 */
#include "platform/ProcessorAffinity.h"

#include "platform/CpuTopology.h"

#include <pthread.h>
#include <sched.h>

namespace velomark {

bool ProcessorAffinity::pinCurrentThread(int number)
{
    // Out-of-range numbers are refused before anything is allocated.
    if (number < 0 || number >= CpuTopology::kMostProcessors)
        return false;
    // A set sized for the number, not the fixed 1024 of cpu_set_t.
    cpu_set_t* set = CPU_ALLOC(static_cast<unsigned>(number) + 1);
    if (!set)
        return false;
    const std::size_t size = CPU_ALLOC_SIZE(static_cast<unsigned>(number) + 1);
    CPU_ZERO_S(size, set);
    CPU_SET_S(static_cast<std::size_t>(number), size, set);
    const bool pinned = pthread_setaffinity_np(pthread_self(), size, set) == 0;
    CPU_FREE(set);
    return pinned;
}

int ProcessorAffinity::currentProcessor()
{
    return sched_getcpu();
}

} // namespace velomark
