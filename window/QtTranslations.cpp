/*
 * Finds Qt's installed translation folder and loads its German base texts from there. Any other
 * language, or a failed load, yields null.
 */
#include "window/QtTranslations.h"

#include <QLibraryInfo>

namespace velomark {

QString QtTranslations::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> QtTranslations::load(Language language)
{
    if (language != Language::German)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_de"), folder()))
        return nullptr;
    return translator;
}

} // namespace velomark
