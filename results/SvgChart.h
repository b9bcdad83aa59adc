#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// Charts as standalone SVG text, for the HTML report and the window alike.
// They keep to what a small renderer draws (rect, line, polyline, text, g,
// presentation attributes, generic font families), so QtSvg renders them as
// a browser does. Every text is escaped: names come from result files.
// Empty data gives a chart that says "no data"; non-finite values count as
// missing, so no NaN ever reaches the SVG.
class SvgChart {
public:
    // The series' colours in order, distinct for the colour-blind too
    // (Okabe and Ito's set without its yellow, which is unreadable on white).
    static const std::vector<std::string>& palette();
    // The palette's colour of series index (the colours repeat after the last).
    static const std::string& colour(std::size_t index);

    // One band per group (a test), one bar per series (a result) in it.
    // values[group][series]; a missing value is marked "n/a", not drawn as
    // zero. baseline: a value to mark with a dashed line (100 for percent of
    // a baseline), or none.
    static std::string horizontalBars(const std::string& title, const std::vector<std::string>& groups,
                                      const std::vector<std::string>& series,
                                      const std::vector<std::vector<std::optional<double>>>& values,
                                      const std::string& unit, std::optional<double> baseline);

    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Series {
        std::string label;
        std::vector<Point> points;
    };
    // One line per series over shared axes.
    static std::string lines(const std::string& title, const std::vector<Series>& series, const std::string& xLabel,
                             const std::string& yLabel);

    // The namespace attribute of the root element; HTML that inlines the
    // charts leaves it out (it is implied there).
    static constexpr std::string_view kNamespaceAttribute = " xmlns=\"http://www.w3.org/2000/svg\"";

    // A UTF-8 text made safe for XML and HTML content and attributes: the
    // five markup characters as entities, invalid UTF-8, control characters
    // and non-characters as U+FFFD.
    static std::string escape(std::string_view utf8);

    // Round tick values covering [low, high]: about count steps of 1, 2, 2.5
    // or 5 times a power of ten, the first at or below low and the last at or
    // above high.
    static std::vector<double> ticks(double low, double high, int count);
    // A tick's label: as many decimals as the step needs, large values in
    // thousands ("k") or millions ("M").
    static std::string tickText(double value, double step);
};

} // namespace velomark
