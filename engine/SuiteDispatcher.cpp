#include "engine/SuiteDispatcher.h"

#include "algorithms/aConverting.h"
#include "algorithms/aCrypting.h"
#include "platform/FileSystem.h"
#include "runtime/RuntimeError.h"
#include "suites/SuiteInputs.h"
#include "suites/rTestsCompress.h"
#include "suites/rTestsConvert.h"
#include "suites/rTestsCrypt.h"
#include "suites/rTestsMath.h"
#include "suites/rTestsVB.h"

#include <array>

namespace velomark {

namespace {
// The status line both clause tests inspect.
const std::string kStatusLine = "HTTP/1.0 505 HTTP VERSION NOT SUPPORTED";

template <typename T>
T& lazily(std::unique_ptr<T>& instance)
{
    if (!instance)
        instance = std::make_unique<T>();
    return *instance;
}
} // namespace

SuiteDispatcher::SuiteDispatcher(std::string programFolder)
    : programFolder_(programFolder.empty() ? FileSystem::ProgramFolder() : std::move(programFolder))
{
    const aConverting converting;
    binaryInput_ = converting.ASCII_To_Binary(inputs::kBinaryBackSentence);
    ebcdicInput_ = converting.ASCII_To_EBCDIC(inputs::kEBCDICBackSentence);
    base64Input_ = aCrypting().EncodeBase64(inputs::kBase64DecodeSentence);
}

SuiteDispatcher::~SuiteDispatcher() = default;

rTestsCompress& SuiteDispatcher::compress() { return lazily(compress_); }
rTestsConvert& SuiteDispatcher::convert() { return lazily(convert_); }
rTestsCrypt& SuiteDispatcher::crypt() { return lazily(crypt_); }
rTestsMath& SuiteDispatcher::math() { return lazily(math_); }
rTestsVB& SuiteDispatcher::vb() { return lazily(vb_); }

// One entry per test key: its one or two suite calls, in call order, each
// with exactly the inputs the benchmark defines.
struct SuiteDispatcher::TestCalls {
    using Call = void (*)(SuiteDispatcher& suites, ProgressGauge& gauge, const DateTime& duration, std::int32_t& result);
    std::string_view key;
    std::array<Call, 2> calls;
};

std::span<const SuiteDispatcher::TestCalls> SuiteDispatcher::table()
{
    using S = SuiteDispatcher;
    using G = ProgressGauge;
    using D = DateTime;
    using R = std::int32_t;
    static const std::array<TestCalls, Catalogue::kTestCount> kTable{{
        {"COMPRESSHUFFMAN",
         {[](S& s, G& g, const D& d, R& r) { s.compress().GetResultHuffmanDecode(g, s.dataFile(inputs::kHuffmanFile), d, r); },
          [](S& s, G& g, const D& d, R& r) { s.compress().GetResultHuffmanEncode(g, inputs::kHuffmanSentence, d, r); }}},
        {"COMPRESSRLE",
         {[](S& s, G& g, const D& d, R& r) { s.compress().GetResultRLEDecode(g, s.dataFile(inputs::kRLEFile), d, r); },
          [](S& s, G& g, const D& d, R& r) { s.compress().GetResultRLEEncode(g, inputs::kRLESentence, d, r); }}},
        {"CONVERTASCIIBINARY",
         {[](S& s, G& g, const D& d, R& r) { s.convert().GetResultASCIIToBINARY(g, inputs::kBinarySentence, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.convert().GetResultBinaryToASCII(g, s.binaryInput_, d, r); }}},
        {"CONVERTASCIIEBCDIC",
         {[](S& s, G& g, const D& d, R& r) { s.convert().GetResultASCIIToEBCDIC(g, inputs::kEBCDICSentence, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.convert().GetResultEBCDICToASCII(g, s.ebcdicInput_, d, r); }}},
        {"CONVERTBINARYDENARY",
         {[](S& s, G& g, const D& d, R& r) { s.convert().GetResultBinaryToDenary(g, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.convert().GetResultDenaryToBinary(g, d, r); }}},
        {"CRYPTBASE64",
         {[](S& s, G& g, const D& d, R& r) { s.crypt().GetResultBase64Decode(g, s.base64Input_, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.crypt().GetResultBase64Encode(g, inputs::kBase64EncodeSentence, d, r); }}},
        {"CRYPTMD5",
         {[](S& s, G& g, const D& d, R& r) { s.crypt().GetResultMD5Decode(g, s.dataFile(inputs::kMD5File), inputs::kCryptKey, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.crypt().GetResultMD5Encode(g, inputs::kMD5Sentence, inputs::kCryptKey, d, r); }}},
        {"CRYPTRC4",
         {[](S& s, G& g, const D& d, R& r) { s.crypt().GetResultRC4Decode(g, s.dataFile(inputs::kRC4File), inputs::kCryptKey, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.crypt().GetResultRC4Encode(g, inputs::kRC4Sentence, inputs::kCryptKey, d, r); }}},
        // First on the stored cipher text, then on the plain sentence.
        {"CRYPTXOR",
         {[](S& s, G& g, const D& d, R& r) { s.crypt().GetResultXORDeEncode(g, rTestsCrypt::storedXORCipher(), inputs::kCryptKey, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.crypt().GetResultXORDeEncode(g, inputs::kXORSentence, inputs::kCryptKey, d, r); }}},
        {"MATHADD", {[](S& s, G& g, const D& d, R& r) { s.math().GetResultAdd(g, 1.0, d, r); }, nullptr}},
        {"MATHDELETE", {[](S& s, G& g, const D& d, R& r) { s.math().GetResultDelete(g, 1.0, d, r); }, nullptr}},
        {"MATHDIVIDE", {[](S& s, G& g, const D& d, R& r) { s.math().GetResultDivide(g, 4294967296.0, d, r); }, nullptr}},
        {"MATHMULTIPLY", {[](S& s, G& g, const D& d, R& r) { s.math().GetResultMultiply(g, 65536.0, d, r); }, nullptr}},
        {"MATHINTEGRAL", {[](S& s, G& g, const D& d, R& r) { s.math().GetResultCalcIntegeral(g, d, r); }, nullptr}},
        {"MATHPI", {[](S& s, G& g, const D& d, R& r) { s.math().GetResultCalcPi(g, d, r); }, nullptr}},
        {"VBBYTE", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultByte(g, d, r); }, nullptr}},
        {"VBDOLOOP", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultDoLoop(g, d, r); }, nullptr}},
        {"VBFORLOOP", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultForLoop(g, 4294967296.0, d, r); }, nullptr}},
        {"VBIFCLAUSE", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultIFClause(g, kStatusLine, d, r); }, nullptr}},
        {"VBSELECTCLAUSE", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultSelectClause(g, kStatusLine, d, r); }, nullptr}},
        {"VBSTRING", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultString(g, d, r); }, nullptr}},
        {"VBRANDOM", {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultRandom(g, d, r); }, nullptr}},
    }};
    return kTable;
}

std::int32_t SuiteDispatcher::call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration)
{
    for (const TestCalls& entry : table()) {
        if (entry.key != row.key)
            continue;
        const TestCalls::Call procedure =
            callIndex == 0 || callIndex == 1 ? entry.calls[static_cast<std::size_t>(callIndex)] : nullptr;
        if (!procedure)
            break;
        std::int32_t result = 0;
        procedure(*this, gauge, duration, result);
        return result;
    }
    throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                       "No suite procedure for call " + std::to_string(callIndex + 1) + " of test key " + std::string(row.key));
}

} // namespace velomark
