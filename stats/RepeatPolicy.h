#pragma once

#include "stats/Statistics.h"

#include <chrono>
#include <optional>
#include <vector>

namespace velomark {

// How many times precise mode repeats one test call. The user asks for N
// repeats; while the rates' coefficient of variation stays above 3% the
// policy adds repeats, up to 2N and never past a time cap that is known
// before the run (mostTime()). Classic mode asks for 1: one value has no
// spread, so it never adds any.
//
// The policy is fed each repeat's rate and measured time (record()) and says
// after each whether to run another (next()).
class RepeatPolicy {
public:
    using Seconds = std::chrono::duration<double>;

    static constexpr int kPreciseRepeats = 3;
    static constexpr int kClassicRepeats = 1;
    // Far beyond any use (a repeat lasts about a minute); keeps the counts small.
    static constexpr int kMaxAskedRepeats = 1000;
    // Repeats are added while the coefficient of variation is above this.
    static constexpr double kCvLimit = 0.03;
    // At most this many times the asked repeats.
    static constexpr int kRepeatFactor = 2;

    enum class Reason {
        Asked, // another: the asked repeats are not all done
        Unsteady, // another: the coefficient of variation is above 3%
        Steady, // stop: the asked repeats are done and the rates agree within 3% (or have no spread)
        MostRepeats, // stop: twice the asked repeats are done (or as many as the cap holds)
        CapReached, // stop: another repeat could end past the cap
    };
    struct Decision {
        bool another;
        Reason reason;
    };

    // The default cap: the time of 2N repeats, so that the cap alone never
    // cuts the added repeats short while repeats keep to their duration.
    static Seconds defaultCap(int askedRepeats, Seconds repeatDuration);

    // repeatDuration is the longest one repeat is expected to take (for a
    // timed call: its duration plus the loop's overrun). Raises error 5 when
    // askedRepeats is not 1..kMaxAskedRepeats, the duration is not positive
    // and finite, or the cap is too small for the asked repeats.
    RepeatPolicy(int askedRepeats, Seconds repeatDuration, std::optional<Seconds> cap = std::nullopt);

    int askedRepeats() const { return askedRepeats_; }
    Seconds repeatDuration() const { return repeatDuration_; }
    Seconds cap() const { return cap_; }

    // Before the run: the most repeats that can run, min(2N, whole repeats in
    // the cap), and the most time they take, never above the cap.
    int mostRepeats() const { return mostRepeats_; }
    Seconds mostTime() const { return repeatDuration_ * mostRepeats_; }

    // One repeat ran: its rate (units per second) and how long it took.
    // Raises error 5 when either is negative or not a finite number.
    void record(double rate, Seconds took);

    // Whether to run another repeat, and why. A repeat that would start is
    // counted at the longest of its duration and the repeats so far; when
    // that could end past the cap, the cap wins, even over asked repeats.
    Decision next() const;

    int repeats() const { return static_cast<int>(rates_.size()); }
    Seconds elapsed() const { return elapsed_; }
    const std::vector<double>& rates() const { return rates_; }
    Statistics statistics() const { return Statistics(rates_); }

private:
    int askedRepeats_;
    Seconds repeatDuration_;
    Seconds cap_;
    int mostRepeats_;
    std::vector<double> rates_;
    Seconds elapsed_{0};
    Seconds longest_{0};
};

} // namespace velomark
