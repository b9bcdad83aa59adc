// The export dialog's logic without widgets: loading the tree and the saved
// preferences, the anonymous switch, and the Export command with its user
// check, starting folder, file, preferences and errors.

#include "controllers/ExportController.h"
#include "controllers/rListview.h"
#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "platform/FileSystem.h"
#include "rRegistry.h"
#include "support/FakeSystemInfo.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <optional>

using namespace velomark;
using velomark::testing::FakeSystemInfo;

namespace {

// The dialog's controls as the test sets and reads them.
class FakeExportView final : public ExportView {
public:
    // One node as the controller added it; an empty parent marks a top-level node.
    struct Node {
        std::string parent, key, text;
    };
    // Title and starting folder of one save dialog, recorded in the order they were shown.
    struct SaveDialog {
        std::string title, folder;
    };

    std::string name, mail;
    bool anonymousChecked = false;
    bool saveChecked = false;
    // The last state set for each control name; only controls the controller touched appear, so a
    // whole-map comparison also catches extra ones.
    std::map<std::string, bool> enabled;
    std::vector<Node> nodes;
    // Stays empty until the controller sets a colour.
    std::optional<std::uint32_t> nodeColor;
    std::deque<std::string> answers; // the paths the user picks; "" (or none left) cancels
    std::vector<SaveDialog> saveDialogs;
    std::vector<std::string> messages;
    // Counts unload calls; 1 means the dialog closed after a finished export, 0 that it stayed
    // open.
    int unloads = 0;

    std::string userName() const override { return name; }
    void setUserName(const std::string& text) override { name = text; }
    std::string email() const override { return mail; }
    void setEmail(const std::string& text) override { mail = text; }
    bool anonymous() const override { return anonymousChecked; }
    bool savePreferences() const override { return saveChecked; }
    void setControlEnabled(const std::string& control, bool on) override { enabled[control] = on; }
    InfoTree& infoTree() override { return tree_; }
    void setInfoTextColor(std::uint32_t color) override { nodeColor = color; }
    // Every call is recorded, even a cancelled one, before the next queued answer is taken.
    std::string chooseSaveFile(const std::string& title, const std::string& folder) override
    {
        saveDialogs.push_back({title, folder});
        if (answers.empty())
            return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void unload() override { ++unloads; }

private:
    // Writes into the view's nodes through a reference, so what the controller adds through
    // infoTree() is seen in nodes.
    struct Tree final : InfoTree {
        std::vector<Node>& nodes;
        explicit Tree(std::vector<Node>& n) : nodes(n) { }
        void clear() override { nodes.clear(); }
        void addNode(const std::string& parent, const std::string& key, const std::string& text) override
        {
            nodes.push_back({parent, key, text});
        }
    };
    // nodes is declared earlier, so it exists before tree_ binds to it.
    Tree tree_{nodes};
};

// A loaded controller over a fake machine, with Math selected and two results.
struct Export {
    // Declared before controller, since members are built in order and the controller is given
    // info.
    FakeSystemInfo info;
    FakeExportView view;
    ExportController controller{
        view,
        {info, 2, [] { return Selection::Math; },
         [] {
             // MATHPI has only a blank value; writesTheFile reads back MATHADD alone, so the blank
             // result is not written.
             return std::vector<std::pair<std::string, std::string>>{{"MATHADD", "77"}, {"MATHPI", " "}};
         }}};
    // Each test starts from a loaded dialog, tree filled and preferences read.
    Export() { controller.Form_Load(); }
};

// Reads one value under the export preferences key; a value that is not there reads as an empty
// string, which the tests compare against.
std::string saved(const char* value)
{
    return hivelink::rRegistry().RegQueryStringValue(hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey,
                                                     value);
}

void save(const char* value, const std::string& data)
{
    std::string key = ExportController::kPreferencesKey, name = value, d = data;
    hivelink::rRegistry().RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, name, d);
}

// Deletes one saved value; init calls it so each test starts with neither name nor address saved.
void forget(const char* value)
{
    hivelink::rRegistry().RegDeleteThisValue(hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey, value);
}

// Reads the raw bytes, deciphers them and splits them into lines; the tests pick lines by
// position, 3 for the machine, 9 for the name, 10 for the address.
std::vector<std::string> fileLines(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ResultFile::SplitLines(ResultFile::Decipher(bytes));
}

} // namespace

class TestExportController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // English, so the titles and messages compare with the English texts below.
        StringTable::setLanguage(Language::English);
        // Static, so the folder lasts for the whole run; both stores are pointed into it before
        // any test touches them.
        static QTemporaryDir stores;
        qputenv("HIVELINK_STORE", stores.filePath("registry.db").toUtf8());
        qputenv("VELOMARK_CRYPTO_STORE", stores.filePath("containers").toUtf8());
    }
    void init()
    {
        // Runs before each test, so a value saved by one test cannot show up in the next.
        forget(ExportController::kUsernameValue);
        forget(ExportController::kEmailValue);
    }

    void loadBuildsTheTree()
    {
        Export e;
        std::vector<std::string> top;
        for (const auto& node : e.view.nodes)
            if (node.parent.empty())
                top.push_back(node.text);
        QCOMPARE(top,
                 (std::vector<std::string>{"Operating System", "Processor Information", "Memory Information",
                                           "Graphic Information", "Harddisk Information", "CD-ROM/DVD Information"}));
        const auto os = std::find_if(e.view.nodes.begin(), e.view.nodes.end(),
                                     [](const auto& node) { return node.key == "OSNAME"; });
        QVERIFY(os != e.view.nodes.end());
        QCOMPARE(os->parent, std::string("OSINFO"));
        // The fake machine's values fill the text; with no service pack the label stays and its
        // value is empty.
        QCOMPARE(os->text, std::string("Test System (2600, Service Pack )"));
    }

    // Saved values come back trimmed; an empty or blank one leaves the box as it was.
    void loadShowsThePreferences_data()
    {
        QTest::addColumn<QString>("savedName"); // null: no value saved
        QTest::addColumn<QString>("savedEmail");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        // With nothing saved both boxes keep what was typed.
        QTest::newRow("nothing saved") << QString() << QString() << "typed"
                                       << "typed";
        QTest::newRow("padded") << "  Ann  "
                                << " ann@example.org"
                                << "Ann"
                                << "ann@example.org";
        // A saved name of blanks leaves the name box alone while the saved address is still used.
        QTest::newRow("blank name") << "   "
                                    << "ann@example.org"
                                    << "typed"
                                    << "ann@example.org";
    }
    void loadShowsThePreferences()
    {
        QFETCH(QString, savedName);
        QFETCH(QString, savedEmail);
        QFETCH(QString, name);
        QFETCH(QString, email);
        if (!savedName.isNull())
            save(ExportController::kUsernameValue, savedName.toStdString());
        if (!savedEmail.isNull())
            save(ExportController::kEmailValue, savedEmail.toStdString());
        FakeSystemInfo info;
        FakeExportView view;
        // Both boxes start with "typed", so a box that Form_Load left alone can be told apart.
        view.name = view.mail = "typed";
        ExportController controller(view,
                                    {info, 1, [] { return Selection::All; },
                                     [] { return std::vector<std::pair<std::string, std::string>>{}; }});
        controller.Form_Load();
        QCOMPARE(QString::fromStdString(view.name), name);
        QCOMPARE(QString::fromStdString(view.mail), email);
    }

    void anonymousSwitch_data()
    {
        QTest::addColumn<bool>("anonymous");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }
    void anonymousSwitch()
    {
        QFETCH(bool, anonymous);
        Export e;
        e.view.anonymousChecked = anonymous;
        e.controller.chkAnonymous_Click();
        // Seven controls, each enabled exactly when not anonymous; the map is compared whole, so a
        // further control changed would fail.
        const std::map<std::string, bool> expected = {
            {control::chkSave, !anonymous},     {control::frameInfo, !anonymous}, {control::trvInfo, !anonymous},
            {control::lblUsername, !anonymous}, {control::lblEMAIL, !anonymous},  {control::txtUsername, !anonymous},
            {control::txtEMAIL, !anonymous},
        };
        QCOMPARE(e.view.enabled, expected);
        // The tree's text turns gray when anonymous and black otherwise.
        QCOMPARE(e.view.nodeColor, std::optional(anonymous ? rListview::kGrayText : rListview::kBlack));
    }

    // Without a name or an address (blanks do not count) and not anonymous,
    // the message, and no save dialog; otherwise the save dialog.
    void userCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing") << ""
                                 << "" << false << true;
        // Blanks count as nothing, so this row is refused like the empty one.
        QTest::newRow("blanks") << "   "
                                << "  " << false << true;
        QTest::newRow("only an address") << ""
                                         << "ann@example.org" << false << false;
        QTest::newRow("only a name") << "Ann"
                                     << "" << false << false;
        QTest::newRow("anonymous") << ""
                                   << "" << true << false;
    }
    void userCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, anonymous);
        QFETCH(bool, refused);
        Export e;
        e.view.name = name.toStdString();
        e.view.mail = email.toStdString();
        e.view.anonymousChecked = anonymous;
        e.controller.cmdExport_Click(); // the save dialog is cancelled
        QCOMPARE(e.view.messages,
                 refused ? std::vector<std::string>{"Please select a Username."} : std::vector<std::string>{});
        // A refused export opens no save dialog; an accepted one opens exactly one, which the
        // empty queue cancels.
        QCOMPARE(e.view.saveDialogs.size(), refused ? 0u : 1u);
        QCOMPARE(e.view.unloads, 0);
    }

    // The file holds the machine, the trimmed name and address, the category
    // and the results; the dialog unloads.
    void writesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.ptr");
        Export e;
        // Padding on both sides, which must not reach the file.
        e.view.name = " Ann ";
        e.view.mail = " ann@example.org ";
        // The queued path is what the save dialog returns, so the export writes there.
        e.view.answers.push_back(path.toStdString());
        e.controller.cmdExport_Click();
        QVERIFY(e.view.messages.empty());
        QCOMPARE(e.view.saveDialogs.at(0).title, std::string("Export Velomark Test Result"));
        QCOMPARE(e.view.unloads, 1);
        const auto lines = fileLines(path);
        // The machine line shows an empty service pack as nothing, unlike the tree's "Service Pack
        // " label.
        QCOMPARE(lines.at(3), std::string("WINDOWS = Test System (2600, )"));
        QCOMPARE(lines.at(9), std::string("NAME    = Ann"));
        QCOMPARE(lines.at(10), std::string("EMAIL   = ann@example.org"));
        RecordedResults read;
        // The written file must read back as Imported, with Math taken from the selection
        // callback.
        QCOMPARE(ResultFile::Read(path.toStdString(), read), ReadResult::Imported);
        QCOMPARE(read.category(), std::optional(Selection::Math));
        QCOMPARE(read.writes(), (std::vector<std::pair<std::string, std::string>>{{"MATHADD", "77"}}));
    }

    // Anonymous: the machine is not asked, its lines, the name and the
    // address stay empty.
    void anonymousWritesNoMachine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("anon.ptr");
        Export e;
        // Form_Load already asked the machine for the tree, so the calls are cleared; any call
        // left afterwards came from the export.
        e.info.calls.clear();
        e.view.name = "Someone";
        e.view.anonymousChecked = true;
        e.view.answers.push_back(path.toStdString());
        e.controller.cmdExport_Click();
        QVERIFY(e.info.calls.empty());
        const auto lines = fileLines(path);
        for (std::size_t i = 3; i <= 10; ++i)
            QVERIFY2(lines.at(i).ends_with("= "), lines.at(i).c_str());
        QCOMPARE(e.view.unloads, 1);
    }

    // Preferences are saved, trimmed, only with Save Preferences checked and
    // not anonymous; otherwise the earlier values stay.
    void preferences_data()
    {
        QTest::addColumn<bool>("saveChecked");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::newRow("saved") << true << false << "Ann"
                               << "ann@example.org";
        // Not checked: the earlier name stays, and the address stays empty since init removed it.
        QTest::newRow("not checked") << false << false << "Earlier"
                                     << "";
        QTest::newRow("anonymous") << true << true << "Earlier"
                                   << "";
    }
    void preferences()
    {
        QFETCH(bool, saveChecked);
        QFETCH(bool, anonymous);
        QFETCH(QString, name);
        QFETCH(QString, email);
        // A name saved beforehand, so a save that should not happen shows as a changed value.
        save(ExportController::kUsernameValue, "Earlier");
        QTemporaryDir dir;
        Export e;
        e.view.name = "  Ann  ";
        e.view.mail = " ann@example.org";
        e.view.saveChecked = saveChecked;
        e.view.anonymousChecked = anonymous;
        e.view.answers.push_back(dir.filePath("r.ptr").toStdString());
        e.controller.cmdExport_Click();
        QCOMPARE(QString::fromStdString(saved(ExportController::kUsernameValue)), name);
        QCOMPARE(QString::fromStdString(saved(ExportController::kEmailValue)), email);
    }

    // Cancel ends the command silently: no message, no file, nothing saved,
    // the dialog stays.
    void cancelEndsSilently()
    {
        Export e;
        e.view.name = "Ann";
        e.view.saveChecked = true;
        // No queued answer, so the save dialog cancels.
        e.controller.cmdExport_Click();
        QCOMPARE(e.view.saveDialogs.size(), 1u);
        QVERIFY(e.view.messages.empty());
        QCOMPARE(e.view.unloads, 0);
        // Save Preferences was checked, yet a cancel saves nothing.
        QCOMPARE(saved(ExportController::kUsernameValue), std::string());
    }

    // A blank file name writes nothing, but the preferences are saved and the
    // dialog unloads.
    void blankFileNameWritesNothing()
    {
        Export e;
        e.view.name = "Ann";
        e.view.saveChecked = true;
        // A file name of three blanks counts as blank.
        e.view.answers.push_back("   ");
        e.controller.cmdExport_Click();
        QVERIFY(e.view.messages.empty());
        // No file named by the three blanks appears in the working folder.
        QVERIFY(!QFile::exists("   "));
        QCOMPARE(saved(ExportController::kUsernameValue), std::string("Ann"));
        QCOMPARE(e.view.unloads, 1);
    }

    // The save dialog starts in the program's folder, then in the folder of
    // the last file, and in the program's folder again once that is gone.
    void startingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString sub = dir.filePath("sub");
        Export e;
        e.view.name = "Ann";
        // Two answers for the first two commands; the third finds none and cancels, only its
        // starting folder matters.
        e.view.answers = {(sub + "/a.ptr").toStdString(), (sub + "/b.ptr").toStdString()};
        e.controller.cmdExport_Click();
        e.controller.cmdExport_Click();
        // Removing the folder of the last file makes the third dialog fall back to the program's
        // folder.
        QVERIFY(QDir(sub).removeRecursively());
        e.controller.cmdExport_Click();
        QCOMPARE(e.view.saveDialogs.size(), 3u);
        QCOMPARE(e.view.saveDialogs[0].folder, FileSystem::ProgramFolder());
        // The second dialog starts where a.ptr was written.
        QCOMPARE(e.view.saveDialogs[1].folder, sub.toStdString());
        QCOMPARE(e.view.saveDialogs[2].folder, FileSystem::ProgramFolder());
    }

    // A line break or another control character in the name or the address:
    // a message naming the field, no save dialog, no file, the dialog stays.
    // Anonymous, the fields are not written and not looked at.
    void controlCharacters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QString>("message"); // empty: the export goes on
        // The message names the first control character found: here "\r" at U+000D, before the
        // "\n".
        QTest::newRow("line break in the name")
            << QByteArray("Anna\r\nX") << QByteArray("") << false
            << "Username must not contain line breaks or other control characters (found U+000D).";
        QTest::newRow("escape in the address")
            << QByteArray("Anna") << QByteArray("a@b.example\x1b[2J") << false
            << "E-Mail must not contain line breaks or other control characters (found U+001B).";
        // "\xc2\x9b" is the UTF-8 form of U+009B; the literal is split because "31m" would
        // otherwise be read as more hex digits of the escape.
        QTest::newRow("C1 control in the name")
            << QByteArray("\xc2\x9b"
                          "31m")
            << QByteArray("a@b.example") << false
            << "Username must not contain line breaks or other control characters (found U+009B).";
        // Anonymous, both fields with control characters still export without a message.
        QTest::newRow("anonymous") << QByteArray("Anna\r\nX") << QByteArray("\t") << true << "";
    }
    void controlCharacters()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, email);
        QFETCH(bool, anonymous);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("r.ptr");
        Export e;
        e.view.name = name.toStdString();
        e.view.mail = email.toStdString();
        e.view.anonymousChecked = anonymous;
        e.view.saveChecked = true;
        e.view.answers.push_back(path.toStdString());
        e.controller.cmdExport_Click();
        if (!message.isEmpty()) {
            QCOMPARE(e.view.messages, std::vector<std::string>{message.toStdString()});
            QVERIFY(e.view.saveDialogs.empty());
            QCOMPARE(e.view.unloads, 0);
            QVERIFY(!QFile::exists(path));
            // Save Preferences was checked, yet nothing is saved when the check refuses.
            QCOMPARE(saved(ExportController::kUsernameValue), std::string());
            return;
        }
        QVERIFY(e.view.messages.empty());
        QCOMPARE(e.view.unloads, 1);
        RecordedResults read;
        QCOMPARE(ResultFile::Read(path.toStdString(), read), ReadResult::Imported);
    }

    // A file that cannot be written: the error's number and description, the
    // dialog stays open and nothing is saved.
    void writeErrorKeepsTheDialog()
    {
        QTemporaryDir dir;
        Export e;
        e.view.name = "Ann";
        e.view.saveChecked = true;
        // The folder "missing" does not exist, so the file cannot be written.
        e.view.answers.push_back(dir.filePath("missing/r.ptr").toStdString());
        e.controller.cmdExport_Click();
        // Number and description are joined by a carriage return and line feed.
        QCOMPARE(e.view.messages, std::vector<std::string>{"Number: 76\r\nDescription: Path not found"});
        QCOMPARE(e.view.unloads, 0);
        // Save Preferences was checked, yet a failed write saves nothing.
        QCOMPARE(saved(ExportController::kUsernameValue), std::string());
    }
};

// Builds the application before running the tests.
QTEST_MAIN(TestExportController)
#include "tst_ExportController.moc"
