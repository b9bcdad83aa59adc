/*
 * Implements the shared provider by passing every argument unchanged to the free CryptoAPI
 * function of the same name and returning its result, so handles, containers and the last-error
 * code are the ones those functions keep.
 */
#include "cryptoapi/CryptoApiProvider.h"

namespace velomark {

CryptoApiProvider& CryptoApiProvider::instance()
{
    // A function-local static, built on the first call and the same object for every caller.
    static CryptoApiProvider provider;
    return provider;
}

int CryptoApiProvider::CryptAcquireContextA(HCRYPTPROV* phProv, const char* szContainer, const char* szProvider,
                                            std::uint32_t dwProvType, std::uint32_t dwFlags)
{
    // The velomark:: qualifier is needed because an unqualified name inside the class would find
    // this member itself and call it again without end.
    return velomark::CryptAcquireContextA(phProv, szContainer, szProvider, dwProvType, dwFlags);
}

int CryptoApiProvider::CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, std::uint32_t dwFlags,
                                       HCRYPTHASH* phHash)
{
    return velomark::CryptCreateHash(hProv, Algid, hKey, dwFlags, phHash);
}

int CryptoApiProvider::CryptHashData(HCRYPTHASH hHash, const std::uint8_t* pbData, std::uint32_t dwDataLen,
                                     std::uint32_t dwFlags)
{
    return velomark::CryptHashData(hHash, pbData, dwDataLen, dwFlags);
}

int CryptoApiProvider::CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, std::uint32_t dwFlags,
                                      HCRYPTKEY* phKey)
{
    return velomark::CryptDeriveKey(hProv, Algid, hBaseData, dwFlags, phKey);
}

int CryptoApiProvider::CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags,
                                    std::uint8_t* pbData, std::uint32_t* pdwDataLen, std::uint32_t dwBufLen)
{
    return velomark::CryptEncrypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, dwBufLen);
}

int CryptoApiProvider::CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags,
                                    std::uint8_t* pbData, std::uint32_t* pdwDataLen)
{
    // Decrypt has no buffer length to pass, so the free function skips its capacity check.
    return velomark::CryptDecrypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen);
}

int CryptoApiProvider::CryptDestroyKey(HCRYPTKEY hKey)
{
    return velomark::CryptDestroyKey(hKey);
}

int CryptoApiProvider::CryptDestroyHash(HCRYPTHASH hHash)
{
    return velomark::CryptDestroyHash(hHash);
}

int CryptoApiProvider::CryptReleaseContext(HCRYPTPROV hProv, std::uint32_t dwFlags)
{
    // Releasing through here also drops the hashes and keys made from the context, whichever path
    // created them.
    return velomark::CryptReleaseContext(hProv, dwFlags);
}

} // namespace velomark
