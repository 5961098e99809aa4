#pragma once
// GoogleMapPlotter: records the drawables of one map page (markers, lines,
// polygons, symbols, heatmaps, overlays, a grid, labels, routes) and writes
// the complete HTML text of the page for the Google Maps JavaScript API.
//
// Everything after a drawable's position and colour is passed in an options
// struct, so that a key, a title or a width can never land in the wrong
// parameter. An option left unset counts as not given; where the page writer
// accepts several names for one setting (`color`, `c`, `edge_color`, `ec`),
// each name is a field and the first one set, in the documented order, wins.

#include "mappage/errors.h"
#include "mappage/json.h"
#include "mappage/plotteroptions.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pinora {

namespace detail {
class Writer;
class MarkerDropper;
class Route;
class Text;
struct IconSource;
} // namespace detail

class GoogleMapPlotter {
public:
    static constexpr int HEATMAP_DEFAULT_WEIGHT = 1;

    // Throws InvalidArgumentError for a zoom that is not a finite number and
    // for an endpoint that is not HTTPS.
    GoogleMapPlotter(double lat, double lng, double zoom, PlotterOptions options = {});
    ~GoogleMapPlotter();
    GoogleMapPlotter(GoogleMapPlotter&&) noexcept;
    GoogleMapPlotter& operator=(GoogleMapPlotter&&) noexcept;
    GoogleMapPlotter(const GoogleMapPlotter&) = delete;
    GoogleMapPlotter& operator=(const GoogleMapPlotter&) = delete;

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    int zoom() const { return m_zoom; }
    std::pair<double, double> center() const { return m_center; }
    const QString& apikey() const { return m_apikey; }

    // The whole page; throws (and returns nothing) when a section fails.
    QString get() const;
    // The page as UTF-8 into `file` through the shared safe write
    // (core/base/safefile.h): a failure throws qm::FileWriteError and leaves an
    // existing file as it was.
    void draw(const QString& file) const;

    // Markers.
    void marker(double lat, double lng, const QString& color = QStringLiteral("#FF0000"),
                const MarkerOptions& options = {});
    void enable_marker_dropping(const QString& color, const DropperOptions& options = {});

    // Many markers of one colour (a polygon's vertices), written compactly:
    // one array of [lat, lng, title] entries and a loop that places them.
    // `at(i)` gives marker i when the page is written (get()), so whatever
    // it reads must live until then; nothing is copied here. `tick`, when
    // given, is called once per marker written and may throw to end the
    // page (no half page is left).
    struct MarkerSpot {
        double lat = 0.0;
        double lng = 0.0;
        QString title;
    };
    struct MarkerSeries {
        qsizetype count = 0;
        QString color;
        std::function<MarkerSpot(qsizetype)> at;
        std::function<void()> tick;
    };
    void marker_series(MarkerSeries series);
    // A polygon whose vertex i `at(i)` gives (latitude, longitude) when the
    // page is written, as one array of [lat, lng] entries; edge and fill as
    // polygon() draws them. `tick` as for marker_series.
    // With `markerSeries` set, the polygon's vertices are the positions of
    // that marker series (its index in order of addition): the page writes
    // them once, and `count` and `at` are not read.
    struct PathSeries {
        qsizetype count = 0;
        std::function<std::pair<double, double>(qsizetype)> at;
        std::function<void()> tick;
        std::optional<int> markerSeries;
    };
    void polygon_series(PathSeries series, const std::optional<QString>& color = std::nullopt,
                        const PathOptions& options = {});

    // Lines and areas. Throw InvalidArgumentError when the numbers of
    // latitudes and longitudes differ.
    void plot(const QList<double>& lats, const QList<double>& lngs,
              const std::optional<QString>& color = std::nullopt, const PathOptions& options = {});
    void polygon(const QList<double>& lats, const QList<double>& lngs,
                 const std::optional<QString>& color = std::nullopt, const PathOptions& options = {});

    // Scatter points, symbols and circles.
    void scatter(const QList<double>& lats, const QList<double>& lngs, const QVariant& color = QVariant(),
                 const ScatterOptions& options = {});
    void circle(double lat, double lng, const QVariant& radius, const QVariant& color = QVariant(),
                const CircleOptions& options = {});

    void heatmap(const QList<double>& lats, const QList<double>& lngs, const HeatmapOptions& options = {});

    // Overlays, grid and labels. The overlay opacity keeps its number kind
    // (1 or 1.0) in the page.
    void ground_overlay(const QString& url, const JsonObject& bounds, const QVariant& opacity = 1.0);
    void grid(double lat_start, double lat_end, double lat_increment,
              double lng_start, double lng_end, double lng_increment);
    void text(double lat, double lng, const QString& text, const TextOptions& options = {});

    // Routes drawn by the directions service when the page runs.
    void directions(const RoutePoint& origin, const RoutePoint& destination, const RouteOptions& options = {});

    // The Geocoding API: latitude and longitude of a place. Blocks until the
    // answer arrives or the time-out passes. Throws GoogleAPIError when the
    // service refuses, qm::LookupError for an answer without a usable result,
    // qm::Error for a transport failure (its text never holds the key).
    static std::pair<double, double> geocode(const QString& location, const QString& apikey = QString(),
                                             const GeocodeOptions& options = {});
    static GoogleMapPlotter from_geocode(const QString& location, double zoom = 13,
                                         const QString& apikey = QString(),
                                         const GeocodeOptions& options = {});

    // Section writers, in the order the page calls them. Each writes its
    // items in order of addition and nothing when it has none.
    void write_map(detail::Writer& w) const;
    void write_grids(detail::Writer& w) const;
    void write_points(detail::Writer& w, QStringList& colorCache) const;
    void write_paths(detail::Writer& w) const;
    void write_symbols(detail::Writer& w) const;
    void write_circles(detail::Writer& w) const;
    void write_shapes(detail::Writer& w) const;
    void write_heatmap(detail::Writer& w) const;
    void write_ground_overlay(detail::Writer& w) const;

    using Path = std::vector<std::pair<double, double>>;
    void write_point(detail::Writer& w, double lat, double lng, const QVariant& color, const QVariant& title,
                     int precision, QStringList& colorCache, const QVariant& label = QVariant(),
                     const QVariant& infoWindow = QVariant(), const QVariant& draggable = QVariant()) const;
    static void write_polyline(detail::Writer& w, const Path& path, const QVariantMap& settings);
    static void write_polygon(detail::Writer& w, const Path& path, const QVariantMap& settings);
    static void write_symbol(detail::Writer& w, const Symbol& symbol, const QVariantMap& settings);
    static void write_circle(detail::Writer& w, double lat, double lng, const QVariant& size,
                             const QVariantMap& settings);

    // The named options of plot, polygon and scatter, under the page
    // writer's own option names.
    static QVariantMap optionMap(const PathOptions& options);
    // Stores a symbol; the options are read under the page writer's names.
    void add_symbol(const Symbol& symbol, const QVariantMap& options);

private:
    struct MarkerRecord {
        double lat;
        double lng;
        QVariant color;
        QVariant title;
        int precision;
        QVariant label;
        QVariant infoWindow;
        QVariant draggable;
    };
    struct HeatPoint {
        double lat, lng, weight;
    };
    struct HeatmapEntry {
        std::vector<HeatPoint> points;
        double threshold, radius;
        QList<GradientColor> gradient;
        double opacity, maxIntensity;
        bool dissipating;
        int precision;
    };
    struct Overlay {
        QString url;
        JsonObject bounds;
        QVariant opacity;
    };
    struct GridSetting {
        double latStart, latEnd, latIncrement, lngStart, lngEnd, lngIncrement;
    };

    void writeHtml(detail::Writer& w) const;
    static QVariantMap polygonSettings(const PathOptions& options, const std::optional<QString>& color);
    static void writePolygonWith(detail::Writer& w, const QVariantMap& settings, const QString& pathsValue,
                                 const std::function<void()>& vertices);
    void write_marker_series(detail::Writer& w, const MarkerSeries& series, int index,
                             QStringList& colorCache) const;
    static void write_polygon_series(detail::Writer& w, const PathSeries& series, const QVariantMap& settings,
                                     int index);
    void addMarker(double lat, double lng, const QVariant& color, const QVariant& title, int precision,
                   const QVariant& label, const QVariant& infoWindow, const QVariant& draggable);
    static Path makePath(const QList<double>& lats, const QList<double>& lngs);

    std::pair<double, double> m_center;
    int m_zoom = 0;
    QString m_mapType;
    QString m_apikey;
    std::vector<std::pair<Path, QVariantMap>> m_paths;
    std::vector<std::pair<Path, QVariantMap>> m_shapes;
    std::vector<MarkerSeries> m_markerSeries;
    std::vector<std::pair<PathSeries, QVariantMap>> m_shapeSeries;
    std::vector<MarkerRecord> m_points;
    std::vector<std::pair<Symbol, QVariantMap>> m_symbols;
    std::vector<HeatmapEntry> m_heatmapPoints;
    std::vector<Overlay> m_groundOverlays;
    std::optional<GridSetting> m_gridsetting;
    QString m_title;
    std::vector<std::unique_ptr<detail::Route>> m_routes;
    std::vector<std::unique_ptr<detail::Text>> m_textLabels;
    JsonArray m_mapStyles;
    std::optional<double> m_tilt;
    bool m_scaleControl = false;
    std::optional<JsonObject> m_fitBounds;
    mutable int m_numInfoMarkers = 0;
    std::unique_ptr<detail::MarkerDropper> m_markerDropper;
    QString m_endpoint;
    std::unique_ptr<detail::IconSource> m_icons;
};

} // namespace pinora
