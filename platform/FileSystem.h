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
    // Stores bytes at path: they go to a new file in the same folder, which
    // then replaces whatever was there (a read-only file too), so a failed
    // write never costs the old file and leaves no new one behind. The file
    // keeps the old one's permissions; a new one gets 0666 less the umask.
    // Errors: 76 for a missing folder, 61 for a full disk, 75 for anything
    // else refused.
    static void ReplaceFile(const std::string& path, const std::string& bytes);
    // The folder the running program was started from (its own executable's folder).
    static std::string ProgramFolder();
};

} // namespace velomark
