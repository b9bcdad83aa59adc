/*
 * Builds RuntimeError values. The constructor composes the what() text from number, source and
 * description. standardDescription maps known numbers to the runtime's texts. fromNumber and raise
 * pair that text with the program as source.
 */
#include "runtime/RuntimeError.h"

namespace velomark {

RuntimeError::RuntimeError(std::int32_t number, std::string source, std::string description)
    : number_(number), source_(std::move(source)), description_(std::move(description))
{
    // Example: number 6, source "Velomark" and description "Overflow" give "Error 6 (Velomark):
    // Overflow". An empty source drops the parenthesised part.
    what_ = "Error " + std::to_string(number_);
    if (!source_.empty())
        what_ += " (" + source_ + ")";
    what_ += ": " + description_;
}

std::string RuntimeError::standardDescription(std::int32_t number)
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
    case err::PathFileAccess: return "Path/File access error";
    case err::DialogCancelled: return "Cancel was selected.";
    // Any number not listed, including those based on the object error base, gets this generic
    // text.
    default: return "Application-defined or object-defined error";
    }
}

RuntimeError RuntimeError::fromNumber(std::int32_t number)
{
    return RuntimeError(number, kRuntimeErrorSource, standardDescription(number));
}

void RuntimeError::raise(std::int32_t number)
{
    throw fromNumber(number);
}

} // namespace velomark
