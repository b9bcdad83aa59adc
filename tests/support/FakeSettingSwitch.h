#pragma once

#include "platform/SystemSettingSwitch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velomark::testing {

// A system setting switch that records its calls ("GetSetting 1",
// "SetSetting 0") and keeps the last setting it was given.
class FakeSettingSwitch final : public SystemSettingSwitch {
public:
    std::int32_t setting = 1;
    std::int32_t status = 1;
    std::vector<std::string> calls;

    void GetSetting(std::int32_t& lngSetting) override
    {
        lngSetting = setting;
        calls.push_back("GetSetting " + std::to_string(setting));
    }
    void SetSetting(std::int32_t& lngSetting, std::int32_t& lngStatus) override
    {
        calls.push_back("SetSetting " + std::to_string(lngSetting));
        setting = lngSetting;
        lngStatus = status;
    }
};

} // namespace velomark::testing
