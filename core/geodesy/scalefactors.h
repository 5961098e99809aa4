#pragma once
// Point scale factor and grid convergence of the three projection families
// the tools support: Transverse Mercator (method 9807), Lambert conformal
// conic with one (9801) or two (9802, 9803) standard parallels, and Hotine
// oblique Mercator (9812, 9815).
//
// Conventions of every function here:
// - latitudes, longitudes and projection angles in decimal degrees, north and
//   east positive; the grid convergence comes back in radians, as the angle by
//   which grid north lies clockwise of true north;
// - `ellipsoid` is the five values [a, b, f, e, e'] of an ellipsoid (e and e'
//   not squared), `params` the normalised projection parameters in the
//   position order of the method (see each function);
// - a list of the wrong length, a division by zero, a logarithm, square root
//   or arc sine outside its domain, or an overflow throws qm::ComputationError:
//   no function returns an infinite or NaN number. Only a Transverse Mercator
//   point outside the projection's usable range and the oblique Mercator
//   point steps report "no value" (std::nullopt).
//
// The functions are pure: no state (a per-thread cache of the last Transverse
// Mercator set-up aside), no file, callable from any thread.
//
// Sources: Transverse Mercator from GeographicLib (see below); Lambert
// conformal conic from J. P. Snyder, Map Projections - A Working Manual, USGS
// Professional Paper 1395 (1987), chapter 15, in the notation of IOGP Publication
// 373-7-2 (Geomatics Guidance Note 7, part 2), "Lambert Conic Conformal"
// (1SP and 2SP); Hotine oblique Mercator from IOGP 373-7-2, "Hotine Oblique
// Mercator" (variants A and B), whose names (B, A, t0, D, F, H, gamma0, u, v)
// the code keeps.

#include "core/geodesy/ellipsoid.h"
#include "core/geodesy/projectionparameters.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace qm {

// --- Transverse Mercator (9807) -------------------------------------------
// params: [phi0, cm, k0, fe, fn]; only cm and k0 enter the results, with a
// and f of the ellipsoid.
//
// Point scale factor k and grid convergence gamma (radians) from Krueger's
// series to the sixth order in n as GeographicLib's TransverseMercator
// evaluates it (C. F. F. Karney, Transverse Mercator with an accuracy of a
// few nanometers, J. Geodesy 85 (2011) 475-485), accurate to nanometres
// within 3,900 km of the central meridian. The longitude difference lon - cm
// is first brought into [-180, 180), so the same meridian written a turn
// apart (-179.5 and 180.5) gives the same factors.
//
// The usable range is decided on the grid: a point whose easting lies
// farther than 3,900 km from the central meridian has no factor
// (std::nullopt), and neither has a point that the inverse series does not
// bring back to itself within 1 mm (TM_ROUND_TRIP_TOLERANCE): near the
// equator about 90 degrees of longitude from the central meridian the forward
// series gives a small easting for a point thousands of kilometres out, and
// only the round trip tells such a point from one the projection places
// there. The longitude difference as written does not decide it: a
// point more than 90 degrees of longitude away lies beyond a pole, on the
// far half of the central meridian's ellipse, and near that meridian it is
// as close to the grid's central line as any other point (a pole is one
// point at every longitude). Its convergence is that of its meridian: at a
// pole it is the longitude difference itself (minus it at the South Pole),
// as TransverseMercatorProj gives it. A latitude beyond +-90 degrees, a
// non-finite input or an unusable ellipsoid or k0 throws.
inline constexpr double TM_MAX_DISTANCE_FROM_CM = 3'900'000.0; // metres, |x| from the CM
inline constexpr double TM_ROUND_TRIP_TOLERANCE = 0.001;         // metres, forward then inverse

// The straight-line distance between two points on the sphere of radius
// `radius` (latitudes and longitudes in degrees): well defined at a pole,
// whatever its longitude, and across the 180th meridian.
double chordLength(double radius, double lat1, double lon1, double lat2, double lon2);

struct TMPointFactors {
    double k = 0.0;
    double gamma = 0.0; // radians
};
std::optional<TMPointFactors> computeTMPointFactors(std::span<const double> ellipsoid, double lat, double lon,
                                                   std::span<const double> params);
std::optional<double> computeTMGridScaleFactor(std::span<const double> ellipsoid, double lat, double lon,
                                               std::span<const double> params);
std::optional<double> computeTMGridConvergence(std::span<const double> ellipsoid, double lat, double lon,
                                               std::span<const double> params);

// The isometric latitude Q and W below serve the Lambert formulas.

// Isometric latitude of a latitude `rl` in radians; e is the first
// eccentricity. Throws at rl = +-pi/2.
double computeConstantQ(double rl, double e);

// W = sqrt(1 - (e sin rl)^2), rl in radians.
double computeConstantW(double rl, double e);

// --- Lambert conformal conic -----------------------------------------------
// 9801 params: [phi0, lam0, k0, fe, fn]
// 9802/9803 params: [phiB, lam0, phiN, phiS, E0, Nb]
// Only e of the ellipsoid is read. A latitude or standard parallel of
// exactly +-90 degrees throws qm::ComputationError. Equal standard parallels
// are a cone of n = sin(phiN); the cone constant of two parallels is built
// from divided differences where they lie close together (which then lose
// no digits) and is the direct quotient of the differences of ln m and psi
// elsewhere, a parallel near a pole included.
// k = k1 (m1 / m) exp(-n (psi - psi1)) along the cone's true parallel (phi0
// with k0; phiN with 1), psi = asinh(tan phi) - e atanh(e sin phi) the
// isometric latitude and the cosines of latitudes beyond 45 degrees taken
// from their colatitudes, so that psi and m keep their digits up to a pole.
// Measured against GeographicLib's ConicProj (tests/data/scale): k within
// 1e-12 relative and the convergence within 1e-12 degrees, for points down
// to 0.1 mm from a pole and for standard parallels from 1e-9 degrees apart
// to one within 1e-6 degrees of a pole and the other 30 to 80 degrees away.

// Compute Lambert Conical Conformal GSF(Optcode=9801)
double computeLCCGridScaleFactor1SP(std::span<const double> ellipsoid, double lat,
                                    std::span<const double> params);
// Compute Lambert Conical Conformal GSF(Optcode=9802)
double computeLCCGridScaleFactor2SP(std::span<const double> ellipsoid, double lat,
                                    std::span<const double> params);
// (lon - lam0) * sin(phi0); neither lat nor the ellipsoid is read.
double computeLCCGridConvergence1SP(std::span<const double> ellipsoid, double lat, double lon,
                                    std::span<const double> params);
// (lon - lam0) * n with the cone constant n of the two parallels.
double computeLCCGridConvergence2SP(std::span<const double> ellipsoid, double lat, double lon,
                                    std::span<const double> params);

namespace detail {
// The equivalent one-parallel form of a two-parallel cone (angles in
// degrees): the latitude of least scale phi0 and the scale factor k0 there,
// such that the cone is true to scale along the standard parallel phiN (and so
// along phiS too). The two-parallel scale factor is built on it.
struct LCCEquivalentParallel {
    double phi0;
    double k0;
};
LCCEquivalentParallel computeLCCEquivalentParallel(double e, double phiN, double phiS);
} // namespace detail

// --- Hotine oblique Mercator (9812, 9815) ---------------------------------
// 9812 params: [Ec, Nc, latc, lonc, azic, aziskew, kc]
// 9815 params: [latc, lonc, azic, aziskew, kc, Ec, Nc]
// Returns k for flag 0 and the convergence (radians) for any other flag; both
// are computed on every call. The longitude difference from the centre line's
// equator crossing is brought into one turn, and u and the convergence take
// their quadrant from two-argument arc tangents, so that k (never negative)
// and the convergence are right on both sides of the centre also for an
// initial line due east (azimuth 90 degrees). The convergence is the angle
// of the skew grid less the rectification angle, plus a full turn when that
// is at or below -1.5 pi; it is not reduced further. A domain error in the
// point steps (for example lat = -90, or an initial line so close to
// east-west at the centre that the centre line's equator crossing does not
// exist) gives no value; a method other than 9812 or 9815, a division by zero
// (lat = +90) or an error in the projection constants throws
// qm::ComputationError.
// Near the poles k keeps its digits: against the Guidance Note's k in 50
// digits (scale() of tests/data/obliquemercator/make_reference.py) it holds
// to 3e-13 relative at 0.1 mm, 1 mm and 1 cm from either pole (150 random
// LDPs, 8 meridians each), and to 2.1e-12 from 0.1 mm to 100 km from the pole
// for LDPs centred at 89.9N and 89.5S.
std::optional<double> computeOMGridScaleFactorConvergence(std::span<const double> ellipsoid,
                                                          double lat, double lon,
                                                          std::span<const double> params,
                                                          int optmethod, int flag);

namespace detail {
// Every named quantity of the oblique Mercator computation (radians, metres),
// for checking the steps one by one.
struct OMQuantities {
    double B, Wc, A, Qc, C, D, alpha0, I;      // projection constants
    double lambda0, H, Q, J, K, u, gamma, k;   // point steps
};
// As computeOMGridScaleFactorConvergence, returning all quantities; no value
// on a domain error in the point steps.
std::optional<OMQuantities> computeOMQuantities(std::span<const double> ellipsoid, double lat,
                                                double lon, std::span<const double> params,
                                                int optmethod);
} // namespace detail

// --- The same formulas on the catalogue's types ----------------------------
// A parameter that is not a number (a DMS text without digits, say) fails
// only where the formula reads it.

std::array<double, 5> ellipsoidValues(const EllipsoidParameters& ellipsoid);
std::vector<double> parameterValues(const ProjectionParameters& params);

std::optional<double> computeTMGridScaleFactor(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                               const ProjectionParameters& params);
std::optional<double> computeTMGridConvergence(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                               const ProjectionParameters& params);
double computeLCCGridScaleFactor1SP(const EllipsoidParameters& ellipsoid, double lat,
                                    const ProjectionParameters& params);
double computeLCCGridScaleFactor2SP(const EllipsoidParameters& ellipsoid, double lat,
                                    const ProjectionParameters& params);
double computeLCCGridConvergence1SP(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                    const ProjectionParameters& params);
double computeLCCGridConvergence2SP(const EllipsoidParameters& ellipsoid, double lat, double lon,
                                    const ProjectionParameters& params);
std::optional<double> computeOMGridScaleFactorConvergence(const EllipsoidParameters& ellipsoid,
                                                          double lat, double lon,
                                                          const ProjectionParameters& params,
                                                          int optmethod, int flag);

} // namespace qm
