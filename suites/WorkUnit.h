#pragma once

#include <cstdint>
#include <string>

namespace velomark {

// One test call's unit of work, made ready with the call's inputs (its data
// file already read), for precise mode to run in batches. The classic loop
// and the batches call the same unit, so a rate names what a count names.
class WorkUnit {
public:
    // The most units one batch may ask for; the units keep their classic
    // 32-bit counters in range for batches up to this size.
    static constexpr std::uint64_t kMaxBatch = std::uint64_t{1} << 24;

    virtual ~WorkUnit() = default;

    // Runs rounds units back to back (at most kMaxBatch).
    virtual void run(std::uint64_t rounds) = 0;
    // What the last unit made (its output, or for a unit without one the
    // state it changes, as text): lets a check see that the work was done on
    // the right input.
    virtual std::string lastOutput() const = 0;
};

} // namespace velomark
