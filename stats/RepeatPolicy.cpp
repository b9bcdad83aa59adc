/*
 * Checks the asked repeats, repeat duration and cap once at construction and derives the most
 * repeats that fit, then accumulates each repeat's rate, total time and longest time. After each
 * record(), next() decides from the repeat count, the rates' coefficient of variation and the time
 * left under the cap. Invalid arguments raise error 5 with a message that starts with "Repeat
 * policy: ".
 */
#include "stats/RepeatPolicy.h"

#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velomark {

namespace {

// Times come from sums and products of doubles: compare them with a little slack.
constexpr double kSlack = 1e-9;

[[noreturn]] void invalid(const std::string& what)
{
    throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource, "Repeat policy: " + what);
}

} // namespace

RepeatPolicy::Seconds RepeatPolicy::defaultCap(int askedRepeats, Seconds repeatDuration)
{
    return repeatDuration * (kRepeatFactor * askedRepeats);
}

RepeatPolicy::RepeatPolicy(int askedRepeats, Seconds repeatDuration, std::optional<Seconds> cap)
    : askedRepeats_(askedRepeats)
    , repeatDuration_(repeatDuration)
{
    if (askedRepeats < 1 || askedRepeats > kMaxAskedRepeats)
        invalid("the number of repeats must be 1 to " + std::to_string(kMaxAskedRepeats) + ", not "
                + std::to_string(askedRepeats));
    if (!std::isfinite(repeatDuration.count()) || repeatDuration.count() <= 0.0)
        invalid("the duration of a repeat must be a positive number of seconds");
    // Without a given cap the cap is 2N durations, e.g. N = 3 and 60 s give 360 s, so fits below
    // is exactly 2N.
    cap_ = cap.value_or(defaultCap(askedRepeats, repeatDuration));
    if (!std::isfinite(cap_.count()))
        invalid("the time cap must be a finite number of seconds");
    // The slack lets a quotient such as 5.9999999999 from rounding still count as 6 whole repeats.
    const double fits = std::floor(cap_.count() / repeatDuration.count() + kSlack);
    if (fits < askedRepeats)
        invalid("the time cap of " + std::to_string(cap_.count()) + " s does not hold the "
                + std::to_string(askedRepeats) + " repeats asked for (" + std::to_string(repeatDuration.count())
                + " s each)");
    // Example: N = 3, 60 s each and a cap of 250 s give fits = 4, so mostRepeats is min(6, 4) = 4.
    mostRepeats_ = static_cast<int>(std::min<double>(kRepeatFactor * askedRepeats, fits));
}

void RepeatPolicy::record(double rate, Seconds took)
{
    if (!std::isfinite(rate) || rate < 0.0)
        invalid("a rate must be a finite number of at least 0");
    if (!std::isfinite(took.count()) || took.count() < 0.0)
        invalid("the time a repeat took must be a finite number of seconds of at least 0");
    rates_.push_back(rate);
    elapsed_ += took;
    longest_ = std::max(longest_, took);
}

RepeatPolicy::Decision RepeatPolicy::next() const
{
    Reason reason;
    // The asked repeats always come first; the spread is consulted only once they are done, but
    // the cap check below still applies to them.
    if (repeats() < askedRepeats_) {
        reason = Reason::Asked;
    } else if (repeats() >= mostRepeats_) {
        return {false, Reason::MostRepeats};
    } else {
        const auto cv = statistics().coefficientOfVariation();
        // An absent coefficient of variation (one rate, as in classic mode, or a mean of 0) counts
        // as steady.
        if (!cv || *cv <= kCvLimit)
            return {false, Reason::Steady};
        reason = Reason::Unsteady;
    }
    // Example: 190 s elapsed, longest repeat 65 s, cap 240 s: 190 + 65 = 255 exceeds 240, so no
    // further repeat starts.
    const Seconds nextRepeat = std::max(repeatDuration_, longest_);
    if ((elapsed_ + nextRepeat).count() > cap_.count() * (1.0 + kSlack))
        return {false, Reason::CapReached};
    return {true, reason};
}

} // namespace velomark
