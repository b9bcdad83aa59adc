/*
 * Pads and quotes table and CSV cells. Widths come from QString's size, which counts UTF-16 code
 * units, so a character outside the Basic Multilingual Plane counts as two.
 */
#include "results/TextColumns.h"

#include <QString>

#include <algorithm>

namespace velomark::columns {

int widthOf(const std::string& utf8)
{
    return static_cast<int>(QString::fromStdString(utf8).size());
}

std::string padRight(const std::string& utf8, int width)
{
    return utf8 + std::string(static_cast<std::size_t>(std::max(0, width - widthOf(utf8))), ' ');
}

std::string padLeft(const std::string& utf8, int width)
{
    return std::string(static_cast<std::size_t>(std::max(0, width - widthOf(utf8))), ' ') + utf8;
}

std::string csvField(const std::string& text)
{
    // Only a comma, a double quote or a line feed triggers quoting, so a lone carriage return
    // passes unquoted. Example: a"b becomes "a""b".
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace velomark::columns
