/*
 * Builds PROJ text from an oblique Mercator parameter list, and computes the meridian a quarter
 * turn from the natural origin. The first function checks method and count, maps both parameter
 * orders to one set of variables and then works out the false origin. The second uses no helper of
 * the program, only the ellipsoid's axes and plain trigonometry. They share no state, so the order
 * of calls is free.
 */
#include "obliquemercatorsupport.h"

#include "core/base/errors.h"
#include "core/base/numbers.h"

#include <cmath>
#include <numbers>

namespace qmtest {

QString obliqueMercatorProjDefinition(int method, const qm::EllipsoidParameters& ellipsoid,
                                      const qm::ProjectionParameters& params)
{
    // Both checks come before the numbers are read: the method fixes their order, and indexes up
    // to 6 are used below.
    if (method != 9812 && method != 9815)
        throw qm::LookupError(QStringLiteral("Not an oblique Mercator method: %1").arg(method));
    if (params.size() != 7)
        throw qm::LookupError(QStringLiteral("Method %1 takes 7 parameters, not %2").arg(method).arg(params.size()));
    const QList<double> v = params.numbers();
    // 9812: Ec, Nc, latc, lonc, azic, aziskew, kc (false origin first);
    // 9815: latc, lonc, azic, aziskew, kc, Ec, Nc (the centre's last).
    const qsizetype c = method == 9812 ? 2 : 0;
    // For 9812 these are v[2] to v[6], for 9815 v[0] to v[4].
    const double latc = v[c], lonc = v[c + 1], azimuth = v[c + 2], skew = v[c + 3], k = v[c + 4];
    QString x0, y0;
    if (method == 9812) {
        x0 = qm::formatFixed(v[0], 5);
        y0 = qm::formatFixed(v[1], 5);
    } else {
        // Subtracting the centre's own position moves it onto Ec, Nc: Ec 50000 with centre.x
        // 4000000 gives x_0 = -3950000.
        const qm::PlanePoint2D centre = qm::hotineCentre(ellipsoid, latc, lonc, azimuth, skew, k);
        x0 = qm::shortestFloatText(v[5] - centre.x);
        y0 = qm::shortestFloatText(v[6] - centre.y);
    }
    return QStringLiteral("+proj=omerc +lat_0=%1 +lonc=%2 +alpha=%3 +gamma=%4 +k=%5 +x_0=%6 +y_0=%7 +no_uoff "
                          "+a=%8 +b=%9 +units=m +no_defs")
        .arg(qm::formatFixed(latc, 15), qm::formatFixed(lonc, 15), qm::formatFixed(azimuth, 15),
             qm::formatFixed(skew, 15), qm::shortestFloatText(k), x0, y0, qm::formatFixed(ellipsoid.a, 6),
             qm::formatFixed(ellipsoid.b, 6));
}

double quarterTurnMeridian(const qm::EllipsoidParameters& ellipsoid, double latc, double lonc, double azimuth,
                           double lon)
{
    constexpr double pi = std::numbers::pi;
    const double rad = pi / 180.0;
    const double f = (ellipsoid.a - ellipsoid.b) / ellipsoid.a;
    const double e2 = f * (2.0 - f);
    const double phi = latc * rad;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double B = std::sqrt(1.0 + e2 * std::pow(cosPhi, 4) / (1.0 - e2));
    const double D = B * std::sqrt(1.0 - e2) / (cosPhi * std::sqrt(1.0 - e2 * sinPhi * sinPhi));
    // On the equator D is exactly 1 in theory; rounding may take D * D - 1 below 0, and without
    // the max the root would be NaN.
    const double F = D + std::copysign(std::sqrt(std::max(D * D - 1.0, 0.0)), phi);
    const double G = (F - 1.0 / F) / 2.0;
    const double gamma0 = std::asin(std::sin(azimuth * rad) / D);
    const double lambda0 = lonc * rad - std::asin(G * std::tan(gamma0)) / B;
    // B (lon - lambda0) = +-pi/2 + k 2 pi: the one nearest `lon`.
    const double d = std::remainder(lon * rad - lambda0, 2.0 * pi);
    const double quarter = pi / 2.0 / B;
    // B is at least 1, so the quarter is at most 90 degrees. With B = 1, lambda0 = 170 and lon =
    // 175 the sum 260 wraps to -100.
    return std::remainder((lambda0 + (d >= 0.0 ? quarter : -quarter)) / rad, 360.0);
}

} // namespace qmtest
