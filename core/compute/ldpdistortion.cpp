#include "core/compute/ldpdistortion.h"

#include "core/crs/ellipsoidheight.h"
#include "core/base/errors.h"
#include "core/crs/geoid.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systempath.h"
#include "core/crs/systemset.h"

#include <cmath>

namespace qm {

namespace {

ProjectionSet datumGeographicSet(const QString& dbCoorSysFile, const QVariant& datumCode)
{
    return buildProjectionSet(dbCoorSysFile, QString(), SystemChoice{CrsGroup::Geographic, datumCode, QVariant()});
}

void requireFinitePoint(double lat, double lon)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        throw ComputationError(QStringLiteral("The check point is not a finite position"));
}

double finiteOrThrow(double value, const char* what)
{
    if (!std::isfinite(value))
        throw ComputationError(QStringLiteral("The %1 has no finite value").arg(QLatin1String(what)));
    return value;
}

} // namespace

LDPCheckHeights computeLDPCheckHeights(const QString& dbCoorSysFile, const LDPCheckPointInput& input)
{
    requireFinitePoint(input.lat, input.lon);
    if (!std::isfinite(input.height))
        throw ComputationError(QStringLiteral("The height of the check point is not a finite number"));
    const ProjectionSet set = datumGeographicSet(dbCoorSysFile, input.datumCode);
    const PlanePoint2D p84 = transformToWgs84(set, SetCoordinates::Geographic, input.lon, input.lat);

    LDPCheckHeights r;
    r.lon84 = p84.x;
    r.lat84 = p84.y;
    if (input.reference == LDPHeightReference::Orthometric) {
        r.geoidHeight = input.geoids ? input.geoids->model(input.geoidModel, input.gridFolder).at(r.lat84, r.lon84)
                                     : geoidUndulation(input.geoidModel, r.lat84, r.lon84, input.gridFolder);
        r.ellipsoidalHeight =
            heightAboveDatumEllipsoid(set.geographic, input.height, r.geoidHeight, input.lat, input.lon);
    } else {
        r.ellipsoidalHeight = input.height;
    }
    finiteOrThrow(r.ellipsoidalHeight, "ellipsoidal height");
    return r;
}

ProjectionSet ldpDefinitionSet(const QString& dbCoorSysFile, const QVariant& datumCode, LDPProjectionType type,
                               const ProjectionParameters& params)
{
    if (params.size() != ldpParameterCount(type))
        throw LookupError(QStringLiteral("The LDP takes %1 parameters, not %2").arg(ldpParameterCount(type)).arg(params.size()));
    for (double v : params.numbers()) {
        if (!std::isfinite(v))
            throw LookupError(QStringLiteral("An LDP parameter is not a finite number"));
    }
    ProjectionSet set = datumGeographicSet(dbCoorSysFile, datumCode);
    const EllipsoidParameters ellipsoid = requireDatumEllipsoid(dbCoorSysFile, datumCode);
    set.projected = createProj4sLDP(ldpMethodCode(type), ellipsoid, params);
    set.ellipsoid = ellipsoid;
    set.bareProjection = true;
    return set;
}

LDPDistortion computeLDPDistortion(const QString& dbCoorSysFile, const LDPDistortionInput& input)
{
    requireFinitePoint(input.lat, input.lon);
    if (!std::isfinite(input.ellipsoidalHeight))
        throw ComputationError(QStringLiteral("The ellipsoidal height is not a finite number"));
    const ProjectionSet ldp = ldpDefinitionSet(dbCoorSysFile, input.datumCode, input.type, input.params);
    const ProjectionSet geographic = datumGeographicSet(dbCoorSysFile, input.datumCode);
    const EllipsoidParameters& ellipsoid = *ldp.ellipsoid;

    LDPDistortion d;
    const PlanePoint2D grid =
        transformBetweenSets(geographic, SetCoordinates::Geographic, ldp, SetCoordinates::Grid, input.lon, input.lat);
    d.easting = grid.x;
    d.northing = grid.y;

    const std::optional<double> k =
        computeLDPGridScaleFactor(ldpMethodCode(input.type), ellipsoid, input.params, input.lat, input.lon);
    if (!k)
        throw ComputationError(QStringLiteral("The LDP has no grid scale factor at latitude %1, longitude %2")
                                   .arg(input.lat)
                                   .arg(input.lon));
    d.gridScaleFactor = finiteOrThrow(*k, "grid scale factor");
    d.elevationFactor = computeElevationScaleFactor(dbCoorSysFile, ellipsoid, input.lat, input.ellipsoidalHeight);
    d.combinedScaleFactor = finiteOrThrow(d.gridScaleFactor * d.elevationFactor, "combined scale factor");
    d.distortion = (d.combinedScaleFactor - 1.0) * 1000000.0;
    return d;
}

} // namespace qm
