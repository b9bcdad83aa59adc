// The command-line runner's report and its show command.

#include "cli/ShowCommand.h"
#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "exchange/ResultSchema.h"
#include "results/ResultDocument.h"
#include "results/RunReport.h"
#include "support/ExpectError.h"
#include "support/SmallDocuments.h"
#include "vocabulary/StringTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

using namespace velomark;

namespace {

// Outcome of one velomark-cli process: code stays -1 until the process reports an exit code;
// crashed is true when it ended by a crash exit, as it does when a signal kills it without a
// handler; out is empty when standard output was sent to a file.
struct CliRun {
    int code = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// True once the process catches signal (its handler is in place).
bool catches(qint64 pid, int signal)
{
    // The status file of a process that has already ended cannot be opened, which yields false.
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // SigCgt holds the mask of caught signals in hexadecimal; signal number n is bit n - 1, so
    // SIGINT (2) is bit 1. The 7 skipped characters are "SigCgt:".
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1u;
    return false;
}

// Runs the real velomark-cli; its standard output goes to stdoutFile when
// given. With stopSignal, sends it once the program catches it. A program
// still running after waitMs (20 s: one that runs where it should refuse) is ended.
CliRun runCli(const QStringList& args, const QString& stdoutFile = {}, int stopSignal = 0, int waitMs = 20000)
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    // VELOMARK_BIN_DIR is supplied by the build, so the real binary is started, not an in-process
    // copy.
    p.start(QStringLiteral(VELOMARK_BIN_DIR "/velomark-cli"), args);
    p.waitForStarted();
    if (stopSignal != 0) {
        QElapsedTimer waited;
        waited.start();
        // Polls every 10 ms, for at most 10 s, until the handler is installed; a signal sent
        // earlier would take its default action and kill the process instead of stopping the run.
        // After 10 s the signal is sent anyway.
        while (!catches(p.processId(), stopSignal) && waited.elapsed() < 10000)
            QThread::msleep(10);
        ::kill(static_cast<pid_t>(p.processId()), stopSignal);
    }
    // On timeout the process is killed and waited for, so the code and output below are read from
    // a process that has ended.
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StringTable::setLanguage(Language::English); }

    // The report shows the selection's rows as the list does, with every
    // call's count, elapsed time and rate.
    void report()
    {
        RunReport report(Selection::Math, 1);
        const CatalogueRow& add = *Catalogue::find("MATHADD");
        // 3000 counted in 1.5 s gives the rate of 2000 per second asserted below, and {2000} is
        // the single per-second count.
        report.recordCall(add, 0, 3000, 1.5, false, {2000});
        report.setResultText("MATHADD", "3000");

        const auto json = QJsonDocument::fromJson(QByteArray::fromStdString(report.formatJson())).object();
        QCOMPARE(json["category"].toString(), QString("math"));
        QCOMPARE(json["stopped"].toBool(), false);
        const QJsonArray tests = json["tests"].toArray();
        // The math selection has six tests, as its catalogue row says.
        QCOMPARE(tests.size(), 6);
        const QJsonObject first = tests[0].toObject();
        QCOMPARE(first["key"].toString(), QString("MATHADD"));
        QCOMPARE(first["name"].toString(), QString("Basic Add"));
        QCOMPARE(first["result"].toString(), QString("3000"));
        const QJsonObject call = first["calls"].toArray()[0].toObject();
        QCOMPARE(call["procedure"].toString(), QString("GetResultAdd"));
        QCOMPARE(call["count"].toInt(), 3000);
        QCOMPARE(call["elapsed_s"].toDouble(), 1.5);
        QCOMPARE(call["rate_per_s"].toDouble(), 2000.0);
        QCOMPARE(call["per_second"].toArray(), QJsonArray{2000}); // the count at each whole second
        // A test that was not recorded keeps its initial result "0".
        QCOMPARE(tests[1].toObject()["result"].toString(), QString("0")); // not run yet

        const QString csv = QString::fromStdString(report.formatCsv());
        QVERIFY(csv.startsWith("key,name,time_budget,result,call,procedure,count,elapsed_s,rate_per_s\n"));
        QVERIFY(csv.contains("MATHADD,Basic Add,00:01:00,3000,1,GetResultAdd,3000,1.500000,2000.00\n"));
        // Seven line breaks: the heading plus one line for each of the six math tests, each of
        // which has one call.
        QCOMPARE(csv.count('\n'), 7);

        const QString table = QString::fromStdString(report.formatTable());
        QVERIFY(table.contains("Mathmatics\n"));
        QVERIFY(table.contains("Basic Add"));
        QVERIFY(table.contains("2000.00"));
        QVERIFY(!table.contains("Basic Byte"));
    }

    // A call that Stop ended or that lasted no measurable time has no rate:
    // empty in the table and the CSV, null in JSON.
    void rates_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<bool>("stopped");
        // An empty string here means no rate is expected.
        QTest::addColumn<QString>("rate"); // empty: none
        // 3000 / 1.5 gives 2000.00, the only row where the division yields a rate without being at
        // the edge.
        QTest::newRow("measured") << 3000 << 1.5 << false << "2000.00";
        // Stopped calls get no rate although 500 / 0.25 would give 2000.
        QTest::newRow("stopped part-way") << 500 << 0.25 << true << "";
        QTest::newRow("returned at once after Stop") << 1 << 0.0000003 << true << "";
        // Zero elapsed time gives null rather than a division by zero.
        QTest::newRow("no measurable time") << 1 << 0.0 << false << "";
        // 1 in 0.000001 s gives 1000000.00; 0.0000003 above prints as 0.000000 with six decimals.
        QTest::newRow("shortest shown time") << 1 << 0.000001 << false << "1000000.00";
    }
    void rates()
    {
        QFETCH(int, count);
        QFETCH(double, elapsed);
        QFETCH(bool, stopped);
        QFETCH(QString, rate);
        RunReport report(Selection::Math, 1);
        report.recordCall(*Catalogue::find("MATHADD"), 0, count, elapsed, stopped);

        const QString csv = QString::fromStdString(report.formatCsv());
        // The expected CSV tail formats elapsed with six decimals; with no rate the line ends in
        // ",\n".
        QVERIFY2(csv.contains(QString(",GetResultAdd,%1,%2,%3\n").arg(count).arg(elapsed, 0, 'f', 6).arg(rate)),
                 qPrintable(csv));
        const auto json = QJsonDocument::fromJson(QByteArray::fromStdString(report.formatJson())).object();
        const QJsonValue jsonRate
            = json["tests"].toArray()[0].toObject()["calls"].toArray()[0].toObject()["rate_per_s"];
        if (rate.isEmpty())
            QVERIFY(jsonRate.isNull());
        else
            QCOMPARE(jsonRate.toDouble(), rate.toDouble());
        const QString table = QString::fromStdString(report.formatTable());
        const QString line = table.split('\n').filter("GetResultAdd").at(0);
        // Without a rate the table line, once trailing padding is trimmed, ends with the elapsed
        // time; otherwise it ends with the rate.
        QVERIFY2(rate.isEmpty() ? line.trimmed().endsWith(QString::number(elapsed, 'f', 6)) : line.endsWith(rate),
                 qPrintable(line));
    }

    // velomark-cli show reads a result file without changing it; a file that
    // fails gives the import's message and exit code 1.
    void showResultFile()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.ptr");
        const QString bad = dir.filePath("bad.ptr");
        MachineDescription machine;
        machine.systemName = "Test \"System\"";
        machine.processorCount = 1;
        ResultFile::Write(good.toStdString(),
                          ResultFile::BuildText(machine, "Ann", "", Selection::Crypt, {{"CRYPTRC4", "12 / 34"}}));
        ResultFile::Write(bad.toStdString(), "not a result file\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        // A plain run with a 30 s wait and no signal, returning a tuple so that each call can be
        // unpacked into its own names.
        const auto run = [](const QStringList& args) {
            QProcess p;
            p.start(QStringLiteral(VELOMARK_BIN_DIR "/velomark-cli"), args);
            p.waitForFinished(30000);
            return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
        };
        const auto [code, out, err] = run({"show", good, "--format", "json"});
        QCOMPARE(code, 0);
        const QJsonObject json = QJsonDocument::fromJson(out).object();
        // show keeps the category word as the file writes it, upper case, while convert
        // (convertResultFile) writes "crypt".
        QCOMPARE(json["category"].toString(), QString("CRYPT"));
        QCOMPARE(json["machine"].toObject()["NAME"].toString(), QString("Ann"));
        // Only the start is compared; the quotes in the system name must survive into the JSON
        // value.
        QVERIFY(json["machine"].toObject()["WINDOWS"].toString().startsWith("Test \"System\""));
        const QJsonArray tests = json["report"].toObject()["tests"].toArray();
        // The report lists all 22 catalogue tests whatever the file's selection; CRYPTRC4 sits at
        // index 7.
        QCOMPARE(tests.size(), 22);
        QCOMPARE(tests[7].toObject()["key"].toString(), QString("CRYPTRC4"));
        QCOMPARE(tests[7].toObject()["result"].toString(), QString("12 / 34"));

        const auto [badCode, badOut, badErr] = run({"show", bad});
        QCOMPARE(badCode, 1);
        QVERIFY(badOut.isEmpty());
        // The import's message uses Number/Description lines with CRLF line ends, matched here
        // byte for byte.
        QVERIFY(badErr.contains("Number: 0 \r\nDescription: Wrong File-Format."));
        // A missing file gives Number 53 and names the path.
        const auto [missingCode, missingOut, missingErr] = run({"show", dir.filePath("missing.ptr")});
        QCOMPARE(missingCode, 1);
        QVERIFY(
            missingErr.contains("Number: 53\r\nDescription: File not found: " + dir.filePath("missing.ptr").toUtf8()));
    }

    // What is not a result file fails at once with the import's message,
    // naming the path: a FIFO does not block, a large file is not read.
    void showRefusesWhatIsNoResultFile_data()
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
    void showRefusesWhatIsNoResultFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        QTemporaryDir dir;
        const QString path = dir.filePath("r.ptr");
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("r.ptr"));
        } else if (kind == "fifo") {
            // Opening a FIFO for reading with no writer would block, so a show that opened it
            // would hang until runCli's 20 s limit ends it.
            QVERIFY(::mkfifo(path.toLocal8Bit().constData(), 0600) == 0);
        } else {
            QFile large(path);
            // 2 << 20 is 2 MiB, set with resize, twice the 1 MiB limit the message states.
            QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(2 << 20));
        }
        const CliRun run = runCli({"show", path});
        QCOMPARE(run.code, 1);
        QVERIFY(run.out.isEmpty());
        // All three kinds end in Number 75 followed by the path and the row's description.
        QCOMPARE(QString::fromUtf8(run.err),
                 "velomark-cli: Number: 75\r\nDescription: Path/File access error: " + path + description + "\n");
    }

    // Output that cannot be written (here a full disk) is an error: exit code
    // 1 and a message naming what was lost, not an empty file and 0.
    void failedOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("what");
        // FILE is replaced by the path of a written result file before the run.
        QTest::newRow("show") << QStringList{"show", "FILE", "--format", "json"} << "the result file's contents";
        QTest::newRow("sysinfo") << QStringList{"sysinfo"} << "the machine description";
        QTest::newRow("--version") << QStringList{"--version"} << "the version";
        QTest::newRow("--help") << QStringList{"--help"} << "the usage";
    }
    void failedOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString file = dir.filePath("r.ptr");
        // A file without a machine description or results, valid enough that show gets as far as
        // writing its output.
        ResultFile::Write(file.toStdString(), ResultFile::BuildText(std::nullopt, "", "", Selection::Math, {}));
        arguments.replaceInStrings("FILE", file);
        // Every write to /dev/full fails with "No space left on device", the reason the message
        // must quote.
        const CliRun run = runCli(arguments, "/dev/full");
        QCOMPARE(run.code, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 "velomark-cli: cannot write " + what + " to standard output: No space left on device\n");
    }

    // SIGTERM and SIGHUP stop a run as Ctrl-C does: the results so far are
    // printed (the stopped call without a rate), exit code 128 + the signal.
    // A run's results that cannot be written end it with 1.
    void stopSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("stdoutFile");
        QTest::addColumn<int>("code");
        // Exit codes are 128 plus the signal number: SIGINT 2 gives 130, SIGTERM 15 gives 143,
        // SIGHUP 1 gives 129.
        QTest::newRow("Ctrl-C") << int(SIGINT) << "" << 130;
        QTest::newRow("SIGTERM") << int(SIGTERM) << "" << 143;
        QTest::newRow("SIGHUP") << int(SIGHUP) << "" << 129;
        // When the results cannot be written, exit code 1 takes the place of 143.
        QTest::newRow("SIGTERM, output to a full disk") << int(SIGTERM) << "/dev/full" << 1;
    }
    void stopSignals()
    {
        QFETCH(int, signal);
        QFETCH(QString, stdoutFile);
        QFETCH(int, code);
        // The catalogue gives math six minutes of run time, far beyond the 20 s wait, so only the
        // signal can end the run in time.
        const CliRun run = runCli({"run", "--category", "math", "--format", "json"}, stdoutFile, signal);
        // No crash proves the program's handler took the signal rather than its default action.
        QVERIFY(!run.crashed);
        QCOMPARE(run.code, code);
        if (!stdoutFile.isEmpty()) {
            // The run-condition warnings of this machine may come first.
            QVERIFY2(QString::fromUtf8(run.err).endsWith(
                         "velomark-cli: cannot write the results to standard output: No space left on device\n"),
                     run.err.constData());
            return;
        }
        const QJsonObject json = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(json["stopped"].toBool(), true);
        const QJsonArray tests = json["tests"].toArray();
        QCOMPARE(tests.size(), 6);
        for (const QJsonValue test : tests) {
            const QJsonObject call = test.toObject()["calls"].toArray()[0].toObject();
            QVERIFY(call["rate_per_s"].isNull());
        }
    }

    // An export that would fail is refused before the run (exit code 2, a
    // message, no file), not after half an hour of it.
    void exportRefusedBeforeTheRun_data()
    {
        // DIR is replaced by the temporary folder, both in the arguments and in the expected
        // message.
        QTest::addColumn<QStringList>("arguments"); // DIR: a temporary folder
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << QStringList{"--export", "DIR/missing/r.ptr", "--anonymous"}
                                        << "--export: Path not found: DIR/missing: No such file or directory";
        QTest::newRow("a folder") << QStringList{"--export", "DIR", "--anonymous"}
                                  << "--export: Path/File access error: DIR is a folder, not a file";
        QTest::newRow("line break in the name")
            << QStringList{"--export", "DIR/r.ptr", "--name", "Anna\r\nX"}
            << "--name must not contain line breaks or other control characters (found U+000D)";
        QTest::newRow("escape in the address")
            << QStringList{"--export", "DIR/r.ptr", "--email", "a@b.example\x1b]0;owned\x07"}
            << "--email must not contain line breaks or other control characters (found U+001B)";
    }
    void exportRefusedBeforeTheRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        arguments.replaceInStrings("DIR", dir.path());
        const CliRun run = runCli(QStringList{"run", "--category", "math"} + arguments);
        QCOMPARE(run.code, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromUtf8(run.err), "velomark-cli: " + message.replace("DIR", dir.path()) + "\n");
        // The listing includes hidden entries, so not even a hidden partial file may be left
        // behind.
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // show's table puts the file's own keyed lines above the results; a
    // category word the program does not know shows as written (the import
    // selects nothing for it), and a row key outside the catalogue fails as
    // the window's import does.
    void showFormatsARecordedFile()
    {
        RecordedFile file;
        file.categoryWord = "MATH";
        file.description = {{"WINDOWS", "Test System"}, {"CPU", ""}};
        file.results = {{"MATHADD", "42"}};
        const std::string table = ShowCommand::format(file, OutputFormat::Table);
        // The OPTION line comes first, then the description keys, all padded to the widest key;
        // WINDOWS has seven letters.
        QVERIFY2(table.starts_with("  OPTION  = MATH\n  WINDOWS = Test System\n  CPU     = \n\nVelomark "),
                 table.c_str());
        QVERIFY(table.find("  Basic Add                                   42 ") != std::string::npos);

        // A category word outside the program's list is still printed as written.
        file.categoryWord = "VBSPECIFIC";
        QVERIFY(ShowCommand::format(file, OutputFormat::Table).starts_with("  OPTION  = VBSPECIFIC\n"));
        const QJsonObject json
            = QJsonDocument::fromJson(QByteArray::fromStdString(ShowCommand::format(file, OutputFormat::Json)))
                  .object();
        QCOMPARE(json["category"].toString(), QString("VBSPECIFIC"));
        // Even with nothing selected, the report still lists all 22 tests.
        QCOMPARE(json["report"].toObject()["tests"].toArray().size(), 22);

        // MATHFAST is not a catalogue key, so formatting fails with RecordedResults'
        // element-not-found number, source and description.
        file.results.emplace_back("MATHFAST", "1");
        velomark::testing::expectError([&] { ShowCommand::format(file, OutputFormat::Csv); },
                                       RecordedResults::kElementNotFound, RecordedResults::kElementNotFoundSource,
                                       RecordedResults::kElementNotFoundDescription);
    }

    // A received file's control characters never reach the terminal raw:
    // the table and the CSV show C0 and DEL in caret notation and C1 as \\x9b,
    // JSON escapes them.
    void showMakesControlCharactersVisible()
    {
        RecordedFile file;
        // ESC and BEL show in caret notation as ^[ and ^G, each C0 character being shown as ^ plus
        // the character 0x40 above it; CR becomes ^M and DEL becomes ^?.
        file.categoryWord = "MATH\x1b]0;title\x07";
        file.description = {{"WINDOWS", "x"},
                            {"NAME", "\x1b[2J\r"},
                            {"EMAIL",
                             "a\xc2\x9b"
                             "31mb\x7f"}};
        file.results = {{"MATHADD", "42\x1b[8m"}};
        const std::string table = ShowCommand::format(file, OutputFormat::Table);
        QVERIFY2(table.starts_with("  OPTION  = MATH^[]0;title^G\n  WINDOWS = x\n  NAME    = ^[[2J^M\n"
                                   "  EMAIL   = a\\x9b31mb^?\n"),
                 table.c_str());
        QVERIFY(table.find("42^[[8m") != std::string::npos);
        const std::string csv = ShowCommand::format(file, OutputFormat::Csv);
        QVERIFY(csv.find(",42^[[8m,") != std::string::npos);
        const std::string json = ShowCommand::format(file, OutputFormat::Json);
        for (std::string text : {table, csv, json}) {
            // Line breaks are removed first: the outputs' own line breaks are C0 characters that
            // visible would change.
            std::erase(text, '\n');
            QCOMPARE(ShowCommand::visible(text), text); // nothing left to make visible
        }
        const QJsonObject machine
            = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["machine"].toObject();
        // JSON escapes only in its text form: once parsed, the value holds the raw control
        // characters again.
        QCOMPARE(machine["NAME"].toString(), QString("\x1b[2J\r"));
        QCOMPARE(machine["EMAIL"].toString(),
                 QString::fromUtf8("a\xc2\x9b"
                                   "31mb\x7f"));
        // Printable non-ASCII UTF-8 text passes through visible unchanged.
        QCOMPARE(ShowCommand::visible("plain Müller €"), std::string("plain Müller €"));
    }

    // Names with commas or quotes stay one CSV field; German names line up.
    void reportInGerman()
    {
        // The language is global state; it is set back to English at the end because the other
        // slots expect English texts.
        StringTable::setLanguage(Language::German);
        RunReport report(Selection::Convert, 60);
        const QString csv = QString::fromStdString(report.formatCsv());
        QVERIFY(csv.contains(QString::fromUtf8("CONVERTBINARYDENARY,Umwandlung Binär <-> Dezimal,00:02:00,0 / 0,")));
        StringTable::setLanguage(Language::English);
    }

    // A completed run is saved in the history with its document: the list
    // shows it, export writes a file that fits the schema, delete removes it.
    void historyRoundTrip()
    {
        QTemporaryDir dir;
        // The child process inherits this environment, so pointing VELOMARK_HISTORY at the
        // temporary folder keeps the user's history untouched; the old value is restored at the
        // end.
        const QByteArray oldHistory = qgetenv("VELOMARK_HISTORY");
        qputenv("VELOMARK_HISTORY", dir.filePath("history.sqlite").toUtf8());
        const QString output = dir.filePath("run.json");
        const CliRun run = runCli({"run", "--mode", "precise", "--category", "compress", "--seconds", "1", "--repeat",
                                   "1", "--output", output, "--name", "Ann", "--format", "json"},
                                  {}, 0, 90000);
        QVERIFY2(run.code == 0, run.err.constData());
        const QJsonObject written = ResultDocument::read(output.toStdString()); // raises when it does not fit
        QCOMPARE(written.value("mode").toString(), QString("precise"));
        QCOMPARE(written.value("user").toObject(), (QJsonObject{{"name", "Ann"}}));
        QCOMPARE(written.value("tests").toArray().size(), 2);

        const CliRun list = runCli({"history"});
        QCOMPARE(list.code, 0);
        const QList<QByteArray> rows = list.out.trimmed().split('\n');
        QCOMPARE(rows.size(), 2); // the heading and the run
        // The run's number comes first on its line, followed by mode, category and the document's
        // date.
        QVERIFY2(rows[1].startsWith("1 ") && rows[1].contains(" precise ") && rows[1].contains(" compress ")
                     && rows[1].contains(written.value("date").toString().toUtf8()),
                 rows[1].constData());

        const QString exported = dir.filePath("exported.json");
        // "@last", "1" and "@1" all reach the same single run.
        QCOMPARE(runCli({"history", "export", "@last", exported}).code, 0);
        QCOMPARE(ResultDocument::read(exported.toStdString()), written);
        const CliRun shown = runCli({"history", "show", "1"});
        QCOMPARE(shown.code, 0);
        QCOMPARE(QJsonDocument::fromJson(shown.out).object(), written);

        const CliRun deleted = runCli({"history", "delete", "@1"});
        QCOMPARE(deleted.code, 0);
        // After the delete only the heading line remains.
        QCOMPARE(runCli({"history"}).out.trimmed().split('\n').size(), 1);
        const CliRun gone = runCli({"history", "show", "@1"});
        QCOMPARE(gone.code, 1);
        QVERIFY2(gone.err.contains("no run @1 in the history"), gone.err.constData());
        qputenv("VELOMARK_HISTORY", oldHistory);
    }

    // A history that cannot take the run costs nothing else: the results are
    // printed, --output is written and the exit code is the run's.
    void damagedHistory()
    {
        QTemporaryDir dir;
        const QString history = dir.filePath("history.sqlite");
        QFile file(history);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not a history the program can open, so saving the run fails.
        file.write(QByteArray(4096, 'x'));
        file.close();
        const QByteArray oldHistory = qgetenv("VELOMARK_HISTORY");
        qputenv("VELOMARK_HISTORY", history.toUtf8());
        const QString output = dir.filePath("run.json");
        const CliRun run = runCli(
            {"run", "--category", "compress", "--seconds", "1", "--output", output, "--format", "json"}, {}, 0, 90000);
        QCOMPARE(run.code, 0);
        QCOMPARE(QJsonDocument::fromJson(run.out).object().value("tests").toArray().size(), 2);
        QVERIFY2(run.err.contains("velomark-cli: the run was not saved in the history: ")
                     && run.err.contains(history.toUtf8()),
                 run.err.constData());
        const QJsonObject written = ResultDocument::read(output.toStdString());
        // Without --mode the run is classic, and without --name the document has no "user" member.
        QCOMPARE(written.value("mode").toString(), QString("classic"));
        QVERIFY(!written.contains("user"));
        const CliRun list = runCli({"history"});
        // The history command itself fails with 1 and names the file.
        QCOMPARE(list.code, 1);
        QVERIFY(list.err.contains(history.toUtf8()));
        // The file is closed, so size reports its size on disk.
        QCOMPARE(file.size(), 4096); // left as it was
        qputenv("VELOMARK_HISTORY", oldHistory);
    }

    // --output is checked before the run, as --export is.
    void outputRefusedBeforeTheRun()
    {
        QTemporaryDir dir;
        // Its folder does not exist, so the run must be refused with 2 before it starts.
        const CliRun run = runCli({"run", "--category", "math", "--output", dir.filePath("missing/r.json")});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.startsWith("velomark-cli: --output: "), run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    void convertResultFile()
    {
        QTemporaryDir dir;
        const QString ptr = dir.filePath("old.ptr");
        const QString json = dir.filePath("old.json");
        MachineDescription machine;
        machine.systemName = "Linux";
        machine.processorCount = 1;
        machine.processorNames = "Test CPU;";
        ResultFile::Write(ptr.toStdString(),
                          ResultFile::BuildText(machine, "Ann", "", Selection::Crypt, {{"CRYPTRC4", "12 / 34"}}));
        const CliRun run = runCli({"convert", ptr, json});
        QVERIFY2(run.code == 0, run.err.constData());
        const QJsonObject document = ResultDocument::read(json.toStdString());
        // The converted document uses lower-case category words and 60 seconds per call.
        QCOMPARE(document.value("category").toString(), QString("crypt"));
        QCOMPARE(document.value("seconds_per_call").toInt(), 60);
        QCOMPARE(document.value("tests").toArray().at(0).toObject().value("result").toString(), QString("12 / 34"));

        // The same machine's files give the same id.
        const QString json2 = dir.filePath("again.json");
        QCOMPARE(runCli({"convert", ptr, json2}).code, 0);
        // Two conversions of the same file must give the same machine_id.
        QCOMPARE(ResultDocument::read(json2.toStdString()).value("machine_id"), document.value("machine_id"));

        // A file that is no result file: the message, and no document.
        QFile bad(dir.filePath("bad.ptr"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a result file");
        bad.close();
        const CliRun refused = runCli({"convert", bad.fileName(), dir.filePath("bad.json")});
        QCOMPARE(refused.code, 1);
        QVERIFY(!refused.err.isEmpty());
        // A failed conversion leaves no output document behind.
        QVERIFY(!QFile::exists(dir.filePath("bad.json")));
    }

    // compare reads documents, result files and runs of the history, and
    // prints the comparison in the format asked; an item it cannot read ends
    // it with 1, naming the item, before anything is printed.
    void compareResults()
    {
        using namespace velomark::testing;
        QTemporaryDir dir;
        const QString a = dir.filePath("a.json");
        const QString b = dir.filePath("b.json");
        const QString c = dir.filePath("c.ptr");
        // Two precise documents: rates 100 (98 to 102) and 110 (108 to 112), so b is faster by
        // 10.0%.
        ResultDocument::write(a.toStdString(), document("precise", {test("MATHADD", {rateCall(100, 98, 102)})}));
        ResultDocument::write(b.toStdString(), document("precise", {test("MATHADD", {rateCall(110, 108, 112)})}));
        // A classic result file with a count of 1000 cannot be set against a precise rate.
        ResultFile::Write(c.toStdString(),
                          ResultFile::BuildText(std::nullopt, "", "", Selection::Math, {{"MATHADD", "1000"}}));

        const CliRun table = runCli({"compare", a, b, c});
        QVERIFY2(table.code == 0, table.err.constData());
        const QStringList add = QString::fromUtf8(table.out).split('\n').filter("MATHADD");
        QCOMPARE(add.size(), 1);
        // "\xc2\xb1" is the UTF-8 form of ±; the literal is split so that a hex escape cannot take
        // up the "4".
        QVERIFY2(add[0].contains(QString::fromUtf8("faster by 10.0% (\xc2\xb1"
                                                   "4.2%)")),
                 qPrintable(add[0]));
        QVERIFY(table.out.contains("not comparable: classic count against precise rate"));
        QVERIFY(table.out.contains("\noverall "));

        const CliRun markdown = runCli({"compare", a, b, "--format", "markdown"});
        QCOMPARE(markdown.code, 0);
        QVERIFY(markdown.out.contains("| --- | --- | ---: | ---: |\n"));
        // The "--format=json" spelling is accepted as well as a separate value.
        const CliRun json = runCli({"compare", a, c, "--format=json"});
        QCOMPARE(json.code, 0);
        QCOMPARE(QJsonDocument::fromJson(json.out).object().value("results").toArray().size(), 2);

        const QByteArray oldHistory = qgetenv("VELOMARK_HISTORY");
        // A fresh, empty history, so "@last" names no run; the file that does not exist and
        // "@last" must both be refused with 1, naming the item.
        qputenv("VELOMARK_HISTORY", dir.filePath("history.sqlite").toUtf8());
        for (const QString& item : {dir.filePath("missing.json"), QString("@last")}) {
            const CliRun refused = runCli({"compare", a, item});
            QCOMPARE(refused.code, 1);
            QVERIFY(refused.out.isEmpty());
            QVERIFY2(refused.err.startsWith("velomark-cli: " + item.toUtf8() + ": "), refused.err.constData());
        }
        qputenv("VELOMARK_HISTORY", oldHistory);
        // A single item is a usage error, code 2.
        QCOMPARE(runCli({"compare", a}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
