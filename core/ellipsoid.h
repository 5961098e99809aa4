#pragma once
// The constants of an ellipsoid, as the geodetic formulas take them.

#include "core/errors.h"

namespace qm {

// Semi-major and semi-minor axes (metres), flattening, first and second
// eccentricity.
struct EllipsoidParameters {
    double a = 0.0;
    double b = 0.0;
    double f = 0.0;
    double e = 0.0;
    double ethat = 0.0;
};

// e = sqrt(2f - f^2), ethat = sqrt((a^2 - b^2) / b^2). Throws
// ComputationError where no finite result exists.
EllipsoidParameters calcEllipsoidParameters(double a, double b, double f);

} // namespace qm
