#pragma once

#include <fillgauge/fillgauge_export.h>

#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace fillgauge {

// The figures of one painting of the gauge: how full it is, the percentage,
// and the texts that place and show it. Faults are thrown as FillgaugeError
// with the runtime's numbers (6 overflow, 13 type mismatch) and the source
// "Fillgauge"; the control raises them again under its own name.
class FILLGAUGE_EXPORT FillgaugeFigures {
public:
    float share = 0.0f; // Value / MaxValue * 100, 0 unless MaxValue > 0
    std::int32_t percent = 0; // share rounded, halves up
    float fraction = 0.0f; // share / 100, not rounded
    QString percentText; // "50%", or empty without ShowStatus
    QString measuredText; // the text that centres the picture
    QString printedText; // the text that is drawn, always with both blanks

    static FillgaugeFigures compute(const QVariant& value, const QVariant& maxValue, bool showStatus,
                                    const QString& textBefore, const QString& textAfterProgress);
    // Only the numbers (share, percent, fraction), with the same faults; the
    // texts stay empty.
    static FillgaugeFigures shareOf(const QVariant& value, const QVariant& maxValue);

    // A variant as a number, as variant arithmetic sees it: Empty is 0, True is -1,
    // numeric text is its number; anything else is a type mismatch.
    static double toNumber(const QVariant& value);
    // Whether the variant holds one of the number types (not text, not Boolean).
    static bool isNumberType(const QVariant& value);

    // To the nearest 16-bit integer, ties to even; overflow beyond its range.
    static std::int16_t toInteger16(double value);

    // The pixels the bar covers on a surface of the given size, cut off at its
    // edges; empty when the fraction is not above 0.
    static QRect barRect(float fraction, bool horizontal, bool backwards, QSize surface);
};

} // namespace fillgauge
