// The info dialog on the offscreen platform: its captions, the keyboard and
// its fixed size. What System-Info starts is tested in tst_SysInfoLauncher.

#include "info/SysInfoLauncher.h"
#include "rRegistry.h"
#include "support/FakeShellOpener.h"
#include "vocabulary/StringTable.h"
#include "window/frmInfo.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velomark;
using velomark::testing::FakeShellOpener;

namespace {

QTemporaryDir& storeFolder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

class TestFrmInfo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A store of our own with a system-information program entered, so
        // that a press of System-Info is seen by the opener, not as a message.
        qputenv("HIVELINK_STORE", storeFolder().filePath("registry.db").toUtf8());
        const QString program = storeFolder().filePath("sysinfo");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        std::string key = SysInfoLauncher::kToolKey, name = SysInfoLauncher::kToolValue, data = program.toStdString();
        hivelink::rRegistry().RegSaveStringValue(hivelink::HKEY_LOCAL_MACHINE, key, name, data);
    }
    void cleanup() { StringTable::setLanguage(Language::English); }

    // Return closes the dialog and starts nothing: Close is the default
    // button and has the focus.
    void returnCloses()
    {
        QWidget mainWindow;
        mainWindow.show();
        FakeShellOpener opener;
        auto* dialog = new frmInfo(&mainWindow, &opener);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmInfo> alive(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        auto* close = dialog->findChild<QPushButton*>("cmdClose");
        auto* sysInfo = dialog->findChild<QPushButton*>("cmdSysInfo");
        QVERIFY(close->isDefault());
        QVERIFY(!sysInfo->isDefault() && !sysInfo->autoDefault());
        QCOMPARE(dialog->focusWidget(), close);
        QVERIFY(!mainWindow.isEnabled());
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QVERIFY(opener.calls.empty());
        QTRY_VERIFY(alive.isNull());
        QVERIFY(mainWindow.isEnabled());
    }

    // System-Info still starts the program when clicked.
    void clickStartsSysInfo()
    {
        FakeShellOpener opener;
        frmInfo dialog(nullptr, &opener);
        dialog.show();
        dialog.findChild<QPushButton*>("cmdSysInfo")->click();
        QCOMPARE(opener.calls.size(), std::size_t(1));
        QCOMPARE(opener.calls[0].file, storeFolder().filePath("sysinfo").toStdString());
    }

    // A fixed dialog, large enough for its captions in either language.
    void fixedSizeAndCaptions_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sysInfo");
        QTest::addColumn<QString>("close");
        QTest::newRow("English") << false << "Info about Velomark Version 0.03.0108"
                                 << "System-Info"
                                 << "Close";
        QTest::newRow("German") << true << QString::fromUtf8("Info über Velomark Version 0.03.0108")
                                << "Systeminformationen" << QString::fromUtf8("Schließen");
    }
    void fixedSizeAndCaptions()
    {
        QFETCH(bool, german);
        QFETCH(QString, title);
        QFETCH(QString, sysInfo);
        QFETCH(QString, close);
        StringTable::setLanguage(german ? Language::German : Language::English);
        FakeShellOpener opener;
        frmInfo dialog(nullptr, &opener);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), title);
        auto* sysInfoButton = dialog.findChild<QPushButton*>("cmdSysInfo");
        auto* closeButton = dialog.findChild<QPushButton*>("cmdClose");
        QCOMPARE(sysInfoButton->text(), sysInfo);
        QCOMPARE(closeButton->text(), close);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.minimumWidth() > 0);
        for (QPushButton* button : {sysInfoButton, closeButton})
            QVERIFY(button->width() >= button->sizeHint().width());
    }
};

QTEST_MAIN(TestFrmInfo)
#include "tst_frmInfo.moc"
