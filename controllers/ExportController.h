#pragma once

#include "controllers/ExportView.h"
#include "platform/SystemInfo.h"
#include "vocabulary/Catalogue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velomark {

// The export dialog's logic: loading the machine description and the saved
// preferences, the anonymous switch and the Export command. The dialog only
// wires its widgets to it.
class ExportController final {
public:
    // What the export takes from the main window when it writes the file.
    struct Source {
        SystemInfo& systemInfo;
        std::int32_t processorCount;
        std::function<Selection()> selection;
        std::function<std::vector<std::pair<std::string, std::string>>()> resultRows;
    };

    // The saved preferences, under the current user's key.
    static constexpr const char* kPreferencesKey = "SOFTWARE\\Quillon Inc.\\Velomark";
    static constexpr const char* kUsernameValue = "Username";
    static constexpr const char* kEmailValue = "E-Mail";
    static constexpr const char* kNoUserMessage = "Please select a Username.";
    static constexpr const char* kSaveTitle = "Export Velomark Test Result";

    ExportController(ExportView& view, Source source);

    // Builds the information tree and shows the saved name and address, trimmed.
    void Form_Load();
    void chkAnonymous_Click();
    void cmdExport_Click();

private:
    void savePreferences(const std::string& name, const std::string& email) const;

    ExportView& view_;
    Source source_;
    std::string folder_; // the save dialog's starting folder, kept while the dialog lives
};

} // namespace velomark
