#pragma once

#include <cstdint>
#include <string>

namespace velomark {

// A date-time value as the runtime keeps it: days since 1899-12-30 with the
// time of day as the fraction. A negative value's time of day is the
// absolute fraction, so -1 second formats as "00:00:01".
class DateTime {
public:
    static constexpr std::int64_t kSecondsPerDay = 86400;

    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) { }

    static DateTime timeSerial(int hours, int minutes, int seconds);
    static DateTime fromSeconds(std::int64_t seconds);
    // Local calendar date and time of day, as the clock reports them.
    static DateTime fromParts(int year, int month, int day, int hours, int minutes, int seconds);

    double days() const { return days_; }

    // Whole seconds of the value, rounded to the nearest second.
    std::int64_t totalSeconds() const;
    // The time of day in whole seconds (0 to 86399).
    std::int32_t timeOfDaySeconds() const;
    int hour() const { return timeOfDaySeconds() / 3600; }
    int minute() const { return timeOfDaySeconds() / 60 % 60; }
    int second() const { return timeOfDaySeconds() % 60; }

    // "hh:mm:ss" of the time of day.
    std::string formatHms() const;

    friend DateTime operator+(DateTime a, DateTime b) { return DateTime(a.days_ + b.days_); }
    friend DateTime operator-(DateTime a, DateTime b) { return DateTime(a.days_ - b.days_); }
    friend bool operator==(DateTime a, DateTime b) = default;
    friend auto operator<=>(DateTime a, DateTime b) = default;

private:
    double days_ = 0.0;
};

// Time of day of a count of whole seconds, with the runtime's rule for
// negative values (the time part of -5 s is 5 s).
std::int32_t timeOfDayOfSeconds(std::int64_t seconds);

} // namespace velomark
