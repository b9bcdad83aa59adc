#pragma once

#include <string>

namespace velomark {

// Where the export's save dialog and the import's open dialog start. The
// dialog keeps the folder of the last file; without one it starts in the
// program's folder, but an installed program's folder is not the user's to
// write, so then in the user's documents folder, and failing that at home.
class StartingFolder {
public:
    // The candidate folders, in the order they are tried.
    struct Places {
        std::string programFolder;
        std::string documentsFolder;
        std::string homeFolder;
    };

    // This machine's: the running program's folder, the XDG documents folder
    // (XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents) and $HOME.
    static Places currentPlaces();

    // The kept folder while it names an existing folder; otherwise the first
    // of the program's and the documents folder that exists and that this
    // user may write into, else the home folder.
    static std::string choose(const std::string& kept, const Places& places);
    static std::string choose(const std::string& kept) { return choose(kept, currentPlaces()); }

    // An existing folder this process may create files in (access(2) with
    // W_OK, so root passes where the permission bits alone would refuse).
    static bool writable(const std::string& folder);
};

} // namespace velomark
