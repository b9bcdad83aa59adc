// Writes the decode tests' data files from the matching encode tests' inputs
// and key, with our own encoders:
//   velomark-makedata <folder>   creates <folder>/Data/Decode.{huf,rle,md5,RC4}

#include "algorithms/aHuffman.h"
#include "algorithms/aMD5.h"
#include "algorithms/aRC4.h"
#include "algorithms/aRLE.h"
#include "platform/FileSystem.h"
#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "suites/SuiteInputs.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace velomark;

// Copies the bytes one to one into a std::string, since ReplaceFile is given text.
std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

int main(int argc, char* argv[])
{
    // Exactly one argument, the target folder, is required; otherwise print usage and exit with 2,
    // leaving 1 for failures while writing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velomark-makedata <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path data = std::filesystem::path(argv[1]) / "Data";
        // Creates Data and any missing parent folders; folders that already exist are not an
        // error.
        std::filesystem::create_directories(data);
        const std::string key = inputs::kCryptKey;

        std::vector<std::uint8_t> huffman = toCodeUnitBytes(inputs::kHuffmanSentence);
        // EncodeByte changes the buffer in place, and the encoded buffer is what gets written,
        // given the length as converted through CLng.
        aHuffman().EncodeByte(huffman, CLng(static_cast<double>(huffman.size())));
        FileSystem::ReplaceFile((data / "Decode.huf").string(), asText(huffman));

        FileSystem::ReplaceFile((data / "Decode.rle").string(), aRLE().GetRLEEncode(inputs::kRLESentence));

        aMD5 md5;
        const std::string text = inputs::kMD5Sentence;
        // The MD5 file holds the 16-character signature of key plus text, prepended to the text,
        // with the whole then encrypted using the same key.
        const std::string signature = md5.Signature(true, key + text, 16);
        FileSystem::ReplaceFile((data / "Decode.md5").string(), md5.Encrypt(signature + text, key));

        std::vector<std::uint8_t> rc4 = toCodeUnitBytes(inputs::kRC4Sentence);
        // RC4 transforms the buffer in place with the key, and the transformed bytes are written.
        aRC4().RC4(rc4, key);
        FileSystem::ReplaceFile((data / "Decode.RC4").string(), asText(rc4));
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "velomark-makedata: error %d: %s\n", e.number(), e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velomark-makedata: %s\n", e.what());
        return 1;
    }
    return 0;
}
