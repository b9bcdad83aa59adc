/*
 * Converts between whole seconds, calendar parts and the day-fraction value, and extracts the time
 * of day. fromSeconds divides by 86400 and totalSeconds multiplies back and rounds to the nearest
 * second.
 */
#include "runtime/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velomark {

DateTime DateTime::timeSerial(int hours, int minutes, int seconds)
{
    // The parts are not range-checked: 25 hours gives one day and one hour.
    return fromSeconds(static_cast<std::int64_t>(hours) * 3600 + static_cast<std::int64_t>(minutes) * 60 + seconds);
}

DateTime DateTime::fromSeconds(std::int64_t seconds)
{
    return DateTime(static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay));
}

DateTime DateTime::fromParts(int year, int month, int day, int hours, int minutes, int seconds)
{
    using namespace std::chrono;
    const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
    constexpr sys_days epoch = year_month_day{std::chrono::year{1899}, December, std::chrono::day{30}};
    // chrono counts the days from 1899-12-30, so 1900-01-01 is day 2.
    const std::int64_t dayNumber = (date - epoch).count();
    const std::int64_t secondsOfDay = static_cast<std::int64_t>(hours) * 3600 + minutes * 60 + seconds;
    return DateTime(static_cast<double>(dayNumber) + static_cast<double>(secondsOfDay) / kSecondsPerDay);
}

std::int64_t DateTime::totalSeconds() const
{
    return std::llround(days_ * static_cast<double>(kSecondsPerDay));
}

std::int32_t DateTime::timeOfDaySeconds() const
{
    // Taking the absolute fraction gives the rule for negative values. For -1 second, days is
    // about -1/86400, the fraction is 1/86400, and the result is 1 second.
    const double fraction = std::fabs(days_ - std::trunc(days_));
    const std::int64_t seconds = std::llround(fraction * static_cast<double>(kSecondsPerDay));
    // A fraction that rounds up to a full day gives 86400. The modulo folds it back to 0, keeping
    // the result within 0 to 86399.
    return static_cast<std::int32_t>(seconds % kSecondsPerDay);
}

std::string DateTime::formatHms() const
{
    const std::int32_t s = timeOfDaySeconds();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::int32_t timeOfDayOfSeconds(std::int64_t seconds)
{
    // llabs is applied before the modulo: -5 gives 5, and -86401 gives 1.
    return static_cast<std::int32_t>(std::llabs(seconds) % DateTime::kSecondsPerDay);
}

} // namespace velomark
