/*
 * Opens a file, folder or address the way a desktop shell does. Open checks the working folder and
 * the name, then turns a file name into a normalised path. An executable file is started directly;
 * everything else is handed to the opener program. Both kinds of start go through the Starter,
 * which is startDetached on QProcess unless one is given. The returned shell code tells which step
 * refused.
 */
#include "platform/XdgShellOpener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <filesystem>

namespace velomark {

namespace {

// Requires a regular file, so a folder, which also carries execute bits, goes to the opener
// instead; the execute check is for this process.
bool executable(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

} // namespace

XdgShellOpener::XdgShellOpener()
    : XdgShellOpener(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString(), {})
{
}

XdgShellOpener::XdgShellOpener(std::string openerProgram, Starter starter)
    : openerProgram_(std::move(openerProgram))
    , starter_(starter ? std::move(starter) : Starter(&startDetached))
{
}

bool XdgShellOpener::isAddress(std::string_view target)
{
    const auto colon = target.find(':');
    // A scheme needs two or more characters, so "C:x" or "a:b" (colon at index 1) counts as a file
    // name.
    if (colon == std::string_view::npos || colon < 2)
        return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(target[0]))
        return false;
    for (char c : target.substr(1, colon - 1))
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool XdgShellOpener::startDetached(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::string& workingFolder)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(workingFolder));
}

std::int32_t XdgShellOpener::Open(WindowHandle /*owner*/, const std::string& strFile, const std::string& strFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!strFolder.empty() && !fs::is_directory(strFolder, ec))
        return shell::PathNotFound;
    if (strFile.empty())
        return shell::FileNotFound;

    std::string target = strFile;
    if (!isAddress(strFile)) {
        fs::path path(strFile);
        if (path.is_relative())
            path = (strFolder.empty() ? fs::current_path(ec) : fs::path(strFolder)) / path;
        if (!fs::exists(path, ec))
            return shell::FileNotFound;
        // An absolute name also keeps a file called "-x" from reading as an option.
        target = path.lexically_normal().string();
        // A path that is still relative, as with a relative strFolder, gets "./" in front so that
        // it never begins with "-".
        if (target.front() != '/')
            target = "./" + target;
        if (executable(target))
            return starter_(target, {}, strFolder) ? shell::Started : shell::AccessDenied;
    }
    // When findExecutable found nothing, the opener path is empty and the call fails here, before
    // any start is tried.
    if (!executable(openerProgram_))
        return shell::NoAssociation;
    return starter_(openerProgram_, {target}, strFolder) ? shell::Started : shell::NoAssociation;
}

} // namespace velomark
