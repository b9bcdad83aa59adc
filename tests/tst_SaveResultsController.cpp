// File > Save Results without widgets: the document with the user's name and
// address or anonymous, the preview that is exactly what is written, the
// checks of the user texts, cancelling, and the file read back.

#include "controllers/ExportController.h"
#include "controllers/SaveResultsController.h"
#include "rRegistry.h"
#include "results/ResultDocument.h"
#include "results/RunReport.h"
#include "vocabulary/StringTable.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace velomark;

namespace {

class FakeSaveResultsView final : public SaveResultsView {
public:
    std::string name;
    std::string mail;
    bool anonymousChecked = false;
    bool userFieldsEnabled = true;
    std::string preview;
    int previews = 0;
    std::string answer; // the path the save dialog gives, "" for cancel
    std::vector<std::string> asked; // the save dialog's titles
    std::vector<std::string> messages;
    bool unloaded = false;

    std::string userName() const override { return name; }
    void setUserName(const std::string& text) override { name = text; }
    std::string email() const override { return mail; }
    void setEmail(const std::string& text) override { mail = text; }
    bool anonymous() const override { return anonymousChecked; }
    void setUserFieldsEnabled(bool enabled) override { userFieldsEnabled = enabled; }
    void setPreview(const std::string& text) override
    {
        preview = text;
        ++previews;
    }
    std::string chooseSaveFile(const std::string& title, const std::string&) override
    {
        asked.push_back(title);
        return answer;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void unload() override { unloaded = true; }
};

// A math run's document, as the window keeps it: no user.
QJsonObject runDocument()
{
    RunReport report(Selection::Math, 1);
    for (const CatalogueRow& row : Catalogue::rows())
        if (row.category == Selection::Math && row.kind == RowKind::Test) {
            report.recordCall(row, 0, 1234, 1.0);
            report.setResultText(std::string(row.key), "1234");
        }
    return ResultDocument::fromClassic(report, ResultDocument::thisMachine("", ""));
}

void savePreference(const char* value, const std::string& data)
{
    std::string key = ExportController::kPreferencesKey, name = value, d = data;
    hivelink::rRegistry().RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, name, d);
}

void forgetPreference(const char* value)
{
    hivelink::rRegistry().RegDeleteThisValue(hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey, value);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string hostName()
{
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string();
}

struct Dialog {
    FakeSaveResultsView view;
    QJsonObject document = runDocument();
    SaveResultsController controller{view, document};
    Dialog() { controller.Form_Load(); }
};

} // namespace

class TestSaveResultsController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        StringTable::setLanguage(Language::English);
        static QTemporaryDir stores;
        qputenv("HIVELINK_STORE", stores.filePath("registry.db").toUtf8());
    }
    void init()
    {
        forgetPreference(ExportController::kUsernameValue);
        forgetPreference(ExportController::kEmailValue);
    }

    // The name and address the export dialog saved fill the fields, trimmed,
    // and the preview shows them at once.
    void savedPreferences()
    {
        savePreference(ExportController::kUsernameValue, "  Ann Example ");
        savePreference(ExportController::kEmailValue, "ann@example.org");
        Dialog d;
        QCOMPARE(d.view.name, std::string("Ann Example"));
        QCOMPARE(d.view.mail, std::string("ann@example.org"));
        const QJsonObject shown = ResultDocument::parse(d.view.preview, "the preview");
        QCOMPARE(shown.value("user").toObject(), (QJsonObject{{"name", "Ann Example"}, {"email", "ann@example.org"}}));
    }

    // What goes in: the trimmed texts that are not empty, nothing of the
    // user when anonymous; the machine id and everything else stays.
    void userInDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QJsonObject>("user"); // empty: no "user" member
        QTest::newRow("both") << " Ann "
                              << "ann@example.org" << false
                              << QJsonObject{{"name", "Ann"}, {"email", "ann@example.org"}};
        QTest::newRow("name only") << "Ann"
                                   << "   " << false << QJsonObject{{"name", "Ann"}};
        QTest::newRow("address only") << ""
                                      << "ann@example.org" << false << QJsonObject{{"email", "ann@example.org"}};
        QTest::newRow("neither") << ""
                                 << "" << false << QJsonObject();
        QTest::newRow("anonymous") << "Ann"
                                   << "ann@example.org" << true << QJsonObject();
        QTest::newRow("non-ASCII") << QString::fromUtf8("Jürgen Weiß") << "" << false
                                   << QJsonObject{{"name", QString::fromUtf8("Jürgen Weiß")}};
    }
    void userInDocument()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, anonymous);
        QFETCH(QJsonObject, user);
        Dialog d;
        d.view.name = name.toStdString();
        d.view.mail = email.toStdString();
        d.view.anonymousChecked = anonymous;
        d.controller.userChanged();
        QCOMPARE(d.view.userFieldsEnabled, !anonymous);

        QJsonObject shown = ResultDocument::parse(d.view.preview, "the preview");
        QCOMPARE(shown.value("user").toObject(), user);
        QCOMPARE(shown.contains("user"), !user.isEmpty());
        QCOMPARE(shown.value("machine_id"), d.document.value("machine_id"));
        shown.remove("user");
        QCOMPARE(shown, d.document);
        if (anonymous) {
            QVERIFY(!QString::fromStdString(d.view.preview).contains("Ann"));
            QVERIFY(!QString::fromStdString(d.view.preview).contains("example.org"));
            // The host name only goes into the salted id (a very short name
            // could stand in the document by chance).
            if (const std::string host = hostName(); host.size() >= 6)
                QVERIFY2(d.view.preview.find(host) == std::string::npos, host.c_str());
        }
    }

    // Save writes exactly the preview, into a file that reads back as a
    // document of the open format, and closes the dialog.
    void saveWritesThePreview_data()
    {
        QTest::addColumn<bool>("anonymous");
        QTest::newRow("named") << false;
        QTest::newRow("anonymous") << true;
    }
    void saveWritesThePreview()
    {
        QFETCH(bool, anonymous);
        QTemporaryDir folder;
        Dialog d;
        d.view.name = "Ann";
        d.view.mail = "ann@example.org";
        d.view.anonymousChecked = anonymous;
        d.controller.userChanged();
        d.view.answer = folder.filePath("run.json").toStdString();
        d.controller.cmdSave_Click();

        QVERIFY(d.view.messages.empty());
        QCOMPARE(d.view.asked, std::vector<std::string>{"Save Velomark Result"});
        QVERIFY(d.view.unloaded);
        QCOMPARE(fileBytes(folder.filePath("run.json")), QByteArray::fromStdString(d.view.preview));
        const QJsonObject read = ResultDocument::read(d.view.answer);
        QCOMPARE(read.contains("user"), !anonymous);
        QCOMPARE(read.value("machine_id"), d.document.value("machine_id"));
        QCOMPARE(read.value("tests"), d.document.value("tests"));
    }

    // A name or address with a control character is refused with the
    // export's message before any file dialog; anonymous does not use them.
    void badUserText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QString>("message");
        QTest::newRow("line break in the name")
            << "Ann\nExample"
            << "" << false << "The name must not contain line breaks or other control characters (found U+000A).";
        QTest::newRow("tab in the address")
            << "Ann"
            << "ann@\texample.org" << false
            << "The e-mail address must not contain line breaks or other control characters (found U+0009).";
        QTest::newRow("anonymous") << "Ann\nExample"
                                   << "" << true << "";
    }
    void badUserText()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, anonymous);
        QFETCH(QString, message);
        QTemporaryDir folder;
        Dialog d;
        d.view.name = name.toStdString();
        d.view.mail = email.toStdString();
        d.view.anonymousChecked = anonymous;
        d.view.answer = folder.filePath("run.json").toStdString();
        d.controller.cmdSave_Click();
        if (message.isEmpty()) {
            QVERIFY(d.view.messages.empty());
            QVERIFY(QFile::exists(folder.filePath("run.json")));
            return;
        }
        QCOMPARE(d.view.messages, std::vector<std::string>{message.toStdString()});
        QVERIFY(d.view.asked.empty());
        QVERIFY(!d.view.unloaded);
        QVERIFY(!QFile::exists(folder.filePath("run.json")));
    }

    // Cancelling the file dialog writes nothing and the dialog stays; a
    // folder that is not there is said, and nothing is left behind.
    void cancelOrUnwritable_data()
    {
        QTest::addColumn<QString>("answer"); // below the temporary folder
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel") << ""
                                << "";
        QTest::newRow("missing folder") << "missing/run.json"
                                        << "Number: 76";
    }
    void cancelOrUnwritable()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QTemporaryDir folder;
        Dialog d;
        d.view.answer = answer.isEmpty() ? std::string() : folder.filePath(answer).toStdString();
        d.controller.cmdSave_Click();
        QCOMPARE(d.view.asked.size(), std::size_t(1));
        QVERIFY(!d.view.unloaded);
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        if (message.isEmpty()) {
            QVERIFY(d.view.messages.empty());
        } else {
            QCOMPARE(d.view.messages.size(), std::size_t(1));
            QVERIFY2(QString::fromStdString(d.view.messages[0]).startsWith(message), d.view.messages[0].c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestSaveResultsController)
#include "tst_SaveResultsController.moc"
