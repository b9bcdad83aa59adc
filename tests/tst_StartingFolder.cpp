// Where the export's and the import's file dialogs start, with folders the
// test makes: the kept folder, else the program's folder where this user may
// write, else the documents folder, else home.

#include "controllers/StartingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace velomark;

namespace {

// Root may write where the permission bits say no.
bool permissionBitsBind()
{
    return ::geteuid() != 0;
}

} // namespace

class TestStartingFolder : public QObject {
    Q_OBJECT
private slots:
    // Folder states: "ok" an existing writable folder, "ro" an existing folder
    // without write permission, "gone" a folder that does not exist, "" none.
    void choose_data()
    {
        // Kept, program and documents take the states described above; home always exists, and
        // expected names the folder that must be chosen.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("expected"); // which folder is chosen

        QTest::newRow("kept folder wins") << "ok"
                                          << "ok"
                                          << "ok"
                                          << "kept";
        // A kept folder is used as long as it exists, writable or not.
        QTest::newRow("kept read-only folder still wins") << "ro"
                                                          << "ok"
                                                          << "ok"
                                                          << "kept";
        QTest::newRow("no kept folder: program") << ""
                                                 << "ok"
                                                 << "ok"
                                                 << "program";
        QTest::newRow("kept folder gone: program") << "gone"
                                                   << "ok"
                                                   << "ok"
                                                   << "program";
        QTest::newRow("read-only program: documents") << ""
                                                      << "ro"
                                                      << "ok"
                                                      << "documents";
        QTest::newRow("program gone: documents") << ""
                                                 << "gone"
                                                 << "ok"
                                                 << "documents";
        QTest::newRow("read-only program, no documents: home") << ""
                                                               << "ro"
                                                               << "gone"
                                                               << "home";
        QTest::newRow("program gone, no documents: home") << "gone"
                                                          << "gone"
                                                          << "gone"
                                                          << "home";
        // A read-only documents folder is passed over just like a missing one.
        QTest::newRow("read-only documents: home") << ""
                                                   << "gone"
                                                   << "ro"
                                                   << "home";
        QTest::newRow("no places known: home") << ""
                                               << ""
                                               << ""
                                               << "home";
    }
    void choose()
    {
        QFETCH(QString, kept);
        QFETCH(QString, program);
        QFETCH(QString, documents);
        QFETCH(QString, expected);
        // True for rows whose answer depends on a read-only folder being refused, such as
        // "read-only program: documents" (program "ro", expected "documents"); "kept read-only
        // folder still wins" gives false, so it still runs as root.
        const bool readOnlyMatters = (program == "ro" && expected != "program")
            || (documents == "ro" && expected == "home" && program != "ok");
        if (readOnlyMatters && !permissionBitsBind())
            QSKIP("running as root, which may write into a folder without write permission; "
                  "the same rows with a missing folder cover the fallback");

        QTemporaryDir root;
        // An empty state gives an empty path (no such place), "gone" gives a path with no folder
        // made, and "ro" makes the folder with read and search for the owner only; a failed mkpath
        // also gives an empty path.
        const auto make = [&](const QString& name, const QString& state) -> std::string {
            if (state.isEmpty())
                return {};
            const QString path = root.filePath(name);
            if (state != "gone") {
                if (!QDir().mkpath(path))
                    return {};
                if (state == "ro")
                    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            }
            return path.toStdString();
        };
        QVERIFY(QDir().mkpath(root.filePath("home")));
        const std::string keptFolder = make("kept", kept);
        const StartingFolder::Places places{make("program", program), make("documents", documents),
                                            root.filePath("home").toStdString()};
        const std::string chosen = StartingFolder::choose(keptFolder, places);
        // Write permission is restored before the comparison, because a failing QCOMPARE returns
        // at once and QTemporaryDir must still be able to remove the folders; setting it on a
        // folder that was never made just fails.
        for (const char* name : {"kept", "program", "documents"})
            QFile::setPermissions(root.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QString::fromStdString(chosen), root.filePath(expected));
    }

    // A blank kept folder counts as none.
    void blankKeptFolder()
    {
        QTemporaryDir root;
        // The program folder is the writable temporary folder, documents is unknown and home is
        // "/"; a kept folder of only spaces must give the program folder.
        const StartingFolder::Places places{root.path().toStdString(), {}, "/"};
        QCOMPARE(StartingFolder::choose("   ", places), root.path().toStdString());
    }

    // The documents folder is the one the user's XDG settings name, and home
    // is $HOME.
    void currentPlacesFollowXdg()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(".config"));
        QFile dirs(home.filePath(".config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The documents entry is given relative to $HOME, and the folder is never made;
        // currentPlaces must still report it.
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        dirs.close();
        const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
        const StartingFolder::Places places = StartingFolder::currentPlaces();
        // The environment is put back before any comparison can return early; an XDG_CONFIG_HOME
        // that was unset is unset again, not set to empty.
        qputenv("HOME", savedHome);
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(QString::fromStdString(places.documentsFolder), home.filePath("Dokumente"));
        QCOMPARE(QString::fromStdString(places.homeFolder), home.path());
        QCOMPARE(QString::fromStdString(places.programFolder), QCoreApplication::applicationDirPath());
    }

    void writable()
    {
        QTemporaryDir root;
        // A folder counts only if it exists and this user may write to it: a missing path, an
        // empty path and a plain file all give false.
        QVERIFY(StartingFolder::writable(root.path().toStdString()));
        QVERIFY(!StartingFolder::writable(root.filePath("missing").toStdString()));
        QVERIFY(!StartingFolder::writable(""));
        QFile file(root.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!StartingFolder::writable(file.fileName().toStdString())); // a file is not a folder
    }
};

QTEST_GUILESS_MAIN(TestStartingFolder)
#include "tst_StartingFolder.moc"
