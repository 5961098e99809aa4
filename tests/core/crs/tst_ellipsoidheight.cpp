/*
 * Checks the height of a datum's ellipsoid above that of WGS 84, and the ellipsoidal heights
 * derived from it. A DatumHeightOffset is built once from a geographic system and then asked for
 * any number of points. The expected offsets come from a reference table or are written out in the
 * tests.
 */
#include "catalogue_fixtures.h"
#include "core/crs/ellipsoidheight.h"
#include "core/crs/systemset.h"

#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

// Selects by datum code alone and keeps just the geographic part of the set that is built.
GeographicObject datumGeographic(qint64 datum)
{
    return buildProjectionSet(qmtest::builtCatalogue(), QString(), SystemChoice{CrsGroup::Geographic, QVariant(datum), QVariant()})
        .geographic;
}

} // namespace

class TestEllipsoidHeight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void surfaceHeightAgreesWithCct_data();
    void surfaceHeightAgreesWithCct();
    void heightAboveTheDatumEllipsoid();
    void failures();
};

void TestEllipsoidHeight::surfaceHeightAgreesWithCct_data()
{
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("s");
    // Columns are datum code, latitude, longitude and expected height, in that order.
    for (const QStringList& f : qmtest::referenceRows(QStringLiteral("transform/datumheights.txt")))
        QTest::addRow("%s at %s %s", qPrintable(f[0]), qPrintable(f[1]), qPrintable(f[2]))
            << f[0].toLongLong() << f[1].toDouble() << f[2].toDouble() << f[3].toDouble();
}

void TestEllipsoidHeight::surfaceHeightAgreesWithCct()
{
    QFETCH(qint64, datum);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, s);
    const DatumHeightOffset offset(datumGeographic(datum));
    const double got = offset.surfaceHeight(lat, lon);
    QVERIFY2(std::abs(got - s) < 0.001, qPrintable(QString::number(got, 'f', 6)));
}

void TestEllipsoidHeight::heightAboveTheDatumEllipsoid()
{
    // H 120 m, N 37.2 m above WGS 84 in Tokyo: the Bessel ellipsoid lies
    // 39.516 m above WGS 84's there, so h = 120 + 37.2 - 39.516151.
    const GeographicObject tokyo = datumGeographic(6301);
    QVERIFY(std::abs(heightAboveDatumEllipsoid(tokyo, 120.0, 37.2, 36.1, 139.7) - 117.683849) < 0.001);
    // On WGS 84 h is H + N.
    QVERIFY(std::abs(heightAboveDatumEllipsoid(datumGeographic(6326), 120.0, -28.5, 13.75, 100.5) - 91.5) < 1e-6);
    // One offset serves many points.
    const DatumHeightOffset offset(tokyo);
    // With H and N both zero the result is the negated offset, so adding the offset back must give
    // about zero.
    QVERIFY(std::abs(offset.ellipsoidalHeight(0.0, 0.0, 35.0, 139.0) + 35.487525) < 0.001);
    QVERIFY(std::abs(offset.ellipsoidalHeight(0.0, 0.0, 36.1, 139.7) + 39.516151) < 0.001);
}

void TestEllipsoidHeight::failures()
{
    // The braces matter: with parentheses this statement would declare a function and construct
    // nothing.
    QVERIFY_THROWS_EXCEPTION(ProjError, DatumHeightOffset{GeographicObject()});
    const DatumHeightOffset offset(datumGeographic(6301));
    // The offset itself is valid here; the point makes the call throw, first with a latitude that
    // is not a number, then with one beyond the pole.
    QVERIFY_THROWS_EXCEPTION(ProjError, offset.surfaceHeight(qQNaN(), 139.0));
    QVERIFY_THROWS_EXCEPTION(ProjError, offset.surfaceHeight(95.0, 139.0));
}

QTEST_GUILESS_MAIN(TestEllipsoidHeight)
#include "tst_ellipsoidheight.moc"
