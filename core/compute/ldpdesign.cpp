/*
 * Derives the axis scale factor of an LDP from its project centre and height. computeLDPDesign()
 * resolves the datum once, carries the centre to WGS 84, reads the geoid there when the height is
 * orthometric, and feeds the resulting ellipsoidal height into the scale factor, so the steps
 * cannot change places. ldpCentreOnWGS84() does the centre step alone. Both reject input that is
 * not finite before any catalogue look-up.
 */
#include "core/compute/ldpdesign.h"

#include "core/crs/ellipsoidheight.h"
#include "core/crs/epsgcodes.h"
#include "core/base/errors.h"
#include "core/crs/projdefs.h"
#include "core/crs/projtransform.h"
#include "core/crs/scaledispatch.h"

#include <cmath>

namespace qm {

double computeLDPAxisScaleFactor(const EllipsoidParameters& ellipsoid, double lat, double h0)
{
    if (!std::isfinite(h0))
        throw ComputationError(QStringLiteral("The project height is not a finite number"));
    const double rg = computeMeanRadiusCurvature(ellipsoid, lat);
    // For h0 = 1500 m and RG = 6371000 m this gives 1.00023544.
    const double k0 = 1.0 + h0 / rg;
    // A finite h0 is not enough: a radius of zero or NaN would still make the quotient infinite or
    // NaN.
    if (!std::isfinite(k0))
        throw ComputationError(QStringLiteral("The axis scale factor has no finite value"));
    return k0;
}

namespace {

PlanePoint2D centreOnWGS84(const ProjectionSet& set, double lat, double lon)
{
    // Longitude goes in first as x, and the result comes back in the same order.
    return transformChecked(set.geographic, *createProj4(WGS84_GEOGRAPHIC_CODE), lon, lat);
}

void requireFiniteCentre(double lat, double lon)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        throw ComputationError(QStringLiteral("The project centre is not a finite position"));
}

} // namespace

GeoPosition ldpCentreOnWGS84(const QString& dbCoorSysFile, const QVariant& datumCode, double lat, double lon)
{
    requireFiniteCentre(lat, lon);
    const PlanePoint2D p84 = centreOnWGS84(createCoordRefSysCode(dbCoorSysFile, datumCode, QVariant()), lat, lon);
    return GeoPosition{p84.y, p84.x};
}

LDPDesign computeLDPDesign(const QString& dbCoorSysFile, const LDPDesignInput& input)
{
    requireFiniteCentre(input.lat, input.lon);
    if (!std::isfinite(input.height))
        throw ComputationError(QStringLiteral("The project height is not a finite number"));

    // Throws LookupError for a datum without geographic system. The set and
    // the ellipsoid come from the same look-ups.
    const ResolvedDatum datum(dbCoorSysFile, input.datumCode);
    const ProjectionSet set = createCoordRefSysCode(datum, createPCSAndGCSFromCodes(datum, QVariant()));
    const EllipsoidParameters ellipsoid = datum.requireEllipsoid();

    LDPDesign d;
    const PlanePoint2D p84 = centreOnWGS84(set, input.lat, input.lon);
    d.lon84 = p84.x;
    d.lat84 = p84.y;

    if (input.reference == LDPHeightReference::Orthometric) {
        // Either way the geoid is read at the WGS 84 centre, while the height offset below takes
        // the centre on the datum.
        const double n0 = input.geoids ? input.geoids->model(input.geoidModel, input.gridFolder).at(d.lat84, d.lon84)
                                       : geoidUndulation(input.geoidModel, d.lat84, d.lon84, input.gridFolder);
        d.geoidHeight = n0;
        // N0 is above WGS 84: take off how far the datum's ellipsoid lies
        // above WGS 84's at the centre (0 on WGS 84 and the scaled datum).
        d.ellipsoidalHeight = checkedDerivedHeight(
            DatumHeightOffset(set.geographic).ellipsoidalHeight(input.height, n0, input.lat, input.lon),
            input.heightName, input.height);
    } else {
        d.ellipsoidalHeight = input.height;
    }
    d.meanRadius = computeMeanRadiusCurvature(ellipsoid, input.lat);
    // The radius is derived again inside from the same ellipsoid and latitude, so K0 and
    // d.meanRadius agree.
    d.axisScaleFactor = computeLDPAxisScaleFactor(ellipsoid, input.lat, d.ellipsoidalHeight);
    return d;
}

} // namespace qm
