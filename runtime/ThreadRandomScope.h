#pragma once

#include "runtime/RandomGenerator.h"

namespace velomark {

// Gives the calling thread a generator of its own, fresh as a new process's,
// for the scope's lifetime: Rnd() and Randomize() on this thread use it, every
// other thread keeps what it had. Made and destroyed on the same thread; the
// thread's previous generator comes back at the end.
class ThreadRandomScope {
public:
    ThreadRandomScope();
    ~ThreadRandomScope();
    ThreadRandomScope(const ThreadRandomScope&) = delete;
    ThreadRandomScope& operator=(const ThreadRandomScope&) = delete;

    RandomGenerator& generator() { return generator_; }

private:
    RandomGenerator generator_;
    RandomGenerator* previous_;
};

} // namespace velomark
