#include "history/RunHistory.h"

#include "platform/UserDataPath.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace velomark {

namespace {

// Marks the file as a run history, so that any other database is left alone.
constexpr std::int32_t kApplicationId = 0x564D4853; // "VMHS"
// Another program adding a run holds the lock for milliseconds; waiting this
// long means something is wrong with it.
constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kFolder = "velomark";
constexpr const char* kFileName = "history.sqlite";

// Dates are whole seconds in UTC, as QDateTime writes them in ISO 8601.
constexpr const char* kSchema = R"(
CREATE TABLE runs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date TEXT NOT NULL
    CHECK(date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]Z'),
  mode TEXT NOT NULL CHECK(mode IN ('classic', 'precise')),
  category TEXT NOT NULL CHECK(category <> ''),
  overall_score REAL CHECK(overall_score IS NULL OR typeof(overall_score) = 'real'),
  program_version TEXT NOT NULL CHECK(program_version <> ''),
  document TEXT NOT NULL);
CREATE TABLE run_conditions(
  run INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  code TEXT NOT NULL CHECK(code <> ''),
  PRIMARY KEY(run, position)) WITHOUT ROWID;
)";

// What the caller was doing when the file failed; it words the message.
enum class Action {
    Read,
    Save,
    Remove
};

// A failure inside the store, turned into the caller's RuntimeError at the
// public functions, where the action is known.
struct StoreFailure {
    enum class Kind {
        Sql,
        Foreign,
        Newer,
        ReadOnly,
        NoPath
    };
    Kind kind = Kind::Sql;
    int code = SQLITE_OK; // SQLite result code for Kind::Sql
    std::string detail; // SQLite's message, or the format version for Kind::Newer
};

[[noreturn]] void throwSql(int code, std::string detail)
{
    throw StoreFailure{StoreFailure::Kind::Sql, code, std::move(detail)};
}

[[noreturn]] void invalidRun(const std::string& problem)
{
    throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource, "The run cannot be saved: " + problem + ".");
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

// True when the file exists but this process cannot write it or cannot make
// its side files (journal and shared memory) beside it.
bool isReadOnly(const std::string& path)
{
    return exists(path) && (::access(path.c_str(), W_OK) != 0 || ::access(folderOf(path).c_str(), W_OK) != 0);
}

// A journal that still holds changes not yet copied into the file.
bool hasJournal(const std::string& path)
{
    struct stat info { };
    return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
}

// The path as an SQLite URI, so that it is taken literally (":memory:" and
// "file:" names included) and can carry options; every byte but the plain
// ones is escaped.
std::string fileUri(const std::string& path, const char* options)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '/'
            || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 0xF];
        }
    }
    if (options && *options)
        uri += std::string("?") + options;
    return uri;
}

// Creates the missing folders leading to the file, private to the user as the
// data folder is meant to be.
void makeParentFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!exists(folder))
            ::mkdir(folder.c_str(), 0700); // a failure shows when SQLite makes the file
    }
}

std::string isoDate(const QDateTime& date)
{
    QDateTime utc = date.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate).toStdString();
}

void checkEntry(const RunEntry& entry)
{
    const RunSummary& run = entry.summary;
    if (!run.date.isValid())
        invalidRun("its date is not valid");
    if (const int year = run.date.toUTC().date().year(); year < 1 || year > 9999)
        invalidRun("its year " + std::to_string(year) + " is not between 1 and 9999");
    if (run.mode != "classic" && run.mode != "precise")
        invalidRun("its mode \"" + run.mode + "\" is neither \"classic\" nor \"precise\"");
    if (run.category.empty())
        invalidRun("it has no category");
    if (run.overallScore && !std::isfinite(*run.overallScore))
        invalidRun("its overall score is not a finite number");
    for (const std::string& code : run.conditions)
        if (code.empty())
            invalidRun("one of its condition codes is empty");
    if (entry.programVersion.empty())
        invalidRun("it has no program version");
}

} // namespace

struct RunHistory::Impl {
    std::string path;
    sqlite3* db = nullptr;
    // Opened without writing because the file or its folder cannot be written.
    bool readOnly = false;
    // Once damage is seen the file is not touched again: a write could spread
    // it, and a read could return a wrong run as if it were right.
    std::string damage;

    ~Impl() { close(); }

    void close()
    {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        readOnly = false;
    }

    // Closing normally copies the journal into the file; a damaged file is
    // left exactly as it is.
    void closeUntouched()
    {
        if (db)
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
    }

    [[noreturn]] void fail(int code)
    {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        if (systemError != 0 && (code & 0xFF) != SQLITE_CORRUPT && (code & 0xFF) != SQLITE_NOTADB)
            message += std::string(": ") + std::strerror(systemError);
        throwSql(code, std::move(message));
    }

    void exec(const char* sql)
    {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }

    [[noreturn]] void raise(const StoreFailure& failure, Action action);
    bool connect(bool writing);
    void openFile(bool writing, bool present);
    bool checkIdentity();
    void setJournalMode();
};

namespace {

// One statement, finalised when it goes.
class Query {
public:
    Query(RunHistory::Impl& store, const char* sql) : store_(store)
    {
        const int rc = sqlite3_prepare_v2(store.db, sql, -1, &statement_, nullptr);
        if (rc != SQLITE_OK)
            store.fail(rc);
    }
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::int64_t number)
    {
        check(sqlite3_bind_int64(statement_, index, number));
        return *this;
    }
    Query& bind(int index, std::string_view text)
    {
        // Stored as given: SQLite neither checks nor converts the bytes of a
        // UTF-8 text bound to a UTF-8 database.
        check(sqlite3_bind_text64(statement_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
        return *this;
    }
    Query& bind(int index, std::optional<double> number)
    {
        check(number ? sqlite3_bind_double(statement_, index, *number) : sqlite3_bind_null(statement_, index));
        return *this;
    }

    bool step()
    {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            store_.fail(rc);
        return false;
    }

    bool isNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    double real(int column) { return sqlite3_column_double(statement_, column); }
    // The column's bytes exactly as stored.
    QByteArray bytes(int column)
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return data ? QByteArray(data, size) : QByteArray("");
    }
    std::string text(int column) { return bytes(column).toStdString(); }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            store_.fail(rc);
    }

    RunHistory::Impl& store_;
    sqlite3_stmt* statement_ = nullptr;
};

// A transaction that rolls back unless committed. Writers take the write lock
// at the start (IMMEDIATE), so they wait for each other in the busy handler
// rather than failing when a read turns into a write.
class Transaction {
public:
    Transaction(RunHistory::Impl& store, bool writing) : store_(store)
    {
        store_.exec(writing ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    ~Transaction()
    {
        if (open_ && store_.db)
            sqlite3_exec(store_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        store_.exec("COMMIT");
        open_ = false;
    }

private:
    RunHistory::Impl& store_;
    bool open_ = true;
};

RunSummary readSummary(Query& query)
{
    RunSummary run;
    run.id = query.integer(0);
    run.date = QDateTime::fromString(QString::fromLatin1(query.bytes(1)), Qt::ISODate);
    if (!run.date.isValid())
        throwSql(SQLITE_CORRUPT, "run " + std::to_string(run.id) + " has no valid date");
    run.mode = query.text(2);
    run.category = query.text(3);
    if (!query.isNull(4))
        run.overallScore = query.real(4);
    return run;
}

} // namespace

void RunHistory::Impl::raise(const StoreFailure& failure, Action action)
{
    const std::string history = "The run history \"" + path + "\"";
    const std::string untouched = " It is left as it is; move it away to start a new history.";
    const char* doing = action == Action::Save ? "the run was not saved"
        : action == Action::Remove             ? "no run was removed"
                                               : "it could not be read";
    std::int32_t number = kUnavailable;
    std::string message;
    switch (failure.kind) {
    case StoreFailure::Kind::Foreign:
        number = kDamaged;
        message = history + " is another program's database, not a run history." + untouched;
        break;
    case StoreFailure::Kind::Newer:
        number = kDamaged;
        message = history + " was written by a newer version of Velomark (history format " + failure.detail
            + "; this version knows format " + std::to_string(kSchemaVersion) + " and older)." + untouched;
        break;
    case StoreFailure::Kind::ReadOnly:
        message = history + " is read-only (the file or its folder cannot be written); " + doing + ".";
        break;
    case StoreFailure::Kind::NoPath:
        message = "The run history has no file: neither VELOMARK_HISTORY, XDG_DATA_HOME nor HOME names a folder; "
            + std::string(doing) + ".";
        break;
    case StoreFailure::Kind::Sql:
        switch (failure.code & 0xFF) {
        case SQLITE_NOTADB:
            number = kDamaged;
            message = history + " is not an SQLite database (" + failure.detail + ")." + untouched;
            break;
        case SQLITE_CORRUPT:
            number = kDamaged;
            message = history + " is damaged (" + failure.detail + ")." + untouched;
            break;
        case SQLITE_CANTOPEN:
            message = "Cannot open the run history \"" + path + "\" (" + failure.detail + "); " + doing + ".";
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: message = history + " stayed locked by another program; " + doing + "."; break;
        case SQLITE_READONLY: message = history + " cannot be written (" + failure.detail + "); " + doing + "."; break;
        case SQLITE_FULL:
            number = err::DiskFull;
            message = "The disk of the run history \"" + path + "\" is full; " + doing + ".";
            break;
        case SQLITE_NOMEM: throw std::bad_alloc();
        default: message = history + " failed (" + failure.detail + "); " + doing + "."; break;
        }
        break;
    }
    if (number == kDamaged) {
        damage = message;
        closeUntouched();
    }
    throw RuntimeError(number, kRuntimeErrorSource, message);
}

// Opens the file for reading or for writing. False when it holds no history
// yet and writing is false: it does not exist or is empty, and is not made.
bool RunHistory::Impl::connect(bool writing)
{
    if (!damage.empty())
        throw RuntimeError(kDamaged, kRuntimeErrorSource, damage);
    if (db) {
        if (!writing || !readOnly)
            return true;
        // Opened read-only: opened again if it can be written meanwhile.
        if (isReadOnly(path))
            throw StoreFailure{StoreFailure::Kind::ReadOnly, SQLITE_OK, {}};
        close();
    }
    if (path.empty())
        throw StoreFailure{StoreFailure::Kind::NoPath, SQLITE_OK, {}};
    const bool present = exists(path);
    if (!present && !writing)
        return false;
    try {
        openFile(writing, present);
    } catch (...) {
        // Tried again on the next call, unless it was damaged; nothing of
        // this connection is in the journal, so nothing is copied back.
        closeUntouched();
        throw;
    }
    return db != nullptr;
}

void RunHistory::Impl::openFile(bool writing, bool present)
{
    // A file that cannot be written is read as it lies on disk: a normal
    // opening would make journal and shared-memory files beside it, or fail
    // where the folder is read-only. Only a journal with changes in it is
    // used as it is.
    readOnly = present && isReadOnly(path);
    if (readOnly && writing)
        throw StoreFailure{StoreFailure::Kind::ReadOnly, SQLITE_OK, {}};
    if (!present)
        makeParentFolders(path);
    int rc;
    if (readOnly && !hasJournal(path))
        rc = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    else if (readOnly)
        rc = sqlite3_open_v2(fileUri(path, nullptr).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    else
        rc = sqlite3_open_v2(fileUri(path, nullptr).c_str(), &db,
                             SQLITE_OPEN_READWRITE | (writing ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Finds more kinds of damage while reading, at little cost.
    exec("PRAGMA cell_size_check = ON");
    exec("PRAGMA foreign_keys = ON");

    // Look before changing anything, so that a file that is not ours stays as
    // it is. The identity and the table list are read together: another
    // process may set the file up at any moment.
    bool empty;
    {
        Transaction transaction(*this, false);
        empty = checkIdentity();
        transaction.commit();
    }
    if (empty && !writing) {
        close();
        return;
    }
    if (empty) {
        setJournalMode();
        // The set-up waits for any other process doing the same and then
        // looks again: the first one makes the tables, the others use them.
        Transaction transaction(*this, true);
        if (checkIdentity()) {
            exec(kSchema);
            exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
            exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        }
        transaction.commit();
    }
    if (!readOnly) {
        // In WAL mode NORMAL keeps every commit safe from a crashed or killed
        // process; only a power cut can undo the last commits, never mix them.
        exec("PRAGMA synchronous = NORMAL");
    }
}

// Within a transaction: true for a file without any tables (a new one); an
// existing file must be a history of this or an older format, and is checked
// for damage before anything of it is used.
bool RunHistory::Impl::checkIdentity()
{
    std::int64_t applicationId, objects, version, tables;
    {
        Query query(*this,
                    "SELECT (SELECT application_id FROM pragma_application_id), "
                    "(SELECT count(*) FROM sqlite_master), (SELECT user_version FROM pragma_user_version), "
                    "(SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                    "AND name IN ('runs', 'run_conditions'))");
        query.step();
        applicationId = query.integer(0);
        objects = query.integer(1);
        version = query.integer(2);
        tables = query.integer(3);
    }
    if (applicationId == 0 && objects == 0)
        return true;
    if (applicationId != kApplicationId)
        throw StoreFailure{StoreFailure::Kind::Foreign, SQLITE_OK, {}};
    if (version > kSchemaVersion)
        throw StoreFailure{StoreFailure::Kind::Newer, SQLITE_OK, std::to_string(version)};
    if (version < 1 || tables != 2)
        throwSql(SQLITE_CORRUPT, "its tables are incomplete");
    Query check(*this, "PRAGMA quick_check(1)");
    std::string verdict = check.step() ? check.text(0) : std::string();
    if (verdict == "ok")
        return false;
    // One line for the message: "*** in database main ***" goes, line breaks become blanks.
    if (const std::string heading = "*** in database main ***\n"; verdict.starts_with(heading))
        verdict.erase(0, heading.size());
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    throwSql(SQLITE_CORRUPT, "quick check: " + verdict);
}

void RunHistory::Impl::setJournalMode()
{
    // Changing the journal mode does not wait in the busy handler.
    for (int waited = 0;; waited += 10) {
        const int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xFF) != SQLITE_BUSY || waited >= kBusyTimeoutMs)
            fail(rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

namespace {

// Runs body and turns a failure of the file into the caller's RuntimeError.
template <typename Body> auto guarded(RunHistory::Impl& store, Action action, Body&& body)
{
    try {
        return body();
    } catch (const StoreFailure& failure) {
        store.raise(failure, action);
    }
}

} // namespace

RunHistory::RunHistory(std::unique_ptr<Impl> impl) : d_(std::move(impl))
{
}

RunHistory::RunHistory(RunHistory&&) noexcept = default;
RunHistory& RunHistory::operator=(RunHistory&&) noexcept = default;
RunHistory::~RunHistory() = default;

RunHistory RunHistory::open(const std::string& path)
{
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    guarded(*impl, Action::Read, [&] { return impl->connect(false); });
    return RunHistory(std::move(impl));
}

const std::string& RunHistory::path() const
{
    return d_->path;
}

std::int64_t RunHistory::add(const RunEntry& entry)
{
    checkEntry(entry);
    return guarded(*d_, Action::Save, [&] {
        d_->connect(true);
        const RunSummary& run = entry.summary;
        Transaction transaction(*d_, true);
        {
            Query insert(*d_,
                         "INSERT INTO runs(date, mode, category, overall_score, program_version, document) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
            insert.bind(1, std::string_view(isoDate(run.date)))
                .bind(2, std::string_view(run.mode))
                .bind(3, std::string_view(run.category))
                .bind(4, run.overallScore)
                .bind(5, std::string_view(entry.programVersion))
                .bind(6, std::string_view(entry.document.constData(), static_cast<std::size_t>(entry.document.size())));
            insert.step();
        }
        const std::int64_t id = sqlite3_last_insert_rowid(d_->db);
        for (std::size_t position = 0; position < run.conditions.size(); ++position) {
            Query insert(*d_, "INSERT INTO run_conditions(run, position, code) VALUES(?1, ?2, ?3)");
            insert.bind(1, id)
                .bind(2, static_cast<std::int64_t>(position))
                .bind(3, std::string_view(run.conditions[position]));
            insert.step();
        }
        transaction.commit();
        return id;
    });
}

std::vector<RunSummary> RunHistory::list()
{
    return guarded(*d_, Action::Read, [&] {
        std::vector<RunSummary> runs;
        if (!d_->connect(false))
            return runs;
        // One reading: a run added meanwhile by another program is seen whole or not at all.
        Transaction transaction(*d_, false);
        std::map<std::int64_t, std::size_t> index;
        {
            Query query(*d_, "SELECT id, date, mode, category, overall_score FROM runs ORDER BY id");
            while (query.step()) {
                runs.push_back(readSummary(query));
                index.emplace(runs.back().id, runs.size() - 1);
            }
        }
        Query conditions(*d_, "SELECT run, code FROM run_conditions ORDER BY run, position");
        while (conditions.step())
            if (const auto found = index.find(conditions.integer(0)); found != index.end())
                runs[found->second].conditions.push_back(conditions.text(1));
        transaction.commit();
        return runs;
    });
}

std::optional<RunEntry> RunHistory::get(std::int64_t id)
{
    return guarded(*d_, Action::Read, [&]() -> std::optional<RunEntry> {
        if (!d_->connect(false))
            return std::nullopt;
        Transaction transaction(*d_, false);
        RunEntry entry;
        {
            Query query(*d_,
                        "SELECT id, date, mode, category, overall_score, program_version, document "
                        "FROM runs WHERE id = ?1");
            query.bind(1, id);
            if (!query.step())
                return std::nullopt;
            entry.summary = readSummary(query);
            entry.programVersion = query.text(5);
            entry.document = query.bytes(6);
        }
        Query conditions(*d_, "SELECT code FROM run_conditions WHERE run = ?1 ORDER BY position");
        conditions.bind(1, id);
        while (conditions.step())
            entry.summary.conditions.push_back(conditions.text(0));
        transaction.commit();
        return entry;
    });
}

bool RunHistory::remove(std::int64_t id)
{
    if (!guarded(*d_, Action::Remove, [&] { return d_->connect(false); }))
        return false; // nothing saved yet, and nothing made
    return guarded(*d_, Action::Remove, [&] {
        d_->connect(true);
        Transaction transaction(*d_, true);
        {
            Query conditions(*d_, "DELETE FROM run_conditions WHERE run = ?1");
            conditions.bind(1, id);
            conditions.step();
        }
        Query run(*d_, "DELETE FROM runs WHERE id = ?1");
        run.bind(1, id);
        run.step();
        const bool existed = sqlite3_changes(d_->db) > 0;
        transaction.commit();
        return existed;
    });
}

std::optional<std::int64_t> RunHistory::last()
{
    return guarded(*d_, Action::Read, [&]() -> std::optional<std::int64_t> {
        if (!d_->connect(false))
            return std::nullopt;
        Query query(*d_, "SELECT max(id) FROM runs");
        if (!query.step() || query.isNull(0))
            return std::nullopt;
        return query.integer(0);
    });
}

RunReference RunHistory::parseReference(std::string_view text)
{
    RunReference reference;
    // Appended piece by piece: "\"" + std::string trips a false -Wrestrict of GCC 12.
    std::string quoted(1, '"');
    quoted += text;
    quoted += "\" is not a run reference: ";
    if (text == "@last") {
        reference.latest = true;
        return reference;
    }
    const std::string_view digits = text.substr(text.empty() ? 0 : 1);
    if (text.empty() || text.front() != '@' || digits.empty()
        || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        reference.error = quoted + "write @last or @ and a run number, such as @12.";
        return reference;
    }
    std::int64_t id = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (problem != std::errc() || end != digits.data() + digits.size()) {
        reference.error = quoted + "the run number is too large.";
        return reference;
    }
    if (id == 0) {
        reference.error = quoted + "run numbers start at 1.";
        return reference;
    }
    reference.id = id;
    return reference;
}

std::optional<std::int64_t> RunHistory::find(const RunReference& reference)
{
    if (!reference.error.empty())
        return std::nullopt;
    if (reference.latest)
        return last();
    return guarded(*d_, Action::Read, [&]() -> std::optional<std::int64_t> {
        if (!d_->connect(false))
            return std::nullopt;
        Query query(*d_, "SELECT 1 FROM runs WHERE id = ?1");
        query.bind(1, reference.id);
        return query.step() ? std::optional<std::int64_t>(reference.id) : std::nullopt;
    });
}

std::string RunHistory::pathFor(const char* historyVariable, const char* dataHome, const char* home)
{
    return UserDataPath::pathFor(historyVariable, dataHome, home, kFolder, kFileName);
}

std::string RunHistory::defaultPath()
{
    return UserDataPath::fromEnvironment("VELOMARK_HISTORY", kFolder, kFileName);
}

} // namespace velomark
