/*
 * Compares geodesic lengths and sampled positions on an ellipsoid with reference rows read from
 * text files, and checks the inputs that must be refused. Each test builds a GeodesicPath from the
 * axis, the flattening and two points, then asks it for distance() or sample(). The file-driven
 * tests rely on a fixed column order in the reference rows. Worked cases cover what the numbers
 * alone would not show, namely continuous longitudes over the 180° meridian and a path of zero
 * length.
 */
#include "core/base/errors.h"
#include "core/geodesy/geodesic.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// WGS 84 as the catalogue holds it (ellipsoid 7030).
constexpr double WGS84_A = 6378137.0;
// The flattening itself, not its inverse, is what GeodesicPath takes; the double divisor keeps
// this from being an integer division.
constexpr double WGS84_F = 1 / 298.257223563;

} // namespace

class TestGeodesic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void distanceWgs84_data();
    void distanceWgs84();
    void distanceOtherEllipsoids_data();
    void distanceOtherEllipsoids();
    void positionsOnTheGeodesic();
    void lineAcross180StaysContinuous();
    void identicalPoints();
    void refused_data();
    void refused();
};

// Columns 0 to 3 of a reference row are the two points in degrees and column 4 is the length. The
// four coordinates joined by spaces name the row, so a failure report shows which pair went wrong.
void TestGeodesic::distanceWgs84_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("s12");
    // Antipodal and nearly antipodal pairs, poles, the 180° meridian.
    for (const QStringList& r : qmtest::referenceRows(QStringLiteral("geodesic/inverse_wgs84.txt")))
        QTest::newRow(qPrintable(r.mid(0, 4).join(QLatin1Char(' '))))
            << r[0].toDouble() << r[1].toDouble() << r[2].toDouble() << r[3].toDouble() << r[4].toDouble();
}

void TestGeodesic::distanceWgs84()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, s12);
    const double s = qm::GeodesicPath(WGS84_A, WGS84_F, lat1, lon1, lat2, lon2).distance();
    // The bound is absolute, one micrometre with the axis in metres, whatever the length. A NaN
    // distance fails too, because a comparison with NaN is false.
    QVERIFY2(std::abs(s - s12) <= 1e-6, qPrintable(QString::number(s, 'f', 9)));
    // The same length the other way round.
    const double back = qm::GeodesicPath(WGS84_A, WGS84_F, lat2, lon2, lat1, lon1).distance();
    QVERIFY2(std::abs(back - s12) <= 1e-6, qPrintable(QString::number(back, 'f', 9)));
}

void TestGeodesic::distanceOtherEllipsoids_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("invf");
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("s12");
    // These rows start with the axis and the inverse flattening, which moves the coordinates to
    // columns 2 to 5 and the length to column 6.
    for (const QStringList& r : qmtest::referenceRows(QStringLiteral("geodesic/inverse_other.txt")))
        QTest::newRow(qPrintable(r.mid(0, 6).join(QLatin1Char(' '))))
            << r[0].toDouble() << r[1].toDouble() << r[2].toDouble() << r[3].toDouble() << r[4].toDouble()
            << r[5].toDouble() << r[6].toDouble();
}

void TestGeodesic::distanceOtherEllipsoids()
{
    QFETCH(double, a);
    QFETCH(double, invf);
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, s12);
    // The file gives the inverse flattening, so it is inverted here before it reaches the
    // constructor.
    const double s = qm::GeodesicPath(a, 1 / invf, lat1, lon1, lat2, lon2).distance();
    QVERIFY2(std::abs(s - s12) <= 1e-6, qPrintable(QString::number(s, 'f', 9)));
}

// Every sampled position is the point of the geodesic at its distance along
// it, for the map page's 51 positions and the KML line's 201.
void TestGeodesic::positionsOnTheGeodesic()
{
    const auto rows = qmtest::referenceRows(QStringLiteral("geodesic/samples_wgs84.txt"));
    // Stops a missing or short reference file from passing because the loop below had nothing to
    // compare.
    QVERIFY(rows.size() > 700);
    int checked = 0;
    // The outer loop has no step of its own. Each turn handles one line's block of intervals + 1
    // consecutive rows, and the inner loop advances k to the head of the next block.
    for (qsizetype k = 0; k < rows.size();) {
        const QStringList& head = rows[k];
        // The rows of a block repeat the two points and the interval count in columns 0 to 4, so
        // its first row is enough to build the path.
        const int intervals = head[4].toInt();
        const qm::GeodesicPath path(WGS84_A, WGS84_F, head[0].toDouble(), head[1].toDouble(), head[2].toDouble(),
                                    head[3].toDouble());
        const std::vector<qm::GeoPosition> positions = path.sample(intervals);
        QCOMPARE(positions.size(), std::size_t(intervals) + 1);
        for (int i = 0; i <= intervals; ++i, ++k) {
            const QStringList& r = rows[k];
            // Column 5 holds the position's index within its line. A mismatch means the blocks and
            // k have drifted apart, and the coordinates below would be compared with the wrong
            // row.
            QCOMPARE(r[5].toInt(), i);
            const qm::GeoPosition& p = positions[std::size_t(i)];
            const QString where = QStringLiteral("%1 position %2").arg(head.mid(0, 5).join(QLatin1Char(' '))).arg(i);
            // 1e-9° is about 0.1 mm on the ground.
            QVERIFY2(std::abs(p.lat - r[6].toDouble()) <= 1e-9, qPrintable(where));
            // No 360° is taken off the difference, so the reference longitudes must follow the
            // same unwrapped convention as sample().
            QVERIFY2(std::abs(p.lng - r[7].toDouble()) <= 1e-9, qPrintable(where));
            ++checked;
        }
    }
    // 3 * (201 + 51) = 756 positions; an extra or lost block in the file shows up here.
    QCOMPARE(checked, 3 * (201 + 51));
}

// A line across the 180° meridian is one piece: no longitude jumps by 360°,
// and the end lies at 190°, not -170°.
void TestGeodesic::lineAcross180StaysContinuous()
{
    const qm::GeodesicPath path(WGS84_A, WGS84_F, 10, 170, 20, -170);
    const auto positions = path.sample(200);
    QCOMPARE(positions.front().lng, 170.0);
    QCOMPARE(positions.front().lat, 10.0);
    // From 170 eastwards to -170 is 20°, so the end is expected at 170 + 20 = 190.
    QVERIFY(std::abs(positions.back().lng - 190.0) < 1e-12);
    QVERIFY(std::abs(positions.back().lat - 20.0) < 1e-12);
    for (std::size_t i = 1; i < positions.size(); ++i) {
        QVERIFY(positions[i].lng > positions[i - 1].lng);
        // The 200 steps share 20° of longitude, about 0.1° each, so a limit of 1° leaves room for
        // uneven steps and still catches a 360° jump.
        QVERIFY(positions[i].lng - positions[i - 1].lng < 1.0);
    }
    // Westwards over the meridian the longitudes fall below -180.
    const auto west = qm::GeodesicPath(WGS84_A, WGS84_F, -20, -175, -25, 175).sample(50);
    // -175 to 175 is 10° westwards, hence -175 - 10 = -185.
    QVERIFY(std::abs(west.back().lng - (-185.0)) < 1e-12);
}

void TestGeodesic::identicalPoints()
{
    const qm::GeodesicPath path(WGS84_A, WGS84_F, 13.7563, 100.5018, 13.7563, 100.5018);
    // QCOMPARE on doubles is relative, so against 0.0 it accepts nothing but zero.
    QCOMPARE(path.distance(), 0.0);
    const auto positions = path.sample(200);
    // A path without length still yields intervals + 1 entries, each the same point, so callers
    // can count on the size.
    QCOMPARE(positions.size(), std::size_t(201));
    for (const qm::GeoPosition& p : positions) {
        QCOMPARE(p.lat, 13.7563);
        QCOMPARE(p.lng, 100.5018);
    }
}

// Columns are the six constructor arguments and the expected message. Rows with no message check
// only that ComputationError is thrown.
void TestGeodesic::refused_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<QString>("message");
    // GeographicLib gives NaN beyond the poles; the path refuses instead.
    QTest::newRow("latitude above 90") << WGS84_A << WGS84_F << 90.0000001 << 0.0 << 0.0 << 0.0
                                       << "Latitude of point 1 90.0000001° not in [-90°, 90°]";
    QTest::newRow("latitude below -90") << WGS84_A << WGS84_F << 0.0 << 0.0 << -95.0 << 0.0
                                        << "Latitude of point 2 -95° not in [-90°, 90°]";
    QTest::newRow("latitude nan") << WGS84_A << WGS84_F << nan << 0.0 << 0.0 << 0.0
                                  << "Latitude of point 1 is not a finite number";
    QTest::newRow("longitude inf") << WGS84_A << WGS84_F << 0.0 << 0.0 << 0.0 << inf
                                   << "Longitude of point 2 is not a finite number";
    QTest::newRow("no axis") << 0.0 << WGS84_F << 0.0 << 0.0 << 1.0 << 1.0 << QString();
    QTest::newRow("flattening 1") << WGS84_A << 1.0 << 0.0 << 0.0 << 1.0 << 1.0 << QString();
}

// The constructor itself must throw; reaching QFAIL means the values were accepted.
void TestGeodesic::refused()
{
    QFETCH(double, a);
    QFETCH(double, f);
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(QString, message);
    try {
        qm::GeodesicPath path(a, f, lat1, lon1, lat2, lon2);
        QFAIL("no error");
    } catch (const qm::ComputationError& e) {
        if (!message.isEmpty())
            QCOMPARE(e.message(), message);
    }
    // Built outside the macro from valid points, so the exception expected below can only come
    // from sample() being given zero intervals.
    const qm::GeodesicPath ok(WGS84_A, WGS84_F, 0, 0, 1, 1);
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, ok.sample(0));
}

QTEST_GUILESS_MAIN(TestGeodesic)
#include "tst_geodesic.moc"
