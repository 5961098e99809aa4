#include "core/geodesy/obliquemercator.h"

#include "core/base/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qm {

namespace {

constexpr double DEG2RAD = std::numbers::pi / 180.0;
constexpr double RAD2DEG = 180.0 / std::numbers::pi;

// `radians` brought into [-pi, pi].
double oneTurn(double radians)
{
    return std::remainder(radians, 2.0 * std::numbers::pi);
}

// tan of the conformal latitude from tau = tan(latitude) (Karney 2011, eq. 7
// and 9).
double conformalTan(double tau, double e)
{
    const double tau1 = std::hypot(1.0, tau);
    const double sig = std::sinh(e * std::atanh(e * tau / tau1));
    return std::hypot(1.0, sig) * tau - sig * tau1;
}

// tan(latitude) from the tan of the conformal latitude, by Newton's method
// (Karney 2011, eq. 19 to 21).
double latitudeTan(double taup, double e)
{
    const double e2m = 1.0 - e * e;
    double tau = taup / e2m;
    const double tol = std::sqrt(std::numeric_limits<double>::epsilon()) / 10.0;
    const double stol = tol * std::max(1.0, std::abs(taup));
    for (int i = 0; i < 6; ++i) {
        const double taupa = conformalTan(tau, e);
        const double dtau = (taup - taupa) * (1.0 + e2m * tau * tau)
            / (e2m * std::hypot(1.0, tau) * std::hypot(1.0, taupa));
        tau += dtau;
        if (!(std::abs(dtau) >= stol))
            break;
    }
    return tau;
}

void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw ComputationError(QStringLiteral("The oblique Mercator has no finite constants for this definition"));
}

} // namespace

void detail::sinCosDegrees(double degrees, double& s, double& c)
{
    double r = std::remainder(degrees, 360.0);
    const int quarter = static_cast<int>(std::round(r / 90.0));
    r -= 90.0 * quarter;
    const double sr = std::sin(r * DEG2RAD);
    const double cr = std::cos(r * DEG2RAD);
    const double sines[4] = {sr, cr, -sr, -cr};
    const double cosines[4] = {cr, -sr, -cr, sr};
    s = sines[quarter & 3] + 0.0; // no negative zero
    c = cosines[quarter & 3] + 0.0;
}

HotineProjection::HotineProjection(std::span<const double> ellipsoid, const HotineDefinition& d)
{
    if (ellipsoid.size() != 5)
        throw ComputationError(QStringLiteral("The ellipsoid parameter list expects 5 values, got %1")
                                   .arg(ellipsoid.size()));
    m_a = ellipsoid[0];
    m_e = ellipsoid[3];
    for (double v : {m_a, m_e, d.latc, d.lonc, d.azimuth, d.skew, d.k})
        requireFinite(v);
    if (!(std::abs(d.latc) < 90.0))
        throw ComputationError(QStringLiteral("An oblique Mercator cannot be centred at a pole (latitude %1)")
                                   .arg(d.latc));
    const double phic = d.latc * DEG2RAD;
    const double sphi = std::sin(phic);
    const double cphi = std::cos(phic);
    const double e2 = m_e * m_e;
    const double W = std::sqrt(1.0 - e2 * sphi * sphi);
    const double root1e2 = std::sqrt(1.0 - e2);

    m_B = std::sqrt(1.0 + e2 * std::pow(cphi, 4) / (1.0 - e2));
    m_AB = m_a * d.k * root1e2 / (W * W);
    const double D = m_B * root1e2 / (cphi * W);
    // G = (F - 1/F) / 2 = sign(latc) sqrt(D^2 - 1), and ln F = asinh(G).
    const double G = sphi / cphi * root1e2 / W;
    const double psic = std::asinh(sphi / cphi) - m_e * std::atanh(m_e * sphi);
    m_lnH = std::asinh(G) - m_B * psic;

    double salpha = 0.0, calpha = 0.0;
    detail::sinCosDegrees(d.azimuth, salpha, calpha);
    m_sg0 = salpha / D;
    m_cg0 = std::sqrt(calpha * calpha + G * G) / D;
    if (!(m_cg0 > 0.0))
        throw ComputationError(QStringLiteral("The initial line of an oblique Mercator centred on the equator "
                                              "cannot run along it (azimuth %1)")
                                   .arg(d.azimuth));
    m_lambda0 = d.lonc * DEG2RAD - std::atan2(G * salpha, D * std::abs(calpha)) / m_B;
    detail::sinCosDegrees(d.skew, m_sskew, m_cskew);
    for (double v : {m_B, m_AB, m_lnH, m_sg0, m_cg0, m_lambda0})
        requireFinite(v);

    const auto c = forward(d.latc, d.lonc);
    if (!c)
        throw ComputationError(QStringLiteral("The oblique Mercator cannot place its own centre"));
    m_centre = *c;
}

std::optional<HotineXY> HotineProjection::forward(double lat, double lon) const
{
    if (!std::isfinite(lat) || !std::isfinite(lon) || !(std::abs(lat) <= 90.0))
        return std::nullopt;
    // B psi + ln H = ln Q of the Guidance Note; S / T and 1 / T below stay
    // finite at the poles.
    const double psi = std::abs(lat) == 90.0 ? std::copysign(HUGE_VAL, lat)
                                             : std::asinh(conformalTan(std::tan(lat * DEG2RAD), m_e));
    const double w = m_B * psi + m_lnH;
    const double ST = std::tanh(w);
    const double invT = 1.0 / std::cosh(w);
    const double BL = m_B * oneTurn(lon * DEG2RAD - m_lambda0);
    const double V = std::sin(BL);
    const double cosBL = std::cos(BL);
    // U = (S sin(gamma0) - V cos(gamma0)) / T, and atanh(U) without
    // cancellation where U nears 1 (near the poles of the centre line) as
    // asinh of U / sqrt(1 - U^2), T^2 (1 - U^2) = cos^2(B L) + (S cos(gamma0)
    // + V sin(gamma0))^2: numerator and denominator divided by T.
    const double den = std::hypot(cosBL * invT, ST * m_cg0 + V * m_sg0 * invT);
    if (!(den > 0.0))
        return std::nullopt;
    const double v = -m_AB * std::asinh((ST * m_sg0 - V * m_cg0 * invT) / den);
    const double u = m_AB * std::atan2(ST * m_cg0 + V * m_sg0 * invT, cosBL * invT);
    const HotineXY xy{v * m_cskew + u * m_sskew, u * m_cskew - v * m_sskew};
    if (!std::isfinite(xy.x) || !std::isfinite(xy.y))
        return std::nullopt;
    return xy;
}

std::optional<HotineLonLat> HotineProjection::inverse(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    const double v = x * m_cskew - y * m_sskew;
    const double u = y * m_cskew + x * m_sskew;
    const double lnQ = -v / m_AB;
    const double S = std::sinh(lnQ);
    const double V = std::sin(u / m_AB);
    const double cosBu = std::cos(u / m_AB);
    // U' = (V' cos(gamma0) + S' sin(gamma0)) / T' is the sine of the
    // latitude on the aposphere, and atanh(U') its isometric latitude. Near a
    // pole U' rounds towards 1 and atanh(U') loses its digits; the same
    // value comes without cancellation as asinh of U' / sqrt(1 - U'^2), where
    // T'^2 (1 - U'^2) = cos^2(B u / A) + (S' cos(gamma0) - V' sin(gamma0))^2.
    const double num = V * m_cg0 + S * m_sg0;
    const double den = std::hypot(cosBu, S * m_cg0 - V * m_sg0);
    if (!std::isfinite(num) || !std::isfinite(den))
        return std::nullopt;
    double lat = 0.0;
    if (den == 0.0) {
        lat = std::copysign(90.0, num);
    } else {
        // ln t' = (ln H - atanh U') / B: the isometric latitude is its negative.
        const double psi = (std::asinh(num / den) - m_lnH) / m_B;
        const double taup = std::sinh(psi);
        lat = std::isfinite(taup) ? std::atan(latitudeTan(taup, m_e)) * RAD2DEG : std::copysign(90.0, psi);
    }
    const double lambda = m_lambda0 - std::atan2(S * m_cg0 - V * m_sg0, cosBu) / m_B;
    const double lon = std::remainder(lambda * RAD2DEG, 360.0);
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return std::nullopt;
    return HotineLonLat{lon, lat};
}

} // namespace qm
