/*
 * Picks where file dialogs start: a kept folder if it still exists, else the first writable of the
 * program and documents folders, else home.
 */
#include "controllers/StartingFolder.h"

#include "platform/FileSystem.h"
#include "runtime/Text.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace velomark {

StartingFolder::Places StartingFolder::currentPlaces()
{
    return {
        FileSystem::ProgramFolder(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
        QDir::homePath().toStdString(),
    };
}

bool StartingFolder::writable(const std::string& folder)
{
    // Creating a file in a directory needs both write and search permission, hence W_OK | X_OK; an
    // empty name is rejected before any filesystem call.
    return !folder.empty() && FileSystem::FolderExists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string StartingFolder::choose(const std::string& kept, const Places& places)
{
    // The kept folder only has to exist; unlike the other candidates it is not tested for write
    // access.
    if (!Trim(kept).empty() && FileSystem::FolderExists(kept))
        return kept;
    if (writable(places.programFolder))
        return places.programFolder;
    if (writable(places.documentsFolder))
        return places.documentsFolder;
    // Returned without any check, so the result can name a folder that does not exist.
    return places.homeFolder;
}

} // namespace velomark
