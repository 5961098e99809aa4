#pragma once
// Storing one LDP definition in the LDP database (myldpdb.s3db): one row of
// table lowdistortionprojection, as the LDP creation dialog stores it.
//
// The parameter values are the texts of the dialog's fields (an angle in the
// AngleFormat the dialog shows, with unit 10000 + that format); the column
// types turn numeric texts into numbers. The caller stores a definition only
// after it has read its values and PROJ has accepted it on the datum
// (ldpDefinitionSet in core/compute/ldpdistortion.h), so that every stored LDP is
// usable by the tools that list it.
//
//   const qm::LDPStoreResult r = qm::storeLDP(dbLDPUserFile, row);
//   if (!r.stored)
//       qm::interaction().information(this, tr("Error"), r.message);

#include "core/stores/ldpprojection.h"

#include <QList>
#include <QString>
#include <chrono>

namespace qm {

// One parameter slot: the EPSG parameter code, the value as typed and its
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
// angles in AngleFormat `angleFormat`): TM and LCC (8801 lat0, 8802 lon0,
// 8805 k0, 8806 FE, 8807 FN); OM, Hotine variant B (8811 latc, 8812 lonc,
// 8813 azimuth, 8814 skew, 8815 kc, 8816 easting and 8817 northing at the
// projection centre).
struct LDPFieldTexts {
    QString latOrigin, longOrigin, azimuth, skewAngle, scaleFactor, falseEasting, falseNorthing;
};
QList<LDPParameterTriple> ldpParameterTriples(LDPProjectionType type, const LDPFieldTexts& texts, int angleFormat);

struct LDPStoreResult {
    bool stored = false;
    QString message; // why not, for the "Error" box; empty when stored
};

// Inserts the row (every value bound; slots 6 and 7 of a five-parameter row
// stay NULL) in a transaction on a connection of its own and commits. The
// file must exist: a missing file is a failure, never a new empty database.
// A name or description holding the record separator is refused (the LDP
// could never be dragged back). A database error rolls back and writes the
// line "Error <database message>:" to standard output. As with a point, a
// damaged file stores nothing and gives "The LDP was not stored: the
// database <path> is damaged (<why>)."
LDPStoreResult storeLDP(const QString& dbLDPUserFile, const LDPStoreRow& row,
                        std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

} // namespace qm
