// Arbitrary bytes as a Huffman stored form, and as input to be encoded.
#include "algorithms/aHuffman.h"
#include "runtime/RuntimeError.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using velomark::aHuffman;
using velomark::RuntimeError;
namespace err = velomark::err;

namespace {

using Bytes = std::vector<std::uint8_t>;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool allowed(const RuntimeError& e)
{
    return e.number() == err::ObjectErrorBase || e.number() == err::SubscriptOutOfRange
        || e.number() == err::InvalidProcedureCall || e.number() == err::Overflow;
}

// Percentages stay within 0 to 100 and never go back.
struct ProgressLog {
    std::vector<std::int16_t> values;
    void attach(aHuffman& codec)
    {
        codec.Progress = [this](std::int16_t p) {
            check(p >= 0 && p <= 100);
            check(values.empty() || p > values.back());
            values.push_back(p);
        };
    }
};

void decodeArbitrary(const Bytes& input)
{
    Bytes work = input;
    try {
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(input.size()));
    } catch (const RuntimeError& e) {
        check(allowed(e));
        check(work == input); // a failed call leaves the array alone
        return;
    }

    // The same data with a listener attached gives the same result.
    aHuffman watched;
    ProgressLog log;
    log.attach(watched);
    Bytes again = input;
    watched.DecodeByte(again, static_cast<std::int32_t>(input.size()));
    check(again == work);

    if (input[2] == 0x30) {
        check(work == Bytes(input.begin() + 4, input.end()));
        return;
    }
    const std::int32_t stored = static_cast<std::int32_t>(input[5] | (input[6] << 8) | (input[7] << 16)
                                                          | (static_cast<std::uint32_t>(input[8]) << 24));
    if (stored == 0) {
        check(work.empty() && input[4] == 0);
        return;
    }
    // Never more than the stored length, and the checksum holds.
    check(work.size() <= static_cast<std::size_t>(stored));
    std::uint8_t sum = 0;
    for (std::uint8_t b : work)
        sum ^= b;
    check(sum == input[4]);
    check(!log.values.empty() && log.values.back() == 100);

    // What came out encodes and decodes back to itself.
    Bytes round = work;
    aHuffman codec;
    codec.EncodeByte(round, static_cast<std::int32_t>(round.size()));
    codec.DecodeByte(round, static_cast<std::int32_t>(round.size()));
    check(round == work);
}

void roundTrip(const Bytes& input)
{
    Bytes work = input;
    aHuffman codec;
    ProgressLog log;
    log.attach(codec);
    codec.EncodeByte(work, static_cast<std::int32_t>(input.size()));
    check(work.size() >= 4 && work[0] == 0x48 && work[1] == 0x45 && work[3] == 0x0D);
    log.values.clear();
    codec.DecodeByte(work, static_cast<std::int32_t>(work.size()));
    check(work == input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, data + size);
    decodeArbitrary(input);
    roundTrip(input);
    return 0;
}
