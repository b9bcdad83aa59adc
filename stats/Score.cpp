/*
 * Scores each test on its own against the reference, then groups the results by category in order
 * of first appearance and takes geometric means per category and overall. compute checks the
 * reference's mode and duplicate keys before any scoring, so either error leaves no partial
 * report. categoryScores runs parallel to report.categories, entry for entry, and collects the
 * scores each category's mean is taken from.
 */
#include "stats/Score.h"

#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace velomark {

namespace {

// Zero is excluded as well as negatives, NaN and infinity, since the geometric mean takes
// logarithms.
bool usable(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

// The test's score or why it has none.
TestScore scoreTest(const Reference& reference, const TestRates& test)
{
    TestScore result{test.key, test.category, std::nullopt, LeftOut::None};
    const std::vector<double>* referenceRates = reference.ratesOf(test.key);
    // An empty rate list in the reference counts the same as no entry.
    if (referenceRates == nullptr || referenceRates->empty()) {
        result.leftOut = LeftOut::NoReference;
        return result;
    }
    // Fewer run calls than reference calls are not a mismatch here; the first missing call ends as
    // NoRate in the loop.
    if (test.callRates.size() > referenceRates->size()) {
        result.leftOut = LeftOut::CallCountMismatch;
        return result;
    }
    std::vector<double> callScores;
    for (std::size_t i = 0; i < referenceRates->size(); ++i) {
        // Calls are checked in order and the first failing call decides the reason; for one call
        // the reference rate is checked before the run's.
        if (!usable((*referenceRates)[i])) {
            result.leftOut = LeftOut::ReferenceRateInvalid;
            return result;
        }
        if (i >= test.callRates.size() || !test.callRates[i]) {
            result.leftOut = LeftOut::NoRate;
            return result;
        }
        // Example: a rate of 1500 against a reference of 1200 scores 1250 points; a quotient that
        // overflows to infinity or underflows to 0 is caught just below.
        const double callScore = *test.callRates[i] / (*referenceRates)[i] * Score::kPointsPerCall;
        if (!usable(*test.callRates[i]) || !usable(callScore)) {
            result.leftOut = LeftOut::RateInvalid;
            return result;
        }
        callScores.push_back(callScore);
    }
    // Example: call scores 1250 and 800 give sqrt(1,000,000) = 1000.
    result.score = Score::geometricMean(callScores);
    return result;
}

} // namespace

std::optional<double> Score::geometricMean(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    // Logarithms: a product of many scores could overflow.
    double meanLog = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i)
        meanLog += (std::log(values[i]) - meanLog) / static_cast<double>(i + 1);
    return std::exp(meanLog);
}

ScoreReport Score::compute(const Reference& reference, std::span<const TestRates> tests)
{
    if (reference.mode != Reference::kPreciseMode)
        throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                           "Score: the reference was measured in mode \"" + reference.mode + "\", not \"precise\"");
    // Duplicates are rejected before scoring, so no key can be counted twice in the means.
    std::set<std::string, std::less<>> seen;
    for (const auto& test : tests)
        if (!seen.insert(test.key).second)
            throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                               "Score: the test " + test.key + " is given twice");

    ScoreReport report;
    std::vector<double> allScores;
    std::vector<std::vector<double>> categoryScores;
    for (const auto& test : tests) {
        TestScore scored = scoreTest(reference, test);
        // Categories are matched by exact name with a linear search through those seen so far.
        auto category = std::find_if(report.categories.begin(), report.categories.end(),
                                     [&](const CategoryScore& c) { return c.category == test.category; });
        if (category == report.categories.end()) {
            report.categories.push_back(CategoryScore{test.category, std::nullopt, 0, 0});
            categoryScores.emplace_back();
            // A new category is pushed onto both vectors together, keeping their indexes aligned.
            category = report.categories.end() - 1;
        }
        auto& scoresOfCategory = categoryScores[static_cast<std::size_t>(category - report.categories.begin())];
        if (scored.score) {
            ++category->scoredTests;
            ++report.scoredTests;
            scoresOfCategory.push_back(*scored.score);
            allScores.push_back(*scored.score);
        } else {
            ++category->leftOutTests;
            ++report.leftOutTests;
        }
        report.tests.push_back(std::move(scored));
    }
    // A category whose tests are all left out gets absent from the empty list rather than NaN.
    for (std::size_t i = 0; i < report.categories.size(); ++i)
        report.categories[i].score = geometricMean(categoryScores[i]);
    report.overall = geometricMean(allScores);
    return report;
}

} // namespace velomark
