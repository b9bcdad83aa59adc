/*
 * Loads and checks the JSON reference result. load checks the path on disk and its size, reads at
 * most one byte past the limit, and hands the bytes to parse. parse checks the top-level fields in
 * a fixed order, then each test's calls against the catalogue through readCalls. Each problem is
 * thrown at once as a RuntimeError whose description starts with the file name, so the first fault
 * found is the one reported and no partial reference is returned.
 */
#include "exchange/ReferenceFile.h"

#include "platform/FileSystem.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/Catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace velomark {

namespace {

[[noreturn]] void fail(std::int32_t number, const std::string& fileName, const std::string& problem)
{
    // The description reads "name: problem", for example "ref.json: the field "machine" is empty".
    throw RuntimeError(number, kRuntimeErrorSource, fileName + ": " + problem);
}

[[noreturn]] void badFormat(const std::string& fileName, const std::string& problem)
{
    fail(ReferenceFile::kBadFormat, fileName, problem);
}

std::string quoted(const QString& text)
{
    // Appended piece by piece: "\"" + std::string trips a false -Wrestrict of GCC 12.
    std::string result(1, '"');
    result += text.toStdString();
    result += '"';
    return result;
}

QJsonValue required(const QJsonObject& object, const char* name, const std::string& fileName)
{
    const QJsonValue value = object.value(QLatin1String(name));
    // Only an absent field counts as missing. A field present as JSON null passes here and is then
    // refused by the caller's type check.
    if (value.isUndefined())
        badFormat(fileName, std::string("the field \"") + name + "\" is missing");
    return value;
}

QString requiredString(const QJsonObject& object, const char* name, const std::string& fileName)
{
    const QJsonValue value = required(object, name, fileName);
    if (!value.isString())
        badFormat(fileName, std::string("the field \"") + name + "\" is not a text");
    return value.toString();
}

double requiredNumber(const QJsonObject& object, const char* name, const std::string& fileName)
{
    const QJsonValue value = required(object, name, fileName);
    // The finite check keeps infinities and NaN out of every number read through this helper.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        badFormat(fileName, std::string("the field \"") + name + "\" is not a finite number");
    return value.toDouble();
}

// The call rates of one test, checked against the catalogue.
std::vector<double> readCalls(const QString& key, const QJsonValue& value, const std::string& fileName)
{
    const std::string test = "the test " + quoted(key);
    const CatalogueRow* row = Catalogue::find(key.toStdString());
    // A key the catalogue does not know, or one that names a row other than a test, is refused
    // before its value is looked at.
    if (row == nullptr || row->kind != RowKind::Test)
        badFormat(fileName, test + " is not a test of the catalogue");
    if (!value.isArray())
        badFormat(fileName, test + " is not a list of calls");
    const QJsonArray calls = value.toArray();
    // The count must match the row's exactly: a test with two calls in the catalogue must list two
    // objects, in call order.
    if (calls.size() != row->calls)
        badFormat(fileName,
                  test + " has " + std::to_string(calls.size()) + " calls instead of " + std::to_string(row->calls));
    std::vector<double> rates;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const std::string call = test + ", call " + std::to_string(i + 1) + ",";
        if (!calls[i].isObject())
            badFormat(fileName, call + " is not an object");
        const QJsonObject entry = calls[i].toObject();
        const QJsonValue procedure = entry.value(QLatin1String("procedure"));
        // Call i must name the catalogue's procedure i, so a list in the wrong order is refused
        // even when every name is right. The count check above keeps i within the row's
        // procedures.
        const auto& expected = row->procedures[static_cast<std::size_t>(i)];
        if (!procedure.isString() || procedure.toString().toStdString() != expected)
            badFormat(fileName,
                      call + " names the procedure "
                          + (procedure.isString() ? quoted(procedure.toString()) : std::string("(none)"))
                          + " instead of \"" + std::string(expected) + "\"");
        const QJsonValue rate = entry.value(QLatin1String("rate"));
        if (!rate.isDouble() || !std::isfinite(rate.toDouble()))
            badFormat(fileName, call + " has no rate that is a finite number");
        // Any finite rate is kept here, including zero and negative ones.
        rates.push_back(rate.toDouble());
    }
    return rates;
}

} // namespace

std::string ReferenceFile::programReference()
{
    return FileSystem::ProgramFolder() + "/Data/reference.json";
}

Reference ReferenceFile::load(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists())
        fail(err::FileNotFound, path, "the reference file does not exist");
    // A folder or device path is refused as an access error before any reading.
    if (!info.isFile())
        fail(err::PathFileAccess, path, "the reference file is not a regular file");
    // The size on disk is checked first, so a file above 1 MiB is refused without being read.
    if (info.size() > kMaxSize)
        badFormat(path, "the reference file is larger than " + std::to_string(kMaxSize) + " bytes");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        fail(err::PathFileAccess, path, "the reference file cannot be read: " + file.errorString().toStdString());
    // One byte more than allowed tells a file that grew since the check.
    const QByteArray contents = file.read(kMaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        fail(err::PathFileAccess, path, "the reference file cannot be read: " + file.errorString().toStdString());
    // Example: with the limit at 1048576 bytes, getting 1048577 bytes means the file grew past the
    // limit after the size check.
    if (contents.size() > kMaxSize)
        badFormat(path, "the reference file is larger than " + std::to_string(kMaxSize) + " bytes");
    return parse(contents, path);
}

Reference ReferenceFile::parse(const QByteArray& contents, const std::string& fileName)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(contents, &parseError);
    // A syntax error reports the parser's own message and the byte offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError)
        badFormat(fileName,
                  "not JSON: " + parseError.errorString().toStdString() + " at byte "
                      + std::to_string(parseError.offset));
    if (!document.isObject())
        badFormat(fileName, "the top level is not a JSON object");
    const QJsonObject root = document.object();

    Reference reference;
    const double format = requiredNumber(root, "format", fileName);
    // The version is compared as a double, so 1 and 1.0 pass, while 2 or 1.5 are refused.
    if (format != Reference::kFormatVersion)
        badFormat(fileName,
                  "the format version " + QString::number(format).toStdString() + " is not supported (only "
                      + std::to_string(Reference::kFormatVersion) + ")");
    reference.formatVersion = Reference::kFormatVersion;

    const QString mode = requiredString(root, "mode", fileName);
    // The comparison is exact and case-sensitive, so "Precise" is refused.
    if (mode.toStdString() != Reference::kPreciseMode)
        badFormat(fileName,
                  "the mode " + quoted(mode) + " is not \"precise\": a score is made of precise-mode rates only");
    reference.mode = mode.toStdString();

    reference.machine = requiredString(root, "machine", fileName).toStdString();
    if (reference.machine.empty())
        badFormat(fileName, "the field \"machine\" is empty");

    reference.callDurationSeconds = requiredNumber(root, "callDurationSeconds", fileName);
    // Zero and negative durations are refused; the value has no upper bound.
    if (reference.callDurationSeconds <= 0)
        badFormat(fileName, "the field \"callDurationSeconds\" is not above 0");

    const QJsonValue provisional = root.value(QLatin1String("provisional"));
    // An absent field means false. A present one must be a JSON boolean, so "true" as a text or
    // the number 1 is refused.
    if (!provisional.isUndefined() && !provisional.isBool())
        badFormat(fileName, "the field \"provisional\" is not true or false");
    reference.provisional = provisional.toBool(false);

    const QJsonValue tests = required(root, "tests", fileName);
    if (!tests.isObject())
        badFormat(fileName, "the field \"tests\" is not an object");
    const QJsonObject testObject = tests.toObject();
    // Tests are read in the JSON object's key order; the first faulty test throws, and the
    // reference is not returned.
    for (auto it = testObject.begin(); it != testObject.end(); ++it)
        reference.callRates.emplace(it.key().toStdString(), readCalls(it.key(), it.value(), fileName));
    return reference;
}

} // namespace velomark
