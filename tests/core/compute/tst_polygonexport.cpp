/*
 * Checks the polygon export functions by comparing what they return or leave on disk with fixed
 * texts, with in-memory results and with files made by shapelib itself. Expected values are mostly
 * built by hand for small rings. The circle helpers make rings of thousands of vertices for the
 * cases where output is streamed, cancelled or compared byte for byte. Tests that write files each
 * work in a temporary folder of their own, so they share no state and need no order. Many end by
 * listing that folder, hidden entries included, because a leftover temporary file counts as a
 * failure.
 */
#include "catalogue_fixtures.h"
#include "core/compute/polygonexport.h"
#include "core/compute/polygonworkbook.h"
#include "core/formats/workbookwriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>
#include <shapefil.h>

using namespace qm;

namespace {

// Twice the signed area of a closed ring, counter-clockwise positive.
double doubledSignedArea(const std::vector<double>& x, const std::vector<double>& y)
{
    // Shoelace sum over consecutive pairs, so the ring must repeat its first point at the end or
    // the last edge is missed. A 100 x 50 rectangle run counter-clockwise adds 0 + 5000 + 5000 + 0
    // = 10000. Writing the bound as i + 1 < size also keeps an empty ring from wrapping around the
    // unsigned size.
    double s = 0.0;
    for (size_t i = 0; i + 1 < x.size(); ++i)
        s += x[i] * y[i + 1] - x[i + 1] * y[i];
    return s;
}

QString run(const QString& program, const QStringList& args)
{
    // Only standard output is returned. A program that fails to start gives an empty string, so
    // the callers' searches for expected words fail and no separate error path is needed.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself
// but fills the table of the slot it is named after, which then runs once for each row.
class TestPolygonExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvOfTheRing();
    void exportNames_data();
    void exportNames();
    void projectionText();
    void shapefileReadsBack();
    void failedWriteIsReported();
    void kmlDocument();
    void streamedFilesHoldTheWholeText();
    void cancelledStreamLeavesNoFile_data();
    void cancelledStreamLeavesNoFile();
    void workbookBeyondASheetIsRefusedBeforeWriting();
    void shapefileAsShapelibWritesIt_data();
    void shapefileAsShapelibWritesIt();
};

void TestPolygonExport::csvOfTheRing()
{
    // Each value pins one rule of the number and text format: a whole number keeps ".0", while
    // -0.00001 and 1e16 go to exponent form. A name with a comma or quotes is quoted with its
    // quotes doubled. Every line ends in CR LF, the last one too, and the closing point is written
    // like the others.
    const PolygonRing ring{{100.0, -0.00001, QStringLiteral("P1")},
                           {-12.5, 3.25, QStringLiteral("Lot 4, \"north\"")},
                           {1e16, 0.1, QStringLiteral("P3")},
                           {100.0, -0.00001, QStringLiteral("P1")}};
    QCOMPARE(polygonCsvText(ring), QByteArray("100.0,-1e-05,P1\r\n"
                                              "-12.5,3.25,\"Lot 4, \"\"north\"\"\"\r\n"
                                              "1e+16,0.1,P3\r\n"
                                              "100.0,-1e-05,P1\r\n"));
}

void TestPolygonExport::exportNames_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("files");
    // The formats travel through the data table as int and are cast back to the enum in
    // exportNames().
    const int csv = int(PolygonExportFormat::Csv), xlsx = int(PolygonExportFormat::Excel),
              shp = int(PolygonExportFormat::Shapefile);
    // The order matters, since the lists are compared element by element: .shp, .shx, .dbf, .prj.
    auto four = [](const QString& base) {
        return QStringList{base + QStringLiteral(".shp"), base + QStringLiteral(".shx"), base + QStringLiteral(".dbf"),
                           base + QStringLiteral(".prj")};
    };
    QTest::newRow("csv appended") << csv << QStringLiteral("/d/parcel") << QStringList{QStringLiteral("/d/parcel.csv")};
    QTest::newRow("csv kept") << csv << QStringLiteral("/d/parcel.csv") << QStringList{QStringLiteral("/d/parcel.csv")};
    // The suffix test is case-sensitive, so ".CSV" is not taken as the extension and a second one
    // is added.
    QTest::newRow("csv case counts") << csv << QStringLiteral("/d/parcel.CSV")
                                     << QStringList{QStringLiteral("/d/parcel.CSV.csv")};
    QTest::newRow("xlsx appended") << xlsx << QStringLiteral("/d/parcel")
                                   << QStringList{QStringLiteral("/d/parcel.xlsx")};
    QTest::newRow("shp plain") << shp << QStringLiteral("/d/parcel") << four(QStringLiteral("/d/parcel"));
    QTest::newRow("shp typed") << shp << QStringLiteral("/d/parcel.shp") << four(QStringLiteral("/d/parcel"));
    // For a shapefile the last suffix is dropped whatever it is, so "my.parcel" gives "my.shp".
    // The next two rows set the limits: a dot in a folder name is left alone, and a leading dot
    // belongs to the name rather than starting a suffix.
    QTest::newRow("shp other dot") << shp << QStringLiteral("/d/my.parcel") << four(QStringLiteral("/d/my"));
    QTest::newRow("shp dotted folder") << shp << QStringLiteral("/d.v2/parcel") << four(QStringLiteral("/d.v2/parcel"));
    QTest::newRow("shp leading dot") << shp << QStringLiteral("/d/.parcel") << four(QStringLiteral("/d/.parcel"));
}

void TestPolygonExport::exportNames()
{
    QFETCH(int, format);
    QFETCH(QString, chosen);
    QFETCH(QStringList, files);
    QCOMPARE(polygonExportFiles(PolygonExportFormat(format), chosen), files);
}

void TestPolygonExport::projectionText()
{
    // The centre is passed as text, not as numbers, so its trailing zeros must appear unchanged in
    // the projection text.
    const QString wkt = laeaEsriWkt(QStringLiteral("100.5000000000000"), QStringLiteral("13.7500000000000"));
    QCOMPARE(wkt, QStringLiteral("PROJCS[\"Lambert_Azimuthal_Equal_Area\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_unknown\","
                                 "SPHEROID[\"WGS84\",6378137,298.257223560493]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
                                 "0.017453292519943295]],PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER["
                                 "\"central_meridian\",100.5000000000000],PARAMETER[\"latitude_of_origin\","
                                 "13.7500000000000],PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],"
                                 "UNIT[\"Meter\",1]]"));
}

void TestPolygonExport::shapefileReadsBack()
{
    // A counter-clockwise ring of 100 m x 50 m, as the equal-area ring of a
    // polygon typed anticlockwise comes.
    const PolygonRing ring{{0, 0, QStringLiteral("A")},
                           {100, 0, QStringLiteral("B")},
                           {100, 50, QStringLiteral("C")},
                           {0, 50, QStringLiteral("D")},
                           {0, 0, QStringLiteral("A")}};
    QTemporaryDir dir;
    // The dot is deliberate: the base becomes "my", as in the "shp other dot" row, so the file
    // created next has to use that name to stand in the way.
    const QString chosen = dir.filePath(QStringLiteral("my.parcel"));
    // An existing file is replaced.
    QFile old(dir.filePath(QStringLiteral("my.prj")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    // Closing flushes the three bytes, so a complete older file is on disk when the export has to
    // replace it.
    old.close();
    const QString prj = laeaEsriWkt(QStringLiteral("100.5000000000000"), QStringLiteral("13.7500000000000"));
    writePolygonShapefile(chosen, ring, prj);
    for (const char* ext : {"shp", "shx", "dbf", "prj"})
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("my.") + QLatin1String(ext))));
    // Exactly four entries, with folders and hidden names counted, also shows that nothing
    // temporary stayed behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    QCOMPARE(QString::fromUtf8(qmtest::readFile(dir.filePath(QStringLiteral("my.prj")))), prj);

    SHPHandle shp = SHPOpen(QFile::encodeName(dir.filePath(QStringLiteral("my"))).constData(), "rb");
    QVERIFY(shp);
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    QCOMPARE(count, 1);
    QCOMPARE(type, SHPT_POLYGON);
    SHPObject* shape = SHPReadObject(shp, 0);
    QVERIFY(shape);
    QCOMPARE(shape->nParts, 1);
    QCOMPARE(shape->nVertices, 5);
    // The coordinates are copied out because SHPDestroyObject frees the arrays they come from.
    // Reading five of each relies on the vertex count checked just above.
    std::vector<double> x(shape->padfX, shape->padfX + 5), y(shape->padfY, shape->padfY + 5);
    SHPDestroyObject(shape);
    SHPClose(shp);
    // The outer ring is clockwise, as the format requires, with its area.
    QCOMPARE(doubledSignedArea(x, y), -10000.0);

    // shapelib's own tools read it back.
    if (QStandardPaths::findExecutable(QStringLiteral("shpdump")).isEmpty())
        QSKIP("shpdump is not installed (Debian package shapelib)");
    // The skip comes only after the checks made through the library, so those still count on a
    // machine without the command-line tools.
    const QString shapes = run(QStringLiteral("shpdump"), {dir.filePath(QStringLiteral("my.shp"))});
    QVERIFY2(shapes.contains(QStringLiteral("Shapefile Type: Polygon")) && shapes.contains(QStringLiteral("# of Shapes: 1")),
             qPrintable(shapes));
    const QString table = run(QStringLiteral("dbfdump"), {dir.filePath(QStringLiteral("my.dbf"))});
    QVERIFY2(table.contains(QStringLiteral("FIRST_FLD")) && table.contains(QStringLiteral("SECOND_FLD"))
                 && table.contains(QStringLiteral("First")) && table.contains(QStringLiteral("Polygon")),
             qPrintable(table));
}

void TestPolygonExport::failedWriteIsReported()
{
    QTemporaryDir dir;
    // The parent folders do not exist, so the target cannot be created. The plain file writer and
    // the shapefile writer must both report this as the same exception type.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/parcel"));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, writeFileSafely(missing + QStringLiteral(".csv"), "x"));
    const PolygonRing ring{{0, 0, {}}, {1, 0, {}}, {0, 1, {}}, {0, 0, {}}};
    QVERIFY_THROWS_EXCEPTION(FileWriteError, writePolygonShapefile(missing, ring, QStringLiteral("prj")));
}

void TestPolygonExport::kmlDocument()
{
    const PolygonRing ring{{100.1, 13.1, QStringLiteral("A")},
                           {100.2, 13.1, QStringLiteral("B")},
                           {100.2, 13.2, QStringLiteral("C")},
                           {100.1, 13.1, QStringLiteral("A")}};
    PolygonKmlOptions options;
    options.outlineColour = QStringLiteral("#ffff7f");
    options.fillColour = QStringLiteral("#aa55ff");
    options.vertexIcon = QStringLiteral("/m/ff0000.png");
    options.centroidIcon = QStringLiteral("/m/00ff00.png");
    const QString xml = QString::fromUtf8(polygonKml(options, ring, {100.15, 13.13}, QStringLiteral("1.000 m²")).toXml());
    // KML writes a colour as alpha, blue, green, red, the reverse of #rrggbb. So #ffff7f becomes
    // ff 7f ff ff, and #aa55ff becomes 77 ff 55 aa, the fill having the lower alpha of 77.
    QVERIFY(xml.contains(QStringLiteral("<color>ff7fffff</color>")));
    QVERIFY(xml.contains(QStringLiteral("<color>77ff55aa</color>")));
    // Vertex points (the closing one too), the polygon, the centroid point.
    QCOMPARE(xml.count(QStringLiteral("<Placemark")), 6);
    // "A" names both the first and the closing vertex, so the last match is the end of the vertex
    // points. The comparisons below then prove the order of vertices, polygon, centroid, and a
    // text that is missing (-1) fails them as well.
    const qsizetype lastVertex = xml.lastIndexOf(QStringLiteral("<name>A</name>"));
    const qsizetype polygon = xml.indexOf(QStringLiteral("<Polygon"));
    const qsizetype centroid = xml.indexOf(QStringLiteral("<name>Ground-based Area = 1.000 m²</name>"));
    QVERIFY(lastVertex > 0 && polygon > lastVertex && centroid > polygon);
    QVERIFY(xml.contains(QStringLiteral("ffe6d8ad")));
    // Both switches off: an empty document.
    options.drawPins = options.drawArea = false;
    // Both switches start on: the options above never set them and still gave all six placemarks.
    QCOMPARE(polygonKml(options, ring, {100.15, 13.13}, QString()).placemarkCount(), 0);
}

namespace {

// A ring of `n` distinct vertices around 13.75 N 100.5 E, closed.
PolygonRing circleRing(int n)
{
    PolygonRing ring;
    // The loop runs to n inclusive and takes i % n, so the closing point gets the angle and name
    // of the first: n = 3 gives V0, V1, V2, V0. The ring's size is therefore n + 1, and n must be
    // positive because of the modulo.
    for (int i = 0; i <= n; ++i) {
        // The angle grows with i, so the ring runs counter-clockwise.
        // shapefileAsShapelibWritesIt() depends on that direction.
        const double t = 2.0 * M_PI * (i % n) / n;
        ring.append(PlanePoint{100.5 + 0.01 * std::cos(t), 13.75 + 0.01 * std::sin(t)},
                    QStringView(QStringLiteral("V%1").arg(i % n)));
    }
    return ring;
}

PolygonKmlOptions kmlOptions()
{
    PolygonKmlOptions options;
    options.outlineColour = QStringLiteral("#ffff7f");
    options.fillColour = QStringLiteral("#aa55ff");
    options.vertexIcon = QStringLiteral("/m/ff0000.png");
    options.centroidIcon = QStringLiteral("/m/00ff00.png");
    return options;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty bytes as an empty file, so comparisons
    // need an expected content that is not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The KML and CSV files written as they are made hold, byte for byte, the
// text the whole document gives, over many pieces of the stream; the vertex
// points name one style, written once (each carried a copy of it before).
void TestPolygonExport::streamedFilesHoldTheWholeText()
{
    QTemporaryDir dir;
    const PolygonRing ring = circleRing(30000);
    const PolygonKmlOptions options = kmlOptions();
    const QString kml = dir.filePath(QStringLiteral("ring.kml"));
    // Starting at -1 lets a first report of 0 count as in order.
    qint64 lastDone = -1, lastTotal = 0;
    int reports = 0;
    bool inOrder = true;
    // Returning true lets the writing go on; false is what cancels it. Equal counts in a row are
    // accepted, only a step backwards is not.
    writePolygonKml(kml, options, ring, {100.5, 13.75}, QStringLiteral("1.000 m²"), [&](qint64 done, qint64 total) {
        inOrder = inOrder && done >= lastDone;
        lastDone = done;
        lastTotal = total;
        ++reports;
        return true;
    });
    const QByteArray whole = polygonKml(options, ring, {100.5, 13.75}, QStringLiteral("1.000 m²")).toXml();
    // Guards the test itself: a document too small to be split would pass the comparison without
    // exercising the joins between pieces.
    QVERIFY(whole.size() > (qint64(3) << 20)); // several pieces
    QCOMPARE(fileBytes(kml), whole);
    QVERIFY(reports > 2);
    QVERIFY(inOrder);
    // The ring has 30,001 points with the closing one, so the total is 60,004. The last report may
    // stop short of it but must not pass it.
    QCOMPARE(lastTotal, 2 * (ring.size() + 1));
    QVERIFY(lastDone <= lastTotal);
    const QString xml = QString::fromUtf8(whole);
    QCOMPARE(xml.count(QStringLiteral("<Style id=\"vertex\">")), 1);
    QCOMPARE(xml.count(QStringLiteral("<styleUrl>#vertex</styleUrl>")), ring.size());
    // The closing bracket in the search text leaves out the shared style, which carries an id.
    QCOMPARE(xml.count(QStringLiteral("<Style>")), 2); // the polygon and the centroid
    QCOMPARE(xml.count(QStringLiteral("<Placemark>")), ring.size() + 2);
    // The shared style comes before every placemark.
    QVERIFY(xml.indexOf(QStringLiteral("<Style id=")) < xml.indexOf(QStringLiteral("<Placemark>")));
    // About a third of the earlier size: each placemark carried its own style.
    QVERIFY2(whole.size() / ring.size() < 250, qPrintable(QString::number(whole.size() / ring.size())));

    const QString csv = dir.filePath(QStringLiteral("ring.csv"));
    writePolygonCsv(csv, ring);
    QCOMPARE(fileBytes(csv), polygonCsvText(ring));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestPolygonExport::cancelledStreamLeavesNoFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("stopAt"); // the report that says stop
    QTest::newRow("KML at its start") << QStringLiteral("kml") << 1;
    QTest::newRow("KML half-way") << QStringLiteral("kml") << 3;
    QTest::newRow("CSV at its start") << QStringLiteral("csv") << 1;
    QTest::newRow("CSV half-way") << QStringLiteral("csv") << 3;
}

// A stop ends the writing with CancelledError: an existing file of the name
// stays byte for byte, and no temporary file is left beside it.
void TestPolygonExport::cancelledStreamLeavesNoFile()
{
    QFETCH(QString, format);
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    // The ring must be long enough for both formats to reach a third report, or the half-way rows
    // would finish normally and throw nothing.
    const PolygonRing ring = circleRing(100000);
    const QString path = dir.filePath(QStringLiteral("ring.") + format);
    {
        // The inner scope closes the file, so "keep" is on disk before the writer starts.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("keep") == 4);
    }
    int reports = 0;
    // Reports count from 1. With stopAt 3 the first two calls return true and the third returns
    // false; with 1 the very first call stops the writing.
    const ProgressCallback stop = [&](qint64, qint64) { return ++reports < stopAt; };
    if (format == QLatin1String("kml"))
        QVERIFY_THROWS_EXCEPTION(CancelledError,
                                 writePolygonKml(path, kmlOptions(), ring, {100.5, 13.75}, QString(), stop));
    else
        QVERIFY_THROWS_EXCEPTION(CancelledError, writePolygonCsv(path, ring, stop));
    // Equality also shows that no further report is made once one has said stop.
    QCOMPARE(reports, stopAt);
    QCOMPARE(fileBytes(path), QByteArray("keep"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});
}

// A sheet holds 1,048,576 rows: the ring's rows and the ten of titles, sums,
// heights and areas. One vertex more is refused before anything is written
// (the library refused it at row 1,048,577, after writing for a long time).
void TestPolygonExport::workbookBeyondASheetIsRefusedBeforeWriting()
{
    // 1,048,566 points and ten further rows come to exactly 1,048,576, the largest ring that still
    // fits.
    QCOMPARE(polygonWorkbookRows(1048566), WORKBOOK_MAX_ROWS);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ring.xlsx"));
    PolygonWorkbook book;
    // The points can all be the same, since the refusal depends on their number alone.
    std::vector<PlanePoint> points(1048567, PlanePoint{1.0, 2.0});
    book.laea = PolygonRing().withPoints(std::move(points));
    int progress = 0;
    book.progress = [&](qsizetype, qsizetype) { ++progress; };
    try {
        writePolygonWorkbook(path, book);
        QFAIL("written");
    } catch (const WorkbookRowsError& e) {
        // The exception carries the rows the sheet would need, here 1,048,577, not the number of
        // points.
        QCOMPARE(e.rows(), WORKBOOK_MAX_ROWS + 1);
    }
    QCOMPARE(progress, 0);
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void TestPolygonExport::shapefileAsShapelibWritesIt_data()
{
    QTest::addColumn<bool>("clockwise");
    QTest::newRow("anticlockwise ring, turned") << false;
    QTest::newRow("clockwise ring, as it is") << true;
}

// The shape file and its index, written a piece at a time from the ring
// (shapelib's object held four copies of the coordinates), are byte for
// byte what shapelib writes for the same ring after its rewind; a stop
// leaves no file and no staging folder.
void TestPolygonExport::shapefileAsShapelibWritesIt()
{
    QFETCH(bool, clockwise);
    QTemporaryDir dir;
    PolygonRing ring = circleRing(5000);
    if (clockwise) {
        // Reversing a closed ring leaves it closed, as the same point stands at both ends. Names
        // are of no concern here, because .shp and .shx hold geometry only.
        std::vector<PlanePoint> turned(ring.points().rbegin(), ring.points().rend());
        ring = ring.withPoints(std::move(turned));
    }
    writePolygonShapefile(dir.filePath(QStringLiteral("ours")), ring, QStringLiteral("prj"));

    // shapelib takes x and y as separate arrays, so the points are split before the call.
    std::vector<double> xs, ys;
    for (const PlanePoint& p : ring.points()) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("shapelib")));
    SHPHandle shp = SHPCreate(base.constData(), SHPT_POLYGON);
    QVERIFY(shp);
    SHPObject* shape = SHPCreateSimpleObject(SHPT_POLYGON, int(xs.size()), xs.data(), ys.data(), nullptr);
    // The rewind has to come before the write. It turns the counter-clockwise ring and leaves the
    // clockwise one as it is, which gives the reference for both rows.
    SHPRewindObject(shp, shape);
    // An index of -1 appends, and the return value is the new shape's index, so 0 means the first
    // shape was written.
    QCOMPARE(SHPWriteObject(shp, -1, shape), 0);
    SHPDestroyObject(shape);
    // shapelib brings the file headers up to date on closing, so the files can be compared only
    // after this.
    SHPClose(shp);
    for (const char* ext : {".shp", ".shx"}) {
        const QByteArray ours = fileBytes(dir.filePath(QStringLiteral("ours") + QLatin1String(ext)));
        // Sizes are compared first because a mismatch then prints both numbers, while the byte
        // comparison below can only name the extension.
        QCOMPARE(ours.size(), fileBytes(dir.filePath(QStringLiteral("shapelib") + QLatin1String(ext))).size());
        QVERIFY2(ours == fileBytes(dir.filePath(QStringLiteral("shapelib") + QLatin1String(ext))), ext);
    }

    // Stopped while the points are written (the third report of a ring of
    // 20,000 vertices).
    int reports = 0;
    QVERIFY_THROWS_EXCEPTION(CancelledError,
                             writePolygonShapefile(dir.filePath(QStringLiteral("stopped")), circleRing(20000),
                                                   QStringLiteral("prj"), [&](qint64, qint64) {
                                                       return ++reports < 3;
                                                   }));
    QCOMPARE(reports, 3);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The filter catches any entry with "stopped" in its name. The total of six below also catches
    // a leftover under some other name.
    QCOMPARE(left.filter(QStringLiteral("stopped")), QStringList());
    QCOMPARE(left.size(), 4 + 2); // ours.*, shapelib.shp and .shx
}

// The guiless main creates no GUI application, so the tests run without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPolygonExport)
#include "tst_polygonexport.moc"
