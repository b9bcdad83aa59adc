#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

class aCrypting;

// The seven timed crypt tests: Base64, the keyed Huffman cipher with its MD5
// signature, RC4 and the XOR cipher.
class rTestsCrypt {
public:
    rTestsCrypt();
    ~rTestsCrypt();

    void GetResultBase64Decode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
    void GetResultBase64Encode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
    void GetResultRC4Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey, const DateTime& Duration, std::int32_t& Result);
    void GetResultMD5Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey, const DateTime& Duration, std::int32_t& Result);
    void GetResultMD5Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey, const DateTime& Duration, std::int32_t& Result);
    void GetResultRC4Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey, const DateTime& Duration, std::int32_t& Result);
    void GetResultXORDeEncode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey, const DateTime& Duration, std::int32_t& Result);

    // The stored cipher text of the first XOR call (121 characters).
    static std::string storedXORCipher();

private:
    aCrypting& crypting();

    std::unique_ptr<aCrypting> crypting_;
};

} // namespace velomark
