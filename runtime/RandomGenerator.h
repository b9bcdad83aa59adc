#pragma once

#include <cstdint>

namespace velomark {

// The classic runtime's 24-bit linear congruential generator, reproduced
// exactly: cipher texts and data files depend on every value it draws.
class RandomGenerator {
public:
    static constexpr std::uint32_t kInitialState = 0x50000; // 327680, every process

    // draw(): the next value in [0, 1).
    float draw();
    // draw(x): x < 0 reseeds from x's bits and steps once; x = 0 repeats the
    // last value; x > 0 steps like draw().
    float draw(float x);
    // Reseed from a timer reading (seconds since midnight), keeping the low byte.
    void randomize(float timerSeconds);

    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state & 0xFFFFFFu; }

private:
    float value() const { return static_cast<float>(state_) / 16777216.0f; }
    void step() { state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu; }

    std::uint32_t state_ = kInitialState;
};

// The one generator of the process, as the runtime has it.
RandomGenerator& processRandom();
// The generator the calling thread draws from: the process's one, unless the
// thread has put its own in place (a multi-core worker does, through
// ThreadRandomScope). Every thread that installs none shares the process's.
RandomGenerator& threadRandom();
// Puts generator in place for the calling thread (nullptr: the process's
// one again) and returns what was in place before (nullptr for the
// process's). Not owned.
RandomGenerator* installThreadRandom(RandomGenerator* generator);
inline float Rnd()
{
    return threadRandom().draw();
}
inline float Rnd(float x)
{
    return threadRandom().draw(x);
}
// Reseeds the calling thread's generator from the clock's timer (seconds
// since midnight).
void Randomize();

} // namespace velomark
