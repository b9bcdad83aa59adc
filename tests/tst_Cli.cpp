// The command-line runner's report and its show command.

#include "cli/RunReport.h"
#include "cli/ShowCommand.h"
#include "vocabulary/StringTable.h"
#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "support/ExpectError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace velomark;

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

    // show's table puts the file's own keyed lines above the results; a
    // category word the program does not know shows as ALL, and a row key
    // outside the catalogue fails as the window's import does.
    void showFormatsARecordedFile()
    {
        RecordedFile file;
        file.categoryWord = "MATH";
        file.description = {{"WINDOWS", "Test System"}, {"CPU", ""}};
        file.results = {{"MATHADD", "42"}};
        const std::string table = ShowCommand::format(file, OutputFormat::Table);
        QVERIFY2(table.starts_with("  OPTION  = MATH\n  WINDOWS = Test System\n  CPU     = \n\nVelomark "), table.c_str());
        QVERIFY(table.find("  Basic Add                                   42 ") != std::string::npos);

        file.categoryWord = "VBSPECIFIC";
        QVERIFY(ShowCommand::format(file, OutputFormat::Table).starts_with("  OPTION  = ALL\n"));

        file.results.emplace_back("MATHFAST", "1");
        velomark::testing::expectError([&] { ShowCommand::format(file, OutputFormat::Csv); },
                                       RecordedResults::kElementNotFound, RecordedResults::kElementNotFoundSource,
                                       RecordedResults::kElementNotFoundDescription);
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
