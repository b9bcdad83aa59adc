#pragma once

#include <cstdint>
#include <string>

namespace velomark {

// Text conversions timed by the conversion tests: character codes to binary
// digits and back, ASCII to EBCDIC and back, a random binary number to its
// value, and a small integer to binary digits. Texts are 8-bit codes; the
// class keeps no state.
class aConverting {
public:
    // Eight digits "0"/"1" per character, most significant first.
    // Inputs longer than 32,767 characters raise error 6.
    std::string ASCII_To_Binary(const std::string& strValue) const;
    // Each code translated through the fixed ASCII-to-EBCDIC table.
    std::string ASCII_To_EBCDIC(const std::string& strValue) const;
    // One character per group of 8 digits; only "1" counts as a one, and a
    // short last group reads as if padded with "0". Inputs longer than 32,760
    // characters raise error 6.
    std::string Binary_To_ASCII(const std::string& strValue) const;
    // Reseeds the process generator from the clock, draws eight binary digits
    // and returns their value, 1 to 255 (eight zero digits give 1).
    double BINARY_To_DENARY() const;
    // The binary digits of the number's low 8 bits without leading zeros
    // ("0" for none); a negative number gives its two's-complement low byte.
    std::string Denary_To_Binary(std::int16_t intNumber) const;
    // Each code translated through the inverse of the ASCII-to-EBCDIC table.
    std::string EBCDIC_To_ASCII(const std::string& strValue) const;
};

} // namespace velomark
