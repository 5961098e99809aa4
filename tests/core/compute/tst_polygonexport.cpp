#include "catalogue_fixtures.h"
#include "core/compute/polygonexport.h"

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
    double s = 0.0;
    for (size_t i = 0; i + 1 < x.size(); ++i)
        s += x[i] * y[i + 1] - x[i + 1] * y[i];
    return s;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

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
};

void TestPolygonExport::csvOfTheRing()
{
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
    const int csv = int(PolygonExportFormat::Csv), xlsx = int(PolygonExportFormat::Excel),
              shp = int(PolygonExportFormat::Shapefile);
    auto four = [](const QString& base) {
        return QStringList{base + QStringLiteral(".shp"), base + QStringLiteral(".shx"), base + QStringLiteral(".dbf"),
                           base + QStringLiteral(".prj")};
    };
    QTest::newRow("csv appended") << csv << QStringLiteral("/d/parcel") << QStringList{QStringLiteral("/d/parcel.csv")};
    QTest::newRow("csv kept") << csv << QStringLiteral("/d/parcel.csv") << QStringList{QStringLiteral("/d/parcel.csv")};
    QTest::newRow("csv case counts") << csv << QStringLiteral("/d/parcel.CSV")
                                     << QStringList{QStringLiteral("/d/parcel.CSV.csv")};
    QTest::newRow("xlsx appended") << xlsx << QStringLiteral("/d/parcel")
                                   << QStringList{QStringLiteral("/d/parcel.xlsx")};
    QTest::newRow("shp plain") << shp << QStringLiteral("/d/parcel") << four(QStringLiteral("/d/parcel"));
    QTest::newRow("shp typed") << shp << QStringLiteral("/d/parcel.shp") << four(QStringLiteral("/d/parcel"));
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
    const QString chosen = dir.filePath(QStringLiteral("my.parcel"));
    // An existing file is replaced.
    QFile old(dir.filePath(QStringLiteral("my.prj")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    const QString prj = laeaEsriWkt(QStringLiteral("100.5000000000000"), QStringLiteral("13.7500000000000"));
    writePolygonShapefile(chosen, ring, prj);
    for (const char* ext : {"shp", "shx", "dbf", "prj"})
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("my.") + QLatin1String(ext))));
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
    std::vector<double> x(shape->padfX, shape->padfX + 5), y(shape->padfY, shape->padfY + 5);
    SHPDestroyObject(shape);
    SHPClose(shp);
    // The outer ring is clockwise, as the format requires, with its area.
    QCOMPARE(doubledSignedArea(x, y), -10000.0);

    // shapelib's own tools read it back.
    if (QStandardPaths::findExecutable(QStringLiteral("shpdump")).isEmpty())
        QSKIP("shpdump is not installed (Debian package shapelib)");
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
    QVERIFY(xml.contains(QStringLiteral("<color>ff7fffff</color>")));
    QVERIFY(xml.contains(QStringLiteral("<color>77ff55aa</color>")));
    // Vertex points (the closing one too), the polygon, the centroid point.
    QCOMPARE(xml.count(QStringLiteral("<Placemark")), 6);
    const qsizetype lastVertex = xml.lastIndexOf(QStringLiteral("<name>A</name>"));
    const qsizetype polygon = xml.indexOf(QStringLiteral("<Polygon"));
    const qsizetype centroid = xml.indexOf(QStringLiteral("<name>Ground-based Area = 1.000 m²</name>"));
    QVERIFY(lastVertex > 0 && polygon > lastVertex && centroid > polygon);
    QVERIFY(xml.contains(QStringLiteral("ffe6d8ad")));
    // Both switches off: an empty document.
    options.drawPins = options.drawArea = false;
    QCOMPARE(polygonKml(options, ring, {100.15, 13.13}, QString()).placemarkCount(), 0);
}

QTEST_GUILESS_MAIN(TestPolygonExport)
#include "tst_polygonexport.moc"
