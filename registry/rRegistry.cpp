#include "rRegistry.h"

#include "WinRegistry.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace hivelink {

namespace {

// The last index the enumeration's 16-bit signed counter can hold.
constexpr DWORD kMaxEnumIndex = 32767;

// The registry functions take NUL-terminated names: a name with a NUL inside
// would silently stand for a shorter one, so such names name nothing.
bool usable(const std::string& name)
{
    return name.find('\0') == std::string::npos;
}

std::string stringValue(HKEY handle, const std::string& name, DWORD size)
{
    // The value may change between asking for its size and reading it when
    // another process writes it; a larger value is asked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // At least one byte, so that the read never turns into a size query.
        std::vector<char> buffer(size == 0 ? 1 : size, '\0');
        DWORD type = REG_NONE;
        DWORD length = size;
        const LONG rc
            = RegQueryValueExA(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &length);
        if (rc == ERROR_MORE_DATA) {
            size = length;
            continue;
        }
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_MULTI_SZ))
            return {};
        const std::string_view text(buffer.data(), length);
        return std::string(text.substr(0, text.find('\0')));
    }
    return {};
}

std::string numberValue(HKEY handle, const std::string& name)
{
    // Shorter data fill only the low-order bytes; longer data do not fit and fail.
    BYTE buffer[4] = {0, 0, 0, 0};
    DWORD type = REG_NONE;
    DWORD length = sizeof buffer;
    if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, buffer, &length) != ERROR_SUCCESS
        || (type != REG_DWORD && type != REG_BINARY))
        return {};
    const std::uint32_t bits = static_cast<std::uint32_t>(buffer[0]) | static_cast<std::uint32_t>(buffer[1]) << 8
        | static_cast<std::uint32_t>(buffer[2]) << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
    return std::to_string(static_cast<std::int32_t>(bits));
}

} // namespace

std::string rRegistry::RegQueryStringValue(RegistryKeys lngHKey, const std::string& strPath,
                                           const std::string& strValue) const
{
    std::string result;
    if (!usable(strPath) || !usable(strValue))
        return result;
    // A key that does not open leaves the handle 0, and every later call fails.
    HKEY handle = 0;
    RegOpenKeyA(lngHKey, strPath.c_str(), &handle);
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(handle, strValue.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        switch (type) {
        case REG_SZ:
        case REG_MULTI_SZ: result = stringValue(handle, strValue, size); break;
        case REG_BINARY:
        case REG_DWORD: result = numberValue(handle, strValue); break;
        default: break;
        }
    }
    RegCloseKey(handle);
    return result;
}

std::string rRegistry::RegQueryEnumKeyExValue(RegistryKeys lngHKey, const std::string& strPath,
                                              const std::string& strValue) const
{
    std::string result;
    if (!usable(strPath))
        return result;
    HKEY handle = 0;
    RegOpenKeyA(lngHKey, strPath.c_str(), &handle);
    // Room for the longest key name and its NUL.
    char buffer[MAX_KEY_NAME + 1];
    // Any failure ends the list, not only the end of the subkeys: a key that
    // did not open has no subkeys to list. The index is a 16-bit signed
    // number: a key with more than 32767 subkeys overflows it, which fails the
    // whole call.
    for (DWORD index = 0;; ++index) {
        std::memset(buffer, ' ', sizeof buffer);
        DWORD length = sizeof buffer;
        if (RegEnumKeyExA(handle, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::string_view name(buffer, length);
        if (strValue.empty() || name.find(strValue) != std::string_view::npos) {
            result += name;
            result += "\r\n";
        }
        if (index == kMaxEnumIndex) {
            RegCloseKey(handle);
            throw std::overflow_error("hivelink: more than 32767 subkeys to enumerate in \"" + strPath + "\"");
        }
    }
    RegCloseKey(handle);
    return result;
}

void rRegistry::RegDeleteThisValue(RegistryKeys hKey, const std::string& strPath, const std::string& strValue) const
{
    if (!usable(strPath) || !usable(strValue))
        return;
    HKEY handle = 0;
    RegOpenKeyA(hKey, strPath.c_str(), &handle);
    RegDeleteValueA(handle, strValue.c_str());
    RegCloseKey(handle);
}

void rRegistry::RegSaveStringValue(RegistryKeys hKey, std::string& strPath, std::string& strValue,
                                   std::string& strData) const
{
    if (!usable(strPath) || !usable(strValue))
        return;
    HKEY handle = 0;
    RegCreateKeyA(hKey, strPath.c_str(), &handle);
    // All bytes of the text, so that multi-byte characters are stored whole.
    if (strData.size() <= 0xFFFFFFFFu)
        RegSetValueExA(handle, strValue.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(strData.data()),
                       static_cast<DWORD>(strData.size()));
    RegCloseKey(handle);
}

} // namespace hivelink
