/*
 * Detects a second running instance by an exclusive flock on a lock file in a folder only the user
 * may write. acquire() makes the last folder if needed, checks it by path, opens it without
 * following links, checks the opened folder again, creates the file relative to that descriptor,
 * checks the file, then tries the lock without waiting. Each failure goes through unavailable(),
 * which records the reason in problem_. The open descriptor is the lock itself: release() and the
 * destructor close it, and the kernel drops the lock.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace velomark {

namespace {

constexpr const char* kName = "velomark";

// The stat data must come from lstat or fstat of a no-follow descriptor, or the link test never
// sees a link. A folder of mode 0700 passes; 0775 fails on the group write bit.
std::string folderProblemOf(const struct stat& info, const std::string& folder, unsigned long userId)
{
    if (S_ISLNK(info.st_mode))
        return folder + " is a link, not a folder";
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (info.st_uid != userId)
        return folder + " belongs to another user";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "others may write to " + folder;
    return {};
}

std::string systemProblem(const char* what, const std::string& path)
{
    // Reads errno when called, so callers build the message before any close() that could change
    // it.
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

} // namespace

SingleInstance::SingleInstance(std::string lockPath) : lockPath_(std::move(lockPath))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

std::string SingleInstance::folderProblem(const std::string& folder, unsigned long userId)
{
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0)
        return systemProblem("cannot use", folder);
    return folderProblemOf(info, folder, userId);
}

std::string SingleInstance::lockPathFor(const char* runtimeDirectory, unsigned long userId)
{
    // An unset, relative or unfit runtime folder falls back to a per-user folder under /tmp.
    if (runtimeDirectory && runtimeDirectory[0] == '/' && folderProblem(runtimeDirectory, userId).empty())
        return std::string(runtimeDirectory) + "/" + kName + ".lock";
    return std::string("/tmp/") + kName + "-" + std::to_string(userId) + "/" + kName + ".lock";
}

std::string SingleInstance::defaultLockPath()
{
    return lockPathFor(std::getenv("XDG_RUNTIME_DIR"), static_cast<unsigned long>(getuid()));
}

SingleInstance::Result SingleInstance::unavailable(std::string problem)
{
    problem_ = std::move(problem);
    return Result::Unavailable;
}

SingleInstance::Result SingleInstance::acquire()
{
    // Cleared first so problem() is empty after any result but Unavailable.
    problem_.clear();
    if (held())
        return Result::Acquired;
    const std::filesystem::path path(lockPath_);
    // A bare "velomark.lock" has no parent and uses "."; a path ending in "/" has an empty file
    // name and is refused next.
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    const std::string name = path.filename().string();
    if (name.empty())
        return unavailable(lockPath_ + " names no file");
    // The effective user id is the owner the folder and file must have.
    const auto user = static_cast<unsigned long>(geteuid());

    // Makes only the last folder; an existing one keeps its mode and is judged by the checks that
    // follow.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return unavailable(systemProblem("cannot create", folder));
    if (std::string problem = folderProblem(folder, user); !problem.empty())
        return unavailable(std::move(problem));
    // The folder checked and the folder used must be the same, whatever is
    // put in its place meanwhile: open it without following a link, check
    // what was opened, and make the file in it.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return unavailable(systemProblem("cannot open", folder));
    struct stat info { };
    if (::fstat(dir, &info) != 0) {
        std::string problem = systemProblem("cannot use", folder);
        ::close(dir);
        return unavailable(std::move(problem));
    }
    if (std::string problem = folderProblemOf(info, folder, user); !problem.empty()) {
        ::close(dir);
        return unavailable(std::move(problem));
    }
    // Close-on-exec, so that a program started from this one (a browser from
    // the Help menu) does not inherit the lock and outlive us holding it.
    const int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    std::string openProblem = fd < 0 ? systemProblem("cannot open", lockPath_) : std::string();
    ::close(dir);
    if (fd < 0)
        return unavailable(std::move(openProblem));
    // O_NOFOLLOW refuses a link at the file name; this check refuses anything but a regular file
    // owned by the user.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != user) {
        ::close(fd);
        return unavailable(lockPath_ + " is not a file of this user");
    }
    int rc = 0;
    // A signal arriving during flock is retried, not reported as a failure.
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        // Another descriptor holds the lock: no problem is recorded for this result.
        if (error == EWOULDBLOCK)
            return Result::AlreadyRunning;
        // Restores the lock error, which the close() above may have overwritten, before
        // systemProblem reads it.
        errno = error;
        return unavailable(systemProblem("cannot lock", lockPath_));
    }
    // Keeping fd open keeps the lock; a later acquire() sees held() and returns Acquired at once.
    descriptor_ = fd;
    return Result::Acquired;
}

bool SingleInstance::mayStart(std::ostream& notices)
{
    switch (acquire()) {
    case Result::AlreadyRunning: return false;
    case Result::Unavailable:
        notices << "velomark: cannot tell whether velomark is already running (" << problem_ << "); starting anyway\n";
        notices.flush();
        return true;
    case Result::Acquired: break;
    }
    return true;
}

void SingleInstance::release()
{
    if (descriptor_ < 0)
        return;
    close(descriptor_);
    // Marking the descriptor closed makes a second release(), and the destructor after one, do
    // nothing.
    descriptor_ = -1;
}

} // namespace velomark
