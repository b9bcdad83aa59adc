#pragma once

#include <string>
#include <vector>

namespace velomark {

// How this build of the program was compiled, as far as it changes the
// speed of what it measures. The facts are those of the translation unit
// BuildFlavour.cpp, which the build compiles with the same options as the
// rest of the program.
class BuildFlavour {
public:
    bool optimised = false; // the compiler optimised (__OPTIMIZE__)
    bool assertions = false; // assert() is live (no NDEBUG)
    // "address", "thread", "undefined", "memory", "hwaddress": the
    // sanitizers built in. UBSan leaves no macro with GCC; it is found by
    // its run-time library being linked in.
    std::vector<std::string> sanitizers;

    static BuildFlavour current();
};

} // namespace velomark
