/*
 * Finds a test's call rates by key; std::less<> lets a string_view search the map without building
 * a string.
 */
#include "stats/Reference.h"

namespace velomark {

const std::vector<double>* Reference::ratesOf(std::string_view key) const
{
    const auto it = callRates.find(key);
    return it == callRates.end() ? nullptr : &it->second;
}

} // namespace velomark
