#pragma once
// Storing one point in the points database (mycoordinatesdb.s3db): the one
// insert that every tool that stores points uses.
//
//   const qm::PointStoreResult r = qm::storePoint(dbFile, point);
//   if (!r.stored)
//       qm::interaction().information(this, tr("Error"), r.message);
//
// A point the user asked to store must never be lost silently: on failure
// the caller shows r.message in an "Error" box.

#include "core/stores/geoprojrecord.h"
#include "core/stores/rowinsert.h"

#include <QString>
#include <chrono>
#include <optional>

namespace qm {

// The points database in `file`: table geoprojcoors and the lookup tables
// that the points browser joins it with.
UserDatabase pointsDatabase(const QString& file);

struct PointStoreResult {
    bool stored = false;
    // Why the point was not stored, for the "Error" box; empty when stored.
    QString message;
};

// The DateTime text of a stored point: local date and time as
// "2024-05-01 14:03:07.123456", the fraction left out when it is zero.
QString pointTimestampText(std::chrono::system_clock::time_point when);

// Why `point` cannot be stored as it stands: a name holding the record
// separator gives recordSeparatorInNameMessage(); no value when it can be
// stored. storePoint refuses such a point too; a Store asks this before its
// question, so that nobody is asked to store a point that is then refused.
std::optional<QString> unstorablePoint(const GeoProjRecord& point);

// Inserts the point as one row of table geoprojcoors (the ten columns
// PointName ... DateTime, all values bound) in a transaction on a connection
// of its own, and commits. The database file must exist: a missing file is a
// failure, never a new empty database.
//
// A name holding the record separator is refused before the file is opened.
// A database error rolls the transaction back, writes the line
// "Error <database message>:" to standard output and gives "The point could
// not be stored in the Geo Database.\n<path>: <database message>". The
// store is reported
// done only when the file passed its check and the new row was read back
// (core/stores/rowinsert.h); a file that cannot be used stores nothing and
// gives "The point was not stored: <why>." with the clause of
// unusableDatabase: "the database <path> does not exist", "... is damaged
// (<why>)", "<path> is not a regular file", "<path> is not a points database
// (it holds no table geoprojcoors)".
PointStoreResult storePoint(const QString& dbFile, const GeoProjRecord& point,
                            std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

} // namespace qm
