#pragma once

#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace velomark {

// One result set to compare: a result document (schema/velomark-result.schema.json;
// a classic result file converted) and how the user named it.
struct ComparedResult {
    std::string label; // "before.json", "old.ptr", "@12"
    QJsonObject document;
};

// Results side by side, the first one as the baseline: per test the figure
// each result has (a precise rate per second, or a classic count), its
// difference from the baseline and a verdict; per category and overall the
// geometric mean of the ratios; and the facts in which the machines differ.
class Comparison {
public:
    enum class Verdict {
        Baseline, // the first result's own cell
        Faster,
        Slower,
        WithinNoise, // the confidence intervals overlap
        NotComparable, // reason says why
        Missing, // the test is not in this result, or has no figure
    };

    struct Cell {
        // The test's figure: the geometric mean of its calls' rates per
        // second (precise), or of its calls' counts (classic); none when
        // missing or stopped.
        std::optional<double> value;
        // The 95% confidence interval of value, where the result has statistics.
        std::optional<double> low;
        std::optional<double> high;
        // Against the baseline's cell: (value / baseline - 1) x 100, and the
        // half-width of the difference's interval in percent where both
        // have intervals.
        std::optional<double> differencePercent;
        std::optional<double> uncertaintyPercent;
        Verdict verdict = Verdict::Missing;
        std::string reason; // NotComparable and Missing: why, in words
        // Multi-core results: the sum of the workers' rates and the scaling
        // factor (geometric means over the test's calls).
        std::optional<double> multiCoreRate;
        std::optional<double> scaling;

        // "faster by 4.2% (±1.1%)", "slower by 3.0%", "within noise",
        // "not comparable: classic count against precise rate", "missing".
        std::string verdictText() const;
    };

    struct Row {
        std::string key; // the catalogue key ("HUFFMAN")
        std::string name; // as the results list names it
        std::string category; // the category's short name ("compress")
        std::vector<Cell> cells; // one per result, the baseline first
    };

    // The geometric mean of the ratios value / baseline of the comparable
    // tests, per result (none where no test compares; 1 for the baseline
    // where it has a figure in the category, its tests with one counted).
    struct Mean {
        std::string category; // the category's short name; "overall" for all
        std::vector<std::optional<double>> ratios;
        std::vector<int> testsCompared;
    };

    // A machine fact in which the results differ, with each result's value
    // ("" where a result does not say).
    struct Difference {
        std::string fact; // "processor_model", "kernel", "physical_memory_kb", a recorded description key ...
        std::vector<std::string> values;
    };

    // What the table's header says of each result.
    struct Column {
        std::string label;
        std::string mode; // "classic", "precise"
        int threads = 1;
        std::string date;
        std::string machineId;
        // Why every test of this result is not comparable with the
        // baseline (empty when they compare, or not all of them fail).
        std::string reason;
    };

    // results: one or more, the baseline first (one result: its own
    // figures, nothing to compare). Raises error 5 for none.
    static Comparison of(const std::vector<ComparedResult>& results);

    std::vector<Column> columns;
    std::vector<Row> rows; // in catalogue order, every test any result has
    std::vector<Mean> categories; // in catalogue order
    Mean overall;
    std::vector<Difference> machineDifferences;
};

} // namespace velomark
