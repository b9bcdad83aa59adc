// Opening files, programs and addresses: what the desktop opener is asked to
// start, its result codes, and how rBrowser turns them into its answer.

#include "info/rBrowser.h"
#include "platform/XdgShellOpener.h"
#include "support/FakeShellOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velomark;
using velomark::testing::FakeShellOpener;

namespace {

// One recorded start request: the program, its argument list and the working folder, compared
// field by field in whatIsStarted.
struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
};

// Records what would be started instead of starting it.
struct RecordingStarter {
    // Each call made through the starter is appended here in order, so a test can check both what
    // was started and that nothing was.
    std::vector<Start> starts;
    // The value every recorded call returns; startThatFails sets it to false to stand for a start
    // that cannot happen.
    bool succeeds = true;

    // The lambda captures this, so the recorder must outlive the XdgShellOpener that holds it;
    // each test declares the recorder first, so it is destroyed last.
    XdgShellOpener::Starter starter()
    {
        return
            [this](const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
                starts.push_back({program, arguments, folder});
                return succeeds;
            };
    }
};

// Writes a small shell script at path; with executable set it also adds owner execute permission,
// which the "program" rows rely on to be started directly rather than through the opener.
void writeFile(const QString& path, bool executable = false)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

} // namespace

class tst_rBrowser : public QObject {
    Q_OBJECT

private:
    // Temporary folder created once in initTestCase and shared by every test; later tests only
    // read the files placed in it.
    QTemporaryDir dir_;
    // Absolute path of name inside the temporary folder, as std::string for the opener API.
    std::string path(const QString& name) const { return dir_.filePath(name).toStdString(); }
    std::string opener() const { return path("bin/xdg-open"); }

private slots:
    // Builds the layout the data rows refer to: bin/xdg-open as the opener, a plain document, a
    // file named "-x", a sub folder for the dot-segment row and an executable "tool".
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).mkpath("bin");
        QDir(dir_.path()).mkpath("sub");
        writeFile(dir_.filePath("bin/xdg-open"), true); // never run: the starter is replaced
        writeFile(dir_.filePath("readme.txt"));
        // The "file named like an option" row expects this file to reach the opener as the
        // absolute path d + "/-x", not as the bare "-x".
        writeFile(dir_.filePath("-x"));
        writeFile(dir_.filePath("tool"), true);
    }

    // A target counts as an address when it begins with a scheme of letters, digits, '+', '.' or
    // '-' and a colon; a drive letter such as "C:", a colon after a slash and a scheme starting
    // with a digit are all expected to be file names.
    void addressOrFileName_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("address");
        QTest::newRow("web") << "https://example.org/bugs" << true;
        QTest::newRow("mail") << "mailto:someone@example.org" << true;
        QTest::newRow("file URL") << "file:///tmp/readme.txt" << true;
        QTest::newRow("scheme with +.-") << "a+b.c-d:rest" << true;
        QTest::newRow("drive letter") << "C:\\Tools\\tool.exe" << false;
        QTest::newRow("absolute path") << "/usr/bin/tool" << false;
        QTest::newRow("relative path") << "readme.txt" << false;
        QTest::newRow("colon after a folder") << "dir/with:colon" << false;
        QTest::newRow("scheme starting with a digit") << "1http:rest" << false;
    }
    void addressOrFileName()
    {
        QFETCH(QString, target);
        QFETCH(bool, address);
        QCOMPARE(XdgShellOpener::isAddress(target.toStdString()), address);
    }

    // Each row gives the file and working folder passed to Open, the expected code and what the
    // recorder should have seen; program "" means nothing may be started, and argument is then
    // ignored.
    void whatIsStarted_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("program"); // "opener", "tool" or "" for nothing started
        QTest::addColumn<QString>("argument");

        // Expected arguments are absolute, normalised paths built from d: "readme.txt" with folder
        // d becomes d + "/readme.txt", and d + "/sub/../readme.txt" becomes d + "/readme.txt".
        const QString d = dir_.path();
        QTest::newRow("address") << "https://example.org/bugs"
                                 << "" << shell::Started << "opener"
                                 << "https://example.org/bugs";
        QTest::newRow("document") << d + "/readme.txt"
                                  << "" << shell::Started << "opener" << d + "/readme.txt";
        QTest::newRow("document relative to the working folder")
            << "readme.txt" << d << shell::Started << "opener" << d + "/readme.txt";
        QTest::newRow("dot segments") << d + "/sub/../readme.txt"
                                      << "" << shell::Started << "opener" << d + "/readme.txt";
        QTest::newRow("file named like an option") << "-x" << d << shell::Started << "opener" << d + "/-x";
        QTest::newRow("folder") << d + "/sub"
                                << "" << shell::Started << "opener" << d + "/sub";
        // An executable is expected to be started itself, with no arguments, instead of being
        // handed to the opener.
        QTest::newRow("program") << d + "/tool" << d << shell::Started << "tool"
                                 << "";
        QTest::newRow("missing file") << d + "/missing.txt"
                                      << "" << shell::FileNotFound << ""
                                      << "";
        QTest::newRow("missing file in the working folder") << "missing.txt" << d << shell::FileNotFound << ""
                                                            << "";
        QTest::newRow("nothing named") << ""
                                       << "" << shell::FileNotFound << ""
                                       << "";
        // A missing working folder gives PathNotFound even for an address, which otherwise needs
        // no file on disk.
        QTest::newRow("working folder missing")
            << "https://example.org" << d + "/nonexistent" << shell::PathNotFound << ""
            << "";
    }
    void whatIsStarted()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(int, code);
        QFETCH(QString, program);
        QFETCH(QString, argument);
        RecordingStarter recorder;
        XdgShellOpener shellOpener(opener(), recorder.starter());
        // A dummy owner; its address is passed to Open, but the recorded starts do not include it.
        int window = 0;
        QCOMPARE(shellOpener.Open(&window, file.toStdString(), folder.toStdString()), code);
        if (program.isEmpty()) {
            QVERIFY(recorder.starts.empty());
            return;
        }
        QCOMPARE(recorder.starts.size(), std::size_t(1));
        const Start& start = recorder.starts.front();
        // The working folder reaches the starter unchanged, including "" when none was given.
        QCOMPARE(start.folder, folder.toStdString());
        if (program == "opener") {
            QCOMPARE(start.program, opener());
            QCOMPARE(start.arguments, std::vector<std::string>{argument.toStdString()});
        } else {
            QCOMPARE(start.program, path("tool"));
            QVERIFY(start.arguments.empty());
        }
    }

    // With an opener path that does not exist, addresses and documents give NoAssociation and
    // nothing is started, while an executable still starts through the recorder.
    void noOpenerInstalled()
    {
        RecordingStarter recorder;
        XdgShellOpener shellOpener(path("bin/not-there"), recorder.starter());
        QCOMPARE(shellOpener.Open(nullptr, "https://example.org", ""), shell::NoAssociation);
        QCOMPARE(shellOpener.Open(nullptr, path("readme.txt"), ""), shell::NoAssociation);
        QVERIFY(recorder.starts.empty());
        // A program needs no opener.
        QCOMPARE(shellOpener.Open(nullptr, path("tool"), ""), shell::Started);
    }

    // When the starter reports failure, the code depends on what was being started: NoAssociation
    // for an address through the opener, AccessDenied for a program started directly.
    void startThatFails()
    {
        RecordingStarter recorder;
        recorder.succeeds = false;
        XdgShellOpener shellOpener(opener(), recorder.starter());
        QCOMPARE(shellOpener.Open(nullptr, "https://example.org", ""), shell::NoAssociation);
        QCOMPARE(shellOpener.Open(nullptr, path("tool"), ""), shell::AccessDenied);
    }

    // Calls the real startDetached, expecting true for an existing program and false for a path
    // that does not exist.
    void detachedStartReturnsAtOnce()
    {
        // The real starter, on programs that exist and that do not.
        QVERIFY(XdgShellOpener::startDetached("/bin/true", {}, dir_.path().toStdString()));
        QVERIFY(!XdgShellOpener::startDetached(path("bin/not-there"), {}, ""));
    }

    // In these rows only the "file not found" code makes rBrowser answer false and show a message;
    // the other four codes, including "path not found" and "no opener", are all answered true with
    // no message.
    void browserAnswer_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("message");
        QTest::newRow("started") << 42 << true << false;
        QTest::newRow("file not found") << 2 << false << true;
        QTest::newRow("path not found counts as success") << 3 << true << false;
        QTest::newRow("no opener counts as success") << 31 << true << false;
        QTest::newRow("out of resources counts as success") << 0 << true << false;
    }
    void browserAnswer()
    {
        QFETCH(int, code);
        QFETCH(bool, result);
        QFETCH(bool, message);
        // The fake returns the result set here and records the owner, file and folder of each
        // call.
        FakeShellOpener shellOpener;
        shellOpener.result = code;
        std::vector<std::pair<WindowHandle, std::string>> messages;
        // The message handler collects owner and text, so the test can check both and how many
        // messages were shown.
        rBrowser browser(shellOpener,
                         [&](WindowHandle owner, const std::string& text) { messages.emplace_back(owner, text); });
        int window = 0;
        QCOMPARE(browser.StartExternalProgramm(&window, "https://example.org/home", "/opt"), result);

        QCOMPARE(shellOpener.calls.size(), std::size_t(1));
        // The owner pointer must be forwarded unchanged, as a WindowHandle, to the opener and
        // later to the message handler.
        QCOMPARE(shellOpener.calls[0].owner, static_cast<WindowHandle>(&window));
        QCOMPARE(shellOpener.calls[0].file, std::string("https://example.org/home"));
        QCOMPARE(shellOpener.calls[0].folder, std::string("/opt"));
        if (!message) {
            QVERIFY(messages.empty());
            return;
        }
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].first, static_cast<WindowHandle>(&window));
        // The exact text rBrowser is expected to show when the file is not found.
        QCOMPARE(messages[0].second, std::string("Angegebener Pfad nicht gefunden oder existiert nicht."));
    }

    // Joins rBrowser with the real XdgShellOpener: a missing file gives false, one message and no
    // start, while an address then starts once through the opener; the folder argument is left to
    // its default here.
    void missingFileThroughTheDesktopOpener()
    {
        RecordingStarter recorder;
        XdgShellOpener shellOpener(opener(), recorder.starter());
        int shown = 0;
        rBrowser browser(shellOpener, [&](WindowHandle, const std::string&) { ++shown; });
        QVERIFY(!browser.StartExternalProgramm(nullptr, path("missing.exe")));
        QCOMPARE(shown, 1);
        QVERIFY(recorder.starts.empty());
        QVERIFY(browser.StartExternalProgramm(nullptr, "https://example.org/bugs"));
        QCOMPARE(recorder.starts.size(), std::size_t(1));
    }

    void withoutMessageHandlerStillAnswers()
    {
        FakeShellOpener shellOpener;
        shellOpener.result = shell::FileNotFound;
        // With an empty handler rBrowser is still expected to answer false for FileNotFound.
        rBrowser browser(shellOpener, {});
        QVERIFY(!browser.StartExternalProgramm(nullptr, "x"));
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_rBrowser)
#include "tst_rBrowser.moc"
