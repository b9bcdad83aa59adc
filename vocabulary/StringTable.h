#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

enum class Language {
    English,
    German
};

// Every caption and message of the windows and the catalogue, by number, in English and German.
// Texts are UTF-8. The table is fixed at build time; only the current language changes.
class StringTable {
public:
    // The text of a string id in the current language. An unknown id throws RuntimeError 326.
    static const std::string& text(int id);
    static const std::string& text(int id, Language language);
    static bool contains(int id);
    // The text of a string id with its placeholders %1 to %9 replaced by the arguments, in one pass
    // (a placeholder inside an argument stays as it is; one without an argument is left standing, so
    // that the slip shows). In German an argument that is a plain decimal number ("1.25") is written
    // with a decimal comma ("1,25").
    static std::string format(int id, const std::vector<std::string>& arguments, Language language);
    // Every id, ascending.
    static std::vector<int> ids();

    // Current language; initially languageFromEnvironment().
    static Language language();
    static void setLanguage(Language language);

    // VELOMARK_LANGUAGE (en, de, english, german; any case) forces a language. Otherwise the first
    // non-empty one of LC_ALL, LC_MESSAGES and LANG decides: a value starting with "de" gives German,
    // anything else (and nothing set at all) English. An unrecognised VELOMARK_LANGUAGE is ignored.
    static Language languageFromEnvironment();
    // The same rule on given values; nullptr stands for an unset variable.
    static Language languageFromEnvironment(const char* forced, const char* lcAll, const char* lcMessages,
                                            const char* lang);

    // "en", "de", "english" or "german" in any case; std::nullopt for anything else.
    static std::optional<Language> parseLanguage(std::string_view name);
};

} // namespace velomark
