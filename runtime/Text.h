#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// String functions of the runtime on texts of 8-bit codes (Windows-1252).
// Positions are 1-based as the runtime counts them.

// Removes leading and trailing blanks (code 32 only).
std::string Trim(std::string_view text);
// Upper case in the Windows-1252 code page.
std::string UCase(std::string_view text);
// The last n characters (the whole text when it is shorter).
std::string Right(std::string_view text, std::size_t n);
// n characters from 1-based position start (fewer at the end; empty past it).
std::string Mid(std::string_view text, std::size_t start, std::size_t n);
// 1-based position of the first occurrence of what in text, 0 when absent.
std::size_t InStr(std::string_view text, std::string_view what);

// The text as 16-bit little-endian code units, two bytes per character, as
// the runtime's wide strings hold it.
std::vector<std::uint8_t> toCodeUnitBytes(std::string_view text);

// Windows-1252 to UTF-8 and back; characters outside the code page become "?".
std::string cp1252ToUtf8(std::string_view text);
std::string utf8ToCp1252(std::string_view text);

} // namespace velomark
