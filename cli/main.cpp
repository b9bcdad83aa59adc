// velomark-cli: runs the benchmark headless and prints its results.

#include "cli/CliHost.h"
#include "cli/ConditionWatch.h"
#include "cli/PreciseRun.h"
#include "cli/RunReport.h"
#include "cli/ShowCommand.h"
#include "options/CommandLine.h"
#include "engine/RunDriver.h"
#include "vocabulary/StringTable.h"
#include "exchange/MachineDescription.h"
#include "exchange/ResultFile.h"
#include "platform/FileSystem.h"
#include "platform/LinuxSystemInfo.h"
#include "platform/SystemSettingSwitch.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "runtime/Yield.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <optional>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

int interruptPipe[2] = {-1, -1};

// Ctrl-C only writes a byte; the event loop reads it at the next yield and
// stops the run there, as the Stop button would.
void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(interruptPipe[1], &byte, 1);
    std::signal(SIGINT, SIG_DFL); // a second Ctrl-C ends the program at once
}

void processPendingEvents(void*)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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

} // namespace

int main(int argc, char* argv[])
{
    using namespace velomark;

    const CommandLineReading reading = CommandLine::read(Program::Cli, std::vector<std::string>(argv + 1, argv + argc));
    if (!reading.options) {
        std::fputs(reading.out.c_str(), stdout);
        std::fputs(reading.err.c_str(), stderr);
        return reading.exitCode;
    }
    const CommandLine& options = *reading.options;

    QCoreApplication app(argc, argv);
    StringTable::setLanguage(options.language.value_or(StringTable::languageFromEnvironment()));

    if (options.command == CommandLine::Command::SysInfo) {
        try {
            LinuxSystemInfo info;
            std::cout << MachineDescription::describe(info, processorCount(info));
        } catch (const RuntimeError& e) {
            return fail(e);
        }
        return 0;
    }
    if (options.command == CommandLine::Command::Show)
        return ShowCommand::run(options.showPath, options.format, std::cout, std::cerr);

    if (::pipe(interruptPipe) != 0) {
        std::perror("velomark-cli: pipe");
        return 1;
    }
    QSocketNotifier interruptNotifier(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(&interruptNotifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(interruptPipe[0], &byte, 1);
        RunDriver::stop();
    });
    std::signal(SIGINT, onInterrupt);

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
            precise.emplace(options.category, options.seconds, options.repeats, FileSystem::ProgramFolder());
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
    setYieldHook(processPendingEvents);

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

    if (precise) {
        precise->report().setStopped(report.stopped());
        precise->report().setConditions(conditions.seen());
        std::cout << precise->report().format(options.format);
    } else {
        report.setConditions(ConditionWatch::toJson(conditions.seen()));
        std::cout << report.format(options.format);
    }
    std::cout.flush();
    if (report.stopped()) {
        if (!options.exportPath.empty())
            std::fprintf(stderr, "velomark-cli: the run was stopped; no result file was written\n");
        return 130;
    }
    if (!options.exportPath.empty())
        return exportResults(options, report);
    return 0;
}
