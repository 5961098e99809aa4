#pragma once
// The options structs of GoogleMapPlotter's drawables (see mappage/plotter.h),
// which the drawables themselves take too.

#include "mappage/json.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace pinora {

// Scheme and host of the Maps JavaScript API and of the Geocoding API.
inline constexpr const char* DEFAULT_MAPS_ENDPOINT = "https://maps.googleapis.com";

struct PlotterOptions {
    QString mapType;                                   // a map type id, any case; empty: none
    QString apikey;                                    // the installation's map key; empty: none
    QString title = QStringLiteral("Google Maps - pinora");
    JsonArray mapStyles;                               // map style objects; empty: none
    std::optional<double> tilt;
    bool scaleControl = false;
    std::optional<JsonObject> fitBounds;               // north, south, east, west
    // Installation settings: where the Maps script is loaded from (HTTPS),
    // and the folder of the marker images (empty: the writer's own drawn
    // images; otherwise a folder of RRGGBB.png files and clear.png).
    QString endpoint = QString::fromLatin1(DEFAULT_MAPS_ENDPOINT);
    QString iconFolder;
};

struct MarkerOptions {
    std::optional<QString> c;        // used instead of the colour when given and not empty
    std::optional<QString> title;
    int precision = 6;
    std::optional<QString> label;
    // HTML shown when the marker is clicked. It is markup: never pass user
    // text here.
    std::optional<QString> infoWindow;
    std::optional<bool> draggable;
};

struct DropperOptions {
    std::optional<QString> title;
    std::optional<QString> label;
    std::optional<bool> draggable;
};

// Options of plot and polygon. Colour: color, c, edge_color, ec (the fill of
// a polygon: color, c, face_color, fc). Edge opacity: alpha, edge_alpha, ea;
// face opacity: alpha, face_alpha, fa; edge width: edge_width, ew.
struct PathOptions {
    std::optional<QString> c;
    std::optional<QString> edgeColor, ec;
    std::optional<QString> faceColor, fc;
    std::optional<double> alpha, edgeAlpha, ea;
    std::optional<double> faceAlpha, fa;
    std::optional<double> edgeWidth, ew;
    std::optional<int> precision;
};

// Options of scatter. Each is one value shared by all points or a
// QVariantList with one value per point; an invalid QVariant is "not given".
// Numbers keep their kind in the page (40 stays 40, 0.3 stays 0.3).
struct ScatterOptions {
    QVariant c, edgeColor, ec;
    QVariant size, s;
    std::optional<QVariant> marker;  // left out: true; given as invalid: false
    std::optional<QVariant> symbol;  // left out: "o"; given as invalid: no shape
    QVariant title, label, precision;
    QVariant alpha, faceAlpha, fa, edgeAlpha, ea, edgeWidth, ew;
};

struct CircleOptions {
    QVariant c;
    QVariant alpha = 0.5;
    QVariant edgeAlpha, ea, edgeWidth, ew, faceAlpha, fa, faceColor, fc, edgeColor, ec;
};

// One symbol: shape ("o", "x" or "+"), centre and size in metres.
struct Symbol {
    QVariant symbol;
    double lat = 0;
    double lng = 0;
    QVariant size;
};

struct GradientColor {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

struct HeatmapOptions {
    std::optional<double> threshold;  // deprecated: warns; absent means 10
    double radius = 10;
    QList<GradientColor> gradient;
    double opacity = 0.6;
    double maxIntensity = 1;
    bool dissipating = true;
    int precision = 6;
    std::optional<QList<double>> weights;
};

struct TextOptions {
    std::optional<QString> color, c;
};

// A route point: latitude, longitude and optionally the number of decimals.
using RoutePoint = QList<double>;

struct RouteOptions {
    std::optional<QString> travelMode;              // default "DRIVING"
    std::optional<QList<RoutePoint>> waypoints;
};

struct GeocodeOptions {
    // Scheme and host of the Geocoding API: HTTPS, or plain HTTP to this
    // machine's loopback address only (a local test or proxy).
    QString endpoint = QString::fromLatin1(DEFAULT_MAPS_ENDPOINT);
    int timeoutMs = 15000;
};

} // namespace pinora
