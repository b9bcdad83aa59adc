// Writes values through rRegistry for the tests that run writers in other
// processes.
//   hivelink-test-writer batch PREFIX COUNT   after a line on standard input,
//       saves PREFIX0 .. PREFIX<COUNT-1> under the parallel test key
//   hivelink-test-writer endless   saves Kill\K<i>\Deep\Er "Data" and
//       Kill "Counter" for i = 0, 1, ... and prints i after each pair, until killed
#include "TestData.h"
#include "rRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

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
        std::getline(std::cin, go); // start together with the other writer
        for (unsigned i = 0; i < count; ++i) {
            std::string path = hivelink::testing::kParallelKey;
            std::string name = prefix + std::to_string(i);
            std::string data = pattern(prefix, i);
            registry.RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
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
    std::fprintf(stderr, "usage: hivelink-test-writer batch PREFIX COUNT | endless\n");
    return 2;
}
