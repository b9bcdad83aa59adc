// Numeric conversions, time values, text functions and errors of the runtime layer.

#include "runtime/Conversions.h"
#include "runtime/DateTime.h"
#include "runtime/RuntimeError.h"
#include "runtime/SystemClock.h"
#include "runtime/Text.h"

#include <QtTest>

#include <ctime>
#include <limits>

using namespace velomark;

class TestRuntime : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the expected result of both CLng and CInt. An exact half goes to the even
    // neighbour, so 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4, while 2.5000001 is past the half
    // and gives 3. The last two rows sit at the 16-bit ends and must still convert: -32768.5 goes
    // to the even -32768.
    void roundingConversions_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("asLong");
        QTest::addColumn<int>("asInteger");
        QTest::newRow("half down to even") << 2.5 << 2 << 2;
        QTest::newRow("half up to even") << 3.5 << 4 << 4;
        QTest::newRow("negative half") << -2.5 << -2 << -2;
        QTest::newRow("negative half odd") << -3.5 << -4 << -4;
        QTest::newRow("above half") << 2.5000001 << 3 << 3;
        QTest::newRow("below half") << -0.4999 << 0 << 0;
        QTest::newRow("integer max") << 32767.4 << 32767 << 32767;
        QTest::newRow("integer min") << -32768.5 << -32768 << -32768;
    }
    void roundingConversions()
    {
        QFETCH(double, value);
        QFETCH(int, asLong);
        QFETCH(int, asInteger);
        QCOMPARE(CLng(value), asLong);
        // QCOMPARE needs both sides of one type, so the result of CInt is cast to int before it is
        // compared.
        QCOMPARE(static_cast<int>(CInt(value)), asInteger);
    }

    // toLong chooses CLng (32-bit range) or CInt (16-bit range). Each finite value lies just
    // outside its range once rounded, e.g. -32768.6 rounds to -32769. NaN and infinity round to no
    // integer, and they must raise the same error.
    void overflowRaisesError6_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("toLong");
        QTest::newRow("long above") << 2147483647.5 << true; // rounds to 2^31
        QTest::newRow("long below") << -2147483648.6 << true;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << true;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << true;
        QTest::newRow("integer above") << 32767.5 << false; // rounds to 32768
        QTest::newRow("integer below") << -32768.6 << false;
    }
    // The conversion's result is thrown away: only the RuntimeError counts. Reaching QFAIL means
    // the value was converted without an error.
    void overflowRaisesError6()
    {
        QFETCH(double, value);
        QFETCH(bool, toLong);
        try {
            if (toLong)
                CLng(value);
            else
                CInt(value);
            QFAIL("no error raised");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), 6);
            QCOMPARE(e.description(), std::string("Overflow"));
        }
    }

    // A fraction below the half rounds back inside the 32-bit range at both ends, so -2147483648.4
    // gives the minimum. addLong raises on a sum one past the maximum but returns the maximum
    // itself.
    void longEdgesConvert()
    {
        QCOMPARE(CLng(2147483647.4), 2147483647);
        QCOMPARE(CLng(-2147483648.4), std::numeric_limits<std::int32_t>::min());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, addLong(2147483647, 1));
        QCOMPARE(addLong(2147483646, 1), 2147483647);
    }

    // Int rounds toward minus infinity and Fix toward zero, so the two differ only for a negative
    // value with a fraction: -2.3 gives -3 and -2.
    void intAndFix_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("intValue");
        QTest::addColumn<double>("fixValue");
        QTest::newRow("positive") << 2.7 << 2.0 << 2.0;
        QTest::newRow("negative") << -2.3 << -3.0 << -2.0;
        QTest::newRow("whole negative") << -2.0 << -2.0 << -2.0;
    }
    void intAndFix()
    {
        QFETCH(double, value);
        QFETCH(double, intValue);
        QFETCH(double, fixValue);
        QCOMPARE(Int(value), intValue);
        QCOMPARE(Fix(value), fixValue);
    }

    void timeValues()
    {
        QCOMPARE(DateTime::timeSerial(0, 31, 0).formatHms(), std::string("00:31:00"));
        // Hours past 24 wrap into the time of day, so 25:00:01 shows as 01:00:01.
        QCOMPARE(DateTime::timeSerial(25, 0, 1).formatHms(), std::string("01:00:01"));
        // A negative value shows the absolute time of day.
        QCOMPARE((DateTime::timeSerial(0, 1, 0) - DateTime::timeSerial(0, 1, 5)).formatHms(), std::string("00:00:05"));
        // Sixty one-second steps make exactly one minute.
        DateTime elapsed;
        // 1860 one-second steps are 31 minutes, so the difference below must format as zero, with
        // no error summed up over the additions.
        for (int i = 0; i < 1860; ++i)
            elapsed = elapsed + DateTime::timeSerial(0, 0, 1);
        QCOMPARE((DateTime::timeSerial(0, 31, 0) - elapsed).formatHms(), std::string("00:00:00"));
        const DateTime d = DateTime::fromParts(2026, 12, 12, 13, 14, 15);
        QCOMPARE(d.hour(), 13);
        QCOMPARE(d.minute(), 14);
        QCOMPARE(d.second(), 15);
        QCOMPARE(static_cast<std::int64_t>(d.days()), 46368); // days since 1899-12-30
        // At midnight of the day the count starts from, the day count is exactly zero.
        QCOMPARE(DateTime::fromParts(1899, 12, 30, 0, 0, 0).days(), 0.0);
    }

    // The system clock reports local time in whole seconds.
    void systemClockIsLocalTime()
    {
        SystemClock clock;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::int64_t expected = DateTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                          local.tm_hour, local.tm_min, local.tm_sec)
                                          .totalSeconds();
        const std::int64_t read = clock.nowSeconds();
        // The expected value comes from the C library's local time before the clock is read, so
        // the clock may equal it or be up to two seconds later. A clock reading in UTC would fall
        // outside this window wherever the local offset is not zero.
        QVERIFY(read >= expected && read <= expected + 2);
        // timer() must stay within one day of seconds, from 0 up to but not including 86400.
        QVERIFY(clock.timer() >= 0.0 && clock.timer() < 86400.0);
    }

    void textFunctions()
    {
        QCOMPARE(Trim("  a b  "), std::string("a b"));
        QCOMPARE(Trim("\ta "), std::string("\ta")); // only blanks are trimmed
        // A string of blanks only trims to empty.
        QCOMPARE(Trim("   "), std::string());
        QCOMPARE(UCase("http/1.0 \xe4\xf6\xfc\xff\x9a"), std::string("HTTP/1.0 \xc4\xd6\xdc\x9f\x8a"));
        QCOMPARE(UCase("\xf7\xdf"), std::string("\xf7\xdf")); // division sign and sharp s stay
        // A count longer than the text returns the whole text, not an error.
        QCOMPARE(Right("abc", 5), std::string("abc"));
        QCOMPARE(Right("abc", 2), std::string("bc"));
        // Mid counts from 1: position 10 is the first digit of 505. A start on the last character
        // or past the end gives the rest or nothing.
        QCOMPARE(Mid("HTTP/1.0 505 X", 10, 3), std::string("505"));
        QCOMPARE(Mid("abc", 3, 5), std::string("c"));
        QCOMPARE(Mid("abc", 4, 1), std::string());
        // InStr returns a 1-based position, 0 when the text is not found, and it compares case by
        // case, so lower-case "http/" does not match.
        QCOMPARE(InStr("xHTTP/", "HTTP/"), std::size_t(2));
        QCOMPARE(InStr("http/", "HTTP/"), std::size_t(0));
    }

    void codePage()
    {
        // Builds all 256 byte values in order. Appending char by char keeps the embedded zero byte
        // in the std::string.
        const std::string all = [] {
            std::string s;
            for (int c = 0; c < 256; ++c)
                s += static_cast<char>(c);
            return s;
        }();
        // Every byte survives the round trip, so the code-page conversion loses nothing in either
        // direction for any single byte.
        QCOMPARE(utf8ToCp1252(cp1252ToUtf8(all)), all);
        QCOMPARE(cp1252ToUtf8("\x80\xe4"), std::string("\xe2\x82\xac\xc3\xa4")); // euro sign, a umlaut
        QCOMPARE(utf8ToCp1252("\xe2\x82\xac \xc3\xa4 \xe4\xb8\xad \xff"), std::string("\x80 \xe4 ? ?"));
    }

    void errors()
    {
        // fromNumber fills in the source and the description from the error number alone.
        const auto e = RuntimeError::fromNumber(err::SubscriptOutOfRange);
        QCOMPARE(e.number(), 9);
        QCOMPARE(e.source(), std::string("Velomark"));
        QCOMPARE(e.description(), std::string("Subscript out of range"));
        QCOMPARE(err::ObjectErrorBase, static_cast<std::int32_t>(-2147221504));
        const std::pair<int, const char*> standard[] = {
            {5, "Invalid procedure call or argument"},
            {6, "Overflow"},
            {7, "Out of memory"},
            {11, "Division by zero"},
            {13, "Type mismatch"},
            {52, "Bad file name or number"},
            {53, "File not found"},
            {75, "Path/File access error"},
        };
        // standardDescription must map each listed number to its fixed text.
        for (const auto& [number, text] : standard)
            QCOMPARE(RuntimeError::standardDescription(number), std::string(text));
    }
};

QTEST_GUILESS_MAIN(TestRuntime)
#include "tst_Runtime.moc"
