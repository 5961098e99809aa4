#pragma once
// Great circles on a sphere: the haversine distance between two points and
// waypoints along the shorter arc between them, for the great-circle
// distance tool.
//
// The haversine form of the central angle (R. W. Sinnott, "Virtues of the
// haversine", Sky and Telescope 68(2):159, 1984):
//   a = sin²(Δφ/2) + cos φ1 cos φ2 sin²(Δλ/2),  c = 2 asin(√a),
// with a clamped to [0, 1] so that rounding never leaves the domain of the
// arc sine (exact antipodes give c = π). The waypoints interpolate the unit
// vectors of the two points spherically:
//   P(f) = (sin((1 - f) c) P1 + sin(f c) P2) / sin c.
// Near antipodes (c close to π) the haversine loses digits: the distance is
// good to a few decimetres on the Earth there, and the arc itself is not
// defined.
//
// Latitudes and longitudes in decimal degrees, north and east positive.
// GUI-free, no state.

#include "core/geodesy/geoposition.h"

#include <optional>
#include <vector>

namespace qm {

// The central angle c between the two points, in radians (0 to π).
// Throws ComputationError for a value that is not finite.
double centralAngle(double lat1, double lng1, double lat2, double lng2);

// The haversine distance radius · c, in the unit of `radius` (0 for a
// radius of 0). Throws ComputationError for a radius that is negative or
// not finite, and as centralAngle.
double haversineDistance(double lat1, double lng1, double lat2, double lng2, double radius);

// `intervals` + 1 waypoints at the fractions i / intervals of the shorter
// arc from point 1 to point 2; latitudes in [-90, 90], longitudes in
// [-180, 180] as atan2 gives them (a path across the 180° meridian jumps
// from 180 to -180). No value when the arc is not defined: coincident or
// antipodal points (|sin c| < 1e-12). Throws ComputationError as
// centralAngle, and for `intervals` below 1.
std::optional<std::vector<GeoPosition>> greatCircleWaypoints(double lat1, double lng1, double lat2, double lng2,
                                                             int intervals);

} // namespace qm
