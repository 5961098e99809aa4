// The LDP axis scale factor K0 = 1 + h0/RG on the real catalogue: RG and K0
// against GeographicLib's ellipsoid radii on four datums, the geoid step
// against cct on Debian's EGM96 grid with h0 on the datum's own ellipsoid,
// and every failure an exception rather than an infinite or NaN K0.

#include "core/base/errors.h"
#include "core/crs/geoid.h"
#include "core/compute/ldpdesign.h"
#include "core/crs/projdefs.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qm;

namespace {

// Reads one reference table of the ldpdesign test data and returns its rows as raw text. A line is
// dropped when it is blank or has # as its very first character, so a # after a leading space
// would be kept as data. Rows come back untrimmed; the callers split them with SkipEmptyParts, so
// runs of spaces between fields do no harm.
QStringList dataRows(const QString& file)
{
    QStringList rows;
    const QStringList lines =
        QString::fromUtf8(qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/ldpdesign/") + file))
            .split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            rows.append(line);
    return rows;
}

// The folder passed as gridFolder wherever a test needs the EGM96 grid; initTestCase checks that
// egm96_15.gtx is in it.
QString egm96Folder()
{
    return qmtest::resourcesDir() + QStringLiteral("/share/proj");
}

} // namespace

// QtTest calls initTestCase first, then runs each test slot once per row of the slot with the same
// name plus _data. A new table-driven test therefore needs both slots, with matching names.
class TestLDPDesign : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ellipsoidalHeightAgreesWithGeographicLib_data();
    void ellipsoidalHeightAgreesWithGeographicLib();
    void orthometricHeightAgreesWithCct_data();
    void orthometricHeightAgreesWithCct();
    void centreOnWGS84AgreesWithCs2cs_data();
    void centreOnWGS84AgreesWithCs2cs();
    void failuresThrowAndNeverGiveInfiniteK0_data();
    void failuresThrowAndNeverGiveInfiniteK0();
    void ellipsoidalHeightNeedsNoGrid();

private:
    // Path of the coordinate system database, set in initTestCase and only read by the tests after
    // it.
    QString m_catalogue;
};

// A failed check here keeps QtTest from running the test slots at all, so a missing database or
// grid is reported once, with its path, rather than as a failure in row after row.
void TestLDPDesign::initTestCase()
{
    m_catalogue = qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
    QVERIFY2(QFile::exists(m_catalogue), qPrintable(m_catalogue));
    QVERIFY2(QFile::exists(egm96Folder() + QStringLiteral("/egm96_15.gtx")), qPrintable(egm96Folder()));
}

// Each line of axisscale.txt must hold at least six fields, in the order of the columns below. The
// whole line serves as the row's name, so a failure shows the numbers that caused it.
void TestLDPDesign::ellipsoidalHeightAgreesWithGeographicLib_data()
{
    QTest::addColumn<int>("datum");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("rg");
    QTest::addColumn<double>("k0");
    for (const QString& row : dataRows(QStringLiteral("axisscale.txt"))) {
        const QStringList f = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QTest::newRow(qPrintable(row)) << f[0].toInt() << f[1].toDouble() << f[2].toDouble() << f[3].toDouble()
                                       << f[4].toDouble() << f[5].toDouble();
    }
}

void TestLDPDesign::ellipsoidalHeightAgreesWithGeographicLib()
{
    QFETCH(int, datum);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, h);
    QFETCH(double, rg);
    QFETCH(double, k0);

    // No geoid model or grid folder is set: a height already above the datum's ellipsoid is used
    // as h0 unchanged.
    LDPDesignInput in;
    in.datumCode = datum;
    in.lat = lat;
    in.lon = lon;
    in.reference = LDPHeightReference::Ellipsoidal;
    in.height = h;
    const LDPDesign d = computeLDPDesign(m_catalogue, in);

    // An empty geoidHeight means that the geoid step was not taken, which differs from a geoid
    // height of 0.
    QVERIFY(!d.geoidHeight);
    QCOMPARE(d.ellipsoidalHeight, h);
    QVERIFY2(std::abs(d.meanRadius - rg) < 1e-5, qPrintable(QString::number(d.meanRadius, 'f', 6)));
    // An error of 1e-5 m in RG moves K0 by only h * 1e-5 / RG^2, about 2.5e-16 for h = 1000 m, so
    // this limit tests the formula itself. Doubles just above 1 are 2.2e-16 apart, which leaves
    // some 45 steps for rounding.
    QVERIFY2(std::abs(d.axisScaleFactor - k0) < 1e-14, qPrintable(QString::number(d.axisScaleFactor, 'f', 15)));
    if (h == 0.0)
        QCOMPARE(d.axisScaleFactor, 1.0);
    // The centre on WGS 84 stays near the typed one (datum shifts are a few
    // hundred metres at most) and is the typed one on WGS 84.
    QVERIFY(std::abs(d.lat84 - lat) < 0.01 && std::abs(d.lon84 - lon) < 0.01);
    if (datum == 6326) {
        QCOMPARE(d.lat84, lat);
        QCOMPARE(d.lon84, lon);
    }
}

// Lines of geoid_egm96.txt hold eight fields. The expected h0 is not among them: the test forms it
// from H, n and s.
void TestLDPDesign::orthometricHeightAgreesWithCct_data()
{
    QTest::addColumn<int>("datum");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("H");
    QTest::addColumn<double>("n");
    // Height of the datum's own ellipsoid above that of WGS 84 at the centre; H + n is a height
    // above WGS 84's, so s is subtracted to get h0.
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("rg");
    QTest::addColumn<double>("k0");
    for (const QString& row : dataRows(QStringLiteral("geoid_egm96.txt"))) {
        const QStringList f = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QTest::newRow(qPrintable(row)) << f[0].toInt() << f[1].toDouble() << f[2].toDouble() << f[3].toDouble()
                                       << f[4].toDouble() << f[5].toDouble() << f[6].toDouble() << f[7].toDouble();
    }
}

// On a datum other than WGS 84, h0 was once H0 + N0 alone: a height above
// WGS 84's ellipsoid, 39.5 m off in Tokyo (6 ppm in K0).
void TestLDPDesign::orthometricHeightAgreesWithCct()
{
    QFETCH(int, datum);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, H);
    QFETCH(double, n);
    QFETCH(double, s);
    QFETCH(double, rg);
    QFETCH(double, k0);

    LDPDesignInput in;
    in.datumCode = datum;
    in.lat = lat;
    in.lon = lon;
    in.reference = LDPHeightReference::Orthometric;
    in.height = H;
    in.geoidModel = 0;
    in.gridFolder = egm96Folder();
    const LDPDesign d = computeLDPDesign(m_catalogue, in);

    // Must come before the next check, which dereferences the optional: QVERIFY leaves the
    // function when it fails.
    QVERIFY(d.geoidHeight);
    QVERIFY2(std::abs(*d.geoidHeight - n) < 1e-6, qPrintable(QString::number(*d.geoidHeight, 'f', 6)));
    QVERIFY2(std::abs(d.ellipsoidalHeight - (H + n - s)) < 1e-5, qPrintable(QString::number(d.ellipsoidalHeight, 'f', 6)));
    QVERIFY(std::abs(d.meanRadius - rg) < 1e-5);
    // In height this limit is about 6.4e-6 m (1e-12 times an RG of some 6.37e6 m), so it is
    // slightly stricter than the 1e-5 m allowed for h0 above.
    QVERIFY2(std::abs(d.axisScaleFactor - k0) < 1e-12, qPrintable(QString::number(d.axisScaleFactor, 'f', 15)));
}

void TestLDPDesign::centreOnWGS84AgreesWithCs2cs_data()
{
    QTest::addColumn<int>("datum");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat84");
    QTest::addColumn<double>("lon84");
    for (const QString& row : dataRows(QStringLiteral("centre_wgs84.txt"))) {
        const QStringList f = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QTest::newRow(qPrintable(row)) << f[0].toInt() << f[1].toDouble() << f[2].toDouble() << f[3].toDouble()
                                       << f[4].toDouble();
    }
}

void TestLDPDesign::centreOnWGS84AgreesWithCs2cs()
{
    QFETCH(int, datum);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, lat84);
    QFETCH(double, lon84);
    // 1e-9 degrees is about 0.1 mm.
    const GeoPosition p = ldpCentreOnWGS84(m_catalogue, datum, lat, lon);
    QVERIFY2(std::abs(p.lat - lat84) < 1e-9 && std::abs(p.lng - lon84) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(p.lat, 0, 'f', 10).arg(p.lng, 0, 'f', 10)));
    // The design carries the same centre.
    LDPDesignInput in;
    // Height and reference keep their defaults, since only the centre is compared here.
    in.datumCode = datum;
    in.lat = lat;
    in.lon = lon;
    const LDPDesign d = computeLDPDesign(m_catalogue, in);
    QCOMPARE(d.lat84, p.lat);
    QCOMPARE(d.lon84, p.lng);
}

// The reference column holds the number of an LDPHeightReference; the rows with 1 are those that
// ask for the geoid step. errorKind names the exception class expected, and messagePart is text
// its message must contain.
void TestLDPDesign::failuresThrowAndNeverGiveInfiniteK0_data()
{
    QTest::addColumn<QVariant>("datum");
    QTest::addColumn<double>("lat");
    QTest::addColumn<int>("reference");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("errorKind");
    QTest::addColumn<QString>("messagePart");

    const double inf = std::numeric_limits<double>::infinity();
    // Every ordered comparison with NaN is false, so a plain range test can let it through; it
    // needs rows apart from infinity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString grids = qmtest::testDataDir() + QStringLiteral("/geoid/grids");
    // The default model's grid is not shipped.
    QTest::newRow("missing grid") << QVariant(6326) << 45.0 << 1 << 100.0 << 2 << egm96Folder() << "geoid"
                                  << "tgm2017.gtx";
    // The conterminous US model's test grid covers no point of Europe.
    QTest::newRow("centre outside the grid") << QVariant(6326) << 48.0 << 1 << 100.0 << 3 << grids << "geoid" << "48";
    // Without a refusal, 1 + h0/RG would itself be infinite here.
    QTest::newRow("infinite height") << QVariant(6326) << 45.0 << 0 << inf << 0 << egm96Folder() << "computation"
                                     << "height";
    QTest::newRow("NaN height") << QVariant(6326) << 45.0 << 1 << nan << 0 << egm96Folder() << "computation"
                                << "height";
    QTest::newRow("NaN latitude") << QVariant(6326) << nan << 0 << 10.0 << 0 << egm96Folder() << "computation"
                                  << "centre";
    QTest::newRow("datum not in the catalogue") << QVariant(999999) << 45.0 << 0 << 10.0 << 0 << egm96Folder()
                                                << "lookup" << "";
}

void TestLDPDesign::failuresThrowAndNeverGiveInfiniteK0()
{
    QFETCH(QVariant, datum);
    QFETCH(double, lat);
    QFETCH(int, reference);
    QFETCH(double, height);
    QFETCH(int, model);
    QFETCH(QString, folder);
    QFETCH(QString, errorKind);
    QFETCH(QString, messagePart);

    LDPDesignInput in;
    in.datumCode = datum;
    in.lat = lat;
    // With latitude 48 this longitude lies in Europe, as the row for a centre outside the grid
    // requires.
    in.lon = 10.0;
    in.reference = static_cast<LDPHeightReference>(reference);
    in.height = height;
    in.geoidModel = model;
    in.gridFolder = folder;

    QString kind;
    QString message;
    // The handlers only record what was caught, and the checks follow after them. If nothing is
    // thrown, QFAIL returns at once and reports the K0 with 17 digits, enough to identify the
    // double exactly.
    try {
        const LDPDesign d = computeLDPDesign(m_catalogue, in);
        QFAIL(qPrintable(QStringLiteral("no error; K0 = %1").arg(d.axisScaleFactor, 0, 'g', 17)));
    } catch (const GeoidError& e) {
        kind = QStringLiteral("geoid");
        message = e.message();
    } catch (const ComputationError& e) {
        kind = QStringLiteral("computation");
        message = e.message();
    } catch (const LookupError& e) {
        kind = QStringLiteral("lookup");
        message = e.message();
    }
    QCOMPARE(kind, errorKind);
    QVERIFY2(message.contains(messagePart), qPrintable(message));
}

void TestLDPDesign::ellipsoidalHeightNeedsNoGrid()
{
    LDPDesignInput in;
    in.datumCode = 6326;
    in.lat = 45.0;
    in.lon = 10.0;
    // The reference is left unset, so the test also relies on Ellipsoidal being the default of
    // LDPDesignInput.
    in.height = 1000.0;
    in.geoidModel = 2; // its grid is absent
    in.gridFolder = egm96Folder();
    const LDPDesign d = computeLDPDesign(m_catalogue, in);
    QVERIFY(!d.geoidHeight);
    // With RG near 6378101 m at latitude 45, K0 is 1 + 1000/6378101, about 1.000157.
    QVERIFY(d.axisScaleFactor > 1.0001 && d.axisScaleFactor < 1.0002);

    const EllipsoidParameters wgs = calcEllipsoidParameters(6378137.0, 6356752.314245, 1 / 298.257223563);
    // Calls the formula directly, so the refusal of an infinite height is tested without the
    // catalogue or computeLDPDesign.
    QVERIFY_THROWS_EXCEPTION(ComputationError,
                             computeLDPAxisScaleFactor(wgs, 45.0, std::numeric_limits<double>::infinity()));
}

// Runs without a GUI application, so no display is needed. The .moc include must follow because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLDPDesign)
#include "tst_ldpdesign.moc"
