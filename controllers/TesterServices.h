#pragma once

#include "platform/PriorityControl.h"
#include "platform/SystemInfo.h"
#include "platform/SystemSettingSwitch.h"
#include "runtime/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

class SuiteCalls;

// The outside components the main window creates on first use, so that
// tests can put fakes in their place.
class TesterServices {
public:
    virtual ~TesterServices() = default;
    virtual SystemInfo& systemInfo() = 0;
    virtual std::unique_ptr<PriorityControl> createPriorityControl() = 0;
    virtual std::unique_ptr<SystemSettingSwitch> createSettingSwitch() = 0;
    // Hands an address or file to the desktop (the Help menu's pages).
    virtual void startExternalProgram(const std::string& url, const std::string& path) = 0;
    // Who makes the suite calls: the run driver's own suites when null.
    virtual SuiteCalls* suiteCalls() { return nullptr; }
};

// What the program entry reads once at start-up.
struct StartupInfo {
    bool isNT = true;
    std::int32_t processorCount = 1;
};

} // namespace velomark
