// The history window's logic without widgets: the list of a fixture history,
// deleting after asking, exporting a run's document, and a history that
// cannot be read, which is shown and never written.

#include "controllers/HistoryController.h"
#include "support/HistoryFixture.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace velomark;
using namespace velomark::testing;

namespace {

class FakeHistoryView final : public HistoryView {
public:
    std::vector<HistoryRow> rows;
    std::string problem;
    std::optional<std::int64_t> selected;
    std::map<std::string, bool> enabled;
    bool agree = true;
    std::vector<std::string> questions;
    std::string answer; // the save dialog's path, "" for cancel
    int saveDialogs = 0;
    std::vector<std::string> messages;

    void showRuns(const std::vector<HistoryRow>& shown) override
    {
        rows = shown;
        problem.clear();
        selected.reset();
    }
    void showProblem(const std::string& message) override
    {
        rows.clear();
        problem = message;
        selected.reset();
    }
    std::optional<std::int64_t> selectedRun() const override { return selected; }
    void setControlEnabled(const std::string& name, bool on) override { enabled[name] = on; }
    bool confirm(const std::string& text) override
    {
        questions.push_back(text);
        return agree;
    }
    std::string chooseSaveFile(const std::string&, const std::string&) override
    {
        ++saveDialogs;
        return answer;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Window {
    QTemporaryDir folder;
    QString path = folder.filePath("history.sqlite");
    FakeHistoryView view;
    HistoryController controller{view, path.toStdString()};
    void select(std::int64_t id)
    {
        view.selected = id;
        controller.selectionChanged();
    }
    std::vector<std::int64_t> ids() const
    {
        std::vector<std::int64_t> shown;
        for (const HistoryRow& row : view.rows)
            shown.push_back(row.id);
        return shown;
    }
};

} // namespace

class TestHistoryController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StringTable::setLanguage(Language::English); }

    // The runs in id order with the columns of the command line's list;
    // Delete and Export wait for a selected run.
    void listsTheRuns()
    {
        Window w;
        writeTwoRunHistory(w.path.toStdString());
        w.controller.Form_Load();
        QVERIFY(w.view.problem.empty());
        QCOMPARE(w.ids(), (std::vector<std::int64_t>{1, 2}));
        const auto local = [](int day) {
            return QDateTime(QDate(2026, 12, day), QTime(9, 30, 0), Qt::UTC)
                .toLocalTime()
                .toString("yyyy-MM-dd HH:mm:ss")
                .toStdString();
        };
        QCOMPARE(w.view.rows[0].cells, (std::vector<std::string>{"1", local(1), "classic", "math", "-", "-"}));
        QCOMPARE(w.view.rows[1].cells,
                 (std::vector<std::string>{"2", local(2), "precise", "crypt", "1234.6", "governor, competing-load"}));
        QVERIFY(!w.view.enabled.at(control::cmdDelete));
        QVERIFY(!w.view.enabled.at(control::cmdExportRun));
        w.select(2);
        QVERIFY(w.view.enabled.at(control::cmdDelete));
        QVERIFY(w.view.enabled.at(control::cmdExportRun));
    }

    // A history not made yet lists nothing and makes no file.
    void missingHistory()
    {
        Window w;
        w.controller.Form_Load();
        QVERIFY(w.view.rows.empty());
        QVERIFY(w.view.problem.empty());
        QVERIFY(!QFile::exists(w.path));
    }

    // Delete asks first, naming the run; only a yes deletes it.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, agree);
        Window w;
        writeTwoRunHistory(w.path.toStdString());
        w.controller.Form_Load();
        w.select(1);
        w.view.agree = agree;
        w.controller.cmdDelete_Click();
        QCOMPARE(w.view.questions, std::vector<std::string>{"Delete run 1 from the history? This cannot be undone."});
        QCOMPARE(w.ids(), (agree ? std::vector<std::int64_t>{2} : std::vector<std::int64_t>{1, 2}));
        QCOMPARE(RunHistory::open(w.path.toStdString()).list().size(), std::size_t(agree ? 1 : 2));
        QVERIFY(w.view.messages.empty());
    }

    // A run another program deleted meanwhile: said, and the list follows.
    void runGoneMeanwhile()
    {
        Window w;
        writeTwoRunHistory(w.path.toStdString());
        w.controller.Form_Load();
        w.select(2);
        RunHistory::open(w.path.toStdString()).remove(2);
        w.controller.cmdExport_Click();
        QCOMPARE(w.view.messages, std::vector<std::string>{"Run 2 is no longer in the history."});
        QCOMPARE(w.ids(), std::vector<std::int64_t>{1});
        QCOMPARE(w.view.saveDialogs, 0);
    }

    // Export writes the run's document, which reads back as the one kept;
    // cancel writes nothing.
    void exportsTheDocument_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("saved") << false;
        QTest::newRow("cancelled") << true;
    }
    void exportsTheDocument()
    {
        QFETCH(bool, cancel);
        Window w;
        writeTwoRunHistory(w.path.toStdString());
        w.controller.Form_Load();
        w.select(2);
        const QString target = w.folder.filePath("run2.json");
        w.view.answer = cancel ? std::string() : target.toStdString();
        w.controller.cmdExport_Click();
        QCOMPARE(w.view.saveDialogs, 1);
        QVERIFY(w.view.messages.empty());
        QCOMPARE(QFile::exists(target), !cancel);
        if (cancel)
            return;
        const auto kept = RunHistory::open(w.path.toStdString()).get(2);
        QCOMPARE(ResultDocument::read(target.toStdString()),
                 ResultDocument::parse(kept->document.toStdString(), "run 2"));
        QCOMPARE(ResultDocument::read(target.toStdString()).value("category").toString(), QString("crypt"));
    }

    // A damaged file or another program's: its message in place of the
    // list, no command to run on it, and the file's bytes as they were
    // after every command.
    void unreadableHistory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("not SQLite") << QByteArray("no database at all, but kept as it is\n") << "history.sqlite";
        QTest::newRow("damaged SQLite") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')
                                        << "history.sqlite";
    }
    void unreadableHistory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        Window w;
        {
            QFile file(w.path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        w.controller.Form_Load();
        QVERIFY(w.view.rows.empty());
        QVERIFY2(QString::fromStdString(w.view.problem).contains(says), w.view.problem.c_str());
        w.view.selected = 1; // a stale selection does not reach the file
        w.controller.selectionChanged();
        QVERIFY(!w.view.enabled.at(control::cmdDelete));
        QVERIFY(!w.view.enabled.at(control::cmdExportRun));
        w.controller.cmdDelete_Click();
        w.controller.cmdExport_Click();
        w.controller.cmdRefresh_Click();
        QVERIFY(w.view.questions.empty());
        QCOMPARE(w.view.saveDialogs, 0);
        QCOMPARE(fileBytes(w.path), bytes);
        QVERIFY(!w.view.problem.empty());
    }
};

QTEST_GUILESS_MAIN(TestHistoryController)
#include "tst_HistoryController.moc"
