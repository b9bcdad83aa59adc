/*
 * Helpers for the test programs. A fixture sets HIVELINK_STORE to a fresh file in a temporary
 * folder and calls RegReopenStore after every switch, so the library and any tool started later
 * use that file. Three free functions read a file's raw bytes, return SQLite's integrity verdict
 * on a store file, and run the command-line tool with the current environment, collecting its exit
 * code and both output streams.
 */
#pragma once

// Gives each test its own store file in a temporary folder.

#include "WinRegistry.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <string>

class StoreFixture {
public:
    // m_path is built from m_dir, which works only because m_dir is declared before m_path and so
    // is constructed first.
    StoreFixture() : m_path(m_dir.filePath(QStringLiteral("registry.db")))
    {
        qputenv("HIVELINK_STORE", m_path.toUtf8());
        hivelink::RegReopenStore();
    }
    ~StoreFixture() { hivelink::RegReopenStore(); }
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    std::string pathString() const { return m_path.toStdString(); }

    // Points HIVELINK_STORE at another file.
    void use(const QString& path)
    {
        m_path = path;
        qputenv("HIVELINK_STORE", m_path.toUtf8());
        hivelink::RegReopenStore();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A missing or unreadable file gives an empty array, the same as an empty file.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SQLite's own verdict on a store file, as this or another program opens it.
inline QString integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    QString verdict;
    // Opened without SQLITE_OPEN_CREATE, so a missing path gives "cannot open" instead of creating
    // a file.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            int rc;
            // Every result row is appended, so a sound file yields exactly "ok" and a damaged one
            // its problem lines run together.
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                verdict += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            if (rc != SQLITE_DONE)
                verdict += QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            verdict = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
    } else {
        verdict = QStringLiteral("cannot open");
    }
    sqlite3_close(db);
    return verdict;
}

struct ToolResult {
    // Stays -1 when the tool does not finish normally.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the hivelink command with the current HIVELINK_STORE.
inline ToolResult runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(HIVELINK_TOOL), arguments);
    ToolResult result;
    // After a 30-second timeout or a crash the result keeps exit code -1 and empty output.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
