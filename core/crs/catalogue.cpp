/*
 * Reads datum, ellipsoid, unit and projection records from SQLite databases. A query converts its
 * key, opens a Connection, runs one statement through select() and picks fields from the copied
 * Row. While a DatabaseSession is open on the same thread and path, Connections borrow its handle;
 * otherwise they open and close their own. Inside guarded(), a database error becomes a diagnostic
 * line and an empty result, whereas a LookupError, such as for a missing row, reaches the caller.
 * Callers can compare session stamps to learn whether the data may have changed.
 */
#include "core/crs/catalogue.h"

#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/base/inputfile.h"
#include "core/base/numbers.h"
#include "core/crs/units.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace qm {

// ---------------------------------------------------------------------------
// REGEXP

bool regexp(const QString& expr, const QVariant& item)
{
    // A number is refused too and not converted to text first, so the caller has to pass a real
    // string.
    if (item.isNull() || item.typeId() != QMetaType::QString)
        throw Error(QStringLiteral("REGEXP: the tested value is not text"));
    const QRegularExpression rx(expr);
    if (!rx.isValid())
        throw Error(QStringLiteral("REGEXP: invalid pattern: %1").arg(rx.errorString()));
    // The pattern may match anywhere in the text: "84" matches "WGS 84". A whole-text match needs
    // anchors in the pattern.
    return rx.match(item.toString()).hasMatch();
}

namespace {

// SQLite turns "X REGEXP Y" into regexp(Y, X), so the pattern is argv[0] and the tested value
// argv[1]. A NULL or numeric cell is an error and not a mismatch, so one such cell reached by the
// query fails the whole statement.
void sqlRegexp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 2) {
        sqlite3_result_error(ctx, "REGEXP takes two arguments", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_type(argv[1]) != SQLITE_TEXT) {
        sqlite3_result_error(ctx, "REGEXP: the pattern and the tested value must be text", -1);
        return;
    }
    // Passing the byte count keeps text after an embedded zero byte.
    const auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    // A C++ exception must not unwind through SQLite's C frames. It is handed over as an SQL error
    // instead, which select() then throws again as a DatabaseError.
    try {
        sqlite3_result_int(ctx, regexp(text(argv[0]), QVariant(text(argv[1]))) ? 1 : 0);
    } catch (const Error& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

// SQLite keeps functions per connection, so this has to run on each handle that evaluates REGEXP.
// The deterministic flag lets SQLite reuse a result for equal arguments.
void registerRegexp(sqlite3* db)
{
    sqlite3_create_function(db, "REGEXP", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &sqlRegexp, nullptr,
                            nullptr);
}

// ---------------------------------------------------------------------------
// Connections, rows and keys

namespace detail {

void reportDatabaseError(const QString& message)
{
    printDiagnosticLine(QStringLiteral("Error %1:").arg(message));
}

namespace {

// The sessions open on this thread, newest last.
struct OpenSession {
    // Kept and compared exactly as the caller spelled it; two spellings of one file count as
    // different paths.
    QString path;
    sqlite3* db = nullptr;
};

// Being per thread, the list never lends a session's handle to another thread. A session must
// therefore be closed on the thread that opened it, since close() edits the list of the thread it
// runs on.
thread_local std::vector<OpenSession> openSessions;

// With two sessions on one path, the older one is used until it closes.
sqlite3* sessionConnection(const QString& path)
{
    for (const OpenSession& s : openSessions) {
        if (s.path == path)
            return s.db;
    }
    return nullptr;
}

} // namespace

// First looks for a session to borrow from, then opens the file itself. A borrowed handle skips
// the file checks and the remaining setup, which the session did when it opened.
Connection::Connection(const QString& path, bool withRegexp)
{
    // A session's connection carries REGEXP already.
    if (sqlite3* shared = sessionConnection(path)) {
        m_db = shared;
        m_borrowed = true;
        return;
    }
    // SQLite would wait on a pipe for a writer, or read a device.
    if (const std::optional<QString> refusal = notRegularFile(path))
        throw DatabaseError(*refusal);
    // Read-only: the readers never write, and a missing file must stay
    // missing rather than turn into an empty database.
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can return a handle even when opening fails, and the message lives in it, so the
        // text is copied before the close. The handle has to be closed here because a destructor
        // does not run after its constructor throws.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(message, path));
    }
    // A reader of the LDP database waits while another program stores.
    sqlite3_busy_timeout(m_db, DATABASE_BUSY_TIMEOUT_MS);
    if (withRegexp)
        registerRegexp(m_db);
}

// A borrowed handle belongs to the session, which must outlive each Connection that uses it.
Connection::~Connection()
{
    if (!m_borrowed)
        sqlite3_close(m_db);
}

// Names are folded to lower case here and in the lookups, so "DATUM_CODE" and "datum_code" find
// the same column. If two columns share a name, both are kept and value() returns the first.
void Row::append(const QString& name, const QVariant& value)
{
    m_names.append(name.toLower());
    m_values.append(value);
}

bool Row::contains(const QString& name) const
{
    return m_names.contains(name.toLower());
}

// A missing column throws, while a NULL cell returns an invalid QVariant, so the two cases stay
// distinct.
QVariant Row::value(const QString& name) const
{
    const qsizetype i = m_names.indexOf(name.toLower());
    if (i < 0)
        throw LookupError(QStringLiteral("No column %1 in the row").arg(name));
    return m_values.at(i);
}

namespace {

// Owns one prepared statement and finalizes it on every exit, exceptions included. It must be
// destroyed before its connection closes, because sqlite3_close refuses a handle that still has
// open statements.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : m_db(db)
    {
        // A failed prepare leaves m_stmt null, so throwing from the constructor leaks nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1. The variant's type decides the SQLite type, and that matters
    // for comparisons: a text may not equal a number with the same digits.
    void bind(int index, const QVariant& v)
    {
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else if (isStoredReal(v)) {
            // Reals are tested first, as the integer branch would drop their fraction.
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        } else if (isStoredNumber(v)) {
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        } else {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone when this
            // block ends, before the statement is stepped.
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Text and blobs are copied out, because SQLite's pointers expire at the next step or when the
// statement is finalized. NULL becomes an invalid QVariant, for which isNull() is true.
QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    }
}

} // namespace

// Runs one statement and returns its rows as independent copies, usable after the connection has
// closed. A maxRows of 0 or less reads them all; no match gives an empty list, not an error.
QList<Row> select(const Connection& connection, const char* sql, const QVariantList& binds, int maxRows)
{
    Statement stmt(connection.handle(), sql);
    // The list counts from 0 and SQLite from 1. A placeholder left without a bind stays NULL, and
    // "= NULL" matches no row.
    for (int i = 0; i < binds.size(); ++i)
        stmt.bind(i + 1, binds.at(i));
    QList<Row> rows;
    const int columns = sqlite3_column_count(stmt.get());
    while (maxRows <= 0 || rows.size() < maxRows) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        // Anything other than a row or the end is a failure, including a lock still held when the
        // busy timeout runs out; rows read so far are dropped.
        if (rc != SQLITE_ROW)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection.handle())));
        Row row;
        for (int c = 0; c < columns; ++c)
            row.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)), columnValue(stmt.get(), c));
        rows.append(row);
    }
    return rows;
}

// Accepts numbers and numeric text: "4326" becomes the integer 4326 and "4326.5" a double. A bad
// key is a DatabaseError, so inside guarded() it yields a diagnostic line and the empty result,
// unlike in integerKey.
QVariant numberKey(const QVariant& key)
{
    if (isStoredNumber(key))
        return isStoredReal(key) ? QVariant(key.toDouble()) : QVariant(key.toLongLong());
    if (!key.isNull() && key.typeId() == QMetaType::QString) {
        const QString text = key.toString();
        if (const auto v = parseNumber(text)) {
            // A whole number stays an integer so that it compares with
            // integer columns exactly as the stored codes do.
            bool isInt = false;
            const qlonglong i = text.trimmed().toLongLong(&isInt);
            return isInt ? QVariant(i) : QVariant(*v);
        }
        throw DatabaseError(QStringLiteral("Key is not a number: '%1'").arg(text));
    }
    throw DatabaseError(QStringLiteral("Key is missing"));
}

// Truncates a real towards zero, so 4326.9 gives 4326, and refuses text even when it is all
// digits. Its LookupError is not caught by guarded(), so a bad key always reaches the caller.
qint64 integerKey(const QVariant& key)
{
    if (isStoredReal(key)) {
        const double v = key.toDouble();
        // Casting NaN or an infinity to an integer is undefined behaviour, so both are stopped
        // here.
        if (!std::isfinite(v))
            throw LookupError(QStringLiteral("Key is not finite"));
        return static_cast<qint64>(std::trunc(v));
    }
    if (isStoredNumber(key))
        return key.toLongLong();
    throw LookupError(QStringLiteral("Key is not an integer: '%1'").arg(storedText(key)));
}

// The counterpart of integerKey for values read from a row: it also takes whole-number text, so "
// 9807 " gives 9807. "9807.0" stored as text is refused, though the real 9807.0 is accepted.
qint64 storedToInteger(const QVariant& value)
{
    if (isStoredReal(value)) {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            throw LookupError(QStringLiteral("Not an integer"));
        return static_cast<qint64>(std::trunc(v));
    }
    if (isStoredNumber(value))
        return value.toLongLong();
    if (!value.isNull() && value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qlonglong v = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
    }
    throw LookupError(QStringLiteral("Not an integer: '%1'").arg(storedText(value)));
}

} // namespace detail

// ---------------------------------------------------------------------------
// Sessions

namespace {

// Combines device and inode number: device 1 with inode 5 gives 1099511627776 + 5. Writing into a
// file keeps its identity, while renaming another file over it changes it. stat follows symbolic
// links, so a redirected link counts as a new file too.
std::optional<quint64> fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return (quint64(st.st_dev) << 40) ^ quint64(st.st_ino);
}

} // namespace

// A failed open is not reported here. The session just stays without a handle, queries open their
// own connections, and stamp() tries again.
DatabaseSession::DatabaseSession(const QString& path) : m_path(path)
{
    open();
}

DatabaseSession::~DatabaseSession()
{
    close();
}

bool DatabaseSession::open()
{
    // A path that does not exist or is no regular file gives false before SQLite is asked to open
    // it.
    const std::optional<quint64> file = fileIdentity(m_path);
    if (!file || notRegularFile(m_path))
        return false;
    const QByteArray name = m_path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, DATABASE_BUSY_TIMEOUT_MS);
    registerRegexp(m_db);
    m_file = *file;
    // Counts successful opens, so that stamps from before and after a reopen differ even if the
    // file is the same.
    ++m_generation;
    // Published last, once the timeout and REGEXP are in place, because a Connection borrows the
    // handle without any setup of its own.
    detail::openSessions.push_back({m_path, m_db});
    return true;
}

// Does nothing when no handle is open, so repeated calls are harmless. Connections that borrowed
// the handle must be gone by now.
void DatabaseSession::close()
{
    if (!m_db)
        return;
    auto& sessions = detail::openSessions;
    // The entry leaves the list before the handle closes, so no later Connection can borrow a dead
    // one. Matching by handle spares another session on the same path.
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                  [this](const detail::OpenSession& s) { return s.db == m_db; }),
                   sessions.end());
    sqlite3_close(m_db);
    m_db = nullptr;
}

// Two equal stamps mean the same file, the same opening and no commit by another connection in
// between. The call may close and reopen the handle, so no borrowing Connection may be alive
// across it.
std::optional<DatabaseSession::Stamp> DatabaseSession::stamp()
{
    // A file replaced at the path (a restored copy) is another database.
    const std::optional<quint64> file = fileIdentity(m_path);
    // A vanished file gives an empty identity, which also differs from m_file: the old handle is
    // closed, open() fails and the result is empty.
    if (m_db && file != m_file)
        close();
    if (!m_db && !open())
        return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    std::optional<Stamp> result;
    // SQLite changes data_version when another connection commits. The number can only be compared
    // within one connection, which is why the generation goes into the stamp with it.
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        result = Stamp{m_file, m_generation, sqlite3_column_int64(stmt, 0)};
    // Reached on failure as well; finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    return result;
}

// ---------------------------------------------------------------------------
// Queries

using detail::Connection;
using detail::DatabaseError;
using detail::Row;

namespace {

// First row of a statement, or LookupError.
Row firstRow(const Connection& c, const char* sql, const QVariantList& binds)
{
    // The limit of 1 stops after the first step. None of the statements here sorts, so if several
    // rows match, SQLite's scan order decides which one is returned.
    const QList<Row> rows = detail::select(c, sql, binds, 1);
    if (rows.isEmpty())
        throw LookupError(QStringLiteral("No matching row"));
    return rows.first();
}

// NULL is a legitimate "no value", but stored text that is no whole number throws LookupError.
std::optional<qint64> optionalInteger(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return detail::storedToInteger(v);
}

std::optional<QString> optionalText(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return storedText(v);
}

// Runs `body` under the access convention: a database error writes its line
// and gives `errorResult`; a LookupError passes through. The connection is
// owned by the body, so it is closed on every path.
template <typename Result, typename Body>
Result guarded(Result errorResult, Body body)
{
    try {
        return body();
    } catch (const DatabaseError& e) {
        detail::reportDatabaseError(e.message());
        return errorResult;
    }
}

// NULL does not count as empty text, so callers that accept both have to test for both.
bool isEmptyText(const QVariant& v)
{
    return !v.isNull() && v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

// How many of the leading slots a method uses. The 0 marks a method without a known layout, which
// parametersFromRow turns into an empty result.
int slotCount(qint64 method)
{
    switch (method) {
    case 9801:
    case 9807:
        return 5;
    case 9802:
    case 9803:
        return 6;
    case 9812:
    case 9815:
        return 7;
    default:
        return 0;
    }
}

// Shared tail of the two parameter readers: looks up the unit of every slot
// in the catalogue and keeps the method's slots. A slot that names no unit
// (NULL or the empty text, as the unused slots are stored) has none without
// a lookup: that is no catalogue failure and reports nothing.
std::optional<RawProjectionParameters> parametersFromRow(const QString& dbCoorSysFile, const Row& row, qint64 method)
{
    RawProjectionParameters params;
    // All seven slots are read before the method's count is applied, so the row must have all 14
    // columns whatever the method.
    for (int n = 1; n <= 7; ++n) {
        const QVariant value = row.value(QStringLiteral("PARAMETER_VALUE_%1").arg(n));
        const QVariant code = row.value(QStringLiteral("PARAMETER_UOM_%1").arg(n));
        const bool noUnit =
            code.isNull() || (code.typeId() == QMetaType::QString && code.toString().trimmed().isEmpty());
        // A unit code without a row throws LookupError and abandons the whole result, whereas a
        // database error during the lookup leaves just this slot without a unit.
        params.append({value, noUnit ? std::nullopt : queryUOMCode(dbCoorSysFile, code)});
    }
    const int count = slotCount(method);
    if (count == 0)
        return std::nullopt;
    // Method 9807 keeps slots 1 to 5 and method 9802 slots 1 to 6; the order is that of the
    // columns.
    return params.mid(0, count);
}

} // namespace

// The result 0 means that a database error was reported; an unknown datum throws LookupError
// instead.
int queryEllipsoidFromDatumCode(const QString& dbCoorSysFile, const QVariant& datumcode)
{
    return guarded<int>(0, [&]() -> int {
        const QVariant key = detail::numberKey(datumcode);
        Connection c(dbCoorSysFile);
        const Row row = firstRow(c, "SELECT * FROM datum WHERE DATUM_CODE = ?", {key});
        return static_cast<int>(detail::storedToInteger(row.value(QStringLiteral("ellipsoid_code"))));
    });
}

std::optional<QString> queryDatumName(const QString& dbCoorSysFile, const QVariant& datumcode)
{
    return guarded<std::optional<QString>>(std::nullopt, [&]() -> std::optional<QString> {
        const QVariant key = detail::numberKey(datumcode);
        Connection c(dbCoorSysFile);
        const Row row = firstRow(c, "SELECT * FROM datum WHERE DATUM_CODE = ?", {key});
        // A NULL name comes back as an empty string, so the empty optional is left for database
        // errors.
        return row.value(QStringLiteral("datum_name")).toString();
    });
}

// The fields are returned as stored, without conversion. An empty result means a database error,
// since an unknown code throws LookupError.
std::optional<UnitOfMeasureRecord> queryUOMCode(const QString& dbCoorSysFile, const QVariant& uomcode)
{
    return guarded<std::optional<UnitOfMeasureRecord>>(std::nullopt, [&]() -> std::optional<UnitOfMeasureRecord> {
        const QVariant key = detail::numberKey(uomcode);
        Connection c(dbCoorSysFile);
        const Row row = firstRow(c, "SELECT * FROM unit_of_measure WHERE uom_code = ?", {key});
        return UnitOfMeasureRecord{row.value(QStringLiteral("uom_code")),
                                   row.value(QStringLiteral("unit_of_meas_name")),
                                   row.value(QStringLiteral("unit_of_meas_type")),
                                   row.value(QStringLiteral("target_uom_code")),
                                   row.value(QStringLiteral("factor_b")),
                                   row.value(QStringLiteral("factor_c"))};
    });
}

// Converts the key before guarded(), so a bad key throws even though later database errors give an
// empty result. The returned record can be present without a shift.
std::optional<DatumShiftRecord> queryDatumShiftFromGCS(const QString& dbCoorSysFile, const QVariant& datumcode)
{
    const qint64 key = detail::integerKey(datumcode);
    return guarded<std::optional<DatumShiftRecord>>(std::nullopt, [&]() -> std::optional<DatumShiftRecord> {
        Connection c(dbCoorSysFile);
        const Row row = firstRow(c, "SELECT * FROM gcs WHERE DATUM_CODE = ? AND DEPRECATED = 0", {key});
        DatumShiftRecord record{row.value(QStringLiteral("COORD_REF_SYS_NAME")),
                                row.value(QStringLiteral("COORD_OP_METHOD_CODE")), std::nullopt};
        // Without the three translations no shift is known: no text, rather
        // than one that PROJ cannot read.
        QStringList fields;
        // One translation that is no number is enough to return the record with name and method
        // but no shift.
        for (const char* name : {"DX", "DY", "DZ"}) {
            const QVariant v = row.value(QString::fromLatin1(name));
            if (!isStoredNumber(v))
                return record;
            fields.append(storedText(v));
        }
        // Missing rotations and scale count as zero, so a row with just DX, DY and DZ still yields
        // seven fields. The order is the one PROJ expects after +towgs84.
        for (const char* name : {"RX", "RY", "RZ", "DS"}) {
            const QVariant v = row.value(QString::fromLatin1(name));
            fields.append(isEmptyText(v) || v.isNull() ? formatShortest(0.0) : storedText(v));
        }
        record.shift = QStringLiteral("+towgs84=") + fields.join(QLatin1Char(','));
        return record;
    });
}

// Follows the projected system to its geographic system, on to the datum and from there to the
// meridian. A break anywhere in that chain makes the join return no row, which is a LookupError.
std::optional<double> queryPrimeMeridianFromPCS(const QString& dbCoorSysFile, const QVariant& crscode)
{
    const qint64 key = detail::integerKey(crscode);
    return guarded<std::optional<double>>(std::nullopt, [&]() -> std::optional<double> {
        qint64 code = 0;
        Row meridian;
        {
            Connection c(dbCoorSysFile);
            const Row row = firstRow(c,
                                     "SELECT d.prime_meridian_code AS prime_meridian_code FROM pcs p"
                                     " JOIN gcs g ON g.COORD_REF_SYS_CODE = p.SOURCE_GEOGCRS_CODE"
                                     " JOIN datum d ON d.datum_code = g.DATUM_CODE"
                                     " WHERE p.COORD_REF_SYS_CODE = ?",
                                     {key});
            code = detail::storedToInteger(row.value(QStringLiteral("prime_meridian_code")));
            // Greenwich is answered at once, with no need for its row or unit.
            if (code == GREENWICH_PRIME_MERIDIAN)
                return 0.0;
            meridian = firstRow(c, "SELECT * FROM prime_meridian WHERE prime_meridian_code = ?", {code});
        }
        const auto unit = queryUOMCode(dbCoorSysFile, meridian.value(QStringLiteral("uom_code")));
        // The database error behind a missing unit has already been reported. Throwing keeps the
        // caller from taking a longitude of unknown unit as degrees.
        if (!unit)
            throw LookupError(QStringLiteral("The unit of prime meridian %1 could not be read").arg(code));
        return angleInDegrees(meridian.value(QStringLiteral("greenwich_longitude")), *unit);
    });
}

std::optional<RawProjectionParameters> queryProjectedParams(const QString& dbCoorSysFile, const QVariant& syscode,
                                                            const QVariant& optmethod)
{
    // Converted outside guarded(), so a bad method code throws, while a bad system code below is
    // reported and gives an empty result.
    const qint64 method = detail::integerKey(optmethod);
    return guarded<std::optional<RawProjectionParameters>>(
        std::nullopt, [&]() -> std::optional<RawProjectionParameters> {
            const QVariant key = detail::numberKey(syscode);
            Connection c(dbCoorSysFile);
            // Both codes must match: asking for a system under a method other than its stored one
            // is a LookupError, so the slots are never cut by the wrong layout.
            const Row row = firstRow(c, "SELECT * FROM pcs WHERE COORD_REF_SYS_CODE = ? AND COORD_OP_METHOD_CODE = ?",
                                     {key, method});
            return parametersFromRow(dbCoorSysFile, row, method);
        });
}

// Works on two databases: the projection row comes from the second file, while its unit codes are
// looked up in the first.
std::optional<RawProjectionParameters> queryLDPParams(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                      const QVariant& id)
{
    return guarded<std::optional<RawProjectionParameters>>(
        std::nullopt, [&]() -> std::optional<RawProjectionParameters> {
            const QVariant key = detail::numberKey(id);
            Connection c(dbLDPCoorSysFile);
            const Row row = firstRow(c, "SELECT * FROM lowdistortionprojection WHERE ID = ?", {key});
            // A method stored as text matches no slot layout.
            const QVariant m = row.value(QStringLiteral("COORD_OP_METHOD_CODE"));
            // The 0 has no slot layout, so parametersFromRow ends with an empty result and no
            // exception for the method itself.
            const qint64 method = isStoredNumber(m) ? detail::storedToInteger(m) : 0;
            return parametersFromRow(dbCoorSysFile, row, method);
        });
}

// Needs the major axis and at least one of inverse flattening and minor axis, and derives the
// other. With both stored, each is used as it stands and not checked against the other.
std::optional<EllipsoidParameters> queryEllipsoidParameters(const QString& dbCoorSysFile, const QVariant& ellcode)
{
    return guarded<std::optional<EllipsoidParameters>>(std::nullopt, [&]() -> std::optional<EllipsoidParameters> {
        const QVariant key = detail::numberKey(ellcode);
        Row row;
        {
            Connection c(dbCoorSysFile);
            row = firstRow(c, "SELECT * FROM ellipsoid WHERE ellipsoid_code = ?", {key});
        }
        const double a = storedToDouble(row.value(QStringLiteral("semi_major_axis")));
        const QVariant invf = row.value(QStringLiteral("inv_flattening"));
        const QVariant bv = row.value(QStringLiteral("semi_minor_axis"));
        double f = 0.0;
        // Without an inverse flattening, f comes from the axes; a sphere with b equal to a gives f
        // = 0 this way.
        if (isEmptyText(invf)) {
            const double b = storedToDouble(bv); // both empty: a failure
            f = (a - b) / a;
        } else {
            const double inv = storedToDouble(invf);
            // Checked before the division, which would otherwise make f infinite and spoil the
            // derived axis.
            if (inv == 0.0)
                throw ComputationError(QStringLiteral("Inverse flattening is zero"));
            f = 1.0 / inv;
        }
        // For a = 6378137 and an inverse flattening of 298.257223563, f is about 0.00335281 and b
        // about 6356752.314.
        const double b = isEmptyText(bv) ? a * (1.0 - f) : storedToDouble(bv);
        return calcEllipsoidParameters(a, b, f);
    });
}

// Never returns an empty result: a database error in either query ends in the LookupError of
// requirePositiveAxes, after its diagnostic line.
EllipsoidParameters requireDatumEllipsoid(const QString& dbCoorSysFile, const QVariant& datumCode)
{
    const int ellcode = queryEllipsoidFromDatumCode(dbCoorSysFile, datumCode);
    std::optional<EllipsoidParameters> ellipsoid;
    // A 0 from the first query means it failed, so there is no code to look up.
    if (ellcode != 0)
        ellipsoid = queryEllipsoidParameters(dbCoorSysFile, ellcode);
    return requirePositiveAxes(ellipsoid, datumCode);
}

EllipsoidParameters requirePositiveAxes(const std::optional<EllipsoidParameters>& ellipsoid, const QVariant& datumCode)
{
    // Written as "not greater than zero" so that a NaN axis is refused too; "a <= 0.0" would let
    // it pass.
    if (!ellipsoid || !(ellipsoid->a > 0.0) || !(ellipsoid->b > 0.0))
        throw LookupError(QStringLiteral("The catalogue holds no ellipsoid for datum %1").arg(storedText(datumCode)));
    return *ellipsoid;
}

// Empty both for a NULL method and for a database error; just the latter writes a diagnostic line.
// An unknown system throws LookupError.
std::optional<qint64> queryCoordOptMethod(const QString& dbCoorSysFile, const QVariant& crscode)
{
    const qint64 key = detail::integerKey(crscode);
    return guarded<std::optional<qint64>>(std::nullopt, [&]() -> std::optional<qint64> {
        Connection c(dbCoorSysFile);
        const Row row = firstRow(c, "SELECT * FROM pcs WHERE COORD_REF_SYS_CODE = ?", {key});
        return optionalInteger(row.value(QStringLiteral("COORD_OP_METHOD_CODE")));
    });
}

// Follows the same rules as queryCoordOptMethod, with a row ID of the projection database as the
// key.
std::optional<qint64> queryLDPCoordOptMethod(const QString& dbLDPCoorSysFile, const QVariant& id)
{
    const qint64 key = detail::integerKey(id);
    return guarded<std::optional<qint64>>(std::nullopt, [&]() -> std::optional<qint64> {
        Connection c(dbLDPCoorSysFile);
        const Row row = firstRow(c, "SELECT * FROM lowdistortionprojection WHERE ID = ?", {key});
        return optionalInteger(row.value(QStringLiteral("COORD_OP_METHOD_CODE")));
    });
}

namespace {

// Leaves database errors to its caller, so it has to be called inside guarded(). A datum whose
// geographic systems are all deprecated counts as having none and throws LookupError.
Row currentGcsOfDatum(const QString& dbCoorSysFile, qint64 key)
{
    Connection c(dbCoorSysFile);
    return firstRow(c, "SELECT * FROM gcs WHERE DATUM_CODE = ? AND DEPRECATED = 0", {key});
}

} // namespace

std::optional<qint64> queryGCSfromDatumCode(const QString& dbCoorSysFile, const QVariant& dcode)
{
    const qint64 key = detail::integerKey(dcode);
    return guarded<std::optional<qint64>>(std::nullopt, [&]() -> std::optional<qint64> {
        return optionalInteger(currentGcsOfDatum(dbCoorSysFile, key).value(QStringLiteral("COORD_REF_SYS_CODE")));
    });
}

// A NULL name gives an empty optional, unlike in queryDatumName, which returns an empty string.
std::optional<QString> queryCRSNamefromDatumCode(const QString& dbCoorSysFile, const QVariant& dcode)
{
    const qint64 key = detail::integerKey(dcode);
    return guarded<std::optional<QString>>(std::nullopt, [&]() -> std::optional<QString> {
        return optionalText(currentGcsOfDatum(dbCoorSysFile, key).value(QStringLiteral("COORD_REF_SYS_NAME")));
    });
}

std::optional<PcsCodeName> queryPCSfromUTMZoneNo(const QString& dbCoorSysFile, double zoneno,
                                                 UtmHemisphere hemisphere)
{
    // Zone centres lie 6 degrees apart: zone 1 gives -177, zone 31 gives 3 and zone 60 gives 177.
    // A fractional zone is truncated after this step, so 31.1 gives 3.6 and then 3; a zone that is
    // not finite throws LookupError.
    const double cm = zoneno * 6.0 - 183.0;
    const qint64 key = detail::integerKey(QVariant(cm));
    return guarded<std::optional<PcsCodeName>>(std::nullopt, [&]() -> std::optional<PcsCodeName> {
        Connection c(dbCoorSysFile);
        const char* sql = "SELECT * FROM pcs WHERE SOURCE_GEOGCRS_CODE = 4326 AND COORD_OP_METHOD_CODE = 9807 "
                          "AND COORD_SYS_CODE = 4400 AND PARAMETER_VALUE_2 = ?";
        // Without a hemisphere, the northern and southern systems of a zone both match and the
        // first row found is returned.
        QVariantList binds{key};
        if (hemisphere != UtmHemisphere::Any) {
            // The false northing (slot 5 of method 9807) tells the hemisphere.
            sql = "SELECT * FROM pcs WHERE SOURCE_GEOGCRS_CODE = 4326 AND COORD_OP_METHOD_CODE = 9807 "
                  "AND COORD_SYS_CODE = 4400 AND PARAMETER_VALUE_2 = ? AND PARAMETER_VALUE_5 = ?";
            // The order of the binds must follow the placeholders: the meridian first, then the
            // false northing. It is 10000000 for the south and 0 for the north.
            binds.append(hemisphere == UtmHemisphere::South ? 10000000.0 : 0.0);
        }
        const Row row = firstRow(c, sql, binds);
        const QVariant code = row.value(QStringLiteral("COORD_REF_SYS_CODE"));
        const QVariant name = row.value(QStringLiteral("COORD_REF_SYS_NAME"));
        // Code and name are returned as a pair or not at all, so a caller needs no separate test
        // for either.
        if (code.isNull() || name.isNull())
            return std::nullopt;
        return PcsCodeName{detail::storedToInteger(code), storedText(name)};
    });
}

// Returns the system's name. A NULL name or a database error gives an empty result, and a code
// without a row throws LookupError.
std::optional<QString> queryPCSfromCRSCode(const QString& dbCoorSysFile, const QVariant& crscode)
{
    const qint64 key = detail::integerKey(crscode);
    return guarded<std::optional<QString>>(std::nullopt, [&]() -> std::optional<QString> {
        Connection c(dbCoorSysFile);
        return optionalText(
            firstRow(c, "SELECT * FROM pcs WHERE COORD_REF_SYS_CODE = ?", {key}).value(QStringLiteral("COORD_REF_SYS_NAME")));
    });
}

} // namespace qm
