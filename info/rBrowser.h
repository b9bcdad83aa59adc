#pragma once

#include "platform/ShellOpener.h"

#include <functional>
#include <memory>
#include <string>

namespace velomark {

// Hands a file, a program or a web address to the desktop, for the Help
// menu's web pages and the info dialog's system-information program.
class rBrowser {
public:
    // Shows a message box with the information icon and the main window's
    // caption as title, owned by the given window. The window supplies it;
    // the core has no widgets.
    using MessageHandler = std::function<void(WindowHandle frmForm, const std::string& strMessage)>;

    // The message shown when the file or path does not exist. It is German in
    // both languages of the program and does not come from the string table.
    static constexpr const char* kPathNotFoundMessage = "Angegebener Pfad nicht gefunden oder existiert nicht.";

    // The desktop's opener.
    explicit rBrowser(MessageHandler showMessage = {});
    rBrowser(ShellOpener& opener, MessageHandler showMessage);

    // Opens strURL with strPath as working folder (empty: the current one).
    // False, after showing kPathNotFoundMessage, only when the file does not
    // exist; every other outcome, other failures included, counts as True.
    bool StartExternalProgramm(WindowHandle frmForm, const std::string& strURL, const std::string& strPath = {});

private:
    std::unique_ptr<ShellOpener> owned_;
    ShellOpener& opener_;
    MessageHandler showMessage_;
};

} // namespace velomark
