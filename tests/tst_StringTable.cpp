/*
 * Tests a static table that maps integer ids to English and German texts. Each text is read with
 * an explicit language and through the process-wide current language. The tests also check the
 * exact ascending id list, that every text is non-empty and valid UTF-8, that unknown ids raise
 * runtime error 326, that placeholders are filled in, and how a language is picked from
 * environment values or a name. The current language is shared state: the first slot relies on
 * running before anything else reads it, and slots that change it restore it through
 * LanguageGuard.
 */
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <cstdlib>

using velomark::Language;
using velomark::RuntimeError;
using velomark::StringTable;

// Registers Language with Qt's metatype system so that languageFromEnvironment_data can declare a
// column of type Language and QFETCH can read it back.
Q_DECLARE_METATYPE(velomark::Language)

namespace {

// Copies exactly text.size() bytes, so embedded zero bytes are kept and QCOMPARE checks and prints
// the whole text byte for byte.
QByteArray bytes(const std::string& text)
{
    // std::string sizes are unsigned size_t, while QByteArray takes a signed qsizetype, hence the
    // cast.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A default-constructed QByteArray is null and becomes nullptr, which means "variable unset".
// QByteArray("") is empty but not null and yields a pointer to an empty string, which the "empty
// LC_ALL is unset" row depends on.
const char* orNull(const QByteArray& value)
{
    return value.isNull() ? nullptr : value.constData();
}

// Restores the process-wide language however a test ends.
struct LanguageGuard {
    // The language is captured when the guard is constructed, so the guard must be declared before
    // any setLanguage call it is meant to undo.
    Language saved = StringTable::language();
    // The destructor also runs when a failing QCOMPARE returns early from the slot, so later slots
    // never inherit a changed language.
    ~LanguageGuard() { StringTable::setLanguage(saved); }
};

} // namespace

// QtTest runs private slots in the order they are declared. The first slot depends on this,
// because no other slot may read the current language before it.
class TestStringTable : public QObject {
    Q_OBJECT
private slots:
    // Must run first: the current language is taken from the environment on first use.
    void initialLanguageComesFromEnvironment()
    {
        // The variable must be set before the very first call to StringTable::language(). The
        // value is lower case, and parseLanguage accepts any case of "german".
        qputenv("VELOMARK_LANGUAGE", "german");
        const Language initial = StringTable::language();
        // The variable is removed before the comparison, so a failing QCOMPARE, which returns at
        // once, cannot leave it set for the rest of the process.
        qunsetenv("VELOMARK_LANGUAGE");
        QCOMPARE(initial, Language::German);
    }

    // Sample ids are taken from each id range. Both expected columns hold UTF-8 bytes and are
    // compared raw, so the umlauts and ß in these literals must be encoded exactly as in the
    // table.
    void texts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QByteArray>("german");

        // Some ids have the same text in both languages, such as 101, 150 and 611. This shows that
        // identical entries are looked up per language and are not merged.
        QTest::newRow("caption") << 101 << QByteArray("Velomark") << QByteArray("Velomark");
        QTest::newRow("crypt menu") << 126 << QByteArray("Only Crypt Tests")
                                    << QByteArray("Nur Verschlüsselungs Tests");
        QTest::newRow("class priority first") << 134 << QByteArray("Real-Time") << QByteArray("Echtzeit");
        QTest::newRow("class priority third") << 136 << QByteArray("Above Normal") << QByteArray("Über Normal");
        QTest::newRow("class priority last") << 139 << QByteArray("Idle") << QByteArray("Leerlauf");
        QTest::newRow("thread priority first") << 141 << QByteArray("Highest") << QByteArray("Höchste");
        QTest::newRow("thread priority fifth") << 145 << QByteArray("Time Critical") << QByteArray("Zeitkritisch");
        QTest::newRow("thread priority last") << 147 << QByteArray("Lowest") << QByteArray("Niedrigste");
        QTest::newRow("help menu") << 150 << QByteArray("?") << QByteArray("?");
        QTest::newRow("about") << 153 << QByteArray("About") << QByteArray("Info");
        QTest::newRow("all option") << 301 << QByteArray("All Tests") << QByteArray("Alle Tests");
        QTest::newRow("compress option") << 302 << QByteArray("Only Compress Tests")
                                         << QByteArray("Kompressions Tests");
        QTest::newRow("convert option") << 303 << QByteArray("Only Convert Tests") << QByteArray("Umwandlungs Tests");
        QTest::newRow("crypt option") << 304 << QByteArray("Only Crypt Tests") << QByteArray("Verschlüsselungs Tests");
        QTest::newRow("math option") << 305 << QByteArray("Only Math Tests") << QByteArray("Mathematik Tests");
        QTest::newRow("vb option") << 306 << QByteArray("Only VB Tests") << QByteArray("VB Tests");
        QTest::newRow("time column") << 401 << QByteArray("Testtime") << QByteArray("Testzeit");
        QTest::newRow("running") << 500 << QByteArray("Benchmark is running") << QByteArray("Benchmark läuft");
        QTest::newRow("remaining all") << 503 << QByteArray("Remaining Time (All Tests)")
                                       << QByteArray("Verbleibende Zeit (Gesamte Tests)");
        QTest::newRow("compression") << 1000 << QByteArray("Compression") << QByteArray("Kompression");
        QTest::newRow("binary denary") << 2150 << QByteArray("Convert BINARY <-> DENARY")
                                       << QByteArray("Umwandlung Binär <-> Dezimal");
        QTest::newRow("math category") << 4000 << QByteArray("Mathmatics") << QByteArray("Mathematik");
        QTest::newRow("random") << 5350 << QByteArray("Random-Function") << QByteArray("Zufallswerte-Funktion");
        // Machine description, export and info dialogs
        QTest::newRow("no information") << 204 << QByteArray("None") << QByteArray("Keine Informationen verfügbar");
        QTest::newRow("finished") << 504 << QByteArray("Benchmark finished") << QByteArray("Benchmark beendet");
        QTest::newRow("info caption") << 102 << QByteArray("Info about Velomark") << QByteArray("Info über Velomark");
        QTest::newRow("sysinfo button") << 202 << QByteArray("System-Info") << QByteArray("Systeminformationen");
        QTest::newRow("close button") << 203 << QByteArray("Close") << QByteArray("Schließen");
        QTest::newRow("export caption") << 600 << QByteArray("Export Results") << QByteArray("Ergebnisse exportieren");
        QTest::newRow("options frame") << 601 << QByteArray("Options") << QByteArray("Optionen");
        QTest::newRow("anonymous") << 602 << QByteArray("Stay anonymous") << QByteArray("Anonym bleiben");
        QTest::newRow("system info frame") << 603 << QByteArray("System Info") << QByteArray("Systeminformationen");
        QTest::newRow("os node") << 604 << QByteArray("Operating System") << QByteArray("Betriebssystem");
        QTest::newRow("cpu node") << 605 << QByteArray("Processor Information") << QByteArray("Prozessorinformationen");
        QTest::newRow("memory node") << 606 << QByteArray("Memory Information") << QByteArray("Speicherinformationen");
        QTest::newRow("graphic node") << 607 << QByteArray("Graphic Information") << QByteArray("Grafikinformationen");
        QTest::newRow("hdd node") << 608 << QByteArray("Harddisk Information")
                                  << QByteArray("Festplatteninformationen");
        QTest::newRow("cd node") << 609 << QByteArray("CD-ROM/DVD Information")
                                 << QByteArray("CD-ROM/DVD-Informationen");
        QTest::newRow("username") << 610 << QByteArray("Username:") << QByteArray("Benutzername:");
        QTest::newRow("email") << 611 << QByteArray("E-Mail:") << QByteArray("E-Mail:");
        QTest::newRow("export button") << 612 << QByteArray("Export") << QByteArray("Exportieren");
        QTest::newRow("cancel button") << 613 << QByteArray("Cancel") << QByteArray("Abbrechen");
        QTest::newRow("save preferences")
            << 614 << QByteArray("Save Preferences") << QByteArray("Einstellungen speichern");
        QTest::newRow("physical memory") << 615 << QByteArray("Physical Memory") << QByteArray("Physischer Speicher");
        QTest::newRow("pagefile") << 616 << QByteArray("Pagefile Size") << QByteArray("Auslagerungsdatei");
        QTest::newRow("virtual memory") << 617 << QByteArray("Virtual Memory") << QByteArray("Virtueller Speicher");
        QTest::newRow("import title") << 700 << QByteArray("Import Velomark Test")
                                      << QByteArray("Velomark-Test importieren");
    }
    void texts()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, english);
        QFETCH(QByteArray, german);

        // The overloads that take a language must not depend on the current language, which these
        // two calls have not set.
        QCOMPARE(bytes(StringTable::text(id, Language::English)), english);
        QCOMPARE(bytes(StringTable::text(id, Language::German)), german);

        LanguageGuard guard;
        // The language is switched to German and then back to English, so text(id) is shown to
        // follow the current language in both directions, not just to return a default.
        StringTable::setLanguage(Language::German);
        QCOMPARE(bytes(StringTable::text(id)), german);
        StringTable::setLanguage(Language::English);
        QCOMPARE(bytes(StringTable::text(id)), english);
    }

    void idsAreAscendingAndComplete()
    {
        const std::vector<int> ids = StringTable::ids();
        // std::greater_equal finds the first neighbouring pair where a >= b. Finding none means
        // the ids rise strictly, which also rules out duplicates. For example, {101, 101} or {102,
        // 101} would be caught.
        QVERIFY(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<int>()) == ids.end());

        // Every row name of the catalogue, and every window, dialog and tree text.
        const std::vector<int> expected
            = {101,  102,  110,  111,  112,  113,  114,  115,  120,  121,  122,  123,  124,  125,  126,  127,  128,
               130,  131,  132,  133,  134,  135,  136,  137,  138,  139,  140,  141,  142,  143,  144,  145,  146,
               147,  148,  149,  150,  151,  152,  153,  154,  200,  201,  202,  203,  204,  300,  301,  302,  303,
               304,  305,  306,  350,  351,  400,  401,  402,  403,  404,  405,  406,  407,  408,  500,  501,  502,
               503,  504,  510,  511,  512,  513,  514,  515,  516,  517,  518,  519,  520,  521,  600,  601,  602,
               603,  604,  605,  606,  607,  608,  609,  610,  611,  612,  613,  614,  615,  616,  617,  620,  621,
               622,  623,  624,  625,  626,  650,  651,  652,  653,  654,  655,  656,  657,  658,  659,  660,  661,
               662,  663,  700,  800,  801,  802,  803,  804,  805,  806,  807,  808,  809,  950,  951,  952,  953,
               954,  955,  956,  957,  958,  959,  960,  961,  962,  963,  964,  965,  966,  967,  968,  969,  970,
               971,  972,  1000, 1050, 1100, 2000, 2050, 2100, 2150, 3000, 3050, 3100, 3150, 3200, 4000, 4050, 4100,
               4150, 4200, 4250, 4300, 5000, 5050, 5100, 5150, 5200, 5250, 5300, 5350};
        // This is an exact list, so adding or removing any text fails this slot until expected is
        // updated to match.
        QCOMPARE(ids, expected);
        // contains() must agree with ids() for every listed id.
        for (int id : expected)
            QVERIFY2(StringTable::contains(id), qPrintable(QString::number(id)));
    }

    void everyTextIsNonEmptyUtf8()
    {
        // Every id is checked in both languages, so a text missing from only one language column
        // is caught.
        for (int id : StringTable::ids()) {
            for (Language language : {Language::English, Language::German}) {
                const std::string& text = StringTable::text(id, language);
                QVERIFY2(!text.empty(), qPrintable(QString::number(id)));
                // A stray Latin-1 byte in the source would not survive the round trip.
                const QByteArray raw = bytes(text);
                // fromUtf8 turns each invalid sequence into U+FFFD, so converting back differs
                // from raw. The bytes survive the round trip only if they are valid UTF-8.
                QCOMPARE(QString::fromUtf8(raw).toUtf8(), raw);
                // A U+FFFD stored literally in the table round trips unchanged, so this check
                // catches what the previous one cannot.
                QVERIFY2(!QString::fromUtf8(raw).contains(QChar::ReplacementCharacter),
                         qPrintable(QString::number(id)));
            }
        }
    }

    // Ids sit just beside valid ones: 100 below 101, 129 in a gap, 810 after 809, 999 below 1000,
    // 1001 after 1000, 5351 after 5350. Negative and INT_MIN/INT_MAX values exercise any
    // arithmetic on the id.
    void unknownIdThrows326_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("zero") << 0;
        QTest::newRow("below first") << 100;
        QTest::newRow("gap in menu") << 129;
        QTest::newRow("gap between ranges") << 999;
        QTest::newRow("past the run-condition texts") << 810;
        QTest::newRow("between catalogue rows") << 1001;
        QTest::newRow("past last") << 5351;
        QTest::newRow("negative") << -101;
        QTest::newRow("int min") << INT_MIN;
        QTest::newRow("int max") << INT_MAX;
    }
    void unknownIdThrows326()
    {
        QFETCH(int, id);
        QVERIFY(!StringTable::contains(id));
        for (Language language : {Language::English, Language::German}) {
            // The try block is per language. QFAIL is reached only if text() returns normally
            // instead of throwing.
            try {
                (void)StringTable::text(id, language);
                QFAIL("no error for an unknown id");
            } catch (const RuntimeError& error) {
                QCOMPARE(error.number(), 326);
                QCOMPARE(QByteArray::fromStdString(error.source()), QByteArray("Velomark"));
                // The id is written as a signed decimal. For example, -101 gives "Resource with
                // identifier '-101' not found".
                QCOMPARE(QByteArray::fromStdString(error.description()),
                         QByteArray("Resource with identifier '" + QByteArray::number(id) + "' not found"));
            }
        }
        // The overload that uses the current language must throw for the same ids.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, (void)StringTable::text(id));
    }

    // The language column is a plain int, and format() casts it back to Language.
    void format_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("expected");
        const int en = int(Language::English);
        const int de = int(Language::German);
        // A text with no placeholders ignores any extra arguments.
        QTest::newRow("no placeholder") << 101 << QStringList{"x"} << en << QByteArray("Velomark");
        QTest::newRow("three placeholders") << 806 << QStringList{"3000", "2600", "13"} << en
                                            << QByteArray("The clock rate fell from 3000 MHz to 2600 MHz (13% lower) "
                                                          "during this test: the result may be too low.");
        // In German, an argument that is a plain decimal number gets a comma instead of a point:
        // "1.25" becomes "1,25". English leaves it unchanged, as the next row shows.
        QTest::newRow("German decimal comma") << 804 << QStringList{"1.25", "0.5"} << de
                                              << QByteArray("Andere Programme hielten die Systemlast der letzten "
                                                            "Minute beim Start bei 1,25 (über 0,5): sie können den "
                                                            "Tests Rechenzeit nehmen.");
        QTest::newRow("English keeps the point") << 804 << QStringList{"1.25", "0.5"} << en
                                                 << QByteArray("Other programs kept the load average of the last "
                                                               "minute at 1.25 at the start (above 0.5): they may "
                                                               "take processor time from the tests.");
        // This argument contains points but also letters and spaces, so it is not a plain number
        // and keeps its points even in German.
        QTest::newRow("only plain numbers get a comma") << 807 << QStringList{"VMware7.1 v2.0"} << de
                                                        << QByteArray("Velomark läuft in einer virtuellen Maschine "
                                                                      "(VMware7.1 v2.0): die Ergebnisse hängen vom "
                                                                      "Wirt und seinen anderen Gästen ab.");
        // Substitution is done in a single pass. A "%1%2" that arrives inside an argument is
        // copied as is and not expanded again.
        QTest::newRow("placeholder in an argument stays") << 802 << QStringList{"%1%2"} << en
                                                          << QByteArray("The machine runs on battery (%1%2): the "
                                                                        "processor may be held back to save power.");
        // Only one argument is given for two placeholders, so %2 is left in the output as written.
        QTest::newRow("missing argument stays visible") << 805 << QStringList{"3"} << en
                                                        << QByteArray("The processor was throttled for heat during "
                                                                      "this test (3 core and %2 package events): the "
                                                                      "result may be too low.");
    }
    void format()
    {
        QFETCH(int, id);
        QFETCH(QStringList, arguments);
        QFETCH(int, language);
        QFETCH(QByteArray, expected);
        // QString::toStdString produces UTF-8, matching the encoding of the table's texts.
        std::vector<std::string> values;
        for (const QString& argument : arguments)
            values.push_back(argument.toStdString());
        QCOMPARE(bytes(StringTable::format(id, values, static_cast<Language>(language))), expected);
    }

    void formatUnknownIdThrows326()
    {
        try {
            (void)StringTable::format(810, {"x"}, Language::English);
            QFAIL("no error for an unknown id");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), 326);
        }
    }

    // Judging by the rows, a forced value counts only if parseLanguage accepts it. After that, the
    // first non-empty value among LC_ALL, LC_MESSAGES and LANG decides. A locale starting with
    // "de" gives German, and any other value, including C and POSIX, gives English. Nothing set
    // gives English.
    void languageFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("forced");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<Language>("expected");

        const QByteArray unset;
        QTest::newRow("nothing set") << unset << unset << unset << unset << Language::English;
        QTest::newRow("LANG de_DE.UTF-8") << unset << unset << unset << QByteArray("de_DE.UTF-8") << Language::German;
        QTest::newRow("LANG de") << unset << unset << unset << QByteArray("de") << Language::German;
        QTest::newRow("LANG en_US") << unset << unset << unset << QByteArray("en_US.UTF-8") << Language::English;
        QTest::newRow("LANG fr_FR") << unset << unset << unset << QByteArray("fr_FR") << Language::English;
        QTest::newRow("LC_MESSAGES de_AT")
            << unset << unset << QByteArray("de_AT") << QByteArray("en_GB") << Language::German;
        QTest::newRow("LC_ALL beats the rest")
            << unset << QByteArray("en_US.UTF-8") << QByteArray("de_DE") << QByteArray("de_DE") << Language::English;
        // C still counts as a set value: it stops the search, so LANG's de_DE is never consulted.
        QTest::newRow("LC_ALL C") << unset << QByteArray("C") << unset << QByteArray("de_DE") << Language::English;
        QTest::newRow("LC_MESSAGES POSIX")
            << unset << unset << QByteArray("POSIX") << QByteArray("de_DE") << Language::English;
        // An empty LC_ALL is passed as a real pointer to "" and still counts as unset, so the
        // search falls through to LANG de_CH, which gives German.
        QTest::newRow("empty LC_ALL is unset")
            << unset << QByteArray("") << unset << QByteArray("de_CH") << Language::German;
        QTest::newRow("forced de") << QByteArray("de") << QByteArray("en_US") << unset << unset << Language::German;
        QTest::newRow("forced EN") << QByteArray("EN") << QByteArray("de_DE") << unset << unset << Language::English;
        QTest::newRow("forced German") << QByteArray("German") << unset << unset << unset << Language::German;
        QTest::newRow("forced english") << QByteArray("english") << unset << unset << QByteArray("de_DE")
                                        << Language::English;
        // "fr" is not a language parseLanguage knows, so the forced value is skipped and LANG
        // de_DE decides.
        QTest::newRow("forced unknown is ignored")
            << QByteArray("fr") << unset << unset << QByteArray("de_DE") << Language::German;
        QTest::newRow("forced empty is ignored")
            << QByteArray("") << unset << unset << QByteArray("de_DE") << Language::German;
    }
    void languageFromEnvironment()
    {
        QFETCH(QByteArray, forced);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(Language, expected);
        // The four values are passed as arguments rather than read from the environment. The rows
        // therefore neither touch the process environment nor change the current language.
        QCOMPARE(StringTable::languageFromEnvironment(orNull(forced), orNull(lcAll), orNull(lcMessages), orNull(lang)),
                 expected);
    }

    // The rows show a two-letter code or the English language name accepted in any case. There is
    // no trimming and no locale parsing: " de", "de_DE", "fr" and "deutsch" are rejected.
    void parseLanguage_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("expected"); // -1: not a language

        QTest::newRow("en") << QByteArray("en") << int(Language::English);
        QTest::newRow("EN") << QByteArray("EN") << int(Language::English);
        QTest::newRow("English") << QByteArray("English") << int(Language::English);
        QTest::newRow("de") << QByteArray("de") << int(Language::German);
        QTest::newRow("GERMAN") << QByteArray("GERMAN") << int(Language::German);
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("padded") << QByteArray(" de") << -1;
        QTest::newRow("locale name") << QByteArray("de_DE") << -1;
        QTest::newRow("other language") << QByteArray("fr") << -1;
        QTest::newRow("deutsch") << QByteArray("deutsch") << -1;
    }
    void parseLanguage()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, expected);
        // The view is built with an explicit size from the QByteArray, so the empty row passes a
        // zero-length view.
        const auto parsed = StringTable::parseLanguage(std::string_view(name.constData(), name.size()));
        if (expected < 0)
            QVERIFY(!parsed.has_value());
        else
            QCOMPARE(parsed, std::optional<Language>(static_cast<Language>(expected)));
    }
};

// Generates a main() that runs the slots without a GUI application, in declaration order.
QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_StringTable.moc"
