/*
 * Works out every figure once in the constructor and stores it for the accessors: order statistics
 * from a sorted copy, a running mean, the sample standard deviation with its coefficient of
 * variation and t-based 95% interval, and modified z-scores from the median and MAD. The 0.975
 * quantile of Student's t is found by bisection on the two-sided tail probability, which comes
 * from the regularized incomplete beta function evaluated as a continued fraction. Non-finite
 * values raise error 5 before anything is computed.
 */
#include "stats/Statistics.h"

#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velomark {

namespace {

// The median of values, which it sorts; values is not empty.
double medianOf(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const std::size_t mid = n / 2;
    // For an even count each middle value is halved before adding so two large values cannot
    // overflow; e.g. {1, 3, 4, 10} gives 1.5 + 2 = 3.5.
    return n % 2 == 1 ? values[mid] : values[mid - 1] / 2 + values[mid] / 2;
}

std::optional<double> finiteOrAbsent(double value)
{
    // Turns a result that overflowed to infinity or became NaN into an absent field.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// The continued fraction of the regularized incomplete beta function
// (modified Lentz evaluation); converges quickly for x < (a + 1) / (a + b + 2).
double betaContinuedFraction(double a, double b, double x)
{
    constexpr double kTiny = 1e-300;
    constexpr double kEpsilon = 1e-16;
    double c = 1.0;
    // Start of the modified Lentz evaluation; kTiny stands in for any denominator near 0 so no
    // step divides by zero.
    double d = 1.0 - (a + b) * x / (a + 1.0);
    if (std::fabs(d) < kTiny)
        d = kTiny;
    d = 1.0 / d;
    double h = d;
    // One step of the fraction (modified Lentz): its factor of h.
    const auto factor = [&](double aa) {
        d = 1.0 + aa * d;
        if (std::fabs(d) < kTiny)
            d = kTiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < kTiny)
            c = kTiny;
        d = 1.0 / d;
        return d * c;
    };
    // At most 1000 pairs of steps; if the fraction has not settled by then its current value is
    // returned.
    for (int m = 1; m <= 1000; ++m) {
        const double m2 = 2.0 * m;
        // The even step, then the odd one.
        h *= factor(m * (b - m) * x / ((a + m2 - 1.0) * (a + m2)));
        const double step = factor(-(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0)));
        h *= step;
        // Converged once the odd step changes h by less than 1e-16 relative.
        if (std::fabs(step - 1.0) < kEpsilon)
            break;
    }
    return h;
}

// I_x(a, b), the regularized incomplete beta function, for 0 <= x <= 1.
double incompleteBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // The factor x^a (1 - x)^b / B(a, b), formed in logarithms so large a or b cannot overflow;
    // log1p keeps precision when x is small.
    const double front
        = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * betaContinuedFraction(a, b, x) / a;
    // Past the convergence point the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) moves the fraction to
    // where it converges quickly.
    return 1.0 - front * betaContinuedFraction(b, a, 1.0 - x) / b;
}

// P(|T| > t) for Student's t with df degrees of freedom, t >= 0.
double twoSidedTail(double t, double df)
{
    // P(|T| > t) = I_(df / (df + t²))(df / 2, 1 / 2); at t = 0 the argument is 1 and the tail is
    // 1.
    return incompleteBeta(df / 2.0, 0.5, df / (df + t * t));
}

} // namespace

double Statistics::tQuantile975(int degreesOfFreedom)
{
    if (degreesOfFreedom < 1)
        throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                           "Student's t needs at least 1 degree of freedom, not " + std::to_string(degreesOfFreedom));
    const double df = degreesOfFreedom;
    // The tail falls as t grows: bracket the point where it is 5%, then halve.
    double low = 0.0;
    double high = 2.0;
    // Doubling brackets the quantile, e.g. with 1 degree of freedom (quantile about 12.706) high
    // goes 2, 4, 8, 16 and the bracket is [8, 16].
    while (twoSidedTail(high, df) > 0.05) {
        low = high;
        high *= 2.0;
    }
    // Halves until the bracket is narrower than 1e-13 of its upper end, with at most 200 halvings.
    for (int i = 0; i < 200 && high - low > 1e-13 * high; ++i) {
        const double mid = (low + high) / 2.0;
        if (twoSidedTail(mid, df) > 0.05)
            low = mid;
        else
            high = mid;
    }
    return (low + high) / 2.0;
}

Statistics::Statistics(std::span<const double> sample) : values_(sample.begin(), sample.end())
{
    // The error names the offending value by its 1-based position in the sample.
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (!std::isfinite(values_[i]))
            throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                               "Statistics: value " + std::to_string(i + 1) + " of the sample is not a finite number");
    const std::size_t n = values_.size();
    // An empty sample keeps every field absent and has no z-scores.
    if (n == 0)
        return;

    // Sorting a copy leaves values_ in sample order, which the z-scores follow.
    std::vector<double> sorted = values_;
    const double median = medianOf(sorted);
    median_ = median;
    minimum_ = sorted.front();
    maximum_ = sorted.back();

    // Running mean: no sum that could overflow for large values.
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        mean += (values_[i] - mean) / static_cast<double>(i + 1);
    mean_ = finiteOrAbsent(mean);

    // The spread is computed only from two values on and only when the mean is finite.
    if (n >= 2 && mean_) {
        double squares = 0.0;
        for (double x : values_)
            squares += (x - mean) * (x - mean);
        // Sample standard deviation with n - 1; e.g. {9, 10, 11}: mean 10, squares 2, sd 1,
        // coefficient of variation 0.1.
        const double sd = std::sqrt(squares / static_cast<double>(n - 1));
        standardDeviation_ = finiteOrAbsent(sd);
        if (standardDeviation_) {
            if (mean != 0.0)
                coefficientOfVariation_ = finiteOrAbsent(sd / mean);
            // Example for {9, 10, 11}: t with 2 degrees of freedom is about 4.303, half-width
            // 4.303 × 1 / √3 ≈ 2.484, interval [7.516, 12.484].
            const double halfWidth = tQuantile975(static_cast<int>(n - 1)) * sd / std::sqrt(static_cast<double>(n));
            if (std::isfinite(halfWidth))
                confidenceInterval95_ = Interval{mean - halfWidth, mean + halfWidth};
        }
    }

    // Absolute deviations from the median feed both the MAD and the mean absolute deviation used
    // as fallback.
    std::vector<double> deviations;
    deviations.reserve(n);
    for (double x : values_)
        deviations.push_back(std::fabs(x - median));
    double meanDeviation = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        meanDeviation += (deviations[i] - meanDeviation) / static_cast<double>(i + 1);
    const double mad = medianOf(deviations);
    zScores_.reserve(n);
    for (double x : values_) {
        double z = 0.0;
        // Example: {10, 11, 12, 13, 30} has median 12 and MAD 1, so 30 scores 0.6745 × 18 = 12.14;
        // {10, 10, 10, 13} has MAD 0 and mean deviation 0.75, so 13 scores 3 / 0.94 ≈ 3.19.
        if (mad > 0.0)
            z = kMadFactor * (x - median) / mad;
        else if (meanDeviation > 0.0)
            z = (x - median) / (kMeanAdFactor * meanDeviation);
        zScores_.push_back(z);
    }
}

double Statistics::modifiedZScore(std::size_t index) const
{
    // Indexes run over the sample in its order; an empty sample rejects every index.
    if (index >= zScores_.size())
        RuntimeError::raise(err::SubscriptOutOfRange);
    return zScores_[index];
}

bool Statistics::isOutlier(std::size_t index) const
{
    return std::fabs(modifiedZScore(index)) > kOutlierLimit;
}

std::size_t Statistics::outlierCount() const
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < zScores_.size(); ++i)
        count += isOutlier(i) ? 1 : 0;
    return count;
}

} // namespace velomark
