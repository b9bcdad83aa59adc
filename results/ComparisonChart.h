#pragma once

#include "results/Comparison.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace velomark {

// The charts of a comparison, as SVG (SvgChart): a bar chart per category
// and a line chart of each call's rate second by second.
class ComparisonChart {
public:
    // The categories the comparison's rows have, in the rows' order (short
    // names: "compress", "math"), leaving out those where the baseline has
    // no figure.
    static std::vector<std::string> categories(const Comparison& comparison);
    // The category's tests, one bar per result: its figure as percent of the
    // baseline's (the baseline's own bars are 100). Tests that are missing or
    // do not compare are said so, not drawn.
    static std::string categorySvg(const Comparison& comparison, const std::string& category);
    // The rate per second of the call callIndex (from 0) of the test key in
    // the document, from the counts reached at each whole second: a line per
    // repeat of a precise run, or the call's own one; "no data" when the call
    // has no trace.
    static std::string traceSvg(const QJsonObject& document, const std::string& key, int callIndex);

    // The list's name of a category ("Compression Tests"), the word itself
    // for an unknown one; UTF-8.
    static std::string categoryName(const std::string& category);
};

} // namespace velomark
