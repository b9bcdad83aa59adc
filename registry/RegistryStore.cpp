#include "RegistryStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hivelink {

namespace {

// Marks the file as ours, so that any other database is left alone.
constexpr std::int32_t kApplicationId = 0x48564C4B; // "HVLK"
constexpr int kSchemaVersion = 1;
// Writers of other processes hold the lock for milliseconds; waiting this long
// means something is wrong with the other process.
constexpr int kBusyTimeoutMs = 10000;
// The deepest key tree the registry allows.
constexpr std::size_t kMaxDepth = 512;

constexpr HKEY kFirstRoot = 0x80000000u;
constexpr const char* kRootNames[]
    = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_VELOMARK_DATA"};
constexpr KeyId kRootCount = sizeof kRootNames / sizeof kRootNames[0];

constexpr const char* kSchema = R"(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  written INTEGER NOT NULL,
  UNIQUE(parent, fold));
CREATE TABLE vals(
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key, fold)) WITHOUT ROWID;
)";

enum class FailureKind {
    Sql,
    Foreign,
    Newer
};

struct StoreFailure {
    FailureKind kind;
    int code; // SQLite result code for FailureKind::Sql
    std::string message;
};

// Last change times are kept as the registry reports them: 100 ns steps since 1601.
std::uint64_t fileTimeNow()
{
    using namespace std::chrono;
    const auto sinceUnix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint64_t>(sinceUnix / 100) + 116444736000000000ULL;
}

// The stored comparison forms (column fold) come from this mapping: a change
// to it needs a new schema version that recomputes them.
char32_t upperCase(char32_t c)
{
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    // Latin Extended-A pairs: upper case at the even code in 0100-0137 and
    // 014A-0177, at the odd code in 0139-0148 and 0179-017E.
    if (c == 0x131) // dotless i has no case partner of its own
        return c;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    if (c == 0x192)
        return 0x191;
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB)
        return c - 0x20;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

// Splits a key path into its names. A trailing "\" is allowed; an empty name
// (a leading "\" or "\\") is not.
LONG splitPath(std::string_view path, std::vector<std::string_view>& parts)
{
    parts.clear();
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.empty())
        return ERROR_SUCCESS;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        const std::string_view part
            = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty())
            return ERROR_BAD_PATHNAME;
        if (part.size() > MAX_KEY_NAME)
            return ERROR_INVALID_PARAMETER;
        parts.push_back(part);
        if (end == std::string_view::npos)
            return ERROR_SUCCESS;
        start = end + 1;
    }
}

// Stores found damaged in this process, with the message that told so. Once
// damage is seen the file is not touched again: a write could spread it, and
// a read could return a wrong value as if it were right.
std::mutex g_damagedMutex;
std::map<std::string, std::string, std::less<>> g_damaged;

void markDamaged(const std::string& path, const std::string& message)
{
    std::lock_guard lock(g_damagedMutex);
    g_damaged.emplace(path, message);
}

bool damagedMessage(const std::string& path, std::string& message)
{
    std::lock_guard lock(g_damagedMutex);
    const auto found = g_damaged.find(path);
    if (found == g_damaged.end())
        return false;
    message = found->second;
    return true;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// True when the store file exists but this process could not write it or
// could not make its side files (journal and shared memory) next to it.
bool isReadOnly(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0
        && (::access(path.c_str(), W_OK) != 0 || ::access(folderOf(path).c_str(), W_OK) != 0);
}

// A journal that still holds changes not yet copied into the store file.
bool hasJournal(const std::string& path)
{
    struct stat info { };
    return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
}

// The path as an SQLite URI, which opens a file with options such as
// immutable; every byte but the plain ones is escaped.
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
    return uri + "?" + options;
}

// Creates the folders leading to the store file (private to the user).
void makeParentFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        struct stat info { };
        if (::stat(folder.c_str(), &info) != 0)
            ::mkdir(folder.c_str(), 0700); // a failure shows when SQLite opens the file
    }
}

} // namespace

struct HIVELINK_NO_EXPORT RegistryStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements; // prepared once per connection
    std::string lastReport;
    // Opened read-only because the file or its folder cannot be written.
    bool readOnly = false;

    // Where the last enumeration stopped, so that asking for the next index
    // continues from there instead of counting past all earlier subkeys.
    struct Cursor {
        KeyId key = 0;
        DWORD index = 0;
        std::string fold;
        bool valid = false;
    } cursor;

    ~Impl() { close(); }

    std::chrono::steady_clock::time_point waitingSince; // for waitForLock
    std::minstd_rand jitter{static_cast<std::minstd_rand::result_type>(::getpid())};

    void close()
    {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        statements.clear();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        readOnly = false;
        cursor = {};
    }

    // Closing normally copies the journal into the store file; a damaged
    // store is left exactly as it is.
    void closeUntouched()
    {
        if (db)
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
    }

    // Each trouble is told once, not on every call that meets it again.
    void report(const std::string& message)
    {
        if (message == lastReport)
            return;
        lastReport = message;
        std::fprintf(stderr, "hivelink: %s\n", message.c_str());
        std::fflush(stderr);
    }

    [[noreturn]] void fail(int code)
    {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        if (systemError != 0 && (code & 0xFF) != SQLITE_CORRUPT && (code & 0xFF) != SQLITE_NOTADB)
            message += std::string(": ") + std::strerror(systemError);
        throw StoreFailure{FailureKind::Sql, code, message};
    }

    sqlite3_stmt* statement(const char* sql)
    {
        if (auto found = statements.find(sql); found != statements.end())
            return found->second;
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        statements.emplace(sql, prepared);
        return prepared;
    }

    void exec(const char* sql)
    {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }

    LONG failure(const StoreFailure& failure, bool writing);
    LONG refuseWrite();
    void openDatabase();
    void checkIdentity(bool& empty);
    void quickCheck();
    void initialise();
    void setJournalMode();
    KeyId lookup(KeyId parent, const std::vector<std::string_view>& parts);
    bool keyExists(KeyId key);
    std::size_t depth(KeyId key);
    void collect(KeyId key, bool recursive, std::size_t level, KeySnapshot& tree);
};

namespace {

// One use of a prepared statement; resets it afterwards.
class Query {
public:
    Query(RegistryStore::Impl& store, const char* sql) : m_store(store), m_statement(store.statement(sql)) { }
    ~Query()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::int64_t number)
    {
        check(sqlite3_bind_int64(m_statement, index, number));
        return *this;
    }
    Query& bind(int index, std::string_view text)
    {
        check(sqlite3_bind_text64(m_statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
        return *this;
    }
    Query& bindBlob(int index, std::span<const std::uint8_t> data)
    {
        // A null pointer would bind NULL; an empty value is a blob of length 0.
        if (data.empty())
            check(sqlite3_bind_zeroblob(m_statement, index, 0));
        else
            check(sqlite3_bind_blob64(m_statement, index, data.data(), data.size(), SQLITE_TRANSIENT));
        return *this;
    }

    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_store.fail(rc);
        return false;
    }

    std::int64_t integer(int column) { return sqlite3_column_int64(m_statement, column); }
    std::string text(int column)
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    std::vector<std::uint8_t> blob(int column)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            m_store.fail(rc);
    }

    RegistryStore::Impl& m_store;
    sqlite3_stmt* m_statement;
};

// A transaction that rolls back unless committed. Writers take the write lock
// at the start (IMMEDIATE), so they wait for each other in the busy handler
// rather than failing when a read turns into a write.
class Transaction {
public:
    Transaction(RegistryStore::Impl& store, bool writing) : m_store(store)
    {
        m_store.exec(writing ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    ~Transaction()
    {
        if (m_open)
            sqlite3_exec(m_store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        m_store.exec("COMMIT");
        m_open = false;
    }

private:
    RegistryStore::Impl& m_store;
    bool m_open = true;
};

} // namespace

LONG RegistryStore::Impl::failure(const StoreFailure& failure, bool writing)
{
    const std::string store = "the settings store \"" + path + "\"";
    const std::string untouched = "; it is left as it is (move it away to start a new store)";
    switch (failure.kind) {
    case FailureKind::Foreign: report(store + " is some other program's database" + untouched); return ERROR_BADDB;
    case FailureKind::Newer:
        report(store + " was written by a newer version of Hivelink" + untouched);
        return ERROR_BADDB;
    case FailureKind::Sql: break;
    }
    switch (failure.code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
        const std::string message = store + " is damaged (" + failure.message + ")" + untouched
            + "; nothing more is read from it or written to it";
        report(message);
        markDamaged(path, message);
        closeUntouched();
        return ERROR_BADDB;
    }
    case SQLITE_CANTOPEN: report("cannot open " + store + " (" + failure.message + ")"); return ERROR_CANTOPEN;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        report(store + " stayed locked by another program; "
               + (writing ? "the change was not made" : "it could not be read"));
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    default:
        report((writing ? "cannot write to " : "cannot read ") + store + " (" + failure.message + ")");
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

namespace {

// Waits for a lock of another process in short, uneven steps: others hold it
// for well under a millisecond, while the growing sleeps of SQLite's own
// handler would leave a crowd of waiting writers idle most of the time.
int waitForLock(void* context, int attempt)
{
    auto& store = *static_cast<RegistryStore::Impl*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        store.waitingSince = now;
    else if (now - store.waitingSince >= std::chrono::milliseconds(kBusyTimeoutMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100 + store.jitter() % 400));
    return 1;
}

} // namespace

LONG RegistryStore::Impl::refuseWrite()
{
    report("the settings store \"" + path + "\" is read-only; the change was not made");
    return ERROR_CANTWRITE;
}

void RegistryStore::Impl::openDatabase()
{
    makeParentFolders(path);
    // A store that cannot be written is read as it lies on disk: a normal
    // opening would make journal and shared-memory files (with the store's
    // read-only mode, so that they block later writes) or fail where the
    // folder is read-only. Only a journal with changes in it is used as it is.
    readOnly = isReadOnly(path);
    int rc;
    if (readOnly && !hasJournal(path))
        rc = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    else if (readOnly)
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    else
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, waitForLock, this);
    // Finds more kinds of damage while reading, at little cost.
    exec("PRAGMA cell_size_check = ON");
    // In WAL mode NORMAL keeps every commit safe from a crashed or killed
    // process; only a power cut can undo the last commits, never mix them.
    // Set before the set-up, which then costs no more than any other change.
    exec("PRAGMA synchronous = NORMAL");

    // Look before changing anything, so a file that is not ours stays as it
    // is. The identity and the table list are read together: another process
    // may set the file up at any moment.
    bool empty = false;
    {
        Transaction transaction(*this, false);
        checkIdentity(empty);
        transaction.commit();
    }
    if (empty && !readOnly) {
        setJournalMode();
        // The set-up waits for any other process doing the same and then
        // looks again: the first one makes the tables, the others use them.
        Transaction transaction(*this, true);
        checkIdentity(empty);
        if (empty)
            initialise();
        transaction.commit();
    } else if (!empty) {
        setJournalMode();
    } else {
        throw StoreFailure{FailureKind::Sql, SQLITE_READONLY, "it is read-only and was never set up"};
    }
}

// Within a transaction: empty is true for a file without any tables (a new
// one); an existing file must be a store of this or an older version, and is
// checked for damage before anything of it is used.
void RegistryStore::Impl::checkIdentity(bool& empty)
{
    Query query(*this,
                "SELECT (SELECT application_id FROM pragma_application_id), "
                "(SELECT count(*) FROM sqlite_master), (SELECT user_version FROM pragma_user_version)");
    query.step();
    const auto applicationId = query.integer(0);
    const auto objects = query.integer(1);
    const auto version = query.integer(2);
    empty = applicationId == 0 && objects == 0;
    if (empty)
        return;
    if (applicationId != kApplicationId)
        throw StoreFailure{FailureKind::Foreign, 0, {}};
    if (version > kSchemaVersion)
        throw StoreFailure{FailureKind::Newer, 0, {}};
    quickCheck();
}

void RegistryStore::Impl::quickCheck()
{
    Query check(*this, "PRAGMA quick_check(1)");
    const std::string verdict = check.step() ? check.text(0) : std::string();
    if (verdict != "ok")
        throw StoreFailure{FailureKind::Sql, SQLITE_CORRUPT, "quick check: " + verdict};
}

void RegistryStore::Impl::setJournalMode()
{
    if (sqlite3_db_readonly(db, "main") == 1)
        return;
    // Changing the journal mode does not wait in the busy handler.
    for (int waited = 0;; ++waited) {
        const int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xFF) != SQLITE_BUSY || waited >= kBusyTimeoutMs)
            fail(rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Within the set-up transaction.
void RegistryStore::Impl::initialise()
{
    exec(kSchema);
    const auto now = static_cast<std::int64_t>(fileTimeNow());
    for (KeyId root = 0; root < kRootCount; ++root) {
        Query insert(*this, "INSERT INTO keys(id, parent, name, fold, written) VALUES(?1, 0, ?2, ?2, ?3)");
        insert.bind(1, root + 1).bind(2, std::string_view(kRootNames[root])).bind(3, now);
        insert.step();
    }
    exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

bool RegistryStore::Impl::keyExists(KeyId key)
{
    Query query(*this, "SELECT 1 FROM keys WHERE id = ?1");
    query.bind(1, key);
    return query.step();
}

// The key below parent named by parts, or 0 when some part does not exist.
KeyId RegistryStore::Impl::lookup(KeyId parent, const std::vector<std::string_view>& parts)
{
    if (!keyExists(parent))
        return 0;
    KeyId key = parent;
    for (const auto part : parts) {
        Query query(*this, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        query.bind(1, key).bind(2, foldName(part));
        if (!query.step())
            return 0;
        key = query.integer(0);
    }
    return key;
}

std::size_t RegistryStore::Impl::depth(KeyId key)
{
    std::size_t level = 0;
    for (;;) {
        Query query(*this, "SELECT parent FROM keys WHERE id = ?1");
        query.bind(1, key);
        if (!query.step())
            return level;
        key = query.integer(0);
        if (key == 0)
            return level;
        if (++level > kMaxDepth) // only a damaged file has cycles
            throw StoreFailure{FailureKind::Sql, SQLITE_CORRUPT, "the key tree has a cycle"};
    }
}

void RegistryStore::Impl::collect(KeyId key, bool recursive, std::size_t level, KeySnapshot& tree)
{
    if (level > kMaxDepth)
        throw StoreFailure{FailureKind::Sql, SQLITE_CORRUPT, "the key tree has a cycle"};
    {
        Query values(*this, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY fold");
        values.bind(1, key);
        while (values.step())
            tree.values.push_back({values.text(0), static_cast<DWORD>(values.integer(1)), values.blob(2)});
    }
    // Read all subkeys first: the recursion reuses the same statement.
    std::vector<std::pair<KeyId, std::string>> children;
    {
        Query subkeys(*this, "SELECT id, name FROM keys WHERE parent = ?1 ORDER BY fold");
        subkeys.bind(1, key);
        while (subkeys.step())
            children.emplace_back(subkeys.integer(0), subkeys.text(1));
    }
    for (auto& [child, name] : children) {
        tree.subkeys.push_back({std::move(name), {}, {}});
        if (recursive)
            collect(child, true, level + 1, tree.subkeys.back());
    }
}

RegistryStore::RegistryStore(std::string path) : d(std::make_unique<Impl>())
{
    d->path = std::move(path);
}

RegistryStore::~RegistryStore() = default;

std::string RegistryStore::defaultPath()
{
    if (const char* store = std::getenv("HIVELINK_STORE"); store && *store)
        return store;
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        data = xdg;
    } else {
        std::string home;
        if (const char* variable = std::getenv("HOME"); variable && *variable)
            home = variable;
        else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
        data = home + "/.local/share";
    }
    return data + "/hivelink/registry.db";
}

KeyId RegistryStore::rootKey(HKEY handle)
{
    return handle >= kFirstRoot && handle < kFirstRoot + kRootCount ? static_cast<KeyId>(handle - kFirstRoot) + 1 : 0;
}

std::string RegistryStore::foldName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 'a' && byte <= 'z') {
            folded += static_cast<char>(byte - 0x20);
            continue;
        }
        // Every letter that folds lies below U+0800 and folds to a letter
        // there, so only two-byte sequences need decoding; other bytes,
        // malformed ones included, stay as they are.
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (byte >= 0xC2 && byte <= 0xDF && (next & 0xC0) == 0x80) {
            const char32_t upper = upperCase(static_cast<char32_t>(((byte & 0x1F) << 6) | (next & 0x3F)));
            folded += static_cast<char>(0xC0 | (upper >> 6));
            folded += static_cast<char>(0x80 | (upper & 0x3F));
            ++i;
            continue;
        }
        folded += static_cast<char>(byte);
    }
    return folded;
}

const std::string& RegistryStore::path() const
{
    return d->path;
}

LONG RegistryStore::open()
{
    if (d->db)
        return ERROR_SUCCESS;
    if (std::string message; damagedMessage(d->path, message)) {
        d->report(message);
        return ERROR_BADDB;
    }
    try {
        d->openDatabase();
        d->lastReport.clear();
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        const LONG code = d->failure(failure, false);
        d->close(); // tried again on the next call, unless it was damaged
        return code;
    } catch (const std::bad_alloc&) {
        d->close();
        return ERROR_OUTOFMEMORY;
    }
}

namespace {

// Opens the store for a change. A store opened read-only is opened again once
// it can be written (its mode or its folder's may have changed meanwhile).
LONG openForWriting(RegistryStore& store, RegistryStore::Impl& impl)
{
    if (const LONG rc = store.open(); rc != ERROR_SUCCESS)
        return rc;
    if (impl.readOnly && !isReadOnly(impl.path)) {
        impl.close();
        if (const LONG rc = store.open(); rc != ERROR_SUCCESS)
            return rc;
    }
    return impl.readOnly ? impl.refuseWrite() : ERROR_SUCCESS;
}

} // namespace

LONG RegistryStore::findKey(KeyId parent, std::string_view subPath, KeyId& key)
{
    key = 0;
    std::vector<std::string_view> parts;
    if (const LONG rc = splitPath(subPath, parts); rc != ERROR_SUCCESS)
        return rc;
    if (const LONG rc = open(); rc != ERROR_SUCCESS)
        return rc;
    try {
        Transaction transaction(*d, false);
        key = d->lookup(parent, parts);
        transaction.commit();
        return key != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    } catch (const StoreFailure& failure) {
        key = 0;
        return d->failure(failure, false);
    }
}

LONG RegistryStore::createKey(KeyId parent, std::string_view subPath, KeyId& key)
{
    key = 0;
    std::vector<std::string_view> parts;
    if (const LONG rc = splitPath(subPath, parts); rc != ERROR_SUCCESS)
        return rc;
    if (const LONG rc = findKey(parent, subPath, key); rc != ERROR_FILE_NOT_FOUND)
        return rc; // found, or the store failed
    if (const LONG rc = openForWriting(*this, *d); rc != ERROR_SUCCESS)
        return rc;
    try {
        // The whole missing path is made in one transaction: all of it or none.
        Transaction transaction(*d, true);
        if (!d->keyExists(parent))
            return ERROR_KEY_DELETED;
        if (d->depth(parent) + parts.size() > kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        const auto now = static_cast<std::int64_t>(fileTimeNow());
        KeyId current = parent;
        for (const auto part : parts) {
            const std::string fold = foldName(part);
            Query find(*d, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
            find.bind(1, current).bind(2, fold);
            if (find.step()) {
                current = find.integer(0);
                continue;
            }
            Query insert(*d, "INSERT INTO keys(parent, name, fold, written) VALUES(?1, ?2, ?3, ?4)");
            insert.bind(1, current).bind(2, part).bind(3, fold).bind(4, now);
            insert.step();
            Query touch(*d, "UPDATE keys SET written = ?2 WHERE id = ?1");
            touch.bind(1, current).bind(2, now);
            touch.step();
            current = sqlite3_last_insert_rowid(d->db);
        }
        transaction.commit();
        key = current;
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        key = 0;
        return d->failure(failure, true);
    }
}

LONG RegistryStore::keyPath(KeyId key, std::string& path)
{
    path.clear();
    if (const LONG rc = open(); rc != ERROR_SUCCESS)
        return rc;
    try {
        Transaction transaction(*d, false);
        std::vector<std::string> names;
        while (key != 0) {
            Query query(*d, "SELECT parent, name FROM keys WHERE id = ?1");
            query.bind(1, key);
            if (!query.step())
                return ERROR_KEY_DELETED;
            key = query.integer(0);
            names.push_back(query.text(1));
            if (names.size() > kMaxDepth + 1)
                throw StoreFailure{FailureKind::Sql, SQLITE_CORRUPT, "the key tree has a cycle"};
        }
        transaction.commit();
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            if (!path.empty())
                path += '\\';
            path += *name;
        }
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        path.clear();
        return d->failure(failure, false);
    }
}

LONG RegistryStore::getValue(KeyId key, std::string_view name, StoredValue& value)
{
    value = {};
    if (name.size() > MAX_VALUE_NAME)
        return ERROR_FILE_NOT_FOUND;
    if (const LONG rc = open(); rc != ERROR_SUCCESS)
        return rc;
    try {
        Query query(*d, "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
        query.bind(1, key).bind(2, foldName(name));
        if (!query.step())
            return ERROR_FILE_NOT_FOUND;
        value = {query.text(0), static_cast<DWORD>(query.integer(1)), query.blob(2)};
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        value = {};
        return d->failure(failure, false);
    }
}

LONG RegistryStore::setValue(KeyId key, std::string_view name, DWORD type, std::span<const std::uint8_t> data)
{
    if (name.size() > MAX_VALUE_NAME)
        return ERROR_INVALID_PARAMETER;
    if (const LONG rc = openForWriting(*this, *d); rc != ERROR_SUCCESS)
        return rc;
    try {
        Transaction transaction(*d, true);
        if (!d->keyExists(key))
            return ERROR_KEY_DELETED;
        {
            // A name that differs only in case replaces the value and keeps its spelling.
            Query upsert(*d,
                         "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
            upsert.bind(1, key).bind(2, name).bind(3, foldName(name)).bind(4, static_cast<std::int64_t>(type));
            upsert.bindBlob(5, data);
            upsert.step();
        }
        Query touch(*d, "UPDATE keys SET written = ?2 WHERE id = ?1");
        touch.bind(1, key).bind(2, static_cast<std::int64_t>(fileTimeNow()));
        touch.step();
        transaction.commit();
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        return d->failure(failure, true);
    }
}

LONG RegistryStore::deleteValue(KeyId key, std::string_view name)
{
    if (name.size() > MAX_VALUE_NAME)
        return ERROR_FILE_NOT_FOUND;
    if (const LONG rc = openForWriting(*this, *d); rc != ERROR_SUCCESS)
        return rc;
    try {
        Transaction transaction(*d, true);
        {
            Query remove(*d, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
            remove.bind(1, key).bind(2, foldName(name));
            remove.step();
        }
        if (sqlite3_changes(d->db) == 0)
            return ERROR_FILE_NOT_FOUND;
        Query touch(*d, "UPDATE keys SET written = ?2 WHERE id = ?1");
        touch.bind(1, key).bind(2, static_cast<std::int64_t>(fileTimeNow()));
        touch.step();
        transaction.commit();
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        return d->failure(failure, true);
    }
}

LONG RegistryStore::subkeyAt(KeyId key, DWORD index, std::string& name, std::uint64_t& written)
{
    name.clear();
    written = 0;
    if (const LONG rc = open(); rc != ERROR_SUCCESS)
        return rc;
    try {
        // Subkeys are asked for one index after the other: the next one is
        // the first name after the last one given, found through the index on
        // (parent, fold), so that a whole enumeration takes linear time. Any
        // other index is counted from the start.
        auto& cursor = d->cursor;
        const bool next = cursor.valid && cursor.key == key && index != 0 && cursor.index + 1 == index;
        cursor.valid = false;
        Query query(*d,
                    next ? "SELECT name, written, fold FROM keys WHERE parent = ?1 AND fold > ?2 "
                           "ORDER BY fold LIMIT 1"
                         : "SELECT name, written, fold FROM keys WHERE parent = ?1 ORDER BY fold "
                           "LIMIT 1 OFFSET ?2");
        query.bind(1, key);
        if (next)
            query.bind(2, std::string_view(cursor.fold));
        else
            query.bind(2, static_cast<std::int64_t>(index));
        if (!query.step())
            return ERROR_NO_MORE_ITEMS;
        name = query.text(0);
        written = static_cast<std::uint64_t>(query.integer(1));
        cursor = {key, index, query.text(2), true};
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        name.clear();
        return d->failure(failure, false);
    }
}

LONG RegistryStore::snapshot(KeyId key, bool recursive, KeySnapshot& tree)
{
    tree = {};
    if (const LONG rc = open(); rc != ERROR_SUCCESS)
        return rc;
    try {
        // One read transaction: a writer of another process changes all or nothing of what is seen.
        Transaction transaction(*d, false);
        {
            Query self(*d, "SELECT name FROM keys WHERE id = ?1");
            self.bind(1, key);
            if (!self.step())
                return ERROR_KEY_DELETED;
            tree.name = self.text(0);
        }
        d->collect(key, recursive, 0, tree);
        transaction.commit();
        return ERROR_SUCCESS;
    } catch (const StoreFailure& failure) {
        tree = {};
        return d->failure(failure, false);
    }
}

} // namespace hivelink
