#pragma once

namespace velomark {

// What the suites and the run driver need of a gauge: a maximum set first,
// then a value. The window's gauge control implements it; tests and the
// command-line runner use plain ones.
class ProgressGauge {
public:
    virtual ~ProgressGauge() = default;
    virtual double MaxValue() const = 0;
    virtual void SetMaxValue(double value) = 0;
    virtual double Value() const = 0;
    virtual void SetValue(double value) = 0;
};

// A gauge that only keeps its two numbers.
class PlainGauge : public ProgressGauge {
public:
    double MaxValue() const override { return max_; }
    void SetMaxValue(double value) override { max_ = value; }
    double Value() const override { return value_; }
    void SetValue(double value) override { value_ = value; }

private:
    double max_ = 0.0;
    double value_ = 0.0;
};

} // namespace velomark
