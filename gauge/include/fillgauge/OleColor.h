#pragma once

#include <fillgauge/fillgauge_export.h>

#include <QColor>
#include <QPalette>
#include <QtGlobal>

namespace fillgauge {

// The gauge's colours are OLE colours: 0x00BBGGRR for a plain colour, or
// 0x800000nn for the system colour with index nn, which follows the palette.
class FILLGAUGE_EXPORT OleColor {
public:
    static constexpr quint32 White = 0x00FFFFFF;
    static constexpr quint32 DarkBlue = 0x00800000;
    static constexpr quint32 ButtonFace = 0x8000000F;
    static constexpr quint32 InactiveBorder = 0x8000000B;
    static constexpr quint32 GrayText = 0x80000011;

    // A plain colour, or a system colour whose index is known.
    static bool isValid(quint32 oleColor);

    // The colour to paint with. System colours are taken from the palette's
    // matching role; an invalid value gives an invalid QColor.
    static QColor toColor(quint32 oleColor, const QPalette& palette);

    // The plain OLE colour of a QColor (its alpha is dropped).
    static quint32 fromColor(const QColor& color);
};

} // namespace fillgauge
