/*
 * Locates a system-information program through two registry values and starts it through rBrowser,
 * or reports through the message handler when none is found. RegisterKnownTool fills the first
 * value from the search path when it is empty, so a later Start finds the program there.
 */
#include "info/SysInfoLauncher.h"

#include "platform/FileSystem.h"
#include "rRegistry.h"

#include <sstream>
#include <unistd.h>

namespace velomark {

namespace {

} // namespace

void SysInfoLauncher::Start(WindowHandle frmForm, rBrowser& browser, const rBrowser::MessageHandler& showMessage)
{
    const hivelink::rRegistry registry;
    const std::string path = registry.RegQueryStringValue(hivelink::HKEY_LOCAL_MACHINE, kToolKey, kToolValue);
    // A registered path wins outright: the fallback folder is never tried, even when the
    // registered file is missing.
    if (!path.empty()) {
        if (!FileSystem::FileExists(path))
            showMessage(frmForm, kNotStartedMessage);
        else
            browser.StartExternalProgramm(frmForm, path, FileSystem::FolderOf(path));
        return;
    }
    // With no registered path, kToolFile is looked for in the shared-tools folder; an empty folder
    // value makes the program path "/" followed by kToolFile.
    const std::string folder
        = registry.RegQueryStringValue(hivelink::HKEY_LOCAL_MACHINE, kSharedToolsKey, kSharedToolsValue);
    const std::string program = folder + "/" + kToolFile;
    if (FileSystem::FileExists(program))
        browser.StartExternalProgramm(frmForm, program, folder);
    else
        showMessage(frmForm, kNotStartedMessage);
}

std::string SysInfoLauncher::RegisterKnownTool(const std::string& searchPath)
{
    const hivelink::rRegistry registry;
    if (!registry.RegQueryStringValue(hivelink::HKEY_LOCAL_MACHINE, kToolKey, kToolValue).empty())
        return {};
    // Tool order decides before folder order: every folder is searched for the first name before
    // the second name is tried.
    for (const char* tool : {"hardinfo", "gnome-system-monitor", "ksysguard", "plasma-systemmonitor"}) {
        std::istringstream folders(searchPath);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty())
                continue;
            std::string candidate = folder + "/" + tool;
            // The candidate must both exist and be executable by this process.
            if (FileSystem::FileExists(candidate) && ::access(candidate.c_str(), X_OK) == 0) {
                std::string key = kToolKey;
                std::string value = kToolValue;
                registry.RegSaveStringValue(hivelink::HKEY_LOCAL_MACHINE, key, value, candidate);
                return candidate;
            }
        }
    }
    return {};
}

} // namespace velomark
