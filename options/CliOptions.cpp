/*
 * Turns velomark-cli's arguments into a CliOptions. The first argument picks the command. Each
 * later one is matched against the options that command allows, with takeValue reading an option's
 * value. Cross-checks on the show file and the export identity run after the loop. Any usage error
 * stops parsing at once with a message in error. usage() is fixed text and does not read the
 * options.
 */
#include "options/CliOptions.h"

#include "runtime/Text.h"

#include <charconv>

namespace velomark {

namespace {

// Reads an option's value from "--name=VALUE" or from the next argument, advancing i past it in
// the latter case; "--name=" gives an empty value, and a bare name as the last argument is an
// error.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, std::string& error)
{
    const std::string& arg = args[i];
    const std::string prefix = name + "=";
    if (arg.rfind(prefix, 0) == 0) {
        value = arg.substr(prefix.size());
        return true;
    }
    if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

// "--format" and "--format=csv" match "--format"; "--formats" does not.
bool isOption(const std::string& arg, const std::string& name)
{
    return arg == name || arg.rfind(name + "=", 0) == 0;
}

} // namespace

std::string CliOptions::usage()
{
    return "Usage:\n"
           "  velomark-cli run [--category all|compress|convert|crypt|math|vb] [--seconds N]\n"
           "                   [--format table|json|csv] [--language en|de]\n"
           "                   [--export FILE [--anonymous | --name NAME --email ADDRESS]]\n"
           "  velomark-cli show FILE [--format table|json|csv] [--language en|de]\n"
           "  velomark-cli sysinfo [--language en|de]\n"
           "  velomark-cli --help | --version\n"
           "\n"
           "run         runs the selected tests headless and prints their results.\n"
           "--category  the tests to run (default: all).\n"
           "--seconds   the duration of each call, 1 to 60 seconds (default: 60, the benchmark's minute).\n"
           "--format    table (default), json or csv.\n"
           "--export    writes a result file (.ptr) at the end of a run that was not stopped,\n"
           "            with the machine description and the name and e-mail address, or\n"
           "            --anonymous without them.\n"
           "show        deciphers a result file and prints its category, machine description\n"
           "            and results, changing nothing.\n"
           "sysinfo     prints the description of this machine.\n"
           "--language  the language of the test names; the locale decides otherwise\n"
           "            (VELOMARK_LANGUAGE=en|de does the same).\n"
           "Ctrl-C stops the run like the Stop button: the results measured so far are printed.\n";
}

std::optional<CliOptions> CliOptions::parse(const std::vector<std::string>& args, std::string& error)
{
    CliOptions options;
    // There is no default command, so an empty list is an error.
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    const std::string& command = args[0];
    // A help word or --version as the first argument answers at once; later arguments are never
    // read, so "help nonsense" is still help.
    if (command == "--help" || command == "-h" || command == "help") {
        options.command = Command::Help;
        return options;
    }
    if (command == "--version") {
        options.command = Command::Version;
        return options;
    }
    if (command == "run")
        options.command = Command::Run;
    else if (command == "show")
        options.command = Command::Show;
    else if (command == "sysinfo")
        options.command = Command::SysInfo;
    else {
        error = "unknown command '" + command + "'";
        return std::nullopt;
    }

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        // Help after the command also returns at once, before any later argument is checked: "run
        // --seconds 0 --help" fails at --seconds, while "run --help --seconds 0" is help.
        if (arg == "--help" || arg == "-h") {
            options.command = Command::Help;
            return options;
        } else if (options.command == Command::Show && options.showPath.empty() && !arg.empty() && arg[0] != '-') {
            options.showPath = arg;
        } else if (options.command == Command::Run && isOption(arg, "--export")) {
            if (!takeValue(args, i, "--export", options.exportPath, error))
                return std::nullopt;
        } else if (options.command == Command::Run && arg == "--anonymous") {
            options.anonymous = true;
        } else if (options.command == Command::Run && isOption(arg, "--name")) {
            if (!takeValue(args, i, "--name", options.name, error))
                return std::nullopt;
        } else if (options.command == Command::Run && isOption(arg, "--email")) {
            if (!takeValue(args, i, "--email", options.email, error))
                return std::nullopt;
        } else if (options.command == Command::Run && isOption(arg, "--category")) {
            if (!takeValue(args, i, "--category", value, error))
                return std::nullopt;
            // Catalogue decides which category words are accepted; the word list in the message is
            // fixed text.
            const SelectorInfo* selector = Catalogue::selectorByName(value);
            if (!selector) {
                error = "unknown category '" + value + "' (use all, compress, convert, crypt, math or vb)";
                return std::nullopt;
            }
            options.category = selector->selection;
        } else if (options.command == Command::Run && isOption(arg, "--seconds")) {
            if (!takeValue(args, i, "--seconds", value, error))
                return std::nullopt;
            int seconds = 0;
            // from_chars must consume the whole value, so "5s", " 5" and "+5" are refused, as is
            // any number outside 1 to 60.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 || seconds > 60) {
                error = "--seconds takes a whole number from 1 to 60, not '" + value + "'";
                return std::nullopt;
            }
            options.seconds = seconds;
        } else if (options.command != Command::SysInfo && isOption(arg, "--format")) {
            if (!takeValue(args, i, "--format", value, error))
                return std::nullopt;
            if (value == "table")
                options.format = OutputFormat::Table;
            else if (value == "json")
                options.format = OutputFormat::Json;
            else if (value == "csv")
                options.format = OutputFormat::Csv;
            else {
                error = "unknown format '" + value + "' (use table, json or csv)";
                return std::nullopt;
            }
        } else if (isOption(arg, "--language")) {
            if (!takeValue(args, i, "--language", value, error))
                return std::nullopt;
            options.language = StringTable::parseLanguage(value);
            if (!options.language) {
                error = "unknown language '" + value + "' (use en or de)";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (options.command == Command::Show && options.showPath.empty()) {
        error = "show needs a result file";
        return std::nullopt;
    }
    // named trims, while the check below looks at the raw strings: a name of only spaces counts as
    // given there, so without --export it is refused, and with --export and no --anonymous it ends
    // at the Username message.
    const bool named = !Trim(options.name).empty() || !Trim(options.email).empty();
    if (options.exportPath.empty() && (options.anonymous || !options.name.empty() || !options.email.empty())) {
        error = "--anonymous, --name and --email go with --export";
        return std::nullopt;
    }
    if (options.anonymous && named) {
        error = "--anonymous leaves out the name and the e-mail address; give one or the other";
        return std::nullopt;
    }
    // An export must carry a name or an e-mail address, or say --anonymous.
    if (!options.exportPath.empty() && !options.anonymous && !named) {
        error = "Please select a Username. (--name, --email or --anonymous)";
        return std::nullopt;
    }
    return options;
}

} // namespace velomark
