#pragma once

#include "runtime/RuntimeError.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// What the list of past runs shows of one run.
struct RunSummary {
    std::int64_t id = 0; // given by the history, ascending, never reused
    QDateTime date; // when the run finished; kept in UTC, whole seconds
    std::string mode; // "classic" or "precise"
    std::string category; // the category word ("all", "math", ...)
    std::optional<double> overallScore; // none when the run has no overall score
    std::vector<std::string> conditions; // the codes of the conditions flagged, in the order given
};

// One run as saved: its summary, the program version that ran it and the
// whole result document (JSON text), which the history keeps byte for byte
// without reading it.
struct RunEntry {
    RunSummary summary;
    std::string programVersion;
    QByteArray document;
};

// A run named on a command line: "@last" (the newest run) or "@12" (run 12).
struct RunReference {
    bool latest = false; // "@last"
    std::int64_t id = 0; // the run number of "@12"
    std::string error; // not empty when the text is no run reference; says why
};

// The local history of completed runs: one SQLite file (by default
// $XDG_DATA_HOME/velomark/history.sqlite), marked as ours by its application
// id and versioned by its user_version.
//
// Each run is saved in one IMMEDIATE transaction in WAL mode with a busy
// timeout, so programs that add runs at the same time wait for each other and
// all their runs are kept. The folder and the file are made by the first run
// saved, never by reading: reading a history that does not exist gives no runs.
//
// Every opening of an existing file runs SQLite's quick check. A file that is
// not an SQLite database, is damaged, belongs to another program or was
// written by a newer version is never written: reading and saving raise
// kDamaged with a message naming the file and what is wrong, and once damage
// is seen this object neither reads nor writes the file again. A file that
// cannot be written (the file or its folder) is read as it lies on disk,
// without side files; saving to it raises kUnavailable.
//
// Errors are RuntimeError with the program as source and these numbers:
//   kDamaged (321, the runtime's "Bad file format"): the file is not a usable
//     history (not SQLite, damaged, another program's, a newer version);
//   kUnavailable (75, "Path/File access error"): the file or its folder
//     cannot be made, opened or written, or stayed locked by another program;
//   err::DiskFull (61): the disk is full;
//   err::InvalidProcedureCall (5): a run to save is incomplete or invalid.
// The description is the whole message, ready to show.
//
// One object serves one thread at a time.
class RunHistory {
public:
    static constexpr std::int32_t kDamaged = 321;
    static constexpr std::int32_t kUnavailable = err::PathFileAccess;
    // The history format this program reads and writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 1;

    // The history at path. An existing file is opened and checked at once
    // (raising the errors above); a missing one is made by the first add().
    static RunHistory open(const std::string& path);

    RunHistory(RunHistory&&) noexcept;
    RunHistory& operator=(RunHistory&&) noexcept;
    ~RunHistory();

    const std::string& path() const;

    // Saves a run (its summary's id is ignored) and returns its new id.
    std::int64_t add(const RunEntry& entry);
    // Every run in id order.
    std::vector<RunSummary> list();
    // The run with this id, or nothing when there is none.
    std::optional<RunEntry> get(std::int64_t id);
    // Deletes a run; false when there was none with this id.
    bool remove(std::int64_t id);
    // The newest run's id, or nothing when the history is empty.
    std::optional<std::int64_t> last();

    // "@last" or "@" with a run number (1 or more, decimal digits only).
    static RunReference parseReference(std::string_view text);
    // The id a reference stands for, or nothing when that run is not in the history.
    std::optional<std::int64_t> find(const RunReference& reference);

    // The file the programs use: pathFor() with this process's environment,
    // the home folder coming from the user database when HOME is unset.
    static std::string defaultPath();
    // $VELOMARK_HISTORY when set and not empty; otherwise
    // "<data home>/velomark/history.sqlite", the data home being
    // $XDG_DATA_HOME when it is absolute, else "<home>/.local/share".
    // nullptr: unset.
    static std::string pathFor(const char* historyVariable, const char* dataHome, const char* home);

    struct Impl; // the connection, known to the source file only

private:
    explicit RunHistory(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> d_;
};

} // namespace velomark
