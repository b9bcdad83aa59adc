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

struct Row {
    int id;
    std::string_view english;
    std::string_view german;
};

// The whole table, in ascending id order (checked below). Ids 101 to 700 are the windows' texts,
// 1000 to 5350 the catalogue's.
constexpr Row kRows[] = {
    // Main window and info dialog captions
    {101, "Velomark", "Velomark"},
    {102, "Info about Velomark", "Info über Velomark"},
    // File menu
    {110, "File", "Datei"},
    {111, "Import", "Importieren"},
    {112, "Export", "Exportieren"},
    {113, "Close", "Beenden"},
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
    // Help menu
    {150, "?", "?"},
    {151, "Bugcenter", "Bugcenter"},
    {152, "Homepage", "Homepage"},
    {153, "About", "Info"},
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
    // Status bar
    {500, "Benchmark is running", "Benchmark läuft"},
    {501, "Benchmark stopped", "Benchmark gestoppt"},
    {502, "Remaining Time (Current Test)", "Verbleibende Zeit (Aktueller Test)"},
    {503, "Remaining Time (All Tests)", "Verbleibende Zeit (Gesamte Tests)"},
    {504, "Benchmark finished", "Benchmark beendet"},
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
    // Import dialog title
    {700, "Import Velomark Test", "Velomark-Test importieren"},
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

struct Entry {
    int id;
    std::string english;
    std::string german;
};

// The callers get references, so the texts live in strings built once and never changed.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> table = [] {
        std::vector<Entry> built;
        built.reserve(std::size(kRows));
        for (const Row& row : kRows)
            built.push_back({row.id, std::string(row.english), std::string(row.german)});
        return built;
    }();
    return table;
}

const Entry* find(int id)
{
    const auto& table = entries();
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const Entry& entry, int wanted) { return entry.id < wanted; });
    return it != table.end() && it->id == id ? &*it : nullptr;
}

std::atomic<Language>& currentLanguage()
{
    static std::atomic<Language> current{StringTable::languageFromEnvironment()};
    return current;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool isSet(const char* value)
{
    // As with the C library's locale rules, an empty variable counts as unset.
    return value != nullptr && *value != '\0';
}

} // namespace

const std::string& StringTable::text(int id)
{
    return text(id, language());
}

const std::string& StringTable::text(int id, Language language)
{
    const Entry* entry = find(id);
    if (entry == nullptr)
        throw RuntimeError(kResourceNotFound, kRuntimeErrorSource,
                           "Resource with identifier '" + std::to_string(id) + "' not found");
    return language == Language::German ? entry->german : entry->english;
}

bool StringTable::contains(int id)
{
    return find(id) != nullptr;
}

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
    currentLanguage().store(language, std::memory_order_relaxed);
}

Language StringTable::languageFromEnvironment()
{
    return languageFromEnvironment(std::getenv("VELOMARK_LANGUAGE"), std::getenv("LC_ALL"),
                                   std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language StringTable::languageFromEnvironment(const char* forced, const char* lcAll, const char* lcMessages,
                                              const char* lang)
{
    if (isSet(forced)) {
        if (auto parsed = parseLanguage(forced))
            return *parsed;
    }
    for (const char* locale : {lcAll, lcMessages, lang}) {
        if (isSet(locale))
            return std::string_view(locale).starts_with("de") ? Language::German : Language::English;
    }
    return Language::English;
}

std::optional<Language> StringTable::parseLanguage(std::string_view name)
{
    if (equalsIgnoringCase(name, "en") || equalsIgnoringCase(name, "english"))
        return Language::English;
    if (equalsIgnoringCase(name, "de") || equalsIgnoringCase(name, "german"))
        return Language::German;
    return std::nullopt;
}

} // namespace velomark
