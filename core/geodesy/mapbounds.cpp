/*
 * Chooses the map rectangle and zoom level for a pair of points, finds UTM zones and derives names
 * from pin image paths. For a two-point page the box is built first, widened if it is flat, then
 * clamped to the map's latitudes and fitted to the view, and the fitted zoom is finally reduced
 * for the page. Each axis is fitted separately and the smaller zoom wins. The functions share no
 * changing state, and input without an answer raises an exception.
 */
#include "core/geodesy/mapbounds.h"

#include "core/base/errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace qm {

MapBounds setBounds(double lat1, double long1, double lat2, double long2)
{
    MapBounds b;
    b.left = long2 < long1 ? long2 : long1;
    b.right = long2 < long1 ? long1 : long2;
    b.top = lat2 > lat1 ? lat2 : lat1;
    b.bottom = lat2 > lat1 ? lat1 : lat2;
    return b;
}

namespace {

constexpr double PI = std::numbers::pi;

// Half the Mercator ordinate of a latitude, limited so that latitudes beyond
// about 85.0511° sit on the edge of the square world.
double latRad(double lat)
{
    // With s the sine of the latitude, log((1 + s) / (1 - s)) / 2 is the Mercator ordinate. Near
    // 90° s can round to 1, so the divisor is tested rather than the latitude.
    const double s = std::sin(lat * PI / 180);
    if (1 - s == 0)
        throw ComputationError(QStringLiteral("No zoom level for a latitude of 90°: division by zero"));
    const double q = (1 + s) / (1 - s);
    if (!(q > 0))
        throw ComputationError(QStringLiteral("No zoom level for a latitude of -90°: logarithm of zero"));
    double y = std::log(q) / 2;
    y = std::max(std::min(y, PI), -PI);
    // Halved values span pi from edge to edge, so the caller's division by PI yields a fraction of
    // the world's height.
    return y / 2;
}

void requireFiniteSides(const MapBounds& bounds)
{
    if (!std::isfinite(bounds.left) || !std::isfinite(bounds.right) || !std::isfinite(bounds.top)
        || !std::isfinite(bounds.bottom))
        throw ComputationError(QStringLiteral("No zoom level for a map rectangle with a side that is not a number"));
}

int zoom(double mapPx, double worldPx, double fraction)
{
    if (fraction == 0)
        throw ComputationError(QStringLiteral("No zoom level for a map rectangle without extent: division by zero"));
    // This ratio is how many times the world may be magnified, and each zoom level doubles it. For
    // 10° of longitude in 1200 pixels it is 1200 / 256 / (10 / 360) = 168.75, whose base 2
    // logarithm is about 7.4, so the zoom is 7.
    const double arg = mapPx / worldPx / fraction;
    // A top below the bottom makes the fraction negative and ends here.
    if (!(arg > 0) || !std::isfinite(arg))
        throw ComputationError(QStringLiteral("No zoom level for this map rectangle and view: logarithm of a number that is not positive"));
    return static_cast<int>(std::floor(std::log(arg) / std::log(2)));
}

} // namespace

int getBoundsZoomLevel(const MapBounds& bounds, const MapDimensions& mapDim)
{
    requireFiniteSides(bounds);

    // Starts at the ceiling; each axis can only lower it.
    int result = ZOOM_MAX;
    // A rectangle of zero height (two points on one parallel) leaves the
    // zoom to the longitudes, one of zero width to the latitudes.
    if (bounds.top != bounds.bottom) {
        const double latFraction = (latRad(bounds.top) - latRad(bounds.bottom)) / PI;
        result = std::min(result, zoom(mapDim.height, WORLD_DIM.height, latFraction));
    }
    if (bounds.right != bounds.left) {
        const double lngDiff = bounds.right - bounds.left;
        // A right side smaller than the left is read as crossing the 180° meridian: left 170 and
        // right -170 give -340 + 360 = 20 degrees.
        const double lngFraction = lngDiff >= 0 ? lngDiff / 360 : (lngDiff + 360) / 360;
        result = std::min(result, zoom(mapDim.width, WORLD_DIM.width, lngFraction));
    }
    return result;
}

MapBounds lineBounds(double lat1, double long1, double lat2, double long2)
{
    // Both differences are taken before either point is changed, so identical points stay a box of
    // zero size. Points (10, 20) and (10, 25) give latitudes 10 to 15 and longitudes 20 to 25.
    const double difflat = lat2 - lat1;
    const double difflong = long2 - long1;
    if (difflat == 0)
        lat2 = lat1 + difflong;
    if (difflong == 0)
        long2 = long1 + difflat;
    return setBounds(lat1, long1, lat2, long2);
}

int mapZoomLevel(const MapBounds& bounds, const MapDimensions& mapDim)
{
    requireFiniteSides(bounds);
    MapBounds clamped = bounds;
    // The limit lies short of the poles, so the pole errors of latRad cannot occur on this route.
    clamped.top = std::clamp(bounds.top, -MAP_LAT_LIMIT, MAP_LAT_LIMIT);
    clamped.bottom = std::clamp(bounds.bottom, -MAP_LAT_LIMIT, MAP_LAT_LIMIT);
    // A box wider than the world (longitudes beyond +-180) shows the world.
    return std::max(0, getBoundsZoomLevel(clamped, mapDim));
}

int pageZoomLevel(int zoom)
{
    return static_cast<int>(std::floor(zoom * 0.9));
}

int long2UTMZoneNo(double lng)
{
    if (!std::isfinite(lng))
        throw ComputationError(QStringLiteral("No UTM zone for a longitude that is not a finite number"));
    const double n = std::floor((lng + 180) / 6);
    // Wraps longitudes outside the usual range: 180 gives 60, which becomes 0 and so zone 1, while
    // -186 gives -1, which becomes 59 and so zone 60.
    double m = std::fmod(n, 60.0);
    if (m < 0)
        m += 60.0;
    return static_cast<int>(m) + 1;
}

namespace detail {

QString markerBaseName(const QString& path, bool windowsRules)
{
    qsizetype start = 0;
    // Skips the drive prefix even when no separator follows, so "C:red.png" gives "red".
    if (windowsRules && path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        start = 2;
    for (qsizetype i = start; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/') || (windowsRules && c == QLatin1Char('\\')))
            start = i + 1;
    }
    QString name = path.mid(start);
    // Only the last extension is removed: "a.b.png" gives "a.b".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        // A name made of dots up to its last dot (".png", "..png") has no
        // extension.
        bool onlyDots = true;
        for (qsizetype i = 0; i < dot; ++i)
            if (name.at(i) != QLatin1Char('.'))
                onlyDots = false;
        if (!onlyDots)
            name.truncate(dot);
    }
    return name;
}

} // namespace detail

QString markerFile(int index, const QStringList& fmarkers)
{
    // Checked here for both public lookups, since QList::at requires a valid index.
    if (index < 0 || index >= fmarkers.size())
        throw LookupError(QStringLiteral("No marker image %1: %2 marker images are installed")
                              .arg(index)
                              .arg(fmarkers.size()));
    return fmarkers.at(index);
}

QString findNameInMarkerFiles(int index, const QStringList& fmarkers)
{
#ifdef Q_OS_WIN
    constexpr bool windowsRules = true;
#else
    constexpr bool windowsRules = false;
#endif
    return QLatin1Char('#') + detail::markerBaseName(markerFile(index, fmarkers), windowsRules);
}

} // namespace qm
