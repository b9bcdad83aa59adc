/*
 * Runs the export dialog: on load it fills the view's information tree and fills in the name and
 * e-mail saved under the current user's registry key. The anonymous box switches the user controls
 * and the tree's text colour. Export checks the texts, asks for a path, writes the result file
 * through ResultFile, and may save the preferences before closing the dialog. folder_ carries the
 * save dialog's folder from one export to the next, and any RuntimeError becomes a message while
 * the dialog stays open.
 */
#include "controllers/ExportController.h"
#include "platform/FileSystem.h"

#include "controllers/StartingFolder.h"
#include "controllers/rListview.h"
#include "exchange/MachineDescription.h"
#include "exchange/ResultFile.h"
#include "rRegistry.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "vocabulary/UiNames.h"

#include <array>
#include <optional>
#include <utility>

namespace velomark {

namespace {

// What staying anonymous disables.
constexpr std::array<const char*, 7> kUserControls = {
    control::chkSave,  control::frameInfo,   control::trvInfo,  control::lblUsername,
    control::lblEMAIL, control::txtUsername, control::txtEMAIL,
};

} // namespace

ExportController::ExportController(ExportView& view, Source source) : view_(view), source_(std::move(source))
{
}

void ExportController::Form_Load()
{
    // The tree is built whether or not anonymous is ticked; the checkbox only greys it.
    MachineDescription::BuildInfoTree(view_.infoTree(), source_.systemInfo, source_.processorCount);

    const hivelink::rRegistry registry;
    const std::string name
        = Trim(registry.RegQueryStringValue(hivelink::HKEY_CURRENT_USER, kPreferencesKey, kUsernameValue));
    // An empty or blank saved value leaves the field as the dialog had it.
    if (!name.empty())
        view_.setUserName(name);
    const std::string email
        = Trim(registry.RegQueryStringValue(hivelink::HKEY_CURRENT_USER, kPreferencesKey, kEmailValue));
    if (!email.empty())
        view_.setEmail(email);
}

void ExportController::chkAnonymous_Click()
{
    // Ticked disables all seven user controls and shows the tree in grey text; unticked enables
    // them and turns the text black.
    const bool enabled = !view_.anonymous();
    for (const char* name : kUserControls)
        view_.setControlEnabled(name, enabled);
    view_.setInfoTextColor(enabled ? rListview::kBlack : rListview::kGrayText);
}

void ExportController::savePreferences(const std::string& name, const std::string& email) const
{
    const hivelink::rRegistry registry;
    // Both values go under the same key, the name first and then the e-mail, reusing value and
    // data; empty texts are written too.
    std::string key = kPreferencesKey, value = kUsernameValue, data = name;
    registry.RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, value, data);
    value = kEmailValue;
    data = email;
    registry.RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, value, data);
}

void ExportController::cmdExport_Click()
{
    try {
        const std::string name = Trim(view_.userName());
        const std::string email = Trim(view_.email());
        const bool anonymous = view_.anonymous();
        // Anonymous export needs neither text; otherwise one of name or e-mail is enough.
        if (!anonymous && name.empty() && email.empty()) {
            view_.showMessage(kNoUserMessage);
            return;
        }
        // A line break would leave a file the program cannot read back.
        if (!anonymous) {
            if (const std::string problem = ResultFile::userTextsProblem("Username", name, "E-Mail", email);
                !problem.empty()) {
                view_.showMessage(problem + ".");
                return;
            }
        }
        folder_ = StartingFolder::choose(folder_);
        const std::string path = view_.chooseSaveFile(kSaveTitle, folder_);
        if (path.empty())
            return; // cancelling the save dialog ends the command silently; the dialog stays
        // A path of only spaces writes no file, yet the preferences may still be saved and the
        // dialog still closes.
        if (!Trim(path).empty()) {
            folder_ = FileSystem::FolderOf(path);
            std::optional<MachineDescription> machine;
            // Left empty when anonymous, so the file gets no machine description.
            if (!anonymous)
                machine = MachineDescription::gather(source_.systemInfo, source_.processorCount);
            ResultFile::Write(path,
                              ResultFile::BuildText(machine, name, email, source_.selection(), source_.resultRows()));
        }
        // Reached only after the write succeeded, because a throw jumps to the catch; an anonymous
        // export never stores the texts.
        if (view_.savePreferences() && !anonymous)
            savePreferences(name, email);
        view_.unload();
    } catch (const RuntimeError& e) {
        // The dialog stays open, so the user can correct the input and try again.
        view_.showMessage(ResultFile::errorMessage(e));
    }
}

} // namespace velomark
