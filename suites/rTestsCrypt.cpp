/*
 * Times the crypt tests and offers each test's unit of work on its own. Each GetResult* method
 * builds a unit, which is a callable with an output(), runs it in a timed loop and writes the
 * finished count into Result. The *Unit methods wrap the same units with makeWorkUnit for precise
 * mode. Base64 and XOR units call the suite's lazily created aCrypting through this, while RC4 and
 * MD5 units build their own cipher object on first call. Decode tests read their file once, before
 * any timing, and a missing file (or an empty RC4 file) yields Result 0 or a null unit.
 */
#include "suites/rTestsCrypt.h"

#include "algorithms/aCrypting.h"
#include "algorithms/aMD5.h"
#include "algorithms/aRC4.h"
#include "platform/FileSystem.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/Text.h"
#include "suites/TimedLoop.h"
#include "suites/UnitBatch.h"

#include <cmath>
#include <optional>
#include <vector>

namespace velomark {

namespace {

// The RC4 decode test's bytes, or none when the test reports 0 without
// running: a missing file, or an empty one, which has nothing to decipher.
std::optional<std::vector<std::uint8_t>> rc4File(const std::string& path)
{
    // The existence check comes first, so a missing file is never read.
    if (!FileSystem::FileExists(path))
        return std::nullopt;
    std::vector<std::uint8_t> file = FileSystem::ReadAllBytes(path);
    if (file.empty())
        return std::nullopt;
    return file;
}

// The MD5 decode test's text, or none when the file is missing.
std::optional<std::string> md5File(const std::string& path)
{
    if (!FileSystem::FileExists(path))
        return std::nullopt;
    // Unlike rc4File, an empty text still yields a value, so the MD5 decode test runs on it.
    return FileSystem::ReadAllText(path);
}

// output := one call of the suite's cipher object; discarded.
template <typename Call> struct CipherUnit {
    Call call;
    // Holding the latest result in a member lets output() report what the last round produced.
    std::string last{};
    void operator()()
    {
        last = call();
        discard(last);
    }
    std::string output() const { return last; }
};

// The Call type is deduced from the lambda, and last starts empty until the first call.
template <typename Call> CipherUnit<Call> cipherUnit(Call call)
{
    return CipherUnit<Call>{std::move(call), {}};
}

// Copy the file's bytes into a work array and decipher it in place.
struct RC4DecodeUnit {
    std::vector<std::uint8_t> file;
    std::string key;
    // Built on the first call rather than with the unit, so creating a unit creates no cipher
    // object; each unit owns its own.
    std::optional<aRC4> rc4{};
    std::vector<std::uint8_t> work{};
    void operator()()
    {
        if (!rc4)
            rc4.emplace();
        // RC4 works in place, so work is refilled from file each round; without the copy, every
        // round would decipher the previous round's output.
        work = file;
        rc4->RC4(work, key);
    }
    std::string output() const { return std::string(work.begin(), work.end()); }
};

// The text as 16-bit code units, enciphered in place.
struct RC4EncodeUnit {
    std::string text;
    std::string key;
    std::optional<aRC4> rc4{};
    std::vector<std::uint8_t> work{};
    void operator()()
    {
        if (!rc4)
            rc4.emplace();
        // The conversion runs every round, so it is part of the timed work, and it also refreshes
        // the buffer that RC4 overwrote.
        work = toCodeUnitBytes(text);
        rc4->RC4(work, key);
    }
    std::string output() const { return std::string(work.begin(), work.end()); }
};

// Decipher, then keep the body when the signature before it verifies.
struct MD5DecodeUnit {
    std::string file;
    std::string key;
    std::optional<aMD5> md5{};
    std::string plain{};
    void operator()()
    {
        if (!md5)
            md5.emplace();
        plain = md5->Decrypt(file, key);
        // The body is taken from position 17 as Mid counts. The first 16 characters are compared
        // against a 16-long signature of key + body, matching the layout MD5EncodeUnit writes.
        const std::string body = Mid(plain, 17, plain.size());
        const std::string expected = md5->Signature(true, key + body, 16);
        // Only on a match does plain shrink to the body; otherwise output() reports the whole
        // deciphered text.
        if (plain.substr(0, 16) == expected)
            plain = body;
        discard(plain);
    }
    std::string output() const { return plain; }
};

// Sign, then encipher the signature followed by the text.
struct MD5EncodeUnit {
    std::string text;
    std::string key;
    std::optional<aMD5> md5{};
    std::string cipher{};
    void operator()()
    {
        if (!md5)
            md5.emplace();
        // The signature covers key + text, and the enciphered string is that signature followed by
        // text.
        const std::string signature = md5->Signature(true, key + text, 16);
        cipher = md5->Encrypt(signature + text, key);
        discard(cipher);
    }
    std::string output() const { return cipher; }
};

// The timed loop over a unit with the 32-bit counter C.
template <typename Unit> std::int32_t longCountTest(ProgressGauge& gauge, const DateTime& duration, Unit& unit)
{
    std::int32_t count = 0;
    TimedLoop loop(gauge, duration);
    while (loop.beginRound()) {
        unit();
        // The count grows through addLong, so it stays a 32-bit value for the whole run.
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    return count;
}

// The timed loop over a unit with the 64-bit real counter N.
template <typename Unit> std::int32_t realCountTest(ProgressGauge& gauge, const DateTime& duration, Unit& unit)
{
    // A double counter is used here, and the result is converted with CLng of its absolute value.
    double counter = 0.0;
    TimedLoop loop(gauge, duration);
    while (loop.beginRound()) {
        unit();
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    return CLng(std::fabs(counter));
}

} // namespace

rTestsCrypt::rTestsCrypt() = default;
rTestsCrypt::~rTestsCrypt() = default;

// Created on first use and then shared by every Base64 and XOR unit of this suite for its whole
// life.
aCrypting& rTestsCrypt::crypting()
{
    if (!crypting_)
        crypting_ = std::make_unique<aCrypting>();
    return *crypting_;
}

auto rTestsCrypt::base64Decode(const std::string& text)
{
    // The lambda captures this and a copy of text, so the unit must not outlive the suite.
    return cipherUnit([this, text] { return crypting().DecodeBase64(text); });
}

auto rTestsCrypt::base64Encode(const std::string& text)
{
    return cipherUnit([this, text] { return crypting().EncodeBase64(text); });
}

auto rTestsCrypt::xorDeEncode(const std::string& text, const std::string& key)
{
    return cipherUnit([this, text, key] { return crypting().DeEnCryptXOR(text, key); });
}

void rTestsCrypt::GetResultBase64Decode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                        std::int32_t& Result)
{
    auto unit = base64Decode(strText);
    Result = longCountTest(Gauge, Duration, unit);
}

void rTestsCrypt::GetResultBase64Encode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                        std::int32_t& Result)
{
    auto unit = base64Encode(strText);
    Result = longCountTest(Gauge, Duration, unit);
}

void rTestsCrypt::GetResultRC4Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey,
                                     const DateTime& Duration, std::int32_t& Result)
{
    std::optional<std::vector<std::uint8_t>> file = rc4File(strPath);
    // When there is no file, Result is 0 and the timed loop never starts.
    if (!file) {
        Result = 0;
        return;
    }
    // The bytes are moved into the unit, so the file is read only once per test.
    RC4DecodeUnit unit{std::move(*file), strKey};
    // Both decode tests count with the double counter; the other five count with the 32-bit one.
    Result = realCountTest(Gauge, Duration, unit);
}

void rTestsCrypt::GetResultMD5Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey,
                                     const DateTime& Duration, std::int32_t& Result)
{
    std::optional<std::string> file = md5File(strPath);
    if (!file) {
        Result = 0;
        return;
    }
    MD5DecodeUnit unit{std::move(*file), strKey};
    Result = realCountTest(Gauge, Duration, unit);
}

void rTestsCrypt::GetResultMD5Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey,
                                     const DateTime& Duration, std::int32_t& Result)
{
    MD5EncodeUnit unit{strText, strKey};
    Result = longCountTest(Gauge, Duration, unit);
}

void rTestsCrypt::GetResultRC4Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey,
                                     const DateTime& Duration, std::int32_t& Result)
{
    RC4EncodeUnit unit{strText, strKey};
    Result = longCountTest(Gauge, Duration, unit);
}

void rTestsCrypt::GetResultXORDeEncode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey,
                                       const DateTime& Duration, std::int32_t& Result)
{
    auto unit = xorDeEncode(strText, strKey);
    Result = longCountTest(Gauge, Duration, unit);
}

std::unique_ptr<WorkUnit> rTestsCrypt::base64DecodeUnit(const std::string& strText)
{
    return makeWorkUnit(base64Decode(strText));
}
std::unique_ptr<WorkUnit> rTestsCrypt::base64EncodeUnit(const std::string& strText)
{
    return makeWorkUnit(base64Encode(strText));
}

std::unique_ptr<WorkUnit> rTestsCrypt::rc4DecodeUnit(const std::string& strPath, const std::string& strKey)
{
    std::optional<std::vector<std::uint8_t>> file = rc4File(strPath);
    // The result is null where the timed test would report 0, so callers must check it before
    // running it.
    return file ? makeWorkUnit(RC4DecodeUnit{std::move(*file), strKey}) : nullptr;
}

std::unique_ptr<WorkUnit> rTestsCrypt::md5DecodeUnit(const std::string& strPath, const std::string& strKey)
{
    std::optional<std::string> file = md5File(strPath);
    return file ? makeWorkUnit(MD5DecodeUnit{std::move(*file), strKey}) : nullptr;
}

std::unique_ptr<WorkUnit> rTestsCrypt::md5EncodeUnit(const std::string& strText, const std::string& strKey)
{
    return makeWorkUnit(MD5EncodeUnit{strText, strKey});
}
std::unique_ptr<WorkUnit> rTestsCrypt::rc4EncodeUnit(const std::string& strText, const std::string& strKey)
{
    return makeWorkUnit(RC4EncodeUnit{strText, strKey});
}
std::unique_ptr<WorkUnit> rTestsCrypt::xorDeEncodeUnit(const std::string& strText, const std::string& strKey)
{
    return makeWorkUnit(xorDeEncode(strText, strKey));
}

} // namespace velomark

namespace velomark {

// The static pieces are built once, and each call returns a fresh concatenation.
std::string rTestsCrypt::storedXORCipher()
{
    // A sentence enciphered with the crypt key; it deciphers to
    // "This stored String was converted into XOR Crytp Algorithm to check the
    // Darudovevorev for de/encryption, part 2 of 2 runs."
    static const std::string kHead = "fxn#\x0d"
                                     "sikGlt\x12"
                                     "Cs\x22"
                                     "Dnz$Bhc\x12"
                                     "sh>[eopPm0[~s\x3f"
                                     "\x0d"
                                     "XRV\x15"
                                     "JbKdwpllzkG`dZ}'$B ~lPj{\x12"
                                     "do5\x0d"
                                     "D|v@m\x7f"
                                     "Duq\x3f"
                                     "_ek$Sfb\x12"
                                     "tb\x7f"
                                     "Hn~vLyd[\x7f"
                                     "i|\x0d"
                                     "p|vA)";
    static const std::string kTail = "\x12"
                                     "\x7f"
                                     "ap\x1f"
                                     " oq[z>";
    // A double-quote character sits between kHead and kTail to complete the stored cipher text.
    return kHead + '"' + kTail;
}

} // namespace velomark
