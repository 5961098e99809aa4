#pragma once
// Small SQLite helpers of the tests: run a script on a file and read one
// value back, each through a connection of its own (never through the code
// under test).

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtDebug>
#include <QString>
#include <QVariant>
#include <sqlite3.h>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace qmtest {

// Runs SQL on a file (created when missing); an empty text on success,
// else the database's message.
inline QString execSql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = QString::fromUtf8(message);
            sqlite3_free(message);
        }
    }
    sqlite3_close(db);
    return error;
}

// One value of the first row of a query, through a connection of its own.
inline QVariant queryValue(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    QVariant result;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER: result = static_cast<qlonglong>(sqlite3_column_int64(stmt, 0)); break;
            case SQLITE_FLOAT: result = sqlite3_column_double(stmt, 0); break;
            case SQLITE_TEXT:
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                break;
            default: break;
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// Runs one statement on a database file through a Qt connection of its
// own; one row per SELECT row.
inline QList<QVariantList> queryRows(const QString& dbFile, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(dbFile));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qWarning() << "SQL failed:" << sql << q.lastError().text();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Every stored point of a points database, in the order of storing: name, Y,
// X, height, vertical reference, point group, CRS, datum and angle format.
inline QList<QVariantList> storedPointRows(const QString& pointsFile)
{
    return queryRows(pointsFile, QStringLiteral("SELECT PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, "
                                                "AngleFormat FROM geoprojcoors ORDER BY PointID"));
}

// The pages of `table` that hold its rows (its b-tree's leaves), in page
// order, from SQLite's dbstat table.
inline QList<qlonglong> leafPages(const QString& file, const QString& table)
{
    QList<qlonglong> pages;
    for (const QVariantList& row : queryRows(file, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' "
                                                                  "AND pagetype = 'leaf' ORDER BY pageno").arg(table)))
        pages << row.value(0).toLongLong();
    return pages;
}

// Damages a database file as a failing disk can: page `page` (1 is the
// first) is overwritten with bytes that are no page SQLite knows; every other
// byte of the file stays as it was.
inline bool overwritePage(const QString& file, qlonglong page)
{
    const qlonglong size = queryValue(file, QStringLiteral("PRAGMA page_size")).toLongLong();
    QFile f(file);
    if (size <= 0 || page < 1 || !f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * size))
        return false;
    return f.write(QByteArray(size, '\xff')) == size;
}

// Puts at `file` (its folder made) a database the stores and browsers cannot
// use, by `kind`: nothing ("missing"), 0 bytes ("empty"), the SQLite file
// that an SQL script makes (a kind starting with "CREATE": a database of
// another program), or a kind of makeNotRegularFile. False when that failed.
inline bool makeUnusableDatabase(const QString& file, const QString& kind)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    if (kind == QLatin1String("missing"))
        return !QFileInfo::exists(file);
    if (kind == QLatin1String("empty"))
        return writeFile(file, QByteArray());
    if (kind.startsWith(QLatin1String("CREATE")))
        return execSql(file, kind).isEmpty();
    return makeNotRegularFile(file, kind);
}

// Another program at work on a database file: a child process that opens
// it, runs `lock` (a statement that takes a lock), then for each step waits
// its milliseconds and runs its statement. `locked` is false when the first
// lock could not be taken. The child is ended when this goes.
class OtherProgram {
public:
    OtherProgram(const QString& file, const char* lock, std::initializer_list<std::pair<int, const char*>> steps)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            const bool held = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
                    == SQLITE_OK
                && sqlite3_exec(db, lock, nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = held ? 'L' : 'F';
            if (::write(ready[1], &answer, 1) != 1 || !held)
                ::_exit(1);
            for (const auto& [ms, sql] : steps) {
                ::usleep(useconds_t(ms) * 1000);
                sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        locked = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'L';
        ::close(ready[0]);
    }
    ~OtherProgram()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool locked = false;

private:
    pid_t m_pid = -1;
};

} // namespace qmtest
