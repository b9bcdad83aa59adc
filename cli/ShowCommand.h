#pragma once

#include "exchange/RecordedFile.h"
#include "options/CommandLine.h"

#include <iosfwd>
#include <string>

namespace velomark {

// velomark-cli show: prints what a result file records (its category, the
// machine description and all 22 results) without changing anything.
class ShowCommand {
public:
    // Reads the file at path and prints it to out; a file that fails prints
    // the import's message to err. Returns the exit code (0 or 1).
    static int run(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err);

    // The text printed for a file. A row key outside the catalogue raises
    // 35601, as the window's import would.
    static std::string format(const RecordedFile& file, OutputFormat format);
};

} // namespace velomark
