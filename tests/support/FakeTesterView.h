#pragma once

#include "controllers/PreciseView.h"
#include "controllers/TesterView.h"
#include "vocabulary/UiNames.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velomark::testing {

// A results list that keeps its rows' texts and colours by key.
class FakeListView final : public ListView {
public:
    struct Row {
        std::string name;
        bool bold = false;
        std::vector<std::string> cellOrder; // the sub-keys in the order they were added
        std::map<std::string, std::string> cells;
        // Keyed by sub-key. The row's own colour shares this map under the key "NAME".
        std::map<std::string, std::uint32_t> colors;
    };
    // std::map orders rows by key, not by the order or index given to addRow, so iterating tells
    // nothing about display position.
    std::map<std::string, Row> rows;
    std::string selected;

    void clear() override { rows.clear(); }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    // The index is ignored. Adding an existing key again replaces only the name and keeps the
    // row's cells, colours and bold flag.
    void addRow(int, const std::string& key, const std::string& text) override { rows[key].name = text; }
    // at() throws std::out_of_range for a key never added, so touching a missing row fails the
    // test instead of creating the row.
    void setRowBold(const std::string& key, bool bold) override { rows.at(key).bold = bold; }
    void addCell(const std::string& key, const std::string& subKey, const std::string& text) override
    {
        Row& row = rows.at(key);
        // A repeated sub-key is appended to cellOrder again, while its text in cells is simply
        // replaced.
        row.cellOrder.push_back(subKey);
        row.cells[subKey] = text;
    }
    void setCellText(const std::string& key, const std::string& subKey, const std::string& text) override
    {
        // Both lookups use at(): the row and the cell must already exist, because this setter
        // never creates a cell.
        rows.at(key).cells.at(subKey) = text;
    }
    std::string cellText(const std::string& key, const std::string& subKey) const override
    {
        const Row& row = rows.at(key);
        // The name column reads the row's own text, since addRow stores it apart from the cells.
        return subKey == control::cell::NAME ? row.name : row.cells.at(subKey);
    }
    void setRowColor(const std::string& key, std::uint32_t color) override { rows.at(key).colors["NAME"] = color; }
    void setCellColor(const std::string& key, const std::string& subKey, std::uint32_t color) override
    {
        rows.at(key).cells.at(subKey); // the cell must exist
        rows.at(key).colors[subKey] = color;
    }
    // An unknown key keeps the previous selection instead of clearing it. clear() does not reset
    // it either.
    void selectRow(const std::string& key) override { selected = rows.count(key) ? key : selected; }
    void ensureVisible(const std::string&) override { }
    void refresh() override { }
};

// A gauge that keeps what it is given.
class FakeGaugeControl final : public GaugeControl {
public:
    double MaxValue() const override { return max_; }
    void SetMaxValue(double value) override { max_ = value; }
    double Value() const override { return value_; }
    void SetValue(double value) override { value_ = value; }
    std::uint32_t ProgressColor() const override { return color_; }
    void SetProgressColor(std::uint32_t color) override { color_ = color; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }

private:
    // Starts at max 100, value 0, colour 0 and enabled. Values are stored as given, with no
    // clamping of the value to the maximum.
    double max_ = 100.0;
    double value_ = 0.0;
    std::uint32_t color_ = 0;
    bool enabled_ = true;
};

// The main window without widgets: every control by name, with the state the
// window starts in, the panels, the column headers and the questions asked.
class FakeTesterView final : public TesterView, public PreciseView {
public:
    struct Control {
        std::string text;
        bool enabled = true;
        bool checked = false;
        bool visible = true;
    };
    // An entry appears on the first write through any setter. Reads go through find and never add
    // one.
    std::map<std::string, Control> controls;
    std::map<std::string, std::string> panels;
    std::map<std::string, std::string> panelToolTips;
    std::map<int, std::string> headers;
    std::string caption;
    bool timerEnabled = true;
    bool spreadShown = false;
    FakeListView list;
    // gauge() creates an entry on first request. std::map keeps element addresses fixed, so the
    // reference it returns stays valid as more gauges are added.
    std::map<std::string, FakeGaugeControl> gauges;
    std::vector<std::string> messages;
    // The documents the save dialog was opened with, and how often the history window was.
    std::vector<QJsonObject> savedDocuments;
    int historyShown = 0;
    std::vector<std::vector<ComparedResult>> compared; // each showCompareWindow's results
    // The start notices asked (title and text), and the answer the test gives.
    std::vector<std::pair<std::string, std::string>> questions;
    // Runs parallel to questions: entry i holds the start and cancel button texts of the i-th
    // askStart.
    std::vector<std::pair<std::string, std::string>> questionButtons;
    bool answerStart = true;

    // Presets the starting state: all tests, CPU and memory usage and the normal priorities are
    // checked, while stop, export and save results are disabled. Every other control takes
    // Control's defaults once it is first set.
    FakeTesterView()
    {
        for (const char* name : {control::optAllTests, control::mnuTests_All, control::mnuSettings_CPUUsage,
                                 control::mnuSettings_MemoryUsage, control::mnuSettings_PriorityClass_Normal,
                                 control::mnuSettings_PriorityThread_Normal})
            controls[name].checked = true;
        for (const char* name :
             {control::cmdStop, control::mnuTests_Stop, control::mnuFile_Export, control::mnuFile_SaveResults})
            controls[name].enabled = false;
    }

    void setCaption(const std::string& text) override { caption = text; }
    void setControlText(const std::string& name, const std::string& text) override { controls[name].text = text; }
    void setColumnHeader(int index, const std::string& text) override { headers[index] = text; }
    void setControlEnabled(const std::string& name, bool enabled) override { controls[name].enabled = enabled; }
    bool controlEnabled(const std::string& name) const override { return find(name).enabled; }
    void setControlChecked(const std::string& name, bool checked) override { controls[name].checked = checked; }
    bool controlChecked(const std::string& name) const override { return find(name).checked; }
    void setControlVisible(const std::string& name, bool visible) override { controls[name].visible = visible; }
    void setPanelText(const std::string& key, const std::string& text) override { panels[key] = text; }
    void setTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    ListView& resultsList() override { return list; }
    GaugeControl& gauge(const std::string& name) override { return gauges[name]; }
    void showInfoDialog() override { }
    void showExportDialog() override { }
    void showSaveResultsDialog(const QJsonObject& document) override { savedDocuments.push_back(document); }
    void showHistoryWindow() override { ++historyShown; }
    void showCompareWindow(const std::vector<ComparedResult>& results) override { compared.push_back(results); }
    // Always reports that no dialog is open. chooseImportFile always returns an empty name.
    bool dialogOpen() const override { return false; }
    std::string chooseImportFile(const std::string&) override { return {}; }
    void showMessage(const std::string& text) override { messages.push_back(text); }

    void setSpreadColumnShown(bool shown) override { spreadShown = shown; }
    bool askStart(const std::string& title, const std::string& text, const std::string& startText,
                  const std::string& cancelText) override
    {
        questions.emplace_back(title, text);
        questionButtons.emplace_back(startText, cancelText);
        // Every question gets the same answer until the test changes answerStart.
        return answerStart;
    }
    void setPanelToolTip(const std::string& key, const std::string& text) override { panelToolTips[key] = text; }

private:
    const Control& find(const std::string& name) const
    {
        // The shared default for names never set: empty text, enabled, unchecked and visible.
        // Returning it lets a const method answer without inserting into controls.
        static const Control kUnknown;
        const auto it = controls.find(name);
        return it == controls.end() ? kUnknown : it->second;
    }
};

} // namespace velomark::testing
