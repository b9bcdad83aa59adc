#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velomark {

// The RC4 stream cipher applied in place. The generator state survives between
// calls: a call with an empty key goes on with the keystream of the last key.
class aRC4 {
public:
    // Enciphers (or deciphers, the same operation) ByteArray in place. A
    // non-empty PASSWORD starts a fresh keystream; only its first 256
    // characters count, and more than 32,767 characters raise error 6.
    void RC4(std::vector<std::uint8_t>& ByteArray, const std::string& PASSWORD);

private:
    void setKey(const std::string& key);

    std::array<std::uint8_t, 256> s_{}; // all zero until the first key
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

} // namespace velomark
