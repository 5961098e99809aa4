// The distortion of an LDP at a check point on the real catalogue: grid
// coordinates against cs2cs, the grid factor against GeographicLib (TM, LCC)
// and finite differences of PROJ's projection (OM), the elevation factor
// from sqrt(M N) computed independently; the check point's heights against
// cct (EGM96 and the datum's Helmert shift); every failure an exception.
// Lambert cones next to the equator and check points next to a pole against
// ConicProj alone.

#include "core/base/errors.h"
#include "core/crs/geoid.h"
#include "core/compute/ldpdistortion.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qm;

namespace {

QString egm96Folder()
{
    return qmtest::resourcesDir() + QStringLiteral("/share/proj");
}

// The fields of a reference row split at its "|" marks.
QList<QStringList> rowParts(const QStringList& row)
{
    QList<QStringList> parts{{}};
    for (const QString& f : row) {
        if (f == QLatin1String("|"))
            parts.append(QStringList());
        else
            parts.last().append(f);
    }
    return parts;
}

LDPProjectionType typeOf(const QString& text)
{
    if (text == QLatin1String("OM"))
        return LDPProjectionType::ObliqueMercator;
    if (text == QLatin1String("LCC"))
        return LDPProjectionType::LambertConic1SP;
    return LDPProjectionType::TransverseMercator;
}

ProjectionParameters parameters(const QStringList& texts)
{
    ProjectionParameters p;
    for (const QString& t : texts)
        p.append(t.toDouble());
    return p;
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

class TestLDPDistortion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void distortionAgreesWithReferences_data();
    void distortionAgreesWithReferences();
    void heightsAgreeWithCct_data();
    void heightsAgreeWithCct();
    void ellipsoidalHeightNeedsNoGrid();
    void failuresThrow_data();
    void failuresThrow();
    void projectionTypeIndexes();

private:
    QString m_catalogue;
};

void TestLDPDistortion::initTestCase()
{
    m_catalogue = qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
    QVERIFY2(QFile::exists(m_catalogue), qPrintable(m_catalogue));
}

void TestLDPDistortion::distortionAgreesWithReferences_data()
{
    QTest::addColumn<QStringList>("row");
    // Lambert cones next to the equator and check points next to a pole
    // too (ConicProj alone).
    for (const QString& file : {QStringLiteral("ldpcheck/distortion.txt"), QStringLiteral("ldpcheck/lambert_edges.txt")})
        for (const QStringList& row : qmtest::referenceRows(file))
            QTest::newRow(qPrintable(row.join(QLatin1Char(' ')))) << row;
}

void TestLDPDistortion::distortionAgreesWithReferences()
{
    QFETCH(QStringList, row);
    const QList<QStringList> parts = rowParts(row);
    QCOMPARE(parts.size(), 3);
    const QStringList def = parts[0];
    const QStringList point = parts[1];
    const QStringList expected = parts[2];

    LDPDistortionInput in;
    in.datumCode = def[0].toInt();
    in.type = typeOf(def[1]);
    in.params = parameters(def.mid(2));
    in.lat = point[0].toDouble();
    in.lon = point[1].toDouble();
    in.ellipsoidalHeight = point[2].toDouble();
    const LDPDistortion d = computeLDPDistortion(m_catalogue, in);

    QVERIFY2(std::abs(d.easting - expected[0].toDouble()) < 0.001, qPrintable(fixed(d.easting, 5)));
    QVERIFY2(std::abs(d.northing - expected[1].toDouble()) < 0.001, qPrintable(fixed(d.northing, 5)));
    // The oblique Mercator's reference is a finite difference of PROJ.
    const double kTolerance = def[1] == QLatin1String("OM") ? 1e-8 : 1e-9;
    QVERIFY2(std::abs(d.gridScaleFactor - expected[2].toDouble()) < kTolerance,
             qPrintable(fixed(d.gridScaleFactor, 15)));
    const double rg = expected[3].toDouble();
    QVERIFY2(std::abs(d.elevationFactor - rg / (rg + in.ellipsoidalHeight)) < 1e-10,
             qPrintable(fixed(d.elevationFactor, 12)));
    QVERIFY2(std::abs(d.combinedScaleFactor - expected[4].toDouble()) < 1e-8,
             qPrintable(fixed(d.combinedScaleFactor, 12)));
    QVERIFY2(std::abs(d.distortion - expected[5].toDouble()) < 0.01, qPrintable(fixed(d.distortion, 6)));
    // The distortion is that of the unrounded combined factor.
    QCOMPARE(d.distortion, (d.combinedScaleFactor - 1.0) * 1000000.0);
}

void TestLDPDistortion::heightsAgreeWithCct_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("ldpcheck/heights.txt")))
        QTest::newRow(qPrintable(row.join(QLatin1Char(' ')))) << row;
}

void TestLDPDistortion::heightsAgreeWithCct()
{
    QFETCH(QStringList, row);
    const QList<QStringList> parts = rowParts(row);
    QCOMPARE(parts.size(), 2);
    LDPCheckPointInput in;
    in.datumCode = parts[0][0].toInt();
    in.lat = parts[0][1].toDouble();
    in.lon = parts[0][2].toDouble();
    in.reference = LDPHeightReference::Orthometric;
    in.height = parts[0][3].toDouble();
    in.geoidModel = 0;
    in.gridFolder = egm96Folder();
    const LDPCheckHeights h = computeLDPCheckHeights(m_catalogue, in);

    const QStringList& e = parts[1];
    // 1e-8 degrees is about a millimetre.
    QVERIFY2(std::abs(h.lat84 - e[0].toDouble()) < 1e-8, qPrintable(fixed(h.lat84, 10)));
    QVERIFY2(std::abs(h.lon84 - e[1].toDouble()) < 1e-8, qPrintable(fixed(h.lon84, 10)));
    QVERIFY2(std::abs(h.geoidHeight - e[2].toDouble()) < 1e-5, qPrintable(fixed(h.geoidHeight, 6)));
    // h = H + N - s: without s the height is 24 m off on Indian 1975.
    QVERIFY2(std::abs(h.ellipsoidalHeight - e[4].toDouble()) < 0.001, qPrintable(fixed(h.ellipsoidalHeight, 6)));

    // The map page and KML file show the same position.
    const GeoPosition p84 = ldpCentreOnWGS84(m_catalogue, in.datumCode, in.lat, in.lon);
    QVERIFY(std::abs(p84.lat - h.lat84) < 1e-12 && std::abs(p84.lng - h.lon84) < 1e-12);
}

void TestLDPDistortion::ellipsoidalHeightNeedsNoGrid()
{
    // A typed ellipsoidal height is already above the datum's ellipsoid: no
    // geoid, no shift, even where the model's grid is missing.
    LDPCheckPointInput in;
    in.datumCode = 6240;
    in.lat = 13.75;
    in.lon = 101.8;
    in.reference = LDPHeightReference::Ellipsoidal;
    in.height = 250.5;
    in.geoidModel = 2;
    in.gridFolder = QDir::tempPath() + QStringLiteral("/no-grids-here");
    const LDPCheckHeights h = computeLDPCheckHeights(m_catalogue, in);
    QCOMPARE(h.geoidHeight, 0.0);
    QCOMPARE(h.ellipsoidalHeight, 250.5);
}

void TestLDPDistortion::failuresThrow_data()
{
    QTest::addColumn<QVariant>("datum");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<double>>("params");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("messagePart");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<double> tm{13.5, 101.5, 1.00002, 50000, 0};
    QTest::newRow("datum not in the catalogue") << QVariant(999999) << 0 << tm << 13.75 << 0.0 << "999999";
    QTest::newRow("no datum") << QVariant() << 0 << tm << 13.75 << 0.0 << "datum";
    QTest::newRow("NaN scale factor") << QVariant(6326) << 0 << QList<double>{13.5, 101.5, nan, 50000, 0} << 13.75
                                      << 0.0 << "finite";
    QTest::newRow("infinite false easting") << QVariant(6326) << 0 << QList<double>{13.5, 101.5, 1.0, inf, 0}
                                            << 13.75 << 0.0 << "finite";
    QTest::newRow("five values for OM") << QVariant(6326) << 1 << tm << 13.75 << 0.0 << "7";
    QTest::newRow("NaN latitude") << QVariant(6326) << 0 << tm << nan << 0.0 << "check point";
    QTest::newRow("infinite height") << QVariant(6326) << 0 << tm << 13.75 << inf << "height";
    // An oblique Mercator has no constants with its centre on the equator
    // and the initial line along it, or with its centre at a pole: the
    // refusal names the LDP's values. (Due east 1.5 degrees from the
    // equator, where PROJ cannot set up its omerc, the points are computed:
    // the table of tst_obliqueldp.)
    QTest::newRow("OM due east on the equator")
        << QVariant(6326) << 1 << QList<double>{0, 100.5, 90, 30, 1.00002, 50000, 10000} << 0.1 << 0.0
        << "The oblique Mercator LDP with its centre at latitude 0, longitude 100.5 and an azimuth of initial line "
           "of 90 degrees cannot be built: the initial line of an oblique Mercator centred on the equator cannot run "
           "along it (azimuth 90).";
    QTest::newRow("OM due west on the equator, negative zero")
        << QVariant(6326) << 1 << QList<double>{-0.0, 100.5, -90, -90, 1.0, 0, 0} << 0.1 << 0.0
        << "centre at latitude 0, longitude 100.5 and an azimuth of initial line of -90 degrees cannot be built: "
           "the initial line of an oblique Mercator centred on the equator cannot run along it (azimuth -90).";
    QTest::newRow("OM at the south pole")
        << QVariant(6326) << 1 << QList<double>{-90, 10, 45, 45, 1.0, 0, 0} << -89.0 << 0.0
        << "centre at latitude -90, longitude 10 and an azimuth of initial line of 45 degrees cannot be built: an "
           "oblique Mercator cannot be centred at a pole (latitude -90).";
    // A cone whose latitude of origin lies within 0.001 degrees of the
    // equator: PROJ's northings there are off by 1 mm (at 1e-4 degrees) to
    // metres (1e-8), and at 0 PROJ refuses the definition outright.
    const QString nextToEquator = QStringLiteral("within 0.001 degrees of the equator");
    QTest::newRow("LCC on the equator") << QVariant(6326) << 2 << QList<double>{0, 101.8, 1.0, 0, 0} << 0.1 << 0.0
                                        << "The standard parallel (latitude of origin) 0 of the Lambert conic LDP";
    QTest::newRow("LCC at 1e-9 degrees") << QVariant(6326) << 2 << QList<double>{1e-9, 101.8, 1.0, 0, 0} << 0.1
                                         << 0.0 << "(latitude of origin) 0.000000001 of";
    QTest::newRow("LCC at 1e-6 degrees, NAD27")
        << QVariant(6267) << 2 << QList<double>{0.000001, 101.8, 1.0, 200000, 0} << 0.1 << 0.0
        << "Choose a Transverse Mercator LDP, or move the standard parallel at least 0.001 degrees north or south";
    QTest::newRow("LCC at -1e-4 degrees") << QVariant(6326) << 2 << QList<double>{-0.0001, 101.8, 1.0, 0, 0} << 0.1
                                          << 0.0 << "(latitude of origin) -0.0001 of";
    QTest::newRow("LCC at 0.000999 degrees") << QVariant(6326) << 2 << QList<double>{0.000999, 101.8, 1.0, 0, 0}
                                             << 0.1 << 0.0 << nextToEquator;
    // PROJ refuses a tangent cone at the pole.
    QTest::newRow("LCC at the pole") << QVariant(6326) << 2 << QList<double>{90, 0, 1.0, 0, 0} << 89.0 << 0.0
                                     << "";
}

void TestLDPDistortion::failuresThrow()
{
    QFETCH(QVariant, datum);
    QFETCH(int, type);
    QFETCH(QList<double>, params);
    QFETCH(double, lat);
    QFETCH(double, h);
    QFETCH(QString, messagePart);

    LDPDistortionInput in;
    in.datumCode = datum;
    in.type = static_cast<LDPProjectionType>(type);
    for (double v : params)
        in.params.append(v);
    in.lat = lat;
    in.lon = 101.8;
    in.ellipsoidalHeight = h;
    try {
        const LDPDistortion d = computeLDPDistortion(m_catalogue, in);
        QFAIL(qPrintable(QStringLiteral("no error; distortion %1").arg(d.distortion)));
    } catch (const Error& e) {
        QVERIFY2(!e.message().isEmpty(), "an empty message");
        QVERIFY2(e.message().contains(messagePart, Qt::CaseInsensitive), qPrintable(e.message()));
    }
}

void TestLDPDistortion::projectionTypeIndexes()
{
    QCOMPARE(ldpProjectionTypeFromIndex(-1), std::nullopt);
    QCOMPARE(ldpProjectionTypeFromIndex(3), std::nullopt);
    QCOMPARE(ldpMethodCode(*ldpProjectionTypeFromIndex(0)), 9807);
    QCOMPARE(ldpMethodCode(*ldpProjectionTypeFromIndex(1)), 9815);
    QCOMPARE(ldpMethodCode(*ldpProjectionTypeFromIndex(2)), 9801);
}

QTEST_GUILESS_MAIN(TestLDPDistortion)
#include "tst_ldpdistortion.moc"
