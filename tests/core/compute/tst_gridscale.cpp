#include "catalogue_fixtures.h"
#include "core/compute/gridscale.h"
#include "ldpdb_fixture.h"

#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

using namespace qm;

namespace {

// Semi-major axis and inverse flattening of the datums' ellipsoids, as the
// catalogue holds them (EPSG 7030, 7015, 7004, 7019, 7011).
struct Axes {
    double a;
    double rf;
};
Axes axesOf(qint64 datum)
{
    switch (datum) {
    case 6240:
        return {6377276.345, 300.8017};
    case 6301:
    case 6805:
        return {6377397.155, 299.1528128};
    case 6807:
        return {6378249.2, 6378249.2 / 21734.2};
    case 6171:
        return {6378137.0, 298.257222101};
    default:
        return {6378137.0, 298.257223563};
    }
}

// Gaussian mean radius a sqrt(1 - e^2) / (1 - e^2 sin^2 lat).
double meanRadius(qint64 datum, double lat)
{
    const Axes ax = axesOf(datum);
    const double f = 1.0 / ax.rf;
    const double e2 = f * (2.0 - f);
    const double s = std::sin(lat * M_PI / 180.0);
    return ax.a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
}

CrsGroup groupOf(const QString& text)
{
    return *crsGroupFromText(text);
}

TypedHeight ellipsoidal(double h)
{
    return {h, VerticalReference::Ellipsoidal};
}

TypedHeight orthometric(double H)
{
    return {H, VerticalReference::Orthometric};
}

} // namespace

class TestGridScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pointsAgreeWithGeographicLib_data();
    void pointsAgreeWithGeographicLib();
    void orthometricHeightAboveTheDatumEllipsoid_data();
    void orthometricHeightAboveTheDatumEllipsoid();
    void scaledDatumHeightsArePlaneHeights();
    void methodWithoutGridFactorGivesNoFactors();
    void failures();
    void linesAgreeWithDenseAverage_data();
    void linesAgreeWithDenseAverage();
    void lineMidPointHeight();
    void noErrorLinesForEmptyUnitSlots();

private:
    const GridScaleSystem& system(const QString& group, qint64 datum, qint64 code)
    {
        const QString key = QStringLiteral("%1/%2/%3").arg(group).arg(datum).arg(code);
        auto it = m_systems.find(key);
        if (it == m_systems.end())
            it = m_systems
                     .emplace(key, std::make_unique<GridScaleSystem>(
                                       m_catalogue, m_ldp,
                                       SystemChoice{groupOf(group), QVariant(datum), QVariant(code)}))
                     .first;
        return *it->second;
    }

    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
    std::map<QString, std::unique_ptr<GridScaleSystem>> m_systems;
    std::unique_ptr<GeoidUndulation> m_egm96;
};

void TestGridScale::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
    const QByteArray ldps = qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/transform/ldps.sql"));
    QCOMPARE(qmtest::execSql(m_ldp, QString::fromUtf8(ldps)), QString());
    m_egm96 = std::make_unique<GeoidUndulation>(0);
}

void TestGridScale::pointsAgreeWithGeographicLib_data()
{
    QTest::addColumn<QStringList>("row");
    const QList<QStringList> rows = qmtest::referenceRows(QStringLiteral("scale/gridpoints.txt"));
    QVERIFY(rows.size() >= 20);
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 9);
        QTest::newRow(qPrintable(row[0])) << row;
    }
}

void TestGridScale::pointsAgreeWithGeographicLib()
{
    QFETCH(QStringList, row);
    const qint64 datum = row[2].toLongLong();
    const GridScaleSystem& sys = system(row[1], datum, row[3].toLongLong());
    const double lat = row[4].toDouble();
    const double lon = row[5].toDouble();
    const double k = row[8].toDouble();
    const double h = 812.5;
    const GridPointScale r = computeGridPointScale(sys, row[6].toDouble(), row[7].toDouble(), ellipsoidal(h), nullptr);
    // The grid point's own latitude and longitude (1e-9 degrees: 0.1 mm).
    QVERIFY2(std::abs(r.position.lat - lat) < 1e-9 && std::abs(r.position.lon - lon) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(r.position.lat, 0, 'f', 12).arg(r.position.lon, 0, 'f', 12)));
    QVERIFY(r.factors.has_value());
    QVERIFY2(std::abs(r.factors->gsf - k) < 1e-9, qPrintable(QString::number(r.factors->gsf - k, 'g', 3)));
    // A typed ellipsoidal height enters as it is.
    QCOMPARE(r.ellipsoidalHeight, h);
    QVERIFY(!r.geoidHeight);
    const double R = meanRadius(datum, lat);
    QVERIFY2(std::abs(r.factors->esf - R / (R + h)) < 1e-12, qPrintable(QString::number(r.factors->esf, 'f', 15)));
    QCOMPARE(r.factors->csf, r.factors->esf * r.factors->gsf);
}

void TestGridScale::orthometricHeightAboveTheDatumEllipsoid_data()
{
    // Own-datum points, their WGS 84 position (cs2cs to EPSG:4326 with the
    // catalogue's definition of the datum's geographic system:
    //   echo 139.7 36.1 | cs2cs -f %.9f EPSG:4301 EPSG:4326  (lat lon order)
    //   echo 100.5 13.75 | cs2cs -f %.9f +proj=longlat +a=6377276.345
    //     +b=6356075.41314024 +towgs84=204.4789,837.8940,294.7765,0,0,0,0
    //     +to +proj=longlat +datum=WGS84)
    // and s, the WGS 84 height of the datum's ellipsoid there
    // (tests/data/transform/datumheights.txt, from cct).
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::addColumn<double>("lat84");
    QTest::addColumn<double>("lon84");
    QTest::addColumn<double>("s");
    QTest::newRow("Tokyo plane rectangular IX") << "pcs" << qint64(6301) << qint64(30169) << -12003.997596 << 11101.933582
                                                << 36.103189866 << 139.696754673 << 39.516151;
    QTest::newRow("Tokyo TM LDP") << "ldp" << qint64(6301) << qint64(11) << 68007.803443 << 61113.331799 << 36.103189866
                                  << 139.696754673 << 39.516151;
    QTest::newRow("Indian 1975 UTM 47N") << "pcs" << qint64(6240) << qint64(24047) << 662154.146694 << 1520461.364350
                                         << 13.751662751 << 100.496729051 << -16.171924;
    QTest::newRow("Indian 1975 TM LDP") << "ldp" << qint64(6240) << qint64(21) << 500000.0 << 1520583.242346
                                        << 13.751662751 << 100.496729051 << -16.171924;
    // On WGS 84 the own position is the WGS 84 one and s is 0.
    QTest::newRow("WGS 84 Bangkok TM LDP") << "ldp" << qint64(6326) << qint64(1) << -47360.924172 << 22308.696279
                                           << 13.7 << 100.6 << 0.0;
}

void TestGridScale::orthometricHeightAboveTheDatumEllipsoid()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(qint64, code);
    QFETCH(double, easting);
    QFETCH(double, northing);
    QFETCH(double, lat84);
    QFETCH(double, lon84);
    QFETCH(double, s);
    const GridScaleSystem& sys = system(group, datum, code);
    const double H = 250.0;
    const GridPointScale r = computeGridPointScale(sys, easting, northing, orthometric(H), m_egm96.get());
    // The LDP reaches WGS 84 through its datum's geographic system (a
    // direct transformation would be hundreds of metres off): 1e-7 degrees.
    QVERIFY2(std::abs(r.position.lat84 - lat84) < 1e-7 && std::abs(r.position.lon84 - lon84) < 1e-7,
             qPrintable(QStringLiteral("%1 %2").arg(r.position.lat84, 0, 'f', 9).arg(r.position.lon84, 0, 'f', 9)));
    QVERIFY(r.geoidHeight.has_value());
    QCOMPARE(*r.geoidHeight, m_egm96->at(r.position.lat84, r.position.lon84));
    const double h = H + *r.geoidHeight - s;
    QVERIFY2(std::abs(r.ellipsoidalHeight - h) < 0.001, qPrintable(QString::number(r.ellipsoidalHeight, 'f', 4)));
    const double R = meanRadius(datum, r.position.lat);
    QVERIFY(std::abs(r.factors->esf - R / (R + h)) < 1e-12);
}

void TestGridScale::scaledDatumHeightsArePlaneHeights()
{
    // Project 100102 lies on WGS 84 enlarged by its plane height of 195 m:
    // latitude and longitude are WGS 84's, and a height becomes the height
    // above the plane (H + N - 195).
    const GridScaleSystem& sys = system(QStringLiteral("pcs"), 100001, 100102);
    QCOMPARE(sys.planeHeight(), 195.0);
    const GridPointScale r = computeGridPointScale(sys, 600000, 1500000, orthometric(300.0), m_egm96.get());
    QCOMPARE(r.position.lat84, r.position.lat);
    QCOMPARE(r.position.lon84, r.position.lon);
    QVERIFY(std::abs(r.ellipsoidalHeight - (300.0 + *r.geoidHeight - 195.0)) < 1e-9);
    // The other systems have no plane.
    QCOMPARE(system(QStringLiteral("pcs"), 6326, 32647).planeHeight(), 0.0);
    QCOMPARE(system(QStringLiteral("ldp"), 6240, 21).planeHeight(), 0.0);
}

void TestGridScale::methodWithoutGridFactorGivesNoFactors()
{
    // UPS North (polar stereographic, 9810) has no grid factor formula.
    const GridScaleSystem& ups = system(QStringLiteral("pcs"), 6326, 32661);
    const GridPointScale r = computeGridPointScale(ups, 2000000, 1500000, ellipsoidal(10.0), nullptr);
    QVERIFY(!r.factors);
    const GridLineScale line =
        computeGridLineScale(ups, {2000000, 1500000}, ellipsoidal(10.0), {2010000, 1510000}, ellipsoidal(20.0), nullptr);
    QVERIFY(!line.average);
}

void TestGridScale::failures()
{
    // No system chosen (an empty system list) and a geographic choice.
    QVERIFY_THROWS_EXCEPTION(SystemSetError,
                             GridScaleSystem(m_catalogue, m_ldp, SystemChoice{CrsGroup::Projected, QVariant(6326), QVariant()}));
    QVERIFY_THROWS_EXCEPTION(SystemSetError,
                             GridScaleSystem(m_catalogue, m_ldp, SystemChoice{CrsGroup::LDP, QVariant(6326), QVariant()}));
    QVERIFY_THROWS_EXCEPTION(SystemSetError, GridScaleSystem(m_catalogue, m_ldp,
                                                             SystemChoice{CrsGroup::Geographic, QVariant(6326), QVariant(4326)}));
    // An LDP whose record does not read.
    QVERIFY_THROWS_EXCEPTION(Error, GridScaleSystem(m_catalogue, m_ldp, SystemChoice{CrsGroup::LDP, QVariant(6240), QVariant(24)}));
    const GridScaleSystem& utm = system(QStringLiteral("pcs"), 6326, 32647);
    // A grid point no point of the earth has: an error, never inf.
    QVERIFY_THROWS_EXCEPTION(ProjError, computeGridPointScale(utm, 1e10, 1000, ellipsoidal(0), nullptr));
    QVERIFY_THROWS_EXCEPTION(ProjError, computeGridPointScale(utm, qQNaN(), 1000, ellipsoidal(0), nullptr));
    // An orthometric height without a geoid model.
    QVERIFY_THROWS_EXCEPTION(Error, computeGridPointScale(utm, 500000, 1500000, orthometric(10), nullptr));
    // A geoid grid that is not there names the file.
    try {
        GeoidUndulation missing(0, m_dir.path());
        QFAIL("a missing grid file built a geoid");
    } catch (const GeoidError& e) {
        QVERIFY(e.message().contains(QStringLiteral("egm96_15.gtx")));
    }
}

void TestGridScale::linesAgreeWithDenseAverage_data()
{
    QTest::addColumn<QStringList>("row");
    const QList<QStringList> rows = qmtest::referenceRows(QStringLiteral("scale/gridlines.txt"));
    QVERIFY(rows.size() >= 8);
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 9);
        QTest::newRow(qPrintable(row[0])) << row;
    }
}

void TestGridScale::linesAgreeWithDenseAverage()
{
    QFETCH(QStringList, row);
    const qint64 datum = row[2].toLongLong();
    const GridScaleSystem& sys = system(row[1], datum, row[3].toLongLong());
    const PlanePoint2D p1{row[4].toDouble(), row[5].toDouble()};
    const PlanePoint2D p2{row[6].toDouble(), row[7].toDouble()};
    const GridLineScale r = computeGridLineScale(sys, p1, ellipsoidal(100.0), p2, ellipsoidal(300.0), nullptr);
    QVERIFY(r.average.has_value());
    // The third point is the grid mid point, at the mean height.
    QCOMPARE(r.points[2].position.easting, (p1.x + p2.x) / 2.0);
    QCOMPARE(r.points[2].position.northing, (p1.y + p2.y) / 2.0);
    QCOMPARE(r.points[2].ellipsoidalHeight, 200.0);
    // Simpson's rule over the three points' factors.
    QCOMPARE(r.average->gsf, simpsonLineAverage(r.points[0].factors->gsf, r.points[2].factors->gsf, r.points[1].factors->gsf));
    // Against the mean of k along the segment: Simpson's rule is exact for a
    // k quadratic along the line; what is left, of order L^4 k''''/2880, is
    // about 1e-10 on the lines of 100 to 270 km and below 1e-11 on those up
    // to 50 km (the formulas meet GeographicLib's k to about 1e-12).
    const double meank = row[8].toDouble();
    const double tolerance = std::hypot(p2.x - p1.x, p2.y - p1.y) > 60000 ? 2e-10 : 1e-11;
    QVERIFY2(std::abs(r.average->gsf - meank) < tolerance, qPrintable(QString::number(r.average->gsf - meank, 'g', 3)));
    const double esf = (r.points[0].factors->esf + r.points[2].factors->esf + r.points[1].factors->esf) / 3.0;
    QCOMPARE(r.average->esf, esf);
    QCOMPARE(r.average->csf, r.average->esf * r.average->gsf);
}

void TestGridScale::lineMidPointHeight()
{
    const GridScaleSystem& utm = system(QStringLiteral("pcs"), 6326, 32647);
    const PlanePoint2D p1{661000, 1493000};
    const PlanePoint2D p2{690000, 1520000};
    // Both ends orthometric: the mean typed height through the mid point's
    // own geoid step.
    const GridLineScale both = computeGridLineScale(utm, p1, orthometric(10.0), p2, orthometric(30.0), m_egm96.get());
    const GridPointPosition& mid = both.points[2].position;
    QCOMPARE(*both.points[2].geoidHeight, m_egm96->at(mid.lat84, mid.lon84));
    QVERIFY(std::abs(both.points[2].ellipsoidalHeight - (20.0 + *both.points[2].geoidHeight)) < 1e-9);
    // One end ellipsoidal: the mean of the two ends' ellipsoidal heights,
    // without a geoid step at the mid point.
    const GridLineScale mixed = computeGridLineScale(utm, p1, orthometric(10.0), p2, ellipsoidal(30.0), m_egm96.get());
    QVERIFY(mixed.points[0].geoidHeight.has_value());
    QVERIFY(!mixed.points[1].geoidHeight);
    QVERIFY(!mixed.points[2].geoidHeight);
    QCOMPARE(mixed.points[2].ellipsoidalHeight, (10.0 + *mixed.points[0].geoidHeight + 30.0) / 2.0);
    // Both ellipsoidal: no geoid is needed at all.
    QVERIFY(!lineNeedsGeoid(ellipsoidal(1), ellipsoidal(2)));
    QVERIFY(lineNeedsGeoid(ellipsoidal(1), orthometric(2)));
}

void TestGridScale::noErrorLinesForEmptyUnitSlots()
{
    // Every computation printed "Error Key is not a number: '':" lines on
    // standard output for the empty unit codes of the unused parameter
    // slots; "Error" lines mark real catalogue failures only.
    struct Case {
        CrsGroup group;
        qint64 datum;
        qint64 code;
        PlanePoint2D point;
    };
    const Case cases[] = {{CrsGroup::Projected, 6326, 32647, {500000.0, 1492429.914170}},
                          {CrsGroup::Projected, 6171, 2154, {700000.0, 6600000.0}},
                          {CrsGroup::LDP, 6326, 1, {-47360.924172, 22308.696279}},
                          {CrsGroup::LDP, 6326, 2, {173149.602734, 133210.691976}},
                          {CrsGroup::LDP, 6240, 23, {226896.969879, 88951.065327}}};
    for (const Case& c : cases) {
        qmtest::StdoutCapture capture;
        const GridScaleSystem sys(m_catalogue, m_ldp, SystemChoice{c.group, QVariant(c.datum), QVariant(c.code)});
        const GridPointScale point = computeGridPointScale(sys, c.point.x, c.point.y, ellipsoidal(100.0), nullptr);
        const GridLineScale line = computeGridLineScale(sys, c.point, ellipsoidal(100.0),
                                                        {c.point.x + 1000.0, c.point.y + 1000.0},
                                                        orthometric(50.0), m_egm96.get());
        QVERIFY(point.factors && line.average);
        const QStringList lines = capture.lines();
        QVERIFY2(qmtest::errorLines(lines) == 0, qPrintable(QString::number(c.code) + QLatin1Char(':')
                                                             + lines.join(QLatin1Char('\n'))));
    }
}

QTEST_GUILESS_MAIN(TestGridScale)
#include "tst_gridscale.moc"
