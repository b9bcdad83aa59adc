// Writes values through rRegistry for the tests that run writers in other
// processes.
//   hivelink-test-writer batch PREFIX COUNT   after a line on standard input,
//       saves PREFIX0 .. PREFIX<COUNT-1> under the parallel test key
//   hivelink-test-writer first FOLDER STORES WRITES PREFIX   after a line on
//       standard input, saves PREFIX_0 .. PREFIX_<WRITES-1> (each holding its
//       name) under the parallel test key of the new store FOLDER/0.db, then
//       of FOLDER/1.db, .. FOLDER/<STORES-1>.db
//   hivelink-test-writer endless   saves Kill\K<i>\Deep\Er "Data" and
//       Kill "Counter" for i = 0, 1, ... and prints i after each pair, until killed
//   hivelink-test-writer session   reads commands from standard input, one a
//       line, fields separated by TAB: "get PATH NAME" prints "=" and the value,
//       "set PATH NAME DATA" saves and prints "done"; HKEY_CURRENT_USER
#include "TestData.h"
#include "WinRegistry.h"
#include "rRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

using hivelink::HKEY_CURRENT_USER;
using hivelink::testing::pattern;

int main(int argc, char* argv[])
{
    const hivelink::rRegistry registry;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "batch" && argc == 4) {
        const std::string prefix = argv[2];
        const unsigned count = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
        std::string go;
        std::getline(std::cin, go); // start together with the other writers
        for (unsigned i = 0; i < count; ++i) {
            std::string path = hivelink::testing::kParallelKey;
            std::string name = prefix + std::to_string(i);
            std::string data = pattern(prefix, i);
            registry.RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
        }
        return 0;
    }
    if (mode == "first" && argc == 6) {
        const std::string folder = argv[2];
        const unsigned stores = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
        const unsigned writes = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
        const std::string prefix = argv[5];
        std::string go;
        std::getline(std::cin, go); // start together with the other writers
        for (unsigned store = 0; store < stores; ++store) {
            ::setenv("HIVELINK_STORE", (folder + "/" + std::to_string(store) + ".db").c_str(), 1);
            hivelink::RegReopenStore();
            for (unsigned i = 0; i < writes; ++i) {
                std::string path = hivelink::testing::kParallelKey;
                std::string name = prefix + "_" + std::to_string(i);
                std::string data = name;
                registry.RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
            }
        }
        hivelink::RegReopenStore();
        return 0;
    }
    if (mode == "session") {
        for (std::string line; std::getline(std::cin, line);) {
            std::vector<std::string> fields;
            for (std::size_t start = 0;;) {
                const std::size_t tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            if (fields.size() == 3 && fields[0] == "get") {
                std::printf("=%s\n", registry.RegQueryStringValue(HKEY_CURRENT_USER, fields[1], fields[2]).c_str());
            } else if (fields.size() == 4 && fields[0] == "set") {
                registry.RegSaveStringValue(HKEY_CURRENT_USER, fields[1], fields[2], fields[3]);
                std::printf("done\n");
            } else {
                std::printf("bad command\n");
            }
            std::fflush(stdout);
        }
        return 0;
    }
    if (mode == "endless") {
        for (unsigned i = 0;; ++i) {
            std::string path = std::string(hivelink::testing::kKillKey) + "\\K" + std::to_string(i) + "\\Deep\\Er";
            std::string name = "Data";
            std::string data = pattern("K", i);
            registry.RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
            std::string counterPath = hivelink::testing::kKillKey;
            std::string counterName = "Counter";
            std::string counter = pattern("C", i);
            registry.RegSaveStringValue(HKEY_CURRENT_USER, counterPath, counterName, counter);
            std::printf("%u\n", i);
            std::fflush(stdout);
        }
    }
    std::fprintf(
        stderr,
        "usage: hivelink-test-writer batch PREFIX COUNT | first FOLDER STORES WRITES PREFIX | endless | session\n");
    return 2;
}
