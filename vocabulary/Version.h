#pragma once

#include <string>

namespace velomark {

// The program's version and its file description, which also serves as the
// result file's password: kept together so they change together.
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 3;
inline constexpr int kVersionRevision = 108;
inline constexpr const char* kFileDescription = "Velomark";

// The revision of the tests' work, kept in every open-format result: bump it
// whenever a unit of work or its inputs change (an algorithm, a data file, a
// round's size, how a call counts), because results of different revisions
// measure different work and do not compare. The program version alone does
// not tell, as most releases leave the tests as they are.
inline constexpr const char* kTestRevision = "1";

// The maker's two web pages that the Help menu opens.
inline constexpr const char* kBugCenterAddress = "https://www.quillon-inc.example/velomark/bugcenter/";
inline constexpr const char* kHomepageAddress = "https://www.quillon-inc.example/velomark/";

// Major, "." , minor as "00", ".", revision as "0000": 0.03.0108.
std::string versionText();

} // namespace velomark
