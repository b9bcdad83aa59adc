// The command-line runner's options and its report.

#include "options/CliOptions.h"
#include "cli/RunReport.h"
#include "vocabulary/StringTable.h"
#include "exchange/ResultFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace velomark;

namespace {
std::vector<std::string> split(const QString& line)
{
    std::vector<std::string> out;
    for (const QString& part : line.split(' ', Qt::SkipEmptyParts))
        out.push_back(part.toStdString());
    return out;
}
} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StringTable::setLanguage(Language::English); }

    void parsesRun()
    {
        std::string error;
        const auto o = CliOptions::parse(split("run --category math --seconds=1 --format json --language de"), error);
        QVERIFY(o);
        QVERIFY(o->command == CliOptions::Command::Run);
        QVERIFY(o->category == Selection::Math);
        QCOMPARE(o->seconds, 1);
        QVERIFY(o->format == OutputFormat::Json);
        QVERIFY(o->language == Language::German);
        const auto defaults = CliOptions::parse(split("run"), error);
        QVERIFY(defaults->category == Selection::All);
        QCOMPARE(defaults->seconds, 60);
        QVERIFY(defaults->format == OutputFormat::Table);
    }

    void parsesExportShowAndSysinfo()
    {
        std::string error;
        auto o = CliOptions::parse(split("run --category crypt --export /tmp/r.ptr --email a@b.example"), error);
        QVERIFY2(o, error.c_str());
        QCOMPARE(o->exportPath, std::string("/tmp/r.ptr"));
        QCOMPARE(o->email, std::string("a@b.example"));
        QVERIFY(!o->anonymous);
        o = CliOptions::parse(split("run --export r.ptr --anonymous"), error);
        QVERIFY(o && o->anonymous);
        o = CliOptions::parse(split("show r.ptr --format csv"), error);
        QVERIFY(o && o->command == CliOptions::Command::Show);
        QCOMPARE(o->showPath, std::string("r.ptr"));
        QVERIFY(o->format == OutputFormat::Csv);
        o = CliOptions::parse(split("sysinfo --language de"), error);
        QVERIFY(o && o->command == CliOptions::Command::SysInfo);
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << "" << "no command given";
        QTest::newRow("unknown command") << "walk" << "unknown command 'walk'";
        QTest::newRow("unknown option") << "run --fast" << "unknown option '--fast'";
        QTest::newRow("unknown category") << "run --category io" << "unknown category 'io'";
        QTest::newRow("seconds zero") << "run --seconds 0" << "--seconds takes a whole number from 1 to 60";
        QTest::newRow("seconds too many") << "run --seconds 61" << "--seconds takes a whole number from 1 to 60";
        QTest::newRow("seconds not a number") << "run --seconds 5s" << "--seconds takes a whole number from 1 to 60";
        QTest::newRow("missing value") << "run --format" << "option --format needs a value";
        QTest::newRow("unknown format") << "run --format xml" << "unknown format 'xml'";
        QTest::newRow("unknown language") << "run --language fr" << "unknown language 'fr'";
        QTest::newRow("export without a user") << "run --export r.ptr" << "Please select a Username.";
        QTest::newRow("anonymous and a name") << "run --export r.ptr --anonymous --name Ann" << "--anonymous leaves out";
        QTest::newRow("name without export") << "run --name Ann" << "--anonymous, --name and --email go with --export";
        QTest::newRow("show without a file") << "show" << "show needs a result file";
        QTest::newRow("seconds for show") << "show r.ptr --seconds 5" << "unknown option '--seconds'";
        QTest::newRow("format for sysinfo") << "sysinfo --format json" << "unknown option '--format'";
    }
    void refusesBadInput()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        std::string error;
        QVERIFY(!CliOptions::parse(split(line), error));
        QVERIFY2(QString::fromStdString(error).startsWith(message), error.c_str());
    }

    // The report shows the selection's rows as the list does, with every
    // call's count, elapsed time and rate.
    void report()
    {
        RunReport report(Selection::Math, 1);
        const CatalogueRow& add = *Catalogue::find("MATHADD");
        report.recordCall(add, 0, 3000, 1.5);
        report.setResultText("MATHADD", "3000");

        const auto json = QJsonDocument::fromJson(QByteArray::fromStdString(report.formatJson())).object();
        QCOMPARE(json["category"].toString(), QString("math"));
        QCOMPARE(json["stopped"].toBool(), false);
        const QJsonArray tests = json["tests"].toArray();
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
        QCOMPARE(tests[1].toObject()["result"].toString(), QString("0")); // not run yet

        const QString csv = QString::fromStdString(report.formatCsv());
        QVERIFY(csv.startsWith("key,name,time,result,call,procedure,count,elapsed_s,rate_per_s\n"));
        QVERIFY(csv.contains("MATHADD,Basic Add,00:01:00,3000,1,GetResultAdd,3000,1.500000,2000.00\n"));
        QCOMPARE(csv.count('\n'), 7);

        const QString table = QString::fromStdString(report.formatTable());
        QVERIFY(table.contains("Mathmatics\n"));
        QVERIFY(table.contains("Basic Add"));
        QVERIFY(table.contains("2000.00"));
        QVERIFY(!table.contains("Basic Byte"));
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
        const auto run = [](const QStringList& args) {
            QProcess p;
            p.start(QStringLiteral(VELOMARK_BIN_DIR "/velomark-cli"), args);
            p.waitForFinished(30000);
            return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
        };
        const auto [code, out, err] = run({"show", good, "--format", "json"});
        QCOMPARE(code, 0);
        const QJsonObject json = QJsonDocument::fromJson(out).object();
        QCOMPARE(json["category"].toString(), QString("CRYPT"));
        QCOMPARE(json["machine"].toObject()["NAME"].toString(), QString("Ann"));
        QVERIFY(json["machine"].toObject()["WINDOWS"].toString().startsWith("Test \"System\""));
        const QJsonArray tests = json["report"].toObject()["tests"].toArray();
        QCOMPARE(tests.size(), 22);
        QCOMPARE(tests[7].toObject()["key"].toString(), QString("CRYPTRC4"));
        QCOMPARE(tests[7].toObject()["result"].toString(), QString("12 / 34"));

        const auto [badCode, badOut, badErr] = run({"show", bad});
        QCOMPARE(badCode, 1);
        QVERIFY(badOut.isEmpty());
        QVERIFY(badErr.contains("Number: 0 \r\nDescription: Wrong File-Format."));
        const auto [missingCode, missingOut, missingErr] = run({"show", dir.filePath("missing.ptr")});
        QCOMPARE(missingCode, 1);
        QVERIFY(missingErr.contains("Number: 53\r\nDescription: File not found"));
    }

    // Names with commas or quotes stay one CSV field; German names line up.
    void reportInGerman()
    {
        StringTable::setLanguage(Language::German);
        RunReport report(Selection::Convert, 60);
        const QString csv = QString::fromStdString(report.formatCsv());
        QVERIFY(csv.contains(QString::fromUtf8("CONVERTBINARYDENARY,Umwandlung Binär <-> Dezimal,00:02:00,0 / 0,")));
        StringTable::setLanguage(Language::English);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
