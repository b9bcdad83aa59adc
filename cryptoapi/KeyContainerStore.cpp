#include "cryptoapi/KeyContainerStore.h"

#include "platform/UserDataPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace velomark {

namespace {

constexpr const char* kFolder = "velomark";
constexpr const char* kFileName = "key-containers";

// An open, locked store file; closing it drops the lock.
class LockedFile {
public:
    LockedFile(const std::string& path, bool forWriting)
    {
        // Non-blocking open, so that a FIFO planted at the path cannot hang us;
        // it is refused below, like anything else that is not a regular file.
        const int flags = (forWriting ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
        int fd = -1;
        do
            fd = ::open(path.c_str(), flags, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return;
        struct stat info { };
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return;
        }
        int rc = 0;
        do
            rc = flock(fd, forWriting ? LOCK_EX : LOCK_SH);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd);
            return;
        }
        fd_ = fd;
    }
    ~LockedFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    bool readAll(std::string& content) const
    {
        content.clear();
        char buffer[4096];
        for (;;) {
            const ssize_t got = pread(fd_, buffer, sizeof buffer, static_cast<off_t>(content.size()));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (got == 0)
                return true;
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Writes all of text at offset; on failure cuts the file back to offset,
    // so a half-written name never reads as a container.
    bool writeAt(std::string_view text, std::size_t offset) const
    {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t put = pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                [[maybe_unused]] const int rc = ftruncate(fd_, static_cast<off_t>(offset));
                return false;
            }
            done += static_cast<std::size_t>(put);
        }
        return true;
    }

private:
    int fd_ = -1;
};

bool hasLine(std::string_view content, std::string_view name)
{
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        if (content.substr(0, end) == name)
            return true;
        if (end == std::string_view::npos)
            break;
        content.remove_prefix(end + 1);
    }
    return false;
}

// Names the line format can hold.
bool storable(const std::string& name)
{
    return !name.empty() && name.find('\n') == std::string::npos;
}

} // namespace

KeyContainerStore::KeyContainerStore(std::string path) : path_(std::move(path))
{
}

std::string KeyContainerStore::pathFor(const char* storeVariable, const char* dataHome, const char* home)
{
    return UserDataPath::pathFor(storeVariable, dataHome, home, kFolder, kFileName);
}

std::string KeyContainerStore::defaultPath()
{
    return UserDataPath::fromEnvironment("VELOMARK_CRYPTO_STORE", kFolder, kFileName);
}

KeyContainerStore::Lookup KeyContainerStore::findOnFile(const std::string& name) const
{
    if (path_.empty() || !storable(name))
        return Lookup::Unavailable;
    LockedFile file(path_, false);
    std::string content;
    if (!file.isOpen() || !file.readAll(content))
        return Lookup::Unavailable;
    return hasLine(content, name) ? Lookup::Found : Lookup::Missing;
}

bool KeyContainerStore::contains(const std::string& name)
{
    if (known_.contains(name))
        return true;
    if (findOnFile(name) != Lookup::Found)
        return false;
    known_.insert(name);
    return true;
}

bool KeyContainerStore::create(const std::string& name)
{
    if (known_.contains(name))
        return false;

    bool existed = false;
    if (!path_.empty() && storable(name)) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
        // Check and append under one exclusive lock: of two processes creating
        // the same container at once, exactly one finds it missing.
        LockedFile file(path_, true);
        std::string content;
        if (file.isOpen() && file.readAll(content)) {
            existed = hasLine(content, name);
            if (!existed) {
                // A torn last line (from a crash mid-write) must not swallow the name.
                std::string record = (!content.empty() && content.back() != '\n') ? "\n" : "";
                record += name;
                record += '\n';
                file.writeAt(record, content.size()); // unwritten: kept in memory below
            }
        } else {
            // Not writable (a read-only file, a folder we may not change):
            // it may still tell that the container exists.
            existed = findOnFile(name) == Lookup::Found;
        }
    }
    known_.insert(name);
    return !existed;
}

} // namespace velomark
