/*
 * Turns a polygon ring into CSV text, a shapefile or a KML document, and names the files that an
 * export format will produce. The text and KML builders touch no disk; writeFileAtomically and
 * writePolygonShapefile do the writing and report failure as ExportError. A shapefile is assembled
 * in a temporary folder and moved to its targets at the end, in the file order that
 * polygonExportFiles gives.
 */
#include "core/polygonexport.h"

#include "core/numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <shapefil.h>
#include <vector>

namespace qm {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: A"1 becomes "A""1".
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Longitude and latitude are inserted as text, so passing the strings used for laeaDefinition
// describes the same centre digit for digit.
QString laeaEsriWkt(const QString& lon, const QString& lat)
{
    return QStringLiteral("PROJCS[\"Lambert_Azimuthal_Equal_Area\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_unknown\","
                          "SPHEROID[\"WGS84\",6378137,298.257223560493]],PRIMEM[\"Greenwich\",0],"
                          "UNIT[\"Degree\",0.017453292519943295]],PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],"
                          "PARAMETER[\"central_meridian\",%1],PARAMETER[\"latitude_of_origin\",%2],"
                          "PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],UNIT[\"Meter\",1]]")
        .arg(lon, lat);
}

// One line per vertex with x, y and name, and no heading. The bytes are in the system's local
// encoding, not necessarily UTF-8.
QByteArray polygonCsvText(const PolygonRing& ring)
{
    QString text;
    for (const PolygonVertex& v : ring)
        text += shortestFloatText(v.x) + QLatin1Char(',') + shortestFloatText(v.y) + QLatin1Char(',')
                + csvField(v.name) + QStringLiteral("\r\n");
    return text.toLocal8Bit();
}

QString shapefileBaseName(const QString& chosen)
{
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last slash and not directly behind it. So "plot.shp" becomes
    // "plot", while "/data.d/plot" and "/data/.shp" stay as they are.
    if (dot > slash + 1)
        return chosen.left(dot);
    return chosen;
}

QStringList polygonExportFiles(PolygonExportFormat format, const QString& chosen)
{
    switch (format) {
    case PolygonExportFormat::Excel:
        return {chosen.endsWith(QStringLiteral(".xlsx")) ? chosen : chosen + QStringLiteral(".xlsx")};
    case PolygonExportFormat::Csv:
        return {chosen.endsWith(QStringLiteral(".csv")) ? chosen : chosen + QStringLiteral(".csv")};
    case PolygonExportFormat::Shapefile: {
        const QString base = shapefileBaseName(chosen);
        // writePolygonShapefile matches its own list of extensions to this one by index, so the
        // order must be the same in both.
        return {base + QStringLiteral(".shp"), base + QStringLiteral(".shx"), base + QStringLiteral(".dbf"),
                base + QStringLiteral(".prj")};
    }
    }
    return {};
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When opening
    // or writing fails, the chain stops before that and an existing file keeps its content. A
    // short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ExportError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

void writePolygonShapefile(const QString& chosen, const PolygonRing& ring, const QString& prj)
{
    const QStringList targets = polygonExportFiles(PolygonExportFormat::Shapefile, chosen);
    const QFileInfo info(targets.first());
    // The three files of the shape go into a folder beside the target first
    // and are renamed over the targets only when all are complete.
    QTemporaryDir work(info.absolutePath() + QStringLiteral("/.shape-XXXXXX"));
    if (!work.isValid())
        throw ExportError(QStringLiteral("Cannot write %1: %2")
                              .arg(QDir::toNativeSeparators(targets.first()), work.errorString()));
    const QByteArray base = QFile::encodeName(work.filePath(QStringLiteral("polygon")));
    auto fail = [&](const QString& what) {
        return ExportError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(targets.first()), what));
    };

    std::vector<double> xs, ys;
    xs.reserve(size_t(ring.size()));
    ys.reserve(size_t(ring.size()));
    for (const PolygonVertex& v : ring) {
        xs.push_back(v.x);
        ys.push_back(v.y);
    }
    SHPHandle shp = SHPCreate(base.constData(), SHPT_POLYGON);
    if (!shp)
        throw fail(QStringLiteral("the shape file cannot be created"));
    SHPObject* shape = SHPCreateSimpleObject(SHPT_POLYGON, int(xs.size()), xs.data(), ys.data(), nullptr);
    // The result is kept in ok instead of throwing at once, so that the handle is closed and the
    // shape destroyed on the failing path as well.
    bool ok = shape != nullptr;
    if (ok) {
        SHPRewindObject(shp, shape); // outer ring clockwise
        // The index -1 appends a new shape, and the call returns its number, or a negative value
        // on failure.
        ok = SHPWriteObject(shp, -1, shape) >= 0;
        SHPDestroyObject(shape);
    }
    SHPClose(shp);
    if (!ok)
        throw fail(QStringLiteral("the polygon cannot be written"));

    DBFHandle dbf = DBFCreate(base.constData());
    if (!dbf)
        throw fail(QStringLiteral("the attribute table cannot be created"));
    // DBFAddField returns the index of the new field, so 0 and 1 are the expected results here,
    // not error codes. Record 0 of the table belongs to the single shape written above.
    ok = DBFAddField(dbf, "FIRST_FLD", FTString, 40, 0) == 0 && DBFAddField(dbf, "SECOND_FLD", FTString, 40, 0) == 1
         && DBFWriteStringAttribute(dbf, 0, 0, "First") && DBFWriteStringAttribute(dbf, 0, 1, "Polygon");
    DBFClose(dbf);
    if (!ok)
        throw fail(QStringLiteral("the attribute table cannot be written"));

    writeFileAtomically(work.filePath(QStringLiteral("polygon.prj")), prj.toUtf8());

    const QStringList parts{QStringLiteral("shp"), QStringLiteral("shx"), QStringLiteral("dbf"), QStringLiteral("prj")};
    // The renames start only after the library handles are closed and the projection file is
    // written, since the moved files must be complete.
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray from = QFile::encodeName(work.filePath(QStringLiteral("polygon.") + parts[i]));
        const QByteArray to = QFile::encodeName(targets[i]);
        if (std::rename(from.constData(), to.constData()) != 0)
            throw ExportError(QStringLiteral("Cannot write %1: %2")
                                  .arg(QDir::toNativeSeparators(targets[i]), QString::fromLocal8Bit(std::strerror(errno))));
    }
}

KmlDocument polygonKml(const PolygonKmlOptions& options, const PolygonRing& ring, PlanePoint2D centroid,
                       const QString& areaText)
{
    // KML orders a colour as alpha, blue, green, red, so this is opaque yellow.
    const QString yellow = QStringLiteral("ff00ffff");
    KmlDocument kml;
    // The ring must hold longitude in x and latitude in y, as KML expects. The boundary is
    // gathered in the same pass as the pins but used only when the area is drawn.
    QList<KmlCoordinate> boundary;
    for (const PolygonVertex& v : ring) {
        boundary.append({v.x, v.y, 0.0});
        if (options.drawPins)
            kml.addPoint({.name = v.name,
                          .coordinate = {v.x, v.y, 0.0},
                          .style = {.label = KmlLabelStyle{yellow, 0.75},
                                    .icon = KmlIconStyle{.href = options.vertexIcon, .color = yellow}}});
    }
    if (options.drawArea)
        kml.addPolygon({.outerBoundary = boundary,
                        .style = {.line = KmlLineStyle{kmlColorFromRgb(options.outlineColour), 4.0},
                                  .poly = KmlPolyStyle{kmlColorFromRgb(options.fillColour, 0x77), true, true}},
                        .altitudeMode = KmlAltitudeMode::ClampToGround,
                        .extrude = true});
    // The centroid pin depends on drawPins, not on drawArea, so the area label disappears together
    // with the vertex pins.
    if (options.drawPins)
        kml.addPoint({.name = QStringLiteral("Ground-based Area = ") + areaText,
                      .coordinate = {centroid.x, centroid.y, 0.0},
                      .style = {.label = KmlLabelStyle{yellow, 1.0},
                                .icon = KmlIconStyle{.href = options.centroidIcon, .color = QStringLiteral("ffe6d8ad")}}});
    return kml;
}

} // namespace qm
