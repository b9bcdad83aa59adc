/*
 * Reads and writes whole files, turning system errors into the program's RuntimeError numbers. A
 * write goes to a uniquely named temporary in the target's folder, is flushed to disk, then is
 * renamed over the target. A reader therefore sees either the old or the new contents, never a
 * partial file. CheckReplaceable runs the same folder and creation checks ahead of time, without
 * writing anything. ReadAtMost reads a size-limited regular file and reports other kinds of path
 * as outcomes rather than errors.
 */
#include "platform/FileSystem.h"

#include "runtime/RuntimeError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    // Missing folders and full disks get their own numbers; every other errno becomes an access
    // failure.
    switch (error) {
    case ENOENT:
    case ENOTDIR: RuntimeError::raise(err::PathNotFound);
    case ENOSPC:
    case EDQUOT: RuntimeError::raise(err::DiskFull);
    default: RuntimeError::raise(err::PathFileAccess);
    }
}

// A new, empty file in folder under a name no one else uses; returns its
// descriptor, or -1 with errno set.
int tryCreateTemporary(const std::filesystem::path& folder, mode_t mode, std::string& tempPath)
{
    std::random_device device;
    // Mixing random bits with the process id makes the names differ between processes started
    // together.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device()
                              ^ static_cast<std::uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".vmk%016llx.tmp", static_cast<unsigned long long>(generator()));
        tempPath = (folder / name).string();
        // O_EXCL makes creation fail with EEXIST when the name is taken, so a taken name is
        // retried with the next random value; any other error ends the attempts at once.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int createTemporary(const std::filesystem::path& folder, mode_t mode, std::string& tempPath)
{
    const int fd = tryCreateTemporary(folder, mode, tempPath);
    if (fd < 0)
        raiseWriteError(errno);
    return fd;
}

std::filesystem::path folderOf(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "out.json" has no parent, so its folder is the current one.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

FileSystem::ReadOutcome outcomeOfType(mode_t mode)
{
    if (S_ISDIR(mode))
        return FileSystem::ReadOutcome::Folder;
    if (S_ISFIFO(mode))
        return FileSystem::ReadOutcome::NamedPipe;
    if (S_ISSOCK(mode))
        return FileSystem::ReadOutcome::Socket;
    return FileSystem::ReadOutcome::Device;
}

FileSystem::BoundedRead failed(FileSystem::ReadOutcome outcome, int error = 0)
{
    FileSystem::BoundedRead read;
    read.outcome = outcome;
    read.error = error;
    return read;
}

FileSystem::BoundedRead failedOpen(int error)
{
    // A missing path, or one running through a non-folder, is Missing; every other failure is
    // Refused.
    return failed(error == ENOENT || error == ENOTDIR ? FileSystem::ReadOutcome::Missing
                                                      : FileSystem::ReadOutcome::Refused,
                  error);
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
        // A write of zero bytes would never advance done, so it is reported as EIO.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    // EINVAL means the file cannot be synced at all, which is not taken as a failure.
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
    // Checking first gives FileNotFound for a missing path or a folder, instead of the access
    // error the stream would give.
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

FileSystem::BoundedRead FileSystem::ReadAtMost(const std::string& path, std::size_t limit)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return failedOpen(errno);
    // stat first, so that a folder, pipe or device is reported by its kind without being opened.
    if (!S_ISREG(info.st_mode))
        return failed(outcomeOfType(info.st_mode));
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        return failed(ReadOutcome::TooLarge);
    // Non-blocking, in case something else has been put at the path since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failedOpen(errno);
    BoundedRead read;
    // The type is checked again on the open descriptor, because the path may have been replaced
    // between stat and open.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        read = known ? failed(outcomeOfType(info.st_mode)) : failed(ReadOutcome::Refused, errno);
        ::close(fd);
        return read;
    }
    // Reading one byte past the limit catches a file that grew since stat: limit 10 and a file now
    // 11 bytes long fill all 11 bytes, done becomes 11, and the file is TooLarge.
    read.bytes.resize(limit + 1);
    std::size_t done = 0;
    while (done < read.bytes.size()) {
        const ssize_t n = ::read(fd, read.bytes.data() + done, read.bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read = failed(ReadOutcome::Refused, errno);
            ::close(fd);
            return read;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > limit)
        return failed(ReadOutcome::TooLarge);
    read.bytes.resize(done);
    return read;
}

void FileSystem::CheckReplaceable(const std::string& path)
{
    const auto refuse = [&](int error, const std::string& what) {
        // Uses the same mapping as raiseWriteError, but keeps the path and the system's message.
        const std::int32_t number = error == ENOENT || error == ENOTDIR ? err::PathNotFound
            : error == ENOSPC || error == EDQUOT                        ? err::DiskFull
                                                                        : err::PathFileAccess;
        RuntimeError::raise(number, what + ": " + std::strerror(error));
    };
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            RuntimeError::raise(err::PathFileAccess, path + " is a folder, not a file");
    } else if (errno != ENOENT) {
        refuse(errno, path);
    }
    const std::filesystem::path folder = folderOf(path);
    if (::stat(folder.c_str(), &info) != 0)
        refuse(errno, folder.string());
    if (!S_ISDIR(info.st_mode))
        refuse(ENOTDIR, folder.string());
    // pathconf gives -1 when the limit is unknown, and then the name-length test is skipped.
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::string name = std::filesystem::path(path).filename().string();
    if (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax))
        refuse(ENAMETOOLONG, path);
    std::string tempPath;
    // Creating and removing a probe file shows the folder takes new files, which ReplaceFile will
    // need.
    const int fd = tryCreateTemporary(folder, 0600, tempPath);
    if (fd < 0)
        refuse(errno, "cannot create a file in " + folder.string());
    ::close(fd);
    ::unlink(tempPath.c_str());
}

void FileSystem::ReplaceFile(const std::string& path, const std::string& bytes)
{
    // Renaming over a read-only file needs no write permission on it, only
    // on its folder.
    const std::filesystem::path folder = folderOf(path);
    // The new file keeps the mode of the one it replaces, so that a file its
    // owner made private stays private; a new one gets the usual mode (0666
    // less the umask). It is created no wider than the old one, so no one can
    // open it meanwhile who could not read the old file. Only the permission
    // bits carry over: set-id bits belong to the old contents.
    struct stat old { };
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // E.g. an old file of mode 0640 gives a temporary created as 0640 less the umask, which fchmod
    // then brings back to 0640.
    const mode_t mode = replacing ? (old.st_mode & 0777) : 0666;
    std::string tempPath;
    const int fd = createTemporary(folder, mode, tempPath);
    // Creating left out what the umask holds; a failure here leaves the file
    // narrower, never wider.
    if (replacing)
        ::fchmod(fd, mode);
    int error = writeAll(fd, bytes);
    // A close error counts only when no write error came first, and EINTR on close is not taken as
    // a failure.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    // rename replaces the target in one step within the folder, and only once every byte has been
    // written and synced.
    if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        error = errno;
    // On any failure the temporary is removed and the target keeps its old contents.
    if (error != 0) {
        ::unlink(tempPath.c_str());
        raiseWriteError(error);
    }
}

std::string FileSystem::ProgramFolder()
{
    std::error_code ec;
    // /proc/self/exe links to the running executable; when it cannot be read, the current folder
    // is returned.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string FileSystem::FolderOf(const std::string& path)
{
    // Unlike folderOf, a bare name gives an empty string, and "/file" gives an empty string as
    // well.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace velomark
