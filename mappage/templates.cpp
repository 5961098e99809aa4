/*
 * Holds the JavaScript for the three symbol shapes and turns it into page text in two stages.
 * SYMBOLS() maps a shape name to its template with the earth radius already in place, and
 * fillTemplate() then replaces the {name} slots with the values for one symbol. The templates
 * supply the quotes around colours, so values must come without them and already be valid
 * JavaScript at their slot.
 */
#include "mappage/templates.h"

namespace pinora::detail {

namespace {

const char* const CIRCLE_MARKER = R"(
    new google.maps.Circle({
        strokeColor: '{strokeColor}',
        strokeOpacity: {strokeOpacity},
        strokeWeight: {strokeWeight},
        fillColor: '{fillColor}',
        fillOpacity: {fillOpacity},
        map: map,
        center: new google.maps.LatLng({lat}, {long}),
        radius: {size}
    });
)";

// %s takes the earth radius. The fourth line keeps its blank after the
// semicolon.
const char* const X_MARKER = R"(
    var lat = {lat};
    var long = {long};
    var delta = {size}/1000.0/%s/Math.sqrt(2);
    var dLat = delta * 180.0/Math.PI; 
    var dLon = delta * 180.0/Math.PI / Math.cos(Math.PI*lat/180);

    new google.maps.Polyline({
        path: [
            new google.maps.LatLng(lat - dLat, long - dLon),
            new google.maps.LatLng(lat + dLat, long + dLon)
        ],
        geodesic: true,
        strokeColor: '{strokeColor}',
        strokeOpacity: {strokeOpacity},
        strokeWeight: {strokeWeight},
        map: map
    });

    new google.maps.Polyline({
        path: [
            new google.maps.LatLng(lat - dLat, long + dLon),
            new google.maps.LatLng(lat + dLat, long - dLon)
        ],
        geodesic: true,
        strokeColor: '{strokeColor}',
        strokeOpacity: {strokeOpacity},
        strokeWeight: {strokeWeight},
        map: map
    });
)";

// The arms run along the axes, so delta is the full size as an angle in radians; X_MARKER divides
// by sqrt(2) because its arms are diagonal. Dividing dLon by the cosine of the latitude keeps both
// arms equally long on the ground: at latitude 60 the cosine is 0.5, so dLon is twice dLat.
const char* const PLUS_MARKER = R"(
    var lat = {lat};
    var long = {long};
    var delta = {size}/1000.0/%s;
    var dLat = delta * 180.0/Math.PI; 
    var dLon = delta * 180.0/Math.PI / Math.cos(Math.PI*lat/180);

    new google.maps.Polyline({
        path: [
            new google.maps.LatLng(lat, long - dLon),
            new google.maps.LatLng(lat, long + dLon)
        ],
        geodesic: true,
        strokeColor: '{strokeColor}',
        strokeOpacity: {strokeOpacity},
        strokeWeight: {strokeWeight},
        map: map
    });

    new google.maps.Polyline({
        path: [
            new google.maps.LatLng(lat - dLat, long),
            new google.maps.LatLng(lat + dLat, long)
        ],
        geodesic: true,
        strokeColor: '{strokeColor}',
        strokeOpacity: {strokeOpacity},
        strokeWeight: {strokeWeight},
        map: map
    });
)";

} // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid until program exit.
const QHash<QString, QString>& SYMBOLS()
{
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("o"), QString::fromLatin1(CIRCLE_MARKER)},
        {QStringLiteral("x"), QString::fromLatin1(X_MARKER).replace(QLatin1String("%s"), QLatin1String(EARTH_RADIUS))},
        {QStringLiteral("+"), QString::fromLatin1(PLUS_MARKER).replace(QLatin1String("%s"), QLatin1String(EARTH_RADIUS))},
    };
    return symbols;
}

// Makes one pass over the template and never rescans inserted values, so braces inside a value
// stay literal. Names missing from `values` stay in the output unchanged.
QString fillTemplate(const QString& text, const QHash<QString, QString>& values)
{
    QString out;
    out.reserve(text.size() + 64);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            // Without a closing brace indexOf gives -1, and the opening brace is copied as text.
            if (close > i) {
                const QString name = text.mid(i + 1, close - i - 1);
                const auto it = values.constFind(name);
                if (it != values.constEnd()) {
                    out.append(*it);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Advancing by one character lets a slot inside a JavaScript object be found: the brace in
        // "Circle({" pairs with the end of {strokeColor}, matches no name and is copied, then the
        // inner brace is tried.
        out.append(text[i]);
        ++i;
    }
    return out;
}

} // namespace pinora::detail
