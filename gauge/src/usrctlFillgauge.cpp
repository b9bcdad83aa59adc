/*
 * Implements the gauge widget. Each Set method checks its input, stores it, calls redraw and then
 * emits PropertyChanged. redraw wraps repaintSurface, which builds a PictureKey from the current
 * state, compares it with the key the kept QImage was painted from, paints only on a difference
 * and then schedules update. paintEvent copies the kept image to the screen. Two flags let a Value
 * write compare only the percentage and the bar. Resizes and palette changes redraw through
 * redrawQuietly, which logs faults instead of throwing them. ReadProperties and WriteProperties
 * map the state to a property bag.
 */
#include <fillgauge/usrctlFillgauge.h>

#include <fillgauge/FillgaugeError.h>
#include <fillgauge/FillgaugeFigures.h>
#include <fillgauge/OleColor.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMetaType>
#include <QPaintEvent>
#include <QPainter>
#include <QtDebug>

#include <bit>
#include <cmath>
#include <new>
#include <tuple>

namespace fillgauge {

namespace {

// Keys of the property bag, in the order the bag is written.
const QString kKeyBackColor = QStringLiteral("BackColor");
const QString kKeyEnabled = QStringLiteral("Enabled");
const QString kKeyValue = QStringLiteral("Value");
const QString kKeyMaxValue = QStringLiteral("MaxValue");
const QString kKeyShowStatus = QStringLiteral("ShowStatus");
const QString kKeyFont = QStringLiteral("Font");
const QString kKeyProgressColor = QStringLiteral("ProgressColor");
const QString kKeyBackwards = QStringLiteral("Backwards");
const QString kKeyHorizontal = QStringLiteral("Horizontal");
const QString kKeyTextAfterProgress = QStringLiteral("TextAfterProgress");
// TextBefore is stored in the bag under this key, not under its property name.
const QString kKeyTextBeforeProgress = QStringLiteral("TextBeforeProgress");

// Keeps the number and description of a fault raised by the figures or the bag conversions but
// puts the control's source on it, so a host sees every fault as coming from the control.
[[noreturn]] void raiseAsGauge(const FillgaugeError& error)
{
    throw FillgaugeError(error.number(), usrctlFillgauge::ErrorSource, error.description());
}

// Called before anything is stored, so a refused colour leaves the property as it was.
void requireValidColor(quint32 oleColor)
{
    if (!OleColor::isValid(oleColor))
        throw FillgaugeError(usrctlFillgauge::ErrInvalidPropertyValue, usrctlFillgauge::ErrorSource,
                             usrctlFillgauge::ErrInvalidPropertyValueDescription);
}

// Bag values are converted as the variant conversions would; what does not
// convert is a type mismatch, and nothing has been changed by then.
bool bagBoolean(const QVariant& value)
{
    // "True" and "False" in any case and with surrounding blanks are read as words. Other text
    // goes through toNumber, so "0" is false, "-1" is true and Empty is false.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return FillgaugeFigures::toNumber(value) != 0.0;
}

// Empty gives an empty text, and numbers give their text form (2.5 gives "2.5"); any other type,
// such as a font, is a type mismatch.
QString bagText(const QVariant& value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (FillgaugeFigures::isNumberType(value))
        return value.toString();
    FillgaugeError::raise(err::TypeMismatch);
}

quint32 bagColor(const QVariant& value)
{
    // Stored as a 32-bit integer; system colours may come back as negative numbers.
    const double number = std::nearbyint(FillgaugeFigures::toNumber(value));
    // The range admits both readings of 32 bits: a negative number has 2^32 added, so -2147483633
    // becomes 0x8000000F.
    if (!(number >= -2147483648.0 && number <= 4294967295.0))
        FillgaugeError::raise(err::Overflow);
    const quint32 oleColor = number < 0 ? quint32(qint64(number) + 4294967296LL) : quint32(number);
    requireValidColor(oleColor);
    return oleColor;
}

// A QFont is taken as it is; text must be in the form QFont::fromString accepts, and anything else
// is a type mismatch.
QFont bagFont(const QVariant& value)
{
    if (value.typeId() == QMetaType::QFont)
        return qvariant_cast<QFont>(value);
    QFont font;
    if (value.typeId() == QMetaType::QString && font.fromString(value.toString()))
        return font;
    FillgaugeError::raise(err::TypeMismatch);
}

// Value and MaxValue are left out of the bag when they are Empty or 0, as
// their default 0 compares equal to both.
bool isZeroOrEmpty(const QVariant& value)
{
    // Text "0" and False are not number types, so they are still written.
    return !value.isValid() || (FillgaugeFigures::isNumberType(value) && value.toDouble() == 0.0);
}

// Two reals with the same bits: storing one over the other changes nothing.
bool isSameReal(const QVariant& a, const QVariant& b)
{
    // Only two doubles can match. 0.0 and -0.0 differ in their bits and count as different; a NaN
    // matches only a NaN with the same bits.
    return a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double
        && std::bit_cast<quint64>(*static_cast<const double*>(a.constData()))
        == std::bit_cast<quint64>(*static_cast<const double*>(b.constData()));
}

} // namespace

usrctlFillgauge::usrctlFillgauge(QWidget* parent)
    : QWidget(parent)
    , backColor_(OleColor::White)
    , foreColor_(OleColor::DarkBlue)
    , font_(defaultFont())
    , savedBackColor_(OleColor::White)
    , savedForeColor_(OleColor::DarkBlue)
{
    // The kept picture covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Paints the first picture at the widget's current size; a constructor has no caller to hand a
    // fault to, so faults are only logged.
    redrawQuietly();
}

usrctlFillgauge::~usrctlFillgauge() = default;

QFont usrctlFillgauge::defaultFont()
{
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

quint32 usrctlFillgauge::BackColor() const
{
    return backColor_;
}

void usrctlFillgauge::SetBackColor(quint32 oleColor)
{
    requireValidColor(oleColor);
    backColor_ = oleColor;
    // The key holds resolved RGB values, so a new OLE value that names the same colour as before
    // paints nothing.
    redraw();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

QVariant usrctlFillgauge::Value() const
{
    return value_;
}

void usrctlFillgauge::SetValue(const QVariant& value)
{
    // The timed loops write the same whole second many times over: the same
    // number again, on a picture that shows it, is already stored and shown.
    if (valueAsPainted_ && isSameReal(value, value_) && picture_.size() == size()) {
        // This path is taken only when the last redraw succeeded, the stored number is the same
        // double bit for bit, and the picture still has the widget's size; integers and text
        // always take the full path below.
        emit PropertyChanged(QStringLiteral("Value"));
        return;
    }
    // Value is stored before the redraw. If the redraw throws (Value "abc" with MaxValue 10, say),
    // the new value stays stored, the fault reaches the caller, and PropertyChanged is not
    // emitted.
    value_ = value;
    redraw(Change::Value);
    emit PropertyChanged(QStringLiteral("Value"));
}

QVariant usrctlFillgauge::MaxValue() const
{
    return maxValue_;
}

void usrctlFillgauge::SetMaxValue(const QVariant& maxValue)
{
    // A MaxValue that does not convert is a type mismatch under the control's source; one that
    // converts but is not above 0 is ErrTotalValue. In both cases nothing is stored.
    double total = 0.0;
    try {
        total = FillgaugeFigures::toNumber(maxValue);
    } catch (const FillgaugeError& error) {
        raiseAsGauge(error);
    }
    // Written so that NaN is refused too.
    if (!(total > 0.0))
        throw FillgaugeError(ErrTotalValue, ErrorSource, ErrTotalValueDescription);
    maxValue_ = maxValue;
    redraw();
    emit PropertyChanged(QStringLiteral("MaxValue"));
}

bool usrctlFillgauge::Enabled() const
{
    return enabled_;
}

void usrctlFillgauge::SetEnabled(bool enabled)
{
    // Colours swap only on a real change of state: disabling twice keeps the first saved colours.
    // Enabling puts back the saved colours over any colour written while disabled.
    if (!enabled && enabled_) {
        savedBackColor_ = backColor_;
        savedForeColor_ = foreColor_;
        // Both are system colours, so a disabled gauge follows the palette.
        backColor_ = OleColor::ButtonFace;
        foreColor_ = OleColor::InactiveBorder;
    } else if (enabled && !enabled_) {
        backColor_ = savedBackColor_;
        foreColor_ = savedForeColor_;
    }
    enabled_ = enabled;
    redraw();
    emit PropertyChanged(QStringLiteral("Enabled"));
}

bool usrctlFillgauge::ShowStatus() const
{
    return showStatus_;
}

void usrctlFillgauge::SetShowStatus(bool showStatus)
{
    // With ShowStatus off the key's percentage stays 0, so later Value writes that leave the bar
    // in place paint nothing.
    showStatus_ = showStatus;
    redraw();
    emit PropertyChanged(QStringLiteral("ShowStatus"));
}

QString usrctlFillgauge::TextBefore() const
{
    return textBefore_;
}

void usrctlFillgauge::SetTextBefore(const QString& text)
{
    textBefore_ = text;
    redraw();
    emit PropertyChanged(QStringLiteral("TextBefore"));
}

QFont usrctlFillgauge::Font() const
{
    return font_;
}

void usrctlFillgauge::SetFont(const QFont& font)
{
    font_ = font;
    redraw();
    emit PropertyChanged(QStringLiteral("Font"));
}

quint32 usrctlFillgauge::ProgressColor() const
{
    return foreColor_;
}

void usrctlFillgauge::SetProgressColor(quint32 oleColor)
{
    requireValidColor(oleColor);
    foreColor_ = oleColor;
    redraw();
    emit PropertyChanged(QStringLiteral("ProgressColor"));
}

bool usrctlFillgauge::Backwards() const
{
    return backwards_;
}

void usrctlFillgauge::SetBackwards(bool backwards)
{
    backwards_ = backwards;
    redraw();
    emit PropertyChanged(QStringLiteral("Backwards"));
}

bool usrctlFillgauge::Horizontal() const
{
    return horizontal_;
}

void usrctlFillgauge::SetHorizontal(bool horizontal)
{
    horizontal_ = horizontal;
    redraw();
    emit PropertyChanged(QStringLiteral("Horizontal"));
}

QString usrctlFillgauge::TextAfterProgress() const
{
    return textAfterProgress_;
}

void usrctlFillgauge::SetTextAfterProgress(const QString& text)
{
    textAfterProgress_ = text;
    redraw();
    emit PropertyChanged(QStringLiteral("TextAfterProgress"));
}

QFont usrctlFillgauge::ambientFont() const
{
    // A bag without a Font entry takes this font, and WriteProperties compares against it to
    // decide whether to leave Font out.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void usrctlFillgauge::ReadProperties(const QVariantMap& bag)
{
    // A missing key gives the fallback; a key that is present gives its own value, even an invalid
    // variant.
    const auto read = [&bag](const QString& key, const QVariant& fallback) {
        const auto found = bag.constFind(key);
        return found == bag.constEnd() ? fallback : found.value();
    };
    try {
        const bool enabled = bagBoolean(read(kKeyEnabled, true));
        // Value and MaxValue are taken without the check SetMaxValue makes; a MaxValue of 0 gives
        // 0% and no bar.
        const QVariant value = read(kKeyValue, 0);
        const QVariant maxValue = read(kKeyMaxValue, 0);
        const bool showStatus = bagBoolean(read(kKeyShowStatus, true));
        const QFont font = bagFont(read(kKeyFont, ambientFont()));
        const quint32 backColor = bagColor(read(kKeyBackColor, OleColor::White));
        const quint32 foreColor = bagColor(read(kKeyProgressColor, OleColor::DarkBlue));
        const bool backwards = bagBoolean(read(kKeyBackwards, false));
        const bool horizontal = bagBoolean(read(kKeyHorizontal, true));
        const QString textAfterProgress = bagText(read(kKeyTextAfterProgress, QString()));
        const QString textBefore = bagText(read(kKeyTextBeforeProgress, QString()));

        // Stores only after every conversion above has succeeded, so one bad entry leaves the
        // whole gauge unchanged.
        enabled_ = enabled;
        value_ = value;
        maxValue_ = maxValue;
        showStatus_ = showStatus;
        font_ = font;
        backColor_ = backColor;
        foreColor_ = foreColor;
        backwards_ = backwards;
        horizontal_ = horizontal;
        textAfterProgress_ = textAfterProgress;
        textBefore_ = textBefore;
        // Nothing is redrawn here. Clearing both flags makes the next redraw compare the full key.
        // The saved colours are untouched, so enabling after a read brings back the colours saved
        // before it.
        othersAsPainted_ = valueAsPainted_ = false;
    } catch (const FillgaugeError& error) {
        raiseAsGauge(error);
    }
}

QVariantMap usrctlFillgauge::WriteProperties() const
{
    QVariantMap bag;
    // Compares as variants; leaving out entries equal to their defaults lets ReadProperties'
    // fallbacks restore them.
    const auto write = [&bag](const QString& key, const QVariant& value, const QVariant& fallback) {
        if (value != fallback)
            bag.insert(key, value);
    };
    write(kKeyBackColor, backColor_, OleColor::White);
    write(kKeyEnabled, enabled_, true);
    // Value and MaxValue use isZeroOrEmpty instead, since Empty must also count as their default
    // 0.
    if (!isZeroOrEmpty(value_))
        bag.insert(kKeyValue, value_);
    if (!isZeroOrEmpty(maxValue_))
        bag.insert(kKeyMaxValue, maxValue_);
    write(kKeyShowStatus, showStatus_, true);
    write(kKeyFont, font_, ambientFont());
    write(kKeyProgressColor, foreColor_, OleColor::DarkBlue);
    write(kKeyBackwards, backwards_, false);
    write(kKeyHorizontal, horizontal_, true);
    write(kKeyTextAfterProgress, textAfterProgress_, QString());
    write(kKeyTextBeforeProgress, textBefore_, QString());
    return bag;
}

QImage usrctlFillgauge::Picture() const
{
    return picture_;
}

QSize usrctlFillgauge::sizeHint() const
{
    // 120 wide, and as tall as the font's line height rounded up plus 6 pixels: a line height of
    // 13.2 gives 20.
    return QSize(120, int(std::ceil(QFontMetricsF(font_).height())) + 6);
}

std::pair<std::int32_t, QRect> usrctlFillgauge::valueKey(QSize surface) const
{
    // Throws whatever shareOf throws. With ShowStatus off the percentage is held at 0. Every empty
    // bar becomes QRect(), so empty bars with different coordinates still compare equal.
    const FillgaugeFigures figures = FillgaugeFigures::shareOf(value_, maxValue_);
    const QRect bar = FillgaugeFigures::barRect(figures.fraction, horizontal_, backwards_, surface);
    return {showStatus_ ? figures.percent : 0, bar.isEmpty() ? QRect() : bar};
}

usrctlFillgauge::PictureKey usrctlFillgauge::pictureKey() const
{
    PictureKey key;
    key.size = size();
    // Colours are resolved against the current palette, so a palette change alters the key even
    // when the OLE values stay the same.
    key.backColor = OleColor::toColor(backColor_, palette()).rgba();
    key.foreColor = OleColor::toColor(foreColor_, palette()).rgba();
    key.font = font_;
    key.textBefore = textBefore_;
    key.textAfterProgress = textAfterProgress_;
    key.showStatus = showStatus_;
    std::tie(key.shownPercent, key.bar) = valueKey(key.size);
    return key;
}

bool usrctlFillgauge::repaintSurface(Change change)
{
    // Cleared first, so a throw anywhere below makes the next Value write take the full path.
    valueAsPainted_ = false;
    // The timed loops' progress step: a new Value, all else as painted.
    if (change == Change::Value && othersAsPainted_ && painted_ && picture_.size() == size()) {
        // Only the percentage and the bar are recomputed; when both match the painted key, the
        // picture already shows this Value.
        const auto [shownPercent, bar] = valueKey(picture_.size());
        if (shownPercent == painted_->shownPercent && bar == painted_->bar) {
            valueAsPainted_ = true;
            return false;
        }
    }
    // Cleared before anything can throw; it is set again only once the full key has been found or
    // painted.
    othersAsPainted_ = false;

    // The surface covers the control: a new size starts a new, cleared picture.
    if (picture_.size() != size()) {
        // A zero size gives a null image, which is never painted on; resetting painted_ forces a
        // full comparison and paint for the new size.
        picture_ = QImage(size(), QImage::Format_RGB32);
        painted_.reset();
        if (!picture_.isNull())
            picture_.fill(OleColor::toColor(backColor_, palette()));
    }

    // Everything that can fail comes before the picture is touched.
    PictureKey key = pictureKey();
    // An equal key means painting would give the same pixels, so the picture is kept and both
    // flags are set.
    if (painted_ && *painted_ == key) {
        othersAsPainted_ = valueAsPainted_ = true;
        return false;
    }
    const FillgaugeFigures figures
        = FillgaugeFigures::compute(value_, maxValue_, showStatus_, textBefore_, textAfterProgress_);
    // Measures against the image so the metrics match the device that is painted on; the widget is
    // used when the image is null.
    const QFontMetricsF metrics = picture_.isNull() ? QFontMetricsF(font_, this) : QFontMetricsF(font_, &picture_);
    // Positions pass through 16-bit integers, so anything past 32767 pixels raises Overflow. Width
    // 120, height 19 and a text 45 wide and 13 high give x = round(60 − 22.5) = 38 (ties to even)
    // and y = 9.5 − 6.5 = 3.
    const std::int16_t textWidth = FillgaugeFigures::toInteger16(metrics.horizontalAdvance(figures.measuredText));
    const std::int16_t textHeight = FillgaugeFigures::toInteger16(metrics.height());
    const std::int16_t x = FillgaugeFigures::toInteger16(width() / 2.0 - textWidth / 2.0);
    const std::int16_t y = FillgaugeFigures::toInteger16(height() / 2.0 - textHeight / 2.0);
    if (!picture_.isNull()) {
        const QColor backColor = QColor::fromRgba(key.backColor);
        const QColor foreColor = QColor::fromRgba(key.foreColor);
        QPainter painter(&picture_);
        painter.fillRect(picture_.rect(), backColor);
        painter.setFont(font_);
        painter.setPen(foreColor);
        // drawText takes a baseline, so adding the ascent puts the top of the text at y.
        painter.drawText(QPointF(x, y + metrics.ascent()), figures.printedText);
        if (!key.bar.isEmpty()) {
            // Not-xor-pen: the bar shows in the fore colour over the back colour,
            // and the text it covers turns to the back colour's complement.
            painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            painter.fillRect(key.bar, foreColor);
        }
    }
    // Recorded only after painting has finished, so a throw above never leaves a key that the
    // picture does not show.
    painted_ = std::move(key);
    othersAsPainted_ = valueAsPainted_ = true;
    return true;
}

void usrctlFillgauge::redraw(Change change)
{
    bool painted = false;
    try {
        // Faults from the figures are raised again under the control's source.
        painted = repaintSurface(change);
    } catch (const FillgaugeError& error) {
        raiseAsGauge(error);
    } catch (const std::bad_alloc&) {
        // A failed allocation during the repaint is raised as OutOfMemory under the control's
        // source.
        throw FillgaugeError(err::OutOfMemory, ErrorSource, FillgaugeError::standardDescription(err::OutOfMemory));
    }
    // Schedules a paint event only when the picture changed, so a write that leaves it as it was
    // causes no screen update.
    if (painted)
        update();
}

// For the redraws that no caller asked for (new size, new palette): a fault
// cannot be handed on from an event, so the picture keeps what it has and the
// fault, which the write that stored the bad value has raised already, is logged.
void usrctlFillgauge::redrawQuietly()
{
    try {
        redraw();
    } catch (const FillgaugeError& error) {
        qWarning("%s", error.what());
    }
}

void usrctlFillgauge::paintEvent(QPaintEvent* event)
{
    // A size the kept picture has not caught up with is repainted here; any fault is logged, and
    // whatever picture remains is shown.
    if (picture_.size() != size()) {
        try {
            repaintSurface();
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
    }
    QPainter painter(this);
    // A null picture (zero size) falls back to a back-colour fill; otherwise only the exposed
    // rectangle is copied from the image.
    if (picture_.isNull())
        painter.fillRect(event->rect(), OleColor::toColor(backColor_, palette()));
    else
        painter.drawImage(event->rect(), picture_, event->rect());
}

void usrctlFillgauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; a fault during the redraw is only logged, since it cannot reach
    // a caller from an event.
    redrawQuietly();
}

void usrctlFillgauge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // System colours follow the palette.
    if (event->type() == QEvent::PaletteChange)
        redrawQuietly();
}

} // namespace fillgauge
