#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velomark {

// One bad condition for a benchmark run, found before or during it. It is a
// warning, never a reason to refuse the run, and it is kept with the results:
// the stable code says what kind it is ("governor", "competing-load", ...),
// the facts what was measured (name and value, as read or computed), and the
// message is a string id with the texts that fill its placeholders %1, %2...
// (StringTable::format renders it in either language).
class RunCondition {
public:
    std::string code;
    std::vector<std::pair<std::string, std::string>> facts;
    int textId = 0;
    std::vector<std::string> arguments;

    // The value of a fact, or nothing when the finding does not have it.
    std::optional<std::string> fact(std::string_view name) const;

    // A text read from a file, made safe to show and store: printable ASCII
    // only (anything else becomes '?'), blanks at either end dropped, at
    // most 64 characters. Files under /sys hold short ASCII words; a broken
    // or hostile one must not bring control codes or invalid UTF-8 along.
    static std::string cleanText(std::string_view text);
};

} // namespace velomark
