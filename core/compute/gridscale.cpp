/*
 * Takes a grid point, or the two ends of a line, through one prepared GridScaleSystem to its scale
 * factors. The constructor does the catalogue look-ups and builds the transformations. After that
 * a point goes through locate(), then through heightFromOrthometric() if its height is
 * orthometric, and last through factors(), with the position struct handed from step to step. A
 * line is three such passes, the third at the grid mid point, followed by the averages. The free
 * functions keep nothing between calls; what is reused lives in the system and in the caller's
 * geoid.
 */
#include "core/compute/gridscale.h"

#include "core/base/constants.h"
#include "core/crs/projtransform.h"

#include <cmath>

namespace qm {

namespace {

// Called while m_system is initialised, so a geographic choice is refused before a set is built or
// a transformation prepared.
PanelSystem gridSystem(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const SystemChoice& choice)
{
    if (choice.group == CrsGroup::Geographic)
        throw SystemSetError(QStringLiteral("Choose a projected system or a Low Distortion Projection."));
    return PanelSystem{choice, buildProjectionSet(dbCoorSysFile, dbLDPUserFile, choice)};
}

// A set without an ellipsoid fails here, in the constructor, so factors() can use its copy
// untested.
EllipsoidParameters ellipsoidOf(const PanelSystem& system)
{
    if (!system.set.ellipsoid)
        throw LookupError(QStringLiteral("No ellipsoid for datum %1").arg(system.choice.datumCode.toString()));
    return *system.set.ellipsoid;
}

// A project of the scaled datum is a bare projection on WGS 84 enlarged by
// its plane height; every other catalogued system has a datum of its own,
// and an LDP lies on its datum's ellipsoid.
double planeHeightOf(const PanelSystem& system)
{
    // The group has to be tested too, because the flag alone does not single out the scaled datum:
    // ldpOnDatum() in ldpdistortion.cpp sets bareProjection on an LDP as well.
    if (system.choice.group != CrsGroup::Projected || !system.set.bareProjection || !system.set.ellipsoid)
        return 0.0;
    // With a = 6379637 m against 6378137 m for WGS 84 the plane height is 1500 m.
    return system.set.ellipsoid->a - ELLIPSOID_WGS84.a;
}

double mean(double a, double b)
{
    return (a + b) / 2.0;
}

} // namespace

std::optional<VerticalReference> verticalReferenceFromIndex(int index)
{
    if (index == 0)
        return VerticalReference::Ellipsoidal;
    if (index == 1)
        return VerticalReference::Orthometric;
    return std::nullopt;
}

// Members are initialised in the order the class declares them. The ellipsoid, the plane height,
// the transformers and the dispatch all read m_system, so it must stay declared before them.
GridScaleSystem::GridScaleSystem(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const SystemChoice& choice)
    : m_dbCoorSysFile(dbCoorSysFile),
      m_dbLDPUserFile(dbLDPUserFile),
      m_system(gridSystem(dbCoorSysFile, dbLDPUserFile, choice)),
      m_ellipsoid(ellipsoidOf(m_system)),
      m_planeHeight(planeHeightOf(m_system)),
      m_toOwn(m_system.set, SetCoordinates::Grid, m_system.set, SetCoordinates::Geographic),
      m_toWgs84(m_system.set, SetCoordinates::Geographic),
      m_heightOffset(m_system.set.geographic),
      m_dispatch([&] { return prepareGridDispatch(dbCoorSysFile, dbLDPUserFile, m_system); })
{
}

GridPointPosition GridScaleSystem::locate(double easting, double northing) const
{
    // The grid step brings only a grid point that converts back to itself
    // (core/crs/systempath.h).
    const PlanePoint2D own = m_toOwn.forward(easting, northing);
    const PlanePoint2D wgs84 = m_toWgs84.forward(own.x, own.y);
    // The transformers give longitude as x and latitude as y, while the struct takes latitude
    // first, hence y before x in both pairs.
    return GridPointPosition{easting, northing, own.y, own.x, wgs84.y, wgs84.x};
}

double GridScaleSystem::heightFromOrthometric(const GridPointPosition& position, double H, double N) const
{
    // On a project whose plane height is 1500 m, H = 1600, N = -20 and s = 0 give 1580 - 1500 = 80
    // m above the plane.
    return m_heightOffset.ellipsoidalHeight(H, N, position.lat, position.lon) - m_planeHeight;
}

std::optional<CombinedScaleFactors> GridScaleSystem::factors(const GridPointPosition& position, double h) const
{
    const std::optional<PreparedScaleDispatch>& dispatch = m_dispatch.get();
    const std::optional<double> gsf = dispatch ? dispatch->scaleFactor(position.lat, position.lon) : std::nullopt;
    // Reached both without a dispatch and when the dispatch has no factor for the point; the
    // elevation factor is then not computed either.
    if (!gsf)
        return std::nullopt;
    const double esf = computeElevationScaleFactor(m_dbCoorSysFile, m_ellipsoid, position.lat, h);
    if (!std::isfinite(esf) || !std::isfinite(*gsf))
        throw ComputationError(QStringLiteral("No scale factor at %1 for the height %2 m")
                                   .arg(gridPointText(position.easting, position.northing))
                                   .arg(h, 0, 'g', 12));
    // For R = 6371000 m and h = 1000 m esf is 0.99984306; with gsf = 0.9996 the combined factor is
    // 0.99944313.
    return CombinedScaleFactors{esf, *gsf, esf * *gsf};
}

bool needsGeoid(TypedHeight height)
{
    return height.reference == VerticalReference::Orthometric;
}

bool lineNeedsGeoid(TypedHeight height1, TypedHeight height2)
{
    return needsGeoid(height1) || needsGeoid(height2);
}

namespace {

double undulation(const GeoidUndulation* geoid, const GridPointPosition& p)
{
    if (!geoid)
        throw Error(QStringLiteral("An orthometric height needs a geoid model."));
    return geoid->at(p.lat84, p.lon84);
}

// The position comes in already located, so single points, line ends and the mid point share this
// step. geoidHeight stays empty for an ellipsoidal height, and `geoid` may then be null.
GridPointScale scaleAt(const GridScaleSystem& system, const GridPointPosition& position, TypedHeight height,
                       const GeoidUndulation* geoid)
{
    GridPointScale r;
    r.position = position;
    r.ellipsoidalHeight = height.value;
    if (needsGeoid(height)) {
        r.geoidHeight = undulation(geoid, position);
        r.ellipsoidalHeight = checkedDerivedHeight(system.heightFromOrthometric(position, height.value, *r.geoidHeight),
                                                   height.name, height.value);
    }
    r.factors = system.factors(position, r.ellipsoidalHeight);
    return r;
}

} // namespace

GridPointScale computeGridPointScale(const GridScaleSystem& system, double easting, double northing,
                                     TypedHeight height, const GeoidUndulation* geoid)
{
    return scaleAt(system, system.locate(easting, northing), height, geoid);
}

double simpsonLineAverage(double f1, double fm, double f2)
{
    // The mid point weighs four times an end: 0.9996, 0.9997 and 1.0 give 5.9984 / 6 = 0.99973333,
    // where the plain mean would be 0.99976667.
    return 0.16666666666666666 * (f1 + 4.0 * fm + f2);
}

GridLineScale computeGridLineScale(const GridScaleSystem& system, PlanePoint2D point1, TypedHeight height1,
                                   PlanePoint2D point2, TypedHeight height2, const GeoidUndulation* geoid)
{
    GridLineScale r;
    r.points[0] = computeGridPointScale(system, point1.x, point1.y, height1, geoid);
    r.points[1] = computeGridPointScale(system, point2.x, point2.y, height2, geoid);
    // Halved in grid coordinates and located anew, since the mean of the ends' latitudes and
    // longitudes is in general not the middle of the straight grid segment.
    const GridPointPosition mid = system.locate(mean(point1.x, point2.x), mean(point1.y, point2.y));
    if (needsGeoid(height1) && needsGeoid(height2)) {
        // The mean height was typed in no field of its own, so an error about it names the field
        // of point No. 1.
        r.points[2] = scaleAt(system, mid, {mean(height1.value, height2.value), VerticalReference::Orthometric, height1.name},
                              geoid);
    } else {
        // Example: h = 100 typed at one end and h = 120 derived at the other give 110 here. The
        // geoid has already entered through the orthometric end, so none is passed on.
        const double h = mean(r.points[0].ellipsoidalHeight, r.points[1].ellipsoidalHeight);
        r.points[2] = scaleAt(system, mid, {h, VerticalReference::Ellipsoidal}, nullptr);
    }
    const auto& f1 = r.points[0].factors;
    const auto& f2 = r.points[1].factors;
    const auto& fm = r.points[2].factors;
    // One point without factors leaves the average empty; the three point results are still
    // returned.
    if (f1 && f2 && fm) {
        CombinedScaleFactors average;
        average.esf = (f1->esf + fm->esf + f2->esf) / 3.0;
        average.gsf = simpsonLineAverage(f1->gsf, fm->gsf, f2->gsf);
        // The product of the two averages, which is not the same as the mean of the three csf
        // values.
        average.csf = average.esf * average.gsf;
        r.average = average;
    }
    return r;
}

} // namespace qm
