// Arbitrary text as a run-length encoded form, and as text to be encoded.
#include "algorithms/aRLE.h"
#include "runtime/RuntimeError.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using velomark::aRLE;
using velomark::RuntimeError;
namespace err = velomark::err;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void roundTrip(aRLE& codec, const std::string& text)
{
    const std::string encoded = codec.GetRLEEncode(text);
    // Only runs of the marker character can grow (one becomes three).
    if (text.find('\xFF') == std::string::npos)
        check(encoded.size() <= text.size());
    else
        check(encoded.size() <= 3 * text.size());
    check(codec.GetRLEDecode(encoded) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    aRLE codec;

    try {
        const std::string decoded = codec.GetRLEDecode(text);
        // Each item stands for at most 255 characters.
        check(decoded.size() <= size * 85);
        roundTrip(codec, decoded);
    } catch (const RuntimeError& e) {
        check(e.number() == err::InvalidProcedureCall);
    }

    roundTrip(codec, text);
    return 0;
}
