/*
 * Supplies the benchmarks with fixed answers in place of the machine's. The OS, memory and
 * processor-load queries return constants, priority changes report 1 without acting, the setting
 * switch is a NullSettingSwitch, and external programs are not started, so a run depends only on
 * the code being measured.
 */
#pragma once

#include "controllers/TesterServices.h"

#include <memory>
#include <string>

namespace velomark {

// Components that touch nothing of the machine.
class QuietServices final : public TesterServices {
public:
    class Info final : public SystemInfo {
        struct Os final : OsInfo {
            void GetOSBuild(std::string& s) override { s = "6000000"; }
            void GetOSName(std::string& s) override { s = "Bench"; }
            void GetOSServicePack(std::string& s) override { s.clear(); }
            void GetOSIsNT(bool& nt) override { nt = true; }
        };
        struct Memory final : MemoryInfo {
            // Memory reads as 1 free out of 100 total for both page file and physical memory, with
            // a virtual total of 200.
            void GetPageFileFree(std::int32_t& v) override { v = 1; }
            void GetPhysicalFree(std::int32_t& v) override { v = 1; }
            void GetPageFileTotal(std::int32_t& v) override { v = 100; }
            void GetPhysicalTotal(std::int32_t& v) override { v = 100; }
            void GetVirtualTotal(std::int32_t& v) override { v = 200; }
        };
        struct Query final : CpuLoadQuery {
            // Both load sources report a constant 50, and starting or stopping the counter does
            // nothing.
            void GetLoad(std::int32_t& v) override { v = 50; }
        };
        struct Counter final : CpuLoadCounter {
            void StartLoad() override { }
            void GetLoad(std::int32_t& v) override { v = 50; }
            void StopLoad() override { }
        };
        std::unique_ptr<OsInfo> createOsInfo() override { return std::make_unique<Os>(); }
        // No processor description is made: this factory returns a null pointer instead of an
        // object.
        std::unique_ptr<CpuInfo> createCpuInfo() override { return nullptr; }
        std::unique_ptr<MemoryInfo> createMemoryInfo() override { return std::make_unique<Memory>(); }
        std::unique_ptr<CpuLoadQuery> createCpuLoadQuery() override { return std::make_unique<Query>(); }
        std::unique_ptr<CpuLoadCounter> createCpuLoadCounter() override { return std::make_unique<Counter>(); }
    };
    struct Priority final : PriorityControl {
        // Both calls ignore the requested priority and return 1.
        std::int32_t ChangeClassPriority(std::int32_t) override { return 1; }
        std::int32_t ChangeThreadPriority(std::int32_t) override { return 1; }
    };
    // Info is held as a member, so the reference from systemInfo lives exactly as long as this
    // services object.
    Info info;
    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override { return std::make_unique<Priority>(); }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override
    {
        return std::make_unique<NullSettingSwitch>();
    }
    // Both arguments are ignored and nothing is launched.
    void startExternalProgram(const std::string&, const std::string&) override { }
};

} // namespace velomark
