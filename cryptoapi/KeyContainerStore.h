#pragma once

#include <set>
#include <string>

namespace velomark {

// The user's record of the key containers the cipher provider has created,
// so that "the first call on this machine" holds across processes: a small
// file with one container name per line. Containers are never deleted.
//
// The file is read and extended under an exclusive lock, so two processes
// that create the same container at once agree on which one created it.
// A file that cannot be read or written never makes an operation fail: the
// store then goes on with what this process has seen and created itself.
// Not synchronised: one thread at a time (the provider serialises its calls).
class KeyContainerStore {
public:
    // An empty path keeps the record in this process only.
    explicit KeyContainerStore(std::string path = defaultPath());

    // Records a new container: true when this call created it, false when a
    // container of that name already exists (on file or in this process).
    bool create(const std::string& name);
    // Whether a container of that name exists.
    bool contains(const std::string& name);

    const std::string& path() const { return path_; }

    // The file the program uses: pathFor() with this process's environment,
    // the home folder coming from the user database when HOME is unset.
    static std::string defaultPath();
    // $VELOMARK_CRYPTO_STORE when set and not empty; otherwise
    // "<data home>/velomark/key-containers", the data home being
    // $XDG_DATA_HOME when it is absolute, else "<home>/.local/share" for an
    // absolute home; otherwise "" (this process only). nullptr: unset.
    static std::string pathFor(const char* storeVariable, const char* dataHome, const char* home);

private:
    enum class Lookup {
        Found,
        Missing,
        Unavailable
    };
    Lookup findOnFile(const std::string& name) const;

    std::string path_;
    std::set<std::string> known_; // created or found by this process
};

} // namespace velomark
