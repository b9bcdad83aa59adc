#pragma once

#include "platform/PriorityControl.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velomark::testing {

// A priority component that records every call and accepts each change
// unless told to refuse: everything (refuse) or given values.
class FakePriorityControl final : public PriorityControl {
public:
    bool refuse = false;
    std::set<std::int32_t> refusedClasses;
    std::set<std::int32_t> refusedThreads;

    // ("class" or "thread", value), in call order.
    std::vector<std::pair<std::string, std::int32_t>> calls;
    // The values that took effect last; normal at the start.
    std::int32_t currentClass = priority::ClassNormal;
    std::int32_t currentThread = priority::ThreadNormal;

    std::int32_t ChangeClassPriority(std::int32_t value) override
    {
        calls.emplace_back("class", value);
        if (refuse || refusedClasses.count(value))
            return 0;
        currentClass = value;
        return 1;
    }
    std::int32_t ChangeThreadPriority(std::int32_t value) override
    {
        calls.emplace_back("thread", value);
        if (refuse || refusedThreads.count(value))
            return 0;
        currentThread = value;
        return 1;
    }
};

} // namespace velomark::testing
