// The machine description: what is asked of the system information
// component, in which order, and the information tree built from it.

#include "exchange/MachineDescription.h"
#include "support/ExpectError.h"
#include "support/FakeSystemInfo.h"
#include "vocabulary/StringTable.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace velomark;
using velomark::testing::FakeSystemInfo;

namespace {

// One recorded addNode call: the parent key (empty for a top-level section), the node's own key
// and its display text.
struct Node {
    std::string parent;
    std::string key;
    std::string text;
    bool operator==(const Node&) const = default;
};

// Records the nodes and writes every tree operation into the same log as the
// fake component, so the order of asking and adding shows in one list.
class RecordingTree final : public InfoTree {
public:
    // Keeps only a reference to the log, so the log must outlive the tree; the tests pass
    // fake.calls, which puts the tree's entries between the fake's Get calls.
    explicit RecordingTree(std::vector<std::string>& log) : log_(log) { }
    void clear() override
    {
        // Logging the clear shows where it falls in the order: after the processor lists are
        // fetched and before the first node.
        log_.push_back("clear");
        nodes.clear();
    }
    void addNode(const std::string& parentKey, const std::string& key, const std::string& text) override
    {
        log_.push_back("node " + key);
        nodes.push_back({parentKey, key, text});
    }
    // Returns the first node with a matching key, or nullptr if there is none; the pointer points
    // into the vector and becomes invalid once more nodes are added.
    const Node* find(const std::string& key) const
    {
        for (const Node& node : nodes)
            if (node.key == key)
                return &node;
        return nullptr;
    }
    std::vector<Node> nodes;

private:
    std::vector<std::string>& log_;
};

// A processor component whose lists are given as they are, ";" and all.
class RawCpuInfo final : public CpuInfo {
public:
    // Each string is handed back verbatim, separators included, so a test can give a list with
    // fewer or more items than the processor count.
    std::string names, identifiers, speeds, vendors;
    // Reports no processors: in the test, the three processors' nodes come only from the count
    // passed to BuildInfoTree.
    void GetCPUCount(std::int32_t& n) override { n = 0; }
    // The index is ignored, so every call returns the whole list.
    void GetCPUIdentifier(std::int32_t, std::string& s) override { s = identifiers; }
    void GetCPUName(std::int32_t, std::string& s) override { s = names; }
    void GetCPUSpeed(std::int32_t, std::string& s) override { s = speeds; }
    void GetCPUVendor(std::int32_t, std::string& s) override { s = vendors; }
};

// Keeps the fake's own system name and build ("Test System", "2600") and gives it one processor
// with its four texts and three memory totals.
FakeSystemInfo oneProcessor()
{
    FakeSystemInfo fake;
    fake.servicePack = std::string("2"); // name and build as the fake has them
    fake.cpuCount = 1;
    fake.cpuNames = {"Alpha"};
    fake.cpuIdentifiers = {"Family 6 Model 8 Stepping 3"};
    fake.cpuSpeeds = {"1000"};
    fake.cpuVendors = {"Maker"};
    fake.physicalTotal = 523744;
    fake.pageFileTotal = 1280000;
    // A negative total is passed through unchanged: it shows as -2 in the gathered description and
    // as "Virtual Memory (-2 KB)" in the tree.
    fake.virtualTotal = -2;
    return fake;
}

// Converts to QString so a failure message shows the texts. A failing QCOMPARE returns from this
// helper only, so the size check stops the loop from indexing past actual, while the calling test
// goes on.
void compareNodes(const std::vector<Node>& actual, const std::vector<Node>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(QString::fromStdString(actual[i].parent), QString::fromStdString(expected[i].parent));
        QCOMPARE(QString::fromStdString(actual[i].key), QString::fromStdString(expected[i].key));
        QCOMPARE(QString::fromStdString(actual[i].text), QString::fromStdString(expected[i].text));
    }
}

} // namespace

class tst_MachineDescription : public QObject {
    Q_OBJECT

private slots:
    // Resetting the language before each test stops germanTexts from leaving German behind;
    // cleanupTestCase restores English after the last test.
    void init() { StringTable::setLanguage(Language::English); }
    void cleanupTestCase() { StringTable::setLanguage(Language::English); }

    void gatherAsksInFileOrder()
    {
        FakeSystemInfo fake = oneProcessor();
        const MachineDescription d = MachineDescription::gather(fake, 1);
        // GetCPUCount is not in the list because gather takes the count as given.
        const std::vector<std::string> expected{
            "GetOSName",   "GetOSBuild",   "GetOSServicePack", "GetCPUName",       "GetCPUIdentifier",
            "GetCPUSpeed", "GetCPUVendor", "GetPhysicalTotal", "GetPageFileTotal", "GetVirtualTotal"};
        QCOMPARE(fake.calls, expected);
        QCOMPARE(d.systemName, std::string("Test System"));
        QCOMPARE(d.buildNumber, std::string("2600"));
        QCOMPARE(d.servicePack, std::string("2"));
        QCOMPARE(d.processorCount, 1);
        // Each item is followed by ";", even the last, so one processor gives "Alpha;".
        QCOMPARE(d.processorNames, std::string("Alpha;"));
        QCOMPARE(d.processorIdentifiers, std::string("Family 6 Model 8 Stepping 3;"));
        QCOMPARE(d.processorSpeeds, std::string("1000;"));
        QCOMPARE(d.processorVendors, std::string("Maker;"));
        QCOMPARE(d.physicalMemory, 523744);
        QCOMPARE(d.pageFile, 1280000);
        QCOMPARE(d.virtualMemory, -2);
    }

    // The processor count is the one given, never asked again.
    void gatherPassesTheGivenCount()
    {
        FakeSystemInfo fake;
        // The fake reports 7, but gather takes items only for the 2 it is given. "Alpha;Beta;"
        // comes from the fake's default names.
        fake.cpuCount = 7;
        const MachineDescription d = MachineDescription::gather(fake, 2);
        QCOMPARE(d.processorCount, 2);
        QCOMPARE(d.processorNames, std::string("Alpha;Beta;"));
        QVERIFY(std::find(fake.calls.begin(), fake.calls.end(), "GetCPUCount") == fake.calls.end());
    }

    void treeOfOneProcessor()
    {
        FakeSystemInfo fake = oneProcessor();
        // The tree logs into fake.calls, so the order of asking and adding appears in one list.
        RecordingTree tree(fake.calls);
        MachineDescription::BuildInfoTree(tree, fake, 1);

        // The six top-level sections come first, with empty parent keys; each section's children
        // follow in the order of the sections.
        compareNodes(tree.nodes,
                     {
                         {"", "OSINFO", "Operating System"},
                         {"", "CPUINFO", "Processor Information"},
                         {"", "RAMINFO", "Memory Information"},
                         {"", "GRAPHICINFO", "Graphic Information"},
                         {"", "HDDINFO", "Harddisk Information"},
                         {"", "CDINFO", "CD-ROM/DVD Information"},
                         {"OSINFO", "OSNAME", "Test System (2600, Service Pack 2)"},
                         {"CPUINFO", "CPU1", "CPU1"},
                         {"CPU1", "CPUNAME1", "Alpha"},
                         {"CPU1", "CPUIDENTIFIER1", "Family 6 Model 8 Stepping 3"},
                         {"CPU1", "CPUSPEED1", "~ 1000 MHZ"},
                         {"CPU1", "CPUVENDOR1", "Maker"},
                         {"RAMINFO", "RAMPHYSICAL", "Physical Memory (523744 KB)"},
                         {"RAMINFO", "RAMPAGEFILE", "Pagefile Size (1280000 KB)"},
                         {"RAMINFO", "RAMVIRTUAL", "Virtual Memory (-2 KB)"},
                         {"GRAPHICINFO", "GRAPHICNAME", "None"},
                         {"HDDINFO", "HDD1", "None"},
                         {"CDINFO", "CD1", "None"},
                     });

        // The processor lists first, then the nodes, asking for each value as its node needs it.
        const std::vector<std::string> expected{
            "GetCPUName",       "GetCPUIdentifier", "GetCPUSpeed",         "GetCPUVendor",     "clear",
            "node OSINFO",      "node CPUINFO",     "node RAMINFO",        "node GRAPHICINFO", "node HDDINFO",
            "node CDINFO",      "GetOSName",        "GetOSBuild",          "GetOSServicePack", "node OSNAME",
            "node CPU1",        "node CPUNAME1",    "node CPUIDENTIFIER1", "node CPUSPEED1",   "node CPUVENDOR1",
            "GetPhysicalTotal", "node RAMPHYSICAL", "GetPageFileTotal",    "node RAMPAGEFILE", "GetVirtualTotal",
            "node RAMVIRTUAL",  "node GRAPHICNAME", "node HDD1",           "node CD1"};
        QCOMPARE(fake.calls, expected);
    }

    void treeOfTwoProcessors()
    {
        FakeSystemInfo fake;
        fake.cpuNames = {"Alpha", "Beta"};
        fake.cpuIdentifiers = {"Id A", "Id B"};
        fake.cpuSpeeds = {"1000", "2400"};
        fake.cpuVendors = {"Maker A", "Maker B"};
        // A default fake with two items in each list; the processor count of 2 is passed in.
        RecordingTree tree(fake.calls);
        MachineDescription::BuildInfoTree(tree, fake, 2);

        std::vector<Node> processors;
        // rfind with position 0 only matches at the start, so this keeps keys that begin with
        // "CPU" but not the CPUINFO section itself.
        for (const Node& node : tree.nodes)
            if (node.key.rfind("CPU", 0) == 0 && node.key != "CPUINFO")
                processors.push_back(node);
        compareNodes(processors,
                     {
                         {"CPUINFO", "CPU1", "CPU1"},
                         {"CPU1", "CPUNAME1", "Alpha"},
                         {"CPU1", "CPUIDENTIFIER1", "Id A"},
                         {"CPU1", "CPUSPEED1", "~ 1000 MHZ"},
                         {"CPU1", "CPUVENDOR1", "Maker A"},
                         {"CPUINFO", "CPU2", "CPU2"},
                         {"CPU2", "CPUNAME2", "Beta"},
                         {"CPU2", "CPUIDENTIFIER2", "Id B"},
                         {"CPU2", "CPUSPEED2", "~ 2400 MHZ"},
                         {"CPU2", "CPUVENDOR2", "Maker B"},
                     });
        // The 13 fixed nodes are 6 sections, OSNAME, 3 memory nodes and the GRAPHICNAME, HDD1 and
        // CD1 placeholders. Each processor adds 5 nodes (CPUn plus four children), so two
        // processors add 10.
        QCOMPARE(tree.nodes.size(), std::size_t(13 + 10));
    }

    void treeWithoutProcessors()
    {
        FakeSystemInfo fake;
        RecordingTree tree(fake.calls);
        MachineDescription::BuildInfoTree(tree, fake, 0);
        // With zero processors, only the 13 fixed nodes remain; CPUINFO is still added, with no
        // children.
        QCOMPARE(tree.nodes.size(), std::size_t(13));
        QVERIFY(!tree.find("CPU1"));
    }

    void emptyServicePack()
    {
        FakeSystemInfo fake;
        fake.servicePack.clear();
        RecordingTree tree(fake.calls);
        MachineDescription::BuildInfoTree(tree, fake, 1);
        // An empty service pack still gets its label, so the text ends in "Service Pack )".
        QCOMPARE(tree.find("OSNAME")->text, std::string("Test System (2600, Service Pack )"));
    }

    void germanTexts()
    {
        // Not restored here: init sets English again before the next test.
        StringTable::setLanguage(Language::German);
        FakeSystemInfo fake;
        RecordingTree tree(fake.calls);
        MachineDescription::BuildInfoTree(tree, fake, 1);
        // The three placeholder nodes all share the same German text for having no information.
        for (const char* key : {"GRAPHICNAME", "HDD1", "CD1"})
            QCOMPARE(tree.find(key)->text,
                     std::string("Keine Informationen verf\xC3\xBC"
                                 "gbar"));
    }

    // Lists that hold fewer items than the count give empty texts for the
    // processors they lack; an unterminated rest counts as the last item.
    void fewerItemsThanProcessors_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("expected");
        // One terminated item for three processors: the first gets "Alpha" and the other two get
        // empty texts.
        QTest::newRow("one item for three") << "Alpha;" << QStringList{"Alpha", "", ""};
        QTest::newRow("empty list") << "" << QStringList{"", "", ""};
        // The unterminated "Beta" still counts as the second item.
        QTest::newRow("unterminated rest") << "Alpha;Beta" << QStringList{"Alpha", "Beta", ""};
        // Two separators give empty items, which end up the same as having no items.
        QTest::newRow("empty items") << ";;" << QStringList{"", "", ""};
        // Items beyond the processor count are ignored.
        QTest::newRow("more items than processors") << "A;B;C;D;" << QStringList{"A", "B", "C"};
    }
    void fewerItemsThanProcessors()
    {
        QFETCH(QString, names);
        QFETCH(QStringList, expected);
        FakeSystemInfo fake;
        // The OS and memory components come from the fake, while the processor component is the
        // raw one, passed through the four-component overload.
        auto os = fake.createOsInfo();
        auto memory = fake.createMemoryInfo();
        RawCpuInfo cpu;
        cpu.names = names.toStdString();
        // Only one identifier is given: CPUIDENTIFIER1 gets "I1", and the later processors get
        // empty text.
        cpu.identifiers = "I1;";
        // An empty speed list still wraps each empty value, giving "~  MHZ" with two spaces.
        cpu.speeds = "";
        // The vendor list is full, so processor n gets "Vn".
        cpu.vendors = "V1;V2;V3;";
        RecordingTree tree(fake.calls);
        MachineDescription::BuildInfoTree(tree, *os, cpu, *memory, 3);

        for (int n = 1; n <= 3; ++n) {
            const std::string number = std::to_string(n);
            QCOMPARE(QString::fromStdString(tree.find("CPUNAME" + number)->text), expected[n - 1]);
            QCOMPARE(tree.find("CPUSPEED" + number)->text, std::string("~  MHZ"));
            QCOMPARE(tree.find("CPUVENDOR" + number)->text, "V" + number);
        }
        QCOMPARE(tree.find("CPUIDENTIFIER1")->text, std::string("I1"));
        QCOMPARE(tree.find("CPUIDENTIFIER3")->text, std::string());
        // CD1 is the last node added, so finding it shows that short lists do not end the build
        // early.
        QVERIFY(tree.find("CD1"));
    }

    // Processors are counted in 16 bits: a count past 32767 overflows once
    // the system's node is there, as the counter would.
    void processorCountOverflows()
    {
        FakeSystemInfo fake;
        fake.cpuCount = 0;
        RecordingTree tree(fake.calls);
        // 32768 is one past 32767, the largest signed 16-bit value, so the processor counter
        // overflows and the build must raise err::Overflow.
        velomark::testing::expectRuntimeError([&] { MachineDescription::BuildInfoTree(tree, fake, 32768); },
                                              err::Overflow);
        // The sections and the OS node are added before the overflow, and no processor node is;
        // back() relies on at least one node having been added.
        QCOMPARE(tree.nodes.back().key, std::string("OSNAME"));
    }

    void describeIndentsTheTree()
    {
        FakeSystemInfo fake = oneProcessor();
        // Builds the same tree and renders one line per node in the order the nodes were added,
        // indented two spaces per level below the top.
        const std::string text = MachineDescription::describe(fake, 1);
        QCOMPARE(text,
                 std::string("Operating System\n"
                             "  Test System (2600, Service Pack 2)\n"
                             "Processor Information\n"
                             "  CPU1\n"
                             "    Alpha\n"
                             "    Family 6 Model 8 Stepping 3\n"
                             "    ~ 1000 MHZ\n"
                             "    Maker\n"
                             "Memory Information\n"
                             "  Physical Memory (523744 KB)\n"
                             "  Pagefile Size (1280000 KB)\n"
                             "  Virtual Memory (-2 KB)\n"
                             "Graphic Information\n"
                             "  None\n"
                             "Harddisk Information\n"
                             "  None\n"
                             "CD-ROM/DVD Information\n"
                             "  None\n"));
    }
};

QTEST_GUILESS_MAIN(tst_MachineDescription)
#include "tst_MachineDescription.moc"
