/*
 * Computes distances and intermediate points on a sphere. The central angle between two points is
 * the common base: the distance multiplies it by the radius, and the waypoints use it to weight
 * the two end points. It also checks the coordinates for both callers, so they test only their own
 * extra argument. Nothing is kept between calls.
 */
#include "core/geodesy/greatcircle.h"

#include "core/base/errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

constexpr double DEG = std::numbers::pi / 180;
// Below this |sin c| the two points are coincident or antipodal.
constexpr double MIN_SINE = 1e-12;

void requireFinite(double lat1, double lng1, double lat2, double lng2)
{
    if (!std::isfinite(lat1) || !std::isfinite(lng1) || !std::isfinite(lat2) || !std::isfinite(lng2))
        throw ComputationError(QStringLiteral("A latitude or longitude is not a finite number"));
}

} // namespace

double centralAngle(double lat1, double lng1, double lat2, double lng2)
{
    requireFinite(lat1, lng1, lat2, lng2);
    const double phi1 = lat1 * DEG;
    const double phi2 = lat2 * DEG;
    const double sdphi = std::sin((phi2 - phi1) / 2);
    // Longitudes need no wrapping: from 170 to -170 the half difference is -170°, whose squared
    // sine equals that of 10°, so the arc comes out as 20°.
    const double sdlambda = std::sin((lng2 - lng1) * DEG / 2);
    const double a = sdphi * sdphi + std::cos(phi1) * std::cos(phi2) * sdlambda * sdlambda;
    return 2 * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

double haversineDistance(double lat1, double lng1, double lat2, double lng2, double radius)
{
    if (!std::isfinite(radius) || radius < 0)
        throw ComputationError(QStringLiteral("The radius must be a number of 0 or more, not %1")
                                   .arg(QString::number(radius, 'g', 12)));
    return radius * centralAngle(lat1, lng1, lat2, lng2);
}

std::optional<std::vector<GeoPosition>> greatCircleWaypoints(double lat1, double lng1, double lat2, double lng2,
                                                             int intervals)
{
    if (intervals < 1)
        throw ComputationError(QStringLiteral("A great-circle path needs at least one interval, not %1").arg(intervals));
    const double d = centralAngle(lat1, lng1, lat2, lng2);
    const double sind = std::sin(d);
    // The weights below divide by sind, so this test must precede the loop.
    if (std::abs(sind) < MIN_SINE)
        return std::nullopt;
    const double phi1 = lat1 * DEG, lambda1 = lng1 * DEG;
    const double phi2 = lat2 * DEG, lambda2 = lng2 * DEG;
    std::vector<GeoPosition> path;
    path.reserve(std::size_t(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        const double f = double(i) / intervals;
        // A and B weight the two end points. At i = 0 they are 1 and 0, at the last step 0 and 1.
        // From (0, 0) to (0, 90) with two intervals, the middle step has both at about 0.7071,
        // which gives longitude 45.
        const double A = std::sin((1 - f) * d) / sind;
        const double B = std::sin(f * d) / sind;
        const double x = A * std::cos(phi1) * std::cos(lambda1) + B * std::cos(phi2) * std::cos(lambda2);
        const double y = A * std::cos(phi1) * std::sin(lambda1) + B * std::cos(phi2) * std::sin(lambda2);
        const double z = A * std::sin(phi1) + B * std::sin(phi2);
        // Taking the latitude from atan2 rather than an arc sine of z keeps rounding from leaving
        // the function's domain.
        path.push_back({std::atan2(z, std::sqrt(x * x + y * y)) / DEG, std::atan2(y, x) / DEG});
    }
    return path;
}

} // namespace qm
