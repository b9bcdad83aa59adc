#pragma once

// The registry functions rRegistry is written against, with the calling
// conventions and result codes of the Windows ANSI registry API, kept in a
// settings store on disk (see RegistryStore). They live in namespace hivelink
// with C++ linkage so that they never clash with anything else a program links.
//
// Strings are passed as NUL-terminated byte strings; the store keeps their
// bytes exactly as given (the program hands in UTF-8). Key and value names are
// compared without regard to case (ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters; other characters compare exactly) and keep the spelling
// they were created with.
//
// All functions are safe to call from several threads; every change is one
// transaction of the store, so other processes see it whole or not at all.

#include "RegistryKeys.h"
#include "hivelink_export.h"

#include <cstdint>

namespace hivelink {

using HKEY = std::uint32_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BYTE = std::uint8_t;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Result codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009; // the store is damaged or not a settings store
inline constexpr LONG ERROR_CANTOPEN = 1011; // the store file cannot be opened
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013; // read-only, disk full, locked too long
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Longest key name (one path element) and value name, in bytes.
inline constexpr DWORD MAX_KEY_NAME = 255;
inline constexpr DWORD MAX_VALUE_NAME = 16383;

// Opens the key lpSubKey below hKey (a predefined root or an open key). An
// empty or null lpSubKey opens hKey's own key again. *phkResult is 0 on failure.
HIVELINK_EXPORT LONG RegOpenKeyA(HKEY hKey, const char* lpSubKey, HKEY* phkResult) noexcept;

// As RegOpenKeyA, but creates the key and every missing parent first.
HIVELINK_EXPORT LONG RegCreateKeyA(HKEY hKey, const char* lpSubKey, HKEY* phkResult) noexcept;

// Reads a value ("" or null names the default value). With lpData null only
// the type and the size (*lpcbData) are returned. A buffer smaller than the
// data gives ERROR_MORE_DATA with the needed size in *lpcbData. The data are
// the raw stored bytes; no terminator is added.
HIVELINK_EXPORT LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                                      BYTE* lpData, DWORD* lpcbData) noexcept;

// Stores cbData raw bytes of any type under lpValueName, replacing the value.
HIVELINK_EXPORT LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                                    const BYTE* lpData, DWORD cbData) noexcept;

// The name of subkey dwIndex, subkeys in name order (compared without regard
// to case). *lpcchName is the buffer size in bytes on entry and the name's
// length without its terminating NUL on return. ERROR_NO_MORE_ITEMS past the
// last subkey. Keys have no class; lpClass, when given, receives "".
HIVELINK_EXPORT LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                                   char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime) noexcept;

HIVELINK_EXPORT LONG RegDeleteValueA(HKEY hKey, const char* lpValueName) noexcept;

// Closes an open key. Closing a predefined root succeeds and does nothing.
HIVELINK_EXPORT LONG RegCloseKey(HKEY hKey) noexcept;

// Closes every open key and the store. The next call opens the store named by
// HIVELINK_STORE (or the default store) again; for tests and for programs
// that change HIVELINK_STORE while they run.
HIVELINK_EXPORT void RegReopenStore() noexcept;

} // namespace hivelink
