// Listing the subkeys of one key in the settings store: the registry
// function one index after the other, and rRegistry's whole list. Both should
// grow linearly with the number of subkeys.
#include "WinRegistry.h"
#include "rRegistry.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const char* const kKey = "SOFTWARE\\Hivelink Bench\\Many";

// A new store in a temporary folder whose key kKey has count subkeys
// k00000, k00001, ...; the process's registry functions use it.
class Store {
public:
    explicit Store(int count)
    {
        char folder[] = "/tmp/hivelink-bench-XXXXXX";
        if (!::mkdtemp(folder))
            std::abort();
        folder_ = folder;
        path_ = folder_ + "/registry.db";
        ::setenv("HIVELINK_STORE", path_.c_str(), 1);
        hivelink::RegReopenStore();
        std::string key = kKey, name = "v", data = "1";
        hivelink::rRegistry().RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, name, data);
        // Made in one transaction; one by one they would take longer than the listing.
        sqlite3* db = nullptr;
        const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
            + std::to_string(count)
            + ") INSERT INTO keys(parent, name, fold, written) SELECT (SELECT id FROM keys WHERE fold = 'MANY'), "
              "printf('k%05d', i), printf('K%05d', i), 0 FROM n";
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK
            || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_close(db);
    }
    ~Store()
    {
        hivelink::RegReopenStore();
        for (const char* suffix : {"", "-wal", "-shm"})
            ::unlink((path_ + suffix).c_str());
        ::rmdir(folder_.c_str());
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

private:
    std::string folder_;
    std::string path_;
};

void BM_RegEnumKeyExA(benchmark::State& state)
{
    const Store store(static_cast<int>(state.range(0)));
    hivelink::HKEY key = 0;
    if (hivelink::RegOpenKeyA(hivelink::HKEY_CURRENT_USER, kKey, &key) != hivelink::ERROR_SUCCESS)
        std::abort();
    for (auto _ : state) {
        hivelink::DWORD index = 0;
        for (;; ++index) {
            char name[hivelink::MAX_KEY_NAME + 1];
            hivelink::DWORD length = sizeof name;
            if (hivelink::RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)
                != hivelink::ERROR_SUCCESS)
                break;
            benchmark::DoNotOptimize(name);
        }
        if (index != state.range(0))
            state.SkipWithError("not every subkey was listed");
    }
    hivelink::RegCloseKey(key);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegEnumKeyExA)->Arg(1000)->Arg(16000)->Arg(40000)->Unit(benchmark::kMillisecond);

// rRegistry lists at most 32767 subkeys (its index is a 16-bit number).
void BM_RegQueryEnumKeyExValue(benchmark::State& state)
{
    const Store store(static_cast<int>(state.range(0)));
    const hivelink::rRegistry registry;
    for (auto _ : state) {
        const std::string list = registry.RegQueryEnumKeyExValue(hivelink::HKEY_CURRENT_USER, kKey, "");
        if (list.size() != static_cast<std::size_t>(state.range(0)) * 8)
            state.SkipWithError("not every subkey was listed");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegQueryEnumKeyExValue)->Arg(1000)->Arg(16000)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
