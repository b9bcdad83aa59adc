// Writes values through rRegistry for the tests that run writers in other
// processes.
//   hivelink-test-writer batch PREFIX COUNT   after a line on standard input,
//       saves PREFIX0 .. PREFIX<COUNT-1> under the parallel test key
//   hivelink-test-writer first FOLDER STORES WRITES PREFIX   for each of the
//       stores FOLDER/0.db .. FOLDER/<STORES-1>.db: prints "ready", waits for a
//       line on standard input and up to 3 ms more, then saves PREFIX_0 .. PREFIX_<WRITES-1> (each
//       holding its name) under the parallel test key
//   hivelink-test-writer endless   saves Kill\K<i>\Deep\Er "Data" and
//       Kill "Counter" for i = 0, 1, ... and prints i after each pair, until killed
//   hivelink-test-writer session   reads commands from standard input, one a
//       line, fields separated by TAB: "get PATH NAME" prints "=" and the value,
//       "set PATH NAME DATA" saves and prints "done"; HKEY_CURRENT_USER
#include "TestData.h"
#include "WinRegistry.h"
#include "rRegistry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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
        std::minstd_rand delay(static_cast<std::minstd_rand::result_type>(::getpid()));
        for (unsigned store = 0; store < stores; ++store) {
            // All writers start on each store together.
            std::printf("ready\n");
            std::fflush(stdout);
            std::string go;
            if (!std::getline(std::cin, go))
                return 1;
            // Spread over the time a set-up takes, some writers find it half
            // done: the moment a careless set-up loses writes.
            std::this_thread::sleep_for(std::chrono::microseconds(delay() % 3000));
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
    std::fprintf(stderr, "usage: hivelink-test-writer batch PREFIX COUNT | first FOLDER STORES WRITES PREFIX | endless | session\n");
    return 2;
}
