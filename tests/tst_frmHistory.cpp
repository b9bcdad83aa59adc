// The history window and File > Save Results on the offscreen platform: the
// table, Delete after the question, a damaged history's message in place of
// the table, and the main window's File entries that open them.

#include "runtime/RunState.h"
#include "support/FakePriorityControl.h"
#include "support/FakeSettingSwitch.h"
#include "support/FakeSystemInfo.h"
#include "support/HistoryFixture.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"
#include "window/frmHistory.h"
#include "window/frmSaveResults.h"
#include "window/frmTester.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace velomark;
using namespace velomark::testing;

namespace {

// Answers the windows' questions and file dialogs instead of a user.
class AnsweringDialogs final : public DialogSeams {
public:
    // Value every question() returns; true lets Delete go ahead after its question.
    bool answer = true;
    // Returned by every saveFileName() call; set it before pressing a button that asks for a file,
    // and a file is written there.
    QString savePath;
    // Text of each question asked, in order, so a test can compare the exact wording the window
    // used.
    QStringList questions;
    // Filter of each save dialog, kept to check which format Export offers.
    QStringList filters;
    // Text of each message box; mainWindowEntries expects this to stay empty through two runs and
    // a save.
    QStringList messages;
    // No dialog is shown: the filter is recorded and savePath is given back at once.
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& filter, const QString&) override
    {
        filters << filter;
        return savePath;
    }
    // Gives back a default-constructed QString; none of these tests opens a file.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    void message(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override { messages << text; }
    // Records the text, ignores the title and button captions, and answers with answer.
    bool question(QWidget*, const QString&, const QString& text, const QString&, const QString&) override
    {
        questions << text;
        return answer;
    }
};

// Services for frmTester in mainWindowEntries: fake system info, priority control and setting
// switch, no external program, and suite calls that report a fixed count.
class FakeServices final : public TesterServices {
public:
    FakeSystemInfo info;
    SystemInfo& systemInfo() override { return info; }
    // Each call makes a new fake, which the window then owns through the unique_ptr.
    std::unique_ptr<PriorityControl> createPriorityControl() override
    {
        return std::make_unique<FakePriorityControl>();
    }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override
    {
        return std::make_unique<FakeSettingSwitch>();
    }
    void startExternalProgram(const std::string&, const std::string&) override { }
    // Points at the member suites, so the pointer is good only while this object lives; in
    // mainWindowEntries it is declared before the window and so is destroyed after it.
    SuiteCalls* suiteCalls() override { return &suites; }

    // Every suite call reports 42, whatever row, thread count, gauge or time it is given, so a run
    // completes without benchmark work.
    struct Counting final : SuiteCalls {
        std::int32_t call(const CatalogueRow&, int, ProgressGauge&, const DateTime&) override { return 42; }
    } suites;
};

// Finds a descendant by object name, converted from Latin-1; it gives nullptr when no child has
// that name.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class TestFrmHistory : public QObject {
    Q_OBJECT
private slots:
    // The static QTemporaryDir lives until the process ends, so the store path stays valid for
    // every test function that follows.
    void initTestCase()
    {
        // No name or address saved by another test's export.
        static QTemporaryDir stores;
        qputenv("HIVELINK_STORE", stores.filePath("registry.db").toUtf8());
    }
    // Runs before each test function, so a run or language left by one test does not reach the
    // next.
    void init()
    {
        runState() = RunState{};
        StringTable::setLanguage(Language::English);
    }

    // The table of a history of two runs; selecting one enables Delete,
    // which asks and then deletes it.
    void tableAndDelete()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("history.sqlite").toStdString();
        // The history used below: two runs, the second in precise mode with a score of 1234.6.
        writeTwoRunHistory(path);
        AnsweringDialogs dialogs;
        // frmHistory reads the file in its constructor, so the table is already filled on the next
        // line.
        frmHistory window(nullptr, path, dialogs);
        QTreeWidget* table = window.lvwRuns();
        QCOMPARE(table->topLevelItemCount(), 2);
        QCOMPARE(table->headerItem()->text(4), QString("Score"));
        QCOMPARE(table->topLevelItem(1)->text(2), QString("precise"));
        // Column 4 holds the score, shown with one decimal.
        QCOMPARE(table->topLevelItem(1)->text(4), QString("1234.6"));
        QCOMPARE(window.problemText(), QString());
        auto* remove = child<QPushButton>(window, control::cmdDelete);
        // With no row selected Delete stays disabled.
        QVERIFY(!remove->isEnabled());

        table->setCurrentItem(table->topLevelItem(0));
        QVERIFY(remove->isEnabled());
        QVERIFY(child<QPushButton>(window, control::cmdExportRun)->isEnabled());
        // The click asks first; since dialogs.answer is true the run is deleted.
        remove->click();
        QCOMPARE(dialogs.questions, QStringList{"Delete run 1 from the history? This cannot be undone."});
        QCOMPARE(table->topLevelItemCount(), 1);
        // The run left is the one whose column 0 shows 2.
        QCOMPARE(table->topLevelItem(0)->text(0), QString("2"));
        // Deleting the selected row leaves no selection, so Delete is disabled again.
        QVERIFY(!remove->isEnabled());

        // Export goes through the file dialog with the open format's filter.
        table->setCurrentItem(table->topLevelItem(0));
        // Must be set before the click, since the export writes to whatever saveFileName gives
        // back.
        dialogs.savePath = folder.filePath("run.json");
        child<QPushButton>(window, control::cmdExportRun)->click();
        QCOMPARE(dialogs.filters, QStringList{"Velomark result (*.json)"});
        QVERIFY(QFile::exists(dialogs.savePath));
    }

    // A damaged history: the message where the table was, the commands off,
    // the file untouched by Refresh.
    void damagedHistory()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("history.sqlite");
        // Bytes that are not a valid history; the check at the end compares the file against them.
        const QByteArray bytes = "not a history\n";
        {
            // The inner scope closes the QFile, so the bytes are on disk before frmHistory opens
            // the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        AnsweringDialogs dialogs;
        frmHistory window(nullptr, path.toStdString(), dialogs);
        // QVERIFY2 prints the problem text if it does not name the file.
        QVERIFY2(window.problemText().contains(path), qPrintable(window.problemText()));
        QCOMPARE(window.lvwRuns()->topLevelItemCount(), 0);
        QVERIFY(!child<QPushButton>(window, control::cmdDelete)->isEnabled());
        // Refresh reads the file again; the message must still be there afterwards.
        child<QPushButton>(window, control::cmdRefresh)->click();
        QVERIFY(!window.problemText().isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Opening and refreshing left the damaged bytes exactly as written.
        QCOMPARE(file.readAll(), bytes);
    }

    // File > Save Results is off until a run ends by itself; then it opens
    // the dialog, whose preview follows the fields and is what Save writes.
    // File > History opens the history window, which shows the run.
    void mainWindowEntries()
    {
        QTemporaryDir folder;
        const QString history = folder.filePath("history.sqlite");
        // The environment variable and setHistoryPath both point at the same temporary file.
        qputenv("VELOMARK_HISTORY", history.toUtf8());
        AnsweringDialogs dialogs;
        FakeServices services;
        // Same startup as tst_frmTester's default fixture: the NT flag set and two processors.
        frmTester window(services, {true, 2}, &dialogs);
        // One-second calls keep the run short; Save Results is enabled even though these calls are
        // not a minute long.
        window.controller().setCallDuration(DateTime::timeSerial(0, 0, 1));
        window.controller().results().setHistoryPath(history.toStdString());
        QAction* save = window.action(control::mnuFile_SaveResults);
        QCOMPARE(save->text(), QString::fromUtf8("Save Results…"));
        QVERIFY(!save->isEnabled());
        window.controller().mnuTestsSelect(Selection::Math);
        // The click returns only after the run is over, which the next check relies on.
        child<QPushButton>(window, control::cmdStart)->click();
        QVERIFY(save->isEnabled());

        save->trigger();
        auto* dialog = qobject_cast<frmSaveResults*>(window.saveResultsDialog());
        QVERIFY(dialog);
        // While the save dialog is open the main window takes no input.
        QVERIFY(!window.isEnabled());
        auto* preview = child<QPlainTextEdit>(*dialog, control::txtPreview);
        QVERIFY(preview->isReadOnly());
        QVERIFY(preview->toPlainText().contains("\"mode\": \"classic\""));
        child<QLineEdit>(*dialog, control::txtName)->setText("Ann");
        // The preview is rebuilt as the name field changes, with no separate refresh needed.
        QVERIFY(preview->toPlainText().contains("\"name\": \"Ann\""));
        child<QCheckBox>(*dialog, control::chkAnonymousResult)->setChecked(true);
        QVERIFY(!preview->toPlainText().contains("Ann"));
        QVERIFY(!child<QLineEdit>(*dialog, control::txtName)->isEnabled());
        dialogs.savePath = folder.filePath("run.json");
        // Taken before Save, so the written file can be compared with the preview byte for byte.
        const QByteArray shown = preview->toPlainText().toUtf8();
        child<QPushButton>(*dialog, control::cmdSave)->click();
        QFile written(dialogs.savePath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), shown);
        // QTRY_VERIFY keeps processing events until the dialog reference is cleared.
        QTRY_VERIFY(!window.saveResultsDialog());
        QVERIFY(window.isEnabled());

        window.action(control::mnuFile_History)->trigger();
        frmHistory* runs = window.historyWindow();
        QVERIFY(runs);
        // The one run just finished appears in the history; column 3 holds the selected tests.
        QCOMPARE(runs->lvwRuns()->topLevelItemCount(), 1);
        QCOMPARE(runs->lvwRuns()->topLevelItem(0)->text(3), QString("math"));
        // The next run shows in the open window.
        child<QPushButton>(window, control::cmdStart)->click();
        // A window that is already open picks up the new run with no Refresh.
        QCOMPARE(runs->lvwRuns()->topLevelItemCount(), 2);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestFrmHistory)
#include "tst_frmHistory.moc"
