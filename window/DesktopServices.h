#pragma once

#include "controllers/TesterServices.h"
#include "platform/LinuxSystemInfo.h"

namespace velomark {

// The real components: the machine's own information, priorities, screen
// saver and desktop opener.
class DesktopServices final : public TesterServices {
public:
    explicit DesktopServices(SystemInfo& systemInfo) : systemInfo_(systemInfo) { }

    SystemInfo& systemInfo() override { return systemInfo_; }
    std::unique_ptr<PriorityControl> createPriorityControl() override;
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override;
    void startExternalProgram(const std::string& url, const std::string& path) override;

private:
    SystemInfo& systemInfo_;
};

} // namespace velomark
