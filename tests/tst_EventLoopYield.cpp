/*
 * Checks that EventLoopYield, with chooseDispatcher called before the application exists and
 * install after it, leaves Qt on QEventDispatcherUNIX and puts the user's QT_NO_GLIB back as it
 * was found, whether it was unset or set to "0". Each row prepares the variable, builds the
 * application in an inner scope, and then reads the dispatcher's class name and the variable.
 */
#include "platform/EventLoopYield.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>

#include <cstdlib>

using velomark::EventLoopYield;

// The application is made by the test itself, after the dispatcher is chosen.
class tst_EventLoopYield : public QObject {
    Q_OBJECT
private slots:
    void plainDispatcherAndTheUsersVariableBack_data()
    {
        QTest::addColumn<bool>("wasSet");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("unset") << false << QByteArray();
        QTest::newRow("set to 0") << true << QByteArray("0");
    }
    void plainDispatcherAndTheUsersVariableBack()
    {
        QFETCH(bool, wasSet);
        QFETCH(QByteArray, value);
        if (wasSet)
            qputenv("QT_NO_GLIB", value);
        else
            qunsetenv("QT_NO_GLIB");

        EventLoopYield::chooseDispatcher();
        int argc = 1;
        char name[] = "tst_EventLoopYield";
        char* argv[] = {name, nullptr};
        {
            QCoreApplication app(argc, argv);
            EventLoopYield::install();
            QCOMPARE(QByteArray(QAbstractEventDispatcher::instance()->metaObject()->className()),
                     QByteArray("QEventDispatcherUNIX"));
            // Both whether the variable is set and its value are compared, so an unset variable
            // must not come back as an empty one.
            QCOMPARE(qEnvironmentVariableIsSet("QT_NO_GLIB"), wasSet);
            QCOMPARE(qgetenv("QT_NO_GLIB"), value);
        }
    }
};

// A hand-written main rather than QTEST_MAIN, so no application exists before the test builds its
// own.
int main(int argc, char* argv[])
{
    tst_EventLoopYield test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EventLoopYield.moc"
