// Arbitrary bytes as the contents of a result file (deciphered, split,
// checked and applied to a list without a window) and as an already
// deciphered text. An import either fails the layout check without touching
// the list, or applies it and disables the export, or raises one of the
// errors the import is known to give. What an import applied, written again
// and read back, gives the same results.
#include "cryptoapi/CryptoApi.h"
#include "cryptoapi/KeyContainerStore.h"
#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "vocabulary/Catalogue.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using velomark::ReadResult;
using velomark::RecordedResults;
using velomark::ResultFile;
using velomark::RuntimeError;
namespace err = velomark::err;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool untouched(const RecordedResults& target)
{
    return !target.category() && target.writes().empty() && !target.exportDisabled()
        && target.rows() == RecordedResults().rows();
}

// Writes what the import left in the list and reads it back.
void rewrite(const RecordedResults& first)
{
    const std::string text = ResultFile::BuildText(std::nullopt, "", "",
                                                   first.category().value_or(velomark::Selection::All), first.rows());
    RecordedResults second;
    check(ResultFile::Apply(text, second) == ReadResult::Imported);
    check(second.category() == first.category().value_or(velomark::Selection::All));
    const RecordedResults initial;
    for (std::size_t k = 0; k < first.rows().size(); ++k) {
        const std::string& before = first.rows()[k].second;
        const std::string& after = second.rows()[k].second;
        if (velomark::Trim(before).empty())
            check(after == initial.rows()[k].second);
        else
            check(after == velomark::cp1252ToUtf8(velomark::utf8ToCp1252(before)));
    }
}

template <typename Import> void import(Import&& run)
{
    RecordedResults target;
    try {
        const ReadResult result = run(target);
        if (result == ReadResult::WrongFormat) {
            check(untouched(target));
        } else {
            check(target.exportDisabled());
            check(target.rows().size() == static_cast<std::size_t>(velomark::Catalogue::kRowCount));
            rewrite(target);
        }
    } catch (const RuntimeError& e) {
        check(!target.exportDisabled());
        switch (e.number()) {
        case err::SubscriptOutOfRange:
            // Raised before anything is applied.
            check(untouched(target));
            break;
        case RecordedResults::kElementNotFound:
        case err::ObjectErrorBase: break;
        default: std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The cipher's key container is recorded in this process only.
    velomark::setKeyContainerStore(std::make_shared<velomark::KeyContainerStore>(""));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    import([&](RecordedResults& target) { return ResultFile::ReadContent(bytes, target);
});
    import([&](RecordedResults& target) { return ResultFile::Apply(bytes, target);
    });
    return 0;
    }
