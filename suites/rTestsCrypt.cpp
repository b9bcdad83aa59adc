#include "suites/rTestsCrypt.h"

#include "algorithms/aCrypting.h"
#include "algorithms/aMD5.h"
#include "algorithms/aRC4.h"
#include "platform/FileSystem.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/Text.h"
#include "suites/TimedLoop.h"

#include <cmath>
#include <optional>
#include <vector>

namespace velomark {

rTestsCrypt::rTestsCrypt() = default;
rTestsCrypt::~rTestsCrypt() = default;

aCrypting& rTestsCrypt::crypting()
{
    if (!crypting_)
        crypting_ = std::make_unique<aCrypting>();
    return *crypting_;
}

void rTestsCrypt::GetResultBase64Decode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        const std::string output = crypting().DecodeBase64(strText);
        discard(output);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsCrypt::GetResultBase64Encode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        const std::string output = crypting().EncodeBase64(strText);
        discard(output);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsCrypt::GetResultRC4Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey, const DateTime& Duration, std::int32_t& Result)
{
    if (!FileSystem::FileExists(strPath)) {
        Result = 0;
        return;
    }
    const std::vector<std::uint8_t> file = FileSystem::ReadAllBytes(strPath);
    // An empty file has nothing to decipher: report 0 as for a missing one.
    if (file.empty()) {
        Result = 0;
        return;
    }
    std::optional<aRC4> rc4;
    std::vector<std::uint8_t> work;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!rc4)
            rc4.emplace();
        work = file;
        rc4->RC4(work, strKey);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsCrypt::GetResultMD5Decode(ProgressGauge& Gauge, const std::string& strPath, const std::string& strKey, const DateTime& Duration, std::int32_t& Result)
{
    if (!FileSystem::FileExists(strPath)) {
        Result = 0;
        return;
    }
    const std::string file = FileSystem::ReadAllText(strPath);
    std::optional<aMD5> md5;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!md5)
            md5.emplace();
        std::string plain = md5->Decrypt(file, strKey);
        const std::string body = Mid(plain, 17, plain.size());
        const std::string expected = md5->Signature(true, strKey + body, 16);
        if (plain.substr(0, 16) == expected)
            plain = body;
        discard(plain);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsCrypt::GetResultMD5Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey, const DateTime& Duration, std::int32_t& Result)
{
    std::optional<aMD5> md5;
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!md5)
            md5.emplace();
        const std::string signature = md5->Signature(true, strKey + strText, 16);
        const std::string cipher = md5->Encrypt(signature + strText, strKey);
        discard(cipher);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsCrypt::GetResultRC4Encode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey, const DateTime& Duration, std::int32_t& Result)
{
    std::optional<aRC4> rc4;
    std::vector<std::uint8_t> work;
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!rc4)
            rc4.emplace();
        work = toCodeUnitBytes(strText);
        rc4->RC4(work, strKey);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsCrypt::GetResultXORDeEncode(ProgressGauge& Gauge, const std::string& strText, const std::string& strKey, const DateTime& Duration, std::int32_t& Result)
{
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        const std::string output = crypting().DeEnCryptXOR(strText, strKey);
        discard(output);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

} // namespace velomark

namespace velomark {

std::string rTestsCrypt::storedXORCipher()
{
    // A sentence enciphered with the crypt key; it deciphers to
    // "This stored String was converted into XOR Crytp Algorithm to check the
    // Darudovevorev for de/encryption, part 2 of 2 runs."
    static const std::string kHead = "fxn#\x0d""sikGlt\x12""Cs\x22""Dnz$Bhc\x12""sh>[eopPm0[~s\x3f""\x0d""XRV\x15"
                                     "JbKdwpllzkG`dZ}'$B ~lPj{\x12""do5\x0d""D|v@m\x7f""Duq\x3f""_ek$Sfb\x12""tb\x7f"
                                     "Hn~vLyd[\x7f""i|\x0d""p|vA)";
    static const std::string kTail = "\x12""\x7f""ap\x1f"" oq[z>";
    return kHead + '"' + kTail;
}

} // namespace velomark
