// Shows the gauge's looks side by side: the four directions of growth and a
// disabled gauge. With --screenshot FILE.png it saves the window and ends.
#include <fillgauge/OleColor.h>
#include <fillgauge/usrctlFillgauge.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

using fillgauge::OleColor;
using fillgauge::usrctlFillgauge;

namespace {

// Adds a captioned gauge as row row of grid, with the caption right-aligned in column 0 and the
// fixed-size gauge in column 1. The window that owns the grid becomes the parent of both widgets.
usrctlFillgauge* addGauge(QGridLayout* grid, int row, const QString& caption, QSize size)
{
    auto* gauge = new usrctlFillgauge;
    gauge->setFixedSize(size);
    grid->addWidget(new QLabel(caption), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(gauge, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // Every demo gauge runs to 60, so each SetValue below is out of 60: a value of 30 fills half.
    gauge->SetMaxValue(60);
    return gauge;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the looks of the Fillgauge gauge."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Save the window as a PNG file and end."), QStringLiteral("file"));
    parser.addOption(screenshot);
    // For --help or an unknown option, the parser ends the program here.
    parser.process(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Fillgauge"));
    // Given the window, the grid becomes its layout, so the gauges and labels added to it become
    // the window's children and are destroyed with it when main returns.
    auto* grid = new QGridLayout(&window);
    const QSize wide(260, 22);
    const QSize tall(60, 120);

    usrctlFillgauge* left = addGauge(grid, 0, QStringLiteral("From the left"), wide);
    left->SetValue(30);

    usrctlFillgauge* right = addGauge(grid, 1, QStringLiteral("From the right"), wide);
    right->SetBackwards(true);
    // Only this row shows texts around the progress and a changed progress colour.
    right->SetTextBefore(QStringLiteral("CPU 1"));
    right->SetTextAfterProgress(QStringLiteral("used"));
    right->SetProgressColor(0x0000FF00);
    right->SetValue(27);

    usrctlFillgauge* bottom = addGauge(grid, 2, QStringLiteral("From the bottom"), tall);
    bottom->SetHorizontal(false);
    bottom->SetProgressColor(0x000080FF);
    bottom->SetValue(40);

    usrctlFillgauge* top = addGauge(grid, 3, QStringLiteral("From the top"), tall);
    top->SetHorizontal(false);
    top->SetBackwards(true);
    top->SetValue(20);

    usrctlFillgauge* disabled = addGauge(grid, 4, QStringLiteral("Disabled"), wide);
    disabled->SetValue(30);
    // Disabled after its value is set, so this gauge shows the same half fill as the first row, in
    // its disabled look.
    disabled->SetEnabled(false);

    window.show();
    // Without --screenshot, the window runs as usual until it is closed.
    if (!parser.isSet(screenshot))
        return app.exec();

    // Lets the shown window be laid out and painted before it is grabbed.
    QApplication::processEvents();
    const QString file = parser.value(screenshot);
    // A failed save names the file on stderr and ends the program with status 1.
    if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
