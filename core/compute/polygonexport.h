#pragma once
// The polygon exports of the area tool: the CSV file of the equal-area ring,
// the ESRI shapefile of that ring with its projection file, and the names
// these outputs take.
//
// Both carry the ring on which the ellipsoidal area was measured: metres of
// a Lambert Azimuthal Equal Area projection of WGS 84 centred at the
// polygon's centroid (core/compute/polygonarea.h). The projection file names the
// same centre the vertices were projected with (the centre texts rounded to
// the GeoAngleDegreeDecimal setting), written with 13 decimals.
//
// Every file is written through the shared safe write (core/base/safefile.h): the
// CSV file and the KML file a piece at a time as they are made (memory
// stays flat however many vertices), the shapefile's four files as one
// staged set that replaces the old set only when every file is complete. A
// failed or cancelled write leaves the old files as they were and no
// temporary file, and throws (FileWriteError, KmlWriteError, ExportError
// when shapelib refuses, CancelledError when the progress callback said
// stop), naming the file and the cause.
//
// What each output holds while it is made is told beforehand
// (polygonOutputMemory), so that a caller can refuse an output that will not
// fit before it begins.

#include "core/base/errors.h"
#include "core/base/progress.h"
#include "core/formats/kmlwriter.h"
#include "core/compute/polygonarea.h"
#include "core/base/safefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm {

class ExportError : public FileWriteError {
public:
    using FileWriteError::FileWriteError;
};

// The ESRI well-known text of the equal-area projection centred at the given
// longitude and latitude texts (placed as they are).
QString laeaEsriWkt(const QString& lon, const QString& lat);

// The CSV text of a ring: one line "x,y,name" per vertex, no header, CR LF
// after every line; numbers in their shortest exact form (100.0, 1e-05); a
// field quoted (quotes doubled) only when it holds a comma, a quote, CR or
// LF. The text in the system's encoding for text files.
QByteArray polygonCsvText(const PolygonRing& ring);

// The same text written to `path` as it is made, `progress` told of every
// vertex (a stop throws CancelledError).
void writePolygonCsv(const QString& path, const PolygonRing& ring, const ProgressCallback& progress = {});

// The outputs of a computed polygon.
enum class PolygonOutput { MapPage, Kml, Csv, Workbook, Shapefile };

// The bytes an output of `ring` holds at most while it is made, beyond the
// computed polygon: the map page's text (held whole, as the map window
// takes it, and once more as UTF-8 when the window hands it on), a piece of
// the file for KML, CSV, the shapefile and the workbook (with the
// workbook's copy of the grid ring).
qint64 polygonOutputMemory(PolygonOutput output, const PolygonRing& ring);

// The characters the map page writes for a vertex at most, beside its name
// (its entry in the array of pins, which the polygon's edge shares, or in
// the edge's own).
inline constexpr qint64 MAP_PAGE_VERTEX_CHARS = 40;

// The export formats, as the save dialog's filters name them.
enum class PolygonExportFormat { Excel, Csv, Shapefile };
inline const QString EXCEL_FILTER = QStringLiteral("Excel (*.xlsx)");
inline const QString CSV_FILTER = QStringLiteral("CSV (*.csv)");
inline const QString SHAPEFILE_FILTER = QStringLiteral("ESRI Shape file (*.shp)");

// The chosen name without its extension: the part from the last dot of the
// last path component on is dropped; a leading dot starts no extension.
QString shapefileBaseName(const QString& chosen);

// The file names an export writes, settled before anything is written:
// Excel and CSV append ".xlsx" or ".csv" unless the name ends so (case
// counts); a shapefile writes base.shp, base.shx, base.dbf and base.prj.
// The first name is the one the confirmation names ("the chosen name" for
// a shapefile).
QStringList polygonExportFiles(PolygonExportFormat format, const QString& chosen);

// Writes the ring as a polygon shapefile (one shape of one part, outer ring
// clockwise as the format requires; the attribute fields FIRST_FLD and
// SECOND_FLD, 40 characters each, with one record "First", "Polygon") and
// the projection file `prj` beside it. The shape file and its index are
// written here a piece at a time, byte for byte as shapelib writes them,
// the attribute table by shapelib. `progress` is told of every vertex (a
// stop throws CancelledError). Throws FileWriteError (ExportError when a
// step is refused).
void writePolygonShapefile(const QString& chosen, const PolygonRing& ring, const QString& prj,
                           const ProgressCallback& progress = {});

// What the KML document of a polygon shows (the GE settings).
struct PolygonKmlOptions {
    bool drawPins = true;      // a point per vertex and one at the centroid
    bool drawArea = true;      // the polygon
    QString outlineColour;     // "#rrggbb", opaque
    QString fillColour;        // "#rrggbb", drawn with alpha 77
    QString vertexIcon;        // icon paths of the vertex and centroid points
    QString centroidIcon;
};

// The document: the vertex points in ring order (closing vertex included),
// the polygon, then the centroid point named "Ground-based Area = <text>".
// `ring` and `centroid` are WGS 84 longitude and latitude. The vertex points
// share one style, declared once at the head of the document as
// "vertex"; the polygon and the centroid point carry their own.
KmlDocument polygonKml(const PolygonKmlOptions& options, const PolygonRing& ring, PlanePoint2D centroid,
                       const QString& areaText);

// The same document written to `path` as it is made (KmlStream), `progress`
// told of every position. Throws KmlWriteError, CancelledError.
void writePolygonKml(const QString& path, const PolygonKmlOptions& options, const PolygonRing& ring,
                     PlanePoint2D centroid, const QString& areaText, const ProgressCallback& progress = {});

} // namespace qm
