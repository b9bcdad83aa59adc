/*
 * Derives the figures a multi-core call reports from its runs: summed worker rates, the scaling
 * ratio, the sorted set of processors used, the rounded result cell and a one-repeat precise call
 * built from the one-thread run.
 */
#include "engine/MultiCoreCall.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velomark {

double MultiCoreRun::sumOfRates(std::span<const MultiCoreWorker> workers)
{
    double sum = 0.0;
    for (const MultiCoreWorker& worker : workers)
        sum += worker.rate();
    return sum;
}

double MultiCoreCall::scalingFactor(double sum, double oneThread)
{
    // For example, a sum of 7.6 against 2.0 gives 3.8; a one-thread rate of 0 gives 0 rather than
    // a division by zero.
    return oneThread > 0.0 ? sum / oneThread : 0.0;
}

PreciseCall MultiCoreCall::oneThreadCall() const
{
    PreciseCall single;
    single.key = key;
    single.callIndex = callIndex;
    single.stopped = stopped;
    // Only the first worker is taken; the one-thread run has one worker.
    if (!oneThread.workers.empty())
        single.repeats.push_back(oneThread.workers.front().repeat);
    std::vector<double> rates;
    // A repeat with no units or no wall time gives no rate; measured is true only when a rate
    // remains.
    for (const PreciseRepeat& repeat : single.repeats)
        if (repeat.units > 0 && repeat.wallNanoseconds > 0)
            rates.push_back(repeat.wallRate());
    single.wallRates = Statistics(rates);
    single.measured = !rates.empty();
    if (single.measured && !single.stopped)
        single.endReason = RepeatPolicy::Reason::Asked;
    return single;
}

std::vector<int> MultiCoreCall::processorsUsed() const
{
    std::vector<int> used;
    for (const MultiCoreWorker& worker : parallel.workers)
        used.insert(used.end(), worker.processorsSeen.begin(), worker.processorsSeen.end());
    // Seen lists {2,0} and {0,1} give {0,1,2}.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

std::int32_t MultiCoreCall::cellCount() const
{
    if (!measured)
        return 0;
    // Clamping before the cast keeps it in range: 3.0e9 becomes 2147483647, and 12.5 rounds to 13.
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(std::round(sumOfRates()), kMost));
}

} // namespace velomark
