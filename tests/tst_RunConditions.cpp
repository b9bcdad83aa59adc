// The run-condition checks against small fixture files of /proc and /sys
// below a temporary root folder, and the texts of their warnings.

#include "platform/BuildFlavour.h"
#include "platform/RunConditions.h"
#include "support/FixtureRoot.h"
#include "vocabulary/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace velomark;

using velomark::testing::FixtureRoot;

namespace {

// Gives the code of a finding, or an empty string when there is none, so each test compares one
// string whether or not a warning was expected.
QString code(const std::optional<RunCondition>& found)
{
    return found ? QString::fromStdString(found->code) : QString();
}

QString fact(const std::optional<RunCondition>& found, const char* name)
{
    return found ? QString::fromStdString(found->fact(name).value_or("<none>")) : QString();
}

// Joins the finding's message arguments with '|' so that one table column holds them all in order,
// for example "3000|2600|13" for a frequency drop or "1.02|0.5" for the load average.
QString arguments(const RunCondition& found)
{
    QStringList list;
    for (const std::string& argument : found.arguments)
        list << QString::fromStdString(argument);
    return list.join('|');
}

// proc/stat with the machine's line and `processors` lines of their own,
// the machine busy `busy` ticks of `total`.
QByteArray procStat(int processors, qulonglong busy, qulonglong total)
{
    // The machine's line has ten counters. Busy goes in the first, total - busy in the fourth and
    // the rest are zero, so the counters add up to total. For busy 200 and total 400 the line
    // reads "cpu  200 0 0 200 0 0 0 0 0 0".
    QByteArray text
        = "cpu  " + QByteArray::number(busy) + " 0 0 " + QByteArray::number(total - busy) + " 0 0 0 0 0 0\n";
    // Only the number of these per-processor lines matters to the readings, and their counters
    // stay zero. A second reading built with fewer lines than the first stands for a processor
    // going offline.
    for (int i = 0; i < processors; ++i)
        text += "cpu" + QByteArray::number(i) + " 0 0 0 0 0 0 0 0 0 0\n";
    // Lines that are not processor lines follow, so a reader of this text has to stop at them or
    // skip them.
    return text + "intr 1 2 3\nctxt 4\n";
}

// proc/self/stat of a process whose name holds blanks and a ")", with its
// user and system time.
QByteArray selfStat(qulonglong utime, qulonglong stime)
{
    // Utime and stime are the 14th and 15th fields counted from the process number, and the name
    // in parentheses counts as one field. The name holds a blank and a ")" of its own, so only the
    // last ")" ends it, and splitting on blanks from the start would misplace every later field.
    return "4242 (velo mark) x) R 1 4242 4242 0 -1 4194304 99 0 0 0 " + QByteArray::number(utime) + " "
        + QByteArray::number(stime) + " 0 0 20 0 3 0 103832 3133440 379\n";
}

// Builds a snapshot from a FixtureRoot of its own that holds only proc/stat and proc/self/stat, so
// uptime, throttle counts and rates stay unread. Callers that need an uptime set it by hand.
RunSnapshot snapshotOf(int processors, qulonglong busy, qulonglong total, qulonglong utime, qulonglong stime)
{
    FixtureRoot root;
    root.write("proc/stat", procStat(processors, busy, total));
    root.write("proc/self/stat", selfStat(utime, stime));
    return RunSnapshot::take(root.root());
}

// Parses a "processor:value" list into a map. SkipEmptyParts turns an empty string into an empty
// map, which the rows use for "no counters". Each item must hold a colon, as every row here does.
std::map<int, std::uint64_t> perProcessor(const QString& list)
{
    // "0:12,1:15"
    std::map<int, std::uint64_t> values;
    for (const QString& item : list.split(',', Qt::SkipEmptyParts)) {
        const auto parts = item.split(':');
        // toULongLong accepts the whole unsigned 64-bit range, so "18446744073709551615" arrives
        // as the largest value instead of failing.
        values[parts[0].toInt()] = parts[1].toULongLong();
    }
    return values;
}

} // namespace

// Each slot ending in _data fills the table of rows for the slot of the same name, and QtTest runs
// that slot once per row. The tests that read files build their own FixtureRoot, so no row sees
// another row's files.
class tst_RunConditions : public QObject {
    Q_OBJECT

private slots:
    // --- governor and power profile ---------------------------------------

    void governor_data()
    {
        // Each entry gives a path below the root and, after '=', the text for that file, which
        // writeAll writes.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("governor"); // empty: no warning
        // A fraction: the processors not at "performance" over the processors whose governor could
        // be read.
        QTest::addColumn<QString>("processors");
        const QString cpu = "sys/devices/system/cpu/cpu%1/cpufreq/scaling_governor=%2";
        // Every processor at "performance" gives no finding, and the test returns before it checks
        // any facts.
        QTest::newRow("all performance") << QStringList{cpu.arg(0).arg("performance|"), cpu.arg(1).arg("performance|")}
                                         << ""
                                         << "";
        // One of two processors differs, so the processors fact reads "1/2" and the governor fact
        // names only the governor that is not "performance".
        QTest::newRow("one powersave") << QStringList{cpu.arg(0).arg("performance|"), cpu.arg(1).arg("powersave|")}
                                       << "powersave"
                                       << "1/2";
        // Three processors, none at "performance". The row expects each governor to be named once,
        // in alphabetical order and joined with ", ", although "schedutil" appears twice.
        QTest::newRow("two others") << QStringList{cpu.arg(0).arg("schedutil|"), cpu.arg(1).arg("powersave|"),
                                                   cpu.arg(2).arg("schedutil|")}
                                    << "powersave, schedutil"
                                    << "3/3";
        // A folder numbered 10 has to count as a processor folder too, so the number after "cpu"
        // may have more than one digit.
        QTest::newRow("processor numbers past 9") << QStringList{cpu.arg(10).arg("ondemand|")} << "ondemand"
                                                  << "1/1";
        // A processor folder without cpufreq leaves the governor unknown, and an unknown governor
        // gives no warning.
        QTest::newRow("no cpufreq") << QStringList{"sys/devices/system/cpu/cpu0/online=1|"} << ""
                                    << "";
        QTest::newRow("no sys at all") << QStringList{} << ""
                                       << "";
        // An empty governor file counts as unreadable, not as a governor other than "performance".
        QTest::newRow("empty file") << QStringList{cpu.arg(0).arg("")} << ""
                                    << "";
        // Control bytes and words that name no governor give no warning either.
        QTest::newRow("garbage is unknown") << QStringList{cpu.arg(0).arg("\x01\x7f power save")} << ""
                                            << "";
        // One readable "performance" beside an unreadable file gives no warning. The unreadable
        // processor is left out, not counted against the others.
        QTest::newRow("garbage beside performance")
            << QStringList{cpu.arg(0).arg("performance|"), cpu.arg(1).arg("p\x02wer")} << ""
            << "";
        // This file lies directly in cpu/cpufreq, not inside a cpuN folder, so it belongs to no
        // processor and is ignored.
        QTest::newRow("not a processor folder")
            << QStringList{"sys/devices/system/cpu/cpufreq/scaling_governor=powersave"} << ""
            << "";
    }
    // Checks the finding's code, both facts, the message id and the argument. The argument is the
    // same list of governors as the governor fact.
    void governor()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, governor);
        QFETCH(QString, processors);
        FixtureRoot root;
        root.writeAll(files);
        // governor() receives the fixture's root, so every path it reads resolves below the
        // temporary folder and not against the live /proc and /sys.
        const auto found = RunConditions::governor(root.root());
        QCOMPARE(code(found), governor.isEmpty() ? QString() : QString("governor"));
        if (!found)
            return;
        QCOMPARE(fact(found, "governor"), governor);
        QCOMPARE(fact(found, "processors"), processors);
        // The text id picks the message that the string table formats. kTextGovernor has one
        // placeholder, and this argument fills it.
        QCOMPARE(found->textId, RunConditions::kTextGovernor);
        QCOMPARE(arguments(*found), governor);
    }

    void powerProfile_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<missing>": no file
        QTest::addColumn<QString>("profile");
        // Only "performance" gives no warning. Any other readable profile is named in the finding.
        QTest::newRow("performance") << QByteArray("performance\n") << "";
        QTest::newRow("balanced") << QByteArray("balanced\n") << "balanced";
        QTest::newRow("low-power") << QByteArray("low-power\n") << "low-power";
        // A file without a line end is read the same way as one with it.
        QTest::newRow("balanced-performance") << QByteArray("balanced-performance") << "balanced-performance";
        QTest::newRow("missing") << QByteArray("<missing>") << "";
        QTest::newRow("empty") << QByteArray("\n") << "";
        // The explicit length of 8 keeps the bytes after the NUL in the file. Content like this
        // gives no warning.
        QTest::newRow("garbage") << QByteArray("\xff\xfe\x00quiet", 8) << "";
    }
    void powerProfile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, profile);
        FixtureRoot root;
        // The "<missing>" row writes nothing, so the profile file does not exist at all.
        if (content != "<missing>")
            root.write("sys/firmware/acpi/platform_profile", content);
        const auto found = RunConditions::powerProfile(root.root());
        QCOMPARE(code(found), profile.isEmpty() ? QString() : QString("power-profile"));
        // With no finding, fact() returns an empty string, which is what the rows without a
        // profile expect.
        QCOMPARE(fact(found, "profile"), profile.isEmpty() ? QString() : profile);
    }

    // --- battery ----------------------------------------------------------

    void battery_data()
    {
        // Each entry names a file inside one power supply's folder, in the same
        // path-then-'='-then-text form as in governor_data.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("battery"); // empty: no warning
        QTest::addColumn<QString>("capacity");
        // Four supply folders: a mains adapter, a USB-C port, the machine's battery and the
        // battery of an attached device.
        const QString ac = "sys/class/power_supply/AC/";
        const QString usb = "sys/class/power_supply/ucsi-source-psy-USBC000:001/";
        const QString bat = "sys/class/power_supply/BAT0/";
        const QString mouse = "sys/class/power_supply/hidpp_battery_0/";
        // An online mains supply beside a charging battery gives no warning.
        QTest::newRow("on mains, charging")
            << QStringList{ac + "type=Mains|", ac + "online=1|", bat + "type=Battery|", bat + "status=Charging|"} << ""
            << "";
        QTest::newRow("on mains, full") << QStringList{ac + "type=Mains|", ac + "online=1|", bat + "type=Battery|",
                                                       bat + "status=Full|"}
                                        << ""
                                        << "";
        // Mains offline and the battery discharging give the warning. The battery fact names the
        // folder, and the capacity fact comes from that folder's capacity file, here 57.
        QTest::newRow("mains offline, discharging")
            << QStringList{ac + "type=Mains|", ac + "online=0|", bat + "type=Battery|", bat + "status=Discharging|",
                           bat + "capacity=57|"}
            << "BAT0"
            << "57";
        // With no mains folder at all, a discharging battery is enough for the warning. With no
        // capacity file, the capacity fact is absent.
        QTest::newRow("discharging, no mains listed")
            << QStringList{bat + "type=Battery|", bat + "status=Discharging|"} << "BAT0"
            << "<none>";
        // A battery that reports Discharging while mains is online gives no warning.
        QTest::newRow("discharging beside online mains")
            << QStringList{ac + "type=Mains|", ac + "online=1|", bat + "type=Battery|", bat + "status=Discharging|"}
            << ""
            << "";
        // Mains is online here too, yet the row expects the warning. Beside the discharging
        // battery there is an external supply that reads offline.
        QTest::newRow("USB-C port offline beside mains, discharging")
            << QStringList{ac + "type=Mains|", ac + "online=1|",      usb + "type=USB|",
                           usb + "online=0|",  bat + "type=Battery|", bat + "status=Discharging|"}
            << "BAT0"
            << "<none>";
        // An online USB-C supply counts as external power, just as mains does.
        QTest::newRow("on USB-C power") << QStringList{usb + "type=USB|", usb + "online=1|", bat + "type=Battery|",
                                                       bat + "status=Charging|"}
                                        << ""
                                        << "";
        // Only the status Discharging warns. "Not charging" with mains offline does not.
        QTest::newRow("mains offline, battery not discharging")
            << QStringList{ac + "type=Mains|", ac + "online=0|", bat + "type=Battery|", bat + "status=Not charging|"}
            << ""
            << "";
        // A battery whose scope is Device powers an attached device, not the machine, so it is not
        // counted.
        QTest::newRow("a mouse's battery on a desktop")
            << QStringList{mouse + "type=Battery|", mouse + "scope=Device|", mouse + "status=Discharging|"} << ""
            << "";
        // A machine with no power supply folders gives no warning.
        QTest::newRow("desktop without supplies") << QStringList{} << ""
                                                  << "";
        // A capacity of 250 lies outside 0 to 100 and is dropped as a fact, but the warning still
        // stands.
        QTest::newRow("capacity garbage")
            << QStringList{bat + "type=Battery|", bat + "status=Discharging|", bat + "capacity=250|"} << "BAT0"
            << "<none>";
        // A status with a control byte inside matches no known status, so it gives no warning.
        QTest::newRow("garbage status") << QStringList{bat + "type=Battery|", bat + "status=Dis\x01charging|"} << ""
                                        << "";
        // An unreadable type means the folder is not known as a battery, whatever its status says.
        QTest::newRow("garbage type") << QStringList{bat + "type=\x7f\x7f|", bat + "status=Discharging|"} << ""
                                      << "";
    }
    void battery()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, battery);
        QFETCH(QString, capacity);
        FixtureRoot root;
        root.writeAll(files);
        // battery() reads every supply folder below the fixture root.
        const auto found = RunConditions::battery(root.root());
        QCOMPARE(code(found), battery.isEmpty() ? QString() : QString("battery"));
        if (!found)
            return;
        QCOMPARE(fact(found, "battery"), battery);
        QCOMPARE(fact(found, "capacity"), capacity);
        // The message takes one argument, the name of the battery's folder.
        QCOMPARE(arguments(*found), battery);
    }

    // --- load average -----------------------------------------------------

    void loadAverage_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<missing>": no file
        QTest::addColumn<double>("ownShare");
        QTest::addColumn<QString>("others"); // empty: no warning
        // The warning's limit is 0.5, and 0.20 is below it.
        QTest::newRow("quiet") << QByteArray("0.20 0.30 0.40 1/300 1234\n") << 0.0 << "";
        // Exactly 0.50 gives no warning, so only a value strictly above the limit warns.
        QTest::newRow("at the limit") << QByteArray("0.50 0.30 0.40 1/300 1234\n") << 0.0 << "";
        // Only the first field, the average over the last minute, is used. The arguments show it
        // with two decimals.
        QTest::newRow("above the limit") << QByteArray("0.51 0.30 0.40 2/300 1234\n") << 0.0 << "0.51";
        QTest::newRow("busy") << QByteArray("5.87 5.00 3.06 9/171 366\n") << 0.0 << "5.87";
        // With an own share of 0.86, other programs account for 1.20 - 0.86 = 0.34, which is under
        // the limit, so there is no warning.
        QTest::newRow("our own earlier run explains it") << QByteArray("1.20 0.9 0.4 1/300 1\n") << 0.86 << "";
        // 1.52 - 0.5 = 1.02 is above 0.5. The argument shows what is left after the own share is
        // taken off.
        QTest::newRow("more than our own earlier run") << QByteArray("1.52 0.9 0.4 1/300 1\n") << 0.5 << "1.02";
        // An own share larger than the whole average would leave a negative figure, and the row
        // expects no warning. A file with a single field is enough to be read.
        QTest::newRow("own share above the average") << QByteArray("0.70\n") << 3.0 << "";
        // A NaN share is not taken off, so the whole 0.70 is reported.
        QTest::newRow("own share not a number") << QByteArray("0.70\n") << std::nan("") << "0.70";
        // The remaining rows hold no usable first number: a missing file, empty text, words, a
        // decimal comma, a negative, an infinity, a value beyond double range and one as large as
        // 99999999 all give no warning.
        QTest::newRow("missing") << QByteArray("<missing>") << 0.0 << "";
        QTest::newRow("empty") << QByteArray("") << 0.0 << "";
        QTest::newRow("words") << QByteArray("high load\n") << 0.0 << "";
        QTest::newRow("decimal comma") << QByteArray("1,50 1,00 0,50\n") << 0.0 << "";
        QTest::newRow("negative") << QByteArray("-3.00 0 0\n") << 0.0 << "";
        QTest::newRow("not finite") << QByteArray("inf 0 0\n") << 0.0 << "";
        QTest::newRow("past double") << QByteArray("1e999 0 0\n") << 0.0 << "";
        QTest::newRow("absurd") << QByteArray("99999999 0 0\n") << 0.0 << "";
    }
    void loadAverage()
    {
        QFETCH(QByteArray, content);
        QFETCH(double, ownShare);
        QFETCH(QString, others);
        FixtureRoot root;
        if (content != "<missing>")
            root.write("proc/loadavg", content);
        // The own share is subtracted from the average before the limit is checked.
        const auto found = RunConditions::loadAverage(root.root(), ownShare);
        QCOMPARE(code(found), others.isEmpty() ? QString() : QString("load-average"));
        // After the figure for other programs comes a second argument, the limit itself, always
        // "0.5".
        if (found)
            QCOMPARE(arguments(*found), others + "|0.5");
    }

    // Our own run that ended a moment ago still counts in the 1-minute
    // average; before() takes off what is left of it.
    void ownShareOfLoadAverage_data()
    {
        // runSeconds is how long our test ran, secondsSince is how long ago it ended, and share is
        // the part of the 1-minute average still owed to it.
        QTest::addColumn<double>("runSeconds");
        QTest::addColumn<double>("secondsSince");
        QTest::addColumn<double>("share");
        // One processor busy with our test for the whole run.
        QTest::newRow("two minutes, just ended") << 120.0 << 0.0 << 1.0 - std::exp(-2.0);
        // A minute after the end, the share has decayed by a further factor of e^-1: 0.865 * 0.368
        // is about 0.318.
        QTest::newRow("two minutes, a minute ago") << 120.0 << 60.0 << (1.0 - std::exp(-2.0)) * std::exp(-1.0);
        // A run of 10 s only reaches 1 - e^(-1/6), about 0.154.
        QTest::newRow("ten seconds, just ended") << 10.0 << 0.0 << 1.0 - std::exp(-10.0 / 60.0);
        // A present time earlier than the run's end gives no share at all, not a larger one.
        QTest::newRow("clock went back") << 120.0 << -5.0 << 0.0;
    }
    void ownShareOfLoadAverage()
    {
        QFETCH(double, runSeconds);
        QFETCH(double, secondsSince);
        QFETCH(double, share);
        // Two processors at 100 ticks a second; our process busy all along.
        const auto ticks = static_cast<qulonglong>(runSeconds * 100);
        RunSnapshot start = snapshotOf(2, 1000, 10000, 500, 0);
        // The machine's busy ticks rise by ticks and its total by 2 * ticks, so on two processors
        // one was busy all along. Our own ticks rise by the same amount, so all of that busy time
        // was ours.
        RunSnapshot end = snapshotOf(2, 1000 + ticks, 10000 + 2 * ticks, 500 + ticks, 0);
        // now is a copy of end, so only its uptime, set below, differs from end.
        RunSnapshot now = end;
        // snapshotOf writes no proc/uptime, so the three uptimes are set by hand: 1000 s at the
        // start, runSeconds later at the end.
        start.uptime = 1000.0;
        end.uptime = 1000.0 + runSeconds;
        now.uptime = *end.uptime + secondsSince;
        // The comparison uses a tolerance because the share comes from exponentials computed in
        // floating point.
        QVERIFY(std::abs(RunConditions::ownShareOfLoadAverage(start, end, now) - share) < 1e-9);
        // Without an uptime for now, the time since the run is unknown and the share is 0.
        now.uptime.reset();
        QCOMPARE(RunConditions::ownShareOfLoadAverage(start, end, now), 0.0);
    }

    void beforeTakesOffTheLastRun()
    {
        FixtureRoot root;
        // These files are the present reading: a load average of 0.95 and an uptime of 2000 s.
        root.write("proc/loadavg", "0.95 0.80 0.40 1/300 1\n");
        root.write("proc/uptime", "2000.00 3000.00\n");
        // The present counters equal end's, and proc/uptime matches end's uptime of 2000 s, so the
        // run ended just now.
        root.write("proc/stat", procStat(2, 13000, 34000));
        root.write("proc/self/stat", selfStat(12500, 500));
        RunSnapshot start = snapshotOf(2, 1000, 10000, 1000, 0);
        // From start to end, busy, total and own time rise by 12000, 24000 and 12000 ticks. That
        // is 120 s on two processors, with our process busy throughout.
        RunSnapshot end = snapshotOf(2, 13000, 34000, 12500, 500); // 120 s, our process busy throughout
        // Uptimes of 1880 s and 2000 s lie 120 s apart, matching the ticks.
        start.uptime = 1880.0;
        end.uptime = 2000.0;

        const auto codes = [](const std::vector<RunCondition>& findings) {
            QStringList list;
            for (const RunCondition& found : findings)
                list << QString::fromStdString(found.code);
            return list;
        };
        // Without the last run, before() counts the whole 0.95, which is above 0.5.
        QVERIFY(codes(RunConditions::before(root.root()).findings).contains("load-average"));
        // With the last run taken off, 0.95 - (1 - e^-2), about 0.09, remains, so there is no
        // warning.
        QVERIFY(!codes(RunConditions::before(root.root(), start, end).findings).contains("load-average"));
        // Raising the average to 1.50 leaves 1.50 - 0.865, shown as "0.64", which is above the
        // limit.
        root.write("proc/loadavg", "1.50 0.80 0.40 1/300 1\n");
        const auto reading = RunConditions::before(root.root(), start, end);
        QVERIFY(codes(reading.findings).contains("load-average"));
        // The QVERIFY above returns from the test if no entry exists, so the search result is
        // never dereferenced at end().
        const auto found = std::find_if(reading.findings.begin(), reading.findings.end(),
                                        [](const RunCondition& f) { return f.code == "load-average"; });
        // The own share is kept as a fact with two decimals.
        QCOMPARE(QString::fromStdString(found->fact("ownShare").value()), QString("0.86"));
        QCOMPARE(arguments(*found), QString("0.64|0.5"));
    }

    // --- virtual machine --------------------------------------------------

    void virtualMachine_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name"); // empty: no warning
        // cpuinfo holds one processor block, and %1 places the tested word among the other flags.
        const QString flags = "proc/cpuinfo=processor\t: 0|flags\t\t: fpu vme %1 sse|";
        // Vendor and product come from the DMI id files, and a row may write either of them, both
        // or neither.
        const QString dmi = "sys/class/dmi/id/sys_vendor=%1|";
        const QString product = "sys/class/dmi/id/product_name=%1|";
        // The flag alone gives the finding, named "hypervisor".
        QTest::newRow("hypervisor flag") << QStringList{flags.arg("hypervisor")} << "hypervisor";
        // With no hypervisor flag and no DMI files there is no warning.
        QTest::newRow("no flag") << QStringList{flags.arg("lm")} << "";
        // The flag has to match as a whole word. A longer word that contains it does not count.
        QTest::newRow("flag-like word") << QStringList{flags.arg("hypervisors")} << "";
        // A vendor known as a hypervisor gives the warning. The name is the vendor and the product
        // joined with a blank.
        QTest::newRow("QEMU") << QStringList{dmi.arg("QEMU"), product.arg("Standard PC (Q35 + ICH9, 2009)")}
                              << "QEMU Standard PC (Q35 + ICH9, 2009)";
        QTest::newRow("VMware") << QStringList{dmi.arg("VMware, Inc."), product.arg("VMware7,1")}
                                << "VMware, Inc. VMware7,1";
        QTest::newRow("VirtualBox") << QStringList{dmi.arg("innotek GmbH"), product.arg("VirtualBox")}
                                    << "innotek GmbH VirtualBox";
        QTest::newRow("Xen") << QStringList{dmi.arg("Xen"), product.arg("HVM domU")} << "Xen HVM domU";
        // Here the product name, not the vendor, marks the machine as virtual.
        QTest::newRow("KVM product") << QStringList{dmi.arg("Red Hat"), product.arg("KVM")} << "Red Hat KVM";
        // The same vendor appears on the next row with a hardware product and gives no warning
        // there, so the vendor and product together decide, not the vendor alone.
        QTest::newRow("Hyper-V") << QStringList{dmi.arg("Microsoft Corporation"), product.arg("Virtual Machine")}
                                 << "Microsoft Corporation Virtual Machine";
        QTest::newRow("Microsoft laptop")
            << QStringList{dmi.arg("Microsoft Corporation"), product.arg("Surface Laptop 4")} << "";
        // Hardware DMI with no hypervisor flag gives no warning.
        QTest::newRow("real machine") << QStringList{dmi.arg("Dell Inc."), product.arg("XPS 13 9310"), flags.arg("lm")}
                                      << "";
        // Names that merely begin with a known vendor or product word do not match.
        QTest::newRow("names that only begin like one")
            << QStringList{dmi.arg("Xenon Systems"), product.arg("Qemuless Tower")} << "";
        // When both the flag and the DMI show a virtual machine, the DMI name is used, not
        // "hypervisor".
        QTest::newRow("flag and DMI") << QStringList{flags.arg("hypervisor"), dmi.arg("QEMU"), product.arg("KVM")}
                                      << "QEMU KVM";
        // DMI of an unknown vendor does not cancel the flag, and the finding falls back to the
        // name "hypervisor".
        QTest::newRow("flag, DMI of no hypervisor")
            << QStringList{flags.arg("hypervisor"), dmi.arg("Amazon EC2")} << "hypervisor";
        QTest::newRow("nothing readable") << QStringList{} << "";
        // Control bytes in cpuinfo and the vendor, and an empty product file, give no warning.
        QTest::newRow("garbage") << QStringList{"proc/cpuinfo=\x01\x02\x03", dmi.arg("\x7f\x7f"), product.arg("")}
                                 << "";
    }
    void virtualMachine()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        FixtureRoot root;
        root.writeAll(files);
        // virtualMachine() reads cpuinfo and the DMI files below the root.
        const auto found = RunConditions::virtualMachine(root.root());
        QCOMPARE(code(found), name.isEmpty() ? QString() : QString("virtual-machine"));
        if (found)
            QCOMPARE(arguments(*found), name);
    }

    // --- this build -------------------------------------------------------

    void build_data()
    {
        // Each row sets a BuildFlavour directly, so no file is read. The codes column lists the
        // expected finding codes in order, joined with ','.
        QTest::addColumn<bool>("optimised");
        QTest::addColumn<bool>("assertions");
        QTest::addColumn<QStringList>("sanitizers");
        QTest::addColumn<QString>("codes");
        // Optimised, without assertions and without sanitizers, is the only combination that gives
        // no finding.
        QTest::newRow("release") << true << false << QStringList{} << "";
        QTest::newRow("debug") << false << true << QStringList{} << "debug-build";
        // Assertions alone make it a debug build, even when it is optimised.
        QTest::newRow("optimised with assertions") << true << true << QStringList{} << "debug-build";
        // A lack of optimisation alone does too.
        QTest::newRow("not optimised without assertions") << false << false << QStringList{} << "debug-build";
        // Sanitizers give a finding of their own, so a build can be a release build and sanitized
        // at once.
        QTest::newRow("sanitizers") << true << false << QStringList{"undefined", "address"} << "sanitizers";
        // Both findings appear, in this order: debug-build before sanitizers.
        QTest::newRow("both") << false << true << QStringList{"thread"} << "debug-build,sanitizers";
    }
    void build()
    {
        QFETCH(bool, optimised);
        QFETCH(bool, assertions);
        QFETCH(QStringList, sanitizers);
        QFETCH(QString, codes);
        BuildFlavour flavour;
        flavour.optimised = optimised;
        flavour.assertions = assertions;
        for (const QString& name : sanitizers)
            flavour.sanitizers.push_back(name.toStdString());
        QStringList found;
        // build() takes only the flavour and returns the build findings in order, with no files
        // involved.
        for (const RunCondition& condition : RunConditions::build(flavour)) {
            found << QString::fromStdString(condition.code);
            if (condition.code == "sanitizers") {
                // The expected argument is the sanitizer names sorted and joined with ", " into
                // one argument, so "undefined", "address" becomes "address, undefined".
                QStringList sorted = sanitizers;
                sorted.sort();
                QCOMPARE(arguments(condition), sorted.join(", "));
            }
            if (condition.code == "debug-build") {
                // The debug-build facts hold "yes" or "no" for each of the two settings, so it can
                // be read which setting made the build count as debug.
                QCOMPARE(QString::fromStdString(condition.fact("optimised").value()), optimised ? "yes" : "no");
                QCOMPARE(QString::fromStdString(condition.fact("assertions").value()), assertions ? "yes" : "no");
            }
        }
        // Joining the codes in order makes the order of the findings part of the check.
        QCOMPARE(found.join(','), codes);
    }

    // The library is built with the options this test is built with.
    void buildFlavourIsThisBuild()
    {
        // current() describes the build this test links against. The test compares it with the
        // compiler's own macros, which the test and that build share.
        const BuildFlavour flavour = BuildFlavour::current();
#if defined(__OPTIMIZE__)
        // GCC and Clang define __OPTIMIZE__ whenever optimisation is on.
        QVERIFY(flavour.optimised);
#else
        QVERIFY(!flavour.optimised);
#endif
#if defined(NDEBUG)
        // NDEBUG turns assert off, so it means no assertions.
        QVERIFY(!flavour.assertions);
#else
        QVERIFY(flavour.assertions);
#endif
        // Tells whether the flavour lists a sanitizer under exactly this name.
        const auto has = [&](const char* name) {
            return std::find(flavour.sanitizers.begin(), flavour.sanitizers.end(), name) != flavour.sanitizers.end();
        };
#if defined(__SANITIZE_ADDRESS__)
        QVERIFY(has("address"));
        // The project's sanitizer builds always pair UBSan with ASan.
        QVERIFY(has("undefined"));
#else
        // Without address sanitizing, the flavour must not list it.
        QVERIFY(!has("address"));
#endif
#if defined(__SANITIZE_THREAD__)
        QVERIFY(has("thread"));
#else
        QVERIFY(!has("thread"));
#endif
        // before() on a path that does not exist finds no file-based conditions, yet it still
        // reports the build, so a sanitizers warning appears exactly when this build lists
        // sanitizers.
        const auto findings = RunConditions::before("/nonexistent").findings;
        const bool warned = std::any_of(findings.begin(), findings.end(),
                                        [](const RunCondition& f) { return f.code == "sanitizers"; });
        QCOMPARE(warned, !flavour.sanitizers.empty());
    }

    // --- competing load ---------------------------------------------------

    void parseOwnTicks_data()
    {
        // text is a whole proc/self/stat line.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qlonglong>("ticks"); // -1: none
        // utime 7 plus stime 5 gives 12.
        QTest::newRow("plain") << QByteArray("372 (cat) R 359 359 29696 0 -1 4194304 99 0 0 0 7 5 0 0 20 0 1 0\n")
                               << 12LL;
        // 300 + 40 = 340, even though the name holds blanks and a ")".
        QTest::newRow("name with blanks and parentheses") << selfStat(300, 40) << 340LL;
        // Nothing follows the name, so there are no time fields.
        QTest::newRow("name only") << QByteArray("372 (cat)") << -1LL;
        // The text ends at utime and has no stime.
        QTest::newRow("too few fields") << QByteArray("372 (cat) R 359 359 29696 0 -1 4194304 99 0 0 0 7") << -1LL;
        // Fields must be whole numbers, and "7x" is not one.
        QTest::newRow("not a number") << QByteArray("372 (cat) R 359 359 29696 0 -1 4194304 99 0 0 0 7x 5 0") << -1LL;
        // A negative field is rejected, not subtracted.
        QTest::newRow("negative") << QByteArray("372 (cat) R 359 359 29696 0 -1 4194304 99 0 0 0 -7 5 0") << -1LL;
        // The largest unsigned 64-bit value plus 1 would wrap, so the sum is refused.
        QTest::newRow("sum past 64 bits")
            << QByteArray("1 (a) R 1 1 1 0 -1 0 0 0 0 0 18446744073709551615 1 0") << -1LL;
        QTest::newRow("empty") << QByteArray() << -1LL;
        // Without parentheses the name cannot be found, so the fields cannot be counted.
        QTest::newRow("no parenthesis") << QByteArray("1 a R 1 1 1 0 -1 0 0 0 0 0 7 5 0") << -1LL;
    }
    void parseOwnTicks()
    {
        QFETCH(QByteArray, text);
        QFETCH(qlonglong, ticks);
        // parseOwnTicks takes the bytes as a string_view with an explicit size, so the data need
        // not end in a NUL.
        const auto parsed = RunSnapshot::parseOwnTicks(std::string_view(text.constData(), text.size()));
        QCOMPARE(parsed.has_value(), ticks >= 0);
        if (parsed)
            QCOMPARE(static_cast<qlonglong>(*parsed), ticks);
    }

    // Two readings of proc/stat and proc/self/stat. The interval is the
    // machine's total ticks divided by its processors; what others did is
    // the machine's busy ticks less ours, over that interval.
    void competingLoad_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<qulonglong>("busy"); // rise of the machine's busy ticks
        QTest::addColumn<qulonglong>("total"); // rise of its total ticks
        QTest::addColumn<qulonglong>("own"); // rise of our utime + stime
        QTest::addColumn<QString>("others"); // processors, empty: unknown
        QTest::addColumn<QString>("percent"); // the warning's figure, empty: none

        // Our test keeps one of two processors busy: half the machine, no one else.
        QTest::newRow("2 processors, only our test") << 2 << 200ULL << 400ULL << 200ULL << "0.00"
                                                     << "";
        // The interval is 400 / 2 = 200 ticks. Others did 400 - 200 = 200 ticks, which is 1.00
        // processor, shown as 100 percent.
        QTest::newRow("2 processors, another program on the other one") << 2 << 400ULL << 400ULL << 200ULL << "1.00"
                                                                        << "100";
        // (220 - 200) / 200 = 0.10 is exactly the limit, so there is no warning. Only values above
        // a tenth warn.
        QTest::newRow("exactly a tenth") << 2 << 220ULL << 400ULL << 200ULL << "0.10"
                                         << "";
        // (224 - 200) / 200 = 0.12, shown as 12.
        QTest::newRow("just above a tenth") << 2 << 224ULL << 400ULL << 200ULL << "0.12"
                                            << "12";
        // With one processor the interval is 200, and others come to (200 - 150) / 200 = 0.25.
        QTest::newRow("1 processor, shared") << 1 << 200ULL << 200ULL << 150ULL << "0.25"
                                             << "25";
        // The interval is 1600 / 8 = 200, and others come to (236 - 200) / 200 = 0.18.
        QTest::newRow("8 processors, a little elsewhere") << 8 << 236ULL << 1600ULL << 200ULL << "0.18"
                                                          << "18";
        // Ours counted exactly, the machine's by ticks: ours may come out ahead.
        QTest::newRow("our time above the machine's") << 2 << 195ULL << 400ULL << 200ULL << "0.00"
                                                      << "";
        // An interval of 80 / 2 = 40 ticks is too short to judge, so load() gives nothing.
        QTest::newRow("too short to tell") << 2 << 60ULL << 80ULL << 10ULL << ""
                                           << "";
        // Zero total ticks give no interval at all, and load() gives nothing instead of dividing
        // by zero.
        QTest::newRow("nothing passed") << 2 << 0ULL << 0ULL << 0ULL << ""
                                        << "";
    }
    void competingLoad()
    {
        QFETCH(int, processors);
        QFETCH(qulonglong, busy);
        QFETCH(qulonglong, total);
        QFETCH(qulonglong, own);
        QFETCH(QString, others);
        QFETCH(QString, percent);
        FixtureRoot root;
        // The first reading starts from large counters, and only their rise between the readings
        // enters the figures.
        root.write("proc/stat", procStat(processors, 50000, 900000));
        root.write("proc/self/stat", selfStat(1000, 234));
        // take() reads both files from the root at this moment. The files are then overwritten for
        // the second reading.
        const RunSnapshot from = RunSnapshot::take(root.root());
        root.write("proc/stat", procStat(processors, 50000 + busy, 900000 + total));
        // own is split between utime and stime as own - own / 4 and own / 4, so the two add up to
        // exactly own and the parser has to sum both. For own 200 they are 150 and 50.
        root.write("proc/self/stat", selfStat(1000 + own - own / 4, 234 + own / 4));
        const RunSnapshot to = RunSnapshot::take(root.root());

        // load() gives the others figure in processors, or nothing when the interval is unknown.
        const auto load = RunConditions::load(from, to);
        QCOMPARE(load.has_value(), !others.isEmpty());
        if (load)
            QCOMPARE(QString::number(load->others, 'f', 2), others);
        // competingLoad() uses the same figures and warns only above a tenth of a processor.
        const auto found = RunConditions::competingLoad(from, to);
        QCOMPARE(code(found), percent.isEmpty() ? QString() : QString("competing-load"));
        if (!found)
            return;
        // The argument is a percentage of one processor, for example 100 for 1.00.
        QCOMPARE(arguments(*found), percent);
        QCOMPARE(fact(found, "otherProcessors"), others);
        // ownProcessors is our ticks over the interval, own * processors / total. For 200 * 2 /
        // 400 that is 1.00.
        QCOMPARE(fact(found, "ownProcessors"), QString::number(static_cast<double>(own) * processors / total, 'f', 2));
        QCOMPARE(fact(found, "processors"), QString::number(processors));
        // after() finds the same from the files.
        const auto reading = RunConditions::after(from, root.root());
        // Only proc/stat and proc/self/stat exist, so no other condition can be found.
        QCOMPARE(reading.findings.size(), std::size_t(1));
        QCOMPARE(reading.findings.front().code, std::string("competing-load"));
    }

    void competingLoadUnknown_data()
    {
        // secondStat and secondSelf are the file contents for the second reading, and "<missing>"
        // means the file is absent.
        QTest::addColumn<QByteArray>("secondStat");
        QTest::addColumn<QByteArray>("secondSelf");
        // Against the first reading, the valid second files rise by 500 busy, 1000 total and 400
        // own ticks, so each row fails only through the change it names.
        QTest::newRow("proc/stat gone") << QByteArray("<missing>") << selfStat(1400, 0);
        QTest::newRow("proc/self/stat gone") << procStat(2, 1000, 2000) << QByteArray("<missing>");
        QTest::newRow("proc/stat garbage") << QByteArray("cpu  x y z\n\x01\x02") << selfStat(1400, 0);
        QTest::newRow("proc/self/stat garbage") << procStat(2, 1000, 2000) << QByteArray("(((");
        // One processor line where the first reading had two. A processor count that differs
        // between the readings leaves the interval unknown.
        QTest::newRow("a processor went offline") << procStat(1, 1000, 2000) << selfStat(1400, 0);
        // Machine counters below the first reading's give no figure.
        QTest::newRow("counters went back") << procStat(2, 100, 200) << selfStat(1400, 0);
        // An own time of 10, below the first reading's 1000, gives no figure.
        QTest::newRow("our time went back") << procStat(2, 1000, 2000) << selfStat(10, 0);
    }
    void competingLoadUnknown()
    {
        QFETCH(QByteArray, secondStat);
        QFETCH(QByteArray, secondSelf);
        FixtureRoot root;
        // First reading: two processors, 500 busy ticks of 1000, and 1000 own ticks.
        root.write("proc/stat", procStat(2, 500, 1000));
        root.write("proc/self/stat", selfStat(1000, 0));
        const RunSnapshot from = RunSnapshot::take(root.root());
        // Both files are removed so that rows marked "<missing>" leave no file behind from the
        // first reading.
        QFile::remove(root.dir.filePath("proc/stat"));
        QFile::remove(root.dir.filePath("proc/self/stat"));
        if (secondStat != "<missing>")
            root.write("proc/stat", secondStat);
        if (secondSelf != "<missing>")
            root.write("proc/self/stat", secondSelf);
        const RunSnapshot to = RunSnapshot::take(root.root());
        // Each broken second reading leaves the load unknown.
        QVERIFY(!RunConditions::load(from, to).has_value());
        // after() reads the same files and, with the load unknown and no other files present,
        // reports nothing.
        QVERIFY(RunConditions::after(from, root.root()).findings.empty());
    }

    // --- throttling and the clock rate ------------------------------------

    void throttling_data()
    {
        // Each column is a "processor:count" list parsed by perProcessor, and an empty string
        // means no counters.
        QTest::addColumn<QString>("coreBefore");
        QTest::addColumn<QString>("coreAfter");
        QTest::addColumn<QString>("packageBefore");
        QTest::addColumn<QString>("packageAfter");
        QTest::addColumn<QString>("events"); // "core|package", empty: no warning
        // Unchanged counters give no warning.
        QTest::newRow("no change") << "0:5,1:7"
                                   << "0:5,1:7"
                                   << "0:9,1:9"
                                   << "0:9,1:9"
                                   << "";
        // Processor 1's core count rose by 3. The package counts did not change, so that figure is
        // 0.
        QTest::newRow("one core throttled") << "0:5,1:7"
                                            << "0:5,1:10"
                                            << "0:9,1:9"
                                            << "0:9,1:9"
                                            << "3|0";
        // Core rises add up over processors: 1 + 2 = 3. With no package counters, that figure is
        // 0.
        QTest::newRow("cores add up") << "0:5,1:7"
                                      << "0:6,1:9"
                                      << ""
                                      << ""
                                      << "3|0";
        // Every processor of the package shows the same count.
        QTest::newRow("package counted once") << ""
                                              << ""
                                              << "0:9,1:9"
                                              << "0:11,1:11"
                                              << "0|2";
        // Counters lower than before, as after a reset, give no warning, not a huge rise.
        QTest::newRow("counter reset") << "0:500"
                                       << "0:2"
                                       << "0:9"
                                       << "0:1"
                                       << "";
        // A processor with no first count has no rise, so its 90 does not count.
        QTest::newRow("processor new in the second") << "0:5"
                                                     << "0:5,1:90"
                                                     << ""
                                                     << ""
                                                     << "";
        // With no counters at all there is no warning.
        QTest::newRow("no counters") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        // The largest 64-bit value plus 5 more would wrap. The row expects the core total to stop
        // at the largest value.
        QTest::newRow("past 64 bits") << "0:0,1:0"
                                      << "0:18446744073709551615,1:5"
                                      << ""
                                      << ""
                                      << "18446744073709551615|0";
    }
    void throttling()
    {
        QFETCH(QString, coreBefore);
        QFETCH(QString, coreAfter);
        QFETCH(QString, packageBefore);
        QFETCH(QString, packageAfter);
        QFETCH(QString, events);
        // Default snapshots carry no readings. Only the throttle maps are set below, so
        // throttling() is tested on them alone.
        RunSnapshot from;
        RunSnapshot to;
        from.coreThrottles = perProcessor(coreBefore);
        to.coreThrottles = perProcessor(coreAfter);
        from.packageThrottles = perProcessor(packageBefore);
        to.packageThrottles = perProcessor(packageAfter);
        // throttling() compares the maps of the two snapshots and reads no files.
        const auto found = RunConditions::throttling(from, to);
        QCOMPARE(code(found), events.isEmpty() ? QString() : QString("throttling"));
        if (found)
            QCOMPARE(arguments(*found), events);
    }

    void frequencyDrop_data()
    {
        QTest::addColumn<QString>("before"); // kHz by processor
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("figures"); // "from|to|percent", empty: no warning
        // A fall of 10000 kHz out of 3000000 is far below a tenth, so there is no warning.
        QTest::newRow("steady") << "0:3000000,1:3000000"
                                << "0:3000000,1:2990000"
                                << "";
        QTest::newRow("a little lower") << "0:3000000"
                                        << "0:2900000"
                                        << "";
        // A fall of exactly 10% gives no warning. Only more than a tenth warns.
        QTest::newRow("exactly a tenth lower") << "0:3000000"
                                               << "0:2700000"
                                               << "";
        // The figures are the highest rate before and after, in MHz: 3000 and 2600. (3000 - 2600)
        // / 3000 is 13.3%, shown as 13.
        QTest::newRow("fell") << "0:3000000,1:1200000"
                              << "0:2600000,1:1300000"
                              << "3000|2600|13";
        // A rise is never a drop.
        QTest::newRow("rose") << "0:800000"
                              << "0:3400000"
                              << "";
        // The busy processor moved; an idle one may show a low rate.
        QTest::newRow("test moved to another processor") << "0:800000,1:3000000"
                                                         << "0:3000000,1:800000"
                                                         << "";
        // 4000 to 2000 MHz is a fall of 50%.
        QTest::newRow("halved") << "0:4000000,1:4000000"
                                << "0:2000000,1:2000000"
                                << "4000|2000|50";
        // No processor has a rate in both readings, so there is nothing to compare.
        QTest::newRow("processor missing after") << "0:3000000"
                                                 << "1:1000000"
                                                 << "";
        // With no rates at all there is no warning.
        QTest::newRow("no rates") << ""
                                  << ""
                                  << "";
    }
    void frequencyDrop()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, figures);
        RunSnapshot from;
        RunSnapshot to;
        from.frequencies = perProcessor(before);
        to.frequencies = perProcessor(after);
        // frequencyDrop() works on the maps in kHz and reports the figures in MHz.
        const auto found = RunConditions::frequencyDrop(from, to);
        QCOMPARE(code(found), figures.isEmpty() ? QString() : QString("frequency-drop"));
        if (found)
            QCOMPARE(arguments(*found), figures);
    }

    // The counters as the files give them, and after() comparing them.
    void snapshotsFromFiles()
    {
        FixtureRoot root;
        const QString cpu = "sys/devices/system/cpu/cpu%1/";
        // cpu0 holds valid counts and a rate. cpu1's count and rate cannot be used and cpu2's rate
        // file is empty, so only cpu0 appears in the maps.
        root.writeAll({cpu.arg(0) + "thermal_throttle/core_throttle_count=4|",
                       cpu.arg(0) + "thermal_throttle/package_throttle_count=10|",
                       cpu.arg(0) + "cpufreq/scaling_cur_freq=3500000|",
                       cpu.arg(1) + "thermal_throttle/core_throttle_count=12abc|", // garbage: unknown
                       cpu.arg(1) + "cpufreq/scaling_cur_freq=0|", // no rate
                       cpu.arg(2) + "cpufreq/scaling_cur_freq=|", "proc/uptime=12345.67 23456.78|"});
        // Neither proc/stat nor proc/self/stat exists, so the machine counters and our own ticks
        // stay unknown.
        const RunSnapshot from = RunSnapshot::take(root.root());
        QCOMPARE(from.coreThrottles, (std::map<int, std::uint64_t>{{0, 4}}));
        QCOMPARE(from.packageThrottles, (std::map<int, std::uint64_t>{{0, 10}}));
        QCOMPARE(from.frequencies, (std::map<int, std::uint64_t>{{0, 3500000}}));
        // Only the first field of proc/uptime, the time since boot, is kept.
        QCOMPARE(from.uptime, std::optional<double>(12345.67));
        QVERIFY(!from.machine.has_value());
        QVERIFY(!from.ownTicks.has_value());

        // The second write changes only cpu0's core count and rate. The package count stays at 10.
        root.writeAll(
            {cpu.arg(0) + "thermal_throttle/core_throttle_count=6|", cpu.arg(0) + "cpufreq/scaling_cur_freq=2800000|"});
        // after() takes a new snapshot from the files and compares it with from.
        const auto reading = RunConditions::after(from, root.root());
        QStringList codes;
        for (const RunCondition& found : reading.findings)
            codes << QString::fromStdString(found.code);
        // Throttling comes before the frequency drop in the findings.
        QCOMPARE(codes, (QStringList{"throttling", "frequency-drop"}));
        // Core 4 to 6 is 2 events, and the package count did not change.
        QCOMPARE(arguments(reading.findings[0]), QString("2|0"));
        // 3500 to 2800 MHz is (3500 - 2800) / 3500 = 20%.
        QCOMPARE(arguments(reading.findings[1]), QString("3500|2800|20"));
        // The next call starts from this reading: nothing changed since.
        QVERIFY(RunConditions::after(reading.snapshot, root.root()).findings.empty());
    }

    // A root with nothing in it: every condition is unknown, nothing is a warning.
    void emptyRootWarnsOnlyAboutTheBuild()
    {
        FixtureRoot root;
        // before() reads the empty root. The build findings come from the library's own flavour,
        // not from files, so they may still appear.
        const auto start = RunConditions::before(root.root());
        for (const RunCondition& found : start.findings)
            QVERIFY2(found.code == "debug-build" || found.code == "sanitizers", found.code.c_str());
        // With no readings in either snapshot, nothing can be compared.
        QVERIFY(RunConditions::after(start.snapshot, root.root()).findings.empty());
    }

    // --- messages ---------------------------------------------------------

    void messages_data()
    {
        // One string holds several fixture entries separated by ';', and messages() splits them.
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("code");
        // english and german hold the exact formatted texts as bytes.
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QByteArray>("german");
        // The governor name is quoted with each language's own quotation marks.
        QTest::newRow("governor") << "sys/devices/system/cpu/cpu0/cpufreq/scaling_governor=powersave"
                                  << "governor"
                                  << QByteArray("The CPU frequency governor is \"powersave\", not \"performance\": "
                                                "the clock rate may change during the tests.")
                                  << QByteArray("Der CPU-Taktregler ist „powersave“, nicht „performance“: die "
                                                "Taktfrequenz kann sich während der Tests ändern.");
        QTest::newRow("power profile") << "sys/firmware/acpi/platform_profile=quiet"
                                       << "power-profile"
                                       << QByteArray("The power profile is \"quiet\", not \"performance\": the "
                                                     "processor may be held back.")
                                       << QByteArray("Das Energieprofil ist „quiet“, nicht „performance“: der "
                                                     "Prozessor kann gebremst werden.");
        // The battery folder's name, here BAT1, is the message argument.
        QTest::newRow("battery")
            << "sys/class/power_supply/BAT1/type=Battery;sys/class/power_supply/BAT1/status=Discharging"
            << "battery"
            << QByteArray("The machine runs on battery (BAT1): the processor may be held back to save power.")
            << QByteArray("Der Rechner läuft mit Akku (BAT1): der Prozessor kann zum Stromsparen gebremst werden.");
        // The figure 1.25 and the limit 0.5 appear with a decimal point in English and with a
        // decimal comma in German.
        QTest::newRow("load average") << "proc/loadavg=1.25 1.00 0.50 1/2 3"
                                      << "load-average"
                                      << QByteArray("Other programs kept the load average of the last minute at "
                                                    "1.25 at the start (above 0.5): they may take processor time "
                                                    "from the tests.")
                                      << QByteArray("Andere Programme hielten die Systemlast der letzten Minute beim "
                                                    "Start bei 1,25 (über 0,5): sie können den Tests Rechenzeit "
                                                    "nehmen.");
        // The name of the virtual machine is the vendor alone here, since no product file is
        // written.
        QTest::newRow("virtual machine") << "sys/class/dmi/id/sys_vendor=QEMU"
                                         << "virtual-machine"
                                         << QByteArray("Velomark runs in a virtual machine (QEMU): the results "
                                                       "depend on the host and on its other guests.")
                                         << QByteArray("Velomark läuft in einer virtuellen Maschine (QEMU): die "
                                                       "Ergebnisse hängen vom Wirt und seinen anderen Gästen ab.");
    }
    void messages()
    {
        QFETCH(QString, files);
        QFETCH(QString, code);
        QFETCH(QByteArray, english);
        QFETCH(QByteArray, german);
        FixtureRoot root;
        // Splitting on ';' gives the list of entries that writeAll takes.
        root.writeAll(files.split(';'));
        // Uses before() rather than the single check, so the text id and arguments are those of
        // the full reading taken at the start of a run.
        const auto findings = RunConditions::before(root.root()).findings;
        const auto found = std::find_if(findings.begin(), findings.end(),
                                        [&](const RunCondition& f) { return f.code == code.toStdString(); });
        // Every row's files must produce that row's code.
        QVERIFY(found != findings.end());
        // format() fills the placeholders of the text for textId with the arguments, in order, in
        // the given language.
        QCOMPARE(QByteArray::fromStdString(StringTable::format(found->textId, found->arguments, Language::English)),
                 english);
        QCOMPARE(QByteArray::fromStdString(StringTable::format(found->textId, found->arguments, Language::German)),
                 german);
    }

    void intervalMessages_data()
    {
        // which picks how intervalMessages() makes the finding: 0 competing load, 1 throttling, 2
        // frequency drop, 3 debug build, 4 sanitizers.
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QByteArray>("german");
        // The 100% comes from others of 1.00 processor.
        QTest::newRow("competing load")
            << 0 << QByteArray("Other processes used 100% of a processor during this test: the result may be too low.")
            << QByteArray("Andere Prozesse haben während dieses Tests 100 % eines Prozessors belegt: das Ergebnis "
                          "kann zu niedrig sein.");
        // 3 core events and 1 package event, from the counters set in intervalMessages().
        QTest::newRow("throttling")
            << 1
            << QByteArray("The processor was throttled for heat during this test (3 core and 1 package events): the "
                          "result may be too low.")
            << QByteArray("Der Prozessor wurde während dieses Tests wegen Hitze gedrosselt (3 Kern- und 1 "
                          "Paket-Ereignisse): das Ergebnis kann zu niedrig sein.");
        // 3000 to 2000 MHz is 33.3% lower, shown as 33.
        QTest::newRow("frequency drop")
            << 2
            << QByteArray("The clock rate fell from 3000 MHz to 2000 MHz (33% lower) during this test: the result "
                          "may be too low.")
            << QByteArray("Die Taktfrequenz fiel während dieses Tests von 3000 MHz auf 2000 MHz (33 % weniger): das "
                          "Ergebnis kann zu niedrig sein.");
        QTest::newRow("debug build")
            << 3
            << QByteArray("This build of Velomark is a debug build (not optimised, or with assertions): its results "
                          "are not comparable with a release build's.")
            << QByteArray("Diese Version von Velomark ist ein Debug-Build (nicht optimiert oder mit Assertions): ihre "
                          "Ergebnisse sind mit einem Release-Build nicht vergleichbar.");
        QTest::newRow("sanitizers")
            << 4
            << QByteArray("This build of Velomark has sanitizers built in (address, undefined): its results are far "
                          "lower than a normal build's.")
            << QByteArray("Diese Version von Velomark enthält Sanitizer (address, undefined): ihre Ergebnisse sind "
                          "weit niedriger als die eines normalen Builds.");
    }
    void intervalMessages()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, english);
        QFETCH(QByteArray, german);
        std::optional<RunCondition> found;
        if (which == 0) {
            // Two processors, busy 400 of 400 ticks, ours 150 + 50 = 200. The interval is 200, and
            // others come to (400 - 200) / 200 = 1.00, or 100%.
            found = RunConditions::competingLoad(snapshotOf(2, 0, 0, 0, 0), snapshotOf(2, 400, 400, 150, 50));
        } else if (which == 1) {
            RunSnapshot from;
            RunSnapshot to;
            // Core 1 to 4 is 3 events. The package count rises by 1 on both processors and is
            // expected once, as 1.
            from.coreThrottles = {{0, 1}};
            to.coreThrottles = {{0, 4}};
            from.packageThrottles = {{0, 1}, {1, 1}};
            to.packageThrottles = {{0, 2}, {1, 2}};
            found = RunConditions::throttling(from, to);
        } else if (which == 2) {
            RunSnapshot from;
            RunSnapshot to;
            // Rates are in kHz: 3000000 to 2000000 is 3000 to 2000 MHz.
            from.frequencies = {{0, 3000000}};
            to.frequencies = {{0, 2000000}};
            found = RunConditions::frequencyDrop(from, to);
        } else {
            BuildFlavour flavour;
            // Row 3 is not optimised and has no sanitizers. Row 4 is optimised with two
            // sanitizers. front() takes the first finding, which each row expects to be the one it
            // names.
            flavour.optimised = which != 3;
            flavour.sanitizers
                = which == 4 ? std::vector<std::string>{"address", "undefined"} : std::vector<std::string>{};
            found = RunConditions::build(flavour).front();
        }
        // Each branch has to have produced a finding.
        QVERIFY(found.has_value());
        QCOMPARE(QByteArray::fromStdString(StringTable::format(found->textId, found->arguments, Language::English)),
                 english);
        QCOMPARE(QByteArray::fromStdString(StringTable::format(found->textId, found->arguments, Language::German)),
                 german);
    }

    // Every message exists in both languages, and each of its placeholders
    // in each language is one the finding fills.
    void everyMessageHasBothLanguages()
    {
        // Placeholder counts by text id. Each count matches the number of arguments its finding
        // fills in the tests above, for example three for the frequency drop and two for the load
        // average.
        const std::map<int, int> placeholders = {
            {RunConditions::kTextGovernor, 1},      {RunConditions::kTextPowerProfile, 1},
            {RunConditions::kTextBattery, 1},       {RunConditions::kTextCompetingLoad, 1},
            {RunConditions::kTextLoadAverage, 2},   {RunConditions::kTextThrottling, 2},
            {RunConditions::kTextFrequencyDrop, 3}, {RunConditions::kTextVirtualMachine, 1},
            {RunConditions::kTextDebugBuild, 0},    {RunConditions::kTextSanitizers, 1},
        };
        for (const auto& [id, count] : placeholders) {
            for (Language language : {Language::English, Language::German}) {
                // text() gives the raw message with its %n placeholders not yet filled.
                const QString text = QString::fromStdString(StringTable::text(id, language));
                // For each n from 1 to 9, %n must be present exactly when n is within the count.
                // For a count of 3, %1 to %3 must be present and %4 to %9 absent.
                for (int n = 1; n <= 9; ++n)
                    QVERIFY2(text.contains('%' + QString::number(n)) == (n <= count),
                             qPrintable(QString::number(id) + ": " + text));
            }
        }
    }

    void cleanText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("clean");
        // A trailing line end is removed.
        QTest::newRow("line end") << QByteArray("powersave\n") << "powersave";
        // Blanks and CR LF are trimmed from both ends.
        QTest::newRow("blanks and CRLF") << QByteArray("  QEMU \r\n") << "QEMU";
        // Control codes inside the text, a tab among them, become '?'. The literal is split after
        // \x01 so that the b is not read as part of the hex escape.
        QTest::newRow("control codes inside") << QByteArray("a\x01"
                                                            "b\tc")
                                              << "a?b?c";
        // Each byte above 127 becomes one '?', so three such bytes give three.
        QTest::newRow("not ASCII") << QByteArray("Gr\xc3\xbc\xff") << "Gr???";
        // The explicit length keeps the NUL, which is replaced like any other control code.
        QTest::newRow("NUL") << QByteArray("x\0y", 3) << "x?y";
        // Text made only of blanks and line ends trims to nothing.
        QTest::newRow("only blanks") << QByteArray(" \n\n ") << "";
        // 200 bytes are cut to the first 64.
        QTest::newRow("long") << QByteArray(200, 'A') << QString(64, 'A');
    }
    void cleanText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, clean);
        // cleanText takes a string_view with an explicit length, so embedded NULs reach it.
        QCOMPARE(QString::fromStdString(RunCondition::cleanText(std::string_view(text.constData(), text.size()))),
                 clean);
    }
};

// QTEST_GUILESS_MAIN builds main() around a QCoreApplication, which is enough for tests that only
// read files.
QTEST_GUILESS_MAIN(tst_RunConditions)
#include "tst_RunConditions.moc"
