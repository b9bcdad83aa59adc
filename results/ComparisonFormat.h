#pragma once

#include "options/CommandLine.h"
#include "results/Comparison.h"

#include <QJsonObject>

#include <string>

namespace velomark {

// A comparison as velomark-cli compare prints it: the results named, then per
// test each result's figure, its difference from the baseline and the
// verdict (with the multi-core figure and the scaling factor where a result
// has them), then the geometric means of the ratios per category and
// overall, then the machine facts that differ.
class ComparisonFormat {
public:
    static std::string format(const Comparison& comparison, OutputFormat format);

    // Aligned text columns.
    static std::string table(const Comparison& comparison);
    // GitHub-flavoured Markdown: a heading and a pipe table per section.
    static std::string markdown(const Comparison& comparison);
    // One line per test and result, per mean and result, per differing fact
    // and result, told apart by the first field:
    //   section,category,key,name,result,label,value,low,high,difference_percent,
    //   uncertainty_percent,verdict,reason,multi_core_rate_per_s,scaling,tests_compared
    // section "test": key and name the test's, value its figure;
    // section "mean": category (or "overall"), value the ratio;
    // section "machine": key the fact, value the result's value as text.
    // result is the result's position, 1 for the baseline.
    static std::string csv(const Comparison& comparison);
    // {"results": [{"label", "mode", "threads", "date", "machine_id", "reason"}],
    //  "tests": [{"key", "name", "category", "cells": [{"value", "low", "high",
    //     "difference_percent", "uncertainty_percent", "verdict", "reason", "text",
    //     "multi_core_rate_per_s", "scaling"}]}],
    //  "categories": [{"category", "ratios": [...], "tests_compared": [...]}],
    //  "overall": {"category": "overall", "ratios", "tests_compared"},
    //  "machine_differences": [{"fact", "values": [...]}]}
    // A figure a cell does not have is null; verdict is one of "baseline",
    // "faster", "slower", "within noise", "not comparable", "missing".
    static QJsonObject json(const Comparison& comparison);

    // The verdict's word in JSON and CSV.
    static std::string verdictWord(Comparison::Verdict verdict);
};

} // namespace velomark
