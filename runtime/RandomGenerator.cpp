/*
 * Steps the 24-bit generator and sends Rnd and Randomize to the calling thread's generator. That
 * is the thread's installed one, or else the single process-wide one.
 */
#include "runtime/RandomGenerator.h"

#include "runtime/Clock.h"

#include <bit>

namespace velomark {

float RandomGenerator::draw()
{
    step();
    return value();
}

float RandomGenerator::draw(float x)
{
    if (x < 0.0f) {
        const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
        // A negative seed takes the float's bits plus their top byte, masked to 24 bits, then
        // steps once. Equal negative arguments therefore restart the same sequence.
        state_ = (b + (b >> 24)) & 0xFFFFFFu;
        step();
    } else if (x > 0.0f) {
        step();
    }
    return value();
}

void RandomGenerator::randomize(float timerSeconds)
{
    const std::uint32_t b = std::bit_cast<std::uint32_t>(timerSeconds);
    // The low 16 bits of the float's bits, XORed with the high 16, fill state bits 8 to 23. The
    // old low byte is kept.
    state_ = ((((b & 0xFFFFu) ^ (b >> 16)) << 8) | (state_ & 0xFFu)) & 0xFFFFFFu;
}

namespace {
// Null on every thread that has not installed a generator of its own.
thread_local RandomGenerator* installedRandom = nullptr;
} // namespace

RandomGenerator& processRandom()
{
    static RandomGenerator generator;
    return generator;
}

RandomGenerator& threadRandom()
{
    return installedRandom ? *installedRandom : processRandom();
}

RandomGenerator* installThreadRandom(RandomGenerator* generator)
{
    RandomGenerator* const previous = installedRandom;
    installedRandom = generator;
    return previous;
}

void Randomize()
{
    threadRandom().randomize(static_cast<float>(clock().timer()));
}

} // namespace velomark
