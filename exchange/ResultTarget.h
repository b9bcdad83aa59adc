#pragma once

#include "vocabulary/Catalogue.h"

#include <string>

namespace velomark {

// Where an imported result file goes: the main window, or a headless record.
class ResultTarget {
public:
    virtual ~ResultTarget() = default;
    // Selects the category as its option button would.
    virtual void selectCategory(Selection selection) = 0;
    // Writes text into the "RESULT" cell of the row keyed key; a key that names
    // no row raises the list's error (35601). Key and text are UTF-8.
    virtual void writeResult(const std::string& key, const std::string& text) = 0;
    // Imported results are not to be exported again.
    virtual void disableExport() = 0;
};

} // namespace velomark
