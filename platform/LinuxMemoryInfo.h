#pragma once

#include "platform/MemoryInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velomark {

// Memory as proc/meminfo reports it (below a root folder, "/" on a real
// system), in KB, read afresh on every call. Physical memory is MemTotal
// with MemAvailable free (MemFree, Buffers and Cached on kernels without
// it); the page file is the swap space; virtual memory is physical memory
// and swap together. A figure the file does not give is 0.
//
// Every figure is a signed 32-bit number. The physical and page-file figures
// stop at kMaxFigure, so that the sums the window forms of two of them stay
// in range on machines with terabytes of memory; a free amount never exceeds
// its total. The virtual total stops at the largest 32-bit number.
class LinuxMemoryInfo final : public MemoryInfo {
public:
    explicit LinuxMemoryInfo(std::string root = "/");

    void GetPageFileFree(std::int32_t& lngKB) override;
    void GetPhysicalFree(std::int32_t& lngKB) override;
    void GetPageFileTotal(std::int32_t& lngKB) override;
    void GetPhysicalTotal(std::int32_t& lngKB) override;
    void GetVirtualTotal(std::int32_t& lngKB) override;

    static constexpr std::int32_t kMaxFigure = 1'073'741'823; // half the 32-bit range

    struct Figures {
        std::int32_t physicalTotal = 0;
        std::int32_t physicalFree = 0;
        std::int32_t pageFileTotal = 0;
        std::int32_t pageFileFree = 0;
        std::int32_t virtualTotal = 0;
    };
    static Figures parse(std::string_view meminfo);

private:
    Figures read() const;

    std::string root_;
};

} // namespace velomark
