#pragma once

// Test data shared by the test programs and the writer they start.

#include <cstddef>
#include <string>

namespace hivelink::testing {

// A text that tells by itself whether it is whole: its length and every byte
// follow from prefix and number, and it ends with its length.
inline std::string pattern(const std::string& prefix, unsigned number)
{
    const std::size_t length = 300 + (number * 7919u) % 6000u;
    std::string text = prefix + std::to_string(number) + ":";
    for (std::size_t i = 0; text.size() < length; ++i)
        text += static_cast<char>('a' + (number + i) % 26);
    return text + "#" + std::to_string(length);
}

inline const char* const kParallelKey = "SOFTWARE\\Hivelink Test\\Parallel";
inline const char* const kKillKey = "SOFTWARE\\Hivelink Test\\Kill";

} // namespace hivelink::testing
