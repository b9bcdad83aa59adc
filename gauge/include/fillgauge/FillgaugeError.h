#pragma once

#include <fillgauge/fillgauge_export.h>

#include <cstdint>
#include <exception>
#include <string>

namespace fillgauge {

// The numbers the gauge raises: the language runtime's own for its
// conversions, and the control's for refused property values.
namespace err {
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t InvalidPropertyValue = 380;
// A MaxValue not above 0: the object-error base (0x80040000) plus 1001.
inline constexpr std::int32_t TotalValue = static_cast<std::int32_t>(0x800403E9u);
} // namespace err

// Source of the faults the figures raise before the control has named them.
inline constexpr const char* kErrorSource = "Fillgauge";

// Every fault of the library: number, source and description, as a program
// that hosts the gauge reports them.
class FILLGAUGE_EXPORT FillgaugeError : public std::exception {
public:
    FillgaugeError(std::int32_t number, std::string source, std::string description);
    ~FillgaugeError() override;

    // A fault with the standard description of its number and the library as source.
    static FillgaugeError fromNumber(std::int32_t number);
    [[noreturn]] static void raise(std::int32_t number);

    // The text for one of the numbers in err; "Application-defined or object-defined error" otherwise.
    static std::string standardDescription(std::int32_t number);

    std::int32_t number() const noexcept { return number_; }
    const std::string& source() const noexcept { return source_; }
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override;

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
    std::string what_;
};

} // namespace fillgauge
