#pragma once

#include "engine/Catalogue.h"
#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"

#include <cstdint>
#include <memory>

namespace velomark {

class rTestsMath;
class rTestsVB;

// Makes the suite calls of the test keys; the run driver goes through it.
class SuiteCalls {
public:
    virtual ~SuiteCalls() = default;
    // Whether the suite of a category can be called.
    virtual bool hasSuite(Selection category) const = 0;
    // Makes call callIndex (0 or 1) of the test row and returns its count.
    virtual std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) = 0;
};

// Owns the suite instances (each made on first use) and makes the suite
// calls of a test key with exactly the inputs the benchmark defines.
class SuiteDispatcher final : public SuiteCalls {
public:
    SuiteDispatcher();
    ~SuiteDispatcher() override;

    bool hasSuite(Selection category) const override;
    std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) override;

private:
    rTestsMath& math();
    rTestsVB& vb();

    std::unique_ptr<rTestsMath> math_;
    std::unique_ptr<rTestsVB> vb_;
};

} // namespace velomark
