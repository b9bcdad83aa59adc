/*
 * Turns the gauge's variant inputs into the numbers and texts one painting needs. toNumber
 * converts variants the way variant arithmetic does. shareOf derives the share, the rounded
 * percent and the fraction from Value and MaxValue. compute builds the percentage text and the two
 * text layouts on top of shareOf. barRect turns the fraction into a pixel rectangle anchored at
 * one edge. Each conversion fault leaves through FillgaugeError::raise, so the caller gets a
 * thrown FillgaugeError and no partial figures.
 */
#include <fillgauge/FillgaugeFigures.h>

#include <fillgauge/FillgaugeError.h>

#include <QMetaType>

#include <cfloat>
#include <cmath>
#include <limits>

namespace fillgauge {

namespace {

double parseNumber(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        FillgaugeError::raise(err::TypeMismatch);
    return number;
}

// A coordinate of the bar as a pixel edge: kept within the surface first, so a
// bar longer than the surface is cut off at its edge.
int pixelEdge(float coordinate, int extent)
{
    // With extent 120, a coordinate of 130.4 becomes 120 and -0.3 becomes 0; halves round to even
    // in the default mode, so 46.5 gives 46 and 47.5 gives 48.
    const float limited = std::fmin(std::fmax(coordinate, 0.0f), float(extent));
    return int(std::nearbyint(limited));
}

} // namespace

double FillgaugeFigures::toNumber(const QVariant& value)
{
    if (!value.isValid())
        return 0.0;
    if (isNumberType(value))
        return value.toDouble();
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: return parseNumber(value.toString());
    case QMetaType::QByteArray: return parseNumber(QString::fromLatin1(value.toByteArray()));
    // Dates, lists, fonts and every other type end here; raise throws, so control never falls out
    // of the switch.
    default: FillgaugeError::raise(err::TypeMismatch);
    }
}

bool FillgaugeFigures::isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
    }
}

std::int16_t FillgaugeFigures::toInteger16(double value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The negated test also sends NaN to
    // Overflow, and 32767.5 rounds to 32768 and overflows.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() && rounded <= std::numeric_limits<std::int16_t>::max()))
        FillgaugeError::raise(err::Overflow);
    return std::int16_t(rounded);
}

FillgaugeFigures FillgaugeFigures::shareOf(const QVariant& value, const QVariant& maxValue)
{
    FillgaugeFigures figures;
    const double total = toNumber(maxValue);
    // A MaxValue of 0, below 0 or NaN leaves share, percent and fraction at 0. Value is only
    // converted inside this branch, so a Value that cannot convert raises only when MaxValue is
    // above 0.
    if (total > 0) {
        const double share = toNumber(value) / total * 100.0;
        // Out of the 32-bit float's range (infinity and NaN included) is an overflow.
        if (!(std::fabs(share) <= FLT_MAX))
            FillgaugeError::raise(err::Overflow);
        figures.share = float(share);
    }
    // Halves go up: 49.5 gives 50 and -0.5 gives 0. For Value 3 and MaxValue 8 the share is 37.5,
    // the percent 38 and the fraction 0.375.
    const double percent = std::floor(double(figures.share) + 0.5);
    if (!(percent >= std::numeric_limits<std::int32_t>::min() && percent <= std::numeric_limits<std::int32_t>::max()))
        FillgaugeError::raise(err::Overflow);
    figures.percent = std::int32_t(percent);
    figures.fraction = figures.share / 100.0f;
    return figures;
}

FillgaugeFigures FillgaugeFigures::compute(const QVariant& value, const QVariant& maxValue, bool showStatus,
                                           const QString& textBefore, const QString& textAfterProgress)
{
    FillgaugeFigures figures = shareOf(value, maxValue);
    if (showStatus)
        figures.percentText = QString::number(figures.percent) + QLatin1Char('%');
    // measuredText adds a blank only before the parts that are present, while printedText always
    // has both. With TextBefore "Copying", ShowStatus on and no after-text, measured is "Copying
    // 38%" and printed is "Copying 38% ", so the trailing blank does not shift the centring.
    figures.measuredText = textBefore;
    if (showStatus)
        figures.measuredText += QLatin1Char(' ') + figures.percentText;
    if (!textAfterProgress.isEmpty())
        figures.measuredText += QLatin1Char(' ') + textAfterProgress;
    figures.printedText = textBefore + QLatin1Char(' ') + figures.percentText + QLatin1Char(' ') + textAfterProgress;
    return figures;
}

QRect FillgaugeFigures::barRect(float fraction, bool horizontal, bool backwards, QSize surface)
{
    // The negated test refuses NaN as well, so a negative or NaN share gives no bar.
    if (!(fraction > 0.0f) || surface.isEmpty())
        return {};
    const int width = surface.width();
    const int height = surface.height();
    const float w = float(width);
    const float h = float(height);
    // For width 120 and fraction 0.375, forward runs over pixels 0 to 44 and backwards over 75 to
    // 119, 45 wide either way. Vertical bars grow from the bottom, or from the top when backwards.
    // A fraction under half a pixel, such as 0.001, rounds to an empty rectangle.
    if (horizontal) {
        if (!backwards)
            return QRect(QPoint(0, 0), QPoint(pixelEdge(w * fraction, width) - 1, height - 1));
        return QRect(QPoint(pixelEdge(w - w * fraction, width), 0), QPoint(width - 1, height - 1));
    }
    if (!backwards)
        return QRect(QPoint(0, pixelEdge(h - h * fraction, height)), QPoint(width - 1, height - 1));
    return QRect(QPoint(0, 0), QPoint(width - 1, pixelEdge(h * fraction, height) - 1));
}

} // namespace fillgauge
