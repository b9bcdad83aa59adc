#pragma once

#include <cstdint>

namespace velomark {

// The outside component that switches one machine setting off for the
// duration of a run. The run driver relies only on GetSetting returning a
// value that SetSetting accepts back, and on neither call failing.
class SystemSettingSwitch {
public:
    virtual ~SystemSettingSwitch() = default;
    virtual void GetSetting(std::int32_t& lngSetting) = 0;
    virtual void SetSetting(std::int32_t& lngSetting, std::int32_t& lngStatus) = 0;
};

// A switch that controls nothing: for headless runs, where no desktop
// setting can interrupt the benchmark.
class NullSettingSwitch final : public SystemSettingSwitch {
public:
    void GetSetting(std::int32_t& lngSetting) override { lngSetting = setting_; }
    void SetSetting(std::int32_t& lngSetting, std::int32_t& lngStatus) override
    {
        setting_ = lngSetting;
        lngStatus = 1;
    }

private:
    std::int32_t setting_ = 1;
};

} // namespace velomark
