/*
 * Turns a Comparison into one of four outputs: aligned text, Markdown, CSV or JSON. The text and
 * Markdown outputs share the same grids, which testsGrid, meansGrid and machineGrid build as rows
 * of cell strings with a header row first; aligned or pipeTable then lays them out. CSV and JSON
 * instead write every figure through exact or as a JSON number, so a missing optional becomes an
 * empty field or null rather than "-". Result positions count from 0 in the code and from 1
 * wherever they are shown, and position 0 is the baseline.
 */
#include "results/ComparisonFormat.h"

#include "results/TextColumns.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace velomark {

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Formats one double with a printf format into a 48-byte buffer; snprintf stops at the buffer's
// end, so the text never runs past it.
std::string printed(const char* format, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A figure as the table shows it: whole above 100, two decimals below.
std::string figure(const std::optional<double>& value)
{
    // A missing figure shows as "-" in both the text and the Markdown tables.
    if (!value)
        return "-";
    // For example 1523.7 shows as "1524" and 0.8512 as "0.85"; 100 itself is already printed
    // whole.
    return printed(*value >= 100.0 ? "%.0f" : "%.2f", *value);
}

// A figure as JSON and CSV keep it, exact enough to compute with.
std::string exact(const std::optional<double>& value)
{
    // Ten significant digits, so 1234.567891234 becomes "1234.567891"; a missing figure leaves its
    // CSV field empty.
    return value ? printed("%.10g", *value) : std::string();
}

// A missing figure becomes JSON null, which keeps the member present in every cell object.
QJsonValue jsonNumber(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// The column heading used in every grid and result line: position r counted from 1, so column 0
// labelled "Base" reads "[1] Base".
std::string header(const Comparison& comparison, std::size_t r)
{
    // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about "[" + std::string.
    std::string text = "[";
    text += std::to_string(r + 1);
    text += "] ";
    return text + comparison.columns[r].label;
}

// What a cell of the tests' table says: the figure, its difference from the
// baseline, the verdict (without a reason the result's line already gives)
// and the multi-core figures.
std::string cellText(const Comparison& comparison, std::size_t r, const Comparison::Cell& cell)
{
    std::string text = figure(cell.value);
    // The baseline's own cell has nothing to differ from, so it shows only its figure and the
    // multi-core figures.
    if (cell.verdict != Comparison::Verdict::Baseline) {
        // The sign is always printed: a difference of 4.2 gives " +4.2%", one of -1.5 gives "
        // -1.5%".
        if (cell.differencePercent)
            text += printed(" %+.1f%%", *cell.differencePercent);
        // When the whole column is not comparable, resultLine already prints its reason, so the
        // cell just says "not comparable" instead of repeating the cell's own verdict text.
        const bool saidAbove
            = cell.verdict == Comparison::Verdict::NotComparable && !comparison.columns[r].reason.empty();
        text += "  " + (saidAbove ? std::string("not comparable") : cell.verdictText());
    }
    // The multi-core figures are added to every cell that has them, the baseline's included; a
    // scaling of 3.85 prints as " (x3.85)".
    if (cell.multiCoreRate)
        text += "  multi-core " + figure(cell.multiCoreRate);
    if (cell.scaling)
        text += printed(" (x%.2f)", *cell.scaling);
    return text;
}

std::string meanText(const Comparison::Mean& mean, std::size_t r)
{
    if (!mean.ratios[r])
        return "-";
    return printed("%.3f", *mean.ratios[r]) + " (" + std::to_string(mean.testsCompared[r])
        + (mean.testsCompared[r] == 1 ? " test)" : " tests)");
}

// Names a result on one line: heading, mode, thread count, date and the first 12 characters of the
// machine id (all of it if shorter); position 0 is marked as the baseline, and a non-empty reason
// is appended.
std::string resultLine(const Comparison& comparison, std::size_t r)
{
    const Comparison::Column& column = comparison.columns[r];
    std::string line = header(comparison, r) + "  " + column.mode + ", " + std::to_string(column.threads)
        + (column.threads == 1 ? " thread" : " threads") + ", " + column.date + ", machine "
        + column.machineId.substr(0, 12);
    if (r == 0)
        line += "  (baseline)";
    if (!column.reason.empty())
        line += "  not comparable: " + column.reason;
    return line;
}

Grid testsGrid(const Comparison& comparison)
{
    // The header row has two text columns and then one heading per result column; data rows take
    // their length from row.cells, and aligned copes with rows of unequal length.
    Grid grid{{"category", "test"}};
    for (std::size_t r = 0; r < comparison.columns.size(); ++r)
        grid[0].push_back(header(comparison, r));
    for (const Comparison::Row& row : comparison.rows) {
        std::vector<std::string> line{row.category, row.name};
        for (std::size_t r = 0; r < row.cells.size(); ++r)
            line.push_back(cellText(comparison, r, row.cells[r]));
        grid.push_back(std::move(line));
    }
    return grid;
}

Grid meansGrid(const Comparison& comparison)
{
    Grid grid{{"geometric mean of the ratios"}};
    for (std::size_t r = 0; r < comparison.columns.size(); ++r)
        grid[0].push_back(header(comparison, r));
    // The pointers let one loop walk the category means and then the overall mean, which always
    // comes last; they point into comparison and are used before this returns.
    std::vector<const Comparison::Mean*> means;
    for (const Comparison::Mean& mean : comparison.categories)
        means.push_back(&mean);
    means.push_back(&comparison.overall);
    for (const Comparison::Mean* mean : means) {
        std::vector<std::string> line{mean->category};
        for (std::size_t r = 0; r < comparison.columns.size(); ++r)
            line.push_back(meanText(*mean, r));
        grid.push_back(std::move(line));
    }
    return grid;
}

Grid machineGrid(const Comparison& comparison)
{
    Grid grid{{"machine fact"}};
    for (std::size_t r = 0; r < comparison.columns.size(); ++r)
        grid[0].push_back(header(comparison, r));
    // Each differing fact gives one row with a value per result; a result that gives no value
    // shows "-".
    for (const Comparison::Difference& difference : comparison.machineDifferences) {
        std::vector<std::string> line{difference.fact};
        for (const std::string& value : difference.values)
            line.push_back(value.empty() ? "-" : value);
        grid.push_back(std::move(line));
    }
    return grid;
}

std::string aligned(const Grid& grid)
{
    // First pass: the widest cell of each column over all rows, as columns::widthOf measures it;
    // columns absent from shorter rows still get a width from longer ones.
    std::vector<int> widths;
    for (const auto& line : grid)
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (widths.size() <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], columns::widthOf(line[c]));
        }
    std::string out;
    for (const auto& line : grid) {
        std::string text;
        // Every cell but the last is padded to its column's width and followed by two spaces, so
        // no line ends in spaces.
        for (std::size_t c = 0; c < line.size(); ++c)
            text += c + 1 < line.size() ? columns::padRight(line[c], widths[c]) + "  " : line[c];
        out += text + "\n";
    }
    return out;
}

std::string markdownCell(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // Characters Markdown would read as cell borders, escapes or emphasis get a backslash, so
        // "a_b|c" becomes "a\_b\|c"; a newline becomes a space because a table row must stay on
        // one line.
        if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`')
            out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

std::string pipeTable(const Grid& grid)
{
    std::string out;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        out += "|";
        for (const std::string& cell : grid[i])
            out.append(" ").append(markdownCell(cell)).append(" |");
        out += "\n";
        // The separator row follows the header: the first two columns are left-aligned and the
        // rest right-aligned so that figures line up.
        if (i == 0) {
            out += "|";
            for (std::size_t c = 0; c < grid[0].size(); ++c)
                out += c < 2 ? " --- |" : " ---: |";
            out += "\n";
        }
    }
    return out;
}

// ratios and tests_compared are parallel arrays with one entry per result; a missing ratio is
// written as null.
QJsonObject meanJson(const Comparison::Mean& mean)
{
    QJsonArray ratios, tests;
    for (const auto& ratio : mean.ratios)
        ratios.append(jsonNumber(ratio));
    for (const int count : mean.testsCompared)
        tests.append(count);
    return {{"category", QString::fromStdString(mean.category)}, {"ratios", ratios}, {"tests_compared", tests}};
}

} // namespace

std::string ComparisonFormat::verdictWord(Comparison::Verdict verdict)
{
    // Each word matches the verdict list that the JSON and CSV outputs use.
    switch (verdict) {
    case Comparison::Verdict::Baseline: return "baseline";
    case Comparison::Verdict::Faster: return "faster";
    case Comparison::Verdict::Slower: return "slower";
    case Comparison::Verdict::WithinNoise: return "within noise";
    case Comparison::Verdict::NotComparable: return "not comparable";
    case Comparison::Verdict::Missing: return "missing";
    }
    // Reached only for a value outside the enumerators, which then gets an empty word.
    return {};
}

std::string ComparisonFormat::format(const Comparison& comparison, OutputFormat format)
{
    // Table and any value not listed fall through to the aligned text table; JSON is printed
    // indented.
    switch (format) {
    case OutputFormat::Json: return QJsonDocument(json(comparison)).toJson(QJsonDocument::Indented).toStdString();
    case OutputFormat::Csv: return csv(comparison);
    case OutputFormat::Markdown: return markdown(comparison);
    case OutputFormat::Table: break;
    }
    return table(comparison);
}

std::string ComparisonFormat::table(const Comparison& comparison)
{
    // Sections in order: the result lines, the tests grid, the means grid, then the machine
    // differences or a sentence saying there are none, each separated by a blank line.
    std::string out = "Results:\n";
    for (std::size_t r = 0; r < comparison.columns.size(); ++r)
        out.append("  ").append(resultLine(comparison, r)).append("\n");
    out.append("\n").append(aligned(testsGrid(comparison))).append("\n").append(aligned(meansGrid(comparison)));
    out += "\n";
    if (comparison.machineDifferences.empty())
        return out + "The machine descriptions do not differ.\n";
    return out + "The machine descriptions differ in:\n" + aligned(machineGrid(comparison));
}

std::string ComparisonFormat::markdown(const Comparison& comparison)
{
    // Uses the same grids as table, each under a level-two heading; the result lines become a
    // bullet list with their Markdown characters escaped.
    std::string out = "## Results\n\n";
    for (std::size_t r = 0; r < comparison.columns.size(); ++r)
        out += "- " + markdownCell(resultLine(comparison, r)) + "\n";
    out += "\n## Tests\n\n" + pipeTable(testsGrid(comparison));
    out += "\n## Geometric means\n\n" + pipeTable(meansGrid(comparison));
    out += "\n## Machine differences\n\n";
    if (comparison.machineDifferences.empty())
        return out + "The machine descriptions do not differ.\n";
    return out + pipeTable(machineGrid(comparison));
}

std::string ComparisonFormat::csv(const Comparison& comparison)
{
    using columns::csvField;
    std::string out = "section,category,key,name,result,label,value,low,high,difference_percent,uncertainty_percent,"
                      "verdict,reason,multi_core_rate_per_s,scaling,tests_compared\n";
    // Gives the result and label fields with their trailing comma: r 1 gives "2," then the label
    // passed through csvField, then ",".
    const auto label
        = [&](std::size_t r) { return std::to_string(r + 1) + "," + csvField(comparison.columns[r].label) + ","; };
    for (const Comparison::Row& row : comparison.rows)
        for (std::size_t r = 0; r < row.cells.size(); ++r) {
            const Comparison::Cell& cell = row.cells[r];
            // Every test line has all 16 fields; the final comma leaves tests_compared empty.
            out += "test," + csvField(row.category) + "," + csvField(row.key) + "," + csvField(row.name) + ","
                + label(r) + exact(cell.value) + "," + exact(cell.low) + "," + exact(cell.high) + ","
                + exact(cell.differencePercent) + "," + exact(cell.uncertaintyPercent) + "," + verdictWord(cell.verdict)
                + "," + csvField(cell.reason) + "," + exact(cell.multiCoreRate) + "," + exact(cell.scaling) + ",\n";
        }
    std::vector<const Comparison::Mean*> means;
    for (const Comparison::Mean& mean : comparison.categories)
        means.push_back(&mean);
    means.push_back(&comparison.overall);
    for (const Comparison::Mean* mean : means)
        for (std::size_t r = 0; r < mean->ratios.size(); ++r)
            out += "mean," + csvField(mean->category) + ",,," + label(r) + exact(mean->ratios[r]) + ",,,,,,,,,"
                + std::to_string(mean->testsCompared[r]) + "\n";
    for (const Comparison::Difference& difference : comparison.machineDifferences)
        for (std::size_t r = 0; r < difference.values.size(); ++r)
            out += "machine,," + csvField(difference.fact) + ",," + label(r) + csvField(difference.values[r])
                + ",,,,,,,,,\n";
    return out;
}

QJsonObject ComparisonFormat::json(const Comparison& comparison)
{
    // Builds the five top-level members; each cell carries both the verdict word and verdictText's
    // wording, so readers can use either.
    const auto qs = [](const std::string& text) { return QString::fromStdString(text); };
    QJsonArray results;
    for (const Comparison::Column& column : comparison.columns)
        results.append(QJsonObject{{"label", qs(column.label)},
                                   {"mode", qs(column.mode)},
                                   {"threads", column.threads},
                                   {"date", qs(column.date)},
                                   {"machine_id", qs(column.machineId)},
                                   {"reason", qs(column.reason)}});
    QJsonArray tests;
    for (const Comparison::Row& row : comparison.rows) {
        QJsonArray cells;
        for (const Comparison::Cell& cell : row.cells)
            cells.append(QJsonObject{{"value", jsonNumber(cell.value)},
                                     {"low", jsonNumber(cell.low)},
                                     {"high", jsonNumber(cell.high)},
                                     {"difference_percent", jsonNumber(cell.differencePercent)},
                                     {"uncertainty_percent", jsonNumber(cell.uncertaintyPercent)},
                                     {"verdict", qs(verdictWord(cell.verdict))},
                                     {"reason", qs(cell.reason)},
                                     {"text", qs(cell.verdictText())},
                                     {"multi_core_rate_per_s", jsonNumber(cell.multiCoreRate)},
                                     {"scaling", jsonNumber(cell.scaling)}});
        tests.append(QJsonObject{
            {"key", qs(row.key)}, {"name", qs(row.name)}, {"category", qs(row.category)}, {"cells", cells}});
    }
    QJsonArray categories;
    // Category means only; the overall mean gets its own member below.
    for (const Comparison::Mean& mean : comparison.categories)
        categories.append(meanJson(mean));
    QJsonArray differences;
    for (const Comparison::Difference& difference : comparison.machineDifferences) {
        QJsonArray values;
        for (const std::string& value : difference.values)
            values.append(qs(value));
        differences.append(QJsonObject{{"fact", qs(difference.fact)}, {"values", values}});
    }
    return {{"results", results},
            {"tests", tests},
            {"categories", categories},
            {"overall", meanJson(comparison.overall)},
            {"machine_differences", differences}};
}

} // namespace velomark
