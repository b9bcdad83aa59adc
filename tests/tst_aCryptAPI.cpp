/*
 * Checks aCryptAPI's password-based string encryption and decryption against a fixed cipher text
 * and against referenceCipher, an RC4 computed here from the MD5 digest of the password.
 * RecordingProvider wraps the real CryptoApiProvider, logs each call with its handles named by
 * role, and can force one named call to fail, so the tests can check the exact call order, the
 * arguments, and that each handle obtained is released when a step fails. The tests also check
 * which password aCryptAPI keeps between calls and what the fixture's store file holds after first
 * use. fixture_ prepares the key container setting for each test.
 */
#include "algorithms/aRC4.h"
#include "cryptoapi/CryptoApiProvider.h"
#include "cryptoapi/KeyContainerStore.h"
#include "cryptoapi/aCryptAPI.h"
#include "runtime/RuntimeError.h"
#include "support/ExpectError.h"

#include "support/KeyContainerFixture.h"
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <QtTest>

#include <map>
#include <memory>
#include <random>

using namespace velomark;

namespace {

// Decodes a hex literal into raw bytes using Qt's hex parser.
std::string fromHex(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string allCodes()
{
    std::string s;
    for (int c = 0; c < 256; ++c)
        s += static_cast<char>(c);
    return s;
}

// Gives random bytes that are the same on every run for a given seed.
std::string randomText(std::size_t length, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(length, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen());
    return s;
}

// RC4 keyed as the Base provider keys it: the digest's first 5 bytes, 11 zero bytes.
std::string referenceCipher(const std::string& text, const std::string& password)
{
    // The whole password is hashed, including any NUL bytes, since fromStdString keeps the
    // string's full length.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(password), QCryptographicHash::Md5);
    // Five digest bytes followed by eleven zeros give a 16-byte RC4 key.
    std::string key(digest.constData(), 5);
    key.append(11, '\0');
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    aRC4 rc4;
    rc4.RC4(bytes, key);
    return std::string(bytes.begin(), bytes.end());
}

// Shows hashed bytes as Latin-1 text in quotes, so the logged password can be compared as a
// string.
QString quoted(const std::uint8_t* data, std::uint32_t length)
{
    return '"' + QString::fromLatin1(reinterpret_cast<const char*>(data), length) + '"';
}

// Passes every call on to the real provider and writes it down, with the
// handles by role ("ctx", "hash", "key"); the call named in failing fails
// every time instead, without reaching the platform.
class RecordingProvider final : public CryptoProvider {
public:
    // One entry per call, as "Name(args) -> result" in call order.
    QStringList calls;
    // Name of the call to fail; empty means every call reaches the real provider.
    QString failing;

    // The names of the calls made, in order.
    QStringList names() const
    {
        QStringList out;
        for (const QString& c : calls)
            out << c.left(c.indexOf('('));
        return out;
    }

    int CryptAcquireContextA(HCRYPTPROV* phProv, const char* szContainer, const char* szProvider,
                             std::uint32_t dwProvType, std::uint32_t dwFlags) override
    {
        const int ok = pass("CryptAcquireContextA", [&] {
            return real_.CryptAcquireContextA(phProv, szContainer, szProvider, dwProvType, dwFlags);
        });
        // The new handle is given a role only when the call succeeds, so later calls can log it as
        // "ctx".
        if (ok)
            roles_[*phProv] = "ctx";
        return record(QStringLiteral("CryptAcquireContextA(%1, %2, %3, %4)")
                          .arg(szContainer, szProvider)
                          .arg(dwProvType)
                          .arg(dwFlags),
                      ok);
    }
    int CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, std::uint32_t dwFlags,
                        HCRYPTHASH* phHash) override
    {
        const int ok
            = pass("CryptCreateHash", [&] { return real_.CryptCreateHash(hProv, Algid, hKey, dwFlags, phHash); });
        if (ok)
            roles_[*phHash] = "hash";
        return record(QStringLiteral("CryptCreateHash(%1, 0x%2, %3, %4)")
                          .arg(role(hProv))
                          .arg(Algid, 0, 16)
                          .arg(role(hKey))
                          .arg(dwFlags),
                      ok);
    }
    int CryptHashData(HCRYPTHASH hHash, const std::uint8_t* pbData, std::uint32_t dwDataLen,
                      std::uint32_t dwFlags) override
    {
        const int ok = pass("CryptHashData", [&] { return real_.CryptHashData(hHash, pbData, dwDataLen, dwFlags); });
        return record(QStringLiteral("CryptHashData(%1, %2, %3, %4)")
                          .arg(role(hHash), quoted(pbData, dwDataLen))
                          .arg(dwDataLen)
                          .arg(dwFlags),
                      ok);
    }
    int CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, std::uint32_t dwFlags,
                       HCRYPTKEY* phKey) override
    {
        const int ok
            = pass("CryptDeriveKey", [&] { return real_.CryptDeriveKey(hProv, Algid, hBaseData, dwFlags, phKey); });
        if (ok)
            roles_[*phKey] = "key";
        return record(QStringLiteral("CryptDeriveKey(%1, 0x%2, %3, %4)")
                          .arg(role(hProv))
                          .arg(Algid, 0, 16)
                          .arg(role(hBaseData))
                          .arg(dwFlags),
                      ok);
    }
    int CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                     std::uint32_t* pdwDataLen, std::uint32_t dwBufLen) override
    {
        // The length is read before the call, since the real CryptEncrypt may write a new length
        // through pdwDataLen.
        const std::uint32_t length = *pdwDataLen;
        const int ok = pass("CryptEncrypt", [&] {
            return real_.CryptEncrypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, dwBufLen);
        });
        return record(QStringLiteral("CryptEncrypt(%1, %2, %3, %4, %5, %6)")
                          .arg(role(hKey), role(hHash))
                          .arg(Final)
                          .arg(dwFlags)
                          .arg(length)
                          .arg(dwBufLen),
                      ok);
    }
    int CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, int Final, std::uint32_t dwFlags, std::uint8_t* pbData,
                     std::uint32_t* pdwDataLen) override
    {
        const std::uint32_t length = *pdwDataLen;
        const int ok
            = pass("CryptDecrypt", [&] { return real_.CryptDecrypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen); });
        return record(QStringLiteral("CryptDecrypt(%1, %2, %3, %4, %5)")
                          .arg(role(hKey), role(hHash))
                          .arg(Final)
                          .arg(dwFlags)
                          .arg(length),
                      ok);
    }
    int CryptDestroyKey(HCRYPTKEY hKey) override
    {
        const int ok = pass("CryptDestroyKey", [&] { return real_.CryptDestroyKey(hKey); });
        return record(QStringLiteral("CryptDestroyKey(%1)").arg(role(hKey)), ok);
    }
    int CryptDestroyHash(HCRYPTHASH hHash) override
    {
        const int ok = pass("CryptDestroyHash", [&] { return real_.CryptDestroyHash(hHash); });
        return record(QStringLiteral("CryptDestroyHash(%1)").arg(role(hHash)), ok);
    }
    int CryptReleaseContext(HCRYPTPROV hProv, std::uint32_t dwFlags) override
    {
        const int ok = pass("CryptReleaseContext", [&] { return real_.CryptReleaseContext(hProv, dwFlags); });
        return record(QStringLiteral("CryptReleaseContext(%1, %2)").arg(role(hProv)).arg(dwFlags), ok);
    }

private:
    // Either fails the named call without reaching the platform or forwards it, so the wrappers
    // log both cases alike.
    template <typename F> int pass(const char* name, F&& call)
    {
        if (failing == QLatin1String(name)) {
            // Sets a platform error code so code that reads the last error after a failure finds
            // one set.
            SetLastError(NTE_BAD_UID);
            return 0;
        }
        return call();
    }
    // Appends the logged call with its result and passes the result back to the caller unchanged.
    int record(const QString& call, int ok)
    {
        calls << call + " -> " + QString::number(ok);
        return ok;
    }
    // Names a handle by the role it was given; 0 is logged as "0" and any handle never recorded as
    // "?".
    QString role(std::uintptr_t handle) const
    {
        if (handle == 0)
            return "0";
        const auto found = roles_.find(handle);
        return found == roles_.end() ? "?" : found->second;
    }

    CryptoApiProvider real_;
    // Maps each handle value to the role given when it was created; the map is never cleared while
    // the provider lives.
    std::map<std::uintptr_t, QString> roles_;
};

// The message expected when both container acquire attempts fail.
constexpr const char* kAcquireError = "Error during CryptAcquireContext for a new key container.\r\n"
                                      "A container with this name probably already exists.";

} // namespace

class TestCryptAPI : public QObject {
    Q_OBJECT

    velomark::testing::KeyContainerFixture fixture_;

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    // Each test starts from the fixture's reset state under the "key-containers" name, so an
    // earlier test's stored container name does not carry over.
    void init() { fixture_.init("key-containers"); }

    void knownCipherText()
    {
        aCryptAPI cipher;
        // A 16-byte text gives 16 bytes of cipher text, since the stream cipher adds no padding.
        const std::string expected = fromHex("5a5a16503b4278e1c1f3a668557c8469");
        QCOMPARE(QByteArray::fromStdString(cipher.EncryptString("Hello, Velomark!", "Velomark")).toHex(),
                 QByteArray("5a5a16503b4278e1c1f3a668557c8469"));
        QCOMPARE(aCryptAPI().DecryptString(expected, "Velomark"), std::string("Hello, Velomark!"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("password");
        const std::string codes = allCodes();
        const std::string random = randomText(70000, 5);
        QTest::newRow("empty password") << QByteArray("Result file text\r\n") << QByteArray();
        QTest::newRow("one byte") << QByteArray("A") << QByteArray("Velomark");
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << QByteArray("Velomark");
        // A password with a byte above 0x7F checks that password bytes are hashed as they are.
        QTest::newRow("all 256 codes") << QByteArray(codes.data(), 256) << QByteArray("P\xe4sswort");
        // A 256-byte password that starts with a NUL byte must match the reference, so it is not
        // cut off at the NUL.
        QTest::newRow("all codes as password") << QByteArray("text") << QByteArray(codes.data(), 256);
        QTest::newRow("long text") << QByteArray(random.data(), static_cast<qsizetype>(random.size()))
                                   << QByteArray("Velomark");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, password);
        const std::string s = text.toStdString();
        const std::string p = password.toStdString();
        aCryptAPI cipher;
        const std::string once = cipher.EncryptString(s, p);
        QCOMPARE(once.size(), s.size());
        QCOMPARE(once, referenceCipher(s, p));
        QCOMPARE(cipher.DecryptString(once, p), s);
        // Encrypting the cipher text again gives back the plain text, as RC4 applies the same key
        // stream in both directions.
        QCOMPARE(cipher.EncryptString(once, p), s);
        // Each call starts the stream anew.
        QCOMPARE(cipher.EncryptString(s, p), once);
    }

    void storedPasswordIsUsedWhenNoneIsGiven()
    {
        const std::string text = "Velomark Result File (Version 1.00.0000)\r\n";
        const std::string withP = aCryptAPI().EncryptString(text, "secret");

        aCryptAPI cipher;
        cipher.EncryptString("other text", "secret");
        QCOMPARE(cipher.EncryptString(text), withP);
        // An empty password counts as none given, so the stored one is used.
        QCOMPARE(cipher.EncryptString(text, ""), withP);
        QCOMPARE(cipher.DecryptString(withP), text);
        // A new password replaces the stored one.
        cipher.DecryptString("x", "new");
        QCOMPARE(cipher.EncryptString(text), aCryptAPI().EncryptString(text, "new"));

        // Until one is given, the password is empty: zero bytes are hashed.
        QCOMPARE(aCryptAPI().EncryptString(text), referenceCipher(text, ""));
    }

    void emptyTextTouchesNothing_data()
    {
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("encrypt") << false << QByteArray();
        QTest::newRow("encrypt with password") << false << QByteArray("pw");
        QTest::newRow("decrypt") << true << QByteArray();
        QTest::newRow("decrypt with password") << true << QByteArray("pw");
    }
    // With empty text, no provider call is made, no store file is written, and the given password
    // is not kept.
    void emptyTextTouchesNothing()
    {
        QFETCH(bool, decrypt);
        QFETCH(QByteArray, password);
        RecordingProvider provider;
        aCryptAPI cipher(provider);
        const std::string out = decrypt ? cipher.DecryptString("", password.toStdString())
                                        : cipher.EncryptString("", password.toStdString());
        QCOMPARE(out, std::string());
        QCOMPARE(provider.calls, QStringList());
        QVERIFY(!QFile::exists(fixture_.storePath));
        // Not even the password is kept.
        QCOMPARE(cipher.EncryptString("t"), referenceCipher("t", ""));
    }

    void callsOfFirstAndLaterUse()
    {
        RecordingProvider provider;
        aCryptAPI cipher(provider);
        QCOMPARE(cipher.EncryptString("Hello, Velomark!", "Velomark"), fromHex("5a5a16503b4278e1c1f3a668557c8469"));
        // First use: a single acquire with flag 8 succeeds, then hash, derive key, encrypt, and
        // release in reverse order. The buffer length passed equals the 16-byte text length.
        const QStringList first = {
            "CryptAcquireContextA(Qyylrcevp, Microsoft Base Cryptographic Provider v1.0, 1, 8) -> 1",
            "CryptCreateHash(ctx, 0x8003, 0, 0) -> 1",
            "CryptHashData(hash, \"Velomark\", 8, 0) -> 1",
            "CryptDeriveKey(ctx, 0x6801, hash, 0) -> 1",
            "CryptEncrypt(key, 0, 1, 0, 16, 16) -> 1",
            "CryptDestroyKey(key) -> 1",
            "CryptDestroyHash(hash) -> 1",
            "CryptReleaseContext(ctx, 0) -> 1",
        };
        QCOMPARE(provider.calls, first);

        // The container exists now: the first acquire fails, the second opens it.
        provider.calls.clear();
        QCOMPARE(cipher.DecryptString(fromHex("5a5a16503b4278e1c1f3a668557c8469")), std::string("Hello, Velomark!"));
        // Later use: the acquire with flag 8 fails because the container exists, and a second
        // acquire with flag 0 opens it. The stored password from the encrypt call is used, since
        // none is given here.
        const QStringList later = {
            "CryptAcquireContextA(Qyylrcevp, Microsoft Base Cryptographic Provider v1.0, 1, 8) -> 0",
            "CryptAcquireContextA(Qyylrcevp, Microsoft Base Cryptographic Provider v1.0, 1, 0) -> 1",
            "CryptCreateHash(ctx, 0x8003, 0, 0) -> 1",
            "CryptHashData(hash, \"Velomark\", 8, 0) -> 1",
            "CryptDeriveKey(ctx, 0x6801, hash, 0) -> 1",
            "CryptDecrypt(key, 0, 1, 0, 16) -> 1",
            "CryptDestroyKey(key) -> 1",
            "CryptDestroyHash(hash) -> 1",
            "CryptReleaseContext(ctx, 0) -> 1",
        };
        QCOMPARE(provider.calls, later);

        QFile store(fixture_.storePath);
        QVERIFY(store.open(QIODevice::ReadOnly));
        // After first use the store file holds the container name and a newline.
        QCOMPARE(store.readAll(), QByteArray("Qyylrcevp\n"));
    }

    void failingStep_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("calls");
        const QString acquire = "CryptAcquireContextA";
        // A forced acquire failure fails both attempts, since the failing call fails every time,
        // and nothing needs releasing.
        QTest::newRow("acquire, encrypting") << acquire << false << kAcquireError << QStringList{acquire, acquire};
        QTest::newRow("acquire, decrypting") << acquire << true << kAcquireError << QStringList{acquire, acquire};
        // Each later row expects cleanup in reverse order, freeing only what was obtained: a
        // failed CryptCreateHash leaves just the context to release.
        QTest::newRow("create hash") << "CryptCreateHash" << false
                                     << "Could not create a Hash Object (CryptCreateHash API)"
                                     << QStringList{acquire, "CryptCreateHash", "CryptReleaseContext"};
        QTest::newRow("hash data") << "CryptHashData" << true << "Could not calculate a Hash Value (CryptHashData API)"
                                   << QStringList{acquire, "CryptCreateHash", "CryptHashData", "CryptDestroyHash",
                                                  "CryptReleaseContext"};
        QTest::newRow("derive key") << "CryptDeriveKey" << false
                                    << "Could not create a session key (CryptDeriveKey API)"
                                    << QStringList{acquire,          "CryptCreateHash",  "CryptHashData",
                                                   "CryptDeriveKey", "CryptDestroyHash", "CryptReleaseContext"};
        QTest::newRow("encrypt") << "CryptEncrypt" << false << "Error during CryptEncrypt."
                                 << QStringList{
                                        acquire,        "CryptCreateHash", "CryptHashData",    "CryptDeriveKey",
                                        "CryptEncrypt", "CryptDestroyKey", "CryptDestroyHash", "CryptReleaseContext"};
        QTest::newRow("decrypt") << "CryptDecrypt" << true << "Error during CryptDecrypt."
                                 << QStringList{
                                        acquire,        "CryptCreateHash", "CryptHashData",    "CryptDeriveKey",
                                        "CryptDecrypt", "CryptDestroyKey", "CryptDestroyHash", "CryptReleaseContext"};
    }
    void failingStep()
    {
        QFETCH(QString, failing);
        QFETCH(bool, decrypt);
        QFETCH(QString, description);
        QFETCH(QStringList, calls);

        RecordingProvider provider;
        provider.failing = failing;
        aCryptAPI cipher(provider);
        const std::string text = "Hello, Velomark!";
        // Encrypts or decrypts by the row and expects an ObjectErrorBase error with an empty
        // source and the row's description.
        testing::expectError([&] { decrypt ? cipher.DecryptString(text, "pw") : cipher.EncryptString(text, "pw"); },
                             err::ObjectErrorBase, "", description.toStdString());
        // Compares only call names, since handle roles and arguments are checked in
        // callsOfFirstAndLaterUse.
        QCOMPARE(provider.names(), calls);
        // Every handle obtained was released, and the releases succeeded.
        for (const QString& call : provider.calls) {
            if (call.startsWith("CryptDestroy") || call.startsWith("CryptRelease"))
                QVERIFY2(call.endsWith("-> 1"), qPrintable(call));
        }

        // The password given to the failed call stays stored.
        provider.failing.clear();
        // With failing cleared, calling without a password must match an encryption with "pw", so
        // the password was stored before the failing step.
        QCOMPARE(cipher.EncryptString(text), aCryptAPI().EncryptString(text, "pw"));
    }
};

QTEST_GUILESS_MAIN(TestCryptAPI)
#include "tst_aCryptAPI.moc"
