#include "core/epsgcodes.h"
#include "core/projdefs.h"
#include "core/projtransform.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qm;

// The "Error" box of every tool shows this text: it must name the point that
// failed, in the terms of the system it came from.
class TestProjTransform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failureNamesThePoint_data();
    void failureNamesThePoint();
    void goodPointPasses();
};

void TestProjTransform::failureNamesThePoint_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("start");
    const int utm47n = utmZoneCode(47, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("grid far outside") << utm47n << WGS84_GEOGRAPHIC_CODE << 1e10 << 1000.0
                                      << "Cannot transform E 1e+10, N 1000: ";
    QTest::newRow("grid with decimals") << utm47n << WGS84_GEOGRAPHIC_CODE << -2.5e9 << 1234567.125
                                        << "Cannot transform E -2.5e+09, N 1234567.125: ";
    QTest::newRow("latitude beyond the pole") << WGS84_GEOGRAPHIC_CODE << utm47n << 99.0 << 95.5
                                              << "Cannot transform longitude 99, latitude 95.5: ";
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
    QFETCH(QString, start);
    const CheckedTransformer op(ProjObject::fromEpsg(source), ProjObject::fromEpsg(target));
    try {
        op.forward(x, y);
        QFAIL("the point was transformed");
    } catch (const ProjError& e) {
        QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
        // PROJ's own reason follows the point.
        QVERIFY2(e.message().size() > start.size() || start.endsWith(QLatin1Char('.')), qPrintable(e.message()));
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

QTEST_MAIN(TestProjTransform)
#include "tst_projtransform.moc"
