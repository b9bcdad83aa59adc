/*
 * Finds the absolute path of a per-user data file. pathFor decides from values passed in, so it
 * can run without the environment. fromEnvironment reads the override variable, XDG_DATA_HOME and
 * HOME, and falls back to the password database for the home folder.
 */
#include "platform/UserDataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace velomark {

std::string UserDataPath::pathFor(const char* overrideValue, const char* dataHome, const char* home,
                                  std::string_view folder, std::string_view fileName)
{
    if (overrideValue && overrideValue[0] != '\0')
        return overrideValue;
    std::string base;
    // A relative XDG_DATA_HOME is ignored: dataHome "data" with home "/home/u" gives
    // "/home/u/.local/share/folder/fileName".
    if (dataHome && dataHome[0] == '/')
        base = dataHome;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/" + std::string(folder) + "/" + std::string(fileName);
}

std::string UserDataPath::fromEnvironment(const char* overrideVariable, std::string_view folder,
                                          std::string_view fileName)
{
    const char* home = std::getenv("HOME");
    std::string homeFromDatabase;
    if (!home || home[0] == '\0') {
        struct passwd entry { };
        struct passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            homeFromDatabase = found->pw_dir;
        // home points into homeFromDatabase, which outlives the pathFor call. A failed lookup
        // leaves it empty, so the result is empty unless the override or an absolute XDG_DATA_HOME
        // decides.
        home = homeFromDatabase.c_str();
    }
    return pathFor(std::getenv(overrideVariable), std::getenv("XDG_DATA_HOME"), home, folder, fileName);
}

} // namespace velomark
