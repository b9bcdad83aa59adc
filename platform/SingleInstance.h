#pragma once

#include <string>

namespace velomark {

// Detects another running instance of the program through an exclusive
// lock on a file. The kernel drops the lock when its holder ends, however
// it ends, so a crashed instance never keeps the next one from starting.
// The lock file itself stays; it holds nothing.
class SingleInstance {
public:
    enum class Result {
        Acquired,       // no other instance holds the lock; this one does now
        AlreadyRunning, // another instance holds it
        Unavailable,    // the lock file cannot be used; nothing is known
    };

    explicit SingleInstance(std::string lockPath = defaultLockPath());
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. Taking it again while held is Acquired.
    Result acquire();
    void release();
    bool held() const { return descriptor_ >= 0; }
    const std::string& lockPath() const { return lockPath_; }

    // "<XDG_RUNTIME_DIR>/velomark.lock" when that variable names an absolute
    // folder, "/tmp/velomark-<user id>.lock" otherwise.
    static std::string defaultLockPath();
    // The same rule on a given runtime folder (nullptr: unset) and user id.
    static std::string lockPathFor(const char* runtimeDirectory, unsigned long userId);

private:
    std::string lockPath_;
    int descriptor_ = -1;
};

} // namespace velomark
