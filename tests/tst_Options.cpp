// The command lines of velomark and velomark-cli: one option table, read
// alike by both programs, with one message per refusal.

#include "options/CommandLine.h"
#include "vocabulary/Catalogue.h"
#include "vocabulary/Version.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace velomark;

// Registers Program with Qt's meta-type system so that QTest::addColumn<Program> and QFETCH can
// carry it through the data table as a QVariant.
Q_DECLARE_METATYPE(velomark::Program)

namespace {

// The exit code column's value for a line the program goes on with.
constexpr int kGoesOn = -1;

// A parsed line in words: command, category, seconds, format, language, then
// what was given besides.
std::string summary(const CommandLine& line)
{
    // Indexed by the command's enumerator value, so this order must follow the enumeration from
    // zero. If the enumeration is reordered, every summary names the wrong command; the "cli
    // convert" row, for instance, relies on "convert" sitting at index 4.
    static const char* const kCommands[]
        = {"window", "run", "show", "sysinfo", "convert", "history", "help", "version", "compare", "report"};
    // Indexed by the format's enumerator value, so the order must follow the enumeration.
    // "markdown" at index 3 is reached only by compare, the one command whose rows accept it.
    static const char* const kFormats[] = {"table", "json", "csv", "markdown"};
    // The summary's words keep a fixed order that ignores the order of the arguments. Expected
    // answers are therefore written in this order, not in the order the options were typed.
    std::string out = kCommands[static_cast<int>(line.command)];
    // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about " " + std::string.
    out += ' ';
    // The category's short name as the Catalogue gives it, for example "all" by default or "math"
    // and "crypt" in the rows that choose them.
    out += Catalogue::selector(line.category).shortName;
    out += ' ';
    // Seconds as a whole number followed by 's', so the default minute reads "60s" and "--seconds
    // 1" reads "1s".
    out += std::to_string(line.seconds);
    out += 's';
    // The format word. Table is what a line without --format yields, as the defaults row shows.
    out += std::string(" ") + kFormats[static_cast<int>(line.format)];
    // An unset language prints " -", German prints " de", and any other language prints " en".
    // This lets a row tell "not given" apart from an explicit --language en, as the sysinfo row
    // does.
    out += !line.language ? " -" : *line.language == Language::German ? " de" : " en";
    // From here on, each piece is added only when it was given. A plain run then reads just its
    // five words, and the extras follow in this fixed order: export, anonymous, name, email, file,
    // mode, repeat, threads, pin, output.
    if (!line.exportPath.empty())
        out += " export=" + line.exportPath;
    if (line.anonymous)
        out += " anonymous";
    if (!line.name.empty())
        out += " name=" + line.name;
    if (!line.email.empty())
        out += " email=" + line.email;
    if (!line.showPath.empty())
        out += " file=" + line.showPath;
    // Only precise mode is printed. Classic is the default and prints nothing, which is why "cli
    // classic mode said" ends without a mode word.
    if (line.mode == RunMode::Precise)
        out += " precise";
    // Zero means no --repeat was given. An explicit "--repeat 1" still shows as "repeat=1", even
    // in classic mode.
    if (line.repeats != 0)
        out += " repeat=" + std::to_string(line.repeats);
    // The kAllThreads value prints as "all" and any other count as its number. With "--threads 1
    // --threads 1024" only 1024 appears, because the later option replaced the earlier one.
    if (line.threads)
        out += *line.threads == CommandLine::kAllThreads ? " threads=all" : " threads=" + std::to_string(*line.threads);
    // The pin switch, printed after threads whatever order it was typed in, as "cli precise in
    // every processor, pinned" shows.
    if (line.pin)
        out += " pin";
    if (!line.outputPath.empty())
        out += " output=" + line.outputPath;
    // Convert's two files are printed together, and the target appears only when a source was
    // read.
    if (!line.convertFrom.empty())
        out += " from=" + line.convertFrom + " to=" + line.convertTo;
    // History's positional words are added in the order action, run, file, and each empty one is
    // skipped. "history export @last x.json" gives " export @last x.json", and a bare "history"
    // adds nothing.
    for (const std::string* word : {&line.historyAction, &line.historyRun, &line.historyFile})
        if (!word->empty())
            out += " " + *word;
    // The items of compare and report keep the order in which they were given, each prefixed
    // "item=".
    for (const std::string& item : line.items)
        out += " item=" + item;
    // The HTML path comes after all items. A report with --html between its items therefore still
    // lists both items first.
    if (!line.htmlPath.empty())
        out += " html=" + line.htmlPath;
    return out;
}

// The description of one option in a usage: its line and the indented ones after it.
std::string describedIn(const std::string& usage, const std::string& name)
{
    // The leading newline and trailing space match an option only where it starts a line of the
    // description column. The synopsis lines start with two spaces, so they never match. When a
    // name starts two such lines, as "--format" does in velomark-cli's usage, this finds the first
    // one.
    const std::size_t start = usage.find("\n" + name + " ");
    // An absent option yields an empty string, which windowUsage checks for so that two missing
    // descriptions cannot compare equal.
    if (start == std::string::npos)
        return {};
    // end begins at the option's first character, just past the newline that was found.
    std::size_t end = start + 1;
    // Each pass moves end just past the next newline. The loop goes on while the following line
    // begins with a space, which is how the usage marks a continuation. "--mode", for example,
    // gathers its own line and three indented ones.
    do
        end = usage.find('\n', end) + 1;
    while (end < usage.size() && usage[end] == ' ');
    // Returns the text from the option's name through the newline that ends its last continuation
    // line, with the leading newline left out.
    return usage.substr(start + 1, end - start - 1);
}

} // namespace

// A data-driven test: readsCommandLines checks one argument list per row, cliUsage pins the whole
// velomark-cli usage text, and windowUsage checks the window's usage against it.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    // Each row: the program, its arguments, and either kGoesOn with the
    // parsed line in words, or the exit code with the first line printed.
    void readsCommandLines_data()
    {
        // Columns, in order: which program reads the line, its arguments without the program name,
        // kGoesOn or the expected exit code, and the expected summary or first printed line.
        QTest::addColumn<Program>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("answer");
        // Short aliases keep the many rows below on fewer lines.
        const Program cli = Program::Cli;
        const Program window = Program::Window;
        // The expected version lines are built from versionText(), so these rows hold whatever
        // version the build carries.
        const QString cliVersion = QString::fromStdString("velomark-cli " + versionText());
        const QString windowVersion = QString::fromStdString("velomark " + versionText());

        // velomark-cli: what it goes on with.
        QTest::newRow("cli run, defaults") << cli << QStringList{"run"} << kGoesOn << "run all 60s table -";
        // The same options accept both "--opt value" and "--opt=value".
        QTest::newRow("cli run, every option")
            << cli << QStringList{"run", "--category", "math", "--seconds=1", "--format", "json", "--language", "de"}
            << kGoesOn << "run math 1s json de";
        // Language names are accepted spelled out and in capitals. Compare "cli unknown mode",
        // where "Precise" is refused because mode words must match exactly.
        QTest::newRow("cli language spelled out")
            << cli << QStringList{"run", "--language=GERMAN"} << kGoesOn << "run all 60s table de";
        // An e-mail address alone is enough of a user for --export.
        QTest::newRow("cli export with an address")
            << cli << QStringList{"run", "--category", "crypt", "--export", "/tmp/r.ptr", "--email", "a@b.example"}
            << kGoesOn << "run crypt 60s table - export=/tmp/r.ptr email=a@b.example";
        QTest::newRow("cli export anonymous") << cli << QStringList{"run", "--export=r.ptr", "--anonymous"} << kGoesOn
                                              << "run all 60s table - export=r.ptr anonymous";
        // Precise mode may write --output, though not --export, as "cli precise export" shows. A
        // name given with --output is kept.
        QTest::newRow("cli output with a name")
            << cli << QStringList{"run", "--mode", "precise", "--output", "r.json", "--name", "Ann"} << kGoesOn
            << "run all 60s table - name=Ann precise output=r.json";
        QTest::newRow("cli output, short calls") << cli << QStringList{"run", "--seconds", "1", "--output=r.json"}
                                                 << kGoesOn << "run all 1s table - output=r.json";
        // Convert takes exactly two positional files; "cli convert, one file" and "three files"
        // are refused.
        QTest::newRow("cli convert") << cli << QStringList{"convert", "a.ptr", "b.json"} << kGoesOn
                                     << "convert all 60s table - from=a.ptr to=b.json";
        QTest::newRow("cli history") << cli << QStringList{"history"} << kGoesOn << "history all 60s table -";
        QTest::newRow("cli history export") << cli << QStringList{"history", "export", "@last", "x.json"} << kGoesOn
                                            << "history all 60s table - export @last x.json";
        QTest::newRow("cli history delete")
            << cli << QStringList{"history", "delete", "12"} << kGoesOn << "history all 60s table - delete 12";
        QTest::newRow("cli precise mode") << cli << QStringList{"run", "--mode", "precise", "--category", "math"}
                                          << kGoesOn << "run math 60s table - precise";
        // The options may come in any order: --repeat before --mode precise is accepted. The mode
        // checks therefore run after the whole line has been read.
        QTest::newRow("cli precise mode, repeats first")
            << cli << QStringList{"run", "--repeat=5", "--seconds", "2", "--mode=precise", "--format", "json"}
            << kGoesOn << "run all 2s json - precise repeat=5";
        // 1000 is the highest accepted repeat count; "cli repeat too many" refuses 1001.
        QTest::newRow("cli precise mode, most repeats")
            << cli << QStringList{"run", "--mode", "precise", "--repeat", "1000"} << kGoesOn
            << "run all 60s table - precise repeat=1000";
        QTest::newRow("cli precise in threads")
            << cli << QStringList{"run", "--mode", "precise", "--threads", "2", "--category", "crypt"} << kGoesOn
            << "run crypt 60s table - precise threads=2";
        QTest::newRow("cli precise in every processor, pinned")
            << cli << QStringList{"run", "--pin", "--threads=all", "--mode=precise"} << kGoesOn
            << "run all 60s table - precise threads=all pin";
        // A repeated option keeps its last value, and a repeat count of 1 is allowed with
        // --threads. Only counts above 1 clash with threads.
        QTest::newRow("cli precise in one thread, most threads last")
            << cli << QStringList{"run", "--mode", "precise", "--threads", "1", "--threads", "1024", "--repeat", "1"}
            << kGoesOn << "run all 60s table - precise repeat=1 threads=1024";
        // Saying classic outright with "--repeat 1" goes on, because the classic-mode refusal
        // covers only counts above 1.
        QTest::newRow("cli classic mode said") << cli << QStringList{"run", "--mode", "classic", "--repeat", "1"}
                                               << kGoesOn << "run all 60s table - repeat=1";
        QTest::newRow("cli show") << cli << QStringList{"show", "r.ptr", "--format", "csv"} << kGoesOn
                                  << "show all 60s csv - file=r.ptr";
        // A positional file may come after the options as well as before them.
        QTest::newRow("cli show, file last")
            << cli << QStringList{"show", "--format=json", "r.ptr"} << kGoesOn << "show all 60s json - file=r.ptr";
        QTest::newRow("cli compare") << cli << QStringList{"compare", "a.json", "@last", "c.ptr"} << kGoesOn
                                     << "compare all 60s table - item=a.json item=@last item=c.ptr";
        // Options may sit between positional items without ending the item list.
        QTest::newRow("cli compare, markdown between the items")
            << cli << QStringList{"compare", "@1", "--format", "markdown", "@2"} << kGoesOn
            << "compare all 60s markdown - item=@1 item=@2";
        // --html, too, may separate report items.
        QTest::newRow("cli report") << cli << QStringList{"report", "a.json", "--html", "r.html", "b.json"} << kGoesOn
                                    << "report all 60s table - item=a.json item=b.json html=r.html";
        QTest::newRow("cli report, one result") << cli << QStringList{"report", "--html=r.html", "@last"} << kGoesOn
                                                << "report all 60s table - item=@last html=r.html";
        // sysinfo keeps a given --language; "cli format for sysinfo" shows it takes no --format.
        QTest::newRow("cli sysinfo") << cli << QStringList{"sysinfo", "--language", "en"} << kGoesOn
                                     << "sysinfo all 60s table en";

        // velomark-cli: help and version.
        QTest::newRow("cli --help") << cli << QStringList{"--help"} << 0 << "Usage:";
        QTest::newRow("cli -h before a command") << cli << QStringList{"-h", "run"} << 0 << "Usage:";
        QTest::newRow("cli help word") << cli << QStringList{"help"} << 0 << "Usage:";
        // Help stops the reading: the unknown --fast after it is never looked at. Contrast "cli
        // refusal before help", where --fast comes first and wins, because arguments are read left
        // to right.
        QTest::newRow("cli help ends the reading") << cli << QStringList{"run", "--help", "--fast"} << 0 << "Usage:";
        QTest::newRow("cli -h after show") << cli << QStringList{"show", "-h"} << 0 << "Usage:";
        QTest::newRow("cli --version") << cli << QStringList{"--version"} << 0 << cliVersion;

        // velomark-cli: refusals.
        QTest::newRow("cli no command") << cli << QStringList{} << 2 << "velomark-cli: no command given";
        QTest::newRow("cli unknown command")
            << cli << QStringList{"walk"} << 2 << "velomark-cli: unknown command 'walk'";
        // The first argument is always taken as the command word, so an option in first place is
        // reported as an unknown command.
        QTest::newRow("cli option for a command")
            << cli << QStringList{"--language", "de"} << 2 << "velomark-cli: unknown command '--language'";
        QTest::newRow("cli unknown option")
            << cli << QStringList{"run", "--fast"} << 2 << "velomark-cli: unknown option '--fast'";
        QTest::newRow("cli refusal before help")
            << cli << QStringList{"run", "--fast", "--help"} << 2 << "velomark-cli: unknown option '--fast'";
        // --version is recognised only in place of a command; after one it is just an unknown
        // option.
        QTest::newRow("cli version after a command")
            << cli << QStringList{"run", "--version"} << 2 << "velomark-cli: unknown option '--version'";
        // The message lists every category word the program accepts.
        QTest::newRow("cli unknown category")
            << cli << QStringList{"run", "--category", "io"} << 2
            << "velomark-cli: unknown category 'io' (use all, compress, convert, crypt, math or vb)";
        // --seconds accepts whole numbers from 1 to 60 only. The four rows here show that zero,
        // 61, a trailing unit ("5s") and an empty value after "=" all draw the same message, with
        // the value quoted.
        QTest::newRow("cli seconds zero") << cli << QStringList{"run", "--seconds", "0"} << 2
                                          << "velomark-cli: --seconds takes a whole number from 1 to 60, not '0'";
        QTest::newRow("cli seconds too many") << cli << QStringList{"run", "--seconds", "61"} << 2
                                              << "velomark-cli: --seconds takes a whole number from 1 to 60, not '61'";
        QTest::newRow("cli seconds not a number")
            << cli << QStringList{"run", "--seconds", "5s"} << 2
            << "velomark-cli: --seconds takes a whole number from 1 to 60, not '5s'";
        QTest::newRow("cli seconds empty") << cli << QStringList{"run", "--seconds="} << 2
                                           << "velomark-cli: --seconds takes a whole number from 1 to 60, not ''";
        // An option that needs a value but ends the line is refused by name.
        QTest::newRow("cli missing value")
            << cli << QStringList{"run", "--format"} << 2 << "velomark-cli: option --format needs a value";
        // run's format list has no markdown; "cli markdown for run" confirms that only compare
        // offers it.
        QTest::newRow("cli unknown format") << cli << QStringList{"run", "--format", "xml"} << 2
                                            << "velomark-cli: unknown format 'xml' (use table, json or csv)";
        QTest::newRow("cli unknown mode") << cli << QStringList{"run", "--mode", "Precise"} << 2
                                          << "velomark-cli: unknown mode 'Precise' (use classic or precise)";
        QTest::newRow("cli mode without a value")
            << cli << QStringList{"run", "--mode"} << 2 << "velomark-cli: option --mode needs a value";
        QTest::newRow("cli repeat zero") << cli << QStringList{"run", "--mode", "precise", "--repeat", "0"} << 2
                                         << "velomark-cli: --repeat takes a whole number from 1 to 1000, not '0'";
        QTest::newRow("cli repeat too many")
            << cli << QStringList{"run", "--mode", "precise", "--repeat=1001"} << 2
            << "velomark-cli: --repeat takes a whole number from 1 to 1000, not '1001'";
        // Classic mode with more than one repeat is refused, even when classic is given after
        // precise, as the next row shows: the last --mode given decides.
        QTest::newRow("cli repeat in classic mode")
            << cli << QStringList{"run", "--repeat", "3"} << 2
            << "velomark-cli: --repeat above 1 needs --mode precise: a classic call runs once and its count is the "
               "benchmark's result";
        QTest::newRow("cli repeat, classic said last")
            << cli << QStringList{"run", "--mode", "precise", "--repeat", "3", "--mode", "classic"} << 2
            << "velomark-cli: --repeat above 1 needs --mode precise: a classic call runs once and its count is the "
               "benchmark's result";
        // --threads accepts 1 to 1024 or exactly the lower-case word all. The rows refuse 0, 1025
        // and "All".
        QTest::newRow("cli threads zero")
            << cli << QStringList{"run", "--mode", "precise", "--threads", "0"} << 2
            << "velomark-cli: --threads takes a whole number from 1 to 1024 or all, not '0'";
        QTest::newRow("cli threads too many")
            << cli << QStringList{"run", "--mode", "precise", "--threads=1025"} << 2
            << "velomark-cli: --threads takes a whole number from 1 to 1024 or all, not '1025'";
        QTest::newRow("cli threads word")
            << cli << QStringList{"run", "--mode", "precise", "--threads", "All"} << 2
            << "velomark-cli: --threads takes a whole number from 1 to 1024 or all, not 'All'";
        QTest::newRow("cli threads without a value") << cli << QStringList{"run", "--mode", "precise", "--threads"} << 2
                                                     << "velomark-cli: option --threads needs a value";
        // Threads and pin are precise-mode options; classic mode refuses both with a reason.
        QTest::newRow("cli threads in classic mode")
            << cli << QStringList{"run", "--threads", "2"} << 2
            << "velomark-cli: --threads needs --mode precise: a classic call counts in one thread";
        QTest::newRow("cli pin in classic mode")
            << cli << QStringList{"run", "--pin"} << 2
            << "velomark-cli: --pin needs --mode precise: a classic call counts in one thread";
        // --pin without --threads has nothing to bind and is refused.
        QTest::newRow("cli pin without threads")
            << cli << QStringList{"run", "--mode", "precise", "--pin"} << 2
            << "velomark-cli: --pin binds the workers of --threads; give --threads too";
        // Threads and repeats above 1 exclude each other even in precise mode.
        QTest::newRow("cli threads with repeats")
            << cli << QStringList{"run", "--mode", "precise", "--threads", "2", "--repeat", "3"} << 2
            << "velomark-cli: --repeat above 1 does not go with --threads: a multi-core call is measured once";
        // Options belong to commands: --threads is simply unknown after show.
        QTest::newRow("cli threads after show")
            << cli << QStringList{"show", "r.ptr", "--threads", "2"} << 2 << "velomark-cli: unknown option '--threads'";
        // Precise mode and --export exclude each other, even with a user given.
        QTest::newRow("cli precise export")
            << cli << QStringList{"run", "--mode", "precise", "--export", "r.ptr", "--name", "Ann"} << 2
            << "velomark-cli: --export writes classic counts; a precise run's rates do not go into a result file";
        QTest::newRow("cli mode for show")
            << cli << QStringList{"show", "r.ptr", "--mode", "precise"} << 2 << "velomark-cli: unknown option '--mode'";
        QTest::newRow("cli unknown language") << cli << QStringList{"run", "--language", "fr"} << 2
                                              << "velomark-cli: unknown language 'fr' (use en or de)";
        // A switch takes no value, and the whole "--anonymous=yes" is reported as one unknown
        // option.
        QTest::newRow("cli switch with a value") << cli << QStringList{"run", "--export", "r.ptr", "--anonymous=yes"}
                                                 << 2 << "velomark-cli: unknown option '--anonymous=yes'";
        // --export needs a user of some kind. The next row shows that a name made only of spaces
        // counts as none.
        QTest::newRow("cli export without a user")
            << cli << QStringList{"run", "--export", "r.ptr"} << 2
            << "velomark-cli: Please select a Username. (--name, --email or --anonymous)";
        QTest::newRow("cli export with a blank name")
            << cli << QStringList{"run", "--export", "r.ptr", "--name", " "} << 2
            << "velomark-cli: Please select a Username. (--name, --email or --anonymous)";
        // --anonymous together with a name is refused as contradictory.
        QTest::newRow("cli anonymous and a name")
            << cli << QStringList{"run", "--export", "r.ptr", "--anonymous", "--name", "Ann"} << 2
            << "velomark-cli: --anonymous leaves out the name and the e-mail address; give one or the other";
        // --name and --email need --export or --output. --anonymous needs --export alone, as the
        // next row shows.
        QTest::newRow("cli name without export") << cli << QStringList{"run", "--name", "Ann"} << 2
                                                 << "velomark-cli: --anonymous, --name and --email go with --export "
                                                    "(--name and --email also with --output)";
        QTest::newRow("cli anonymous with output only")
            << cli << QStringList{"run", "--output", "r.json", "--anonymous"} << 2
            << "velomark-cli: --anonymous, --name and --email go with --export (--name and --email also with --output)";
        QTest::newRow("cli convert, one file") << cli << QStringList{"convert", "a.ptr"} << 2
                                               << "velomark-cli: convert needs a result file and the document to write";
        QTest::newRow("cli convert, three files")
            << cli << QStringList{"convert", "a.ptr", "b.json", "c"} << 2 << "velomark-cli: extra argument 'c'";
        // History accepts only the four actions named, and each takes a fixed number of words
        // after it; the following rows refuse too few and too many.
        QTest::newRow("cli history, unknown action") << cli << QStringList{"history", "drop", "3"} << 2
                                                     << "velomark-cli: unknown history action 'drop' (use list, show, "
                                                        "export or delete)";
        QTest::newRow("cli history show without a run") << cli << QStringList{"history", "show"} << 2
                                                        << "velomark-cli: history show needs a run (12, @12 or @last)";
        QTest::newRow("cli history export without a file") << cli << QStringList{"history", "export", "@last"} << 2
                                                           << "velomark-cli: history export needs the file to write";
        QTest::newRow("cli history delete, a file after it")
            << cli << QStringList{"history", "delete", "3", "x.json"} << 2 << "velomark-cli: extra argument 'x.json'";
        QTest::newRow("cli history list, a run after it")
            << cli << QStringList{"history", "list", "3"} << 2 << "velomark-cli: extra argument '3'";
        // Compare needs at least two items, and the next row shows that an empty item is refused.
        QTest::newRow("cli compare, one result")
            << cli << QStringList{"compare", "a.json"} << 2
            << "velomark-cli: compare needs two results or more (files, @12 or @last)";
        QTest::newRow("cli compare, empty item") << cli << QStringList{"compare", "a.json", ""} << 2
                                                 << "velomark-cli: a result needs a file or a run (@12, @last), not an "
                                                    "empty name";
        QTest::newRow("cli markdown for run") << cli << QStringList{"run", "--format", "markdown"} << 2
                                              << "velomark-cli: unknown format 'markdown' (use table, json or csv)";
        // --html belongs to report only.
        QTest::newRow("cli html for compare") << cli << QStringList{"compare", "a", "b", "--html", "r.html"} << 2
                                              << "velomark-cli: unknown option '--html'";
        // A report needs both --html and at least one item; each missing part has its own message.
        QTest::newRow("cli report without html") << cli << QStringList{"report", "a.json"} << 2
                                                 << "velomark-cli: report needs --html FILE, the page to write";
        QTest::newRow("cli report without results")
            << cli << QStringList{"report", "--html", "r.html"} << 2
            << "velomark-cli: report needs one result or more (files, @12 or @last)";
        QTest::newRow("cli report, format") << cli << QStringList{"report", "a", "--html", "r", "--format", "csv"} << 2
                                            << "velomark-cli: unknown option '--format'";
        QTest::newRow("cli show without a file")
            << cli << QStringList{"show", "--format", "json"} << 2 << "velomark-cli: show needs a result file";
        QTest::newRow("cli show, two files")
            << cli << QStringList{"show", "a.ptr", "b.ptr"} << 2 << "velomark-cli: extra argument 'b.ptr'";
        // Show refuses an empty file name separately from a missing one.
        QTest::newRow("cli show, empty file name")
            << cli << QStringList{"show", ""} << 2 << "velomark-cli: show needs a file, not an empty name";
        // run takes no positional words; a category must come through --category.
        QTest::newRow("cli run, a word") << cli << QStringList{"run", "math"} << 2
                                         << "velomark-cli: extra argument 'math'";
        // Nothing may follow --version.
        QTest::newRow("cli --version, a word after it")
            << cli << QStringList{"--version", "extra"} << 2 << "velomark-cli: extra argument 'extra'";
        // An empty value after "--export=" is refused, with --anonymous given so that this check
        // is the one reached.
        QTest::newRow("cli export, empty file name") << cli << QStringList{"run", "--export=", "--anonymous"} << 2
                                                     << "velomark-cli: --export needs a file, not an empty name";
        // A result file has no duration: its counts are one-minute ones.
        QTest::newRow("cli export of short calls")
            << cli << QStringList{"run", "--seconds", "1", "--export", "a.ptr", "--anonymous"} << 2
            << "velomark-cli: --export writes one-minute counts only; leave out --seconds (not 1)";
        // 59 seconds is refused just as 1 is. The next row shows that an explicit 60 is accepted.
        QTest::newRow("cli export of 59-second calls")
            << cli << QStringList{"run", "--export", "a.ptr", "--name", "Ann", "--seconds=59"} << 2
            << "velomark-cli: --export writes one-minute counts only; leave out --seconds (not 59)";
        QTest::newRow("cli export at the minute")
            << cli << QStringList{"run", "--seconds", "60", "--export", "a.ptr", "--anonymous"} << kGoesOn
            << "run all 60s table - export=a.ptr anonymous";
        // --seconds belongs to run and the window; show does not know it.
        QTest::newRow("cli seconds for show")
            << cli << QStringList{"show", "r.ptr", "--seconds", "5"} << 2 << "velomark-cli: unknown option '--seconds'";
        QTest::newRow("cli format for sysinfo")
            << cli << QStringList{"sysinfo", "--format", "json"} << 2 << "velomark-cli: unknown option '--format'";

        // velomark: what it goes on with; Qt's arguments and words are Qt's.
        QTest::newRow("window, defaults") << window << QStringList{} << kGoesOn << "window all 60s table -";
        QTest::newRow("window, its options")
            << window << QStringList{"--seconds", "5", "--language", "de"} << kGoesOn << "window all 5s table de";
        // Qt's own options, such as -platform, -style and -stylesheet, are passed over together
        // with their values, while the program's own --seconds between them is still read.
        QTest::newRow("window, Qt's arguments")
            << window
            << QStringList{"-platform", "offscreen", "--seconds=7", "-style", "fusion", "-stylesheet", "a.qss"}
            << kGoesOn << "window all 7s table -";
        // The window accepts a stray word where velomark-cli would refuse it as an extra argument.
        QTest::newRow("window, a word") << window << QStringList{"run"} << kGoesOn << "window all 60s table -";

        // velomark: help, version and refusals, in the same words.
        QTest::newRow("window --help") << window << QStringList{"--language", "de", "--help"} << 0 << "Usage:";
        QTest::newRow("window -h") << window << QStringList{"-h"} << 0 << "Usage:";
        QTest::newRow("window --version") << window << QStringList{"--version"} << 0 << windowVersion;
        // After --version even the window refuses a word, though it accepts a word given alone.
        QTest::newRow("window --version, a word after it")
            << window << QStringList{"--version", "now"} << 2 << "velomark: extra argument 'now'";
        QTest::newRow("window seconds zero") << window << QStringList{"--seconds", "0"} << 2
                                             << "velomark: --seconds takes a whole number from 1 to 60, not '0'";
        QTest::newRow("window seconds without a value")
            << window << QStringList{"--seconds"} << 2 << "velomark: option --seconds needs a value";
        QTest::newRow("window unknown language")
            << window << QStringList{"--language=fr"} << 2 << "velomark: unknown language 'fr' (use en or de)";
        // Qt's arguments before an unknown option do not hide it.
        QTest::newRow("window unknown option")
            << window << QStringList{"-platform", "offscreen", "--bogus"} << 2 << "velomark: unknown option '--bogus'";
        // The window knows only --seconds and --language (plus help and version). The cli's
        // --format and --threads are unknown to it.
        QTest::newRow("window, an option of the cli")
            << window << QStringList{"--format", "json"} << 2 << "velomark: unknown option '--format'";
        QTest::newRow("window, threads are a setting")
            << window << QStringList{"--threads", "2"} << 2 << "velomark: unknown option '--threads'";
    }
    // Converts each row's arguments to std::string, reads them once, then checks either the parsed
    // options or the exit code and printed text.
    void readsCommandLines()
    {
        QFETCH(Program, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, answer);
        std::vector<std::string> args;
        for (const QString& argument : arguments)
            args.push_back(argument.toStdString());

        // One reading carries either the options or an exit code, together with the text meant for
        // standard output and standard error.
        const CommandLineReading reading = CommandLine::read(program, args);
        // A line that goes on must print nothing on either stream. QVERIFY2 shows any error text
        // when no options came back.
        if (exitCode == kGoesOn) {
            QVERIFY2(reading.options, reading.err.c_str());
            QVERIFY(reading.out.empty() && reading.err.empty());
            QCOMPARE(summary(*reading.options), answer.toStdString());
            return;
        }
        // Every help, version or refusal yields no options.
        QVERIFY(!reading.options);
        QCOMPARE(reading.exitCode, exitCode);
        // Help and version go to standard output, a refusal to standard error.
        const std::string& printed = exitCode == 0 ? reading.out : reading.err;
        // The stream not chosen for this outcome must stay empty.
        QVERIFY((exitCode == 0 ? reading.err : reading.out).empty());
        // Refusals and help are compared against the program's own usage, so these rows keep
        // passing when the usage text changes.
        const std::string usage = CommandLine::usage(program);
        // A refusal prints its message, a blank line, then the full usage, for example
        // "velomark-cli: unknown option '--fast'\n\n" followed by the usage. Help prints the usage
        // alone, and version prints its one line.
        if (exitCode == 2)
            QCOMPARE(printed, answer.toStdString() + "\n\n" + usage);
        else if (answer == "Usage:")
            QCOMPARE(printed, usage);
        else
            QCOMPARE(printed, answer.toStdString() + "\n");
    }

    // velomark-cli's usage, made from the table, is the text it has always printed.
    void cliUsage()
    {
        // The exact text, byte for byte: any change to an option's synopsis or description must be
        // made here as well. "--format" starts two description lines, run's and compare's, and
        // describedIn finds run's.
        QCOMPARE(CommandLine::usage(Program::Cli),
                 std::string(
                     "Usage:\n"
                     "  velomark-cli run [--category all|compress|convert|crypt|math|vb] [--seconds N]\n"
                     "                   [--mode classic|precise] [--repeat N] [--threads N|all]\n"
                     "                   [--pin] [--format table|json|csv] [--language en|de]\n"
                     "                   [--export FILE [--anonymous | --name NAME --email ADDRESS]]\n"
                     "                   [--output FILE [--name NAME] [--email ADDRESS]]\n"
                     "  velomark-cli show FILE [--format table|json|csv] [--language en|de]\n"
                     "  velomark-cli sysinfo [--language en|de]\n"
                     "  velomark-cli convert FILE.ptr FILE.json [--language en|de]\n"
                     "  velomark-cli history [list | show ID | export ID FILE | delete ID]\n"
                     "                       [--language en|de]\n"
                     "  velomark-cli compare ITEM ITEM [ITEM...] [--format table|json|csv|markdown]\n"
                     "                       [--language en|de]\n"
                     "  velomark-cli report ITEM [ITEM...] --html FILE [--language en|de]\n"
                     "  velomark-cli --help | --version\n"
                     "\n"
                     "run         runs the selected tests headless and prints their results.\n"
                     "--category  the tests to run (default: all).\n"
                     "--seconds   the duration of each call, 1 to 60 seconds (default: 60, the benchmark's minute).\n"
                     "--mode      classic (default): each call counts its units of work, the benchmark's result;\n"
                     "            precise: each call is repeated and reports its rates per second with their\n"
                     "            statistics and the scores against the reference result (not with --export).\n"
                     "            Either mode warns on standard error about conditions that may spoil the figures.\n"
                     "--repeat    precise mode's repeats per call (default: 3); up to twice as many while the\n"
                     "            rates vary by more than 3%, never past the bound printed before the run.\n"
                     "--threads   precise mode in N worker threads at once (all: one per processor): each call\n"
                     "            runs alone once, then in every worker for the same time, measured once each;\n"
                     "            the results are each worker's rate, their sum and the scaling factor.\n"
                     "--pin       with --threads: binds each worker to a processor of its own.\n"
                     "--format    table (default), json or csv.\n"
                     "--export    writes a result file (.ptr) at the end of a run that was not stopped,\n"
                     "            with the machine description and the name and e-mail address, or\n"
                     "            --anonymous without them. It holds one-minute counts only, so it\n"
                     "            takes no shorter --seconds; the file's folder is checked before the run.\n"
                     "--output    writes the run as an open-format document (JSON, described by\n"
                     "            velomark-result.schema.json) at the end of a run that was not stopped, in\n"
                     "            either mode; --name and --email go into it only when given. The file's\n"
                     "            folder is checked before the run.\n"
                     "show        deciphers a result file and prints its category, machine description\n"
                     "            and results, changing nothing.\n"
                     "sysinfo     prints the description of this machine.\n"
                     "convert     reads a result file (.ptr) and writes it as an open-format document (JSON):\n"
                     "            its counts as recorded, a minute per call, its description lines as text.\n"
                     "history     the runs saved (every run of either program that was not stopped): lists them\n"
                     "            (id, date, mode, category, overall score, conditions flagged), or shows,\n"
                     "            exports or deletes one (ID: 12, @12 or @last). VELOMARK_HISTORY names the file.\n"
                     "compare     compares results side by side, the first as the baseline; ITEM is a document\n"
                     "            (JSON), a result file (.ptr) or a run of the history (@12, @last). Per test:\n"
                     "            the figures, the difference and a verdict (faster or slower by how much and\n"
                     "            give or take how much, within noise, not comparable and why); the geometric\n"
                     "            means of the ratios per category and overall; the machine facts that differ.\n"
                     "--format    table (default), json, csv or markdown.\n"
                     "report      writes one or more results (ITEM as for compare) as one HTML page.\n"
                     "--html      the HTML file to write.\n"
                     "--language  the language of the test names; the locale decides otherwise\n"
                     "            (VELOMARK_LANGUAGE=en|de does the same).\n"
                     "Ctrl-C, SIGTERM and SIGHUP stop the run like the Stop button: the results measured\n"
                     "so far are printed, and the exit code is 128 + the signal (130, 143, 129).\n"));
    }

    // The window's usage shows its own options only, described in the same
    // words as velomark-cli's.
    void windowUsage()
    {
        // Both usages are built here, so the window's shared descriptions can be checked against
        // the cli's.
        const std::string window = CommandLine::usage(Program::Window);
        const std::string cli = CommandLine::usage(Program::Cli);
        // The window's synopsis must be exactly these two lines and a blank line. On failure the
        // whole usage is printed.
        QVERIFY2(window.starts_with("Usage:\n"
                                    "  velomark [--seconds N] [--language en|de]\n"
                                    "  velomark --help | --version\n\n"),
                 window.c_str());
        // Each shared option must be described, and its description, continuation lines included,
        // must match velomark-cli's exactly.
        for (const char* shared : {"--seconds", "--language"}) {
            QVERIFY(!describedIn(window, shared).empty());
            QCOMPARE(describedIn(window, shared), describedIn(cli, shared));
        }
        // A plain substring search over the whole window usage, so none of these words may appear
        // anywhere in it, including in the prose.
        for (const char* cliOnly : {"--category", "--mode", "--repeat", "--threads", "--pin", "--format", "--export",
                                    "--anonymous", "--name", "--email", "sysinfo"})
            QVERIFY2(window.find(cliOnly) == std::string::npos, cliOnly);
    }
};

// Builds main with a QCoreApplication and no GUI. The moc include that follows is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_Options.moc"
