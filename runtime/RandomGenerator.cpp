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
    state_ = ((((b & 0xFFFFu) ^ (b >> 16)) << 8) | (state_ & 0xFFu)) & 0xFFFFFFu;
}

RandomGenerator& processRandom()
{
    static RandomGenerator generator;
    return generator;
}

void Randomize()
{
    processRandom().randomize(static_cast<float>(clock().timer()));
}

} // namespace velomark
