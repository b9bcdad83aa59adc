// velomark-cli: runs the benchmark headless and prints its results.

#include "cli/CliHost.h"
#include "cli/PreciseRun.h"
#include "cli/ReportCommand.h"
#include "cli/ShowCommand.h"
#include "engine/RunDriver.h"
#include "exchange/MachineDescription.h"
#include "exchange/ResultFile.h"
#include "history/RunHistory.h"
#include "options/CommandLine.h"
#include "platform/EventLoopYield.h"
#include "platform/FileSystem.h"
#include "platform/LinuxSystemInfo.h"
#include "platform/SystemSettingSwitch.h"
#include "results/Comparison.h"
#include "results/ComparisonFormat.h"
#include "results/ConditionWatch.h"
#include "results/ResultDocument.h"
#include "results/ResultSource.h"
#include "results/RunReport.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace {

int interruptPipe[2] = {-1, -1};

// The signals that stop a run as the Stop button does: Ctrl-C, and the ones a
// service manager or a closed terminal sends.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A stop signal only writes its number; the event loop reads it at the next
// yield and stops the run there, as the Stop button would.
void onStopSignal(int signal)
{
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(interruptPipe[1], &byte, 1);
    std::signal(signal, SIG_DFL); // the same signal again ends the program at once
}

// Writes text to standard output and flushes it. A failed write (a full
// disk, a closed pipe) is said on standard error, naming what was lost.
bool printOut(const std::string& text, const char* what)
{
    errno = 0;
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    std::fprintf(stderr, "velomark-cli: cannot write %s to standard output: %s\n", what,
                 error != 0 ? std::strerror(error) : "write error");
    return false;
}

// What must hold before a run with --export starts, so that a refusal does
// not come after the whole run: texts the file can carry and a target that
// can be written. Prints the refusal and returns false.
bool exportCanBeWritten(const velomark::CommandLine& options)
{
    using namespace velomark;
    if (!options.outputPath.empty()) {
        try {
            FileSystem::CheckReplaceable(options.outputPath);
        } catch (const RuntimeError& e) {
            std::fprintf(stderr, "velomark-cli: --output: %s\n", e.description().c_str());
            return false;
        }
    }
    if (options.exportPath.empty() && options.outputPath.empty())
        return true;
    if (const std::string problem = ResultFile::userTextsProblem("--name", options.name, "--email", options.email);
        !problem.empty()) {
        std::fprintf(stderr, "velomark-cli: %s\n", problem.c_str());
        return false;
    }
    if (options.exportPath.empty())
        return true;
    try {
        ResultFile::CheckTarget(options.exportPath);
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "velomark-cli: --export: %s\n", e.description().c_str());
        return false;
    }
    return true;
}

std::int32_t processorCount(velomark::SystemInfo& info)
{
    std::int32_t count = 0;
    info.createCpuInfo()->GetCPUCount(count);
    return count;
}

// Prints the error an export, an import or the description ended with.
int fail(const velomark::RuntimeError& e)
{
    std::fprintf(stderr, "velomark-cli: %s\n", velomark::ResultFile::errorMessage(e).c_str());
    return 1;
}

int exportResults(const velomark::CommandLine& options, const velomark::RunReport& report)
{
    using namespace velomark;
    try {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const CatalogueRow& row : Catalogue::rows())
            rows.emplace_back(std::string(row.key), report.resultText(row));
        std::optional<MachineDescription> machine;
        if (!options.anonymous) {
            LinuxSystemInfo info;
            machine = MachineDescription::gather(info, processorCount(info));
        }
        ResultFile::Write(options.exportPath,
                          ResultFile::BuildText(machine, options.name, options.email, options.category, rows));
    } catch (const RuntimeError& e) {
        return fail(e);
    }
    return 0;
}

// Writes the run's open-format document (--output) and saves the run in
// the history. A history that cannot take it is said on standard error and
// changes nothing else; returns 1 when --output failed.
int keepDocument(const velomark::CommandLine& options, const QJsonObject& document)
{
    using namespace velomark;
    int code = 0;
    if (!options.outputPath.empty()) {
        try {
            ResultDocument::write(options.outputPath, document);
        } catch (const RuntimeError& e) {
            std::fprintf(stderr, "velomark-cli: --output: %s\n", ResultFile::errorMessage(e).c_str());
            code = 1;
        }
    }
    try {
        RunHistory history = RunHistory::open(RunHistory::defaultPath());
        history.add(ResultDocument::historyEntry(document));
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "velomark-cli: the run was not saved in the history: %s\n", e.description().c_str());
    }
    return code;
}

// The context of a run's document: this machine, now, with the name and the
// address given for --output (an --export's go into its result file).
velomark::DocumentContext runContext(const velomark::CommandLine& options)
{
    const bool named = !options.outputPath.empty();
    return velomark::ResultDocument::thisMachine(named ? options.name : std::string(),
                                                 named ? options.email : std::string());
}

// velomark-cli convert FILE.ptr FILE.json
int convertFile(const velomark::CommandLine& options)
{
    using namespace velomark;
    try {
        const std::optional<RecordedFile> recorded = ResultFile::readRecorded(options.convertFrom);
        if (!recorded) {
            std::fprintf(stderr, "velomark-cli: %s: %s\n", options.convertFrom.c_str(),
                         std::string(ResultFile::kWrongFormatMessage).c_str());
            return 1;
        }
        const DocumentContext context = ResultDocument::recordedContext(*recorded, options.convertFrom);
        ResultDocument::write(options.convertTo, ResultDocument::fromRecorded(*recorded, options.convertFrom, context));
    } catch (const RuntimeError& e) {
        return fail(e);
    }
    return 0;
}

// velomark-cli compare ITEM ITEM [ITEM...]: every item is read before
// anything is printed; the first that cannot be read ends it with 1.
int compareCommand(const velomark::CommandLine& options)
{
    using namespace velomark;
    std::vector<ComparedResult> results;
    const std::string historyPath = RunHistory::defaultPath();
    try {
        for (const std::string& item : options.items)
            results.push_back(ResultSource::load(item, historyPath));
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "velomark-cli: %s\n", e.description().c_str());
        return 1;
    }
    return printOut(ComparisonFormat::format(Comparison::of(results), options.format), "the comparison") ? 0 : 1;
}

std::string scoreText(const std::optional<double>& score)
{
    char text[32] = "-";
    if (score)
        std::snprintf(text, sizeof text, "%.1f", *score);
    return text;
}

// velomark-cli history [list | show ID | export ID FILE | delete ID]
int historyCommand(const velomark::CommandLine& options)
{
    using namespace velomark;
    try {
        RunHistory history = RunHistory::open(RunHistory::defaultPath());
        const std::string& action = options.historyAction;
        if (action.empty() || action == "list") {
            std::string out = "id    date                  mode     category  score       conditions\n";
            for (const RunSummary& run : history.list()) {
                std::string conditions;
                std::vector<std::string> codes; // each once, in the order first seen
                for (const std::string& code : run.conditions)
                    if (std::find(codes.begin(), codes.end(), code) == codes.end())
                        codes.push_back(code);
                for (const std::string& code : codes)
                    conditions += (conditions.empty() ? "" : ",") + code;
                char line[512];
                std::snprintf(line, sizeof line, "%-5lld %-21s %-8s %-9s %-11s %s\n", static_cast<long long>(run.id),
                              run.date.toUTC().toString(Qt::ISODate).toStdString().c_str(), run.mode.c_str(),
                              run.category.c_str(), scoreText(run.overallScore).c_str(),
                              conditions.empty() ? "-" : conditions.c_str());
                out += line;
            }
            return printOut(out, "the history") ? 0 : 1;
        }
        const bool digits
            = !options.historyRun.empty() && options.historyRun.find_first_not_of("0123456789") == std::string::npos;
        const RunReference reference
            = RunHistory::parseReference(digits ? "@" + options.historyRun : options.historyRun);
        if (!reference.error.empty()) {
            std::fprintf(stderr, "velomark-cli: %s\n", reference.error.c_str());
            return 2;
        }
        const std::optional<std::int64_t> id = history.find(reference);
        if (!id) {
            std::fprintf(stderr, "velomark-cli: no run %s in the history %s\n", options.historyRun.c_str(),
                         history.path().c_str());
            return 1;
        }
        if (action == "delete") {
            history.remove(*id);
            return printOut("deleted run " + std::to_string(*id) + "\n", "the answer") ? 0 : 1;
        }
        const std::optional<RunEntry> entry = history.get(*id);
        if (!entry) {
            std::fprintf(stderr, "velomark-cli: no run %s in the history %s\n", options.historyRun.c_str(),
                         history.path().c_str());
            return 1;
        }
        const std::string run = "run " + std::to_string(*id);
        if (action == "show")
            return printOut(ResultDocument::text(ResultDocument::parse(entry->document.toStdString(), run)), "the run")
                ? 0
                : 1;
        ResultDocument::write(options.historyFile, ResultDocument::parse(entry->document.toStdString(), run));
        return 0;
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "velomark-cli: %s\n", e.description().c_str());
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace velomark;

    const CommandLineReading reading = CommandLine::read(Program::Cli, std::vector<std::string>(argv + 1, argv + argc));
    if (!reading.options) {
        std::fputs(reading.err.c_str(), stderr);
        if (!reading.out.empty()
            && !printOut(reading.out, reading.out.starts_with("Usage:") ? "the usage" : "the version"))
            return 1;
        return reading.exitCode;
    }
    const CommandLine& options = *reading.options;
    if (options.command == CommandLine::Command::Run && !exportCanBeWritten(options))
        return 2;

    EventLoopYield::chooseDispatcher(); // the same yield as the other program
    QCoreApplication app(argc, argv);
    StringTable::setLanguage(options.language.value_or(StringTable::languageFromEnvironment()));

    if (options.command == CommandLine::Command::SysInfo) {
        std::string text;
        try {
            LinuxSystemInfo info;
            text = MachineDescription::describe(info, processorCount(info));
        } catch (const RuntimeError& e) {
            return fail(e);
        }
        return printOut(text, "the machine description") ? 0 : 1;
    }
    if (options.command == CommandLine::Command::Convert)
        return convertFile(options);
    if (options.command == CommandLine::Command::History)
        return historyCommand(options);
    if (options.command == CommandLine::Command::Compare)
        return compareCommand(options);
    if (options.command == CommandLine::Command::Report)
        return reportCommand(options);
    if (options.command == CommandLine::Command::Show) {
        std::ostringstream out;
        const int code = ShowCommand::run(options.showPath, options.format, out, std::cerr);
        return printOut(out.str(), "the result file's contents") ? code : 1;
    }

    if (::pipe(interruptPipe) != 0) {
        std::perror("velomark-cli: pipe");
        return 1;
    }
    QSocketNotifier interruptNotifier(interruptPipe[0], QSocketNotifier::Read);
    int stopSignal = 0; // the first stop signal received
    QObject::connect(&interruptNotifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        if (::read(interruptPipe[0], &byte, 1) == 1 && stopSignal == 0)
            stopSignal = byte;
        RunDriver::stop();
    });
    for (const int signal : kStopSignals)
        std::signal(signal, onStopSignal);

    RunReport report(options.category, options.seconds);
    CliHost host(options.category, options.seconds, report, ::isatty(STDERR_FILENO) == 1);
    // The run conditions, in either mode: warned about as they are found,
    // kept for the JSON.
    ConditionWatch conditions("/", [&host](const SeenCondition& seen) {
        host.clearProgress();
        std::fprintf(stderr, "%s\n", ConditionWatch::line(seen).c_str());
    });
    host.setConditionWatch(&conditions);
    // Precise mode: its suite calls and its report in place of the classic ones.
    std::optional<PreciseRun> precise;
    if (options.mode == RunMode::Precise) {
        try {
            precise.emplace(options.category, options.seconds, options.repeats, FileSystem::ProgramFolder(),
                            options.threads, options.pin);
        } catch (const RuntimeError& e) {
            std::fprintf(stderr, "velomark-cli: error %d (%s): %s\n", e.number(), e.source().c_str(),
                         e.description().c_str());
            return 1;
        }
        precise->attach(host);
        std::fputs(precise->report().boundNotice().c_str(), stderr);
        std::fputs(precise->referenceWarning().c_str(), stderr);
    }
    QTimer progressTimer;
    progressTimer.setInterval(500);
    QObject::connect(&progressTimer, &QTimer::timeout, [&] { host.drawProgress(); });
    progressTimer.start();

    NullSettingSwitch settingSwitch;
    RunDriver driver(host, settingSwitch, precise ? &precise->calls() : nullptr);
    driver.setCallDuration(DateTime::timeSerial(0, 0, options.seconds));
    EventLoopYield::install();

    conditions.runStarting();
    try {
        driver.start();
    } catch (const RuntimeError& e) {
        host.clearProgress();
        std::fprintf(stderr, "velomark-cli: error %d (%s): %s\n", e.number(), e.source().c_str(),
                     e.description().c_str());
        return 1;
    }
    progressTimer.stop();
    host.clearProgress();

    // The results go out before the export, and a failed print does not cost
    // the file; either failure ends the program with 1.
    std::string results;
    if (precise) {
        precise->report().setStopped(report.stopped());
        precise->report().setConditions(conditions.seen());
        results = precise->report().format(options.format);
    } else {
        report.setConditions(ConditionWatch::toJson(conditions.seen()));
        results = report.format(options.format);
    }
    const bool printed = printOut(results, "the results");
    if (report.stopped()) {
        if (!options.exportPath.empty())
            std::fprintf(stderr, "velomark-cli: the run was stopped; no result file was written\n");
        if (!options.outputPath.empty())
            std::fprintf(stderr, "velomark-cli: the run was stopped; no document was written\n");
        return printed ? 128 + (stopSignal != 0 ? stopSignal : SIGINT) : 1;
    }
    const int exported = options.exportPath.empty() ? 0 : exportResults(options, report);
    int kept = 0;
    try {
        const DocumentContext context = runContext(options);
        kept = keepDocument(options,
                            precise
                                ? ResultDocument::fromPrecise(precise->report(), precise->referenceWarning(), context)
                                : ResultDocument::fromClassic(report, context));
    } catch (const RuntimeError& e) {
        kept = fail(e);
    }
    return printed ? std::max(exported, kept) : 1;
}
