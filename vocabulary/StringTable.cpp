/*
 * Keeps every caption in English and German in a compile-time table sorted by id, which a
 * static_assert checks for order and empty texts. On first use the rows are copied once into a
 * static vector of strings, so text() can hand out references that stay valid for the whole run.
 * Lookups binary-search that vector, and an unknown id throws RuntimeError 326. format() fills %1
 * to %9 placeholders in one pass. The current language sits in an atomic that is read from the
 * environment the first time it is needed and changes only through setLanguage.
 */
#include "vocabulary/StringTable.h"

#include "runtime/RuntimeError.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace velomark {

namespace {

// The runtime's own number for a resource id that the string table does not hold.
constexpr std::int32_t kResourceNotFound = 326;

// Views into string literals, so a row costs no allocation and the whole table can be constexpr.
struct Row {
    int id;
    std::string_view english;
    std::string_view german;
};

// The whole table, in ascending id order (checked below). Ids 101 to 700 are the windows' texts,
// 800 to 809 the run-condition warnings, 950 to 972 the compare window's, 1000 to 5350 the catalogue's.
constexpr Row kRows[] = {
    // Main window and info dialog captions
    {101, "Velomark", "Velomark"},
    {102, "Info about Velomark", "Info über Velomark"},
    // File menu
    {110, "File", "Datei"},
    {111, "Import", "Importieren"},
    {112, "Export", "Exportieren"},
    {113, "Close", "Beenden"},
    {114, "Save Results…", "Ergebnisse speichern…"},
    {115, "History…", "Verlauf…"},
    // Tests menu
    {120, "Tests", "Tests"},
    {121, "Start Test", "Starte Tests"},
    {122, "Stop Test", "Stoppe Test"},
    {123, "All Tests", "Alle Tests"},
    {124, "Only Compress Tests", "Nur Kompressions Tests"},
    {125, "Only Convert Tests", "Nur Umwandlungs Tests"},
    {126, "Only Crypt Tests", "Nur Verschlüsselungs Tests"},
    {127, "Only Math Tests", "Nur Mathematik Tests"},
    {128, "Only VB Tests", "Nur VB Tests"},
    // Settings menu: class priorities
    {130, "Settings", "Einstellungen"},
    {131, "Show CPU-Usage", "CPU Auslastung anzeigen"},
    {132, "Show Memory-Usage", "Speicher-Auslastung anzeigen"},
    {133, "Class Priority", "Class Priorität"},
    {134, "Real-Time", "Echtzeit"},
    {135, "High", "Hoch"},
    {136, "Above Normal", "Über Normal"},
    {137, "Normal", "Normal"},
    {138, "Below Normal", "Unter Normal"},
    {139, "Idle", "Leerlauf"},
    // Settings menu: thread priorities
    {140, "Thread Priority", "Thread Priorität"},
    {141, "Highest", "Höchste"},
    {142, "Above Normal", "Über Normal"},
    {143, "Normal", "Normal"},
    {144, "Below Normal", "Unter Normal"},
    {145, "Time Critical", "Zeitkritisch"},
    {146, "Idle", "Leerlauf"},
    {147, "Lowest", "Niedrigste"},
    // Settings menu: precise mode
    {148, "Precise Mode", "Präziser Modus"},
    {149, "Threads", "Threads"},
    // Help menu
    {150, "?", "?"},
    {151, "Bugcenter", "Bugcenter"},
    {152, "Homepage", "Homepage"},
    {153, "About", "Info"},
    // Settings > Threads: one worker per processor
    {154, "All", "Alle"},
    // Buttons
    {200, "Start", "Starten"},
    {201, "Stop", "Stoppen"},
    {202, "System-Info", "Systeminformationen"},
    {203, "Close", "Schließen"},
    {204, "None", "Keine Informationen verfügbar"},
    // Category selection
    {300, "Select Tests", "Tests auswählen"},
    {301, "All Tests", "Alle Tests"},
    {302, "Only Compress Tests", "Kompressions Tests"},
    {303, "Only Convert Tests", "Umwandlungs Tests"},
    {304, "Only Crypt Tests", "Verschlüsselungs Tests"},
    {305, "Only Math Tests", "Mathematik Tests"},
    {306, "Only VB Tests", "VB Tests"},
    // Gauge frames
    {350, "Current Test", "Aktueller Test"},
    {351, "All Tests", "Gesamte Tests"},
    // Results list columns
    {400, "Testname", "Testname"},
    {401, "Testtime", "Testzeit"},
    {402, "Result", "Ergebnis"},
    // Results list in precise mode: the median rate and the spread of the repeats
    {403, "Median per second", "Median pro Sekunde"},
    {404, "Spread", "Streuung"},
    {405, "±%1%", "±%1 %"},
    // Results list in several worker threads: the sum of their rates and its scaling
    {406, "Sum per second", "Summe pro Sekunde"},
    {407, "Scaling", "Skalierung"},
    {408, "×%1", "×%1"},
    // Status bar
    {500, "Benchmark is running", "Benchmark läuft"},
    {501, "Benchmark stopped", "Benchmark gestoppt"},
    {502, "Remaining Time (Current Test)", "Verbleibende Zeit (Aktueller Test)"},
    {503, "Remaining Time (All Tests)", "Verbleibende Zeit (Gesamte Tests)"},
    {504, "Benchmark finished", "Benchmark beendet"},
    // Status bar and notices of precise mode
    {510, "Score %1", "Punktzahl %1"},
    {511, "Score %1 (provisional reference)", "Punktzahl %1 (vorläufige Referenz)"},
    {512, "No score: the reference file cannot be used", "Keine Punktzahl: die Referenzdatei ist nicht verwendbar"},
    {513, "No score: no test could be scored", "Keine Punktzahl: kein Test konnte bewertet werden"},
    {514, "Warnings: %1", "Warnungen: %1"},
    {515, "These conditions may spoil the results:", "Diese Bedingungen können die Ergebnisse verfälschen:"},
    {516, "Start anyway?", "Trotzdem starten?"},
    {517, "Run conditions", "Bedingungen des Laufs"},
    {518, "Cancel", "Abbrechen"},
    {519, "Multi-core score %1 (%2 threads)", "Mehrkern-Punktzahl %1 (%2 Threads)"},
    {520, "Multi-core score %1 (%2 threads, provisional reference)",
     "Mehrkern-Punktzahl %1 (%2 Threads, vorläufige Referenz)"},
    // A completed run the history could not take (%1: what is wrong with it)
    {521,
     "The run was not saved in the history: %1\n\nIts results are still shown and can be saved with File > Save "
     "Results.",
     "Der Lauf wurde nicht im Verlauf gespeichert: %1\n\nSeine Ergebnisse bleiben sichtbar und lassen sich mit "
     "Datei > Ergebnisse speichern sichern."},
    // Export dialog
    {600, "Export Results", "Ergebnisse exportieren"},
    {601, "Options", "Optionen"},
    {602, "Stay anonymous", "Anonym bleiben"},
    {603, "System Info", "Systeminformationen"},
    // Machine description tree
    {604, "Operating System", "Betriebssystem"},
    {605, "Processor Information", "Prozessorinformationen"},
    {606, "Memory Information", "Speicherinformationen"},
    {607, "Graphic Information", "Grafikinformationen"},
    {608, "Harddisk Information", "Festplatteninformationen"},
    {609, "CD-ROM/DVD Information", "CD-ROM/DVD-Informationen"},
    // Export dialog
    {610, "Username:", "Benutzername:"},
    {611, "E-Mail:", "E-Mail:"},
    {612, "Export", "Exportieren"},
    {613, "Cancel", "Abbrechen"},
    {614, "Save Preferences", "Einstellungen speichern"},
    // Machine description tree
    {615, "Physical Memory", "Physischer Speicher"},
    {616, "Pagefile Size", "Auslagerungsdatei"},
    {617, "Virtual Memory", "Virtueller Speicher"},
    // Save dialog of a result document
    {620, "Save Results", "Ergebnisse speichern"},
    {621, "This is exactly what will be saved:", "Genau das wird gespeichert:"},
    {622, "Name:", "Name:"},
    {623, "Anonymous", "Anonym"},
    {624, "Leaves out the name, the e-mail address and the host name; keeps only the salted machine id.",
     "Lässt Name, E-Mail-Adresse und Rechnernamen weg; behält nur die gesalzene Maschinen-ID."},
    {625, "Save…", "Speichern…"},
    {626, "Save Velomark Result", "Velomark-Ergebnis speichern"},
    // History window
    {650, "History", "Verlauf"},
    {651, "Run", "Lauf"},
    {652, "Date", "Datum"},
    {653, "Mode", "Modus"},
    {654, "Category", "Kategorie"},
    {655, "Score", "Punktzahl"},
    {656, "Conditions", "Bedingungen"},
    {657, "Delete", "Löschen"},
    {658, "Export…", "Exportieren…"},
    {659, "Refresh", "Aktualisieren"},
    {660, "Delete run %1 from the history? This cannot be undone.",
     "Lauf %1 aus dem Verlauf löschen? Das lässt sich nicht rückgängig machen."},
    {661, "Export Velomark Run", "Velomark-Lauf exportieren"},
    {662, "No runs are saved yet.", "Noch keine Läufe gespeichert."},
    {663, "Run %1 is no longer in the history.", "Lauf %1 ist nicht mehr im Verlauf."},
    // Import dialog title
    {700, "Import Velomark Test", "Velomark-Test importieren"},
    // Run conditions: warnings about what may spoil a result (placeholders %1, %2, %3)
    {800, "The CPU frequency governor is \"%1\", not \"performance\": the clock rate may change during the tests.",
     "Der CPU-Taktregler ist „%1“, nicht „performance“: die Taktfrequenz kann sich während der Tests ändern."},
    {801, "The power profile is \"%1\", not \"performance\": the processor may be held back.",
     "Das Energieprofil ist „%1“, nicht „performance“: der Prozessor kann gebremst werden."},
    {802, "The machine runs on battery (%1): the processor may be held back to save power.",
     "Der Rechner läuft mit Akku (%1): der Prozessor kann zum Stromsparen gebremst werden."},
    {803, "Other processes used %1% of a processor during this test: the result may be too low.",
     "Andere Prozesse haben während dieses Tests %1 % eines Prozessors belegt: das Ergebnis kann zu niedrig sein."},
    {804,
     "Other programs kept the load average of the last minute at %1 at the start (above %2): they may take processor "
     "time from the tests.",
     "Andere Programme hielten die Systemlast der letzten Minute beim Start bei %1 (über %2): sie können den Tests "
     "Rechenzeit nehmen."},
    {805,
     "The processor was throttled for heat during this test (%1 core and %2 package events): the result may be too "
     "low.",
     "Der Prozessor wurde während dieses Tests wegen Hitze gedrosselt (%1 Kern- und %2 Paket-Ereignisse): das Ergebnis "
     "kann zu niedrig sein."},
    {806, "The clock rate fell from %1 MHz to %2 MHz (%3% lower) during this test: the result may be too low.",
     "Die Taktfrequenz fiel während dieses Tests von %1 MHz auf %2 MHz (%3 % weniger): das Ergebnis kann zu niedrig "
     "sein."},
    {807, "Velomark runs in a virtual machine (%1): the results depend on the host and on its other guests.",
     "Velomark läuft in einer virtuellen Maschine (%1): die Ergebnisse hängen vom Wirt und seinen anderen Gästen ab."},
    {808,
     "This build of Velomark is a debug build (not optimised, or with assertions): its results are not comparable with "
     "a release build's.",
     "Diese Version von Velomark ist ein Debug-Build (nicht optimiert oder mit Assertions): ihre Ergebnisse sind mit "
     "einem Release-Build nicht vergleichbar."},
    {809, "This build of Velomark has sanitizers built in (%1): its results are far lower than a normal build's.",
     "Diese Version von Velomark enthält Sanitizer (%1): ihre Ergebnisse sind weit niedriger als die eines normalen "
     "Builds."},
    // The compare window
    {950, "Compare Results", "Ergebnisse vergleichen"},
    {951, "Add File...", "Datei hinzufügen..."},
    {952, "Add From History...", "Aus dem Verlauf hinzufügen..."},
    {953, "Remove", "Entfernen"},
    {954, "Make Baseline", "Als Basis nehmen"},
    {955, "Save Chart...", "Diagramm speichern..."},
    {956, "Save Report...", "Bericht speichern..."},
    {957, "Results", "Ergebnisse"},
    {958, "Where the machines differ", "Wo sich die Rechner unterscheiden"},
    {959, "Chart:", "Diagramm:"},
    {960, "Test", "Test"},
    {961, "Overall", "Gesamt"},
    {962, "Fact", "Merkmal"},
    {963, "Velomark results (*.json *.ptr);;All files (*)", "Velomark-Ergebnisse (*.json *.ptr);;Alle Dateien (*)"},
    {964, "SVG image (*.svg);;PNG image (*.png)", "SVG-Bild (*.svg);;PNG-Bild (*.png)"},
    {965, "Web page (*.html)", "Webseite (*.html)"},
    {966, "The report will carry exactly this of each result:", "Der Bericht enthält von jedem Ergebnis genau dies:"},
    {967, "Compare with Last Run", "Mit dem letzten Lauf vergleichen"},
    {968, "Choose a run from the history", "Einen Lauf aus dem Verlauf wählen"},
    {969, "against the baseline", "gegen die Basis"},
    {970, "Compare...", "Vergleichen..."},
    {971, "baseline", "Basis"},
    {972, "this run", "dieser Lauf"},
    // Catalogue: compression
    {1000, "Compression", "Kompression"},
    {1050, "Decompress & Compress (Huffman)", "Komprimiere & Dekomprimiere (Huffman)"},
    {1100, "Decompress & Compress (RLE)", "Komprimiere & Dekomprimiere (RLE)"},
    // Catalogue: conversion
    {2000, "Converting", "Umwandlung"},
    {2050, "Convert ASCII <-> BINARY", "Umwandlung ASCII <-> BINARY"},
    {2100, "Convert ASCII <-> EBCDIC", "Umwandlung ASCII <-> EBCDIC"},
    {2150, "Convert BINARY <-> DENARY", "Umwandlung Binär <-> Dezimal"},
    // Catalogue: crypt
    {3000, "Crypting", "Verschlüsselung"},
    {3050, "Decrypt & Encrypt (BASE 64)", "Entschlüsselung & Verschlüsselung (BASE 64)"},
    {3100, "Decrypt & Encrypt (MD5)", "Entschlüsselung & Verschlüsselung (MD5)"},
    {3150, "Decrypt & Encrypt (RC4)", "Entschlüsselung & Verschlüsselung (RC4)"},
    {3200, "Decrypt & Encrypt (XOR)", "Entschlüsselung & Verschlüsselung (XOR)"},
    // Catalogue: math
    {4000, "Mathmatics", "Mathematik"},
    {4050, "Basic Add", "Addieren"},
    {4100, "Basic Delete", "Subtrahieren"},
    {4150, "Basic Divide", "Dividieren"},
    {4200, "Basic Multiply", "Multiplizieren"},
    {4250, "Calculate Integral", "Integral berechnen"},
    {4300, "Calculate Pi", "Pi berechnen"},
    // Catalogue: language constructs
    {5000, "Visual Basic Specific", "Visual Basic Spezifisch"},
    {5050, "Byte-Function", "Byte-Funktion"},
    {5100, "Do-While Loop", "Do-While Schleife"},
    {5150, "For-Next Loop", "For-Next Schleife"},
    {5200, "If-Clause", "If-Klausel"},
    {5250, "Select-Clause", "Select-Klausel"},
    {5300, "String-Function", "String-Funktion"},
    {5350, "Random-Function", "Zufallswerte-Funktion"},
};

// Runs at compile time over every row. The strict comparison also rejects duplicate ids, which
// lower_bound would otherwise hide by always returning the first of them. Example: placing 143
// before 142 makes the check at i of the later row fail and stops the build.
constexpr bool rowsAreSound()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].english.empty() || kRows[i].german.empty())
            return false;
        if (i > 0 && kRows[i - 1].id >= kRows[i].id)
            return false;
    }
    return true;
}
// Lookups rely on the order; an empty caption is always a slip in the table.
static_assert(rowsAreSound(), "string table rows must be in strictly ascending id order and not empty");

// The owning copy of a Row; text() returns references to these strings.
struct Entry {
    int id;
    std::string english;
    std::string german;
};

// The callers get references, so the texts live in strings built once and never changed.
const std::vector<Entry>& entries()
{
    // A function-local static is built exactly once, even when several threads call entries() at
    // the same moment. Nothing modifies the vector afterwards, so references into it never dangle.
    static const std::vector<Entry> table = [] {
        std::vector<Entry> built;
        // Reserving the full size avoids reallocation while the vector fills.
        built.reserve(std::size(kRows));
        for (const Row& row : kRows)
            built.push_back({row.id, std::string(row.english), std::string(row.german)});
        return built;
    }();
    return table;
}

// lower_bound relies on the ascending order that the static_assert guarantees. It yields the first
// entry whose id is not below the wanted one, so the equality test is needed for ids in the gaps:
// find(155) lands on the entry for 200 and returns nullptr.
const Entry* find(int id)
{
    const auto& table = entries();
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const Entry& entry, int wanted) { return entry.id < wanted; });
    return it != table.end() && it->id == id ? &*it : nullptr;
}

// Initialised on the first call to language() or setLanguage(), so the environment is read at that
// moment and never again. Relaxed ordering is enough because only the value itself is shared and
// no other data is published with it.
std::atomic<Language>& currentLanguage()
{
    static std::atomic<Language> current{StringTable::languageFromEnvironment()};
    return current;
}

// Lowers only the ASCII letters A to Z; every other byte, including the parts of UTF-8 characters,
// must match exactly. The size test comes first so std::equal never reads past the end of b.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// "12.5" or "-0.25": digits, one point with digits on both sides, maybe a minus sign first.
bool isDecimalNumber(std::string_view text)
{
    // The sign is dropped before the check, so "-0.25" is tested as "0.25"; a lone "-" leaves an
    // empty text and fails.
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const auto point = text.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Only the first point splits the text, so "1.2.3" fails because "2.3" is not all digits.
    // "12", ".5" and "5." also fail, since one side would be missing or empty.
    return point != std::string_view::npos && digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

bool isSet(const char* value)
{
    // As with the C library's locale rules, an empty variable counts as unset.
    return value != nullptr && *value != '\0';
}

} // namespace

// Reads the current language once per call; a concurrent setLanguage takes effect on the next
// call.
const std::string& StringTable::text(int id)
{
    return text(id, language());
}

const std::string& StringTable::text(int id, Language language)
{
    // The reference that follows points into the static table, so callers may keep it for the life
    // of the program.
    const Entry* entry = find(id);
    if (entry == nullptr)
        throw RuntimeError(kResourceNotFound, kRuntimeErrorSource,
                           "Resource with identifier '" + std::to_string(id) + "' not found");
    // Any language other than German falls back to English.
    return language == Language::German ? entry->german : entry->english;
}

// Example: id 803 in German with {"12.5"} gives "Andere Prozesse haben während dieses Tests 12,5 %
// …". Each placeholder is replaced by an argument that is appended without being scanned again, so
// a "%2" inside an argument stays literal.
std::string StringTable::format(int id, const std::vector<std::string>& arguments, Language language)
{
    const std::string& pattern = text(id, language);
    std::string result;
    // The result is usually at least as long as the pattern, so this saves most reallocations.
    result.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '\0' stands for "no next character", so a '%' at the end of the pattern is copied as
        // it is, as in "±%1%" of id 405.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A '%' is copied literally unless the next character is 1 to 9 and that many arguments
        // exist. With one argument, "%2" therefore stays in the output, and "%0" or "%%" is never
        // treated as a placeholder.
        if (pattern[i] != '%' || next < '1' || next > '9' || static_cast<std::size_t>(next - '1') >= arguments.size()) {
            result += pattern[i];
            continue;
        }
        // A copy, so the decimal comma below never changes the caller's vector.
        std::string argument = arguments[static_cast<std::size_t>(next - '1')];
        // Only a plain decimal passes isDecimalNumber, so "1,000" or "3" keep their characters,
        // while "-0.25" becomes "-0,25".
        if (language == Language::German && isDecimalNumber(argument))
            std::replace(argument.begin(), argument.end(), '.', ',');
        result += argument;
        // Skips the digit that was just consumed with the '%'.
        ++i;
    }
    return result;
}

bool StringTable::contains(int id)
{
    return find(id) != nullptr;
}

// Built from kRows in table order, which the static_assert proves ascending and free of
// duplicates.
std::vector<int> StringTable::ids()
{
    std::vector<int> result;
    result.reserve(std::size(kRows));
    for (const Row& row : kRows)
        result.push_back(row.id);
    return result;
}

Language StringTable::language()
{
    return currentLanguage().load(std::memory_order_relaxed);
}

void StringTable::setLanguage(Language language)
{
    // The new language applies to every later text() and format() call without a language
    // argument, in every thread.
    currentLanguage().store(language, std::memory_order_relaxed);
}

Language StringTable::languageFromEnvironment()
{
    // Reads the four variables on every call; only the initial value of the current language comes
    // from here once.
    return languageFromEnvironment(std::getenv("VELOMARK_LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"));
}

Language StringTable::languageFromEnvironment(const char* forced, const char* lcAll, const char* lcMessages,
                                              const char* lang)
{
    // A forced value that parseLanguage rejects, such as "fr", is ignored and the locale variables
    // below decide.
    if (isSet(forced)) {
        if (auto parsed = parseLanguage(forced))
            return *parsed;
    }
    // The first variable that is set decides, even when it does not start with "de". Example:
    // LC_ALL="C" and LANG="de_DE.UTF-8" give English, because LC_ALL is checked first.
    for (const char* locale : {lcAll, lcMessages, lang}) {
        if (isSet(locale))
            return std::string_view(locale).starts_with("de") ? Language::German : Language::English;
    }
    return Language::English;
}

std::optional<Language> StringTable::parseLanguage(std::string_view name)
{
    // Only these four spellings are accepted, in any letter case; "en_US" or "deutsch" give
    // std::nullopt.
    if (equalsIgnoringCase(name, "en") || equalsIgnoringCase(name, "english"))
        return Language::English;
    if (equalsIgnoringCase(name, "de") || equalsIgnoringCase(name, "german"))
        return Language::German;
    return std::nullopt;
}

} // namespace velomark
