#include "runtime/RandomGenerator.h"
#include "support/FakeClock.h"

#include <QtTest>

#include <bit>

using velomark::RandomGenerator;

namespace {
QString printedSingle(float value)
{
    return QString::number(static_cast<double>(value), 'g', 7);
}
} // namespace

class TestRandomGenerator : public QObject {
    Q_OBJECT
private slots:
    // The classic runtime's first draws of a fresh process, as it prints
    // single-precision values (seven significant digits), and the exact
    // states behind them.
    void freshProcessSequence()
    {
        RandomGenerator g;
        const std::pair<const char*, std::uint32_t> expected[] = {
            {"0.7055475", 11837123}, {"0.533424", 8949370}, {"0.5795186", 9722709},
            {"0.2895625", 4858052},  {"0.301948", 5065847},
        };
        for (const auto& [printed, state] : expected) {
            const float drawn = g.draw();
            QCOMPARE(printedSingle(drawn), QString(printed));
            QCOMPARE(g.state(), state);
            QCOMPARE(drawn, static_cast<float>(state) / 16777216.0f);
        }
    }

    void negativeArgumentReseeds()
    {
        RandomGenerator g;
        QCOMPARE(printedSingle(g.draw(-1.0f)), QString("0.224007"));
        // The same seed always gives the same sequence, whatever came before.
        RandomGenerator other;
        other.draw();
        other.draw();
        QCOMPARE(printedSingle(other.draw(-1.0f)), QString("0.224007"));
        QCOMPARE(other.draw(), g.draw());
    }

    void zeroRepeatsPositiveSteps()
    {
        RandomGenerator g;
        QCOMPARE(g.draw(0.0f), 327680.0f / 16777216.0f); // the initial state, not stepped
        const float first = g.draw(5.0f);
        QCOMPARE(printedSingle(first), QString("0.7055475"));
        QCOMPARE(g.draw(0.0f), first);
        QCOMPARE(g.draw(0.0f), first);
        QCOMPARE(printedSingle(g.draw()), QString("0.533424"));
    }

    // Reseeding keeps the low byte and folds the timer's bits into the rest.
    void randomizeFromTimer()
    {
        RandomGenerator g;
        g.setState(0x123456);
        const float timer = 45296.5f; // 12:34:56.5
        const std::uint32_t b = std::bit_cast<std::uint32_t>(timer);
        g.randomize(timer);
        QCOMPARE(g.state(), ((((b & 0xFFFFu) ^ (b >> 16)) << 8) | 0x56u) & 0xFFFFFFu);
    }

    void processGeneratorReadsTheClock()
    {
        velomark::testing::FakeClock clock(velomark::DateTime::fromParts(2026, 12, 12, 12, 34, 56));
        auto& g = velomark::processRandom();
        const std::uint32_t before = g.state();
        velomark::Randomize();
        const std::uint32_t b = std::bit_cast<std::uint32_t>(45296.0f);
        QCOMPARE(g.state(), ((((b & 0xFFFFu) ^ (b >> 16)) << 8) | (before & 0xFFu)) & 0xFFFFFFu);
    }
};

QTEST_GUILESS_MAIN(TestRandomGenerator)
#include "tst_RandomGenerator.moc"
