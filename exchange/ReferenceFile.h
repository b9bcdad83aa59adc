#pragma once

#include "stats/Reference.h"

#include <QByteArray>

#include <cstdint>
#include <string>

namespace velomark {

// The reference result's file: JSON, kept in the repository
// (data/reference.json).
//
//   {
//     "format": 1,
//     "provisional": true,                 (optional, false when missing)
//     "machine": "what kind of machine",
//     "mode": "precise",
//     "callDurationSeconds": 60,
//     "tests": {
//       "CRYPTRC4": [ {"procedure": "GetResultRC4Decode", "rate": 1.0},
//                     {"procedure": "GetResultRC4Encode", "rate": 1.0} ],
//       ...
//     }
//   }
//
// Test keys and procedures are the catalogue's, one entry per call in call
// order; a test may be missing (it is then left out of the score), and a rate
// may be zero or negative (likewise). Other top-level fields are ignored, so
// that later versions may add some.
class ReferenceFile {
public:
    // A file no reference could be this large: guards against reading a wrong file whole.
    static constexpr std::int64_t kMaxSize = 1 << 20;
    // The runtime's "Bad file format": raised for every problem in the contents.
    static constexpr std::int32_t kBadFormat = 321;

    // Reads and checks the file. Raises error 53 when it does not exist, 75
    // when it cannot be read, and kBadFormat naming the file and the problem
    // when its contents are wrong (among them a mode other than "precise").
    static Reference load(const std::string& path);
    // Checks and converts the contents of a file; fileName is for the errors.
    static Reference parse(const QByteArray& contents, const std::string& fileName);

    // Where the programs find the reference: Data/reference.json in the
    // program's own folder (the build copies it there, and installs it so).
    static std::string programReference();
};

} // namespace velomark
