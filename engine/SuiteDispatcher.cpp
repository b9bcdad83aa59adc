#include "engine/SuiteDispatcher.h"

#include "runtime/RuntimeError.h"
#include "suites/rTestsMath.h"
#include "suites/rTestsVB.h"

#include <string>

namespace velomark {

namespace {
// The status line both clause tests inspect.
const std::string kStatusLine = "HTTP/1.0 505 HTTP VERSION NOT SUPPORTED";
} // namespace

SuiteDispatcher::SuiteDispatcher() = default;
SuiteDispatcher::~SuiteDispatcher() = default;

bool SuiteDispatcher::hasSuite(Selection category) const
{
    return category == Selection::Math || category == Selection::VB;
}

rTestsMath& SuiteDispatcher::math()
{
    if (!math_)
        math_ = std::make_unique<rTestsMath>();
    return *math_;
}

rTestsVB& SuiteDispatcher::vb()
{
    if (!vb_)
        vb_ = std::make_unique<rTestsVB>();
    return *vb_;
}

std::int32_t SuiteDispatcher::call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration)
{
    std::int32_t result = 0;
    const std::string_view key = row.key;
    (void)callIndex; // every math and language-construct test makes one call

    if (key == "MATHADD") {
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
