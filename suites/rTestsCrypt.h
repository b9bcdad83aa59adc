#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

class aCrypting;

// The seven timed crypt tests: Base64, the keyed Huffman cipher with its MD5
// signature, RC4 and the XOR cipher. Each test's unit of work is also offered
// on its own (the *Unit functions, same inputs) for precise mode; the timed
// loop and precise mode's batches call the same unit. A decode unit reads its
// file once, as the test does, and is null where the test reports 0 without
// running (a missing file, an empty RC4 file). A unit may use the suite's
// cipher object and lives no longer than the suite.
class rTestsCrypt {
public:
    rTestsCrypt();
    ~rTestsCrypt();

    void GetResultBase64Decode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                               std::int32_t& Result);
    void GetResultBase64Encode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                               std::int32_t& Result);
    void GetResultRC4Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey,
                            const DateTime& Duration, std::int32_t& Result);
    void GetResultMD5Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey,
                            const DateTime& Duration, std::int32_t& Result);
    void GetResultMD5Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey,
                            const DateTime& Duration, std::int32_t& Result);
    void GetResultRC4Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey,
                            const DateTime& Duration, std::int32_t& Result);
    void GetResultXORDeEncode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey,
                              const DateTime& Duration, std::int32_t& Result);

    std::unique_ptr<WorkUnit> base64DecodeUnit(const std::string& strText);
    std::unique_ptr<WorkUnit> base64EncodeUnit(const std::string& strText);
    std::unique_ptr<WorkUnit> rc4DecodeUnit(const std::string& strPath, const std::string& strKey);
    std::unique_ptr<WorkUnit> md5DecodeUnit(const std::string& strPath, const std::string& strKey);
    std::unique_ptr<WorkUnit> md5EncodeUnit(const std::string& strText, const std::string& strKey);
    std::unique_ptr<WorkUnit> rc4EncodeUnit(const std::string& strText, const std::string& strKey);
    std::unique_ptr<WorkUnit> xorDeEncodeUnit(const std::string& strText, const std::string& strKey);

    // The stored cipher text of the first XOR call (121 characters).
    static std::string storedXORCipher();

private:
    aCrypting& crypting();
    auto base64Decode(const std::string& text);
    auto base64Encode(const std::string& text);
    auto xorDeEncode(const std::string& text, const std::string& key);

    std::unique_ptr<aCrypting> crypting_;
};

} // namespace velomark
