// The scale-factor and convergence dispatch on the real catalogue and on a
// small LDP database, compared point by point with PROJ's own factors
// (tests/data/scale/reference.txt, made by make_reference.sh with
// proj_factors, and fd_reference.txt, made by make_fd_reference.sh from
// finite differences of proj_trans), plus the elevation and combined factors.

#include "core/crs/catalogue.h"
#include "core/base/errors.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systemset.h"
#include "core/geodesy/scalefactors.h"
#include "core/crs/units.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <numbers>
#include <sqlite3.h>

using namespace qm;

namespace {

constexpr double RAD = std::numbers::pi / 180.0;

struct RefPoint {
    QString system;
    int method = 0;
    bool inRange = false;
    double lat = 0, lon = 0, k = 0, gamma = 0;
};

QList<RefPoint> readReference(const QString& file = QStringLiteral("reference.txt"))
{
    QList<RefPoint> points;
    QFile f(qmtest::testDataDir() + QStringLiteral("/scale/") + file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return points;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (c.size() != 7)
            continue;
        points.append({c[0], c[1].toInt(), c[2] == QLatin1String("1"), c[3].toDouble(), c[4].toDouble(),
                       c[5].toDouble(), c[6].toDouble()});
    }
    return points;
}

// The rows of the LDP fixture; their parameters match the LDP definitions of
// make_reference.c. Angles carry the own units 10000 (degrees), 10001 (DMS
// text) and 10002 (DM text) as the LDP tools store them.
const char* const LDP_FIXTURE = R"SQL(
CREATE TABLE lowdistortionprojection (
  ID INTEGER PRIMARY KEY, NAME TEXT, COORD_OP_METHOD_CODE INTEGER,
  PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_VALUE_2, PARAMETER_UOM_2,
  PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_VALUE_4, PARAMETER_UOM_4,
  PARAMETER_VALUE_5, PARAMETER_UOM_5, PARAMETER_VALUE_6, PARAMETER_UOM_6,
  PARAMETER_VALUE_7, PARAMETER_UOM_7);
INSERT INTO lowdistortionprojection VALUES
  (1, 'TM', 9807, 0.0, 10000, 100.7, 10000, 1.00002, 9201, 500000.0, 9001, 0.0, 9001, NULL, NULL, NULL, NULL),
  (2, 'OM', 9812, 100000.0, 9001, 200000.0, 9001, '13 45 00', 10001, '100 30.0', 10002, 30.0, 10000, 30.0, 10000, 1.00001, 9201),
  (3, 'LCC', 9801, 13.75, 10000, 100.5, 10000, 1.00003, 9201, 200000.0, 9001, 300000.0, 9001, NULL, NULL, NULL, NULL),
  (4, 'Mercator', 9804, 0.0, 10000, 100.5, 10000, 1.0, 9201, 0.0, 9001, 0.0, 9001, NULL, NULL, NULL, NULL),
  (5, 'OM dateline', 9812, 100000.0, 9001, 200000.0, 9001, 52.0, 10000, 179.8, 10000, 30.0, 10000, 30.0, 10000, 1.00001, 9201),
  (6, 'OM east', 9812, 0.0, 9001, 0.0, 9001, '0 30 00', 10001, '-179 30.0', 10002, 90.0, 10000, 90.0, 10000, 0.9999, 9201);
)SQL";

// A system the catalogue does not hold, the one Transverse Mercator in grads
// of the finite-difference reference ("tm-grads"): NTF (Paris), latitude of
// origin 0 gr, central meridian 3 gr east of Paris.
const char* const GRAD_TM_FIXTURE = R"SQL(
INSERT INTO pcs VALUES (990001, 'NTF (Paris) / TM in grads', 4807, 9807, 4400, 1, 0,
  0.0, 9105, 3.0, 9105, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', '');
)SQL";
constexpr int GRAD_TM_CODE = 990001;

// The systems of fd_reference.txt: datum, and the LDP record of an LDP.
struct FdSystem {
    int datum;
    int ldp; // 0: a catalogue system
};
const std::map<QString, FdSystem> FD_SYSTEMS{
    {QStringLiteral("23700"), {6237, 0}},  {QStringLiteral("2056"), {6150, 0}},
    {QStringLiteral("3078"), {6269, 0}},   {QStringLiteral("27572"), {6807, 0}},
    {QStringLiteral("29702"), {6810, 0}},  {QStringLiteral("31252"), {6805, 0}},
    {QStringLiteral("tm-grads"), {6807, 0}}, {QStringLiteral("ldp-om-dateline"), {6326, 5}},
    {QStringLiteral("ldp-om-east"), {6326, 6}}};
// What the tools promise: 0.05 ppm in k, 0.1 arc-second in the convergence.
constexpr double FD_K_TOL = 0.05e-6;
constexpr double FD_GAMMA_TOL = 0.1 / 3600.0 * RAD;

const std::map<QString, int> LDP_IDS{{QStringLiteral("ldp-9807"), 1}, {QStringLiteral("ldp-9812"), 2},
                                     {QStringLiteral("ldp-9801"), 3}};
// Datum of each catalogue system of the reference.
const std::map<QString, int> DATUMS{{QStringLiteral("32647"), 6326}, {QStringLiteral("24200"), 6242},
                                    {QStringLiteral("2154"), 6171},  {QStringLiteral("3375"), 6742},
                                    {QStringLiteral("29873"), 6298}};
constexpr int WGS84_DATUM = 6326;

} // namespace

class TestScaleDispatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void meanRadiusAndElevationFactor();
    void againstProj_data();
    void againstProj();
    void againstFiniteDifferences_data();
    void againstFiniteDifferences();
    void combinedFactors();
    void methodsWithoutFormula();
    void belgianLambertRoutedAsTwoParallels();
    void everyCatalogueLambertAgainstConicProj();
    void codeAsTextOrInteger();
    void ldpDirectFromValues();
    void formulaFailuresReachCaller();
    void missingCatalogue();
    void preparedGivesSingleCallNumbers_data();
    void preparedGivesSingleCallNumbers();
    void preparedFailures();
    void transverseMercatorNearThePoles_data();
    void transverseMercatorNearThePoles();
    void eovConvergenceExact_data();
    void eovConvergenceExact();

private:
    QString m_catalogue;
    QString m_ldp;
    QString m_gradCatalogue;
    QTemporaryDir m_dir;
    QList<RefPoint> m_reference;
};

void TestScaleDispatch::initTestCase()
{
    m_catalogue = qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
    QVERIFY2(QFile::exists(m_catalogue), qPrintable(m_catalogue));
    QVERIFY(m_dir.isValid());
    m_ldp = m_dir.filePath(QStringLiteral("ldp.s3db"));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(m_ldp.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, LDP_FIXTURE, nullptr, nullptr, &err);
    const QString message = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    m_reference = readReference();
    QVERIFY(m_reference.size() > 500);

    // A copy of the catalogue with the grad fixture system added.
    m_gradCatalogue = m_dir.filePath(QStringLiteral("grads.db"));
    QVERIFY(QFile::copy(m_catalogue, m_gradCatalogue));
    QFile::setPermissions(m_gradCatalogue, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(sqlite3_open(m_gradCatalogue.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, GRAD_TM_FIXTURE, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void TestScaleDispatch::meanRadiusAndElevationFactor()
{
    const double a = 6378137.0;
    const double f = 1 / 298.257223563;
    const EllipsoidParameters wgs = calcEllipsoidParameters(a, a * (1 - f), f);
    QVERIFY(std::abs(computeMeanRadiusCurvature(wgs, 0) - wgs.b) < 1e-8);
    QVERIFY(std::abs(computeMeanRadiusCurvature(wgs, 90) - a * a / wgs.b) < 1e-8);
    QVERIFY(std::abs(computeMeanRadiusCurvature(wgs, -90) - a * a / wgs.b) < 1e-8);

    // Published values: WGS 84, h = 100 m.
    QVERIFY(std::abs(computeElevationScaleFactor(QString(), wgs, 0, 100) - 0.99998426894) < 5e-12);
    QVERIFY(std::abs(computeElevationScaleFactor(QString(), wgs, 45, 100) - 0.99998432160) < 5e-12);
    QCOMPARE(computeElevationScaleFactor(QString(), wgs, 0, 0), 1.0);
    QVERIFY(computeElevationScaleFactor(QString(), wgs, 30, 250) < 1.0);
    QVERIFY(computeElevationScaleFactor(QString(), wgs, 30, -25) > 1.0);
    // The first argument is not used.
    QCOMPARE(computeElevationScaleFactor(QStringLiteral("/no/such/file.db"), wgs, 45, 100),
             computeElevationScaleFactor(m_catalogue, wgs, 45, 100));

    // A sphere: Rg = a everywhere.
    const EllipsoidParameters sphere = calcEllipsoidParameters(6371000.0, 6371000.0, 0.0);
    for (double lat : {0.0, 33.3, -60.0, 90.0})
        QCOMPARE(computeMeanRadiusCurvature(sphere, lat), 6371000.0);

    // A height that cancels the radius: an error, not an infinite factor.
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeElevationScaleFactor(QString(), sphere, 0, -6371000.0));
}

void TestScaleDispatch::againstProj_data()
{
    QTest::addColumn<QString>("system");
    for (const char* s : {"32647", "24200", "2154", "3375", "29873", "ldp-9807", "ldp-9812", "ldp-9801"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestScaleDispatch::againstProj()
{
    QFETCH(QString, system);
    const bool ldp = system.startsWith(QLatin1String("ldp-"));
    const int datum = ldp ? WGS84_DATUM : DATUMS.at(system);
    const auto ellipsoid =
        queryEllipsoidParameters(m_catalogue, queryEllipsoidFromDatumCode(m_catalogue, datum));
    QVERIFY(ellipsoid);

    int inRange = 0;
    double maxDk = 0, maxDg = 0, maxDkOut = 0, maxDgOut = 0;
    for (const RefPoint& p : m_reference) {
        if (p.system != system)
            continue;
        std::optional<double> k, gamma;
        if (ldp) {
            const int id = LDP_IDS.at(system);
            k = computeLDPGridPointScaleFactor(m_catalogue, m_ldp, id, datum, p.lat, p.lon);
            gamma = computeLDPGridConvergence(m_catalogue, m_ldp, id, datum, p.lat, p.lon);
        } else {
            k = computeGridPointScaleFactorX(m_catalogue, system, datum, p.lat, p.lon);
            gamma = computeGridConvergence(m_catalogue, system.toInt(), *ellipsoid, p.lat, p.lon);
            // The grid-point dispatcher with the ellipsoid given gives the same.
            QCOMPARE(computeGridPointScaleFactor(m_catalogue, system, *ellipsoid, p.lat, p.lon), k);
        }
        QVERIFY2(k && gamma, qPrintable(QStringLiteral("no value at %1 %2").arg(p.lat).arg(p.lon)));
        const double dk = std::abs(*k - p.k);
        const double dg = std::abs(*gamma - p.gamma);
        if (!p.inRange) {
            maxDkOut = std::max(maxDkOut, dk);
            maxDgOut = std::max(maxDgOut, dg);
            continue;
        }
        ++inRange;
        maxDk = std::max(maxDk, dk);
        maxDg = std::max(maxDg, dg);
        const QString where = QStringLiteral("%1 at %2 %3: k %4 vs PROJ %5, gamma %6 vs %7")
                                  .arg(system).arg(p.lat).arg(p.lon)
                                  .arg(*k, 0, 'g', 17).arg(p.k, 0, 'g', 17)
                                  .arg(*gamma, 0, 'g', 17).arg(p.gamma, 0, 'g', 17);
        QVERIFY2(dk <= 1e-9, qPrintable(where));
        // Every convergence here is exact, Transverse Mercator's included.
        QVERIFY2(dg <= 1e-9, qPrintable(where));
    }
    QVERIFY(inRange >= 30);
    qInfo("%s: %d points in range, largest |dk| %.3g, largest |dgamma| %.3g rad", qPrintable(system), inRange, maxDk,
          maxDg);
    if (maxDkOut > 0 || maxDgOut > 0)
        qInfo("%s: outside the working range (|dlon| > 3 deg) largest |dk| %.3g, largest |dgamma| %.3g rad",
              qPrintable(system), maxDkOut, maxDgOut);
}

void TestScaleDispatch::againstFiniteDifferences_data()
{
    QTest::addColumn<QString>("system");
    for (const auto& [name, system] : FD_SYSTEMS)
        QTest::newRow(qPrintable(name)) << name;
}

void TestScaleDispatch::againstFiniteDifferences()
{
    // Oblique Mercator systems with an initial line due east (HD72 / EOV,
    // CH1903+ / LV95) or beyond 270 degrees (Michigan), systems in grads or on
    // the Paris or Ferro meridian, and oblique Mercator LDPs near the 180th
    // meridian, on both sides of their centres: k and the convergence through
    // the dispatch as the tools call it, the point given in Greenwich degrees.
    QFETCH(QString, system);
    const FdSystem fd = FD_SYSTEMS.at(system);
    const QString catalogue = system == QLatin1String("tm-grads") ? m_gradCatalogue : m_catalogue;
    const QVariant code = system == QLatin1String("tm-grads") ? QVariant(GRAD_TM_CODE) : QVariant(system);
    const auto ellipsoid =
        queryEllipsoidParameters(m_catalogue, queryEllipsoidFromDatumCode(m_catalogue, fd.datum));
    QVERIFY(ellipsoid);
    int points = 0;
    double maxDk = 0, maxDg = 0;
    for (const RefPoint& p : readReference(QStringLiteral("fd_reference.txt"))) {
        if (p.system != system)
            continue;
        ++points;
        std::optional<double> k, kx, gamma;
        if (fd.ldp) {
            k = computeLDPGridPointScaleFactor(m_catalogue, m_ldp, fd.ldp, fd.datum, p.lat, p.lon);
            kx = computeLDPGridScaleFactor(p.method, *ellipsoid,
                                           toGreenwichDegrees(*queryLDPParams(m_catalogue, m_ldp, fd.ldp), p.method, 0),
                                           p.lat, p.lon);
            gamma = computeLDPGridConvergence(m_catalogue, m_ldp, fd.ldp, fd.datum, p.lat, p.lon);
        } else {
            k = computeGridPointScaleFactor(catalogue, code, *ellipsoid, p.lat, p.lon);
            kx = computeGridPointScaleFactorX(catalogue, code, fd.datum, p.lat, p.lon);
            gamma = computeGridConvergence(catalogue, code, *ellipsoid, p.lat, p.lon);
            if (p.method == 9801 || p.method == 9807) {
                const auto csf = computeCombinedScaleFactor(catalogue, code, fd.datum, p.lat, p.lon, 0.0);
                QVERIFY(csf);
                QCOMPARE(csf->gsf, *k);
            }
        }
        const QString where = QStringLiteral("%1 at %2 %3").arg(system).arg(p.lat).arg(p.lon);
        QVERIFY2(k && kx && gamma, qPrintable(QStringLiteral("no value: ") + where));
        QCOMPARE(*kx, *k);
        const double dk = std::abs(*k - p.k);
        const double dg = std::abs(*gamma - p.gamma);
        maxDk = std::max(maxDk, dk);
        maxDg = std::max(maxDg, dg);
        QVERIFY2(dk <= FD_K_TOL, qPrintable(QStringLiteral("%1: k %2, reference %3").arg(where)
                                                .arg(*k, 0, 'g', 15).arg(p.k, 0, 'g', 15)));
        QVERIFY2(dg <= FD_GAMMA_TOL, qPrintable(QStringLiteral("%1: convergence %2 deg, reference %3 deg")
                                                    .arg(where).arg(*gamma / RAD, 0, 'g', 15)
                                                    .arg(p.gamma / RAD, 0, 'g', 15)));
    }
    QVERIFY(points >= 9);
    qInfo("%s: %d points, largest |dk| %.3g, largest |dgamma| %.3g arc-seconds", qPrintable(system), points, maxDk,
          maxDg / RAD * 3600.0);
}

void TestScaleDispatch::combinedFactors()
{
    const auto ellipsoid = queryEllipsoidParameters(m_catalogue, 7030);
    QVERIFY(ellipsoid);
    for (const auto& [code, datum, lat, lon] : {std::tuple{32647, 6326, 13.75, 100.5}, std::tuple{24200, 6242, 18.5, -76.0},
                                                std::tuple{2154, 6171, 47.0, 2.0}}) {
        const auto csf = computeCombinedScaleFactor(m_catalogue, code, datum, lat, lon, 350.0);
        QVERIFY(csf);
        const auto ell = queryEllipsoidParameters(m_catalogue, queryEllipsoidFromDatumCode(m_catalogue, datum));
        QCOMPARE(csf->esf, computeElevationScaleFactor(m_catalogue, *ell, lat, 350.0));
        QCOMPARE(csf->gsf, *computeGridPointScaleFactorX(m_catalogue, code, datum, lat, lon));
        QCOMPARE(csf->csf, csf->esf * csf->gsf);
    }
    // UTM 47N at 13.75N 100.5E, height 0: GSF from
    // echo 13.75 100.5 | TransverseMercatorProj -l 99 -k 0.9996 -p 12
    const auto utm = computeCombinedScaleFactor(m_catalogue, 32647, 6326, 13.75, 100.5, 0.0);
    QVERIFY(utm);
    QCOMPARE(utm->esf, 1.0);
    QVERIFY(std::abs(utm->gsf - 0.9999253443611712) < 1e-12);
    // Oblique Mercator systems have grid factors, but no combined factor.
    QVERIFY(computeGridPointScaleFactorX(m_catalogue, 3375, 6742, 4.5, 102.0));
    QCOMPARE(computeCombinedScaleFactor(m_catalogue, 3375, 6742, 4.5, 102.0, 100.0), std::nullopt);
    QCOMPARE(computeCombinedScaleFactor(m_catalogue, 29873, 6298, 4.5, 115.5, 100.0), std::nullopt);
}

void TestScaleDispatch::methodsWithoutFormula()
{
    // 3395 WGS 84 / World Mercator: method 9804, no formula here.
    const auto wgs = queryEllipsoidParameters(m_catalogue, 7030);
    QCOMPARE(computeGridPointScaleFactor(m_catalogue, 3395, *wgs, 10, 10), std::nullopt);
    QCOMPARE(computeGridPointScaleFactorX(m_catalogue, 3395, 6326, 10, 10), std::nullopt);
    QCOMPARE(computeGridConvergence(m_catalogue, 3395, *wgs, 10, 10), std::nullopt);
    QCOMPARE(computeCombinedScaleFactor(m_catalogue, 3395, 6326, 10, 10, 0), std::nullopt);
    // The same for a stored LDP of that method, and from values at hand.
    QCOMPARE(computeLDPGridPointScaleFactor(m_catalogue, m_ldp, 4, 6326, 10, 100), std::nullopt);
    QCOMPARE(computeLDPGridConvergence(m_catalogue, m_ldp, 4, 6326, 10, 100), std::nullopt);
    const ProjectionParameters five(QList<QVariant>{0.0, 100.5, 1.0, 0.0, 0.0});
    QCOMPARE(computeLDPGridScaleFactor(9804, *wgs, five, 10, 100), std::nullopt);
}

void TestScaleDispatch::belgianLambertRoutedAsTwoParallels()
{
    // 31300 Belge Lambert 72 (method 9803): the two-parallel formulas on its six
    // values (stored in sexagesimal DMS, here converted by hand).
    const auto ell = queryEllipsoidParameters(m_catalogue, queryEllipsoidFromDatumCode(m_catalogue, 6313));
    QVERIFY(ell);
    const std::vector<double> p{90.0, 4 + 21 / 60.0 + 24.983 / 3600, 49 + 50 / 60.0, 51 + 10 / 60.0,
                                150000.01256, 5400088.4378};
    const auto e = ellipsoidValues(*ell);
    const double lat = 50.7, lon = 4.1;
    const auto k = computeGridPointScaleFactor(m_catalogue, 31300, *ell, lat, lon);
    const auto g = computeGridConvergence(m_catalogue, 31300, *ell, lat, lon);
    QVERIFY(k && g);
    QVERIFY(std::abs(*k - computeLCCGridScaleFactor2SP(e, lat, p)) < 1e-12);
    QVERIFY(std::abs(*g - computeLCCGridConvergence2SP(e, lat, lon, p)) < 1e-12);
    QCOMPARE(computeCombinedScaleFactor(m_catalogue, 31300, 6313, lat, lon, 0)->gsf, *k);
}

// Every Lambert system of the catalogue (NAD83 / Kentucky North, 26979, has
// both standard parallels at 37 deg 58'), each on its datum's ellipsoid as the
// tools take it, at two points against ConicProj on PROJ's own definition of
// the system (tests/data/scale/lambert_catalogue.txt).
void TestScaleDispatch::everyCatalogueLambertAgainstConicProj()
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(m_catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* datumOf = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db,
                                "SELECT g.DATUM_CODE FROM pcs p JOIN gcs g ON g.COORD_REF_SYS_CODE = p.SOURCE_GEOGCRS_CODE"
                                " WHERE p.COORD_REF_SYS_CODE = ?",
                                -1, &datumOf, nullptr),
             SQLITE_OK);
    std::map<int, std::optional<PreparedScaleDispatch>> systems;
    int points = 0;
    double maxDk = 0, maxDg = 0;
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("scale/lambert_catalogue.txt"))) {
        QCOMPARE(row.size(), 5);
        const int code = row[0].toInt();
        auto& dispatch = systems[code];
        if (!dispatch) {
            sqlite3_reset(datumOf);
            sqlite3_bind_int(datumOf, 1, code);
            QVERIFY2(sqlite3_step(datumOf) == SQLITE_ROW, qPrintable(row[0]));
            dispatch.emplace(PreparedScaleDispatch::forSystemOnDatum(m_catalogue, code, sqlite3_column_int(datumOf, 0)));
        }
        const double lat = row[1].toDouble(), lon = row[2].toDouble();
        const double k = row[3].toDouble(), gammaDeg = row[4].toDouble();
        std::optional<double> gotK, gotGamma;
        try {
            gotK = dispatch->scaleFactor(lat, lon);
            gotGamma = dispatch->convergence(lat, lon);
        } catch (const Error& e) {
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(code).arg(e.message())));
        }
        const QString where = QStringLiteral("%1 at %2 %3: k %4 vs %5, gamma %6 vs %7 deg")
                                  .arg(code).arg(lat, 0, 'g', 17).arg(lon, 0, 'g', 17)
                                  .arg(gotK.value_or(NAN), 0, 'g', 17).arg(k, 0, 'g', 17)
                                  .arg(gotGamma.value_or(NAN) / RAD, 0, 'g', 17).arg(gammaDeg, 0, 'g', 17);
        QVERIFY2(gotK && gotGamma, qPrintable(where));
        maxDk = std::max(maxDk, std::abs(*gotK - k));
        maxDg = std::max(maxDg, std::abs(*gotGamma / RAD - gammaDeg) * 3600.0);
        QVERIFY2(std::abs(*gotK - k) <= 1e-9, qPrintable(where));
        QVERIFY2(std::abs(*gotGamma / RAD - gammaDeg) * 3600.0 <= 0.001, qPrintable(where));
        ++points;
    }
    sqlite3_finalize(datumOf);
    sqlite3_close(db);
    QVERIFY(systems.size() > 1000 && systems.count(26979) == 1);
    qInfo("%d points of %zu Lambert systems: largest |dk| %.3g, largest |dgamma| %.3g arc seconds", points,
          systems.size(), maxDk, maxDg);
}

void TestScaleDispatch::codeAsTextOrInteger()
{
    const auto wgs = queryEllipsoidParameters(m_catalogue, 7030);
    QCOMPARE(computeGridPointScaleFactor(m_catalogue, QStringLiteral("32647"), *wgs, 20, 102),
             computeGridPointScaleFactor(m_catalogue, 32647, *wgs, 20, 102));
    QCOMPARE(computeGridConvergence(m_catalogue, QStringLiteral("32647"), *wgs, 20, 102),
             computeGridConvergence(m_catalogue, 32647, *wgs, 20, 102));
    QCOMPARE(computeCombinedScaleFactor(m_catalogue, QStringLiteral("32647"), QStringLiteral("6326"), 20, 102, 80)->csf,
             computeCombinedScaleFactor(m_catalogue, 32647, 6326, 20, 102, 80)->csf);
    QCOMPARE(computeLDPGridPointScaleFactor(m_catalogue, m_ldp, QStringLiteral("2"), 6326, 14, 101),
             computeLDPGridPointScaleFactor(m_catalogue, m_ldp, 2, 6326, 14, 101));
    // The central meridian of a TM system has no convergence.
    QCOMPARE(*computeGridConvergence(m_catalogue, 32647, *wgs, 20, 99), 0.0);
    // A code that is no integer is an error for the caller.
    QVERIFY_THROWS_EXCEPTION(Error, computeGridPointScaleFactor(m_catalogue, QStringLiteral("UTM47"), *wgs, 20, 102));
    QVERIFY_THROWS_EXCEPTION(Error, computeGridConvergence(m_catalogue, QStringLiteral("32647.5"), *wgs, 20, 102));
    QVERIFY_THROWS_EXCEPTION(Error, computeLDPGridConvergence(m_catalogue, m_ldp, QStringLiteral("two"), 6326, 14, 101));
    // A code with no system is a lookup failure.
    QVERIFY_THROWS_EXCEPTION(Error, computeGridPointScaleFactor(m_catalogue, 4326, *wgs, 20, 102));
}

void TestScaleDispatch::ldpDirectFromValues()
{
    const auto wgs = queryEllipsoidParameters(m_catalogue, 7030);
    for (int id : {1, 2, 3}) {
        const auto method = queryLDPCoordOptMethod(m_ldp, id);
        const auto params = correctUOM2Target(queryLDPParams(m_catalogue, m_ldp, id));
        QCOMPARE(computeLDPGridScaleFactor(*method, *wgs, params, 14.2, 101.1),
                 computeLDPGridPointScaleFactor(m_catalogue, m_ldp, id, 6326, 14.2, 101.1));
    }
}

void TestScaleDispatch::formulaFailuresReachCaller()
{
    const auto grs = queryEllipsoidParameters(m_catalogue, 7019);
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeGridPointScaleFactor(m_catalogue, 2154, *grs, 90, 3));
    QVERIFY_THROWS_EXCEPTION(ComputationError, computeCombinedScaleFactor(m_catalogue, 2154, 6171, -90, 3, 0));
    // The oblique Mercator's "no value" comes through as no value (at
    // either pole).
    QCOMPARE(computeGridPointScaleFactorX(m_catalogue, 3375, 6742, 90, 102), std::nullopt);
    QCOMPARE(computeGridPointScaleFactorX(m_catalogue, 3375, 6742, -90, 102), std::nullopt);
    QCOMPARE(computeLDPGridConvergence(m_catalogue, m_ldp, 2, 6326, -90, 100), std::nullopt);
}

void TestScaleDispatch::missingCatalogue()
{
    // Every lookup meets a database error; the dispatcher must not turn that
    // into a number. The readers open read-only: no file is left behind.
    const QString missing = m_dir.filePath(QStringLiteral("nothere.db"));
    const auto wgs = queryEllipsoidParameters(m_catalogue, 7030);
    bool numberReturned = false;
    try {
        numberReturned = computeGridPointScaleFactor(missing, 32647, *wgs, 20, 102).has_value();
    } catch (const Error&) {
    }
    QVERIFY(!numberReturned);
    QVERIFY(!QFile::exists(missing));
}

void TestScaleDispatch::preparedGivesSingleCallNumbers_data()
{
    QTest::addColumn<QString>("system");
    for (const char* s : {"32647", "24200", "2154", "3375", "29873", "ldp-9807", "ldp-9812", "ldp-9801"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

// One lookup per run must give, point for point, the very numbers of the
// single-point calls (bit for bit: same formulas on the same parameters).
void TestScaleDispatch::preparedGivesSingleCallNumbers()
{
    QFETCH(QString, system);
    const bool ldp = system.startsWith(QLatin1String("ldp-"));
    const int datum = ldp ? WGS84_DATUM : DATUMS.at(system);
    const auto ellipsoid = queryEllipsoidParameters(m_catalogue, queryEllipsoidFromDatumCode(m_catalogue, datum));
    QVERIFY(ellipsoid);
    const int id = ldp ? LDP_IDS.at(system) : 0;
    const PreparedScaleDispatch prepared =
        ldp ? PreparedScaleDispatch::forLDP(m_catalogue, m_ldp, id, datum)
            : PreparedScaleDispatch::forSystem(m_catalogue, system.toInt(), *ellipsoid);
    const PreparedScaleDispatch onDatum =
        ldp ? prepared : PreparedScaleDispatch::forSystemOnDatum(m_catalogue, system, datum);
    // An LDP's set carries its record and ellipsoid: the dispatch made from
    // them, without a look-up, gives the same numbers.
    std::optional<PreparedScaleDispatch> fromSet;
    if (ldp) {
        const ProjectionSet set = buildProjectionSet(m_catalogue, m_ldp, SystemChoice{CrsGroup::LDP, datum, id});
        QVERIFY(set.ldpRecord && set.ellipsoid);
        fromSet = PreparedScaleDispatch::forLDPRecord(set.ldpRecord->method, *set.ellipsoid, set.ldpRecord->parameters);
    }
    QVERIFY(prepared.hasFormula());
    int compared = 0;
    for (const RefPoint& p : m_reference) {
        if (p.system != system || (compared++ % 5) != 0)
            continue;
        std::optional<double> k, gamma;
        if (ldp) {
            k = computeLDPGridPointScaleFactor(m_catalogue, m_ldp, id, datum, p.lat, p.lon);
            gamma = computeLDPGridConvergence(m_catalogue, m_ldp, id, datum, p.lat, p.lon);
        } else {
            k = computeGridPointScaleFactor(m_catalogue, system.toInt(), *ellipsoid, p.lat, p.lon);
            gamma = computeGridConvergence(m_catalogue, system.toInt(), *ellipsoid, p.lat, p.lon);
            QCOMPARE(onDatum.scaleFactor(p.lat, p.lon), computeGridPointScaleFactorX(m_catalogue, system, datum, p.lat, p.lon));
            const auto csf = computeCombinedScaleFactor(m_catalogue, system, datum, p.lat, p.lon, 120.0);
            const auto pcsf = onDatum.combined(p.lat, p.lon, 120.0);
            QCOMPARE(pcsf.has_value(), csf.has_value());
            if (csf)
                QCOMPARE(pcsf->csf, csf->csf);
        }
        QVERIFY(k && gamma);
        QCOMPARE(prepared.scaleFactor(p.lat, p.lon), k);
        QCOMPARE(prepared.convergence(p.lat, p.lon), gamma);
        if (fromSet) {
            QCOMPARE(fromSet->scaleFactor(p.lat, p.lon), k);
            QCOMPARE(fromSet->convergence(p.lat, p.lon), gamma);
        }
    }
    QVERIFY(compared >= 30);
}

void TestScaleDispatch::preparedFailures()
{
    const auto wgs = queryEllipsoidParameters(m_catalogue, 7030);
    // A method without formula: prepared, but no value anywhere.
    const auto mercator = PreparedScaleDispatch::forSystem(m_catalogue, 3395, *wgs);
    QVERIFY(!mercator.hasFormula());
    QCOMPARE(mercator.scaleFactor(10, 10), std::nullopt);
    QCOMPARE(mercator.convergence(10, 10), std::nullopt);
    QVERIFY(!PreparedScaleDispatch::forLDP(m_catalogue, m_ldp, 4, 6326).hasFormula());
    // Bad codes fail at preparation, before any point.
    QVERIFY_THROWS_EXCEPTION(Error, PreparedScaleDispatch::forSystem(m_catalogue, QStringLiteral("UTM47"), *wgs));
    QVERIFY_THROWS_EXCEPTION(Error, PreparedScaleDispatch::forSystem(m_catalogue, 4326, *wgs));
    QVERIFY_THROWS_EXCEPTION(Error, PreparedScaleDispatch::forLDP(m_catalogue, m_ldp, QStringLiteral("two"), 6326));
    // A formula failure stays a failure of the point.
    const auto lambert = PreparedScaleDispatch::forSystemOnDatum(m_catalogue, 2154, 6171);
    QVERIFY_THROWS_EXCEPTION(ComputationError, lambert.scaleFactor(90, 3));
    QVERIFY_THROWS_EXCEPTION(ComputationError, lambert.combined(-90, 3, 0));
    QVERIFY(lambert.scaleFactor(47, 3));
}

void TestScaleDispatch::transverseMercatorNearThePoles_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("gammaDeg");
    // The usable range is 3,900 km from the central meridian on the grid,
    // not 90 degrees of longitude as written: the pole at every longitude,
    // and 89.9N 0E, 584 m from the central meridian of UTM 60S (cs2cs:
    // echo 89.9 0 | cs2cs -d 3 EPSG:4326 EPSG:32760 -> 499415.673 20009114.572).
    // Before, the rows written more than 90 degrees from the central meridian
    // had no value. k and gamma:
    //   echo "90 180" | TransverseMercatorProj -l 177 -k 0.9996 -p 12 -> ... 3 0.9996
    //   echo "90 0" | TransverseMercatorProj -l 177 -k 0.9996 -p 12 -> ... -177 0.9996
    //   echo "89.9 0" | TransverseMercatorProj -l 177 -k 0.9996 -p 12
    //   -> -584.3269971983 10009114.5719854850 -177.0000045609133110 0.9996000041701426
    //   echo "90 0" | TransverseMercatorProj -l 15 -k 0.9996 -p 12 -> ... -15 0.9996
    //   echo "-90 -180" | TransverseMercatorProj -l 15 -k 0.9996 -p 12 -> ... -165 0.9996
    // 4,000 km west of the central meridian of UTM 60S, past the pole, stays
    // refused:
    //   echo "-4000000 15000000" | TransverseMercatorProj -r -l 177 -k 0.9996 -p 12
    //   -> 36.06026135459452 40.42457381423293
    QTest::newRow("60S: North Pole at 180") << 32760 << 90.0 << 180.0 << true << 0.9996 << 3.0;
    QTest::newRow("60S: North Pole at 0") << 32760 << 90.0 << 0.0 << true << 0.9996 << -177.0;
    QTest::newRow("60S: 89.9 0") << 32760 << 89.9 << 0.0 << true << 0.9996000041701426 << -177.0000045609133110;
    QTest::newRow("33N: North Pole at 0") << 32633 << 90.0 << 0.0 << true << 0.9996 << -15.0;
    QTest::newRow("33N: South Pole at -180") << 32633 << -90.0 << -180.0 << true << 0.9996 << -165.0;
    QTest::newRow("60S: 4,000 km out") << 32760 << 36.06026135459452 << 40.42457381423293 << false << 0.0 << 0.0;
    // Near the equator a quarter turn away, 22,022 km out on the exact
    // projection; before, k 544.66 and a convergence of -5.34 degrees
    // (TransverseMercatorProj -l 177 -k 0.9996 -p 12, and with -s for its
    // series):
    //   -1.03398282 -89.1294413 -> 22021752.915 -16017656.025 -127.633 14.138
    QTest::newRow("60S: band row, 22,022 km") << 32760 << -1.03398282 << -89.1294413 << false << 0.0 << 0.0;
    // 10 m inside 3,900 km, 88.6 degrees away:
    //   echo "3899990 9900000" | TransverseMercatorProj -r -l 177 -k 0.9996 -p 14
    //   -> 57.006571561208347 -94.353618907997486 88.3875915539406378 1.1911584975659473
    QTest::newRow("60S: 3,899.99 km, 88.6 deg away")
        << 32760 << 57.006571561208347 << -94.353618907997486 << true << 1.1911584975659473 << 88.3875915539406378;
}

void TestScaleDispatch::transverseMercatorNearThePoles()
{
    QFETCH(int, system);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(bool, hasValue);
    QFETCH(double, k);
    QFETCH(double, gammaDeg);
    const auto dispatch = PreparedScaleDispatch::forSystemOnDatum(m_catalogue, system, WGS84_DATUM);
    QVERIFY(dispatch.limitedToZone());
    const auto sf = dispatch.scaleFactor(lat, lon);
    const auto gamma = dispatch.convergence(lat, lon);
    const auto combined = dispatch.combined(lat, lon, 0.0);
    QCOMPARE(sf.has_value(), hasValue);
    QCOMPARE(gamma.has_value(), hasValue);
    QCOMPARE(combined.has_value(), hasValue);
    if (!hasValue)
        return;
    QVERIFY2(std::abs(*sf - k) < 1e-12, qPrintable(QString::number(*sf, 'g', 17)));
    QVERIFY2(std::abs(*gamma / RAD - gammaDeg) * 3600.0 < 0.001, qPrintable(QString::number(*gamma / RAD, 'g', 17)));
    QCOMPARE(combined->gsf, *sf);
}

void TestScaleDispatch::eovConvergenceExact_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("gammaArcsec");
    // HD72 / EOV (initial line due east) through the dispatch as the tools
    // call it. References from central differences of PROJ's forward
    // projection +proj=omerc +lat_0=47.1443937222222 +lonc=19.0485717777778
    // +alpha=90 +gamma=90 +k=0.99993 +x_0=650000 +y_0=200000 +ellps=GRS67
    // (Richardson-extrapolated, stable to 0.000001"); proj -V gives 0 and
    // 0.33093334 degrees. Before, 0.005035" less at both.
    QTest::newRow("centre") << 47.1443937222222 << 19.0485717777778 << 0.99993 << 0.0;
    QTest::newRow("47.5 19.5") << 47.5 << 19.5 << 0.99994929561 << 1191.3600065;
}

void TestScaleDispatch::eovConvergenceExact()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, k);
    QFETCH(double, gammaArcsec);
    const auto dispatch = PreparedScaleDispatch::forSystemOnDatum(m_catalogue, 23700, 6237);
    const auto sf = dispatch.scaleFactor(lat, lon);
    const auto gamma = dispatch.convergence(lat, lon);
    QVERIFY(sf && gamma);
    QVERIFY2(std::abs(*sf - k) < 1e-10, qPrintable(QString::number(*sf, 'g', 17)));
    const double arcsec = *gamma / RAD * 3600.0;
    QVERIFY2(std::abs(arcsec - gammaArcsec) < 0.00001, qPrintable(QString::number(arcsec, 'g', 17)));
}

QTEST_GUILESS_MAIN(TestScaleDispatch)
#include "tst_scaledispatch.moc"
