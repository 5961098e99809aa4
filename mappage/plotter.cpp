/*
 * Collects what a map should show and writes it as one HTML page with a script for the Google Maps
 * JavaScript API. The adding methods, such as marker, plot, scatter and heatmap, only store
 * records in member lists; get() and draw() later run writeHtml, which passes one Writer through
 * the write_ methods in a fixed order. Options with several accepted names are reduced to settings
 * maps when an item is added, and the writers read those maps. Some errors, such as an unknown
 * symbol or a zero grid step, therefore appear only when the page is written.
 */
#include "mappage/plotter.h"

#include "mappage/color.h"
#include "mappage/drawables.h"
#include "mappage/templates.h"
#include "mappage/utility.h"
#include "mappage/writer.h"

#include "core/base/numbers.h"
#include "core/base/safefile.h"

#include <QUrl>
#include <cmath>
#include <limits>

namespace pinora {

using namespace detail;

namespace {

const QString LATLNG_MISMATCH = QStringLiteral("Number of latitudes and longitudes don't match!");

// The script address's scheme and host, checked: HTTPS only, nothing but a
// host and port, so the setting cannot carry anything into the page.
QString checkedEndpoint(const QString& endpoint)
{
    QUrl url(endpoint, QUrl::StrictMode);
    const QString path = url.path();
    // A lone "/" is accepted as well as no path at all. User information, a query or a fragment is
    // refused, while a port passes.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !(path.isEmpty() || path == QLatin1String("/")) || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty())
        throw InvalidArgumentError(QStringLiteral("The map service address must be an HTTPS address: %1")
                                       .arg(endpoint));
    // The path is dropped because writeHtml appends its own one starting with "/". An address
    // given with or without the final slash so ends up the same.
    url.setPath(QString());
    return url.toString(QUrl::FullyEncoded);
}

// Decides whether a loosely typed option counts as set: an invalid value, false, an empty text, an
// empty list and zero do not. A text is judged by its length alone, so "0" and "false" count as
// true.
bool truthy(const QVariant& v)
{
    if (!v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QString: return !v.toString().isEmpty();
    case QMetaType::QVariantList: return !v.toList().isEmpty();
    case QMetaType::QStringList: return !v.toStringList().isEmpty();
    default:
        if (isNumberVariant(v))
            return v.toDouble() != 0.0;
        return true;
    }
}

std::optional<QString> optText(const QVariant& v)
{
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

// Keeps three states apart: an invalid value means the option was not given, which differs from a
// given false.
std::optional<bool> optBool(const QVariant& v)
{
    if (!v.isValid())
        return std::nullopt;
    return truthy(v);
}

// The way back from optText and optBool: an empty optional becomes an invalid QVariant, which the
// writing code tests with isValid().
template <class T>
QVariant var(const std::optional<T>& o)
{
    return o ? QVariant::fromValue(*o) : QVariant();
}

void putIfValid(QVariantMap& map, const QString& key, const QVariant& value)
{
    map.insert(key, value);
}

} // namespace

// The options are moved out member by member, while the endpoint and the icon folder are read
// without being moved. A refused address or zoom throws from here, so no half-built plotter can
// exist.
GoogleMapPlotter::GoogleMapPlotter(double lat, double lng, double zoom, PlotterOptions options)
    : m_center(lat, lng)
    , m_mapType(std::move(options.mapType))
    , m_apikey(std::move(options.apikey))
    , m_title(std::move(options.title))
    , m_mapStyles(std::move(options.mapStyles))
    , m_tilt(options.tilt)
    , m_scaleControl(options.scaleControl)
    , m_fitBounds(std::move(options.fitBounds))
    , m_endpoint(checkedEndpoint(options.endpoint))
    , m_icons(std::make_unique<IconSource>(IconSource{options.iconFolder}))
{
    const qint64 z = toInteger(zoom, "zoom");
    // The range is tested on the 64-bit value, before the cast to int could change it.
    if (z < std::numeric_limits<int>::min() || z > std::numeric_limits<int>::max())
        throw InvalidArgumentError(QStringLiteral("The value of zoom is not a whole number the map page can hold."));
    m_zoom = static_cast<int>(z);
}

GoogleMapPlotter::~GoogleMapPlotter() = default;
// Moving takes the icon source along and leaves m_icons null in the old object. That object must
// not add a label or write markers until another plotter has been assigned to it.
GoogleMapPlotter::GoogleMapPlotter(GoogleMapPlotter&&) noexcept = default;
GoogleMapPlotter& GoogleMapPlotter::operator=(GoogleMapPlotter&&) noexcept = default;

void GoogleMapPlotter::setTitle(const QString& title)
{
    m_title = title;
}

// ---------------------------------------------------------------- the page

void GoogleMapPlotter::writeHtml(Writer& w) const
{
    // One list per page, shared by all the icons that the points, the marker series and the
    // dropper write. It starts empty on each call, so a second page does not depend on what the
    // first one wrote.
    QStringList colorCache;

    // The visualization library has to be requested here, as the HeatmapLayer objects from
    // write_heatmap belong to it.
    QString address = m_endpoint + QStringLiteral("/maps/api/js?libraries=visualization");
    // Percent-encoding keeps the key inside its own query parameter and inside the quoted
    // attribute: "a&b" would be written as "a%26b". Without a key both extra parameters are left
    // out.
    if (!m_apikey.isEmpty())
        address += QStringLiteral("&key=") + QString::fromLatin1(QUrl::toPercentEncoding(m_apikey))
            + QStringLiteral("&loading=async");
    // The script element opened at the end of this text stays open while the methods below write,
    // and is closed after initialize() is complete. The declared charset matches the UTF-8 bytes
    // that draw() saves.
    w.write(QStringLiteral("<html>\n"
                           "<head>\n"
                           "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\" />\n"
                           "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />\n"
                           "<title>")
            + htmlEscape(m_title)
            + QStringLiteral("</title>\n"
                             "<script type=\"text/javascript\" src=\"")
            + address
            + QStringLiteral("\"></script>\n"
                             "<script type=\"text/javascript\">"));

    w.indent();
    w.write(u"function initialize() {");
    w.indent();

    // The map comes first because the later statements refer to the script variable `map`. The
    // points must precede the shapes, since a polygon series may read the array that a marker
    // series has declared.
    write_map(w);
    write_grids(w);
    write_points(w, colorCache);
    write_paths(w);
    write_symbols(w);
    write_shapes(w);
    write_heatmap(w);
    write_ground_overlay(w);
    for (const auto& route : m_routes)
        route->write(w);
    for (const auto& label : m_textLabels)
        label->write(w);
    if (m_markerDropper)
        m_markerDropper->write(w, colorCache);

    w.dedent();
    w.write(u"}");
    w.dedent();

    // initialize() runs on the body's load event, when the map_canvas element exists. Called
    // straight from the head, getElementById would find nothing.
    w.write(u"</script>\n"
            u"</head>\n"
            u"<body style=\"margin:0px; padding:0px;\" onload=\"initialize()\">\n"
            u"    <div id=\"map_canvas\" style=\"width: 100%; height: 100%;\" />\n"
            u"</body>\n"
            u"</html>");
}

// Every call writes the page anew from the stored records, so the callbacks of the series are
// called again each time. Whatever they refer to must live until the last call of get() or draw().
QString GoogleMapPlotter::get() const
{
    StringTarget target;
    Writer writer(target);
    writer.scope([this](Writer& w) { writeHtml(w); });
    return target.take();
}

void GoogleMapPlotter::draw(const QString& file) const
{
    // The complete text is built before the file is touched, so an exception while writing the
    // page leaves an existing file as it was.
    QString page = get();
#ifdef Q_OS_WIN
    // The writers use plain "\n" line ends, and on Windows they are converted once, in the
    // finished text.
    page.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
#endif
    qm::writeFileSafely(file, page.toUtf8()); // throws qm::FileWriteError
}

void GoogleMapPlotter::write_map(Writer& w) const
{
    w.write(u"var map = new google.maps.Map(document.getElementById(\"map_canvas\"), {");
    w.indent();
    // Each optional entry brings its own trailing comma. The centre is written last and without
    // one, so any combination of options gives a valid object literal.
    if (!m_mapStyles.empty())
        w.write(QStringLiteral("styles: ") + JsonValue(m_mapStyles).dumpIndented(INDENT_LEVEL) + u',');
    // The API's own map type ids are lower-case words, so "ROADMAP" and "roadmap" select the same
    // type.
    if (!m_mapType.isEmpty())
        w.write(QStringLiteral("mapTypeId: \"") + jsString(m_mapType.toLower()) + QStringLiteral("\","));
    if (m_tilt)
        w.write(QStringLiteral("tilt: ") + QString::number(toInteger(*m_tilt, "tilt")) + u',');
    if (m_scaleControl)
        w.write(u"scaleControl: true,");
    w.write(QStringLiteral("zoom: %1,").arg(m_zoom));
    w.write(QStringLiteral("center: ") + formatLatLng(m_center.first, m_center.second));
    w.dedent();
    w.write(u"});");
    w.write();
    // This call needs the finished map object, and it replaces the view given by zoom and centre
    // with one that contains the bounds. An empty bounds object is treated like none.
    if (m_fitBounds && !m_fitBounds->empty()) {
        w.write(QStringLiteral("map.fitBounds(") + JsonValue(*m_fitBounds).dump() + QStringLiteral(");"));
        w.write();
    }
}

// ---------------------------------------------------------------- markers

void GoogleMapPlotter::marker(double lat, double lng, const QString& color, const MarkerOptions& options)
{
    // A non-empty `c` wins over the colour argument: "red" with c "blue" gives "blue", and with an
    // empty c it stays "red".
    const QString chosen = (options.c && !options.c->isEmpty()) ? *options.c : color;
    addMarker(lat, lng, chosen, var(options.title), options.precision, var(options.label),
              var(options.infoWindow), var(options.draggable));
}

void GoogleMapPlotter::addMarker(double lat, double lng, const QVariant& color, const QVariant& title,
                                 int precision, const QVariant& label, const QVariant& infoWindow,
                                 const QVariant& draggable)
{
    // Nothing about the colour is checked here; the icon is made from it in write_point, so a
    // colour that cannot be used shows up while the page is written.
    m_points.push_back({lat, lng, color, title, precision, label, infoWindow, draggable});
}

void GoogleMapPlotter::enable_marker_dropping(const QString& color, const DropperOptions& options)
{
    // Built first, so that an unreadable icon leaves the earlier dropper.
    auto dropper = std::make_unique<MarkerDropper>(color, options, *m_icons);
    // There is one dropper per page, so a later successful call replaces the earlier one.
    m_markerDropper = std::move(dropper);
}

void GoogleMapPlotter::write_points(Writer& w, QStringList& colorCache) const
{
    // The counter is a member and outlives a page, so it is reset here to make the marker names
    // start at 0 again on every write.
    m_numInfoMarkers = 0;
    for (const MarkerRecord& r : m_points)
        write_point(w, r.lat, r.lng, r.color, r.title, r.precision, colorCache, r.label, r.infoWindow,
                    r.draggable);
    // The position in the list becomes part of the script variable's name. A polygon series refers
    // to a marker series by this same number, so the order of adding must be kept.
    for (size_t i = 0; i < m_markerSeries.size(); ++i)
        write_marker_series(w, m_markerSeries[i], int(i), colorCache);
}

// Only the description is kept. The spots are fetched one by one during writing, which avoids
// holding a second copy of a large set.
void GoogleMapPlotter::marker_series(MarkerSeries series)
{
    m_markerSeries.push_back(std::move(series));
}

// The entries of a series' array go out some at a time on one line, so
// that a line's indentation is not paid for each of a million entries.
static void writeEntriesLine(Writer& w, QString& line, bool last)
{
    // A threshold for writing out, not a maximum: it is tested after an entry has been added, so a
    // line may run past it by part of that entry.
    constexpr qsizetype LINE_CHARS = 4096;
    // The last entry forces the rest out. Without that, a series shorter than the threshold would
    // never reach the page.
    if (line.size() < LINE_CHARS && !last)
        return;
    if (!line.isEmpty())
        w.write(line);
    line.clear();
}

// Writes the spots as compact rows of latitude, longitude and title, followed by a short script
// loop that makes a marker from each row. The page so carries the marker statement once rather
// than once per spot. A count of 0 gives an empty array and a loop that does nothing.
void GoogleMapPlotter::write_marker_series(Writer& w, const MarkerSeries& series, int index,
                                           QStringList& colorCache) const
{
    // One icon serves the whole series, and the loop in the page uses its name for every marker.
    const MarkerIcon icon(series.color, *m_icons);
    icon.write(w, colorCache);
    const QString name = QStringLiteral("marker_series_%1").arg(index);
    w.write(QStringLiteral("var ") + name + QStringLiteral(" = ["));
    QString line;
    for (qsizetype i = 0; i < series.count; ++i) {
        // The tick comes before the spot is fetched, so a stop thrown by it ends the writing
        // without another call of `at`.
        if (series.tick)
            series.tick();
        const MarkerSpot spot = series.at(i);
        line += QLatin1Char('[') + fixedText(spot.lat, 6) + QLatin1Char(',')
                + fixedText(qm::longitudeWithin180(spot.lng), 6) + QStringLiteral(",\"") + jsString(spot.title)
                + QStringLiteral("\"],");
        // With a count of 3, the entry at i = 2 is the last one. Its trailing comma is harmless,
        // since JavaScript array literals allow it.
        writeEntriesLine(w, line, i + 1 == series.count);
    }
    w.write(u"];");
    w.write(QStringLiteral("for (var i = 0; i < ") + name + QStringLiteral(".length; i++) {"));
    w.indent();
    w.write(QStringLiteral("new google.maps.Marker({position: {lat: ") + name + QStringLiteral("[i][0], lng: ") + name
            + QStringLiteral("[i][1]}, title: ") + name + QStringLiteral("[i][2], icon: ") + icon.name
            + QStringLiteral(", map: map});"));
    w.dedent();
    w.write(u"}");
    w.write();
}

void GoogleMapPlotter::write_point(Writer& w, double lat, double lng, const QVariant& color,
                                   const QVariant& title, int precision, QStringList& colorCache,
                                   const QVariant& label, const QVariant& infoWindow,
                                   const QVariant& draggable) const
{
    const MarkerIcon icon(color, *m_icons);
    icon.write(w, colorCache);

    std::optional<QString> name;
    // Only a marker with an info window needs a script variable, because the window has to refer
    // to it. Other markers are passed on without a name.
    if (infoWindow.isValid())
        name = QStringLiteral("info_marker_%1").arg(m_numInfoMarkers);

    Marker(formatLatLng(lat, lng, precision), {name, optText(title), optText(label), icon.name, optBool(draggable)})
        .write(w);

    if (infoWindow.isValid()) {
        // The marker is written before its window, and the counter moves on only after both, so
        // they share a number. If the second and third of three points have windows, their markers
        // are info_marker_0 and info_marker_1.
        MarkerInfoWindow(*name, infoWindow.toString()).write(w, m_numInfoMarkers);
        ++m_numInfoMarkers;
    }
}

// ---------------------------------------------------------------- lines and areas

QVariantMap GoogleMapPlotter::optionMap(const PathOptions& o)
{
    // The keys must match the names that edgeSettings and polygonSettings look up. An option
    // stored under a different spelling would have no effect on the page.
    QVariantMap m;
    putIfValid(m, QStringLiteral("c"), var(o.c));
    putIfValid(m, QStringLiteral("edge_color"), var(o.edgeColor));
    putIfValid(m, QStringLiteral("ec"), var(o.ec));
    putIfValid(m, QStringLiteral("face_color"), var(o.faceColor));
    putIfValid(m, QStringLiteral("fc"), var(o.fc));
    putIfValid(m, QStringLiteral("alpha"), var(o.alpha));
    putIfValid(m, QStringLiteral("edge_alpha"), var(o.edgeAlpha));
    putIfValid(m, QStringLiteral("ea"), var(o.ea));
    putIfValid(m, QStringLiteral("face_alpha"), var(o.faceAlpha));
    putIfValid(m, QStringLiteral("fa"), var(o.fa));
    putIfValid(m, QStringLiteral("edge_width"), var(o.edgeWidth));
    putIfValid(m, QStringLiteral("ew"), var(o.ew));
    putIfValid(m, QStringLiteral("precision"), var(o.precision));
    return m;
}

GoogleMapPlotter::Path GoogleMapPlotter::makePath(const QList<double>& lats, const QList<double>& lngs)
{
    // The lengths are compared before any pairing, so the loop cannot read past the shorter list.
    // Two empty lists are accepted and give an empty path.
    if (lats.size() != lngs.size())
        throw InvalidArgumentError(LATLNG_MISMATCH);
    Path path;
    path.reserve(static_cast<size_t>(lats.size()));
    for (qsizetype i = 0; i < lats.size(); ++i)
        path.emplace_back(lats[i], lngs[i]);
    return path;
}

// The named options of plot and polygon with the colour argument among them.
static QVariantMap pathOptionMap(const PathOptions& options, const std::optional<QString>& color)
{
    QVariantMap o = GoogleMapPlotter::optionMap(options);
    o.insert(QStringLiteral("color"), var(color));
    return o;
}

// The settings that a polyline and a polygon share: the edge colour (under
// the polyline's or the polygon's key), opacity and width, and the digits of
// the vertices.
static QVariantMap edgeSettings(const QVariantMap& o, const QString& colorKey)
{
    QVariantMap settings;
    // The names in braces are the accepted spellings of one setting, and the last argument is its
    // default. The result is stored under a single key, so the writers need not know the other
    // spellings.
    settings.insert(colorKey,
                    getValue(o, {QStringLiteral("color"), QStringLiteral("c"), QStringLiteral("edge_color"),
                                 QStringLiteral("ec")}, QStringLiteral("#000000")));
    settings.insert(QStringLiteral("edge_alpha"),
                    getValue(o, {QStringLiteral("alpha"), QStringLiteral("edge_alpha"), QStringLiteral("ea")}, 1.0));
    settings.insert(QStringLiteral("edge_width"),
                    getValue(o, {QStringLiteral("edge_width"), QStringLiteral("ew")}, 1));
    settings.insert(QStringLiteral("precision"), getValue(o, {QStringLiteral("precision")}, 6));
    return settings;
}

void GoogleMapPlotter::plot(const QList<double>& lats, const QList<double>& lngs,
                            const std::optional<QString>& color, const PathOptions& options)
{
    // makePath throws on unequal lists before anything is stored, so a refused line leaves the
    // plotter unchanged.
    Path path = makePath(lats, lngs);
    QVariantMap settings = edgeSettings(pathOptionMap(options, color), QStringLiteral("color"));
    m_paths.emplace_back(std::move(path), std::move(settings));
}

void GoogleMapPlotter::polygon(const QList<double>& lats, const QList<double>& lngs,
                               const std::optional<QString>& color, const PathOptions& options)
{
    Path path = makePath(lats, lngs);
    m_shapes.emplace_back(std::move(path), polygonSettings(options, color));
}

// Unlike polygon(), this has no two lists to compare; the series gives whole positions by index.
// They are read only while the page is written.
void GoogleMapPlotter::polygon_series(PathSeries series, const std::optional<QString>& color,
                                      const PathOptions& options)
{
    m_shapeSeries.emplace_back(std::move(series), polygonSettings(options, color));
}

QVariantMap GoogleMapPlotter::polygonSettings(const PathOptions& options, const std::optional<QString>& color)
{
    const QVariantMap o = pathOptionMap(options, color);
    QVariantMap settings = edgeSettings(o, QStringLiteral("edge_color"));
    // "alpha" is listed here and in edgeSettings, so one value of 0.5 sets both fill and edge.
    // With no opacity given, the fill gets 0.3 and the edge 1.0.
    settings.insert(QStringLiteral("face_alpha"),
                    getValue(o, {QStringLiteral("alpha"), QStringLiteral("face_alpha"), QStringLiteral("fa")}, 0.3));
    settings.insert(QStringLiteral("face_color"),
                    getValue(o, {QStringLiteral("color"), QStringLiteral("c"), QStringLiteral("face_color"),
                                 QStringLiteral("fc")}, QStringLiteral("#000000")));
    return settings;
}

void GoogleMapPlotter::write_paths(Writer& w) const
{
    for (const auto& [path, settings] : m_paths)
        write_polyline(w, path, settings);
}

void GoogleMapPlotter::write_shapes(Writer& w) const
{
    for (const auto& [path, settings] : m_shapes)
        write_polygon(w, path, settings);
    // These numbers count polygon series only and are independent of those of the marker series.
    for (size_t i = 0; i < m_shapeSeries.size(); ++i)
        write_polygon_series(w, m_shapeSeries[i].first, m_shapeSeries[i].second, int(i));
}

static void writeVertices(Writer& w, const GoogleMapPlotter::Path& path, int precision)
{
    w.indent();
    for (const auto& [lat, lng] : path)
        w.write(formatLatLng(lat, lng, precision) + u',');
    w.dedent();
}

void GoogleMapPlotter::write_polyline(Writer& w, const Path& path, const QVariantMap& settings)
{
    const int precision = settings.value(QStringLiteral("precision"), 6).toInt();
    w.write(u"new google.maps.Polyline({");
    w.indent();
    w.write(u"clickable: false,");
    // Makes the API draw each segment as a shortest path on the globe, so a long segment looks
    // curved on the map.
    w.write(u"geodesic: true,");
    w.write(QStringLiteral("strokeColor: \"") + getHexColor(settings.value(QStringLiteral("color")))
            + QStringLiteral("\","));
    const QVariant edgeAlpha = settings.value(QStringLiteral("edge_alpha"));
    // Lines from plot() have this setting, but the grid's lines do not. For them the entry is left
    // out and the API's default opacity applies.
    if (edgeAlpha.isValid())
        w.write(QStringLiteral("strokeOpacity: ") + fixedText(edgeAlpha.toDouble()) + u',');
    w.write(QStringLiteral("strokeWeight: ") + intText(settings.value(QStringLiteral("edge_width")).toDouble())
            + u',');
    w.write(u"map: map,");
    w.write(u"path: [");
    writeVertices(w, path, precision);
    w.write(u"]");
    w.dedent();
    w.write(u"});");
    w.write();
}

void GoogleMapPlotter::write_polygon(Writer& w, const Path& path, const QVariantMap& settings)
{
    const int precision = settings.value(QStringLiteral("precision"), 6).toInt();
    writePolygonWith(w, settings, QString(), [&] {
        writeVertices(w, path, precision);
    });
}

void GoogleMapPlotter::write_polygon_series(Writer& w, const PathSeries& series, const QVariantMap& settings,
                                            int index)
{
    const int precision = settings.value(QStringLiteral("precision"), 6).toInt();
    QString name = QStringLiteral("polygon_series_%1").arg(index);
    // The vertices are already in the page as a marker series, so only the name of that array is
    // needed and the series' own count, `at` and `tick` are not used. With markerSeries 0 the
    // polygon reads marker_series_0, and the title in each row's third place is ignored.
    if (series.markerSeries) {
        name = QStringLiteral("marker_series_%1").arg(*series.markerSeries);
    } else {
        w.write(QStringLiteral("var ") + name + QStringLiteral(" = ["));
        QString line;
        for (qsizetype i = 0; i < series.count; ++i) {
            if (series.tick)
                series.tick();
            const auto [lat, lng] = series.at(i);
            line += QLatin1Char('[') + fixedText(lat, precision) + QLatin1Char(',')
                    + fixedText(qm::longitudeWithin180(lng), precision) + QStringLiteral("],");
            writeEntriesLine(w, line, i + 1 == series.count);
        }
        w.write(u"];");
    }
    // The script turns each row into the lat/lng object that the API expects. The empty function
    // at the end makes writePolygonWith use this expression instead of writing vertices itself.
    writePolygonWith(w, settings,
                     name + QStringLiteral(".map(function (p) { return {lat: p[0], lng: p[1]}; })"), {});
}

// The polygon's options, then its vertices: `vertices` writes them inside
// "paths: [ ]", or else `pathsValue` is the paths' value.
void GoogleMapPlotter::writePolygonWith(Writer& w, const QVariantMap& settings, const QString& pathsValue,
                                        const std::function<void()>& vertices)
{
    w.write(u"new google.maps.Polygon({");
    w.indent();
    w.write(u"clickable: false,");
    w.write(u"geodesic: true,");
    w.write(QStringLiteral("fillColor: \"") + getHexColor(settings.value(QStringLiteral("face_color")))
            + QStringLiteral("\","));
    w.write(QStringLiteral("fillOpacity: ") + fixedText(settings.value(QStringLiteral("face_alpha")).toDouble())
            + u',');
    w.write(QStringLiteral("strokeColor: \"") + getHexColor(settings.value(QStringLiteral("edge_color")))
            + QStringLiteral("\","));
    w.write(QStringLiteral("strokeOpacity: ") + fixedText(settings.value(QStringLiteral("edge_alpha")).toDouble())
            + u',');
    w.write(QStringLiteral("strokeWeight: ") + intText(settings.value(QStringLiteral("edge_width")).toDouble())
            + u',');
    w.write(u"map: map,");
    // An empty std::function tests as false, and this decides between the two forms. The callback
    // runs between the brackets, so what it writes must be the elements of a single path.
    if (vertices) {
        w.write(u"paths: [");
        vertices();
        w.write(u"]");
    } else {
        w.write(QStringLiteral("paths: ") + pathsValue);
    }
    w.dedent();
    w.write(u"});");
    w.write();
}

// ---------------------------------------------------------------- scatter, symbols, circles

namespace {

// The accepted option names for one scatter setting, and the value used when none of them is
// given.
struct ArgInfo {
    QStringList arguments;
    QVariant defaultValue;
};

const std::vector<std::pair<QString, ArgInfo>>& ARG_MAP()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. There is no entry for a face colour: a scatter symbol takes its fill and its edge
    // from the one "color" setting.
    static const std::vector<std::pair<QString, ArgInfo>> map = {
        {QStringLiteral("color"), {{QStringLiteral("color"), QStringLiteral("c"), QStringLiteral("edge_color"), QStringLiteral("ec")}, QStringLiteral("#000000")}},
        {QStringLiteral("size"), {{QStringLiteral("size"), QStringLiteral("s")}, 40}},
        {QStringLiteral("marker"), {{QStringLiteral("marker")}, QVariant()}},
        {QStringLiteral("symbol"), {{QStringLiteral("symbol")}, QVariant()}},
        {QStringLiteral("title"), {{QStringLiteral("title")}, QVariant()}},
        {QStringLiteral("label"), {{QStringLiteral("label")}, QVariant()}},
        {QStringLiteral("precision"), {{QStringLiteral("precision")}, 6}},
        {QStringLiteral("face_alpha"), {{QStringLiteral("alpha"), QStringLiteral("face_alpha"), QStringLiteral("fa")}, 0.3}},
        {QStringLiteral("edge_alpha"), {{QStringLiteral("alpha"), QStringLiteral("edge_alpha"), QStringLiteral("ea")}, 1.0}},
        {QStringLiteral("edge_width"), {{QStringLiteral("edge_width"), QStringLiteral("ew")}, 1}},
    };
    return map;
}

// A plain text is not a list, so a colour such as "red" counts as one value for all points.
bool isList(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

} // namespace

// Each point becomes either a pin or a symbol, and each setting may be one value for all points or
// a list with one value per point. The settings are first spread into lists of equal length, then
// the points are added one by one from the same index of each list.
void GoogleMapPlotter::scatter(const QList<double>& lats, const QList<double>& lngs, const QVariant& color,
                               const ScatterOptions& o)
{
    if (lats.size() != lngs.size())
        throw InvalidArgumentError(LATLNG_MISMATCH);
    const qsizetype n = lats.size();

    QVariantMap options;
    options.insert(QStringLiteral("edge_color"), o.edgeColor);
    options.insert(QStringLiteral("ec"), o.ec);
    options.insert(QStringLiteral("title"), o.title);
    options.insert(QStringLiteral("label"), o.label);
    options.insert(QStringLiteral("precision"), o.precision);
    options.insert(QStringLiteral("alpha"), o.alpha);
    options.insert(QStringLiteral("face_alpha"), o.faceAlpha);
    options.insert(QStringLiteral("fa"), o.fa);
    options.insert(QStringLiteral("edge_alpha"), o.edgeAlpha);
    options.insert(QStringLiteral("ea"), o.ea);
    options.insert(QStringLiteral("edge_width"), o.edgeWidth);
    options.insert(QStringLiteral("ew"), o.ew);
    options.insert(QStringLiteral("color"), color);
    options.insert(QStringLiteral("c"), o.c);
    options.insert(QStringLiteral("size"), o.size);
    options.insert(QStringLiteral("s"), o.s);
    // If nothing is said, points are drawn as pins. The symbol "o" matters only for points whose
    // marker setting is turned off.
    options.insert(QStringLiteral("marker"), o.marker ? *o.marker : QVariant(true));
    options.insert(QStringLiteral("symbol"), o.symbol ? *o.symbol : QVariant(QStringLiteral("o")));

    // Every setting as one value per point, all checked before the first
    // point is added.
    QHash<QString, QVariantList> values;
    for (const auto& [setting, info] : ARG_MAP()) {
        const auto [key, value] = getValueWithKey(options, info.arguments, info.defaultValue);
        QVariantList list;
        if (isList(value)) {
            // A list must have exactly one value per point, and a list of one is not repeated. For
            // three points, the single size 40 becomes 40, 40, 40, while a list of two sizes is
            // refused.
            list = value.toList();
            if (list.size() != n)
                throw InvalidArgumentError(
                    QStringLiteral("`%1`'s length doesn't match the number of points!").arg(key));
        } else {
            list = QVariantList(n, value);
        }
        values.insert(setting, list);
    }

    for (qsizetype i = 0; i < n; ++i) {
        const auto at = [&](const char* setting) { return values.value(QLatin1String(setting)).at(i); };
        // This is decided for each point, so a list of true and false mixes pins and symbols in
        // one call. Size, opacities and edge width have no effect on a pin.
        if (truthy(at("marker"))) {
            const QVariant precision = at("precision");
            // A precision that is not a number falls back to 6 digits here.
            addMarker(lats[i], lngs[i], at("color"), at("title"),
                      isNumberVariant(precision) ? static_cast<int>(toInteger(precision.toDouble(), "precision")) : 6,
                      at("label"), QVariant(), QVariant());
        } else {
            // The other spellings have been resolved by now, so only the main names are passed on.
            // The fill opacity is among them with its scatter default of 0.3, which takes the
            // place of the 0.5 in add_symbol.
            QVariantMap symbolOptions;
            symbolOptions.insert(QStringLiteral("color"), at("color"));
            symbolOptions.insert(QStringLiteral("title"), at("title"));
            symbolOptions.insert(QStringLiteral("label"), at("label"));
            symbolOptions.insert(QStringLiteral("precision"), at("precision"));
            symbolOptions.insert(QStringLiteral("face_alpha"), at("face_alpha"));
            symbolOptions.insert(QStringLiteral("edge_alpha"), at("edge_alpha"));
            symbolOptions.insert(QStringLiteral("edge_width"), at("edge_width"));
            add_symbol(Symbol{at("symbol"), lats[i], lngs[i], at("size")}, symbolOptions);
        }
    }
}

void GoogleMapPlotter::circle(double lat, double lng, const QVariant& radius, const QVariant& color,
                              const CircleOptions& o)
{
    QVariantMap options;
    options.insert(QStringLiteral("color"), color);
    options.insert(QStringLiteral("c"), o.c);
    options.insert(QStringLiteral("alpha"), o.alpha);
    options.insert(QStringLiteral("edge_alpha"), o.edgeAlpha);
    options.insert(QStringLiteral("ea"), o.ea);
    options.insert(QStringLiteral("edge_width"), o.edgeWidth);
    options.insert(QStringLiteral("ew"), o.ew);
    options.insert(QStringLiteral("face_alpha"), o.faceAlpha);
    options.insert(QStringLiteral("fa"), o.fa);
    options.insert(QStringLiteral("face_color"), o.faceColor);
    options.insert(QStringLiteral("fc"), o.fc);
    options.insert(QStringLiteral("edge_color"), o.edgeColor);
    options.insert(QStringLiteral("ec"), o.ec);
    // A circle is the symbol "o" with the radius as its size, so it is stored and written together
    // with the scatter symbols.
    add_symbol(Symbol{QStringLiteral("o"), lat, lng, radius}, options);
}

void GoogleMapPlotter::add_symbol(const Symbol& symbol, const QVariantMap& o)
{
    QVariantMap settings;
    // "alpha" is not among the names for the edge here, though it is for the fill. A circle with
    // alpha 0.2 therefore has a fill of 0.2 and an edge that keeps 1.0 unless edge_alpha or ea is
    // given.
    settings.insert(QStringLiteral("edge_alpha"),
                    getValue(o, {QStringLiteral("edge_alpha"), QStringLiteral("ea")}, 1.0));
    settings.insert(QStringLiteral("edge_width"),
                    getValue(o, {QStringLiteral("edge_width"), QStringLiteral("ew")}, 1));
    settings.insert(QStringLiteral("face_alpha"),
                    getValue(o, {QStringLiteral("face_alpha"), QStringLiteral("alpha")}, 0.5));
    settings.insert(QStringLiteral("face_color"),
                    getValue(o, {QStringLiteral("color"), QStringLiteral("c"), QStringLiteral("face_color"),
                                 QStringLiteral("fc")}, QStringLiteral("#000000")));
    // "color" and "c" are accepted for the edge as well as for the fill above, while the face_ and
    // edge_ names reach only their own part.
    settings.insert(QStringLiteral("color"),
                    getValue(o, {QStringLiteral("color"), QStringLiteral("c"), QStringLiteral("edge_color"),
                                 QStringLiteral("ec")}, QStringLiteral("#000000")));
    m_symbols.emplace_back(symbol, std::move(settings));
}

void GoogleMapPlotter::write_symbols(Writer& w) const
{
    for (const auto& [symbol, settings] : m_symbols)
        write_symbol(w, symbol, settings);
}

void GoogleMapPlotter::write_circles(Writer& w) const
{
    for (const auto& [symbol, settings] : m_symbols) {
        if (symbol.symbol.typeId() == QMetaType::QString && symbol.symbol.toString() == QLatin1String("o"))
            write_symbol(w, symbol, settings);
    }
}

void GoogleMapPlotter::write_circle(Writer& w, double lat, double lng, const QVariant& size,
                                    const QVariantMap& settings)
{
    write_symbol(w, Symbol{QStringLiteral("o"), lat, lng, size}, settings);
}

void GoogleMapPlotter::write_symbol(Writer& w, const Symbol& symbol, const QVariantMap& settings)
{
    const auto& symbols = SYMBOLS();
    // A symbol that is not a text is treated as not found, so it ends in the same error as an
    // unknown name. Nothing has been written for this symbol at that point.
    const auto it = symbol.symbol.typeId() == QMetaType::QString ? symbols.constFind(symbol.symbol.toString())
                                                                 : symbols.constEnd();
    if (it == symbols.constEnd())
        throw InvalidSymbolError(QStringLiteral("Symbol %1 is not implemented")
                                     .arg(symbol.symbol.isValid() ? symbol.symbol.toString() : QStringLiteral("None")));

    // The keys are the names of the places that fillTemplate fills in the symbol's template. A
    // renamed place must be changed both here and in the templates.
    QHash<QString, QString> values;
    values.insert(QStringLiteral("lat"), reprText(symbol.lat));
    values.insert(QStringLiteral("long"), reprText(qm::longitudeWithin180(symbol.lng)));
    values.insert(QStringLiteral("size"), numberText(symbol.size));
    // The setting called "color" holds the edge colour; the fill has its own key, "face_color".
    values.insert(QStringLiteral("strokeColor"), getHexColor(settings.value(QStringLiteral("color"))));
    values.insert(QStringLiteral("strokeOpacity"), numberText(settings.value(QStringLiteral("edge_alpha"))));
    values.insert(QStringLiteral("strokeWeight"), numberText(settings.value(QStringLiteral("edge_width"))));
    values.insert(QStringLiteral("fillColor"), getHexColor(settings.value(QStringLiteral("face_color"))));
    values.insert(QStringLiteral("fillOpacity"), numberText(settings.value(QStringLiteral("face_alpha"))));
    w.write(fillTemplate(*it, values));
    w.write();
}

// ---------------------------------------------------------------- heatmap

void GoogleMapPlotter::heatmap(const QList<double>& lats, const QList<double>& lngs, const HeatmapOptions& options)
{
    // The threshold is still passed to the page when given, and the caller is warned as well.
    // Without it the entry gets 10.
    double threshold = 10;
    if (options.threshold) {
        warn(QStringLiteral("The 'threshold' kwarg is deprecated, replaced in favor of 'max_intensity'."));
        threshold = *options.threshold;
    }
    if (lats.size() != lngs.size())
        throw InvalidArgumentError(LATLNG_MISMATCH);
    // Both length checks come before the entry is built, so the loop below can index all the lists
    // by the same i and a refused call adds no heatmap.
    if (options.weights && options.weights->size() != lats.size())
        throw InvalidArgumentError(QStringLiteral("`weights`' length doesn't match the number of points!"));

    // The values are matched to the fields by position, so their order must follow the declaration
    // of HeatmapEntry. The empty braces are the points, filled in below.
    HeatmapEntry entry{{}, threshold, options.radius, options.gradient, options.opacity, options.maxIntensity,
                       options.dissipating, options.precision};
    entry.points.reserve(static_cast<size_t>(lats.size()));
    for (qsizetype i = 0; i < lats.size(); ++i)
        entry.points.push_back({lats[i], lngs[i], options.weights ? options.weights->at(i) : HEATMAP_DEFAULT_WEIGHT});
    m_heatmapPoints.push_back(std::move(entry));
}

void GoogleMapPlotter::write_heatmap(Writer& w) const
{
    for (const HeatmapEntry& h : m_heatmapPoints) {
        const HeatmapEntry& s = h;
        w.write(u"new google.maps.visualization.HeatmapLayer({");
        w.indent();
        w.write(QStringLiteral("threshold: ") + intText(h.threshold) + u',');
        w.write(QStringLiteral("radius: ") + intText(s.radius) + u',');
        w.write(QStringLiteral("maxIntensity: ") + intText(s.maxIntensity) + u',');
        w.write(QStringLiteral("opacity: ") + fixedText(s.opacity) + u',');
        w.write(QStringLiteral("dissipating: ") + jsBool(s.dissipating) + u',');
        // An empty gradient is left out altogether, which leaves the API's own colours in use.
        if (!s.gradient.isEmpty()) {
            w.write(u"gradient: [");
            w.indent();
            for (const GradientColor& g : s.gradient)
                w.write(QStringLiteral("\"rgba(%1, %2, %3, %4)\",")
                            .arg(intText(g.red), intText(g.green), intText(g.blue), fixedText(g.alpha)));
            w.dedent();
            w.write(u"],");
        }
        w.write(u"map: map,");
        w.write(u"data: [");
        w.indent();
        for (const HeatPoint& p : h.points) {
            const QString location = formatLatLng(p.lat, p.lng, s.precision);
            // The exact comparison works because points without weights received this very
            // constant. They are written as a bare location, which is shorter, and the others as
            // an object with location and weight.
            if (p.weight == HEATMAP_DEFAULT_WEIGHT)
                w.write(location + u',');
            else
                w.write(QStringLiteral("{location: ") + location + QStringLiteral(", weight: ")
                        + fixedText(p.weight) + QStringLiteral("},"));
        }
        w.dedent();
        w.write(u"]");
        w.dedent();
        w.write(u"});");
        w.write();
    }
}

// ---------------------------------------------------------------- overlays, grid, labels

void GoogleMapPlotter::ground_overlay(const QString& url, const JsonObject& bounds, const QVariant& opacity)
{
    m_groundOverlays.push_back({url, bounds, opacity});
}

void GoogleMapPlotter::write_ground_overlay(Writer& w) const
{
    for (const Overlay& o : m_groundOverlays) {
        // The address is escaped as script text because it is placed between double quotes below.
        // The bounds need no such step, as JsonValue does its own escaping.
        const QString url = jsString(o.url);
        const QString bounds = JsonValue(o.bounds).dump();
        const QString opacity = numberText(o.opacity);
        w.write(u"new google.maps.GroundOverlay(");
        w.indent();
        w.write(u'"' + url + QStringLiteral("\","));
        w.write(bounds + u',');
        w.write(u"{");
        w.indent();
        w.write(QStringLiteral("opacity: ") + opacity + u',');
        w.write(u"map: map,");
        w.write(u"clickable: false");
        w.dedent();
        w.write(u"}");
        w.dedent();
        w.write(u");");
        w.write();
    }
}

void GoogleMapPlotter::grid(double lat_start, double lat_end, double lat_increment,
                            double lng_start, double lng_end, double lng_increment)
{
    // A page has at most one grid, so a second call replaces the first. The numbers are checked by
    // numDivisions only when the page is written.
    m_gridsetting = GridSetting{lat_start, lat_end, lat_increment, lng_start, lng_end, lng_increment};
}

// The smallest whole number not below (end - start) / increment. A zero or
// non-finite step, or more lines than any map can show, is refused rather
// than looping or overflowing.
static int numDivisions(double start, double end, double increment)
{
    constexpr double maxDivisions = 1000000;
    if (increment == 0)
        throw InvalidArgumentError(QStringLiteral("The grid increment must not be zero."));
    // From 0 to 10 in steps of 3 this is 3.33 rounded up to 4, which gives inner lines at 3, 6 and
    // 9. Rounding down would lose the one at 9.
    const double n = std::ceil((end - start) / increment);
    // This also catches NaN, which the comparison below would let through, and it has to come
    // before the cast because converting such a value to int is undefined.
    if (!std::isfinite(n))
        throw InvalidArgumentError(QStringLiteral("The grid needs finite start, end and increment values."));
    if (n > maxDivisions)
        throw InvalidArgumentError(QStringLiteral("The grid would have more than 1000000 lines."));
    // A step that points away from the end gives a negative count, which becomes 0: the frame is
    // drawn without inner lines.
    return n < 0 ? 0 : static_cast<int>(n);
}

void GoogleMapPlotter::write_grids(Writer& w) const
{
    if (!m_gridsetting)
        return;
    const GridSetting& g = *m_gridsetting;
    // Both counts are computed before the first line is written, so a bad step in either direction
    // is refused before any grid output.
    const int n = numDivisions(g.latStart, g.latEnd, g.latIncrement);
    const int m = numDivisions(g.lngStart, g.lngEnd, g.lngIncrement);

    QVariantMap settings;
    settings.insert(QStringLiteral("edge_width"), 1.0);
    settings.insert(QStringLiteral("color"), QStringLiteral("#000000"));
    settings.insert(QStringLiteral("precision"), 6);

    // The frame is a closed path: the four corners, then the first one again.
    write_polyline(w, {{g.latStart, g.lngStart}, {g.latEnd, g.lngStart}, {g.latEnd, g.lngEnd},
                       {g.latStart, g.lngEnd}, {g.latStart, g.lngStart}},
                   settings);
    // The borders belong to the frame, so k runs from 1 to n - 1. From 0 to 10 in steps of 2.5, n
    // is 4 and the lines lie at 2.5, 5 and 7.5. Multiplying by k, rather than adding the step
    // again and again, keeps rounding errors from building up.
    for (int k = 1; k < n; ++k) {
        const double lat = g.latStart + static_cast<double>(k) * g.latIncrement;
        write_polyline(w, {{lat, g.lngStart}, {lat, g.lngEnd}}, settings);
    }
    for (int k = 1; k < m; ++k) {
        const double lng = g.lngStart + static_cast<double>(k) * g.lngIncrement;
        write_polyline(w, {{g.latStart, lng}, {g.latEnd, lng}}, settings);
    }
}

void GoogleMapPlotter::text(double lat, double lng, const QString& text, const TextOptions& options)
{
    // The label is built at once with the plotter's icon source, and an exception from its
    // constructor leaves the list unchanged.
    m_textLabels.push_back(std::make_unique<Text>(lat, lng, text, options, *m_icons));
}

// ---------------------------------------------------------------- routes

void GoogleMapPlotter::directions(const RoutePoint& origin, const RoutePoint& destination,
                                  const RouteOptions& options)
{
    // The route object is built now and writes itself in writeHtml, after the overlays and before
    // the text labels.
    m_routes.push_back(std::make_unique<Route>(origin, destination, options));
}

} // namespace pinora
