#pragma once

#include "vocabulary/Catalogue.h"
#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"

#include <cstdint>
#include <memory>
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
    virtual std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) = 0;
};

// Owns the suite instances (each made on first use) and makes the suite
// calls of a test key with exactly the inputs the benchmark defines.
class SuiteDispatcher final : public SuiteCalls {
public:
    // programFolder: where the "Data" folder with the decode tests' files
    // lies; the running program's own folder when empty.
    explicit SuiteDispatcher(std::string programFolder = {});
    ~SuiteDispatcher() override;

    std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) override;

private:
    struct TestCalls;
    static std::span<const TestCalls> table();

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
