/*
 * Run-length coding over 8-bit text. Encoding walks the input once, measuring each run of equal
 * characters up to 255 long; it copies short runs of ordinary characters as they are and writes
 * every other run as a three-byte item. Decoding jumps from marker to marker with memchr, copies
 * the plain text between markers, and expands each item it finds. Example: "aaaab" encodes to FF
 * 04 'a' 'b', and "aab" is copied unchanged.
 */
#include "algorithms/aRLE.h"

#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cstring>

namespace velomark {

namespace {

constexpr char kMarker = '\xFF';
constexpr std::size_t kLongestRun = 255;
constexpr std::size_t kShortestRun = 3;

} // namespace

std::string aRLE::GetRLEEncode(std::string wStr)
{
    const std::size_t length = wStr.size();
    std::string result;
    result.reserve(length);
    std::size_t i = 0;
    while (i < length) {
        const char c = wStr[i];
        // Capping the scan at i + 255 keeps each count within one byte; a run of 300 becomes an
        // item of 255 followed by one of 45.
        const std::size_t limit = std::min(length, i + kLongestRun);
        std::size_t end = i + 1;
        while (end < limit && wStr[end] == c)
            ++end;
        const std::size_t run = end - i;
        if (run < kShortestRun && c != kMarker) {
            result.append(wStr, i, run);
        } else {
            // A marker character is always written as a run, however short:
            // standing alone it would be read back as the start of a run.
            result += kMarker;
            // The run is 1 to 255 here, so the cast keeps its exact value.
            result += static_cast<char>(static_cast<unsigned char>(run));
            result += c;
        }
        i = end;
    }
    return result;
}

std::string aRLE::GetRLEDecode(std::string wStr)
{
    const std::size_t length = wStr.size();
    const char* text = wStr.data();
    std::string result;
    result.reserve(length);
    std::size_t i = 0;
    while (i < length) {
        const void* found = std::memchr(text + i, static_cast<unsigned char>(kMarker), length - i);
        const std::size_t marker = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : length;
        result.append(text + i, marker - i);
        if (marker == length)
            break;
        if (length - marker < 3)
            RuntimeError::raise(err::InvalidProcedureCall); // count or character missing
        // The count byte is read unsigned so that counts from 128 to 255 are not taken as
        // negative.
        result.append(static_cast<unsigned char>(text[marker + 1]), text[marker + 2]);
        i = marker + 3;
    }
    return result;
}

} // namespace velomark
