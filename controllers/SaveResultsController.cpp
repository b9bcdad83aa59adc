/*
 * Drives the save-results dialog. On load it fills the name and e-mail fields from the export
 * dialog's registry preferences. Each change to those fields or to the anonymous box rebuilds the
 * preview from the stored document through withUser, and the stored document itself is never
 * modified. Saving checks the trimmed name and address unless anonymous, picks a starting folder,
 * asks for a path and writes the document. The dialog closes only after the write returns, and a
 * RuntimeError becomes a message that leaves the dialog open.
 */
#include "controllers/SaveResultsController.h"
#include "platform/FileSystem.h"

#include "controllers/ExportController.h"
#include "controllers/StartingFolder.h"
#include "exchange/ResultFile.h"
#include "rRegistry.h"
#include "results/ResultDocument.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <utility>

namespace velomark {

SaveResultsController::SaveResultsController(SaveResultsView& view, QJsonObject document)
    : view_(view)
    , document_(std::move(document))
{
}

void SaveResultsController::Form_Load()
{
    // The export dialog's saved preferences, when the user kept them there.
    const hivelink::rRegistry registry;
    // Trimmed before the empty check, so a stored value of only spaces leaves the field as the
    // view already had it.
    const std::string name = Trim(registry.RegQueryStringValue(
        hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey, ExportController::kUsernameValue));
    if (!name.empty())
        view_.setUserName(name);
    const std::string email = Trim(registry.RegQueryStringValue(
        hivelink::HKEY_CURRENT_USER, ExportController::kPreferencesKey, ExportController::kEmailValue));
    if (!email.empty())
        view_.setEmail(email);
    // Called directly rather than through the view, so the field enabling and the first preview
    // are set before the user touches anything.
    userChanged();
}

QJsonObject SaveResultsController::withUser(QJsonObject document, const std::string& name, const std::string& email,
                                            bool anonymous)
{
    // Removed first, so a "user" the incoming document already carried never survives: anonymous
    // yields no "user", otherwise it holds only what was typed.
    document.remove("user");
    if (anonymous)
        return document;
    QJsonObject user;
    if (!Trim(name).empty())
        user.insert("name", QString::fromStdString(Trim(name)));
    if (!Trim(email).empty())
        user.insert("email", QString::fromStdString(Trim(email)));
    // With both fields blank no empty "user" object is added; for example name "  Ann " and a
    // blank address give {"name":"Ann"}.
    if (!user.isEmpty())
        document.insert("user", user);
    return document;
}

QJsonObject SaveResultsController::document() const
{
    // Rebuilt on each call from the view's current fields, so the preview and the written file
    // come from the same inputs when nothing changed in between.
    return withUser(document_, view_.userName(), view_.email(), view_.anonymous());
}

void SaveResultsController::userChanged()
{
    view_.setUserFieldsEnabled(!view_.anonymous());
    view_.setPreview(ResultDocument::text(document()));
}

void SaveResultsController::cmdSave_Click()
{
    try {
        if (!view_.anonymous()) {
            // Skipped when anonymous because withUser then ignores both fields; a non-empty return
            // is the message text, which gets a closing period.
            const std::string problem = ResultFile::userTextsProblem("The name", Trim(view_.userName()),
                                                                     "The e-mail address", Trim(view_.email()));
            if (!problem.empty()) {
                view_.showMessage(problem + ".");
                return;
            }
        }
        // The kept folder is checked again on every save, so a folder removed since the last save
        // falls back to the other places.
        folder_ = StartingFolder::choose(folder_);
        const std::string path = view_.chooseSaveFile(StringTable::text(text::SaveResultsTitle), folder_);
        if (Trim(path).empty())
            return; // cancelled: nothing is written and the dialog stays
        // Updated before the write, so the next save starts in this folder even if the write
        // throws.
        folder_ = FileSystem::FolderOf(path);
        ResultDocument::write(path, document());
        // Reached only when write returned without throwing.
        view_.unload();
    } catch (const RuntimeError& e) {
        view_.showMessage(ResultFile::errorMessage(e));
    }
}

} // namespace velomark
