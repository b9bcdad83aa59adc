/*
 * Declares the CryptoProvider the program uses outside tests. Each override forwards to the
 * CryptoApi function, and those functions keep all handles in process-wide tables, so this
 * singleton and direct calls share one set of handles and error codes.
 */
#pragma once

#include "cryptoapi/CryptoProvider.h"

namespace velomark {

// The provider the program uses: straight through to our CryptoAPI.
class CryptoApiProvider final : public CryptoProvider {
public:
    // The one the program shares; it keeps no state of its own.
    static CryptoApiProvider& instance();

    // A handle acquired through this method works with the free functions too, and the other way
    // round.
    int CryptAcquireContextA(HCRYPTPROV* phProv, const char* szContainer, const char* szProvider,
                             std::uint32_t dwProvType, std::uint32_t dwFlags) override;
    int CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, std::uint32_t dwFlags,
                        HCRYPTHASH* phHash) override;
    int CryptHashData(HCRYPTHASH hHash, const std::uint8_t* pbData, std::uint32_t dwDataLen,
                      std::uint32_t dwFlags) override;
    int CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, std::uint32_t dwFlags,
                       HCRYPTKEY* phKey) override;
    int CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                     std::uint32_t* pdwDataLen, std::uint32_t dwBufLen) override;
    // Unlike CryptEncrypt this takes no dwBufLen, so decrypting never fails with ERROR_MORE_DATA.
    int CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                     std::uint32_t* pdwDataLen) override;
    int CryptDestroyKey(HCRYPTKEY hKey) override;
    int CryptDestroyHash(HCRYPTHASH hHash) override;
    int CryptReleaseContext(HCRYPTPROV hProv, std::uint32_t dwFlags) override;
};

} // namespace velomark
