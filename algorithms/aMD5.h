#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velomark {

// A keyed Huffman cipher and a signature built on the MD5 compression
// function. The key turns into a pseudo-random code tree over the 256 byte
// values, drawn from the process-wide random generator; the signature keeps
// its digest state between calls unless asked to reset it.
class aMD5 {
public:
    // Error numbers this class raises besides the runtime's own.
    static constexpr std::int32_t kErrKeyMissing = 1001;
    static constexpr std::int32_t kErrKeyUnusable = 1002;
    static constexpr std::int32_t kErrSignatureLength = 1003;

    std::string Decrypt(const std::string& Data, const std::string& Key);
    std::string Encrypt(const std::string& Data, const std::string& Key);
    // The signature of that length (4, 16 or 32) of the last Signature call.
    std::string LastSignature(std::int16_t Length) const;
    // Longest and shortest code of the last Encrypt (0 before the first).
    std::int32_t MaxCodeLength() const { return longest_; }
    std::int32_t MinCodeLength() const { return shortest_; }
    std::string Signature(bool Reset, const std::string& Data, std::int16_t LenSignature);

private:
    struct Node {
        std::int32_t weight;
        std::int32_t parent;
        std::int32_t child0;
        std::int32_t child1;
    };
    static constexpr int kLeaves = 256;
    static constexpr int kNodes = 511;

    std::int32_t setUpKey(const std::string& key);
    std::int32_t leafWeight(std::int32_t base, std::int32_t leaf, const std::string& key);
    std::int32_t buildTree(std::int32_t total);
    void buildCodeTable(std::int32_t root);
    void release();
    void transform(const unsigned char* block);

    std::array<Node, kNodes> nodes_{};
    std::array<std::string, kLeaves> codes_;
    std::int32_t chain_ = 0;
    std::int32_t shortest_ = 0;
    std::int32_t longest_ = 0;
    std::int32_t paddingLeaf_ = 0;
    std::uint32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0;
    std::string last4_, last16_, last32_;
};

} // namespace velomark
