/*
 * Formats a comparison cell's verdict as text and builds a Comparison from result documents with
 * one header column per result, the baseline first.
 */
#include "results/Comparison.h"

#include "runtime/RuntimeError.h"

#include <cmath>
#include <cstdio>

namespace velomark {

namespace {

// One decimal and a percent sign: 4.23 gives 4.2%.
std::string percent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

} // namespace

// Faster and Slower print the absolute difference, so -4.23 becomes "faster by 4.2%" and the
// verdict carries the direction; the ± part appears only when an uncertainty exists.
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
    // Filled in by the comparison itself; this keeps the columns only.
    Comparison comparison;
    // A field missing from a document reads as empty text, threads as 1, and reason starts empty.
    for (const ComparedResult& result : results)
        comparison.columns.push_back(Column{result.label,
                                            result.document.value("mode").toString().toStdString(),
                                            result.document.value("threads").toInt(1),
                                            result.document.value("date").toString().toStdString(),
                                            result.document.value("machine_id").toString().toStdString(),
                                            {}});
    return comparison;
}

} // namespace velomark
