#include "core/geodesy/scalefactors.h"

#include "core/base/errors.h"
#include "core/base/storedvalues.h"
#include "core/geodesy/obliquemercator.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>

namespace qm {

namespace {

// Floating-point arithmetic does not stop at a pole or at equal standard
// parallels: it quietly produces an infinite or undefined number, which would
// then be shown to a surveyor as a scale factor. Every operation that can leave
// its domain goes through one of these checked forms instead.

// An argument outside a function's mathematical domain. The oblique Mercator
// point steps turn it into "no value"; everywhere else it is an ordinary
// ComputationError for the caller.
class DomainError : public ComputationError {
public:
    using ComputationError::ComputationError;
};

constexpr double DEG2RAD = std::numbers::pi / 180.0;
constexpr double RAD2DEG = 180.0 / std::numbers::pi;

double rad(double deg) { return deg * DEG2RAD; }
double deg(double rad) { return rad * RAD2DEG; }

double div(double n, double d)
{
    if (d == 0.0)
        throw ComputationError(QStringLiteral("Division by zero in a scale factor or convergence formula"));
    return n / d;
}

double ln(double x)
{
    if (!(x > 0.0))
        throw DomainError(QStringLiteral("Logarithm of zero or of a negative number in a scale factor or convergence formula"));
    return std::log(x);
}

double root(double x)
{
    if (x < 0.0 || std::isnan(x))
        throw DomainError(QStringLiteral("Square root of a negative number in a scale factor or convergence formula"));
    return std::sqrt(x);
}

double arcsin(double x)
{
    if (!(x >= -1.0 && x <= 1.0))
        throw DomainError(QStringLiteral("Arc sine outside [-1, 1] in a scale factor or convergence formula"));
    return std::asin(x);
}

double noOverflow(double result, double argument)
{
    if (std::isinf(result) && std::isfinite(argument))
        throw ComputationError(QStringLiteral("Overflow in a scale factor or convergence formula"));
    return result;
}

double expo(double x) { return noOverflow(std::exp(x), x); }
double hypsin(double x) { return noOverflow(std::sinh(x), x); }
double hypcos(double x) { return noOverflow(std::cosh(x), x); }

// The last line of defence: a result that is still not a finite number (an
// infinite or undefined input, a quiet overflow in a product) is refused.
double finite(double x)
{
    if (!std::isfinite(x))
        throw ComputationError(QStringLiteral("The scale factor or convergence has no finite value at this point"));
    return x;
}

void expectCount(std::span<const double> values, std::size_t count, const char* what)
{
    if (values.size() != count)
        throw ComputationError(QStringLiteral("%1 expects %2 values, got %3")
                                   .arg(QLatin1String(what))
                                   .arg(count)
                                   .arg(values.size()));
}

void expectEllipsoid(std::span<const double> ellipsoid)
{
    expectCount(ellipsoid, 5, "The ellipsoid parameter list");
}

// The isometric latitude of rl (radians): a division by zero at +90 degrees,
// a logarithm of zero (DomainError) at -90.
double isometricLatitude(double rl, double e)
{
    const double s = std::sin(rl);
    return 0.5 * (ln(div(1 + s, 1 - s)) - e * ln(div(1 + e * s, 1 - e * s)));
}

// lon - cm in degrees, brought into [-180, 180): a point just across the
// 180th meridian from the central meridian (UTM zone 60 at -179.5) is 3.5
// degrees away, not 356.5.
double longitudeDifference(double lon, double cm)
{
    const double d = std::fmod(lon - cm + 180.0, 360.0);
    return (d < 0 ? d + 360.0 : d) - 180.0;
}

} // namespace

double chordLength(double radius, double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = rad(lat1), l1 = rad(lon1), p2 = rad(lat2), l2 = rad(lon2);
    const double dx = std::cos(p1) * std::cos(l1) - std::cos(p2) * std::cos(l2);
    const double dy = std::cos(p1) * std::sin(l1) - std::cos(p2) * std::sin(l2);
    const double dz = std::sin(p1) - std::sin(p2);
    return radius * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// --- Transverse Mercator ----------------------------------------------------

std::optional<TMPointFactors> computeTMPointFactors(std::span<const double> ellipsoid, double lat, double lon,
                                                   std::span<const double> params)
{
    expectCount(params, 5, "The Transverse Mercator parameter list");
    expectEllipsoid(ellipsoid);
    const double a = ellipsoid[0];
    const double f = ellipsoid[2];
    const double cm = params[1];
    const double k0 = params[2];
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(cm))
        throw ComputationError(QStringLiteral("The scale factor or convergence has no finite value at this point"));
    if (!(std::abs(lat) <= 90.0))
        throw ComputationError(QStringLiteral("Latitude %1 is outside [-90, 90] degrees").arg(lat));
    // Beyond a quarter turn of longitude the point lies past a pole; the
    // series takes it there by the projection's symmetry, and only its
    // distance on the grid below decides whether it is usable.
    const double dlon = longitudeDifference(lon, cm);
    double x = 0.0, y = 0.0, gamma = 0.0, k = 0.0;
    double backLat = 0.0, backLon = 0.0;
    try {
        // The series coefficients depend on a, f and k0 only: a run over many
        // points of one system sets them up once per thread.
        thread_local std::optional<std::tuple<double, double, double, GeographicLib::TransverseMercator>> last;
        if (!last || std::get<0>(*last) != a || std::get<1>(*last) != f || std::get<2>(*last) != k0)
            last.emplace(a, f, k0, GeographicLib::TransverseMercator(finite(a), finite(f), finite(k0)));
        const GeographicLib::TransverseMercator& tm = std::get<3>(*last);
        tm.Forward(0.0, lat, dlon, x, y, gamma, k);
        // The series holds to nanometres within 3,900 km of the central
        // meridian, both ways.
        if (!(std::abs(x) <= TM_MAX_DISTANCE_FROM_CM))
            return std::nullopt;
        double backGamma = 0.0, backK = 0.0;
        tm.Reverse(0.0, x, y, backLat, backLon, backGamma, backK);
    } catch (const GeographicLib::GeographicErr& e) {
        throw ComputationError(QStringLiteral("Transverse Mercator on this ellipsoid and scale factor: %1")
                                   .arg(QString::fromLocal8Bit(e.what())));
    }
    // A small x alone does not place the point: near the equator about a
    // quarter turn from the central meridian the forward series gives a
    // small x for a point thousands of kilometres farther out. There its
    // grid point is the image of another point, which the inverse series
    // (exact within the range) returns; only a point that comes back to
    // itself lies where its x says.
    if (!(chordLength(a, lat, dlon, backLat, backLon) <= TM_ROUND_TRIP_TOLERANCE))
        return std::nullopt;
    return TMPointFactors{finite(k), finite(rad(gamma))};
}

std::optional<double> computeTMGridScaleFactor(std::span<const double> ellipsoid, double lat, double lon,
                                               std::span<const double> params)
{
    const auto factors = computeTMPointFactors(ellipsoid, lat, lon, params);
    return factors ? std::optional<double>(factors->k) : std::nullopt;
}

std::optional<double> computeTMGridConvergence(std::span<const double> ellipsoid, double lat, double lon,
                                               std::span<const double> params)
{
    const auto factors = computeTMPointFactors(ellipsoid, lat, lon, params);
    return factors ? std::optional<double>(factors->gamma) : std::nullopt;
}

double computeConstantQ(double rl, double e)
{
    return finite(isometricLatitude(rl, e));
}

double computeConstantW(double rl, double e)
{
    return finite(root(1 - std::pow(e * std::sin(rl), 2)));
}

// --- Lambert conformal conic -----------------------------------------------

namespace {

// The sine and cosine of a latitude in degrees. Beyond 45 degrees the cosine
// is the sine of the colatitude, which 90 - |lat| gives exactly: near a pole
// cos(rad(lat)) keeps only the absolute error of rad(lat), some 1e-16
// radians, a relative error of 1e-9 at 70 cm from the pole.
struct LatitudeSinCos {
    double s;
    double c;
};

LatitudeSinCos latitudeSinCos(double lat)
{
    if (std::abs(lat) <= 45.0) {
        const double r = rad(lat);
        return {std::sin(r), std::cos(r)};
    }
    const double colatitude = rad(90.0 - std::abs(lat));
    return {std::copysign(std::cos(colatitude), lat), std::sin(colatitude)};
}

// What the cone needs of one parallel: the isometric latitude
// psi = asinh(tan lat) - e atanh(e sin lat) (so that t = exp(-psi)) and
// m = cos lat / sqrt(1 - e^2 sin^2 lat). Neither is written with 1 - sin lat,
// which loses its digits near the North Pole as 1 + sin lat does near the
// South Pole. A pole itself throws (division by zero).
struct ConeParallel {
    double psi;
    double m;
};

ConeParallel coneParallel(double lat, double e)
{
    if (!std::isfinite(lat))
        throw ComputationError(QStringLiteral("The scale factor or convergence has no finite value at this point"));
    const auto [s, c] = latitudeSinCos(lat);
    const double es = e * s;
    if (!(std::abs(es) < 1.0))
        throw DomainError(QStringLiteral("Inverse hyperbolic tangent outside (-1, 1) in a scale factor or convergence formula"));
    return {finite(std::asinh(div(s, c)) - e * std::atanh(es)), finite(div(c, root(1 - es * es)))};
}

// The scale at `lat` of the cone of constant n whose scale along the
// parallel lat1 is k1: k = k1 (m1 / m) (t / t1)^n, (t / t1)^n = exp(-n (psi -
// psi1)).
double coneScale(double e, double n, double lat1, double k1, double lat)
{
    const ConeParallel p1 = coneParallel(lat1, e);
    const ConeParallel p = coneParallel(lat, e);
    return finite(k1 * div(p1.m, p.m) * expo(-n * (p.psi - p1.psi)));
}

// log1p(x) / x and atanh(x) / x, 1 at x = 0: the divided differences of
// the logarithm and of the inverse hyperbolic tangent.
double log1pOverX(double x) { return x == 0.0 ? 1.0 : std::log1p(x) / x; }
double atanhOverX(double x) { return x == 0.0 ? 1.0 : std::atanh(x) / x; }

// The cone constant of two standard parallels, n = -(ln mN - ln mS) / (psiN
// - psiS).
// Parallels far apart: the direct quotient of the two differences, which
// are then large beside the rounding of ln m and psi (each exact near a
// pole, see coneParallel).
// Parallels close together: both differences vanish as the parallels meet,
// so each is taken as a divided difference in s = sin(lat), whose common
// factor sN - sS cancels exactly instead of in floating point: with c^2 = 1
// - s^2 and W^2 = 1 - e^2 s^2,
//   ln m = (ln c^2 - ln W^2) / 2, and ln a - ln b = log1p((a - b) / b);
//   psi = atanh(s) - e atanh(e s), and atanh a - atanh b = atanh((a - b) /
//   (1 - a b)).
// Equal parallels give n = sin(lat) exactly; parallels a hair apart lose
// nothing. 1 - sN sS is (cN^2 + cS^2 + (sN - sS)^2) / 2, which keeps its
// digits near a pole. The divided differences hold only while the
// arguments of log1p and atanh stay well inside (-1, 1): with one parallel
// near a pole and the other far from it the log1p argument cN^2 / cS^2 - 1
// nears -1 and keeps only the absolute digits of cN^2 / cS^2, so those
// cones take the direct quotient.
double coneConstant(double e, double phiN, double phiS)
{
    // A pole or a value that is not finite is refused as for any parallel.
    const ConeParallel pN = coneParallel(phiN, e);
    const ConeParallel pS = coneParallel(phiS, e);
    const auto [sN, cN] = latitudeSinCos(phiN);
    const auto [sS, cS] = latitudeSinCos(phiS);
    // sN - sS = 2 cos(mid) sin(half the difference), no cancellation.
    const double ds = 2.0 * latitudeSinCos(0.5 * (phiN + phiS)).c * std::sin(0.5 * rad(phiN - phiS));
    const double e2 = e * e;
    const double sum = sN + sS;
    const double cS2 = cS * cS;
    const double wS2 = 1.0 - e2 * sS * sS;
    const double oneMinusSS = 0.5 * (cN * cN + cS2 + ds * ds);
    const double oneMinusE2SS = 1.0 - e2 * sN * sS;
    const double logArgument = -ds * sum / cS2;
    const double atanhArgument = ds / oneMinusSS;
    if (!(std::abs(logArgument) <= 0.5 && std::abs(atanhArgument) <= 0.5))
        return finite(div(-std::log(div(pN.m, pS.m)), pN.psi - pS.psi));
    // -(ln mN - ln mS) / (sN - sS)
    const double dlnm = 0.5 * sum
        * (log1pOverX(logArgument) / cS2 - e2 * log1pOverX(-e2 * ds * sum / wS2) / wS2);
    // (psiN - psiS) / (sN - sS)
    const double dpsi = atanhOverX(atanhArgument) / oneMinusSS
        - e2 * atanhOverX(e * ds / oneMinusE2SS) / oneMinusE2SS;
    return finite(div(dlnm, dpsi));
}

} // namespace

double computeLCCGridScaleFactor1SP(std::span<const double> ellipsoid, double lat,
                                    std::span<const double> params)
{
    expectCount(params, 5, "The one-parallel Lambert parameter list");
    expectEllipsoid(ellipsoid);
    const double phi0 = params[0];
    const double k0 = params[2];
    // n = sin(phi0); the scale is k0 along phi0.
    return coneScale(ellipsoid[3], latitudeSinCos(phi0).s, phi0, k0, lat);
}

namespace detail {

LCCEquivalentParallel computeLCCEquivalentParallel(double e, double phiN, double phiS)
{
    const double n = coneConstant(e, phiN, phiS);
    const double phi0 = deg(arcsin(n));
    // Scale at phi0 of the cone that is true to scale along phiN.
    return {finite(phi0), coneScale(e, n, phiN, 1.0, phi0)};
}

} // namespace detail

double computeLCCGridScaleFactor2SP(std::span<const double> ellipsoid, double lat,
                                    std::span<const double> params)
{
    expectCount(params, 6, "The two-parallel Lambert parameter list");
    expectEllipsoid(ellipsoid);
    const double phiN = params[2];
    const double phiS = params[3];
    const double e = ellipsoid[3];
    // True to scale along both standard parallels; built on phiN directly,
    // not on the equivalent parallel asin(n), whose sine would lose the
    // digits of an n near 1.
    return coneScale(e, coneConstant(e, phiN, phiS), phiN, 1.0, lat);
}

double computeLCCGridConvergence1SP(std::span<const double> ellipsoid, double /*lat*/, double lon,
                                    std::span<const double> params)
{
    expectCount(params, 5, "The one-parallel Lambert parameter list");
    expectEllipsoid(ellipsoid);
    const double phi0 = params[0];
    const double lam0 = params[1];
    return finite(rad(longitudeDifference(lon, lam0)) * latitudeSinCos(phi0).s);
}

double computeLCCGridConvergence2SP(std::span<const double> ellipsoid, double /*lat*/, double lon,
                                    std::span<const double> params)
{
    expectCount(params, 6, "The two-parallel Lambert parameter list");
    expectEllipsoid(ellipsoid);
    const double lam0 = params[1];
    const double n = coneConstant(ellipsoid[3], params[2], params[3]);
    return finite(rad(longitudeDifference(lon, lam0)) * n);
}

// --- Hotine oblique Mercator -----------------------------------------------

namespace detail {

std::optional<OMQuantities> computeOMQuantities(std::span<const double> ellipsoid, double lat,
                                                double lon, std::span<const double> params,
                                                int optmethod)
{
    expectEllipsoid(ellipsoid);
    const double a = ellipsoid[0];
    const double e = ellipsoid[3];

    double latc, lonc, azic, aziskew, kc;
    if (optmethod == 9812) {
        expectCount(params, 7, "The oblique Mercator (variant A) parameter list");
        latc = params[2];
        lonc = params[3];
        azic = params[4];
        aziskew = params[5];
        kc = params[6];
    } else if (optmethod == 9815) {
        expectCount(params, 7, "The oblique Mercator (variant B) parameter list");
        latc = params[0];
        lonc = params[1];
        azic = params[2];
        aziskew = params[3];
        kc = params[4];
    } else {
        throw ComputationError(QStringLiteral("The oblique Mercator formula does not handle method %1").arg(optmethod));
    }

    const double phic = rad(latc);
    const double lamc = rad(lonc);
    const double gammac = rad(aziskew);

    // Constants of the projection on its conformal sphere. A failure here is
    // a property of the system, not of the point: it always reaches the caller.
    OMQuantities q{};
    const double e2 = std::pow(e, 2);
    q.B = root(1 + div(e2 * std::pow(std::cos(phic), 4), 1 - e2));
    q.Wc = root(1 - std::pow(e * std::sin(phic), 2));
    q.A = div(a * q.B * root(1 - e2), std::pow(q.Wc, 2));
    q.Qc = isometricLatitude(phic, e);
    // G = sinh(B Qc + C) = sign(latc) sqrt(D'^2 - 1), D' = B sqrt(1 - e^2)
    // / (cos(latc) Wc), is tan(latc) sqrt(1 - e^2) / Wc: written so, it keeps
    // its digits next to the equator, where D'^2 - 1 vanishes and the arc
    // cosine of D' and the arc sine of sin(azimuth) / D' (gamma0 below) lose
    // them or fail at an initial line due east or west.
    const double G = div(std::sin(phic) * root(1 - e2), std::cos(phic) * q.Wc);
    q.C = std::asinh(G) - q.B * q.Qc;
    q.D = div(kc * q.A, q.B);
    double sAz = 0.0, cAz = 0.0;
    detail::sinCosDegrees(azic, sAz, cAz);
    // sin(gamma0) = sin(azimuth) / D', cos(gamma0) = sqrt(cos^2(azimuth) + G^2) / D'.
    q.alpha0 = std::atan2(sAz, std::hypot(cAz, G));
    q.I = div(kc * q.A, a);

    // Point steps: an argument outside a function's domain means the point
    // (or the system's centre line) has no oblique Mercator image: no value.
    try {
        const double sa0 = std::sin(q.alpha0);
        const double ca0 = std::cos(q.alpha0);
        // The arc sine of the crossing sin(alpha0) sinh(B Qc + C) / cos(alpha0)
        // is written as the angle whose sine and cosine are proportional to
        // G sin(azimuth) and D |cos(azimuth)| (G = sinh(B Qc + C), D =
        // sqrt(1 + G^2)): next to an initial line due east or west its
        // argument is 1, and there the arc sine magnifies a rounding of the
        // last place (1 - 5.6e-16) to 3.3e-8 rad, a constant 0.005" in every
        // convergence and decimetres on the grid. The azimuth's sine and
        // cosine come from degrees, exact at a multiple of 90.
        q.lambda0 = lamc - div(1.0, q.B) * std::atan2(G * sAz, std::hypot(1.0, G) * std::abs(cAz));
        // The longitude difference is brought into one turn, as for the
        // Transverse Mercator and Lambert projections.
        q.H = -rad(longitudeDifference(lon, deg(q.lambda0))) * q.B;
        // psi and m of the point without 1 - sin(lat), which loses its digits
        // near a pole; the pole itself has no scale factor (k tends to 0
        // there when B > 1) and no convergence.
        if (std::abs(lat) >= 90.0)
            return std::nullopt;
        const ConeParallel point = coneParallel(lat, e);
        q.Q = point.psi;
        q.J = hypsin(q.B * q.Q + q.C);
        q.K = hypcos(q.B * q.Q + q.C);
        const double sH = std::sin(q.H);
        const double cH = std::cos(q.H);
        // Two-argument arc tangents with the signed cosine of H: beyond a
        // right angle from the centre line's equator crossing (an initial
        // line near east-west, as for 90 degrees) the quadrant matters.
        const double uNum = q.J * ca0 - sa0 * sH;
        q.u = q.D * std::atan2(uNum, cH);
        q.gamma = std::atan2(sa0 - q.J * ca0 * sH, q.K * ca0 * cH) - gammac;
        // Azimuths between 270 and 360 degrees come out a full turn low.
        if (q.gamma <= -1.5 * std::numbers::pi)
            q.gamma += 2 * std::numbers::pi;
        // k = I W cos(u/D) / (cos(lat) cos H) = I cos(u/D) / (m cos H), where
        // cos(u/D) / cos H is 1 / hypot(uNum, cos H) in every quadrant: never
        // negative.
        q.k = div(q.I, point.m * std::hypot(uNum, cH));
    } catch (const DomainError&) {
        return std::nullopt;
    }
    finite(q.k);
    finite(q.gamma);
    return q;
}

} // namespace detail

std::optional<double> computeOMGridScaleFactorConvergence(std::span<const double> ellipsoid,
                                                          double lat, double lon,
                                                          std::span<const double> params,
                                                          int optmethod, int flag)
{
    const auto q = detail::computeOMQuantities(ellipsoid, lat, lon, params, optmethod);
    if (!q)
        return std::nullopt;
    return flag == 0 ? q->k : q->gamma;
}

// --- The same formulas on the catalogue's types ----------------------------

std::array<double, 5> ellipsoidValues(const EllipsoidParameters& ellipsoid)
{
    return {ellipsoid.a, ellipsoid.b, ellipsoid.f, ellipsoid.e, ellipsoid.ethat};
}

std::vector<double> parameterValues(const ProjectionParameters& params)
{
    // A value that is no number becomes NaN: a formula that does not read it
    // is unaffected, one that does ends in the finiteness check and throws.
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(params.size()));
    for (const QVariant& v : params.values())
        values.push_back(isStoredNumber(v) ? v.toDouble() : std::numeric_limits<double>::quiet_NaN());
    return values;
}

std::optional<double> computeTMGridScaleFactor(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                               const ProjectionParameters& params)
{
    return computeTMGridScaleFactor(ellipsoidValues(ellipsoid), lat, lon, parameterValues(params));
}

std::optional<double> computeTMGridConvergence(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                               const ProjectionParameters& params)
{
    return computeTMGridConvergence(ellipsoidValues(ellipsoid), lat, lon, parameterValues(params));
}

double computeLCCGridScaleFactor1SP(const EllipsoidParameters& ellipsoid, double lat,
                                    const ProjectionParameters& params)
{
    return computeLCCGridScaleFactor1SP(ellipsoidValues(ellipsoid), lat, parameterValues(params));
}

double computeLCCGridScaleFactor2SP(const EllipsoidParameters& ellipsoid, double lat,
                                    const ProjectionParameters& params)
{
    return computeLCCGridScaleFactor2SP(ellipsoidValues(ellipsoid), lat, parameterValues(params));
}

double computeLCCGridConvergence1SP(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                    const ProjectionParameters& params)
{
    return computeLCCGridConvergence1SP(ellipsoidValues(ellipsoid), lat, lon, parameterValues(params));
}

double computeLCCGridConvergence2SP(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                    const ProjectionParameters& params)
{
    return computeLCCGridConvergence2SP(ellipsoidValues(ellipsoid), lat, lon, parameterValues(params));
}

std::optional<double> computeOMGridScaleFactorConvergence(const EllipsoidParameters& ellipsoid,
                                                          double lat, double lon,
                                                          const ProjectionParameters& params,
                                                          int optmethod, int flag)
{
    return computeOMGridScaleFactorConvergence(ellipsoidValues(ellipsoid), lat, lon, parameterValues(params),
                                               optmethod, flag);
}

} // namespace qm
