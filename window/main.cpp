// velomark: the benchmark's window.

#include "info/SysInfoLauncher.h"
#include "options/CommandLine.h"
#include "platform/DisplayCheck.h"
#include "platform/EventLoopYield.h"
#include "platform/LinuxSystemInfo.h"
#include "platform/SingleInstance.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "window/DesktopServices.h"
#include "window/QtTranslations.h"
#include "window/frmTester.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// An error no handler catches ends the program, as the runtime's own would,
// but with its number and text shown first.
class Application final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const velomark::RuntimeError& e) {
            QMessageBox::critical(nullptr, QStringLiteral("Velomark"),
                                  QStringLiteral("Run-time error '%1':\n\n%2")
                                      .arg(e.number())
                                      .arg(QString::fromStdString(e.description())));
            std::exit(1);
        }
    }
};

} // namespace

int main(int argc, char* argv[])
{
    using namespace velomark;

    // Qt's own arguments (-platform, -style ...) are left to Qt.
    const CommandLineReading reading
        = CommandLine::read(Program::Window, std::vector<std::string>(argv + 1, argv + argc));
    if (!reading.options) {
        std::fputs(reading.out.c_str(), stdout);
        std::fputs(reading.err.c_str(), stderr);
        return reading.exitCode;
    }
    const CommandLine& options = *reading.options;

    // Without a display Qt aborts with its own words, which name no way on:
    // say what is missing and what runs instead, before Qt is started.
    if (const auto problem = DisplayCheck().problem(std::vector<std::string>(argv + 1, argv + argc))) {
        std::fputs(DisplayCheck::message(*problem).c_str(), stderr);
        return DisplayCheck::kNoDisplayExitCode;
    }
    if (options.checkDisplay)
        return 0;

    // A second instance ends at once and shows nothing. When the lock cannot
    // be used the program still starts, but says that it could not check.
    SingleInstance instance;
    if (!instance.mayStart(std::cerr))
        return 0;

    EventLoopYield::chooseDispatcher(); // the same yield as the other program
    Application app(argc, argv);
    StringTable::setLanguage(options.language.value_or(StringTable::languageFromEnvironment()));
    const auto qtTexts = QtTranslations::load(StringTable::language());
    if (qtTexts)
        QCoreApplication::installTranslator(qtTexts.get());
    QApplication::setWindowIcon(frmTester::programIcon());

    LinuxSystemInfo systemInfo;
    StartupInfo startup;
    systemInfo.createOsInfo()->GetOSIsNT(startup.isNT);
    systemInfo.createCpuInfo()->GetCPUCount(startup.processorCount);

    if (const char* path = std::getenv("PATH"))
        SysInfoLauncher::RegisterKnownTool(path);

    DesktopServices services(systemInfo);
    EventLoopYield::install();
    frmTester window(services, startup);
    window.controller().setCallDuration(DateTime::timeSerial(0, 0, options.seconds));
    window.show();
    return app.exec();
}
