/*
 * Stands in for the system information component in tests. Public fields hold the answers, and
 * five factory methods hand out small info objects that each keep a plain reference to this fake.
 * Every getter on those objects appends its name to calls and then copies the current field into
 * its out parameter, so a test can check both what was asked and in what order. Load readings are
 * drawn from two separate queues, and the counter object also tallies its starts and stops. The
 * fake must outlive every object it created, since they refer back to it.
 */
#pragma once

#include "platform/SystemInfo.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velomark::testing {

// A system information component whose answers the test sets. The objects
// it makes read the fake's fields at every call, so a test may change them
// between calls; every call is recorded by name in calls.
class FakeSystemInfo final : public SystemInfo {
public:
    // Returned as they are by the OS getters; servicePack starts as an empty string.
    std::string osName = "Test System";
    std::string osBuild = "2600";
    std::string servicePack;
    bool isNT = true;

    // Only GetCPUCount returns this. The list getters build their text from the count passed to
    // them, not from this field.
    std::int32_t cpuCount = 2;
    std::vector<std::string> cpuNames = {"Alpha", "Beta"};
    std::vector<std::string> cpuIdentifiers = {"Family 6 Model 1 Stepping 1", "Family 6 Model 1 Stepping 1"};
    std::vector<std::string> cpuSpeeds = {"1000", "1000"};
    std::vector<std::string> cpuVendors = {"Maker", "Maker"};

    // Each is copied unchanged by its matching Memory getter. Nothing here keeps a free value
    // below its total or ties the fields to each other.
    std::int32_t physicalTotal = 1048576;
    std::int32_t physicalFree = 524288;
    std::int32_t pageFileTotal = 2097152;
    std::int32_t pageFileFree = 1048576;
    std::int32_t virtualTotal = 2097024;

    // Each GetLoad takes the next value; 0 once they are used up.
    std::deque<std::int32_t> queryLoads;
    // Read only by the counter object and separate from queryLoads, so the two load paths can be
    // fed different sequences.
    std::deque<std::int32_t> counterLoads;
    // Raised by StartLoad and StopLoad. Nothing pairs them, so comparing the two shows whether
    // starts and stops balanced.
    int counterStarts = 0;
    int counterStops = 0;

    std::vector<std::string> calls;
    // One count for all five create methods together, not one per kind.
    int created = 0;

    std::unique_ptr<OsInfo> createOsInfo() override
    {
        // Each call makes a new object. Several may be alive at once, and all of them share this
        // fake's fields and calls.
        ++created;
        return std::make_unique<Os>(*this);
    }
    std::unique_ptr<CpuInfo> createCpuInfo() override
    {
        ++created;
        return std::make_unique<Cpu>(*this);
    }
    std::unique_ptr<MemoryInfo> createMemoryInfo() override
    {
        ++created;
        return std::make_unique<Memory>(*this);
    }
    std::unique_ptr<CpuLoadQuery> createCpuLoadQuery() override
    {
        ++created;
        return std::make_unique<Query>(*this);
    }
    std::unique_ptr<CpuLoadCounter> createCpuLoadCounter() override
    {
        ++created;
        return std::make_unique<Counter>(*this);
    }

    // A processor list of count items from the given ones ("" past their end).
    static std::string list(const std::vector<std::string>& items, std::int32_t count)
    {
        std::string result;
        // Every slot, filled or not, is followed by ';'. With items {"Alpha","Beta"}, count 3
        // gives "Alpha;Beta;;", count 1 gives "Alpha;", and a count of 0 or less gives "".
        for (std::int32_t i = 0; i < count; ++i)
            result += (static_cast<std::size_t>(i) < items.size() ? items[static_cast<std::size_t>(i)] : "") + ";";
        return result;
    }

private:
    // Pops the front so each queued reading is seen exactly once, in the order it was pushed.
    static std::int32_t take(std::deque<std::int32_t>& loads)
    {
        if (loads.empty())
            return 0;
        const std::int32_t value = loads.front();
        loads.pop_front();
        return value;
    }

    struct Os final : OsInfo {
        FakeSystemInfo& f;
        explicit Os(FakeSystemInfo& fake) : f(fake) { }
        void GetOSBuild(std::string& s) override
        {
            f.calls.push_back("GetOSBuild");
            s = f.osBuild;
        }
        void GetOSName(std::string& s) override
        {
            f.calls.push_back("GetOSName");
            s = f.osName;
        }
        void GetOSServicePack(std::string& s) override
        {
            f.calls.push_back("GetOSServicePack");
            s = f.servicePack;
        }
        void GetOSIsNT(bool& b) override
        {
            f.calls.push_back("GetOSIsNT");
            b = f.isNT;
        }
    };
    struct Cpu final : CpuInfo {
        FakeSystemInfo& f;
        explicit Cpu(FakeSystemInfo& fake) : f(fake) { }
        void GetCPUCount(std::int32_t& n) override
        {
            f.calls.push_back("GetCPUCount");
            n = f.cpuCount;
        }
        void GetCPUIdentifier(std::int32_t n, std::string& s) override
        {
            f.calls.push_back("GetCPUIdentifier");
            // n is passed to list as the item count. Asking with 2 gives both identifier entries,
            // each followed by ';', whatever cpuCount holds.
            s = list(f.cpuIdentifiers, n);
        }
        void GetCPUName(std::int32_t n, std::string& s) override
        {
            f.calls.push_back("GetCPUName");
            s = list(f.cpuNames, n);
        }
        void GetCPUSpeed(std::int32_t n, std::string& s) override
        {
            f.calls.push_back("GetCPUSpeed");
            s = list(f.cpuSpeeds, n);
        }
        void GetCPUVendor(std::int32_t n, std::string& s) override
        {
            f.calls.push_back("GetCPUVendor");
            s = list(f.cpuVendors, n);
        }
    };
    struct Memory final : MemoryInfo {
        FakeSystemInfo& f;
        explicit Memory(FakeSystemInfo& fake) : f(fake) { }
        void GetPageFileFree(std::int32_t& v) override
        {
            f.calls.push_back("GetPageFileFree");
            v = f.pageFileFree;
        }
        void GetPhysicalFree(std::int32_t& v) override
        {
            f.calls.push_back("GetPhysicalFree");
            v = f.physicalFree;
        }
        void GetPageFileTotal(std::int32_t& v) override
        {
            f.calls.push_back("GetPageFileTotal");
            v = f.pageFileTotal;
        }
        void GetPhysicalTotal(std::int32_t& v) override
        {
            f.calls.push_back("GetPhysicalTotal");
            v = f.physicalTotal;
        }
        void GetVirtualTotal(std::int32_t& v) override
        {
            f.calls.push_back("GetVirtualTotal");
            v = f.virtualTotal;
        }
    };
    struct Query final : CpuLoadQuery {
        FakeSystemInfo& f;
        explicit Query(FakeSystemInfo& fake) : f(fake) { }
        void GetLoad(std::int32_t& v) override
        {
            // The prefix lets a test tell this reading from the counter's, since both methods are
            // named GetLoad.
            f.calls.push_back("CpuLoadQuery.GetLoad");
            v = take(f.queryLoads);
        }
    };
    struct Counter final : CpuLoadCounter {
        FakeSystemInfo& f;
        explicit Counter(FakeSystemInfo& fake) : f(fake) { }
        // Only counts the start. It neither resets nor refills counterLoads, so readings carry on
        // from wherever the queue stands.
        void StartLoad() override
        {
            f.calls.push_back("StartLoad");
            ++f.counterStarts;
        }
        void GetLoad(std::int32_t& v) override
        {
            f.calls.push_back("CpuLoadCounter.GetLoad");
            v = take(f.counterLoads);
        }
        void StopLoad() override
        {
            f.calls.push_back("StopLoad");
            ++f.counterStops;
        }
    };
};

} // namespace velomark::testing
