#pragma once

#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"

#include <optional>
#include <string>
#include <vector>

namespace velomark {

enum class OutputFormat { Table, Json, Csv };

// The parsed command line of velomark-cli.
struct CliOptions {
    enum class Command { Run, Show, SysInfo, Help, Version };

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
    // show: the result file to read.
    std::string showPath;

    // Parses the arguments after the program name. On a usage error returns
    // nullopt and sets error to a message for the user.
    static std::optional<CliOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();
};

} // namespace velomark
