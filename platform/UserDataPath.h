#pragma once

#include <string>
#include <string_view>

namespace velomark {

// Where one of the program's per-user data files lies: the value of its
// override variable when set, else below $XDG_DATA_HOME (when absolute) or
// ~/.local/share, in folder/fileName. Empty when no absolute folder is known.
class UserDataPath {
public:
    static std::string pathFor(const char* overrideValue, const char* dataHome, const char* home,
                               std::string_view folder, std::string_view fileName);
    // The same from the environment; the home folder comes from the password
    // database when HOME is unset or empty.
    static std::string fromEnvironment(const char* overrideVariable, std::string_view folder,
                                       std::string_view fileName);
};

} // namespace velomark
