/*
 * Derives both eccentricities of an ellipsoid from its axes and flattening, and throws
 * ComputationError for input without a finite result.
 */
#include "core/ellipsoid.h"

#include "core/errors.h"
#include "core/storedvalues.h"

#include <cmath>

namespace qm {

EllipsoidParameters calcEllipsoidParameters(double a, double b, double f)
{
    const double e2 = 2.0 * f - f * f;
    // The negated comparison also catches NaN; f = -0.1 gives e2 = -0.21 and is refused.
    if (!(e2 >= 0.0) || b == 0.0)
        throw ComputationError(QStringLiteral("Invalid ellipsoid: a=%1 b=%2 f=%3")
                                   .arg(formatShortest(a), formatShortest(b), formatShortest(f)));
    const double ethat2 = (a * a - b * b) / (b * b);
    if (!(ethat2 >= 0.0))
        throw ComputationError(QStringLiteral("Invalid ellipsoid: semi-minor axis %1 larger than semi-major axis %2")
                                   .arg(formatShortest(b), formatShortest(a)));
    EllipsoidParameters p{a, b, f, std::sqrt(e2), std::sqrt(ethat2)};
    // An infinite a can pass both checks above and is caught here.
    if (!std::isfinite(p.e) || !std::isfinite(p.ethat) || !std::isfinite(a) || !std::isfinite(b))
        throw ComputationError(QStringLiteral("Invalid ellipsoid"));
    return p;
}

} // namespace qm
