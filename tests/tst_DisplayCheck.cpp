// The window looks for a usable display before it starts Qt: without one it
// prints one line that names velomark-cli and exits with 3, instead of Qt's
// abort.

#include "platform/DisplayCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velomark;

namespace {

// A listening Unix socket at path, as a Wayland compositor leaves one.
int listenAt(const std::string& path)
{
    // The address is value-initialised and at most sizeof sun_path - 1 bytes of the path are
    // copied, so the last byte stays zero as the terminator; a longer path is cut short rather
    // than overflowing.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // A failure of socket, bind or listen gives -1, which initTestCase rejects through its
    // QVERIFY.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
        return -1;
    return fd;
}

} // namespace

// One temporary folder, made once for the whole class, holds a listening socket and a plain file;
// the table rows reach it through the RUNTIME placeholder, and the program rows use it as HOME and
// XDG_RUNTIME_DIR.
class TestDisplayCheck : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object and is removed with it, socket and file included.
    QTemporaryDir runtime_;
    // The listening descriptor, -1 until initTestCase succeeds; it must stay open for wayland-1 to
    // be listening while the rows run.
    int socket_ = -1;

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        // wayland-1 is a real listening socket, so the rows that expect no problem for it can
        // pass.
        socket_ = listenAt(runtime_.filePath("wayland-1").toStdString());
        QVERIFY(socket_ >= 0);
        // An empty regular file, so the check must look at the kind of file, not only whether the
        // name exists; the file closes when it leaves scope.
        QFile file(runtime_.filePath("wayland-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only the descriptor is closed here; the folder and both entries go with runtime_.
    void cleanupTestCase() { ::close(socket_); }

    // Each row: the environment ("NAME=value", RUNTIME standing for a folder
    // that holds the socket wayland-1 and the plain file wayland-file), the
    // arguments, and the problem found (empty when the window can start).
    // The X server at ":0" accepts connections; any other refuses.
    void findsProblems_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");

        // Each expected text is the part that goes inside the parentheses of the program's
        // message, as the rows of programWithoutDisplay show.
        QTest::newRow("nothing set") << QStringList{} << QStringList{} << "DISPLAY and WAYLAND_DISPLAY are not set";
        QTest::newRow("X answers") << QStringList{"DISPLAY=:0"} << QStringList{} << "";
        QTest::newRow("X does not answer")
            << QStringList{"DISPLAY=:7"} << QStringList{} << "cannot connect to the X display ':7'";
        QTest::newRow("Wayland socket") << QStringList{"WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=RUNTIME"}
                                        << QStringList{} << "";
        QTest::newRow("Wayland socket by path")
            << QStringList{"WAYLAND_DISPLAY=RUNTIME/wayland-1"} << QStringList{} << "";
        QTest::newRow("Wayland socket missing") << QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=RUNTIME"}
                                                << QStringList{} << "there is no Wayland socket 'RUNTIME/wayland-9'";
        QTest::newRow("a file is no socket") << QStringList{"WAYLAND_DISPLAY=wayland-file", "XDG_RUNTIME_DIR=RUNTIME"}
                                             << QStringList{} << "there is no Wayland socket 'RUNTIME/wayland-file'";
        // A missing Wayland socket is no problem when X answers: one usable display is enough.
        QTest::newRow("no Wayland socket, X answers")
            << QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=RUNTIME", "DISPLAY=:0"} << QStringList{} << "";
        // When both fail, the two problems are joined by a comma and a space, the Wayland one
        // first.
        QTest::newRow("neither answers")
            << QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=RUNTIME", "DISPLAY=:7"} << QStringList{}
            << "there is no Wayland socket 'RUNTIME/wayland-9', cannot connect to the X display ':7'";
        QTest::newRow("offscreen needs no display") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{} << "";
        QTest::newRow("minimal with options")
            << QStringList{"QT_QPA_PLATFORM=minimal:enable_fonts"} << QStringList{} << "";
        // Naming xcb limits the check to DISPLAY, so the working Wayland socket does not help.
        QTest::newRow("xcb chosen, no X") << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=RUNTIME/wayland-1"}
                                          << QStringList{} << "DISPLAY is not set";
        QTest::newRow("wayland chosen, no socket")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << QStringList{} << "WAYLAND_DISPLAY is not set";
        // In a semicolon list wayland fails for want of WAYLAND_DISPLAY, then xcb finds ':0'
        // answering, so there is no problem.
        QTest::newRow("a list falls back to X")
            << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << QStringList{} << "";
        // A -platform argument wins over QT_QPA_PLATFORM: xcb without DISPLAY would fail,
        // offscreen needs nothing.
        QTest::newRow("-platform before the environment")
            << QStringList{"QT_QPA_PLATFORM=xcb"} << QStringList{"-platform", "offscreen"} << "";
        // The two-dash form counts too, and is found after other options such as --language de; it
        // overrides the offscreen from the environment.
        QTest::newRow("--platform xcb without X")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"--language", "de", "--platform", "xcb"}
            << "DISPLAY is not set";
        // -display overrides DISPLAY: ':7' would refuse, but the argument names ':0', which
        // answers.
        QTest::newRow("-display names the server") << QStringList{"DISPLAY=:7"} << QStringList{"-display", ":0"} << "";
    }
    void findsProblems()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const QString runtime = runtime_.path();
        std::map<std::string, std::string> values;
        for (const QString& entry : environment) {
            // Each entry splits at its first '=', so a value may hold further '=' signs; RUNTIME
            // in the value becomes the real folder, e.g. XDG_RUNTIME_DIR=RUNTIME names the
            // temporary folder.
            const auto equals = entry.indexOf('=');
            values[entry.left(equals).toStdString()] = entry.mid(equals + 1).replace("RUNTIME", runtime).toStdString();
        }
        std::vector<std::string> args;
        for (const QString& argument : arguments)
            args.push_back(argument.toStdString());

        // The check gets an environment lookup that returns nullptr for an unset name and an X
        // probe that answers only for ':0', so neither the real environment nor a real X server is
        // used; the returned c_str pointers stay valid because values outlives check and is not
        // changed.
        const DisplayCheck check(
            [&](const char* name) { return values.contains(name) ? values[name].c_str() : nullptr; },
            [](const std::string& display) { return display == ":0"; });
        // An empty result means the window can start; value_or turns it into "" for comparison
        // with the row.
        const auto found = check.problem(args);
        // The expected text also names the folder through RUNTIME, so it is replaced the same way
        // before comparing.
        QCOMPARE(QString::fromStdString(found.value_or("")), problem.replace("RUNTIME", runtime));
    }

    // The real program in an environment without a display says so in one
    // line, before Qt says anything, and ends with 3; velomark --check-display
    // on a platform that needs no display starts and prints nothing.
    void programWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Appended to every failure message; its closing newline makes the whole message one line.
        const QString advice = "; velomark-cli run runs the same benchmark headless.\n";
        QTest::newRow("no display") << QStringList{} << QStringList{} << 3
                                    << "velomark: no display found (DISPLAY and WAYLAND_DISPLAY are not set)" + advice;
        QTest::newRow("no X server there")
            << QStringList{"DISPLAY=:93"} << QStringList{"--language", "de"} << 3
            << "velomark: no display found (cannot connect to the X display ':93')" + advice;
        // --check-display still fails with exit code 3 when no display is set.
        QTest::newRow("check only") << QStringList{} << QStringList{"--check-display"} << 3
                                    << "velomark: no display found (DISPLAY and WAYLAND_DISPLAY are not set)" + advice;
        // With offscreen and --check-display the program exits 0 and writes nothing to standard
        // error.
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"--check-display"} << 0
                                   << "";
        // --help needs no display: exit 0 and an empty standard error even with nothing set.
        QTest::newRow("help needs no display") << QStringList{} << QStringList{"--help"} << 0 << "";
    }
    void programWithoutDisplay()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // An empty environment, not the test run's own, so a display from the session running the
        // tests cannot leak in; only PATH is kept.
        QProcessEnvironment clean;
        clean.insert("PATH", qEnvironmentVariable("PATH"));
        clean.insert("HOME", runtime_.path());
        clean.insert("XDG_RUNTIME_DIR", runtime_.path());
        for (const QString& entry : environment)
            clean.insert(entry.section('=', 0, 0), entry.section('=', 1));
        QProcess program;
        program.setProcessEnvironment(clean);
        // VELOMARK_BIN_DIR must be defined at build time as the folder that holds the velomark
        // program.
        program.start(QStringLiteral(VELOMARK_BIN_DIR "/velomark"), arguments);
        // A program that hangs fails after 30 seconds instead of blocking the run.
        QVERIFY(program.waitForFinished(30000));
        // A crash, such as an abort, ends with CrashExit and fails here before the exit code is
        // looked at.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // Standard error must equal the message exactly, so any further output there fails the
        // row.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), message);
    }
};

// The test itself runs with a QCoreApplication only, so it needs no display of its own.
QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_DisplayCheck.moc"
