// The Linux system information component against small fixture files of
// /proc, /sys and /etc below a temporary root folder.

#include "platform/LinuxCpuInfo.h"
#include "platform/LinuxCpuLoadCounter.h"
#include "platform/LinuxCpuLoadQuery.h"
#include "platform/LinuxMemoryInfo.h"
#include "platform/LinuxOsInfo.h"
#include "platform/LinuxSystemInfo.h"
#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"
#include "support/FixtureRoot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace velomark;
using velomark::testing::FixtureRoot;

namespace {

// The second block has no flags line. The expected speeds 3193 and 2200 come from rounding
// 3192.613 and 2199.500 to whole MHz, and the identifiers from cpu family, model and stepping.
const char* const kCpuInfoTwoProcessors = "processor\t: 0\n"
                                          "vendor_id\t: VendorOne\n"
                                          "cpu family\t: 6\n"
                                          "model\t\t: 158\n"
                                          "model name\t: Name A\n"
                                          "stepping\t: 10\n"
                                          "cpu MHz\t\t: 3192.613\n"
                                          "flags\t\t: fpu vme de pse\n"
                                          "\n"
                                          "processor\t: 1\n"
                                          "vendor_id\t: VendorTwo\n"
                                          "cpu family\t: 23\n"
                                          "model\t\t: 113\n"
                                          "model name\t: Name B\n"
                                          "stepping\t: 0\n"
                                          "cpu MHz\t\t: 2199.500\n"
                                          "\n";

// An ARM machine: no names or speeds in cpuinfo, the speed of the first
// processor in sys/.
const char* const kCpuInfoArm = "processor\t: 0\n"
                                "BogoMIPS\t: 108.00\n"
                                "CPU implementer\t: 0x41\n"
                                "CPU architecture: 8\n"
                                "CPU variant\t: 0x0\n"
                                "CPU part\t: 0xd08\n"
                                "CPU revision\t: 3\n"
                                "\n"
                                "processor\t: 1\n"
                                "CPU implementer\t: 0x99\n"
                                "CPU architecture: 8\n"
                                "CPU part\t: 0xd08\n"
                                "\n";

// MemTotal is 16318412 kB, and the expected physical free is MemAvailable (8000000), not MemFree.
// The swap lines give the page-file figures.
const char* const kMeminfo = "MemTotal:       16318412 kB\n"
                             "MemFree:         1000000 kB\n"
                             "MemAvailable:    8000000 kB\n"
                             "Buffers:          200000 kB\n"
                             "Cached:          3000000 kB\n"
                             "SwapTotal:       2097148 kB\n"
                             "SwapFree:        2000000 kB\n";

// Machines with terabytes of memory give figures past 32 bits.
const char* const kMeminfoHuge = "MemTotal:     6442450944 kB\n"
                                 "MemFree:      5000000000 kB\n"
                                 "MemAvailable: 5000000000 kB\n"
                                 "SwapTotal:    4294967296 kB\n"
                                 "SwapFree:     4294967296 kB\n";

// Two readings of proc/stat. Between them processor 0 spends 60 ticks in
// user, 20 in system and 10 in steal time (busy, 90), 20 idle and 10 in
// iowait (not busy, 30): 75 %. Its 5 guest ticks are already part of the
// user time. Processor 1 is busy 20 ticks of 100: 20 %. Since boot, at the
// first reading, they were busy 150 of 500 (30 %) and 250 of 500 (50 %).
const char* const kStatFirst = "cpu  300 0 100 600 0 0 0 0 0 0\n"
                               "cpu0 100 0 50 350 0 0 0 0 0 0\n"
                               "cpu1 200 0 50 250 0 0 0 0 0 0\n"
                               "intr 12345 0 0\n"
                               "ctxt 99\n";
// The aggregate "cpu" line changes too, and the intr and ctxt lines of the first reading are
// missing here, so the parser must neither need nor be confused by lines other than cpuN.
const char* const kStatSecond = "cpu  380 0 120 700 10 0 0 10 5 0\n"
                                "cpu0 160 0 70 370 10 0 0 10 5 0\n"
                                "cpu1 220 0 50 330 0 0 0 0 0 0\n";

// Gives LinuxOsInfo a fixed kernel name and release, so build number, service pack and fallback
// name depend only on the test's input and not on the running kernel.
LinuxOsInfo::Kernel kernel(const char* release)
{
    return {"Linux", release};
}

} // namespace

class tst_SystemInfo : public QObject {
    Q_OBJECT

private slots:
    // --- operating system -------------------------------------------------

    void buildNumberFromKernelRelease_data()
    {
        // The build is major * 1000000 + minor * 1000 + patch, for example 6.5.13 gives 6005013.
        // Anything after the third number, such as -1-generic or -rc7, is ignored, and a missing
        // patch counts as 0. Empty or non-numeric text gives 1381, and so does a result of at most
        // 1380 (0.1 would be 1000) or one past 32 bits (99999 * 1000000). Parts above 999 are cut
        // to 999, so 6.1234.5678 gives 6999999.
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("build");
        QTest::newRow("distribution kernel") << "6.5.13-1-generic" << 6005013;
        QTest::newRow("long-term patch level") << "4.19.300" << 4019300;
        QTest::newRow("two parts") << "6.18" << 6018000;
        QTest::newRow("release candidate") << "6.1.0-rc7" << 6001000;
        QTest::newRow("old kernel") << "2.6.32-754.el6.x86_64" << 2006032;
        QTest::newRow("empty") << "" << 1381;
        QTest::newRow("not a version") << "custom" << 1381;
        QTest::newRow("would read as at most 1380") << "0.1" << 1381;
        QTest::newRow("past 32 bits") << "99999.1.1" << 1381;
        QTest::newRow("parts past three digits are cut") << "6.1234.5678" << 6999999;
    }
    void buildNumberFromKernelRelease()
    {
        QFETCH(QString, release);
        QFETCH(int, build);
        // The root folder does not exist, which shows that the build number comes from the kernel
        // release alone.
        LinuxOsInfo info("/nonexistent", kernel(release.toStdString().c_str()));
        std::string text;
        info.GetOSBuild(text);
        QCOMPARE(QString::fromStdString(text), QString::number(build));
        // The window reads the text as a number and needs more than 1380 to
        // offer every priority class.
        QVERIFY(std::stoll(text) > 1380);
    }

    void systemNameFromOsRelease_data()
    {
        // Each row writes one file below a fresh root. PRETTY_NAME wins and loses its single or
        // double quotes, and comment lines are skipped. NAME and VERSION are joined with a blank
        // when there is no usable PRETTY_NAME. usr/lib/os-release is read when etc/os-release is
        // absent, and the kernel's name is used when neither file exists.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("pretty name") << "etc/os-release"
                                     << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                                   "(bookworm)\"\nVERSION_ID=\"12\"\n")
                                     << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("single quotes and comments")
            << "etc/os-release" << QByteArray("# written by hand\nPRETTY_NAME='Test OS 1.0'\n") << "Test OS 1.0";
        QTest::newRow("escapes in double quotes")
            << "etc/os-release" << QByteArray("PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n") << "Say \"hi\" \\ there";
        QTest::newRow("unquoted, UTF-8") << "etc/os-release" << QByteArray("PRETTY_NAME=Grüne-Linux\n")
                                         << "Grüne-Linux";
        QTest::newRow("name and version without pretty name")
            << "etc/os-release" << QByteArray("NAME=Plain\nVERSION=\"3 (Stone)\"\n") << "Plain 3 (Stone)";
        QTest::newRow("empty pretty name")
            << "etc/os-release" << QByteArray("PRETTY_NAME=\"\"\nNAME=Fallback\n") << "Fallback";
        QTest::newRow("only in usr/lib") << "usr/lib/os-release" << QByteArray("PRETTY_NAME=\"From usr\"\n")
                                         << "From usr";
        QTest::newRow("no file: the kernel's name") << "etc/other" << QByteArray("x") << "Linux";
    }
    void systemNameFromOsRelease()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        FixtureRoot root;
        root.write(file, text);
        LinuxOsInfo info(root.root(), kernel("6.1.0"));
        std::string result;
        info.GetOSName(result);
        QCOMPARE(QString::fromStdString(result), name);
    }

    void servicePackAndPlatformFlag()
    {
        // The service pack is the whole release string, suffix included, and the NT flag comes
        // back true.
        LinuxOsInfo info("/nonexistent", kernel("6.5.13-1-generic"));
        std::string servicePack;
        info.GetOSServicePack(servicePack);
        QCOMPARE(servicePack, std::string("6.5.13-1-generic"));
        bool isNT = false;
        info.GetOSIsNT(isNT);
        QVERIFY(isNT);
    }

    // --- processors -------------------------------------------------------

    void processorListsFromCpuinfo()
    {
        // The count is the number of processor blocks in cpuinfo. Each list joins one item per
        // processor, each item ending in ';'.
        FixtureRoot root;
        root.write("proc/cpuinfo", kCpuInfoTwoProcessors);
        LinuxCpuInfo info(root.root());
        std::int32_t count = 0;
        info.GetCPUCount(count);
        QCOMPARE(count, 2);

        std::string names, identifiers, speeds, vendors;
        info.GetCPUName(count, names);
        info.GetCPUIdentifier(count, identifiers);
        info.GetCPUSpeed(count, speeds);
        info.GetCPUVendor(count, vendors);
        QCOMPARE(names, std::string("Name A;Name B;"));
        QCOMPARE(identifiers, std::string("Family 6 Model 158 Stepping 10;Family 23 Model 113 Stepping 0;"));
        QCOMPARE(speeds, std::string("3193;2200;"));
        QCOMPARE(vendors, std::string("VendorOne;VendorTwo;"));
    }

    void listHoldsExactlyTheCountAskedFor_data()
    {
        // Each list has exactly count items. Past the processors found, names fill with "Unknown"
        // and speeds with "0", while zero or a negative count gives an empty string.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("speeds");
        QTest::newRow("fewer") << 1 << "Name A;"
                               << "3193;";
        QTest::newRow("more: items for every processor") << 3 << "Name A;Name B;Unknown;"
                                                         << "3193;2200;0;";
        QTest::newRow("none") << 0 << ""
                              << "";
        QTest::newRow("negative") << -4 << ""
                                  << "";
    }
    void listHoldsExactlyTheCountAskedFor()
    {
        QFETCH(int, count);
        QFETCH(QString, names);
        QFETCH(QString, speeds);
        FixtureRoot root;
        root.write("proc/cpuinfo", kCpuInfoTwoProcessors);
        LinuxCpuInfo info(root.root());
        std::string result;
        info.GetCPUName(count, result);
        QCOMPARE(QString::fromStdString(result), names);
        info.GetCPUSpeed(count, result);
        QCOMPARE(QString::fromStdString(result), speeds);
    }

    // A count of INT32_MAX is refused with InvalidProcedureCall before anything is written, so the
    // output still holds "kept" after the throw.
    void listLongerThanTheCallersCanCountIsRefused()
    {
        FixtureRoot root;
        root.write("proc/cpuinfo", kCpuInfoTwoProcessors);
        LinuxCpuInfo info(root.root());
        std::string names = "kept";
        try {
            info.GetCPUName(std::numeric_limits<std::int32_t>::max(), names);
            QFAIL("no error raised");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), err::InvalidProcedureCall);
        }
        QCOMPARE(names, std::string("kept"));
    }

    // Names fall back to "Unknown". The identifier is built from CPU architecture, part and
    // revision, and leaves the revision out when the block has none. Vendor 0x41 is reported as
    // ARM, and 0x99 comes back as written. Processor 0's speed is 1800000 kHz / 1000 = 1800, while
    // processor 1 has neither a sys/ file nor cpu MHz, giving 0.
    void armProcessorsWithoutNamesOrSpeeds()
    {
        FixtureRoot root;
        root.write("proc/cpuinfo", kCpuInfoArm);
        root.write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n");
        LinuxCpuInfo info(root.root());
        std::string names, identifiers, speeds, vendors;
        info.GetCPUName(2, names);
        info.GetCPUIdentifier(2, identifiers);
        info.GetCPUSpeed(2, speeds);
        info.GetCPUVendor(2, vendors);
        QCOMPARE(names, std::string("Unknown;Unknown;"));
        QCOMPARE(identifiers, std::string("Family 8 Part 0xd08 Revision 3;Family 8 Part 0xd08;"));
        QCOMPARE(speeds, std::string("1800;0;"));
        QCOMPARE(vendors, std::string("ARM;0x99;"));
    }

    // The nominal rate stays put while the current one ("cpu MHz") follows
    // the load; where sys/ gives none, or nothing usable, the current one
    // stands in.
    void speedIsTheNominalRate_data()
    {
        // cpuinfo_max_freq is in kHz and is rounded to whole MHz, so 2399500 gives 2400 and
        // 1234499 gives 1234. A missing file, text that is not a number, zero, or a value too
        // large to be a clock rate all fall back to cpu MHz from cpuinfo.
        QTest::addColumn<QByteArray>("maxFreq0");
        QTest::addColumn<QByteArray>("maxFreq1");
        QTest::addColumn<QString>("speeds");
        QTest::newRow("nominal, not current") << QByteArray("4700000\n") << QByteArray("3600000\n") << "4700;3600;";
        QTest::newRow("per processor") << QByteArray() << QByteArray("3600000\n") << "3193;3600;";
        QTest::newRow("rounded to whole MHz") << QByteArray("2399500") << QByteArray("1234499") << "2400;1234;";
        QTest::newRow("no number") << QByteArray("n/a\n") << QByteArray("\n") << "3193;2200;";
        QTest::newRow("zero") << QByteArray("0\n") << QByteArray("0") << "3193;2200;";
        QTest::newRow("past every clock")
            << QByteArray("99999999999999999999999\n") << QByteArray("1000000000001") << "3193;2200;";
    }
    void speedIsTheNominalRate()
    {
        QFETCH(QByteArray, maxFreq0);
        QFETCH(QByteArray, maxFreq1);
        QFETCH(QString, speeds);
        FixtureRoot root;
        root.write("proc/cpuinfo", kCpuInfoTwoProcessors);
        // A null QByteArray means no file is written at all, while "\n" or "0" rows still create a
        // file, so these two cases reach different paths.
        if (!maxFreq0.isNull())
            root.write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", maxFreq0);
        if (!maxFreq1.isNull())
            root.write("sys/devices/system/cpu/cpu1/cpufreq/cpuinfo_max_freq", maxFreq1);
        LinuxCpuInfo info(root.root());
        std::string result;
        info.GetCPUSpeed(2, result);
        QCOMPARE(QString::fromStdString(result), speeds);
    }

    // The capitalised "Processor" line before the numbered blocks sets a name that each block
    // without its own model name takes.
    void sharedNameBeforeTheProcessorBlocks()
    {
        FixtureRoot root;
        root.write("proc/cpuinfo",
                   "Processor\t: Shared Core rev 7\nBogoMIPS\t: 2.00\n\n"
                   "processor\t: 0\nBogoMIPS\t: 2.00\n\nprocessor\t: 1\n");
        LinuxCpuInfo info(root.root());
        std::string names;
        info.GetCPUName(2, names);
        QCOMPARE(names, std::string("Shared Core rev 7;Shared Core rev 7;"));
    }

    void itemsNeverBreakTheList_data()
    {
        // listItem turns ';' into ',', turns control characters into blanks, folds runs of blanks
        // and tabs into one, and trims both ends, so one item can never split or pad the ';' list.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::newRow("separator inside") << "Fast; Cheap"
                                          << "Fast, Cheap";
        QTest::newRow("runs of blanks and tabs") << "  Name \t  with   gaps  "
                                                 << "Name with gaps";
        // The literal is split after \x01 because a hex escape swallows every following hex digit,
        // and "\x01C" would be the single character 0x1C.
        QTest::newRow("control characters") << "A\rB\x01"
                                               "C"
                                            << "A B C";
        QTest::newRow("empty") << ""
                               << "";
    }
    void itemsNeverBreakTheList()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        QCOMPARE(QString::fromStdString(LinuxCpuInfo::listItem(text.toStdString())), item);
    }

    void separatorInAModelNameKeepsOneItemPerProcessor()
    {
        FixtureRoot root;
        // The ';' inside the first model name becomes ',', so the list still holds exactly two
        // items for two processors.
        root.write("proc/cpuinfo", "processor : 0\nmodel name : Odd;Name\n\nprocessor : 1\nmodel name : Plain\n");
        LinuxCpuInfo info(root.root());
        std::string names;
        info.GetCPUName(2, names);
        QCOMPARE(names, std::string("Odd,Name;Plain;"));
    }

    void countWithoutProcessorBlocks_data()
    {
        // Without processor blocks, the count comes from the cpuN lines of proc/stat. In
        // kStatFirst these are cpu0 and cpu1, giving 2, and the aggregate "cpu" line is not
        // counted. With neither source the count is 1.
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<int>("count");
        QTest::newRow("from proc/stat") << QByteArray("vendor_id : X\n") << QByteArray(kStatFirst) << 2;
        QTest::newRow("nothing known: one") << QByteArray() << QByteArray("intr 1\n") << 1;
    }
    void countWithoutProcessorBlocks()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QByteArray, stat);
        QFETCH(int, count);
        FixtureRoot root;
        root.write("proc/cpuinfo", cpuinfo);
        root.write("proc/stat", stat);
        LinuxCpuInfo info(root.root());
        std::int32_t result = 0;
        info.GetCPUCount(result);
        QCOMPARE(result, count);
    }

    // --- memory -----------------------------------------------------------

    void memoryFiguresFromMeminfo()
    {
        // Virtual total is MemTotal plus SwapTotal: 16318412 + 2097148.
        FixtureRoot root;
        root.write("proc/meminfo", kMeminfo);
        LinuxMemoryInfo info(root.root());
        std::int32_t physicalTotal = 0, physicalFree = 0, pageTotal = 0, pageFree = 0, virtualTotal = 0;
        info.GetPhysicalTotal(physicalTotal);
        info.GetPhysicalFree(physicalFree);
        info.GetPageFileTotal(pageTotal);
        info.GetPageFileFree(pageFree);
        info.GetVirtualTotal(virtualTotal);
        QCOMPARE(physicalTotal, 16318412);
        QCOMPARE(physicalFree, 8000000);
        QCOMPARE(pageTotal, 2097148);
        QCOMPARE(pageFree, 2000000);
        QCOMPARE(virtualTotal, 16318412 + 2097148);
    }

    // Every figure in kMeminfoHuge is past INT32_MAX. The four single figures clamp to kMaxFigure,
    // while virtual total clamps to INT32_MAX itself.
    void figuresPast32BitsSaturate()
    {
        FixtureRoot root;
        root.write("proc/meminfo", kMeminfoHuge);
        LinuxMemoryInfo info(root.root());
        std::int32_t physicalTotal = 0, physicalFree = 0, pageTotal = 0, pageFree = 0, virtualTotal = 0;
        info.GetPhysicalTotal(physicalTotal);
        info.GetPhysicalFree(physicalFree);
        info.GetPageFileTotal(pageTotal);
        info.GetPageFileFree(pageFree);
        info.GetVirtualTotal(virtualTotal);
        QCOMPARE(physicalTotal, LinuxMemoryInfo::kMaxFigure);
        QCOMPARE(pageTotal, LinuxMemoryInfo::kMaxFigure);
        QCOMPARE(physicalFree, LinuxMemoryInfo::kMaxFigure);
        QCOMPARE(pageFree, LinuxMemoryInfo::kMaxFigure);
        QCOMPARE(virtualTotal, std::numeric_limits<std::int32_t>::max());
        // The window's sums in checked 32-bit arithmetic stay in range.
        const std::int32_t total = addLong(physicalTotal, pageTotal);
        const std::int32_t free = addLong(pageFree, physicalFree);
        QVERIFY(subLong(total, free) >= 0);
    }

    void memoryEdgeCases_data()
    {
        // Without MemAvailable, free is MemFree + Buffers + Cached = 100 + 20 + 30 = 150. Free
        // above total is cut to total. A total past 64 bits clamps to kMaxFigure. Text that is not
        // a number, a line without a colon, or a lone colon is skipped, leaving 0.
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<int>("physicalTotal");
        QTest::addColumn<int>("physicalFree");
        QTest::newRow("no MemAvailable: free, buffers and cache")
            << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 30 kB\n") << 1000 << 150;
        QTest::newRow("free above total") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 2000 kB\n") << 1000 << 1000;
        QTest::newRow("past 64 bits") << QByteArray("MemTotal: 99999999999999999999999 kB\nMemAvailable: 5 kB\n")
                                      << LinuxMemoryInfo::kMaxFigure << 5;
        QTest::newRow("garbage lines") << QByteArray("MemTotal: lots\nnonsense\n:\nMemAvailable 7 kB\n") << 0 << 0;
    }
    void memoryEdgeCases()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(int, physicalTotal);
        QFETCH(int, physicalFree);
        // parse is static and takes the text directly, so these rows need no fixture files.
        const auto figures = LinuxMemoryInfo::parse(meminfo.toStdString());
        QCOMPARE(figures.physicalTotal, physicalTotal);
        QCOMPARE(figures.physicalFree, physicalFree);
    }

    // The -1 start value shows that a missing meminfo overwrites the output with 0 instead of
    // leaving it or throwing.
    void missingMeminfoGivesZeroWithoutFailing()
    {
        LinuxMemoryInfo info("/nonexistent");
        std::int32_t value = -1;
        info.GetPhysicalTotal(value);
        QCOMPARE(value, 0);
        info.GetPageFileFree(value);
        QCOMPARE(value, 0);
    }

    // --- processor load ---------------------------------------------------

    void queryReadsFirstThenSecondProcessor()
    {
        // Successive GetLoad calls alternate between processor 0 and processor 1. A processor's
        // first reading measures from boot: 150 busy of 500 ticks gives 30, and 250 of 500 gives
        // 50. Later readings measure from that processor's previous reading.
        FixtureRoot root;
        root.write("proc/stat", kStatFirst);
        LinuxCpuLoadQuery query(root.root());
        std::int32_t cpu1 = -1, cpu2 = -1;
        query.GetLoad(cpu1);
        query.GetLoad(cpu2);
        QCOMPARE(cpu1, 30); // since boot
        QCOMPARE(cpu2, 50);

        root.write("proc/stat", kStatSecond);
        query.GetLoad(cpu1);
        query.GetLoad(cpu2);
        QCOMPARE(cpu1, 75); // since the previous reading of processor 0
        QCOMPARE(cpu2, 20);

        // No time has passed: each processor keeps its load.
        query.GetLoad(cpu1);
        query.GetLoad(cpu2);
        QCOMPARE(cpu1, 75);
        QCOMPARE(cpu2, 20);
    }

    // With one processor every call reads cpu0. 100 busy of 200 gives 50. Then only idle grows by
    // 100, giving 0. Then only user grows by 100, giving 100.
    void queryOnOneProcessorReadsItEveryTime()
    {
        FixtureRoot root;
        root.write("proc/stat", "cpu  100 0 0 100 0 0 0 0 0 0\ncpu0 100 0 0 100 0 0 0 0 0 0\n");
        LinuxCpuLoadQuery query(root.root());
        std::int32_t load = -1;
        query.GetLoad(load);
        QCOMPARE(load, 50);
        root.write("proc/stat", "cpu  100 0 0 200 0 0 0 0 0 0\ncpu0 100 0 0 200 0 0 0 0 0 0\n");
        query.GetLoad(load);
        QCOMPARE(load, 0);
        root.write("proc/stat", "cpu  200 0 0 200 0 0 0 0 0 0\ncpu0 200 0 0 200 0 0 0 0 0 0\n");
        query.GetLoad(load);
        QCOMPARE(load, 100);
    }

    // The counters fall from 100 to 10, so no difference is taken: the load stays at 50 and the
    // new counters become the base. The next reading adds 30 busy and 10 idle ticks, and 30 of 40
    // gives 75.
    void countersGoingBackKeepTheLoad()
    {
        FixtureRoot root;
        root.write("proc/stat", "cpu0 100 0 0 100 0 0 0 0 0 0\n");
        LinuxCpuLoadQuery query(root.root());
        std::int32_t load = -1;
        query.GetLoad(load);
        QCOMPARE(load, 50);
        root.write("proc/stat", "cpu0 10 0 0 10 0 0 0 0 0 0\n");
        query.GetLoad(load);
        QCOMPARE(load, 50);
        // Measured from the new counters on.
        root.write("proc/stat", "cpu0 40 0 0 20 0 0 0 0 0 0\n");
        query.GetLoad(load);
        QCOMPARE(load, 75);
    }

    // Lines without readable numbers, and a root with no proc/stat at all, both give 0 instead of
    // the -1 start value.
    void unreadableStatGivesAValidLoad()
    {
        FixtureRoot root;
        root.write("proc/stat", "cpu0 garbage\ncpu1\n");
        LinuxCpuLoadQuery query(root.root());
        std::int32_t load = -1;
        query.GetLoad(load);
        QCOMPARE(load, 0);
        LinuxCpuLoadQuery missing("/nonexistent");
        missing.GetLoad(load);
        QCOMPARE(load, 0);
    }

    // The counter reports one figure for the whole machine, measured from StartLoad, and reports 0
    // both before StartLoad and after StopLoad.
    void counterMeasuresTheMachineFromStartToStop()
    {
        FixtureRoot root;
        root.write("proc/stat", kStatFirst);
        LinuxCpuLoadCounter counter(root.root());
        std::int32_t load = -1;
        counter.GetLoad(load);
        QCOMPARE(load, 0); // not started

        counter.StartLoad();
        counter.GetLoad(load);
        QCOMPARE(load, 0); // nothing has passed since the start
        root.write("proc/stat", kStatSecond);
        counter.GetLoad(load);
        QCOMPARE(load, 50); // busy 100 of 200 ticks, both processors together

        counter.StopLoad();
        counter.GetLoad(load);
        QCOMPARE(load, 0);
    }

    // --- the component as a whole ----------------------------------------

    void componentReadsBelowItsRoot()
    {
        // Each create call gives a reader working below the same fixture root. The load query
        // starts with processor 0 since boot (30), and the fresh counter reports 0 right after
        // StartLoad.
        FixtureRoot root;
        root.write("proc/cpuinfo", kCpuInfoTwoProcessors);
        root.write("proc/meminfo", kMeminfo);
        root.write("proc/stat", kStatFirst);
        root.write("etc/os-release", "PRETTY_NAME=\"Fixture OS\"\n");
        LinuxSystemInfo component(root.root(), kernel("6.5.0"));

        std::string name;
        component.createOsInfo()->GetOSName(name);
        QCOMPARE(name, std::string("Fixture OS"));
        std::int32_t value = 0;
        component.createCpuInfo()->GetCPUCount(value);
        QCOMPARE(value, 2);
        component.createMemoryInfo()->GetPhysicalTotal(value);
        QCOMPARE(value, 16318412);
        component.createCpuLoadQuery()->GetLoad(value);
        QCOMPARE(value, 30);
        auto counter = component.createCpuLoadCounter();
        counter->StartLoad();
        counter->GetLoad(value);
        QCOMPARE(value, 0);
    }

    // The default constructor reads the real machine, so only ranges are checked: a build above
    // 1380, at least one processor, exactly one ';' per processor in the speed list, a positive
    // memory total and a load from 0 to 100.
    void runningMachineGivesUsableFigures()
    {
        LinuxSystemInfo component;
        std::string build;
        component.createOsInfo()->GetOSBuild(build);
        QVERIFY(std::stoll(build) > 1380);

        auto cpu = component.createCpuInfo();
        std::int32_t count = 0;
        cpu->GetCPUCount(count);
        QVERIFY(count >= 1);
        std::string speeds;
        cpu->GetCPUSpeed(count, speeds);
        QCOMPARE(static_cast<std::int32_t>(std::count(speeds.begin(), speeds.end(), ';')), count);

        std::int32_t total = 0;
        component.createMemoryInfo()->GetPhysicalTotal(total);
        QVERIFY(total > 0);

        std::int32_t load = -1;
        component.createCpuLoadQuery()->GetLoad(load);
        QVERIFY(load >= 0 && load <= 100);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_SystemInfo)
#include "tst_SystemInfo.moc"
