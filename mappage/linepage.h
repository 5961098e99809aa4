#pragma once
// The map page of a line between two points, as the distance tools show it:
// centred on a point of the line, at a given zoom, the line as a polyline
// and a pin at each end; the polygon area tool draws a filled polygon and
// its pins on the same page, and a page without line and with one pin shows
// a single point (the LDP design centre).

#include "core/base/progress.h"
#include "core/geodesy/geoposition.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

struct LinePagePin {
    double lat = 0.0;
    double lng = 0.0;
    QString colour; // "#rrggbb"; empty: the page writer's own pin
    QString title;
};

// Many pins of one colour whose pin i `at(i)` gives as the page is written
// (a polygon's vertices): nothing of them is copied, and the page writes
// them compactly, as one array.
struct LinePagePinSeries {
    qsizetype count = 0;
    QString colour; // "#rrggbb"; empty: the page writer's own pin
    std::function<LinePagePin(qsizetype)> at;
};

struct LinePage {
    GeoPosition centre;
    int zoom = 0;
    QString apikey; // the installation's map key: never print or log it
    // The polyline's colour ("#rrggbb"; an empty text draws black); no
    // value: no line.
    std::optional<QString> lineColour;
    std::vector<GeoPosition> line;
    double lineWidth = 5;
    std::vector<LinePagePin> pins; // in drawing order
    std::optional<LinePagePinSeries> pinSeries; // drawn after `pins`
    // A polygon drawn after the pins, edge and fill in this colour
    // ("#rrggbb") with the page writer's own opacities; no value: none.
    std::optional<QString> areaColour;
    std::vector<GeoPosition> area;
    // With `areaAt`, the polygon's `areaCount` positions are read from it as
    // the page is written (instead of `area`), and written compactly.
    qsizetype areaCount = 0;
    std::function<GeoPosition(qsizetype)> areaAt;
    // The polygon's positions are those of `pinSeries` (written once).
    bool areaIsPinSeries = false;
    // Told of every pin and position of the series as the page is written;
    // a stop ends the page with CancelledError.
    ProgressCallback progress;
};

// The page's HTML text, built once. Throws what the page writer throws.
QString linePageHtml(const LinePage& page);

} // namespace qm
