#pragma once

#include "RegistryStore.h"
#include "hivelink_export.h"

#include <string>
#include <string_view>

namespace hivelink {

// Writes keys in the registry's text format for export files (".reg").
class HIVELINK_EXPORT RegExporter {
public:
    // The key (full path, e.g. "HKEY_CURRENT_USER\SOFTWARE\Quillon Inc.") and
    // its whole subtree in the REGEDIT4 format with CR LF line ends. Texts are
    // the stored bytes (UTF-8); hex(...) data are the stored bytes exactly.
    static std::string render(const std::string& keyPath, const KeySnapshot& tree);

    // Replaces the file at path by content: written to a new file in the same
    // folder, flushed to disk and renamed over the old one, so that readers
    // see the old file or the whole new one. An existing file keeps its
    // permissions. On failure the old file is unchanged and error says why.
    static bool writeFile(const std::string& path, std::string_view content, std::string& error);
};

} // namespace hivelink
