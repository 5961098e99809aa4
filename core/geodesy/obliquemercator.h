#pragma once
// The Hotine oblique Mercator projection from its closed form: forward and
// inverse on the ellipsoid, in the form of variant A without false origin
// (u counted from the natural origin, where the centre line crosses the
// equator of the aposphere), rectified by the skew angle:
//     x = v cos(skew) + u sin(skew),   y = u cos(skew) - v sin(skew).
// A variant A grid adds its false easting and northing to (x, y); a variant
// B grid adds the easting and northing of its centre less the (x, y) of the
// centre (centre()).
//
// Source: IOGP Publication 373-7-2 (Geomatics Guidance Note 7, part 2),
// "Hotine Oblique Mercator", whose names (B, A, D, H, gamma0, lambda0, S, T,
// U, V, u, v) the code keeps. The formulas are rewritten where the printed
// form loses digits, none of them changing the projection:
// - sin and cos of the azimuth and of the skew angle come from degrees
//   reduced to a quarter turn, so that an initial line due east or west
//   (90, -90, 270, -270) has a cosine of exactly 0;
// - sqrt(D^2 - 1) = |tan(latc)| sqrt(1 - e^2) / W, and the longitude of the
//   natural origin lambda0 = lonc - atan2(G sin(azimuth), D |cos(azimuth)|)
//   / B, the arc sine of G tan(gamma0) written without the arc sine, whose
//   argument is 1 at an initial line due east or west: there the printed
//   form moves lambda0 by 3e-8 radians for a rounding of its last digit;
// - u takes its quadrant from a two-argument arc tangent with the signed
//   cosine of B (lon - lambda0), so that the grid is continuous across the
//   meridian a quarter turn (on the aposphere) from the natural origin, the
//   meridian of the centre at an initial line due east or west;
// - v = -(A / B) atanh(U), with atanh(U) as asinh(U / sqrt(1 - U^2)) and
//   T^2 (1 - U^2) = cos^2(B L) + (S cos(gamma0) + V sin(gamma0))^2, which
//   keeps its digits near the poles of the centre line, where U rounds to
//   1; in the inverse likewise atanh(U') (U' the sine of the latitude on
//   the aposphere) with
//   T'^2 (1 - U'^2) = cos^2(B u / A) + (S' cos(gamma0) - V' sin(gamma0))^2,
//   which keeps its digits up to the poles, where U' rounds to 1; and the
//   inverse's latitude by Newton's method on the conformal latitude
//   (C. F. F. Karney, Transverse Mercator with an accuracy of a few
//   nanometers, J. Geodesy 85 (2011), eq. 7 to 9) in place of the series.
// Longitude differences from lambda0 are brought into one turn; longitudes
// given out lie in [-180, 180].
//
// Angles in decimal degrees, lengths in metres. The constructor throws
// qm::ComputationError when the projection has no constants (a centre at a
// pole, an initial line along the equator, a parameter that is not finite);
// a point without an image (on the centre line's poles, |U| = 1) gives no
// value. The class holds only numbers: callable from any thread.

#include <optional>
#include <span>

namespace qm {

namespace detail {
// sin and cos of an angle in degrees, the angle first reduced to within 45
// degrees of a multiple of 90: exact zeros and ones at the multiples.
void sinCosDegrees(double degrees, double& s, double& c);
} // namespace detail

struct HotineDefinition {
    double latc = 0.0;    // latitude of the projection centre
    double lonc = 0.0;    // longitude of the projection centre
    double azimuth = 0.0; // of the initial line at the centre
    double skew = 0.0;    // angle from the rectified to the skew grid
    double k = 1.0;       // scale factor on the initial line
};

struct HotineXY {
    double x = 0.0;
    double y = 0.0;
};

struct HotineLonLat {
    double lon = 0.0;
    double lat = 0.0;
};

class HotineProjection {
public:
    // `ellipsoid` is [a, b, f, e, e'] (see core/geodesy/scalefactors.h).
    HotineProjection(std::span<const double> ellipsoid, const HotineDefinition& definition);

    std::optional<HotineXY> forward(double lat, double lon) const;
    std::optional<HotineLonLat> inverse(double x, double y) const;

    // (x, y) of the projection centre: v = 0, u = u at the centre.
    HotineXY centre() const { return m_centre; }

private:
    double m_a = 0.0, m_e = 0.0;
    double m_B = 0.0, m_AB = 0.0; // B and A / B
    double m_lnH = 0.0;           // ln H
    double m_sg0 = 0.0, m_cg0 = 0.0; // sin and cos of gamma0
    double m_lambda0 = 0.0;          // radians
    double m_sskew = 0.0, m_cskew = 1.0;
    HotineXY m_centre;
};

} // namespace qm
