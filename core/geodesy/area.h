#pragma once
// Area units, the Thai land-measure text and the area and centroid of a
// plane polygon.
//
// The area is Gauss's trapezoid ("shoelace") formula, A = 1/2 sum(x_i y_i+1 -
// x_i+1 y_i); the centroid the first moments of the same triangles divided by
// 6A (see e.g. J. O'Rourke, Computational Geometry in C, 2nd ed., Cambridge
// University Press 1998, sections 1.3 and 1.6). The Thai units follow the
// land code: 1 rai = 4 ngan = 400 square wa = 1600 m^2.

#include "core/geodesy/planegeometry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qm {

// The eleven area units, in this order: key and the number of such units in
// one square metre. The factors keep exactly these digits, so one acre is
// 1 / 0.0002471054 square metres here and one rai exactly 1600.
extern const QList<QPair<QString, double>> areaD;

// `x` in unit1 converted to unit2 (keys of areaD); no value when either key
// is unknown.
std::optional<double> convertArea(double x, const QString& unit1, const QString& unit2);

// An area in rai as rai, ngan and square wa ("1 ไร่ 3 งาน 0.00 ตารางวา").
// The parts are cut towards zero and written independently. Throws
// ComputationError for a value that is not finite.
QString rai2Text(double drai);

// The area enclosed by a ring of vertices that the caller has closed (the
// first vertex repeated at the end): the edge from the last vertex back to
// the first is not added. Either orientation gives the same, non-negative
// area. Throws LookupError for an empty ring.
double computeShoelaceArea(const QList<PlanePoint>& polygon);

// The centroid of the area enclosed by a ring of vertices, of either
// orientation. Throws ComputationError when the ring encloses no area
// (fewer than three distinct vertices, or all on one line).
PlanePoint computeCentroid(const QList<PlanePoint>& polygon);

} // namespace qm
