/*
 * Implements the runtime's numeric conversions and checked 32-bit arithmetic. Every out-of-range
 * result throws through RuntimeError::raise with the overflow number rather than wrapping.
 */
#include "runtime/Conversions.h"

#include "runtime/RuntimeError.h"

#include <cmath>
#include <limits>

namespace velomark {

namespace {

// Round half to even without depending on the floating-point environment.
double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    // At an exact half the even neighbour wins. 2.5 has floor 2, which is even, so it gives 2. 3.5
    // gives 4. For -2.5 the floor is -3, fmod gives -1, so the result is -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

template <typename T> T roundTo(double value)
{
    // NaN fails both range comparisons below, so it must be caught here before it reaches the
    // cast.
    if (std::isnan(value))
        RuntimeError::raise(err::Overflow);
    const double rounded = roundHalfEven(value);
    // The range test applies to the rounded value. For CInt, 32767.4 gives 32767, while 32767.5
    // rounds to 32768 and overflows. Infinities fail here too.
    if (rounded < static_cast<double>(std::numeric_limits<T>::min())
        || rounded > static_cast<double>(std::numeric_limits<T>::max()))
        RuntimeError::raise(err::Overflow);
    return static_cast<T>(rounded);
}

template <typename T> T checked(long long value)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        RuntimeError::raise(err::Overflow);
    return static_cast<T>(value);
}

} // namespace

std::int32_t CLng(double value)
{
    return roundTo<std::int32_t>(value);
}
std::int16_t CInt(double value)
{
    return roundTo<std::int16_t>(value);
}

double Int(double value)
{
    return std::floor(value);
}
double Fix(double value)
{
    return std::trunc(value);
}

std::int32_t addLong(std::int32_t a, std::int32_t b)
{
    // Widening to long long holds the exact result of any two 32-bit operands, so checked compares
    // the true value.
    return checked<std::int32_t>(static_cast<long long>(a) + b);
}
std::int32_t subLong(std::int32_t a, std::int32_t b)
{
    return checked<std::int32_t>(static_cast<long long>(a) - b);
}
std::int32_t mulLong(std::int32_t a, std::int32_t b)
{
    return checked<std::int32_t>(static_cast<long long>(a) * b);
}

} // namespace velomark
