/*
 * Parses and documents the command lines of both programs, the window and velomark-cli, from one
 * table of argument rows. Each row has a kind, a bit set of places where it may stand, and a Value
 * holding its shown value word and an action writing into a CommandLine. parse walks the
 * arguments, asks find for the row matching each one in the current place, runs its action, then
 * checks the whole line with validate and validateMode. usage and manualPage build their text from
 * the same rows through layoutOf, so each row shows up in parsing, usage and manual page alike.
 * read turns parse's outcome into output, error text and exit code.
 */
#include "options/CommandLine.h"

#include "runtime/Text.h"
#include "vocabulary/Version.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

namespace velomark {

namespace {

using Command = CommandLine::Command;

// Where an argument may stand: as velomark-cli's first argument (in place of
// a command), after one of its commands, or on the window's line.
enum Place : unsigned {
    // Each place is one bit so a row can name several places at once; parse keeps the current
    // place and find tests it with a bitwise and.
    kFirst = 1u << 0,
    kRun = 1u << 1,
    kShow = 1u << 2,
    kSysInfo = 1u << 3,
    kWindow = 1u << 4,
    kConvert = 1u << 5,
    kHistory = 1u << 6,
    kCompare = 1u << 7,
    kReport = 1u << 8,
};
// kFirst and kWindow are not in it; layoutOf treats a row whose places cover all of these bits as
// an option every command takes and describes it last.
constexpr unsigned kEveryCommand = kRun | kShow | kSysInfo | kConvert | kHistory | kCompare | kReport;

enum class Kind {
    CommandWord, // a command word, velomark-cli's first argument
    Operand, // a command's argument that is not an option
    Option, // "--name", "--name VALUE" or "--name=VALUE"
    Answer, // ends the reading at once: help or version
    Qt, // the start of an argument Qt reads (-platform, -style ...)
};

// What an argument does to the command line; false with error set when the
// value is refused.
using Action = std::function<bool(CommandLine&, std::string_view name, const std::string& value, std::string& error)>;

// How the usage shows an argument's value ("N", "en|de"; empty when it takes
// none) and what the argument does.
struct Value {
    // A non-empty shown is also what marks an option as taking a value: find accepts "name=VALUE"
    // only then, and parse reads a value only then.
    std::string shown;
    Action action;
    // For a command word: the place of the arguments after it.
    unsigned opens = 0;
    // For an operand: it takes every further argument that is no option.
    bool repeats = false;
};

// A row names the argument once for parsing, the usage and the manual page; operand rows have an
// empty name and are told apart only by their position in the table.
struct Option {
    Kind kind;
    std::string_view name;
    unsigned places;
    Value value;
    // Its description in the usage (lines after the first are indented); empty for none.
    std::string_view help = {};
    // How the usage's command lines show it when not as "[name value]"; empty to leave it out.
    std::optional<std::string_view> synopsis = std::nullopt;
};

// The helpers, one per kind of value.

Value answer(Command which)
{
    // The value is ignored and the lambda always returns true, so parse can call a command word's
    // or answer's action without checking the result.
    return {"", [which](CommandLine& line, std::string_view, const std::string&, std::string&) {
                line.command = which;
                return true;
            }};
}

// opens is the place parse switches to after this word, so the arguments after "run" are matched
// against rows carrying kRun.
Value command(Command which, unsigned opens)
{
    Value value = answer(which);
    value.opens = opens;
    return value;
}

// Takes no value (shown is empty), so find matches only the exact name and "--pin=yes" is an
// unknown option.
Value toggle(bool CommandLine::*field)
{
    return {"", [field](CommandLine& line, std::string_view, const std::string&, std::string&) {
                line.*field = true;
                return true;
            }};
}

Value text(std::string CommandLine::*field, std::string shown)
{
    // Any text is kept, an empty one included.
    return {std::move(shown), [field](CommandLine& line, std::string_view, const std::string& value, std::string&) {
                line.*field = value;
                return true;
            }};
}

// A file's path; an empty one names no file. owner names the argument in the message.
Value fileName(std::string CommandLine::*field, std::string owner)
{
    // An empty value is refused with the owner's name: "--export=" gives "--export needs a file,
    // not an empty name".
    return {"FILE", [=](CommandLine& line, std::string_view, const std::string& value, std::string& error) {
                if (value.empty()) {
                    error = owner + " needs a file, not an empty name";
                    return false;
                }
                line.*field = value;
                return true;
            }};
}

// One of the results a command reads: a file or a run of the history.
Value resultItem()
{
    // Only the empty item is refused here; any other text is appended to items as given.
    Value value{"ITEM", [](CommandLine& line, std::string_view, const std::string& item, std::string& error) {
                    if (item.empty()) {
                        error = "a result needs a file or a run (@12, @last), not an empty name";
                        return false;
                    }
                    line.items.push_back(item);
                    return true;
                }};
    // repeats makes find match this row for its own position and every later one, so one row
    // gathers all the remaining operands.
    value.repeats = true;
    return value;
}

Value wholeNumber(int CommandLine::*field, int min, int max)
{
    return {"N", [=](CommandLine& line, std::string_view name, const std::string& value, std::string& error) {
                int number = 0;
                // from_chars must consume the whole value and takes no sign or blank: "07" gives
                // 7, while "+5", " 5" and "5s" are refused, as is any number outside min to max.
                // name is the row's name, so the message reads the same for "--seconds 0" and
                // "--seconds=0".
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (ec != std::errc() || end != value.data() + value.size() || number < min || number > max) {
                    error = std::string(name) + " takes a whole number from " + std::to_string(min) + " to "
                        + std::to_string(max) + ", not '" + value + "'";
                    return false;
                }
                line.*field = number;
                return true;
            }};
}

// One of a few words; parse may accept more spellings than the words shown.
template <typename T, typename Field>
Value keyword(Field CommandLine::*field, std::vector<std::string> words,
              std::function<std::optional<T>(std::string_view)> parse)
{
    std::string shown;
    std::string hint;
    // shown joins the words with '|' and hint lists them for the error: for table, json, csv the
    // loop gives "table|json|csv" and "table, json or csv" (i=0 adds no separator, a middle word
    // adds ", ", the last adds " or ").
    for (std::size_t i = 0; i < words.size(); ++i) {
        shown += (i > 0 ? "|" : "") + words[i];
        hint += (i == 0 ? "" : i + 1 < words.size() ? ", " : " or ") + words[i];
    }
    return {shown, [=](CommandLine& line, std::string_view name, const std::string& value, std::string& error) {
                const std::optional<T> parsed = parse(value);
                if (!parsed) {
                    // substr(2) drops the leading "--": a refused "--format xml" reads "unknown
                    // format 'xml' (use table, json or csv)".
                    error = "unknown " + std::string(name.substr(2)) + " '" + value + "' (use " + hint + ")";
                    return false;
                }
                line.*field = *parsed;
                return true;
            }};
}

Value categoryWord()
{
    // The usage shows each selector's short name; the words accepted are whatever
    // Catalogue::selectorByName finds.
    std::vector<std::string> words;
    for (const SelectorInfo& selector : Catalogue::selectors())
        words.emplace_back(selector.shortName);
    return keyword<Selection>(&CommandLine::category, words, [](std::string_view word) -> std::optional<Selection> {
        const SelectorInfo* selector = Catalogue::selectorByName(word);
        return selector ? std::optional(selector->selection) : std::nullopt;
    });
}

// markdown: only where a command can write it (compare).
Value formatWord(bool markdown = false)
{
    std::vector<std::string> words{"table", "json", "csv"};
    // markdown is both shown and accepted only in the row built with the flag, the compare one;
    // elsewhere the word gets the unknown-format error.
    if (markdown)
        words.emplace_back("markdown");
    return keyword<OutputFormat>(&CommandLine::format, words,
                                 [markdown](std::string_view word) -> std::optional<OutputFormat> {
                                     if (word == "table")
                                         return OutputFormat::Table;
                                     if (word == "json")
                                         return OutputFormat::Json;
                                     if (word == "csv")
                                         return OutputFormat::Csv;
                                     if (word == "markdown" && markdown)
                                         return OutputFormat::Markdown;
                                     return std::nullopt;
                                 });
}

Value modeWord()
{
    return keyword<RunMode>(&CommandLine::mode, {"classic", "precise"},
                            [](std::string_view word) -> std::optional<RunMode> {
                                if (word == "classic")
                                    return RunMode::Classic;
                                if (word == "precise")
                                    return RunMode::Precise;
                                return std::nullopt;
                            });
}

// A number of worker threads, or "all" for one per online processor.
Value threadCount()
{
    return {"N|all", [](CommandLine& line, std::string_view name, const std::string& value, std::string& error) {
                // "all" is stored as kAllThreads before any number parsing; any other value must
                // be a whole number from 1 to kMostThreads.
                if (value == "all") {
                    line.threads = CommandLine::kAllThreads;
                    return true;
                }
                int number = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (ec != std::errc() || end != value.data() + value.size() || number < 1
                    || number > CommandLine::kMostThreads) {
                    error = std::string(name) + " takes a whole number from 1 to "
                        + std::to_string(CommandLine::kMostThreads) + " or all, not '" + value + "'";
                    return false;
                }
                line.threads = number;
                return true;
            }};
}

Value languageWord()
{
    return keyword<Language>(&CommandLine::language, {"en", "de"}, StringTable::parseLanguage);
}

Value forQt()
{
    // Accepts and records nothing, since Qt reads these arguments itself. The row shows no value,
    // so a following value such as the one after -platform is not taken here but skipped by
    // parse's window rule.
    return {"", [](CommandLine&, std::string_view, const std::string&, std::string&) { return true; }};
}

// Every argument of both programs, in the order of the usage.
const std::vector<Option>& table()
{
    // find returns the first row that matches in the current place and counts operand rows in
    // table order, so the order of a command's operand rows is their position on the line: history
    // takes its action, then the run, then the file. The two --format rows never meet, as one is
    // valid only after compare and the other only after run and show.
    static const std::vector<Option> options{
        {Kind::CommandWord, "run", kFirst, command(Command::Run, kRun),
         "runs the selected tests headless and prints their results."},
        {Kind::CommandWord, "show", kFirst, command(Command::Show, kShow),
         "deciphers a result file and prints its category, machine description\n"
         "and results, changing nothing."},
        {Kind::Operand, "", kShow, fileName(&CommandLine::showPath, "show")},
        {Kind::CommandWord, "sysinfo", kFirst, command(Command::SysInfo, kSysInfo),
         "prints the description of this machine."},
        {Kind::CommandWord, "convert", kFirst, command(Command::Convert, kConvert),
         "reads a result file (.ptr) and writes it as an open-format document (JSON):\n"
         "its counts as recorded, a minute per call, its description lines as text."},
        {Kind::Operand, "", kConvert, fileName(&CommandLine::convertFrom, "convert"), {}, "FILE.ptr"},
        {Kind::Operand, "", kConvert, fileName(&CommandLine::convertTo, "convert"), {}, "FILE.json"},
        {Kind::CommandWord, "history", kFirst, command(Command::History, kHistory),
         "the runs saved (every run of either program that was not stopped): lists them\n"
         "(id, date, mode, category, overall score, conditions flagged), or shows,\n"
         "exports or deletes one (ID: 12, @12 or @last). VELOMARK_HISTORY names the file."},
        {Kind::Operand,
         "",
         kHistory,
         text(&CommandLine::historyAction, "list"),
         {},
         "[list | show ID | export ID FILE | delete ID]"},
        {Kind::Operand, "", kHistory, text(&CommandLine::historyRun, "ID"), {}, ""},
        {Kind::Operand, "", kHistory, fileName(&CommandLine::historyFile, "history export"), {}, ""},
        {Kind::CommandWord, "compare", kFirst, command(Command::Compare, kCompare),
         "compares results side by side, the first as the baseline; ITEM is a document\n"
         "(JSON), a result file (.ptr) or a run of the history (@12, @last). Per test:\n"
         "the figures, the difference and a verdict (faster or slower by how much and\n"
         "give or take how much, within noise, not comparable and why); the geometric\n"
         "means of the ratios per category and overall; the machine facts that differ."},
        {Kind::Operand, "", kCompare, resultItem(), {}, "ITEM ITEM [ITEM...]"},
        {Kind::Option, "--format", kCompare, formatWord(true), "table (default), json, csv or markdown."},
        {Kind::CommandWord, "report", kFirst, command(Command::Report, kReport),
         "writes one or more results (ITEM as for compare) as one HTML page."},
        {Kind::Operand, "", kReport, resultItem(), {}, "ITEM [ITEM...]"},
        {Kind::Option, "--html", kReport, fileName(&CommandLine::htmlPath, "--html"), "the HTML file to write.",
         "--html FILE"},
        {Kind::Option, "--category", kRun, categoryWord(), "the tests to run (default: all)."},
        {Kind::Option, "--seconds", kRun | kWindow, wholeNumber(&CommandLine::seconds, 1, 60),
         "the duration of each call, 1 to 60 seconds (default: 60, the benchmark's minute)."},
        {Kind::Option, "--mode", kRun, modeWord(),
         "classic (default): each call counts its units of work, the benchmark's result;\n"
         "precise: each call is repeated and reports its rates per second with their\n"
         "statistics and the scores against the reference result (not with --export).\n"
         "Either mode warns on standard error about conditions that may spoil the figures."},
        {Kind::Option, "--repeat", kRun, wholeNumber(&CommandLine::repeats, 1, CommandLine::kMaxRepeats),
         "precise mode's repeats per call (default: 3); up to twice as many while the\n"
         "rates vary by more than 3%, never past the bound printed before the run."},
        {Kind::Option, "--threads", kRun, threadCount(),
         "precise mode in N worker threads at once (all: one per processor): each call\n"
         "runs alone once, then in every worker for the same time, measured once each;\n"
         "the results are each worker's rate, their sum and the scaling factor."},
        {Kind::Option, "--pin", kRun, toggle(&CommandLine::pin),
         "with --threads: binds each worker to a processor of its own."},
        {Kind::Option, "--format", kRun | kShow, formatWord(), "table (default), json or csv."},
        {Kind::Option, "--language", kEveryCommand | kWindow, languageWord(),
         "the language of the test names; the locale decides otherwise\n"
         "(VELOMARK_LANGUAGE=en|de does the same)."},
        {Kind::Option, "--export", kRun, fileName(&CommandLine::exportPath, "--export"),
         "writes a result file (.ptr) at the end of a run that was not stopped,\n"
         "with the machine description and the name and e-mail address, or\n"
         "--anonymous without them. It holds one-minute counts only, so it\n"
         "takes no shorter --seconds; the file's folder is checked before the run.",
         "[--export FILE [--anonymous | --name NAME --email ADDRESS]]"},
        {Kind::Option, "--output", kRun, fileName(&CommandLine::outputPath, "--output"),
         "writes the run as an open-format document (JSON, described by\n"
         "velomark-result.schema.json) at the end of a run that was not stopped, in\n"
         "either mode; --name and --email go into it only when given. The file's\n"
         "folder is checked before the run.",
         "[--output FILE [--name NAME] [--email ADDRESS]]"},
        {Kind::Option, "--anonymous", kRun, toggle(&CommandLine::anonymous), {}, ""},
        {Kind::Option, "--name", kRun, text(&CommandLine::name, "NAME"), {}, ""},
        {Kind::Option, "--email", kRun, text(&CommandLine::email, "ADDRESS"), {}, ""},
        {Kind::Option, "--check-display", kWindow, toggle(&CommandLine::checkDisplay),
         "only looks for a usable display: exits with 0, or with 3 after saying\n"
         "that none was found; opens no window.",
         ""},
        {Kind::Answer, "--help", kFirst | kEveryCommand | kWindow, answer(Command::Help),
         "prints the usage and exits."},
        {Kind::Answer, "-h", kFirst | kEveryCommand | kWindow, answer(Command::Help), {}, ""},
        {Kind::Answer, "help", kFirst, answer(Command::Help), {}, ""},
        {Kind::Answer, "--version", kFirst | kWindow, answer(Command::Version), "prints the version and exits."},
        {Kind::Qt, "-platform", kWindow, forQt(), {}, ""},
        {Kind::Qt, "-style", kWindow, forQt(), {}, ""},
    };
    return options;
}

struct ProgramInfo {
    std::string_view name;
    // What the usage ends with.
    std::string_view footer;
    // The manual page's one-line summary, its description and its exit status.
    std::string_view summary;
    std::string_view description;
    std::string_view exitStatus;
};

ProgramInfo info(Program program)
{
    // The texts of the window; every other program value gets velomark-cli's.
    if (program == Program::Window)
        return {"velomark", "The benchmark's window; velomark-cli runs it headless.\n",
                "the Velomark benchmark's window",
                "Velomark measures how much work this machine gets done in fixed time: 22 tests in five\n"
                "categories each make one or two timed calls, and each call counts the rounds of its unit\n"
                "of work that finish in one minute. The window shows the results, the gauges and the\n"
                "remaining time; Start runs the chosen tests and Stop ends the run at once.\n"
                "Without a usable display (no X server or Wayland socket to reach) it says so in one\n"
                "line and exits; velomark-cli runs the same benchmark headless.",
                "0 the window was closed, or another instance runs; 2 bad usage; 3 no usable display."};
    return {"velomark-cli",
            "Ctrl-C, SIGTERM and SIGHUP stop the run like the Stop button: the results measured\n"
            "so far are printed, and the exit code is 128 + the signal (130, 143, 129).\n",
            "runs the Velomark benchmark headless",
            "velomark-cli runs the benchmark of the window velomark without one: each test counts the\n"
            "rounds of its unit of work that finish in its call's time, and the results list is\n"
            "printed as a table, JSON or CSV. It also reads, converts and compares results, and\n"
            "describes this machine.",
            "0 done; 1 a result file or a document could not be read or written, a run is not in the\n"
            "history, or the output could not be written;\n"
            "2 bad usage; 130, 143, 129 the run was stopped with Ctrl-C, SIGTERM or SIGHUP (the results\n"
            "measured so far are printed)."};
}

// The places after the program's commands; for the window, its one line.
unsigned commandPlaces(Program program)
{
    // layoutOf compares an option's places against this set to tell options every command takes
    // from those only some take.
    return program == Program::Window ? unsigned{kWindow} : kEveryCommand;
}

// operandsTaken: the command's operands read so far; the next one is the
// operand row of that position.
const Option* find(std::string_view arg, unsigned place, int operandsTaken)
{
    // operand counts the operand rows seen for this place; the row whose count equals
    // operandsTaken takes the next operand, and a repeating row also takes any later one. For
    // "history show 12": "show" arrives with operandsTaken 0 and matches the first history operand
    // row; "12" arrives with 1, passes that row (count 0) and matches the second. An argument
    // starting with '-' is never an operand, an empty one is.
    int operand = 0;
    for (const Option& option : table()) {
        if (!(option.places & place))
            continue;
        switch (option.kind) {
        case Kind::CommandWord:
        case Kind::Answer:
            if (arg == option.name)
                return &option;
            break;
        case Kind::Operand:
            if ((operand == operandsTaken || (option.value.repeats && operand < operandsTaken))
                && (arg.empty() || arg[0] != '-'))
                return &option;
            ++operand;
            break;
        case Kind::Option:
            // The exact name always matches; "name=" followed by anything matches only a row that
            // takes a value.
            if (arg == option.name
                || (!option.value.shown.empty() && arg.starts_with(option.name)
                    && arg.substr(option.name.size()).starts_with('=')))
                return &option;
            break;
        case Kind::Qt:
            // A prefix match: any argument beginning with "-style" or "-platform" belongs to Qt,
            // whatever follows.
            if (arg.starts_with(option.name))
                return &option;
            break;
        }
    }
    return nullptr;
}

// The benchmark's call, the only duration a result file's counts may have.
constexpr int kMinuteSeconds = 60;

// An answer other than help takes nothing after it.
bool takesNoMore(const CommandLine& line, const std::vector<std::string>& arguments, std::size_t at, std::string& error)
{
    // Help tolerates anything after it; version refuses a following argument: "velomark-cli
    // --version x" gives "extra argument 'x'".
    if (line.command == Command::Help || at + 1 >= arguments.size())
        return true;
    error = "extra argument '" + arguments[at + 1] + "'";
    return false;
}

// The checks that look at the whole line.
bool validate(const CommandLine& line, std::string& error)
{
    // Only convertTo is checked: operands fill in order and empty ones are refused, so a set
    // convertTo means convertFrom is set too.
    if (line.command == Command::Show && line.showPath.empty()) {
        error = "show needs a result file";
        return false;
    }
    if (line.command == Command::Convert && line.convertTo.empty()) {
        error = "convert needs a result file and the document to write";
        return false;
    }
    if (line.command == Command::Compare && line.items.size() < 2) {
        error = "compare needs two results or more (files, @12 or @last)";
        return false;
    }
    if (line.command == Command::Report && line.items.empty()) {
        error = "report needs one result or more (files, @12 or @last)";
        return false;
    }
    if (line.command == Command::Report && line.htmlPath.empty()) {
        error = "report needs --html FILE, the page to write";
        return false;
    }
    if (line.command == Command::History) {
        const std::string& action = line.historyAction;
        const bool takesRun = action == "show" || action == "export" || action == "delete";
        // An empty action means no operand was given, which lists.
        if (!action.empty() && action != "list" && !takesRun) {
            error = "unknown history action '" + action + "' (use list, show, export or delete)";
            return false;
        }
        if (takesRun && line.historyRun.empty()) {
            error = "history " + action + " needs a run (12, @12 or @last)";
            return false;
        }
        if (action == "export" && line.historyFile.empty()) {
            error = "history export needs the file to write";
            return false;
        }
        // Counts the operands given after the action against what the action takes: two for
        // export, one for show and delete, none for list. For "history list 12" the 12 lands in
        // historyRun, so given is 1 against 0 and the message names it; when the file is set, the
        // file is named instead.
        const std::size_t given = (line.historyRun.empty() ? 0 : 1) + (line.historyFile.empty() ? 0 : 1);
        if (given > (action == "export" ? 2u : takesRun ? 1u : 0u)) {
            error = "extra argument '" + (line.historyFile.empty() ? line.historyRun : line.historyFile) + "'";
            return false;
        }
    }
    // named trims, but the pairing check below tests the raw strings: "--name ' '" without
    // --export or --output is refused there, and with --export and no --anonymous it counts as no
    // name and ends at the Username message.
    const bool named = !Trim(line.name).empty() || !Trim(line.email).empty();
    // --anonymous pairs only with --export; --name and --email pair with --export or --output.
    if ((line.exportPath.empty() && line.anonymous)
        || (line.exportPath.empty() && line.outputPath.empty() && (!line.name.empty() || !line.email.empty()))) {
        error = "--anonymous, --name and --email go with --export (--name and --email also with --output)";
        return false;
    }
    if (line.anonymous && named) {
        error = "--anonymous leaves out the name and the e-mail address; give one or the other";
        return false;
    }
    if (!line.exportPath.empty() && !line.anonymous && !named) {
        error = "Please select a Username. (--name, --email or --anonymous)";
        return false;
    }
    // The file has no field for the duration: shorter counts would pass for minute ones.
    if (!line.exportPath.empty() && line.seconds < kMinuteSeconds) {
        // Any --seconds below 60 is refused with --export, in either spelling; exactly 60 passes.
        error
            = "--export writes one-minute counts only; leave out --seconds (not " + std::to_string(line.seconds) + ")";
        return false;
    }
    return true;
}

// The checks of --mode and --repeat.
bool validateMode(const CommandLine& line, std::string& error)
{
    // The checks run in this order and the first that applies gives the message; a nonzero threads
    // counts as --threads given.
    if (line.mode == RunMode::Classic && line.repeats > 1) {
        error = "--repeat above 1 needs --mode precise: a classic call runs once and its count is the benchmark's "
                "result";
        return false;
    }
    if (line.mode == RunMode::Classic && (line.threads || line.pin)) {
        error = std::string(line.threads ? "--threads" : "--pin")
            + " needs --mode precise: a classic call counts in one thread";
        return false;
    }
    if (line.pin && !line.threads) {
        error = "--pin binds the workers of --threads; give --threads too";
        return false;
    }
    if (line.threads && line.repeats > 1) {
        error = "--repeat above 1 does not go with --threads: a multi-core call is measured once";
        return false;
    }
    if (line.mode == RunMode::Precise && !line.exportPath.empty()) {
        error = "--export writes classic counts; a precise run's rates do not go into a result file";
        return false;
    }
    return true;
}

// Rows whose synopsis is the empty string, such as "-h" and "--anonymous", are left out of the
// usage's command lines.
bool hiddenInSynopsis(const Option& option)
{
    return option.synopsis && option.synopsis->empty();
}

// Without a synopsis an operand shows its value word and any other row becomes "[name value]":
// "[--seconds N]", "[--pin]", "[--threads N|all]".
std::string synopsisOf(const Option& option)
{
    if (option.synopsis)
        return std::string(*option.synopsis);
    if (option.kind == Kind::Operand)
        return option.value.shown;
    std::string shown = "[";
    shown += option.name;
    if (!option.value.shown.empty()) {
        shown += ' ';
        shown += option.value.shown;
    }
    shown += ']';
    return shown;
}

// What a program's usage and manual page show, in their order: a line per
// command with the items of its synopsis, the answers, and the arguments
// described below them.
struct Layout {
    struct CommandLineShown {
        std::string_view command; // empty for the window's line
        std::vector<std::string> items;
    };
    std::vector<CommandLineShown> lines;
    std::vector<std::string_view> answers;
    std::vector<const Option*> described;
};

// For velomark-cli each command word gives one line built from every row valid in the place it
// opens, answers excluded; the window gets one line without a word. The answers line lists the
// visible answers of the first argument, or of the window. The described list puts each command's
// help first, then the options only some commands take, then those every command takes.
Layout layoutOf(Program program)
{
    Layout layout;
    const unsigned every = commandPlaces(program);

    // The program's commands; the window's line is one without a word.
    std::vector<std::pair<std::string_view, unsigned>> commands;
    if (program == Program::Window)
        commands.emplace_back("", kWindow);
    for (const Option& option : table())
        if (program == Program::Cli && option.kind == Kind::CommandWord)
            commands.emplace_back(option.name, option.value.opens);

    for (const auto& [name, place] : commands) {
        Layout::CommandLineShown line{name, {}};
        for (const Option& option : table())
            if ((option.places & place) && option.kind != Kind::Answer && !hiddenInSynopsis(option))
                line.items.push_back(synopsisOf(option));
        layout.lines.push_back(std::move(line));
    }
    const unsigned answerPlace = program == Program::Window ? unsigned{kWindow} : unsigned{kFirst};
    for (const Option& option : table())
        if (option.kind == Kind::Answer && (option.places & answerPlace) && !hiddenInSynopsis(option))
            layout.answers.push_back(option.name);

    // Each command with the options it brings; the options every command
    // takes come last.
    auto& described = layout.described;
    // An option valid after several commands, such as --format after run and show, is described
    // only under the first of them.
    const auto isDescribed = [&](const Option& option) {
        return std::find(described.begin(), described.end(), &option) != described.end();
    };
    for (const auto& [name, place] : commands) {
        for (const Option& option : table())
            if (option.kind == Kind::CommandWord && option.name == name && !option.help.empty())
                described.push_back(&option);
        for (const Option& option : table())
            if (option.kind == Kind::Option && (option.places & place) && (option.places & every) != every
                && !option.help.empty() && !isDescribed(option))
                described.push_back(&option);
    }
    // For the window every is just kWindow, so all its options land in this last group.
    for (const Option& option : table())
        if (option.kind == Kind::Option && (option.places & every) == every && !option.help.empty())
            described.push_back(&option);
    return layout;
}

// "  program [command] [options...]", wrapped at 80 columns under the first option.
std::string commandUsage(std::string_view program, const Layout::CommandLineShown& shown)
{
    // Continuation lines start with indent-1 spaces plus the item's own leading space, so wrapped
    // items line up under the first one: after "  velomark-cli run" (18 characters) every item
    // starts at column 19. The first item is never moved, however long.
    std::string line = "  " + std::string(program) + (shown.command.empty() ? "" : " " + std::string(shown.command));
    const std::size_t indent = line.size() + 1;
    std::string out;
    bool first = true;
    for (const std::string& item : shown.items) {
        if (!first && line.size() + 1 + item.size() > 80) {
            out += line + "\n";
            line = std::string(indent - 1, ' ');
        }
        line += " " + item;
        first = false;
    }
    return out + line + "\n";
}

std::string helpLine(std::string_view name, std::string_view help)
{
    constexpr std::size_t kWidth = 12;
    std::string out(name);
    // Names shorter than 12 are padded to column 12, longer ones get one space: "run" gets 9
    // spaces, "--check-display" (15 characters) gets 1. Each later line of help starts with 12
    // spaces.
    out.append(out.size() < kWidth ? kWidth - out.size() : 1, ' ');
    for (const char c : help) {
        out += c;
        if (c == '\n')
            out.append(kWidth, ' ');
    }
    return out + "\n";
}

std::string joined(const std::vector<std::string_view>& words, std::string_view between)
{
    std::string out;
    for (const std::string_view word : words)
        out += (out.empty() ? "" : std::string(between)) + std::string(word);
    return out;
}

// Text as roff reads it: backslashes and dashes escaped, a line that would
// start with a control character guarded, the usage's line breaks filled.
std::string roff(std::string_view text, bool fill = true)
{
    // At a line's start, '.' or an apostrophe would begin a roff request, so the zero-width \&
    // goes first. \e prints a backslash and \- a minus sign rather than a hyphen. With fill on,
    // newlines become spaces and no later line start is tracked.
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        lineStart = false;
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c == '\n' && fill)
            out += ' ';
        else
            out += c;
        if (c == '\n' && !fill)
            lineStart = true;
    }
    return out;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    // Used for the .TH title: "velomark-cli" becomes "VELOMARK-CLI"; each byte goes to toupper as
    // unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

} // namespace

std::string_view CommandLine::programName(Program program)
{
    return info(program).name;
}

std::string CommandLine::usage(Program program)
{
    // Command lines, then the answers joined by " | " (for velomark-cli "--help | --version", as
    // -h and help are hidden), a blank line, the descriptions and the footer.
    const ProgramInfo about = info(program);
    const Layout layout = layoutOf(program);
    std::string out = "Usage:\n";
    for (const auto& line : layout.lines)
        out += commandUsage(about.name, line);
    out += "  " + std::string(about.name) + " " + joined(layout.answers, " | ") + "\n\n";
    for (const Option* option : layout.described)
        out += helpLine(option->name, option->help);
    return out + std::string(about.footer);
}

std::string CommandLine::manualPage(Program program)
{
    const ProgramInfo about = info(program);
    const Layout layout = layoutOf(program);
    // The header turns hyphenation off (.nr HY 0, .nh) and sets ragged-right text (.ad l); .TH
    // gets section 1, an empty date and the version.
    const std::string name = roff(about.name);
    // No word is hyphenated at a line's end, so an option is never split.
    std::string out = ".nr HY 0\n.TH " + roff(upper(about.name)) + " 1 \"\" \"Velomark " + versionText()
        + "\" \"User Commands\"\n"
          ".nh\n.ad l\n"
          ".SH NAME\n"
        + name + " \\- " + roff(about.summary) + "\n.SH SYNOPSIS\n";
    // An option stays on one line with its value ("[--seconds N]"); the
    // line breaks only before another option or around a "|".
    const auto unbroken = [](const std::string& item) {
        std::string text;
        for (std::size_t i = 0; i < item.size(); ++i) {
            const bool tie = item[i] == ' ' && i > 0 && i + 1 < item.size() && item[i + 1] != '[' && item[i + 1] != '-'
                && item[i + 1] != '|' && item[i - 1] != '|';
            text += tie ? "\\ " : roff(item.substr(i, 1));
        }
        return text;
    };
    // Each command line becomes one .SY/.YS synopsis block with the command word in bold.
    for (const auto& line : layout.lines) {
        out += ".SY " + name + "\n";
        if (!line.command.empty())
            out += ".B " + roff(line.command) + "\n";
        for (const std::string& item : line.items)
            out += unbroken(item) + "\n";
        out += ".YS\n";
    }
    out += ".SY " + name + "\n" + roff(joined(layout.answers, " | ")) + "\n.YS\n";
    out += ".SH DESCRIPTION\n" + roff(about.description) + "\n";

    // The commands, then the options and the answers, in the usage's words.
    const auto tag = [](const Option& option) {
        if (option.value.shown.empty())
            return ".TP\n.B " + roff(option.name) + "\n";
        return ".TP\n.BI " + roff(option.name) + " \" " + roff(option.value.shown) + "\"\n";
    };
    // The COMMANDS heading is written once, before the first command word, and not at all for the
    // window, whose layout describes no command word.
    bool commandsShown = false;
    for (const Option* option : layout.described)
        if (option->kind == Kind::CommandWord) {
            out += commandsShown ? "" : ".SH COMMANDS\n";
            out += tag(*option) + roff(option->help) + "\n";
            commandsShown = true;
        }
    out += ".SH OPTIONS\n";
    for (const Option* option : layout.described)
        if (option->kind != Kind::CommandWord)
            out += tag(*option) + roff(option->help) + "\n";
    // Answers are looked up by name in the table to get their help, in the usage's order.
    for (const std::string_view answer : layout.answers)
        for (const Option& option : table())
            if (option.kind == Kind::Answer && option.name == answer) {
                out += tag(option) + roff(option.help) + "\n";
                break;
            }
    out += ".PP\n" + roff(about.footer) + "\n";
    out += ".SH EXIT STATUS\n" + roff(about.exitStatus) + "\n";
    out += ".SH ENVIRONMENT\n.TP\n.B VELOMARK_LANGUAGE\nen or de: the language of the texts; the locale decides "
           "otherwise.\n";
    if (program == Program::Cli)
        out += ".TP\n.B VELOMARK_HISTORY\nthe history file; by default history.sqlite in velomark's folder of the "
               "user's data.\n";
    out += ".SH SEE ALSO\n"
        + std::string(program == Program::Window ? "\\fBvelomark\\-cli\\fR(1)" : "\\fBvelomark\\fR(1)")
        + ", \\fBhivelink\\fR(1)\n";
    return out;
}

std::optional<CommandLine> CommandLine::parse(Program program, const std::vector<std::string>& arguments,
                                              std::string& error)
{
    CommandLine line;
    std::size_t next = 0;
    unsigned place = kWindow;
    // The window's arguments are all matched in place kWindow; velomark-cli's first argument must
    // be a command word or an answer, as no kFirst row is an operand.
    if (program == Program::Window) {
        line.command = Command::Window;
    } else {
        if (arguments.empty()) {
            error = "no command given";
            return std::nullopt;
        }
        const Option* first = find(arguments[0], kFirst, 1);
        if (!first) {
            error = "unknown command '" + arguments[0] + "'";
            return std::nullopt;
        }
        // The action of a command word or answer always succeeds, so its result is not checked;
        // the value is empty.
        first->value.action(line, first->name, "", error);
        // An answer ends the reading: "velomark-cli help run" is help, "velomark-cli --version x"
        // is an error.
        if (first->kind == Kind::Answer)
            return takesNoMore(line, arguments, 0, error) ? std::optional(line) : std::nullopt;
        place = first->value.opens;
        next = 1;
    }

    // operandsTaken counts across the whole command, which find needs to pick the operand row of
    // the next position.
    int operandsTaken = 0;
    for (std::size_t i = next; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const Option* option = find(arg, place, operandsTaken);
        // For the window's "-platform xcb", -platform matches its Qt row, and xcb, found by no row
        // and not starting with '-', is skipped here.
        if (!option) {
            // The window leaves to Qt what is not an option (the values of Qt's own).
            if (program == Program::Window && !arg.starts_with('-'))
                continue;
            // A dash argument no row knows is an unknown option; anything else is an operand
            // beyond what the command takes.
            error = (arg.starts_with('-') ? "unknown option '" : "extra argument '") + arg + "'";
            return std::nullopt;
        }
        std::string value;
        if (option->kind == Kind::Operand) {
            value = arg;
            ++operandsTaken;
        } else if (option->kind == Kind::Option && !option->value.shown.empty()) {
            if (arg.size() > option->name.size()) {
                value = arg.substr(option->name.size() + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                error = "option " + std::string(option->name) + " needs a value";
                return std::nullopt;
            }
        }
        // The action writes the value into line, or refuses it with error set.
        if (!option->value.action(line, option->name, value, error))
            return std::nullopt;
        // An answer after the command, such as "run --help", also ends the reading; the arguments
        // before it have already been checked one by one.
        if (option->kind == Kind::Answer)
            return takesNoMore(line, arguments, i, error) ? std::optional(line) : std::nullopt;
    }
    // Combination checks run only after every argument has been read, validate's before
    // validateMode's.
    if (!validate(line, error) || !validateMode(line, error))
        return std::nullopt;
    return line;
}

CommandLineReading CommandLine::read(Program program, const std::vector<std::string>& arguments)
{
    CommandLineReading reading;
    std::string error;
    const std::string_view name = programName(program);
    const auto line = parse(program, arguments, error);
    // A usage error gives exit code 2 and an err text of the program name, the error, a blank line
    // and the whole usage.
    if (!line) {
        reading.exitCode = 2;
        reading.err = std::string(name) + ": " + error + "\n\n" + usage(program);
    } else if (line->command == Command::Help) {
        reading.out = usage(program);
    } else if (line->command == Command::Version) {
        // Version prints the program name and versionText() on one line.
        reading.out = std::string(name) + " " + versionText() + "\n";
    } else {
        reading.options = line;
    }
    return reading;
}

} // namespace velomark
