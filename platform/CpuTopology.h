#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// The layout of the processors as sys/devices/system/cpu describes it,
// below a root folder ("/" on a real system; tests use fixture folders):
// which processors are online, and for each its package
// (topology/physical_package_id) and core (topology/core_id).
class CpuTopology {
public:
    static constexpr int kUnknown = -1;
    // Processor numbers at or above this are refused (the kernel's own limit).
    static constexpr int kMostProcessors = 8192;

    struct Processor {
        int number = 0;
        int package = kUnknown;
        int core = kUnknown;
        bool operator==(const Processor&) const = default;
    };

    // The online processors: those the "online" list names, or where it is
    // missing or unreadable every cpu<N> folder. A processor whose topology
    // files are missing or hold no number keeps kUnknown there.
    static CpuTopology read(const std::string& root = "/");

    explicit CpuTopology(std::vector<Processor> processors = {});

    // Online processors by ascending number.
    const std::vector<Processor>& processors() const { return processors_; }
    std::vector<int> numbers() const;

    // Distinct packages; processors of unknown package are taken to be in
    // one of them (one package when none is known).
    int packages() const;
    // Distinct (package, core) pairs; a processor of unknown core is a core
    // of its own.
    int cores() const;
    // Hardware threads: the online processors.
    int threads() const { return static_cast<int>(processors_.size()); }

    // A kernel CPU list ("0-3,8,10-11\n") as ascending distinct numbers;
    // nothing when the text is empty or malformed, or a number is out of range.
    static std::optional<std::vector<int>> parseList(std::string_view text);

private:
    std::vector<Processor> processors_;
};

} // namespace velomark
