#pragma once
// The ProjectionSet of a coordinate reference system chosen by group, datum
// and system, as the transformation, scale-factor, area and LDP tools choose
// it: the projected PROJ object (none in the geographic group), the PROJ
// object of the datum's geographic system and the ellipsoid.
//
//   group "gcs"  projected none; geographic = the datum's first catalogue
//                geographic system; ellipsoid = the datum's. On the scaled
//                datum 100001 this is the fixed WGS 84 text of the catalogue
//                (no project, so no enlarged ellipsoid).
//   group "pcs"  projected = the catalogue system; geographic and ellipsoid as
//                for "gcs". A project of the scaled datum (100100..100103) is
//                a bare projection on its enlarged ellipsoid: ellipsoid = the
//                enlarged one, geographic = the datum's fixed WGS 84 text,
//                because latitude and longitude on that datum are those of
//                WGS 84 (the datum only enlarges the ellipsoid for the plane).
//   group "ldp"  projected = the stored LDP on the datum's ellipsoid; a bare
//                projection whose latitude and longitude belong to the
//                datum's first current catalogue geographic system, which is
//                `geographic`; ellipsoid = the datum's.
//
// Geographic systems always come from the catalogue's definition function
// (createProj4), so the fixed codes keep their own texts and datum shifts.
// `geographic` takes and gives degrees from Greenwich whatever the unit and
// prime meridian of that system (NTF (Paris) counts in grads from Paris):
// see GeographicObject in core/crs/projdefs.h.
// Every set is built anew from the catalogue and the LDP database; a tool
// that transforms many points builds it once per run.
//
// Failures throw SystemSetError, whose message names what failed: no datum,
// an empty system list (no system chosen), a datum without geographic system
// or ellipsoid, a code PROJ does not know, an LDP that is missing, of another
// method or with a parameter that is not a number.

#include "core/crs/projdefs.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace qm {

// The group of a CRS choice; the index of a group combo (0, 1, 2) and the
// point group under which the points database stores a point.
enum class CrsGroup : int {
    Geographic = 0, // "gcs"
    Projected = 1,  // "pcs"
    LDP = 2,        // "ldp"
};

// "gcs", "pcs", "ldp" (the item data of a group combo); no value otherwise.
std::optional<CrsGroup> crsGroupFromText(const QString& text);
// 0, 1, 2; no value otherwise.
std::optional<CrsGroup> crsGroupFromIndex(int index);
QString crsGroupText(CrsGroup group);

// One side's choice: the datum code and the system code (catalogue code for
// "pcs", LDP ID for "ldp", not used for "gcs"), each as a combo's item data
// (integer or its decimal text; a null QVariant when the combo has no
// current item).
struct SystemChoice {
    CrsGroup group = CrsGroup::Geographic;
    QVariant datumCode;
    QVariant systemCode;

    friend bool operator==(const SystemChoice&, const SystemChoice&) = default;
};

// A set that cannot be built.
class SystemSetError : public Error {
public:
    using Error::Error;
};

// Builds the set of a choice; see the table above. Throws SystemSetError.
ProjectionSet buildProjectionSet(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                 const SystemChoice& choice);

} // namespace qm
