/*
 * Turns the measurements of a precise run into a report: the engine hands over each call through
 * callMeasured, which stores it under its row key and call index, and a later call for the same
 * pair replaces the earlier one. Scores are not stored but worked out whenever asked, from the
 * stored calls against the reference given by setReference; with no reference, or after
 * setReferenceError, there are no scores and the report shows the error text instead. format
 * chooses an aligned text table, JSON built by toJson, or CSV. Each of them walks the catalogue
 * rows of the selection in order, so a call never measured still gets its line. A multi-core call
 * also stores its one-thread run as an ordinary call, so the single-thread columns and scores are
 * built the same way in both modes.
 */
#include "results/PreciseReport.h"

#include "results/TextColumns.h"

#include "engine/RunDriver.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "vocabulary/Version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velomark {

// Checked at compile time, so any repeat count the command line accepts is also one the policy
// allows.
static_assert(CommandLine::kMaxRepeats == RepeatPolicy::kMaxAskedRepeats,
              "the command line asks for what the repeat policy allows");

namespace {

using columns::csvField;
using columns::padLeft;
using columns::padRight;

// The shortest text that reads back as the same number, for the CSV.
std::string exact(double value)
{
    // Without a format, std::to_chars writes the shortest text that reads back to the same double;
    // 0.1 becomes "0.1". A conversion error leaves the CSV field empty instead of writing a wrong
    // number.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// An absent value gives an empty field, so the CSV keeps one field per heading.
std::string exact(const std::optional<double>& value)
{
    return value ? exact(*value) : std::string();
}

// An absent value becomes a default QJsonValue, which is written as JSON null.
QJsonValue json(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// A row with a text id shows the string table's text; a row without one falls back to its raw key.
std::string rowName(const CatalogueRow& row)
{
    return row.textId ? StringTable::text(row.textId) : std::string(row.key);
}

// The selector's short name is the category word used in score reports, JSON and CSV.
std::string categoryWord(Selection category)
{
    return std::string(Catalogue::selector(category).shortName);
}

// The name of a category word's row in the list ("Mathmatics").
std::string categoryName(const std::string& word)
{
    // Searches the whole catalogue on each call. Only category rows whose word matches are
    // considered, and an unknown word comes back unchanged as its own name.
    for (const CatalogueRow& row : Catalogue::rows())
        if (row.kind == RowKind::Category && categoryWord(row.category) == word)
            return rowName(row);
    return word;
}

// The words written as a call's end_reason in JSON. A value outside these cases gives an empty
// string.
const char* reasonWord(RepeatPolicy::Reason reason)
{
    switch (reason) {
    case RepeatPolicy::Reason::Asked: return "asked";
    case RepeatPolicy::Reason::Unsteady: return "unsteady";
    case RepeatPolicy::Reason::Steady: return "steady";
    case RepeatPolicy::Reason::MostRepeats: return "most-repeats";
    case RepeatPolicy::Reason::CapReached: return "cap-reached";
    }
    return "";
}

// None maps to an empty string. The other words are written into JSON and into the table's "Left
// out" list.
const char* leftOutWord(LeftOut leftOut)
{
    switch (leftOut) {
    case LeftOut::None: return "";
    case LeftOut::NoReference: return "no-reference";
    case LeftOut::CallCountMismatch: return "call-count-mismatch";
    case LeftOut::ReferenceRateInvalid: return "reference-rate-invalid";
    case LeftOut::NoRate: return "no-rate";
    case LeftOut::RateInvalid: return "rate-invalid";
    }
    return "";
}

// The half width of the 95% interval as a share of the mean, in percent.
std::optional<double> intervalPercent(const Statistics& rates)
{
    // The interval is taken from the statistics of the wall-clock rates.
    const auto interval = rates.confidenceInterval95();
    const auto mean = rates.mean();
    // There is no percentage when the interval or mean is missing or the mean is not positive,
    // since the mean is the divisor. For example, an interval from 98 to 102 with mean 100 gives
    // (102 - 98) / 2 / 100 * 100 = 2%.
    if (!interval || !mean || *mean <= 0.0)
        return std::nullopt;
    return (interval->high - interval->low) / 2.0 / *mean * 100.0;
}

// The index of each repeat's rate in the statistics' sample: the repeats
// that did no unit are not in it.
std::vector<std::optional<std::size_t>> sampleIndexes(const PreciseCall& call)
{
    // One entry per repeat, in repeat order, so toJson can index it by the same number as the
    // repeats list.
    std::vector<std::optional<std::size_t>> indexes;
    std::size_t next = 0;
    for (const PreciseRepeat& repeat : call.repeats) {
        // Only a repeat that did at least one unit in a positive time takes the next sample index,
        // and never more indexes than the sample holds. Repeats doing 5, 0 and 7 units get 0, none
        // and 1.
        if (repeat.units > 0 && repeat.wallNanoseconds > 0 && next < call.wallRates.count())
            indexes.emplace_back(next++);
        else
            indexes.emplace_back(std::nullopt);
    }
    return indexes;
}

// Only a call that was measured and not stopped gives a rate to the scores. A null pointer counts
// as not scored.
bool scored(const PreciseCall* call)
{
    return call && call->measured && !call->stopped;
}

// Turns a list of processor numbers into a JSON array.
QJsonArray numbers(const std::vector<int>& values)
{
    QJsonArray array;
    for (const int value : values)
        array.append(value);
    return array;
}

// A multi-core call's parallel run: each worker's rate, their sum and how it
// compares with the one-thread rate; null when nothing was measured.
QJsonValue multiCoreJson(const MultiCoreCall* call)
{
    // A call that is missing or has no measurement gives JSON null, not an empty object.
    if (!call || !call->measured)
        return QJsonValue();
    QJsonArray workerRates;
    for (const MultiCoreWorker& worker : call->parallel.workers)
        workerRates.append(worker.rate());
    return QJsonObject{
        {"threads", call->threads},
        {"one_thread_rate_per_s", call->oneThreadRate()},
        {"sum_rate_per_s", call->sumOfRates()},
        {"scaling", call->scaling()},
        {"worker_rates_per_s", workerRates},
        {"processors", numbers(call->processorsUsed())},
        {"stopped", call->stopped},
    };
}

// Each category carries both its word and its readable name. A test that was counted gets null for
// left_out instead of an empty word.
QJsonObject scoresJson(const ScoreReport& scoreReport)
{
    QJsonArray categories;
    for (const CategoryScore& category : scoreReport.categories)
        categories.append(QJsonObject{
            {"category", QString::fromStdString(category.category)},
            {"name", QString::fromStdString(categoryName(category.category))},
            {"score", json(category.score)},
            {"scored_tests", category.scoredTests},
            {"left_out_tests", category.leftOutTests},
        });
    QJsonArray testScores;
    for (const TestScore& test : scoreReport.tests)
        testScores.append(QJsonObject{
            {"key", QString::fromStdString(test.key)},
            {"category", QString::fromStdString(test.category)},
            {"score", json(test.score)},
            {"left_out", test.leftOut == LeftOut::None ? QJsonValue() : QJsonValue(leftOutWord(test.leftOut))},
        });
    return QJsonObject{
        {"overall", json(scoreReport.overall)},
        {"scored_tests", scoreReport.scoredTests},
        {"left_out_tests", scoreReport.leftOutTests},
        {"categories", categories},
        {"tests", testScores},
    };
}

} // namespace

// The selection fixes which catalogue rows are reported. secondsPerCall and the policy are used
// only in notices, headers and the time bounds.
PreciseReport::PreciseReport(Selection selection, int secondsPerCall, const RepeatPolicy& policy)
    : selection_(selection)
    , secondsPerCall_(secondsPerCall)
    , policy_(policy)
{
}

// Only the repeat number and the policy's most repeats are passed on; the row and call index are
// ignored. Nothing happens when no listener is set.
void PreciseReport::repeatStarted(const CatalogueRow&, int, int repeat, const RepeatPolicy& policy)
{
    if (repeatListener_)
        repeatListener_(repeat, policy.mostRepeats());
}

void PreciseReport::callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call)
{
    // insert_or_assign replaces an earlier measurement of the same key and call index instead of
    // keeping both.
    calls_.insert_or_assign({std::string(row.key), callIndex}, call);
}

// Passes the worker count to the listener, if one is set.
void PreciseReport::runStarted(const CatalogueRow&, int, int workers)
{
    if (workersListener_)
        workersListener_(workers);
}

// The same key and index are used in both maps, so the single-thread lookups (call, scores, table
// columns) see the one-thread run of a multi-core call.
void PreciseReport::callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call)
{
    // A call stopped in either run is left out of both scores.
    PreciseCall single = call.oneThreadCall();
    // The key and index are set here so the copied one-thread call matches the entry it is stored
    // under.
    single.key = std::string(row.key);
    single.callIndex = callIndex;
    calls_.insert_or_assign({std::string(row.key), callIndex}, std::move(single));
    multiCoreCalls_.insert_or_assign({std::string(row.key), callIndex}, call);
}

void PreciseReport::setRepeatListener(std::function<void(int, int)> listener)
{
    // A default, empty function means repeatStarted tells no one.
    repeatListener_ = std::move(listener);
}

void PreciseReport::setReference(Reference reference, std::string path)
{
    // Setting a reference clears any earlier error, so the report shows scores again.
    reference_ = std::move(reference);
    referencePath_ = std::move(path);
    referenceError_.clear();
}

void PreciseReport::setReferenceError(std::string message)
{
    // Dropping the reference makes scoresOf return nothing, and the message then appears after "No
    // scores:" in the table and as "error" in JSON.
    reference_.reset();
    referenceError_ = std::move(message);
}

const PreciseCall* PreciseReport::call(const std::string& key, int callIndex) const
{
    // Looks up by the pair (key, call index). A missing pair gives nullptr, which every caller
    // here checks.
    const auto it = calls_.find({key, callIndex});
    return it != calls_.end() ? &it->second : nullptr;
}

const MultiCoreCall* PreciseReport::multiCoreCall(const std::string& key, int callIndex) const
{
    const auto it = multiCoreCalls_.find({key, callIndex});
    return it != multiCoreCalls_.end() ? &it->second : nullptr;
}

std::vector<int> PreciseReport::processorsUsed() const
{
    std::vector<int> used;
    // Collects the processors of every multi-core call, then sorts them and removes duplicates;
    // calls using [3, 1] and [1, 2] give [1, 2, 3].
    for (const auto& [where, measured] : multiCoreCalls_) {
        const std::vector<int> processors = measured.processorsUsed();
        used.insert(used.end(), processors.begin(), processors.end());
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

int PreciseReport::callCount() const
{
    // The selector's call count covers the whole selection, not one test.
    return Catalogue::selector(selection_).calls;
}

double PreciseReport::mostSecondsPerCall() const
{
    // A multi-core call is measured once, and with several workers it runs
    // alone first, then in all of them.
    if (multiCore_)
        return policy_.repeatDuration().count() * (multiCore_->threads > 1 ? 2 : 1);
    // Otherwise the policy's bound on all the repeats of one call applies.
    return policy_.mostTime().count();
}

double PreciseReport::mostSeconds() const
{
    // An upper bound for the whole run: 20 s per call over 30 calls gives 600 s.
    return mostSecondsPerCall() * callCount();
}

// Builds the one-line notice printed before the run. The total is rounded up to whole seconds
// before formatting, so 600.4 s is shown as 601 s and the bound is never understated.
std::string PreciseReport::boundNotice() const
{
    const int calls = callCount();
    if (multiCore_) {
        const int workers = multiCore_->threads;
        return "velomark-cli: precise mode in " + std::to_string(workers) + (workers == 1 ? " thread" : " threads")
            + (multiCore_->pin ? " (pinned)" : "") + ": " + std::to_string(calls) + (calls == 1 ? " call" : " calls")
            + " of " + std::to_string(secondsPerCall_) + " s, "
            + (workers > 1 ? "each alone, then in " + std::to_string(workers) + " threads at once, "
                           : std::string("each "))
            + "measured once: at most " + decimal(mostSecondsPerCall(), 1) + " s per call, the run takes at most "
            + DateTime::fromSeconds(static_cast<std::int64_t>(std::ceil(mostSeconds()))).formatHms() + "\n";
    }
    return "velomark-cli: precise mode: " + std::to_string(calls) + (calls == 1 ? " call" : " calls") + " of "
        + std::to_string(secondsPerCall_) + " s, " + std::to_string(policy_.askedRepeats()) + " repeats each (up to "
        + std::to_string(policy_.mostRepeats()) + " while the rates vary by more than 3%): at most "
        + decimal(mostSecondsPerCall(), 1) + " s per call, the run takes at most "
        + DateTime::fromSeconds(static_cast<std::int64_t>(std::ceil(mostSeconds()))).formatHms() + "\n";
}

std::optional<ScoreReport> PreciseReport::scores() const
{
    // A single-thread score uses the median of the wall-clock rates of each scored call. Unscored
    // calls give no rate.
    return scoresOf([this](const std::string& key, int callIndex) -> std::optional<double> {
        const PreciseCall* measured = call(key, callIndex);
        return scored(measured) ? measured->wallRates.median() : std::nullopt;
    });
}

std::optional<ScoreReport> PreciseReport::multiCoreScores() const
{
    // There are no multi-core scores outside multi-core mode, even with a reference set.
    if (!multiCore_)
        return std::nullopt;
    return scoresOf([this](const std::string& key, int callIndex) -> std::optional<double> {
        const MultiCoreCall* measured = multiCoreCall(key, callIndex);
        // Here the rate is the sum of the workers' rates in the parallel run, so these scores
        // measure throughput over all threads.
        return measured && measured->measured && !measured->stopped ? std::optional(measured->sumOfRates())
                                                                    : std::nullopt;
    });
}

std::optional<ScoreReport>
PreciseReport::scoresOf(const std::function<std::optional<double>(const std::string& key, int callIndex)>& rate) const
{
    // Without a reference there are no scores, whatever was measured.
    if (!reference_)
        return std::nullopt;
    std::vector<TestRates> tests;
    for (const CatalogueRow& row : Catalogue::rows()) {
        // Only test rows inside the selection are scored. Category rows only group tests.
        if (row.kind != RowKind::Test || !Catalogue::belongsTo(row, selection_))
            continue;
        TestRates rates{std::string(row.key), categoryWord(row.category), {}};
        // One entry per call, in call order, with nullopt for a call that has no usable rate;
        // Score::compute decides what that means for the test.
        for (int i = 0; i < row.calls; ++i)
            rates.callRates.push_back(rate(std::string(row.key), i));
        tests.push_back(std::move(rates));
    }
    return Score::compute(*reference_, tests);
}

std::optional<double> PreciseReport::testScore(const std::optional<ScoreReport>& scores, std::string_view key) const
{
    // Linear search by key. Both a missing report and an unknown key give nullopt, shown as "-" or
    // an empty field.
    if (!scores)
        return std::nullopt;
    for (const TestScore& test : scores->tests)
        if (test.key == key)
            return test.score;
    return std::nullopt;
}

std::int32_t PreciseReport::cellCount(const std::string& key, int callIndex) const
{
    // A multi-core call's cell shows the sum of the workers' rates, as in the window.
    if (const MultiCoreCall* multi = multiCoreCall(key, callIndex))
        return multi->cellCount();
    const PreciseCall* measured = call(key, callIndex);
    // A call with no measurement counts as 0.
    return measured ? measured->cellCount() : 0;
}

std::string PreciseReport::resultText(const CatalogueRow& row) const
{
    // Always asks for calls 0 and 1; a call that is not stored gives 0 through cellCount.
    return RunDriver::resultText(row, cellCount(std::string(row.key), 0), cellCount(std::string(row.key), 1));
}

std::string PreciseReport::decimal(double value, int decimals)
{
    char buffer[64];
    // Fixed notation with the given decimals. A value too long for 64 characters, such as 1e300,
    // gives "?".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string PreciseReport::scoreText(double score)
{
    // 1234.56 is shown as "1235" and 12.34 as "12.3".
    return decimal(score, score >= 1000.0 ? 0 : 1);
}

std::string PreciseReport::rateText(double rate)
{
    // Fewer decimals as rates grow: 45.678 gives "45.68" and 0.123456 gives "0.1235".
    return decimal(rate, rate >= 1000.0 ? 0 : rate >= 1.0 ? 2 : 4);
}

std::string PreciseReport::format(OutputFormat format) const
{
    switch (format) {
    case OutputFormat::Json: return formatJson();
    case OutputFormat::Csv: return formatCsv();
    // Markdown has no rendering of its own here and falls through to the text table.
    case OutputFormat::Table:
    case OutputFormat::Markdown: break;
    }
    return formatTable();
}

std::string PreciseReport::formatTable() const
{
    // Column widths in characters. Without multi-core the row is 26 + 4 × 12 + 8 + 7 + 6 + 5 + 4 +
    // 14 = 118 wide, and multi-core adds 12 + 9 for 139.
    constexpr int kCall = 26, kRate = 12, kInterval = 8, kCv = 7, kShare = 6, kReps = 5, kOut = 4, kScore = 14;
    constexpr int kScaling = 9;
    // A multi-core run shows the sum of the workers' rates and the scaling beside the one-thread rate.
    const int kWidth
        = kCall + 4 * kRate + kInterval + kCv + kShare + kReps + kOut + kScore + (multiCore_ ? kRate + kScaling : 0);
    // Absent figures are shown as "-", so the columns stay filled.
    const auto optionalText = [](const std::optional<double>& value, auto&& show) {
        return value ? std::string(show(*value)) : std::string("-");
    };
    // Computed once and used for both the test lines and the summary.
    const std::optional<ScoreReport> scoreReport = scores();

    std::string out = StringTable::text(text::ProgramName) + " " + versionText() + "  -  "
        + StringTable::text(Catalogue::selector(selection_).optionCaptionId) + "  -  " + headerText()
        + (stopped_ ? "  -  " + StringTable::text(text::StatusStopped) : "") + "\n\n";
    // The heading order must match the order in which each call line is built below. Sum/s and
    // Scaling appear only in multi-core runs.
    out += padRight("Test / call", kCall) + padLeft("Median/s", kRate)
        + (multiCore_ ? padLeft("Sum/s", kRate) + padLeft("Scaling", kScaling) : std::string())
        + padLeft("95% CI", kInterval) + padLeft("CV %", kCv) + padLeft("Min/s", kRate) + padLeft("Max/s", kRate)
        + padLeft("CPU rate/s", kRate) + padLeft("CPU %", kShare) + padLeft("Reps", kReps) + padLeft("Out", kOut)
        + padLeft("Score", kScore) + "\n";
    for (const CatalogueRow& row : Catalogue::rows()) {
        if (!Catalogue::belongsTo(row, selection_))
            continue;
        // A category row prints only its name, as a heading for the tests that follow.
        if (row.kind == RowKind::Category) {
            out += rowName(row) + "\n";
            continue;
        }
        if (row.kind != RowKind::Test)
            continue;
        // The test name is padded to the width of every column except the last, so its score lines
        // up under the Score heading.
        out += padRight("  " + rowName(row), kWidth - kScore)
            + padLeft(optionalText(testScore(scoreReport, row.key), [](double v) { return scoreText(v); }), kScore)
            + "\n";
        for (int i = 0; i < row.calls; ++i) {
            const PreciseCall* measured = call(std::string(row.key), i);
            std::string line = padRight("    " + std::string(row.procedures[static_cast<std::size_t>(i)]), kCall);
            // A call that was never measured shows only its procedure name.
            if (!measured) {
                out += line + "\n";
                continue;
            }
            const Statistics& rates = measured->wallRates;
            const auto rate = [](double v) { return rateText(v); };
            line += padLeft(optionalText(rates.median(), rate), kRate);
            if (multiCore_) {
                const MultiCoreCall* multi = multiCoreCall(std::string(row.key), i);
                const bool shown = multi && multi->measured;
                // The sum and scaling columns show "-" when the multi-core run has no measurement;
                // scaling is written with two decimals and an "x".
                line += padLeft(shown ? rateText(multi->sumOfRates()) : "-", kRate)
                    + padLeft(shown ? decimal(multi->scaling(), 2) + "x" : "-", kScaling);
            }
            // The interval is shown as ± a percentage of the mean, and the CV, a fraction, as a
            // percentage with two decimals.
            line += padLeft(optionalText(intervalPercent(rates), [](double v) { return "±" + decimal(v, 2) + "%"; }),
                            kInterval)
                + padLeft(optionalText(rates.coefficientOfVariation(), [](double v) { return decimal(v * 100.0, 2); }),
                          kCv)
                + padLeft(optionalText(rates.minimum(), rate), kRate)
                + padLeft(optionalText(rates.maximum(), rate), kRate)
                + padLeft(measured->measured ? rateText(measured->cpuRate()) : "-", kRate)
                + padLeft(measured->measured ? decimal(measured->cpuShare() * 100.0, 1) : "-", kShare)
                + padLeft(std::to_string(measured->repeats.size()), kReps)
                + padLeft(std::to_string(rates.outlierCount()), kOut);
            // The score column of a call line holds only a status. A scored call leaves it blank,
            // and the line ends there.
            if (measured->stopped)
                line += padLeft("stopped", kScore);
            else if (!measured->measured)
                line += padLeft("no data", kScore);
            out += line + "\n";
        }
    }

    out += "\n";
    // Without scores the table ends with the reason recorded by setReferenceError.
    if (!scoreReport) {
        out += "No scores: " + referenceError_ + "\n";
        return out;
    }
    // A provisional reference is named as such, so its scores are not read as measured ones.
    const std::string against = reference_->provisional
        ? "against the provisional reference (placeholder rates, not measured yet)"
        : "against the reference (" + reference_->machine + ")";
    out += scoresText(*scoreReport, (multiCore_ ? "Single-thread scores " : "Scores ") + against);
    // A second block is added only when multi-core scores exist.
    if (const std::optional<ScoreReport> multiCoreReport = multiCoreScores())
        out += scoresText(*multiCoreReport,
                          "Multi-core scores (" + std::to_string(multiCore_->threads) + " threads, sums of the rates) "
                              + against);
    return out;
}

std::string PreciseReport::headerText() const
{
    // The short description placed in the table's title line; it differs between multi-core and
    // repeat modes.
    if (multiCore_)
        return "precise in " + std::to_string(multiCore_->threads) + (multiCore_->threads == 1 ? " thread" : " threads")
            + (multiCore_->pin ? " (pinned)" : "") + ", " + std::to_string(secondsPerCall_) + " s per call"
            + (multiCore_->threads > 1 ? ", each alone, then in every thread at once" : "");
    return "precise, " + std::to_string(secondsPerCall_) + " s per call, " + std::to_string(policy_.askedRepeats())
        + " repeats (at most " + std::to_string(policy_.mostRepeats()) + ")";
}

std::string PreciseReport::scoresText(const ScoreReport& scoreReport, const std::string& title) const
{
    constexpr int kCall = 26, kScore = 14;
    const auto optionalText
        = [](const std::optional<double>& value) { return value ? scoreText(*value) : std::string("-"); };
    // Scores are computed even when the run was stopped, and the title then says stopped calls
    // were left out.
    std::string out = title + (stopped_ ? ", stopped calls left out:\n" : ":\n");
    // With 5 scored tests and 1 left out this gives "5 of 6 tests".
    const auto counted = [](int scoredTests, int leftOut) {
        return "   " + std::to_string(scoredTests) + " of " + std::to_string(scoredTests + leftOut) + " tests";
    };
    for (const CategoryScore& category : scoreReport.categories)
        out += padRight("  " + categoryName(category.category), kCall) + padLeft(optionalText(category.score), kScore)
            + counted(category.scoredTests, category.leftOutTests) + "\n";
    out += padRight("  Overall", kCall) + padLeft(optionalText(scoreReport.overall), kScore)
        + counted(scoreReport.scoredTests, scoreReport.leftOutTests) + "\n";
    std::string leftOut;
    // Lists each left-out test as key (reason), separated by commas, on one line.
    for (const TestScore& test : scoreReport.tests)
        if (test.leftOut != LeftOut::None)
            leftOut += (leftOut.empty() ? "" : ", ") + test.key + " (" + leftOutWord(test.leftOut) + ")";
    if (!leftOut.empty())
        out += "  Left out: " + leftOut + "\n";
    return out;
}

QJsonObject PreciseReport::toJson() const
{
    // Both score sets are computed once, before the test loop that reads them.
    const std::optional<ScoreReport> scoreReport = scores();
    const std::optional<ScoreReport> multiCoreReport = multiCoreScores();
    QJsonArray tests;
    for (const CatalogueRow& row : Catalogue::rows()) {
        if (row.kind != RowKind::Test || !Catalogue::belongsTo(row, selection_))
            continue;
        QJsonArray callArray;
        for (int i = 0; i < row.calls; ++i) {
            QJsonObject object{
                {"call", i + 1},
                {"procedure", QString::fromLatin1(row.procedures[static_cast<std::size_t>(i)])},
            };
            const PreciseCall* measured = call(std::string(row.key), i);
            // Written for every call, so a reader can tell a call not measured from a missing key.
            object.insert("measured", measured && measured->measured);
            object.insert("stopped", measured && measured->stopped);
            if (measured) {
                const Statistics& rates = measured->wallRates;
                const auto interval = rates.confidenceInterval95();
                object.insert("end_reason",
                              measured->endReason ? QJsonValue(reasonWord(*measured->endReason)) : QJsonValue());
                // The count is stored as a double, JSON's only number type.
                object.insert("count", static_cast<double>(measured->units()));
                object.insert("elapsed_s", measured->wallSeconds());
                object.insert("cpu_s", measured->cpuSeconds());
                object.insert("rate_per_s", measured->wallRate());
                object.insert("cpu_rate_per_s", measured->cpuRate());
                object.insert("cpu_share", measured->cpuShare());
                object.insert("result", cellCount(std::string(row.key), i));
                object.insert("statistics",
                              QJsonObject{
                                  {"sample", static_cast<int>(rates.count())},
                                  {"median", json(rates.median())},
                                  {"mean", json(rates.mean())},
                                  {"sd", json(rates.standardDeviation())},
                                  {"cv", json(rates.coefficientOfVariation())},
                                  {"ci95_low", interval ? QJsonValue(interval->low) : QJsonValue()},
                                  {"ci95_high", interval ? QJsonValue(interval->high) : QJsonValue()},
                                  {"min", json(rates.minimum())},
                                  {"max", json(rates.maximum())},
                                  {"outliers", static_cast<int>(rates.outlierCount())},
                              });
                QJsonArray repeats;
                // Repeats outside the statistics' sample get a null z-score and outlier false.
                const auto indexes = sampleIndexes(*measured);
                for (std::size_t r = 0; r < measured->repeats.size(); ++r) {
                    const PreciseRepeat& repeat = measured->repeats[r];
                    QJsonArray trace;
                    for (const std::uint64_t count : repeat.perSecond)
                        trace.append(static_cast<double>(count));
                    const auto index = indexes[r];
                    repeats.append(QJsonObject{
                        {"count", static_cast<double>(repeat.units)},
                        {"elapsed_s", repeat.wallSeconds()},
                        {"cpu_s", repeat.cpuSeconds()},
                        {"rate_per_s", repeat.wallRate()},
                        {"cpu_rate_per_s", repeat.cpuRate()},
                        {"cpu_share", repeat.cpuShare()},
                        {"stopped", repeat.stopped},
                        {"z_score", index ? QJsonValue(rates.modifiedZScore(*index)) : QJsonValue()},
                        {"outlier", index && rates.isOutlier(*index)},
                        {"per_second", trace},
                    });
                }
                object.insert("repeats", repeats);
            }
            if (multiCore_)
                object.insert("multi_core", multiCoreJson(multiCoreCall(std::string(row.key), i)));
            callArray.append(object);
        }
        QJsonObject test{
            {"key", QString::fromLatin1(row.key)},
            {"name", QString::fromStdString(rowName(row))},
            {"category", QString::fromStdString(categoryWord(row.category))},
            {"result", QString::fromStdString(resultText(row))},
            {"calls", callArray},
        };
        if (multiCore_)
            test.insert("multi_core_score", json(testScore(multiCoreReport, row.key)));
        tests.append(test);
    }

    // When there are no scores, the object keeps the reference key as null and carries the error
    // text.
    QJsonValue scoreValue;
    QJsonObject scoreObject;
    if (scoreReport) {
        scoreObject = scoresJson(*scoreReport);
        scoreObject.insert("reference",
                           QJsonObject{
                               {"file", QString::fromStdString(referencePath_)},
                               {"machine", QString::fromStdString(reference_->machine)},
                               {"provisional", reference_->provisional},
                               {"call_duration_s", reference_->callDurationSeconds},
                           });
        if (multiCoreReport) {
            QJsonObject multiCoreObject = scoresJson(*multiCoreReport);
            multiCoreObject.insert("threads", multiCore_->threads);
            scoreObject.insert("multi_core", multiCoreObject);
        }
        // A provisional reference also adds a note, so readers of the file know the scores are not
        // against measured rates.
        if (reference_->provisional)
            scoreObject.insert("note", "provisional reference: placeholder rates, not measured");
    } else {
        scoreObject = QJsonObject{{"reference", QJsonValue()}, {"error", QString::fromStdString(referenceError_)}};
    }
    scoreValue = scoreObject;

    QJsonArray sanitizers;
    for (const std::string& name : flavour_.sanitizers)
        sanitizers.append(QString::fromStdString(name));
    QJsonObject report{
        {"version", QString::fromStdString(versionText())},
        {"mode", "precise"},
        {"category", QString::fromLatin1(Catalogue::selector(selection_).shortName)},
        {"seconds_per_call", secondsPerCall_},
        {"repeats_asked", policy_.askedRepeats()},
        {"most_repeats_per_call", multiCore_ ? 1 : policy_.mostRepeats()},
        {"most_seconds_per_call", mostSecondsPerCall()},
        {"most_seconds", mostSeconds()},
        {"stopped", stopped_},
        {"build",
         QJsonObject{
             {"optimised", flavour_.optimised}, {"assertions", flavour_.assertions}, {"sanitizers", sanitizers}}},
        {"conditions", ConditionWatch::toJson(conditions_)},
        {"scores", scoreValue},
        {"tests", tests},
    };
    // Only multi-core runs record threads, pinning and the processor topology.
    if (multiCore_) {
        const CpuTopology& topology = multiCore_->topology;
        report.insert("threads", multiCore_->threads);
        report.insert("pinned", multiCore_->pin);
        report.insert("topology",
                      QJsonObject{
                          {"packages", topology.packages()},
                          {"cores", topology.cores()},
                          {"threads", topology.threads()},
                          {"processors_used", numbers(processorsUsed())},
                      });
    }
    return report;
}

std::string PreciseReport::formatJson() const
{
    // Indented JSON of the same object as toJson.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented).toStdString();
}

std::string PreciseReport::formatCsv() const
{
    const std::optional<ScoreReport> scoreReport = scores();
    const std::optional<ScoreReport> multiCoreReport = multiCoreScores();
    // 23 headings for the single-thread figures. Multi-core adds 7, and every row must give the
    // same number of fields.
    std::string out = "key,name,call,procedure,measured,stopped,repeats,count,elapsed_s,cpu_s,rate_per_s,"
                      "cpu_rate_per_s,cpu_share,median,mean,sd,cv,ci95_low,ci95_high,min,max,outliers,test_score";
    // A multi-core run adds its parallel figures after the single-thread ones
    // (worker rates and processors separated by ';').
    out += multiCore_ ? ",threads,one_thread_rate_per_s,sum_rate_per_s,scaling,worker_rates_per_s,processors,"
                        "multi_core_test_score\n"
                      : "\n";
    // Gives its seven fields with a leading comma, or nothing outside multi-core mode.
    const auto multiCoreFields = [&](const CatalogueRow& row, int callIndex) {
        if (!multiCore_)
            return std::string();
        const std::string testScoreText = exact(testScore(multiCoreReport, row.key));
        const MultiCoreCall* multi = multiCoreCall(std::string(row.key), callIndex);
        // Six empty fields and the test score, so an unmeasured multi-core call keeps all seven
        // columns.
        if (!multi || !multi->measured)
            return std::string(6, ',') + "," + testScoreText;
        // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about ";" + std::string.
        std::string rates, processors;
        // Semicolons separate the worker rates and the processors, so each list stays in one
        // comma-separated field.
        for (const MultiCoreWorker& worker : multi->parallel.workers) {
            if (!rates.empty())
                rates += ';';
            rates += exact(worker.rate());
        }
        for (const int processor : multi->processorsUsed()) {
            if (!processors.empty())
                processors += ';';
            processors += std::to_string(processor);
        }
        return "," + std::to_string(multi->threads) + "," + exact(multi->oneThreadRate()) + ","
            + exact(multi->sumOfRates()) + "," + exact(multi->scaling()) + "," + rates + "," + processors + ","
            + testScoreText;
    };
    for (const CatalogueRow& row : Catalogue::rows()) {
        if (row.kind != RowKind::Test || !Catalogue::belongsTo(row, selection_))
            continue;
        // The test score is repeated on each of the test's call rows.
        const std::string score = exact(testScore(scoreReport, row.key));
        for (int i = 0; i < row.calls; ++i) {
            // Only the readable name goes through csvField, because only it may hold commas or
            // quotes.
            out += std::string(row.key) + "," + csvField(rowName(row)) + "," + std::to_string(i + 1) + ","
                + std::string(row.procedures[static_cast<std::size_t>(i)]) + ",";
            const PreciseCall* measured = call(std::string(row.key), i);
            if (!measured) {
                // After measured and stopped come 16 empty fields (repeats through outliers) and
                // then the score, matching the heading.
                out += "no,no," + std::string(16, ',') + score + multiCoreFields(row, i) + "\n"; // 16 empty figures
                continue;
            }
            const Statistics& rates = measured->wallRates;
            const auto interval = rates.confidenceInterval95();
            // When there is no interval, a single comma stands for both ci95_low and ci95_high as
            // empty fields.
            out += std::string(measured->measured ? "yes" : "no") + "," + (measured->stopped ? "yes" : "no") + ","
                + std::to_string(measured->repeats.size()) + "," + std::to_string(measured->units()) + ","
                + exact(measured->wallSeconds()) + "," + exact(measured->cpuSeconds()) + ","
                + exact(measured->wallRate()) + "," + exact(measured->cpuRate()) + "," + exact(measured->cpuShare())
                + "," + exact(rates.median()) + "," + exact(rates.mean()) + "," + exact(rates.standardDeviation()) + ","
                + exact(rates.coefficientOfVariation()) + ","
                + (interval ? exact(interval->low) + "," + exact(interval->high) : std::string(",")) + ","
                + exact(rates.minimum()) + "," + exact(rates.maximum()) + "," + std::to_string(rates.outlierCount())
                + "," + score + multiCoreFields(row, i) + "\n";
        }
    }
    // The CSV ends with a line break after its last row.
    return out;
}

} // namespace velomark
