#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace velomark {

namespace {
constexpr const char* kName = "velomark";
}

SingleInstance::SingleInstance(std::string lockPath)
    : lockPath_(std::move(lockPath))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

std::string SingleInstance::lockPathFor(const char* runtimeDirectory, unsigned long userId)
{
    if (runtimeDirectory && runtimeDirectory[0] == '/') {
        std::error_code ec;
        if (std::filesystem::is_directory(runtimeDirectory, ec))
            return std::string(runtimeDirectory) + "/" + kName + ".lock";
    }
    return std::string("/tmp/") + kName + "-" + std::to_string(userId) + ".lock";
}

std::string SingleInstance::defaultLockPath()
{
    return lockPathFor(std::getenv("XDG_RUNTIME_DIR"), static_cast<unsigned long>(getuid()));
}

SingleInstance::Result SingleInstance::acquire()
{
    if (held())
        return Result::Acquired;
    // Close-on-exec, so that a program started from this one (a browser from
    // the Help menu) does not inherit the lock and outlive us holding it.
    // No links: in a shared folder like /tmp another user could plant one.
    const int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Unavailable;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return Result::Unavailable;
    }
    int rc = 0;
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
    }
    descriptor_ = fd;
    return Result::Acquired;
}

void SingleInstance::release()
{
    if (descriptor_ < 0)
        return;
    close(descriptor_);
    descriptor_ = -1;
}

} // namespace velomark
