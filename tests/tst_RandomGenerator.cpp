#include "runtime/RandomGenerator.h"

#include <QtTest>

using velomark::RandomGenerator;

class TestRandomGenerator : public QObject {
    Q_OBJECT
private slots:
    void freshProcessSequence()
    {
        RandomGenerator g;
        // The classic runtime's first five draws of a fresh process.
        QCOMPARE(g.draw(), 0.7055475f);
        QCOMPARE(g.draw(), 0.533424f);
        QCOMPARE(g.draw(), 0.5795186f);
        QCOMPARE(g.draw(), 0.2895625f);
        QCOMPARE(g.draw(), 0.301948f);
    }
    void negativeArgumentReseeds()
    {
        RandomGenerator g;
        QCOMPARE(g.draw(-1.0f), 0.224007f);
    }
};

QTEST_GUILESS_MAIN(TestRandomGenerator)
#include "tst_RandomGenerator.moc"
