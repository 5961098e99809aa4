/*
 * Checks distances and waypoints on a sphere. Distances are held against a separate long double
 * evaluation of the haversine formula, while waypoints are tested by geometry, since they must lie
 * in the plane through both points and the centre. Point pairs that fix no single great circle
 * must give no path, which is a different outcome from the ComputationError expected for values
 * that are not finite, a negative radius or zero intervals.
 */
#include "core/base/errors.h"
#include "core/geodesy/greatcircle.h"

#include <QtTest>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The haversine formula evaluated on its own in long double, as the
// reference for the double computation.
long double referenceDistance(long double lat1, long double lng1, long double lat2, long double lng2,
                              long double radius)
{
    const long double deg = std::numbers::pi_v<long double> / 180;
    const long double sdphi = std::sin((lat2 - lat1) * deg / 2);
    const long double sdlambda = std::sin((lng2 - lng1) * deg / 2);
    long double a = sdphi * sdphi + std::cos(lat1 * deg) * std::cos(lat2 * deg) * sdlambda * sdlambda;
    // Rounding can push the term slightly above 1 at antipodes, where asin would return NaN; the
    // clamp keeps the reference itself finite.
    a = std::min<long double>(std::max<long double>(a, 0), 1);
    return radius * 2 * std::asin(std::sqrt(a));
}

// A direction from the sphere's centre, used for the plane test.
struct Vec {
    double x, y, z;
};

// Turns degrees into a unit vector with x towards (0, 0), y towards longitude 90 on the equator
// and z towards the north pole.
Vec unit(double lat, double lng)
{
    const double deg = std::numbers::pi / 180;
    return {std::cos(lat * deg) * std::cos(lng * deg), std::cos(lat * deg) * std::sin(lng * deg), std::sin(lat * deg)};
}

} // namespace

class TestGreatCircle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void distance_data();
    void distance();
    void nearAntipodes_data();
    void nearAntipodes();
    void waypointsOnTheCircle_data();
    void waypointsOnTheCircle();
    void workedWaypoints();
    void noWaypoints_data();
    void noWaypoints();
    void refused();
};

// The result has the unit of the radius, so the rows use kilometres, metres and a radius of 1,
// which gives the angle in radians. A quarter of the equator at 6371 is 6371 * pi / 2, about
// 10007.5.
void TestGreatCircle::distance_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lng1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lng2");
    QTest::addColumn<double>("radius");
    QTest::newRow("quarter of the equator") << 0.0 << 0.0 << 0.0 << 90.0 << 6371.0;
    QTest::newRow("equator to pole") << 0.0 << 0.0 << 90.0 << 0.0 << 6371.0;
    QTest::newRow("bangkok chiang mai") << 13.7563 << 100.5018 << 18.7883 << 98.9853 << 6371.0;
    QTest::newRow("sydney new york") << -33.9461 << 151.1772 << 40.6413 << -73.7781 << 6371.0;
    QTest::newRow("across 180") << 10.0 << 170.0 << 10.0 << -170.0 << 6371.0;
    // Both coordinates differ by 1e-7°, roughly 1.5 cm in all, which a formula based on the cosine
    // of the angle would lose to rounding.
    QTest::newRow("a centimetre") << 13.7563 << 100.5018 << 13.7563001 << 100.5018001 << 6371.0;
    QTest::newRow("radius 1 gives the angle") << 40.0 << -75.0 << 52.0 << 0.0 << 1.0;
    QTest::newRow("metres") << 40.0 << -75.0 << 52.0 << 0.0 << 6371000.0;
    QTest::newRow("pole to pole") << 90.0 << 0.0 << -90.0 << 0.0 << 6371.0;
}

void TestGreatCircle::distance()
{
    QFETCH(double, lat1);
    QFETCH(double, lng1);
    QFETCH(double, lat2);
    QFETCH(double, lng2);
    QFETCH(double, radius);
    const long double ref = referenceDistance(lat1, lng1, lat2, lng2, radius);
    const double d = qm::haversineDistance(lat1, lng1, lat2, lng2, radius);
    // The bound is relative, so it is as strict for the centimetre row as for the intercontinental
    // ones.
    QVERIFY2(std::abs(d - ref) <= 1e-9 * ref, qPrintable(QString::number(d, 'g', 17)));
    // Swapped points give the same distance.
    QCOMPARE(qm::haversineDistance(lat2, lng2, lat1, lng1, radius), d);
}

void TestGreatCircle::nearAntipodes_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lng1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lng2");
    // Exact antipodes: π·R, not NaN (the haversine term rounds above 1).
    QTest::newRow("equator") << 0.0 << 0.0 << 0.0 << 180.0;
    QTest::newRow("30 north and south") << 30.0 << 0.0 << -30.0 << 180.0;
    QTest::newRow("oblique") << 37.5 << 127.0 << -37.5 << -53.0;
    // Within 1e-6 rad (0.0000573°) of antipodal.
    QTest::newRow("near 1") << 0.0 << 0.0 << 0.00005 << 179.99995;
    QTest::newRow("near 2") << 45.0 << 10.0 << -44.99996 << -170.00003;
}

void TestGreatCircle::nearAntipodes()
{
    QFETCH(double, lat1);
    QFETCH(double, lng1);
    QFETCH(double, lat2);
    QFETCH(double, lng2);
    const double metres = qm::haversineDistance(lat1, lng1, lat2, lng2, 6371000.0);
    QVERIFY(std::isfinite(metres));
    const long double ref = referenceDistance(lat1, lng1, lat2, lng2, 6371000.0L);
    // An absolute metre replaces the relative bound here. Near a term of 1 the arcsine is so steep
    // that one rounding step of a double shifts the result by about 0.2 m, while 1e-9 of half the
    // circumference would allow only 0.02 m.
    QVERIFY2(std::abs(metres - ref) <= 1.0, qPrintable(QString::number(metres - double(ref), 'g', 6)));
}

// No row may hold coincident or exactly antipodal points, because the test divides by the length
// of their cross product.
void TestGreatCircle::waypointsOnTheCircle_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lng1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lng2");
    QTest::newRow("equator") << 0.0 << 0.0 << 0.0 << 90.0;
    QTest::newRow("meridian") << 0.0 << 0.0 << 90.0 << 0.0;
    QTest::newRow("across 180") << 10.0 << 170.0 << 10.0 << -170.0;
    QTest::newRow("sydney new york") << -33.9461 << 151.1772 << 40.6413 << -73.7781;
    QTest::newRow("short") << 13.7563 << 100.5018 << 13.7564 << 100.5019;
    QTest::newRow("nearly antipodal") << 0.0 << 0.0 << 0.5 << 179.0;
}

// Every waypoint lies in the plane of the two points and the centre.
void TestGreatCircle::waypointsOnTheCircle()
{
    QFETCH(double, lat1);
    QFETCH(double, lng1);
    QFETCH(double, lat2);
    QFETCH(double, lng2);
    const auto path = qm::greatCircleWaypoints(lat1, lng1, lat2, lng2, 200);
    QVERIFY(path);
    // 200 is the number of intervals, so both ends are included and 201 points come back.
    QCOMPARE(path->size(), std::size_t(201));
    const Vec a = unit(lat1, lng1);
    const Vec b = unit(lat2, lng2);
    // The cross product of the end points is normal to the plane of the circle. Scaled to length
    // 1, its dot product with a waypoint is the sine of the waypoint's angle off that plane, and
    // 1e-9 of that is about 6 mm on the Earth.
    Vec n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = {n.x / len, n.y / len, n.z / len};
    for (const qm::GeoPosition& p : *path) {
        const Vec v = unit(p.lat, p.lng);
        QVERIFY(std::abs(n.x * v.x + n.y * v.y + n.z * v.z) <= 1e-9);
        // Unlike GeodesicPath::sample(), the longitudes here stay wrapped within ±180.
        QVERIFY(p.lat >= -90 && p.lat <= 90 && p.lng >= -180 && p.lng <= 180);
    }
    QVERIFY(std::abs(path->front().lat - lat1) < 1e-9 && std::abs(path->front().lng - lng1) < 1e-9);
    // The last longitude is compared modulo 360, so 180 and -180 count as the same end.
    QVERIFY(std::abs(path->back().lat - lat2) < 1e-9 && std::abs(std::remainder(path->back().lng - lng2, 360.0)) < 1e-9);
}

void TestGreatCircle::workedWaypoints()
{
    const auto equator = *qm::greatCircleWaypoints(0, 0, 0, 90, 200);
    QVERIFY(std::abs(equator[100].lng - 45) < 1e-12 && std::abs(equator[100].lat) < 1e-12);
    // One of 200 steps over 90° is 0.45°, which fixes equal spacing as well as the midpoint.
    QVERIFY(std::abs(equator[1].lng - 0.45) < 1e-12);
    const auto meridian = *qm::greatCircleWaypoints(0, 0, 90, 0, 200);
    QVERIFY(std::abs(meridian[100].lat - 45) < 1e-12 && std::abs(meridian[100].lng) < 1e-12);
    // Across 180°: the centre north of both points, the path jumping sign.
    const auto across = *qm::greatCircleWaypoints(10, 170, 10, -170, 200);
    // The centre may come out as 180 or -180, so only its magnitude is checked.
    QVERIFY(std::abs(std::abs(across[100].lng) - 180) < 1e-9);
    // The midpoint is 10° of longitude from either end, so its latitude is atan(tan 10° / cos 10°)
    // = 10.1511°.
    QVERIFY(std::abs(across[100].lat - 10.1511) < 5e-5);
    // One step here is about 0.10003° of longitude, which puts the neighbours of the centre just
    // short of 179.9 on either side.
    QVERIFY(across[99].lng > 179.89 && across[99].lng < 179.9);
    QVERIFY(across[101].lng < -179.89 && across[101].lng > -179.9);
    // The radius plays no part: the same path for any unit.
    QCOMPARE(qm::greatCircleWaypoints(10, 170, 10, -170, 200)->size(), std::size_t(201));
}

// Coincident points give no direction and antipodes lie on infinitely many great circles. The row
// with longitudes -180 and 180 shows that sameness is judged on the sphere, not by comparing the
// numbers.
void TestGreatCircle::noWaypoints_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lng1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lng2");
    QTest::newRow("coincident") << 13.7563 << 100.5018 << 13.7563 << 100.5018;
    QTest::newRow("same point, longitudes 360 apart") << 10.0 << -180.0 << 10.0 << 180.0;
    QTest::newRow("antipodes") << 0.0 << 0.0 << 0.0 << 180.0;
    QTest::newRow("antipodes 30") << 30.0 << 10.0 << -30.0 << -170.0;
    QTest::newRow("poles") << 90.0 << 0.0 << -90.0 << 0.0;
}

void TestGreatCircle::noWaypoints()
{
    QFETCH(double, lat1);
    QFETCH(double, lng1);
    QFETCH(double, lat2);
    QFETCH(double, lng2);
    // The result is empty rather than an exception, so callers have to test it before use.
    QVERIFY(!qm::greatCircleWaypoints(lat1, lng1, lat2, lng2, 200));
}

void TestGreatCircle::refused()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A radius of zero is accepted and gives zero; the refusals start below it.
    QCOMPARE(qm::haversineDistance(0, 0, 0, 90, 0.0), 0.0);
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::haversineDistance(0, 0, 0, 90, -1.0));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::haversineDistance(0, 0, 0, 90, inf));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::haversineDistance(0, 0, 0, 90, nan));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::haversineDistance(nan, 0, 0, 90, 6371.0));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::greatCircleWaypoints(0, inf, 0, 90, 200));
    // Zero intervals would leave no step to divide the path by.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::greatCircleWaypoints(0, 0, 0, 90, 0));
}

QTEST_GUILESS_MAIN(TestGreatCircle)
#include "tst_greatcircle.moc"
