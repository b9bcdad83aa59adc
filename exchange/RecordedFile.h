#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velomark {

// What a result file records, as ResultFile reads it (texts UTF-8).
struct RecordedFile {
    // One keyed line: its key and the value after "= ".
    struct Line {
        std::string key;
        std::string value;
    };

    // The value of the OPTION line as written, whether or not it names a category.
    std::string categoryWord;
    // The eight description lines (WINDOWS, CPU, GRAPHIC, RAM, HDD, CDROM,
    // NAME, EMAIL), in file order.
    std::vector<Line> description;
    // (row key, text of its "RESULT" cell), in file order.
    std::vector<std::pair<std::string, std::string>> results;
};

} // namespace velomark
