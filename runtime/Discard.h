#pragma once

namespace velomark {

// Keeps a computed value alive without using it: the timed tests compute and
// discard, and the compiler must not remove the work that is being measured.
template <typename T> inline void discard(const T& value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

} // namespace velomark
