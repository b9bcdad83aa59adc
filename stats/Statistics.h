#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace velomark {

// The statistics of one sample of values (in precise mode: the rates of a
// test call's repeats). Fields that make no sense for the sample's size are
// absent: an empty sample has only its count; one value has a median, mean,
// minimum and maximum but no spread and no interval.
class Statistics {
public:
    // A two-sided 95% confidence interval of the mean.
    struct Interval {
        double low;
        double high;
    };

    // Outliers are values whose modified z-score is above this in absolute value.
    static constexpr double kOutlierLimit = 3.5;
    // 0.6745 is the 75th percentile of the standard normal: MAD / 0.6745
    // estimates the standard deviation of normal data.
    static constexpr double kMadFactor = 0.6745;
    // sqrt(pi / 2): the mean absolute deviation times this estimates the
    // standard deviation of normal data; used when the MAD is 0.
    static constexpr double kMeanAdFactor = 1.253314;

    // Raises error 5 when a value is not a finite number.
    explicit Statistics(std::span<const double> sample);

    std::size_t count() const { return values_.size(); }
    const std::vector<double>& values() const { return values_; }

    // Present from one value on.
    std::optional<double> median() const { return median_; }
    std::optional<double> mean() const { return mean_; }
    std::optional<double> minimum() const { return minimum_; }
    std::optional<double> maximum() const { return maximum_; }

    // Present from two values on.
    std::optional<double> standardDeviation() const { return standardDeviation_; }
    // standard deviation / mean; absent also when the mean is 0.
    std::optional<double> coefficientOfVariation() const { return coefficientOfVariation_; }
    std::optional<Interval> confidenceInterval95() const { return confidenceInterval95_; }

    // The modified z-score of the value at index (in sample order):
    // 0.6745 x (value - median) / MAD. When the MAD is 0 (more than half the
    // values are equal) it would flag every other value however close, so the
    // usual fallback takes its place: (value - median) / (1.253314 x mean
    // absolute deviation from the median). When that is 0 too, every value
    // equals the median and scores 0. Raises error 9 for an index outside the sample.
    double modifiedZScore(std::size_t index) const;
    // Whether the value at index is an outlier: |modified z-score| > 3.5.
    bool isOutlier(std::size_t index) const;
    std::size_t outlierCount() const;

    // The 0.975 quantile of Student's t with the given degrees of freedom (>= 1):
    // the factor of the standard error in a two-sided 95% interval.
    static double tQuantile975(int degreesOfFreedom);

private:
    std::vector<double> values_;
    std::optional<double> median_, mean_, minimum_, maximum_;
    std::optional<double> standardDeviation_, coefficientOfVariation_;
    std::optional<Interval> confidenceInterval95_;
    std::vector<double> zScores_;
};

} // namespace velomark
