// What the desktop sees of the program: its entry in the applications menu,
// and Qt's own dialog texts in the program's language.

#include "window/QtTranslations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace velomark;

class TestFrmDesktop : public QObject {
    Q_OBJECT
private slots:
    // The entry passes the desktop's own check and starts the program by the
    // name it is installed under, with the icon installed beside it.
    void desktopEntry()
    {
        const QString entry = QFINDTESTDATA("../window/desktop/velomark.desktop");
        QVERIFY(!entry.isEmpty());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QMap<QString, QString> keys;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (const auto equals = line.indexOf('='); equals > 0)
                keys.insert(line.left(equals), line.mid(equals + 1));
        QCOMPARE(keys.value("Exec"), QString("velomark"));
        QCOMPARE(keys.value("Icon"), QString("velomark"));
        QVERIFY(!QFINDTESTDATA("../window/desktop/velomark.svg").isEmpty());
        QVERIFY(!keys.value("Name[de]").isEmpty() && !keys.value("Comment[de]").isEmpty());

        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
        QProcess check;
        check.start(validate, {entry});
        QVERIFY(check.waitForFinished(30000));
        const QByteArray output = check.readAllStandardOutput() + check.readAllStandardError();
        QVERIFY2(check.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());
    }

    // In German, Qt's own buttons and dialogs speak German; English needs no
    // translator.
    void qtTextsInGerman()
    {
        QVERIFY(!QtTranslations::load(Language::English));
        if (!QFile::exists(QtTranslations::folder() + "/qtbase_de.qm"))
            QSKIP(qPrintable("Qt's German texts are not installed (no qtbase_de.qm in " + QtTranslations::folder()
                             + "; Debian package qt6-translations-l10n)"));
        const auto translator = QtTranslations::load(Language::German);
        QVERIFY(translator);
        QVERIFY(QCoreApplication::installTranslator(translator.get()));
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        const QString button = box.button(QDialogButtonBox::Cancel)->text();
        QCoreApplication::removeTranslator(translator.get());
        QCOMPARE(cancel, QString("Abbrechen"));
        QCOMPARE(QString(button).remove(QLatin1Char('&')), QString("Abbrechen"));
    }
};

QTEST_MAIN(TestFrmDesktop)
#include "tst_frmDesktop.moc"
