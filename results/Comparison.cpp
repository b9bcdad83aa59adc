#include "results/Comparison.h"

#include "runtime/RuntimeError.h"
#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace velomark {

namespace {

constexpr const char* kNotInResult = "not in this result";

std::string percent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

// The geometric mean of positive figures; none for none, or for one that is not positive.
std::optional<double> geometricMean(const std::vector<double>& figures)
{
    if (figures.empty())
        return std::nullopt;
    double logs = 0.0;
    for (const double figure : figures) {
        if (!(figure > 0.0) || !std::isfinite(figure))
            return std::nullopt;
        logs += std::log(figure);
    }
    return std::exp(logs / static_cast<double>(figures.size()));
}

std::optional<double> number(const QJsonValue& value)
{
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// The counts of a classic result text as the results list shows them:
// "1234" or "12 / 34"; none for any other text.
std::vector<double> countsOfResultText(const std::string& text)
{
    std::vector<double> counts;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t slash = text.find('/', at);
        const std::string part = text.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        const std::size_t first = part.find_first_not_of(' ');
        const std::size_t last = part.find_last_not_of(' ');
        const std::string digits = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos)
            return {};
        counts.push_back(std::stod(digits));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    return counts;
}

// What one result says of one test, before it meets the baseline.
Comparison::Cell cellOf(const QJsonObject& test, bool precise)
{
    Comparison::Cell cell;
    const QJsonArray calls = test.value("calls").toArray();
    if (calls.isEmpty()) {
        // A converted result file keeps only the result text.
        const auto counts = countsOfResultText(test.value("result").toString().toStdString());
        cell.value = geometricMean(counts);
        if (!cell.value)
            cell.reason = "no count";
        return cell;
    }
    std::vector<double> values, lows, highs, multiCore, scaling;
    for (const QJsonValue& callValue : calls) {
        const QJsonObject call = callValue.toObject();
        if (call.value("stopped").toBool()) {
            cell.reason = "stopped";
            return cell;
        }
        if (call.contains("measured") && !call.value("measured").toBool()) {
            cell.reason = "not measured";
            return cell;
        }
        if (const auto figure = number(call.value(precise ? "rate_per_s" : "count")))
            values.push_back(*figure);
        const QJsonObject statistics = call.value("statistics").toObject();
        const auto low = number(statistics.value("ci95_low"));
        const auto high = number(statistics.value("ci95_high"));
        if (low && high) {
            lows.push_back(*low);
            highs.push_back(*high);
        }
        const QJsonObject multi = call.value("multi_core").toObject();
        if (const auto sum = number(multi.value("sum_rate_per_s")))
            multiCore.push_back(*sum);
        if (const auto factor = number(multi.value("scaling")))
            scaling.push_back(*factor);
    }
    const auto whole = [&](const std::vector<double>& figures) {
        return figures.size() == static_cast<std::size_t>(calls.size()) ? geometricMean(figures) : std::nullopt;
    };
    cell.value = whole(values);
    if (!cell.value) {
        cell.reason = precise ? "no rate" : "no count";
        return cell;
    }
    cell.low = whole(lows);
    cell.high = whole(highs);
    if (!cell.low || !cell.high)
        cell.low = cell.high = std::nullopt;
    cell.multiCoreRate = whole(multiCore);
    cell.scaling = whole(scaling);
    return cell;
}

std::string modeFigure(const std::string& mode)
{
    return mode == "precise" ? "precise rate" : "classic count";
}

// Whether the run met the condition before it started (it spoils every
// test) or during the call of the test keyed key.
bool hasCondition(const QJsonObject& document, const char* code, const std::string& key)
{
    for (const QJsonValue& value : document.value("conditions").toArray()) {
        const QJsonObject condition = value.toObject();
        if (condition.value("code").toString() != QLatin1String(code))
            continue;
        const QJsonValue seenIn = condition.value("key");
        if (!seenIn.isString() || seenIn.toString().toStdString() == key)
            return true;
    }
    return false;
}

// Why a result's figures of the test keyed key do not compare with the
// baseline's; empty when they do.
std::string documentReason(const QJsonObject& result, const QJsonObject& baseline, const std::string& key)
{
    const auto text = [](const QJsonObject& document, const char* member) {
        return document.value(member).toVariant().toString().toStdString();
    };
    const std::string mode = text(result, "mode");
    if (mode != text(baseline, "mode"))
        return modeFigure(mode) + " against " + modeFigure(text(baseline, "mode"));
    if (text(result, "test_revision") != text(baseline, "test_revision"))
        return "test revision " + text(result, "test_revision") + " against " + text(baseline, "test_revision");
    const int seconds = result.value("seconds_per_call").toInt();
    const int baseSeconds = baseline.value("seconds_per_call").toInt();
    if (seconds != baseSeconds)
        return std::to_string(seconds) + " s calls against " + std::to_string(baseSeconds) + " s";
    const int threads = result.value("threads").toInt(1);
    const int baseThreads = baseline.value("threads").toInt(1);
    if (threads != baseThreads)
        return std::to_string(threads) + (threads == 1 ? " thread" : " threads") + " against "
            + std::to_string(baseThreads);
    for (const auto& [code, words] : {std::pair{"battery", "on battery"}, {"competing-load", "under competing load"}}) {
        if (hasCondition(result, code, key))
            return std::string("ran ") + words;
        if (hasCondition(baseline, code, key))
            return std::string("the baseline ran ") + words;
    }
    return {};
}

void compare(Comparison::Cell& cell, const Comparison::Cell& base, const std::string& reason)
{
    if (!reason.empty()) {
        cell.verdict = Comparison::Verdict::NotComparable;
        cell.reason = reason;
        return;
    }
    if (!cell.value || !base.value) {
        cell.verdict = Comparison::Verdict::Missing;
        if (cell.value)
            cell.reason = base.reason == kNotInResult ? std::string("not in the baseline") : "baseline: " + base.reason;
        return;
    }
    cell.reason.clear();
    const double ratio = *cell.value / *base.value;
    cell.differencePercent = (ratio - 1.0) * 100.0;
    if (cell.low && base.low) {
        if (*cell.low <= *base.high && *base.low <= *cell.high) {
            cell.verdict = Comparison::Verdict::WithinNoise;
            return;
        }
        // The ratio's interval runs from the lowest to the highest quotient of the two.
        const double lowest = *cell.low / *base.high;
        const double highest = *cell.high / *base.low;
        cell.uncertaintyPercent = (highest - lowest) / 2.0 * 100.0;
    } else if (*cell.value == *base.value) {
        cell.verdict = Comparison::Verdict::WithinNoise;
        return;
    }
    cell.verdict = ratio > 1.0 ? Comparison::Verdict::Faster : Comparison::Verdict::Slower;
}

bool compared(const Comparison::Cell& cell)
{
    return cell.verdict == Comparison::Verdict::Faster || cell.verdict == Comparison::Verdict::Slower
        || cell.verdict == Comparison::Verdict::WithinNoise;
}

Comparison::Mean meanOf(const std::string& category, const std::vector<const Comparison::Row*>& rows,
                        std::size_t results)
{
    Comparison::Mean mean{category, std::vector<std::optional<double>>(results), std::vector<int>(results, 0)};
    for (std::size_t r = 0; r < results; ++r) {
        std::vector<double> ratios;
        for (const Comparison::Row* row : rows) {
            const Comparison::Cell& cell = row->cells[r];
            if (r == 0 ? cell.value.has_value() : compared(cell))
                ratios.push_back(r == 0 ? 1.0 : *cell.value / *row->cells[0].value);
        }
        mean.testsCompared[r] = static_cast<int>(ratios.size());
        mean.ratios[r] = geometricMean(ratios);
    }
    if (!mean.ratios.empty() && mean.testsCompared[0] > 0)
        mean.ratios[0] = 1.0;
    return mean;
}

std::string factText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isDouble()) {
        char text[40];
        const double figure = value.toDouble();
        std::snprintf(text, sizeof text, figure == std::floor(figure) && std::fabs(figure) < 1e15 ? "%.0f" : "%g",
                      figure);
        return text;
    }
    return {};
}

// A document's machine as fact → value: the machine's members (a list's
// items numbered), a converted file's description lines by their keys and
// the multi-core topology.
void flatten(const QString& prefix, const QJsonValue& value, std::vector<std::pair<std::string, std::string>>& facts)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            flatten(prefix.isEmpty() ? it.key() : prefix + "." + it.key(), it.value(), facts);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        bool scalars = true;
        std::string joined;
        for (const QJsonValue& item : array) {
            scalars = scalars && !item.isObject() && !item.isArray();
            joined += (joined.empty() ? "" : ",") + factText(item);
        }
        if (scalars) {
            facts.emplace_back(prefix.toStdString(), joined);
            return;
        }
        for (qsizetype i = 0; i < array.size(); ++i)
            flatten(prefix + "." + QString::number(i + 1), array.at(i), facts);
    } else {
        facts.emplace_back(prefix.toStdString(), factText(value));
    }
}

std::vector<std::pair<std::string, std::string>> machineFacts(const QJsonObject& document)
{
    std::vector<std::pair<std::string, std::string>> facts;
    QJsonObject machine = document.value("machine").toObject();
    const QJsonArray recorded = machine.take("recorded_description").toArray();
    flatten({}, machine, facts);
    for (const QJsonValue& line : recorded)
        facts.emplace_back(line.toObject().value("key").toString().toStdString(),
                           line.toObject().value("value").toString().toStdString());
    if (document.contains("topology"))
        flatten("topology", document.value("topology"), facts);
    return facts;
}

std::vector<Comparison::Difference> differencesOf(const std::vector<ComparedResult>& results)
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> values;
    for (std::size_t r = 0; r < results.size(); ++r)
        for (const auto& [fact, value] : machineFacts(results[r].document)) {
            auto [it, added] = values.try_emplace(fact, std::vector<std::string>(results.size()));
            if (added)
                order.push_back(fact);
            it->second[r] = value;
        }
    std::vector<Comparison::Difference> differences;
    for (const std::string& fact : order) {
        const auto& each = values[fact];
        if (std::any_of(each.begin(), each.end(), [&](const std::string& value) { return value != each.front(); }))
            differences.push_back({fact, each});
    }
    return differences;
}

} // namespace

std::string Comparison::Cell::verdictText() const
{
    switch (verdict) {
    case Verdict::Baseline: return "baseline";
    case Verdict::WithinNoise: return "within noise";
    case Verdict::NotComparable: return "not comparable: " + reason;
    case Verdict::Missing: return reason.empty() ? "missing" : "missing: " + reason;
    case Verdict::Faster:
    case Verdict::Slower: {
        std::string text = std::string(verdict == Verdict::Faster ? "faster by " : "slower by ")
            + percent(std::fabs(differencePercent.value_or(0.0)));
        if (uncertaintyPercent)
            text += " (±" + percent(*uncertaintyPercent) + ")";
        return text;
    }
    }
    return {};
}

Comparison Comparison::of(const std::vector<ComparedResult>& results)
{
    if (results.empty())
        throw RuntimeError(err::InvalidProcedureCall, "Comparison", "nothing to compare");
    Comparison comparison;
    for (const ComparedResult& result : results)
        comparison.columns.push_back(Column{result.label,
                                            result.document.value("mode").toString().toStdString(),
                                            result.document.value("threads").toInt(1),
                                            result.document.value("date").toString().toStdString(),
                                            result.document.value("machine_id").toString().toStdString(),
                                            {}});

    // Each result's tests by key.
    std::vector<std::map<std::string, QJsonObject>> tests(results.size());
    for (std::size_t r = 0; r < results.size(); ++r)
        for (const QJsonValue& test : results[r].document.value("tests").toArray())
            tests[r][test.toObject().value("key").toString().toStdString()] = test.toObject();
    for (const CatalogueRow& catalogueRow : Catalogue::rows()) {
        if (catalogueRow.kind != RowKind::Test)
            continue;
        const std::string key(catalogueRow.key);
        Row row{key, {}, std::string(Catalogue::selector(catalogueRow.category).shortName), {}};
        bool anyHas = false;
        for (std::size_t r = 0; r < results.size(); ++r) {
            const auto test = tests[r].find(key);
            Cell cell;
            if (test == tests[r].end()) {
                cell.reason = kNotInResult;
            } else {
                anyHas = true;
                cell = cellOf(test->second, comparison.columns[r].mode == "precise");
                if (row.name.empty())
                    row.name = test->second.value("name").toString().toStdString();
            }
            row.cells.push_back(cell);
        }
        if (!anyHas)
            continue;
        if (row.name.empty())
            row.name = StringTable::text(catalogueRow.textId);
        row.cells[0].verdict = row.cells[0].value ? Verdict::Baseline : Verdict::Missing;
        for (std::size_t r = 1; r < results.size(); ++r)
            compare(row.cells[r], row.cells[0], documentReason(results[r].document, results[0].document, key));
        comparison.rows.push_back(std::move(row));
    }

    // A result none of whose tests compares, all for one reason, says it once.
    for (std::size_t r = 1; r < results.size(); ++r) {
        const std::string& first = comparison.rows.empty() ? std::string() : comparison.rows.front().cells[r].reason;
        const bool one = !comparison.rows.empty()
            && std::all_of(comparison.rows.begin(), comparison.rows.end(), [&](const Row& row) {
                   return row.cells[r].verdict == Verdict::NotComparable && row.cells[r].reason == first;
               });
        if (one)
            comparison.columns[r].reason = first;
    }

    std::vector<const Row*> all;
    for (const SelectorInfo& selector : Catalogue::selectors()) {
        if (selector.selection == Selection::All)
            continue;
        std::vector<const Row*> rows;
        for (const Row& row : comparison.rows)
            if (row.category == selector.shortName)
                rows.push_back(&row);
        if (rows.empty())
            continue;
        all.insert(all.end(), rows.begin(), rows.end());
        comparison.categories.push_back(meanOf(std::string(selector.shortName), rows, results.size()));
    }
    comparison.overall = meanOf("overall", all, results.size());
    comparison.machineDifferences = differencesOf(results);
    return comparison;
}

} // namespace velomark
