// The system setting switch of a desktop session: what GetSetting reports,
// what SetSetting asks of the desktop, and that nothing fails without one.

#include "platform/DBusScreenSaverInhibitor.h"
#include "platform/ScreenSaverSwitch.h"

#include <QDBusConnection>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <optional>
#include <vector>

using namespace velomark;

namespace {

// Stands in for the desktop: each call is kept as one string in calls, and while desktopTakes is
// false inhibit refuses by giving no cookie, so a test can check both what the switch asked for
// and how it copes with a refusal.
class RecordingInhibitor final : public ScreenSaverInhibitor {
public:
    bool desktopTakes = true;
    // Cookies are handed out from 41 upward, which is why a single granted request is later
    // returned as "uninhibit 41".
    std::uint32_t nextCookie = 41;
    std::vector<std::string> calls;

    std::optional<std::uint32_t> inhibit(const std::string& application, const std::string& reason) override
    {
        calls.push_back("inhibit " + application + " / " + reason);
        if (!desktopTakes)
            return std::nullopt;
        // Post-increment: the first granted request gets 41 and a second would get 42, so a
        // doubled request would show up as a second cookie.
        return nextCookie++;
    }
    void uninhibit(std::uint32_t cookie) override { calls.push_back("uninhibit " + std::to_string(cookie)); }
};

std::int32_t setting(SystemSettingSwitch& s)
{
    // Starts at -99 so that a GetSetting which never writes its output shows as -99 instead of
    // passing as a real setting.
    std::int32_t value = -99;
    s.GetSetting(value);
    return value;
}

std::int32_t set(SystemSettingSwitch& s, std::int32_t value)
{
    // Same -99 start as in setting(); the tests read 1 as done and 0 as refused by the desktop.
    std::int32_t status = -99;
    s.SetSetting(value, status);
    return status;
}

} // namespace

// The desktop's screen-saver service, as a test stands it up on a private bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Called from the test thread while the slots run on the service thread, hence the lock on the
    // same mutex.
    QStringList calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        QMutexLocker lock(&mutex_);
        calls_ << "Inhibit " + application + " / " + reason;
        // A fixed cookie, so the test can expect the switch to hand back exactly "UnInhibit 7".
        return 7;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker lock(&mutex_);
        calls_ << "UnInhibit " + QString::number(cookie);
    }

private:
    mutable QMutex mutex_;
    QStringList calls_;
};

class tst_ScreenSaverSwitch : public QObject {
    Q_OBJECT

private:
    QProcess bus_;
    QString busAddress_;

private slots:
    void initTestCase()
    {
        // No session bus for this process, whatever the machine has.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // DISPLAY and XDG_RUNTIME_DIR are cleared as well, so the default-built switch finds no
        // other route to a session bus either.
        qunsetenv("DISPLAY");
        qunsetenv("XDG_RUNTIME_DIR");

        // A private bus for the tests that need one, where the machine has the daemon.
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return;
        // --nofork keeps the daemon a child that cleanupTestCase can kill, and --print-address=1
        // writes its bus address to standard output, which is read below.
        bus_.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!bus_.waitForStarted())
            return;
        // Waits until a whole line is ready or a read times out; if the daemon never prints,
        // busAddress_ stays empty and the tests that need the bus skip.
        while (!bus_.canReadLine() && bus_.waitForReadyRead()) {
        }
        busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
    }
    void cleanupTestCase()
    {
        if (bus_.state() != QProcess::NotRunning) {
            bus_.kill();
            bus_.waitForFinished();
        }
    }

    // Worked run: saved is 1 (running), setting 0 gives status 1 and reads back 0, restoring 1
    // reads back 1, and the desktop saw exactly one inhibit and the matching uninhibit.
    void holdsTheScreenSaverOffAndLetsItRunAgain()
    {
        RecordingInhibitor desktop;
        ScreenSaverSwitch screenSaver(desktop);
        // As the run driver does: save, switch off, restore.
        const std::int32_t saved = setting(screenSaver);
        QCOMPARE(saved, 1);
        QCOMPARE(set(screenSaver, 0), 1);
        QCOMPARE(setting(screenSaver), 0);
        QCOMPARE(set(screenSaver, saved), 1);
        QCOMPARE(setting(screenSaver), 1);
        QCOMPARE(desktop.calls, (std::vector<std::string>{"inhibit Velomark / Benchmark is running", "uninhibit 41"}));
    }

    // A repeated 0 must not ask the desktop a second time, and a repeated 1 must not hand back a
    // cookie that is already gone.
    void holdingOffTwiceKeepsOneRequest()
    {
        RecordingInhibitor desktop;
        ScreenSaverSwitch screenSaver(desktop);
        set(screenSaver, 0);
        set(screenSaver, 0);
        set(screenSaver, 1);
        set(screenSaver, 1);
        QCOMPARE(desktop.calls, (std::vector<std::string>{"inhibit Velomark / Benchmark is running", "uninhibit 41"}));
    }

    void anyOtherValueLetsItRun_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("1") << 1;
        QTest::newRow("-1") << -1;
        QTest::newRow("42") << 42;
    }
    // Only 0 holds the screen saver off; 1, -1 and 42 all end the hold with status 1 and hand back
    // cookie 41.
    void anyOtherValueLetsItRun()
    {
        QFETCH(int, value);
        RecordingInhibitor desktop;
        ScreenSaverSwitch screenSaver(desktop);
        set(screenSaver, 0);
        QCOMPARE(set(screenSaver, value), 1);
        QCOMPARE(setting(screenSaver), 1);
        QCOMPARE(desktop.calls.back(), std::string("uninhibit 41"));
    }

    // When the desktop refuses, status is 0 and the setting stays 1; the later 1 then makes no
    // uninhibit call, since no cookie was ever held.
    void desktopThatDoesNotTakeTheRequest()
    {
        RecordingInhibitor desktop;
        desktop.desktopTakes = false;
        ScreenSaverSwitch screenSaver(desktop);
        QCOMPARE(set(screenSaver, 0), 0);
        QCOMPARE(setting(screenSaver), 1);
        QCOMPARE(set(screenSaver, 1), 1);
        QCOMPARE(desktop.calls, (std::vector<std::string>{"inhibit Velomark / Benchmark is running"}));
    }

    // The switch is destroyed while still holding the request; its destructor must hand back
    // cookie 41.
    void requestStillHeldIsHandedBackAtTheEnd()
    {
        RecordingInhibitor desktop;
        {
            ScreenSaverSwitch screenSaver(desktop);
            set(screenSaver, 0);
        }
        QCOMPARE(desktop.calls.back(), std::string("uninhibit 41"));
    }

    void withoutSessionBusNothingFails()
    {
        // Built without an inhibitor and with no session bus: it reports 1, refuses 0 with status
        // 0 and still reads 1, so nothing throws or hangs.
        ScreenSaverSwitch screenSaver;
        QCOMPARE(setting(screenSaver), 1);
        QCOMPARE(set(screenSaver, 0), 0);
        QCOMPARE(setting(screenSaver), 1);
        QCOMPARE(set(screenSaver, 1), 1);
    }

    void desktopServiceOnTheBus_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("freedesktop path") << "/org/freedesktop/ScreenSaver";
        QTest::newRow("short path of some desktops") << "/ScreenSaver";
    }
    void desktopServiceOnTheBus()
    {
        QFETCH(QString, path);
        if (busAddress_.isEmpty())
            QSKIP("no dbus-daemon for a private bus");

        // The service answers on its own thread, since the switch's calls block this one.
        QThread serviceThread;
        serviceThread.start();
        // Created with new so it can move to the service thread; it is deleted only after that
        // thread has stopped.
        auto* service = new FakeScreenSaver;
        service->moveToThread(&serviceThread);
        // A named connection of its own, separate from the one the inhibitor opens, so the
        // service's replies go out through a different connection from the calls.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(busAddress_, "fake-screensaver");
        QVERIFY(serviceBus.isConnected());
        QVERIFY(serviceBus.registerService("org.freedesktop.ScreenSaver"));
        QVERIFY(serviceBus.registerObject(path, service, QDBusConnection::ExportAllSlots));

        {
            // Scoped so the switch and its bus connection are gone before the service's record is
            // read.
            DBusScreenSaverInhibitor desktop(busAddress_.toStdString());
            ScreenSaverSwitch screenSaver(desktop);
            QCOMPARE(set(screenSaver, 0), 1);
            QCOMPARE(setting(screenSaver), 0);
            QCOMPARE(set(screenSaver, 1), 1);
        }
        QCOMPARE(service->calls(), QStringList({"Inhibit Velomark / Benchmark is running", "UnInhibit 7"}));

        // Teardown order: take the object and name off the bus, close the connection, stop the
        // thread, and only then delete the service, so no slot can run on a deleted object.
        serviceBus.unregisterObject(path);
        serviceBus.unregisterService("org.freedesktop.ScreenSaver");
        QDBusConnection::disconnectFromBus("fake-screensaver");
        serviceThread.quit();
        serviceThread.wait();
        delete service;
    }

    void busWithoutTheService()
    {
        if (busAddress_.isEmpty())
            QSKIP("no dbus-daemon for a private bus");
        DBusScreenSaverInhibitor desktop(busAddress_.toStdString());
        ScreenSaverSwitch screenSaver(desktop);
        // The bus is there but nobody owns the service name, so the inhibit call fails and the
        // switch reports it as refused.
        QCOMPARE(set(screenSaver, 0), 0);
        QCOMPARE(setting(screenSaver), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ScreenSaverSwitch)
#include "tst_ScreenSaverSwitch.moc"
