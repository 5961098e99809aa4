#pragma once
// Elevation, grid and combined scale factors at grid points of a catalogued
// projected system or a stored LDP, for one point and averaged along a line.
//
// A grid point (easting, northing, in the system's units) is taken to the
// latitude and longitude of the system's own geographic system (inverse
// projection; accepted only when it converts back to the grid point within
// 1 mm) and from there to WGS 84, all through core/crs/systempath.h, so an LDP
// reaches WGS 84 through its datum's catalogue geographic system.
//
//   grid factor       k of the system's method at the own latitude and
//                     longitude (core/scaledispatch: the set's ellipsoid for
//                     a catalogued system, the stored record for an LDP); no
//                     value for a method without a formula.
//   elevation factor  R / (R + h), R the Gaussian mean radius
//                     a sqrt(1 - e^2) / (1 - e^2 sin^2 lat) of the set's
//                     ellipsoid at the own latitude, h in metres.
//   combined factor   elevation factor * grid factor.
//
// The height h is the height above the datum's own ellipsoid:
//   typed ellipsoidal height    h as typed;
//   typed orthometric height H  h = H + N - s - p (core/crs/ellipsoidheight.h),
//     N the geoid undulation of the chosen model (core/crs/geoid.h) at the WGS 84
//     latitude and longitude, s the WGS 84 height of the datum's ellipsoid
//     there (0 on WGS 84 and on the scaled datum 100001), p the plane height
//     of a project of the scaled datum (its enlarged ellipsoid lies p above
//     WGS 84's; 0 for every other system), so that on the scaled datum h is
//     the height above the project's plane.
//
// A line (point No. 1, point No. 2) is also evaluated at its grid mid point.
// The mid point's height: when both ends are orthometric, the mean of the
// two typed heights taken through the mid point's own geoid step; otherwise
// the mean of the two ends' ellipsoidal heights. The averages along the line:
//   elevation  (esf1 + esfm + esf2) / 3
//   grid       Simpson's rule (gsf1 + 4 gsfm + gsf2) / 6, the mean of k along
//              the straight grid segment (error of order L^4 k'''' / 2880:
//              below 1e-10 for lines of a few tens of kilometres)
//   combined   elevation average * grid average.
//
// Failures throw before anything is returned, so a caller writes nothing
// half: SystemSetError (no system chosen, a record that cannot be read),
// ProjError (a point PROJ cannot transform, outside the projection's domain,
// or no operation), GeoidError (grid file missing, point outside the grid),
// InputDecimalError (an h derived from an orthometric height beyond ±100 km,
// naming the height's field: checkedDerivedHeight), Error from the factor
// lookups. A method without a grid factor is no
// failure: the factors then have no value.
//
// The PROJ objects, the datum's height offset and the scale-factor dispatch
// (its catalogue or LDP look-ups) are prepared once per GridScaleSystem; use
// one object per thread.

#include "core/crs/ellipsoidheight.h"
#include "core/crs/geoid.h"
#include "core/compute/pointtransform.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systempath.h"
#include "core/crs/systemset.h"

#include <QString>
#include <array>
#include <optional>

namespace qm {

// The vertical reference of a typed height: the index of a tool's
// vertical-reference combo and the VertRef of a stored point.
enum class VerticalReference : int {
    Ellipsoidal = 0,
    Orthometric = 1,
};

// A valid VertRef (0 or 1); -1 (none) and every other value give no value.
std::optional<VerticalReference> verticalReferenceFromIndex(int index);

struct TypedHeight {
    double value = 0.0; // metres
    VerticalReference reference = VerticalReference::Ellipsoidal;
    // The field of an orthometric height, as messages name it.
    QString name = QStringLiteral("Orthometric Height");
};

// A grid point with its latitude and longitude on the system's own datum and
// on WGS 84, decimal degrees.
struct GridPointPosition {
    double easting = 0.0;
    double northing = 0.0;
    double lat = 0.0;
    double lon = 0.0;
    double lat84 = 0.0;
    double lon84 = 0.0;
};

// One chosen system ("pcs" or "ldp"), prepared for any number of points.
class GridScaleSystem {
public:
    // Throws SystemSetError for a geographic choice or when the set cannot
    // be built, ProjError when PROJ finds no operation.
    GridScaleSystem(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const SystemChoice& choice);

    const SystemChoice& choice() const { return m_system.choice; }
    // False when the scale-factor dispatch could not be prepared (factors()
    // throws that failure).
    bool complete() const { return !m_dispatch.failed(); }
    const ProjectionSet& set() const { return m_system.set; }
    // p above: the plane height of a project of the scaled datum, else 0.
    double planeHeight() const { return m_planeHeight; }

    // Throws ProjError naming the point.
    GridPointPosition locate(double easting, double northing) const;
    // h = H + N - s - p at the point.
    double heightFromOrthometric(const GridPointPosition& position, double H, double N) const;
    // Elevation, grid and combined factor at the point for h; no value for a
    // method without a grid factor.
    std::optional<CombinedScaleFactors> factors(const GridPointPosition& position, double h) const;

private:
    QString m_dbCoorSysFile;
    QString m_dbLDPUserFile;
    PanelSystem m_system;
    EllipsoidParameters m_ellipsoid;
    double m_planeHeight = 0.0;
    SystemTransformer m_toOwn;
    Wgs84Transformer m_toWgs84;
    DatumHeightOffset m_heightOffset;
    Deferred<std::optional<PreparedScaleDispatch>> m_dispatch;
};

struct GridPointScale {
    GridPointPosition position;
    std::optional<double> geoidHeight; // N; orthometric heights only
    double ellipsoidalHeight = 0.0;    // h that entered the elevation factor
    std::optional<CombinedScaleFactors> factors;
};

// One point. `geoid` is used for an orthometric height and must then be
// given (a missing one throws Error).
GridPointScale computeGridPointScale(const GridScaleSystem& system, double easting, double northing,
                                     TypedHeight height, const GeoidUndulation* geoid);

// True when the height needs the geoid (orthometric).
bool needsGeoid(TypedHeight height);

struct GridLineScale {
    // Point No. 1, point No. 2, the grid mid point, in this order.
    std::array<GridPointScale, 3> points;
    // The three averages; no value when a point has no factors.
    std::optional<CombinedScaleFactors> average;
};

// The line's geoid is needed when either end is orthometric.
bool lineNeedsGeoid(TypedHeight height1, TypedHeight height2);

// A line from point No. 1 to point No. 2 (easting, northing each).
GridLineScale computeGridLineScale(const GridScaleSystem& system, PlanePoint2D point1, TypedHeight height1,
                                   PlanePoint2D point2, TypedHeight height2, const GeoidUndulation* geoid);

// Simpson's rule over the two ends and the mid point:
// 0.16666666666666666 * (f1 + 4 fm + f2).
double simpsonLineAverage(double f1, double fm, double f2);

} // namespace qm
