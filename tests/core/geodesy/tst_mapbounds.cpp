/*
 * Checks how two points become a map box, how a box becomes a zoom level, and a few lookups beside
 * them for UTM zones and marker image names. Two routes to a zoom are covered: setBounds() with
 * getBoundsZoomLevel() for a given view size, and lineBounds() with mapZoomLevel(). They part ways
 * at the poles and for lines along one parallel or meridian, so expected values from one route do
 * not carry over to the other. Bad numbers must end in ComputationError and bad marker indexes in
 * LookupError.
 */
#include "core/base/errors.h"
#include "core/geodesy/mapbounds.h"

#include <QtTest>
#include <limits>

// The tools' map view.
static const qm::MapDimensions VIEW{768, 1200};

class TestMapBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setBoundsOrdersSides_data();
    void setBoundsOrdersSides();
    void zoomFromTwoPoints_data();
    void zoomFromTwoPoints();
    void zoomFromBounds_data();
    void zoomFromBounds();
    void noZoom_data();
    void noZoom();
    void lineBoxAndZoom_data();
    void lineBoxAndZoom();
    void lineZoomNotFinite();
    void pageZoom_data();
    void pageZoom();
    void utmZone_data();
    void utmZone();
    void utmZoneNotFinite();
    void markerName();
    void markerNameRules_data();
    void markerNameRules();
    void markerIndexOutsideList();
};

// The same two corners are given in four orders and must give one box, with left <= right and
// bottom <= top.
void TestMapBounds::setBoundsOrdersSides_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("long1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("long2");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::newRow("north-east") << 13.0 << 100.0 << 14.0 << 101.0 << 100.0 << 101.0 << 14.0 << 13.0;
    QTest::newRow("north-west") << 13.0 << 101.0 << 14.0 << 100.0 << 100.0 << 101.0 << 14.0 << 13.0;
    QTest::newRow("south-west") << 14.0 << 101.0 << 13.0 << 100.0 << 100.0 << 101.0 << 14.0 << 13.0;
    QTest::newRow("south-east") << 14.0 << 100.0 << 13.0 << 101.0 << 100.0 << 101.0 << 14.0 << 13.0;
    // No wrap at the 180° meridian: the box spans from the smaller longitude.
    QTest::newRow("sydney-new york") << -33.9 << 151.2 << 40.7 << -74.0 << -74.0 << 151.2 << 40.7 << -33.9;
    // One parallel or one meridian: a box of zero height or width.
    QTest::newRow("one parallel") << 13.0 << 101.0 << 13.0 << 100.0 << 100.0 << 101.0 << 13.0 << 13.0;
    QTest::newRow("one meridian") << 14.0 << 100.0 << 13.0 << 100.0 << 100.0 << 100.0 << 14.0 << 13.0;
}

void TestMapBounds::setBoundsOrdersSides()
{
    QFETCH(double, lat1);
    QFETCH(double, long1);
    QFETCH(double, lat2);
    QFETCH(double, long2);
    const qm::MapBounds b = qm::setBounds(lat1, long1, lat2, long2);
    QTEST(b.left, "left");
    QTEST(b.right, "right");
    QTEST(b.top, "top");
    QTEST(b.bottom, "bottom");
}

// The zoom is the smaller of the two axis zooms, rounded down. For one degree the width gives
// log2(1200 / 256 * 360) = 10.7 and the height about 10.04, hence 10.
void TestMapBounds::zoomFromTwoPoints_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("long1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("long2");
    QTest::addColumn<int>("zoom");
    QTest::newRow("one degree") << 13.0 << 100.0 << 14.0 << 101.0 << 10;
    QTest::newRow("a hundredth of a degree") << 13.7 << 100.5 << 13.71 << 100.51 << 16;
    QTest::newRow("whole world") << -85.0 << -180.0 << 85.0 << 180.0 << 1;
    // The formula alone would give about 23 for so small a box.
    QTest::newRow("limited by ZOOM_MAX") << 0.0 << 0.0 << 0.0001 << 0.0001 << 21;
    // The latitude is cut at the map edge before the height is measured: 10° up to the edge is
    // about 0.47 of the map, and log2(3 / 0.47) = 2.67.
    QTest::newRow("beyond 85.05 degrees") << 10.0 << 0.0 << 89.9 << 10.0 << 2;
    // The box spans 225.2° of longitude the long way round, and that width decides: log2(4.6875 *
    // 360 / 225.2) = 2.9.
    QTest::newRow("sydney-new york") << -33.9 << 151.2 << 40.7 << -74.0 << 2;
    // A line on one parallel or meridian takes its zoom from the other axis
    // (1200 / 256 * 360 and 768 / 256 / (1.0285° / 360) in log2: 10.7, 10.0).
    QTest::newRow("one parallel") << 13.0 << 100.0 << 13.0 << 101.0 << 10;
    QTest::newRow("one meridian") << 13.0 << 100.0 << 14.0 << 100.0 << 10;
    QTest::newRow("one parallel, ten degrees") << 60.0 << 0.0 << 60.0 << 10.0 << 7;
    // With no extent on either axis there is nothing to divide by, so the upper limit is the
    // answer.
    QTest::newRow("one point") << 13.0 << 100.0 << 13.0 << 100.0 << qm::ZOOM_MAX;
    // A pole is accepted here because the box has no height and only the width counts; noZoom_data
    // has the pole in a box with height, which is refused.
    QTest::newRow("on the pole parallel") << 90.0 << 0.0 << 90.0 << 10.0 << 7;
}

void TestMapBounds::zoomFromTwoPoints()
{
    QFETCH(double, lat1);
    QFETCH(double, long1);
    QFETCH(double, lat2);
    QFETCH(double, long2);
    QTEST(qm::getBoundsZoomLevel(qm::setBounds(lat1, long1, lat2, long2), VIEW), "zoom");
}

void TestMapBounds::zoomFromBounds_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<int>("zoom");
    // A negative longitude span is taken across the 180° meridian (20°).
    QTest::newRow("across 180") << 170.0 << -170.0 << 10.0 << 0.0 << 6;
}

// The box is built directly because setBounds() would sort the sides and lose the crossing. Here
// -170 - 170 = -340, plus 360 makes 20°, and log2(4.6875 * 18) = 6.4.
void TestMapBounds::zoomFromBounds()
{
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QTEST(qm::getBoundsZoomLevel(qm::MapBounds{left, right, top, bottom}, VIEW), "zoom");
}

void TestMapBounds::noZoom_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    // Exactly 90° is refused in a box with height, although 89.9° in zoomFromTwoPoints_data is cut
    // to the map edge and accepted.
    QTest::newRow("north pole") << 0.0 << 10.0 << 90.0 << 10.0 << 768 << 1200;
    QTest::newRow("south pole") << 0.0 << 10.0 << 10.0 << -90.0 << 768 << 1200;
    // Both latitudes beyond 85.05°: no height on the map between them.
    QTest::newRow("both near the pole") << 0.0 << 10.0 << 89.9 << 89.5 << 768 << 1200;
    QTest::newRow("top below bottom") << 0.0 << 10.0 << 10.0 << 20.0 << 768 << 1200;
    QTest::newRow("view without height") << 0.0 << 10.0 << 20.0 << 10.0 << 0 << 1200;
    // A NaN passes through ordinary comparisons as false, so it needs a row of its own.
    QTest::newRow("not a number") << 0.0 << 10.0 << std::numeric_limits<double>::quiet_NaN() << 10.0 << 768 << 1200;
}

void TestMapBounds::noZoom()
{
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(int, height);
    QFETCH(int, width);
    // The view is given as height first, then width, the same order as in VIEW.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError,
                             qm::getBoundsZoomLevel(qm::MapBounds{left, right, top, bottom}, {height, width}));
}

// Rows hold two points, the box lineBounds() must give and the zoom mapZoomLevel() must derive
// from it, so one row checks both steps.
void TestMapBounds::lineBoxAndZoom_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("long1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("long2");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<int>("zoom");
    // Zooms: floor(log2(768 / 256 / latFraction)) and floor(log2(1200 / 256 /
    // lngFraction)) with the Mercator latitudes clamped at atan(sinh(pi)),
    // evaluated by hand in Python.
    const double edge = qm::MAP_LAT_LIMIT;
    QTest::newRow("one degree") << 0.0 << 0.0 << 1.0 << 1.0 << 0.0 << 1.0 << 1.0 << 0.0 << 10;
    QTest::newRow("bangkok") << 13.7 << 100.5 << 13.75 << 100.6 << 100.5 << 100.6 << 13.75 << 13.7 << 14;
    QTest::newRow("atlantic") << 40.0 << -75.0 << 52.0 << 0.0 << -75.0 << 0.0 << 52.0 << 40.0 << 4;
    // One parallel: the latitude extent is the longitude difference, north
    // when point 2 lies east, south when it lies west.
    QTest::newRow("parallel eastwards") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 1.0 << 1.0 << 0.0 << 10;
    QTest::newRow("parallel westwards") << 0.0 << 1.0 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << -1.0 << 10;
    // The box has equal sides in degrees, but the Mercator height decides: log2(3 / 0.0279) = 6.7
    // against 7.4 for the width. The plain parallel in zoomFromTwoPoints_data therefore gets 7 and
    // this one 6.
    QTest::newRow("parallel ten degrees") << 0.0 << 0.0 << 0.0 << 10.0 << 0.0 << 10.0 << 10.0 << 0.0 << 6;
    // One meridian: east when point 2 lies north, west when it lies south.
    QTest::newRow("meridian southwards") << 1.0 << 0.0 << 0.0 << 0.0 << -1.0 << 0.0 << 1.0 << 0.0 << 10;
    QTest::newRow("meridian northwards") << 0.0 << 0.0 << 10.0 << 0.0 << 0.0 << 10.0 << 10.0 << 0.0 << 6;
    // The box of the end points, never across the 180° meridian.
    QTest::newRow("across 180") << 10.0 << 170.0 << 20.0 << -170.0 << -170.0 << 170.0 << 20.0 << 10.0 << 2;
    QTest::newRow("identical points") << 13.0 << 100.0 << 13.0 << 100.0 << 100.0 << 100.0 << 13.0 << 13.0 << 21;
    // Poles, and boxes widened past a pole: the map edge at 85.0511° bounds them.
    QTest::newRow("north pole") << 90.0 << 0.0 << 10.0 << 10.0 << 0.0 << 10.0 << 90.0 << 10.0 << 2;
    // Point 2 lies 10° east, so the box is widened northwards from -90 to -80.
    QTest::newRow("on the south pole") << -90.0 << 0.0 << -90.0 << 10.0 << 0.0 << 10.0 << -80.0 << -90.0 << 4;
    QTest::newRow("identical at the pole") << 90.0 << 0.0 << 90.0 << 0.0 << 0.0 << 0.0 << 90.0 << 90.0 << 21;
    // The 180° of latitude become 180° of width. The height covers the whole map, and log2(3) =
    // 1.58 sets the zoom.
    QTest::newRow("pole to pole") << -90.0 << 0.0 << 90.0 << 0.0 << 0.0 << 180.0 << 90.0 << -90.0 << 1;
    // 60 + 70 = 130 stays in the box as it is; the cut at the map edge happens only when the zoom
    // is computed.
    QTest::newRow("parallel 60 widened past the pole") << 60.0 << 0.0 << 60.0 << 70.0 << 0.0 << 70.0 << 130.0 << 60.0 << 3;
    // The plain difference -170 - 170 = -340 is used, not the 20° across the meridian, so the
    // bottom is 10 - 340 = -330.
    QTest::newRow("parallel 10 westwards over 180") << 10.0 << 170.0 << 10.0 << -170.0 << -170.0 << 170.0 << 10.0 << -330.0 << 2;
    QTest::newRow("equator around the world") << 0.0 << -180.0 << 0.0 << 180.0 << -180.0 << 180.0 << 360.0 << 0.0 << 2;
    // Both beyond the map edge: no height on the map, the longitudes decide.
    QTest::newRow("both beyond the edge") << 89.5 << 0.0 << 89.9 << 10.0 << 0.0 << 10.0 << 89.9 << 89.5 << 7;
    QTest::newRow("on the edge itself") << edge << 0.0 << 0.0 << 10.0 << 0.0 << 10.0 << edge << 0.0 << 2;
    // Longitudes beyond +-180 (an unchecked record): the whole world.
    QTest::newRow("wider than the world") << 0.0 << -1000.0 << 10.0 << 1000.0 << -1000.0 << 1000.0 << 10.0 << 0.0 << 0;
}

// In the widest row the box covers 2000 / 360 = 5.6 worlds, and log2(4.6875 / 5.6) is about -0.25.
// Rounding down would give -1, but the expected zoom is 0.
void TestMapBounds::lineBoxAndZoom()
{
    QFETCH(double, lat1);
    QFETCH(double, long1);
    QFETCH(double, lat2);
    QFETCH(double, long2);
    const qm::MapBounds b = qm::lineBounds(lat1, long1, lat2, long2);
    QTEST(b.left, "left");
    QTEST(b.right, "right");
    QTEST(b.top, "top");
    QTEST(b.bottom, "bottom");
    // The zoom is taken from the box just checked and needs no view argument, unlike
    // getBoundsZoomLevel().
    QTEST(qm::mapZoomLevel(b), "zoom");
}

void TestMapBounds::lineZoomNotFinite()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both calls sit inside the macro, so the test fixes that the chain refuses the value, not
    // which of the two throws.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::mapZoomLevel(qm::lineBounds(nan, 0.0, 10.0, 10.0)));
    // An infinite latitude must not be clamped into a valid box.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::mapZoomLevel(qm::lineBounds(inf, 0.0, 10.0, 10.0)));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::mapZoomLevel(qm::lineBounds(0.0, 0.0, 10.0, -inf)));
    // Finite sides are not enough: a top below the bottom is refused as well.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::mapZoomLevel(qm::MapBounds{0.0, 10.0, 10.0, 20.0}));
}

// The pairs fit nine tenths of the zoom rounded down: 21 * 0.9 = 18.9 gives 18, and 1 * 0.9 gives
// 0.
void TestMapBounds::pageZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("page");
    QTest::newRow("21") << 21 << 18;
    QTest::newRow("15") << 15 << 13;
    QTest::newRow("10") << 10 << 9;
    QTest::newRow("7") << 7 << 6;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("0") << 0 << 0;
}

void TestMapBounds::pageZoom()
{
    QFETCH(int, zoom);
    QTEST(qm::pageZoomLevel(zoom), "page");
}

// Zones are 6° wide and counted from -180, so the zone is floor((lng + 180) / 6) + 1, wrapped to
// 1..60. For 100.5018 that is floor(46.75) + 1 = 47.
void TestMapBounds::utmZone_data()
{
    QTest::addColumn<double>("lng");
    QTest::addColumn<int>("zone");
    QTest::newRow("-180") << -180.0 << 1;
    QTest::newRow("-177") << -177.0 << 1;
    // An edge belongs to the zone east of it, so each zone includes its western side only.
    QTest::newRow("-174 edge goes east") << -174.0 << 2;
    QTest::newRow("just west of -174") << -174.0000001 << 1;
    QTest::newRow("0") << 0.0 << 31;
    QTest::newRow("3") << 3.0 << 31;
    QTest::newRow("6") << 6.0 << 32;
    QTest::newRow("bangkok") << 100.5018 << 47;
    QTest::newRow("179.999999") << 179.999999 << 60;
    // 360 / 6 = 60 would give zone 61; it wraps to 1, the zone that starts at -180.
    QTest::newRow("180") << 180.0 << 1;
    QTest::newRow("186") << 186.0 << 2;
    // (-186 + 180) / 6 = -1 has to wrap to zone 60, which a plain remainder of a negative number
    // would not do.
    QTest::newRow("-186") << -186.0 << 60;
    QTest::newRow("-360") << -360.0 << 31;
    QTest::newRow("540") << 540.0 << 1;
}

void TestMapBounds::utmZone()
{
    QFETCH(double, lng);
    QTEST(qm::long2UTMZoneNo(lng), "zone");
}

void TestMapBounds::utmZoneNotFinite()
{
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::long2UTMZoneNo(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::long2UTMZoneNo(std::numeric_limits<double>::infinity()));
}

void TestMapBounds::markerName()
{
    const QStringList markers{QStringLiteral("/data/Resources/markers/00ffff.png"),
                              QStringLiteral("/data/Resources/markers/FF0000.png")};
    // The name is the file's base name behind a "#", with the letter case left as it is in the
    // path.
    QCOMPARE(qm::findNameInMarkerFiles(1, markers), QStringLiteral("#FF0000"));
    QCOMPARE(qm::findNameInMarkerFiles(0, markers), QStringLiteral("#00ffff"));
    // Only the last extension is removed.
    QCOMPARE(qm::findNameInMarkerFiles(0, {QStringLiteral("markers/a.b.png")}), QStringLiteral("#a.b"));
    // A dot at the start of the name does not begin an extension, so nothing is cut.
    QCOMPARE(qm::findNameInMarkerFiles(0, {QStringLiteral("markers/.png")}), QStringLiteral("#.png"));
    QCOMPARE(qm::findNameInMarkerFiles(0, {QStringLiteral("markers/FF0000")}), QStringLiteral("#FF0000"));
}

// The flag selects the path rules, so both sets can be tested on one platform. The names here have
// no "#", which findNameInMarkerFiles() puts in front.
void TestMapBounds::markerNameRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("name");
    QTest::newRow("windows folders") << "C:\\Users\\me\\markers\\FF0000.png" << true << "FF0000";
    QTest::newRow("windows mixed") << "C:/Users/me\\markers/00ff00.png" << true << "00ff00";
    // Under the Windows rules the drive colon ends the folder part even without a slash.
    QTest::newRow("windows drive only") << "C:0000ff.png" << true << "0000ff";
    QTest::newRow("posix keeps backslash") << "markers/a\\b.png" << false << "a\\b";
    // Leading dots are skipped before an extension is looked for, so this name stays whole,
    // whereas ".x.png" below loses its ending.
    QTest::newRow("dots only before the dot") << "markers/..png" << false << "..png";
    QTest::newRow("hidden name with extension") << "markers/.x.png" << false << ".x";
    // The dot in the folder must not be taken for the start of an extension.
    QTest::newRow("folder with dot") << "mark.ers/FF0000" << false << "FF0000";
}

void TestMapBounds::markerNameRules()
{
    QFETCH(QString, path);
    QFETCH(bool, windows);
    QTEST(qm::detail::markerBaseName(path, windows), "name");
}

void TestMapBounds::markerIndexOutsideList()
{
    const QStringList two{QStringLiteral("markers/00ffff.png"), QStringLiteral("markers/FF0000.png")};
    // Index 2 is one past the end of a list of two.
    QVERIFY_THROWS_EXCEPTION(qm::LookupError, qm::findNameInMarkerFiles(2, two));
    // A negative index is an error and does not count from the end of the list.
    QVERIFY_THROWS_EXCEPTION(qm::LookupError, qm::findNameInMarkerFiles(-1, two));
    // The default pin choice with fewer than eleven images.
    QVERIFY_THROWS_EXCEPTION(qm::LookupError, qm::findNameInMarkerFiles(10, two));
    // With an empty list even index 0 is outside.
    QVERIFY_THROWS_EXCEPTION(qm::LookupError, qm::findNameInMarkerFiles(0, {}));
}

QTEST_GUILESS_MAIN(TestMapBounds)
#include "tst_mapbounds.moc"
