#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velomark {

// The file services the suites take from the platform: asking whether a file
// exists, and reading one whole in binary.
class FileSystem {
public:
    // True for an existing regular file (a folder is not a file).
    static bool FileExists(const std::string& path);
    static bool FolderExists(const std::string& path);
    // Every byte of the file; error 53 when it is missing, 75 when it cannot be read.
    static std::vector<std::uint8_t> ReadAllBytes(const std::string& path);
    // The file's bytes as a text, one character per byte.
    static std::string ReadAllText(const std::string& path);
    // The folder the running program was started from (its own executable's folder).
    static std::string ProgramFolder();
};

} // namespace velomark
