#include "results/ResultSource.h"

#include "exchange/ResultFile.h"
#include "history/RunHistory.h"
#include "results/ResultDocument.h"
#include "runtime/RuntimeError.h"

#include <QString>

namespace velomark {

namespace {

// Both programs read and write documents: the source is the program's own name.
constexpr const char* kSource = kRuntimeErrorSource;

ComparedResult fromHistory(const std::string& item, const std::string& historyPath)
{
    const RunReference reference = RunHistory::parseReference(item);
    if (!reference.error.empty())
        throw RuntimeError(ResultSource::kNoSuchRun, kSource, item + ": " + reference.error);
    try {
        RunHistory history = RunHistory::open(historyPath);
        const std::optional<std::int64_t> id = history.find(reference);
        std::optional<RunEntry> entry;
        if (id)
            entry = history.get(*id);
        if (!entry)
            throw RuntimeError(ResultSource::kNoSuchRun, kSource, item + ": no such run in the history " + historyPath);
        const std::string run = std::to_string(*id);
        std::string label = "@";
        label += run; // appended: GCC 12 wrongly warns (-Wrestrict) about "@" + std::string
        return {label, ResultDocument::parse(entry->document.toStdString(), item + " (run " + run + ")")};
    } catch (const RuntimeError& e) {
        if (e.description().starts_with(item + ":") || e.description().starts_with(item + " (run"))
            throw;
        throw RuntimeError(e.number(), e.source(), item + ": " + e.description());
    }
}

bool namedAsResultFile(const std::string& path)
{
    return QString::fromStdString(path).endsWith(".ptr", Qt::CaseInsensitive);
}

} // namespace

ComparedResult ResultSource::load(const std::string& item, const std::string& historyPath)
{
    if (item.starts_with('@'))
        return fromHistory(item, historyPath);

    // A result file is known by reading it as one; anything else must be a document.
    std::optional<RecordedFile> recorded;
    try {
        recorded = ResultFile::readRecorded(item);
    } catch (const RuntimeError& e) {
        if (e.number() == err::FileNotFound)
            throw RuntimeError(err::FileNotFound, kSource, item + ": no such file");
        // A folder, a device or a file too large for a result file; a document may be larger.
        if (e.number() == err::PathFileAccess && namedAsResultFile(item))
            throw RuntimeError(e.number(), kSource, item + ": " + e.description());
    }
    if (recorded)
        return {item, ResultDocument::fromRecorded(*recorded, item, ResultDocument::recordedContext(*recorded, item))};
    if (namedAsResultFile(item))
        throw RuntimeError(ResultDocument::kInvalid, kSource, item + ": not a result file (wrong file format)");
    return {item, ResultDocument::read(item)};
}

} // namespace velomark
