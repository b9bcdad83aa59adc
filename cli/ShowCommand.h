#pragma once

#include "exchange/RecordedFile.h"
#include "options/CommandLine.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace velomark {

// velomark-cli show: prints what a result file records (its category, the
// machine description and all 22 results) without changing anything.
class ShowCommand {
public:
    // Reads the file at path and prints it to out; a file that fails prints
    // the import's message to err. Returns the exit code (0 or 1).
    static int run(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err);

    // The text printed for a file. A row key outside the catalogue raises
    // 35601, as the window's import would. The category is the file's own
    // word, whether or not the program knows it. In the table and the CSV the
    // file's control characters are shown, not sent to the terminal (visible);
    // JSON escapes them all (\u001b, and DEL and C1 too).
    static std::string format(const RecordedFile& file, OutputFormat format);

    // A UTF-8 text with its control characters made visible: C0 and DEL in
    // caret notation ("^[" for ESC, "^M" for CR, "^?" for DEL), C1 (U+0080 to
    // U+009F) as "\x9b"; everything else unchanged.
    static std::string visible(std::string_view utf8);
};

} // namespace velomark
