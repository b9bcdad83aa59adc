// velomark: the benchmark's window.

#include "window/DesktopServices.h"
#include "vocabulary/StringTable.h"
#include "window/QtTranslations.h"
#include "window/frmTester.h"
#include "info/SysInfoLauncher.h"
#include "platform/LinuxSystemInfo.h"
#include "platform/SingleInstance.h"
#include "runtime/RuntimeError.h"
#include "runtime/Yield.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void processPendingEvents(void*)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace velomark;

    std::optional<Language> language;
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if ((arg == "--seconds" && i + 1 < argc) || arg.rfind("--seconds=", 0) == 0) {
            const std::string text = arg == "--seconds" ? argv[++i] : arg.substr(10);
            char* end = nullptr;
            const long parsed = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || parsed < 1 || parsed > 60) {
                std::fprintf(stderr, "velomark: --seconds takes a whole number from 1 to 60, not '%s'\n", text.c_str());
                return 2;
            }
            seconds = static_cast<int>(parsed);
            continue;
        }
        if (arg == "--language" && i + 1 < argc)
            value = argv[++i];
        else if (arg.rfind("--language=", 0) == 0)
            value = arg.substr(11);
        else if (arg == "--help" || arg == "-h") {
            std::puts("Usage: velomark [--language en|de] [--seconds N]\n\n"
                      "The benchmark's window; velomark-cli runs it headless.\n"
                      "--seconds N (1 to 60) shortens every call for a quick run; the benchmark's call lasts a minute.");
            return 0;
        } else if (arg.rfind("-", 0) == 0 && arg.rfind("-platform", 0) != 0 && arg.rfind("-style", 0) != 0) {
            std::fprintf(stderr, "velomark: unknown option '%s' (try --help)\n", arg.c_str());
            return 2;
        } else
            continue;
        language = StringTable::parseLanguage(value);
        if (!language) {
            std::fprintf(stderr, "velomark: unknown language '%s' (use en or de)\n", value.c_str());
            return 2;
        }
    }

    // A second instance ends at once and shows nothing. When the lock cannot
    // be used the program still starts, but says that it could not check.
    SingleInstance instance;
    if (!instance.mayStart(std::cerr))
        return 0;

    Application app(argc, argv);
    StringTable::setLanguage(language.value_or(StringTable::languageFromEnvironment()));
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
    setYieldHook(processPendingEvents);
    frmTester window(services, startup);
    window.controller().setCallDuration(DateTime::timeSerial(0, 0, seconds));
    window.show();
    return app.exec();
}
