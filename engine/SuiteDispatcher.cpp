/*
 * Maps each catalogue test key to its classic suite procedures and to the makers of its
 * precise-mode work units, through one static table of TestCalls entries. The suite objects are
 * created on first use and kept for the dispatcher's life. The derived inputs for binary, EBCDIC
 * and Base64 decoding are computed once in the constructor so every call reuses them. call runs a
 * classic procedure and returns its count, and workUnit hands back a unit of work for a call. Both
 * raise an invalid-procedure-call error for an unknown key or for a call the test does not have.
 */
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

// Creates the object on the first request and returns that same instance on every later request,
// so a suite class is built only if some test of it runs.
template <typename T> T& lazily(std::unique_ptr<T>& instance)
{
    if (!instance)
        instance = std::make_unique<T>();
    return *instance;
}
} // namespace

// An empty programFolder is replaced by FileSystem::ProgramFolder().
SuiteDispatcher::SuiteDispatcher(std::string programFolder)
    : programFolder_(programFolder.empty() ? FileSystem::ProgramFolder() : std::move(programFolder))
{
    // The reverse-direction tests decode rather than encode, so their inputs are made here by
    // encoding the plain sentences once, before any call is timed.
    const aConverting converting;
    binaryInput_ = converting.ASCII_To_Binary(inputs::kBinaryBackSentence);
    ebcdicInput_ = converting.ASCII_To_EBCDIC(inputs::kEBCDICBackSentence);
    base64Input_ = aCrypting().EncodeBase64(inputs::kBase64DecodeSentence);
}

SuiteDispatcher::~SuiteDispatcher() = default;

// Each accessor hands out its lazily made suite, and the table's lambdas reach the suites only
// through these accessors.
rTestsCompress& SuiteDispatcher::compress()
{
    return lazily(compress_);
}
rTestsConvert& SuiteDispatcher::convert()
{
    return lazily(convert_);
}
rTestsCrypt& SuiteDispatcher::crypt()
{
    return lazily(crypt_);
}
rTestsMath& SuiteDispatcher::math()
{
    return lazily(math_);
}
rTestsVB& SuiteDispatcher::vb()
{
    return lazily(vb_);
}

// One entry per test key: its one or two suite calls, in call order, each
// with exactly the inputs the benchmark defines, and beside each call the
// maker of its unit of work with the same inputs.
struct SuiteDispatcher::TestCalls {
    using Call
        = void (*)(SuiteDispatcher& suites, ProgressGauge& gauge, const DateTime& duration, std::int32_t& result);
    using Unit = std::unique_ptr<WorkUnit> (*)(SuiteDispatcher& suites);
    // Matched against CatalogueRow::key by entry and call.
    std::string_view key;
    // Index 0 is the first call and index 1 the second; a null second slot marks a one-call test,
    // as for every MATH and VB row.
    std::array<Call, 2> calls;
    // Parallel to calls: units[i] makes the work unit with the same inputs as calls[i].
    std::array<Unit, 2> units;
};

// Builds the table once, on first use, as a function-local static; the array holds exactly
// Catalogue::kTestCount entries, and listing more would not compile.
std::span<const SuiteDispatcher::TestCalls> SuiteDispatcher::table()
{
    using S = SuiteDispatcher;
    using G = ProgressGauge;
    using D = DateTime;
    using R = std::int32_t;
    using U = std::unique_ptr<WorkUnit>;
    // The aliases keep each lambda's signature matching TestCalls::Call and TestCalls::Unit, and
    // captureless lambdas convert to those function pointers.
    static const std::array<TestCalls, Catalogue::kTestCount> kTable{{
        {"COMPRESSHUFFMAN",
         {[](S& s, G& g, const D& d, R& r) {
              // For Huffman, RLE, MD5 and RC4 the first call reads its input from a data file,
              // while the second takes an in-memory sentence.
              s.compress().GetResultHuffmanDecode(g, s.dataFile(inputs::kHuffmanFile), d, r);
          },
          [](S& s, G& g, const D& d, R& r) { s.compress().GetResultHuffmanEncode(g, inputs::kHuffmanSentence, d, r); }},
         {[](S& s) -> U { return s.compress().huffmanDecodeUnit(s.dataFile(inputs::kHuffmanFile)); },
          [](S& s) -> U { return s.compress().huffmanEncodeUnit(inputs::kHuffmanSentence); }}},
        {"COMPRESSRLE",
         {[](S& s, G& g, const D& d, R& r) { s.compress().GetResultRLEDecode(g, s.dataFile(inputs::kRLEFile), d, r); },
          [](S& s, G& g, const D& d, R& r) { s.compress().GetResultRLEEncode(g, inputs::kRLESentence, d, r); }},
         {[](S& s) -> U { return s.compress().rleDecodeUnit(s.dataFile(inputs::kRLEFile)); },
          [](S& s) -> U { return s.compress().rleEncodeUnit(inputs::kRLESentence); }}},
        {"CONVERTASCIIBINARY",
         {[](S& s, G& g, const D& d, R& r) { s.convert().GetResultASCIIToBINARY(g, inputs::kBinarySentence, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.convert().GetResultBinaryToASCII(g, s.binaryInput_, d, r); }},
         {[](S& s) -> U { return s.convert().asciiToBinaryUnit(inputs::kBinarySentence); },
          [](S& s) -> U { return s.convert().binaryToAsciiUnit(s.binaryInput_); }}},
        {"CONVERTASCIIEBCDIC",
         {[](S& s, G& g, const D& d, R& r) { s.convert().GetResultASCIIToEBCDIC(g, inputs::kEBCDICSentence, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.convert().GetResultEBCDICToASCII(g, s.ebcdicInput_, d, r); }},
         {[](S& s) -> U { return s.convert().asciiToEbcdicUnit(inputs::kEBCDICSentence); },
          [](S& s) -> U { return s.convert().ebcdicToAsciiUnit(s.ebcdicInput_); }}},
        {"CONVERTBINARYDENARY",
         {[](S& s, G& g, const D& d, R& r) { s.convert().GetResultBinaryToDenary(g, d, r); },
          [](S& s, G& g, const D& d, R& r) { s.convert().GetResultDenaryToBinary(g, d, r); }},
         {[](S& s) -> U { return s.convert().binaryToDenaryUnit(); },
          [](S& s) -> U { return s.convert().denaryToBinaryUnit(); }}},
        {"CRYPTBASE64",
         {[](S& s, G& g, const D& d, R& r) { s.crypt().GetResultBase64Decode(g, s.base64Input_, d, r); },
          [](S& s, G& g, const D& d, R& r) {
              // The Base64 decode call uses base64Input_, made in the constructor from
              // kBase64DecodeSentence rather than from the sentence encoded here.
              s.crypt().GetResultBase64Encode(g, inputs::kBase64EncodeSentence, d, r);
          }},
         {[](S& s) -> U { return s.crypt().base64DecodeUnit(s.base64Input_); },
          [](S& s) -> U { return s.crypt().base64EncodeUnit(inputs::kBase64EncodeSentence); }}},
        {"CRYPTMD5",
         {[](S& s, G& g, const D& d, R& r) {
              // MD5 and RC4 pass the same kCryptKey to both of their calls.
              s.crypt().GetResultMD5Decode(g, s.dataFile(inputs::kMD5File), inputs::kCryptKey, d, r);
          },
          [](S& s, G& g, const D& d, R& r) {
              s.crypt().GetResultMD5Encode(g, inputs::kMD5Sentence, inputs::kCryptKey, d, r);
          }},
         {[](S& s) -> U { return s.crypt().md5DecodeUnit(s.dataFile(inputs::kMD5File), inputs::kCryptKey); },
          [](S& s) -> U { return s.crypt().md5EncodeUnit(inputs::kMD5Sentence, inputs::kCryptKey); }}},
        {"CRYPTRC4",
         {[](S& s, G& g, const D& d, R& r) {
              s.crypt().GetResultRC4Decode(g, s.dataFile(inputs::kRC4File), inputs::kCryptKey, d, r);
          },
          [](S& s, G& g, const D& d, R& r) {
              s.crypt().GetResultRC4Encode(g, inputs::kRC4Sentence, inputs::kCryptKey, d, r);
          }},
         {[](S& s) -> U { return s.crypt().rc4DecodeUnit(s.dataFile(inputs::kRC4File), inputs::kCryptKey); },
          [](S& s) -> U { return s.crypt().rc4EncodeUnit(inputs::kRC4Sentence, inputs::kCryptKey); }}},
        // First on the stored cipher text, then on the plain sentence.
        {"CRYPTXOR",
         {[](S& s, G& g, const D& d, R& r) {
              // Both XOR calls use the same procedure, because XOR with one key both encodes and
              // decodes.
              s.crypt().GetResultXORDeEncode(g, rTestsCrypt::storedXORCipher(), inputs::kCryptKey, d, r);
          },
          [](S& s, G& g, const D& d, R& r) {
              s.crypt().GetResultXORDeEncode(g, inputs::kXORSentence, inputs::kCryptKey, d, r);
          }},
         {[](S& s) -> U { return s.crypt().xorDeEncodeUnit(rTestsCrypt::storedXORCipher(), inputs::kCryptKey); },
          [](S& s) -> U { return s.crypt().xorDeEncodeUnit(inputs::kXORSentence, inputs::kCryptKey); }}},
        {"MATHADD",
         {[](S& s, G& g, const D& d, R& r) { s.math().GetResultAdd(g, 1.0, d, r); }, nullptr},
         {[](S& s) -> U { return s.math().addUnit(1.0); }, nullptr}},
        {"MATHDELETE",
         {[](S& s, G& g, const D& d, R& r) { s.math().GetResultDelete(g, 1.0, d, r); }, nullptr},
         {[](S& s) -> U { return s.math().deleteUnit(1.0); }, nullptr}},
        {"MATHDIVIDE",
         {[](S& s, G& g, const D& d, R& r) { s.math().GetResultDivide(g, 4294967296.0, d, r); }, nullptr},
         {[](S& s) -> U { return s.math().divideUnit(4294967296.0); }, nullptr}},
        {"MATHMULTIPLY",
         {[](S& s, G& g, const D& d, R& r) { s.math().GetResultMultiply(g, 65536.0, d, r); }, nullptr},
         {[](S& s) -> U { return s.math().multiplyUnit(65536.0); }, nullptr}},
        {"MATHINTEGRAL",
         {[](S& s, G& g, const D& d, R& r) { s.math().GetResultCalcIntegeral(g, d, r); }, nullptr},
         {[](S& s) -> U { return s.math().calcIntegeralUnit(); }, nullptr}},
        {"MATHPI",
         {[](S& s, G& g, const D& d, R& r) { s.math().GetResultCalcPi(g, d, r); }, nullptr},
         {[](S& s) -> U { return s.math().calcPiUnit(); }, nullptr}},
        {"VBBYTE",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultByte(g, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().byteUnit(); }, nullptr}},
        {"VBDOLOOP",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultDoLoop(g, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().doLoopUnit(); }, nullptr}},
        {"VBFORLOOP",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultForLoop(g, 4294967296.0, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().forLoopUnit(4294967296.0); }, nullptr}},
        {"VBIFCLAUSE",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultIFClause(g, kStatusLine, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().ifClauseUnit(kStatusLine); }, nullptr}},
        {"VBSELECTCLAUSE",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultSelectClause(g, kStatusLine, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().selectClauseUnit(kStatusLine); }, nullptr}},
        {"VBSTRING",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultString(g, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().stringUnit(); }, nullptr}},
        {"VBRANDOM",
         {[](S& s, G& g, const D& d, R& r) { s.vb().GetResultRandom(g, d, r); }, nullptr},
         {[](S& s) -> U { return s.vb().randomUnit(); }, nullptr}},
    }};
    // Returned as a span, so callers iterate without knowing the table size.
    return kTable;
}

// The check looks at calls, not units; every entry pairs a non-null call with a non-null unit
// maker, so the unit slot that workUnit then indexes is set too.
const SuiteDispatcher::TestCalls& SuiteDispatcher::entry(const CatalogueRow& row, int callIndex)
{
    for (const TestCalls& candidate : table()) {
        // The index is checked before subscripting, so a callIndex outside 0..1 never reads past
        // the two slots; a key found with a null slot keeps the search going and then throws.
        if (candidate.key == row.key && (callIndex == 0 || callIndex == 1)
            && candidate.calls[static_cast<std::size_t>(callIndex)])
            return candidate;
    }
    // The error text counts calls from 1: a second call of MATHADD reads "No suite procedure for
    // call 2 of test key MATHADD".
    throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                       "No suite procedure for call " + std::to_string(callIndex + 1) + " of test key "
                           + std::string(row.key));
}

std::unique_ptr<WorkUnit> SuiteDispatcher::workUnit(const CatalogueRow& row, int callIndex)
{
    // The maker returns a new unit owned by the caller, built from the same inputs as the classic
    // call.
    return entry(row, callIndex).units[static_cast<std::size_t>(callIndex)](*this);
}

// Runs the classic procedure for one call: the procedure writes its count into result, and that
// count is returned unchanged.
std::int32_t SuiteDispatcher::call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge,
                                   const DateTime& duration)
{
    for (const TestCalls& entry : table()) {
        if (entry.key != row.key)
            continue;
        const TestCalls::Call procedure
            = callIndex == 0 || callIndex == 1 ? entry.calls[static_cast<std::size_t>(callIndex)] : nullptr;
        // Unlike entry, the search stops at the first matching key; a null slot or an out-of-range
        // call index breaks out straight to the error.
        if (!procedure)
            break;
        // Starts at 0, so a procedure that leaves result untouched reports 0.
        std::int32_t result = 0;
        procedure(*this, gauge, duration, result);
        return result;
    }
    throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                       "No suite procedure for call " + std::to_string(callIndex + 1) + " of test key "
                           + std::string(row.key));
}

} // namespace velomark
