#pragma once

#include <cstdint>

namespace velomark {

// The priority values the window passes: the classic priority-class and
// thread-priority constants.
namespace priority {
inline constexpr std::int32_t ClassRealTime = 256;
inline constexpr std::int32_t ClassHigh = 128;
inline constexpr std::int32_t ClassAboveNormal = 32768;
inline constexpr std::int32_t ClassNormal = 32;
inline constexpr std::int32_t ClassBelowNormal = 16384;
inline constexpr std::int32_t ClassIdle = 64;

inline constexpr std::int32_t ThreadTimeCritical = 15;
inline constexpr std::int32_t ThreadHighest = 2;
inline constexpr std::int32_t ThreadAboveNormal = 1;
inline constexpr std::int32_t ThreadNormal = 0;
inline constexpr std::int32_t ThreadBelowNormal = -1;
inline constexpr std::int32_t ThreadLowest = -2;
inline constexpr std::int32_t ThreadIdle = -15;
} // namespace priority

// The priority component: sets the priority of the running process and of
// the calling thread (the user-interface thread, which also runs the tests).
// Each operation returns 1 exactly when the change took effect; any other
// result means nothing changed.
class PriorityControl {
public:
    virtual ~PriorityControl() = default;
    virtual std::int32_t ChangeClassPriority(std::int32_t lngPriorityClass) = 0;
    virtual std::int32_t ChangeThreadPriority(std::int32_t lngThreadPriority) = 0;
};

} // namespace velomark
