#pragma once

#include <string>

namespace velomark {

// The program's version and its file description, which also serves as the
// result file's password: kept together so they change together.
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 3;
inline constexpr int kVersionRevision = 108;
inline constexpr const char* kFileDescription = "Velomark";

// Major, "." , minor as "00", ".", revision as "0000": 0.03.0108.
std::string versionText();

} // namespace velomark
