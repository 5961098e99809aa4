// Oblique Mercator LDPs against the exact projection: the table
// tests/data/obliquemercator/reference.txt, evaluated in 50 digits from the
// Guidance Note's formulas (make_reference.py beside it), holds LDPs near
// due east and west (1e-6 to 1e-3 degrees off, and exactly), a few away
// from them and random ones, with the centre, points beside its meridian
// and points 1 to 50 km away. Each point goes through Compute (the LDP
// creation window), and the LDP, stored, through the point and the file
// transformation: every point within 1 mm of the table, and the centre at
// the easting and northing typed for it.

#include "catalogue_fixtures.h"
#include "core/base/errors.h"
#include "core/compute/filetransform.h"
#include "core/compute/ldpdistortion.h"
#include "core/compute/pointtransform.h"
#include "core/crs/projdefs.h"
#include "core/crs/projtransform.h"
#include "core/crs/resolveddatum.h"
#include "core/crs/systempath.h"
#include "core/base/numbers.h"
#include "ldpdb_fixture.h"
#include "obliquemercatorsupport.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <random>

using namespace qm;

namespace {

struct ReferencePoint {
    double lat = 0.0;
    double lon = 0.0;
    double e = 0.0;
    double n = 0.0;
    double k = 0.0; // point scale factor
};

struct ReferenceLDP {
    QString name;
    int method = 9815;
    QList<double> params; // latc lonc azimuth skew k Ec Nc (9812: FE FN)
    QList<ReferencePoint> points;
};

QList<ReferenceLDP> referenceLDPs(const QString& file = QStringLiteral("obliquemercator/reference.txt"))
{
    QList<ReferenceLDP> ldps;
    for (const QStringList& row : qmtest::referenceRows(file)) {
        const QStringList parts = row.join(QLatin1Char(' ')).split(QStringLiteral(" | "));
        const QStringList def = parts[1].split(QLatin1Char(' '));
        const QStringList at = parts[2].split(QLatin1Char(' '));
        const QStringList grid = parts[3].split(QLatin1Char(' '));
        if (ldps.isEmpty() || ldps.last().name != parts[0]) {
            ReferenceLDP ldp;
            ldp.name = parts[0];
            ldp.method = def[0].toInt();
            for (qsizetype i = 1; i < def.size(); ++i)
                ldp.params.append(def[i].toDouble());
            ldps.append(ldp);
        }
        ldps.last().points.append(
            {at[0].toDouble(), at[1].toDouble(), grid[0].toDouble(), grid[1].toDouble(), parts[4].toDouble()});
    }
    return ldps;
}

// The stored parameters: 9815 in its own order, 9812 as Ec, Nc first.
QList<double> storedOrder(const ReferenceLDP& ldp)
{
    const QList<double>& p = ldp.params;
    if (ldp.method == 9815)
        return p;
    return {p[5], p[6], p[0], p[1], p[2], p[3], p[4]};
}

QString storeSql(int id, const ReferenceLDP& ldp)
{
    const QList<int> codes = ldp.method == 9815 ? QList<int>{8811, 8812, 8813, 8814, 8815, 8816, 8817}
                                                : QList<int>{8806, 8807, 8811, 8812, 8813, 8814, 8815};
    QStringList columns{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Description"),
                        QStringLiteral("PROJECTION"), QStringLiteral("DATUM_CODE"),
                        QStringLiteral("COORD_OP_METHOD_CODE")};
    QStringList values{QString::number(id), QStringLiteral("'LDP %1'").arg(id), QStringLiteral("''"),
                       QStringLiteral("1"), QStringLiteral("6326"), QString::number(ldp.method)};
    const QList<double> stored = storedOrder(ldp);
    for (int i = 0; i < 7; ++i) {
        const int code = codes[i];
        const int uom = code == 8806 || code == 8807 || code == 8816 || code == 8817 ? 9001
            : code == 8815                                                            ? 9201
                                                                                      : 10000;
        columns << QStringLiteral("PARAMETER_CODE_%1").arg(i + 1) << QStringLiteral("PARAMETER_VALUE_%1").arg(i + 1)
                << QStringLiteral("PARAMETER_UOM_%1").arg(i + 1);
        values << QString::number(code) << QString::number(stored[i], 'g', 17) << QString::number(uom);
    }
    return QStringLiteral("INSERT OR REPLACE INTO lowdistortionprojection (%1) VALUES (%2);")
        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Compute in the creation window for a variant B LDP at one point (WGS 84).
LDPDistortion computeAt(const QString& catalogue, const ReferenceLDP& ldp, const ReferencePoint& p)
{
    LDPDistortionInput in;
    in.datumCode = 6326;
    in.type = LDPProjectionType::ObliqueMercator;
    for (double v : ldp.params)
        in.params.append(v);
    in.lat = p.lat;
    in.lon = p.lon;
    return computeLDPDistortion(catalogue, in);
}

constexpr double MM = 0.001;

QString offText(const ReferencePoint& p, double e, double n)
{
    return QStringLiteral("lat %1 lon %2: E %3 N %4, %5 mm from the exact projection")
        .arg(p.lat, 0, 'g', 12)
        .arg(p.lon, 0, 'g', 12)
        .arg(e, 0, 'f', 6)
        .arg(n, 0, 'f', 6)
        .arg(std::hypot(e - p.e, n - p.n) * 1000.0, 0, 'f', 3);
}


// Every point of `ldp` through Compute in the creation window (variant B),
// and, stored as `record`, through the point and the file transformation
// both ways: each within 1 mm of the table, each grid point back at its
// latitude and longitude within 0.1 mm, the point scale factor within 1e-9
// of the table's in every tool. Empty when all hold, else the first that does not.
QString sameInEveryTool(const QString& catalogue, const QString& ldpFile, const ReferenceLDP& ldp, int record)
{
    const auto off = [](const ReferencePoint& p, double e, double n) {
        return std::hypot(e - p.e, n - p.n) <= MM ? QString() : offText(p, e, n);
    };
    const auto kOff = [](const ReferencePoint& p, std::optional<double> k) {
        if (k && std::abs(*k - p.k) <= 1e-9)
            return QString();
        return QStringLiteral("lat %1 lon %2: k %3, not %4")
            .arg(p.lat, 0, 'g', 12)
            .arg(p.lon, 0, 'g', 12)
            .arg(k ? QString::number(*k, 'g', 15) : QStringLiteral("none"))
            .arg(p.k, 0, 'g', 15);
    };
    const auto lonLatOff = [](const ReferencePoint& p, PlanePoint2D ll) {
        // 1e-9 degrees: 0.1 mm (the old inverse was 0.5 mm off 11 m from a
        // pole).
        const bool near = std::abs(ll.y - p.lat) < 1e-9
            && std::abs(std::remainder(ll.x - p.lon, 360.0)) * std::cos(p.lat * M_PI / 180) < 1e-9;
        return near ? QString()
                    : QStringLiteral("E %1 N %2 back at lat %3 lon %4, not lat %5 lon %6")
                          .arg(p.e, 0, 'f', 6)
                          .arg(p.n, 0, 'f', 6)
                          .arg(ll.y, 0, 'f', 10)
                          .arg(ll.x, 0, 'f', 10)
                          .arg(p.lat, 0, 'g', 12)
                          .arg(p.lon, 0, 'g', 12);
    };
    try {
        if (ldp.method == 9815) {
            for (const ReferencePoint& p : ldp.points) {
                const LDPDistortion d = computeAt(catalogue, ldp, p);
                if (const QString o = off(p, d.easting, d.northing) + kOff(p, d.gridScaleFactor); !o.isEmpty())
                    return QStringLiteral("Compute: ") + o;
            }
        }
        const QString stored = qmtest::execSql(ldpFile, storeSql(record, ldp));
        if (!stored.isEmpty())
            return stored;
        const SystemChoice source{CrsGroup::Geographic, QVariant(6326), QVariant()};
        const SystemChoice target{CrsGroup::LDP, QVariant(6326), QVariant(record)};
        const PanelSystem from{source, buildProjectionSet(catalogue, ldpFile, source)};
        const PanelSystem to{target, buildProjectionSet(catalogue, ldpFile, target)};
        std::vector<RowPoint> rows;
        std::vector<RowPoint> gridRows;
        for (const ReferencePoint& p : ldp.points) {
            const PointTransformResult got = transformPanelPoint(catalogue, ldpFile, from, to, p.lon, p.lat);
            if (const QString o = off(p, got.targetGrid->x, got.targetGrid->y) + kOff(p, got.targetFactors.scaleFactor);
                !o.isEmpty())
                return QStringLiteral("Point transformation: ") + o;
            const PointTransformResult back = transformPanelPoint(catalogue, ldpFile, to, from, p.e, p.n);
            if (const QString o = lonLatOff(p, back.targetLonLat) + kOff(p, back.sourceFactors.scaleFactor); !o.isEmpty())
                return QStringLiteral("Point transformation: ") + o;
            rows.push_back({QStringLiteral("p"), p.lat, p.lon});
            gridRows.push_back({QStringLiteral("p"), p.n, p.e});
        }
        const auto forward = transformRows(FileTransformer(catalogue, ldpFile, source, target), rows);
        const auto inverse = transformRows(FileTransformer(catalogue, ldpFile, target, source), gridRows);
        if (!forward || !inverse)
            return QStringLiteral("The file transformation did not run");
        if (!forward->failedRows.isEmpty() || !inverse->failedRows.isEmpty())
            return QStringLiteral("File transformation: ") + forward->firstFailure + inverse->firstFailure;
        for (qsizetype i = 0; i < ldp.points.size(); ++i) {
            const ReferencePoint& p = ldp.points[i];
            if (const QString o = off(p, forward->rows[i].x, forward->rows[i].y) + kOff(p, forward->rows[i].scaleFactor);
                !o.isEmpty())
                return QStringLiteral("File transformation: ") + o;
            if (const QString o = lonLatOff(p, {inverse->rows[i].x, inverse->rows[i].y}); !o.isEmpty())
                return QStringLiteral("File transformation: ") + o;
        }
    } catch (const Error& e) {
        return ldp.name + QStringLiteral(": ") + e.message();
    }
    return QString();
}

} // namespace

class TestObliqueLDP : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pointsOfTheExactProjection_data();
    void pointsOfTheExactProjection();
    void projKeptWhereItIsExact();
    void everyAzimuthNearEastAndWest();
    void pointsWherePROJChangesFormula();
    void beyondTheRangeInOneSetOfWords_data();
    void beyondTheRangeInOneSetOfWords();
    void farPointsOneAnswerInEveryTool();

private:
    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
};

void TestObliqueLDP::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
}

void TestObliqueLDP::pointsOfTheExactProjection_data()
{
    QTest::addColumn<int>("id");
    const QList<ReferenceLDP> ldps = referenceLDPs();
    QVERIFY(ldps.size() > 40);
    for (qsizetype i = 0; i < ldps.size(); ++i)
        QTest::newRow(qPrintable(ldps[i].name)) << static_cast<int>(i);
}

void TestObliqueLDP::pointsOfTheExactProjection()
{
    QFETCH(int, id);
    const QString failure = sameInEveryTool(m_catalogue, m_ldp, referenceLDPs().at(id), 500 + id);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

namespace {

// PROJ's own image of the centre of a variant B LDP, without false origin.
PlanePoint2D projCentre(const EllipsoidParameters& e, const QList<double>& p)
{
    const QString ellipsoid = QStringLiteral("+a=6378137.000000 +b=6356752.314245 +units=m +no_defs");
    const ProjObject lonlat = ProjObject::fromDefinition(QStringLiteral("+proj=longlat ") + ellipsoid);
    const ProjObject grid = ProjObject::fromDefinition(
        QStringLiteral("+proj=omerc +lat_0=%1 +lonc=%2 +alpha=%3 +gamma=%4 +k=%5 +x_0=0 +y_0=0 +no_uoff ")
            .arg(p[0], 0, 'f', 15)
            .arg(p[1], 0, 'f', 15)
            .arg(p[2], 0, 'f', 15)
            .arg(p[3], 0, 'f', 15)
            .arg(p[4], 0, 'g', 17)
        + ellipsoid);
    (void)e;
    return transformChecked(lonlat, grid, p[1], p[0]);
}

EllipsoidParameters wgs84()
{
    const double a = 6378137.0, f = 1 / 298.257223563;
    return EllipsoidParameters{a, a * (1 - f), f, std::sqrt(f * (2 - f)), 0.0};
}

} // namespace

void TestObliqueLDP::projKeptWhereItIsExact()
{
    // Away from due east and west the false origin of a variant B LDP is
    // PROJ's image of its centre as before, and its points are PROJ's (to
    // 1 um, where the closed form takes PROJ's place for the meridian at
    // which PROJ's forward changes formula): a stored LDP gives the
    // coordinates it gave. 300 LDPs of every azimuth and skew at
    // least 0.5 degrees from east and west, latitudes to 80 degrees.
    std::mt19937_64 random(66);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), angle(-360, 360), k(0.9996, 1.0004);
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
        QList<double> p{lat(random), lon(random), angle(random), angle(random), k(random), 500000, 200000};
        if (std::abs(std::cos(p[2] * M_PI / 180)) < std::sin(0.5 * M_PI / 180)
            || std::abs(std::sin(p[2] * M_PI / 180)) < 1e-3)
            continue;
        ProjectionParameters params;
        for (double v : p)
            params.append(v);
        const LDPGrid grid = createLDPGrid(9815, wgs84(), params);
        QVERIFY(grid.closedForm);
        const PlanePoint2D c = projCentre(wgs84(), p);
        const QString text = qmtest::obliqueMercatorProjDefinition(9815, wgs84(), params);
        const ProjObject proj = ProjObject::fromDefinition(text);
        // The closed form gives PROJ's points, but for those on the meridian
        // at which PROJ's forward changes formula.
        const ProjObject lonlat =
            ProjObject::fromDefinition(QStringLiteral("+proj=longlat +a=6378137.000000 +b=6356752.314245 +no_defs"));
        for (double d : {0.01, 0.1, 0.5}) {
            for (PlanePoint2D at : {PlanePoint2D{p[1] + d, p[0]}, PlanePoint2D{p[1] - d, p[0]},
                                    PlanePoint2D{p[1], p[0] + d}, PlanePoint2D{p[1], p[0] - d}}) {
                if (std::abs(std::remainder(at.x - qmtest::quarterTurnMeridian(wgs84(), p[0], p[1], p[2], at.x), 360.0)) < 1e-4)
                    continue;
                const PlanePoint2D a = *grid.closedForm->toGrid(at);
                const PlanePoint2D b = transformChecked(lonlat, proj, at.x, at.y);
                QVERIFY2(std::hypot(a.x - b.x, a.y - b.y) < 1e-6, qPrintable(text));
            }
        }
        // Its false origin is the one PROJ's image of the centre gives.
        QVERIFY2(text.contains(QStringLiteral("+x_0=%1 +y_0=%2 ")
                                   .arg(shortestFloatText(500000 - c.x), shortestFloatText(200000 - c.y))),
                 qPrintable(text));
        ++kept;
    }
    QVERIFY(kept > 250);
}

void TestObliqueLDP::everyAzimuthNearEastAndWest()
{
    // Every azimuth from 1e-9 to 1 degree off due east and west (both
    // ways, 90, -90, 270, -270), skews equal to it and 30, at latitudes of
    // 5 to 80 degrees north and south: the LDP is built, its centre checks
    // at its typed easting and northing within 1 mm, and a point 10 km east
    // of it comes back to itself through the grid within 1 mm.
    const QString catalogue = qmtest::builtCatalogue();
    const ResolvedDatum datum(catalogue, QVariant(6326));
    int built = 0;
    for (double base : {90.0, -90.0, 270.0, -270.0}) {
        for (double off : {0.0, 1e-9, -1e-9, 1e-7, -1e-7, 2.5e-6, -2.5e-6, 1e-5, -1e-5, 1e-4, -1e-4, 2e-4, -2e-4,
                           1e-3, -1e-3, 0.01, -0.01, 1.0, -1.0}) {
            for (double latc : {5.0, 33.3, 52.0, 75.0, 80.0, -12.5, -45.0, -75.0}) {
                for (bool equalSkew : {true, false}) {
                    const double azimuth = base + off;
                    LDPDistortionInput in;
                    in.datumCode = 6326;
                    in.type = LDPProjectionType::ObliqueMercator;
                    for (double v : {latc, 10.0, azimuth, equalSkew ? azimuth : 30.0, 1.0, 500000.0, 200000.0})
                        in.params.append(v);
                    in.lat = latc;
                    in.lon = 10.0;
                    const LDPDistortion d = computeLDPDistortion(datum, in);
                    const QString what = QStringLiteral("latc %1 azimuth %2: E %3 N %4")
                                             .arg(latc)
                                             .arg(azimuth, 0, 'g', 12)
                                             .arg(d.easting, 0, 'f', 6)
                                             .arg(d.northing, 0, 'f', 6);
                    QVERIFY2(std::hypot(d.easting - 500000.0, d.northing - 200000.0) <= MM, qPrintable(what));
                    const ProjectionSet set = ldpDefinitionSet(datum, in.type, in.params);
                    const double east = 10.0 + 10.0 / (111.32 * std::cos(latc * M_PI / 180));
                    const PlanePoint2D g = transformBetweenSets(set, SetCoordinates::Geographic, set,
                                                                SetCoordinates::Grid, east, latc);
                    const PlanePoint2D back =
                        transformBetweenSets(set, SetCoordinates::Grid, set, SetCoordinates::Geographic, g.x, g.y);
                    QVERIFY2(std::abs(back.x - east) < 1e-8 && std::abs(back.y - latc) < 1e-8, qPrintable(what));
                    ++built;
                }
            }
        }
    }
    QCOMPARE(built, 4 * 19 * 8 * 2);
}

void TestObliqueLDP::pointsWherePROJChangesFormula()
{
    // An LDP at azimuth 45: along the meridian where the centre line comes
    // closest to a pole PROJ's forward changes formula within about 1e-5
    // degrees and gives points there the coordinates of others. Every point
    // across that strip (the table's "azimuth 45 across its meridian", 30S
    // to 60N) is the exact projection's within 1 mm, both ways, with its k,
    // through Compute, the point and the file transformation; none is
    // refused.
    const QList<ReferenceLDP> ldps = referenceLDPs();
    const auto it = std::find_if(ldps.begin(), ldps.end(), [](const ReferenceLDP& l) {
        return l.name == QStringLiteral("azimuth 45 across its meridian");
    });
    QVERIFY(it != ldps.end());
    QCOMPARE(it->points.size(), 29);
    QVERIFY(std::abs(it->points.last().lon
                     - qmtest::quarterTurnMeridian(wgs84(), it->params[0], it->params[1], it->params[2],
                                                   it->params[1])
                     + 2e-5)
            < 1e-9);
    const QString failure = sameInEveryTool(m_catalogue, m_ldp, *it, 900);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestObliqueLDP::beyondTheRangeInOneSetOfWords_data()
{
    // Grid points no point of the earth has, of an oblique Mercator LDP (the
    // closed form) and of UTM zone 47N (PROJ): the point transformation and
    // the file transformation name the grid point as typed, in one set of
    // words, without PROJ's or a formula's insides.
    QTest::addColumn<QString>("group");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    QTest::newRow("LDP, far east") << "ldp" << 1e10 << 0.0;
    QTest::newRow("LDP, far north") << "ldp" << 500000.0 << 1e8;
    QTest::newRow("LDP, 1e308") << "ldp" << 1e308 << -1e308;
    QTest::newRow("UTM, far east") << "pcs" << 1e10 << 1000.0;
    QTest::newRow("UTM, far north") << "pcs" << 500000.0 << 1e8;
}

void TestObliqueLDP::beyondTheRangeInOneSetOfWords()
{
    QFETCH(QString, group);
    QFETCH(double, e);
    QFETCH(double, n);
    ReferenceLDP ldp;
    ldp.params = {18.791667, 98.983333, 45, 45, 1.00001, 500000, 0};
    QCOMPARE(qmtest::execSql(m_ldp, storeSql(901, ldp)), QString());
    const SystemChoice grid = group == QStringLiteral("ldp") ? SystemChoice{CrsGroup::LDP, QVariant(6326), QVariant(901)}
                                                            : SystemChoice{CrsGroup::Projected, QVariant(6326), QVariant(32647)};
    const SystemChoice geographic{CrsGroup::Geographic, QVariant(6326), QVariant()};
    const QString words = QStringLiteral("The grid point E %1, N %2 has no geographic position: it lies beyond the "
                                         "range of the projection.")
                              .arg(messageNumberText(e, 3), messageNumberText(n, 3));
    const PanelSystem from{grid, buildProjectionSet(m_catalogue, m_ldp, grid)};
    const PanelSystem to{geographic, buildProjectionSet(m_catalogue, m_ldp, geographic)};
    try {
        transformPanelPoint(m_catalogue, m_ldp, from, to, e, n);
        QFAIL("the grid point was converted");
    } catch (const ProjError& error) {
        QCOMPARE(error.message(), words);
    }
    const auto result = transformRows(FileTransformer(m_catalogue, m_ldp, grid, geographic),
                                      std::vector<RowPoint>{{QStringLiteral("p"), n, e}});
    QVERIFY(result);
    QCOMPARE(result->failedRows, QList<int>{1});
    QVERIFY2(result->firstFailure.contains(words), qPrintable(result->firstFailure));
}

void TestObliqueLDP::farPointsOneAnswerInEveryTool()
{
    // 0.5 to 5 m from the poles of the centre line, some 10,000 km from the
    // centre, k of 1e6 to 1e7 (far.txt, 50 digits): there the grid moves by
    // millimetres for the last digit of a latitude or longitude. Compute,
    // the point transformation and the file transformation each place a
    // point, at the same grid point, and take it back; or each refuse it in
    // the beyond-range words naming the position as given.
    const QList<ReferenceLDP> ldps = referenceLDPs(QStringLiteral("obliquemercator/far.txt"));
    QCOMPARE(ldps.size(), 2);
    int placed = 0, refused = 0;
    for (qsizetype l = 0; l < ldps.size(); ++l) {
        const ReferenceLDP& ldp = ldps[l];
        QCOMPARE(ldp.points.size(), 40);
        const int record = 950 + int(l);
        QCOMPARE(qmtest::execSql(m_ldp, storeSql(record, ldp)), QString());
        const SystemChoice geographic{CrsGroup::Geographic, QVariant(6326), QVariant()};
        const SystemChoice grid{CrsGroup::LDP, QVariant(6326), QVariant(record)};
        const PanelSystem from{geographic, buildProjectionSet(m_catalogue, m_ldp, geographic)};
        const PanelSystem to{grid, buildProjectionSet(m_catalogue, m_ldp, grid)};
        const FileTransformer forwardFile(m_catalogue, m_ldp, geographic, grid);
        const FileTransformer backFile(m_catalogue, m_ldp, grid, geographic);
        for (const ReferencePoint& p : ldp.points) {
            const QString at = QStringLiteral("%1: lat %2 lon %3").arg(ldp.name).arg(p.lat, 0, 'g', 17).arg(p.lon, 0, 'g', 17);
            // Each tool's grid point, or its words.
            QList<std::optional<PlanePoint2D>> grids;
            QStringList words;
            try {
                const LDPDistortion d = computeAt(m_catalogue, ldp, p);
                grids.append(PlanePoint2D{d.easting, d.northing});
            } catch (const Error& e) {
                grids.append(std::nullopt);
                words.append(e.message());
            }
            try {
                const PointTransformResult r = transformPanelPoint(m_catalogue, m_ldp, from, to, p.lon, p.lat);
                grids.append(*r.targetGrid);
            } catch (const Error& e) {
                grids.append(std::nullopt);
                words.append(e.message());
            }
            const auto file = transformRows(forwardFile, std::vector<RowPoint>{{QStringLiteral("p"), p.lat, p.lon}});
            QVERIFY(file);
            if (file->failedRows.isEmpty()) {
                grids.append(PlanePoint2D{file->rows[0].x, file->rows[0].y});
            } else {
                grids.append(std::nullopt);
                words.append(file->firstFailure);
            }
            if (!grids[0]) {
                ++refused;
                const QString beyond = QStringLiteral("Latitude %1, longitude %2 has no grid position: it lies beyond "
                                                      "the range of the projection.")
                                           .arg(shortestText(p.lat), shortestText(p.lon));
                QVERIFY2(!grids[1] && !grids[2], qPrintable(at + QStringLiteral(": placed by some tools only")));
                QCOMPARE(words.size(), 3);
                for (const QString& w : words)
                    QVERIFY2(w == beyond || w.endsWith(QStringLiteral(": ") + beyond), qPrintable(at + QStringLiteral(": ") + w));
                continue;
            }
            ++placed;
            QVERIFY2(grids[1] && grids[2], qPrintable(at + QStringLiteral(": ") + words.join(QStringLiteral(" / "))));
            // One grid point in every tool, the exact projection's within
            // what the doubles of the position carry there: k times the last
            // digit of a position, 1e7 x 1.4e-9 m (23 mm measured at most).
            for (const auto& g : grids) {
                QCOMPARE(g->x, grids[0]->x);
                QCOMPARE(g->y, grids[0]->y);
            }
            QVERIFY2(std::hypot(grids[0]->x - p.e, grids[0]->y - p.n) < 0.03, qPrintable(offText(p, grids[0]->x, grids[0]->y)));
            // Taken back, in both tools, at the position.
            const PointTransformResult back = transformPanelPoint(m_catalogue, m_ldp, to, from, grids[0]->x, grids[0]->y);
            const auto backRows = transformRows(backFile, std::vector<RowPoint>{{QStringLiteral("p"), grids[0]->y, grids[0]->x}});
            QVERIFY(backRows);
            QVERIFY2(backRows->failedRows.isEmpty(), qPrintable(at + QStringLiteral(": ") + backRows->firstFailure));
            for (PlanePoint2D ll : {back.targetLonLat, PlanePoint2D{backRows->rows[0].x, backRows->rows[0].y}}) {
                QVERIFY2(std::abs(ll.y - p.lat) < 1e-12 && std::abs(ll.x - p.lon) < 1e-12,
                         qPrintable(at + QStringLiteral(": back at %1 %2").arg(ll.y, 0, 'g', 17).arg(ll.x, 0, 'g', 17)));
            }
        }
    }
    // 59 placed and 21 refused when this was written.
    QVERIFY(placed > 0);
    QVERIFY(refused > 0);
}

QTEST_GUILESS_MAIN(TestObliqueLDP)
#include "tst_obliqueldp.moc"
