#pragma once
// A checked two-dimensional transformation between two PROJ systems, with
// longitude (or easting) first on both sides whatever order the systems
// declare. PROJ reports a point it cannot transform by HUGE_VAL and an error
// number rather than by failing; this class turns both into a ProjError, so
// that no infinite or NaN value ever reaches a field, a file or a database.

#include "core/projdefs.h"

#include <memory>

namespace qm {

struct PlanePoint2D {
    double x = 0.0; // easting or longitude
    double y = 0.0; // northing or latitude
};

class CheckedTransformer {
public:
    // Throws ProjError when PROJ finds no operation between the systems.
    CheckedTransformer(const ProjObject& source, const ProjObject& target);

    // Throws ProjError when the point cannot be transformed or a result is
    // not finite. The text names the point as given, then PROJ's own reason
    // where it gives one: "Cannot transform E 1e+10, N 1000: Point outside
    // of projection domain" (from a projected system), "Cannot transform
    // longitude 200, latitude 10: ..." (from a geographic one).
    PlanePoint2D forward(double x, double y) const;

private:
    std::shared_ptr<PJ> m_op;
    bool m_sourceGeographic = false;
};

// One point from `source` to `target`; see CheckedTransformer.
PlanePoint2D transformChecked(const ProjObject& source, const ProjObject& target, double x, double y);

} // namespace qm
