/*
 * Builds one standalone HTML page that compares results: render joins, in a fixed order, the head
 * and title, a results table, the comparison table grouped by category, the bar charts, the
 * per-second traces, the machine facts and the recorded conditions. Sections read both the
 * Comparison and each ComparedResult's raw JSON document, pairing column i with results[i].
 * Strings from the documents and the comparison are passed through esc before they enter the
 * markup. The style sheet and the charts are embedded, so the page needs no other file, and write
 * hands the rendered page to FileSystem::ReplaceFile.
 */
#include "results/HtmlReport.h"

#include "platform/FileSystem.h"
#include "results/ComparisonChart.h"
#include "results/SvgChart.h"
#include "vocabulary/Version.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velomark {

namespace {

// Both overloads escape through SvgChart::escape; the QString one converts to UTF-8 first.
std::string esc(const std::string& text)
{
    return SvgChart::escape(text);
}

std::string esc(const QString& text)
{
    return SvgChart::escape(text.toStdString());
}

// A chart for the page: the namespace is implied inside HTML.
std::string inlined(std::string svg)
{
    // Only the first occurrence of the namespace attribute is removed; an SVG without it comes
    // back unchanged.
    const std::string attribute(SvgChart::kNamespaceAttribute);
    if (const auto at = svg.find(attribute); at != std::string::npos)
        svg.erase(at, attribute.size());
    return svg;
}

// value with decimals digits and thousands grouped by commas, whatever the
// C locale says.
std::string grouped(double value, int decimals)
{
    // NaN and infinities show as "-".
    if (!std::isfinite(value))
        return "-";
    // 400 characters hold the fixed form of any finite double, whose integer part has at most 309
    // digits, plus the few decimals asked for here.
    char digits[400];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "-";
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    // A leading minus is copied first and left out of the grouping, so -1234.5 with one decimal
    // becomes "-1,234.5".
    const std::size_t sign = text.front() == '-' ? 1 : 0;
    // With no decimals there is no point; find then gives npos, and min turns that into the end of
    // the text.
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string out(text.substr(0, sign));
    // A comma goes before each digit that starts a group of three counted back from the point:
    // "1234567.89" gets commas before the 2 and the 5, giving "1,234,567.89".
    for (std::size_t at = sign; at < point; ++at) {
        if (at > sign && (point - at) % 3 == 0)
            out += ',';
        out += text[at];
    }
    out.append(text.substr(point));
    return out;
}

std::string figure(double value, bool precise)
{
    // Precise figures are rates, with two decimals below 100 (87.5 gives "87.50 /s") and whole
    // numbers from 100 up; classic figures are whole numbers without a unit.
    return precise ? grouped(value, std::fabs(value) >= 100 ? 0 : 2) + " /s" : grouped(value, 0);
}

std::string signedPercent(double ratio)
{
    // A ratio of 1.053 gives "+5.3%" and 0.97 gives "-3.0%"; exactly 1 gives "0.0%" with no sign.
    const double percent = (ratio - 1) * 100;
    return (percent > 0 ? "+" : "") + grouped(percent, 1) + "%";
}

// These names are the cell classes kStyle styles: it has colour rules for faster, slower, na and
// missing.
const char* verdictClass(Comparison::Verdict verdict)
{
    switch (verdict) {
    case Comparison::Verdict::Baseline: return "baseline";
    case Comparison::Verdict::Faster: return "faster";
    case Comparison::Verdict::Slower: return "slower";
    case Comparison::Verdict::WithinNoise: return "noise";
    case Comparison::Verdict::NotComparable: return "na";
    case Comparison::Verdict::Missing: return "missing";
    }
    return "";
}

// The whole style sheet is embedded in the page's head, so the report needs no separate file.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; color: #222; background: #fff; margin: 24px auto; max-width: 1180px; padding: 0 16px; }
h1 { font-size: 24px; margin-bottom: 4px; }
h2 { font-size: 19px; margin-top: 36px; border-bottom: 1px solid #ccc; padding-bottom: 4px; }
h3 { font-size: 16px; margin-top: 24px; }
p.meta { color: #555; margin-top: 0; }
table { border-collapse: collapse; margin: 8px 0 16px; font-size: 13px; }
th, td { border: 1px solid #d0d0d0; padding: 4px 8px; text-align: left; vertical-align: top; }
thead th { background: #f0f0f0; }
tr.category th { background: #f7f7f7; font-size: 14px; }
tr.mean td, tr.mean th { background: #fafafa; font-weight: bold; }
td .value { font-variant-numeric: tabular-nums; }
td .detail { color: #555; font-size: 12px; }
td.faster { background: #e6f4ec; }
td.slower { background: #fbe9e2; }
td.na, td.missing { color: #666; background: #f4f4f4; }
tr.differs th, tr.differs td { background: #fff4d6; }
.mark { font-weight: bold; color: #8a5a00; }
figure { margin: 8px 0 16px; }
svg { max-width: 100%; height: auto; }
.traces { display: flex; flex-wrap: wrap; gap: 8px; }
.traces figure { flex: 0 1 580px; margin: 0; }
.none { color: #666; font-style: italic; }
)";

QJsonObject machineOf(const ComparedResult& result)
{
    // A result without a machine object yields an empty object, so every machine fact of it reads
    // as not said.
    return result.document.value("machine").toObject();
}

// A machine fact's value as text: "" where the result does not say.
std::string factText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isBool())
        return value.toBool() ? "yes" : "no";
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers lose their decimals and others keep one: 16384 gives "16,384", 2.5 gives
        // "2.5".
        return grouped(number, number == std::floor(number) ? 0 : 1);
    }
    if (value.isArray()) {
        std::string out;
        // Array items are formatted one by one, recursively, and joined with ", ".
        for (const QJsonValue& item : value.toArray())
            out += (out.empty() ? "" : ", ") + factText(item);
        return out;
    }
    // Null, objects and missing members give "", which the machines table shows as not said.
    return {};
}

// The number of processor entries, then each distinct name once in first-seen order: entries named
// A, A, B, B give "4 x A; B"; no entries give "".
std::string processorsText(const QJsonArray& processors)
{
    if (processors.isEmpty())
        return {};
    std::vector<std::string> names;
    for (const QJsonValue& processor : processors) {
        const std::string name = processor.toObject().value("name").toString().toStdString();
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string out = std::to_string(processors.size()) + " x ";
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? "; " : "") + names[i];
    return out;
}

// One row of the machines table: a fact's name and one value per result, in the order of results.
struct Fact {
    std::string name;
    std::vector<std::string> values;
};

// Collects facts in a fixed order: the known machine keys, the processors, any other machine
// members, the keys of recorded_description, then how the run used the machine.
std::vector<Fact> machineFacts(const std::vector<ComparedResult>& results)
{
    static const char* const machineKeys[]
        = {"system",      "build",    "service_pack",       "kernel",       "processor_model",  "threads",
           "nominal_mhz", "governor", "physical_memory_kb", "page_file_kb", "virtual_memory_kb"};
    std::vector<Fact> facts;
    // add asks each result for its value and keeps the fact only when at least one result says
    // something, so a fact that no result records is left out of the table.
    const auto add = [&](const std::string& name, auto valueOf) {
        Fact fact{name, {}};
        bool any = false;
        for (const ComparedResult& result : results) {
            fact.values.push_back(valueOf(result));
            any = any || !fact.values.back().empty();
        }
        if (any)
            facts.push_back(fact);
    };
    for (const char* key : machineKeys)
        add(key, [key](const ComparedResult& r) { return factText(machineOf(r).value(key)); });
    add("processors",
        [](const ComparedResult& r) { return processorsText(machineOf(r).value("processors").toArray()); });
    // Members a later format adds show as they are.
    std::vector<std::string> others;
    // Unknown members are gathered across all results in first-seen order without duplicates;
    // processors and recorded_description are left out because they get rows of their own.
    for (const ComparedResult& result : results)
        for (const QString& key : machineOf(result).keys()) {
            const std::string name = key.toStdString();
            const bool known
                = std::find_if(std::begin(machineKeys), std::end(machineKeys), [&](const char* k) { return name == k; })
                != std::end(machineKeys);
            if (!known && name != "processors" && name != "recorded_description"
                && std::find(others.begin(), others.end(), name) == others.end())
                others.push_back(name);
        }
    for (const std::string& name : others)
        add(name,
            [&name](const ComparedResult& r) { return factText(machineOf(r).value(QString::fromStdString(name))); });
    // The keys of recorded_description lines, gathered across results in first-seen order, each
    // becoming one fact.
    std::vector<std::string> recorded;
    for (const ComparedResult& result : results)
        for (const QJsonValue& line : machineOf(result).value("recorded_description").toArray()) {
            const std::string key = line.toObject().value("key").toString().toStdString();
            if (std::find(recorded.begin(), recorded.end(), key) == recorded.end())
                recorded.push_back(key);
        }
    for (const std::string& key : recorded)
        add(key, [&key](const ComparedResult& r) {
            // For each result, the value of its first line with this key; a result without such a
            // line says nothing.
            for (const QJsonValue& line : machineOf(r).value("recorded_description").toArray())
                if (line.toObject().value("key").toString().toStdString() == key)
                    return line.toObject().value("value").toString().toStdString();
            return std::string();
        });
    // How the run used the machine.
    add("run threads", [](const ComparedResult& r) { return factText(r.document.value("threads")); });
    add("pinned", [](const ComparedResult& r) { return factText(r.document.value("pinned")); });
    add("topology", [](const ComparedResult& r) {
        const QJsonObject topology = r.document.value("topology").toObject();
        if (topology.isEmpty())
            return std::string();
        // Reads as "2 packages, 16 cores, 32 threads; used: " followed by processors_used as
        // factText joins it; a result without a topology object says nothing.
        return factText(topology.value("packages")) + " packages, " + factText(topology.value("cores")) + " cores, "
            + factText(topology.value("threads")) + " threads; used: " + factText(topology.value("processors_used"));
    });
    add("program build", [](const ComparedResult& r) {
        const QJsonObject build = r.document.value("build").toObject();
        if (build.isEmpty())
            return std::string();
        // An absent optimised member reads as false, so a build object without it shows "not
        // optimised".
        std::string text = build.value("optimised").toBool() ? "optimised" : "not optimised";
        if (build.value("assertions").toBool())
            text += ", assertions";
        const std::string sanitizers = factText(build.value("sanitizers"));
        return sanitizers.empty() ? text : text + ", sanitizers: " + sanitizers;
    });
    return facts;
}

std::string heading(const Comparison& comparison)
{
    // With columns labelled A, B and C the title reads "Velomark report: A against B, C"; with no
    // columns it stays "Velomark report".
    std::string title = "Velomark report";
    if (!comparison.columns.empty()) {
        title += ": " + comparison.columns.front().label;
        for (std::size_t i = 1; i < comparison.columns.size(); ++i)
            title += (i == 1 ? " against " : ", ") + comparison.columns[i].label;
    }
    // The time is taken when the page is rendered, in UTC, so two renders of the same comparison
    // differ in this line.
    const std::string made = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm 'UTC'").toStdString();
    // Starts with the title and style inside the head that render opened, then closes the head and
    // opens the body.
    return "<title>" + esc(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + esc(title)
        + "</h1>\n<p class=\"meta\">Made " + esc(made) + " by Velomark " + esc(versionText())
        + (comparison.columns.size() > 1 ? ". The first result is the baseline." : ".") + "</p>\n";
}

std::string resultsSection(const Comparison& comparison, const std::vector<ComparedResult>& results)
{
    std::string out
        = "<h2>Results</h2>\n<table>\n<thead><tr><th>Result</th><th>Mode</th><th>Threads</th><th>Date</th>"
          "<th>Program</th><th>Test revision</th><th>Machine id</th><th>Score</th><th>Note</th></tr></thead>\n"
          "<tbody>\n";
    for (std::size_t i = 0; i < comparison.columns.size(); ++i) {
        const Comparison::Column& column = comparison.columns[i];
        // A column without a matching result document gets an empty one, whose program, revision
        // and score then show as blank or "-".
        const QJsonObject document = i < results.size() ? results[i].document : QJsonObject();
        const QJsonValue overall = document.value("scores").toObject().value("overall");
        // The baseline mark appears only when there is something to compare it with; the machine
        // id is cut to its first 16 characters.
        out += "<tr><th>" + esc(column.label) + (i == 0 && comparison.columns.size() > 1 ? " (baseline)" : "")
            + "</th><td>" + esc(column.mode) + "</td><td>" + std::to_string(column.threads) + "</td><td>"
            + esc(column.date) + "</td><td>" + esc(document.value("program_version").toString()) + "</td><td>"
            + esc(document.value("test_revision").toString()) + "</td><td>" + esc(column.machineId.substr(0, 16))
            + "</td><td>" + (overall.isDouble() ? grouped(overall.toDouble(), 1) : std::string("-")) + "</td><td>"
            + esc(column.reason) + "</td></tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

std::string cellHtml(const Comparison::Cell& cell, bool precise)
{
    // The cell's class comes from the verdict; the 95% line appears only when both bounds exist.
    std::string out = "<td class=\"" + std::string(verdictClass(cell.verdict)) + "\">";
    if (cell.value) {
        out += "<div class=\"value\">" + figure(*cell.value, precise) + "</div>";
        if (cell.low && cell.high)
            out += "<div class=\"detail\">95%: " + figure(*cell.low, precise) + " to " + figure(*cell.high, precise)
                + "</div>";
    }
    // The all-threads figure is always formatted as a rate, whatever the column's mode.
    if (cell.multiCoreRate)
        out += "<div class=\"detail\">all threads: " + figure(*cell.multiCoreRate, true)
            + (cell.scaling ? ", scaling " + grouped(*cell.scaling, 2) + "x" : std::string()) + "</div>";
    // The baseline's difference is not shown, even if it has one.
    if (cell.differencePercent && cell.verdict != Comparison::Verdict::Baseline)
        out += "<div class=\"detail\">difference " + std::string(*cell.differencePercent > 0 ? "+" : "")
            + grouped(*cell.differencePercent, 1) + "%</div>";
    return out + "<div>" + esc(cell.verdictText()) + "</div></td>";
}

std::string meanRow(const Comparison::Mean& mean, const std::string& label)
{
    std::string out = "<tr class=\"mean\"><th>" + esc(label) + "</th>";
    for (std::size_t i = 0; i < mean.ratios.size(); ++i) {
        // Counts 0 tests where testsCompared is shorter than ratios.
        const int compared = i < mean.testsCompared.size() ? mean.testsCompared[i] : 0;
        out += "<td>";
        // A missing or non-finite ratio shows "-", and the first column shows the word "baseline"
        // instead of a figure.
        if (!mean.ratios[i] || !std::isfinite(*mean.ratios[i]))
            out += "-";
        else if (i == 0)
            out += "baseline";
        else
            out += signedPercent(*mean.ratios[i]) + " <span class=\"detail\">(" + std::to_string(compared)
                + (compared == 1 ? " test" : " tests") + ")</span>";
        out += "</td>";
    }
    return out + "</tr>\n";
}

std::string tableSection(const Comparison& comparison)
{
    std::string out = "<h2>Comparison</h2>\n";
    if (comparison.rows.empty())
        return out + "<p class=\"none\">No tests to compare.</p>\n";
    out += "<table>\n<thead><tr><th>Test</th>";
    for (std::size_t i = 0; i < comparison.columns.size(); ++i)
        out += "<th>" + esc(comparison.columns[i].label)
            + (i == 0 && comparison.columns.size() > 1 ? " (baseline)" : "") + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    // The category heading spans the test column plus one column per result.
    const std::string span = std::to_string(comparison.columns.size() + 1);
    // Rows are grouped under the categories ComparisonChart::categories returns, in its order, so
    // a row whose category is not in that list does not appear in this table.
    for (const std::string& category : ComparisonChart::categories(comparison)) {
        out += "<tr class=\"category\"><th colspan=\"" + span + "\">" + esc(ComparisonChart::categoryName(category))
            + "</th></tr>\n";
        for (const Comparison::Row& row : comparison.rows) {
            if (row.category != category)
                continue;
            // A test without a name is shown by its key.
            out += "<tr><th>" + esc(row.name.empty() ? row.key : row.name) + "</th>";
            for (std::size_t i = 0; i < row.cells.size(); ++i)
                out += cellHtml(row.cells[i], i < comparison.columns.size() && comparison.columns[i].mode == "precise");
            out += "</tr>\n";
        }
        // The category's mean row follows its tests.
        for (const Comparison::Mean& mean : comparison.categories)
            if (mean.category == category)
                out += meanRow(mean, "Geometric mean, " + ComparisonChart::categoryName(category));
    }
    // The overall row is added only when the overall mean has ratios.
    if (!comparison.overall.ratios.empty())
        out += meanRow(comparison.overall, "Geometric mean, all tests");
    return out + "</tbody>\n</table>\n";
}

std::string chartsSection(const Comparison& comparison)
{
    std::string out = "<h2>Charts</h2>\n";
    const std::vector<std::string> categories = ComparisonChart::categories(comparison);
    if (categories.empty())
        return out + "<p class=\"none\">No tests to chart.</p>\n";
    // One bar chart per category, each with the namespace attribute removed.
    for (const std::string& category : categories)
        out += "<figure>" + inlined(ComparisonChart::categorySvg(comparison, category)) + "</figure>\n";
    return out;
}

// A call has a trace when it has its own per_second list or when any of its repeats has one; other
// calls are skipped, so the page shows no chart that could only say "no data".
bool hasTrace(const QJsonObject& call)
{
    if (!call.value("per_second").toArray().isEmpty())
        return true;
    for (const QJsonValue& repeat : call.value("repeats").toArray())
        if (!repeat.toObject().value("per_second").toArray().isEmpty())
            return true;
    return false;
}

std::string tracesSection(const std::vector<ComparedResult>& results)
{
    std::string out = "<h2>Second by second</h2>\n<p>Each call's rounds per second, from the counts reached at each "
                      "whole second; a line per repeat in precise mode.</p>\n";
    for (const ComparedResult& result : results) {
        out += "<h3>" + esc(result.label) + "</h3>\n";
        std::string charts;
        for (const QJsonValue& testValue : result.document.value("tests").toArray()) {
            const QJsonObject test = testValue.toObject();
            const QJsonArray calls = test.value("calls").toArray();
            // The index passed to traceSvg is the call's position in the test's calls array,
            // counted from 0.
            for (qsizetype i = 0; i < calls.size(); ++i)
                if (hasTrace(calls.at(i).toObject()))
                    charts += "<figure>"
                        + inlined(ComparisonChart::traceSvg(result.document, test.value("key").toString().toStdString(),
                                                            static_cast<int>(i)))
                        + "</figure>\n";
        }
        // Each result gets either its charts in a wrapping flex box or a note that none were
        // recorded.
        out += charts.empty() ? "<p class=\"none\">No per-second trace recorded.</p>\n"
                              : "<div class=\"traces\">\n" + charts + "</div>\n";
    }
    return out;
}

std::string machinesSection(const Comparison& comparison, const std::vector<ComparedResult>& results)
{
    std::string out = "<h2>Machines</h2>\n";
    const std::vector<Fact> facts = machineFacts(results);
    std::vector<std::string> named; // the facts the comparison names as differing
    for (const Comparison::Difference& difference : comparison.machineDifferences)
        named.push_back(difference.fact);
    if (results.size() > 1)
        out += "<p>Facts in which the machines differ are marked <span class=\"mark\">&#8800;</span>.</p>\n";
    out += "<table>\n<thead><tr><th>Fact</th>";
    for (const ComparedResult& result : results)
        out += "<th>" + esc(result.label) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const Fact& fact : facts) {
        // A fact is marked only when there are at least two results and either some neighbouring
        // values differ, meaning that not all values are equal, or the comparison lists the fact
        // as differing.
        const bool differs = results.size() > 1
            && (std::adjacent_find(fact.values.begin(), fact.values.end(), std::not_equal_to<>()) != fact.values.end()
                || std::find(named.begin(), named.end(), fact.name) != named.end());
        out += std::string(differs ? "<tr class=\"differs\"><th><span class=\"mark\">&#8800;</span> " : "<tr><th>")
            + esc(fact.name) + "</th>";
        for (const std::string& value : fact.values)
            out += "<td>" + (value.empty() ? std::string("<span class=\"none\">not said</span>") : esc(value))
                + "</td>";
        out += "</tr>\n";
    }
    // What the comparison finds different beyond the facts listed above.
    for (const Comparison::Difference& difference : comparison.machineDifferences) {
        if (std::any_of(facts.begin(), facts.end(), [&](const Fact& f) { return f.name == difference.fact; }))
            continue;
        out += "<tr class=\"differs\"><th><span class=\"mark\">&#8800;</span> " + esc(difference.fact) + "</th>";
        for (std::size_t i = 0; i < results.size(); ++i)
            out += "<td>" + esc(i < difference.values.size() ? difference.values[i] : std::string()) + "</td>";
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

std::string conditionsSection(const std::vector<ComparedResult>& results)
{
    std::string out = "<h2>Conditions and warnings</h2>\n";
    for (const ComparedResult& result : results) {
        out += "<h3>" + esc(result.label) + "</h3>\n";
        // Warnings are read as plain strings; conditions are read by the member names
        // ConditionWatch::toJson writes.
        const QJsonArray warnings = result.document.value("warnings").toArray();
        const QJsonArray conditions = result.document.value("conditions").toArray();
        if (warnings.isEmpty() && conditions.isEmpty()) {
            out += "<p class=\"none\">No conditions or warnings recorded.</p>\n";
            continue;
        }
        if (!warnings.isEmpty()) {
            out += "<ul>\n";
            for (const QJsonValue& warning : warnings)
                out += "<li>" + esc(warning.toString()) + "</li>\n";
            out += "</ul>\n";
        }
        if (conditions.isEmpty())
            continue;
        out += "<table>\n<thead><tr><th>Condition</th><th>Seen</th><th>Test</th><th>Call</th><th>Message</th>"
               "<th>Facts</th></tr></thead>\n<tbody>\n";
        for (const QJsonValue& value : conditions) {
            const QJsonObject condition = value.toObject();
            std::string facts;
            const QJsonObject factObject = condition.value("facts").toObject();
            // Facts become "name = value" pairs separated by commas.
            for (auto it = factObject.begin(); it != factObject.end(); ++it)
                facts += (facts.empty() ? "" : ", ") + it.key().toStdString() + " = " + factText(it.value());
            // The call number and the procedure share a cell: call 2 in procedure P gives "2 P";
            // when both are null the cell stays empty.
            std::string call = factText(condition.value("call"));
            const std::string procedure = condition.value("procedure").toString().toStdString();
            if (!procedure.empty())
                call += (call.empty() ? "" : " ") + procedure;
            out += "<tr><td>" + esc(condition.value("code").toString()) + "</td><td>"
                + esc(condition.value("seen").toString()) + "</td><td>" + esc(condition.value("key").toString())
                + "</td><td>" + esc(call) + "</td><td>" + esc(condition.value("message").toString()) + "</td><td>"
                + esc(facts) + "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    return out;
}

} // namespace

std::string HtmlReport::render(const Comparison& comparison, const std::vector<ComparedResult>& results)
{
    // Opens the head; heading adds the title and style and closes it, and every later section goes
    // into the body.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        + heading(comparison) + resultsSection(comparison, results) + tableSection(comparison)
        + chartsSection(comparison) + tracesSection(results) + machinesSection(comparison, results)
        + conditionsSection(results) + "</body>\n</html>\n";
}

void HtmlReport::write(const std::string& path, const Comparison& comparison,
                       const std::vector<ComparedResult>& results)
{
    // Renders the page and hands the whole text to FileSystem::ReplaceFile for the given path.
    FileSystem::ReplaceFile(path, render(comparison, results));
}

} // namespace velomark
