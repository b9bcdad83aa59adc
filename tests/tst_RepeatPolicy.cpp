/*
 * Tests RepeatPolicy, which decides how many repeats of one measured call to make. Its constructor
 * takes the asked repeats, an announced duration per repeat and an optional time cap, and the
 * tests check the limits it derives, the errors it raises for bad arguments, and the reason it
 * gives for each decision. In a run, next() is asked before each repeat and after the last, and
 * record() is fed each repeat's rate and time in between. The decisions therefore depend on that
 * alternating order of calls.
 */
#include "stats/RepeatPolicy.h"
#include "support/ExpectError.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace velomark;

namespace {

using Seconds = RepeatPolicy::Seconds;

// In the tables, NaN stands for "the default cap".
double defaultCap()
{
    // A quiet NaN cannot be a real cap. It also compares unequal even to itself, which is why
    // capOf tests it with isnan rather than with ==.
    return std::numeric_limits<double>::quiet_NaN();
}

// Turns a table cell into the constructor's optional cap. NaN gives nullopt, so the policy derives
// its own cap. Any other value, including a negative or infinite one, is passed on for the policy
// to accept or refuse.
std::optional<Seconds> capOf(double cap)
{
    if (std::isnan(cap))
        return std::nullopt;
    return Seconds(cap);
}

// Maps each reason to the short word used in the run table's expected decisions. A value outside
// the listed enumerators gives "?", which can match no expected word.
QString nameOf(RepeatPolicy::Reason reason)
{
    switch (reason) {
    case RepeatPolicy::Reason::Asked: return "asked";
    case RepeatPolicy::Reason::Unsteady: return "unsteady";
    case RepeatPolicy::Reason::Steady: return "steady";
    case RepeatPolicy::Reason::MostRepeats: return "most";
    case RepeatPolicy::Reason::CapReached: return "cap";
    }
    return "?";
}

} // namespace

class TestRepeatPolicy : public QObject {
    Q_OBJECT
private slots:
    void modes()
    {
        // Precise mode asks for three repeats per call and classic mode for one.
        QCOMPARE(RepeatPolicy::kPreciseRepeats, 3);
        QCOMPARE(RepeatPolicy::kClassicRepeats, 1);
    }

    // What the user is shown before the run.
    void limits_data()
    {
        // Columns: the asked repeats, the cap in seconds (or NaN), then the cap, the most repeats
        // and their total time that the policy should report.
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("cap");
        QTest::addColumn<double>("expectedCap");
        QTest::addColumn<int>("mostRepeats");
        QTest::addColumn<double>("mostTime");
        // One-minute repeats throughout. The default cap is the time of 2N repeats.
        QTest::newRow("precise, default cap") << 3 << defaultCap() << 360.0 << 6 << 360.0;
        // Classic asks for 1, so 2N is 2 repeats of 60 s: the cap is 120 s and at most 2 repeats.
        QTest::newRow("classic, default cap") << 1 << defaultCap() << 120.0 << 2 << 120.0;
        // A 300 s cap holds five one-minute repeats, fewer than 2N = 6, so the most repeats drops
        // to 5.
        QTest::newRow("cap below 2N repeats") << 3 << 300.0 << 300.0 << 5 << 300.0;
        // 330 s would hold 5.5 repeats. Only whole repeats count, so the most is 5 taking 300 s,
        // while the cap itself stays at 330 s.
        QTest::newRow("cap between whole repeats") << 3 << 330.0 << 330.0 << 5 << 300.0;
        // 180 s is exactly 3 x 60 s, the smallest cap accepted (179 s is refused in invalid), so
        // the most repeats equals the asked 3.
        QTest::newRow("cap of the asked repeats only") << 3 << 180.0 << 180.0 << 3 << 180.0;
        // A cap beyond 2N repeats does not raise the most above 6; their 360 s stays well inside
        // the 1000 s cap.
        QTest::newRow("cap beyond 2N repeats") << 3 << 1000.0 << 1000.0 << 6 << 360.0;
    }
    // Every policy here announces 60 s per repeat, so in each row mostTime is mostRepeats x 60.
    // The last check holds the rule that the longest allowed run fits in the cap.
    void limits()
    {
        QFETCH(int, asked);
        QFETCH(double, cap);
        QFETCH(double, expectedCap);
        QFETCH(int, mostRepeats);
        QFETCH(double, mostTime);
        const RepeatPolicy policy(asked, Seconds(60), capOf(cap));
        QCOMPARE(policy.askedRepeats(), asked);
        // cap() returns a duration even when none was passed, so the default rows expect the
        // derived time of 2N repeats.
        QCOMPARE(policy.cap().count(), expectedCap);
        QCOMPARE(policy.mostRepeats(), mostRepeats);
        QCOMPARE(policy.mostTime().count(), mostTime);
        QVERIFY(policy.mostTime() <= policy.cap());
    }

    void invalid_data()
    {
        // Each row must make the constructor throw. The rows cover repeats outside
        // 1..kMaxAskedRepeats, durations that are zero, negative or infinite, and caps that are
        // negative, infinite or shorter than the asked repeats take.
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("cap");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("no repeats") << 0 << 60.0 << defaultCap();
        QTest::newRow("negative repeats") << -3 << 60.0 << defaultCap();
        QTest::newRow("too many repeats") << RepeatPolicy::kMaxAskedRepeats + 1 << 60.0 << defaultCap();
        QTest::newRow("zero duration") << 3 << 0.0 << defaultCap();
        QTest::newRow("negative duration") << 3 << -60.0 << defaultCap();
        QTest::newRow("infinite duration") << 3 << inf << defaultCap();
        // One second short of the 180 s that three 60 s repeats need.
        QTest::newRow("cap below the asked repeats") << 3 << 60.0 << 179.0;
        QTest::newRow("negative cap") << 1 << 60.0 << -1.0;
        QTest::newRow("infinite cap") << 3 << 60.0 << inf;
    }
    void invalid()
    {
        QFETCH(int, asked);
        QFETCH(double, duration);
        QFETCH(double, cap);
        // Construction must throw; reaching QFAIL means it returned normally. The error must carry
        // InvalidProcedureCall and a description with the policy's prefix.
        try {
            RepeatPolicy policy(asked, Seconds(duration), capOf(cap));
            QFAIL("no error was raised");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::InvalidProcedureCall);
            // e.what() is the failure message, so the actual text is shown when the prefix
            // differs.
            QVERIFY2(e.description().starts_with("Repeat policy: "), e.what());
        }
    }

    // A whole run of one call: the decision before each repeat and after the
    // last, with one-minute repeats that take `took` seconds each.
    void run_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("cap");
        QTest::addColumn<double>("took");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<QStringList>("decisions");
        // Alternating 100 and 150 never settles: {100, 150, 100} has mean 116.7, sd 28.9 and CV
        // 24.7%, far above 3%. Rows using it can only end at a limit.
        const QList<double> neverSteady{100, 150, 100, 150, 100, 150, 100, 150};
        // {100, 101, 100}: sd 0.577, CV 0.6%.
        QTest::newRow("steady after the asked repeats") << 3 << defaultCap() << 60.0 << QList<double>{100, 101, 100}
                                                        << QStringList{"asked", "asked", "asked", "steady"};
        // {100, 106, 100}: mean 102, sd sqrt(12) = 3.46, CV 3.4%: one more.
        // {100, 106, 100, 100}: mean 101.5, sd sqrt(27 / 3) = 3, CV 2.96%: enough.
        QTest::newRow("steady after one more") << 3 << defaultCap() << 60.0 << QList<double>{100, 106, 100, 100}
                                               << QStringList{"asked", "asked", "asked", "unsteady", "steady"};
        // {97, 100, 103}: sd exactly 3, mean 100: a CV of exactly 3% is not above it.
        QTest::newRow("CV of exactly 3%") << 3 << defaultCap() << 60.0 << QList<double>{97, 100, 103}
                                          << QStringList{"asked", "asked", "asked", "steady"};
        // With the default cap the most is 2N = 6: three asked, three unsteady, then a seventh
        // decision that refuses. That makes seven decisions for six repeats.
        QTest::newRow("never steady: twice the asked")
            << 3 << defaultCap() << 60.0 << neverSteady
            << QStringList{"asked", "asked", "asked", "unsteady", "unsteady", "unsteady", "most"};
        // A 330 s cap allows five repeats (as in limits), so only two unsteady extras come before
        // "most".
        QTest::newRow("never steady: as many as the cap holds")
            << 3 << 330.0 << 60.0 << neverSteady
            << QStringList{"asked", "asked", "asked", "unsteady", "unsteady", "most"};
        // Classic: one value has no spread, so nothing is added.
        QTest::newRow("classic") << 1 << defaultCap() << 60.0 << QList<double>{100} << QStringList{"asked", "steady"};
        // Two asked repeats give a most of 4. {100, 150} is unsteady, so two extras are added
        // before the limit.
        QTest::newRow("classic, two asked, unsteady") << 2 << defaultCap() << 60.0 << neverSteady
                                                      << QStringList{"asked", "asked", "unsteady", "unsteady", "most"};
        // All rates 0: no coefficient of variation, more repeats tell nothing.
        QTest::newRow("zero rates") << 3 << defaultCap() << 60.0 << QList<double>{0, 0, 0}
                                    << QStringList{"asked", "asked", "asked", "steady"};
        // Repeats of 70 s against a 360 s cap: after five (350 s) a sixth could end at 420 s.
        QTest::newRow("slow repeats stop at the cap")
            << 3 << defaultCap() << 70.0 << neverSteady
            << QStringList{"asked", "asked", "asked", "unsteady", "unsteady", "cap"};
        // The cap wins even over asked repeats: 2 x 61 s + 61 s would pass 180 s.
        QTest::newRow("overrunning asked repeats stop at the cap")
            << 3 << 180.0 << 61.0 << neverSteady << QStringList{"asked", "asked", "cap"};
        // Faster than announced: the announced duration still counts for the next one.
        QTest::newRow("fast repeats keep to the most repeats")
            << 3 << defaultCap() << 30.0 << neverSteady
            << QStringList{"asked", "asked", "asked", "unsteady", "unsteady", "unsteady", "most"};
    }
    // Drives the policy as a caller would. Each recorded repeat reports `took` seconds while the
    // policy was told 60 s, which is what lets the slow, overrunning and fast rows differ.
    void run()
    {
        QFETCH(int, asked);
        QFETCH(double, cap);
        QFETCH(double, took);
        QFETCH(QList<double>, rates);
        QFETCH(QStringList, decisions);
        RepeatPolicy policy(asked, Seconds(60), capOf(cap));
        QStringList seen;
        for (;;) {
            const auto decision = policy.next();
            seen << nameOf(decision.reason);
            // The size check keeps rates[] in range if the policy asks for more repeats than the
            // row lists.
            if (!decision.another || policy.repeats() >= rates.size())
                break;
            // repeats() still counts only the repeats recorded so far, so it indexes the rate of
            // the repeat just made.
            policy.record(rates[policy.repeats()], Seconds(took));
        }
        QCOMPARE(seen, decisions);
        // One decision per recorded repeat plus the final refusal. The checks that follow hold for
        // every row: the run never passes the most repeats or the cap, and the statistics hold one
        // sample per repeat.
        QCOMPARE(policy.repeats(), static_cast<int>(decisions.size()) - 1);
        QVERIFY(policy.repeats() <= policy.mostRepeats());
        // elapsed() adds up the recorded `took` times. In the overrunning row this is 2 x 61 = 122
        // s, inside 180 s.
        QVERIFY(policy.elapsed() <= policy.cap());
        QCOMPARE(policy.statistics().count(), static_cast<std::size_t>(policy.repeats()));
    }

    void recordInvalid_data()
    {
        // record() must refuse a NaN, negative or infinite rate and a negative or NaN time. A zero
        // rate is accepted, as the zero-rates row in run shows.
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("took");
        QTest::newRow("NaN rate") << std::nan("") << 60.0;
        QTest::newRow("negative rate") << -1.0 << 60.0;
        QTest::newRow("infinite rate") << std::numeric_limits<double>::infinity() << 60.0;
        QTest::newRow("negative time") << 100.0 << -1.0;
        QTest::newRow("NaN time") << 100.0 << std::nan("");
    }
    void recordInvalid()
    {
        QFETCH(double, rate);
        QFETCH(double, took);
        // No cap is passed, so the policy uses its derived default.
        RepeatPolicy policy(3, Seconds(60));
        try {
            policy.record(rate, Seconds(took));
            QFAIL("no error was raised");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::InvalidProcedureCall);
        }
        // Nothing was counted.
        QCOMPARE(policy.repeats(), 0);
        QCOMPARE(policy.elapsed().count(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestRepeatPolicy)
#include "tst_RepeatPolicy.moc"
