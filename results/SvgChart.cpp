/*
 * Builds standalone SVG text for two chart kinds: grouped horizontal bars and multi-series line
 * charts. Both first scan their input for finite values and return a small "no data" image when
 * none exist. Otherwise they measure the legend, pick tidy axis ticks with ticks(), map values to
 * coordinates through linear lambdas, and append SVG elements to a string. Text widths are
 * estimated from character counts because no font metrics are available. Every caller-supplied
 * string passes through escape, and every number passes through number or fixed, so the markup
 * holds only well-formed UTF-8 and point-decimal numbers.
 */
#include "results/SvgChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velomark {

namespace {

// Bar charts take a page's width; line charts come two in a row.
constexpr double kBarsWidth = 760;
constexpr double kLinesWidth = 580;
// Margin kept on the left and right of the chart and around the legend.
constexpr double kPad = 12;
constexpr double kTitleSize = 15;
constexpr double kTextSize = 12;
constexpr double kSmallSize = 11;
// A generic sans-serif face's widest usual character, as a share of its size:
// the charts have no font metrics, so they reserve this much.
constexpr double kCharWidth = 0.6;
constexpr const char* kFont = "font-family=\"sans-serif\"";
constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// value with decimals digits after a point, whatever the C locale says
// (Qt sets the user's, and SVG wants a point).
std::string fixed(double value, int decimals)
{
    // Non-finite values become 0, so the output never spells nan or inf.
    if (!std::isfinite(value))
        value = 0;
    // The largest finite double needs 309 integer digits in fixed notation; with a sign, a point
    // and up to six decimals, the result still fits in 400 bytes. Any failure yields "0".
    char digits[400];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(digits, end) : std::string("0");
}

// A coordinate or a value as text; never "nan" or "inf", whatever comes.
std::string number(double value)
{
    // Trailing zeros and a bare point are trimmed: 12.50 becomes "12.5" and 3.00 becomes "3". A
    // value such as -0.001 becomes "-0.00", then "-0", and finally "0".
    std::string out = fixed(value, 2);
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}

// The bytes of the sequence starting at text[i] when it is well-formed UTF-8
// (no overlong form, no surrogate, nothing above U+10FFFF), 0 otherwise; the
// code point in codePoint.
std::size_t sequence(std::string_view text, std::size_t i, char32_t& codePoint)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // Lead bytes C0 and C1 would be overlong two-byte forms and F5 and above exceed the Unicode
    // range, so they are rejected along with stray continuation bytes.
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the first continuation byte gets a narrowed range. After E0 it must be at least A0,
        // which excludes overlong forms, and after ED at most 9F, which excludes the surrogates
        // D800 to DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 the byte must be at least 90, which excludes overlong forms, and after F4 at
        // most 8F, which caps the result at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as invalid.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
        // E.g. E2 80 A6: lead E2 gives 2, 80 gives 0x80, and A6 gives 0x2026.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return length;
}

bool allowed(char32_t c)
{
    // Rejects C0 controls other than tab, LF and CR, the DEL and C1 controls, the noncharacters
    // FDD0 to FDEF, and the last two code points of every plane; e.g. 0x1FFFF masked with 0xFFFE
    // gives 0xFFFE.
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0x7F && c <= 0x9F)
        return false;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    return (c & 0xFFFEu) != 0xFFFEu;
}

// Characters (code points) in text, an invalid byte counting as one.
std::size_t characters(std::string_view text)
{
    // Counts every byte that is not of the form 10xxxxxx, so a well-formed multi-byte sequence
    // counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// text cut to at most limit characters, "…" ending a cut one; escaped.
std::string fitted(std::string_view text, std::size_t limit)
{
    if (characters(text) <= limit)
        return SvgChart::escape(text);
    if (limit == 0)
        return {};
    // The loop stops at the lead byte of the limit-th character, so limit - 1 characters remain
    // and one place is left for the ellipsis. E.g. limit 3 and "abcdef" give "ab…". Cutting at a
    // lead byte never splits a well-formed sequence.
    std::size_t kept = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (kept == limit - 1)
                break;
            ++kept;
        }
    }
    return SvgChart::escape(text.substr(0, end)) + "\xE2\x80\xA6";
}

double textWidth(std::size_t chars, double size)
{
    return static_cast<double>(chars) * size * kCharWidth;
}

// escaped must already be escaped, while anchor and extra are inserted verbatim.
std::string text(double x, double y, double size, const std::string& escaped, const char* anchor = "start",
                 const std::string& extra = {})
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" " + kFont + " font-size=\"" + number(size)
        + "\" text-anchor=\"" + anchor + "\" fill=\"#222222\"" + extra + ">" + escaped + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* stroke, const std::string& extra = {})
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2)
        + "\" stroke=\"" + stroke + "\" stroke-width=\"1\"" + extra + "/>\n";
}

std::string rect(double x, double y, double width, double height, const std::string& fill)
{
    // Negative sizes are clamped to zero.
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(std::max(0.0, width))
        + "\" height=\"" + number(std::max(0.0, height)) + "\" fill=\"" + fill + "\"/>\n";
}

std::string open(double width, double height, const std::string& title)
{
    const std::string w = number(width);
    const std::string h = number(height);
    // The full title goes into the <title> element, while the visible bold heading is cut to the
    // characters that fit. For bars this is (760 - 24) / (15 × 0.6), which truncates to 81.
    return "<svg" + std::string(SvgChart::kNamespaceAttribute) + " version=\"1.1\" width=\"" + w + "\" height=\"" + h
        + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<title>" + SvgChart::escape(title) + "</title>\n"
        + rect(0, 0, width, height, "#ffffff")
        + text(kPad, 22, kTitleSize,
               fitted(title, static_cast<std::size_t>((width - 2 * kPad) / (kTitleSize * kCharWidth))), "start",
               " font-weight=\"bold\"");
}

std::string noData(double width, const std::string& title)
{
    // A fixed 110-unit-high image with a centred, dimmed "no data".
    return open(width, 110, title) + text(width / 2, 70, 14, "no data", "middle", " fill-opacity=\"0.6\"") + "</svg>\n";
}

// The legend below the title, wrapped at the chart's width; its height in height.
// From dashedFrom on, the series are drawn dashed, and so are their swatches.
std::string legend(const std::vector<std::string>& labels, double top, double chartWidth, std::size_t dashedFrom,
                   double& height)
{
    std::string out = "<g>\n";
    double x = kPad;
    double y = top;
    const std::size_t limit = 40;
    // Each entry takes a 16-unit swatch, its text (at most 40 characters) and an 18-unit gap. An
    // entry wraps to a new row 18 units lower when it would pass the right margin, except at the
    // start of a row, so an overlong entry still gets placed.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::size_t chars = std::min(characters(labels[i]), limit);
        const double width = 16 + textWidth(chars, kTextSize) + 18;
        if (x > kPad && x + width > chartWidth - kPad) {
            x = kPad;
            y += 18;
        }
        if (i < dashedFrom)
            out += rect(x, y, 12, 12, SvgChart::colour(i));
        else
            out += "<line x1=\"" + number(x) + "\" y1=\"" + number(y + 6) + "\" x2=\"" + number(x + 12) + "\" y2=\""
                + number(y + 6) + "\" stroke=\"" + SvgChart::colour(i)
                + "\" stroke-width=\"3\" stroke-dasharray=\"4,2\"/>\n";
        out += text(x + 16, y + 10.5, kTextSize, fitted(labels[i], limit));
        x += width;
    }
    // E.g. entries on two rows give y - top = 18, so the height is 36; no entries give 0.
    height = labels.empty() ? 0 : y - top + 18;
    return out + "</g>\n";
}

std::string valueText(double value, const std::string& unit)
{
    // Magnitudes of 1000 or more get no decimals and smaller ones get one, e.g. 12.34 gives "12.3"
    // and 2500 gives "2500". A unit starting with a letter or digit is separated by a space, e.g.
    // "12.3 s", while "%" is attached, e.g. "12.3%".
    const std::string digits = fixed(value, std::fabs(value) >= 1000 ? 0 : 1);
    if (unit.empty())
        return digits;
    const bool word = std::isalnum(static_cast<unsigned char>(unit.front())) != 0;
    return digits + (word ? " " : "") + SvgChart::escape(unit);
}

} // namespace

const std::vector<std::string>& SvgChart::palette()
{
    static const std::vector<std::string> colours{"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                                  "#E69F00", "#56B4E9", "#000000"};
    return colours;
}

const std::string& SvgChart::colour(std::size_t index)
{
    // The index wraps around the seven colours, so series 7 reuses the first colour.
    return palette()[index % palette().size()];
}

std::string SvgChart::escape(std::string_view utf8)
{
    // Each invalid byte becomes one U+FFFD, and a well-formed but disallowed character becomes one
    // U+FFFD for its whole sequence. The five XML special characters become entities, so the
    // result can stand in element text and in quoted attribute values alike.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = sequence(utf8, i, c);
        if (length == 0 || !allowed(c)) {
            out += kReplacement;
            i += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.append(utf8.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::vector<double> SvgChart::ticks(double low, double high, int count)
{
    // Non-finite bounds yield the axis 0 to 1, and reversed bounds are swapped.
    if (!std::isfinite(low) || !std::isfinite(high))
        return {0, 1};
    if (high < low)
        std::swap(low, high);
    count = std::max(1, count);
    double span = high - low;
    if (span <= 0) {
        // One value: an axis from zero to it, or around it.
        span = std::fabs(high) > 0 ? std::fabs(high) : 1;
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        if (high - low <= 0)
            high = low + span;
        span = high - low;
    }
    const double rough = span / count;
    // The rough step is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten. E.g. 0 to 37 with a
    // count of 5 gives a rough step of 7.4 and a step of 10, so the ticks are 0, 10, 20, 30, 40.
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double norm = rough / magnitude;
    const double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10) * magnitude;
    // The 1e-9 tolerance keeps a low value that sits a rounding error below a multiple of step on
    // that multiple.
    const double first = std::floor(low / step + 1e-9) * step;
    std::vector<double> values;
    // Ticks run from the first multiple at or below low until one reaches high. The 4 × count + 2
    // cap bounds the number of iterations.
    for (int i = 0; i <= 4 * count + 2; ++i) {
        double value = first + i * step;
        // Sums such as 0.1 × 3 - 0.3 leave a tiny residue, which is snapped to exactly zero.
        if (std::fabs(value) < step * 1e-9)
            value = 0;
        values.push_back(value);
        if (value >= high - step * 1e-9)
            break;
    }
    // Callers read axis[1] - axis[0] as the step, so at least two ticks are returned.
    if (values.size() < 2)
        values.push_back(values.front() + step);
    return values;
}

std::string SvgChart::tickText(double value, double step)
{
    // Without a usable step the value is printed plainly.
    if (!std::isfinite(value) || !std::isfinite(step) || step <= 0)
        return number(value);
    double scale = 1;
    const char* suffix = "";
    // Steps of 100000 or more label in millions and steps of 1000 or more in thousands. E.g. a
    // step of 250000 scales to 0.25, which needs 2 decimals, so 750000 reads "0.75M".
    if (step >= 1e5) {
        scale = 1e6;
        suffix = "M";
    } else if (step >= 1e3) {
        scale = 1e3;
        suffix = "k";
    }
    const double scaledStep = step / scale;
    int decimals = 0;
    while (decimals < 6) {
        const double shifted = scaledStep * std::pow(10.0, decimals);
        // Finds the fewest decimals (at most six) that show the scaled step exactly, within a
        // relative tolerance.
        if (std::fabs(shifted - std::round(shifted)) < 1e-6 * std::max(1.0, shifted))
            break;
        ++decimals;
    }
    std::string out = fixed(value / scale, decimals);
    // Strings made only of "-", "0" and "." become a plain "0" without a suffix.
    if (out.find_first_not_of("-0.") == std::string::npos)
        out = "0";
    return out + (out == "0" ? "" : suffix);
}

std::string SvgChart::horizontalBars(const std::string& title, const std::vector<std::string>& groups,
                                     const std::vector<std::string>& series,
                                     const std::vector<std::vector<std::optional<double>>>& values,
                                     const std::string& unit, std::optional<double> baseline)
{
    // A missing group or series, an absent value or a non-finite value all count as no value.
    const auto valueAt = [&](std::size_t g, std::size_t s) -> std::optional<double> {
        if (g >= values.size() || s >= values[g].size() || !values[g][s] || !std::isfinite(*values[g][s]))
            return std::nullopt;
        return values[g][s];
    };
    // low and high start at zero, so the axis always includes zero and every bar grows from it.
    double low = 0;
    double high = 0;
    bool any = false;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t s = 0; s < series.size(); ++s)
            if (const auto value = valueAt(g, s)) {
                low = std::min(low, *value);
                high = std::max(high, *value);
                any = true;
            }
    if (!any)
        return noData(kBarsWidth, title);
    const bool marked = baseline && std::isfinite(*baseline);
    const double mark = marked ? *baseline : 0.0;
    low = std::min(low, mark);
    high = std::max(high, mark);

    double legendHeight = 0;
    // Passing series.size() as dashedFrom makes every legend swatch a solid square.
    const std::string legendText = legend(series, 36, kBarsWidth, series.size(), legendHeight);
    const double top = 36 + legendHeight + 10;
    // The label column fits the longest group name, at least 4 and at most 34 characters.
    std::size_t labelChars = 4;
    for (const std::string& group : groups)
        labelChars = std::max(labelChars, characters(group));
    labelChars = std::min<std::size_t>(labelChars, 34);
    const double left = kPad + textWidth(labelChars, kTextSize) + 8;
    const double right = kBarsWidth - kPad - 78; // room for the value after the longest bar
    const double barHeight = 14;
    const double barGap = 3;
    const double groupGap = 12;
    // E.g. three series give 3 × 17 - 3 + 12 = 60 units per group.
    const double groupHeight = static_cast<double>(series.size()) * (barHeight + barGap) - barGap + groupGap;
    const double plotHeight = static_cast<double>(groups.size()) * groupHeight;
    const double bottom = top + plotHeight;
    // A unit caption needs 16 units more below the tick labels.
    const double height = bottom + (unit.empty() ? 30 : 46);

    const std::vector<double> axis = ticks(low, high, 5);
    const double axisLow = axis.front();
    const double axisHigh = axis.back();
    const double step = axis.size() > 1 ? axis[1] - axis[0] : 1;
    const auto xOf = [&](double value) { return left + (value - axisLow) / (axisHigh - axisLow) * (right - left); };
    // Bars start at the x position of zero.
    const double zero = xOf(std::clamp(0.0, axisLow, axisHigh));

    std::string out = open(kBarsWidth, height, title) + legendText;
    out += "<g>\n";
    for (const double tick : axis) {
        out += line(xOf(tick), top - 4, xOf(tick), bottom, "#dddddd");
        out += text(xOf(tick), bottom + 15, kSmallSize, tickText(tick, step), "middle");
    }
    out += "</g>\n";
    if (!unit.empty())
        out += text((left + right) / 2, bottom + 33, kSmallSize, escape(unit), "middle");

    // The values' texts come last, over the baseline's mark.
    std::string valueTexts = "<g>\n";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const double groupTop = top + static_cast<double>(g) * groupHeight;
        const double middle = groupTop + (groupHeight - groupGap) / 2;
        out += "<g>\n" + text(left - 8, middle + 4, kTextSize, fitted(groups[g], labelChars), "end");
        for (std::size_t s = 0; s < series.size(); ++s) {
            const double y = groupTop + static_cast<double>(s) * (barHeight + barGap);
            const auto value = valueAt(g, s);
            if (!value) {
                // A missing value shows an italic "n/a" at the zero line instead of a bar.
                valueTexts += text(zero + 6, y + 11, kSmallSize, "n/a", "start",
                                   " font-style=\"italic\" fill-opacity=\"0.7\"");
                continue;
            }
            const double end = xOf(*value);
            // x takes the smaller of zero and end, so negative bars extend to the left. The nested
            // <title> gives each bar a tooltip.
            out += "<rect x=\"" + number(std::min(zero, end)) + "\" y=\"" + number(y) + "\" width=\""
                + number(std::fabs(end - zero)) + "\" height=\"" + number(barHeight) + "\" fill=\"" + colour(s)
                + "\"><title>" + escape(groups[g]) + ", " + escape(s < series.size() ? series[s] : "") + ": "
                + valueText(*value, unit) + "</title></rect>\n";
            // The value label sits 4 units past the bar's outer end: to its right for positive
            // values and to its left for negative ones.
            valueTexts += text(*value >= 0 ? std::max(end, zero) + 4 : std::min(end, zero) - 4, y + 11, kSmallSize,
                               valueText(*value, unit), *value >= 0 ? "start" : "end");
        }
        out += "</g>\n";
    }
    // The zero line is drawn after the bars, so it lies over them; the dashed baseline mark
    // follows.
    out += line(zero, top - 4, zero, bottom, "#555555");
    if (marked)
        out += line(xOf(mark), top - 6, xOf(mark), bottom, "#222222", " stroke-dasharray=\"5,3\"");
    return out + valueTexts + "</g>\n</svg>\n";
}

std::string SvgChart::lines(const std::string& title, const std::vector<Series>& series, const std::string& xLabel,
                            const std::string& yLabel)
{
    // Bounds cover finite points only and are seeded from the first finite point, so zero is not
    // forced into them.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const Series& one : series)
        for (const Point& point : one.points) {
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                continue;
            if (!any) {
                minX = maxX = point.x;
                minY = maxY = point.y;
                any = true;
            }
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
        }
    if (!any)
        return noData(kLinesWidth, title);

    std::vector<std::string> labels;
    for (const Series& one : series)
        labels.push_back(one.label);
    double legendHeight = 0;
    // dashedFrom equals the palette size, so legend entries from the eighth series on get dashed
    // swatches, matching their dashed polylines.
    const std::string legendText = legend(labels, 36, kLinesWidth, palette().size(), legendHeight);
    const double top = 36 + legendHeight + 12;
    const double left = 74;
    const double right = kLinesWidth - 20;
    const double bottom = top + 220;
    const double height = bottom + 46;

    // From zero, unless every value lies in the top part of that range:
    // then the axis starts near the values, so a drop of a few percent shows.
    const double yLow = minY >= 0 && minY < 0.6 * maxY ? 0 : minY;
    const std::vector<double> yAxis = ticks(yLow, maxY, 5);
    const std::vector<double> xAxis = ticks(minX, maxX, 8);
    const double yStep = yAxis[1] - yAxis[0];
    const double xStep = xAxis[1] - xAxis[0];
    // ticks widens a zero x range, so the divisor here is never zero when all x values are equal.
    const auto xOf
        = [&](double x) { return left + (x - xAxis.front()) / (xAxis.back() - xAxis.front()) * (right - left); };
    const auto yOf
        = [&](double y) { return bottom - (y - yAxis.front()) / (yAxis.back() - yAxis.front()) * (bottom - top); };

    std::string out = open(kLinesWidth, height, title) + legendText + "<g>\n";
    for (const double tick : yAxis) {
        out += line(left, yOf(tick), right, yOf(tick), "#dddddd");
        out += text(left - 6, yOf(tick) + 4, kSmallSize, tickText(tick, yStep), "end");
    }
    for (const double tick : xAxis) {
        out += line(xOf(tick), bottom, xOf(tick), bottom + 4, "#555555");
        out += text(xOf(tick), bottom + 16, kSmallSize, tickText(tick, xStep), "middle");
    }
    out += line(left, top, left, bottom, "#555555") + line(left, bottom, right, bottom, "#555555");
    out += text((left + right) / 2, bottom + 36, kSmallSize,
                fitted(xLabel, static_cast<std::size_t>((right - left) / (kSmallSize * kCharWidth))), "middle");
    const double yMiddle = (top + bottom) / 2;
    // The y label is rotated a quarter turn about (16, yMiddle), and its length limit comes from
    // the plot height instead of its width.
    out += text(16, yMiddle, kSmallSize,
                fitted(yLabel, static_cast<std::size_t>((bottom - top) / (kSmallSize * kCharWidth))), "middle",
                " transform=\"rotate(-90 16 " + number(yMiddle) + ")\"");
    out += "</g>\n";

    for (std::size_t i = 0; i < series.size(); ++i) {
        std::string points;
        std::size_t count = 0;
        Point last;
        // Non-finite points are skipped, so the polyline joins their finite neighbours directly.
        for (const Point& point : series[i].points) {
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                continue;
            if (!points.empty())
                points += ' ';
            points += number(xOf(point.x));
            points += ',';
            points += number(yOf(point.y));
            last = point;
            ++count;
        }
        if (count == 0)
            continue;
        // Past the palette the colours repeat, dashed.
        const std::string dash = i >= palette().size() ? " stroke-dasharray=\"6,3\"" : "";
        out += "<g>\n<title>" + escape(series[i].label) + "</title>\n";
        // A polyline with a single point would draw nothing, so a lone point becomes a 5 × 5
        // square centred on it.
        if (count == 1) {
            out += rect(xOf(last.x) - 2.5, yOf(last.y) - 2.5, 5, 5, colour(i));
        } else {
            out += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colour(i)
                + "\" stroke-width=\"1.6\" stroke-linejoin=\"round\"" + dash + "/>\n";
        }
        out += "</g>\n";
    }
    return out + "</svg>\n";
}

} // namespace velomark
