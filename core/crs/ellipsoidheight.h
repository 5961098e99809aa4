#pragma once
// The ellipsoidal height that enters an elevation factor, a ground area, an
// LDP's K0 or a distortion: the height above the datum's own ellipsoid.
//
//   h = H + N - s
//
// H  the orthometric height (metres), or 0 with N the ellipsoidal height
//    above WGS 84 where the user gave that;
// N  the geoid undulation above the WGS 84 ellipsoid (metres), from the
//    geoid computation of core/;
// s  the WGS 84 ellipsoidal height of the point (lat, lon, 0) of the datum's
//    geographic system, that system promoted to 3D: how far the datum's
//    ellipsoid lies above WGS 84's at the point (about -35 m on Tokyo at
//    35N 139E). PROJ passes the height of a 2D system through a datum
//    operation unchanged, so s is found through the promoted system.
//
// On WGS 84 s is 0; on the scaled datum 100001, whose geographic system is
// WGS 84's latitude and longitude (its heights are plane heights), s is 0
// too. `geographic` is the `geographic` object of the set (core/crs/systemset.h),
// latitude and longitude in degrees from Greenwich on that system's datum
// (converted to the system's own unit and meridian before PROJ's step).
//
// Prepared once per system, then one PROJ step per point. Throws ProjError
// when PROJ cannot promote the system, finds no operation to WGS 84, or
// cannot transform the point.

#include "core/crs/projtransform.h"

#include <QString>

#include <memory>

namespace qm {

class DatumHeightOffset {
public:
    explicit DatumHeightOffset(const GeographicObject& geographic);

    // s at (lat, lon) of the datum's geographic system, metres.
    double surfaceHeight(double lat, double lon) const;
    // H + N - s.
    double ellipsoidalHeight(double H, double N, double lat, double lon) const
    {
        return H + N - surfaceHeight(lat, lon);
    }

private:
    std::shared_ptr<PJ> m_op; // promoted datum system -> WGS 84 3D, lon/lat first
    GeographicObject m_geographic;
};

// One point; see DatumHeightOffset.
double heightAboveDatumEllipsoid(const GeographicObject& geographic, double H, double N, double lat, double lon);

// The height h derived from the height `typed` of the field `typedName`
// (H + N - s above), as every computation takes it: within ±HEIGHT_LIMIT_M
// (core/base/constants.h), as a typed one must be. Beyond, throws
// InputDecimalError naming the field and both values:
//   Input Orthometric Height -100000 m gives an ellipsoidal height of
//   -100031.700 m, beyond ±100 km; type a height that gives one between
//   -100000 and 100000 m.
// A value that is not finite is given back as it is, for the computation's
// own check.
double checkedDerivedHeight(double h, const QString& typedName, double typed);

} // namespace qm
