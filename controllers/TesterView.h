#pragma once

#include "controllers/ListView.h"
#include "suites/ProgressGauge.h"

#include "results/Comparison.h"

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace velomark {

// A gauge of the main window as its logic uses it: the numbers of a progress
// gauge, and for the load gauges the bar colour and the enabled look.
class GaugeControl : public ProgressGauge {
public:
    virtual std::uint32_t ProgressColor() const = 0;
    virtual void SetProgressColor(std::uint32_t color) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// The main window's controls, reached by their names (control::cmdStart,
// control::mnuTests_Math, control::frameCPU[1], ...): what the window's logic
// needs of the widgets. Programmatic changes never call back into the logic.
class TesterView {
public:
    virtual ~TesterView() = default;

    virtual void setCaption(const std::string& text) = 0;
    virtual void setControlText(const std::string& name, const std::string& text) = 0;
    virtual void setColumnHeader(int index, const std::string& text) = 0;
    virtual void setControlEnabled(const std::string& name, bool enabled) = 0;
    virtual bool controlEnabled(const std::string& name) const = 0;
    // Menu check marks and the option buttons' values.
    virtual void setControlChecked(const std::string& name, bool checked) = 0;
    virtual bool controlChecked(const std::string& name) const = 0;
    virtual void setControlVisible(const std::string& name, bool visible) = 0;
    virtual void setPanelText(const std::string& key, const std::string& text) = 0;
    virtual void setTimerEnabled(bool enabled) = 0;
    virtual ListView& resultsList() = 0;
    virtual GaugeControl& gauge(const std::string& name) = 0;
    // Shows the info dialog without blocking the main window.
    virtual void showInfoDialog() = 0;
    // Shows the export dialog without blocking the main window.
    virtual void showExportDialog() = 0;
    // Shows the save dialog of a result document without blocking the main window.
    virtual void showSaveResultsDialog(const QJsonObject& document) = 0;
    // Shows the history window (or brings it to the front).
    virtual void showHistoryWindow() = 0;
    // Shows the compare window (or brings it to the front) and adds these
    // results to it.
    virtual void showCompareWindow(const std::vector<ComparedResult>& results) = 0;
    // Whether the export, save or info dialog is open.
    virtual bool dialogOpen() const = 0;
    // The import's open dialog: the chosen path, or "" when cancelled.
    virtual std::string chooseImportFile(const std::string& folder) = 0;
    // A message with the exclamation icon and the window's caption as title.
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace velomark
