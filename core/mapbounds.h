#pragma once
// Map rectangles and zoom levels for the tools' map pages, the UTM zone of a
// longitude and the colour name of a pin image.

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

// The UTM zone (1 to 60) whose strip contains the longitude; a longitude on
// the edge of two zones belongs to the eastern one. Throws ComputationError
// for a longitude that is not finite.
int long2UTMZoneNo(double lng);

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
