#include "platform/RunCondition.h"

namespace velomark {

namespace {
constexpr std::size_t kMaxTextLength = 64;
}

std::optional<std::string> RunCondition::fact(std::string_view name) const
{
    for (const auto& [key, value] : facts)
        if (key == name)
            return value;
    return std::nullopt;
}

std::string RunCondition::cleanText(std::string_view text)
{
    // The files end their one line with a line end, which is not part of the value.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::string result;
    for (char c : text.substr(0, kMaxTextLength)) {
        const auto code = static_cast<unsigned char>(c);
        result += code >= 0x20 && code < 0x7F ? c : '?';
    }
    return result;
}

} // namespace velomark
