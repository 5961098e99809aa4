/*
 * Computes how far an LDP distorts distances at a check point, in parts per million.
 * computeLDPCheckHeights() turns the typed height into an ellipsoidal one, and
 * computeLDPDistortion() takes such a height together with the LDP's type and parameters and
 * returns grid coordinates, factors and distortion. ldpDefinitionSet() builds the same projection
 * set for other uses. The overloads that take a catalogue path only resolve the datum and pass it
 * on, so a caller with many points can resolve it once and use the others.
 */
#include "core/compute/ldpdistortion.h"

#include "core/crs/ellipsoidheight.h"
#include "core/base/errors.h"
#include "core/base/numbers.h"
#include "core/crs/geoid.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systempath.h"
#include "core/crs/systemset.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

ProjectionSet datumGeographicSet(const ResolvedDatum& datum)
{
    return buildProjectionSet(datum, QString(), SystemChoice{CrsGroup::Geographic, datum.code(), QVariant()});
}

// The count depends on the projection type and is checked before the values, so a list of the
// wrong length is reported as such even if it also holds a NaN.
void requireUsableParameters(LDPProjectionType type, const ProjectionParameters& params)
{
    if (params.size() != ldpParameterCount(type))
        throw LookupError(QStringLiteral("The LDP takes %1 parameters, not %2").arg(ldpParameterCount(type)).arg(params.size()));
    for (double v : params.numbers()) {
        if (!std::isfinite(v))
            throw LookupError(QStringLiteral("An LDP parameter is not a finite number"));
    }
}

// The LDP on the datum's geographic set, already built.
ProjectionSet ldpOnDatum(ProjectionSet set, const ResolvedDatum& datum, LDPProjectionType type,
                         const ProjectionParameters& params)
{
    const EllipsoidParameters ellipsoid = datum.requireEllipsoid();
    const LDPGrid grid = createLDPGrid(ldpMethodCode(type), ellipsoid, params);
    // A grid has either a closed form or a projected definition. With a closed form `projected`
    // keeps what the geographic set had, and closedForm carries the projection.
    if (!grid.closedForm)
        set.projected = grid.definition;
    set.closedForm = grid.closedForm;
    set.ellipsoid = ellipsoid;
    set.bareProjection = true;
    return set;
}

void requireFinitePoint(double lat, double lon)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        throw ComputationError(QStringLiteral("The check point is not a finite position"));
}

// Hands the value back so that a check can wrap an expression; `what` completes the message, as in
// "The grid scale factor has no finite value".
double finiteOrThrow(double value, const char* what)
{
    if (!std::isfinite(value))
        throw ComputationError(QStringLiteral("The %1 has no finite value").arg(QLatin1String(what)));
    return value;
}

} // namespace

LDPCheckHeights computeLDPCheckHeights(const QString& dbCoorSysFile, const LDPCheckPointInput& input)
{
    return computeLDPCheckHeights(ResolvedDatum(dbCoorSysFile, input.datumCode), input);
}

LDPCheckHeights computeLDPCheckHeights(const ResolvedDatum& datum, const LDPCheckPointInput& input)
{
    requireFinitePoint(input.lat, input.lon);
    if (!std::isfinite(input.height))
        throw ComputationError(QStringLiteral("The height of the check point is not a finite number"));
    const ProjectionSet set = datumGeographicSet(datum);
    // Needed for an ellipsoidal height too, as the WGS 84 position is part of the result.
    const PlanePoint2D p84 = transformToWgs84(set, SetCoordinates::Geographic, input.lon, input.lat);

    LDPCheckHeights r;
    r.lon84 = p84.x;
    r.lat84 = p84.y;
    if (input.reference == LDPHeightReference::Orthometric) {
        r.geoidHeight = input.geoids ? input.geoids->model(input.geoidModel, input.gridFolder).at(r.lat84, r.lon84)
                                     : geoidUndulation(input.geoidModel, r.lat84, r.lon84, input.gridFolder);
        // The geoid was read at the WGS 84 position, but the offset between the ellipsoids is
        // taken at the point's latitude and longitude on its own datum.
        r.ellipsoidalHeight = checkedDerivedHeight(
            heightAboveDatumEllipsoid(set.geographic, input.height, r.geoidHeight, input.lat, input.lon),
            input.heightName, input.height);
    } else {
        r.ellipsoidalHeight = input.height;
    }
    finiteOrThrow(r.ellipsoidalHeight, "ellipsoidal height");
    return r;
}

ProjectionSet ldpDefinitionSet(const QString& dbCoorSysFile, const QVariant& datumCode, LDPProjectionType type,
                               const ProjectionParameters& params)
{
    return ldpDefinitionSet(ResolvedDatum(dbCoorSysFile, datumCode), type, params);
}

ProjectionSet ldpDefinitionSet(const ResolvedDatum& datum, LDPProjectionType type, const ProjectionParameters& params)
{
    // Checked first, so bad parameters fail before the geographic set is built.
    requireUsableParameters(type, params);
    return ldpOnDatum(datumGeographicSet(datum), datum, type, params);
}

LDPDistortion computeLDPDistortion(const QString& dbCoorSysFile, const LDPDistortionInput& input)
{
    return computeLDPDistortion(ResolvedDatum(dbCoorSysFile, input.datumCode), input);
}

LDPDistortion computeLDPDistortion(const ResolvedDatum& datum, const LDPDistortionInput& input)
{
    requireFinitePoint(input.lat, input.lon);
    if (!std::isfinite(input.ellipsoidalHeight))
        throw ComputationError(QStringLiteral("The ellipsoidal height is not a finite number"));
    requireUsableParameters(input.type, input.params);
    // One geographic set: the LDP's own and the point's.
    const ProjectionSet geographic = datumGeographicSet(datum);
    // ldpOnDatum() changes its own copy, so `geographic` remains the plain set that the point's
    // coordinates refer to.
    const ProjectionSet ldp = ldpOnDatum(geographic, datum, input.type, input.params);
    // Can be dereferenced untested because ldpOnDatum() fills the ellipsoid or throws. The
    // reference points into `ldp`, which must outlive its use.
    const EllipsoidParameters& ellipsoid = *ldp.ellipsoid;

    LDPDistortion d;
    // Both sets have the same geographic system, so no datum shift enters the easting and
    // northing.
    const PlanePoint2D grid =
        transformBetweenSets(geographic, SetCoordinates::Geographic, ldp, SetCoordinates::Grid, input.lon, input.lat);
    d.easting = grid.x;
    d.northing = grid.y;

    const std::optional<double> k =
        computeLDPGridScaleFactor(ldpMethodCode(input.type), ellipsoid, input.params, input.lat, input.lon);
    // A missing factor is an error here, unlike in GridScaleSystem::factors(), because without it
    // there is no distortion to return.
    if (!k)
        throw ComputationError(QStringLiteral("The LDP has no grid scale factor at latitude %1, longitude %2")
                                   .arg(input.lat)
                                   .arg(input.lon));
    d.gridScaleFactor = finiteOrThrow(*k, "grid scale factor");
    d.elevationFactor = computeElevationScaleFactor(datum.catalogue(), ellipsoid, input.lat, input.ellipsoidalHeight);
    // Also covers the elevation factor, which is not checked by itself: the grid factor is finite,
    // so an infinite or NaN elevation factor makes the product infinite or NaN.
    d.combinedScaleFactor = finiteOrThrow(d.gridScaleFactor * d.elevationFactor, "combined scale factor");
    // Parts per million, which is millimetres per kilometre: gsf = 1.0002 and an elevation factor
    // of 0.99984306 give 1.00004303, so about +43. A positive value means that grid distances are
    // longer than those on the ground.
    d.distortion = (d.combinedScaleFactor - 1.0) * 1000000.0;
    return d;
}

} // namespace qm
