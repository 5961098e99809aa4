#pragma once
// Geodesics on an ellipsoid of revolution: the distance between two points
// (the inverse problem) and positions along the geodesic between them, for
// the geodesic distance tool's result, map page and KML line.
//
// The solution is GeographicLib's (C. F. F. Karney, "Algorithms for
// geodesics", J. Geodesy 87:43-55, 2013), accurate to about 15 nm on
// ellipsoids like WGS 84, antipodal and nearly antipodal points included.
//
//   const qm::GeodesicPath path(ellipsoid.a, ellipsoid.f, lat1, lon1, lat2, lon2);
//   const double metres = path.distance();
//   const std::vector<qm::GeoPosition> line = path.sample(200); // 201 positions
//
// Latitudes and longitudes in decimal degrees, north and east positive;
// distances in metres. GUI-free and without shared state: any thread may use
// its own objects.

#include "core/geodesy/geoposition.h"

#include <memory>
#include <vector>

namespace qm {

// The geodesic from point 1 to point 2, the shortest path on the ellipsoid.
class GeodesicPath {
public:
    // `a` the semi-major axis in metres (positive), `f` the flattening (below
    // 1). Throws ComputationError, naming the value, for a latitude outside
    // [-90, 90], for a longitude, axis or flattening that is not finite, and
    // for an ellipsoid GeographicLib refuses.
    GeodesicPath(double a, double f, double lat1, double lng1, double lat2, double lng2);
    ~GeodesicPath();
    GeodesicPath(GeodesicPath&&) noexcept;
    GeodesicPath& operator=(GeodesicPath&&) noexcept;
    GeodesicPath(const GeodesicPath&) = delete;
    GeodesicPath& operator=(const GeodesicPath&) = delete;

    // The geodesic distance s12 in metres (0 for identical points), from
    // the inverse problem.
    double distance() const;

    // `intervals` + 1 positions at the distances min(i * (s13 / intervals),
    // s13) from point 1, with s13 the length of the line between the points, i = 0 .. intervals: position 0 is point 1 exactly
    // as given, the last one is point 2. Longitudes are unrolled: they run
    // continuously from point 1's longitude and may leave [-180, 180] (a
    // line from 170° to -170° ends at 190°), so a line across the 180°
    // meridian stays one piece. Identical points give equal positions.
    // Throws ComputationError for `intervals` below 1.
    std::vector<GeoPosition> sample(int intervals) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qm
