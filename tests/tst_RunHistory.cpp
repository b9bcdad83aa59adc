/*
 * Tests the run history kept in an SQLite file: runs read back as saved, id allocation, the file
 * made only by the first save, refusal of invalid runs, refusal of damaged or foreign files,
 * reading a read-only history, two writers at once, reference parsing and the choice of path. The
 * same executable also serves as a helper: main turns `--probe` and `--add-runs` into
 * child-process modes before QTest starts, so tests that need a second process or another user
 * start this binary again. The helpers build runs from an index alone, so a test can rebuild what
 * any saved run must hold. `init` gives each test a fresh temporary folder with the history path
 * inside folders not yet made.
 */
#include "history/RunHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using velomark::RunEntry;
using velomark::RunHistory;
using velomark::RunReference;
using velomark::RunSummary;
using velomark::RuntimeError;
using velomark::err::InvalidProcedureCall;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    // The UTC time spec matters: saved dates come back in UTC, and the tests compare against these
    // values.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// padding makes the document that many bytes longer.
QByteArray documentOf(const QString& writer, int index, int padding = 0)
{
    const QJsonObject document{{"writer", writer}, {"index", index}, {"padding", QString(padding, 'x')}};
    // Compact output depends only on writer, index and padding, so a document rebuilt later from
    // the same arguments compares byte for byte with the saved one.
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// A plain run: index makes its fields and its document its own.
RunEntry makeEntry(const QString& category, int index, int padding = 0)
{
    RunEntry entry;
    // Each index moves the date by that many seconds, so index 3 lands three seconds after the
    // base time and runs with different indices never share a date.
    entry.summary.date = utc(2026, 3, 1, 12, 0, 0).addSecs(index);
    // Odd indices give "precise" and even ones "classic", so both accepted modes get saved.
    entry.summary.mode = index % 2 ? "precise" : "classic";
    entry.summary.category = category.toStdString();
    // The score is 100 plus the index, so index 5 gives 105.0: always finite, and therefore valid.
    entry.summary.overallScore = 100.0 + index;
    // The single condition joins category and index, such as "A-7". The two-writer test uses it to
    // tell whose run is whose and in what order.
    entry.summary.conditions = {category.toStdString() + "-" + std::to_string(index)};
    entry.programVersion = "0.03.0108";
    entry.document = documentOf(category, index, padding);
    return entry;
}

// Keeps the order that `list` returned, so comparisons with expected vectors also check that
// order.
std::vector<std::int64_t> idsOf(const std::vector<RunSummary>& runs)
{
    std::vector<std::int64_t> ids;
    for (const RunSummary& run : runs)
        ids.push_back(run.id);
    return ids;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as a zero-byte file. Tests
    // that need real contents check for non-empty separately.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Makes the parent folders first, since `path_` lies in folders that do not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure, QVERIFY and QCOMPARE return from this helper only. The test is marked failed,
    // but the caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The error a call raises; number 0 when it raises none.
template <typename F> RuntimeError errorOf(F&& call)
{
    try {
        call();
    } catch (const RuntimeError& error) {
        return error;
    }
    // A call that throws nothing yields number 0. Any exception other than RuntimeError passes
    // through to the test framework.
    return RuntimeError(0, "", "");
}

// Runs SQL on a file with SQLite directly, as another program would.
void runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // `sqlite3_open` creates the file if it is missing, but not its folders.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is null on success. It is copied before `sqlite3_free` releases it, so QVERIFY2
    // can still print it afterwards.
    const QByteArray text = message ? message : "";
    sqlite3_free(message);
    // The handle is closed before the check, because a failing QVERIFY2 returns at once.
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, text.constData());
}

// A history with count runs of a few kilobytes each, closed cleanly (its
// journal copied back and removed).
void makeHistory(const QString& path, int count)
{
    auto history = RunHistory::open(path.toStdString());
    for (int i = 0; i < count; ++i) {
        RunEntry entry = makeEntry("all", i);
        // The document is replaced by 3000 copies of one letter, cycling a to z by index. Forty
        // runs then give a file of more than 16 × 4096 bytes, which the Truncated case checks.
        entry.document = QByteArray(3000, static_cast<char>('a' + i % 26));
        history.add(entry);
    }
}

// Each kind produces a file that opening must refuse. The data table pairs each kind with the
// start of its message.
enum class Damage {
    RandomBytes,
    TextFile,
    Truncated,
    DamagedPage,
    OtherProgram,
    NewerFormat
};

void makeDamagedFile(const QString& path, Damage damage)
{
    switch (damage) {
    case Damage::RandomBytes: {
        // A fixed seed makes the 16384 bytes the same on every run, so a failure can be
        // reproduced.
        std::mt19937 generator(12345);
        QByteArray bytes(16384, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(generator() & 0xFF);
        writeFile(path, bytes);
        break;
    }
    // Plain text, not a database at all.
    case Damage::TextFile: writeFile(path, "run 1: 1234 points\nrun 2: 1250 points\n"); break;
    case Damage::Truncated: {
        makeHistory(path, 40);
        const QByteArray whole = contentsOf(path);
        // With more than 16 × 4096 bytes in the whole file, the half that is kept still exceeds 8
        // × 4096, so the cut falls well inside the database.
        QVERIFY(whole.size() > 16 * 4096);
        writeFile(path, whole.left(whole.size() / 2));
        break;
    }
    case Damage::DamagedPage: {
        makeHistory(path, 40);
        QByteArray whole = contentsOf(path);
        // Overwrites the 4096 bytes starting at offset 4 × 4096 = 16384 with one repeated byte.
        // File size and header stay intact, so only reading the data shows the damage.
        whole.replace(4 * 4096, 4096, QByteArray(4096, static_cast<char>(0xA5)));
        writeFile(path, whole);
        break;
    }
    case Damage::OtherProgram:
        // `sqlite3_open` will create the file but not the folders, so they are made first.
        QDir().mkpath(QFileInfo(path).path());
        // A valid SQLite file whose runs table has other columns, so only its schema tells it
        // apart from a history.
        runSql(path, "CREATE TABLE runs(id INTEGER PRIMARY KEY, note TEXT); INSERT INTO runs(note) VALUES('mine');");
        break;
    case Damage::NewerFormat:
        makeHistory(path, 3);
        // A real history with `user_version` raised to 2. The expected message reports format 2 as
        // beyond what this code knows.
        runSql(path, "PRAGMA user_version = 2");
        break;
    }
}

// As root every file may be written: the read-only tests then run the probe
// as nobody.
constexpr uid_t kNobody = 65534;

bool asRoot()
{
    // Root ignores permission bits, so read-only modes could not stop it from writing.
    return ::geteuid() == 0;
}

void setOwnerAndMode(const QString& path, int mode)
{
    // As root, the file is handed to nobody first, so that the probe, running as nobody, is bound
    // by the mode set next.
    if (asRoot())
        QCOMPARE(::chown(path.toUtf8().constData(), kNobody, kNobody), 0);
    QCOMPARE(::chmod(path.toUtf8().constData(), static_cast<mode_t>(mode)), 0);
}

// What the probe (this program with --probe, as nobody when run as root)
// printed: one line per step.
QStringList runProbe(const QString& path)
{
    QProcess process;
    if (asRoot()) {
        // This runs in the child between fork and exec. Groups and gid are dropped before uid,
        // since after `setuid` the process may no longer change them. Exit 126 means the probe
        // prints nothing, so the test sees fewer than three lines.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(126);
        });
    }
    // Starts this same binary; main catches `--probe` before any test runs.
    process.start(QCoreApplication::applicationFilePath(), {"--probe", path});
    // A timeout or crash becomes one line that matches no expected step.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {"(the probe did not finish)"};
    // SkipEmptyParts drops the empty piece after the final newline, so three printed steps give
    // exactly three entries.
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// --probe PATH: opens the history, lists it and saves a run, printing the
// outcome of each step.
int probe(const char* path)
{
    const auto report = [](const char* step, const RuntimeError& error) {
        // Number and description on one line, the form the read-only test rebuilds with `arg`.
        std::printf("%s error %d %s\n", step, error.number(), error.description().c_str());
    };
    // The tries are nested, so a failing `list` still lets `add` run and report. Only a failing
    // `open` skips both.
    try {
        auto history = RunHistory::open(path);
        std::printf("open ok\n");
        try {
            std::printf("list %zu\n", history.list().size());
        } catch (const RuntimeError& error) {
            report("list", error);
        }
        try {
            // On success this prints the new id, for example "add 3" after two existing runs.
            std::printf("add %lld\n", static_cast<long long>(history.add(makeEntry("probe", 1))));
        } catch (const RuntimeError& error) {
            report("add", error);
        }
    } catch (const RuntimeError& error) {
        report("open", error);
    }
    // Always 0: each outcome goes to standard output, which the test compares.
    return 0;
}

// Documents of some pages make each save take long enough for two writers to
// meet often.
constexpr int kWriterPadding = 32 * 1024;

// --add-runs PATH WRITER COUNT: says "ready" when loaded and then, after a
// line on standard input (so that two writers start together), saves COUNT
// runs of makeEntry(WRITER, i, kWriterPadding).
int addRuns(const char* path, const char* writer, int count)
{
    try {
        // Opening comes before "ready", so both writers have loaded the history before either
        // saves.
        auto history = RunHistory::open(path);
        std::printf("ready\n");
        // Standard output is a pipe here and so fully buffered. Without the flush, "ready" could
        // stay buffered while the parent waits out its timeout.
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        for (int i = 0; i < count; ++i)
            history.add(makeEntry(QString::fromUtf8(writer), i, kWriterPadding));
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        // A nonzero exit with the message on standard error, which the parent shows through
        // QVERIFY2.
        return 1;
    }
    return 0;
}

} // namespace

class tst_RunHistory : public QObject {
    Q_OBJECT

private slots:
    void init();

    void runComesBackAsSaved_data();
    void runComesBackAsSaved();
    void idsAscendAndAreNeverReused();
    void historyWithoutRunsIsReadWithoutMakingIt_data();
    void historyWithoutRunsIsReadWithoutMakingIt();
    void invalidRunIsRefused_data();
    void invalidRunIsRefused();
    void unusableFileIsLeftAsItIs_data();
    void unusableFileIsLeftAsItIs();
    void readOnlyHistoryIsReadWithoutSideFiles_data();
    void readOnlyHistoryIsReadWithoutSideFiles();
    void twoProgramsAddingAtOnceLoseNothing();
    void references_data();
    void references();
    void pathFor_data();
    void pathFor();

private:
    // Held by pointer so `init` can replace it for each test. Replacing it destroys the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> folder_;
    QString path_; // a history in folders that do not exist yet
};

void tst_RunHistory::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // Neither data nor data/velomark exists yet. The no-runs test relies on that to check that
    // reading creates no folders.
    path_ = folder_->filePath("data/velomark/history.sqlite");
}

void tst_RunHistory::runComesBackAsSaved_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QVariant>("score");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("savedDate");
    QTest::addColumn<QByteArray>("document");

    const QJsonObject result{{"format", 1}, {"category", "all"}, {"tests", QJsonObject{{"MATHPI", 1234}}}};
    QTest::newRow("classic, compact JSON, no conditions")
        << "classic"
        << "all" << QVariant(1234.5) << QStringList() << utc(2026, 3, 1, 8, 9, 10) << utc(2026, 3, 1, 8, 9, 10)
        << QJsonDocument(result).toJson(QJsonDocument::Compact);
    // 23:59:59.999 is expected back as 23:59:59, since saved dates keep whole seconds only.
    QTest::newRow("precise without score, conditions in their order, milliseconds dropped")
        << "precise"
        << "math" << QVariant() << QStringList{"governor", "competing-load", "thermal"}
        << utc(2026, 12, 31, 23, 59, 59, 999) << utc(2026, 12, 31, 23, 59, 59)
        << QJsonDocument(QJsonObject{{"machine", QString::fromUtf8("Grüße – 5 €")}}).toJson(QJsonDocument::Indented);
    // 02:30 at +02:00 is expected back as 00:30 UTC. The explicit length 13 keeps the bytes after
    // the embedded NUL, which a plain C string would cut off.
    QTest::newRow("local time kept as UTC, document bytes not JSON")
        << "classic"
        << "vb" << QVariant(0.0) << QStringList{"competing-load"}
        << QDateTime(QDate(2026, 6, 1), QTime(2, 30, 0), Qt::OffsetFromUTC, 2 * 3600) << utc(2026, 6, 1, 0, 30, 0)
        << QByteArray("{\"a\":\0\xff\xfe} \r\n\t", 13);
    // Year 1 is the lowest year allowed. The duplicate condition "a" must come back twice, and an
    // empty document must stay empty.
    QTest::newRow("empty document, negative and huge scores are numbers like any")
        << "precise"
        << "crypt" << QVariant(-1e300) << QStringList{"a", "a"} << utc(1, 1, 1, 0, 0, 0) << utc(1, 1, 1, 0, 0, 0)
        << QByteArray("");
}

void tst_RunHistory::runComesBackAsSaved()
{
    QFETCH(QString, mode);
    QFETCH(QString, category);
    QFETCH(QVariant, score);
    QFETCH(QStringList, conditions);
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, savedDate);
    QFETCH(QByteArray, document);

    RunEntry entry;
    // The history assigns the id itself, so 77 must come back as 2.
    entry.summary.id = 77; // ignored
    entry.summary.date = date;
    entry.summary.mode = mode.toStdString();
    entry.summary.category = category.toStdString();
    // An invalid variant leaves `overallScore` as constructed, and the comparison at 353 checks
    // that it stays that way.
    if (score.isValid())
        entry.summary.overallScore = score.toDouble();
    for (const QString& code : conditions)
        entry.summary.conditions.push_back(code.toStdString());
    entry.programVersion = "0.03.0108";
    entry.document = document;
    {
        // A scoped block, so this history is gone before a second object reads the file: the run
        // must come from disk, not from memory.
        auto history = RunHistory::open(path_.toStdString());
        history.add(makeEntry("before", 0));
        // The "before" run takes id 1, so the checked entry gets 2 whatever its own id said.
        QCOMPARE(history.add(entry), 2);
    }

    // Read back by another object, from the file.
    auto history = RunHistory::open(path_.toStdString());
    const auto saved = history.get(2);
    QVERIFY(saved);
    QCOMPARE(saved->summary.id, 2);
    QCOMPARE(saved->summary.date, savedDate);
    QCOMPARE(saved->summary.date.timeSpec(), Qt::UTC);
    QCOMPARE(QString::fromStdString(saved->summary.mode), mode);
    QCOMPARE(QString::fromStdString(saved->summary.category), category);
    QCOMPARE(saved->summary.overallScore, entry.summary.overallScore);
    QCOMPARE(saved->summary.conditions, entry.summary.conditions);
    QCOMPARE(saved->programVersion, entry.programVersion);
    // Sizes are compared first, so a cut at the embedded NUL shows as a plain size mismatch.
    QCOMPARE(saved->document.size(), document.size());
    QCOMPARE(saved->document, document);

    const auto runs = history.list();
    QCOMPARE(idsOf(runs), (std::vector<std::int64_t>{1, 2}));
    QCOMPARE(runs[1].date, savedDate);
    QCOMPARE(runs[1].mode, entry.summary.mode);
    QCOMPARE(runs[1].category, entry.summary.category);
    QCOMPARE(runs[1].overallScore, entry.summary.overallScore);
    QCOMPARE(runs[1].conditions, entry.summary.conditions);
    // Run 1 is checked too, so one run's conditions cannot end up on another.
    QCOMPARE(runs[0].conditions, makeEntry("before", 0).summary.conditions);
}

void tst_RunHistory::idsAscendAndAreNeverReused()
{
    {
        auto history = RunHistory::open(path_.toStdString());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(history.add(makeEntry("all", i)), i + 1);
        // `remove` reports true once. It reports false for an id already removed or never given.
        QVERIFY(history.remove(2));
        QVERIFY(!history.remove(2));
        QVERIFY(!history.remove(99));
        QVERIFY(!history.get(2));
        QCOMPARE(idsOf(history.list()), (std::vector<std::int64_t>{1, 3}));

        // The newest run removed, its id is still not given again.
        QVERIFY(history.remove(3));
        // `last` follows the highest id still present, here 1 after 2 and 3 are gone.
        QCOMPARE(history.last(), std::optional<std::int64_t>(1));
        // The new run gets 4, not 3: even the top id is not given again once it has been removed.
        QCOMPARE(history.add(makeEntry("all", 3)), 4);
        QVERIFY(history.remove(1));
        QVERIFY(history.remove(4));
        QVERIFY(history.list().empty());
        QCOMPARE(history.last(), std::nullopt);
    }
    // Nor by another program later.
    auto history = RunHistory::open(path_.toStdString());
    // A fresh object continues after 4, so the highest id ever given is kept in the file, not only
    // in memory.
    QCOMPARE(history.add(makeEntry("all", 5)), 5);
    const auto runs = history.list();
    QCOMPARE(idsOf(runs), (std::vector<std::int64_t>{5}));
    QCOMPARE(runs[0].conditions, makeEntry("all", 5).summary.conditions); // none left of removed runs
    QCOMPARE(history.last(), std::optional<std::int64_t>(5));
    // "@last" and "@5" both find run 5. "@4" parses but finds no run, and "@x" fails to parse, so
    // `find` gives nullopt for both.
    QCOMPARE(history.find(RunHistory::parseReference("@last")), std::optional<std::int64_t>(5));
    QCOMPARE(history.find(RunHistory::parseReference("@5")), std::optional<std::int64_t>(5));
    QCOMPARE(history.find(RunHistory::parseReference("@4")), std::nullopt);
    QCOMPARE(history.find(RunHistory::parseReference("@x")), std::nullopt);
}

void tst_RunHistory::historyWithoutRunsIsReadWithoutMakingIt_data()
{
    QTest::addColumn<bool>("emptyFile");
    QTest::newRow("no file, no folder") << false;
    QTest::newRow("empty file") << true;
}

void tst_RunHistory::historyWithoutRunsIsReadWithoutMakingIt()
{
    QFETCH(bool, emptyFile);
    const QString folder = QFileInfo(path_).path();
    if (emptyFile)
        writeFile(path_, {});

    auto history = RunHistory::open(path_.toStdString());
    QVERIFY(history.list().empty());
    QVERIFY(!history.get(1));
    QCOMPARE(history.last(), std::nullopt);
    QVERIFY(!history.remove(1));
    QCOMPARE(history.find(RunHistory::parseReference("@last")), std::nullopt);
    // Reading alone created neither file nor folder when they were missing, and left an existing
    // empty file at 0 bytes.
    QCOMPARE(QFileInfo::exists(path_), emptyFile);
    QCOMPARE(QFileInfo::exists(folder), emptyFile);
    if (emptyFile)
        QCOMPARE(QFileInfo(path_).size(), 0);

    // The first run makes them, the folders private to the user.
    QCOMPARE(history.add(makeEntry("all", 0)), 1);
    QCOMPARE(idsOf(history.list()), (std::vector<std::int64_t>{1}));
    // Checked only when the history made the folder itself. In the other case, `writeFile` made it
    // with default permissions.
    if (!emptyFile)
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

void tst_RunHistory::invalidRunIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("problem");

    QTest::newRow("mode") << "mode"
                          << "The run cannot be saved: its mode \"fast\" is neither \"classic\" nor \"precise\".";
    QTest::newRow("category") << "category"
                              << "The run cannot be saved: it has no category.";
    QTest::newRow("not a number") << "nan"
                                  << "The run cannot be saved: its overall score is not a finite number.";
    QTest::newRow("infinite") << "infinity"
                              << "The run cannot be saved: its overall score is not a finite number.";
    QTest::newRow("date") << "date"
                          << "The run cannot be saved: its date is not valid.";
    // 10000 is the first year past the allowed 9999.
    QTest::newRow("year") << "year"
                          << "The run cannot be saved: its year 10000 is not between 1 and 9999.";
    QTest::newRow("condition") << "condition"
                               << "The run cannot be saved: one of its condition codes is empty.";
    QTest::newRow("version") << "version"
                             << "The run cannot be saved: it has no program version.";
}

void tst_RunHistory::invalidRunIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, problem);
    // A valid entry with exactly one field spoiled per row, so the single message must name that
    // field.
    RunEntry entry = makeEntry("all", 1);
    if (field == "mode")
        entry.summary.mode = "fast";
    else if (field == "category")
        entry.summary.category.clear();
    else if (field == "nan")
        entry.summary.overallScore = std::nan("");
    else if (field == "infinity")
        entry.summary.overallScore = std::numeric_limits<double>::infinity();
    else if (field == "date")
        entry.summary.date = QDateTime();
    else if (field == "year")
        entry.summary.date = utc(10000, 1, 1, 0, 0, 0);
    else if (field == "condition")
        entry.summary.conditions = {"governor", ""};
    else if (field == "version")
        entry.programVersion.clear();

    // Refused before the file is made...
    auto history = RunHistory::open(path_.toStdString());
    // The history is open, but no file exists yet. A refused save must not create it.
    RuntimeError error = errorOf([&] { history.add(entry); });
    QCOMPARE(error.number(), InvalidProcedureCall);
    QCOMPARE(QString::fromStdString(error.description()), problem);
    QVERIFY(!QFileInfo::exists(path_));

    // ...and without touching an existing history.
    history.add(makeEntry("all", 0));
    const QByteArray before = contentsOf(path_);
    error = errorOf([&] { history.add(entry); });
    QCOMPARE(error.number(), InvalidProcedureCall);
    QCOMPARE(contentsOf(path_), before);
    QCOMPARE(idsOf(history.list()), (std::vector<std::int64_t>{1}));
}

void tst_RunHistory::unusableFileIsLeftAsItIs_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("problem"); // after 'The run history "<path>" '

    const QString untouched = " It is left as it is; move it away to start a new history.";
    QTest::newRow("random bytes") << int(Damage::RandomBytes)
                                  << "is not an SQLite database (file is not a database)." + untouched;
    QTest::newRow("text file") << int(Damage::TextFile)
                               << "is not an SQLite database (file is not a database)." + untouched;
    // Damage rows give only this prefix, since SQLite's own text follows in the parentheses.
    // `check` still demands the closing sentence.
    QTest::newRow("truncated history") << int(Damage::Truncated) << "is damaged (";
    QTest::newRow("damaged page") << int(Damage::DamagedPage) << "is damaged (";
    QTest::newRow("another program's database")
        << int(Damage::OtherProgram) << "is another program's database, not a run history." + untouched;
    QTest::newRow("newer format") << int(Damage::NewerFormat)
                                  << "was written by a newer version of Velomark (history format 2; this version "
                                     "knows format 1 and older)."
            + untouched;
}

void tst_RunHistory::unusableFileIsLeftAsItIs()
{
    QFETCH(int, damage);
    QFETCH(QString, problem);
    const std::string path = path_.toStdString();
    // Opened while there was no file yet: the damage is found by the first save.
    auto early = RunHistory::open(path);
    makeDamagedFile(path_, static_cast<Damage>(damage));
    const QByteArray before = contentsOf(path_);
    QVERIFY(!before.isEmpty());
    const QString expected = "The run history \"" + path_ + "\" " + problem;
    const auto check = [&](const RuntimeError& error) {
        QCOMPARE(error.number(), RunHistory::kDamaged);
        QCOMPARE(QString::fromStdString(error.source()), QString("Velomark"));
        const QString description = QString::fromStdString(error.description());
        QVERIFY2(description.startsWith(expected), qPrintable(description));
        QVERIFY2(!description.contains('\n'), qPrintable(description)); // one line for a dialog or a terminal
        QVERIFY2(description.endsWith(" It is left as it is; move it away to start a new history."),
                 qPrintable(description));
    };

    // A fresh open sees the damage at once.
    check(errorOf([&] { RunHistory::open(path); }));
    check(errorOf([&] { early.add(makeEntry("all", 1)); }));
    // Once seen, the damage is told again without reading or writing the file.
    check(errorOf([&] { early.list(); }));
    check(errorOf([&] { early.get(1); }));
    check(errorOf([&] { early.remove(1); }));
    check(errorOf([&] { early.last(); }));
    check(errorOf([&] { early.add(makeEntry("all", 2)); }));
    QCOMPARE(contentsOf(path_), before);
    // No journal file is left behind, which together with the unchanged bytes shows that nothing
    // was written.
    QVERIFY(!QFileInfo::exists(path_ + "-journal"));
    // Not even a missing file makes it look again: it would tell no runs.
    QVERIFY(QFile::remove(path_));
    check(errorOf([&] { early.list(); }));
}

void tst_RunHistory::readOnlyHistoryIsReadWithoutSideFiles_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");

    // Folder mode 0500 denies creating side files such as a journal; file mode 0444 denies writing
    // the database itself.
    QTest::newRow("read-only file") << 0444 << 0700;
    QTest::newRow("read-only folder") << 0600 << 0500;
    QTest::newRow("both read-only") << 0444 << 0500;
}

void tst_RunHistory::readOnlyHistoryIsReadWithoutSideFiles()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    const QString folder = QFileInfo(path_).path();
    makeHistory(path_, 2);
    // The history was closed cleanly and no WAL files exist, so reading needs nothing but the main
    // file.
    QVERIFY(!QFileInfo::exists(path_ + "-wal") && !QFileInfo::exists(path_ + "-shm"));
    if (asRoot()) { // let nobody in
        // As root, the temporary folder and the data folder above the history's folder are made
        // traversable, so that nobody can reach the file.
        QCOMPARE(::chmod(folder_->path().toUtf8().constData(), 0755), 0);
        QCOMPARE(::chmod(QFileInfo(folder).path().toUtf8().constData(), 0755), 0);
    }
    setOwnerAndMode(path_, fileMode);
    setOwnerAndMode(folder, folderMode);
    const QByteArray before = contentsOf(path_);

    // Expected: "open ok", then "list 2", then an error line for the save.
    const QStringList steps = runProbe(path_);
    QCOMPARE(steps.size(), 3);
    QCOMPARE(steps[0], QString("open ok"));
    QCOMPARE(steps[1], QString("list 2"));
    QCOMPARE(steps[2],
             QString("add error %1 The run history \"%2\" is read-only (the file or its folder cannot be "
                     "written); the run was not saved.")
                 .arg(RunHistory::kUnavailable)
                 .arg(path_));
    QVERIFY(!QFileInfo::exists(path_ + "-wal"));
    QVERIFY(!QFileInfo::exists(path_ + "-shm"));
    QCOMPARE(contentsOf(path_), before);

    // Made writable again, it takes runs.
    setOwnerAndMode(folder, 0700);
    setOwnerAndMode(path_, 0600);
    // The probe's run gets id 3, after the two already there.
    QCOMPARE(runProbe(path_), (QStringList{"open ok", "list 2", "add 3"}));
}

void tst_RunHistory::twoProgramsAddingAtOnceLoseNothing()
{
    // 200 runs per writer, each carrying 32 KiB of padding.
    constexpr int kCount = 200;
    const QStringList writers{"A", "B"};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& writer : writers) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        // Each child gets writer name A or B, which becomes the category of its runs.
        process->start(QCoreApplication::applicationFilePath(), {"--add-runs", path_, writer, QString::number(kCount)});
        QVERIFY(process->waitForStarted());
    }
    for (auto& process : processes) {
        // Waits until a whole line has arrived, since "ready" may come in pieces.
        while (!process->canReadLine())
            QVERIFY(process->waitForReadyRead(30000));
        QCOMPARE(process->readLine(), QByteArray("ready\n"));
    }
    // "go" is sent only after both writers are ready, so their saves start at nearly the same
    // moment.
    for (auto& process : processes)
        process->write("go\n");
    for (auto& process : processes)
        QVERIFY(process->waitForBytesWritten(30000));
    for (auto& process : processes) {
        // Allows up to two minutes for 200 padded saves under contention.
        QVERIFY(process->waitForFinished(120000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
    }

    auto history = RunHistory::open(path_.toStdString());
    const auto runs = history.list();
    // 400 runs: nothing was lost.
    QCOMPARE(runs.size(), std::size_t(2 * kCount));
    std::map<std::string, int> next{{"A", 0}, {"B", 0}};
    std::int64_t previous = 0;
    for (const RunSummary& run : runs) {
        QVERIFY(run.id > previous);
        previous = run.id;
        // Each writer's runs come in its own order, each with its own conditions and document.
        const int index = next[run.category]++;
        const RunEntry expected = makeEntry(QString::fromStdString(run.category), index, kWriterPadding);
        QCOMPARE(run.conditions, expected.summary.conditions);
        const auto entry = history.get(run.id);
        QVERIFY(entry);
        QCOMPARE(entry->document, expected.document);
    }
    // Each writer reached exactly 200, so no run was duplicated or swapped between writers.
    QCOMPARE(next["A"], kCount);
    QCOMPARE(next["B"], kCount);
}

void tst_RunHistory::references_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("latest");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("problem"); // after '"<text>" is not a run reference: '

    const QString usage = "write @last or @ and a run number, such as @12.";
    // "@last" sets `latest` and leaves the id 0.
    QTest::newRow("@last") << "@last" << true << qint64(0) << "";
    QTest::newRow("@12") << "@12" << false << qint64(12) << "";
    QTest::newRow("@1") << "@1" << false << qint64(1) << "";
    QTest::newRow("leading zeros") << "@007" << false << qint64(7) << "";
    // The largest 64-bit signed value is accepted; one more is rejected as too large rather than
    // wrapping around.
    QTest::newRow("largest") << "@9223372036854775807" << false << std::numeric_limits<qint64>::max() << "";
    QTest::newRow("too large") << "@9223372036854775808" << false << qint64(0) << "the run number is too large.";
    QTest::newRow("@0") << "@0" << false << qint64(0) << "run numbers start at 1.";
    QTest::newRow("no @") << "12" << false << qint64(0) << usage;
    QTest::newRow("last without @") << "last" << false << qint64(0) << usage;
    QTest::newRow("@ alone") << "@" << false << qint64(0) << usage;
    QTest::newRow("empty") << "" << false << qint64(0) << usage;
    QTest::newRow("sign") << "@-3" << false << qint64(0) << usage;
    QTest::newRow("plus") << "@+3" << false << qint64(0) << usage;
    QTest::newRow("blank") << "@ 12" << false << qint64(0) << usage;
    QTest::newRow("trailing letters") << "@12x" << false << qint64(0) << usage;
    QTest::newRow("capitals") << "@LAST" << false << qint64(0) << usage;
}

void tst_RunHistory::references()
{
    QFETCH(QString, text);
    QFETCH(bool, latest);
    QFETCH(qint64, id);
    QFETCH(QString, problem);
    // `parseReference` is static and needs no history. It reports a problem in the `error` field
    // instead of throwing.
    const RunReference reference = RunHistory::parseReference(text.toStdString());
    QCOMPARE(reference.latest, latest);
    QCOMPARE(reference.id, id);
    QCOMPARE(QString::fromStdString(reference.error),
             problem.isEmpty() ? QString() : "\"" + text + "\" is not a run reference: " + problem);
}

void tst_RunHistory::pathFor_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("variable wins") << QByteArray("/t/h.sqlite") << QByteArray("/x") << QByteArray("/home/u")
                                   << "/t/h.sqlite";
    QTest::newRow("data home") << QByteArray() << QByteArray("/x/data") << QByteArray("/home/u")
                               << "/x/data/velomark/history.sqlite";
    // The empty variable and the relative data home are both passed over, falling back to home
    // plus .local/share.
    QTest::newRow("empty variable, relative data home") << QByteArray("") << QByteArray("rel") << QByteArray("/home/u")
                                                        << "/home/u/.local/share/velomark/history.sqlite";
    // A relative home gives no usable path, so `pathFor` returns an empty string.
    QTest::newRow("nothing known") << QByteArray() << QByteArray() << QByteArray("rel") << "";
}

void tst_RunHistory::pathFor()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    // A null QByteArray becomes nullptr, meaning unset, while QByteArray("") gives a pointer to an
    // empty string. This keeps an unset variable apart from one set to empty.
    const auto pointer = [](const QByteArray& value) { return value.isNull() ? nullptr : value.constData(); };
    QCOMPARE(QString::fromStdString(RunHistory::pathFor(pointer(variable), pointer(dataHome), pointer(home))),
             expected);
    if (expected.isEmpty()) {
        // Opening with the empty path that `pathFor` gives when nothing is known fails with
        // `kUnavailable`.
        const RuntimeError error = errorOf([] { RunHistory::open(""); });
        QCOMPARE(error.number(), RunHistory::kUnavailable);
    }
}

int main(int argc, char* argv[])
{
    // Checked before QCoreApplication and QTest exist, so the helper modes bypass the test runner
    // and its argument parsing.
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0)
        return probe(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--add-runs") == 0)
        return addRuns(argv[2], argv[3], std::atoi(argv[4]));
    QCoreApplication application(argc, argv);
    tst_RunHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RunHistory.moc"
