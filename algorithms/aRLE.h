#pragma once

#include <string>

namespace velomark {

// Run-length codec on texts of 8-bit codes. A run of 3 to 255 equal characters
// is stored as the marker FF hex, the run's length and the character; every
// other character stands for itself. There is no header and no terminator.
class aRLE {
public:
    // The encoded form of wStr. Runs of the marker character itself are always
    // written as run items (FF hex, 1, FF hex for a single one), so every text
    // decodes back to itself.
    std::string GetRLEEncode(std::string wStr);

    // The text that the encoded form wStr stands for. A marker without both of
    // its following characters raises error 5.
    std::string GetRLEDecode(std::string wStr);
};

} // namespace velomark
