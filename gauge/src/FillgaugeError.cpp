/*
 * Builds the exception the library throws: a number, a source and a description, with the what()
 * text composed once in the constructor so the pointer it returns stays valid while the object
 * lives. fromNumber and raise pair a number with its standard description under the library's own
 * source; standardDescription gives a generic text for any number it does not know.
 */
#include <fillgauge/FillgaugeError.h>

#include <utility>

namespace fillgauge {

FillgaugeError::FillgaugeError(std::int32_t number, std::string source, std::string description)
    : number_(number)
    , source_(std::move(source))
    , description_(std::move(description))
{
    // From the control, number 13 reads "Error 13 (usrctlFillgauge): Type mismatch"; with an empty
    // source the parenthesised part is left out.
    what_ = "Error " + std::to_string(number_);
    if (!source_.empty())
        what_ += " (" + source_ + ")";
    what_ += ": " + description_;
}

// Out of line, so that the type's identity lives in the library and a host
// catches what the library throws.
FillgaugeError::~FillgaugeError() = default;

FillgaugeError FillgaugeError::fromNumber(std::int32_t number)
{
    return FillgaugeError(number, kErrorSource, standardDescription(number));
}

void FillgaugeError::raise(std::int32_t number)
{
    throw fromNumber(number);
}

std::string FillgaugeError::standardDescription(std::int32_t number)
{
    switch (number) {
    case err::Overflow: return "Overflow";
    case err::OutOfMemory: return "Out of memory";
    case err::TypeMismatch: return "Type mismatch";
    case err::InvalidPropertyValue: return "Invalid property value";
    case err::TotalValue: return "Total value must be a postive, non-zero value";
    default: return "Application-defined or object-defined error";
    }
}

const char* FillgaugeError::what() const noexcept
{
    return what_.c_str();
}

} // namespace fillgauge
