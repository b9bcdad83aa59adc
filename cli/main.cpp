// velomark-cli: runs the benchmark headless and prints its results.

#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/RunReport.h"
#include "engine/RunDriver.h"
#include "engine/StringTable.h"
#include "engine/Version.h"
#include "platform/SystemSettingSwitch.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "runtime/Yield.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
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

} // namespace

int main(int argc, char* argv[])
{
    using namespace velomark;

    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = CliOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "velomark-cli: %s\n\n%s", error.c_str(), CliOptions::usage().c_str());
        return 2;
    }
    if (options->command == CliOptions::Command::Help) {
        std::fputs(CliOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options->command == CliOptions::Command::Version) {
        std::printf("velomark-cli %s\n", versionText().c_str());
        return 0;
    }

    QCoreApplication app(argc, argv);
    StringTable::setLanguage(options->language.value_or(StringTable::languageFromEnvironment()));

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

    RunReport report(options->category, options->seconds);
    CliHost host(options->category, options->seconds, report, ::isatty(STDERR_FILENO) == 1);
    QTimer progressTimer;
    progressTimer.setInterval(500);
    QObject::connect(&progressTimer, &QTimer::timeout, [&] { host.drawProgress(); });
    progressTimer.start();

    NullSettingSwitch settingSwitch;
    RunDriver driver(host, settingSwitch);
    driver.setCallDuration(DateTime::timeSerial(0, 0, options->seconds));
    setYieldHook(processPendingEvents);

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

    std::cout << report.format(options->format);
    std::cout.flush();
    return report.stopped() ? 130 : 0;
}
