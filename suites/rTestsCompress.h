#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"

#include <cstdint>
#include <string>

namespace velomark {

// The four timed compression tests: Huffman and run-length decoding of a data
// file, and encoding of a fixed sentence.
class rTestsCompress {
public:
    void GetResultHuffmanDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration, std::int32_t& Result);
    void GetResultHuffmanEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
    void GetResultRLEDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration, std::int32_t& Result);
    void GetResultRLEEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
};

} // namespace velomark
