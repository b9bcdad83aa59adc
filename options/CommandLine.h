#pragma once

#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

enum class OutputFormat {
    Table,
    Json,
    Csv
};

// How velomark-cli run measures: classic counts (the benchmark's result) or
// precise mode's repeated rates with their statistics and scores.
enum class RunMode {
    Classic,
    Precise
};

// The two programs that read their arguments through one option table.
enum class Program {
    Window, // velomark: the options of the window, Qt's own arguments left to Qt
    Cli, // velomark-cli: a command, then the options of that command
};

struct CommandLineReading;

// The parsed command line of velomark or velomark-cli. Both read it through
// one table in which every option is declared once, with one message, and
// from which each program's usage is made.
class CommandLine {
public:
    enum class Command {
        Window,
        Run,
        Show,
        SysInfo,
        Convert,
        History,
        Report,
        Help,
        Version
    };

    Command command = Command::Help;
    Selection category = Selection::All;
    int seconds = 60;
    OutputFormat format = OutputFormat::Table;
    std::optional<Language> language;
    // run --export: the result file to write at the end of a run that was not stopped.
    std::string exportPath;
    bool anonymous = false;
    std::string name;
    std::string email;
    // run --output: the open-format document (JSON) to write at the end of a
    // run that was not stopped.
    std::string outputPath;
    // convert: the result file to read and the document to write.
    std::string convertFrom;
    std::string convertTo;
    // history: what to do ("" or "list", "show", "export", "delete"), the
    // run ("12", "@12" or "@last") and the file export writes.
    std::string historyAction;
    std::string historyRun;
    std::string historyFile;
    // report: the results to compare (files or history runs, the baseline
    // first) and the page to write.
    std::vector<std::string> items;
    std::string htmlPath;
    // show: the result file to read.
    std::string showPath;
    // velomark --check-display: only looks for a usable display.
    bool checkDisplay = false;
    // run --mode and --repeat: the repeats asked per call, 0 for the mode's
    // own (3 in precise mode, 1 in classic mode).
    RunMode mode = RunMode::Classic;
    int repeats = 0;
    // The most repeats one may ask (the repeat policy's limit).
    static constexpr int kMaxRepeats = 1000;

    // Parses the arguments after the program name: the options to go on
    // with, or what the program prints and the exit code it ends with.
    static CommandLineReading read(Program program, const std::vector<std::string>& arguments);

    // Parses the arguments after the program name. On a usage error returns
    // nullopt and sets error to a message for the user.
    static std::optional<CommandLine> parse(Program program, const std::vector<std::string>& arguments,
                                            std::string& error);
    static std::string usage(Program program);
    // The program's manual page (roff, section 1), made from the same table
    // as its usage.
    static std::string manualPage(Program program);
    // "velomark" or "velomark-cli".
    static std::string_view programName(Program program);
};

// What a program makes of its arguments: the options to go on with, or what
// it prints and the code it ends with instead (0 after the usage or the
// version on standard output, 2 after a refusal and the usage on standard
// error).
struct CommandLineReading {
    std::optional<CommandLine> options;
    int exitCode = 0;
    std::string out;
    std::string err;
};

} // namespace velomark
