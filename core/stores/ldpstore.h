#pragma once
// Storing one LDP definition in the LDP database (myldpdb.s3db): one row of
// table lowdistortionprojection, as the LDP creation dialog stores it.
//
// The parameter values are the values read from the dialog's fields (an
// angle in the AngleFormat the dialog shows, with unit 10000 + that format):
// a number (length, scale factor, angle in decimal degrees) as the number
// read, which the column stores as a real; a DMS or DM angle as its text with
// digits 0-9 (withAsciiDigits). So a value typed in another script's digits
// ("１２３", "١.٠٠٠٠٢") is stored as the number every tool reads. The caller
// stores a definition only after its values read and it gives finite results
// at a check point (computeLDPDistortion in core/compute/ldpdistortion.h),
// so that every stored LDP is usable by the tools that list it.
//
//   const qm::LDPStoreResult r = qm::storeLDP(dbLDPUserFile, row);
//   if (!r.stored)
//       qm::interaction().information(this, tr("Error"), r.message);

#include "core/stores/ldpprojection.h"
#include "core/stores/rowinsert.h"

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace qm {

// One parameter slot: the EPSG parameter code, the value as stored and its
// unit code.
struct LDPParameterTriple {
    int code = 0;
    QString value;
    int uom = 0;
};

struct LDPStoreRow {
    QString name;
    QString description;
    LDPProjectionType type = LDPProjectionType::TransverseMercator;
    qint64 datumCode = 0;
    QList<LDPParameterTriple> parameters; // 5 (TM, LCC) or 7 (OM), in slot order
};

// The slots of a definition typed in the dialog, from its field texts (the
// angles in AngleFormat `angleFormat`), each value as read (above): TM and
// LCC (8801 lat0, 8802 lon0, 8805 k0, 8806 FE, 8807 FN); OM, Hotine variant
// B (8811 latc, 8812 lonc, 8813 azimuth, 8814 skew, 8815 kc, 8816 easting and
// 8817 northing at the projection centre).
struct LDPFieldTexts {
    QString latOrigin, longOrigin, azimuth, skewAngle, scaleFactor, falseEasting, falseNorthing;
};
QList<LDPParameterTriple> ldpParameterTriples(LDPProjectionType type, const LDPFieldTexts& texts, int angleFormat);

// The LDP database in `file`: its one table.
UserDatabase ldpDatabase(const QString& file);

struct LDPStoreResult {
    bool stored = false;
    QString message; // why not, for the "Error" box; empty when stored
};

// Why `row` cannot be stored as it stands: a name or description holding
// the record separator (the LDP could never be dragged back), or a count of
// parameters its type does not take; no value when it can be stored.
// storeLDP refuses such a row too; a Store asks this before its question.
std::optional<QString> unstorableLDP(const LDPStoreRow& row);

// Inserts the row (every value bound; slots 6 and 7 of a five-parameter row
// stay NULL) in a transaction on a connection of its own and commits. The
// file must exist: a missing file is a failure, never a new empty database.
// A name or description holding the record separator is refused (the LDP
// could never be dragged back). A database error rolls back, writes the
// line "Error <database message>:" to standard output and gives "The LDP
// could not be stored in the LDP Database.\n<path>: <database message>". As
// with a point, a
// file that cannot be used stores nothing and gives "The LDP was not stored:
// <why>." with the clause of unusableDatabase (core/stores/rowinsert.h):
// "the database <path> does not exist", "... is damaged (<why>)", "<path> is
// not an LDP database (it holds no table lowdistortionprojection)", ...
LDPStoreResult storeLDP(const QString& dbLDPUserFile, const LDPStoreRow& row,
                        std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

} // namespace qm
