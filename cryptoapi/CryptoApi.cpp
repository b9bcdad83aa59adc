/*
 * Emulates the CryptoAPI calls over process-wide handle tables guarded by one mutex. An acquire
 * opens a context for a container recorded in the KeyContainerStore, and a hash made from that
 * context collects MD5 input. Deriving a key freezes the hash and builds a 16-byte RC4 key from
 * its digest, and encrypt or decrypt then run that key's stream in place, optionally feeding a
 * hash. Hashes and keys remember their context, so releasing the context drops them too. Every
 * failure goes through fail(), which sets the thread's last-error code and returns 0.
 */
#include "cryptoapi/CryptoApi.h"

#include "algorithms/aRC4.h"
#include "cryptoapi/KeyContainerStore.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velomark {

namespace {

// Longest container name the provider takes (MAX_PATH).
constexpr std::size_t kMaxContainerName = 260;
// The Base provider's RC4 session key: 5 bytes from the digest, 11 zero
// bytes of salt, the 16 bytes keying the cipher.
constexpr std::size_t kKeyBytes = kRc4DefaultKeyBits / 8;
constexpr std::size_t kSaltedKeyBytes = 16;

// Kept per thread, and written only by fail() and SetLastError, so a successful call leaves the
// previous code in place.
thread_local std::uint32_t lastError = 0;

int fail(std::uint32_t code)
{
    lastError = code;
    return 0;
}

struct Context {
    std::string container;
};

struct Hash {
    HCRYPTPROV context;
    QCryptographicHash md5{QCryptographicHash::Md5};
    bool final = false; // a key was derived: the value can no longer change
    QByteArray value;

    // The first call computes the digest and sets final; later calls return the same cached bytes,
    // so two keys derived from one hash are equal, and from then on CryptHashData and crypt refuse
    // more data for this hash.
    const QByteArray& finish()
    {
        if (!final) {
            value = md5.result();
            final = true;
        }
        return value;
    }
};

// A session key: its 16 key bytes and the RC4 stream it drives, which
// starts anew after a call with the final flag.
struct Key {
    HCRYPTPROV context;
    std::string material;
    aRC4 stream;
    bool restart = true;

    void apply(std::uint8_t* data, std::uint32_t length)
    {
        // The stream works on a vector copy, and the result is copied back over the same length.
        std::vector<std::uint8_t> buffer(data, data + length);
        // A non-empty key restarts the stream; an empty one goes on with it.
        stream.RC4(buffer, restart ? material : std::string());
        // Cleared after every pass, so successive calls continue one stream until a call with
        // Final sets restart again.
        restart = false;
        std::memcpy(data, buffer.data(), length);
    }
};

// The process's handle tables. One counter for all kinds, so that a handle
// of one kind is never valid as another, and a freed handle never returns.
struct Tables {
    std::mutex mutex;
    std::uintptr_t lastHandle = 0;
    std::unordered_map<std::uintptr_t, Context> contexts;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Hash>> hashes;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Key>> keys;
    std::shared_ptr<KeyContainerStore> store;

    // Pre-incrementing from 0 makes the first handle 1, so 0 never names anything and can mean "no
    // key" or "no hash" in the calls' arguments.
    std::uintptr_t nextHandle() { return ++lastHandle; }

    KeyContainerStore& containerStore()
    {
        // Created on first use, and again after setKeyContainerStore(nullptr) has cleared it.
        if (!store)
            store = std::make_shared<KeyContainerStore>();
        return *store;
    }
};

Tables& tables()
{
    static Tables instance;
    return instance;
}

bool sameNameIgnoringCase(const char* a, const char* b)
{
    // Only ASCII capitals are lowered. The loop stops at the shorter name's end, and the final
    // test requires both names to end there: "abc" against "ABCD" stops with '\0' against 'D' and
    // fails.
    for (; *a && *b; ++a, ++b) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b))
            return false;
    }
    return *a == *b;
}

// The user's default container is named after the login, as on Windows.
std::string defaultContainerName()
{
    struct passwd entry { };
    struct passwd* found = nullptr;
    char buffer[4096];
    // Falls back to "default" when the lookup fails, finds no entry, or the login name is empty.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name
        && found->pw_name[0] != '\0')
        return found->pw_name;
    return "default";
}

int crypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
          std::uint32_t* pdwDataLen, const std::uint32_t* bufferLength, bool encrypt)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    const auto key = t.keys.find(hKey);
    if (key == t.keys.end())
        return fail(NTE_BAD_KEY);
    Hash* hash = nullptr;
    if (hHash != 0) {
        const auto found = t.hashes.find(hHash);
        if (found == t.hashes.end())
            return fail(NTE_BAD_HASH);
        hash = found->second.get();
    }
    // Checks run in this order: key, hash, flags, length pointer, then data; the first one that
    // fails decides the error code.
    if (dwFlags != 0)
        return fail(NTE_BAD_FLAGS);
    if (!pdwDataLen)
        return fail(ERROR_INVALID_PARAMETER);
    const std::uint32_t length = *pdwDataLen;
    // Example: CryptEncrypt with pbData null and *pdwDataLen 20 returns 1 and leaves 20 there as
    // the needed size; CryptDecrypt called the same way fails unless the length is 0.
    if (!pbData) {
        // Encrypting asks for the buffer length this way; a stream cipher
        // needs no more than the data itself.
        if (encrypt || length == 0)
            return 1;
        return fail(ERROR_INVALID_PARAMETER);
    }
    // Only CryptEncrypt passes a capacity: with *pdwDataLen 20 and dwBufLen 16 it fails before any
    // byte or the hash changes.
    if (bufferLength && length > *bufferLength)
        return fail(ERROR_MORE_DATA);
    if (hash && hash->final)
        return fail(NTE_BAD_HASH_STATE);

    // The hash always takes the plain text.
    const auto hashData = [&] {
        if (hash)
            hash->md5.addData(QByteArrayView(reinterpret_cast<const char*>(pbData), length));
    };
    // Encrypting hashes before the stream runs and decrypting hashes after it, so in both
    // directions the hash sees the plain text.
    if (encrypt)
        hashData();
    key->second->apply(pbData, length);
    if (!encrypt)
        hashData();
    // The stream is reset only after this call's data has gone through the current stream.
    if (Final)
        key->second->restart = true;
    return 1;
}

} // namespace

std::uint32_t GetLastError()
{
    return lastError;
}

void SetLastError(std::uint32_t dwErrCode)
{
    lastError = dwErrCode;
}

int CryptAcquireContextA(HCRYPTPROV* phProv, const char* szContainer, const char* szProvider, std::uint32_t dwProvType,
                         std::uint32_t dwFlags)
{
    if (!phProv)
        return fail(ERROR_INVALID_PARAMETER);
    *phProv = 0;
    if (dwFlags != 0 && dwFlags != CRYPT_NEWKEYSET)
        return fail(NTE_BAD_FLAGS);
    if (szProvider && !sameNameIgnoringCase(szProvider, MS_DEF_PROV_A))
        return fail(NTE_KEYSET_NOT_DEF);
    if (dwProvType != PROV_RSA_FULL)
        return fail(NTE_PROV_TYPE_NO_MATCH);
    std::string container = (szContainer && szContainer[0] != '\0') ? szContainer : defaultContainerName();
    // A 261-character name fails here, before the store is consulted.
    if (container.size() > kMaxContainerName || container.find('\n') != std::string::npos)
        return fail(NTE_BAD_KEYSET_PARAM);

    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    KeyContainerStore& store = t.containerStore();
    // Both paths run under the tables' mutex, so no other call in this process changes the store
    // between the check and the new handle.
    if (dwFlags == CRYPT_NEWKEYSET) {
        if (!store.create(container))
            return fail(NTE_EXISTS);
    } else if (!store.contains(container)) {
        return fail(NTE_BAD_KEYSET);
    }
    const std::uintptr_t handle = t.nextHandle();
    t.contexts.emplace(handle, Context{std::move(container)});
    *phProv = handle;
    return 1;
}

int CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, std::uint32_t dwFlags, HCRYPTHASH* phHash)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    if (!t.contexts.contains(hProv))
        return fail(NTE_BAD_UID);
    if (Algid != CALG_MD5)
        return fail(NTE_BAD_ALGID);
    if (hKey != 0) // MD5 takes no key
        return fail(NTE_BAD_KEY);
    if (dwFlags != 0)
        return fail(NTE_BAD_FLAGS);
    if (!phHash)
        return fail(ERROR_INVALID_PARAMETER);
    const std::uintptr_t handle = t.nextHandle();
    auto hash = std::make_unique<Hash>();
    // Recorded so that CryptDeriveKey can require the same context and CryptReleaseContext can
    // drop the hash along with it.
    hash->context = hProv;
    t.hashes.emplace(handle, std::move(hash));
    *phHash = handle;
    return 1;
}

int CryptHashData(HCRYPTHASH hHash, const std::uint8_t* pbData, std::uint32_t dwDataLen, std::uint32_t dwFlags)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    const auto hash = t.hashes.find(hHash);
    if (hash == t.hashes.end())
        return fail(NTE_BAD_HASH);
    if (dwFlags != 0)
        return fail(NTE_BAD_FLAGS);
    if (!pbData && dwDataLen != 0)
        return fail(ERROR_INVALID_PARAMETER);
    if (hash->second->final)
        return fail(NTE_BAD_HASH_STATE);
    // Zero bytes, even with a null pointer, succeed without touching the digest, although a frozen
    // hash still fails above.
    if (dwDataLen != 0)
        hash->second->md5.addData(QByteArrayView(reinterpret_cast<const char*>(pbData), dwDataLen));
    return 1;
}

int CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, std::uint32_t dwFlags, HCRYPTKEY* phKey)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    if (!t.contexts.contains(hProv))
        return fail(NTE_BAD_UID);
    if (Algid != CALG_RC4)
        return fail(NTE_BAD_ALGID);
    const auto hash = t.hashes.find(hBaseData);
    // A hash made from another context counts as unknown.
    if (hash == t.hashes.end() || hash->second->context != hProv)
        return fail(NTE_BAD_HASH);
    // Example: dwFlags 0x00280001 gives keyBits 0x28 = 40 and a low word of CRYPT_EXPORTABLE,
    // which passes; 0x00800000 asks for 128 bits and fails.
    const std::uint32_t keyBits = dwFlags >> 16;
    if ((keyBits != 0 && keyBits != kRc4DefaultKeyBits) || (dwFlags & 0xFFFFu & ~CRYPT_EXPORTABLE) != 0)
        return fail(NTE_BAD_FLAGS);
    if (!phKey)
        return fail(ERROR_INVALID_PARAMETER);

    // From here on the hash is frozen: CryptHashData, and hashing through encrypt or decrypt,
    // return NTE_BAD_HASH_STATE for it.
    const QByteArray& digest = hash->second->finish();
    std::string material(kSaltedKeyBytes, '\0'); // the salt stays zero
    // kKeyBytes is 40 / 8 = 5, so bytes 0–4 come from the MD5 digest and bytes 5–15 stay zero.
    std::memcpy(material.data(), digest.constData(), kKeyBytes);
    const std::uintptr_t handle = t.nextHandle();
    auto key = std::make_unique<Key>();
    key->context = hProv;
    key->material = std::move(material);
    t.keys.emplace(handle, std::move(key));
    *phKey = handle;
    return 1;
}

int CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                 std::uint32_t* pdwDataLen, std::uint32_t dwBufLen)
{
    // dwBufLen is passed by address so that crypt can tell an encrypt call's capacity from
    // decrypt's nullptr.
    return crypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, &dwBufLen, true);
}

int CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                 std::uint32_t* pdwDataLen)
{
    return crypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, nullptr, false);
}

int CryptDestroyKey(HCRYPTKEY hKey)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    // erase() counts the removed entries. A count of 0 means the handle was never made or was
    // already destroyed, and because handles are never reused it stays invalid.
    if (t.keys.erase(hKey) == 0)
        return fail(NTE_BAD_KEY);
    return 1;
}

int CryptDestroyHash(HCRYPTHASH hHash)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    if (t.hashes.erase(hHash) == 0)
        return fail(NTE_BAD_HASH);
    return 1;
}

int CryptReleaseContext(HCRYPTPROV hProv, std::uint32_t dwFlags)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    if (t.contexts.erase(hProv) == 0)
        return fail(NTE_BAD_UID);
    // What was made from the context goes with it, so nothing outlives it.
    std::erase_if(t.hashes, [hProv](const auto& entry) { return entry.second->context == hProv; });
    std::erase_if(t.keys, [hProv](const auto& entry) { return entry.second->context == hProv; });
    if (dwFlags != 0)
        return fail(NTE_BAD_FLAGS);
    return 1;
}

std::shared_ptr<KeyContainerStore> setKeyContainerStore(std::shared_ptr<KeyContainerStore> store)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    // The swap leaves the old store in the parameter for the return; it is null when no acquire
    // has created the user's store yet.
    std::swap(t.store, store);
    return store;
}

} // namespace velomark
