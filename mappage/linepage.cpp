#include "mappage/linepage.h"

#include "mappage/plotter.h"

namespace qm {

QString linePageHtml(const LinePage& page)
{
    pinora::PlotterOptions options;
    options.apikey = page.apikey;
    pinora::GoogleMapPlotter plotter(page.centre.lat, page.centre.lng, page.zoom, options);
    if (page.lineColour) {
        QList<double> lats;
        QList<double> lngs;
        for (const GeoPosition& p : page.line) {
            lats << p.lat;
            lngs << p.lng;
        }
        pinora::PathOptions line;
        line.edgeWidth = page.lineWidth;
        plotter.plot(lats, lngs, *page.lineColour, line);
    }
    for (const LinePagePin& pin : page.pins) {
        pinora::MarkerOptions marker;
        marker.title = pin.title;
        plotter.marker(pin.lat, pin.lng, pin.colour, marker);
    }
    return plotter.get();
}

} // namespace qm
