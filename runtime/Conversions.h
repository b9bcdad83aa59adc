#pragma once

#include <cstdint>

namespace velomark {

// The runtime's numeric conversions. Halves round to the even neighbour;
// a value outside the target range (or not a number) raises error 6.
std::int32_t CLng(double value);
std::int16_t CInt(double value);

// Int: the largest whole number not above the value. Fix: the whole part, toward zero.
double Int(double value);
double Fix(double value);

// 32-bit signed arithmetic that raises error 6 on overflow.
std::int32_t addLong(std::int32_t a, std::int32_t b);
std::int32_t subLong(std::int32_t a, std::int32_t b);
std::int32_t mulLong(std::int32_t a, std::int32_t b);

} // namespace velomark
