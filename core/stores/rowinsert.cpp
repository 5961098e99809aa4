#include "core/stores/rowinsert.h"

#include "core/base/diagnostics.h"
#include "core/base/inputfile.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace qm {

namespace {

// How long an insert waits for a browser or another tool that is reading or
// writing the same file at that moment.
constexpr int BUSY_TIMEOUT_MS = 5000;

class Connection {
public:
    ~Connection()
    {
        if (stmt)
            sqlite3_finalize(stmt);
        if (db)
            sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
};

bool bind(sqlite3_stmt* stmt, int pos, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(stmt, pos) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, pos, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, pos, value.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, pos, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    }
}

// SQLite's codes for a file whose pages cannot be read as a database.
bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The failure of the last call on the connection, damage or not.
RowInsertError lastFailure(sqlite3* db)
{
    return {QString::fromUtf8(sqlite3_errmsg(db)), isDamage(sqlite3_errcode(db))};
}

// SQLite takes an empty file (0 bytes) for an empty database, where every
// statement then fails on a missing table: a database of the program always
// holds its tables, so one without any is refused as damaged.
std::optional<RowInsertError> emptiness(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr)
        != SQLITE_OK)
        return lastFailure(db);
    std::optional<RowInsertError> failure;
    if (sqlite3_step(stmt) != SQLITE_ROW)
        failure = lastFailure(db);
    else if (sqlite3_column_int64(stmt, 0) == 0)
        failure = RowInsertError{QStringLiteral("the file holds no tables"), true};
    sqlite3_finalize(stmt);
    return failure;
}

// PRAGMA quick_check on an open connection: every page of every table and
// index is read and its structure checked (not the contents of the indexes
// against their tables, which integrity_check adds). No value when it passes.
std::optional<RowInsertError> quickCheck(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    // One problem is enough to know; a badly broken file could list many.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) != SQLITE_OK)
        return lastFailure(db);
    std::optional<RowInsertError> failure;
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!text || qstrcmp(text, "ok") != 0)
            failure = RowInsertError{QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), true};
    } else if (step != SQLITE_DONE) {
        failure = lastFailure(db);
    }
    sqlite3_finalize(stmt);
    return failure ? failure : emptiness(db);
}

// Finds the row just inserted by its rowid through the same connection.
std::optional<RowInsertError> readBack(sqlite3* db, const char* table)
{
    const QByteArray sql = QByteArray("SELECT 1 FROM ") + table + " WHERE rowid = ?";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return lastFailure(db);
    std::optional<RowInsertError> failure;
    sqlite3_bind_int64(stmt, 1, sqlite3_last_insert_rowid(db));
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_DONE)
        failure = RowInsertError{QStringLiteral("the new row cannot be read back"), true};
    else if (step != SQLITE_ROW)
        failure = lastFailure(db);
    sqlite3_finalize(stmt);
    return failure;
}

RowInsertError report(const RowInsertError& error)
{
    printDiagnosticLine(QStringLiteral("Error %1:").arg(error.message));
    return error;
}

} // namespace

std::optional<RowInsertError> insertRow(const QString& dbFile, const char* table, const char* sql,
                                        const QVariantList& values)
{
    // SQLite would wait on a pipe for a writer, or read a device.
    if (const std::optional<QString> refusal = notRegularFile(dbFile))
        return report(RowInsertError{*refusal});
    Connection c;
    const QByteArray path = QFile::encodeName(dbFile);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return report(c.db ? lastFailure(c.db) : RowInsertError{QStringLiteral("out of memory")});
    sqlite3_busy_timeout(c.db, BUSY_TIMEOUT_MS);

    // The write lock first, so that no other writer changes the file between
    // the check and the commit.
    if (sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return report(lastFailure(c.db));

    std::optional<RowInsertError> failure = quickCheck(c.db);
    if (!failure) {
        bool ok = sqlite3_prepare_v2(c.db, sql, -1, &c.stmt, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < values.size(); ++i)
            ok = bind(c.stmt, i + 1, values.at(i));
        ok = ok && sqlite3_step(c.stmt) == SQLITE_DONE;
        if (!ok)
            failure = lastFailure(c.db);
        sqlite3_finalize(c.stmt);
        c.stmt = nullptr;
    }
    if (!failure)
        failure = readBack(c.db, table);
    if (!failure && sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        failure = lastFailure(c.db);
    if (failure) {
        // The failure's own message is kept; the rollback's outcome would
        // overwrite it.
        if (!sqlite3_get_autocommit(c.db))
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return report(*failure);
    }
    return std::nullopt;
}

std::optional<QString> databaseDamage(const QString& dbFile)
{
    if (notRegularFile(dbFile))
        return std::nullopt;
    Connection c;
    const QByteArray path = QFile::encodeName(dbFile);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_busy_timeout(c.db, BUSY_TIMEOUT_MS);
    const std::optional<RowInsertError> failure = quickCheck(c.db);
    if (failure && failure->damaged)
        return failure->message;
    return std::nullopt;
}

QString damagedDatabaseText(const QString& dbFile, const QString& why)
{
    return QStringLiteral("the database %1 is damaged (%2)").arg(QDir::toNativeSeparators(dbFile), why);
}

} // namespace qm
