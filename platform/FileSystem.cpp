#include "platform/FileSystem.h"

#include "runtime/RuntimeError.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velomark {

namespace {

[[noreturn]] void raiseWriteError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        RuntimeError::raise(err::PathNotFound);
    case ENOSPC:
    case EDQUOT:
        RuntimeError::raise(err::DiskFull);
    default:
        RuntimeError::raise(err::PathFileAccess);
    }
}

// A new, empty file in folder under a name no one else uses; returns its descriptor.
int createTemporary(const std::filesystem::path& folder, mode_t mode, std::string& tempPath)
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                              static_cast<std::uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".vmk%016llx.tmp", static_cast<unsigned long long>(generator()));
        tempPath = (folder / name).string();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            raiseWriteError(errno);
    }
    RuntimeError::raise(err::PathFileAccess);
}

// Writes every byte and flushes it to the disk; the errno of a failure, 0 on success.
int writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

} // namespace

bool FileSystem::FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileSystem::FolderExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::vector<std::uint8_t> FileSystem::ReadAllBytes(const std::string& path)
{
    if (!FileExists(path))
        RuntimeError::raise(err::FileNotFound);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        RuntimeError::raise(err::PathFileAccess);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        RuntimeError::raise(err::PathFileAccess);
    return bytes;
}

std::string FileSystem::ReadAllText(const std::string& path)
{
    const auto bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void FileSystem::ReplaceFile(const std::string& path, const std::string& bytes)
{
    // Renaming over a read-only file needs no write permission on it, only
    // on its folder.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    // The new file keeps the mode of the one it replaces, so that a file its
    // owner made private stays private; a new one gets the usual mode (0666
    // less the umask). It is created no wider than the old one, so no one can
    // open it meanwhile who could not read the old file. Only the permission
    // bits carry over: set-id bits belong to the old contents.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 0777) : 0666;
    std::string tempPath;
    const int fd = createTemporary(folder, mode, tempPath);
    // Creating left out what the umask holds; a failure here leaves the file
    // narrower, never wider.
    if (replacing)
        ::fchmod(fd, mode);
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempPath.c_str());
        raiseWriteError(error);
    }
}

std::string FileSystem::ProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

} // namespace velomark
