#pragma once

#include "controllers/TesterView.h"
#include "usrctlFillgauge.h"

namespace velomark {

// One of the main window's gauges, as its logic uses it.
class FillgaugeControl final : public GaugeControl {
public:
    explicit FillgaugeControl(usrctlFillgauge& gauge) : gauge_(gauge) {}

    double MaxValue() const override { return gauge_.MaxValue().toDouble(); }
    void SetMaxValue(double value) override { gauge_.SetMaxValue(value); }
    double Value() const override { return gauge_.Value().toDouble(); }
    void SetValue(double value) override { gauge_.SetValue(value); }
    std::uint32_t ProgressColor() const override { return gauge_.ProgressColor(); }
    void SetProgressColor(std::uint32_t color) override { gauge_.SetProgressColor(color); }
    bool Enabled() const override { return gauge_.Enabled(); }
    void SetEnabled(bool enabled) override { gauge_.SetEnabled(enabled); }

    usrctlFillgauge& widget() { return gauge_; }

private:
    usrctlFillgauge& gauge_;
};

} // namespace velomark
