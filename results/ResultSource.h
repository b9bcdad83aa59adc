#pragma once

#include "results/Comparison.h"
#include "runtime/RuntimeError.h"

#include <string>

namespace velomark {

// Where the results to compare come from: a run of the history ("@12",
// "@last"), a classic result file (.ptr, converted as `convert` does) or a
// result document (JSON, checked against the schema).
class ResultSource {
public:
    // The error of an item that names no run of the history.
    static constexpr std::int32_t kNoSuchRun = err::FileNotFound;

    // The result item names, labelled as given ("@last" as the run it stands
    // for, "@12"). A file is taken for a result file when it reads as one,
    // whatever its name. Raises a RuntimeError whose description names the
    // item and what is wrong with it: a missing file (53), a file that is
    // neither a result file nor a valid document (kInvalid, with the place
    // in the document), a reference that is no run of the history
    // (kNoSuchRun) or a history that cannot be read (its own errors).
    static ComparedResult load(const std::string& item, const std::string& historyPath);
};

} // namespace velomark
