// Finding and starting the system-information program through the registry,
// and entering a known one on first start.

#include "info/SysInfoLauncher.h"
#include "rRegistry.h"
#include "support/FakeShellOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace velomark;
using velomark::testing::FakeShellOpener;

namespace {

// A function-local static keeps one temporary folder alive for the whole run, so the store file
// named in initTestCase stays valid for every test and is removed only when the program ends.
QTemporaryDir& storeFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes a string value under HKEY_LOCAL_MACHINE in the store that HIVELINK_STORE points at, so
// the launcher reads it back through the same registry calls.
void setValue(const char* key, const char* name, const std::string& data)
{
    std::string k = key, n = name, d = data;
    hivelink::rRegistry().RegSaveStringValue(hivelink::HKEY_LOCAL_MACHINE, k, n, d);
}

// A one-line shell script with owner execute permission is enough for the launcher to find a
// program at that path; the launcher is never meant to run it, since the opener is a fake.
void makeProgram(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestSysInfoLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A store of our own, before the library first opens one.
        qputenv("HIVELINK_STORE", storeFolder().filePath("registry.db").toUtf8());
    }
    // Runs before every test function and every data row, deleting both values so each case starts
    // with neither a registered program path nor a shared-tools folder.
    void init()
    {
        hivelink::rRegistry().RegDeleteThisValue(hivelink::HKEY_LOCAL_MACHINE, SysInfoLauncher::kToolKey,
                                                 SysInfoLauncher::kToolValue);
        hivelink::rRegistry().RegDeleteThisValue(hivelink::HKEY_LOCAL_MACHINE, SysInfoLauncher::kSharedToolsKey,
                                                 SysInfoLauncher::kSharedToolsValue);
    }

    // "Path" naming an existing file starts it with its folder as working folder.
    void startsTheRegisteredProgram()
    {
        // The program lives in its own temporary folder so the expected working folder below is
        // exactly tools.path(), the parent of the program.
        QTemporaryDir tools;
        const QString program = tools.filePath("sysinfo");
        makeProgram(program);
        setValue(SysInfoLauncher::kToolKey, SysInfoLauncher::kToolValue, program.toStdString());
        FakeShellOpener opener;
        std::vector<std::string> messages;
        // The same handler goes to the browser and to Start, so an empty list afterwards shows
        // that neither of them reported a problem.
        const rBrowser::MessageHandler handler = [&](WindowHandle, const std::string& m) { messages.push_back(m); };
        rBrowser browser(opener, handler);
        SysInfoLauncher::Start(nullptr, browser, handler);
        QCOMPARE(opener.calls.size(), std::size_t(1));
        QCOMPARE(opener.calls[0].file, program.toStdString());
        QCOMPARE(opener.calls[0].folder, tools.path().toStdString());
        QVERIFY(messages.empty());
    }

    // A registered path that is gone, and a shared-tools folder without the
    // program, both give the German message and start nothing.
    void missingProgram_data()
    {
        QTest::addColumn<bool>("registeredPath");
        QTest::newRow("Path names no file") << true;
        QTest::newRow("PATH folder without the program") << false;
    }
    void missingProgram()
    {
        // When true, only the tool value is set, to a file that is never created; when false, only
        // the shared-tools folder is set, to a folder holding no MSINFO32.EXE.
        QFETCH(bool, registeredPath);
        QTemporaryDir tools;
        if (registeredPath)
            setValue(SysInfoLauncher::kToolKey, SysInfoLauncher::kToolValue, tools.filePath("gone").toStdString());
        else
            setValue(SysInfoLauncher::kSharedToolsKey, SysInfoLauncher::kSharedToolsValue, tools.path().toStdString());
        FakeShellOpener opener;
        std::vector<std::string> messages;
        const rBrowser::MessageHandler handler = [&](WindowHandle, const std::string& m) { messages.push_back(m); };
        rBrowser browser(opener, handler);
        SysInfoLauncher::Start(nullptr, browser, handler);
        QVERIFY(opener.calls.empty());
        // Exactly one message is expected, so a second report from the browser or from Start would
        // also fail the row.
        QCOMPARE(messages, std::vector<std::string>{"System-Info konnte nicht gestartet werden."});
    }

    // The shared-tools folder holding the program is the fallback.
    void sharedToolsFolder()
    {
        QTemporaryDir tools;
        // In the shared-tools folder the program is looked up by the fixed name MSINFO32.EXE, in
        // upper case.
        makeProgram(tools.filePath("MSINFO32.EXE"));
        setValue(SysInfoLauncher::kSharedToolsKey, SysInfoLauncher::kSharedToolsValue, tools.path().toStdString());
        FakeShellOpener opener;
        // The browser gets an empty handler while Start gets one that fails the test, so any
        // message from Start itself is caught.
        rBrowser browser(opener, {});
        SysInfoLauncher::Start(nullptr, browser,
                               [](WindowHandle, const std::string&) { QFAIL("no message expected"); });
        QCOMPARE(opener.calls.size(), std::size_t(1));
        QCOMPARE(opener.calls[0].file, tools.filePath("MSINFO32.EXE").toStdString());
        QCOMPARE(opener.calls[0].folder, tools.path().toStdString());
    }

    // On first start a known program on the search path is entered; an
    // entry that is there already is kept.
    void registersAKnownTool()
    {
        // The folder without the program comes first and "::" adds an empty entry between the two,
        // so the search has to pass over both before it reaches bin.
        QTemporaryDir empty, bin;
        makeProgram(bin.filePath("gnome-system-monitor"));
        const std::string searchPath = empty.path().toStdString() + "::" + bin.path().toStdString();
        // The returned full path is also written to the tool value, which the next check reads
        // back.
        QCOMPARE(SysInfoLauncher::RegisterKnownTool(searchPath), bin.filePath("gnome-system-monitor").toStdString());
        QCOMPARE(hivelink::rRegistry().RegQueryStringValue(hivelink::HKEY_LOCAL_MACHINE, SysInfoLauncher::kToolKey,
                                                           SysInfoLauncher::kToolValue),
                 bin.filePath("gnome-system-monitor").toStdString());
        // With hardinfo now present as well, the call still returns an empty string, since the
        // entry from the first call is already in place.
        makeProgram(bin.filePath("hardinfo"));
        QCOMPARE(SysInfoLauncher::RegisterKnownTool(searchPath), std::string());
        QCOMPARE(SysInfoLauncher::RegisterKnownTool(empty.path().toStdString()), std::string());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSysInfoLauncher)
#include "tst_SysInfoLauncher.moc"
