// The open result format: the documents the program writes fit the schema,
// broken ones are refused with the place and the expectation, the validator
// covers every keyword the schema uses, and the machine id.

#include "exchange/MachineId.h"
#include "exchange/ResultFile.h"
#include "exchange/ResultSchema.h"
#include "platform/RunConditions.h"
#include "results/ResultDocument.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/Version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace velomark;

namespace {

// Builds the context every document test shares: a fixed UTC time, a machine id made from a fixed
// identity text, and a two-processor description turned into JSON. The root path does not exist,
// so no topology is read from the host, and the machine JSON is the same wherever the tests run.
DocumentContext fixedContext()
{
    DocumentContext context;
    context.date = QDateTime(QDate(2026, 12, 1), QTime(8, 30, 5), Qt::UTC);
    context.machineId = MachineId::of("test machine");
    MachineDescription description;
    description.systemName = "Linux";
    description.buildNumber = "6100";
    description.processorCount = 2;
    // The per-processor fields are lists with a ';' after each entry, one entry per processor.
    // classicDocumentHoldsTheRun expects two processors and the model "Test CPU" from them.
    description.processorNames = "Test CPU;Test CPU;";
    description.processorIdentifiers = "x86 Family 6;x86 Family 6;";
    description.processorSpeeds = "2400;2400;";
    description.processorVendors = "GenuineTest;GenuineTest;";
    description.physicalMemory = 8000000;
    context.machine = ResultDocument::machineJson(description, "/nonexistent-root");
    return context;
}

// Dereferences the lookup without a check, so every key passed here must be in the catalogue.
const CatalogueRow& row(std::string_view key)
{
    return *Catalogue::find(key);
}

RunReport classicRun()
{
    // A classic math report at 60 s per call. One call counts 1234 in 60.2 s, the other is stopped
    // after 77, and one before-run condition has null key, call and procedure.
    RunReport report(Selection::Math, 60);
    report.recordCall(row("MATHADD"), 0, 1234, 60.2, false, {20, 41, 62}); // the trace is in the document too
    report.setResultText("MATHADD", "1234");
    report.recordCall(row("MATHDELETE"), 0, 77, 0.0, true); // stopped, no rate
    report.setConditions(QJsonArray{QJsonObject{{"code", "load-average"},
                                                {"facts", QJsonObject{{"loadAverage", "2.50"}}},
                                                {"message", "busy"},
                                                {"seen", "before run"},
                                                {"key", QJsonValue()},
                                                {"call", QJsonValue()},
                                                {"procedure", QJsonValue()}}});
    return report;
}

// Builds a precise repeat of 2 s wall and 1 s CPU with twice the rate in units, so its wall rate
// comes back as the given rate: 100 gives 200 units over 2 s. perSecond holds two counts, matching
// the two-element per_second array checked later.
PreciseRepeat repeatAt(double rate, bool stopped = false)
{
    PreciseRepeat repeat;
    repeat.units = static_cast<std::uint64_t>(std::llround(rate * 2));
    repeat.wallNanoseconds = 2'000'000'000;
    repeat.cpuNanoseconds = 1'000'000'000;
    repeat.stopped = stopped;
    repeat.perSecond = {static_cast<std::uint64_t>(rate), static_cast<std::uint64_t>(rate * 2)};
    return repeat;
}

// Assembles a call whose wall-rate statistics come from its repeats. It counts as measured, with
// end reason Steady, only when at least one repeat is given; an empty list leaves it unmeasured.
PreciseCall callOf(std::string_view key, std::vector<PreciseRepeat> repeats)
{
    PreciseCall call;
    call.key = std::string(key);
    call.repeats = std::move(repeats);
    std::vector<double> rates;
    for (const PreciseRepeat& repeat : call.repeats)
        rates.push_back(repeat.wallRate());
    call.wallRates = Statistics(rates);
    call.measured = !rates.empty();
    if (call.measured)
        call.endReason = RepeatPolicy::Reason::Steady;
    return call;
}

// A precise math run: two calls measured, the rest never made; with a
// reference (scores) or without one.
void preciseRun(PreciseReport& report, bool withReference)
{
    // MATHADD's rates 100, 101 and 99 have a mean of 100; MATHDELETE runs at 400 three times. The
    // other math tests stay unmade.
    report.callMeasured(row("MATHADD"), 0, callOf("MATHADD", {repeatAt(100), repeatAt(101), repeatAt(99)}));
    report.callMeasured(row("MATHDELETE"), 0, callOf("MATHDELETE", {repeatAt(400), repeatAt(400), repeatAt(400)}));
    // One competing-load condition tied to key MATHADD, call 0 and procedure GetResultAdd.
    // historyEntry later reports its code.
    report.setConditions(
        {SeenCondition{RunCondition{"competing-load", {{"value", "1.50"}}, RunConditions::kTextCompetingLoad, {"150"}},
                       "MATHADD", 0, "GetResultAdd"}});
    if (withReference) {
        // A provisional reference at 60 s per call, with rate 50 for each of the six math keys.
        // Against it, MATHADD's rates around 100 are expected to score 2000.
        Reference reference;
        reference.machine = "test machine";
        reference.callDurationSeconds = 60;
        reference.provisional = true;
        for (const char* key : {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"})
            reference.callRates[key] = {50.0};
        report.setReference(reference, "/x/Data/reference.json");
    } else {
        // Without a reference, only an error text is recorded, so the document has no scores to
        // give.
        report.setReferenceError("the reference result /x/Data/reference.json could not be read");
    }
}

// Writes an old-format text for a one-processor crypt run by a named user with two results, parses
// it back, and converts it with the shared context. If the text does not parse, an empty object is
// returned, which then fails the tests' checks.
QJsonObject convertedFile()
{
    MachineDescription machine;
    machine.systemName = "Linux";
    machine.processorCount = 1;
    machine.processorNames = "Test CPU;";
    const std::string text
        = ResultFile::BuildText(machine, "Ann", "", Selection::Crypt, {{"CRYPTRC4", "12 / 34"}, {"CRYPTMD5", "99"}});
    const std::optional<RecordedFile> recorded = ResultFile::parse(text);
    if (!recorded)
        return {};
    // The path given here is what the document reports as converted_from.
    return ResultDocument::fromRecorded(*recorded, "/tmp/old.ptr", fixedContext());
}

// Builds a new document on every call, so each test gets its own copy. readingAFile compares two
// separate builds, so the build must come out the same each time.
QJsonObject classicDocument()
{
    return ResultDocument::fromClassic(classicRun(), fixedContext());
}

// The value at a JSON Pointer replaced (or removed, with an undefined value).
QJsonValue replaced(const QJsonValue& value, QStringList path, const QJsonValue& with)
{
    // Rebuilds every container on the path by value, one segment at a time. At the end of the path
    // the new value takes the old one's place.
    if (path.isEmpty())
        return with;
    const QString first = path.takeFirst();
    // In an array, the segment is read as an index with toInt.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        const int index = first.toInt();
        array[index] = replaced(array.at(index), path, with);
        return array;
    }
    // Anything that is not an array is treated as an object, and a missing member becomes an empty
    // object. The pointer {"machine", "treads"} with 4 therefore adds a new member inside machine.
    QJsonObject object = value.toObject();
    // Removal happens only at the last segment with an undefined value. "tests" with that value
    // deletes the member, which the validator reports as "found nothing".
    if (path.isEmpty() && with.isUndefined())
        object.remove(first);
    else
        object.insert(first, replaced(object.value(first), path, with));
    return object;
}

} // namespace

class TestResultDocument : public QObject {
    Q_OBJECT

private slots:
    // Set once before any test, so texts looked up through the string table do not vary with the
    // host's language.
    void initTestCase() { StringTable::setLanguage(Language::English); }

    // The schema built into the program is the file in the repository, and
    // every keyword it uses is one the validator checks: they cannot drift apart.
    void validatorCoversTheSchema()
    {
        // The source directory is compiled in, so the test reads the schema file kept in the
        // repository.
        QFile file(QStringLiteral(VELOMARK_SOURCE_DIR "/schema/velomark-result.schema.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The embedded schema text must match the file byte for byte.
        QCOMPARE(ResultSchema::text(), bytes.toStdString());
        const QJsonObject schema = QJsonDocument::fromJson(bytes).object();
        QVERIFY(!schema.isEmpty());
        // The schema must declare the 2020-12 draft as its dialect.
        QCOMPARE(schema.value("$schema").toString(), QString("https://json-schema.org/draft/2020-12/schema"));
        // Returns the pointer paths of keywords the validator does not check; the failure message
        // shows the first one.
        const auto unsupported = ResultSchema::unsupportedKeywords(schema);
        QVERIFY2(unsupported.empty(), unsupported.empty() ? "" : unsupported.front().c_str());

        // ... and the walk would see a keyword it does not check, at any depth.
        QJsonObject grown
            = replaced(schema, {"properties", "tests", "items", "properties", "key", "pattern"}, "^[A-Z]+$").toObject();
        // The untouched schema reported none, so the expected two are exactly the added pattern
        // and additionalProperties, found at different depths.
        grown = replaced(grown, {"properties", "user", "additionalProperties"}, true).toObject();
        const auto found = ResultSchema::unsupportedKeywords(grown);
        QCOMPARE(found.size(), std::size_t{2});
        QVERIFY(std::find(found.begin(), found.end(), "/properties/tests/items/properties/key/pattern") != found.end());
    }

    void writtenDocumentsFit_data()
    {
        QTest::addColumn<QJsonObject>("document");
        QTest::addColumn<QString>("mode");
        QTest::newRow("classic run") << classicDocument() << "classic";
        // A precise math report at 2 s per call, with a policy of three repeats announced at 2.25
        // s each.
        PreciseReport scored(Selection::Math, 2, RepeatPolicy(3, RepeatPolicy::Seconds(2.25)));
        preciseRun(scored, true);
        QTest::newRow("precise run, scored") << ResultDocument::fromPrecise(scored, "", fixedContext()) << "precise";
        PreciseReport unscored(Selection::Math, 2, RepeatPolicy(3, RepeatPolicy::Seconds(2.25)));
        preciseRun(unscored, false);
        QTest::newRow("precise run, no reference")
            << ResultDocument::fromPrecise(unscored, "no reference", fixedContext()) << "precise";
        // A converted old result file is written as a classic document.
        QTest::newRow("converted result file") << convertedFile() << "classic";
    }

    // Every document the program writes fits the schema and reads back as written.
    void writtenDocumentsFit()
    {
        QFETCH(QJsonObject, document);
        QFETCH(QString, mode);
        // check() returns the first problem found, or nothing; the problem's text becomes the
        // failure message.
        const auto problem = ResultSchema::check(document);
        QVERIFY2(!problem, problem ? problem->text().c_str() : "");
        QCOMPARE(document.value("mode").toString(), mode);
        // Serialising with text() and parsing the result must give an object equal to the one
        // written.
        QCOMPARE(ResultDocument::parse(ResultDocument::text(document), "doc.json"), document);
        // The context's UTC time is written as an ISO string ending in Z.
        QCOMPARE(document.value("date").toString(), QString("2026-12-01T08:30:05Z"));
        // A user object, where a document in this table has one, must name the user.
        QVERIFY(!document.contains("user") || document.value("user").toObject().contains("name"));
    }

    void classicDocumentHoldsTheRun()
    {
        const QJsonObject document = classicDocument();
        // The 60 seconds per call come from the RunReport built in classicRun.
        QCOMPARE(document.value("seconds_per_call").toInt(), 60);
        QCOMPARE(document.value("test_revision").toString(), QString(kTestRevision));
        QVERIFY(!document.contains("user")); // anonymous unless a name is given
        const QJsonArray tests = document.value("tests").toArray();
        // Tests appear in the order their calls were recorded, so index 0 is MATHADD.
        const QJsonObject add = tests.at(0).toObject().value("calls").toArray().at(0).toObject();
        QCOMPARE(add.value("count").toInt(), 1234);
        // The rate is the count over the measured seconds: 1234 / 60.2, about 20.5 per second.
        QCOMPARE(add.value("rate_per_s").toDouble(), 1234 / 60.2);
        // Classic calls carry no CPU time, so cpu_s is null.
        QVERIFY(add.value("cpu_s").isNull());
        const QJsonObject stopped = tests.at(1).toObject().value("calls").toArray().at(0).toObject();
        QVERIFY(stopped.value("stopped").toBool());
        QVERIFY(stopped.value("rate_per_s").isNull());
        // The model comes from the listed processor names, and the processors array has one entry
        // per listed processor.
        QCOMPARE(document.value("machine").toObject().value("processor_model").toString(), QString("Test CPU"));
        QCOMPARE(document.value("machine").toObject().value("processors").toArray().size(), 2);

        // With an email and no name, the user object holds the email alone.
        DocumentContext named = fixedContext();
        named.email = "a@b.example";
        const QJsonObject withMail = ResultDocument::fromClassic(classicRun(), named);
        QCOMPARE(withMail.value("user").toObject(), (QJsonObject{{"email", "a@b.example"}}));
    }

    void preciseDocumentHoldsTheRun()
    {
        PreciseReport report(Selection::Math, 2, RepeatPolicy(3, RepeatPolicy::Seconds(2.25)));
        preciseRun(report, true);
        const QJsonObject document = ResultDocument::fromPrecise(report, "", fixedContext());
        const QJsonObject scores = document.value("scores").toObject();
        QVERIFY(scores.value("provisional").toBool());
        // The provisional flag comes from the reference; the overall score must be positive.
        QVERIFY(scores.value("overall").toDouble() > 0);
        const QJsonObject add = document.value("tests").toArray().at(0).toObject();
        QCOMPARE(add.value("score").toDouble(), 2000.0);
        const QJsonObject call = add.value("calls").toArray().at(0).toObject();
        QCOMPARE(call.value("repeats").toArray().size(), 3);
        QCOMPARE(call.value("repeats").toArray().at(0).toObject().value("per_second").toArray().size(), 2);
        // Three repeats of 1 s CPU each add up to 3.0.
        QCOMPARE(call.value("cpu_s").toDouble(), 3.0);
        // Index 2 is a math test never made; it still appears, with count 0 and a null rate.
        const QJsonObject never
            = document.value("tests").toArray().at(2).toObject().value("calls").toArray().at(0).toObject();
        QCOMPARE(never.value("count").toInt(), 0);
        QVERIFY(never.value("rate_per_s").isNull());

        // historyEntry summarises the document: its mode, lowercase category, overall score,
        // condition codes, and the date read back as the same UTC time.
        const RunEntry entry = ResultDocument::historyEntry(document);
        QCOMPARE(entry.summary.mode, std::string("precise"));
        QCOMPARE(entry.summary.category, std::string("math"));
        QCOMPARE(entry.summary.overallScore, std::optional(scores.value("overall").toDouble()));
        QCOMPARE(entry.summary.conditions, std::vector<std::string>{"competing-load"});
        QCOMPARE(entry.summary.date, QDateTime(QDate(2026, 12, 1), QTime(8, 30, 5), Qt::UTC));
    }

    void convertedFileHoldsTheRecord()
    {
        const QJsonObject document = convertedFile();
        QCOMPARE(document.value("category").toString(), QString("crypt"));
        // The converted document reports 60 seconds per call, though BuildText was given no
        // duration.
        QCOMPARE(document.value("seconds_per_call").toInt(), 60);
        QCOMPARE(document.value("converted_from").toString(), QString("/tmp/old.ptr"));
        const QJsonArray tests = document.value("tests").toArray();
        QCOMPARE(tests.size(), 2);
        // A recorded result is kept as the original text, not parsed into numbers.
        QCOMPARE(tests.at(0).toObject().value("result").toString(), QString("12 / 34"));
        const QJsonArray lines = document.value("machine").toObject().value("recorded_description").toArray();
        QCOMPARE(lines.size(), 9); // OPTION and the eight description lines
        QCOMPARE(lines.at(0).toObject().value("value").toString(), QString("CRYPT"));
    }

    void brokenDocuments_data()
    {
        // The columns are a pointer without its leading '/', the value to put there (or undefined
        // to remove), and the full expected message.
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        const QJsonValue removed(QJsonValue::Undefined);
        // Messages read "file: pointer: expected ..., found ...". The found part shows the value
        // as JSON, with strings quoted, "nothing" for a missing member and "an object" for an
        // object.
        QTest::newRow("negative rate")
            << "tests/0/calls/0/rate_per_s" << QJsonValue(-1)
            << "x.json: /tests/0/calls/0/rate_per_s: expected a number \u2265 0 or null, found -1";
        QTest::newRow("rate as text") << "tests/1/calls/0/rate_per_s" << QJsonValue("fast")
                                      << "x.json: /tests/1/calls/0/rate_per_s: expected a number \u2265 0 or null, "
                                         "found \"fast\"";
        QTest::newRow("count not whole") << "tests/0/calls/0/count" << QJsonValue(1.5)
                                         << "x.json: /tests/0/calls/0/count: expected an integer \u2265 0, found 1.5";
        QTest::newRow("unknown mode") << "mode" << QJsonValue("turbo")
                                      << "x.json: /mode: expected one of classic, precise, found \"turbo\"";
        // Only format versions 1 and 2 are accepted.
        QTest::newRow("newer format") << "format_version" << QJsonValue(3)
                                      << "x.json: /format_version: expected one of 1, 2, found 3";
        QTest::newRow("no tests") << "tests" << removed << "x.json: /tests: expected an array, found nothing";
        QTest::newRow("call without stopped") << "tests/0/calls/0/stopped" << removed
                                              << "x.json: /tests/0/calls/0/stopped: expected a boolean, found nothing";
        // Members unknown to the schema are refused at the top level and, as the next row shows,
        // inside machine.
        QTest::newRow("member of no meaning")
            << "colour" << QJsonValue("red") << "x.json: /colour: expected no such member, found \"red\"";
        QTest::newRow("machine member misspelt")
            << "machine/treads" << QJsonValue(4) << "x.json: /machine/treads: expected no such member, found 4";
        QTest::newRow("condition seen when") << "conditions/0/seen" << QJsonValue("later")
                                             << "x.json: /conditions/0/seen: expected one of before run, call, "
                                                "found \"later\"";
        QTest::newRow("seconds zero") << "seconds_per_call" << QJsonValue(0)
                                      << "x.json: /seconds_per_call: expected an integer \u2265 1, found 0";
        QTest::newRow("tests an object") << "tests" << QJsonValue(QJsonObject{})
                                         << "x.json: /tests: expected an array, found an object";
    }

    // A broken document names the place and what was expected there.
    void brokenDocuments()
    {
        QFETCH(QString, pointer);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        // The pointer is split on '/' into path segments for replaced, which changes one place in
        // a fresh classic document.
        const QJsonObject broken = replaced(classicDocument(), pointer.split('/'), value).toObject();
        try {
            // text() writes the broken document without checking it; parse() is where it must fail
            // with kInvalid.
            ResultDocument::parse(ResultDocument::text(broken), "x.json");
            QFAIL("a broken document was read");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), ResultDocument::kInvalid);
            QCOMPARE(QString::fromStdString(e.description()), message);
        }
    }

    void notADocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Only the start of the message is compared, because the JSON parser's own detail follows
        // the parenthesis.
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "x.json: not JSON (";
        QTest::newRow("empty") << QByteArray() << "x.json: not JSON (";
        // Well-formed JSON whose root is not an object is reported at the root pointer "/".
        QTest::newRow("a list") << QByteArray("[1, 2]") << "x.json: /: expected an object, found an array";
    }

    void notADocument()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            ResultDocument::parse(bytes.toStdString(), "x.json");
            QFAIL("read");
        } catch (const RuntimeError& e) {
            QVERIFY2(QString::fromStdString(e.description()).startsWith(message), e.description().c_str());
        }
    }

    void readingAFile()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("run.json").toStdString();
        // Writing a document and reading it back gives one equal to a fresh build.
        ResultDocument::write(path, classicDocument());
        QCOMPARE(ResultDocument::read(path), classicDocument());
        try {
            // A missing file raises FileNotFound.
            ResultDocument::read(dir.filePath("missing.json").toStdString());
            QFAIL("read");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::FileNotFound);
        }
        try {
            // A directory given as the path raises PathFileAccess.
            ResultDocument::read(dir.path().toStdString());
            QFAIL("read");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::PathFileAccess);
        }
    }

    // The machine's cores come from the processors' topology: two threads
    // on one core are one core; a system that says nothing gives null.
    void machineCores()
    {
        QTemporaryDir root;
        // Creates the parent directories before writing each file under the temporary root.
        const auto write = [&](const QString& relative, const QByteArray& text) {
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(root.filePath(relative)).path()));
            QFile file(root.filePath(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        // "0-2" lists processors 0, 1 and 2 as online.
        write("sys/devices/system/cpu/online", "0-2\n");
        for (const char* cpu : {"cpu0", "cpu1", "cpu2"}) {
            write(QString("sys/devices/system/cpu/%1/topology/physical_package_id").arg(cpu), "0\n");
            // cpu[3] is the digit after "cpu". cpu0 and cpu1 share core 0 in package 0, while cpu2
            // has core 1, so two distinct cores are expected.
            write(QString("sys/devices/system/cpu/%1/topology/core_id").arg(cpu), cpu[3] == '2' ? "1\n" : "0\n");
        }
        // An empty description is enough, since only the cores are checked.
        const QJsonObject machine = ResultDocument::machineJson(MachineDescription{}, root.path().toStdString());
        QCOMPARE(machine.value("cores"), QJsonValue(2));
        // Without topology files, cores is null.
        QCOMPARE(ResultDocument::machineJson(MachineDescription{}, "/nonexistent-root").value("cores"), QJsonValue());
        // Schema check of the shared classic document, whose machine JSON was built from the
        // nonexistent root and so carries null cores.
        QCOMPARE(ResultSchema::check(classicDocument()), std::nullopt);
    }

    // The same identity gives the same id; another machine-id or salt input
    // another one; the id shows nothing of what it was made from.
    void machineId()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("etc"));
        const auto writeId = [&](const QByteArray& text) {
            QFile file(root.filePath("etc/machine-id"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        writeId("0123456789abcdef0123456789abcdef\n");
        // The identity is the file's contents, trailing newline kept, followed directly by the
        // processor name.
        const std::string identity = MachineId::identity(root.path().toStdString(), "Test CPU");
        QCOMPARE(identity, std::string("0123456789abcdef0123456789abcdef\nTest CPU"));
        const std::string id = MachineId::of(identity);
        // 64 lowercase hex digits, the length of a SHA-256 digest.
        QCOMPARE(id.size(), std::size_t{64});
        QVERIFY(id.find_first_not_of("0123456789abcdef") == std::string::npos);
        QCOMPARE(MachineId::of(MachineId::identity(root.path().toStdString(), "Test CPU")), id);
        // The id must not contain the machine-id text it was made from.
        QVERIFY(id.find("0123456789abcdef") == std::string::npos);
        // Another processor name gives another id, and so, below, does another machine-id.
        QVERIFY(MachineId::of(MachineId::identity(root.path().toStdString(), "Other CPU")) != id);
        writeId("fedcba9876543210fedcba9876543210\n");
        QVERIFY(MachineId::of(MachineId::identity(root.path().toStdString(), "Test CPU")) != id);
        // Salted: not the bare SHA-256 of the identity.
        QVERIFY(QCryptographicHash::hash(QByteArray::fromStdString(identity), QCryptographicHash::Sha256)
                    .toHex()
                    .toStdString()
                != id);
        // No machine-id: the host name stands in, still stable.
        QVERIFY(QFile::remove(root.filePath("etc/machine-id")));
        // With no machine-id file the identity is not just the newline and the name, and repeated
        // calls give the same text.
        const std::string byHost = MachineId::identity(root.path().toStdString(), "Test CPU");
        QVERIFY(byHost != "\nTest CPU");
        QCOMPARE(MachineId::identity(root.path().toStdString(), "Test CPU"), byHost);
    }
};

QTEST_GUILESS_MAIN(TestResultDocument)
#include "tst_ResultDocument.moc"
