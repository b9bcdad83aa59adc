#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "vocabulary/Catalogue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velomark {

// What the run driver needs of the window that hosts it. The main window and
// the command-line runner each implement it.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The selected category option, testing All, Compress, Convert, Crypt,
    // Math, VB in that order; none when no option is selected.
    virtual std::optional<Selection> selectedOption() const = 0;
    // The category selection handler: recolours the list, moves the menu
    // check mark, sets the run's time budget and shows it.
    virtual void selectCategory(Selection selection) = 0;

    // Disables everything but Stop and Help; unlocking enables them again,
    // File > Export only when exportEnabled.
    virtual void lockWindow() = 0;
    virtual void unlockWindow(bool exportEnabled) = 0;
    virtual void setStatus(const std::string& text) = 0;

    // Highlights a row of the results list and scrolls it into view.
    virtual void selectRow(const std::string& key) = 0;
    // Writes the "RESULT" cell of a row.
    virtual void writeResult(const std::string& key, const std::string& text) = 0;

    virtual ProgressGauge& currentGauge() = 0;
    virtual ProgressGauge& overallGauge() = 0;

    // The time budgets the remaining-time panels count down from.
    virtual void setTotalTestTime(const DateTime& value) = 0;
    virtual void setCurrentTestTime(const DateTime& value) = 0;

    // Around every suite call, for hosts that measure or report more.
    virtual void callStarted(const CatalogueRow& /*row*/, int /*callIndex*/) { }
    virtual void callFinished(const CatalogueRow& /*row*/, int /*callIndex*/, std::int32_t /*count*/) { }
};

} // namespace velomark
