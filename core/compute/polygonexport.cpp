#include "core/compute/polygonexport.h"

#include "core/base/numbers.h"
#include "core/base/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <limits>
#include <shapefil.h>
#include <vector>

namespace qm {

namespace {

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

QString laeaEsriWkt(const QString& lon, const QString& lat)
{
    return QStringLiteral("PROJCS[\"Lambert_Azimuthal_Equal_Area\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_unknown\","
                          "SPHEROID[\"WGS84\",6378137,298.257223560493]],PRIMEM[\"Greenwich\",0],"
                          "UNIT[\"Degree\",0.017453292519943295]],PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],"
                          "PARAMETER[\"central_meridian\",%1],PARAMETER[\"latitude_of_origin\",%2],"
                          "PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],UNIT[\"Meter\",1]]")
        .arg(lon, lat);
}

namespace {

// Vertex i's line, appended to `text`.
void appendCsvLine(QString& text, const PolygonRing& ring, qsizetype i)
{
    const PlanePoint& v = ring.point(i);
    text += shortestFloatText(v.x) + QLatin1Char(',') + shortestFloatText(v.y) + QLatin1Char(',')
            + csvField(ring.name(i)) + QStringLiteral("\r\n");
}

// Lines gathered before they go to the file.
constexpr qsizetype CSV_PIECE_CHARS = 1 << 19;

} // namespace

QByteArray polygonCsvText(const PolygonRing& ring)
{
    QString text;
    for (qsizetype i = 0; i < ring.size(); ++i)
        appendCsvLine(text, ring, i);
    return text.toLocal8Bit();
}

void writePolygonCsv(const QString& path, const PolygonRing& ring, const ProgressCallback& progress)
{
    ProgressTicker ticker(progress, ring.size());
    ticker.report();
    StreamedFile out(path);
    QString piece;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        ticker.tick();
        appendCsvLine(piece, ring, i);
        if (piece.size() >= CSV_PIECE_CHARS) {
            out.write(piece.toLocal8Bit());
            piece.clear();
        }
    }
    out.write(piece.toLocal8Bit());
    out.commit();
}

qint64 polygonOutputMemory(PolygonOutput output, const PolygonRing& ring)
{
    const qint64 vertices = ring.size();
    // A piece of a file under way, the XML or text writer's own and the
    // libraries' buffers: a few MiB whatever the polygon.
    constexpr qint64 pieces = qint64(8) << 20;
    switch (output) {
    case PolygonOutput::MapPage:
        // The page's text (UTF-16) and its UTF-8 copy; a name may be
        // written escaped, at twice its length.
        return pieces + (vertices * MAP_PAGE_VERTEX_CHARS + 2 * qint64(ring.nameBytes())) * 3;
    case PolygonOutput::Kml:
        // The polygon's boundary as the writer takes it.
        return pieces + vertices * qint64(sizeof(KmlCoordinate));
    case PolygonOutput::Csv:
        return pieces;
    case PolygonOutput::Workbook:
        // The grid ring converted to metres.
        return pieces + vertices * qint64(sizeof(PlanePoint) + 8);
    case PolygonOutput::Shapefile:
        return pieces;
    }
    return pieces;
}

QString shapefileBaseName(const QString& chosen)
{
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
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
        return {base + QStringLiteral(".shp"), base + QStringLiteral(".shx"), base + QStringLiteral(".dbf"),
                base + QStringLiteral(".prj")};
    }
    }
    return {};
}

namespace {

quint32 bigEndian32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
           | quint32(quint8(b[at + 3]));
}

quint32 littleEndian(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | quint32(quint8(b[at + i]));
    return v;
}

// A .shp or .shx file is complete when its size is the length its header
// gives (in 16-bit words at byte 24); shapelib writes the header last and
// says nothing when a write before it failed.
QString checkShapeFile(QFile& file, qint64 size)
{
    const QByteArray head = file.read(100);
    if (head.size() < 100 || bigEndian32(head, 0) != 9994)
        return QStringLiteral("the shape file is incomplete");
    if (qint64(bigEndian32(head, 24)) * 2 != size)
        return QStringLiteral("the shape file is incomplete (%1 of %2 bytes)").arg(size).arg(qint64(bigEndian32(head, 24)) * 2);
    return QString();
}

// A .dbf file holds its header and `records` records of the length its
// header gives, then perhaps the end-of-file mark.
StagedFiles::Check dbfCheck(quint32 records)
{
    return [records](QFile& file, qint64 size) {
        const QByteArray head = file.read(12);
        if (head.size() < 12 || littleEndian(head, 4, 4) != records)
            return QStringLiteral("the attribute table is incomplete");
        const qint64 expected = qint64(littleEndian(head, 8, 2)) + qint64(records) * littleEndian(head, 10, 2);
        if (size != expected && size != expected + 1)
            return QStringLiteral("the attribute table is incomplete (%1 of %2 bytes)").arg(size).arg(expected);
        return QString();
    };
}

// shapelib goes on after a failed write and says nothing; its files are
// written through these hooks, which keep the system's reason of the first
// failed create, write, seek, flush or close (0: none) for the message. A
// file shapelib only looks for (opened for reading) is no failure when it is
// missing.
thread_local int shapeWriteError = 0;

const SAHooks& defaultHooks()
{
    static const SAHooks hooks = [] {
        SAHooks h;
        SASetupDefaultHooks(&h);
        return h;
    }();
    return hooks;
}

void keepWriteError(bool failed)
{
    if (failed && shapeWriteError == 0)
        shapeWriteError = errno != 0 ? errno : EIO;
}

SAFile hookedOpen(const char* filename, const char* access)
{
    errno = 0;
    const SAFile file = defaultHooks().FOpen(filename, access);
    keepWriteError(file == nullptr && std::strchr(access, 'w') != nullptr);
    return file;
}

SAOffset hookedWrite(void* p, SAOffset size, SAOffset count, SAFile file)
{
    errno = 0;
    const SAOffset written = defaultHooks().FWrite(p, size, count, file);
    keepWriteError(written != count);
    return written;
}

// A seek writes out what stdio holds of the file first.
SAOffset hookedSeek(SAFile file, SAOffset offset, int whence)
{
    errno = 0;
    const SAOffset result = defaultHooks().FSeek(file, offset, whence);
    keepWriteError(result != 0);
    return result;
}

int hookedFlush(SAFile file)
{
    errno = 0;
    const int result = defaultHooks().FFlush(file);
    keepWriteError(result != 0);
    return result;
}

int hookedClose(SAFile file)
{
    errno = 0;
    const int result = defaultHooks().FClose(file);
    keepWriteError(result != 0);
    return result;
}

SAHooks* writeHooks()
{
    static SAHooks hooks = [] {
        SAHooks h = defaultHooks();
        h.FOpen = hookedOpen;
        h.FWrite = hookedWrite;
        h.FSeek = hookedSeek;
        h.FFlush = hookedFlush;
        h.FClose = hookedClose;
        return h;
    }();
    return &hooks;
}

void putBigEndian32(QByteArray& b, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
}

void putLittleEndian32(QByteArray& b, quint32 v)
{
    for (int shift = 0; shift <= 24; shift += 8)
        b.append(char((v >> shift) & 0xFF));
}

void putDouble(QByteArray& b, double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int shift = 0; shift <= 56; shift += 8)
        b.append(char((bits >> shift) & 0xFF));
}

// The 100 bytes that open a .shp or .shx file of polygons: the file's length
// in 16-bit words, the bounds of x and y, and zero bounds of z and m (as
// shapelib writes them for a polygon without heights).
QByteArray shapeHeader(qint64 fileBytes, const double bounds[4])
{
    QByteArray b;
    putBigEndian32(b, 9994);
    for (int i = 0; i < 5; ++i)
        putBigEndian32(b, 0);
    putBigEndian32(b, quint32(fileBytes / 2));
    putLittleEndian32(b, 1000);
    putLittleEndian32(b, SHPT_POLYGON);
    for (int i = 0; i < 4; ++i)
        putDouble(b, bounds[i]);
    for (int i = 0; i < 4; ++i)
        putDouble(b, 0.0);
    return b;
}

// Writes the ring as the one polygon of a .shp file and its .shx index, as
// shapelib writes them (one shape of one part, the outer ring clockwise,
// turned whole as shapelib's rewind turns it), a piece at a time: nothing
// of the ring is copied. `fail` makes the error of a failed write.
template <class Fail>
void writeShapeAndIndex(const QString& shpPath, const QString& shxPath, const PolygonRing& ring,
                        const ProgressCallback& progress, const Fail& fail)
{
    const std::vector<PlanePoint>& v = ring.points();
    const qint64 n = qint64(v.size());
    const qint64 contentBytes = 48 + 16 * n; // type, bounds, counts, the one part, points
    const qint64 shpBytes = 100 + 8 + contentBytes;
    if (n < 1 || shpBytes / 2 > qint64(std::numeric_limits<qint32>::max()))
        throw fail(QStringLiteral("the polygon has too many points for a shape file"));
    ProgressTicker ticker(progress, 2 * n);
    ticker.report();
    // shapelib's rewind: a ring whose sum runs positive (anticlockwise) is
    // turned.
    double sum = v[0].x * (v[size_t(std::min<qint64>(1, n - 1))].y - v[size_t(n - 1)].y);
    qint64 i = 1;
    for (; i < n - 1; ++i) {
        ticker.tick();
        sum += v[size_t(i)].x * (v[size_t(i + 1)].y - v[size_t(i - 1)].y);
    }
    if (n > 1)
        sum += v[size_t(i)].x * (v[0].y - v[size_t(i - 1)].y);
    const bool turned = sum > 0.0;
    double bounds[4] = {v[0].x, v[0].y, v[0].x, v[0].y};
    for (const PlanePoint& p : v) {
        bounds[0] = std::min(bounds[0], p.x);
        bounds[1] = std::min(bounds[1], p.y);
        bounds[2] = std::max(bounds[2], p.x);
        bounds[3] = std::max(bounds[3], p.y);
    }

    const auto writeAll = [&](QFile& file, const QByteArray& bytes) {
        errno = 0;
        if (file.write(bytes) != bytes.size())
            throw fail(errno != 0 ? systemErrorText(errno) : file.errorString());
    };
    const auto finish = [&](QFile& file) {
        errno = 0;
        if (!file.flush())
            throw fail(errno != 0 ? systemErrorText(errno) : file.errorString());
        file.close();
    };
    const auto open = [&](QFile& file) {
        errno = 0;
        if (!file.open(QIODevice::WriteOnly))
            throw fail(errno != 0 ? systemErrorText(errno) : file.errorString());
    };

    QFile shp(shpPath);
    open(shp);
    QByteArray piece = shapeHeader(shpBytes, bounds);
    putBigEndian32(piece, 1);
    putBigEndian32(piece, quint32(contentBytes / 2));
    putLittleEndian32(piece, SHPT_POLYGON);
    for (const double b : bounds)
        putDouble(piece, b);
    putLittleEndian32(piece, 1);
    putLittleEndian32(piece, quint32(n));
    putLittleEndian32(piece, 0);
    for (qint64 k = 0; k < n; ++k) {
        ticker.tick();
        const PlanePoint& p = v[size_t(turned ? n - 1 - k : k)];
        putDouble(piece, p.x);
        putDouble(piece, p.y);
        if (piece.size() >= (1 << 20)) {
            writeAll(shp, piece);
            piece.clear();
        }
    }
    writeAll(shp, piece);
    finish(shp);

    QFile shx(shxPath);
    open(shx);
    QByteArray index = shapeHeader(100 + 8, bounds);
    putBigEndian32(index, 50);
    putBigEndian32(index, quint32(contentBytes / 2));
    writeAll(shx, index);
    finish(shx);
}

} // namespace

void writePolygonShapefile(const QString& chosen, const PolygonRing& ring, const QString& prj,
                           const ProgressCallback& progress)
{
    const QStringList targets = polygonExportFiles(PolygonExportFormat::Shapefile, chosen);
    // The four files are written under one base name into a folder beside
    // the targets and replace them only when all four are complete.
    const QByteArray prjBytes = prj.toUtf8();
    StagedFiles set;
    const QString shpPath = set.add(targets[0], QStringLiteral("polygon.shp"), checkShapeFile);
    set.add(targets[1], QStringLiteral("polygon.shx"), checkShapeFile);
    set.add(targets[2], QStringLiteral("polygon.dbf"), dbfCheck(1));
    const QString prjPath = set.add(targets[3], QStringLiteral("polygon.prj"), [&](QFile&, qint64 size) {
        return size == prjBytes.size() ? QString() : QStringLiteral("the projection file is incomplete");
    });
    const QByteArray base = QFile::encodeName(shpPath.chopped(4));
    auto fail = [&](const QString& what) {
        return ExportError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(targets.first()), what));
    };
    // The system's reason where a create or write failed (a full disk shows
    // at the first close, so a file shapelib creates and opens again is
    // already short), else what shapelib could not do.
    auto failWithReason = [&](const QString& what) {
        return fail(shapeWriteError != 0 ? systemErrorText(shapeWriteError) : what);
    };

    writeShapeAndIndex(shpPath, QString(shpPath).replace(shpPath.size() - 4, 4, QStringLiteral(".shx")), ring,
                       progress, fail);
    shapeWriteError = 0;
    bool ok = true;

    // The code page DBFCreate gives.
    DBFHandle dbf = DBFCreateLL(base.constData(), "LDID/87", writeHooks());
    if (!dbf)
        throw failWithReason(QStringLiteral("the attribute table cannot be created"));
    ok = DBFAddField(dbf, "FIRST_FLD", FTString, 40, 0) == 0 && DBFAddField(dbf, "SECOND_FLD", FTString, 40, 0) == 1
         && DBFWriteStringAttribute(dbf, 0, 0, "First") && DBFWriteStringAttribute(dbf, 0, 1, "Polygon");
    DBFClose(dbf);
    if (shapeWriteError != 0 || !ok)
        throw failWithReason(QStringLiteral("the attribute table cannot be written"));

    QFile prjFile(prjPath);
    errno = 0;
    if (!prjFile.open(QIODevice::WriteOnly) || prjFile.write(prjBytes) != prjBytes.size() || !prjFile.flush())
        throw fail(errno != 0 ? systemErrorText(errno) : prjFile.errorString());
    prjFile.close();

    set.commit();
}

namespace {

// The document's placemarks into `kml` (a KmlDocument or a KmlStream).
template <class Kml>
void addPolygonKml(Kml& kml, const PolygonKmlOptions& options, const PolygonRing& ring, PlanePoint2D centroid,
                   const QString& areaText)
{
    const QString yellow = QStringLiteral("ff00ffff");
    const QString vertexStyle = QStringLiteral("vertex");
    if (options.drawPins)
        kml.addSharedStyle(vertexStyle, {.label = KmlLabelStyle{yellow, 0.75},
                                         .icon = KmlIconStyle{.href = options.vertexIcon, .color = yellow}});
    QList<KmlCoordinate> boundary;
    if (options.drawArea)
        boundary.reserve(ring.size());
    for (const PolygonVertex& v : ring) {
        if (options.drawArea)
            boundary.append({v.x, v.y, 0.0});
        if (options.drawPins)
            kml.addPoint({.name = v.name, .coordinate = {v.x, v.y, 0.0}, .styleId = vertexStyle});
    }
    if (options.drawArea)
        kml.addPolygon({.outerBoundary = boundary,
                        .style = {.line = KmlLineStyle{kmlColorFromRgb(options.outlineColour), 4.0},
                                  .poly = KmlPolyStyle{kmlColorFromRgb(options.fillColour, 0x77), true, true}},
                        .altitudeMode = KmlAltitudeMode::ClampToGround,
                        .extrude = true});
    if (options.drawPins)
        kml.addPoint({.name = QStringLiteral("Ground-based Area = ") + areaText,
                      .coordinate = {centroid.x, centroid.y, 0.0},
                      .style = {.label = KmlLabelStyle{yellow, 1.0},
                                .icon = KmlIconStyle{.href = options.centroidIcon, .color = QStringLiteral("ffe6d8ad")}}});
}

} // namespace

KmlDocument polygonKml(const PolygonKmlOptions& options, const PolygonRing& ring, PlanePoint2D centroid,
                       const QString& areaText)
{
    KmlDocument kml;
    addPolygonKml(kml, options, ring, centroid, areaText);
    return kml;
}

void writePolygonKml(const QString& path, const PolygonKmlOptions& options, const PolygonRing& ring,
                     PlanePoint2D centroid, const QString& areaText, const ProgressCallback& progress)
{
    // Positions: a point per vertex and the centroid, and the boundary.
    const qint64 total = (options.drawPins ? ring.size() + 1 : 0) + (options.drawArea ? ring.size() + 1 : 0);
    KmlStream kml(path, QString(), progress, total);
    addPolygonKml(kml, options, ring, centroid, areaText);
    kml.commit();
}

} // namespace qm
