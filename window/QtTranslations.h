#pragma once

#include "vocabulary/StringTable.h"

#include <QString>
#include <QTranslator>

#include <memory>

namespace velomark {

// Qt's own texts (the file dialogs, the overwrite question, the message
// boxes' buttons) in the program's language, from the translations that Qt
// installs (Debian: qt6-translations-l10n).
class QtTranslations {
public:
    // The translator of Qt's base texts for the language, ready to install;
    // null for English, which needs none, and when the file is missing.
    static std::unique_ptr<QTranslator> load(Language language);
    // Where Qt keeps its translations.
    static QString folder();
};

} // namespace velomark
