#pragma once

#include <cstdint>
#include <memory>

// Our stand-in for the cryptographic calls of the Windows CryptoAPI, with
// the Base provider's behaviour and bytes: an MD5 hash, and from it the RC4
// session key that provider derives by default (40 bits: the first 5 bytes
// of the digest followed by 11 zero bytes of salt, used as a 16-byte key).
//
// Conventions as on Windows: every call returns a BOOL-like int, nonzero on
// success; on failure it returns 0 and GetLastError() tells why. Handles are
// opaque integers, valid in this process only, never 0 and never reused, so
// a stale or foreign handle fails cleanly. All calls are thread-safe.
//
// Key containers hold no keys here; only their existence matters, and it is
// recorded in the user's KeyContainerStore so that it outlives the process.
namespace velomark {

class KeyContainerStore;

using HCRYPTPROV = std::uintptr_t;
using HCRYPTHASH = std::uintptr_t;
using HCRYPTKEY = std::uintptr_t;
using ALG_ID = std::uint32_t;

inline constexpr const char* MS_DEF_PROV_A = "Microsoft Base Cryptographic Provider v1.0";

inline constexpr std::uint32_t PROV_RSA_FULL = 1;
inline constexpr std::uint32_t CRYPT_NEWKEYSET = 0x8;
inline constexpr ALG_ID CALG_MD5 = 0x8003;
inline constexpr ALG_ID CALG_RC4 = 0x6801;
inline constexpr std::uint32_t CRYPT_EXPORTABLE = 0x1;
// The Base provider's default RC4 key length, in the upper word of the
// flags of CryptDeriveKey (0 there means the same).
inline constexpr std::uint32_t kRc4DefaultKeyBits = 40;

// Error codes (GetLastError).
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t NTE_BAD_UID = 0x80090001u;
inline constexpr std::uint32_t NTE_BAD_HASH = 0x80090002u;
inline constexpr std::uint32_t NTE_BAD_KEY = 0x80090003u;
inline constexpr std::uint32_t NTE_BAD_ALGID = 0x80090008u;
inline constexpr std::uint32_t NTE_BAD_FLAGS = 0x80090009u;
inline constexpr std::uint32_t NTE_BAD_HASH_STATE = 0x8009000Cu;
inline constexpr std::uint32_t NTE_EXISTS = 0x8009000Fu;
inline constexpr std::uint32_t NTE_BAD_KEYSET = 0x80090016u;
inline constexpr std::uint32_t NTE_KEYSET_NOT_DEF = 0x80090019u;
inline constexpr std::uint32_t NTE_PROV_TYPE_NO_MATCH = 0x8009001Bu;
inline constexpr std::uint32_t NTE_BAD_KEYSET_PARAM = 0x8009001Fu;

// The calling thread's code of its last failed call.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t dwErrCode);

// Opens the key container szContainer (nullptr or "": the user's default
// container, named after the login) of the Base provider (szProvider
// nullptr or MS_DEF_PROV_A, type PROV_RSA_FULL). dwFlags CRYPT_NEWKEYSET
// creates it instead: NTE_EXISTS when it exists; flags 0 open it:
// NTE_BAD_KEYSET when it does not. Other flags: NTE_BAD_FLAGS. Names longer
// than 260 characters or holding a line feed: NTE_BAD_KEYSET_PARAM.
int CryptAcquireContextA(HCRYPTPROV* phProv, const char* szContainer, const char* szProvider, std::uint32_t dwProvType,
                         std::uint32_t dwFlags);

// A new MD5 hash (Algid CALG_MD5, hKey 0, dwFlags 0).
int CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, std::uint32_t dwFlags, HCRYPTHASH* phHash);

// Adds dwDataLen bytes to the hash (pbData may be nullptr when 0); once a
// key was derived from the hash its value is final: NTE_BAD_HASH_STATE.
int CryptHashData(HCRYPTHASH hHash, const std::uint8_t* pbData, std::uint32_t dwDataLen, std::uint32_t dwFlags);

// The RC4 session key of the hash's value (Algid CALG_RC4). dwFlags: the key
// length in its upper 16 bits, 0 or 40 (the only length and salt this
// provider makes here), and CRYPT_EXPORTABLE (no effect); else NTE_BAD_FLAGS.
int CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, std::uint32_t dwFlags, HCRYPTKEY* phKey);

// Runs the key's RC4 stream over *pdwDataLen bytes in place; the length
// stays. hHash, when not 0, also hashes the plain text. Final restarts the
// stream afterwards; without it the next call goes on with the stream.
// pbData nullptr asks for the needed buffer length (returned in *pdwDataLen);
// a length above dwBufLen fails with ERROR_MORE_DATA and changes nothing.
int CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                 std::uint32_t* pdwDataLen, std::uint32_t dwBufLen);
int CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                 std::uint32_t* pdwDataLen);

int CryptDestroyKey(HCRYPTKEY hKey);
int CryptDestroyHash(HCRYPTHASH hHash);
// Releases the context together with the hashes and keys still made from it
// (they become invalid handles). Nonzero dwFlags release it all the same but
// fail with NTE_BAD_FLAGS, as on Windows.
int CryptReleaseContext(HCRYPTPROV hProv, std::uint32_t dwFlags);

// The container record the acquire calls consult; the user's store
// (KeyContainerStore::defaultPath()) until another is set. Returns the one
// it replaces. nullptr goes back to the user's store.
std::shared_ptr<KeyContainerStore> setKeyContainerStore(std::shared_ptr<KeyContainerStore> store);

} // namespace velomark
