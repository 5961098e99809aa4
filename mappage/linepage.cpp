#include "mappage/linepage.h"

#include "mappage/plotter.h"

namespace qm {

namespace {

void splitPositions(const std::vector<GeoPosition>& positions, QList<double>& lats, QList<double>& lngs)
{
    for (const GeoPosition& p : positions) {
        lats << p.lat;
        lngs << p.lng;
    }
}

} // namespace

QString linePageHtml(const LinePage& page)
{
    pinora::PlotterOptions options;
    options.apikey = page.apikey;
    pinora::GoogleMapPlotter plotter(page.centre.lat, page.centre.lng, page.zoom, options);
    if (page.lineColour) {
        QList<double> lats;
        QList<double> lngs;
        splitPositions(page.line, lats, lngs);
        pinora::PathOptions line;
        line.edgeWidth = page.lineWidth;
        plotter.plot(lats, lngs, *page.lineColour, line);
    }
    for (const LinePagePin& pin : page.pins) {
        pinora::MarkerOptions marker;
        marker.title = pin.title;
        plotter.marker(pin.lat, pin.lng, pin.colour, marker);
    }
    if (page.areaColour) {
        QList<double> lats;
        QList<double> lngs;
        splitPositions(page.area, lats, lngs);
        plotter.polygon(lats, lngs, *page.areaColour);
    }
    return plotter.get();
}

} // namespace qm
