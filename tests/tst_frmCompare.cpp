// The compare window's widgets wired to its logic on the offscreen platform:
// the table and the chart of two results, the chart saved as a picture, a
// result that cannot be read, and the main window's File > Compare entry.
// The comparison's rules are tested in tst_Comparison, the window's logic in
// tst_CompareController.

#include "results/ComparisonChart.h"
#include "runtime/RuntimeError.h"
#include "support/SmallDocuments.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"
#include "window/frmCompare.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <map>

using namespace velomark;
using namespace velomark::testing;

namespace {

class FakeDialogs final : public DialogSeams {
public:
    std::deque<QString> answers; // the paths the user picks; none left cancels
    std::vector<QString> messages;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return take();
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return take();
    }
    void message(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override
    {
        messages.push_back(text);
    }

private:
    QString take()
    {
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Two precise math results, the second faster in Basic Add.
std::map<std::string, QJsonObject> results()
{
    return {
        {"before.json",
         document("precise", {test("MATHADD", {rateCall(100, 98, 102)}), test("MATHPI", {rateCall(50, 49, 51)})})},
        {"after.json",
         document("precise", {test("MATHADD", {rateCall(125, 123, 127)}), test("MATHPI", {rateCall(50, 49, 51)})})},
    };
}

struct Fixture {
    FakeDialogs dialogs;
    std::map<std::string, QJsonObject> files = results();
    frmCompare window{dialogs,
                      [this](const std::string& item) {
                          const auto found = files.find(item);
                          if (found == files.end())
                              throw RuntimeError(53, "test", "File not found: " + item);
                          return ComparedResult{item, found->second};
                      },
                      [] { return std::vector<RunSummary>(); }};
};

// How many pixels of the picture are far from white.
int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++inked;
    return inked;
}

} // namespace

class TestFrmCompare : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StringTable::setLanguage(Language::English); }

    void tableAndChartOfTwoResults()
    {
        Fixture f;
        f.dialogs.answers = {"before.json", "after.json"};
        QTest::mouseClick(f.window.findChild<QPushButton*>(control::cmdAddFile), Qt::LeftButton);
        QTest::mouseClick(f.window.findChild<QPushButton*>(control::cmdAddFile), Qt::LeftButton);
        QVERIFY(f.dialogs.messages.empty());

        QTableWidget* table = f.window.table();
        // Two tests, the math mean and the overall mean.
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("faster by 25.0% (±4.5%)"));
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("within noise (+0.0%)"));

        auto* category = f.window.findChild<QComboBox*>(control::cboChart);
        QCOMPARE(category->count(), 1); // no traces in these results
        QCOMPARE(category->currentText(), QStringLiteral("math"));
        QVERIFY(f.window.chart()->renderer()->isValid());
        QCOMPARE(f.window.controller().chart(),
                 ComparisonChart::categorySvg(*f.window.controller().comparison(), "math"));
    }

    void chartSavedAsPng()
    {
        Fixture f;
        QTemporaryDir dir;
        f.window.controller().add("before.json");
        f.window.controller().add("after.json");
        const QString png = dir.filePath("chart.png");
        f.dialogs.answers = {png};
        QTest::mouseClick(f.window.findChild<QPushButton*>(control::cmdSaveChart), Qt::LeftButton);
        QVERIFY(f.dialogs.messages.empty());
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY2(inkedPixels(image) > 500, "the picture is blank");
    }

    void aResultThatCannotBeReadIsSaid()
    {
        Fixture f;
        f.dialogs.answers = {"gone.json"};
        QTest::mouseClick(f.window.findChild<QPushButton*>(control::cmdAddFile), Qt::LeftButton);
        QCOMPARE(f.dialogs.messages, std::vector<QString>{QStringLiteral("File not found: gone.json")});
        QCOMPARE(f.window.table()->rowCount(), 0);
        QVERIFY(!f.window.findChild<QPushButton*>(control::cmdSaveReport)->isEnabled());
    }
};

QTEST_MAIN(TestFrmCompare)
#include "tst_frmCompare.moc"
