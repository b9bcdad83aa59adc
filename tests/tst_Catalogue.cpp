/*
 * Checks the fixed catalogue of rows against hard-coded figures: 31 rows split into 22 tests, 5
 * categories and 4 spacers carrying 31 calls in all. Each selection's selector must agree with a
 * count made by walking the test rows through belongsTo, and its run time must format as HH:MM:SS.
 * The initial time and result cells are checked per row kind, and a key outside the catalogue must
 * find nothing. Each data-driven slot has a matching "_data" slot that declares columns and rows;
 * Qt Test runs the slot once per row and QFETCH reads that row's values.
 */
#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"

#include <QtTest>

using namespace velomark;

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void shape()
    {
        const auto rows = Catalogue::rows();
        // The expected count is written as std::size_t so that QCOMPARE compares two values of the
        // same type.
        QCOMPARE(rows.size(), std::size_t(31));
        int tests = 0, categories = 0, spacers = 0, calls = 0;
        for (const auto& row : rows) {
            // Each comparison yields a bool that adds 1 to exactly one of the three kind counters.
            tests += row.kind == RowKind::Test;
            categories += row.kind == RowKind::Category;
            spacers += row.kind == RowKind::Spacer;
            calls += row.calls;
            // Spacer rows are exempt from the text check; every other kind must name an entry of
            // the string table.
            if (row.kind != RowKind::Spacer)
                QVERIFY(StringTable::contains(row.textId));
            // Only the first row.calls entries of procedures are checked, so unused trailing slots
            // may stay empty.
            for (int i = 0; i < row.calls; ++i)
                QVERIFY(!row.procedures[static_cast<std::size_t>(i)].empty());
        }
        QCOMPARE(tests, 22);
        QCOMPARE(categories, 5);
        QCOMPARE(spacers, 4);
        // This total equals the 31 calls of the "all" selection below.
        QCOMPARE(calls, 31);
        // Fixed keys at index 3 and at the last index, 30, pin the order of the rows as well as
        // their number.
        QCOMPARE(rows[3].key, std::string_view("SPACE0"));
        QCOMPARE(rows[30].key, std::string_view("VBRANDOM"));
    }

    // Each selection's calls and run time agree with the rows it covers.
    void selectors_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("runTime");
        QTest::addColumn<int>("tests");
        // Each call takes one minute of run time: 31 calls give 00:31:00 and compress's 4 calls
        // give 00:04:00.
        QTest::newRow("all") << int(Selection::All) << 31 << "00:31:00" << 22;
        QTest::newRow("compress") << int(Selection::Compress) << 4 << "00:04:00" << 2;
        QTest::newRow("convert") << int(Selection::Convert) << 6 << "00:06:00" << 3;
        QTest::newRow("crypt") << int(Selection::Crypt) << 8 << "00:08:00" << 4;
        // Math and vb have one call per test (6 and 6, 7 and 7), while compress has two per test
        // (4 calls, 2 tests).
        QTest::newRow("math") << int(Selection::Math) << 6 << "00:06:00" << 6;
        QTest::newRow("vb") << int(Selection::VB) << 7 << "00:07:00" << 7;
    }
    void selectors()
    {
        QFETCH(int, selection);
        QFETCH(int, calls);
        QFETCH(QString, runTime);
        QFETCH(int, tests);
        // The column holds an int, so it is cast back to Selection before use.
        const auto s = static_cast<Selection>(selection);
        int countedCalls = 0, countedTests = 0;
        for (const auto& row : Catalogue::rows()) {
            // Only Test rows are counted, even where a category row would also belong to the
            // selection.
            if (row.kind == RowKind::Test && Catalogue::belongsTo(row, s)) {
                countedCalls += row.calls;
                ++countedTests;
            }
        }
        QCOMPARE(Catalogue::selector(s).calls, calls);
        QCOMPARE(countedCalls, calls);
        QCOMPARE(countedTests, tests);
        QCOMPARE(QString::fromStdString(Catalogue::runTime(s).formatHms()), runTime);
        // Looking a selector up by its own short name must return that very selector object,
        // compared by address.
        QCOMPARE(Catalogue::selectorByName(Catalogue::selector(s).shortName), &Catalogue::selector(s));
    }

    void initialCells_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("result");
        // A row with two calls starts at "0 / 0" and two minutes, one with a single call at "0"
        // and one minute; category and spacer rows show a single space in both cells.
        QTest::newRow("two calls") << "COMPRESSRLE"
                                   << "00:02:00"
                                   << "0 / 0";
        QTest::newRow("one call") << "VBRANDOM"
                                  << "00:01:00"
                                  << "0";
        QTest::newRow("category") << "MATH"
                                  << " "
                                  << " ";
        QTest::newRow("spacer") << "SPACE2"
                                << " "
                                << " ";
    }
    void initialCells()
    {
        QFETCH(QString, key);
        QFETCH(QString, time);
        QFETCH(QString, result);
        // find returns null for an unknown key, so QVERIFY ends the slot before the pointer is
        // dereferenced.
        const CatalogueRow* row = Catalogue::find(key.toStdString());
        QVERIFY(row);
        QCOMPARE(QString::fromUtf8(Catalogue::initialTimeText(*row).data()), time);
        QCOMPARE(QString::fromUtf8(Catalogue::initialResultText(*row).data()), result);
    }

    void unknownKey() { QCOMPARE(Catalogue::find("NOPE"), nullptr); }
};

// Runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_Catalogue.moc"
