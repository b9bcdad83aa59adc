// The manual pages that cmake --install puts beside the programs: man shows
// each one without a warning, and it names every option and command that
// the program's --help lists.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// exitCode stays -1 unless the process finished normally within the timeout.
struct Output {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 120 seconds. A timeout or crash leaves exitCode at -1, but whatever output was
// written is still returned, so failure messages can show it.
Output run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Output output;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        output.exitCode = process.exitCode();
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

// The options ("--name", "-x", "/v") and the command words that a usage lists.
QStringList listedIn(const QString& usage, const QString& program)
{
    QStringList listed;
    // Matches an option only after the start of the text, whitespace, "[", "(" or "|", and only
    // before whitespace, "]", "|", ")", "=", ".", ",", ";" or the end. This way words inside
    // ordinary text are not picked up.
    static const QRegularExpression option(R"((?:^|[\s\[(|])(--?[a-z][a-z-]*|/[a-z?]+)(?=[\s\]|)=.,;]|$))");
    for (auto match = option.globalMatch(usage); match.hasNext();)
        listed << match.next().captured(1);
    // MultilineOption makes ^ match at every line start, so this picks up lines of the form "
    // program word" and captures the word.
    const QRegularExpression command("^  " + QRegularExpression::escape(program) + " ([a-z]+)",
                                     QRegularExpression::MultilineOption);
    for (auto match = command.globalMatch(usage); match.hasNext();)
        listed << match.next().captured(1);
    // Each name is checked once against the page, however often the usage repeats it.
    listed.removeDuplicates();
    return listed;
}

} // namespace

class TestManualPages : public QObject {
    Q_OBJECT
private:
    // The installed tree lives in this temporary folder, which is removed along with the test
    // object.
    QTemporaryDir prefix_;

private slots:
    void initTestCase()
    {
        QVERIFY(prefix_.isValid());
        const Output install
            = run(QStringLiteral(VELOMARK_CMAKE_COMMAND), {"--install", VELOMARK_BUILD_DIR, "--prefix", prefix_.path()},
                  QProcessEnvironment::systemEnvironment());
        QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
    }

    void showsEveryOption_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("atLeast"); // how many names the usage lists, so an empty list fails
        QTest::newRow("velomark") << "velomark" << 5;
        QTest::newRow("velomark-cli") << "velomark-cli" << 12;
        QTest::newRow("hivelink") << "hivelink" << 11;
    }
    void showsEveryOption()
    {
        QFETCH(QString, program);
        QFETCH(int, atLeast);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fixed locale, page width and cat as the pager make man write plain text to standard
        // output without waiting for input.
        environment.insert("LC_ALL", "C.UTF-8");
        environment.insert("MANPAGER", "cat");
        environment.insert("MANWIDTH", "80");

        const Output help = run(prefix_.filePath("bin/" + program), {"--help"}, environment);
        QCOMPARE(help.exitCode, 0);
        const QStringList listed = listedIn(help.out, program);
        QVERIFY2(listed.size() >= atLeast, qPrintable(listed.join(' ')));

        const QString page = prefix_.filePath("share/man/man1/" + program + ".1");
        QVERIFY2(QFileInfo::exists(page), qPrintable(page));
        // "-l" makes man read the installed file by path, not look the page up by name.
        const Output man = run("man", {"-l", page}, environment);
        QCOMPARE(man.exitCode, 0);
        QCOMPARE(man.err, QString()); // no troff warning: nothing overflows or is lost
        QVERIFY(man.out.contains(program + "(1)", Qt::CaseInsensitive));
        for (const QString& name : listed) {
            // The lookarounds require that no word character or hyphen sits on either side, so
            // "-v" does not match inside "--verbose".
            const QRegularExpression shown("(?<![\\w-])" + QRegularExpression::escape(name) + "(?![\\w-])");
            QVERIFY2(man.out.contains(shown), qPrintable(name + " is missing from the manual page of " + program));
        }
    }
};

QTEST_GUILESS_MAIN(TestManualPages)
#include "tst_ManualPages.moc"
