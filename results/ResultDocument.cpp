/*
 * Turns the program's run results into the shared JSON result document and reads such documents
 * back. Each builder starts from head(), which gives every document the same leading members with
 * empty conditions and warnings and null scores. It then fills the tests from a classic report's
 * JSON, a precise report's JSON or a recorded file, replacing those placeholders where it has
 * data. machineJson() and thisMachine() describe the running machine for the "machine" and
 * "machine_id" members. read() bounds the file size and parse() checks the JSON against
 * ResultSchema before a document is used, while historyEntry() condenses one into a run history
 * entry.
 */
#include "results/ResultDocument.h"

#include "exchange/MachineId.h"
#include "exchange/ResultFile.h"
#include "exchange/ResultSchema.h"
#include "platform/CpuTopology.h"
#include "platform/FileSystem.h"
#include "platform/LinuxSystemInfo.h"
#include "platform/ProcFile.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/Version.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <map>

#include <sys/utsname.h>

namespace velomark {

namespace {

// Both programs read and write documents: the source is the program's own name.
constexpr const char* kSource = kRuntimeErrorSource;
// No document comes near this; a larger file is no result of ours.
constexpr std::size_t kMaxDocumentBytes = 64 * 1024 * 1024;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// The members every document starts with.
QJsonObject head(const char* mode, const QString& category, int secondsPerCall, int repeatsAsked,
                 const DocumentContext& context)
{
    // The date is always written in UTC as ISO text, so documents from machines in different time
    // zones compare directly. Conditions, warnings and scores are placeholders the callers
    // replace.
    QJsonObject document{
        {"format", "velomark-result"},
        {"format_version", ResultDocument::kFormatVersion},
        {"program_version", qs(versionText())},
        {"test_revision", kTestRevision},
        {"mode", mode},
        {"category", category},
        {"seconds_per_call", secondsPerCall},
        {"repeats_asked", repeatsAsked},
        {"date", context.date.toUTC().toString(Qt::ISODate)},
        {"machine_id", qs(context.machineId)},
        {"machine", context.machine},
        {"conditions", QJsonArray()},
        {"warnings", QJsonArray()},
        {"scores", QJsonValue()},
    };
    // The "user" member appears only when a name or an email is given; otherwise it is left out
    // rather than written as an empty object.
    QJsonObject user;
    if (!context.name.empty())
        user.insert("name", qs(context.name));
    if (!context.email.empty())
        user.insert("email", qs(context.email));
    if (!user.isEmpty())
        document.insert("user", user);
    return document;
}

// Each item is ended by a ';', so text after the last ';' is not kept: "a;b;" gives {"a", "b"},
// "a;;" gives {"a", ""}, "a;b" gives {"a"}, and an empty list gives no items.
std::vector<std::string> listItems(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : list) {
        if (c == ';') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

// Gives the trimmed first line of a file, or nothing when the file cannot be read or its first
// line is blank, so callers can write null for it.
std::optional<std::string> firstLine(const std::string& path)
{
    const auto text = ProcFile::read(path);
    if (!text)
        return std::nullopt;
    const auto lines = ProcFile::lines(*text);
    if (lines.empty() || ProcFile::trim(lines.front()).empty())
        return std::nullopt;
    return std::string(ProcFile::trim(lines.front()));
}

QJsonValue textOrNull(const std::optional<std::string>& text)
{
    return text ? QJsonValue(qs(*text)) : QJsonValue();
}

} // namespace

// A classic run has one repeat per call, so repeats_asked is 1. Each call's members come from the
// report's own JSON, with cpu_s always null and score left null.
QJsonObject ResultDocument::fromClassic(const RunReport& report, const DocumentContext& context)
{
    const QJsonObject classic = report.toJson();
    QJsonObject document
        = head("classic", classic.value("category").toString(), classic.value("seconds_per_call").toInt(), 1, context);
    QJsonArray tests;
    for (const QJsonValue& testValue : classic.value("tests").toArray()) {
        const QJsonObject test = testValue.toObject();
        const auto& measured = report.calls(test.value("key").toString().toStdString());
        QJsonArray calls;
        const QJsonArray classicCalls = test.value("calls").toArray();
        for (qsizetype i = 0; i < classicCalls.size(); ++i) {
            QJsonObject call = classicCalls.at(i).toObject();
            call.insert("cpu_s", QJsonValue());
            // A call is marked stopped only when the report holds a measured call at that index
            // and it was stopped; calls past the measured ones count as not stopped.
            call.insert("stopped",
                        static_cast<std::size_t>(i) < measured.size() && measured[static_cast<std::size_t>(i)].stopped);
            calls.append(call);
        }
        tests.append(QJsonObject{{"key", test.value("key")},
                                 {"name", test.value("name")},
                                 {"result", test.value("result")},
                                 {"score", QJsonValue()},
                                 {"calls", calls}});
    }
    document.insert("tests", tests);
    // When the report has no conditions, the empty array from head() stays.
    if (classic.contains("conditions"))
        document.insert("conditions", classic.value("conditions"));
    return document;
}

QJsonObject ResultDocument::fromPrecise(const PreciseReport& report, const std::string& referenceWarning,
                                        const DocumentContext& context)
{
    const QJsonObject precise = report.toJson();
    QJsonObject document
        = head("precise", precise.value("category").toString(), precise.value("seconds_per_call").toInt(),
               precise.value("repeats_asked").toInt(), context);
    // The threads, pinned and topology members are copied only when the report has them, which is
    // the case for a multi-core run.
    document.insert("build", precise.value("build"));
    document.insert("conditions", precise.value("conditions"));
    for (const char* member : {"threads", "pinned", "topology"})
        if (precise.contains(member))
            document.insert(member, precise.value(member));

    // The caller's reference warning comes first. The report's own reference error is added only
    // when the caller gave none, so one missing reference does not yield two warnings.
    QJsonArray warnings;
    if (!referenceWarning.empty())
        warnings.append(qs(referenceWarning));
    const QJsonObject scores = precise.value("scores").toObject();
    std::map<QString, QJsonValue> testScores;
    // Scores are written only when the report has a reference object; otherwise "scores" stays
    // null from head().
    if (scores.value("reference").isObject()) {
        const QJsonObject reference = scores.value("reference").toObject();
        // Keeps only the category and score of each scored category, dropping whatever else the
        // report lists for it.
        const auto categoriesOf = [](const QJsonObject& scored) {
            QJsonArray categories;
            for (const QJsonValue& category : scored.value("categories").toArray())
                categories.append(QJsonObject{{"category", category.toObject().value("category")},
                                              {"score", category.toObject().value("score")}});
            return categories;
        };
        // Maps each scored test's key to its score, so that each test below can be given its
        // score, or null when it was not scored.
        for (const QJsonValue& test : scores.value("tests").toArray())
            testScores[test.toObject().value("key").toString()] = test.toObject().value("score");
        QJsonObject documentScores{{"overall", scores.value("overall")},
                                   {"provisional", reference.value("provisional").toBool()},
                                   {"reference_machine", reference.value("machine").toString()},
                                   {"categories", categoriesOf(scores)}};
        if (scores.value("multi_core").isObject()) {
            const QJsonObject multiCore = scores.value("multi_core").toObject();
            documentScores.insert("multi_core",
                                  QJsonObject{{"threads", multiCore.value("threads")},
                                              {"overall", multiCore.value("overall")},
                                              {"categories", categoriesOf(multiCore)}});
        }
        document.insert("scores", documentScores);
        if (scores.contains("note"))
            warnings.append(scores.value("note"));
    } else if (scores.contains("error") && referenceWarning.empty()) {
        warnings.append(scores.value("error"));
    }
    document.insert("warnings", warnings);

    QJsonArray tests;
    for (const QJsonValue& testValue : precise.value("tests").toArray()) {
        QJsonObject test = testValue.toObject();
        QJsonArray calls;
        // The "call" index and each call's result are dropped. A call that was never measured gets
        // count 0 and null figures, so every call has the same members.
        for (const QJsonValue& callValue : test.value("calls").toArray()) {
            QJsonObject call = callValue.toObject();
            call.remove("call");
            call.remove("result"); // the test's result says it
            if (!call.contains("count")) { // never measured
                call.insert("count", 0);
                for (const char* figure : {"elapsed_s", "cpu_s", "rate_per_s"})
                    call.insert(figure, QJsonValue());
            }
            calls.append(call);
        }
        test.insert("calls", calls);
        const auto score = testScores.find(test.value("key").toString());
        test.insert("score", score != testScores.end() ? score->second : QJsonValue());
        tests.append(test);
    }
    document.insert("tests", tests);
    return document;
}

// A recorded file has no repeats or timing, so seconds per call is 60, repeats asked is 1 and
// every test's calls are empty. An unknown category word falls back to the short name of
// Selection::All.
QJsonObject ResultDocument::fromRecorded(const RecordedFile& recorded, const std::string& sourcePath,
                                         const DocumentContext& context)
{
    // A word the program does not know is kept as the file has it in the
    // description; the category then is the whole list.
    const std::optional<Selection> selection = ResultFile::selectionOfWord(recorded.categoryWord);
    const QString category = QString::fromLatin1(Catalogue::selector(selection.value_or(Selection::All)).shortName);
    QJsonObject document = head("classic", category, 60, 1, context);
    document.insert("converted_from", qs(sourcePath));

    QJsonArray lines;
    // The machine member is replaced by the recorded description, with the category option written
    // as its first line.
    lines.append(QJsonObject{{"key", qs(std::string(ResultFile::kOptionKey))}, {"value", qs(recorded.categoryWord)}});
    for (const RecordedFile::Line& line : recorded.description)
        lines.append(QJsonObject{{"key", qs(line.key)}, {"value", qs(line.value)}});
    document.insert("machine", QJsonObject{{"recorded_description", lines}});

    QJsonArray tests;
    for (const auto& [key, result] : recorded.results) {
        // The loop has no break, so if several catalogue rows had the key the last one would be
        // used. With no row or no text id, the name is empty.
        const CatalogueRow* row = nullptr;
        for (const CatalogueRow& candidate : Catalogue::rows())
            if (candidate.key == key)
                row = &candidate;
        tests.append(QJsonObject{{"key", qs(key)},
                                 {"name", qs(row && row->textId ? StringTable::text(row->textId) : std::string())},
                                 {"result", qs(result)},
                                 {"score", QJsonValue()},
                                 {"calls", QJsonArray()}});
    }
    document.insert("tests", tests);
    return document;
}

// The date is the source file's modification time, since the recorded file's own date is not used
// here. Name and email are left empty, so the document gets no "user" member.
DocumentContext ResultDocument::recordedContext(const RecordedFile& recorded, const std::string& sourcePath)
{
    DocumentContext context;
    context.date = QFileInfo(qs(sourcePath)).lastModified().toUTC();
    std::string identity;
    // NAME and EMAIL lines are left out of the identity, so the same machine recorded under
    // different names gets the same machine id.
    for (const RecordedFile::Line& line : recorded.description)
        if (line.key != "NAME" && line.key != "EMAIL")
            identity += line.key + "=" + line.value + "\n";
    context.machineId = MachineId::of(identity);
    return context;
}

// The root lets the cpufreq and topology files be read under a directory other than "/". There is
// one processor entry per name; when another list is shorter, its missing items become empty
// strings.
QJsonObject ResultDocument::machineJson(const MachineDescription& description, const std::string& root)
{
    QJsonArray processors;
    const auto names = listItems(description.processorNames);
    const auto identifiers = listItems(description.processorIdentifiers);
    const auto speeds = listItems(description.processorSpeeds);
    const auto vendors = listItems(description.processorVendors);
    const auto item
        = [](const std::vector<std::string>& list, std::size_t i) { return i < list.size() ? qs(list[i]) : QString(); };
    for (std::size_t i = 0; i < names.size(); ++i)
        processors.append(QJsonObject{{"name", item(names, i)},
                                      {"identifier", item(identifiers, i)},
                                      {"speed_mhz", item(speeds, i)},
                                      {"vendor", item(vendors, i)}});
    std::optional<std::string> kernel;
    // The kernel is the system name and release from uname, or null when uname fails.
    if (utsname name{}; ::uname(&name) == 0)
        kernel = std::string(name.sysname) + " " + name.release;
    QJsonValue nominal;
    const std::string cpufreq = ProcFile::join(root, "sys/devices/system/cpu/cpu0/cpufreq/");
    // cpuinfo_max_freq holds kHz, so 3600000 becomes 3600.0 MHz. A missing, blank, non-numeric or
    // non-positive value leaves nominal_mhz null. Only cpu0 is read.
    if (const auto maxKHz = firstLine(cpufreq + "cpuinfo_max_freq"))
        if (const auto kHz = ProcFile::leadingNumber(*maxKHz); kHz && *kHz > 0)
            nominal = static_cast<double>(*kHz) / 1000.0;
    // A core count of zero or less from the topology is written as null.
    const int cores = CpuTopology::read(root).cores();
    // Negative counts and sizes from the description are written as 0.
    return QJsonObject{
        {"system", qs(description.systemName)},
        {"build", qs(description.buildNumber)},
        {"service_pack", qs(description.servicePack)},
        {"kernel", textOrNull(kernel)},
        {"processor_model", names.empty() ? QJsonValue() : QJsonValue(qs(names.front()))},
        {"cores", cores > 0 ? QJsonValue(cores) : QJsonValue()},
        {"threads", std::max(0, description.processorCount)},
        {"processors", processors},
        {"nominal_mhz", nominal},
        {"physical_memory_kb", std::max(0, description.physicalMemory)},
        {"page_file_kb", std::max(0, description.pageFile)},
        {"virtual_memory_kb", std::max(0, description.virtualMemory)},
        {"governor", textOrNull(firstLine(cpufreq + "scaling_governor"))},
    };
}

// The CPU count is asked for first because MachineDescription::gather needs it. The machine id is
// then derived from the identity under "/" together with the processor model just written into the
// machine JSON, so machineJson() must run before it.
DocumentContext ResultDocument::thisMachine(const std::string& name, const std::string& email)
{
    DocumentContext context;
    context.date = QDateTime::currentDateTimeUtc();
    context.name = name;
    context.email = email;
    LinuxSystemInfo info;
    std::int32_t count = 0;
    info.createCpuInfo()->GetCPUCount(count);
    const MachineDescription description = MachineDescription::gather(info, count);
    context.machine = machineJson(description, "/");
    context.machineId
        = MachineId::of(MachineId::identity("/", context.machine.value("processor_model").toString().toStdString()));
    return context;
}

// The same indented text is used for files and for history entries.
std::string ResultDocument::text(const QJsonObject& document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
}

void ResultDocument::write(const std::string& path, const QJsonObject& document)
{
    FileSystem::ReplaceFile(path, text(document));
}

// At most kMaxDocumentBytes (64 MiB) are read. A missing file and a file that is too large get
// their own errors, and any other outcome is reported as an unreadable file.
QJsonObject ResultDocument::read(const std::string& path)
{
    const FileSystem::BoundedRead file = FileSystem::ReadAtMost(path, kMaxDocumentBytes);
    switch (file.outcome) {
    case FileSystem::ReadOutcome::Read: return parse(file.bytes, path);
    case FileSystem::ReadOutcome::Missing: throw RuntimeError(err::FileNotFound, kSource, "File not found: " + path);
    case FileSystem::ReadOutcome::TooLarge:
        throw RuntimeError(err::PathFileAccess, kSource, path + " is larger than any result document");
    default: throw RuntimeError(err::PathFileAccess, kSource, path + " is not a readable file");
    }
}

// A syntax error is reported with Qt's message and the byte offset where parsing stopped.
QJsonObject ResultDocument::parse(const std::string& bytes, const std::string& file)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &error);
    if (error.error != QJsonParseError::NoError)
        throw RuntimeError(kInvalid, kSource,
                           file + ": not JSON (" + error.errorString().toStdString() + " at byte "
                               + std::to_string(error.offset) + ")");
    // A top-level array is passed to the schema check as the array itself, not as an empty object,
    // so the check sees what the file really holds.
    const QJsonValue value = json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array());
    if (const auto problem = ResultSchema::check(value))
        throw RuntimeError(kInvalid, kSource, file + ": " + problem->text());
    // Only reached when the schema check finds no problem.
    return json.object();
}

// The overall score is set only when it is a number, so a document with null scores gives an entry
// without one. Each condition contributes its code. The entry keeps the whole document as indented
// JSON text.
RunEntry ResultDocument::historyEntry(const QJsonObject& document)
{
    RunEntry entry;
    entry.summary.date = QDateTime::fromString(document.value("date").toString(), Qt::ISODate);
    entry.summary.mode = document.value("mode").toString().toStdString();
    entry.summary.category = document.value("category").toString().toStdString();
    const QJsonValue overall = document.value("scores").toObject().value("overall");
    if (overall.isDouble())
        entry.summary.overallScore = overall.toDouble();
    for (const QJsonValue& condition : document.value("conditions").toArray())
        entry.summary.conditions.push_back(condition.toObject().value("code").toString().toStdString());
    entry.programVersion = document.value("program_version").toString().toStdString();
    entry.document = QByteArray::fromStdString(text(document));
    return entry;
}

} // namespace velomark
