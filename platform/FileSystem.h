#pragma once

#include <cstddef>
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

    // What ReadAtMost found at a path.
    enum class ReadOutcome {
        Read,
        Missing,
        Folder,
        NamedPipe,
        Device,
        Socket,
        TooLarge,
        Refused
    };
    struct BoundedRead {
        ReadOutcome outcome = ReadOutcome::Read;
        std::string bytes; // Read: every byte of the file, one character per byte
        int error = 0; // Refused: the system's error number
    };
    // Reads a regular file of at most limit bytes. What stands at the path is
    // looked at first, so a folder, a FIFO or a device is never opened (and
    // nothing blocks); then at most limit + 1 bytes are read, so a file that
    // grows meanwhile cannot get past the limit either.
    static BoundedRead ReadAtMost(const std::string& path, std::size_t limit);

    // Checks, before anything is written, that ReplaceFile could store a file
    // at path: its folder exists and takes a new file (one is created and
    // removed there), the name is not too long and path is not a folder.
    // Raises the error ReplaceFile would (76, 61 or 75), its description
    // naming the path.
    static void CheckReplaceable(const std::string& path);
    // Stores bytes at path: they go to a new file in the same folder, which
    // then replaces whatever was there (a read-only file too), so a failed
    // write never costs the old file and leaves no new one behind. The file
    // keeps the old one's permissions; a new one gets 0666 less the umask.
    // Errors: 76 for a missing folder, 61 for a full disk, 75 for anything
    // else refused.
    static void ReplaceFile(const std::string& path, const std::string& bytes);
    // The folder the running program was started from (its own executable's folder).
    static std::string ProgramFolder();
    // The folder part of a path: the text before its last separator ("" for none).
    static std::string FolderOf(const std::string& path);
};

} // namespace velomark
