#pragma once

#include "platform/ShellOpener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velomark::testing {

// A shell opener that starts nothing: it records what it was asked to open
// and answers with the code the test sets (started, by default).
class FakeShellOpener final : public ShellOpener {
public:
    struct Call {
        WindowHandle owner;
        std::string file;
        std::string folder;
    };

    std::int32_t result = shell::Started;
    std::vector<Call> calls;

    std::int32_t Open(WindowHandle owner, const std::string& strFile, const std::string& strFolder) override
    {
        calls.push_back({owner, strFile, strFolder});
        return result;
    }
};

} // namespace velomark::testing
