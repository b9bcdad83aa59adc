#pragma once

#include "info/rBrowser.h"

#include <string>

namespace velomark {

// Finds the system-information program through the registry and starts it,
// as the info dialog's System-Info button does.
class SysInfoLauncher {
public:
    static constexpr const char* kToolKey = "SOFTWARE\\Microsoft\\Shared Tools\\MsInfo";
    static constexpr const char* kToolValue = "Path";
    static constexpr const char* kSharedToolsKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
    static constexpr const char* kSharedToolsValue = "PATH";
    static constexpr const char* kToolFile = "MSINFO32.EXE";
    // German in both languages of the program, not from the string table.
    static constexpr const char* kNotStartedMessage = "System-Info konnte nicht gestartet werden.";

    // Starts the program, or shows kNotStartedMessage through the browser's
    // message handler when none is found.
    static void Start(WindowHandle frmForm, rBrowser& browser, const rBrowser::MessageHandler& showMessage);

    // Nothing on Linux writes the program's location, so on first start,
    // when "Path" is empty, the first known system-information program found
    // on the search path is entered there. Returns the path entered, if any.
    static std::string RegisterKnownTool(const std::string& searchPath);
};

} // namespace velomark
