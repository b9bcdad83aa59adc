#pragma once

#include "exchange/InfoTree.h"

#include <cstdint>
#include <string>

namespace velomark {

// The export dialog's controls as its logic uses them, reached by their
// names (control::chkSave, control::txtUsername, ...). Texts are UTF-8.
// Programmatic changes never call back into the logic.
class ExportView {
public:
    virtual ~ExportView() = default;

    // txtUsername and txtEMAIL, as typed.
    virtual std::string userName() const = 0;
    virtual void setUserName(const std::string& text) = 0;
    virtual std::string email() const = 0;
    virtual void setEmail(const std::string& text) = 0;
    // chkAnonymous and chkSave.
    virtual bool anonymous() const = 0;
    virtual bool savePreferences() const = 0;
    virtual void setControlEnabled(const std::string& name, bool enabled) = 0;
    // The machine description in trvInfo.
    virtual InfoTree& infoTree() = 0;
    // The text colour of every node of trvInfo, as 0x00BBGGRR or a system
    // colour (0x800000nn).
    virtual void setInfoTextColor(std::uint32_t color) = 0;
    // The save dialog of the result file: the chosen path, or "" when cancelled.
    virtual std::string chooseSaveFile(const std::string& title, const std::string& folder) = 0;
    // A message with the exclamation icon and the main window's caption as title.
    virtual void showMessage(const std::string& text) = 0;
    // Closes the dialog.
    virtual void unload() = 0;
};

} // namespace velomark
