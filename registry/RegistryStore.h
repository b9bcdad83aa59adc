#pragma once

// The settings store: one SQLite database file that holds the key tree and its
// values. Used by the registry functions, the hivelink tool and the exporter;
// programs use rRegistry or the registry functions instead.
//
// Every change is one IMMEDIATE transaction in WAL mode with a busy timeout,
// so concurrent writers in several processes wait for each other instead of
// failing, and a process killed at any moment leaves either the old or the new
// state. A new file is set up in one transaction, so processes that start
// with it at the same time wait for each other. A file that cannot be opened,
// is damaged or is some other database is reported once on standard error and
// left exactly as it is; every call then fails with a non-zero result code.
// Each opening runs SQLite's quick check, and once damage is seen no object
// of the process reads or writes that file again (ERROR_BADDB). A file that
// cannot be written, or whose folder cannot, is read as it lies on disk
// without making side files; changes to it fail with ERROR_CANTWRITE. An
// object serves one thread at a time.

#include "WinRegistry.h"
#include "hivelink_export.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hivelink {

using KeyId = std::int64_t;

struct StoredValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
};

struct KeySnapshot {
    std::string name;
    std::vector<StoredValue> values; // in name order
    std::vector<KeySnapshot> subkeys; // in name order
};

class HIVELINK_EXPORT RegistryStore {
public:
    // Opens nothing yet; the file is opened on first use and again after a failure.
    explicit RegistryStore(std::string path);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // $HIVELINK_STORE when set and not empty; otherwise registry.db in the
    // folder hivelink of the user's data folder ($XDG_DATA_HOME when it is an
    // absolute path, else ~/.local/share).
    static std::string defaultPath();

    // The key of a predefined root handle, or 0 for any other handle.
    static KeyId rootKey(HKEY handle);

    // The comparison form of a key or value name: letters in upper case.
    static std::string foldName(std::string_view name);

    const std::string& path() const;

    // ERROR_SUCCESS when the store is open and usable.
    LONG open();

    // subPath: names separated by "\", an optional trailing "\"; "" is the key itself.
    LONG findKey(KeyId parent, std::string_view subPath, KeyId& key);
    LONG createKey(KeyId parent, std::string_view subPath, KeyId& key);
    LONG keyPath(KeyId key, std::string& path); // "HKEY_CURRENT_USER\SOFTWARE\..."

    LONG getValue(KeyId key, std::string_view name, StoredValue& value);
    LONG setValue(KeyId key, std::string_view name, DWORD type, std::span<const std::uint8_t> data);
    LONG deleteValue(KeyId key, std::string_view name);

    // Subkey number index in name order; ERROR_NO_MORE_ITEMS past the last.
    // Asking for index i + 1 right after index i of the same key takes the
    // name after the one given last, in constant time.
    // written: last change of the subkey, in 100 ns steps since 1601-01-01.
    LONG subkeyAt(KeyId key, DWORD index, std::string& name, std::uint64_t& written);

    // The key with its values and its subkeys (with their own values and
    // subkeys only when recursive), as one consistent reading.
    LONG snapshot(KeyId key, bool recursive, KeySnapshot& tree);

    struct Impl; // the connection, known to the source file only

private:
    std::unique_ptr<Impl> d;
};

} // namespace hivelink
