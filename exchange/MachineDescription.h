#pragma once

#include "exchange/InfoTree.h"
#include "platform/CpuInfo.h"
#include "platform/MemoryInfo.h"
#include "platform/OsInfo.h"
#include "platform/SystemInfo.h"

#include <cstdint>
#include <string>

namespace velomark {

// The description of the machine that results come from, as the system
// information component gives it (texts UTF-8). Gathered afresh whenever it
// is needed; only the processor count is the program-wide value from start-up.
struct MachineDescription {
    std::string systemName;
    std::string buildNumber;
    std::string servicePack;
    std::int32_t processorCount = 0;
    // Processor lists: one item per processor, each followed by ";".
    std::string processorNames;
    std::string processorIdentifiers;
    std::string processorSpeeds;
    std::string processorVendors;
    // KB.
    std::int32_t physicalMemory = 0;
    std::int32_t pageFile = 0;
    std::int32_t virtualMemory = 0;

    // Asks the component in the order the result file is written: name,
    // build, service pack; names, identifiers, speeds, vendors (each passing
    // the processor count); physical memory, page file, virtual memory.
    static MachineDescription gather(OsInfo& os, CpuInfo& cpu, MemoryInfo& memory, std::int32_t processorCount);
    // The same with objects the component makes for this one call.
    static MachineDescription gather(SystemInfo& systemInfo, std::int32_t processorCount);

    // Clears the tree and fills it: six top-level nodes, the system, one node
    // per processor with its four items, the three memory sizes and the three
    // parts that have no source. The component is asked as the nodes need it
    // (the four processor lists first). A list that runs out of items gives
    // empty texts for the processors it lacks; a count above 32767 raises
    // error 6 after the system's node, as a 16-bit processor counter would.
    static void BuildInfoTree(InfoTree& tree, OsInfo& os, CpuInfo& cpu, MemoryInfo& memory,
                              std::int32_t processorCount);
    static void BuildInfoTree(InfoTree& tree, SystemInfo& systemInfo, std::int32_t processorCount);

    // The tree as plain text: one line per node ("\n"-terminated), children
    // indented two blanks deeper than their parent, in the order of the tree.
    static std::string describe(OsInfo& os, CpuInfo& cpu, MemoryInfo& memory, std::int32_t processorCount);
    static std::string describe(SystemInfo& systemInfo, std::int32_t processorCount);
};

} // namespace velomark
