#pragma once

#include "results/Comparison.h"

#include <string>
#include <vector>

namespace velomark {

// A comparison as one self-contained HTML page: the results, the table of
// figures and verdicts with its geometric means, a bar chart per category,
// each call's rate second by second, the machines side by side (their
// differences marked) and the conditions and warnings of each run. Styles
// and charts (SVG) are inline; the page loads nothing, runs no script and
// names no address, so it opens the same anywhere, offline too. Every text
// from the files is escaped.
class HtmlReport {
public:
    // results: the documents the comparison was made of, in its order.
    static std::string render(const Comparison& comparison, const std::vector<ComparedResult>& results);
    // Writes the page at path through a new file that replaces the old one
    // (FileSystem::ReplaceFile's errors), so no half-written page is left.
    static void write(const std::string& path, const Comparison& comparison,
                      const std::vector<ComparedResult>& results);
};

} // namespace velomark
