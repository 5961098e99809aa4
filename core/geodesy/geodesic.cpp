/*
 * Solves the geodesic between two points once, on construction, and then answers from the stored
 * result. The constructor checks the input, lets GeographicLib solve the inverse problem and keeps
 * the distance together with a line object. The distance query returns the stored number, while
 * sampling walks the line in equal steps. Failures reach the caller as ComputationError, including
 * those GeographicLib reports.
 */
#include "core/geodesy/geodesic.h"

#include "core/base/errors.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// A value as the messages name it (never localised).
QString valueText(double value)
{
    return QString::number(value, 'g', 12);
}

void requireFinite(double value, const char* what)
{
    if (!std::isfinite(value))
        throw ComputationError(QStringLiteral("%1 is not a finite number").arg(QLatin1String(what)));
}

void requireLatitude(double lat, const char* what)
{
    // Must come first: a NaN compares false with both limits and would pass the range test.
    requireFinite(lat, what);
    if (lat < -90 || lat > 90)
        throw ComputationError(QStringLiteral("%1 %2° not in [-90°, 90°]").arg(QLatin1String(what), valueText(lat)));
}

} // namespace

// Keeps the GeographicLib types out of the header, so users of the class do not need that
// library's headers.
struct GeodesicPath::Impl {
    GeographicLib::Geodesic geodesic;
    GeographicLib::GeodesicLine line;
    double s12 = 0.0;
};

GeodesicPath::GeodesicPath(double a, double f, double lat1, double lng1, double lat2, double lng2)
{
    requireFinite(a, "Semi-major axis");
    requireFinite(f, "Flattening");
    requireLatitude(lat1, "Latitude of point 1");
    requireFinite(lng1, "Longitude of point 1");
    requireLatitude(lat2, "Latitude of point 2");
    requireFinite(lng2, "Longitude of point 2");
    // The library rejects unusable ellipsoids by exception, which is translated here so that
    // callers handle a single error type.
    try {
        GeographicLib::Geodesic geodesic(a, f);
        double s12 = 0.0;
        geodesic.Inverse(lat1, lng1, lat2, lng2, s12);
        // The line keeps every capability, so that positions along it can
        // be asked by distance with unrolled longitudes.
        GeographicLib::GeodesicLine line = geodesic.InverseLine(lat1, lng1, lat2, lng2);
        m_impl = std::make_unique<Impl>(Impl{geodesic, line, s12});
    } catch (const GeographicLib::GeographicErr& e) {
        throw ComputationError(QStringLiteral("No geodesic on the ellipsoid a = %1 m, f = %2: %3")
                                   .arg(valueText(a), valueText(f), QString::fromUtf8(e.what())));
    }
    if (!std::isfinite(m_impl->s12) || !std::isfinite(m_impl->line.Distance()))
        throw ComputationError(QStringLiteral("The geodesic distance is not a finite number"));
}

// Defined here because destroying or moving the unique_ptr needs the complete Impl. A moved-from
// path holds a null pointer and must not be queried until it is assigned again.
GeodesicPath::~GeodesicPath() = default;
GeodesicPath::GeodesicPath(GeodesicPath&&) noexcept = default;
GeodesicPath& GeodesicPath::operator=(GeodesicPath&&) noexcept = default;

double GeodesicPath::distance() const
{
    return m_impl->s12;
}

std::vector<GeoPosition> GeodesicPath::sample(int intervals) const
{
    if (intervals < 1)
        throw ComputationError(QStringLiteral("A geodesic line needs at least one interval, not %1").arg(intervals));
    using GeographicLib::Geodesic;
    const GeographicLib::GeodesicLine& line = m_impl->line;
    const double s13 = line.Distance();
    const double step = s13 / intervals;
    std::vector<GeoPosition> positions;
    positions.reserve(std::size_t(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        // The product can round slightly past the end, so it is capped at the line's length. A
        // 1000 m line in 4 intervals is asked at 0, 250, 500, 750 and 1000 m.
        const double s = std::min(i * step, s13);
        double lat = 0.0, lng = 0.0, azi = 0.0, s12 = 0.0, m12 = 0.0, M12 = 0.0, M21 = 0.0, S12 = 0.0;
        // The false says that s is a distance in metres, not an arc length in degrees. Only
        // latitude and longitude are kept; the other variables are there because the call requires
        // them.
        line.GenPosition(false, s, Geodesic::STANDARD | Geodesic::LONG_UNROLL, lat, lng, azi, s12, m12, M12, M21,
                         S12);
        positions.push_back({lat, lng});
    }
    return positions;
}

} // namespace qm
