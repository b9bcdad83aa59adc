// The export dialog's widgets wired to its logic, and the import command, on
// the offscreen platform, with the file dialogs and message boxes answered by
// the test. The export's rules themselves are tested in tst_ExportController.

#include "controllers/ExportController.h"
#include "cryptoapi/aCryptAPI.h"
#include "exchange/ResultFile.h"
#include "rRegistry.h"
#include "runtime/RunState.h"
#include "support/FakeClock.h"
#include "support/FakePriorityControl.h"
#include "support/FakeSettingSwitch.h"
#include "support/FakeSystemInfo.h"
#include "vocabulary/StringTable.h"
#include "window/DialogSeams.h"
#include "window/frmExport.h"
#include "window/frmTester.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <deque>
#include <fstream>

#include <sys/stat.h>

using namespace velomark;
using namespace velomark::testing;

namespace {

// Answers the window's file dialogs from a queue and records what was asked. An empty queue
// returns an empty QString, the same answer as a cancel.
class FakeDialogs final : public DialogSeams {
public:
    std::deque<QString> answers; // the paths the user picks; "" cancels
    std::vector<QString> messages;
    std::vector<QString> titles;
    std::vector<QString> messageTitles;
    // These are overwritten on each save dialog, so after several dialogs they hold only the last
    // one's values.
    QString folder, filter, suffix; // of the last file dialog
    QString saveFileName(QWidget*, const QString& title, const QString& startFolder, const QString& fileFilter,
                         const QString& defaultSuffix) override
    {
        // Every title is recorded, so a test can check both which file dialogs opened and how
        // many.
        titles.push_back(title);
        folder = startFolder;
        filter = fileFilter;
        suffix = defaultSuffix;
        return take();
    }
    QString openFileName(QWidget*, const QString& title, const QString&, const QString&, const QString&) override
    {
        titles.push_back(title);
        return take();
    }
    void message(QWidget*, const QString& title, const QString& text, QMessageBox::Icon) override
    {
        messageTitles.push_back(title);
        messages.push_back(text);
    }

private:
    // Hands out the queued answers in order, one per dialog.
    QString take()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Gives frmTester fakes in place of system services. The priority control it hands out reports 1
// for both changes, and starting an external program does nothing.
class Services final : public TesterServices {
public:
    FakeSystemInfo info;
    FakePriorityControl priority;
    FakeSettingSwitch settingSwitch;
    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override
    {
        struct P final : PriorityControl {
            std::int32_t ChangeClassPriority(std::int32_t) override { return 1; }
            std::int32_t ChangeThreadPriority(std::int32_t) override { return 1; }
        };
        return std::make_unique<P>();
    }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override
    {
        return std::make_unique<NullSettingSwitch>();
    }
    void startExternalProgram(const std::string&, const std::string&) override { }
};

// Reads a value saved under ExportController's preferences key in HKEY_CURRENT_USER.
std::string saved(const char* value)
{
    return hivelink::rRegistry().RegQueryStringValue(hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey,
                                                     value);
}

void save(const char* value, const std::string& data)
{
    // Passes the key, the value name and the data to the registry as named strings.
    std::string key = ExportController::kPreferencesKey, name = value, d = data;
    hivelink::rRegistry().RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, name, d);
}

// Members are built in the order they are declared, so services and dialogs exist before frmTester
// uses them and are destroyed after it.
struct Window {
    Services services;
    FakeDialogs dialogs;
    std::unique_ptr<frmTester> window;
    Window() : window(std::make_unique<frmTester>(services, StartupInfo{true, 2}, &dialogs)) { }

    // Enables the Export action first, since a disabled QAction ignores trigger(). Returns null if
    // no frmExport dialog is open afterwards.
    frmExport* openExport()
    {
        window->action("mnuFile_Export")->setEnabled(true);
        window->action("mnuFile_Export")->trigger();
        return qobject_cast<frmExport*>(window->exportDialog());
    }
    // Text of the RESULT column in the row with that key.
    QString cell(const char* key) { return window->lvwTests().cell(key, "RESULT"); }
};

// Looks a child up by object name and returns null if there is none.
template <typename T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(name);
}

} // namespace

class TestFrmExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        StringTable::setLanguage(Language::English);
        // The static temporary folder lives until the program ends, and both variables point into
        // it before any test touches the registry or the crypto containers.
        static QTemporaryDir stores;
        qputenv("HIVELINK_STORE", stores.filePath("registry.db").toUtf8());
        qputenv("VELOMARK_CRYPTO_STORE", stores.filePath("containers").toUtf8());
    }
    void init()
    {
        // Resets the run state and deletes the saved username and e-mail, so each test starts
        // without preferences that an earlier test saved.
        runState() = RunState{};
        hivelink::rRegistry().RegDeleteThisValue(hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey,
                                                 ExportController::kUsernameValue);
        hivelink::rRegistry().RegDeleteThisValue(hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey,
                                                 ExportController::kEmailValue);
    }

    void dialogShowsTheMachine()
    {
        Window w;
        frmExport* dialog = w.openExport();
        QVERIFY(dialog);
        // While the export dialog is open the main window is disabled, and Cancel enables it
        // again.
        QVERIFY(!w.window->isEnabled());
        QCOMPARE(dialog->windowTitle(), QString("Export Results"));
        // The tree has six top-level nodes. The check below reads a node two levels below the
        // second of them.
        QCOMPARE(dialog->trvInfo()->topLevelItemCount(), 6);
        QCOMPARE(dialog->trvInfo()->topLevelItem(1)->child(1)->child(0)->text(0), QString("Beta"));
        child<QPushButton>(dialog, "cmdCancel")->click();
        QVERIFY(w.window->isEnabled());
    }

    // A fixed dialog, large enough for every caption in either language; in
    // German every caption is German.
    void fixedSizeAndCaptions_data()
    {
        // Each row gives the language and the title, Cancel caption and first tree node expected
        // in it.
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("firstNode");
        QTest::newRow("English") << false << "Export Results"
                                 << "Cancel"
                                 << "Operating System";
        QTest::newRow("German") << true << "Ergebnisse exportieren"
                                << "Abbrechen"
                                << "Betriebssystem";
    }
    void fixedSizeAndCaptions()
    {
        QFETCH(bool, german);
        QFETCH(QString, title);
        QFETCH(QString, cancel);
        QFETCH(QString, firstNode);
        // The language is set before the window is built and set back to English right after the
        // dialog opens, so the captions come from construction time and later tests see English.
        StringTable::setLanguage(german ? Language::German : Language::English);
        Window w;
        frmExport* dialog = w.openExport();
        StringTable::setLanguage(Language::English);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(child<QPushButton>(dialog, "cmdCancel")->text(), cancel);
        QCOMPARE(dialog->trvInfo()->topLevelItem(0)->text(0), firstNode);
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(dialog->minimumWidth() > 0);
        for (const char* name : {"chkAnonymous", "chkSave", "lblUsername", "lblEMAIL", "cmdExport", "cmdCancel"}) {
            auto* widget = child<QWidget>(dialog, name);
            // A widget narrower than its size hint would cut its caption.
            QVERIFY2(widget->width() >= widget->sizeHint().width(), name);
        }
        for (auto* frame : dialog->findChildren<QGroupBox*>())
            QVERIFY2(frame->width() >= frame->minimumSizeHint().width(), qPrintable(frame->objectName()));
        dialog->close();
    }

    void noUserGivesTheMessage()
    {
        Window w;
        frmExport* dialog = w.openExport();
        // A username of spaces only counts as no username.
        child<QLineEdit>(dialog, "txtUsername")->setText("   ");
        child<QPushButton>(dialog, "cmdExport")->click();
        QCOMPARE(w.dialogs.messages, std::vector<QString>{"Please select a Username."});
        // The message box carries the main window's title.
        QCOMPARE(w.dialogs.messageTitles, std::vector<QString>{w.window->windowTitle()});
        QVERIFY(w.dialogs.titles.empty()); // no file dialog
        // After the refusal the export dialog stays open.
        QVERIFY(w.window->exportDialog());
    }

    // Only an e-mail address is enough; the file is written and reads back.
    void exportWithOnlyAnEmail()
    {
        QTemporaryDir dir;
        Window w;
        frmExport* dialog = w.openExport();
        // The padded address must reach the file trimmed.
        child<QLineEdit>(dialog, "txtEMAIL")->setText(" ann@example.org ");
        w.dialogs.answers.push_back(dir.filePath("r.ptr"));
        child<QPushButton>(dialog, "cmdExport")->click();
        QVERIFY(w.dialogs.messages.empty());
        QCOMPARE(w.dialogs.titles.front(), QString("Export Velomark Test Result"));
        QCOMPARE(w.dialogs.filter, QString("Result File (*.ptr)"));
        QCOMPARE(w.dialogs.suffix, QString("ptr"));
        // The dialog is removed after the export returns, so the check waits for the event loop.
        QTRY_VERIFY(!w.window->exportDialog()); // unloaded after the export
        std::ifstream in(dir.filePath("r.ptr").toStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto lines = ResultFile::SplitLines(ResultFile::Decipher(bytes));
        QCOMPARE(lines.at(9), std::string("NAME    = "));
        QCOMPARE(lines.at(10), std::string("EMAIL   = ann@example.org"));
    }

    // Staying anonymous disables the user's controls and greys every node of
    // the tree; leaving it enables them and blackens the nodes again.
    void anonymousGreysTheUserControls()
    {
        // Clicking twice checks the box and then clears it, and after each click the enabled state
        // and node colours are checked.
        Window w;
        frmExport* dialog = w.openExport();
        auto* anonymous = child<QCheckBox>(dialog, "chkAnonymous");
        const QStringList userControls
            = {"chkSave", "frameInfo", "trvInfo", "lblUsername", "lblEMAIL", "txtUsername", "txtEMAIL"};
        // The expected grey is the palette's text colour for the disabled state.
        const QColor grey = dialog->palette().color(QPalette::Disabled, QPalette::Text);
        for (const bool checked : {true, false}) {
            anonymous->click();
            QCOMPARE(anonymous->isChecked(), checked);
            for (const QString& name : userControls)
                QVERIFY2(child<QWidget>(dialog, name.toUtf8().constData())->isEnabled() == !checked, qPrintable(name));
            int nodes = 0;
            for (QTreeWidgetItemIterator it(dialog->trvInfo()); *it; ++it, ++nodes)
                QCOMPARE((*it)->foreground(0).color(), checked ? grey : QColor(Qt::black));
            // More than the six top-level nodes were visited, so child nodes were coloured too.
            QVERIFY(nodes > 6);
        }
        // Export and the options frame stay enabled in both states.
        QVERIFY(child<QWidget>(dialog, "cmdExport")->isEnabled());
        QVERIFY(child<QWidget>(dialog, "frameOptions")->isEnabled());
    }

    // Save Preferences and the text boxes reach the logic, and the saved
    // values come back trimmed into the boxes on the next open.
    void preferencesShownTrimmed()
    {
        // The first window is closed at the end of its block before the registry is read.
        QTemporaryDir dir;
        {
            Window w;
            frmExport* dialog = w.openExport();
            child<QLineEdit>(dialog, "txtUsername")->setText("  Ann  ");
            child<QLineEdit>(dialog, "txtEMAIL")->setText(" ann@example.org");
            child<QCheckBox>(dialog, "chkSave")->setChecked(true);
            w.dialogs.answers.push_back(dir.filePath("r.ptr"));
            child<QPushButton>(dialog, "cmdExport")->click();
        }
        // The username was saved trimmed.
        QCOMPARE(saved(ExportController::kUsernameValue), std::string("Ann"));
        // Writes a padded e-mail straight to the registry, so the next open must trim it when it
        // loads.
        save(ExportController::kEmailValue, "  padded@example.org  ");
        Window w;
        frmExport* dialog = w.openExport();
        QCOMPARE(child<QLineEdit>(dialog, "txtUsername")->text(), QString("Ann"));
        QCOMPARE(child<QLineEdit>(dialog, "txtEMAIL")->text(), QString("padded@example.org"));
    }

    // A run, an export, an import into a fresh window: the same category and
    // the same 22 result texts, and Export is disabled again.
    void roundTripThroughTheWindow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("round.ptr");
        std::vector<QString> texts;
        {
            Window w;
            FakeClock clock(DateTime::fromParts(2026, 12, 12, 10, 0, 0));
            clock.advanceOnYield(1);
            // Selects the VB tests and starts a run, which enables Export.
            w.window->findChild<QRadioButton*>("optVBTests")->click();
            w.window->findChild<QPushButton*>("cmdStart")->click();
            QVERIFY(w.window->action("mnuFile_Export")->isEnabled());
            w.window->action("mnuFile_Export")->trigger();
            auto* dialog = qobject_cast<frmExport*>(w.window->exportDialog());
            child<QLineEdit>(dialog, "txtUsername")->setText("Ann");
            w.dialogs.answers.push_back(path);
            child<QPushButton>(dialog, "cmdExport")->click();
            // Collects RESULT for every Test row, in catalogue order, to compare after the import.
            for (const auto& row : Catalogue::rows())
                if (row.kind == RowKind::Test)
                    texts.push_back(w.window->lvwTests().cell(std::string(row.key), "RESULT"));
            QVERIFY(texts[15].toInt() > 0); // VBBYTE ran
        }
        Window fresh;
        fresh.dialogs.answers.push_back(path);
        // Export is enabled before the import, so the check below shows that the import disables
        // it.
        fresh.window->action("mnuFile_Export")->setEnabled(true);
        fresh.window->action("mnuFile_Import")->trigger();
        QVERIFY(fresh.dialogs.messages.empty());
        QVERIFY(fresh.window->findChild<QRadioButton*>("optVBTests")->isChecked());
        QVERIFY(fresh.window->action("mnuTests_VB")->isChecked());
        QVERIFY(!fresh.window->action("mnuFile_Export")->isEnabled());
        std::size_t i = 0;
        for (const auto& row : Catalogue::rows())
            if (row.kind == RowKind::Test)
                QCOMPARE(fresh.window->lvwTests().cell(std::string(row.key), "RESULT"), texts[i++]);
    }

    // Cancelling the open dialog, or a blank name, ends the import silently.
    void importCancelChangesNothing_data()
    {
        // A null QString is a cancel. Three spaces is a name that is blank after trimming.
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << QString();
        QTest::newRow("blank name") << QString("   ");
    }
    void importCancelChangesNothing()
    {
        QFETCH(QString, answer);
        Window w;
        w.dialogs.answers.push_back(answer);
        w.window->action("mnuFile_Export")->setEnabled(true);
        w.window->action("mnuFile_Import")->trigger();
        // Exactly one open dialog was shown, and nothing else was asked.
        QCOMPARE(w.dialogs.titles, std::vector<QString>{"Import Velomark Test"});
        QVERIFY(w.dialogs.messages.empty());
        QVERIFY(w.window->action("mnuFile_Export")->isEnabled());
        // MATHADD still holds its initial "0".
        QCOMPARE(w.cell("MATHADD"), QString("0"));
    }

    // Files that fail: the import's message, and what the list keeps afterwards.
    void importFailures_data()
    {
        // A null raw means plain is enciphered and written. A non-null raw, even an empty one, is
        // written as it is.
        QTest::addColumn<QByteArray>("plain"); // enciphered with the file description
        QTest::addColumn<QByteArray>("raw"); // written as it is
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mathAdd"); // MATHADD's cell afterwards
        // A valid text whose unknown key sits between two known ones.
        const QByteArray valid = QByteArray::fromStdString(ResultFile::BuildText(
            std::nullopt, "", "", Selection::Math, {{"MATHADD", "77"}, {"NOSUCHKEY", "1"}, {"MATHPI", "5"}}));
        // The import stops at NOSUCHKEY. MATHADD, read before it, keeps 77, and MATHPI after it is
        // never set.
        QTest::newRow("unknown key: written before it stays")
            << valid << QByteArray() << "Number: 35601\r\nDescription: Element not found"
            << "77";
        // QByteArray("") is empty but not null, so this row writes a file of zero bytes instead of
        // enciphering plain.
        QTest::newRow("empty file") << QByteArray() << QByteArray("")
                                    << "Number: 9\r\nDescription: Subscript out of range"
                                    << "0";
        QTest::newRow("fewer than 11 lines") << QByteArray("Velomark Result File (Version 1.00.0000)\r\nx\r\n")
                                             << QByteArray() << "Number: 9\r\nDescription: Subscript out of range"
                                             << "0";
        // Deciphered with the wrong key the text has too few lines for the check.
        QTest::newRow("another password")
            << QByteArray() << QByteArray::fromStdString(aCryptAPI().EncryptString(valid.toStdString(), "Other"))
            << "Number: 9\r\nDescription: Subscript out of range"
            << "0";
        // Overwrites the first 8 characters of the header line with "Whatever".
        QTest::newRow("wrong header") << QByteArray::fromStdString(
            std::string(valid.constData()).replace(0, 8, "Whatever"))
                                      << QByteArray() << "Number: 0 \r\nDescription: Wrong File-Format."
                                      << "0";
    }
    void importFailures()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, raw);
        QFETCH(QString, message);
        QFETCH(QString, mathAdd);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.ptr");
        {
            std::ofstream out(path.toStdString(), std::ios::binary);
            // Chooses between the two columns: a null raw means encipher plain, anything else is
            // written as it is.
            const std::string bytes = raw.isNull() ? ResultFile::Encipher(plain.toStdString()) : raw.toStdString();
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        Window w;
        w.dialogs.answers.push_back(path);
        w.window->action("mnuFile_Import")->trigger();
        // Exactly one message is shown, and it must match the row.
        QCOMPARE(w.dialogs.messages, std::vector<QString>{message});
        QCOMPARE(w.cell("MATHADD"), mathAdd);
    }

    // What is not a result file is refused before it is read, naming the
    // path in the import's message; a FIFO does not hang the window and a
    // file over 1 MiB is not read.
    void importRefusesWhatIsNoResultFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("description"); // after the path
        QTest::newRow("folder") << "folder"
                                << " is a folder, not a result file";
        QTest::newRow("fifo") << "fifo"
                              << " is a named pipe (FIFO), not a result file";
        QTest::newRow("2 MiB") << "large"
                               << " is larger than a result file can be (at most 1 MiB)";
    }
    void importRefusesWhatIsNoResultFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        QTemporaryDir dir;
        const QString path = dir.filePath("r.ptr");
        // Puts a folder, a FIFO with mode 0600, or a file of 2 << 20 = 2097152 bytes at the chosen
        // path.
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("r.ptr"));
        else if (kind == "fifo")
            QVERIFY(::mkfifo(path.toLocal8Bit().constData(), 0600) == 0);
        else
            std::ofstream(path.toStdString(), std::ios::binary) << std::string(2 << 20, 'x');
        Window w;
        w.window->action("mnuFile_Export")->setEnabled(true);
        w.dialogs.answers.push_back(path);
        w.window->action("mnuFile_Import")->trigger();
        // Number 75, the path, then the row's description.
        QCOMPARE(w.dialogs.messages,
                 std::vector<QString>{"Number: 75\r\nDescription: Path/File access error: " + path + description});
        // The refused import leaves Export enabled and MATHADD at its initial "0".
        QVERIFY(w.window->action("mnuFile_Export")->isEnabled());
        QCOMPARE(w.cell("MATHADD"), QString("0"));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestFrmExport)
#include "tst_frmExport.moc"
