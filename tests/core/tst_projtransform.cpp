// Grid to geographic with the round-trip check: valid grid points give
// PROJ's own result (cs2cs), impossible ones are refused with a message that
// names the grid point, and UTM northings are held to the zone's range.

#include "core/projtransform.h"

#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

// Puts grid points through PROJ and back, comparing the results with cs2cs reference values or
// expecting a ProjError whose message contains a given text. Two data tables drive the tests.
// Their rows name the systems as text, which system() turns into a ProjObject, and a flag decides
// whether a UTM northing range goes along with the conversion. The last two tests check the range
// limits themselves and a forward and inverse pair. No state passes from one test to another.
const QString LCC = QStringLiteral("+proj=lcc +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=0 +ellps=GRS80 +units=m +no_defs");
// Same ellipsoid as the grid above, so this pair exercises the projection alone.
const QString LCC_GEO = QStringLiteral("+proj=longlat +ellps=GRS80 +no_defs");

// toLongLong() accepts the text only when the whole of it is a number: "32647" becomes an EPSG
// code, while "+proj=lcc ..." fails to parse and is taken as a definition.
ProjObject system(const QString& text)
{
    bool isCode = false;
    const qint64 code = text.toLongLong(&isCode);
    return isCode ? ProjObject::fromEpsg(code) : ProjObject::fromDefinition(text);
}

} // namespace

// Qt Test does not run a slot ending in _data as a test. It calls it to fill the table for the
// slot of the same name, which then runs once per row.
class TestProjTransform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validGridPoints_data();
    void validGridPoints();
    void impossibleGridPoints_data();
    void impossibleGridPoints();
    void utmNorthingRanges();
    void inverseUndoesForward();
};

void TestProjTransform::validGridPoints_data()
{
    // Reference longitude and latitude:
    //   echo "E N" | cs2cs <grid> <geographic> -f %.10f  (printed lat lon)
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("geographic");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    // southern comes before utm here but after it in the table of impossible points. Both are
    // bool, so values given in the wrong order would go unnoticed by compiler and Qt Test alike.
    QTest::addColumn<bool>("southern");
    QTest::addColumn<bool>("utm");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    // 2500 km east of the central meridian, whose easting is 500000; the longitude lies almost 30
    // degrees from the zone's 99.
    QTest::newRow("UTM 47N, far east of the zone") << "32647" << "4326" << 3000000.0 << 5000000.0 << false << true
                                                  << 128.6540118930 << 41.1281879726;
    // Easting 500000 is the central meridian, hence exactly 99 degrees. The northing equals the
    // maximum, so the limit itself has to be accepted.
    QTest::newRow("UTM 47N, northing at the top of the range")
        << "32647" << "4326" << 500000.0 << 9600000.0 << false << true << 99.0 << 86.4355341038;
    // With the southern false northing of 10000000 this point is 9100000 m south of the equator.
    // The southern flag has to agree with the 327xx code, or the wrong range is applied.
    QTest::newRow("UTM 47S, northing at the foot of the range")
        << "32747" << "4326" << 500000.0 << 900000.0 << true << true << 99.0 << -81.9567402379;
    // Easting and northing go in as feet, the grid's own unit.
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
    // An empty optional converts without a northing range, as the systems that are not UTM need.
    const auto range = utm ? std::optional(utmNorthingRange(southern)) : std::nullopt;
    const PlanePoint2D p = gridToGeographicChecked(system(grid), system(geographic), easting, northing, range);
    // x is the longitude and y the latitude, the reverse of what cs2cs prints. 1e-9 degrees is
    // about 0.1 mm on the ground and well above the rounding of the ten-decimal references.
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
    // One millimetre outside the limit, the smallest step that the three decimals in the message
    // can show.
    QTest::newRow("UTM north, just below the range") << "32647" << "4326" << 500000.0 << -9100000.001 << true
                                                      << false << "-9100000.001";
    // The table of valid points accepts 900000 itself, so the two rows together pin this limit to
    // the millimetre.
    QTest::newRow("UTM south, just below the range") << "32747" << "4326" << 500000.0 << 899999.999 << true
                                                      << true << "899999.999";
    QTest::newRow("UTM south, just above the range") << "32747" << "4326" << 500000.0 << 19600000.001 << true
                                                      << true << "19600000.001";
    // Northing 0 lies inside the range, so the refusal has to come from the conversion.
    QTest::newRow("easting PROJ cannot invert") << "32647" << "4326" << 2.0e7 << 0.0 << true << false
                                                << "E 20000000.000, N 0.000";
    // Above the cone's apex: the inverse gives a longitude of -108.5 degrees,
    // which projects to (-13581113, 3121052).
    QTest::newRow("Lambert, behind the cone's gap") << LCC << LCC_GEO << 0.0 << 2.0e7 << false << false
                                                    << "E 0.000, N 20000000.000";
    // Ordered comparisons with NaN are false, so a plain limit check would not catch it.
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
    // Built outside the try block, so that an error in creating the systems is not mistaken for
    // the refusal of the point.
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
    // The northern limits moved by the false northing: -9100000 + 10000000 = 900000 and 9600000 +
    // 10000000 = 19600000.
    QCOMPARE(utmNorthingRange(true).min, 900000.0);
    QCOMPARE(utmNorthingRange(true).max, 19600000.0);
}

void TestProjTransform::inverseUndoesForward()
{
    // echo "13.7563 100.5018" | cs2cs EPSG:4326 EPSG:32647 -f %.4f
    const CheckedTransformer t(ProjObject::fromEpsg(4326), ProjObject::fromEpsg(32647));
    // Longitude goes first, although EPSG:4326 and the cs2cs input above put latitude first.
    const PlanePoint2D grid = t.forward(100.5018, 13.7563);
    QVERIFY(std::abs(grid.x - 662366.5978) < 1e-3);
    QVERIFY(std::abs(grid.y - 1521280.6551) < 1e-3);
    // Takes the unrounded result of forward(), so the way back can be held to 1e-10 degrees, far
    // closer than the four-decimal reference would allow.
    const PlanePoint2D back = t.inverse(grid.x, grid.y);
    QVERIFY(std::abs(back.x - 100.5018) < 1e-10);
    QVERIFY(std::abs(back.y - 13.7563) < 1e-10);
    QVERIFY_THROWS_EXCEPTION(ProjError, t.inverse(2.0e7, 0.0));
}

QTEST_GUILESS_MAIN(TestProjTransform)
#include "tst_projtransform.moc"
