#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velomark {

// Static Huffman codec on byte arrays, working in place. The stored form starts
// with "HE3" and a carriage return when compressed, or with "HE0" and a carriage
// return when the bytes are kept as they were (nothing to code). The class keeps
// nothing between calls.
class aHuffman {
public:
    // Percentage done (0 to 100) while a call works. Only changed values are
    // raised; nobody has to listen.
    std::function<void(std::int16_t)> Progress;

    // Replaces the first ByteLen bytes of ByteArray by their stored form; the
    // array holds exactly the stored form afterwards. A ByteLen below 0 or past
    // the array's end raises error 9.
    void EncodeByte(std::vector<std::uint8_t>& ByteArray, std::int32_t ByteLen);

    // Replaces the stored form in the first ByteLen bytes of ByteArray by the
    // bytes it stands for. Data that is not a stored form raises the
    // identification or checksum error (0x80040000) or error 9; the array is
    // then left as it was.
    void DecodeByte(std::vector<std::uint8_t>& ByteArray, std::int32_t ByteLen);
};

} // namespace velomark
