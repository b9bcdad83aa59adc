/*
 * Checks the fill-gauge widget against a running widget application. Each private slot is a QtTest
 * case, and a slot ending in _data first fills the rows its partner runs once each. The cases
 * cover four areas. The first is the picture: bar geometry, percent text and the not-XOR inversion
 * under the bar. The second is when a property write repaints, stores and announces itself. The
 * third is the property bag read and written by a container. The fourth is the FillgaugeError
 * numbers and texts the gauge raises. The helpers in the anonymous namespace build gauges, grab
 * what they show and compare pictures pixel by pixel.
 */
#include <fillgauge/FillgaugeError.h>
#include <fillgauge/FillgaugeFigures.h>
#include <fillgauge/OleColor.h>
#include <fillgauge/usrctlFillgauge.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMetaProperty>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using fillgauge::FillgaugeError;
using fillgauge::FillgaugeFigures;
using fillgauge::OleColor;
using fillgauge::usrctlFillgauge;

namespace {

// Plain colours in the gauge's 0x00BBGGRR form. rgbOf turns these two into white and a blue of
// 0x80 with no red or green. A new gauge has them as back and progress colour.
constexpr quint32 kWhite = 0x00FFFFFF;
constexpr quint32 kDarkBlue = 0x00800000;

// Takes the low byte as red, the next as green and the third as blue. For example, 0x00336699
// gives qRgb(0x99, 0x66, 0x33). The top byte is dropped, and qRgb sets alpha to 255, so results
// compare equal to pixels of an RGB32 image.
QRgb rgbOf(quint32 oleColor)
{
    return qRgb(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));
}

// What the not-xor-pen makes of a pixel under a pen of the given colour.
QRgb notXorPen(QRgb pen, QRgb pixel)
{
    // Complements the XOR of pen and pixel in the colour bits and forces alpha to 0xFF. Over white
    // a pen gives itself: dark blue 0xFF000080 XOR 0xFFFFFFFF is 0x00FFFF7F, whose complement
    // keeps 0x000080. A pixel already in the pen colour gives 0xFFFFFF, white.
    return 0xFF000000u | (~(pen ^ pixel) & 0x00FFFFFFu);
}

// Leaves the gauge hidden, so tests that need events or a shown widget call show() themselves.
std::unique_ptr<usrctlFillgauge> makeGauge(QSize size)
{
    auto gauge = std::make_unique<usrctlFillgauge>();
    gauge->resize(size);
    return gauge;
}

// The gauge as it shows on screen.
QImage rendered(usrctlFillgauge& gauge)
{
    // grab() paints the widget offscreen, even when it is hidden. The RGB32 conversion puts every
    // pixel at alpha 0xFF, so pixels compare directly against rgbOf and notXorPen results.
    return gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Names the first pixel in which two pictures differ, or is empty.
QString firstDifference(const QImage& actual, const QImage& expected)
{
    // Pictures of different sizes stop here, before the pixel loop, because the loop would read
    // past the smaller one.
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    // Scans rows top to bottom and stops at the first mismatch. Alpha is masked off, so only
    // colour counts. The message gives both colours as six hex digits.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    // An empty QString means the two pictures match, which callers test with isEmpty or by
    // comparing to QString().
    return {};
}

// The properties of a gauge, by the names a container uses.
QVariantMap propertiesOf(const usrctlFillgauge& gauge)
{
    // QVariantMap sorts its keys, so callers that walk this map set properties in alphabetical
    // order, not in declaration order.
    QVariantMap properties;
    const QMetaObject* meta = gauge.metaObject();
    // Starting at propertyOffset skips the properties inherited from QWidget and its bases,
    // leaving only those the gauge class declares itself.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        properties.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&gauge));
    return properties;
}

// A function-local static lets collectWarning, a plain function usable as a Qt message handler,
// reach the list. The list lives for the whole run, so a test must clear it before use.
QStringList& warnings()
{
    static QStringList collected;
    return collected;
}

// Only warnings are kept. While this handler is installed, debug, info and critical messages are
// dropped and not printed.
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings() << message;
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // The filter is installed at construction, so only paints after this point are counted. The
    // counter must not outlive the widget it watches.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    // Returning false passes every event on, so the widget still paints as usual while being
    // counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Runs a call that must fail and hands back its error.
template <typename Call> FillgaugeError raisedBy(Call call)
{
    // Only FillgaugeError is caught; any other exception type leaves the test through this call.
    try {
        call();
    } catch (const FillgaugeError& error) {
        return error;
    }
    return FillgaugeError(0, "", "nothing raised");
}

} // namespace

// Slot order only sets the run order. Each test builds its own gauges, and none depends on
// another, except through the shared warnings() list.
class tst_usrctlFillgauge : public QObject {
    Q_OBJECT

private slots:
    void propertiesInInterfaceOrder();
    void newGaugeHasItsDefaults();
    void picture_data();
    void picture();
    void growsFromEachEdge_data();
    void growsFromEachEdge();
    void textUnderTheBarIsInverted();
    void resizeRedrawsAtTheNewSize();
    void hiddenResizeThenSameValuePaintsAtTheNewSize();
    void everyWriteRedrawsThenNotifiesItsName_data();
    void everyWriteRedrawsThenNotifiesItsName();
    void repaintsOnlyWhenThePictureChanges_data();
    void repaintsOnlyWhenThePictureChanges();
    void valueWriteShowsWhatTheBagBrought();
    void refusedMaxValueChangesNothing_data();
    void refusedMaxValueChangesNothing();
    void drawingFaultsKeepTheValueAndRaiseUnderTheGaugesName_data();
    void drawingFaultsKeepTheValueAndRaiseUnderTheGaugesName();
    void invalidColourIsRefused_data();
    void invalidColourIsRefused();
    void enabledOnlyChangesTheColours_data();
    void enabledOnlyChangesTheColours();
    void disabledGaugeUsesThePalette();
    void systemColoursComeFromThePalette_data();
    void systemColoursComeFromThePalette();
    void bagRoundTrip();
    void emptyBagGivesTheDefaults();
    void textBeforeIsStoredAsTextBeforeProgress_data();
    void textBeforeIsStoredAsTextBeforeProgress();
    void readingNeitherRedrawsNorGreys();
    void bagTakesColoursAsSignedIntegers();
    void badBagChangesNothing_data();
    void badBagChangesNothing();
    void errorTextsAreTheRuntimes_data();
    void errorTextsAreTheRuntimes();
};

// Walks the gauge's own meta-properties in declaration order. Every one must be both readable and
// writable, and the names must come exactly as listed.
void tst_usrctlFillgauge::propertiesInInterfaceOrder()
{
    const QStringList expected{QStringLiteral("BackColor"),
                               QStringLiteral("Value"),
                               QStringLiteral("MaxValue"),
                               QStringLiteral("Enabled"),
                               QStringLiteral("ShowStatus"),
                               QStringLiteral("TextBefore"),
                               QStringLiteral("Font"),
                               QStringLiteral("ProgressColor"),
                               QStringLiteral("Backwards"),
                               QStringLiteral("Horizontal"),
                               QStringLiteral("TextAfterProgress")};
    const QMetaObject& meta = usrctlFillgauge::staticMetaObject;
    QStringList names;
    // The loop and the comparison both depend on the property order, so reordering the Q_PROPERTY
    // declarations breaks this test.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        QVERIFY(meta.property(i).isReadable());
        QVERIFY(meta.property(i).isWritable());
        names << QString::fromLatin1(meta.property(i).name());
    }
    QCOMPARE(names, expected);
}

// A new gauge has empty Value and MaxValue. It also has its own default font, rather than the
// application font an empty bag gives in emptyBagGivesTheDefaults.
void tst_usrctlFillgauge::newGaugeHasItsDefaults()
{
    usrctlFillgauge gauge;
    // An invalid QVariant stands for an empty Value, which the picture rows show as 0% with no
    // bar.
    QVERIFY(!gauge.Value().isValid());
    QVERIFY(!gauge.MaxValue().isValid());
    QCOMPARE(gauge.BackColor(), kWhite);
    QCOMPARE(gauge.ProgressColor(), kDarkBlue);
    QVERIFY(gauge.Enabled());
    QVERIFY(gauge.ShowStatus());
    QVERIFY(gauge.Horizontal());
    QVERIFY(!gauge.Backwards());
    QVERIFY(gauge.TextBefore().isEmpty());
    QVERIFY(gauge.TextAfterProgress().isEmpty());
    QCOMPARE(gauge.Font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(gauge.Font().styleHint(), QFont::SansSerif);
}

// The whole picture against one drawn here from the texts and the bar that the
// gauge's arithmetic gives: the printed text in the fore colour, placed by the
// measured text, and every pixel under the bar the complement of fore XOR pixel.
void tst_usrctlFillgauge::picture_data()
{
    // Each row fixes what FillgaugeFigures::compute must return: the rounded percent, the printed
    // text, and the measured text, which differs from the printed text in its blanks. The bar
    // width follows from the unrounded fraction on a 200-pixel surface.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("maxValue"); // Empty: left as a new gauge has it
    QTest::addColumn<bool>("showStatus");
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<int>("barWidth"); // on a surface 200 pixels wide

    // An invalid QVariant in maxValue leaves SetMaxValue uncalled, so the gauge keeps the empty
    // MaxValue of a new gauge.
    const QVariant empty;
    QTest::newRow("new gauge") << empty << empty << true << ""
                               << "" << 0 << " 0% "
                               << " 0%" << 0;
    QTest::newRow("Value without MaxValue") << QVariant(30) << empty << true << ""
                                            << "" << 0 << " 0% "
                                            << " 0%" << 0;
    QTest::newRow("30 of 60: left half") << QVariant(30) << QVariant(60) << true << ""
                                         << "" << 50 << " 50% "
                                         << " 50%" << 100;
    // share 83.333336f, fraction 0.8333334f, 200 * fraction = 166.66667
    QTest::newRow("50 of 60") << QVariant(50) << QVariant(60) << true << ""
                              << "" << 83 << " 83% "
                              << " 83%" << 167;
    // the fraction is not rounded to the percent: 200 * 0.33333334f = 66.666668
    QTest::newRow("1 of 3") << QVariant(1) << QVariant(3) << true << ""
                            << "" << 33 << " 33% "
                            << " 33%" << 67;
    QTest::newRow("2 of 3") << QVariant(2) << QVariant(3) << true << ""
                            << "" << 67 << " 67% "
                            << " 67%" << 133;
    QTest::newRow("1 of 200: half up") << QVariant(1) << QVariant(200) << true << ""
                                       << "" << 1 << " 1% "
                                       << " 1%" << 1;
    QTest::newRow("48.5 of 100: half up, not to even") << QVariant(48.5) << QVariant(100) << true << ""
                                                       << "" << 49 << " 49% "
                                                       << " 49%" << 97;
    // Half up means floor(x + 0.5). Here -0.5% gives floor(0) = 0, while rounding away from zero
    // would give -1.
    QTest::newRow("-0.5 of 100: half up, not away from 0") << QVariant(-0.5) << QVariant(100) << true << ""
                                                           << "" << 0 << " 0% "
                                                           << " 0%" << 0;
    // 70 / 60 is 116.67%, printed as 117. 200 × 1.1667 would be 233 pixels, but the bar stops at
    // the surface width of 200.
    QTest::newRow("above MaxValue: fills the surface") << QVariant(70) << QVariant(60) << true << ""
                                                       << "" << 117 << " 117% "
                                                       << " 117%" << 200;
    QTest::newRow("negative: no bar") << QVariant(-30) << QVariant(60) << true << ""
                                      << "" << -50 << " -50% "
                                      << " -50%" << 0;
    QTest::newRow("numeric texts") << QVariant(QStringLiteral("45")) << QVariant(QStringLiteral(" 60 ")) << true << ""
                                   << "" << 75 << " 75% "
                                   << " 75%" << 150;
    // true converts to -1: -1 / 60 × 100 = -1.67, and floor(-1.67 + 0.5) = -2. A negative fraction
    // draws no bar.
    QTest::newRow("True is -1") << QVariant(true) << QVariant(60) << true << ""
                                << "" << -2 << " -2% "
                                << " -2%" << 0;
    QTest::newRow("both texts") << QVariant(30) << QVariant(60) << true << "CPU"
                                << "used" << 50 << "CPU 50% used"
                                << "CPU 50% used" << 100;
    QTest::newRow("text before only") << QVariant(30) << QVariant(60) << true << "CPU"
                                      << "" << 50 << "CPU 50% "
                                      << "CPU 50%" << 100;
    // Without status the percent is left out, but the blanks around it are still printed. Only
    // blanks print here, so no ink shows.
    QTest::newRow("no status") << QVariant(30) << QVariant(60) << false << ""
                               << "" << 50 << "  "
                               << "" << 100;
    QTest::newRow("no status with texts") << QVariant(30) << QVariant(60) << false << "Load"
                                          << "kB" << 50 << "Load  kB"
                                          << "Load kB" << 100;
}

// Checks the figures first, then compares the rendered gauge against a picture drawn here
// independently from those figures.
void tst_usrctlFillgauge::picture()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, maxValue);
    QFETCH(bool, showStatus);
    QFETCH(QString, textBefore);
    QFETCH(QString, textAfter);
    QFETCH(int, percent);
    QFETCH(QString, printed);
    QFETCH(QString, measured);
    QFETCH(int, barWidth);

    // compute is a static call on the same inputs the gauge receives below, so a mismatch here
    // points at the arithmetic rather than the painting.
    const FillgaugeFigures figures = FillgaugeFigures::compute(value, maxValue, showStatus, textBefore, textAfter);
    QCOMPARE(figures.percent, percent);
    QCOMPARE(figures.printedText, printed);
    QCOMPARE(figures.measuredText, measured);

    const QSize size(200, 24);
    auto gauge = makeGauge(size);
    // A larger font makes a misplaced text show in many pixels.
    QFont font = gauge->Font();
    // A pixel size, not a point size, keeps the glyphs the same size whatever the screen
    // resolution.
    font.setPixelSize(16);
    gauge->SetFont(font);
    gauge->SetShowStatus(showStatus);
    gauge->SetTextBefore(textBefore);
    gauge->SetTextAfterProgress(textAfter);
    if (maxValue.isValid())
        gauge->SetMaxValue(maxValue);
    gauge->SetValue(value);

    // White is the new gauge's back colour. No back colour is set on the gauge, so the two
    // backgrounds match.
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(rgbOf(kWhite));
    {
        // Metrics taken against the image use that image's resolution, which is also the one the
        // drawing below uses.
        const QFontMetricsF metrics(font, &expected);
        const double textWidth = std::nearbyint(metrics.horizontalAdvance(measured));
        const double textHeight = std::nearbyint(metrics.height());
        // Centres the measured text, rounding width, height and the offsets to whole pixels. The
        // printed text may have a trailing blank, but only the measured text places it.
        const double x = std::nearbyint(size.width() / 2.0 - textWidth / 2.0);
        const double y = std::nearbyint(size.height() / 2.0 - textHeight / 2.0);
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(QColor(rgbOf(kDarkBlue)));
        painter.drawText(QPointF(x, y + metrics.ascent()), printed);
    }
    // The bar covers columns 0 to barWidth - 1 at full height. Every pixel there, text included,
    // becomes the not-XOR of the fore colour with what lay beneath.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < barWidth; ++x)
            expected.setPixel(x, y, notXorPen(rgbOf(kDarkBlue), expected.pixel(x, y)));

    // A failure message names the first differing pixel and both colours, which shows whether text
    // or bar is off.
    const QString difference = firstDifference(rendered(*gauge), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Value is always out of 60 and the surface is 200 × 40. An empty QRect contains no pixel, so that
// row expects no bar at all.
void tst_usrctlFillgauge::growsFromEachEdge_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("value"); // of 60
    QTest::addColumn<QRect>("bar"); // on a surface of 200 x 40

    QTest::newRow("left edge, half") << true << false << 30 << QRect(0, 0, 100, 40);
    QTest::newRow("right edge, half") << true << true << 30 << QRect(100, 0, 100, 40);
    QTest::newRow("bottom edge, half") << false << false << 30 << QRect(0, 20, 200, 20);
    QTest::newRow("top edge, half") << false << true << 30 << QRect(0, 0, 200, 20);
    // 200 - 200 * 0.33333334f = 133.33333; 40 - 40 * 0.33333334f = 26.666666
    QTest::newRow("right edge, third") << true << true << 20 << QRect(133, 0, 67, 40);
    QTest::newRow("bottom edge, third") << false << false << 20 << QRect(0, 27, 200, 13);
    QTest::newRow("top edge, third") << false << true << 20 << QRect(0, 0, 200, 13);
    // 90 of 60 is more than the whole. A bottom bar taller than 40 is cut to the full surface.
    QTest::newRow("bottom edge, above MaxValue") << false << false << 90 << QRect(0, 0, 200, 40);
    // Negative Value draws nothing, from whichever edge the bar would grow.
    QTest::newRow("top edge, negative") << false << true << -30 << QRect();
}

// Horizontal without Backwards grows from the left, and with Backwards from the right. Vertical
// without Backwards grows from the bottom, and with Backwards from the top.
void tst_usrctlFillgauge::growsFromEachEdge()
{
    QFETCH(bool, horizontal);
    QFETCH(bool, backwards);
    QFETCH(int, value);
    QFETCH(QRect, bar);

    auto gauge = makeGauge(QSize(200, 40));
    gauge->SetShowStatus(false); // the blanks it prints leave no ink
    gauge->SetProgressColor(0x000000C0);
    gauge->SetBackColor(0x00F0FFFF);
    gauge->SetHorizontal(horizontal);
    gauge->SetBackwards(backwards);
    gauge->SetMaxValue(60);
    gauge->SetValue(value);

    // Every pixel is checked, so a bar one row or column too long or short fails, as does any text
    // ink.
    const QImage image = rendered(*gauge);
    // Pixels are compared with alpha included. Both sides carry 0xFF: the render through the RGB32
    // conversion, the expected value through qRgb or notXorPen.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Over a back colour other than white the bar is not the fore colour itself.
            const QRgb expected
                = bar.contains(x, y) ? notXorPen(rgbOf(0x000000C0), rgbOf(0x00F0FFFF)) : rgbOf(0x00F0FFFF);
            // QFAIL stops at the first wrong pixel. It prints the full eight hex digits, alpha
            // included.
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16)));
        }
}

// A bar from the left and one from the right over the same text: each half of
// the one is the other's half inverted, text pixels included.
void tst_usrctlFillgauge::textUnderTheBarIsInverted()
{
    // The two gauges differ only in Backwards, so each picture's unbarred half shows what the
    // other's barred half covers.
    const quint32 back = 0x00E0FFFF;
    const quint32 fore = 0x00802000;
    std::unique_ptr<usrctlFillgauge> gauges[2];
    for (int i = 0; i < 2; ++i) {
        gauges[i] = makeGauge(QSize(200, 30));
        QFont font = gauges[i]->Font();
        font.setPixelSize(20);
        gauges[i]->SetFont(font);
        gauges[i]->SetBackColor(back);
        gauges[i]->SetProgressColor(fore);
        gauges[i]->SetBackwards(i == 1);
        gauges[i]->SetMaxValue(60);
        gauges[i]->SetValue(30);
    }
    const QImage fromLeft = rendered(*gauges[0]);
    const QImage fromRight = rendered(*gauges[1]);

    // Counts the ink pixels under each bar, using the other picture's plain pixels. This keeps the
    // inversion check from passing when no text lies under the bar.
    int inkUnderBar[2] = {0, 0};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            // For x below 100 the left-growing gauge is covered and the right-growing one plain.
            // For the right half it is the other way round.
            const bool leftHalf = x < 100;
            const QRgb covered = leftHalf ? fromLeft.pixel(x, y) : fromRight.pixel(x, y);
            const QRgb plain = leftHalf ? fromRight.pixel(x, y) : fromLeft.pixel(x, y);
            QCOMPARE(covered, notXorPen(rgbOf(fore), plain));
            // Any plain pixel not in the back colour is text ink.
            if (plain != rgbOf(back))
                ++inkUnderBar[leftHalf ? 0 : 1];
        }
    // " 50% " is centred, so both bars cover a good part of it.
    QVERIFY(inkUnderBar[0] > 20);
    QVERIFY(inkUnderBar[1] > 20);
    // Text in the fore colour under a bar of the fore colour turns white.
    bool whiteTextUnderBar = false;
    // Looks in the left half only, for a pixel the plain picture draws in exactly the fore colour.
    // A lone fully inked glyph pixel is enough.
    for (int y = 0; y < 30 && !whiteTextUnderBar; ++y)
        for (int x = 0; x < 100; ++x)
            if (fromRight.pixel(x, y) == rgbOf(fore) && fromLeft.pixel(x, y) == qRgb(255, 255, 255))
                whiteTextUnderBar = true;
    QVERIFY(whiteTextUnderBar);
}

// Shown, vertical and without status. Value 30 of 60 fills the lower half of whatever height the
// gauge has.
void tst_usrctlFillgauge::resizeRedrawsAtTheNewSize()
{
    auto gauge = makeGauge(QSize(200, 40));
    gauge->show();
    gauge->SetShowStatus(false);
    // Vertical makes the height change matter. After the resize the bar covers rows 40 to 79 of
    // 80, not 20 to 39 as at the old height.
    gauge->SetHorizontal(false);
    gauge->SetMaxValue(60);
    gauge->SetValue(30);
    QCOMPARE(gauge->Picture().size(), QSize(200, 40));

    // On a shown gauge the resize event alone redraws the kept picture; no property write follows.
    gauge->resize(120, 80);
    const QImage picture = gauge->Picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(120, 80));
    // Row 39 is the last unbarred one and row 40 the first barred. Over white the bar shows as the
    // fore colour, as notXorPen over white gives.
    QCOMPARE(picture.pixel(60, 39), rgbOf(kWhite));
    QCOMPARE(picture.pixel(60, 40), rgbOf(kDarkBlue));
    QCOMPARE(picture.pixel(119, 79), rgbOf(kDarkBlue));
    // What shows is the kept picture.
    QCOMPARE(firstDifference(rendered(*gauge), picture), QString());
}

// A hidden gauge learns its new size only when shown; a write before that
// still paints at the new size, even one of the Value it has.
void tst_usrctlFillgauge::hiddenResizeThenSameValuePaintsAtTheNewSize()
{
    // The gauge is never shown, so the resize reaches it only as a size, with no event to redraw.
    auto gauge = makeGauge(QSize(200, 40));
    gauge->SetMaxValue(60);
    gauge->SetValue(30.0);
    // The picture is still 200 × 40 here, drawn before the resize.
    gauge->resize(120, 80);
    // A write of an unchanged Value must still produce a picture of the new size. Otherwise
    // Picture() would keep the old 200 × 40 one.
    gauge->SetValue(30.0);
    QCOMPARE(gauge->Picture().size(), QSize(120, 80));
    QCOMPARE(gauge->Picture().convertToFormat(QImage::Format_RGB32).pixel(59, 79), rgbOf(kDarkBlue));
    QCOMPARE(gauge->Picture().convertToFormat(QImage::Format_RGB32).pixel(60, 79), rgbOf(kWhite));
}

// Each row writes one property through the meta-object system. Each value makes a picture
// different from 30 of 60 at the default look, so a redraw shows.
void tst_usrctlFillgauge::everyWriteRedrawsThenNotifiesItsName_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("notified");

    // defaultFont is the font a new gauge has. Only the pixel size changes, so the Font row
    // differs in size alone.
    QFont font = usrctlFillgauge::defaultFont();
    font.setPixelSize(18);
    QTest::newRow("BackColor") << QByteArray("BackColor") << QVariant(0x0000FFFFu) << "BackColor";
    QTest::newRow("Value") << QByteArray("Value") << QVariant(45) << "Value";
    QTest::newRow("MaxValue") << QByteArray("MaxValue") << QVariant(40.0) << "MaxValue";
    QTest::newRow("Enabled") << QByteArray("Enabled") << QVariant(false) << "Enabled";
    QTest::newRow("ShowStatus") << QByteArray("ShowStatus") << QVariant(false) << "ShowStatus";
    QTest::newRow("TextBefore") << QByteArray("TextBefore") << QVariant(QStringLiteral("CPU")) << "TextBefore";
    QTest::newRow("Font") << QByteArray("Font") << QVariant(font) << "Font";
    QTest::newRow("ProgressColor") << QByteArray("ProgressColor") << QVariant(0x000000FFu) << "ProgressColor";
    QTest::newRow("Backwards") << QByteArray("Backwards") << QVariant(true) << "Backwards";
    QTest::newRow("Horizontal") << QByteArray("Horizontal") << QVariant(false) << "Horizontal";
    QTest::newRow("TextAfterProgress") << QByteArray("TextAfterProgress") << QVariant(QStringLiteral("used"))
                                       << "TextAfterProgress";
}

// Inside the PropertyChanged handler, the property must already read back as the written value,
// and Picture() must already be redrawn.
void tst_usrctlFillgauge::everyWriteRedrawsThenNotifiesItsName()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(QString, notified);

    auto gauge = makeGauge(QSize(200, 30));
    gauge->SetMaxValue(60);
    gauge->SetValue(30);
    // Picture() is copied here, so `before` keeps the pre-write picture even if the gauge later
    // draws into a new one.
    const QImage before = gauge->Picture();

    QStringList names;
    QVariant valueAtNotice;
    QImage pictureAtNotice;
    // The handler runs directly in the emitting call, since sender and receiver share a thread.
    // What it records is the state at the moment of the notice.
    connect(gauge.get(), &usrctlFillgauge::PropertyChanged, gauge.get(), [&](const QString& name) {
        names << name;
        valueAtNotice = gauge->property(property.constData());
        pictureAtNotice = gauge->Picture();
    });
    // setProperty returns false if the name is not a writable property, which would leave names
    // empty.
    QVERIFY(gauge->setProperty(property.constData(), value));

    QCOMPARE(names, QStringList{notified});
    QCOMPARE(valueAtNotice, value);
    QCOMPARE(gauge->property(property.constData()), value);
    // Redrawn before the notice, and nothing drawn after it.
    QVERIFY(pictureAtNotice != before);
    QVERIFY(pictureAtNotice == gauge->Picture());
}

// The gauge starts at MaxValue 1000 and Value 503 on a surface 200 pixels
// wide: 50% and a bar of 101 pixels (200 x 0.503 = 100.6). One pixel of bar
// is 5 units of Value and one percent is 10, so a write can change the bar,
// the percentage, both or neither.
void tst_usrctlFillgauge::repaintsOnlyWhenThePictureChanges_data()
{
    // Worked checks against 503 of 1000 give these results. 504 gives 100.8 pixels → 101 and 50.4%
    // → 50, so nothing changes. 502 gives 100.4 → 100, one pixel less. 506 gives 101.2 → 101 but
    // 50.6% → 51. 1001 as MaxValue gives 503 / 1001 × 200 = 100.4995 → 100.
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("repaints");

    // Each `before` map is written after the 503-of-1000 start and before the counting begins.
    // noBar sets Value to 0, where neither Horizontal nor Backwards has a bar to move.
    const QVariantMap plain;
    const QVariantMap noBar{{QStringLiteral("Value"), 0}};
    const QVariantMap noStatus{{QStringLiteral("ShowStatus"), false}};
    QFont bigger = usrctlFillgauge::defaultFont();
    bigger.setPixelSize(18);

    const QVariantMap real{{QStringLiteral("Value"), 503.0}};
    QTest::newRow("Value, the same") << plain << QByteArray("Value") << QVariant(503) << false;
    QTest::newRow("Value, the same real") << real << QByteArray("Value") << QVariant(503.0) << false;
    QTest::newRow("Value, a real one pixel less") << real << QByteArray("Value") << QVariant(502.0) << true;
    QTest::newRow("Value, the same as a real") << plain << QByteArray("Value") << QVariant(503.0) << false;
    QTest::newRow("Value, the same as text")
        << plain << QByteArray("Value") << QVariant(QStringLiteral("503")) << false;
    // 504 rounds to the same 101-pixel bar and the same 50%, so the write stores and notifies but
    // must not repaint.
    QTest::newRow("Value, under a pixel, same percent") << plain << QByteArray("Value") << QVariant(504) << false;
    QTest::newRow("Value, one pixel less bar") << plain << QByteArray("Value") << QVariant(502) << true;
    QTest::newRow("Value, next percent, same bar") << plain << QByteArray("Value") << QVariant(506) << true;
    QTest::newRow("Value, next percent, not shown") << noStatus << QByteArray("Value") << QVariant(506) << false;
    // -0.4 of 1000 is -0.04%, which rounds half up to 0. A negative value draws no bar, so the
    // picture matches Value 0.
    QTest::newRow("Value, below 0 from no bar") << noBar << QByteArray("Value") << QVariant(-0.4) << false;
    // -10 of 1000 is -1%. The printed percent changes even though the bar stays at none.
    QTest::newRow("Value, negative percent") << noBar << QByteArray("Value") << QVariant(-10) << true;
    QTest::newRow("MaxValue, the same") << plain << QByteArray("MaxValue") << QVariant(1000.0) << false;
    // 503 / 1000.5 × 200 = 100.55, which rounds to 101, and the percent is still 50, so no
    // repaint.
    QTest::newRow("MaxValue, under a pixel") << plain << QByteArray("MaxValue") << QVariant(1000.5) << false;
    // 503 / 1001 is just under 0.5025, so the bar rounds down to 100 pixels and the picture
    // changes.
    QTest::newRow("MaxValue, one pixel less bar") << plain << QByteArray("MaxValue") << QVariant(1001) << true;
    QTest::newRow("ShowStatus, the same") << plain << QByteArray("ShowStatus") << QVariant(true) << false;
    QTest::newRow("ShowStatus off") << plain << QByteArray("ShowStatus") << QVariant(false) << true;
    QTest::newRow("TextBefore, the same") << plain << QByteArray("TextBefore") << QVariant(QString()) << false;
    QTest::newRow("TextBefore, new") << plain << QByteArray("TextBefore") << QVariant(QStringLiteral("CPU")) << true;
    // A single blank still changes the printed text, so it repaints although it leaves no ink.
    QTest::newRow("TextBefore, a blank") << plain << QByteArray("TextBefore") << QVariant(QStringLiteral(" ")) << true;
    QTest::newRow("TextAfterProgress, the same")
        << plain << QByteArray("TextAfterProgress") << QVariant(QString()) << false;
    QTest::newRow("TextAfterProgress, new")
        << plain << QByteArray("TextAfterProgress") << QVariant(QStringLiteral("used")) << true;
    QTest::newRow("BackColor, the same") << plain << QByteArray("BackColor") << QVariant(kWhite) << false;
    QTest::newRow("BackColor, new") << plain << QByteArray("BackColor") << QVariant(0x00C0FFFFu) << true;
    QTest::newRow("ProgressColor, the same") << plain << QByteArray("ProgressColor") << QVariant(kDarkBlue) << false;
    QTest::newRow("ProgressColor, new") << plain << QByteArray("ProgressColor") << QVariant(0x000000FFu) << true;
    QTest::newRow("Enabled, the same") << plain << QByteArray("Enabled") << QVariant(true) << false;
    QTest::newRow("Enabled off") << plain << QByteArray("Enabled") << QVariant(false) << true;
    QTest::newRow("Font, the same") << plain << QByteArray("Font") << QVariant(usrctlFillgauge::defaultFont()) << false;
    QTest::newRow("Font, new size") << plain << QByteArray("Font") << QVariant(bigger) << true;
    QTest::newRow("Horizontal, the same") << plain << QByteArray("Horizontal") << QVariant(true) << false;
    QTest::newRow("Horizontal off") << plain << QByteArray("Horizontal") << QVariant(false) << true;
    // With Value 0 there is no bar, so turning the gauge vertical changes no pixel.
    QTest::newRow("Horizontal off, no bar") << noBar << QByteArray("Horizontal") << QVariant(false) << false;
    QTest::newRow("Backwards, the same") << plain << QByteArray("Backwards") << QVariant(false) << false;
    QTest::newRow("Backwards on") << plain << QByteArray("Backwards") << QVariant(true) << true;
    QTest::newRow("Backwards on, no bar") << noBar << QByteArray("Backwards") << QVariant(true) << false;
}

// Each write must always store and notify, but repaint only when the picture would differ.
// Afterwards, what shows must match a gauge painted afresh with the same properties.
void tst_usrctlFillgauge::repaintsOnlyWhenThePictureChanges()
{
    QFETCH(QVariantMap, before);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, repaints);

    auto gauge = makeGauge(QSize(200, 30));
    gauge->SetMaxValue(1000);
    gauge->SetValue(503);
    // These writes come before show(), so their paints are not counted.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY(gauge->setProperty(it.key().toLatin1().constData(), it.value()));
    gauge->show();
    QVERIFY(QTest::qWaitForWindowExposed(gauge.get()));
    // Flushes the paints from showing, which would otherwise land after the counter below is
    // installed and be counted.
    QCoreApplication::processEvents();
    // Installed only now, so it counts just the paints the tested write causes.
    const PaintCounter paints(*gauge);
    // QImage::cacheKey changes when the image is detached, written into or replaced. An unchanged
    // key means the gauge did not draw a new picture.
    const qint64 pictureBefore = gauge->Picture().cacheKey();
    QSignalSpy notices(gauge.get(), &usrctlFillgauge::PropertyChanged);

    QVERIFY(gauge->setProperty(property.constData(), value));
    QCoreApplication::processEvents();

    // Stored and announced either way.
    QCOMPARE(gauge->property(property.constData()), value);
    QCOMPARE(notices.count(), 1);
    // The picture check and the paint count must agree with the row's expectation. A skipped
    // picture with a queued paint fails, and so does the reverse.
    QCOMPARE(gauge->Picture().cacheKey() != pictureBefore, repaints);
    QCOMPARE(paints.count > 0, repaints);

    // Whatever was skipped, what shows is what a gauge painted afresh with
    // the same properties shows.
    auto fresh = makeGauge(gauge->size());
    const QVariantMap properties = propertiesOf(*gauge);
    // MaxValue is written first. The alphabetical loop would set BackColor, Backwards, Enabled and
    // Font before it, and this way those earlier writes already draw with the real MaxValue, not a
    // new gauge's empty one.
    QVERIFY(fresh->setProperty("MaxValue", properties.value(QStringLiteral("MaxValue"))));
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QVERIFY(fresh->setProperty(it.key().toLatin1().constData(), it.value()));
    QCOMPARE(firstDifference(gauge->Picture().convertToFormat(QImage::Format_RGB32),
                             fresh->Picture().convertToFormat(QImage::Format_RGB32)),
             QString());
    QCOMPARE(firstDifference(rendered(*gauge), rendered(*fresh)), QString());
}

// Reading the bag does not redraw; the next write, even of the Value the
// gauge has, shows what was read.
void tst_usrctlFillgauge::valueWriteShowsWhatTheBagBrought()
{
    // Compares a gauge after a bag read and one Value write against a fresh gauge given the same
    // properties through setters.
    auto gauge = makeGauge(QSize(200, 30));
    gauge->SetMaxValue(60);
    gauge->SetValue(30);
    const QImage before = gauge->Picture();
    // The bag uses the stored key TextBeforeProgress, not the property name TextBefore.
    gauge->ReadProperties({{QStringLiteral("MaxValue"), 60},
                           {QStringLiteral("Value"), 30},
                           {QStringLiteral("TextBeforeProgress"), QStringLiteral("CPU")},
                           {QStringLiteral("ProgressColor"), 0x000000FF}});
    // Equality after the read shows that ReadProperties drew nothing, even though the colour and
    // text in the bag differ.
    QVERIFY(gauge->Picture() == before);

    // Same Value as before, yet this write must redraw, because the last drawn picture predates
    // the bag. repaintsOnlyWhenThePictureChanges shows a same-Value write skipping the redraw.
    gauge->SetValue(30);
    auto fresh = makeGauge(QSize(200, 30));
    fresh->SetMaxValue(60);
    fresh->SetValue(30);
    fresh->SetTextBefore(QStringLiteral("CPU"));
    fresh->SetProgressColor(0x000000FF);
    fresh->SetFont(gauge->Font()); // the bag without a font brings the ambient one
    QCOMPARE(firstDifference(gauge->Picture().convertToFormat(QImage::Format_RGB32),
                             fresh->Picture().convertToFormat(QImage::Format_RGB32)),
             QString());
}

// Zero, negative, empty, false, the text "-1" and NaN all give the gauge's own total-value error.
// Text that is no number and a list give 13 instead.
void tst_usrctlFillgauge::refusedMaxValueChangesNothing_data()
{
    QTest::addColumn<QVariant>("maxValue");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    const int refused = usrctlFillgauge::ErrTotalValue;
    const QString text = QStringLiteral("Total value must be a postive, non-zero value");
    // An int 0 is refused. In picture_data an empty MaxValue is never written at all.
    QTest::newRow("0") << QVariant(0) << refused << text;
    QTest::newRow("-5") << QVariant(-5) << refused << text;
    QTest::newRow("Empty") << QVariant() << refused << text;
    QTest::newRow("text -1") << QVariant(QStringLiteral("-1")) << refused << text;
    // false converts to 0, which is not positive.
    QTest::newRow("False") << QVariant(false) << refused << text;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << refused << text;
    // "many" cannot be read as a number, so the error is a type mismatch, not the total-value
    // refusal.
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("many")) << 13 << "Type mismatch";
    QTest::newRow("a list") << QVariant(QVariantList{1, 2}) << 13 << "Type mismatch";
}

// A refused MaxValue write must leave MaxValue, Value and the picture as they were, and send no
// notice.
void tst_usrctlFillgauge::refusedMaxValueChangesNothing()
{
    QFETCH(QVariant, maxValue);
    QFETCH(int, number);
    QFETCH(QString, description);

    auto gauge = makeGauge(QSize(200, 24));
    gauge->SetMaxValue(60);
    gauge->SetValue(30);
    const QImage before = gauge->Picture();
    QSignalSpy notices(gauge.get(), &usrctlFillgauge::PropertyChanged);

    // The lambda captures by reference, so it writes to the same gauge the checks below read.
    const FillgaugeError error = raisedBy([&] { gauge->SetMaxValue(maxValue); });
    QCOMPARE(error.number(), number);
    QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("usrctlFillgauge"));
    QCOMPARE(QString::fromStdString(error.description()), description);
    // The stored MaxValue is still the int 60 written above, and QVariant comparison treats 60 as
    // equal to 60.
    QCOMPARE(gauge->MaxValue(), QVariant(60));
    QCOMPARE(gauge->Value(), QVariant(30));
    QVERIFY(gauge->Picture() == before);
    QCOMPARE(notices.count(), 0);
}

// Rows with empty textBefore fail on the Value write. The row with text keeps Value 30 of 60 and
// fails on the text write.
void tst_usrctlFillgauge::drawingFaultsKeepTheValueAndRaiseUnderTheGaugesName_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("maxValue");
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<int>("number");

    QTest::newRow("Value no number") << QVariant(QStringLiteral("full")) << QVariant(60) << "" << 13;
    // 1e9 of 1 is a percent of 1e11, past what a 32-bit integer holds, so overflow 6 is expected.
    QTest::newRow("percent beyond 32 bits") << QVariant(1e9) << QVariant(1) << "" << 6;
    QTest::newRow("share beyond a float") << QVariant(1e300) << QVariant(1e-300) << "" << 6;
    QTest::newRow("infinite Value") << QVariant(std::numeric_limits<double>::infinity()) << QVariant(1) << "" << 6;
    // 5000 W glyphs at 20 pixels measure far past 32767 pixels, so measuring the text overflows.
    QTest::newRow("text wider than 16 bits") << QVariant(30) << QVariant(60) << QString(5000, QLatin1Char('W')) << 6;
}

// A write that stores its value but fails to paint must raise under the control's own source name,
// with the runtime's standard description.
void tst_usrctlFillgauge::drawingFaultsKeepTheValueAndRaiseUnderTheGaugesName()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, maxValue);
    QFETCH(QString, textBefore);
    QFETCH(int, number);

    auto gauge = makeGauge(QSize(200, 24));
    QFont font = gauge->Font();
    font.setPixelSize(20);
    gauge->SetFont(font);
    gauge->SetMaxValue(maxValue);
    // For the text row, Value is written first so the picture before shows 30 of 60. For the Value
    // rows, no Value is written and the picture before is a new gauge's.
    const bool faultyText = !textBefore.isEmpty();
    if (faultyText)
        gauge->SetValue(value);
    const QImage before = gauge->Picture();
    QSignalSpy notices(gauge.get(), &usrctlFillgauge::PropertyChanged);

    const FillgaugeError error = raisedBy([&] {
        if (faultyText)
            gauge->SetTextBefore(textBefore);
        else
            gauge->SetValue(value);
    });
    QCOMPARE(error.number(), number);
    QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("usrctlFillgauge"));
    QCOMPARE(QString::fromStdString(error.description()),
             QString::fromStdString(FillgaugeError::standardDescription(number)));
    // The write stored its value before the painting failed; it was not
    // announced, and the picture is the one from before.
    if (faultyText)
        QCOMPARE(gauge->TextBefore(), textBefore);
    else
        QCOMPARE(gauge->Value(), value);
    QCOMPARE(notices.count(), 0);
    QVERIFY(gauge->Picture() == before);
    // The failed painting is not taken for the picture: the same write fails
    // again, and so does a Value write that would show the stored text.
    const FillgaugeError again = raisedBy([&] {
        if (faultyText)
            gauge->SetTextBefore(textBefore);
        else
            gauge->SetValue(value);
    });
    QCOMPARE(again.number(), number);
    if (faultyText)
        QCOMPARE(raisedBy([&] { gauge->SetValue(value); }).number(), number);

    // A resize cannot hand the fault on: it logs it and leaves a plain surface.
    warnings().clear();
    // The handler is restored right after the resize, so only warnings from show and resize are
    // collected.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    gauge->show();
    gauge->resize(100, 20);
    qInstallMessageHandler(previous);
    // The first warning must carry the source name, so the logged text comes from the error the
    // painting raised.
    QVERIFY(!warnings().isEmpty());
    QVERIFY(warnings().first().contains(QStringLiteral("usrctlFillgauge")));
    const QImage picture = gauge->Picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(100, 20));
    // After the failed resize the whole new surface must be the back colour, with neither bar nor
    // text.
    QImage plain(picture.size(), QImage::Format_RGB32);
    plain.fill(rgbOf(kWhite));
    QCOMPARE(firstDifference(picture, plain), QString());
}

// Both colour properties go through the same check. The rows cover an unknown kind byte, an
// unknown system colour and a palette-index colour.
void tst_usrctlFillgauge::invalidColourIsRefused_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<quint32>("color");

    // The colour values are used as the rows give them. The test relies only on their being
    // refused.
    QTest::newRow("BackColor, unknown kind") << QByteArray("BackColor") << 0x12345678u;
    QTest::newRow("BackColor, unknown system colour") << QByteArray("BackColor") << 0x80000019u;
    QTest::newRow("ProgressColor, palette index") << QByteArray("ProgressColor") << 0x01000005u;
}

// A refused colour raises 380, Invalid property value, under the control's name. No readable
// property changes.
void tst_usrctlFillgauge::invalidColourIsRefused()
{
    QFETCH(QByteArray, property);
    QFETCH(quint32, color);

    auto gauge = makeGauge(QSize(200, 24));
    const QVariantMap before = propertiesOf(*gauge);
    const FillgaugeError error = raisedBy([&] {
        if (property == "BackColor")
            gauge->SetBackColor(color);
        else
            gauge->SetProgressColor(color);
    });
    // This is the same number and text as in errorTextsAreTheRuntimes.
    QCOMPARE(error.number(), 380);
    QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("usrctlFillgauge"));
    QCOMPARE(QString::fromStdString(error.description()), QStringLiteral("Invalid property value"));
    // Comparing every gauge property, not just the one written, also catches a partial change to
    // another property.
    QCOMPARE(propertiesOf(*gauge), before);
}

// Each row lists Enabled writes in order. greyed says whether the final colours are the system
// grey pair.
void tst_usrctlFillgauge::enabledOnlyChangesTheColours_data()
{
    QTest::addColumn<QList<bool>>("writes");
    QTest::addColumn<bool>("greyed");

    // One disable swaps in ButtonFace and InactiveBorder in place of the set colours.
    QTest::newRow("disable") << QList<bool>{false} << true;
    QTest::newRow("disable, enable") << QList<bool>{false, true} << false;
    QTest::newRow("disable, disable, enable") << QList<bool>{false, false, true} << false;
    // A second disable must not save the grey pair over the kept colours. The disable, disable,
    // enable row then gets the set colours back.
    QTest::newRow("disable, disable") << QList<bool>{false, false} << true;
    QTest::newRow("enable an enabled gauge") << QList<bool>{true} << false;
}

// The back and progress colours read back as greyed or as set. One notice is sent per write,
// repeats included, and the widget stays enabled in Qt's sense.
void tst_usrctlFillgauge::enabledOnlyChangesTheColours()
{
    QFETCH(QList<bool>, writes);
    QFETCH(bool, greyed);

    auto gauge = makeGauge(QSize(200, 24));
    gauge->SetBackColor(0x00C0FFFF);
    gauge->SetProgressColor(0x000000C0);
    QSignalSpy notices(gauge.get(), &usrctlFillgauge::PropertyChanged);
    for (const bool enabled : writes)
        gauge->SetEnabled(enabled);

    QCOMPARE(gauge->Enabled(), writes.last());
    // Reading BackColor while disabled gives the system colour value itself, not the colour the
    // palette resolves it to.
    QCOMPARE(gauge->BackColor(), greyed ? OleColor::ButtonFace : 0x00C0FFFFu);
    QCOMPARE(gauge->ProgressColor(), greyed ? OleColor::InactiveBorder : 0x000000C0u);
    // Every write is announced, even one that leaves Enabled as it was.
    QCOMPARE(notices.count(), writes.size());
    // Still a working widget: only the look changes.
    QVERIFY(gauge->isEnabled());
}

// A disabled gauge paints with the current palette's colours. The picture follows a palette change
// made after disabling.
void tst_usrctlFillgauge::disabledGaugeUsesThePalette()
{
    auto gauge = makeGauge(QSize(200, 24));
    gauge->SetShowStatus(false);
    gauge->SetMaxValue(60);
    gauge->SetValue(30);
    gauge->SetEnabled(false);

    // Active Button and Inactive Mid are the palette entries that ButtonFace and InactiveBorder
    // resolve to, per systemColoursComeFromThePalette.
    const QColor buttonFace = gauge->palette().color(QPalette::Active, QPalette::Button);
    const QColor border = gauge->palette().color(QPalette::Inactive, QPalette::Mid);
    QImage image = rendered(*gauge);
    // Column 150 lies past the half bar of 30 of 60, so it shows the back colour alone. Column 50
    // is under the bar.
    QCOMPARE(image.pixel(150, 12), buttonFace.rgb());
    // The bar is the not-XOR of the border colour over the button face, since the back colour is
    // not white.
    QCOMPARE(image.pixel(50, 12), notXorPen(border.rgb(), buttonFace.rgb()));

    // The system colours follow a new palette.
    QPalette palette = gauge->palette();
    // Only Button changes, so a match proves the back colour is looked up when painting, not fixed
    // at disable time.
    palette.setColor(QPalette::Button, QColor(200, 180, 160));
    gauge->setPalette(palette);
    image = rendered(*gauge);
    QCOMPARE(image.pixel(150, 12), qRgb(200, 180, 160));
}

// Each row pairs a system colour constant with the palette group and role it must resolve to.
void tst_usrctlFillgauge::systemColoursComeFromThePalette_data()
{
    QTest::addColumn<quint32>("oleColor");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("role");

    QTest::newRow("button face") << OleColor::ButtonFace << int(QPalette::Active) << int(QPalette::Button);
    QTest::newRow("inactive border") << OleColor::InactiveBorder << int(QPalette::Inactive) << int(QPalette::Mid);
    QTest::newRow("grey text") << OleColor::GrayText << int(QPalette::Disabled) << int(QPalette::Text);
}

// OleColor::toColor must pick exactly the expected entry from a palette whose every entry differs.
void tst_usrctlFillgauge::systemColoursComeFromThePalette()
{
    QFETCH(quint32, oleColor);
    QFETCH(int, group);
    QFETCH(int, role);

    // Distinct colours everywhere, so a wrong role cannot match by chance.
    QPalette palette;
    // Each group and role gets its own red value from a running counter. Any entry but the
    // expected one would differ.
    int shade = 0;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            palette.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(shade++, 100, 200));
    // This comparison fails if toColor reads any other group or role, because the palette was
    // filled with distinct values.
    QCOMPARE(OleColor::toColor(oleColor, palette),
             palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    // Plain colours are 0x00BBGGRR.
    QCOMPARE(OleColor::toColor(0x00336699, palette), QColor(0x99, 0x66, 0x33));
}

// A gauge with every property changed is saved to a bag and read into a second gauge, which must
// then show the same property values.
void tst_usrctlFillgauge::bagRoundTrip()
{
    auto saved = makeGauge(QSize(200, 24));
    QFont font(QStringLiteral("DejaVu Serif"), 11);
    font.setBold(true);
    saved->SetBackColor(0x00F0E0D0);
    saved->SetProgressColor(0x000000FF);
    saved->SetMaxValue(60);
    saved->SetValue(30);
    saved->SetShowStatus(false);
    saved->SetTextBefore(QStringLiteral("CPU"));
    saved->SetTextAfterProgress(QStringLiteral("used"));
    saved->SetFont(font);
    saved->SetBackwards(true);
    saved->SetHorizontal(false);
    saved->SetEnabled(false);

    // The bag keeps TextBefore under the key TextBeforeProgress, and the property name itself is
    // not a key.
    const QVariantMap bag = saved->WriteProperties();
    QCOMPARE(bag.value(QStringLiteral("TextBeforeProgress")), QVariant(QStringLiteral("CPU")));
    // A bag read ignores a TextBefore key, as textBeforeIsStoredAsTextBeforeProgress shows, so the
    // name must not appear here.
    QVERIFY(!bag.contains(QStringLiteral("TextBefore")));

    auto loaded = makeGauge(QSize(200, 24));
    loaded->ReadProperties(bag);
    QCOMPARE(propertiesOf(*loaded), propertiesOf(*saved));

    // A gauge with its defaults needs nothing in the bag but its font, which is
    // not the ambient one.
    auto plain = makeGauge(QSize(200, 24));
    // Value 0 matches what an empty bag gives, so it is left out of the bag.
    plain->SetValue(0);
    plain->SetMaxValue(100);
    // MaxValue is written twice. 1.5 differs from the 0 an empty bag gives, so MaxValue is the one
    // value besides Font that the bag must hold.
    plain->SetMaxValue(QVariant(1.5));
    // QVariantMap keys come sorted, so "Font" precedes "MaxValue". Font is written because the
    // gauge's default font is not the application's.
    QCOMPARE(plain->WriteProperties().keys(), (QStringList{QStringLiteral("Font"), QStringLiteral("MaxValue")}));
}

// Every property comes back as an empty bag gives it, whatever the gauge held before.
void tst_usrctlFillgauge::emptyBagGivesTheDefaults()
{
    auto gauge = makeGauge(QSize(200, 24));
    gauge->SetBackColor(0x00F0E0D0);
    gauge->SetProgressColor(0x000000FF);
    gauge->SetMaxValue(60);
    gauge->SetValue(30);
    gauge->SetShowStatus(false);
    gauge->SetTextBefore(QStringLiteral("CPU"));
    gauge->SetTextAfterProgress(QStringLiteral("used"));
    gauge->SetBackwards(true);
    gauge->SetHorizontal(false);
    gauge->SetEnabled(false);

    // An empty map sets each property to its bag default. Nothing set before survives the read.
    gauge->ReadProperties({});
    QCOMPARE(gauge->Enabled(), true);
    QCOMPARE(gauge->Value(), QVariant(0));
    // An empty bag gives MaxValue 0, not the empty QVariant a new gauge has.
    QCOMPARE(gauge->MaxValue(), QVariant(0));
    QCOMPARE(gauge->ShowStatus(), true);
    // A missing Font key brings the application font, not the gauge's own default font.
    QCOMPARE(gauge->Font(), QApplication::font());
    QCOMPARE(gauge->BackColor(), kWhite);
    QCOMPARE(gauge->ProgressColor(), kDarkBlue);
    QCOMPARE(gauge->Backwards(), false);
    QCOMPARE(gauge->Horizontal(), true);
    QCOMPARE(gauge->TextAfterProgress(), QString());
    QCOMPARE(gauge->TextBefore(), QString());
}

// Only the key TextBeforeProgress loads the text. A key named TextBefore is ignored, and
// TextBefore goes back to empty.
void tst_usrctlFillgauge::textBeforeIsStoredAsTextBeforeProgress_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("textBefore");

    QTest::newRow("TextBeforeProgress") << "TextBeforeProgress"
                                        << "CPU";
    // The read replaces the "old" text with empty, because the bag has no TextBeforeProgress key.
    QTest::newRow("TextBefore is not a key") << "TextBefore"
                                             << "";
}

// TextBefore is set to "old" first, so an empty result shows the read replaced it rather than
// leaving it.
void tst_usrctlFillgauge::textBeforeIsStoredAsTextBeforeProgress()
{
    QFETCH(QString, key);
    QFETCH(QString, textBefore);

    auto gauge = makeGauge(QSize(200, 24));
    gauge->SetTextBefore(QStringLiteral("old"));
    // The braces build a one-entry QVariantMap.
    gauge->ReadProperties({{key, QStringLiteral("CPU")}});
    QCOMPARE(gauge->TextBefore(), textBefore);
}

// A bag read stores values without validation, redraw, notice or greying. Enabling afterwards then
// has no saved colours to restore.
void tst_usrctlFillgauge::readingNeitherRedrawsNorGreys()
{
    auto gauge = makeGauge(QSize(200, 24));
    const QImage before = gauge->Picture();
    QSignalSpy notices(gauge.get(), &usrctlFillgauge::PropertyChanged);

    // Enabled false comes from the bag, yet the colours are not greyed. BackColor keeps the value
    // read, and ProgressColor stays at its default.
    gauge->ReadProperties({{QStringLiteral("Enabled"), false},
                           {QStringLiteral("MaxValue"), -5}, // not checked when read
                           {QStringLiteral("Value"), 30},
                           {QStringLiteral("BackColor"), 0x00C0FFFF}});
    // A bag read does not run SetMaxValue's positivity check, so -5 is kept.
    QCOMPARE(gauge->Enabled(), false);
    QCOMPARE(gauge->MaxValue(), QVariant(-5));
    QCOMPARE(gauge->BackColor(), 0x00C0FFFFu);
    QCOMPARE(gauge->ProgressColor(), kDarkBlue);
    // Equality shows the read drew no new picture.
    QVERIFY(gauge->Picture() == before);
    QCOMPARE(notices.count(), 0);

    // No colours were saved for it: enabling gives a new gauge's colours.
    gauge->SetEnabled(true);
    // Enabling finds no colours saved by a disable, so it gives a new gauge's white and dark blue.
    // The BackColor just read is replaced.
    QCOMPARE(gauge->BackColor(), kWhite);
    QCOMPARE(gauge->ProgressColor(), kDarkBlue);
}

// A colour bag entry may be a signed integer or numeric text. It is taken as the unsigned colour
// with the same bits.
void tst_usrctlFillgauge::bagTakesColoursAsSignedIntegers()
{
    auto gauge = makeGauge(QSize(200, 24));
    // The signed value has the same 32 bits as the unsigned ButtonFace constant that the check
    // below expects.
    gauge->ReadProperties({{QStringLiteral("BackColor"), qint32(-2147483633)}, // the button face
                           {QStringLiteral("ProgressColor"), QStringLiteral("255")}});
    // The check compares the bits the gauge stored, not the colour the palette resolves them to.
    QCOMPARE(gauge->BackColor(), OleColor::ButtonFace);
    QCOMPARE(gauge->ProgressColor(), 0x000000FFu);
}

// Each row pairs a bag holding one bad entry with the error number its read must raise.
void tst_usrctlFillgauge::badBagChangesNothing_data()
{
    QTest::addColumn<QVariantMap>("bag");
    QTest::addColumn<int>("number");

    // Every bad value stands after good ones, which must not be taken either.
    QTest::newRow("Enabled") << QVariantMap{{"Value", 10}, {"Enabled", "maybe"}} << 13;
    // An unknown colour kind from a bag gets the same 380 that SetBackColor raises.
    QTest::newRow("BackColor kind") << QVariantMap{{"Value", 10}, {"BackColor", 0x12345678}} << 380;
    // 1e12 cannot be held in 32 bits, so the read raises overflow 6.
    QTest::newRow("BackColor beyond 32 bits") << QVariantMap{{"Value", 10}, {"BackColor", 1e12}} << 6;
    QTest::newRow("ProgressColor") << QVariantMap{{"Value", 10}, {"ProgressColor", "blue"}} << 13;
    QTest::newRow("Font") << QVariantMap{{"Value", 10}, {"Font", 5}} << 13;
    QTest::newRow("TextBeforeProgress") << QVariantMap{{"Value", 10}, {"TextBeforeProgress", QVariantList{}}} << 13;
}

// A failed bag read must leave every property as before. Good entries read before the bad one must
// not be kept either.
void tst_usrctlFillgauge::badBagChangesNothing()
{
    QFETCH(QVariantMap, bag);
    QFETCH(int, number);

    auto gauge = makeGauge(QSize(200, 24));
    const QVariantMap before = propertiesOf(*gauge);
    // ReadProperties is expected to raise, and raisedBy hands back the error so its number and
    // source can be checked.
    const FillgaugeError error = raisedBy([&] { gauge->ReadProperties(bag); });
    QCOMPARE(error.number(), number);
    QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("usrctlFillgauge"));
    // Comparing all properties also catches the Value 10 from the bag being kept.
    QCOMPARE(propertiesOf(*gauge), before);
}

// Each row pairs an error number with the description fromNumber must give. Number 5 is not in the
// table and gets the generic text.
void tst_usrctlFillgauge::errorTextsAreTheRuntimes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("overflow") << 6 << "Overflow";
    QTest::newRow("out of memory") << 7 << "Out of memory";
    QTest::newRow("type mismatch") << 13 << "Type mismatch";
    QTest::newRow("invalid property value") << 380 << "Invalid property value";
    // The number is given as unsigned hex and cast to int. This is the same error
    // refusedMaxValueChangesNothing reads from ErrTotalValue.
    QTest::newRow("total value") << int(0x800403E9u) << "Total value must be a postive, non-zero value";
    // An unlisted number falls back to the generic object-defined text.
    QTest::newRow("anything else") << 5 << "Application-defined or object-defined error";
}

// A host shows these texts as its own run-time errors; they stay word for word.
void tst_usrctlFillgauge::errorTextsAreTheRuntimes()
{
    // Errors built from a bare number carry the source "Fillgauge", unlike the "usrctlFillgauge"
    // the control itself raises.
    QFETCH(int, number);
    QFETCH(QString, description);

    // Builds the error from the number alone, so the description must come from the table of
    // standard texts.
    const FillgaugeError error = FillgaugeError::fromNumber(number);
    QCOMPARE(error.number(), number);
    QCOMPARE(QString::fromStdString(error.description()), description);
    // The source is the library name here. The control's own errors carry the class name instead.
    QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("Fillgauge"));
    // what() joins number, source and description as "Error N (source): text", so the two texts
    // and the number must agree.
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Error %1 (Fillgauge): %2").arg(number).arg(description));
}

// With the widgets module in use, QTEST_MAIN creates a QApplication, which the gauges, grab() and
// fonts need. It then runs every slot of the class in declaration order.
QTEST_MAIN(tst_usrctlFillgauge)
#include "tst_usrctlFillgauge.moc"
