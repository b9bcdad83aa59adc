/*
 * Reads the machine's description from the system information component's OS, processor and memory
 * objects. It either keeps the description as fields, fills a keyed tree view with it, or prints
 * that tree as an indented outline. Each entry point that takes a SystemInfo makes fresh objects
 * through Components and hands them to the overload that takes the objects, so the component is
 * asked again on every call. describe goes through BuildInfoTree with a private OutlineTree, so
 * the printed text and the tree view show the same nodes in the same order.
 */
#include "exchange/MachineDescription.h"

#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace velomark {

namespace {

// The first item of a processor list, which is then removed from it with its
// ";". The component promises one item per processor; should it give fewer,
// an unterminated rest is the last item and the processors after it get
// empty texts, rather than a failing search.
std::string takeItem(std::string& list)
{
    // Example: from "A;B;" the first call gives "A" and leaves "B;". The second gives "B" and
    // leaves "". A third finds no ";" and gives an empty item.
    const std::size_t end = list.find(';');
    std::string item;
    if (end == std::string::npos) {
        item = std::move(list);
        list.clear();
    } else {
        item = list.substr(0, end);
        list.erase(0, end + 1);
    }
    return item;
}

// Collects the nodes to print them as an indented outline.
class OutlineTree final : public InfoTree {
public:
    void clear() override
    {
        nodes_.clear();
        children_.clear();
    }
    // A repeated key has its text overwritten and is listed once more under its parent, so it is
    // printed at each place it was added, with the latest text.
    void addNode(const std::string& parentKey, const std::string& key, const std::string& text) override
    {
        nodes_[key] = text;
        children_[parentKey].push_back(key);
    }
    std::string text() const
    {
        std::string out;
        // Printing starts from the children of the empty key, which are the top-level nodes, at
        // depth 0.
        append(out, std::string(), 0);
        return out;
    }

private:
    void append(std::string& out, const std::string& parentKey, std::size_t depth) const
    {
        const auto it = children_.find(parentKey);
        // The depth cap means a key added under itself, or a loop of keys, cannot recurse without
        // end; nodes more than 16 levels below the top are left out.
        if (it == children_.end() || depth > 16)
            return;
        // Children come in the order they were added, because each parent's list is a vector; the
        // maps order only the lookups.
        for (const std::string& key : it->second) {
            out.append(2 * depth, ' ');
            out += nodes_.at(key);
            out += '\n';
            append(out, key, depth + 1);
        }
    }

    std::map<std::string, std::string> nodes_;
    std::map<std::string, std::vector<std::string>> children_;
};

// The runtime's error number for an object variable that was not set, raised when the component
// gives no object.
constexpr std::int32_t kObjectNotSet = 91;

// The component's three objects for one call.
struct Components {
    std::unique_ptr<OsInfo> os;
    std::unique_ptr<CpuInfo> cpu;
    std::unique_ptr<MemoryInfo> memory;

    // All three create calls are made before the check, so each is tried even when an earlier one
    // gives null; objects already made are freed by their unique_ptrs when the throw leaves the
    // constructor.
    explicit Components(SystemInfo& systemInfo)
        : os(systemInfo.createOsInfo())
        , cpu(systemInfo.createCpuInfo())
        , memory(systemInfo.createMemoryInfo())
    {
        if (!os || !cpu || !memory)
            throw RuntimeError(kObjectNotSet, kRuntimeErrorSource, "Object variable or With block variable not set");
    }
};

} // namespace

MachineDescription MachineDescription::gather(OsInfo& os, CpuInfo& cpu, MemoryInfo& memory, std::int32_t processorCount)
{
    // Each getter writes into the field it is passed; the count is stored as given and passed to
    // each of the four processor getters.
    MachineDescription d;
    os.GetOSName(d.systemName);
    os.GetOSBuild(d.buildNumber);
    os.GetOSServicePack(d.servicePack);
    d.processorCount = processorCount;
    cpu.GetCPUName(processorCount, d.processorNames);
    cpu.GetCPUIdentifier(processorCount, d.processorIdentifiers);
    cpu.GetCPUSpeed(processorCount, d.processorSpeeds);
    cpu.GetCPUVendor(processorCount, d.processorVendors);
    memory.GetPhysicalTotal(d.physicalMemory);
    memory.GetPageFileTotal(d.pageFile);
    memory.GetVirtualTotal(d.virtualMemory);
    return d;
}

MachineDescription MachineDescription::gather(SystemInfo& systemInfo, std::int32_t processorCount)
{
    // The Components stay alive until the return, so the objects outlast every call that gather
    // makes on them.
    Components c(systemInfo);
    return gather(*c.os, *c.cpu, *c.memory, processorCount);
}

void MachineDescription::BuildInfoTree(InfoTree& tree, OsInfo& os, CpuInfo& cpu, MemoryInfo& memory,
                                       std::int32_t processorCount)
{
    std::string names, identifiers, speeds, vendors;
    // The four lists are fetched before the tree is cleared, so a getter that raises leaves the
    // tree as it was.
    cpu.GetCPUName(processorCount, names);
    cpu.GetCPUIdentifier(processorCount, identifiers);
    cpu.GetCPUSpeed(processorCount, speeds);
    cpu.GetCPUVendor(processorCount, vendors);

    tree.clear();
    tree.addNode({}, "OSINFO", StringTable::text(text::InfoOperatingSystem));
    tree.addNode({}, "CPUINFO", StringTable::text(text::InfoProcessor));
    tree.addNode({}, "RAMINFO", StringTable::text(text::InfoMemory));
    tree.addNode({}, "GRAPHICINFO", StringTable::text(text::InfoGraphic));
    tree.addNode({}, "HDDINFO", StringTable::text(text::InfoHarddisk));
    tree.addNode({}, "CDINFO", StringTable::text(text::InfoCdRom));

    std::string name, build, servicePack;
    os.GetOSName(name);
    os.GetOSBuild(build);
    os.GetOSServicePack(servicePack);
    // Example: name "X", build "7" and service pack "1" give "X (7, Service Pack 1)".
    tree.addNode("OSINFO", "OSNAME", name + " (" + build + ", Service Pack " + servicePack + ")");

    // The processors are counted in 16 bits.
    if (processorCount > std::numeric_limits<std::int16_t>::max())
        RuntimeError::raise(err::Overflow);
    // Keys are numbered from 1: with two processors, CPU1 and CPU2 each get CPUNAME1 or CPUNAME2
    // and so on. Each takeItem consumes the next item of its list, so items pair with processors
    // in list order.
    for (std::int32_t n = 1; n <= processorCount; ++n) {
        const std::string number = std::to_string(n);
        const std::string cpuKey = "CPU" + number;
        tree.addNode("CPUINFO", cpuKey, cpuKey);
        tree.addNode(cpuKey, "CPUNAME" + number, takeItem(names));
        tree.addNode(cpuKey, "CPUIDENTIFIER" + number, takeItem(identifiers));
        // Example: the speed item "800" shows as "~ 800 MHZ".
        tree.addNode(cpuKey, "CPUSPEED" + number, "~ " + takeItem(speeds) + " MHZ");
        tree.addNode(cpuKey, "CPUVENDOR" + number, takeItem(vendors));
    }

    // One variable serves the three memory sizes in turn; each node's text is built right after
    // its getter, before the next getter writes to it.
    std::int32_t kb = 0;
    memory.GetPhysicalTotal(kb);
    tree.addNode("RAMINFO", "RAMPHYSICAL",
                 StringTable::text(text::PhysicalMemory) + " (" + std::to_string(kb) + " KB)");
    memory.GetPageFileTotal(kb);
    tree.addNode("RAMINFO", "RAMPAGEFILE", StringTable::text(text::PagefileSize) + " (" + std::to_string(kb) + " KB)");
    memory.GetVirtualTotal(kb);
    tree.addNode("RAMINFO", "RAMVIRTUAL", StringTable::text(text::VirtualMemory) + " (" + std::to_string(kb) + " KB)");

    // No source gives graphics, disk or CD-ROM details, so each of these three nodes gets one
    // fixed "no information" child.
    tree.addNode("GRAPHICINFO", "GRAPHICNAME", StringTable::text(text::NoInformation));
    tree.addNode("HDDINFO", "HDD1", StringTable::text(text::NoInformation));
    tree.addNode("CDINFO", "CD1", StringTable::text(text::NoInformation));
}

void MachineDescription::BuildInfoTree(InfoTree& tree, SystemInfo& systemInfo, std::int32_t processorCount)
{
    Components c(systemInfo);
    BuildInfoTree(tree, *c.os, *c.cpu, *c.memory, processorCount);
}

std::string MachineDescription::describe(OsInfo& os, CpuInfo& cpu, MemoryInfo& memory, std::int32_t processorCount)
{
    // A fresh OutlineTree per call, so nothing carries over from one description to the next.
    OutlineTree tree;
    BuildInfoTree(tree, os, cpu, memory, processorCount);
    return tree.text();
}

std::string MachineDescription::describe(SystemInfo& systemInfo, std::int32_t processorCount)
{
    Components c(systemInfo);
    return describe(*c.os, *c.cpu, *c.memory, processorCount);
}

} // namespace velomark
