#pragma once

#include "controllers/SaveResultsView.h"

#include <QJsonObject>

#include <string>

namespace velomark {

// The logic of File > Save Results: the last completed run's document with
// the user's name and e-mail address, or anonymous, shown exactly as it will
// be written while the fields change, and written where the user chooses.
class SaveResultsController final {
public:
    SaveResultsController(SaveResultsView& view, QJsonObject document);

    // Shows the name and address the export dialog saved, and the preview.
    void Form_Load();
    // The name, the address or the anonymous box changed.
    void userChanged();
    // Checks the name and address, asks for the file and writes the document.
    void cmdSave_Click();

    // The document as it will be written: its "user" holds the trimmed name
    // and address that are not empty, and none when anonymous. Nothing else
    // in a document names the user or the machine: the host name only goes
    // into the salted machine_id.
    QJsonObject document() const;
    static QJsonObject withUser(QJsonObject document, const std::string& name, const std::string& email,
                                bool anonymous);

    // The file dialog's filter and suffix.
    static constexpr const char* kFilter = "Velomark result (*.json)";
    static constexpr const char* kSuffix = "json";

private:
    SaveResultsView& view_;
    QJsonObject document_;
    std::string folder_; // the save dialog's starting folder, kept while the dialog lives
};

} // namespace velomark
