#pragma once
// Readers of the CRS catalogue (database/coorrefsys.db) and of the user's LDP
// table (lowdistortionprojection in database/myldpdb.s3db).
//
// Every reader opens its own read-only connection, binds its keys as
// statement parameters and closes the connection before it returns, unless
// a DatabaseSession of the same file is open on the thread: then it uses the
// session's connection and leaves it open. A
// database error (missing file, missing table, failing REGEXP, ...) writes
// one line "Error <message>:" to standard output and gives the reader's error
// result; a lookup that finds no row, or a value of the wrong kind, throws
// LookupError (no message line).
//
// Values come back as stored: a QVariant holding qlonglong, double or
// QString, or a null QVariant for SQL NULL.

#include "core/crs/catalogrecords.h"
#include "core/geodesy/ellipsoid.h"
#include "core/base/errors.h"
#include "core/base/storedvalues.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;

namespace qm {

// Result of queryDatumShiftFromGCS.
struct DatumShiftRecord {
    QVariant crsName;
    QVariant methodCode;                // none where no shift is known
    std::optional<QString> shift;       // "+towgs84=dx,dy,dz,rx,ry,rz,ds"; none where no shift is known
};

// The prime meridian code of Greenwich.
inline constexpr qint64 GREENWICH_PRIME_MERIDIAN = 8901;

// Result of queryPCSfromUTMZoneNo.
struct PcsCodeName {
    qint64 code = 0;
    QString name;
};

// ---- Helpers shared by the catalogue readers ----

// The REGEXP function of the catalogue filters: true when the regular
// expression `expr` is found anywhere in `item` (case-sensitive). An item
// that is not text throws Error.
bool regexp(const QString& expr, const QVariant& item);

// Registers regexp() under the SQL name REGEXP (two arguments) on a
// connection. A non-text value makes the statement fail.
void registerRegexp(sqlite3* db);

// ---- Queries ----

// Ellipsoid code of a datum. Database error: 0.
int queryEllipsoidFromDatumCode(const QString& dbCoorSysFile, const QVariant& datumcode);

// The unit_of_measure row of a code. Database error, or an absent or
// non-numeric code: the "Error" line and no record.
std::optional<UnitOfMeasureRecord> queryUOMCode(const QString& dbCoorSysFile, const QVariant& uomcode);

// Name, datum-shift method and towgs84 text of the datum's first current
// geographic system; the text is none when the row stores no translations
// (no shift is known). Database error: no value.
std::optional<DatumShiftRecord> queryDatumShiftFromGCS(const QString& dbCoorSysFile, const QVariant& datumcode);

// Greenwich longitude in decimal degrees of the prime meridian of a projected
// system, found through its base geographic system and that system's datum:
// 0 for Greenwich (8901), else table prime_meridian with the unit of its
// row (Paris: 2.5969213 grads, 2.33722917 degrees). A code that is no
// integer or finds no row throws LookupError; database error: no value.
std::optional<double> queryPrimeMeridianFromPCS(const QString& dbCoorSysFile, const QVariant& crscode);

// Parameters of a projected system with the given method. No value for a
// method without slot layout or after a database error.
std::optional<RawProjectionParameters> queryProjectedParams(const QString& dbCoorSysFile, const QVariant& syscode,
                                                            const QVariant& optmethod);

// Parameters of a stored LDP; the unit records come from the catalogue.
std::optional<RawProjectionParameters> queryLDPParams(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                      const QVariant& id);

// Constants of an ellipsoid from the catalogue. Database error: no value.
std::optional<EllipsoidParameters> queryEllipsoidParameters(const QString& dbCoorSysFile, const QVariant& ellcode);

// The ellipsoid of a datum, for a computation that cannot go on without it.
// Throws LookupError, naming the datum, when the catalogue gives none or one
// without positive axes.
EllipsoidParameters requireDatumEllipsoid(const QString& dbCoorSysFile, const QVariant& datumCode);
// The check of requireDatumEllipsoid on an ellipsoid already looked up.
EllipsoidParameters requirePositiveAxes(const std::optional<EllipsoidParameters>& ellipsoid, const QVariant& datumCode);

// Method of a projected system. Database error or stored NULL: no value.
std::optional<qint64> queryCoordOptMethod(const QString& dbCoorSysFile, const QVariant& crscode);

// Method of a stored LDP.
std::optional<qint64> queryLDPCoordOptMethod(const QString& dbLDPCoorSysFile, const QVariant& id);

// Code of the first current geographic system of a datum.
std::optional<qint64> queryGCSfromDatumCode(const QString& dbCoorSysFile, const QVariant& dcode);

// Name of the first current geographic system of a datum.
// The name of a datum ("Indian 1975"); no value for an unknown code.
std::optional<QString> queryDatumName(const QString& dbCoorSysFile, const QVariant& datumcode);
std::optional<QString> queryCRSNamefromDatumCode(const QString& dbCoorSysFile, const QVariant& dcode);

// The hemisphere of a UTM system: any (the first row, whichever it is),
// northern (false northing 0) or southern (false northing 10,000,000 m).
enum class UtmHemisphere { Any, North, South };

// The first WGS 84 UTM system (method 9807, easting/northing in metres) whose
// central meridian is zoneno * 6 - 183, of the hemisphere asked for (by its
// false northing): zone 19 gives 32619 "WGS 84 / UTM zone 19N" for Any and
// North, 32719 "WGS 84 / UTM zone 19S" for South.
std::optional<PcsCodeName> queryPCSfromUTMZoneNo(const QString& dbCoorSysFile, double zoneno,
                                                 UtmHemisphere hemisphere = UtmHemisphere::Any);

// Name of a projected system.
std::optional<QString> queryPCSfromCRSCode(const QString& dbCoorSysFile, const QVariant& crscode);

// One read-only connection to a database file kept open while the session
// lives: a tool window holds one for the catalogue and one for the LDP
// database. While it lives, every reader of this thread that names the same
// file (the same path text) uses the session's connection instead of opening
// one of its own; nothing else changes for the readers, and a file the
// session cannot open is opened (and its failure reported) by each reader as
// before. Not copyable; use it on the thread that made it.
class DatabaseSession {
public:
    explicit DatabaseSession(const QString& path);
    ~DatabaseSession();
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }

    // What a cache of values read from the file compares: it changes when
    // any other connection (a browser, another window, another program) has
    // committed a change to the file, and when the file was replaced. No
    // value when the file cannot be opened (a cache then keeps nothing).
    struct Stamp {
        quint64 file = 0;      // which file is at the path (device and inode)
        qint64 generation = 0; // counts the times the session opened it
        qint64 dataVersion = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::optional<Stamp> stamp();

private:
    bool open();
    void close();

    QString m_path;
    sqlite3* m_db = nullptr;
    quint64 m_file = 0;
    qint64 m_generation = 0;
};

namespace detail {

// A database failure inside a reader; caught by the reader itself.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// Writes the "Error <message>:" line of a database error to standard output.
void reportDatabaseError(const QString& message);

// One read-only connection, closed by the destructor.
class Connection {
public:
    // Throws DatabaseError when the file cannot be opened.
    explicit Connection(const QString& path, bool withRegexp = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    bool m_borrowed = false; // a DatabaseSession's connection, not closed here
};

// One result row; columns are found by name without regard to case.
class Row {
public:
    void append(const QString& name, const QVariant& value);
    bool contains(const QString& name) const;
    // Throws LookupError when the row has no such column.
    QVariant value(const QString& name) const;

private:
    QList<QString> m_names; // lower case
    QList<QVariant> m_values;
};

// Runs a statement with its bound values; all rows (maxRows 0) or the first
// maxRows. Throws DatabaseError.
QList<Row> select(const Connection& connection, const char* sql, const QVariantList& binds, int maxRows = 0);

// Binding forms of the keys: a number key (number, or text holding a number;
// else DatabaseError) and an integer key (reals truncated toward zero; else
// LookupError).
QVariant numberKey(const QVariant& key);
qint64 integerKey(const QVariant& key);

// A stored value read as an integer: integers unchanged, reals truncated,
// texts holding a whole number converted; anything else throws LookupError.
qint64 storedToInteger(const QVariant& value);

} // namespace detail

} // namespace qm
