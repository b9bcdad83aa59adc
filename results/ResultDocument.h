#pragma once

#include "exchange/MachineDescription.h"
#include "exchange/RecordedFile.h"
#include "history/RunHistory.h"
#include "results/PreciseReport.h"
#include "results/RunReport.h"

#include <QDateTime>
#include <QJsonObject>

#include <string>

namespace velomark {

// Where and when a run's document was made, and who gave their name.
struct DocumentContext {
    QDateTime date; // when the run finished
    std::string machineId;
    QJsonObject machine;
    // Written only when given: documents are anonymous by default.
    std::string name;
    std::string email;
};

// The open result format (schema/velomark-result.schema.json): one JSON
// document per run, versioned by format_version, built from a classic or a
// precise run or from a classic result file, and read back with every member
// checked against the schema.
class ResultDocument {
public:
    static constexpr int kFormatVersion = 2; // 2 added the multi-core members; 1 is still read
    // The error of a file that is no valid document (the runtime's "Bad file format").
    static constexpr std::int32_t kInvalid = 321;

    static QJsonObject fromClassic(const RunReport& report, const DocumentContext& context);
    // referenceWarning: why the run has no scores (empty when it has them).
    static QJsonObject fromPrecise(const PreciseReport& report, const std::string& referenceWarning,
                                   const DocumentContext& context);
    // A classic result file: its counts as recorded (the result texts, no
    // calls of their own), its description lines as text, a minute per call.
    static QJsonObject fromRecorded(const RecordedFile& recorded, const std::string& sourcePath,
                                    const DocumentContext& context);

    // The context of a classic result file's document: the file's machine,
    // not this one; its id comes from the description it carries (without the
    // name and the address), its date from the file's time.
    static DocumentContext recordedContext(const RecordedFile& recorded, const std::string& sourcePath);

    // The machine's facts: the description the export dialog shows, and the
    // kernel, the processor model, the threads, the nominal clock rate and
    // the frequency governor read below root ("/" on a real system).
    static QJsonObject machineJson(const MachineDescription& description, const std::string& root);
    // This machine's context at this moment (UTC).
    static DocumentContext thisMachine(const std::string& name, const std::string& email);

    // The document as written (indented JSON, UTF-8).
    static std::string text(const QJsonObject& document);
    // Writes the document at path through a temporary file (ReplaceFile's errors).
    static void write(const std::string& path, const QJsonObject& document);
    // Reads and checks a document; raises kInvalid naming the file, the place
    // in the document and what was expected there (and ReadAtMost's refusals
    // as 53 or 75).
    static QJsonObject read(const std::string& path);
    // The same for a document's bytes; file names it in the message.
    static QJsonObject parse(const std::string& bytes, const std::string& file);

    // What the history keeps of a run.
    static RunEntry historyEntry(const QJsonObject& document);
};

} // namespace velomark
