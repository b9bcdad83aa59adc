/*
 * Answers questions about a finished precise run: it looks up one call, reports whether the run
 * was complete and counts the findings made during calls. It also folds the calls into per-test
 * rate lists for the score through addCallRate, which puts each call's rate in a slot sized from
 * the catalogue.
 */
#include "engine/PreciseRunRecord.h"

#include "vocabulary/Catalogue.h"

#include <algorithm>

namespace velomark {

const PreciseCall* PreciseRunRecord::call(std::string_view key, int callIndex) const
{
    // Linear search in run order; if a key and index repeat, the first match wins.
    for (const PreciseCall& made : calls)
        if (made.key == key && made.callIndex == callIndex)
            return &made;
    return nullptr;
}

bool PreciseRunRecord::complete() const
{
    // A run with no calls counts as incomplete.
    return !calls.empty() && std::none_of(calls.begin(), calls.end(), [](const PreciseCall& c) { return c.stopped; });
}

int PreciseRunRecord::findingsDuringRun() const
{
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return !f.beforeRun(); }));
}

std::vector<TestRates> PreciseRunRecord::testRates() const
{
    std::vector<TestRates> tests;
    for (const PreciseCall& made : calls)
        addCallRate(tests, made.key, made.callIndex, made.measured ? made.wallRates.median() : std::nullopt);
    return tests;
}

void addCallRate(std::vector<TestRates>& tests, std::string_view key, int callIndex, std::optional<double> rate)
{
    const CatalogueRow* row = Catalogue::find(key);
    if (row == nullptr || row->kind != RowKind::Test)
        return;
    auto test = std::find_if(tests.begin(), tests.end(), [&](const TestRates& t) { return t.key == key; });
    if (test == tests.end()) {
        tests.push_back({std::string(key), std::string(Catalogue::selector(row->category).categoryKey),
                         std::vector<std::optional<double>>(static_cast<std::size_t>(row->calls))});
        test = std::prev(tests.end());
    }
    if (callIndex >= 0 && callIndex < row->calls && rate)
        test->callRates[static_cast<std::size_t>(callIndex)] = rate;
}

} // namespace velomark
