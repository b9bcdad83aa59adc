#pragma once

#include <fillgauge/FillgaugeError.h>
#include <fillgauge/fillgauge_export.h>

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>

namespace fillgauge {

// A progress gauge: fills its surface in proportion to Value / MaxValue from
// one of four edges and shows the percentage between two optional texts; the
// bar inverts what lies under it so the text stays readable.
//
// Every property can be set and read by name. Each write stores the value,
// redraws and then announces the change through PropertyChanged. Faults are
// thrown as FillgaugeError with the source "usrctlFillgauge".
//
// A redraw paints only when the picture would change: a write that leaves
// every input of the painting as it was (the same percentage text, the same
// bar in pixels, colours, font, texts and size) keeps the picture it has,
// since painting it again would give the same pixels. The timed loops write
// Value on every round, and the shown picture changes about once a second.
//
// The writes are named Set<Property>: the gauge's Enabled and Font are not
// QWidget's enabled and font, which QWidget::setEnabled and setFont still mean.
class FILLGAUGE_EXPORT usrctlFillgauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_PROPERTY(QVariant MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool ShowStatus READ ShowStatus WRITE SetShowStatus)
    Q_PROPERTY(QString TextBefore READ TextBefore WRITE SetTextBefore)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(quint32 ProgressColor READ ProgressColor WRITE SetProgressColor)
    Q_PROPERTY(bool Backwards READ Backwards WRITE SetBackwards)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(QString TextAfterProgress READ TextAfterProgress WRITE SetTextAfterProgress)

public:
    static constexpr const char* ErrorSource = "usrctlFillgauge";
    // A MaxValue not above 0: the object-error base plus 1001.
    static constexpr std::int32_t ErrTotalValue = err::TotalValue;
    static constexpr const char* ErrTotalValueDescription = "Total value must be a postive, non-zero value";
    // A colour that is neither a plain nor a known system colour.
    static constexpr std::int32_t ErrInvalidPropertyValue = err::InvalidPropertyValue;
    static constexpr const char* ErrInvalidPropertyValueDescription = "Invalid property value";

    explicit usrctlFillgauge(QWidget* parent = nullptr);
    ~usrctlFillgauge() override;

    // Colours are OLE colours (see OleColor): 0x00BBGGRR or a system colour.
    quint32 BackColor() const;
    void SetBackColor(quint32 oleColor);

    // Value and MaxValue are variants; an invalid QVariant is Empty.
    QVariant Value() const;
    void SetValue(const QVariant& value);
    QVariant MaxValue() const;
    // Refuses anything not above 0 (ErrTotalValue) and leaves everything as it was.
    void SetMaxValue(const QVariant& maxValue);

    // Only the look: disabling greys the colours, enabling brings them back.
    // The widget keeps taking input either way.
    bool Enabled() const;
    void SetEnabled(bool enabled);

    bool ShowStatus() const;
    void SetShowStatus(bool showStatus);

    QString TextBefore() const;
    void SetTextBefore(const QString& text);

    QFont Font() const;
    void SetFont(const QFont& font);

    quint32 ProgressColor() const;
    void SetProgressColor(quint32 oleColor);

    bool Backwards() const;
    void SetBackwards(bool backwards);

    bool Horizontal() const;
    void SetHorizontal(bool horizontal);

    QString TextAfterProgress() const;
    void SetTextAfterProgress(const QString& text);

    // The container's property bag. Reading takes every key or its default,
    // checks them all before it changes anything, and neither redraws nor greys.
    // Writing leaves out the values that equal their defaults.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // The kept picture, as the last painting left it.
    QImage Picture() const;

    QSize sizeHint() const override;

    // The font of a new gauge: Tahoma, or a sans-serif face where it is missing.
    static QFont defaultFont();

signals:
    // After every write, with the property's name ("TextBefore" for TextBefore).
    void PropertyChanged(const QString& propertyName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Everything a painting depends on: two equal keys give the same pixels.
    struct PictureKey {
        QSize size;
        QRgb backColor = 0;
        QRgb foreColor = 0;
        QFont font;
        QString textBefore;
        QString textAfterProgress;
        bool showStatus = true;
        std::int32_t shownPercent = 0; // 0 when ShowStatus is False
        QRect bar; // every empty bar is QRect()

        bool operator==(const PictureKey&) const = default;
    };

    // What a redraw follows: a new Value alone, or anything.
    enum class Change {
        Value,
        Any
    };

    void redraw(Change change = Change::Any);
    void redrawQuietly();
    // Paints the kept picture unless it already shows the current key; says
    // whether it painted.
    bool repaintSurface(Change change = Change::Any);
    PictureKey pictureKey() const;
    // The parts of the key that Value moves: the shown percentage and the bar.
    std::pair<std::int32_t, QRect> valueKey(QSize surface) const;
    QFont ambientFont() const;

    QString textAfterProgress_;
    bool horizontal_ = true;
    bool backwards_ = false;
    QString textBefore_;
    bool showStatus_ = true;
    bool enabled_ = true;
    QVariant maxValue_;
    QVariant value_;
    // The surface: its colours, its font and the picture it keeps.
    quint32 backColor_;
    quint32 foreColor_;
    QFont font_;
    QImage picture_;
    // What the kept picture was painted from; empty when it was never painted
    // at its size.
    std::optional<PictureKey> painted_;
    // Whether every input but Value is still as painted_ holds it, so that a
    // Value write need only compare the percentage and the bar: set by a
    // redraw that found or painted the whole key, cleared by reading the bag.
    bool othersAsPainted_ = false;
    // Whether Value is as painted_ holds it too (the last redraw succeeded).
    bool valueAsPainted_ = false;
    // The colours that enabling brings back.
    quint32 savedBackColor_;
    quint32 savedForeColor_;
};

} // namespace fillgauge
