/*
 * The ANSI registry functions turn handles into store keys and pass each call to one RegistryStore
 * that is created on first use. Every function touches that store and the handle map only inside
 * guarded, which holds a process-wide mutex, so the single-thread store object is shared safely.
 * newHandle issues a handle after a key is found or created. resolve maps a predefined root or an
 * open handle back to its KeyId. RegCloseKey drops one mapping, and RegReopenStore drops all of
 * them and the store, so the next call builds a new one from defaultPath.
 */
#include "WinRegistry.h"

#include "RegistryStore.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace hivelink {

namespace {

// The process's connection to the store and its open key handles.
std::mutex g_mutex;
// Built lazily by store() and destroyed by RegReopenStore; null between those two points.
std::unique_ptr<RegistryStore> g_store;
// Only handles issued by newHandle live here; predefined roots are answered by resolve before this
// map is consulted.
std::map<HKEY, KeyId> g_handles;
// Keeps counting after RegReopenStore, so handles held from before fail with ERROR_INVALID_HANDLE
// rather than naming a new key, unless the 32-bit counter wraps around to them.
HKEY g_nextHandle = 1;

// defaultPath is read only here, so a changed HIVELINK_STORE takes effect at the first call after
// RegReopenStore.
RegistryStore& store()
{
    if (!g_store)
        g_store = std::make_unique<RegistryStore>(RegistryStore::defaultPath());
    return *g_store;
}

LONG resolve(HKEY handle, KeyId& key)
{
    if (const KeyId root = RegistryStore::rootKey(handle); root != 0) {
        key = root;
        return ERROR_SUCCESS;
    }
    const auto found = g_handles.find(handle);
    if (found == g_handles.end())
        return ERROR_INVALID_HANDLE;
    key = found->second;
    return ERROR_SUCCESS;
}

// Handle values are not reused while open and never take 0 or a root's value.
HKEY newHandle(KeyId key)
{
    while (g_nextHandle == 0 || RegistryStore::rootKey(g_nextHandle) != 0 || g_handles.count(g_nextHandle) != 0)
        ++g_nextHandle;
    const HKEY handle = g_nextHandle++;
    g_handles.emplace(handle, key);
    return handle;
}

// The functions report failures by result code only; nothing escapes them.
template <typename Body> LONG guarded(Body body) noexcept
{
    // The lock is taken inside the try, so a failure to lock also becomes a result code instead of
    // leaving the noexcept function.
    try {
        std::lock_guard lock(g_mutex);
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        // Any exception other than an allocation failure, including ones from the store, is
        // reported as ERROR_CANTREAD.
        return ERROR_CANTREAD;
    }
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

template <bool create> LONG openOrCreate(HKEY hKey, const char* lpSubKey, HKEY* phkResult) noexcept
{
    // The output is cleared before any work, so every later failure, including a caught exception,
    // leaves it 0.
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = 0;
    return guarded([&] {
        KeyId parent = 0;
        if (const LONG rc = resolve(hKey, parent); rc != ERROR_SUCCESS)
            return rc;
        KeyId key = 0;
        const LONG rc = create ? store().createKey(parent, orEmpty(lpSubKey), key)
                               : store().findKey(parent, orEmpty(lpSubKey), key);
        if (rc != ERROR_SUCCESS)
            return rc;
        *phkResult = newHandle(key);
        return ERROR_SUCCESS;
    });
}

} // namespace

LONG RegOpenKeyA(HKEY hKey, const char* lpSubKey, HKEY* phkResult) noexcept
{
    return openOrCreate<false>(hKey, lpSubKey, phkResult);
}

LONG RegCreateKeyA(HKEY hKey, const char* lpSubKey, HKEY* phkResult) noexcept
{
    return openOrCreate<true>(hKey, lpSubKey, phkResult);
}

LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                      DWORD* lpcbData) noexcept
{
    // A reserved pointer must be null, and a data buffer is unusable without its size.
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return guarded([&] {
        KeyId key = 0;
        if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS)
            return rc;
        StoredValue value;
        if (const LONG rc = store().getValue(key, orEmpty(lpValueName), value); rc != ERROR_SUCCESS)
            return rc;
        const auto size = static_cast<DWORD>(value.data.size()); // the store refuses blobs near 4 GiB
        if (lpType)
            *lpType = value.type;
        if (lpData) {
            // Example: with 10 stored bytes and *lpcbData of 4, the size becomes 10,
            // ERROR_MORE_DATA is returned and nothing is copied.
            if (*lpcbData < size) {
                *lpcbData = size;
                return ERROR_MORE_DATA;
            }
            // Empty data are not copied, because an empty vector's data() may be null.
            if (size != 0)
                std::memcpy(lpData, value.data.data(), size);
        }
        if (lpcbData)
            *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) noexcept
{
    if (Reserved != 0 || (!lpData && cbData != 0))
        return ERROR_INVALID_PARAMETER;
    return guarded([&] {
        KeyId key = 0;
        if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS)
            return rc;
        return store().setValue(key, orEmpty(lpValueName), dwType, std::span<const std::uint8_t>(lpData, cbData));
    });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved, char* lpClass,
                   DWORD* lpcchClass, FILETIME* lpftLastWriteTime) noexcept
{
    if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    return guarded([&] {
        KeyId key = 0;
        if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS)
            return rc;
        std::string name;
        std::uint64_t written = 0;
        if (const LONG rc = store().subkeyAt(key, dwIndex, name, written); rc != ERROR_SUCCESS)
            return rc;
        // The buffer needs room for the terminating NUL as well.
        if (name.size() >= *lpcchName || (lpClass && *lpcchClass == 0))
            return ERROR_MORE_DATA;
        // Reached only when the name plus its NUL fit: an 8-byte name needs *lpcchName of at least
        // 9, and 8 gives ERROR_MORE_DATA with *lpcchName unchanged.
        std::memcpy(lpName, name.data(), name.size());
        lpName[name.size()] = '\0';
        *lpcchName = static_cast<DWORD>(name.size());
        if (lpClass) {
            lpClass[0] = '\0';
            *lpcchClass = 0;
        }
        if (lpftLastWriteTime) {
            // The 64-bit time is split into two 32-bit halves, low half first.
            lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(written);
            lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(written >> 32);
        }
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY hKey, const char* lpValueName) noexcept
{
    return guarded([&] {
        KeyId key = 0;
        if (const LONG rc = resolve(hKey, key); rc != ERROR_SUCCESS)
            return rc;
        return store().deleteValue(key, orEmpty(lpValueName));
    });
}

LONG RegCloseKey(HKEY hKey) noexcept
{
    // Roots never enter the handle map, so they are answered without taking the lock.
    if (RegistryStore::rootKey(hKey) != 0)
        return ERROR_SUCCESS;
    return guarded([&] { return g_handles.erase(hKey) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; });
}

void RegReopenStore() noexcept
{
    guarded([] {
        g_handles.clear();
        g_store.reset();
        return ERROR_SUCCESS;
    });
}

} // namespace hivelink
