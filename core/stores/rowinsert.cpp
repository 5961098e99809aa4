#include "core/stores/rowinsert.h"

#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/base/inputfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>
#include <variant>
#include <sqlite3.h>
#include <unistd.h>

namespace qm {

namespace {

class Connection {
public:
    ~Connection()
    {
        if (stmt)
            sqlite3_finalize(stmt);
        if (db)
            sqlite3_close(db);
    }

    // From now on every statement waits for another program's lock, all of
    // them together at most DATABASE_BUSY_TIMEOUT_MS: a store whose BEGIN
    // waited for one program and whose COMMIT then waited for another
    // waited twice as long.
    void waitForLocks()
    {
        deadline.setRemainingTime(DATABASE_BUSY_TIMEOUT_MS);
        sqlite3_busy_handler(db, &Connection::busy, this);
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;

private:
    static int busy(void* self, int)
    {
        const qint64 left = static_cast<Connection*>(self)->deadline.remainingTime();
        if (left <= 0)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 10)));
        return 1;
    }

    QDeadlineTimer deadline;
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

// A failure as the checks find it: the database's own message (the line
// on standard output) and what it says of the file.
struct Failure {
    enum class Cause { Database, Damaged, NotOurs };
    QString message;
    Cause cause = Cause::Database;
    int code = SQLITE_ERROR; // SQLite's extended result code
};

// SQLite's codes for a file whose pages cannot be read as a database.
bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The failure of the last call on the connection, damage or not.
Failure lastFailure(sqlite3* db)
{
    return {QString::fromUtf8(sqlite3_errmsg(db)),
            isDamage(sqlite3_errcode(db)) ? Failure::Cause::Damaged : Failure::Cause::Database,
            sqlite3_extended_errcode(db)};
}

// The number of tables named `table` (all of them when `table` is null).
std::variant<qint64, Failure> tableCount(sqlite3* db, const QString* table)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = table ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"
                            : "SELECT count(*) FROM sqlite_master WHERE type = 'table'";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return lastFailure(db);
    const QByteArray name = table ? table->toUtf8() : QByteArray();
    if (table)
        sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    std::variant<qint64, Failure> result = qint64(0);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        result = qint64(sqlite3_column_int64(stmt, 0));
    else
        result = lastFailure(db);
    sqlite3_finalize(stmt);
    return result;
}

// SQLite takes an empty file (0 bytes) for an empty database, where every
// statement then fails on a missing table: a database of the program always
// holds its tables, so one without any is refused as damaged. One with
// tables but not those of `tables` belongs to another program: the first
// one missing is named.
std::optional<Failure> missingTables(sqlite3* db, const QStringList& tables)
{
    const auto all = tableCount(db, nullptr);
    if (const Failure* f = std::get_if<Failure>(&all))
        return *f;
    if (std::get<qint64>(all) == 0)
        return Failure{QStringLiteral("the file holds no tables"), Failure::Cause::Damaged};
    for (const QString& table : tables) {
        const auto count = tableCount(db, &table);
        if (const Failure* f = std::get_if<Failure>(&count))
            return *f;
        if (std::get<qint64>(count) == 0)
            return Failure{table, Failure::Cause::NotOurs};
    }
    return std::nullopt;
}

// PRAGMA quick_check on an open connection: every page of every table and
// index is read and its structure checked (not the contents of the indexes
// against their tables, which integrity_check adds); then the tables of
// `tables` are looked for. No value when both pass.
std::optional<Failure> checkFile(sqlite3* db, const QStringList& tables)
{
    sqlite3_stmt* stmt = nullptr;
    // One problem is enough to know; a badly broken file could list many.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) != SQLITE_OK)
        return lastFailure(db);
    std::optional<Failure> failure;
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!text || qstrcmp(text, "ok") != 0)
            failure = Failure{QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), Failure::Cause::Damaged};
    } else if (step != SQLITE_DONE) {
        failure = lastFailure(db);
    }
    sqlite3_finalize(stmt);
    return failure ? failure : missingTables(db, tables);
}

// The clause of a failure that says the file cannot be used; none for a
// failure of the database at work (a lock, a full disk).
std::optional<QString> unusableText(const UserDatabase& database, const Failure& failure)
{
    const QString path = QDir::toNativeSeparators(database.file);
    switch (failure.cause) {
    case Failure::Cause::Damaged:
        return QStringLiteral("the database %1 is damaged (%2)").arg(path, failure.message);
    case Failure::Cause::NotOurs:
        return QStringLiteral("%1 is not %2 (it holds no table %3)")
            .arg(path, database.kind, failure.message);
    case Failure::Cause::Database:
        break;
    }
    return std::nullopt;
}

// Why the path cannot be opened as a database file at all: nothing there,
// or something other than a regular file (SQLite would wait on a pipe for a
// writer, or read a device).
std::optional<QString> unopenablePath(const QString& file)
{
    if (std::optional<QString> refusal = notRegularFile(file)) {
        if (refusal->endsWith(QLatin1Char('.')))
            refusal->chop(1);
        return refusal;
    }
    if (!QFileInfo::exists(file))
        return QStringLiteral("the database %1 does not exist").arg(QDir::toNativeSeparators(file));
    return std::nullopt;
}

// Finds the row just inserted by its rowid through the same connection.
std::optional<Failure> readBack(sqlite3* db, const QString& table)
{
    // The table name is the program's own, never entered text.
    const QByteArray sql = QByteArray("SELECT 1 FROM ") + table.toUtf8() + " WHERE rowid = ?";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return lastFailure(db);
    std::optional<Failure> failure;
    sqlite3_bind_int64(stmt, 1, sqlite3_last_insert_rowid(db));
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_DONE)
        failure = Failure{QStringLiteral("the new row cannot be read back"), Failure::Cause::Damaged};
    else if (step != SQLITE_ROW)
        failure = lastFailure(db);
    sqlite3_finalize(stmt);
    return failure;
}

RowInsertError report(const UserDatabase& database, const Failure& failure)
{
    printDiagnosticLine(QStringLiteral("Error %1:").arg(failure.message));
    if (const std::optional<QString> unusable = unusableText(database, failure))
        return RowInsertError{*unusable, true};
    return RowInsertError{databaseFailureText(database.file, failure.message, failure.code), false};
}

} // namespace

QString databaseFailureText(const QString& file, const QString& message, int code)
{
    const QString folder = QFileInfo(file).absolutePath();
    // A journal left by a program that ended during a store (a hot
    // journal) is rolled back and then deleted by the next store: in a
    // folder that cannot be written the deletion fails, as a new journal
    // cannot be made there.
    const bool folderWords = code == SQLITE_READONLY_DIRECTORY
                             || (code == SQLITE_IOERR_DELETE
                                 && ::access(QFile::encodeName(folder).constData(), W_OK) != 0);
    if (!folderWords)
        return message;
    return QStringLiteral("%1: the folder %2 cannot be written, and a store writes its journal file there; make the "
                          "folder writable.")
        .arg(message, QDir::toNativeSeparators(folder));
}

std::optional<RowInsertError> insertRow(const UserDatabase& database, const char* sql, const QVariantList& values)
{
    if (const std::optional<QString> refusal = unopenablePath(database.file)) {
        printDiagnosticLine(QStringLiteral("Error %1:").arg(*refusal));
        return RowInsertError{*refusal, true};
    }
    Connection c;
    const QByteArray path = QFile::encodeName(database.file);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return report(database, c.db ? lastFailure(c.db) : Failure{QStringLiteral("out of memory")});
    c.waitForLocks();

    // The write lock first, so that no other writer changes the file between
    // the check and the commit.
    if (sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return report(database, lastFailure(c.db));

    std::optional<Failure> failure = checkFile(c.db, database.tables);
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
        failure = readBack(c.db, database.tables.value(0));
    if (!failure && sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        failure = lastFailure(c.db);
    if (failure) {
        // The failure's own message is kept; the rollback's outcome would
        // overwrite it.
        if (!sqlite3_get_autocommit(c.db))
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return report(database, *failure);
    }
    return std::nullopt;
}

std::optional<QString> unusableDatabase(const UserDatabase& database)
{
    if (std::optional<QString> refusal = unopenablePath(database.file))
        return refusal;
    Connection c;
    const QByteArray path = QFile::encodeName(database.file);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return std::nullopt;
    c.waitForLocks();
    if (const std::optional<Failure> failure = checkFile(c.db, database.tables))
        return unusableText(database, *failure);
    return std::nullopt;
}

} // namespace qm
