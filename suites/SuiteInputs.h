/*
 * Gives the suites their fixed inputs as inline constexpr pointers to string literals, so each
 * name has a single definition in every file that includes it and nothing here changes at run
 * time. The sentences are the inputs of the text tests, and the paths are the relative parts of
 * the data files' names.
 */
#pragma once

// The fixed inputs the run driver hands the suites. The data files beside the
// program are made from the same texts, so they are kept in one place.

namespace velomark::inputs {

// Adjacent literals are joined into one string by the compiler, so splitting a sentence across
// lines leaves the text a test receives unchanged.
inline constexpr const char* kHuffmanSentence = "This whole String should be converted into Huffman Compression "
                                                "Algorithm to check the Darudovevorev for compression.";
inline constexpr const char* kRLESentence = "This whole String should be converted into RLE Compression Algorithm to "
                                            "check the Darudovevorev for compression.";

inline constexpr const char* kBinarySentence
    = "This whole String should be converted into Binary Algorithm to check the Darudovevorev for conversion.";
inline constexpr const char* kBinaryBackSentence
    = "This Binary Algorithm should be converted into a String to check the Darudovevorev for conversion.";
// Each sentence is the whole input of one round, so a longer or shorter wording changes the work
// per round and with it every count a test reports.
inline constexpr const char* kEBCDICSentence
    = "This whole String should be converted into EBCDIC Algorithm to check the Darudovevorev for conversion.";
inline constexpr const char* kEBCDICBackSentence
    = "This whole String should be converted into ASCII Algorithm to check the Darudovevorev for conversion.";

inline constexpr const char* kBase64DecodeSentence = "This whole Base 64 Security Algorithm should be converted to a "
                                                     "String to check the Darudovevorev for encryption.";
inline constexpr const char* kBase64EncodeSentence = "This whole String should be converted into Base 64 Security "
                                                     "Algorithm to check the Darudovevorev for encryption.";
inline constexpr const char* kMD5Sentence = "This whole String should be converted into MD5 Compression Algorithm to "
                                            "check the Darudovevorev for compression.";
inline constexpr const char* kRC4Sentence
    = "This whole String should be converted into RC4 Security Algorithm to check the Darudovevorev for encryption.";
inline constexpr const char* kXORSentence = "This whole String should be converted into XOR Crytp Algorithm and back "
                                            "to check the Darudovevorev for de/encryption.";

// The key of every keyed crypt test.
inline constexpr const char* kCryptKey = "Wub5HexaPlum";

// The data files below the program's folder.
inline constexpr const char* kHuffmanFile = "/Data/Decode.huf";
// The compression suite reads the RLE file as text, where an empty file still runs the test, and
// the Huffman file as bytes, where an empty one makes the test report 0.
inline constexpr const char* kRLEFile = "/Data/Decode.rle";
inline constexpr const char* kMD5File = "/Data/Decode.md5";
// Each path starts with a slash, so it is joined onto a folder rather than used alone; where file
// names are case-sensitive, the extension's case must match the file on disk.
inline constexpr const char* kRC4File = "/Data/Decode.RC4";

} // namespace velomark::inputs
