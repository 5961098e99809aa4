/*
 * Writes the JavaScript for markers, their icons and info windows, click-dropped markers, routes
 * and text labels. Constructors do the work that can fail on bad input, such as checking route
 * points, resolving colours and loading images, and keep ready-made text; the write methods then
 * only emit it, pairing each indent with a dedent. The code produced expects a variable named map
 * in the page. Marker icons become page variables that markers refer to by name, so an icon has to
 * be written before the markers that use it.
 */
#include "mappage/drawables.h"

#include "mappage/color.h"
#include "mappage/errors.h"
#include "mappage/icons.h"
#include "mappage/utility.h"
#include "mappage/writer.h"

#include <QFileInfo>

namespace pinora::detail {

// ---------------------------------------------------------------- icons

QString IconSource::path(const QString& name) const
{
    return folder + u'/' + name + QStringLiteral(".png");
}

bool IconSource::exists(const QString& name) const
{
    // The built-in set holds "clear" and any six upper-case hex digits, while a folder holds just
    // the files it has, so a colour can be missing only there.
    if (folder.isEmpty())
        return hasBuiltinIcon(name);
    return QFileInfo::exists(path(name));
}

QString IconSource::dataUrl(const QString& name) const
{
    // The name is checked first because builtinIconDataUrl draws and caches whatever it is given.
    if (folder.isEmpty()) {
        if (!hasBuiltinIcon(name))
            throw qm::Error(QStringLiteral("The map page writer has no image %1.").arg(name));
        return builtinIconDataUrl(name);
    }
    return getEmbeddableImage(path(name));
}

MarkerIcon::MarkerIcon(const QVariant& c, const IconSource& icons)
{
    // Normalising first makes the digits a fixed form for both the file and the variable: "r"
    // gives "#FF0000", file "FF0000" and name "marker_icon_FF0000".
    color = getHexColor(c);
    const QString digits = color.mid(1);
    name = QStringLiteral("marker_icon_") + digits;
    QString file = digits;
    // Only the image falls back to black. color and name keep the requested colour, so markers
    // still find their variable and the cache still tells the colours apart.
    if (!icons.exists(file)) {
        warn(QStringLiteral(" Marker color '%1' isn't supported.").arg(color));
        file = QStringLiteral("000000");
    }
    icon = icons.dataUrl(file);
}

void MarkerIcon::write(Writer& w, QStringList& colorCache) const
{
    // colorCache lists the colours already declared in the page. Passing the same list to each
    // write of one page keeps a shared icon, with its long data URL, from being repeated.
    if (colorCache.contains(color))
        return;
    w.write(QStringLiteral("var ") + name + QStringLiteral(" = {"));
    w.indent();
    w.write(QStringLiteral("url: \"") + icon + QStringLiteral("\","));
    // In image pixels: this puts a label in the round head of the built-in pin, which is centred
    // on (10.5, 11).
    w.write(u"labelOrigin: new google.maps.Point(10, 11)");
    w.dedent();
    w.write(u"};");
    w.write();
    colorCache.append(color);
}

// ---------------------------------------------------------------- markers

Marker::Marker(QString position, Options options) : m_position(std::move(position)), m_options(std::move(options)) {}

void Marker::write(Writer& w) const
{
    // Without a name the marker is a bare expression that later code in the page can't refer to.
    // An info window needs the name.
    if (m_options.name)
        w.write(QStringLiteral("var ") + *m_options.name + QStringLiteral(" = "), false);
    w.write(u"new google.maps.Marker({");
    w.indent();
    w.write(QStringLiteral("position: ") + m_position + u',');
    // Title and label are user text and go through jsString into quotes. Position and icon are
    // JavaScript expressions and are written unquoted.
    if (m_options.title)
        w.write(QStringLiteral("title: \"") + jsString(*m_options.title) + QStringLiteral("\","));
    if (m_options.label)
        w.write(QStringLiteral("label: \"") + jsString(*m_options.label) + QStringLiteral("\","));
    if (m_options.icon)
        w.write(QStringLiteral("icon: ") + *m_options.icon + u',');
    // Unset and false differ: false is written out as "draggable: false", unset leaves the
    // property out.
    if (m_options.draggable)
        w.write(QStringLiteral("draggable: ") + jsBool(*m_options.draggable) + u',');
    w.write(u"map: map");
    w.dedent();
    w.write(u"});");
    w.write();
}

MarkerInfoWindow::MarkerInfoWindow(QString markerName, QString content)
    : m_markerName(std::move(markerName)), m_content(std::move(content))
{
}

// The index must differ for each info window of a page. The click handler reads its variable when
// clicked, so with a repeated index both markers would open the later window.
void MarkerInfoWindow::write(Writer& w, int infoMarkerIndex) const
{
    // One pass of arg(), so that a "%2" inside the content stays as it is.
    w.write(QStringLiteral("\n"
                           "            var info_window_%1 = new google.maps.InfoWindow({\n"
                           "                content: '%2'\n"
                           "            });\n"
                           "\n"
                           "            %3.addListener('click', function() {\n"
                           "                info_window_%1.open(map, %3);\n"
                           "            });\n"
                           "        ")
                .arg(QString::number(infoMarkerIndex), jsString(m_content, u'\''), m_markerName));
    w.write();
}

// m_markerIcon must stay declared before m_marker, because members are initialised in that order
// and the marker takes the icon's name. The position is the expression "event.latLng", evaluated
// in the browser at each click.
MarkerDropper::MarkerDropper(const QVariant& color, const DropperOptions& options, const IconSource& icons)
    : m_markerIcon(color, icons)
    , m_marker(EVENT_OBJECT_NAME.toString() + QStringLiteral(".latLng"),
               {MARKER_NAME.toString(), options.title, options.label, m_markerIcon.name, options.draggable})
{
}

void MarkerDropper::write(Writer& w, QStringList& colorCache) const
{
    // The icon goes outside the click handler, so it is declared once and not at every click.
    m_markerIcon.write(w, colorCache);
    w.write(QStringLiteral("map.addListener(\"click\", function(%1) {").arg(EVENT_OBJECT_NAME));
    w.indent();
    // Written inside the handler, the marker variable is local to one click. The listener below
    // therefore removes the marker it was made for, not the latest one.
    m_marker.write(w);
    w.write(QStringLiteral("\n"
                           "        %1.addListener('click', function() {\n"
                           "            %1.setMap(null);\n"
                           "        });\n"
                           "        ")
                .arg(MARKER_NAME));
    w.dedent();
    w.write(u"});");
    w.write();
}

// ---------------------------------------------------------------- routes

QString routePointText(const RoutePoint& point)
{
    if (point.size() < 2 || point.size() > 3)
        throw InvalidArgumentError(
            QStringLiteral("A route point is a latitude, a longitude and optionally a number of decimals."));
    int precision = 6;
    if (point.size() == 3) {
        const qint64 p = toInteger(point[2], "the decimals of a route point");
        // Comparing back with the double rejects fractions: 2.5 equals no integer and throws, 2.0
        // passes as 2. The range is checked before the cast to int below.
        if (static_cast<double>(p) != point[2] || p < 0 || p > 100)
            throw InvalidArgumentError(QStringLiteral("The decimals of a route point must be a whole number."));
        precision = static_cast<int>(p);
    }
    return formatLatLng(point[0], point[1], precision);
}

Route::Route(const RoutePoint& origin, const RoutePoint& destination, const RouteOptions& options)
    : m_origin(routePointText(origin))
    , m_destination(routePointText(destination))
    , m_travelMode(options.travelMode.value_or(QStringLiteral("DRIVING")).toUpper())
{
    if (options.waypoints) {
        for (const RoutePoint& p : *options.waypoints)
            m_waypoints.append(routePointText(p));
    }
}

void Route::write(Writer& w) const
{
    w.write(u"new google.maps.DirectionsService().route({");
    w.indent();
    w.write(QStringLiteral("origin: ") + m_origin + u',');
    w.write(QStringLiteral("destination: ") + m_destination + u',');
    if (!m_waypoints.isEmpty()) {
        w.write(u"waypoints: [");
        w.indent();
        for (const QString& p : m_waypoints)
            w.write(QStringLiteral("{location: ") + p + QStringLiteral(", stopover: false},"));
        w.dedent();
        w.write(u"],");
    }
    w.write(QStringLiteral("travelMode: \"") + jsString(m_travelMode) + u'"');
    w.dedent();
    // Closes the request and adds the callback. The route is drawn only on status OK; otherwise
    // the page shows nothing for it.
    w.write(u"\n"
            u"            }, function(response, status) {\n"
            u"                if (status == google.maps.DirectionsStatus.OK) {\n"
            u"                    new google.maps.DirectionsRenderer({map: map}).setDirections(response);\n"
            u"                }\n"
            u"            });\n"
            u"            ");
    w.write();
}

// ---------------------------------------------------------------- text labels

Text::Text(double lat, double lng, QString text, const TextOptions& options, const IconSource& icons)
    : m_position(formatLatLng(lat, lng))
    , m_text(std::move(text))
{
    QVariantMap o;
    // Both keys are put in, an unset one as an invalid QVariant. getValue gets color before c,
    // with black as the default.
    o.insert(QStringLiteral("color"), options.color ? QVariant(*options.color) : QVariant());
    o.insert(QStringLiteral("c"), options.c ? QVariant(*options.c) : QVariant());
    m_color = getHexColor(getValue(o, {QStringLiteral("color"), QStringLiteral("c")}, QStringLiteral("#000000")));
    // A marker needs some icon, so the "clear" image hides the pin and leaves the label visible.
    // It is written as a quoted data URL, not as a variable name.
    m_icon = icons.dataUrl(QStringLiteral("clear"));
}

void Text::write(Writer& w) const
{
    w.write(u"new google.maps.Marker({");
    w.indent();
    w.write(u"label: {");
    w.indent();
    w.write(QStringLiteral("text: \"") + jsString(m_text) + QStringLiteral("\","));
    w.write(QStringLiteral("color: \"") + m_color + QStringLiteral("\","));
    w.write(u"fontWeight: \"bold\"");
    w.dedent();
    w.write(u"},");
    w.write(QStringLiteral("icon: \"") + m_icon + QStringLiteral("\","));
    w.write(QStringLiteral("position: ") + m_position + u',');
    w.write(u"map: map");
    w.dedent();
    w.write(u"});");
    w.write();
}

} // namespace pinora::detail
