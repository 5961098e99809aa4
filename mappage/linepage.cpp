/*
 * Builds the whole page by filling one GoogleMapPlotter from a LinePage and asking it for the
 * text. The line, the single pins, the pin series and the area are added in turn, and the
 * callbacks of the series run only in the final get(). They refer to `page` and to the local
 * ticker, so get() has to be called before this function returns.
 */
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
    // The flag counts only when there is a pin series; without one the area comes from `areaAt` or
    // `area`.
    const bool areaOfPins = page.areaIsPinSeries && page.pinSeries;
    // An area that reuses the pins adds no ticks: 100 pins give 100, while 100 pins and 40
    // positions of their own give 140.
    const qint64 total = (page.pinSeries ? page.pinSeries->count : 0)
                         + (page.areaColour && page.areaAt && !areaOfPins ? page.areaCount : 0);
    qm::ProgressTicker ticker(page.progress, total);
    ticker.report();
    const auto tick = [&ticker] { ticker.tick(); };
    if (page.pinSeries) {
        const LinePagePinSeries& series = *page.pinSeries;
        plotter.marker_series({series.count, series.colour,
                               [&series](qsizetype i) {
                                   const LinePagePin pin = series.at(i);
                                   return pinora::GoogleMapPlotter::MarkerSpot{pin.lat, pin.lng, pin.title};
                               },
                               tick});
    }
    if (page.areaColour && areaOfPins) {
        // The plotter holds just one marker series here, so its index is 0.
        plotter.polygon_series({.markerSeries = 0}, *page.areaColour);
    } else if (page.areaColour && page.areaAt) {
        plotter.polygon_series({page.areaCount,
                                [&page](qsizetype i) {
                                    const GeoPosition p = page.areaAt(i);
                                    return std::make_pair(p.lat, p.lng);
                                },
                                tick},
                               *page.areaColour);
    } else if (page.areaColour) {
        QList<double> lats;
        QList<double> lngs;
        splitPositions(page.area, lats, lngs);
        plotter.polygon(lats, lngs, *page.areaColour);
    }
    return plotter.get();
}

} // namespace qm
