/*
 * Holds the benchmark's fixed rows and category selectors as compile-time tables and answers
 * lookups on them. In kRows each category header is followed by its tests, with a spacer between
 * categories, so the results list can be filled in table order. kSelectors ties each Selection to
 * its option button, Tests menu entry, caption ids and total call count. Key and name lookups scan
 * linearly, while selector() indexes kSelectors by the enum's value, so the two orders must agree.
 * The time helpers turn call counts into minutes.
 */
#include "vocabulary/Catalogue.h"

#include "vocabulary/UiNames.h"

namespace velomark {

namespace {

using enum RowKind;
using S = Selection;

// Each test's calls equals its number of non-empty procedures, and each non-zero textId is a
// StringTable id from 1000 up. Spacers carry 0, which the string table does not hold. Per category
// the calls add up to the selector counts below: Compress 2+2=4, Convert 6, Crypt 8, Math 6, VB 7,
// together 31.
constexpr std::array<CatalogueRow, Catalogue::kRowCount> kRows = {{
    {"COMPRESS", Category, 1000, 0, S::Compress, {}},
    {"COMPRESSHUFFMAN", Test, 1050, 2, S::Compress, {"GetResultHuffmanDecode", "GetResultHuffmanEncode"}},
    {"COMPRESSRLE", Test, 1100, 2, S::Compress, {"GetResultRLEDecode", "GetResultRLEEncode"}},
    {"SPACE0", Spacer, 0, 0, S::All, {}},
    {"CONVERT", Category, 2000, 0, S::Convert, {}},
    {"CONVERTASCIIBINARY", Test, 2050, 2, S::Convert, {"GetResultASCIIToBINARY", "GetResultBinaryToASCII"}},
    {"CONVERTASCIIEBCDIC", Test, 2100, 2, S::Convert, {"GetResultASCIIToEBCDIC", "GetResultEBCDICToASCII"}},
    {"CONVERTBINARYDENARY", Test, 2150, 2, S::Convert, {"GetResultBinaryToDenary", "GetResultDenaryToBinary"}},
    {"SPACE1", Spacer, 0, 0, S::All, {}},
    {"CRYPT", Category, 3000, 0, S::Crypt, {}},
    {"CRYPTBASE64", Test, 3050, 2, S::Crypt, {"GetResultBase64Decode", "GetResultBase64Encode"}},
    {"CRYPTMD5", Test, 3100, 2, S::Crypt, {"GetResultMD5Decode", "GetResultMD5Encode"}},
    {"CRYPTRC4", Test, 3150, 2, S::Crypt, {"GetResultRC4Decode", "GetResultRC4Encode"}},
    {"CRYPTXOR", Test, 3200, 2, S::Crypt, {"GetResultXORDeEncode", "GetResultXORDeEncode"}},
    {"SPACE2", Spacer, 0, 0, S::All, {}},
    {"MATH", Category, 4000, 0, S::Math, {}},
    {"MATHADD", Test, 4050, 1, S::Math, {"GetResultAdd"}},
    {"MATHDELETE", Test, 4100, 1, S::Math, {"GetResultDelete"}},
    {"MATHDIVIDE", Test, 4150, 1, S::Math, {"GetResultDivide"}},
    {"MATHMULTIPLY", Test, 4200, 1, S::Math, {"GetResultMultiply"}},
    {"MATHINTEGRAL", Test, 4250, 1, S::Math, {"GetResultCalcIntegeral"}},
    {"MATHPI", Test, 4300, 1, S::Math, {"GetResultCalcPi"}},
    {"SPACE3", Spacer, 0, 0, S::All, {}},
    {"VBSPECIFIC", Category, 5000, 0, S::VB, {}},
    {"VBBYTE", Test, 5050, 1, S::VB, {"GetResultByte"}},
    {"VBDOLOOP", Test, 5100, 1, S::VB, {"GetResultDoLoop"}},
    {"VBFORLOOP", Test, 5150, 1, S::VB, {"GetResultForLoop"}},
    {"VBIFCLAUSE", Test, 5200, 1, S::VB, {"GetResultIFClause"}},
    {"VBSELECTCLAUSE", Test, 5250, 1, S::VB, {"GetResultSelectClause"}},
    {"VBSTRING", Test, 5300, 1, S::VB, {"GetResultString"}},
    {"VBRANDOM", Test, 5350, 1, S::VB, {"GetResultRandom"}},
}};

// Entries stand in the Selection enum's order, All=0 to VB=5, because selector() uses the enum
// value as the index. Moving one entry would silently pair a selection with another category's
// controls. Each calls column must equal the sum of its member tests' calls.
constexpr std::array<SelectorInfo, 6> kSelectors = {{
    {S::All, control::optAllTests, control::mnuTests_All, "", "all", text::OptionAllTests, text::MenuAllTests, 31},
    {S::Compress, control::optCompressTests, control::mnuTests_Compress, "COMPRESS", "compress",
     text::OptionCompressTests, text::MenuCompressTests, 4},
    {S::Convert, control::optConvertTests, control::mnuTests_Convert, "CONVERT", "convert", text::OptionConvertTests,
     text::MenuConvertTests, 6},
    {S::Crypt, control::optCryptTests, control::mnuTests_Crypt, "CRYPT", "crypt", text::OptionCryptTests,
     text::MenuCryptTests, 8},
    {S::Math, control::optMathTests, control::mnuTests_Math, "MATH", "math", text::OptionMathTests, text::MenuMathTests,
     6},
    {S::VB, control::optVBTests, control::mnuTests_VB, "VBSPECIFIC", "vb", text::OptionVBTests, text::MenuVBTests, 7},
}};

} // namespace

std::span<const CatalogueRow> Catalogue::rows()
{
    return kRows;
}

// A linear scan over the 31 rows; keys are compared exactly, so case matters and "compress" finds
// nothing.
const CatalogueRow* Catalogue::find(std::string_view key)
{
    for (const auto& row : kRows)
        if (row.key == key)
            return &row;
    return nullptr;
}

std::span<const SelectorInfo> Catalogue::selectors()
{
    return kSelectors;
}

const SelectorInfo& Catalogue::selector(Selection selection)
{
    // Valid only for the six declared Selection values, which map to indexes 0 to 5.
    return kSelectors[static_cast<std::size_t>(selection)];
}

const SelectorInfo* Catalogue::selectorByName(std::string_view name)
{
    // Matches the lower-case command-line word exactly, so "Compress" gives nullptr.
    for (const auto& s : kSelectors)
        if (s.shortName == name)
            return &s;
    return nullptr;
}

bool Catalogue::belongsTo(const CatalogueRow& row, Selection selection)
{
    // Spacers carry category All, so without the kind test they would count under an All
    // selection. Category header rows do pass, since their category is their own selection.
    return row.kind != Spacer && (selection == S::All || row.category == selection);
}

DateTime Catalogue::runTime(Selection selection)
{
    // Example: Crypt has 8 calls, so timeSerial(0, 8, 0) gives eight minutes; All gives 31.
    return DateTime::timeSerial(0, selector(selection).calls, 0);
}

DateTime Catalogue::testTime(const CatalogueRow& row)
{
    return DateTime::timeSerial(0, row.calls, 0);
}

std::string_view Catalogue::initialTimeText(const CatalogueRow& row)
{
    if (row.kind != Test)
        return " ";
    // Shows the same budget as testTime, in hours:minutes:seconds, for the two call counts kRows
    // uses. Headers and spacers get a single space rather than an empty text.
    return row.calls == 2 ? "00:02:00" : "00:01:00";
}

std::string_view Catalogue::initialResultText(const CatalogueRow& row)
{
    if (row.kind != Test)
        return " ";
    // A two-call test starts with two zero counts separated by a slash, a one-call test with a
    // single zero.
    return row.calls == 2 ? "0 / 0" : "0";
}

} // namespace velomark
