#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace velomark {

// Run-time error numbers of the language runtime the benchmark's rules come from.
namespace err {
inline constexpr std::int32_t InvalidProcedureCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t BadFileNameOrNumber = 52;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t DiskFull = 61;
inline constexpr std::int32_t PathFileAccess = 75;
inline constexpr std::int32_t PathNotFound = 76;
inline constexpr std::int32_t DialogCancelled = 32755;
// Base of the numbers that objects raise for their own errors (0x80040000).
inline constexpr std::int32_t ObjectErrorBase = static_cast<std::int32_t>(0x80040000u);
} // namespace err

// Source of the run-time faults raised by the program itself.
inline constexpr const char* kRuntimeErrorSource = "Velomark";

// The one error type of the program: number, source and description. The
// window's gauge adapter turns the gauge library's own errors into it.
class RuntimeError : public std::exception {
public:
    RuntimeError(std::int32_t number, std::string source, std::string description)
        : number_(number)
        , source_(std::move(source))
        , description_(std::move(description))
    {
        what_ = "Error " + std::to_string(number_);
        if (!source_.empty())
            what_ += " (" + source_ + ")";
        what_ += ": " + description_;
    }

    // A run-time fault with the runtime's own description and the program as source.
    static RuntimeError fromNumber(std::int32_t number)
    {
        return RuntimeError(number, kRuntimeErrorSource, standardDescription(number));
    }
    [[noreturn]] static void raise(std::int32_t number) { throw fromNumber(number); }
    // The same with what went wrong where, after the runtime's text: "Path not found: /tmp/x".
    [[noreturn]] static void raise(std::int32_t number, const std::string& detail)
    {
        throw RuntimeError(number, kRuntimeErrorSource, standardDescription(number) + ": " + detail);
    }

    // The runtime's text for one of its numbers; "Application-defined or object-defined error" otherwise.
    static std::string standardDescription(std::int32_t number)
    {
        switch (number) {
        case err::InvalidProcedureCall: return "Invalid procedure call or argument";
        case err::Overflow: return "Overflow";
        case err::OutOfMemory: return "Out of memory";
        case err::SubscriptOutOfRange: return "Subscript out of range";
        case err::DivisionByZero: return "Division by zero";
        case err::TypeMismatch: return "Type mismatch";
        case err::BadFileNameOrNumber: return "Bad file name or number";
        case err::FileNotFound: return "File not found";
        case err::DiskFull: return "Disk full";
        case err::PathFileAccess: return "Path/File access error";
        case err::PathNotFound: return "Path not found";
        case err::DialogCancelled: return "Cancel was selected.";
        default: return "Application-defined or object-defined error";
        }
    }

    std::int32_t number() const noexcept { return number_; }
    const std::string& source() const noexcept { return source_; }
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
    std::string what_;
};

} // namespace velomark
