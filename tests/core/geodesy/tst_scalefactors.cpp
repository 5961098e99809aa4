// Point scale factor and grid convergence formulas of Transverse Mercator,
// Lambert conformal conic and Hotine oblique Mercator, checked against
// published worked values, GeographicLib's command-line projection and the
// properties every such projection has.
// The comparison with PROJ's own factors over grids of points is in
// tst_scaledispatch.

#include "core/base/errors.h"
#include "core/geodesy/scalefactors.h"
#include "testsupport.h"

#include <QtTest>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

using namespace qm;

namespace {

using Ellipsoid5 = std::array<double, 5>;

// [a, b, f, e, e'] built from a and 1/f.
Ellipsoid5 ellipsoidFrom(double a, double invf)
{
    const double f = 1.0 / invf;
    const double b = a * (1 - f);
    return {a, b, f, std::sqrt(2 * f - f * f), std::sqrt((a * a - b * b) / (b * b))};
}

const Ellipsoid5 WGS84 = ellipsoidFrom(6378137.0, 298.257223563);
const Ellipsoid5 GRS80 = ellipsoidFrom(6378137.0, 298.257222101);

constexpr double RAD = std::numbers::pi / 180.0;
// The worked values are given to twelve decimals.
constexpr double TOL = 1e-12;

using Params = std::vector<double>;

} // namespace

Q_DECLARE_METATYPE(Params)
Q_DECLARE_METATYPE(Ellipsoid5)

class TestScaleFactors : public QObject {
    Q_OBJECT

private slots:
    // Transverse Mercator
    void tmReferenceValues_data();
    void tmReferenceValues();
    void tmOutsideUsableRange_data();
    void tmOutsideUsableRange();
    void tmBandNearTheEquatorRefused();
    void tmCentralMeridianAndEquator();
    void tmUnreducedLongitude();
    void tmIgnoresOriginAndFalseOffsets();
    void tmUnusableInputFails();
    void constantQW_data();
    void constantQW();
    void constantQFailsAtPoles();
    void wrongListLengths();

    // Lambert conformal conic
    void lccWorkedValues_data();
    void lccWorkedValues();
    void lccEquivalentParallel();
    void lccScaleAtStandardParallels();
    void lccMercatorLimit();
    void lccSymmetricParallels();
    void lccEqualParallelsAreOneParallel();
    void lccPolesFail();
    void lccConvergenceAcross180AndSign();
    void lccSwappedParallels();
    void lccNearThePolesAgreeWithConicProj_data();
    void lccNearThePolesAgreeWithConicProj();

    // Hotine oblique Mercator
    void omWorkedValues_data();
    void omWorkedValues();
    void omIntermediateValues();
    void omVariantsAgree();
    void omAtProjectionCentre();
    void omAzimuthBeyond270();
    void omMirrorAcrossEquator();
    void omConvergenceNotReduced();
    void omPoles();
    void omInitialLineDueEast_data();
    void omInitialLineDueEast();
    void omInitialLineDueWestOrSouthExact();
    void omLongitudeReducedIntoOneTurn();
    void omUnknownMethodFails();
};

// --- Transverse Mercator -----------------------------------------------------

void TestScaleFactors::tmReferenceValues_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("invf");
    QTest::addColumn<double>("cm");
    QTest::addColumn<double>("k0");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("gammaDeg");
    // echo "lat lon" | TransverseMercatorProj -l 99 -k 0.9996 -p 12 (exact
    // projection; columns x y gamma k): UTM zone 47 north on WGS 84.
    const double a = 6378137.0, invf = 298.257223563;
    QTest::newRow("13.75 100.5") << a << invf << 99.0 << 0.9996 << 13.75 << 100.5 << 0.9999253443611712 << 0.3566071829252662;
    QTest::newRow("equator on CM") << a << invf << 99.0 << 0.9996 << 0.0 << 99.0 << 0.9996 << 0.0;
    QTest::newRow("20 102") << a << invf << 99.0 << 0.9996 << 20.0 << 102.0 << 1.0008182510892030 << 1.0269040330363177;
    QTest::newRow("-10 96") << a << invf << 99.0 << 0.9996 << -10.0 << 96.0 << 1.0009390613044467 << 0.5214158448964538;
    QTest::newRow("45 105") << a << invf << 99.0 << 0.9996 << 45.0 << 105.0 << 1.0023508704849371 << 4.2504820315028891;
    // 6, 11 and 16 degrees from the central meridian, where a truncated
    // series is off by up to 0.6 ppm and 6.8".
    QTest::newRow("6 deg: 13.75 105") << a << invf << 99.0 << 0.9996 << 13.75 << 105.0 << 1.0048258210640362 << 1.4311488624079292;
    QTest::newRow("11 deg: 20 110") << a << invf << 99.0 << 0.9996 << 20.0 << 110.0 << 1.0161658056727336 << 3.8042926688529106;
    QTest::newRow("16 deg: 13.75 115") << a << invf << 99.0 << 0.9996 << 13.75 << 115.0 << 1.0377289465733661 << 3.9009013287197511;
    QTest::newRow("16 deg: -35 83") << a << invf << 99.0 << 0.9996 << -35.0 << 83.0 << 1.0262157281205537 << 9.3420786044261774;
    QTest::newRow("3,633 km: 0 130") << a << invf << 99.0 << 0.9996 << 0.0 << 130.0 << 1.1675892534103975 << 0.0;
    // TransverseMercatorProj -l 15 -k 1 -e 6378388 1/297 -p 12: the
    // convergence depends on the ellipsoid too.
    QTest::newRow("intl 1924: 52 9.5") << 6378388.0 << 297.0 << 15.0 << 1.0 << 52.0 << 9.5 << 1.0017500017971614 << -4.3391451088891824;
    QTest::newRow("intl 1924: -33.5 21") << 6378388.0 << 297.0 << 15.0 << 1.0 << -33.5 << 21.0 << 1.0038385990519749 << -3.3201793574962601;
    // A pole is one point at every longitude; its convergence is the
    // longitude difference as written (minus it at the South Pole). Beyond
    // 90 degrees of longitude the point lies past the pole, near the far
    // half of the central meridian. Before, all of these had no value.
    //   echo "90 180" | TransverseMercatorProj -l 177 -k 0.9996 -p 12
    //   -> 0 9997964.9430209957 3 0.9996 (UTM zone 60)
    //   echo "90 0" ... -> -0 9997964.9430210032 -177 0.9996
    //   echo "89.9 0" ... -> -584.3269971983 10009114.5719854850 -177.0000045609133110 0.9996000041701426
    //   echo "-90 -180" | TransverseMercatorProj -l 15 -k 0.9996 -p 12
    //   -> 0 -9997964.9430210032 -165 0.9996 (UTM zone 33)
    //   echo "23.75 100.5" | TransverseMercatorProj -l -69 -k 0.9996 -p 12
    //   -> 1074104.8030619696 17329439.6324908175 175.7304012865361926 1.0138840162036773
    //   echo "36.78564273203474 -122.78403687830684" | TransverseMercatorProj -l 99 -k 0.9996 -p 12
    //   -> 3800000.0000000019 15000000 151.8072457209539152 1.1825304558898060
    QTest::newRow("North Pole at 180, zone 60") << a << invf << 177.0 << 0.9996 << 90.0 << 180.0 << 0.9996 << 3.0;
    QTest::newRow("North Pole at 0, zone 60") << a << invf << 177.0 << 0.9996 << 90.0 << 0.0 << 0.9996 << -177.0;
    QTest::newRow("89.9 0, zone 60") << a << invf << 177.0 << 0.9996 << 89.9 << 0.0 << 0.9996000041701426 << -177.0000045609133110;
    QTest::newRow("South Pole at -180, zone 33") << a << invf << 15.0 << 0.9996 << -90.0 << -180.0 << 0.9996 << -165.0;
    QTest::newRow("far side 169.5 deg: 23.75 100.5, zone 19") << a << invf << -69.0 << 0.9996 << 23.75 << 100.5 << 1.0138840162036773 << 175.7304012865361926;
    QTest::newRow("far side 3,800 km") << a << invf << 99.0 << 0.9996 << 36.78564273203474 << -122.78403687830684 << 1.1825304558898060 << 151.8072457209539152;
    // 10 m inside 3,900 km at 57 degrees, about a quarter turn of longitude
    // from the central meridian on either side of it (88.65 east, 91.41
    // west, past the pole), in both hemispheres: UTM zone 60,
    //   echo "3899990 9900000" | TransverseMercatorProj -r -l 177 -k 0.9996 -p 14
    //   -> 57.006571561208347 -94.353618907997486 88.3875915539406378 1.1911584975659473
    //   echo "-3899990 10100000" | TransverseMercatorProj -r -l 177 -k 0.9996 -p 14
    //   -> 57.005690255862454 85.590169695569017 -91.6793721285934424 1.1911585545048597
    // and the forward projection of those points gives back x = +-3899990.
    QTest::newRow("3,899.99 km, 88.6 deg east") << a << invf << 177.0 << 0.9996 << 57.006571561208347
                                                << -94.353618907997486 << 1.1911584975659473 << 88.3875915539406094;
    QTest::newRow("3,899.99 km, 91.4 deg west") << a << invf << 177.0 << 0.9996 << 57.005690255862454
                                                << 85.590169695569017 << 1.1911585545048593 << -91.6793721285934424;
    QTest::newRow("3,899.99 km, 88.6 deg east, south") << a << invf << 177.0 << 0.9996 << -57.006571561208347
                                                       << -94.353618907997486 << 1.1911584975659473
                                                       << -88.3875915539406094;
    QTest::newRow("3,899.99 km, 91.4 deg west, south") << a << invf << 177.0 << 0.9996 << -57.005690255862454
                                                       << 85.590169695569017 << 1.1911585545048593
                                                       << 91.6793721285934424;
}

void TestScaleFactors::tmReferenceValues()
{
    QFETCH(double, a);
    QFETCH(double, invf);
    QFETCH(double, cm);
    QFETCH(double, k0);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, k);
    QFETCH(double, gammaDeg);
    const Ellipsoid5 ellipsoid = ellipsoidFrom(a, invf);
    const Params p{0, cm, k0, 500000, 0};
    const auto sf = computeTMGridScaleFactor(ellipsoid, lat, lon, p);
    const auto gamma = computeTMGridConvergence(ellipsoid, lat, lon, p);
    QVERIFY(sf && gamma);
    QVERIFY2(std::abs(*sf - k) < 1e-9, qPrintable(QString::number(*sf, 'g', 17)));
    QVERIFY2(std::abs(*gamma / RAD - gammaDeg) * 3600.0 < 0.001, qPrintable(QString::number(*gamma / RAD, 'g', 17)));
    const auto both = computeTMPointFactors(ellipsoid, lat, lon, p);
    QVERIFY(both);
    QCOMPARE(both->k, *sf);
    QCOMPARE(both->gamma, *gamma);
}

void TestScaleFactors::tmOutsideUsableRange_data()
{
    QTest::addColumn<double>("cm");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<bool>("hasValue");
    // The usable range is 3,900 km from the central meridian on the grid,
    // whatever longitude the point is written with. Before, every point
    // more than 90 degrees of longitude away had no value: the pole written
    // with most longitudes, 89.9N 120 degrees away (9.7 km from the central
    // meridian), the far side 1,074 km away.
    QTest::newRow("UTM 19S, far side 169.5 deg away: 1,074 km") << -69.0 << 23.75 << 100.5 << true;
    QTest::newRow("near the pole, 120 deg away: 9.7 km") << 99.0 << 89.9 << -141.0 << true;
    QTest::newRow("90 deg at the pole") << 99.0 << 90.0 << 189.0 << true;
    QTest::newRow("the pole 180 deg away") << 99.0 << 90.0 << -81.0 << true;
    QTest::newRow("the South Pole 179 deg away") << 99.0 << -90.0 << -82.0 << true;
    QTest::newRow("90.5 deg east") << 99.0 << 10.0 << 189.5 << false;
    QTest::newRow("90.5 deg west") << 99.0 << -10.0 << 8.5 << false;
    QTest::newRow("equator 90 deg away") << 99.0 << 0.0 << 9.0 << false;
    // x = 3,962 km (TransverseMercatorProj -l 99 -k 0.9996)
    QTest::newRow("equator 33.5 deg: 3,962 km") << 99.0 << 0.0 << 132.5 << false;
    QTest::newRow("equator 33.5 deg west") << 99.0 << 0.0 << 65.5 << false;
    QTest::newRow("equator 31 deg: 3,633 km") << 99.0 << 0.0 << 130.0 << true;
    QTest::newRow("60N 40 deg away") << 99.0 << 60.0 << 139.0 << true;
    // Past the pole, 4,000 km west of the central meridian:
    // echo "4000000 15000000" | TransverseMercatorProj -r -l 99 -k 0.9996 -p 12
    // -> 36.06026135459452 -124.42457381423293
    QTest::newRow("far side 4,000 km") << 99.0 << 36.06026135459452 << -124.42457381423293 << false;
    // 10 m beyond 3,900 km, a quarter turn away:
    //   echo "3900010 9900000" | TransverseMercatorProj -r -l 177 -k 0.9996 -p 14
    //   -> 57.006420845371728 -94.353611132554761
    QTest::newRow("3,900.01 km, 88.6 deg east") << 177.0 << 57.006420845371728 << -94.353611132554761 << false;
    // Near the equator about a quarter turn from the central meridian the
    // series gives a small x for a point thousands of kilometres out; these
    // had k in the hundreds. The exact projection (TransverseMercatorProj
    // -l 177 -k 0.9996 -p 12) and its series (the same with -s):
    //   -1.03398282 -89.1294413 -> x 22021752.915 k 14.138, series x 2470866.669 k 544.660
    QTest::newRow("UTM 60S row, 22,022 km") << 177.0 << -1.03398282 << -89.1294413 << false;
    //   echo "1 185.2" | TransverseMercatorProj [-s] -l 99 -k 0.9996 -> x 22131832.057, series -2103014.067
    //   echo "-2.8 11.6" | TransverseMercatorProj [-s] -l 99 -k 0.9996 -> x -20774850.929, series 2586749.460
    QTest::newRow("86.2 deg east, 1N: 22,132 km") << 99.0 << 1.0 << 185.2 << false;
    QTest::newRow("87.4 deg west, 2.8S: 20,775 km") << 99.0 << -2.8 << 11.6 << false;
}

void TestScaleFactors::tmOutsideUsableRange()
{
    QFETCH(double, cm);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(bool, hasValue);
    const Params p{0, cm, 0.9996, 500000, 10000000};
    const auto k = computeTMGridScaleFactor(WGS84, lat, lon, p);
    const auto gamma = computeTMGridConvergence(WGS84, lat, lon, p);
    QCOMPARE(k.has_value(), hasValue);
    QCOMPARE(gamma.has_value(), hasValue);
    if (hasValue)
        QVERIFY(*k > 0.9995 && *k < 1.25);
}

void TestScaleFactors::tmBandNearTheEquatorRefused()
{
    // |lat| <= 3.7 and 86.2 <= |lon - cm| <= 93.8 in 0.1 degree steps: the
    // exact projection puts every one of these points more than 19,247 km
    // from the central meridian (TransverseMercatorProj -l 177 -k 0.9996 over
    // the same points), its series 288 of them within 3,900 km
    // (TransverseMercatorProj -s). None has a factor, in any zone, on
    // either side of the central meridian, in either hemisphere.
    for (double cm : {177.0, -69.0, 99.0, 3.0}) {
        const Params p{0, cm, 0.9996, 500000, 10000000};
        int accepted = 0;
        for (int i = -37; i <= 37; ++i) {
            for (int j = 862; j <= 938; ++j) {
                for (double side : {1.0, -1.0}) {
                    const double lat = i / 10.0;
                    const double lon = cm + side * j / 10.0;
                    if (computeTMPointFactors(WGS84, lat, lon, p)) {
                        ++accepted;
                        qWarning("accepted: cm %g, %g %g", cm, lat, lon);
                    }
                }
            }
        }
        QCOMPARE(accepted, 0);
    }
}

void TestScaleFactors::tmCentralMeridianAndEquator()
{
    const Params p{0, 99, 0.9996, 500000, 0};
    for (double lat : {-60.0, -13.75, 0.0, 13.75, 45.0, 80.0}) {
        QCOMPARE(*computeTMGridScaleFactor(WGS84, lat, 99.0, p), 0.9996);
        QCOMPARE(*computeTMGridConvergence(WGS84, lat, 99.0, p), 0.0);
    }
    for (double lon : {93.0, 96.5, 102.0, 105.0})
        QCOMPARE(*computeTMGridConvergence(WGS84, 0.0, lon, p), 0.0);
    // The convergence changes sign with the hemisphere and the side of the CM.
    QVERIFY(*computeTMGridConvergence(WGS84, 20, 100, p) > 0);
    QVERIFY(*computeTMGridConvergence(WGS84, -20, 100, p) < 0);
    QVERIFY(*computeTMGridConvergence(WGS84, 20, 98, p) < 0);
}

void TestScaleFactors::tmUnreducedLongitude()
{
    // A longitude written a full turn away is the same meridian: the scale
    // factor and convergence are those of the central meridian.
    const Params p{0, 99, 0.9996, 500000, 0};
    QVERIFY(std::abs(*computeTMGridConvergence(WGS84, 20, 459, p)) < 1e-12);
    QVERIFY(std::abs(*computeTMGridScaleFactor(WGS84, 20, 459, p) - 0.9996) < 1e-12);
    // UTM zone 60 (central meridian 177E): -179.5 lies 3.5 degrees east of
    // it, so it must match the factor at 180.5 = 177 + 3.5.
    const Params zone60{0, 177, 0.9996, 500000, 0};
    const double across = *computeTMGridScaleFactor(WGS84, -16.0, -179.5, zone60);
    QCOMPARE(across, *computeTMGridScaleFactor(WGS84, -16.0, 180.5, zone60));
    QVERIFY(across > 0.9996 && across < 1.0016);
    // The Lambert convergence follows the same meridian across 180.
    const Params lcc{-40.0, 175.0, 1.0, 0, 0};
    QVERIFY(std::abs(computeLCCGridConvergence1SP(WGS84, -40.0, -179.0, lcc)
                     - computeLCCGridConvergence1SP(WGS84, -40.0, 181.0, lcc)) < 1e-15);
    QVERIFY(computeLCCGridConvergence1SP(WGS84, -40.0, -179.0, lcc) < 0); // 6 degrees east, southern cone
}

void TestScaleFactors::tmIgnoresOriginAndFalseOffsets()
{
    const Params a{0, 99, 0.9996, 500000, 0};
    const Params b{49, 99, 0.9996, -12345.6, 10000000};
    QCOMPARE(computeTMGridScaleFactor(WGS84, 13.75, 100.5, a), computeTMGridScaleFactor(WGS84, 13.75, 100.5, b));
    QCOMPARE(computeTMGridConvergence(WGS84, 13.75, 100.5, a), computeTMGridConvergence(WGS84, 13.75, 100.5, b));
}

void TestScaleFactors::tmUnusableInputFails()
{
    const Params p{0, 99, 0.9996, 500000, 0};
    const Params noK0{0, 99, 0.0, 500000, 0};
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridScaleFactor(WGS84, 95.0, 99.0, p));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridScaleFactor(WGS84, std::nan(""), 99.0, p));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridConvergence(WGS84, 10.0, HUGE_VAL, p));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridScaleFactor(WGS84, 10.0, 100.0, noK0));
}

void TestScaleFactors::constantQW_data()
{
    QTest::addColumn<double>("rl");
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("w");
    QTest::newRow("0") << 0.0 << 0.0 << 1.0;
    QTest::newRow("13.75") << 0.2399827721492203 << 0.240728646502 << 0.999810884013;
    QTest::newRow("45") << 0.7853981633974483 << 0.876634653435 << 0.998325002194;
    QTest::newRow("-30") << -0.5235987755982988 << -0.545957085182 << 0.999162852093;
    QTest::newRow("89") << 1.5533430342749532 << 4.734640408301 << 0.996648212273;
}

void TestScaleFactors::constantQW()
{
    QFETCH(double, rl);
    QFETCH(double, q);
    QFETCH(double, w);
    QVERIFY(std::abs(computeConstantQ(rl, WGS84[3]) - q) < TOL);
    QVERIFY(std::abs(computeConstantW(rl, WGS84[3]) - w) < TOL);
}

void TestScaleFactors::constantQFailsAtPoles()
{
    const double e = WGS84[3];
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeConstantQ(90 * RAD, e));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeConstantQ(-90 * RAD, e));
}

void TestScaleFactors::wrongListLengths()
{
    const Params four{0, 99, 0.9996, 500000};
    const Params six{0, 99, 0.9996, 500000, 0, 0};
    const std::array<double, 4> shortEllipsoid{6378137.0, 6356752.3, 0.0033, 0.08};
    const Params utm{0, 99, 0.9996, 500000, 0};
    const Params lcc2{13.5, 100.5, 15, 12, 0, 0};
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridScaleFactor(WGS84, 10, 100, four));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridConvergence(WGS84, 10, 100, six));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeTMGridScaleFactor(shortEllipsoid, 10, 100, utm));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridScaleFactor1SP(WGS84, 10, six));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridScaleFactor2SP(WGS84, 10, utm));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridConvergence1SP(WGS84, 10, 100, six));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridConvergence2SP(shortEllipsoid, 10, 100, lcc2));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeOMGridScaleFactorConvergence(WGS84, 4, 115, six, 9812, 0));
    // The message names the expected count.
    try {
        computeLCCGridScaleFactor2SP(WGS84, 10, utm);
        QFAIL("no error");
    } catch (const ComputationError& e) {
        QVERIFY2(e.message().contains(QLatin1String("6")), qPrintable(e.message()));
    }
}

// --- Lambert conformal conic ------------------------------------------------

void TestScaleFactors::lccWorkedValues_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<Params>("params");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("expected");
    const Params one{13.5, 100.5, 1.0, 0.0, 0.0};
    const Params oneK{13.5, 100.5, 0.9999, 0.0, 0.0};
    const Params two{13.5, 100.5, 15.0, 12.0, 0.0, 0.0};
    QTest::newRow("1SP k 13.5") << "k1" << one << 13.5 << 0.0 << 1.0;
    QTest::newRow("1SP k 15") << "k1" << one << 15.0 << 0.0 << 1.000341357743;
    QTest::newRow("1SP k 12") << "k1" << one << 12.0 << 0.0 << 1.000339893680;
    QTest::newRow("1SP k 16") << "k1" << one << 16.0 << 0.0 << 1.000950075213;
    QTest::newRow("1SP k 10") << "k1" << one << 10.0 << 0.0 << 1.001847636230;
    QTest::newRow("1SP k 15 k0") << "k1" << oneK << 15.0 << 0.0 << 1.000241323607;
    QTest::newRow("1SP k at phi0 k0") << "k1" << oneK << 13.5 << 0.0 << 0.9999;
    QTest::newRow("1SP gamma 102") << "g1" << one << 13.5 << 102.0 << 0.006111585334;
    QTest::newRow("1SP gamma 99") << "g1" << one << 13.5 << 99.0 << -0.006111585334;
    QTest::newRow("2SP k 15") << "k2" << two << 15.0 << 0.0 << 1.0;
    QTest::newRow("2SP k 12") << "k2" << two << 12.0 << 0.0 << 1.0;
    QTest::newRow("2SP k 13.5") << "k2" << two << 13.5 << 0.0 << 0.999659492604;
    QTest::newRow("2SP k 10") << "k2" << two << 10.0 << 0.0 << 1.001508198029;
    QTest::newRow("2SP k 18") << "k2" << two << 18.0 << 0.0 << 1.002749019731;
    QTest::newRow("2SP gamma 102") << "g2" << two << 13.5 << 102.0 << 0.006112301339;
    // The convergence does not depend on the latitude.
    QTest::newRow("2SP gamma 102 at 40") << "g2" << two << 40.0 << 102.0 << 0.006112301339;
}

void TestScaleFactors::lccWorkedValues()
{
    QFETCH(QString, what);
    QFETCH(Params, params);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, expected);
    double got = 0;
    if (what == "k1")
        got = computeLCCGridScaleFactor1SP(WGS84, lat, params);
    else if (what == "k2")
        got = computeLCCGridScaleFactor2SP(WGS84, lat, params);
    else if (what == "g1")
        got = computeLCCGridConvergence1SP(WGS84, lat, lon, params);
    else
        got = computeLCCGridConvergence2SP(WGS84, lat, lon, params);
    QVERIFY2(std::abs(got - expected) < TOL, qPrintable(QString::number(got, 'g', 17)));
}

void TestScaleFactors::lccEquivalentParallel()
{
    const auto eq = detail::computeLCCEquivalentParallel(WGS84[3], 15.0, 12.0);
    QVERIFY(std::abs(eq.phi0 - 13.501611535644) < TOL);
    QVERIFY(std::abs(eq.k0 - 0.999659492211) < TOL);
    QVERIFY(std::abs(std::sin(eq.phi0 * RAD) - 0.233472713226) < TOL);
    // The convergence's cone constant n, read back from gamma = dlon * n.
    const Params two{13.5, 100.5, 15.0, 12.0, 0.0, 0.0};
    const double n = computeLCCGridConvergence2SP(WGS84, 0, 101.5, two) / RAD;
    QVERIFY(std::abs(n - 0.233472713226) < TOL);
}

void TestScaleFactors::lccScaleAtStandardParallels()
{
    const Params one{13.5, 100.5, 1.0, 0.0, 0.0};
    QCOMPARE(computeLCCGridScaleFactor1SP(WGS84, 13.5, one), 1.0);
    const Params two{40.0, -96.0, 45.5, 29.5, 0.0, 0.0};
    QVERIFY(std::abs(computeLCCGridScaleFactor2SP(GRS80, 45.5, two) - 1.0) < TOL);
    QVERIFY(std::abs(computeLCCGridScaleFactor2SP(GRS80, 29.5, two) - 1.0) < TOL);
}

void TestScaleFactors::lccMercatorLimit()
{
    // phi0 = 0: no division by zero; the Mercator factor W / cos(lat), and no
    // convergence anywhere.
    const Params p{0.0, 100.5, 1.0, 0.0, 0.0};
    QVERIFY(std::abs(computeLCCGridScaleFactor1SP(WGS84, 15.0, p) - 1.035044025569) < TOL);
    QCOMPARE(computeLCCGridConvergence1SP(WGS84, 15.0, 110.0, p), 0.0);
}

void TestScaleFactors::lccSymmetricParallels()
{
    const Params p{0.0, 100.5, 15.0, -15.0, 0.0, 0.0};
    const auto eq = detail::computeLCCEquivalentParallel(WGS84[3], 15.0, -15.0);
    QCOMPARE(eq.phi0, 0.0);
    QVERIFY(std::abs(eq.k0 - 0.966142478288) < TOL);
    QVERIFY(std::abs(computeLCCGridScaleFactor2SP(WGS84, 10.0, p) - 0.980947761152) < TOL);
    QCOMPARE(computeLCCGridConvergence2SP(WGS84, 10.0, 103.0, p), 0.0);
}

// Two equal standard parallels are the cone of one parallel there with k0 =
// 1 (n = sin(phi)). Before, both factors were refused ("Division by zero").
// ConicProj agrees too (lambert_edges.txt, NAD83 / Kentucky North).
void TestScaleFactors::lccEqualParallelsAreOneParallel()
{
    for (const double phi : {14.0, 37.0 + 58.0 / 60.0, -30.0, 0.5, 89.9}) {
        const Params two{phi - 0.5, 100.5, phi, phi, 0.0, 0.0};
        const Params one{phi, 100.5, 1.0, 0.0, 0.0};
        for (const double lat : {phi - 1.0, phi, std::min(phi + 0.09, 89.99)}) {
            const double k2 = computeLCCGridScaleFactor2SP(WGS84, lat, two);
            const double k1 = computeLCCGridScaleFactor1SP(WGS84, lat, one);
            QVERIFY2(std::abs(k2 - k1) <= 1e-15 * k1, qPrintable(QStringLiteral("%1 %2: %3 vs %4").arg(phi).arg(lat)
                                                                      .arg(k2, 0, 'g', 17).arg(k1, 0, 'g', 17)));
        }
        QCOMPARE(computeLCCGridConvergence2SP(WGS84, phi, 101.5, two), computeLCCGridConvergence1SP(WGS84, phi, 101.5, one));
    }
}

void TestScaleFactors::lccPolesFail()
{
    const Params one{13.5, 100.5, 1.0, 0.0, 0.0};
    const Params two{13.5, 100.5, 15.0, 12.0, 0.0, 0.0};
    for (double pole : {90.0, -90.0}) {
        QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridScaleFactor1SP(WGS84, pole, one));
        QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridScaleFactor2SP(WGS84, pole, two));
        const Params originAtPole{pole, 100.5, 1.0, 0.0, 0.0};
        QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridScaleFactor1SP(WGS84, 45.0, originAtPole));
        const Params parallelAtPole{13.5, 100.5, pole, 12.0, 0.0, 0.0};
        QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridScaleFactor2SP(WGS84, 45.0, parallelAtPole));
        QVERIFY_THROWS_EXCEPTION(ComputationError, computeLCCGridConvergence2SP(WGS84, 45.0, 101.0, parallelAtPole));
    }
    // The one-parallel convergence has no pole case: with phi0 = 90 it is dlon.
    const Params polar{90.0, 100.5, 1.0, 0.0, 0.0};
    QVERIFY(std::abs(computeLCCGridConvergence1SP(WGS84, 0, 101.5, polar) - RAD) < 1e-15);
}

void TestScaleFactors::lccConvergenceAcross180AndSign()
{
    // 179.5 lies 1 degree west of a central meridian at -179.5, not 359 east.
    const Params p{13.5, -179.5, 1.0, 0.0, 0.0};
    QVERIFY(std::abs(computeLCCGridConvergence1SP(WGS84, 13.5, 179.5, p)
                     - (-RAD * std::sin(13.5 * RAD))) < TOL);
    const Params one{13.5, 100.5, 1.0, 0.0, 0.0};
    QCOMPARE(computeLCCGridConvergence1SP(WGS84, 13.5, 100.5, one), 0.0);
    const Params two{13.5, 100.5, 15.0, 12.0, 0.0, 0.0};
    QCOMPARE(computeLCCGridConvergence2SP(WGS84, 13.5, 100.5, two), 0.0);
    QCOMPARE(computeLCCGridConvergence2SP(WGS84, 13.5, 99.0, two), -computeLCCGridConvergence2SP(WGS84, 13.5, 102.0, two));
}

void TestScaleFactors::lccSwappedParallels()
{
    const Params a{13.5, 100.5, 15.0, 12.0, 0.0, 0.0};
    const Params b{13.5, 100.5, 12.0, 15.0, 0.0, 0.0};
    for (double lat : {5.0, 12.0, 13.5, 18.0, 30.0})
        QVERIFY(std::abs(computeLCCGridScaleFactor2SP(WGS84, lat, a) - computeLCCGridScaleFactor2SP(WGS84, lat, b)) < 1e-13);
    QVERIFY(std::abs(computeLCCGridConvergence2SP(WGS84, 0, 103, a) - computeLCCGridConvergence2SP(WGS84, 0, 103, b)) < 1e-15);
}

void TestScaleFactors::lccNearThePolesAgreeWithConicProj_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("scale/lambert_edges.txt")))
        QTest::newRow(qPrintable(row.join(QLatin1Char(' ')))) << row;
}

// One and two standard parallels on four ellipsoids, at ordinary latitudes
// and from 1 km down to a millimetre from a pole (tests/data/scale,
// ConicProj): within 1 mm of the pole 1 - sin(lat) has no digits left.
void TestScaleFactors::lccNearThePolesAgreeWithConicProj()
{
    QFETCH(QStringList, row);
    QCOMPARE(row.size(), 11);
    const QString ellipsoidName = row[0];
    const Ellipsoid5 ellipsoid = ellipsoidName == "WGS84" ? WGS84
        : ellipsoidName == "GRS80"                        ? GRS80
        : ellipsoidName == "clrk66"                       ? ellipsoidFrom(6378206.4, 294.978698213898)
                                                          : ellipsoidFrom(6378388.0, 297.0);
    QVERIFY(ellipsoidName == "WGS84" || ellipsoidName == "GRS80" || ellipsoidName == "clrk66"
            || ellipsoidName == "intl");
    const double p1 = row[2].toDouble(), p2 = row[3].toDouble(), p3 = row[4].toDouble();
    const double lat = row[6].toDouble(), lon = row[7].toDouble();
    const double k = row[9].toDouble(), gammaDeg = row[10].toDouble();
    double gotK = 0.0, gotGamma = 0.0;
    if (row[1] == "1SP") {
        const Params params{p1, p2, p3, 0.0, 0.0};
        gotK = computeLCCGridScaleFactor1SP(ellipsoid, lat, params);
        gotGamma = computeLCCGridConvergence1SP(ellipsoid, lat, lon, params);
    } else {
        const Params params{0.0, p3, p1, p2, 0.0, 0.0};
        gotK = computeLCCGridScaleFactor2SP(ellipsoid, lat, params);
        gotGamma = computeLCCGridConvergence2SP(ellipsoid, lat, lon, params);
    }
    // Relative to k: beyond a pole from the cone's apex k grows without
    // bound (1.3e8 at 1 km from the far pole).
    QVERIFY2(std::abs(gotK - k) <= 1e-12 * k, qPrintable(QString::number(gotK, 'g', 17)));
    QVERIFY2(std::abs(gotGamma / RAD - gammaDeg) <= 1e-12, qPrintable(QString::number(gotGamma / RAD, 'g', 17)));
}

// --- Hotine oblique Mercator -----------------------------------------------

namespace {
// 9815 order: [latc, lonc, azic, aziskew, kc, Ec, Nc]
Params omB(double latc, double lonc, double azic, double aziskew, double kc)
{
    return {latc, lonc, azic, aziskew, kc, 590476.87, 442857.65};
}
// 9812 order: [Ec, Nc, latc, lonc, azic, aziskew, kc]
Params omA(double latc, double lonc, double azic, double aziskew, double kc)
{
    return {0.0, 0.0, latc, lonc, azic, aziskew, kc};
}
const double R_AZIC = 53.31582047222222;
const double R_SKEW = 53.13010236111111;
} // namespace

void TestScaleFactors::omWorkedValues_data()
{
    QTest::addColumn<Ellipsoid5>("ellipsoid");
    QTest::addColumn<Params>("params");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("gamma");
    QTest::newRow("R") << WGS84 << omA(4, 115, R_AZIC, R_SKEW, 0.99984) << 5.387253583333334 << 115.80550544444444
                       << 0.999900122715 << 0.004251040488;
    QTest::newRow("R at centre") << WGS84 << omA(4, 115, R_AZIC, R_SKEW, 0.99984) << 4.0 << 115.0 << 0.99984
                                 << 0.003241392519;
    QTest::newRow("N") << GRS80 << omA(57, -133.66666666666666, -36.86989764584402, -36.86989764584402, 0.9999)
                       << 58.0 << -135.0 << 0.999900206345 << -0.019620551338;
    QTest::newRow("S") << WGS84 << omA(-20, 30, 40, 40, 0.9996) << -21.0 << 31.0 << 0.999881693965
                       << -0.006146644944;
    QTest::newRow("W") << WGS84 << omA(4, 102.25, 323.0257905, 323.1301024, 0.99984) << 3.5 << 101.5
                       << 0.999963251990 << -0.002684118551;
}

void TestScaleFactors::omWorkedValues()
{
    QFETCH(Ellipsoid5, ellipsoid);
    QFETCH(Params, params);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, k);
    QFETCH(double, gamma);
    const auto gotK = computeOMGridScaleFactorConvergence(ellipsoid, lat, lon, params, 9812, 0);
    const auto gotG = computeOMGridScaleFactorConvergence(ellipsoid, lat, lon, params, 9812, 1);
    QVERIFY(gotK && gotG);
    QVERIFY2(std::abs(*gotK - k) < TOL, qPrintable(QString::number(*gotK, 'g', 17)));
    QVERIFY2(std::abs(*gotG - gamma) < TOL, qPrintable(QString::number(*gotG, 'g', 17)));
}

void TestScaleFactors::omIntermediateValues()
{
    const auto q = detail::computeOMQuantities(WGS84, 5.387253583333334, 115.80550544444444,
                                               omA(4, 115, R_AZIC, R_SKEW, 0.99984), 9812);
    QVERIFY(q);
    const struct {
        const char* name;
        double got, expected, tol;
    } rows[] = {
        {"B", q->B, 1.003331484604, TOL},
        {"Wc", q->Wc, 0.999983712556, TOL},
        {"A", q->A, 6378137.502138, 1e-6},
        {"Qc", q->Qc, 0.069402968019, TOL},
        {"C", q->C, 0.000003016721, TOL},
        {"D", q->D, 6355942.276298, 1e-6},
        {"alpha0", q->alpha0, 0.927295400401, TOL},
        {"I", q->I, 0.999840078715, TOL},
        {"lambda0", q->lambda0, 1.914378682133, TOL},
        {"H", q->H, -0.107164511281, TOL},
        {"Q", q->Q, 0.093535635703, TOL},
        {"J", q->J, 0.093988095830, TOL},
        {"K", q->K, 1.004407169507, TOL},
        {"u", q->u, 901406.092757, 1e-6},
    };
    for (const auto& r : rows)
        QVERIFY2(std::abs(r.got - r.expected) < r.tol, r.name);

    const auto s = detail::computeOMQuantities(WGS84, -21, 31, omA(-20, 30, 40, 40, 0.9996), 9812);
    QVERIFY(s);
    QVERIFY(std::abs(s->C - -0.000347709198) < TOL);
    QVERIFY(std::abs(s->lambda0 - 0.801652814384) < TOL);
}

void TestScaleFactors::omVariantsAgree()
{
    for (int flag : {0, 1, 2}) {
        const auto a = computeOMGridScaleFactorConvergence(WGS84, 5.3, 115.8, omA(4, 115, R_AZIC, R_SKEW, 0.99984), 9812, flag);
        const auto b = computeOMGridScaleFactorConvergence(WGS84, 5.3, 115.8, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, flag);
        QVERIFY(a && b);
        QCOMPARE(*a, *b);
    }
    // Any non-zero flag returns the convergence.
    QCOMPARE(*computeOMGridScaleFactorConvergence(WGS84, 5.3, 115.8, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, 2),
             *computeOMGridScaleFactorConvergence(WGS84, 5.3, 115.8, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, 1));
}

void TestScaleFactors::omAtProjectionCentre()
{
    const auto k = computeOMGridScaleFactorConvergence(WGS84, 4, 115, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, 0);
    const auto g = computeOMGridScaleFactorConvergence(WGS84, 4, 115, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, 1);
    QVERIFY(std::abs(*k - 0.99984) < 1e-14);
    QVERIFY(std::abs(*g - (R_AZIC - R_SKEW) * RAD) < 1e-14);
    const auto g0 = computeOMGridScaleFactorConvergence(GRS80, 57, -133.66666666666666,
                                                        omB(57, -133.66666666666666, -36.86989764584402, -36.86989764584402, 0.9999), 9815, 1);
    QVERIFY(std::abs(*g0) < 1e-14);
}

void TestScaleFactors::omAzimuthBeyond270()
{
    for (int flag : {0, 1}) {
        const auto a = computeOMGridScaleFactorConvergence(WGS84, 3.5, 101.5, omB(4, 102.25, 323.0257905, 323.1301024, 0.99984), 9815, flag);
        const auto b = computeOMGridScaleFactorConvergence(WGS84, 3.5, 101.5, omB(4, 102.25, -36.9742095, -36.8698976, 0.99984), 9815, flag);
        QVERIFY(a && b);
        QVERIFY(std::abs(*a - *b) < 1e-12);
    }
}

void TestScaleFactors::omMirrorAcrossEquator()
{
    const auto kS = computeOMGridScaleFactorConvergence(WGS84, -21, 31, omB(-20, 30, 40, 40, 0.9996), 9815, 0);
    const auto kN = computeOMGridScaleFactorConvergence(WGS84, 21, 31, omB(20, 30, -40, -40, 0.9996), 9815, 0);
    const auto gS = computeOMGridScaleFactorConvergence(WGS84, -21, 31, omB(-20, 30, 40, 40, 0.9996), 9815, 1);
    const auto gN = computeOMGridScaleFactorConvergence(WGS84, 21, 31, omB(20, 30, -40, -40, 0.9996), 9815, 1);
    QVERIFY(std::abs(*kS - *kN) < 1e-12);
    QVERIFY(std::abs(*gS + *gN) < 1e-12);
}

void TestScaleFactors::omConvergenceNotReduced()
{
    const auto g = computeOMGridScaleFactorConvergence(WGS84, 21, 31, omB(20, 30, 200, 200, 0.9996), 9815, 1);
    QVERIFY(g);
    QVERIFY2(std::abs(*g / RAD - -219.64) < 0.01, qPrintable(QString::number(*g / RAD)));
}

void TestScaleFactors::omPoles()
{
    const Params p = omB(4, 115, R_AZIC, R_SKEW, 0.99984);
    // At either pole k tends to 0 (B > 1) and the convergence has no
    // meridian: no value, at the north pole as at the south.
    for (double pole : {-90.0, 90.0}) {
        QCOMPARE(computeOMGridScaleFactorConvergence(WGS84, pole, 115, p, 9815, 0), std::nullopt);
        QCOMPARE(computeOMGridScaleFactorConvergence(WGS84, pole, 115, p, 9815, 1), std::nullopt);
    }
    // A centre at a pole is a broken system: an error, not "no value".
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeOMGridScaleFactorConvergence(WGS84, 10, 115, omB(90, 115, 30, 30, 1), 9815, 0));
    // An initial line at 90 degrees: the centre line's equator crossing lies
    // a right angle away; rounding must not push the arc sine past 1.
    // echo "10 45.5" | proj -V +proj=omerc +lat_0=45 +lonc=10 +alpha=90 +gamma=90 +k=1 +ellps=WGS84 +no_uoff
    const auto k90 = computeOMGridScaleFactorConvergence(WGS84, 45.5, 10, omB(45, 10, 90, 90, 1), 9815, 0);
    QVERIFY(k90);
    QVERIFY(std::abs(*k90 - 1.00003795) < 5.1e-9);
}

namespace {
const Ellipsoid5 GRS67 = ellipsoidFrom(6378160.0, 298.247167427);
// HD72 / EOV: centre 47 08 39.8174 N, 19 02 54.8584 E, initial line due east
// (the catalogue's angles, to the last bit).
const Params EOV = omB(47.0 + 8.0 / 60.0 + 39.8174 / 3600.0, 19.0 + 2.0 / 60.0 + 54.8584 / 3600.0, 90, 90, 0.99993);
} // namespace

void TestScaleFactors::omInitialLineDueEast_data()
{
    // echo "lon lat" | proj -V +proj=omerc +lat_0=47.1443937222222 +lonc=19.0485717777778 +alpha=90 +gamma=90
    //   +k=0.99993 +x_0=650000 +y_0=200000 +ellps=GRS67 +no_uoff   (meridian scale, convergence in degrees)
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("gammaDeg");
    QTest::addColumn<double>("kTol");
    QTest::addColumn<double>("gammaTolDeg");
    // proj -V prints eight decimals.
    QTest::newRow("east of the centre") << 47.0 << 20.0 << 0.99993299 << 0.69745081 << 5.1e-9 << 5.1e-9;
    QTest::newRow("west of the centre") << 46.0 << 16.5 << 1.00011891 << -1.86834880 << 5.1e-9 << 5.1e-9;
    QTest::newRow("far east, north") << 48.5 << 22.8 << 1.00023430 << 2.74998469 << 5.1e-9 << 5.1e-9;
    // To the last digits, from central differences of PROJ's forward
    // projection (proj_trans of the definition above without +no_uoff, steps
    // of 1e-3 to 2.5e-4 degrees with Richardson extrapolation; the
    // convergence as atan2(-dx/dlat, dy/dlat), stable to 0.000001"); proj -V
    // agrees to its eight decimals: 0.33093334 degrees beside the centre, 0
    // at it. Before, every convergence of this system was 0.005035" low: the
    // arc sine of the centre line's equator crossing was taken of 1 - 5.6e-16
    // instead of 1.
    const double arcsec = 1.0 / 3600.0;
    QTest::newRow("projection centre") << EOV[0] << EOV[1] << 0.99993 << 0.0 << 1e-10 << 0.00001 * arcsec;
    QTest::newRow("beside the centre") << 47.5 << 19.5 << 0.99994929561 << 1191.3600065 * arcsec << 1e-10
                                       << 0.00001 * arcsec;
}

void TestScaleFactors::omInitialLineDueEast()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, k);
    QFETCH(double, gammaDeg);
    QFETCH(double, kTol);
    QFETCH(double, gammaTolDeg);
    for (int method : {9815, 9812}) {
        const Params p = method == 9815 ? EOV : omA(EOV[0], EOV[1], 90, 90, 0.99993);
        const auto gotK = computeOMGridScaleFactorConvergence(GRS67, lat, lon, p, method, 0);
        const auto gotG = computeOMGridScaleFactorConvergence(GRS67, lat, lon, p, method, 1);
        QVERIFY(gotK && gotG);
        QVERIFY2(std::abs(*gotK - k) < kTol, qPrintable(QString::number(*gotK, 'g', 17)));
        QVERIFY2(std::abs(*gotG / RAD - gammaDeg) < gammaTolDeg, qPrintable(QString::number(*gotG / RAD, 'g', 17)));
    }
    // Around the centre no scale factor is ever negative.
    for (double la = 45.5; la <= 49.0; la += 0.5)
        for (double lo = 15.0; lo <= 23.5; lo += 0.5)
            QVERIFY(*computeOMGridScaleFactorConvergence(GRS67, la, lo, EOV, 9815, 0) > 0.9999);
}

void TestScaleFactors::omInitialLineDueWestOrSouthExact()
{
    // An initial line due west, and centres south of the equator: the centre
    // line's equator crossing is then at an arc sine of -1. At the centre the
    // convergence is the azimuth less the skew angle, here 0.
    for (const Params& p : {omB(EOV[0], EOV[1], -90, -90, 0.99993), omB(EOV[0], EOV[1], 270, 270, 0.99993),
                            omB(-EOV[0], EOV[1], 90, 90, 0.99993), omB(-EOV[0], EOV[1], -90, -90, 0.99993)}) {
        const auto g = computeOMGridScaleFactorConvergence(GRS67, p[0], p[1], p, 9815, 1);
        QVERIFY(g);
        QVERIFY2(std::abs(*g) < 1e-12, qPrintable(QStringLiteral("%1 %2: %3").arg(p[0]).arg(p[2]).arg(*g, 0, 'g', 17)));
    }
}

void TestScaleFactors::omLongitudeReducedIntoOneTurn()
{
    // The same meridian written a turn apart gives the same k and
    // convergence, on a centre near the 180th meridian and on one far from it.
    const Params dateline = omA(52, 179.8, 30, 30, 1.00001);
    for (int flag : {0, 1}) {
        const auto west = computeOMGridScaleFactorConvergence(WGS84, 52.5, -179.5, dateline, 9812, flag);
        const auto east = computeOMGridScaleFactorConvergence(WGS84, 52.5, 180.5, dateline, 9812, flag);
        QVERIFY(west && east);
        QVERIFY(std::abs(*west - *east) < 1e-12);
        const auto a = computeOMGridScaleFactorConvergence(WGS84, 5.3, 115.8, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, flag);
        const auto b = computeOMGridScaleFactorConvergence(WGS84, 5.3, 115.8 - 720, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9815, flag);
        QVERIFY(std::abs(*a - *b) < 1e-12);
    }
}

void TestScaleFactors::omUnknownMethodFails()
{
    QVERIFY_THROWS_EXCEPTION(ComputationError,
                             computeOMGridScaleFactorConvergence(WGS84, 4, 115, omB(4, 115, R_AZIC, R_SKEW, 0.99984), 9807, 0));
}

QTEST_GUILESS_MAIN(TestScaleFactors)
#include "tst_scalefactors.moc"
