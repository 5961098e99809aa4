#pragma once
// The workbook of a polygon's areas: calculation sheets that repeat the area
// computation with live formulas (the shoelace cross products of the
// vertices, the ellipsoidal height, the elevation factor and the
// ground-based area), the projection the ellipsoidal area was measured in,
// and the WGS 84 ellipsoid constants.
//
// Sheets, in this order (the file opens on the first):
//   "ground-based area"  the equal-area ring (metres), its area, heights,
//                        ESF = R / (R + h) with R the Gaussian mean radius of
//                        WGS 84 at the centroid's latitude (a literal in the
//                        formula, to the metre), ground area = area / ESF^2;
//   "grid-based area"    projected and LDP input only: the ring in the chosen
//                        system and its grid area, in metres and square
//                        metres whatever the system's unit (the ring of a
//                        foot system is converted before it is written);
//   "projection"         the equal-area projection as ESRI WKT and PROJ text;
//   "ellipsoid info"     WGS 84: a, b, f, e^2, e'^2 as texts.
// With an orthometric height the ellipsoidal height cell is the live sum of
// H and N; the sheet's ESF therefore uses WGS 84 and h = H + N, so on a datum
// of another ellipsoid or the scaled datum 100001 its ground area differs
// slightly from the dialog's (the ellipsoidal area is the same).
//
// Every formula cell carries its value as well (the formula evaluated in
// double in the sheet's order), so a viewer that does not recalculate shows
// the areas, not 0.
//
// Vertex names and the name header come from the user's file and are always
// written as text; only the sheet's own formulas are formulas. The file is
// written through core/workbookwriter (temporary file renamed over the
// target); a failure throws WorkbookError and leaves an existing file as it
// was.

#include "core/compute/polygonarea.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace qm {

struct PolygonWorkbook {
    bool grid = false;      // projected or LDP input: a grid-based sheet too
    QString nameHeader;     // the title of the name column (the CSV header)
    double centroidLat = 0.0;
    QString centreLon;      // the centre texts of the equal-area projection
    QString centreLat;
    PolygonRing laea;       // closed rings, metres
    PolygonRing gridRing;   // metres
    std::array<double, 4> heights{0.0, 0.0, 0.0, 0.0}; // vref, H, N, h
    int gridDecimals = 3;   // GridCoordinatesDecimal
    int elevationDecimals = 3;
    int scaleFactorDecimals = 3;
    int areaDecimals = 3;
    // Called every few hundred vertex rows of each ring sheet with the rows
    // written and the ring's rows (a long export keeps its window alive).
    std::function<void(qsizetype done, qsizetype total)> progress;
};

// The Gaussian mean radius of WGS 84 (a 6378137, f 1/298.2572236, as the
// "ellipsoid info" sheet states them) at the latitude, to the metre.
QString workbookMeanRadiusText(double lat);

// The workbook of a computed polygon, decimals left at their defaults: the
// equal-area ring, the heights and, when `grid` is set, the ring of the
// first grid system converted from the system's linear unit to metres.
PolygonWorkbook polygonWorkbookOf(const AreaResult& result, bool grid, const QString& nameHeader);

// The rows of the longest sheet of a ring of `vertices` vertices: the
// ground-based sheet's two header rows, the vertex rows and the eight rows of
// sums, heights and areas below them.
qint64 polygonWorkbookRows(qint64 vertices);

// Throws WorkbookRowsError, before anything is written, when the ring needs
// more rows than a sheet holds (WORKBOOK_MAX_ROWS); WorkbookError for a
// failed write; what `progress` throws (a cancel) ends the writing with the
// target as it was.
void writePolygonWorkbook(const QString& path, const PolygonWorkbook& book);

} // namespace qm
