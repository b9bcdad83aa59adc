#pragma once

#include "controllers/TesterView.h"
#include "runtime/RuntimeError.h"

#include <fillgauge/FillgaugeError.h>
#include <fillgauge/usrctlFillgauge.h>

#include <utility>

namespace velomark {

// One of the main window's gauges, as its logic uses it. The gauge's faults
// reach the program as its own RuntimeError, with the same number, source and
// description.
class FillgaugeControl final : public GaugeControl {
public:
    explicit FillgaugeControl(fillgauge::usrctlFillgauge& gauge) : gauge_(gauge) { }

    // Runs a call on a gauge; a FillgaugeError it raises comes out as a RuntimeError.
    template <typename Call> static decltype(auto) translated(Call&& call)
    {
        try {
            return std::forward<Call>(call)();
        } catch (const fillgauge::FillgaugeError& error) {
            throw RuntimeError(error.number(), error.source(), error.description());
        }
    }

    double MaxValue() const override { return gauge_.MaxValue().toDouble(); }
    void SetMaxValue(double value) override
    {
        translated([&] { gauge_.SetMaxValue(value); });
    }
    double Value() const override { return gauge_.Value().toDouble(); }
    void SetValue(double value) override
    {
        translated([&] { gauge_.SetValue(value); });
    }
    std::uint32_t ProgressColor() const override { return gauge_.ProgressColor(); }
    void SetProgressColor(std::uint32_t color) override
    {
        translated([&] { gauge_.SetProgressColor(color); });
    }
    bool Enabled() const override { return gauge_.Enabled(); }
    void SetEnabled(bool enabled) override
    {
        translated([&] { gauge_.SetEnabled(enabled); });
    }

    fillgauge::usrctlFillgauge& widget() { return gauge_; }

private:
    fillgauge::usrctlFillgauge& gauge_;
};

} // namespace velomark
