#pragma once

#include <string>

namespace velomark {

// The save dialog of a result document as its logic uses it. Texts are
// UTF-8. Programmatic changes never call back into the logic.
class SaveResultsView {
public:
    virtual ~SaveResultsView() = default;

    // The name and e-mail fields, as typed, and the anonymous check box.
    virtual std::string userName() const = 0;
    virtual void setUserName(const std::string& text) = 0;
    virtual std::string email() const = 0;
    virtual void setEmail(const std::string& text) = 0;
    virtual bool anonymous() const = 0;
    // The name and e-mail fields and their labels; off while anonymous.
    virtual void setUserFieldsEnabled(bool enabled) = 0;
    // The document's text exactly as it will be written.
    virtual void setPreview(const std::string& text) = 0;
    // The save dialog of the document: the chosen path, or "" when cancelled.
    virtual std::string chooseSaveFile(const std::string& title, const std::string& folder) = 0;
    // A message with the exclamation icon and the main window's caption as title.
    virtual void showMessage(const std::string& text) = 0;
    // Closes the dialog.
    virtual void unload() = 0;
};

} // namespace velomark
