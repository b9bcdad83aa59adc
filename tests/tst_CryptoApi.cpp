/*
 * Tests an RC4-based emulation of the Windows CryptoAPI and the file-backed store that records its
 * key containers, using Qt Test. The helpers below form the usual call chain: acquire a context,
 * MD5-hash a password, derive an RC4 key, then encrypt in place. cipher() runs that whole chain
 * and releases everything, and expectedCipher() builds the same bytes independently from
 * QCryptographicHash and aRC4 so the two results can be compared. The slots check keystream
 * content, restarting on Final, hashes fed through encrypt and decrypt, and container creation
 * across handles and forked processes. They also check the store's file format and path choice,
 * and the error code of each failing call. Qt Test runs initTestCase once and init before each
 * slot, and both pass their set-up to the fixture.
 */
#include "algorithms/aRC4.h"
#include "cryptoapi/CryptoApi.h"
#include "cryptoapi/KeyContainerStore.h"

#include "support/KeyContainerFixture.h"
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

using namespace velomark;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Container name used by most slots; the store file records it verbatim as one line, so several
// slots compare the file against this name followed by a line feed.
constexpr const char* kContainer = "Qyylrcevp";

// Copies the characters as raw bytes with no terminator, so "Velomark" gives 8 bytes.
Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

QByteArray hexOf(const Bytes& bytes)
{
    // Lower-case hex via QByteArray::toHex, so a failed QCOMPARE against a literal cipher text
    // prints readable digits.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex();
}

// The same seed always yields the same mt19937 sequence, so failures reproduce; each draw is
// truncated to its low 8 bits.
Bytes randomBytes(std::size_t length, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes out(length);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

// Builds a string of every byte value 0..255 in order, including NUL, so its length is 256 and it
// must be wrapped with an explicit size rather than as a C string.
std::string allCodes()
{
    std::string s;
    for (int c = 0; c < 256; ++c)
        s += static_cast<char>(c);
    return s;
}

// The container, created on first use and opened afterwards; 0 on failure.
HCRYPTPROV acquire(const char* container = kContainer)
{
    HCRYPTPROV context = 0;
    // Tries to create first; if the container already exists that call fails, and the second call
    // with flags 0 opens it instead.
    if (CryptAcquireContextA(&context, container, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET))
        return context;
    if (CryptAcquireContextA(&context, container, MS_DEF_PROV_A, PROV_RSA_FULL, 0))
        return context;
    return 0;
}

// Returns an open hash holding the MD5 of data, or 0 if creating or feeding the hash fails; the
// hash stays unfinished so a key can be derived from it.
HCRYPTHASH md5Of(HCRYPTPROV context, const std::string& data)
{
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(context, CALG_MD5, 0, 0, &hash))
        return 0;
    if (!CryptHashData(hash, reinterpret_cast<const std::uint8_t*>(data.data()),
                       static_cast<std::uint32_t>(data.size()), 0))
        return 0;
    return hash;
}

// flags go straight to CryptDeriveKey; 0 selects the default key, which
// hashDataInPiecesAndExplicitKeyFlags shows equals a 40-bit exportable key.
HCRYPTKEY keyOf(HCRYPTPROV context, HCRYPTHASH hash, std::uint32_t flags = 0)
{
    HCRYPTKEY key = 0;
    return CryptDeriveKey(context, CALG_RC4, hash, flags, &key) ? key : 0;
}

// Encrypts in place with the buffer length equal to the data length; success also requires the
// output length to be unchanged, since a stream cipher neither pads nor grows. A nonzero hash is
// passed on to receive the plain text.
bool encrypt(HCRYPTKEY key, Bytes& data, bool final = true, HCRYPTHASH hash = 0)
{
    auto length = static_cast<std::uint32_t>(data.size());
    return CryptEncrypt(key, hash, final ? 1 : 0, 0, data.data(), &length, length) && length == data.size();
}

// The whole round of calls: the data enciphered with the password's session key.
Bytes cipher(const std::string& password, Bytes data)
{
    // Each call gets a freshly derived key, so the keystream always starts at offset 0 and
    // repeated calls with one password give equal output.
    const HCRYPTPROV context = acquire();
    const HCRYPTHASH hash = md5Of(context, password);
    const HCRYPTKEY key = keyOf(context, hash);
    // A failed encryption is signalled by an empty result, which cannot equal any non-empty
    // expected cipher text.
    if (!encrypt(key, data))
        data.clear();
    CryptDestroyKey(key);
    CryptDestroyHash(hash);
    CryptReleaseContext(context, 0);
    return data;
}

// Independently made: RC4 keyed with the digest's first 5 bytes and 11 zero bytes.
Bytes expectedCipher(const std::string& password, Bytes data)
{
    // MD5 gives 16 bytes; the first 5 (40 bits) are kept and 11 zero bytes pad the RC4 key back to
    // 16 bytes.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(password), QCryptographicHash::Md5);
    std::string key(digest.constData(), 5);
    key.append(11, '\0');
    aRC4 rc4;
    // data is taken by value, so the caller's buffer is untouched by whatever RC4 does to this
    // copy.
    rc4.RC4(data, key);
    return data;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file yields a marker text that cannot equal any expected store contents, so
    // the comparison fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

const char* orNull(const QByteArray& value)
{
    // Separates a default-constructed (null) QByteArray, meaning "unset", from an empty but set
    // one, so storePath rows can pass nullptr and "" to pathFor as different inputs.
    return value.isNull() ? nullptr : value.constData();
}

} // namespace

// Qt Test runs each private slot as a test function; a slot named X_data supplies the rows that
// QFETCH reads in slot X.
class TestCryptoApi : public QObject {
    Q_OBJECT

    velomark::testing::KeyContainerFixture fixture_;

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void init() { fixture_.init("velomark/key-containers"); }

    void knownCipherText()
    {
        // Fixed vector for the default key; hashDataInPiecesAndExplicitKeyFlags expects the same
        // hex from a differently built key.
        const Bytes out = cipher("Velomark", bytesOf("Hello, Velomark!"));
        QCOMPARE(hexOf(out), QByteArray("5a5a16503b4278e1c1f3a668557c8469"));
    }

    void sessionKeyIsDigestPrefixWithZeroSalt_data()
    {
        QTest::addColumn<QByteArray>("password");
        // MD5 of empty input is still 16 bytes, so the empty password must also give a 40-bit key.
        QTest::newRow("empty password") << QByteArray("");
        QTest::newRow("Velomark") << QByteArray("Velomark");
        QTest::newRow("one byte") << QByteArray("\xff");
        const std::string codes = allCodes();
        QTest::newRow("all 256 codes") << QByteArray(codes.data(), 256);
        QTest::newRow("long password") << QByteArray(5000, 'p');
    }
    void sessionKeyIsDigestPrefixWithZeroSalt()
    {
        QFETCH(QByteArray, password);
        // Far past the first 256 bytes, so the whole keystream is compared.
        const Bytes data = randomBytes(3000, 7);
        // toStdString keeps the QByteArray's explicit size, so the embedded NUL in the all-codes
        // row reaches both ciphers.
        const Bytes out = cipher(password.toStdString(), data);
        QCOMPARE(out.size(), data.size());
        QVERIFY(out == expectedCipher(password.toStdString(), data));
    }

    void decryptRestoresAndBothCanSizeQuery()
    {
        const HCRYPTPROV context = acquire();
        const HCRYPTKEY key = keyOf(context, md5Of(context, "pw"));
        QVERIFY(key != 0);
        const Bytes plain = randomBytes(100, 3);
        Bytes data = plain;
        QVERIFY(encrypt(key, data));
        // Ensures encryption actually changed the bytes before decryption is checked.
        QVERIFY(data != plain);
        std::uint32_t length = 100;
        // Final on the encrypt restarted the keystream, so decrypting with the same key XORs the
        // same stream and recovers the plain text.
        QVERIFY(CryptDecrypt(key, 0, 1, 0, data.data(), &length));
        QCOMPARE(length, 100u);
        QVERIFY(data == plain);

        // Encrypting with no buffer tells the buffer length a stream cipher needs.
        length = 77;
        QVERIFY(CryptEncrypt(key, 0, 1, 0, nullptr, &length, 0));
        // A stream cipher needs no extra room, so the queried length comes back unchanged at 77.
        QCOMPARE(length, 77u);
        QVERIFY(CryptReleaseContext(context, 0));
    }

    void finalRestartsTheStream()
    {
        const HCRYPTPROV context = acquire();
        const HCRYPTKEY key = keyOf(context, md5Of(context, "Velomark"));
        QVERIFY(key != 0);
        // One 32-byte Final encryption of zeros gives the first 32 keystream bytes, used as the
        // reference below.
        Bytes whole(32, 0);
        QVERIFY(encrypt(key, whole, true));

        // Without Final the stream goes on where it stopped.
        Bytes first(16, 0), second(16, 0);
        QVERIFY(encrypt(key, first, false));
        QVERIFY(encrypt(key, second, true));
        // Two 16-byte halves encrypted without Final in between must equal the two halves of the
        // single 32-byte encryption.
        QVERIFY(Bytes(whole.begin(), whole.begin() + 16) == first);
        QVERIFY(Bytes(whole.begin() + 16, whole.end()) == second);

        // With Final the next call starts from the beginning again.
        Bytes again(32, 0);
        QVERIFY(encrypt(key, again, true));
        QVERIFY(again == whole);
        QVERIFY(CryptReleaseContext(context, 0));
    }

    void hashDataInPiecesAndExplicitKeyFlags()
    {
        const HCRYPTPROV context = acquire();
        HCRYPTHASH pieces = 0;
        QVERIFY(CryptCreateHash(context, CALG_MD5, 0, 0, &pieces));
        QVERIFY(CryptHashData(pieces, reinterpret_cast<const std::uint8_t*>("Velo"), 4, 0));
        // A zero-length update with a null pointer succeeds, unlike a null pointer with length 8,
        // which failingCalls expects to fail.
        QVERIFY(CryptHashData(pieces, nullptr, 0, 0));
        QVERIFY(CryptHashData(pieces, reinterpret_cast<const std::uint8_t*>("mark"), 4, 0));
        // The default key: 40 bits asked for by name, and exportable, is the same key.
        const HCRYPTKEY key = keyOf(context, pieces, (40u << 16) | CRYPT_EXPORTABLE);
        QVERIFY(key != 0);
        Bytes data = bytesOf("Hello, Velomark!");
        QVERIFY(encrypt(key, data));
        QCOMPARE(hexOf(data), QByteArray("5a5a16503b4278e1c1f3a668557c8469"));
        // A second key from the same, now final, hash is the same key again.
        const HCRYPTKEY again = keyOf(context, pieces);
        data = bytesOf("Hello, Velomark!");
        QVERIFY(encrypt(again, data));
        QCOMPARE(hexOf(data), QByteArray("5a5a16503b4278e1c1f3a668557c8469"));
        QVERIFY(CryptReleaseContext(context, 0));
    }

    void hashGivenToTheCipherTakesThePlainText()
    {
        const HCRYPTPROV context = acquire();
        const Bytes plain = randomBytes(50, 11);
        const HCRYPTKEY key = keyOf(context, md5Of(context, "pw"));

        // A hash handed to encrypt or decrypt is fed the plain text, before encryption in one case
        // and after decryption in the other.
        HCRYPTHASH onEncrypt = 0, onDecrypt = 0;
        QVERIFY(CryptCreateHash(context, CALG_MD5, 0, 0, &onEncrypt));
        QVERIFY(CryptCreateHash(context, CALG_MD5, 0, 0, &onDecrypt));
        Bytes data = plain;
        QVERIFY(encrypt(key, data, true, onEncrypt));
        std::uint32_t length = 50;
        QVERIFY(CryptDecrypt(key, onDecrypt, 1, 0, data.data(), &length));
        QVERIFY(data == plain);

        // All three hashes hold the plain text's digest: their keys agree.
        const HCRYPTHASH direct = md5Of(context, std::string(plain.begin(), plain.end()));
        // Encrypting zeros exposes each key's keystream prefix; equal keystreams mean equal keys,
        // so all three hashes must hold the same digest.
        Bytes a(20, 0), b(20, 0), c(20, 0);
        QVERIFY(encrypt(keyOf(context, onEncrypt), a));
        QVERIFY(encrypt(keyOf(context, onDecrypt), b));
        QVERIFY(encrypt(keyOf(context, direct), c));
        QVERIFY(a == c);
        QVERIFY(b == c);
        QVERIFY(CryptReleaseContext(context, 0));
    }

    void containerIsCreatedOnceThenOpened()
    {
        HCRYPTPROV first = 0, second = 0, opened = 0;
        // The slot relies on the container not existing when it starts, since creating must
        // succeed here.
        QVERIFY(CryptAcquireContextA(&first, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET));
        QVERIFY(first != 0);
        // A second create of an existing name fails with NTE_EXISTS and leaves the output handle
        // at 0.
        QVERIFY(!CryptAcquireContextA(&second, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET));
        QCOMPARE(GetLastError(), NTE_EXISTS);
        QCOMPARE(second, HCRYPTPROV(0));
        QVERIFY(CryptAcquireContextA(&opened, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0));
        // Each acquire hands out its own handle, even for the same container.
        QVERIFY(opened != 0 && opened != first);
        // Releasing does not delete the container.
        QVERIFY(CryptReleaseContext(first, 0));
        QVERIFY(CryptReleaseContext(opened, 0));
        QVERIFY(CryptAcquireContextA(&opened, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0));
        QVERIFY(CryptReleaseContext(opened, 0));
        // One line per container, each ending in a line feed; the name appears once despite
        // several acquires.
        QCOMPARE(readFile(fixture_.storePath), QByteArray("Qyylrcevp\n"));

        // The user's default container (no name) is a container like any other.
        QVERIFY(!CryptAcquireContextA(&opened, nullptr, nullptr, PROV_RSA_FULL, 0));
        QCOMPARE(GetLastError(), NTE_BAD_KEYSET);
        QVERIFY(CryptAcquireContextA(&first, nullptr, nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET));
        // An empty name reaches the same default container as nullptr, and a lower-case spelling
        // of the provider's name is accepted.
        QVERIFY(CryptAcquireContextA(&opened, "", "microsoft base cryptographic provider v1.0", PROV_RSA_FULL, 0));
        QVERIFY(CryptReleaseContext(first, 0));
        QVERIFY(CryptReleaseContext(opened, 0));
    }

    void containerCreatedByAnotherProcessIsOpened()
    {
        // The forked child has its own copy of the process state, so anything it creates reaches
        // the parent only through the store file.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            HCRYPTPROV context = 0;
            // _exit skips atexit handlers and stdio flushing, so the child neither runs Qt's
            // shutdown nor duplicates the test output; the exit code reports whether the create
            // succeeded.
            _exit(CryptAcquireContextA(&context, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        // Only the file can tell this process about the child's container.
        HCRYPTPROV context = 0;
        QVERIFY(!CryptAcquireContextA(&context, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET));
        QCOMPARE(GetLastError(), NTE_EXISTS);
        QVERIFY(CryptAcquireContextA(&context, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0));
        QVERIFY(CryptReleaseContext(context, 0));
    }

    void processesCreatingAtOnceHaveOneCreator()
    {
        const std::string path = fixture_.storePath.toStdString();
        // Pipe used as a start gate: reading blocks until end-of-file, which comes only once every
        // copy of the write end is closed.
        int gate[2];
        QCOMPARE(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < 4; ++n) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // All start together when the parent closes the gate's write end.
                close(gate[1]);
                char c;
                [[maybe_unused]] const ssize_t got = read(gate[0], &c, 1);
                // The children use KeyContainerStore directly on the fixture's path rather than
                // going through CryptAcquireContextA.
                KeyContainerStore store(path);
                _exit(store.create(kContainer) ? 0 : 1);
            }
            children.push_back(child);
        }
        // Closing both ends in the parent releases all four children at once, so their create
        // calls race.
        close(gate[0]);
        close(gate[1]);
        int creators = 0;
        for (const pid_t child : children) {
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            creators += WEXITSTATUS(status) == 0 ? 1 : 0;
        }
        // Exactly one racing create may succeed and the file must hold a single line, so create
        // has to be atomic across processes.
        QCOMPARE(creators, 1);
        QCOMPARE(readFile(fixture_.storePath), QByteArray("Qyylrcevp\n"));
    }

    void storesOnOneFileAgree()
    {
        KeyContainerStore a(fixture_.storePath.toStdString());
        KeyContainerStore b(fixture_.storePath.toStdString());
        // a and b share only the file, so b seeing a's name and refusing to create it again shows
        // every call consults the file.
        QVERIFY(!a.contains("One"));
        QVERIFY(a.create("One"));
        QVERIFY(b.contains("One"));
        QVERIFY(!b.create("One"));
        QVERIFY(b.create("Two"));
        QVERIFY(!a.create("Two"));
        // "Tw" is a prefix of the stored "Two" but does not count as present: names are compared
        // whole, line by line.
        QVERIFY(!a.contains("Tw"));
        QCOMPARE(readFile(fixture_.storePath), QByteArray("One\nTwo\n"));
    }

    void tornLastLineKeepsNamesApart()
    {
        // The store's folder is made here because the file is written by hand before any store
        // touches it.
        QVERIFY(QDir().mkpath(QFileInfo(fixture_.storePath).path()));
        QFile file(fixture_.storePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The last line "Qyyl" has no line feed and is a prefix of kContainer.
        file.write("Other\nQyyl");
        file.close();
        KeyContainerStore store(fixture_.storePath.toStdString());
        QVERIFY(store.create(kContainer));
        QVERIFY(store.contains("Other"));
        // create first ends the torn line, so "Qyyl" and the new name stay on separate lines; the
        // torn prefix was not taken as kContainer either, or create would have failed.
        QCOMPARE(readFile(fixture_.storePath), QByteArray("Other\nQyyl\nQyylrcevp\n"));
    }

    void unwritableStoreKeepsContainersInMemory()
    {
        // A regular file where the folder should be: nothing can be created there.
        QFile blocker(fixture_.dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const std::string path = fixture_.dir->filePath("blocker/velomark/key-containers").toStdString();
        // Replaces the process-wide store used by CryptAcquireContextA with one whose path cannot
        // be created; the calls below must still behave as if the file worked.
        setKeyContainerStore(std::make_shared<KeyContainerStore>(path));

        HCRYPTPROV context = 0;
        QVERIFY(CryptAcquireContextA(&context, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET));
        QVERIFY(CryptReleaseContext(context, 0));
        // The container made in memory is remembered for this process, so a second create reports
        // NTE_EXISTS.
        QVERIFY(!CryptAcquireContextA(&context, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET));
        QCOMPARE(GetLastError(), NTE_EXISTS);
        QVERIFY(CryptAcquireContextA(&context, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0));
        QVERIFY(CryptReleaseContext(context, 0));

        // No file at all: the same, for this process.
        KeyContainerStore memoryOnly("");
        QVERIFY(!memoryOnly.contains(kContainer));
        QVERIFY(memoryOnly.create(kContainer));
        QVERIFY(!memoryOnly.create(kContainer));
        QVERIFY(memoryOnly.contains(kContainer));
    }

    void storePath_data()
    {
        // Inputs to pathFor in priority order: the explicit variable, then the data-home folder,
        // then home; a null QByteArray means "unset".
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("expected");
        const QByteArray unset;
        QTest::newRow("variable") << QByteArray("/x/store") << QByteArray("/d") << QByteArray("/h") << "/x/store";
        // An empty variable is treated as unset, so the data home is used.
        QTest::newRow("empty variable") << QByteArray("") << QByteArray("/d") << QByteArray("/h")
                                        << "/d/velomark/key-containers";
        QTest::newRow("data home") << unset << QByteArray("/d") << QByteArray("/h") << "/d/velomark/key-containers";
        // A relative data home is ignored and the home-based default under .local/share applies.
        QTest::newRow("relative data home")
            << unset << QByteArray("d") << QByteArray("/h") << "/h/.local/share/velomark/key-containers";
        QTest::newRow("home only") << unset << unset << QByteArray("/h") << "/h/.local/share/velomark/key-containers";
        // A relative home, or nothing at all, gives an empty path, which stands for the in-memory
        // store.
        QTest::newRow("relative home") << unset << unset << QByteArray("h") << "";
        QTest::newRow("nothing") << unset << unset << unset << "";
    }
    void storePath()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        // orNull turns the unset rows into nullptr, so pathFor sees the difference between missing
        // and empty values.
        QCOMPARE(QString::fromStdString(KeyContainerStore::pathFor(orNull(variable), orNull(dataHome), orNull(home))),
                 expected);
    }

    void defaultStoreFollowsTheVariable()
    {
        // defaultPath reads the environment, which must resolve to the fallback-store file under
        // the fixture's root.
        QCOMPARE(QString::fromStdString(KeyContainerStore::defaultPath()), fixture_.root.filePath("fallback-store"));
    }

    void failingCalls_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<quint32>("error");
        // Each name here is also a key of the calls map in failingCalls and must match it exactly,
        // or the QVERIFY on contains fails.
        const std::pair<const char*, std::uint32_t> rows[] = {
            {"acquire without handle out", ERROR_INVALID_PARAMETER},
            {"acquire unknown provider", NTE_KEYSET_NOT_DEF},
            {"acquire wrong provider type", NTE_PROV_TYPE_NO_MATCH},
            {"acquire unknown flags", NTE_BAD_FLAGS},
            {"acquire name too long", NTE_BAD_KEYSET_PARAM},
            {"acquire name with line feed", NTE_BAD_KEYSET_PARAM},
            {"open missing container", NTE_BAD_KEYSET},
            {"hash on unknown context", NTE_BAD_UID},
            {"hash on released context", NTE_BAD_UID},
            {"hash with other algorithm", NTE_BAD_ALGID},
            {"hash with key", NTE_BAD_KEY},
            {"hash with flags", NTE_BAD_FLAGS},
            {"hash without handle out", ERROR_INVALID_PARAMETER},
            {"hash data into key handle", NTE_BAD_HASH},
            {"hash data into released context's hash", NTE_BAD_HASH},
            {"hash data without bytes", ERROR_INVALID_PARAMETER},
            {"hash data with flags", NTE_BAD_FLAGS},
            {"hash data after key derived", NTE_BAD_HASH_STATE},
            {"derive on unknown context", NTE_BAD_UID},
            {"derive other algorithm", NTE_BAD_ALGID},
            {"derive from unknown hash", NTE_BAD_HASH},
            {"derive from other context's hash", NTE_BAD_HASH},
            {"derive 128-bit key", NTE_BAD_FLAGS},
            {"derive without salt", NTE_BAD_FLAGS},
            {"derive without handle out", ERROR_INVALID_PARAMETER},
            {"encrypt with hash handle as key", NTE_BAD_KEY},
            {"encrypt with released context's key", NTE_BAD_KEY},
            {"encrypt with unknown hash", NTE_BAD_HASH},
            {"encrypt with flags", NTE_BAD_FLAGS},
            {"encrypt without length", ERROR_INVALID_PARAMETER},
            {"encrypt into short buffer", ERROR_MORE_DATA},
            {"encrypt into final hash", NTE_BAD_HASH_STATE},
            {"decrypt with destroyed key", NTE_BAD_KEY},
            {"decrypt without bytes", ERROR_INVALID_PARAMETER},
            {"destroy key twice", NTE_BAD_KEY},
            {"destroy hash given a key", NTE_BAD_HASH},
            {"release twice", NTE_BAD_UID},
            {"release handle 0", NTE_BAD_UID},
            {"release with flags", NTE_BAD_FLAGS},
        };
        for (const auto& [call, error] : rows)
            QTest::newRow(call) << QString(call) << quint32(error);
    }
    void failingCalls()
    {
        QFETCH(QString, call);
        QFETCH(quint32, error);

        // Every row builds its own handles: a working context, a second context with a hash of its
        // own, and stale handles of a released context.
        const HCRYPTPROV context = acquire();
        const HCRYPTPROV other = acquire("Other");
        const HCRYPTHASH hash = md5Of(context, "pw");
        // fresh never has a key derived from it, so unlike hash it is still open for hashing and
        // deriving.
        const HCRYPTHASH fresh = md5Of(context, "pw");
        const HCRYPTHASH otherHash = md5Of(other, "pw");
        const HCRYPTKEY key = keyOf(context, hash);
        // A second key from the already final hash is allowed, then destroyed at once to provide a
        // stale key handle; hash itself is final from here on.
        const HCRYPTKEY destroyedKey = keyOf(context, hash);
        QVERIFY(CryptDestroyKey(destroyedKey));
        const HCRYPTPROV released = acquire();
        // releasedHash and releasedKey outlive their context as stale handles, for the rows
        // expecting NTE_BAD_HASH and NTE_BAD_KEY.
        const HCRYPTHASH releasedHash = md5Of(released, "pw");
        const HCRYPTKEY releasedKey = keyOf(released, releasedHash);
        QVERIFY(CryptReleaseContext(released, 0));
        QVERIFY(context && other && hash && fresh && otherHash && key && releasedHash && releasedKey);

        HCRYPTPROV p = 0;
        HCRYPTHASH h = 0;
        HCRYPTKEY k = 0;
        // Sentinels: after any failing call the buffer must still be eight 0x55 bytes and length
        // still 8.
        Bytes data(8, 0x55);
        std::uint32_t length = 8;
        // 261 characters is a name length the rows expect to be rejected as too long.
        const std::string longName(261, 'n');
        // Lambdas capture by reference and only the one named by the current row runs, so each row
        // makes exactly one failing call.
        const std::map<QString, std::function<int()>> calls = {
            {"acquire without handle out",
             [&] { return CryptAcquireContextA(nullptr, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0); }},
            {"acquire unknown provider",
             [&] { return CryptAcquireContextA(&p, kContainer, "Some Provider", PROV_RSA_FULL, 0); }},
            {"acquire wrong provider type", [&] { return CryptAcquireContextA(&p, kContainer, MS_DEF_PROV_A, 24, 0); }},
            {"acquire unknown flags",
             [&] { return CryptAcquireContextA(&p, kContainer, MS_DEF_PROV_A, PROV_RSA_FULL, 0x20); }},
            {"acquire name too long",
             [&] { return CryptAcquireContextA(&p, longName.c_str(), MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET); }},
            {"acquire name with line feed",
             [&] { return CryptAcquireContextA(&p, "a\nb", MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET); }},
            {"open missing container",
             [&] { return CryptAcquireContextA(&p, "NeverMade", MS_DEF_PROV_A, PROV_RSA_FULL, 0); }},
            {"hash on unknown context", [&] { return CryptCreateHash(0x7fffffff, CALG_MD5, 0, 0, &h); }},
            {"hash on released context", [&] { return CryptCreateHash(released, CALG_MD5, 0, 0, &h); }},
            {"hash with other algorithm", [&] { return CryptCreateHash(context, 0x8004, 0, 0, &h); }},
            {"hash with key", [&] { return CryptCreateHash(context, CALG_MD5, key, 0, &h); }},
            {"hash with flags", [&] { return CryptCreateHash(context, CALG_MD5, 0, 1, &h); }},
            {"hash without handle out", [&] { return CryptCreateHash(context, CALG_MD5, 0, 0, nullptr); }},
            {"hash data into key handle", [&] { return CryptHashData(key, data.data(), 8, 0); }},
            {"hash data into released context's hash", [&] { return CryptHashData(releasedHash, data.data(), 8, 0); }},
            {"hash data without bytes", [&] { return CryptHashData(fresh, nullptr, 8, 0); }},
            {"hash data with flags", [&] { return CryptHashData(fresh, data.data(), 8, 1); }},
            {"hash data after key derived", [&] { return CryptHashData(hash, data.data(), 8, 0); }},
            {"derive on unknown context", [&] { return CryptDeriveKey(0, CALG_RC4, fresh, 0, &k); }},
            {"derive other algorithm", [&] { return CryptDeriveKey(context, 0x6602, fresh, 0, &k); }},
            {"derive from unknown hash", [&] { return CryptDeriveKey(context, CALG_RC4, key, 0, &k); }},
            {"derive from other context's hash", [&] { return CryptDeriveKey(context, CALG_RC4, otherHash, 0, &k); }},
            {"derive 128-bit key", [&] { return CryptDeriveKey(context, CALG_RC4, fresh, 128u << 16, &k); }},
            {"derive without salt", [&] { return CryptDeriveKey(context, CALG_RC4, fresh, 0x10, &k); }},
            {"derive without handle out", [&] { return CryptDeriveKey(context, CALG_RC4, fresh, 0, nullptr); }},
            {"encrypt with hash handle as key", [&] { return CryptEncrypt(hash, 0, 1, 0, data.data(), &length, 8); }},
            {"encrypt with released context's key",
             [&] { return CryptEncrypt(releasedKey, 0, 1, 0, data.data(), &length, 8); }},
            {"encrypt with unknown hash", [&] { return CryptEncrypt(key, key, 1, 0, data.data(), &length, 8); }},
            {"encrypt with flags", [&] { return CryptEncrypt(key, 0, 1, 0x40, data.data(), &length, 8); }},
            {"encrypt without length", [&] { return CryptEncrypt(key, 0, 1, 0, data.data(), nullptr, 8); }},
            {"encrypt into short buffer", [&] { return CryptEncrypt(key, 0, 1, 0, data.data(), &length, 7); }},
            {"encrypt into final hash", [&] { return CryptEncrypt(key, hash, 1, 0, data.data(), &length, 8); }},
            {"decrypt with destroyed key", [&] { return CryptDecrypt(destroyedKey, 0, 1, 0, data.data(), &length); }},
            {"decrypt without bytes", [&] { return CryptDecrypt(key, 0, 1, 0, nullptr, &length); }},
            {"destroy key twice", [&] { return CryptDestroyKey(destroyedKey); }},
            {"destroy hash given a key", [&] { return CryptDestroyHash(key); }},
            {"release twice", [&] { return CryptReleaseContext(released, 0); }},
            {"release handle 0", [&] { return CryptReleaseContext(0, 0); }},
            {"release with flags", [&] { return CryptReleaseContext(other, 1); }},
        };
        QVERIFY(calls.contains(call));
        // Cleared first so a stale error code left by set-up cannot satisfy the comparison.
        SetLastError(0);
        QCOMPARE(calls.at(call)(), 0);
        QCOMPARE(GetLastError(), std::uint32_t(error));
        // A failed call hands out nothing and leaves the data alone.
        QCOMPARE(p, HCRYPTPROV(0));
        QCOMPARE(h, HCRYPTHASH(0));
        QCOMPARE(k, HCRYPTKEY(0));
        QVERIFY(data == Bytes(8, 0x55));
        QCOMPARE(length, 8u);

        // The context released with flags is gone all the same, with its hash.
        if (call == "release with flags") {
            QVERIFY(!CryptReleaseContext(other, 0));
            QCOMPARE(GetLastError(), NTE_BAD_UID);
            QVERIFY(!CryptDestroyHash(otherHash));
        } else {
            // Every other row still owns other and must release it successfully.
            QVERIFY(CryptReleaseContext(other, 0));
        }
        QVERIFY(CryptReleaseContext(context, 0));
    }
};

// Provides main with a QCoreApplication and no GUI, then runs every slot of TestCryptoApi.
QTEST_GUILESS_MAIN(TestCryptoApi)
#include "tst_CryptoApi.moc"
