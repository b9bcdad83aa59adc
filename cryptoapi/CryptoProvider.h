#pragma once

#include "cryptoapi/CryptoApi.h"

#include <cstdint>

namespace velomark {

// The CryptoAPI calls the string cipher makes, behind an interface so that a
// test can watch them or make any one of them fail. Same arguments and
// results as the functions of platform/CryptoApi.h.
class CryptoProvider {
public:
    virtual ~CryptoProvider() = default;
    virtual int CryptAcquireContextA(HCRYPTPROV* phProv, const char* szContainer, const char* szProvider,
                                     std::uint32_t dwProvType, std::uint32_t dwFlags)
        = 0;
    virtual int CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, std::uint32_t dwFlags,
                                HCRYPTHASH* phHash)
        = 0;
    virtual int CryptHashData(HCRYPTHASH hHash, const std::uint8_t* pbData, std::uint32_t dwDataLen,
                              std::uint32_t dwFlags)
        = 0;
    virtual int CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, std::uint32_t dwFlags,
                               HCRYPTKEY* phKey)
        = 0;
    virtual int CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                             std::uint32_t* pdwDataLen, std::uint32_t dwBufLen)
        = 0;
    virtual int CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                             std::uint32_t* pdwDataLen)
        = 0;
    virtual int CryptDestroyKey(HCRYPTKEY hKey) = 0;
    virtual int CryptDestroyHash(HCRYPTHASH hHash) = 0;
    virtual int CryptReleaseContext(HCRYPTPROV hProv, std::uint32_t dwFlags) = 0;
};

} // namespace velomark
