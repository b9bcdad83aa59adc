#pragma once

#include "RegistryKeys.h"
#include "hivelink_export.h"

#include <string>

namespace hivelink {

// Reads and writes string values of the settings registry. Every operation
// opens its key, does one thing and closes the key again; an object holds no
// state. No operation reports a registry failure: a missing key or value, a
// value of another type or a store that cannot be used gives "" or does
// nothing (the store tells about the latter on standard error).
//
// Texts are UTF-8 and are stored byte for byte as given. Key and value names
// are compared without regard to case; a name or path holding a NUL byte
// names nothing.
class HIVELINK_EXPORT rRegistry {
public:
    // The value as text: a REG_SZ or REG_MULTI_SZ value up to its first NUL
    // (so only the first string of a REG_MULTI_SZ value), a REG_DWORD or
    // REG_BINARY value of at most 4 bytes as a signed decimal number; "" for
    // anything else, REG_EXPAND_SZ included.
    std::string RegQueryStringValue(RegistryKeys lngHKey, const std::string& strPath,
                                    const std::string& strValue) const;

    // The names of the key's subkeys that contain strValue (case-sensitive;
    // "" admits all), in name order, each followed by CR LF. A key with more
    // than 32767 subkeys overflows the enumeration's counter: the call throws
    // std::overflow_error.
    std::string RegQueryEnumKeyExValue(RegistryKeys lngHKey, const std::string& strPath,
                                       const std::string& strValue) const;

    // Deletes the value; a missing key or value is no error.
    void RegDeleteThisValue(RegistryKeys hKey, const std::string& strPath, const std::string& strValue) const;

    // Stores strData as a REG_SZ value (exactly its bytes, no terminating NUL),
    // creating the key and its missing parents. The strings are taken by
    // reference as the interface always did; since the bytes are stored as
    // given, they come back unchanged.
    void RegSaveStringValue(RegistryKeys hKey, std::string& strPath, std::string& strValue, std::string& strData) const;
};

} // namespace hivelink
