#pragma once
// Map rectangles and zoom levels for the tools' map pages, the UTM zone of a
// longitude and the colour name of a pin image.
//
// Zoom levels are those of the web-map tile pyramid (spherical "Web
// Mercator", EPSG 3857): the world is 256 x 2^zoom pixels wide, and a
// latitude lies at y = ln(tan(pi/4 + lat/2)) of the spherical Mercator
// (J. P. Snyder, Map Projections - A Working Manual, USGS Professional Paper
// 1395, chapter 7), held within +-pi: the edge of the square world, at about
// +-85.0511 degrees.
//
// The one rule for a map page of two points (geodesic, great circle, line
// scale factor):
//
//   const qm::MapBounds box = qm::lineBounds(lat1, long1, lat2, long2);
//   const int zoom = qm::pageZoomLevel(qm::mapZoomLevel(box));
//
// It gives a zoom for every finite pair of points: identical points, points
// on one parallel or meridian, points at a pole and boxes widened past a pole
// included.

#include <QString>
#include <QStringList>

namespace qm {

// A rectangle on the map in decimal degrees. `left` is the smaller and
// `right` the larger longitude, `top` the larger and `bottom` the smaller
// latitude. A rectangle never runs across the 180° meridian.
struct MapBounds {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// Size of a map view in pixels.
struct MapDimensions {
    int height = 0;
    int width = 0;
};

// The whole web-map world at zoom level 0.
inline constexpr MapDimensions WORLD_DIM{256, 256};
// The largest zoom level returned.
inline constexpr int ZOOM_MAX = 21;
// The view the tools fit their two-point pages to.
inline constexpr MapDimensions TOOL_MAP_VIEW{768, 1200};
// The northern edge of the square web map, atan(sinh(pi)) in degrees
// (85.0511°); the southern edge is its negative.
inline constexpr double MAP_LAT_LIMIT = 85.0511287798066;

// The rectangle spanned by two points. Two points on one parallel or one
// meridian give a rectangle of zero height or width (two equal points one of
// zero size): several tools draw exactly such lines and still need a map.
MapBounds setBounds(double lat1, double long1, double lat2, double long2);

// The largest zoom level, at most ZOOM_MAX, at which `bounds` fits a view of
// `mapDim`. An axis along which the rectangle has no extent does not limit
// the zoom; without extent on either axis the result is ZOOM_MAX.
// Throws ComputationError where no zoom exists: a top or bottom at a pole,
// a top below the bottom, both latitudes so close to one pole that the map
// shows no height between them, or a view too small to take a logarithm of.
int getBoundsZoomLevel(const MapBounds& bounds, const MapDimensions& mapDim);

// The box that a two-point page of the distance tools zooms to: the box of
// the two points (see setBounds), first widened where they share a parallel
// or a meridian, so that a line along either still gets both extents. On
// one parallel the second latitude becomes lat1 + (long2 - long1) (north
// when point 2 lies east, south when it lies west); on one meridian the
// second longitude becomes long1 + (lat2 - lat1) (east when point 2 lies
// north). Both differences are those of the points as given. The widened
// latitude may pass a pole; mapZoomLevel clamps it. Only the zoom uses the
// box: the line and the pins keep the points as given.
MapBounds lineBounds(double lat1, double long1, double lat2, double long2);

// The zoom level at which `bounds` fits `mapDim`, for any box with finite
// sides and top not below bottom. Top and bottom are first clamped to
// +-MAP_LAT_LIMIT (the map shows nothing beyond), so a box that touches a
// pole or was widened past one still has a zoom; then getBoundsZoomLevel
// applies. A box without extent (identical points, or two points beyond
// the same edge on one meridian) gets ZOOM_MAX; a box wider than the world
// gets 0. Throws ComputationError for
// a side that is not finite, a top below the bottom, or a view too small.
int mapZoomLevel(const MapBounds& bounds, const MapDimensions& mapDim = TOOL_MAP_VIEW);

// The zoom of the page: nine tenths of the fitted zoom, taken down to a
// whole number (21 gives 18, 10 gives 9, 1 gives 0).
int pageZoomLevel(int zoom);

// The UTM zone (1 to 60) whose strip contains the longitude; a longitude on
// the edge of two zones belongs to the eastern one. Throws ComputationError
// for a longitude that is not finite.
int long2UTMZoneNo(double lng);

// The path of the pin image at `index` in `fmarkers` (the KML icon).
// Throws LookupError when `index` is not a position of the list.
QString markerFile(int index, const QStringList& fmarkers);

// "#" followed by the file name (without folder and extension) of the pin
// image at `index` in `fmarkers`: the images are named by their colour code.
// Throws LookupError when `index` is not a position of the list.
QString findNameInMarkerFiles(int index, const QStringList& fmarkers);

namespace detail {
// The base name of `path` without extension. With `windowsRules` a backslash
// separates folders as well, and a drive prefix such as "C:" is dropped.
QString markerBaseName(const QString& path, bool windowsRules);
} // namespace detail

} // namespace qm
