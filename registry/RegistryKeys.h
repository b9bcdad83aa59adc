#pragma once

#include <cstdint>

namespace hivelink {

// The predefined root keys. The values are the registry's own root handles and
// are handed to the registry functions unchanged, so any other 32-bit handle
// (an open key of the caller, for instance) may be passed in their place.
enum RegistryKeys : std::uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
    HKEY_VELOMARK_DATA = 0x80000004u,
};

} // namespace hivelink
