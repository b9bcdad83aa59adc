/*
 * Builds SVG charts from comparisons and result documents. categories picks the categories in
 * which a baseline cell has a figure, and categorySvg charts each result's tests in one category
 * as a percent of the baseline. traceSvg draws one test call's per-second rates, one line per
 * repeat. categoryName turns a category's short name into its catalogue text, converted from
 * cp1252 to UTF-8, and falls back to the short name.
 */
#include "results/ComparisonChart.h"

#include "results/SvgChart.h"
#include "runtime/Text.h"
#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace velomark {

namespace {

// The rate in each whole second: the differences of the counts reached.
// A count below the one before (a damaged trace) leaves that second out.
std::vector<SvgChart::Point> rates(const QJsonArray& reached)
{
    // Second i+1 gets the count minus the previous one: counts 10, 25, 5, 30 give 10 for second 1,
    // 15 for second 2, nothing for second 3 and 25 for second 4, because the lower 5 still becomes
    // the new base. A non-number reads as -1, is skipped and leaves the base unchanged.
    std::vector<SvgChart::Point> points;
    double before = 0;
    for (qsizetype i = 0; i < reached.size(); ++i) {
        const double count = reached.at(i).toDouble(-1);
        if (count >= before)
            points.push_back({static_cast<double>(i + 1), count - before});
        if (count >= 0)
            before = count;
    }
    return points;
}

} // namespace

std::string ComparisonChart::categoryName(const std::string& category)
{
    for (const CatalogueRow& row : Catalogue::rows())
        if (row.kind == RowKind::Category && Catalogue::selector(row.category).shortName == category)
            return cp1252ToUtf8(StringTable::text(row.textId));
    return category;
}

std::vector<std::string> ComparisonChart::categories(const Comparison& comparison)
{
    // A category whose baseline has no figure at all has nothing to chart:
    // every bar would be a percent of nothing.
    std::vector<std::string> found;
    // Categories keep the order in which rows first show them.
    for (const Comparison::Row& row : comparison.rows)
        if (!row.cells.empty() && row.cells.front().value
            && std::find(found.begin(), found.end(), row.category) == found.end())
            found.push_back(row.category);
    return found;
}

std::string ComparisonChart::categorySvg(const Comparison& comparison, const std::string& category)
{
    std::vector<std::string> series;
    for (const Comparison::Column& column : comparison.columns)
        series.push_back(column.label);
    std::vector<std::string> groups;
    std::vector<std::vector<std::optional<double>>> values;
    for (const Comparison::Row& row : comparison.rows) {
        if (row.category != category)
            continue;
        groups.push_back(row.name.empty() ? row.key : row.name);
        std::vector<std::optional<double>> percents(series.size());
        const Comparison::Cell* baseline = row.cells.empty() ? nullptr : &row.cells.front();
        // A baseline of zero, a negative baseline or an infinite one would give meaningless
        // percents, so such a row gets no bars at all.
        const bool baselineHas = baseline && baseline->value && *baseline->value > 0 && std::isfinite(*baseline->value);
        for (std::size_t i = 0; i < row.cells.size() && i < series.size(); ++i) {
            const Comparison::Cell& cell = row.cells[i];
            const bool compares
                = cell.verdict != Comparison::Verdict::NotComparable && cell.verdict != Comparison::Verdict::Missing;
            // The baseline cell itself gives 100, and a value of 84 against 120 gives 70; cells
            // that are not comparable or missing stay empty.
            if (baselineHas && compares && cell.value)
                percents[i] = *cell.value / *baseline->value * 100.0;
        }
        values.push_back(percents);
    }
    const std::string baselineLabel = series.empty() ? std::string() : series.front();
    return SvgChart::horizontalBars(categoryName(category) + ": percent of the baseline (" + baselineLabel + ")",
                                    groups, series, values, "%", 100.0);
}

std::string ComparisonChart::traceSvg(const QJsonObject& document, const std::string& key, int callIndex)
{
    std::string title = key;
    std::vector<SvgChart::Series> lines;
    // Only the first test with this key is used; if none has it, the chart has no lines and the
    // key as its title.
    for (const QJsonValue& testValue : document.value("tests").toArray()) {
        const QJsonObject test = testValue.toObject();
        if (test.value("key").toString().toStdString() != key)
            continue;
        const QJsonArray calls = test.value("calls").toArray();
        const std::string name = test.value("name").toString().toStdString();
        title = (name.empty() ? key : name);
        // An out-of-range call index still yields a chart titled with the test's name, but with no
        // lines.
        if (callIndex < 0 || callIndex >= calls.size())
            break;
        const QJsonObject call = calls.at(callIndex).toObject();
        const std::string procedure = call.value("procedure").toString().toStdString();
        title += ", " + (procedure.empty() ? "call " + std::to_string(callIndex + 1) : procedure);
        const QJsonArray repeats = call.value("repeats").toArray();
        for (qsizetype r = 0; r < repeats.size(); ++r) {
            const QJsonObject repeat = repeats.at(r).toObject();
            std::string label = "repeat " + std::to_string(r + 1);
            if (repeat.value("outlier").toBool())
                label += " (outlier)";
            if (repeat.value("stopped").toBool())
                label += " (stopped)";
            lines.push_back({label, rates(repeat.value("per_second").toArray())});
        }
        // A call without repeats is drawn from its own per_second counts as one line, named after
        // its procedure or just rate.
        if (repeats.isEmpty())
            lines.push_back(
                {procedure.empty() ? std::string("rate") : procedure, rates(call.value("per_second").toArray())});
        break;
    }
    return SvgChart::lines(title + ": rounds per second", lines, "second of the call", "rounds per second");
}

} // namespace velomark
