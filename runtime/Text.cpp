/*
 * Implements the runtime's string functions on single-byte Windows-1252 text, and converts that
 * text to UTF-8, to UTF-16 code units and back. A single table maps codes 0x80 to 0x9F; every
 * other byte equals its own code point. Positions in Mid and InStr are 1-based, and 0 means none,
 * as the runtime counts them.
 */
#include "runtime/Text.h"

#include <array>
#include <cstdint>

namespace velomark {

namespace {

// Code points of Windows-1252 codes 0x80 to 0x9F (0 where the code is unassigned).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t codePointOf(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F) {
        const char32_t mapped = kHighControls[code - 0x80];
        // A zero table entry leaves the byte as its C1 control code point, so a nonzero byte never
        // maps to 0.
        return mapped ? mapped : code; // unassigned codes pass through as C1 controls
    }
    return code;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // Standard UTF-8 by size: below 0x80 one byte, below 0x800 two bytes, below 0x10000 three
    // bytes, otherwise four.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char codeOf(char32_t cp)
{
    // ASCII and 0xA0 to 0xFF are their own codes.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // Other code points are looked up in the table, so a mapped character returns its code in 0x80
    // to 0x9F.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    // A C1 control whose code is unassigned in the table maps back to itself. Anything else with
    // no code becomes '?'.
    if (cp >= 0x80 && cp <= 0x9F && kHighControls[cp - 0x80] == 0)
        return static_cast<char>(cp);
    return '?';
}

unsigned char upper(unsigned char c)
{
    // ASCII letters, and 0xE0 to 0xFE except 0xF7, move down 0x20 to their uppercase codes. The
    // switch covers the four lowercase letters whose uppercase codes lie elsewhere.
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: return c;
    }
}

} // namespace

std::string Trim(std::string_view text)
{
    // Only spaces are trimmed, not tabs or line breaks. Empty or all-space text gives an empty
    // string.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string UCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    return out;
}

std::string Right(std::string_view text, std::size_t n)
{
    // An n at or beyond the length returns the whole text, and n = 0 returns an empty string.
    if (n >= text.size())
        return std::string(text);
    return std::string(text.substr(text.size() - n));
}

std::string Mid(std::string_view text, std::size_t start, std::size_t n)
{
    // start is 1-based. 0, or a start past the end, gives an empty string, and substr clips an
    // over-long n. Example: Mid("abcdef", 2, 3) gives "bcd".
    if (start == 0 || start > text.size())
        return {};
    return std::string(text.substr(start - 1, n));
}

std::size_t InStr(std::string_view text, std::string_view what)
{
    const auto pos = text.find(what);
    // Returns a 1-based position, or 0 when absent. An empty search text is found at 1, even in
    // empty text.
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::vector<std::uint8_t> toCodeUnitBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // Writes each code point as its low byte then its high byte, so "A" becomes 0x41 0x00.
    bytes.reserve(text.size() * 2);
    for (char c : text) {
        const char32_t unit = codePointOf(static_cast<unsigned char>(c));
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // Every continuation byte must lie inside the text, so a sequence cut off at the end fails
        // here.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (cont & 0x3F);
        }
        // A bad lead or continuation byte emits one '?' and advances a single byte, so the next
        // byte is tried as a new lead.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        // A whole valid sequence yields exactly one output byte, so a two-byte é becomes one code.
        out += codeOf(cp);
        i += 1 + extra;
    }
    return out;
}

} // namespace velomark
