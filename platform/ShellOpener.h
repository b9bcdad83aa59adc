#pragma once

#include <cstdint>
#include <string>

namespace velomark {

// A window as the core passes it on: an opaque handle it never looks into.
using WindowHandle = void*;

// The shell's result codes for opening a file, program or address.
namespace shell {
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t PathNotFound = 3;
inline constexpr std::int32_t AccessDenied = 5;
inline constexpr std::int32_t NoAssociation = 31;
inline constexpr std::int32_t Started = 42; // any value above 32 means started
} // namespace shell

// Opens a file, a program or an address the way the desktop does, without
// waiting for what it starts.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // strFolder is the working folder (empty: the current one). The result
    // follows the shell's codes: above 32 started, 2 file not found, 3
    // working folder not found, 5 could not be started, 31 nothing to open it with.
    virtual std::int32_t Open(WindowHandle owner, const std::string& strFile, const std::string& strFolder) = 0;
};

} // namespace velomark
