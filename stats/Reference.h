#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// A reference result: the precise-mode rates (units of work per second) of
// one machine, per test key and call. Each call at its reference rate is
// worth 1,000 points. Read from a file by ReferenceFile.
class Reference {
public:
    static constexpr int kFormatVersion = 1;
    // The only mode a reference may come from: classic counts are not rates.
    static constexpr std::string_view kPreciseMode = "precise";

    int formatVersion = kFormatVersion;
    std::string machine; // the kind of machine the rates were measured on
    std::string mode{kPreciseMode};
    double callDurationSeconds = 0; // the duration of each measured call
    bool provisional = false; // placeholder rates, not measured
    // Per test key, the rate of each call in call order. A test may be missing.
    std::map<std::string, std::vector<double>, std::less<>> callRates;

    // The call rates of the test keyed key; nullptr when the reference has none.
    const std::vector<double>* ratesOf(std::string_view key) const;
};

} // namespace velomark
