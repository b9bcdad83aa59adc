#pragma once

#include <iosfwd>
#include <string>

namespace velomark {

// Detects another running instance of the program through an exclusive
// lock on a file. The kernel drops the lock when its holder ends, however
// it ends, so a crashed instance never keeps the next one from starting.
// The lock file itself stays; it holds nothing.
//
// The lock file lies in a folder that only the user can write: anyone who
// could put a file or a link of their own at the lock's place could make
// every start find the lock unusable, and two instances run. The last folder
// of the path is made (mode 0700) when it is missing. When the folder or the
// file is not the user's alone, acquire() gives Unavailable and problem()
// says why; the program then starts all the same and says so (mayStart), as
// one that would not start at all is the worse failure. It takes no lock
// elsewhere instead: whoever planted the folder could remove it again, and
// the next instance would lock in a place the first one does not.
class SingleInstance {
public:
    enum class Result {
        Acquired, // no other instance holds the lock; this one does now
        AlreadyRunning, // another instance holds it
        Unavailable, // the lock file cannot be used; nothing is known
    };

    explicit SingleInstance(std::string lockPath = defaultLockPath());
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. Taking it again while held is Acquired.
    Result acquire();
    // The start-up rule on top of acquire(): false when another instance
    // runs (this one then ends at once and shows nothing), true otherwise;
    // when the lock could not be used, with a line on notices that says so.
    bool mayStart(std::ostream& notices);
    void release();
    bool held() const { return descriptor_ >= 0; }
    const std::string& lockPath() const { return lockPath_; }
    // Why the last acquire() gave Unavailable, naming the file or folder;
    // empty after any other result.
    const std::string& problem() const { return problem_; }

    // "<XDG_RUNTIME_DIR>/velomark.lock" when that variable names an absolute
    // folder fit for the lock, "/tmp/velomark-<user id>/velomark.lock" otherwise.
    static std::string defaultLockPath();
    // The same rule on a given runtime folder (nullptr: unset) and user id.
    static std::string lockPathFor(const char* runtimeDirectory, unsigned long userId);
    // Why a folder is no place for the lock of a user: empty when it is a
    // folder (not a link to one) of that user that no one else may write.
    static std::string folderProblem(const std::string& folder, unsigned long userId);

private:
    Result unavailable(std::string problem);

    std::string lockPath_;
    std::string problem_;
    int descriptor_ = -1;
};

} // namespace velomark
