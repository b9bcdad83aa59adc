#include <fillgauge/OleColor.h>

#include <array>

namespace fillgauge {

namespace {

constexpr quint32 kSystemFlag = 0x80000000u;

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colour indices 0 to 24 and the palette roles that play their part.
// The palette has no roles for window borders; they take Mid, the shade the
// styles draw frames with, which keeps a disabled gauge's text readable.
constexpr std::array<SystemRole, 25> kSystemRoles{{
    {QPalette::Active, QPalette::Midlight}, // 0 scroll bar
    {QPalette::Active, QPalette::Dark}, // 1 desktop
    {QPalette::Active, QPalette::Highlight}, // 2 active caption
    {QPalette::Inactive, QPalette::Highlight}, // 3 inactive caption
    {QPalette::Active, QPalette::Window}, // 4 menu
    {QPalette::Active, QPalette::Base}, // 5 window
    {QPalette::Active, QPalette::Shadow}, // 6 window frame
    {QPalette::Active, QPalette::WindowText}, // 7 menu text
    {QPalette::Active, QPalette::Text}, // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Mid}, // 10 active border
    {QPalette::Inactive, QPalette::Mid}, // 11 inactive border
    {QPalette::Active, QPalette::Dark}, // 12 application workspace
    {QPalette::Active, QPalette::Highlight}, // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
    {QPalette::Active, QPalette::Button}, // 15 button face
    {QPalette::Active, QPalette::Dark}, // 16 button shadow
    {QPalette::Disabled, QPalette::Text}, // 17 grey text
    {QPalette::Active, QPalette::ButtonText}, // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light}, // 20 button highlight
    {QPalette::Active, QPalette::Shadow}, // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight}, // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText}, // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase}, // 24 tooltip background
}};

} // namespace

bool OleColor::isValid(quint32 oleColor)
{
    if ((oleColor & 0xFF000000u) == 0)
        return true;
    if ((oleColor & 0xFFFFFF00u) == kSystemFlag)
        return (oleColor & 0xFFu) < kSystemRoles.size();
    return false;
}

QColor OleColor::toColor(quint32 oleColor, const QPalette& palette)
{
    if (!isValid(oleColor))
        return {};
    if (oleColor & kSystemFlag) {
        const SystemRole& entry = kSystemRoles[oleColor & 0xFFu];
        QColor color = palette.color(entry.group, entry.role);
        // The picture is opaque; a translucent palette entry must not make it see-through.
        color.setAlpha(255);
        return color;
    }
    return QColor(int(oleColor & 0xFFu), int((oleColor >> 8) & 0xFFu), int((oleColor >> 16) & 0xFFu));
}

quint32 OleColor::fromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

} // namespace fillgauge
