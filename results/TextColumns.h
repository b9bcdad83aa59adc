#pragma once

#include <string>

namespace velomark {

// The column helpers of the reports' tables and CSV: widths count
// characters of UTF-8 text, not bytes.
namespace columns {
int widthOf(const std::string& utf8);
std::string padRight(const std::string& utf8, int width);
std::string padLeft(const std::string& utf8, int width);
// The text as one CSV field: quoted when it holds a comma, a quote or a
// line break, with quotes doubled.
std::string csvField(const std::string& text);
} // namespace columns

} // namespace velomark
