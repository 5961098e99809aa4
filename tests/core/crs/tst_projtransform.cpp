// Grid to geographic with the round-trip check: valid grid points give
// PROJ's own result (cs2cs), impossible ones are refused with a message that
// names the grid point, and UTM northings are held to the zone's range. The
// review of the datum operation: words for a ballpark offset and for a more
// accurate operation passed over for a missing grid, point by point.

#include "core/crs/epsgcodes.h"
#include "core/crs/geoid.h"
#include "core/crs/projdefs.h"
#include "core/crs/projtransform.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qm;

namespace {

const QString LCC = QStringLiteral("+proj=lcc +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=0 +ellps=GRS80 +units=m +no_defs");
const QString LCC_GEO = QStringLiteral("+proj=longlat +ellps=GRS80 +no_defs");

ProjObject system(const QString& text)
{
    bool isCode = false;
    const qint64 code = text.toLongLong(&isCode);
    return isCode ? ProjObject::fromEpsg(code) : ProjObject::fromDefinition(text);
}

} // namespace

class TestProjTransform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validGridPoints_data();
    void validGridPoints();
    void impossibleGridPoints_data();
    void impossibleGridPoints();
    void utmNorthingRanges();
    void inverseUndoesForward();
    // The "Error" box of every tool shows the failure text: it must name the
    // point that failed, in the terms of the system it came from.
    void failureNamesThePoint_data();
    void failureNamesThePoint();
    void goodPointPasses();
    void hotineVariantBFromA_data();
    void hotineVariantBFromA();
    void datumReview_data();
    void datumReview();
    void reviewFollowsEachPoint();
    void notesOfARun();
};

void TestProjTransform::validGridPoints_data()
{
    // Reference longitude and latitude:
    //   echo "E N" | cs2cs <grid> <geographic> -f %.10f  (printed lat lon)
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("geographic");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::addColumn<bool>("southern");
    QTest::addColumn<bool>("utm");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::newRow("UTM 47N, far east of the zone") << "32647" << "4326" << 3000000.0 << 5000000.0 << false << true
                                                  << 128.6540118930 << 41.1281879726;
    QTest::newRow("UTM 47N, northing at the top of the range")
        << "32647" << "4326" << 500000.0 << 9600000.0 << false << true << 99.0 << 86.4355341038;
    QTest::newRow("UTM 47S, northing at the foot of the range")
        << "32747" << "4326" << 500000.0 << 900000.0 << true << true << 99.0 << -81.9567402379;
    QTest::newRow("US survey feet") << "2227" << "4269" << 6000000.0 << 2000000.0 << false << false
                                    << -122.4355728418 << 37.4716177058;
    QTest::newRow("definition text") << LCC << LCC_GEO << 100000.0 << -1000000.0 << false << false
                                     << 1.1280356375 << 35.7171384846;
}

void TestProjTransform::validGridPoints()
{
    QFETCH(QString, grid);
    QFETCH(QString, geographic);
    QFETCH(double, easting);
    QFETCH(double, northing);
    QFETCH(bool, southern);
    QFETCH(bool, utm);
    QFETCH(double, lon);
    QFETCH(double, lat);
    const auto range = utm ? std::optional(utmNorthingRange(southern)) : std::nullopt;
    const PlanePoint2D p = gridToGeographicChecked(system(grid), system(geographic), easting, northing, range);
    QVERIFY2(std::abs(p.x - lon) < 1e-9, qPrintable(QString::number(p.x, 'f', 12)));
    QVERIFY2(std::abs(p.y - lat) < 1e-9, qPrintable(QString::number(p.y, 'f', 12)));
}

void TestProjTransform::impossibleGridPoints_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("geographic");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::addColumn<bool>("utm");
    QTest::addColumn<bool>("southern");
    QTest::addColumn<QString>("named");
    // PROJ's inverse gives 18.4N 99E for this one; the way back lands at
    // N 2035056 (cs2cs both ways).
    QTest::newRow("northing of ten million km, no range") << "32647" << "4326" << 500000.0 << 9999999999.0 << false
                                                           << false << "E 500000.000, N 9999999999.000";
    QTest::newRow("northing of ten million km, UTM range")
        << "32647" << "4326" << 500000.0 << 9999999999.0 << true << false << "9999999999.000";
    // Beyond the pole PROJ converts both ways, but no UTM point lies there.
    QTest::newRow("UTM north, just above the range") << "32647" << "4326" << 500000.0 << 9600000.001 << true
                                                      << false << "9600000.001";
    QTest::newRow("UTM north, just below the range") << "32647" << "4326" << 500000.0 << -9100000.001 << true
                                                      << false << "-9100000.001";
    QTest::newRow("UTM south, just below the range") << "32747" << "4326" << 500000.0 << 899999.999 << true
                                                      << true << "899999.999";
    QTest::newRow("UTM south, just above the range") << "32747" << "4326" << 500000.0 << 19600000.001 << true
                                                      << true << "19600000.001";
    QTest::newRow("easting PROJ cannot invert") << "32647" << "4326" << 2.0e7 << 0.0 << true << false
                                                << "E 20000000.000, N 0.000";
    // Above the cone's apex: the inverse gives a longitude of -108.5 degrees,
    // which projects to (-13581113, 3121052).
    QTest::newRow("Lambert, behind the cone's gap") << LCC << LCC_GEO << 0.0 << 2.0e7 << false << false
                                                    << "E 0.000, N 20000000.000";
    QTest::newRow("not a number") << "32647" << "4326" << std::nan("") << 0.0 << false << false << "";
}

void TestProjTransform::impossibleGridPoints()
{
    QFETCH(QString, grid);
    QFETCH(QString, geographic);
    QFETCH(double, easting);
    QFETCH(double, northing);
    QFETCH(bool, utm);
    QFETCH(bool, southern);
    QFETCH(QString, named);
    const auto range = utm ? std::optional(utmNorthingRange(southern)) : std::nullopt;
    const CheckedGridToGeographic converter(system(grid), system(geographic), range);
    try {
        const PlanePoint2D p = converter.toGeographic(easting, northing);
        QFAIL(qPrintable(QStringLiteral("accepted as %1 %2").arg(p.x).arg(p.y)));
    } catch (const ProjError& e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
}

void TestProjTransform::utmNorthingRanges()
{
    QCOMPARE(utmNorthingRange(false).min, -9100000.0);
    QCOMPARE(utmNorthingRange(false).max, 9600000.0);
    QCOMPARE(utmNorthingRange(true).min, 900000.0);
    QCOMPARE(utmNorthingRange(true).max, 19600000.0);
}

void TestProjTransform::inverseUndoesForward()
{
    // echo "13.7563 100.5018" | cs2cs EPSG:4326 EPSG:32647 -f %.4f
    const CheckedTransformer t(ProjObject::fromEpsg(4326), ProjObject::fromEpsg(32647));
    const PlanePoint2D grid = t.forward(100.5018, 13.7563);
    QVERIFY(std::abs(grid.x - 662366.5978) < 1e-3);
    QVERIFY(std::abs(grid.y - 1521280.6551) < 1e-3);
    const PlanePoint2D back = t.inverse(grid.x, grid.y);
    QVERIFY(std::abs(back.x - 100.5018) < 1e-10);
    QVERIFY(std::abs(back.y - 13.7563) < 1e-10);
    QVERIFY_THROWS_EXCEPTION(ProjError, t.inverse(2.0e7, 0.0));
}

void TestProjTransform::failureNamesThePoint_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("words");
    const int utm47n = utmZoneCode(47, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Beyond the projection's range: the words of every such point, without
    // PROJ's reason.
    QTest::newRow("grid far outside") << utm47n << WGS84_GEOGRAPHIC_CODE << 1e10 << 1000.0
                                      << "The grid point E 10000000000.000, N 1000.000 has no geographic position: "
                                         "it lies beyond the range of the projection.";
    QTest::newRow("grid with decimals") << utm47n << WGS84_GEOGRAPHIC_CODE << -2.5e9 << 1234567.125
                                        << "The grid point E -2500000000.000, N 1234567.125 has no geographic "
                                           "position: it lies beyond the range of the projection.";
    // Any other failure in the program's words, never PROJ's.
    QTest::newRow("latitude beyond the pole") << WGS84_GEOGRAPHIC_CODE << utm47n << 99.0 << 95.5
                                              << "Cannot transform longitude 99, latitude 95.5: The coordinates are "
                                                 "not valid in the source system.";
    QTest::newRow("not a number") << utm47n << WGS84_GEOGRAPHIC_CODE << nan << 1000.0
                                  << "Cannot transform E nan, N 1000: The coordinates are not finite numbers.";
    QTest::newRow("infinite latitude") << WGS84_GEOGRAPHIC_CODE << utm47n << 99.0 << -inf
                                       << "Cannot transform longitude 99, latitude -inf: The coordinates are not "
                                          "finite numbers.";
}

void TestProjTransform::failureNamesThePoint()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, words);
    const CheckedTransformer op(ProjObject::fromEpsg(source), ProjObject::fromEpsg(target));
    try {
        op.forward(x, y);
        QFAIL("the point was transformed");
    } catch (const ProjError& e) {
        QCOMPARE(e.message(), words);
    }
}

void TestProjTransform::goodPointPasses()
{
    // echo "13 99" | cs2cs -f %.4f EPSG:4326 EPSG:32647 gives 500000.0000 1437135.7222.
    const PlanePoint2D p = transformChecked(ProjObject::fromEpsg(WGS84_GEOGRAPHIC_CODE),
                                            ProjObject::fromEpsg(utmZoneCode(47, 1)), 99.0, 13.0);
    QVERIFY(std::abs(p.x - 500000.0) < 0.001);
    QVERIFY(std::abs(p.y - 1437135.7222) < 0.001);
}

void TestProjTransform::hotineVariantBFromA_data()
{
    // E="+a=6378137.000000 +b=6356752.314245", A = the variant A of the row:
    //   "+proj=omerc +lat_0=.. +lonc=.. +alpha=.. +gamma=.. +k=.. +x_0=FE +y_0=FN +no_uoff $E"
    //   centre:  echo "lonc latc" | cs2cs -f %.9f +proj=longlat $E +to $A
    //   point:   echo "lon lat" | cs2cs -f %.9f +proj=longlat $E +to $A
    QTest::addColumn<QList<double>>("variantA"); // FE, FN, latc, lonc, azimuth, skew, kc
    QTest::addColumn<double>("ec");
    QTest::addColumn<double>("nc");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    QTest::newRow("14N 100.5E, azimuth and skew 45") << QList<double>{100000, 50000, 14, 100.5, 45, 45, 1.00001}
                                                     << 1619893.738691692 << 1569893.738691692 << 100.516 << 14.016
                                                     << 1621622.180209202 << 1571664.044631529;
    QTest::newRow("southern, skew other than azimuth") << QList<double>{1000, 2000, -20, 30, 40, 35, 0.9996}
                                                       << -1612663.946118455 << -2302550.948200687 << 30.3 << -20.2
                                                       << -1579509.805026163 << -2321895.509209670;
    // Due west and due east PROJ's omerc is not the exact projection here
    // (its seam runs through the first centre, and rounding in its
    // longitude of natural origin shifts both grids by decimetres): the
    // centre and the point are the exact projection's, the Guidance Note's
    // variant A formulas in 50 digits (the functions constants() and grid()
    // of tests/data/obliquemercator/make_reference.py, with FE, FN added),
    // and the variant B LDP computes them from its closed form.
    QTest::newRow("azimuth -90, PROJ's seam") << QList<double>{1000, 2000, 14, 100.5, -90, -90, 1.00001}
                                              << -9988176.763146058 << 2000.0 << 100.8 << 14.2
                                              << -9955794.279992129 << 24148.816721548;
    QTest::newRow("azimuth 90, PROJ's value at the centre")
        << QList<double>{1000, 2000, 13.5, 100.5, 90, 30, 1.00002} << 4995503.548545615 << 8652733.904664055 << 100.73
        << 13.62 << 4996439.974785375 << 8680932.198594790;
}

void TestProjTransform::hotineVariantBFromA()
{
    QFETCH(QList<double>, variantA);
    QFETCH(double, ec);
    QFETCH(double, nc);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(double, e);
    QFETCH(double, n);
    const EllipsoidParameters wgs84{6378137.0, 6356752.314245, 0.0, 0.0, 0.0};
    QList<QVariant> values;
    for (double v : variantA)
        values << v;
    const ProjectionParameters b = qm::hotineVariantBFromA(wgs84, ProjectionParameters(values));
    QCOMPARE(b.size(), 7);
    // The centre, azimuth, skew and scale factor stay; Ec and Nc are the
    // centre's variant A coordinates.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(b.number(i), variantA.at(i + 2));
    QVERIFY2(std::abs(b.number(5) - ec) < 1e-6 && std::abs(b.number(6) - nc) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(b.number(5), 0, 'f', 9).arg(b.number(6), 0, 'f', 9)));
    // Variant B with them places a point where variant A does (within the
    // 5 decimals a definition writes).
    const ProjObject geographic =
        ProjObject::fromDefinition(QStringLiteral("+proj=longlat +a=6378137.000000 +b=6356752.314245 +no_defs"));
    const LDPGrid grid = createLDPGrid(9815, wgs84, b);
    const PlanePoint2D p = grid.closedForm ? *grid.closedForm->toGrid({lon, lat})
                                           : transformChecked(geographic, grid.definition, lon, lat);
    QVERIFY2(std::abs(p.x - e) < 1e-5 && std::abs(p.y - n) < 1e-5,
             qPrintable(QStringLiteral("%1 %2").arg(p.x, 0, 'f', 9).arg(p.y, 0, 'f', 9)));
}

void TestProjTransform::datumReview_data()
{
    // The operations PROJ takes (projinfo -s EPSG:<s> -t EPSG:<t>
    // --spatial-test intersects --grid-check discard_missing, on the build's
    // share/proj).
    QTest::addColumn<qint64>("source");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<QStringList>("words"); // fragments; none: no words
    QTest::newRow("Xian 1980 to WGS 84: ballpark offset")
        << qint64(4610) << qint64(4326) << 116.4 << 39.9
        << QStringList{"PROJ knows no transformation from Xian 1980 to World Geodetic System 1984", "ballpark",
                       "accuracy unknown; the shift between the two datums is left out."};
    QTest::newRow("NAD27 to NAD83, Kansas: NADCON missing")
        << qint64(4267) << qint64(4269) << -98.0 << 39.0
        << QStringList{"The datum change by NAD27 to WGS 84 (6) + Inverse of NAD83 to WGS 84 (1) has an accuracy of "
                       "11 m: the more accurate NAD27 to NAD83 (1), for United States (USA) - CONUS including EEZ, "
                       "accuracy 0.15 m, needs us_noaa_conus.tif, which is not in "};
    // Toronto, Windsor and Vancouver lie in the boxes of the Canadian and
    // the conterminous US operations: both are named, the Canadian one
    // first (the most accurate of Canada, its area short); a point in the
    // United States outside Canada's box is told of the US grid alone.
    QTest::newRow("NAD27 to NAD83, Toronto") << qint64(4267) << qint64(4269) << -79.38 << 43.65
        << QStringList{"The datum change by NAD27 to WGS 84 (12) + Inverse of NAD83 to WGS 84 (1) has an accuracy of "
                       "13 m: the more accurate ",
                       "NAD27 to NAD83 (4) for Canada - onshore (1.5 m, ca_nrc_ntv2_0.tif)",
                       "NAD27 to NAD83 (1) for United States (USA) - CONUS including EEZ (0.15 m, us_noaa_conus.tif)",
                       ", whichever area holds the point; neither grid is in "};
    QTest::newRow("NAD27 to NAD83, Windsor") << qint64(4267) << qint64(4269) << -83.03 << 42.30
        << QStringList{"NAD27 to NAD83 (4) for Canada - onshore (1.5 m, ca_nrc_ntv2_0.tif)"};
    QTest::newRow("NAD27 to NAD83, Vancouver") << qint64(4267) << qint64(4269) << -123.12 << 49.28
        << QStringList{"NAD27 to NAD83 (4) for Canada - onshore (1.5 m, ca_nrc_ntv2_0.tif)"};
    QTest::newRow("NAD27 to NAD83, Denver") << qint64(4267) << qint64(4269) << -104.99 << 39.74
        << QStringList{"NAD27 to NAD83 (1), for United States (USA) - CONUS including EEZ, accuracy 0.15 m, needs "
                       "us_noaa_conus.tif, which is not in "};
    QTest::newRow("NAD27 to NAD83, Alaska: its own grid missing")
        << qint64(4267) << qint64(4269) << -150.0 << 61.2 << QStringList{"0.5 m", "us_noaa_alaska.tif"};
    QTest::newRow("ED50 to WGS 84, France: a Helmert of known accuracy")
        << qint64(4230) << qint64(4326) << 5.0 << 48.0 << QStringList();
    QTest::newRow("ED50 to WGS 84, Madrid: the Spanish grid missing")
        << qint64(4230) << qint64(4326) << -3.7 << 40.4
        << QStringList{"The datum change by ED50 to WGS 84 (28) has an accuracy of 1.5 m", "ED50 to WGS 84 (41), for Spain", "accuracy 1 m",
                       "es_ign_SPED2ETV2.tif"};
    // A regional grid's words name its area, as PROJ gives it: inside its
    // bounding box PROJ offers it, also where the point lies outside the
    // area itself (Wurzburg, in Bayern, inside the boxes of
    // Baden-Wurttemberg and Hessen); outside every box nothing is said.
    QTest::newRow("DHDN to ETRS89, Frankfurt: the grid of Hessen missing")
        << qint64(4314) << qint64(4258) << 8.68 << 50.11
        << QStringList{"The datum change by DHDN to ETRS89 (8) has an accuracy of 0.9 m: the more accurate DHDN to "
                       "ETRS89 (11), for Germany - Hessen, accuracy 0.1 m, needs HeTa2010.gsb, which is not in "};
    QTest::newRow("DHDN to ETRS89, Wurzburg: a regional grid named with its area")
        << qint64(4314) << qint64(4258) << 9.93 << 49.79
        << QStringList{"the more accurate DHDN to ETRS89 (", "), for Germany - "};
    QTest::newRow("DHDN to ETRS89, Munich: outside every regional grid's box")
        << qint64(4314) << qint64(4258) << 11.58 << 48.14 << QStringList();
    QTest::newRow("NTF to RGF93 in France: the grid is there") << qint64(4275) << qint64(4171) << 1.44 << 43.6
                                                                << QStringList();
    QTest::newRow("NZGD49 to NZGD2000: the grid is there") << qint64(4272) << qint64(4167) << 174.76 << -36.85
                                                            << QStringList();
    QTest::newRow("CH1903 to CH1903+: the grid is there") << qint64(4149) << qint64(4150) << 7.44 << 46.95
                                                           << QStringList();
    QTest::newRow("UTM to its own datum: a conversion") << qint64(32633) << qint64(4326) << 500000.0 << 5000000.0
                                                         << QStringList();
}

void TestProjTransform::datumReview()
{
    QFETCH(qint64, source);
    QFETCH(qint64, target);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(QStringList, words);
    const CheckedTransformer reviewed(ProjObject::fromEpsg(source), ProjObject::fromEpsg(target), DatumReview::On);
    QString note = QStringLiteral("left over");
    const PlanePoint2D p = reviewed.forward(lon, lat, &note);
    for (const QString& w : words)
        QVERIFY2(note.contains(w), qPrintable(note));
    // Short: no list of states or provinces, no projection steps, about
    // 300 characters besides the data folder.
    for (const char* listed : {"Alabama", "Alberta", "Ontario", "Baden-Wurtemberg, Bayern", "zone"})
        QVERIFY2(!note.contains(QLatin1String(listed)), qPrintable(note));
    QVERIFY2(note.size() - projDataFolder().size() <= 340, qPrintable(note));
    // No size the review does not know is claimed (a relabelling between
    // frames on one ellipsoid is centimetres to metres off).
    QVERIFY2(!note.contains(QStringLiteral("metres from")), qPrintable(note));
    if (words.isEmpty())
        QVERIFY2(note.isEmpty(), qPrintable(note));
    // The review changes nothing in the result, and a transformer made
    // without it says nothing.
    const CheckedTransformer plain(ProjObject::fromEpsg(source), ProjObject::fromEpsg(target));
    QString none = QStringLiteral("left over");
    const PlanePoint2D q = plain.forward(lon, lat, &none);
    QCOMPARE(none, QString());
    QCOMPARE(p.x, q.x);
    QCOMPARE(p.y, q.y);
}

void TestProjTransform::reviewFollowsEachPoint()
{
    // One transformer, points on both sides of the area of NTF's grid: PROJ
    // takes the grid in France and a ballpark offset far outside it, and the
    // words come and go with the point (whatever point came before).
    const CheckedTransformer t(ProjObject::fromEpsg(4275), ProjObject::fromEpsg(4171), DatumReview::On);
    const struct {
        double lon, lat;
        bool words;
    } points[] = {{1.44, 43.6, false}, {20.0, 0.0, true}, {7.75, 48.58, false}, {20.0, 0.0, true}, {-60.0, -30.0, true},
                  {2.35, 48.85, false}};
    for (const auto& pt : points) {
        QString note;
        t.forward(pt.lon, pt.lat, &note);
        QVERIFY2(note.isEmpty() != pt.words, qPrintable(QStringLiteral("%1 %2: %3").arg(pt.lon).arg(pt.lat).arg(note)));
        if (pt.words)
            QVERIFY2(note.contains(QStringLiteral("Nouvelle Triangulation Francaise")) && note.contains(u"ballpark"),
                     qPrintable(note));
    }
}

void TestProjTransform::notesOfARun()
{
    OperationNotes notes;
    QVERIFY(notes.isEmpty());
    QCOMPARE(notes.message(), QString());
    notes.add(QString(), 1);
    QVERIFY(notes.isEmpty());
    notes.add(QStringLiteral("A."), 2);
    notes.add(QStringLiteral("B."), 3);
    notes.add(QStringLiteral("A."), 5);
    notes.add(QStringLiteral("A."), 9);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.message(), QStringLiteral("3 rows, the first row 2: A.\n\nRow 3: B."));
}

QTEST_GUILESS_MAIN(TestProjTransform)
#include "tst_projtransform.moc"
