#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace velomark::testing {

// A temporary folder that stands in for "/" for the readers of /proc and
// /sys: the test writes the few files a case needs.
class FixtureRoot {
public:
    FixtureRoot() { QVERIFY(dir.isValid()); }

    void write(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Files given as "relative/path=content" lines, "\n" written as "|".
    void writeAll(const QStringList& files)
    {
        for (const QString& entry : files) {
            const auto at = entry.indexOf('=');
            QVERIFY2(at > 0, qPrintable(entry));
            write(entry.left(at), entry.mid(at + 1).replace('|', '\n').toUtf8());
        }
    }
    std::string root() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
};

} // namespace velomark::testing
