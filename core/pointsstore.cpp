/*
 * Inserts one point as a row of an existing SQLite database, over a connection that lives for that
 * single call. The insert has its own transaction; a step that fails after BEGIN is rolled back,
 * and the SQLite error comes back as text in the result.
 */
#include "core/pointsstore.h"

#include "core/diagnostics.h"

#include <QDateTime>
#include <QFile>
#include <sqlite3.h>

namespace qm {

namespace {

// How long an insert waits for a browser or another tool that is reading or
// writing the same file at that moment.
constexpr int BUSY_TIMEOUT_MS = 5000;

const char* const INSERT_SQL =
    "INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

class Connection {
public:
    // Runs on every return path, also after a failed open, which usually still hands out a handle.
    // The statement goes first, because sqlite3_close refuses a connection with an unfinalized
    // statement.
    ~Connection()
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        if (m_db)
            sqlite3_close(m_db);
    }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

bool bindText(sqlite3_stmt* stmt, int pos, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // function returns.
    return sqlite3_bind_text(stmt, pos, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

PointStoreResult failure(sqlite3* db, const QString& fallback)
{
    const QString error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : fallback;
    printDiagnosticLine(QStringLiteral("Error %1:").arg(error));
    return {false, QStringLiteral("The point could not be stored in the Geo Database.\n%1").arg(error)};
}

} // namespace

QString pointTimestampText(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto sinceEpoch = when.time_since_epoch();
    // floor rounds towards the past, so the remainder is never negative: 0.25 s before the epoch
    // gives second -1 and 750000 microseconds.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const long long micros = duration_cast<microseconds>(sinceEpoch - wholeSeconds).count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(wholeSeconds.count(), Qt::LocalTime);
    QString text = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (micros != 0)
        text += QStringLiteral(".%1").arg(micros, 6, 10, QLatin1Char('0'));
    return text;
}

PointStoreResult storePoint(const QString& dbFile, const GeoProjRecord& point,
                            std::chrono::system_clock::time_point when)
{
    if (containsRecordSeparator(point.PointName))
        return {false, recordSeparatorInNameMessage()};

    Connection c;
    const QByteArray path = QFile::encodeName(dbFile);
    // Without the create flag a missing file is an error and not a new, empty database.
    if (sqlite3_open_v2(path.constData(), &c.m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (!c.m_db)
            return failure(nullptr, QStringLiteral("out of memory"));
        return failure(c.m_db, QString());
    }
    sqlite3_busy_timeout(c.m_db, BUSY_TIMEOUT_MS);

    if (sqlite3_exec(c.m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(c.m_db, QString());

    const QString timestamp = pointTimestampText(when);
    bool ok = sqlite3_prepare_v2(c.m_db, INSERT_SQL, -1, &c.m_stmt, nullptr) == SQLITE_OK;
    // The positions follow the column list of INSERT_SQL. The chain stops at the first failure, so
    // that its message is still the current one below.
    ok = ok && bindText(c.m_stmt, 1, point.PointName) && bindText(c.m_stmt, 2, point.Y)
        && bindText(c.m_stmt, 3, point.X) && bindText(c.m_stmt, 4, point.Height)
        && sqlite3_bind_int(c.m_stmt, 5, point.VertRef) == SQLITE_OK
        && sqlite3_bind_int(c.m_stmt, 6, point.PointGroup) == SQLITE_OK
        && sqlite3_bind_int(c.m_stmt, 7, point.CRS) == SQLITE_OK
        && sqlite3_bind_int(c.m_stmt, 8, point.DatumCode) == SQLITE_OK
        && sqlite3_bind_int(c.m_stmt, 9, point.AngleFormat) == SQLITE_OK
        && bindText(c.m_stmt, 10, timestamp);
    ok = ok && sqlite3_step(c.m_stmt) == SQLITE_DONE;
    if (ok) {
        sqlite3_finalize(c.m_stmt);
        // Cleared so that neither the failure branch nor the destructor finalizes it again.
        c.m_stmt = nullptr;
        ok = sqlite3_exec(c.m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!ok) {
        // Keep the message of the failing statement; the rollback's own
        // outcome would overwrite it.
        const QString error = QString::fromUtf8(sqlite3_errmsg(c.m_db));
        if (c.m_stmt) {
            sqlite3_finalize(c.m_stmt);
            c.m_stmt = nullptr;
        }
        // SQLite ends the transaction itself on some errors, such as a full disk; autocommit is
        // then on again and there is nothing to roll back. A COMMIT that finds the file busy
        // leaves it open.
        if (!sqlite3_get_autocommit(c.m_db))
            sqlite3_exec(c.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The null handle makes failure() use the saved text.
        return failure(nullptr, error);
    }
    return {true, QString()};
}

} // namespace qm
