#include "core/stores/rowinsert.h"

#include "core/base/diagnostics.h"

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

QString report(const QString& error)
{
    printDiagnosticLine(QStringLiteral("Error %1:").arg(error));
    return error;
}

} // namespace

std::optional<QString> insertRow(const QString& dbFile, const char* sql, const QVariantList& values)
{
    Connection c;
    const QByteArray path = QFile::encodeName(dbFile);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return report(c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QStringLiteral("out of memory"));
    sqlite3_busy_timeout(c.db, BUSY_TIMEOUT_MS);

    if (sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return report(QString::fromUtf8(sqlite3_errmsg(c.db)));

    bool ok = sqlite3_prepare_v2(c.db, sql, -1, &c.stmt, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < values.size(); ++i)
        ok = bind(c.stmt, i + 1, values.at(i));
    ok = ok && sqlite3_step(c.stmt) == SQLITE_DONE;
    if (ok) {
        sqlite3_finalize(c.stmt);
        c.stmt = nullptr;
        ok = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!ok) {
        // Keep the message of the failing statement; the rollback's own
        // outcome would overwrite it.
        const QString error = QString::fromUtf8(sqlite3_errmsg(c.db));
        if (c.stmt) {
            sqlite3_finalize(c.stmt);
            c.stmt = nullptr;
        }
        if (!sqlite3_get_autocommit(c.db))
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return report(error);
    }
    return std::nullopt;
}

} // namespace qm
