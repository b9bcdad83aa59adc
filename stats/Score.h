#pragma once

#include "stats/Reference.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velomark {

// One test of a precise-mode run: per call, its median rate (units per
// second) over the repeats; absent when the call has none.
struct TestRates {
    std::string key;
    std::string category;
    std::vector<std::optional<double>> callRates;
};

// Why a test has no score.
enum class LeftOut {
    None, // scored
    NoReference, // the reference has no rates for the test
    CallCountMismatch, // the run has more calls than the reference
    ReferenceRateInvalid, // a reference rate is zero, negative or not finite
    NoRate, // a call of the run has no rate
    RateInvalid, // a rate of the run is zero, negative or not finite (or its score is)
};

struct TestScore {
    std::string key;
    std::string category;
    std::optional<double> score; // absent when left out
    LeftOut leftOut = LeftOut::None;
};

struct CategoryScore {
    std::string category;
    std::optional<double> score; // absent when none of its tests has a score
    int scoredTests = 0;
    int leftOutTests = 0;
};

struct ScoreReport {
    std::vector<TestScore> tests; // in the order given
    std::vector<CategoryScore> categories; // in the order of their first test
    std::optional<double> overall; // absent when no test has a score
    int scoredTests = 0;
    int leftOutTests = 0;
};

// The score of a precise-mode run against a reference.
//
// A call scores its rate / the reference rate x 1,000. A test scores the
// geometric mean of its calls' scores: a test of two calls is worth 1,000
// points like a test of one, and a call twice as fast moves the score by the
// same factor whichever call it is. A category, and the whole run, score the
// geometric mean of their tests' scores (overall: every scored test counts
// once, whatever its category), so no test outweighs another by its units.
// Tests that cannot be scored are left out of every mean and reported with
// the reason; a mean of nothing is absent, never NaN.
class Score {
public:
    static constexpr double kPointsPerCall = 1000.0;

    // Raises error 5 when the reference is not of precise mode or a test key
    // is given twice.
    static ScoreReport compute(const Reference& reference, std::span<const TestRates> tests);

    // exp(mean of the logarithms); absent for no values. The values are positive and finite.
    static std::optional<double> geometricMean(std::span<const double> values);
};

} // namespace velomark
