#pragma once

#include "controllers/PreciseController.h"
#include "controllers/ResultKeeper.h"
#include "controllers/TesterServices.h"
#include "controllers/TesterView.h"
#include "controllers/rListview.h"
#include "engine/RunDriver.h"
#include "engine/RunHost.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velomark {

// The main window's logic: loading and closing, the category selectors, the
// run commands, the one-second load monitor, the Settings menu and the Help
// entries. The window itself only forwards its events here.
class TesterController final : public RunHost {
public:
    TesterController(TesterView& view, TesterServices& services, StartupInfo startup, PreciseView& preciseView);
    ~TesterController() override;

    void Form_Load();
    // Returns true when the unload is cancelled (a run is in progress, or
    // the export or info dialog is open).
    bool Form_Unload();

    void optClick(Selection selection);
    void mnuTestsSelect(Selection selection);
    void cmdStart_Click();
    void mnuTests_Start_Click() { cmdStart_Click(); }
    void cmdStop_Click();
    void mnuTests_Stop_Click();
    void tmrTimer_Timer();
    void mnuSettings_CPUUsage_Click();
    void mnuSettings_MemoryUsage_Click();
    void mnuSettings_PreciseMode_Click() { precise_->mnuSettings_PreciseMode_Click(); }
    // A priority entry of either group, by its menu name.
    void priorityClick(const std::string& entryName);
    void mnuFile_Export_Click();
    void mnuFile_Import_Click();
    void mnuFile_SaveResults_Click();
    void mnuFile_History_Click();
    void mnuFile_Compare_Click();
    // The last run against the run before it (offered once a run has ended by itself).
    void mnuFile_CompareLast_Click();
    void mnuHelp_BugCenter_Click();
    void mnuHelp_Homepage_Click();
    void mnuHelp_About_Click();

    // Quick runs: every call lasts this long instead of a minute. The counts
    // of a shorter run are shown but not exported.
    void setCallDuration(const DateTime& duration) { callDuration_ = duration; }

    // Precise mode: its switch, its runs and what the last one measured.
    PreciseController& precise() { return *precise_; }
    // The documents of the completed runs: the last one, and the history.
    ResultKeeper& results() { return *keeper_; }

    // What the export writes: the selected category and every row's result.
    Selection categorySelection() const;
    std::vector<std::pair<std::string, std::string>> resultRows() const;

    // The load colour scale; nullopt above 100, where the colour stays.
    static std::optional<std::uint32_t> loadColor(std::int32_t level);
    // "Velomark  (Version 0.03.0108)".
    static std::string caption();

    // RunHost
    std::optional<Selection> selectedOption() const override;
    void selectCategory(Selection selection) override;
    void lockWindow() override;
    void unlockWindow(bool exportEnabled) override;
    void setStatus(const std::string& text) override;
    void selectRow(const std::string& key) override;
    void writeResult(const std::string& key, const std::string& text) override;
    ProgressGauge& currentGauge() override;
    ProgressGauge& overallGauge() override;
    void setTotalTestTime(const DateTime& value) override { totalTestTime_ = value; }
    void setCurrentTestTime(const DateTime& value) override { currentTestTime_ = value; }
    void callStarted(const CatalogueRow& row, int callIndex) override;
    void callFinished(const CatalogueRow& row, int callIndex, std::int32_t count) override;

private:
    void keepResult();
    void setTexts();
    void setRunControlsEnabled(bool enabled);
    void showLoad(GaugeControl& gauge, std::int32_t level);
    PriorityControl& priorityControl();
    MemoryInfo& memoryInfo();
    CpuLoadQuery& cpuLoadQuery();
    CpuLoadCounter& cpuLoadCounter();
    void updateTimerEnabled();

    TesterView& view_;
    TesterServices& services_;
    StartupInfo startup_;
    rListview list_;
    DateTime totalTestTime_;
    DateTime currentTestTime_;
    DateTime callDuration_ = DateTime::timeSerial(0, 1, 0);
    std::unique_ptr<PriorityControl> priority_;
    std::unique_ptr<SystemSettingSwitch> settingSwitch_;
    std::unique_ptr<RunDriver> driver_;
    std::unique_ptr<OsInfo> osInfo_;
    std::unique_ptr<MemoryInfo> memoryInfo_;
    std::unique_ptr<CpuLoadQuery> cpuLoadQuery_;
    std::unique_ptr<CpuLoadCounter> cpuLoadCounter_;
    std::string importFolder_; // the open dialog's starting folder, kept while the program runs
    std::unique_ptr<PreciseController> precise_;
    std::unique_ptr<ResultKeeper> keeper_;
};

} // namespace velomark
