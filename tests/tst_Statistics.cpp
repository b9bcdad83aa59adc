#include "stats/Statistics.h"
#include "support/ExpectError.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace velomark;

namespace {

// In the tables, NaN stands for "absent".
double absent()
{
    return std::numeric_limits<double>::quiet_NaN();
}

std::vector<double> toVector(const QList<double>& values)
{
    return {values.begin(), values.end()};
}

void compareOptional(const std::optional<double>& actual, double expected, const char* what)
{
    if (std::isnan(expected)) {
        QVERIFY2(!actual, what);
        return;
    }
    QVERIFY2(actual.has_value(), what);
    if (std::fabs(*actual - expected) > 1e-5 * std::max(1.0, std::fabs(expected)))
        QFAIL(qPrintable(QString("%1: %2 instead of %3").arg(what).arg(*actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    // Every field of known samples; expected values worked by hand from the
    // definitions, with t quantiles from the standard table of Student's t.
    void knownSamples_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("median");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("sd");
        QTest::addColumn<double>("cv");
        QTest::addColumn<double>("ciLow");
        QTest::addColumn<double>("ciHigh");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("outliers");

        QTest::newRow("empty") << QList<double>{} << absent() << absent() << absent() << absent() << absent()
                               << absent() << absent() << absent() << 0;
        // One value: a centre but no spread and no interval.
        QTest::newRow("one") << QList<double>{42} << 42.0 << 42.0 << absent() << absent() << absent() << absent()
                             << 42.0 << 42.0 << 0;
        // Deviations -5, +5: sd = sqrt(50 / 1) = 7.0710678; t(0.975, 1) = 12.706205;
        // half width = 12.706205 x 7.0710678 / sqrt(2) = 63.531024.
        QTest::newRow("two") << QList<double>{20, 10} << 15.0 << 15.0 << 7.0710678 << 0.47140452 << -48.531024
                             << 78.531024 << 10.0 << 20.0 << 0;
        // Deviations -2, 0, 1, -1, 2: sum of squares 10, sd = sqrt(10 / 4) = 1.5811388;
        // t(0.975, 4) = 2.776445; half width = 2.776445 x 1.5811388 / sqrt(5) = 1.963243.
        QTest::newRow("five") << QList<double>{98, 100, 101, 99, 102} << 100.0 << 100.0 << 1.5811388 << 0.015811388
                              << 98.036757 << 101.963243 << 98.0 << 102.0 << 0;
        // The textbook sample whose population deviation is 2: sum of squares 32,
        // sd = sqrt(32 / 7) = 2.1380899; t(0.975, 7) = 2.364624; half width =
        // 2.364624 x 2.1380899 / sqrt(8) = 1.787493; even count: median (4 + 5) / 2.
        // MAD 0.5 (deviations 2.5, 0.5 x5, 2.5, 4.5): 9 scores 0.6745 x 4.5 / 0.5 = 6.07.
        QTest::newRow("eight") << QList<double>{2, 4, 4, 4, 5, 5, 7, 9} << 4.5 << 5.0 << 2.1380899 << 0.42761799
                               << 3.212507 << 6.787493 << 2.0 << 9.0 << 1;
        // No spread: sd 0, an interval of no width.
        QTest::newRow("all equal") << QList<double>{5, 5, 5} << 5.0 << 5.0 << 0.0 << 0.0 << 5.0 << 5.0 << 5.0 << 5.0
                                   << 0;
        // A mean of 0 has no coefficient of variation (it would divide by 0).
        // sd = sqrt(2 / 1); half width = 12.706205 x sqrt(2) / sqrt(2).
        QTest::newRow("mean zero") << QList<double>{-1, 1} << 0.0 << 0.0 << 1.4142136 << absent() << -12.706205
                                   << 12.706205 << -1.0 << 1.0 << 0;
    }
    void knownSamples()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, median);
        QFETCH(double, mean);
        QFETCH(double, sd);
        QFETCH(double, cv);
        QFETCH(double, ciLow);
        QFETCH(double, ciHigh);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, outliers);
        const std::vector<double> sample = toVector(values);
        const Statistics s(sample);
        QCOMPARE(s.count(), sample.size());
        QVERIFY(s.values() == sample); // sample order kept
        compareOptional(s.median(), median, "median");
        compareOptional(s.mean(), mean, "mean");
        compareOptional(s.standardDeviation(), sd, "standard deviation");
        compareOptional(s.coefficientOfVariation(), cv, "coefficient of variation");
        const auto interval = s.confidenceInterval95();
        compareOptional(interval ? std::optional(interval->low) : std::nullopt, ciLow, "interval low");
        compareOptional(interval ? std::optional(interval->high) : std::nullopt, ciHigh, "interval high");
        compareOptional(s.minimum(), minimum, "minimum");
        compareOptional(s.maximum(), maximum, "maximum");
        QCOMPARE(s.outlierCount(), static_cast<std::size_t>(outliers));
    }

    // The 0.975 quantiles of Student's t, from the standard table (six
    // decimals); a million degrees of freedom is the normal's 1.959964.
    void tQuantile_data()
    {
        QTest::addColumn<int>("df");
        QTest::addColumn<double>("expected");
        QTest::newRow("1") << 1 << 12.706205;
        QTest::newRow("2") << 2 << 4.302653;
        QTest::newRow("3") << 3 << 3.182446;
        QTest::newRow("4") << 4 << 2.776445;
        QTest::newRow("5") << 5 << 2.570582;
        QTest::newRow("10") << 10 << 2.228139;
        QTest::newRow("30") << 30 << 2.042272;
        QTest::newRow("120") << 120 << 1.979930;
        QTest::newRow("1000000") << 1000000 << 1.959966;
    }
    void tQuantile()
    {
        QFETCH(int, df);
        QFETCH(double, expected);
        const double t = Statistics::tQuantile975(df);
        QVERIFY2(std::fabs(t - expected) < 2e-6, qPrintable(QString::number(t, 'f', 8)));
    }

    void tQuantileNeedsOneDegree()
    {
        testing::expectError([] { Statistics::tQuantile975(0); }, err::InvalidProcedureCall, kRuntimeErrorSource,
                             "Student's t needs at least 1 degree of freedom, not 0");
    }

    // Modified z-score 0.6745 x (x - median) / MAD; flagged above 3.5.
    void outliers_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("outliers");
        QTest::addColumn<int>("probe");
        QTest::addColumn<double>("probeScore");
        // Median 12; deviations 2, 38, 1, 0, 1: MAD 1; 50 scores 0.6745 x 38.
        QTest::newRow("high, in the middle of the sample")
            << QList<double>{10, 50, 11, 12, 13} << QList<int>{1} << 1 << 25.631;
        QTest::newRow("low") << QList<double>{100, 101, 102, 103, 1} << QList<int>{4} << 4 << -67.45;
        // Median 10, MAD 1: 0.6745 x 5.18 = 3.49391 stays, 0.6745 x 5.2 = 3.5074 goes.
        QTest::newRow("just under the limit") << QList<double>{8, 9, 10, 11, 15.18} << QList<int>{} << 4 << 3.49391;
        QTest::newRow("just over the limit") << QList<double>{8, 9, 10, 11, 15.2} << QList<int>{4} << 4 << 3.5074;
        // MAD 0 (most values equal): the mean absolute deviation from the median
        // takes its place. Deviations 0, 0, 0, 0, 10: mean 2; 10 / (1.253314 x 2) = 3.98942.
        QTest::newRow("MAD 0, fallback flags") << QList<double>{10, 10, 10, 10, 20} << QList<int>{4} << 4 << 3.98942;
        // Deviations 0, 0, 0, 10: mean 2.5; 10 / (1.253314 x 2.5) = 3.19154: a MAD
        // of 0 taken at its word would have flagged it (any difference / 0).
        QTest::newRow("MAD 0, fallback keeps") << QList<double>{10, 10, 20, 10} << QList<int>{} << 2 << 3.19154;
        QTest::newRow("all equal") << QList<double>{7, 7, 7} << QList<int>{} << 0 << 0.0;
        // Two values are each one MAD from their median: +-0.6745.
        QTest::newRow("two") << QList<double>{1, 100} << QList<int>{} << 1 << 0.6745;
        QTest::newRow("one") << QList<double>{5} << QList<int>{} << 0 << 0.0;
    }
    void outliers()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, outliers);
        QFETCH(int, probe);
        QFETCH(double, probeScore);
        const Statistics s(toVector(values));
        QList<int> flagged;
        for (std::size_t i = 0; i < s.count(); ++i)
            if (s.isOutlier(i))
                flagged << static_cast<int>(i);
        QCOMPARE(flagged, outliers);
        QCOMPARE(s.outlierCount(), static_cast<std::size_t>(outliers.size()));
        QVERIFY2(std::fabs(s.modifiedZScore(static_cast<std::size_t>(probe)) - probeScore) < 1e-4,
                 qPrintable(QString::number(s.modifiedZScore(static_cast<std::size_t>(probe)), 'f', 6)));
    }

    void scoreOutsideTheSample()
    {
        const std::vector<double> none;
        testing::expectRuntimeError([&] { Statistics(none).modifiedZScore(0); }, err::SubscriptOutOfRange);
        const std::vector<double> two{1, 2};
        testing::expectRuntimeError([&] { Statistics(two).isOutlier(2); }, err::SubscriptOutOfRange);
    }

    void valueNotFinite_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("description");
        QTest::newRow("NaN") << QList<double>{1, std::nan("")}
                             << "Statistics: value 2 of the sample is not a finite number";
        QTest::newRow("infinity") << QList<double>{std::numeric_limits<double>::infinity(), 1, 2}
                                  << "Statistics: value 1 of the sample is not a finite number";
    }
    void valueNotFinite()
    {
        QFETCH(QList<double>, values);
        QFETCH(QString, description);
        const std::vector<double> sample = toVector(values);
        testing::expectError([&] { Statistics{sample}; }, err::InvalidProcedureCall, kRuntimeErrorSource,
                             description.toStdString());
    }

    // Rates near the top of the double range: the mean does not overflow.
    void hugeValues()
    {
        const std::vector<double> sample{1e308, 1.2e308, 1.4e308};
        const Statistics s(sample);
        QVERIFY(s.mean().has_value());
        QVERIFY(std::fabs(*s.mean() / 1.2e308 - 1.0) < 1e-12);
        QCOMPARE(*s.median(), 1.2e308);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_Statistics.moc"
