#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"
#include "vocabulary/Catalogue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace velomark {

class rTestsCompress;
class rTestsConvert;
class rTestsCrypt;
class rTestsMath;
class rTestsVB;

// Makes the suite calls of the test keys; the run driver goes through it.
class SuiteCalls {
public:
    virtual ~SuiteCalls() = default;
    // Makes call callIndex (0 or 1) of the test row and returns its count.
    virtual std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration)
        = 0;
    // The most seconds one call of that duration can take, which the
    // remaining-time panels count down from; none for the classic budget of
    // one minute per call, whatever the duration.
    virtual std::optional<double> callBudgetSeconds(const DateTime& /*duration*/) const { return std::nullopt; }
};

// Owns the suite instances (each made on first use) and makes the suite
// calls of a test key with exactly the inputs the benchmark defines; for
// precise mode it makes each call's unit of work with the same inputs.
class SuiteDispatcher final : public SuiteCalls {
public:
    // programFolder: where the "Data" folder with the decode tests' files
    // lies; the running program's own folder when empty.
    explicit SuiteDispatcher(std::string programFolder = {});
    ~SuiteDispatcher() override;

    std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) override;

    // The unit of work of call callIndex of the test row, with the inputs
    // call() passes (a data file is read now, once); null where the classic
    // call reports 0 without running (a missing or unusable data file).
    // Raises error 5 for a call the row does not have. The unit uses the
    // suite instances: it must not outlive the dispatcher.
    std::unique_ptr<WorkUnit> workUnit(const CatalogueRow& row, int callIndex);

private:
    struct TestCalls;
    static std::span<const TestCalls> table();
    static const TestCalls& entry(const CatalogueRow& row, int callIndex);

    rTestsCompress& compress();
    rTestsConvert& convert();
    rTestsCrypt& crypt();
    rTestsMath& math();
    rTestsVB& vb();
    std::string dataFile(const char* relative) const { return programFolder_ + relative; }

    std::string programFolder_;
    // The two encoded conversion inputs: the forward conversions of their sentences.
    std::string binaryInput_;
    std::string ebcdicInput_;
    std::string base64Input_;
    std::unique_ptr<rTestsCompress> compress_;
    std::unique_ptr<rTestsConvert> convert_;
    std::unique_ptr<rTestsCrypt> crypt_;
    std::unique_ptr<rTestsMath> math_;
    std::unique_ptr<rTestsVB> vb_;
};

} // namespace velomark
