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

bool SuiteDispatcher::hasSuite(Selection) const
{
    return true;
}

rTestsCompress& SuiteDispatcher::compress() { return lazily(compress_); }
rTestsConvert& SuiteDispatcher::convert() { return lazily(convert_); }
rTestsCrypt& SuiteDispatcher::crypt() { return lazily(crypt_); }
rTestsMath& SuiteDispatcher::math() { return lazily(math_); }
rTestsVB& SuiteDispatcher::vb() { return lazily(vb_); }

std::int32_t SuiteDispatcher::call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration)
{
    std::int32_t result = 0;
    const std::string_view key = row.key;
    const bool first = callIndex == 0;
    const std::string cryptKey = inputs::kCryptKey;

    if (key == "COMPRESSHUFFMAN") {
        if (first)
            compress().GetResultHuffmanDecode(gauge, dataFile(inputs::kHuffmanFile), duration, result);
        else
            compress().GetResultHuffmanEncode(gauge, inputs::kHuffmanSentence, duration, result);
    } else if (key == "COMPRESSRLE") {
        if (first)
            compress().GetResultRLEDecode(gauge, dataFile(inputs::kRLEFile), duration, result);
        else
            compress().GetResultRLEEncode(gauge, inputs::kRLESentence, duration, result);
    } else if (key == "CONVERTASCIIBINARY") {
        if (first)
            convert().GetResultASCIIToBINARY(gauge, inputs::kBinarySentence, duration, result);
        else
            convert().GetResultBinaryToASCII(gauge, binaryInput_, duration, result);
    } else if (key == "CONVERTASCIIEBCDIC") {
        if (first)
            convert().GetResultASCIIToEBCDIC(gauge, inputs::kEBCDICSentence, duration, result);
        else
            convert().GetResultEBCDICToASCII(gauge, ebcdicInput_, duration, result);
    } else if (key == "CONVERTBINARYDENARY") {
        if (first)
            convert().GetResultBinaryToDenary(gauge, duration, result);
        else
            convert().GetResultDenaryToBinary(gauge, duration, result);
    } else if (key == "CRYPTBASE64") {
        if (first)
            crypt().GetResultBase64Decode(gauge, base64Input_, duration, result);
        else
            crypt().GetResultBase64Encode(gauge, inputs::kBase64EncodeSentence, duration, result);
    } else if (key == "CRYPTMD5") {
        if (first)
            crypt().GetResultMD5Decode(gauge, dataFile(inputs::kMD5File), cryptKey, duration, result);
        else
            crypt().GetResultMD5Encode(gauge, inputs::kMD5Sentence, cryptKey, duration, result);
    } else if (key == "CRYPTRC4") {
        if (first)
            crypt().GetResultRC4Decode(gauge, dataFile(inputs::kRC4File), cryptKey, duration, result);
        else
            crypt().GetResultRC4Encode(gauge, inputs::kRC4Sentence, cryptKey, duration, result);
    } else if (key == "CRYPTXOR") {
        const std::string text = first ? rTestsCrypt::storedXORCipher() : std::string(inputs::kXORSentence);
        crypt().GetResultXORDeEncode(gauge, text, cryptKey, duration, result);
    } else if (key == "MATHADD") {
        const double operand = 1.0;
        math().GetResultAdd(gauge, operand, duration, result);
    } else if (key == "MATHDELETE") {
        const double operand = 1.0;
        math().GetResultDelete(gauge, operand, duration, result);
    } else if (key == "MATHDIVIDE") {
        const double operand = 4294967296.0;
        math().GetResultDivide(gauge, operand, duration, result);
    } else if (key == "MATHMULTIPLY") {
        const double operand = 65536.0;
        math().GetResultMultiply(gauge, operand, duration, result);
    } else if (key == "MATHINTEGRAL") {
        math().GetResultCalcIntegeral(gauge, duration, result);
    } else if (key == "MATHPI") {
        math().GetResultCalcPi(gauge, duration, result);
    } else if (key == "VBBYTE") {
        vb().GetResultByte(gauge, duration, result);
    } else if (key == "VBDOLOOP") {
        vb().GetResultDoLoop(gauge, duration, result);
    } else if (key == "VBFORLOOP") {
        const double limit = 4294967296.0;
        vb().GetResultForLoop(gauge, limit, duration, result);
    } else if (key == "VBIFCLAUSE") {
        vb().GetResultIFClause(gauge, kStatusLine, duration, result);
    } else if (key == "VBSELECTCLAUSE") {
        vb().GetResultSelectClause(gauge, kStatusLine, duration, result);
    } else if (key == "VBSTRING") {
        vb().GetResultString(gauge, duration, result);
    } else if (key == "VBRANDOM") {
        vb().GetResultRandom(gauge, duration, result);
    } else {
        throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                           "No suite procedure for test key " + std::string(key));
    }
    return result;
}

} // namespace velomark
