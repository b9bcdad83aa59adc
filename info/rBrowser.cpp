/*
 * Wraps a ShellOpener, either one it makes and owns or one it is given, and turns only a
 * file-not-found result into a shown message and false.
 */
#include "info/rBrowser.h"

#include "platform/XdgShellOpener.h"

namespace velomark {

rBrowser::rBrowser(MessageHandler showMessage)
    : owned_(std::make_unique<XdgShellOpener>())
    , opener_(*owned_)
    , showMessage_(std::move(showMessage))
{
}

rBrowser::rBrowser(ShellOpener& opener, MessageHandler showMessage)
    : opener_(opener)
    , showMessage_(std::move(showMessage))
{
}

bool rBrowser::StartExternalProgramm(WindowHandle frmForm, const std::string& strURL, const std::string& strPath)
{
    if (opener_.Open(frmForm, strURL, strPath) != shell::FileNotFound)
        return true;
    if (showMessage_)
        showMessage_(frmForm, kPathNotFoundMessage);
    return false;
}

} // namespace velomark
