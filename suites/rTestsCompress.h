#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

// The four timed compression tests: Huffman and run-length decoding of a data
// file, and encoding of a fixed sentence. Each test's unit of work is also
// offered on its own (the *Unit functions, same inputs) for precise mode; the
// timed loop and precise mode's batches call the same unit. A decode unit
// reads its file once, as the test does, and is null where the test reports
// 0 without running (a missing, empty or rejected file).
class rTestsCompress {
public:
    void GetResultHuffmanDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration,
                                std::int32_t& Result);
    void GetResultHuffmanEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                std::int32_t& Result);
    void GetResultRLEDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration,
                            std::int32_t& Result);
    void GetResultRLEEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                            std::int32_t& Result);

    std::unique_ptr<WorkUnit> huffmanDecodeUnit(const std::string& strPath);
    std::unique_ptr<WorkUnit> huffmanEncodeUnit(const std::string& strText);
    std::unique_ptr<WorkUnit> rleDecodeUnit(const std::string& strPath);
    std::unique_ptr<WorkUnit> rleEncodeUnit(const std::string& strText);
};

} // namespace velomark
