#include "catalogue_fixtures.h"
#include "core/compute/polygonarea.h"
#include "core/compute/polygonexport.h"
#include "core/base/numbers.h"
#include "ldpdb_fixture.h"

#include <QtTest>
#include <cmath>
#include <numbers>
#include <random>

using namespace qm;

namespace {

QList<QStringList> rowsOf(const QString& vertices)
{
    QList<QStringList> rows;
    int n = 0;
    for (const QString& v : vertices.split(QLatin1Char(';'))) {
        const QStringList xy = v.split(QLatin1Char(','));
        rows.append({QStringLiteral("P%1").arg(++n), xy[1], xy[0]});
    }
    return rows;
}

PolygonAreaInput inputOf(const QString& group, qlonglong datum, const QString& system, int format,
                         const QList<QStringList>& rows)
{
    PolygonAreaInput in;
    in.choice = SystemChoice{*crsGroupFromText(group), QVariant(datum),
                             system == QStringLiteral("-") ? QVariant() : QVariant(system.toLongLong())};
    in.nameColumn = 0;
    in.northColumn = 1;
    in.eastColumn = 2;
    in.angleFormat = format;
    in.rows = CsvTable::fromRows(rows);
    return in;
}

const QString PARCEL = QStringLiteral("100.5231,13.7563;100.5242,13.7561;100.5245,13.7572;100.5233,13.7575");

double relative(double a, double b)
{
    return std::abs(a - b) / std::abs(b);
}

// The reference for the crossing check: every pair of edges compared, with
// the rules of the tool (touching and overlapping edges meet; neighbours only
// when they fold back onto each other; a repeated vertex is no edge).
double orient(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool within(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
           && p.y <= std::max(a.y, b.y);
}

bool anyEdgesMeet(const PolygonRing& ring)
{
    QList<QPair<PolygonVertex, PolygonVertex>> edges;
    for (qsizetype i = 0; i + 1 < ring.size(); ++i)
        if (ring[i].x != ring[i + 1].x || ring[i].y != ring[i + 1].y)
            edges.append({ring[i], ring[i + 1]});
    const qsizetype m = edges.size();
    for (qsizetype i = 0; i < m; ++i) {
        for (qsizetype j = i + 1; j < m; ++j) {
            const auto& [a, b] = edges[i];
            const auto& [c, d] = edges[j];
            if (j == i + 1 || (i == 0 && j == m - 1)) {
                // neighbours: they meet when the second turns straight back
                const auto& [p, q] = j == i + 1 ? edges[i] : edges[j];
                const auto& [r, t] = j == i + 1 ? edges[j] : edges[i];
                if (orient(p, q, t) == 0 && (q.x - p.x) * (t.x - r.x) + (q.y - p.y) * (t.y - r.y) < 0)
                    return true;
                continue;
            }
            const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
            if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
                return true;
            if ((o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a))
                || (o4 == 0 && within(c, d, b)))
                return true;
        }
    }
    return false;
}

} // namespace

class TestPolygonArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void progressCountsEveryPass_data();
    void progressCountsEveryPass();

    void areasAgreeWithPlanimeter_data();
    void areasAgreeWithPlanimeter();
    void southernPolygonHasPositiveNorthings();
    void footSystemGivesItsMetreTwinsAreas();
    void otherDatumReachesWgs84ThroughItsShift();
    void groundAreaFollowsTheHeight();
    void orthometricHeightTakesTheGeoid();
    void scaledDatumTakesOffItsHeightPlane();
    void missingGeoidGridIsNamed();
    void laeaCentreIsRounded();
    void closingRules();
    void vertexNamesAsRead();
    void utmZones_data();
    void utmZones();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void crossingInALargeRingIsFound();
    void crossingCheckAgreesWithEveryPair();
    void ringsAroundAPole_data();
    void ringsAroundAPole();
    void absurdCoordinatesAreRefused();
    void smallParcelCentroidLiesWhereItIs_data();
    void smallParcelCentroidLiesWhereItIs();

private:
    AreaResult compute(const PolygonAreaInput& in) const { return computePolygonArea(m_catalogue, m_ldp, in); }

    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
};

void TestPolygonArea::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
    QCOMPARE(qmtest::execSql(m_ldp, QString::fromUtf8(qmtest::readFile(qmtest::testDataDir()
                                                                       + QStringLiteral("/transform/ldps.sql")))),
             QString());
}

void TestPolygonArea::areasAgreeWithPlanimeter_data()
{
    QTest::addColumn<QStringList>("row");
    const QList<QStringList> rows = qmtest::referenceRows(QStringLiteral("polygonarea/areas.txt"));
    QVERIFY(rows.size() >= 10);
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 8);
        QTest::newRow(qPrintable(row[0])) << row;
    }
}

void TestPolygonArea::areasAgreeWithPlanimeter()
{
    QFETCH(QStringList, row);
    PolygonAreaInput in = inputOf(row[1], row[2].toLongLong(), row[3], row[4].toInt(), rowsOf(row[5]));
    in.keepRings = true;
    const AreaResult r = compute(in);
    const double reference = row[6].toDouble();
    const double ellipsoidal = r.area(ELLIPSOIDAL_AREA_KEY);
    QVERIFY2(relative(ellipsoidal, reference) < 1e-6,
             qPrintable(QStringLiteral("%1 against %2").arg(ellipsoidal, 0, 'f', 4).arg(reference, 0, 'f', 4)));
    // Height 0: the ground is the ellipsoid.
    QVERIFY(relative(r.area(SURFACE_AREA_KEY), ellipsoidal) < 1e-12);
    // The grid systems in the order chosen (eastern zone first), each area in
    // square metres.
    const QStringList grids = row[7].split(QLatin1Char(';'));
    QCOMPARE(r.areas.size(), 2 + grids.size());
    QCOMPARE(r.grid.size(), grids.size());
    for (int i = 0; i < grids.size(); ++i) {
        const QStringList kv = grids[i].split(QLatin1Char('='));
        QCOMPARE(r.areas[2 + i].first, kv[0]);
        QCOMPARE(r.grid[i].first, kv[0]);
        QVERIFY2(relative(r.areas[2 + i].second, kv[1].toDouble()) < 1e-8,
                 qPrintable(QStringLiteral("%1: %2").arg(kv[0]).arg(r.areas[2 + i].second, 0, 'f', 4)));
    }
    // Closed rings of one more vertex than the file, on every system.
    const qsizetype n = rowsOf(row[5]).size() + 1;
    QCOMPARE(r.laea.size(), n);
    QCOMPARE(r.wgs84.size(), n);
    QCOMPARE(r.geographic.size(), n);
    QCOMPARE(r.wgs84.last().name, QStringLiteral("P1"));
    // Without the rings the areas come from running sums: the same numbers
    // to the last bit, the same ring on WGS 84, no other ring.
    in.keepRings = false;
    const AreaResult sums = compute(in);
    QCOMPARE(sums.areas, r.areas);
    QCOMPARE(sums.centroid.x, r.centroid.x);
    QCOMPARE(sums.centroid.y, r.centroid.y);
    QVERIFY(sums.wgs84.points() == r.wgs84.points());
    QCOMPARE(sums.wgs84.name(2), QStringLiteral("P3"));
    QVERIFY(sums.laea.isEmpty() && sums.geographic.isEmpty());
    for (const auto& [key, ring] : sums.grid)
        QVERIFY(ring.isEmpty());
}

void TestPolygonArea::southernPolygonHasPositiveNorthings()
{
    // Santiago in its southern UTM system; before, in 32619, the northings
    // were those below less 10,000,000 m (-3702393.168 for A).
    //   printf -- "-33.45 -70.65\n-33.45 -70.60\n-33.42 -70.59\n-33.41 -70.64\n" |
    //     cs2cs -f %.6f EPSG:4326 EPSG:32719
    const QList<PlanePoint> expected{{346642.694999, 6297606.832481},
                                     {351290.371255, 6297679.510087},
                                     {352169.023746, 6301020.319932},
                                     {347502.271681, 6302056.977487}};
    PolygonAreaInput in = inputOf(QStringLiteral("gcs"), 6326, QStringLiteral("-"), 0,
                                  rowsOf(QStringLiteral("-70.65,-33.45;-70.60,-33.45;-70.59,-33.42;-70.64,-33.41")));
    in.keepRings = true;
    const AreaResult r = compute(in);
    QCOMPARE(r.grid.size(), 1);
    QCOMPARE(r.grid.first().first, QStringLiteral("32719"));
    const PolygonRing& grid = r.grid.first().second;
    QCOMPARE(grid.size(), expected.size() + 1);
    for (qsizetype i = 0; i < grid.size(); ++i) {
        const PlanePoint& e = expected[i % expected.size()];
        QVERIFY2(std::hypot(grid.point(i).x - e.x, grid.point(i).y - e.y) < 0.001,
                 qPrintable(QStringLiteral("%1: %2 %3").arg(i).arg(grid.point(i).x, 0, 'f', 6).arg(grid.point(i).y, 0, 'f', 6)));
    }
    QVERIFY(r.centroid.y < -33.4 && r.centroid.y > -33.46);
}

void TestPolygonArea::footSystemGivesItsMetreTwinsAreas()
{
    // NAD83 / California zone 3 in metres (26943) and in US survey feet
    // (2227), the same corners: the grid area of the foot system used to be
    // its square feet shown as square metres (10.76 times too large).
    const QList<QStringList> table = qmtest::referenceRows(QStringLiteral("polygonarea/areas.txt"));
    QStringList metre, foot;
    for (const QStringList& row : table) {
        if (row[0] == QStringLiteral("california_m"))
            metre = row;
        if (row[0] == QStringLiteral("california_ftus"))
            foot = row;
    }
    QVERIFY(!metre.isEmpty() && !foot.isEmpty());
    PolygonAreaInput m = inputOf(metre[1], metre[2].toLongLong(), metre[3], 0, rowsOf(metre[5]));
    PolygonAreaInput f = inputOf(foot[1], foot[2].toLongLong(), foot[3], 0, rowsOf(foot[5]));
    m.height = f.height = 350.0;
    const AreaResult rm = compute(m);
    const AreaResult rf = compute(f);
    QVERIFY(relative(rf.area(SURFACE_AREA_KEY), rm.area(SURFACE_AREA_KEY)) < 1e-9);
    QVERIFY(relative(rf.area(QStringLiteral("2227")), rm.area(QStringLiteral("26943"))) < 1e-9);
    QCOMPARE(rf.gridMetresPerUnit.first(), 1200.0 / 3937.0);
}

void TestPolygonArea::otherDatumReachesWgs84ThroughItsShift()
{
    // Latitude and longitude on Indian 1975 go to the map page and the KML
    // file on WGS 84; handed over as they are they would lie about 400 m
    // off. The program's own definition of Indian 1975 through
    //   cs2cs +proj=longlat +a=6377276.345 +b=6356075.41314024
    //     +towgs84=204.4789,837.8940,294.7765,0,0,0,0 +to +proj=longlat +datum=WGS84
    // takes 100.6 E 13.9 N to 100.596714259 E 13.901652019 N.
    PolygonAreaInput in = inputOf(QStringLiteral("gcs"), 6240, QStringLiteral("-"), 0,
                                  rowsOf(QStringLiteral("100.6,13.9;100.61,13.902;100.612,13.91;100.601,13.909")));
    in.keepRings = true;
    const AreaResult r = compute(in);
    QCOMPARE(r.geographic.first().x, 100.6); // the input itself
    QVERIFY(std::abs(r.wgs84.first().x - 100.596714259) < 1e-8);
    QVERIFY(std::abs(r.wgs84.first().y - 13.901652019) < 1e-8);
    QVERIFY(std::abs(r.centroidWgs84.x - r.centroid.x) > 0.003);
}

void TestPolygonArea::groundAreaFollowsTheHeight()
{
    // A ground 1000 m above the ellipsoid holds about 1 + 2 * 1000 / 6.37e6
    // times the area; 1000 m below it about as much less.
    PolygonAreaInput in = inputOf(QStringLiteral("gcs"), 6326, QStringLiteral("-"), 0, rowsOf(PARCEL));
    for (double h : {1000.0, -1000.0}) {
        in.height = h;
        const AreaResult r = compute(in);
        const double ratio = r.area(SURFACE_AREA_KEY) / r.area(ELLIPSOIDAL_AREA_KEY);
        QVERIFY2(std::abs(ratio - (1.0 + 2.0 * h / 6.37e6)) < 2e-6, qPrintable(QString::number(ratio, 'g', 12)));
        QCOMPARE(r.heights, (std::array<double, 4>{0.0, 0.0, 0.0, h}));
        QCOMPARE(r.elevationFactor * r.elevationFactor * r.area(SURFACE_AREA_KEY), r.area(ELLIPSOIDAL_AREA_KEY));
    }
}

void TestPolygonArea::orthometricHeightTakesTheGeoid()
{
    // EGM96 at the parcel's centroid (100.52377 E, 13.75678 N):
    //   cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
    //     +step +proj=longlat +ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx +inv
    // gives N = -31.543691; on WGS 84 h = H + N.
    PolygonAreaInput in = inputOf(QStringLiteral("gcs"), 6326, QStringLiteral("-"), 0, rowsOf(PARCEL));
    in.reference = PolygonHeightReference::Orthometric;
    in.height = 100.0;
    in.geoidModel = 0;
    const AreaResult r = compute(in);
    QCOMPARE(r.heights[0], 1.0);
    QCOMPARE(r.heights[1], 100.0);
    QVERIFY(std::abs(r.heights[2] - -31.543691) < 1e-3);
    QVERIFY(std::abs(r.heights[3] - (100.0 - 31.543691)) < 1e-3);
    QVERIFY(std::abs(r.centroidWgs84.x - 100.52377) < 1e-5 && std::abs(r.centroidWgs84.y - 13.75678) < 1e-5);
}

void TestPolygonArea::scaledDatumTakesOffItsHeightPlane()
{
    // Project 100102 of the scaled datum lies on a plane 195 m above WGS 84:
    // its ellipsoid is enlarged by 195 m and h = H + N - 195.
    const QString square = QStringLiteral("600000,1500000;600500,1500000;600500,1500500;600000,1500500");
    PolygonAreaInput in = inputOf(QStringLiteral("pcs"), 100001, QStringLiteral("100102"), 0, rowsOf(square));
    in.reference = PolygonHeightReference::Orthometric;
    in.height = 200.0;
    in.geoidModel = 0;
    const AreaResult r = compute(in);
    QCOMPARE(r.heights[3], 200.0 + r.heights[2] - 195.0);
    QCOMPARE(r.ellipsoid.a, 6378137.0 + 195.0);
    QVERIFY(std::abs(r.area(QStringLiteral("100102")) - 250000.0) < 1e-6);
}

void TestPolygonArea::missingGeoidGridIsNamed()
{
    // The default model's grid is not shipped: the message names the file.
    PolygonAreaInput in = inputOf(QStringLiteral("gcs"), 6326, QStringLiteral("-"), 0, rowsOf(PARCEL));
    in.reference = PolygonHeightReference::Orthometric;
    in.geoidModel = 2;
    try {
        compute(in);
        QFAIL("no error");
    } catch (const GeoidError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("tgm2017.gtx")), qPrintable(e.message()));
    }
}

void TestPolygonArea::laeaCentreIsRounded()
{
    PolygonAreaInput in = inputOf(QStringLiteral("gcs"), 6326, QStringLiteral("-"), 0, rowsOf(PARCEL));
    in.geoAngleDecimals = 0;
    const AreaResult whole = compute(in);
    QCOMPARE(whole.laeaLon, QStringLiteral("101"));
    QCOMPARE(whole.laeaLat, QStringLiteral("14"));
    in.geoAngleDecimals = 10;
    const AreaResult fine = compute(in);
    QCOMPARE(fine.laeaLon.size(), QStringLiteral("100.5237704267").size());
    QVERIFY(fine.laeaLon.startsWith(QStringLiteral("100.52377")));
    // An equal-area projection keeps the area wherever its centre lies.
    QVERIFY(relative(whole.area(ELLIPSOIDAL_AREA_KEY), fine.area(ELLIPSOIDAL_AREA_KEY)) < 1e-6);
}

void TestPolygonArea::closingRules()
{
    PolygonRing abc{{0, 0, QStringLiteral("A")}, {1, 0, QStringLiteral("B")}, {0, 1, QStringLiteral("C")}};
    checkAndClosedPolygon(true, abc);
    QCOMPARE(abc.size(), 4);
    QCOMPARE(abc.last().name, QStringLiteral("A"));
    // A last row on the first point (another name) closes the ring itself.
    PolygonRing closed{{0, 0, QStringLiteral("A")}, {1, 0, QStringLiteral("B")}, {0, 1, QStringLiteral("C")},
                       {0, 0, QStringLiteral("D")}};
    checkAndClosedPolygon(true, closed);
    QCOMPARE(closed.size(), 4);
    QCOMPARE(closed.last().name, QStringLiteral("D"));
    PolygonRing open = {{0, 0, {}}, {1, 0, {}}, {0, 1, {}}};
    checkAndClosedPolygon(false, open);
    QCOMPARE(open.size(), 3);
}

void TestPolygonArea::vertexNamesAsRead()
{
    // Names of every kind come back as read, on the ring of every system:
    // empty, ASCII, accented and CJK text, a quote and a comma; the closing
    // vertex takes the first name.
    const QStringList names{QStringLiteral("P1"), QString(), QStringLiteral("Bến Nghé"), QStringLiteral("測點 4"),
                            QStringLiteral("a \"b\", c")};
    const QList<QStringList> corners{{"1500000", "600000"}, {"1500000", "600100"}, {"1500080", "600150"},
                                     {"1500100", "600000"}, {"1500050", "599950"}};
    QList<QStringList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({names[i], corners[i][0], corners[i][1]});
    PolygonAreaInput in = inputOf(QStringLiteral("pcs"), 6326, QStringLiteral("32647"), 0, rows);
    in.keepRings = true;
    const AreaResult r = compute(in);
    for (const PolygonRing* ring : {&r.wgs84, &r.laea, &r.geographic, &r.grid.first().second}) {
        QCOMPARE(ring->size(), names.size() + 1);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(ring->name(i), names[i]);
        QCOMPARE(ring->last().name, names.first());
    }
    // A ring built from another keeps its own names when it grows.
    PolygonRing copy = r.wgs84;
    copy.append({1.0, 2.0, QStringLiteral("ß")});
    QCOMPARE(copy.name(6), QStringLiteral("ß"));
    QCOMPARE(copy.name(2), names[2]);
    QCOMPARE(r.wgs84.size(), names.size() + 1);
    QCOMPARE(r.wgs84.name(6), QString());
    // So does a ring on fewer points than its source has names.
    PolygonRing shorter = r.wgs84.withPoints({{0.0, 0.0}, {1.0, 1.0}});
    shorter.append({2.0, 2.0, QStringLiteral("Z")});
    QCOMPARE(shorter.name(1), names[1]);
    QCOMPARE(shorter.name(2), QStringLiteral("Z"));
    // A crossing names its points as read.
    std::swap(rows[1], rows[2]);
    in.rows = CsvTable::fromRows(rows);
    try {
        compute(in);
        QFAIL("the crossing was not found");
    } catch (const PolygonError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("(Bến Nghé)")), qPrintable(e.message()));
    }
}

void TestPolygonArea::utmZones_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("zone");
    QTest::newRow("180") << 180.0 << 1;
    QTest::newRow("-180") << -180.0 << 1;
    QTest::newRow("179.999") << 179.999 << 60;
    QTest::newRow("-181") << -181.0 << 60;
    QTest::newRow("102 east edge") << 102.0 << 48;
    QTest::newRow("101.999") << 101.999 << 47;
    QTest::newRow("-97.5") << -97.5 << 14;
}

void TestPolygonArea::utmZones()
{
    QFETCH(double, lon);
    QFETCH(int, zone);
    QCOMPARE(utmZoneOfLongitude(lon), zone);
}

void TestPolygonArea::badInputIsRefused_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("csv"); // rows separated by '|', cells by ','
    QTest::addColumn<int>("east");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    const QString pcs = QStringLiteral("pcs"), gcs = QStringLiteral("gcs"), utm = QStringLiteral("32647");
    QTest::newRow("same columns") << pcs << utm << 0 << QStringLiteral("A,0,0|B,0,1|C,1,1") << 1
                                  << QStringLiteral("column") << polygonmessages::SAME_COLUMNS;
    QTest::newRow("two rows") << pcs << utm << 0 << QStringLiteral("A,0,0|B,0,100") << 2 << QStringLiteral("polygon")
                              << polygonmessages::TOO_FEW_POINTS;
    QTest::newRow("A B A") << pcs << utm << 0 << QStringLiteral("A,1500000,600000|B,1500000,600100|C,1500000,600000")
                           << 2 << QStringLiteral("polygon") << QStringLiteral("no area");
    QTest::newRow("collinear") << pcs << utm << 0
                               << QStringLiteral("A,1500000,600000|B,1500100,600100|C,1500200,600200") << 2
                               << QStringLiteral("polygon") << QStringLiteral("no area");
    // So small that the area threshold underflows to zero.
    QTest::newRow("A B A, tiny") << pcs << utm << 0 << QStringLiteral("A,-3.4e-161,-3.4e-161|B,-3.4e-161,-1.4e-162|C,-3.4e-161,-3.4e-161")
                                 << 2 << QStringLiteral("polygon") << QStringLiteral("no area");
    QTest::newRow("bow tie") << pcs << utm << 0
                             << QStringLiteral("A,1500000,600000|B,1500100,600100|C,1500000,600100|D,1500150,600000")
                             << 2 << QStringLiteral("polygon")
                             << QStringLiteral("edge from point 1 (A) to 2 (B) meets the edge from point 3 (C) to 4 (D)");
    // Lobes of equal area: the signed area cancels, the edges still cross.
    QTest::newRow("symmetric bow tie")
        << pcs << utm << 0 << QStringLiteral("A,1500000,600000|B,1500100,600100|C,1500000,600100|D,1500100,600000")
        << 2 << QStringLiteral("polygon")
        << QStringLiteral("edge from point 1 (A) to 2 (B) meets the edge from point 3 (C) to 4 (D)");
    QTest::newRow("symmetric bow tie, geographic")
        << gcs << QStringLiteral("-") << 0 << QStringLiteral("A,13.75,100.52|B,13.76,100.53|C,13.76,100.52|D,13.75,100.53")
        << 2 << QStringLiteral("polygon")
        << QStringLiteral("edge from point 1 (A) to 2 (B) meets the edge from point 3 (C) to 4 (D)");
    QTest::newRow("symmetric bow tie across 180 degrees")
        << gcs << QStringLiteral("-") << 0 << QStringLiteral("A,-16.2,179.99|B,-16.19,-179.99|C,-16.19,179.99|D,-16.2,-179.99")
        << 2 << QStringLiteral("polygon")
        << QStringLiteral("edge from point 1 (A) to 2 (B) meets the edge from point 3 (C) to 4 (D)");
    QTest::newRow("through a vertex twice")
        << pcs << utm << 0
        << QStringLiteral("A,1500000,600000|V,1500100,600100|B,1500000,600200|C,1500250,600200|W,1500100,600100|"
                          "D,1500200,600000")
        << 2 << QStringLiteral("polygon") << QStringLiteral("meets the edge");
    QTest::newRow("short row") << pcs << utm << 0 << QStringLiteral("A,0,0|B,100|C,100,100") << 2
                               << QStringLiteral("conversion") << QStringLiteral("Row 2 has no column 3.");
    QTest::newRow("text cell") << pcs << utm << 0 << QStringLiteral("A,0,0|B,0,100|C,12x,100") << 2
                               << QStringLiteral("conversion") << QStringLiteral("Row 3: \"12x\" is not a number.");
    QTest::newRow("nan cell") << pcs << utm << 0 << QStringLiteral("A,0,0|B,nan,100|C,100,100") << 2
                              << QStringLiteral("conversion") << QStringLiteral("Row 2: \"nan\"");
    QTest::newRow("dms without digits") << gcs << QStringLiteral("-") << 1
                                        << QStringLiteral("A,13N,100E|B,north,east|C,14N,101E") << 2
                                        << QStringLiteral("conversion") << QStringLiteral("Row 2: \"east\"");
    // Minutes or seconds of 60 and more (13 60 0N was read as 14°).
    QTest::newRow("dms minutes 60") << gcs << QStringLiteral("-") << 1
                                    << QStringLiteral("A,13 0 0N,100 0 0E|B,13 60 0N,101 0 0E|C,14 0 0N,101 0 0E") << 2
                                    << QStringLiteral("conversion")
                                    << QStringLiteral("Row 2: \"13 60 0N\": minutes and seconds must be less than 60.");
    QTest::newRow("dm minutes 60.5") << gcs << QStringLiteral("-") << 2
                                     << QStringLiteral("A,13 0.0N,100 0.0E|B,13 0.0N,101 60.5E|C,14 0.0N,101 0.0E") << 2
                                     << QStringLiteral("conversion")
                                     << QStringLiteral("Row 2: \"101 60.5E\": minutes and seconds must be less than 60.");
    // A DM cell with a third number (13 30 30N was read as 13°30.30') and a
    // DMS cell with decimals on its minutes are refused in the words of every
    // angle reader (the second was "is not a number").
    QTest::newRow("dm third number") << gcs << QStringLiteral("-") << 2
                                     << QStringLiteral("A,13 0.0N,100 0.0E|B,13 30 30N,101 0.0E|C,14 0.0N,101 0.0E")
                                     << 2 << QStringLiteral("conversion")
                                     << QStringLiteral("Row 2: \"13 30 30N\": a DM angle has degrees and decimal "
                                                       "minutes only: turn the seconds into decimal minutes (13 45 "
                                                       "30 is 13 45.5), or choose DMS.");
    // A latitude with a longitude's letter, a minus with E: refused in
    // words (they were read as south and west).
    QTest::newRow("dms latitude with W") << gcs << QStringLiteral("-") << 1
                                         << QStringLiteral("A,13 0 0N,100 0 0E|B,13 30 0W,101 0 0E|C,14 0 0N,101 0 0E")
                                         << 2 << QStringLiteral("conversion")
                                         << QStringLiteral("Row 2: \"13 30 0W\": a latitude takes the letter N or S, a "
                                                           "longitude E or W.");
    QTest::newRow("dm minus and E") << gcs << QStringLiteral("-") << 2
                                    << QStringLiteral("A,13 0.0N,100 0.0E|B,13 30.0N,-101 0.0E|C,14 0.0N,101 0.0E")
                                    << 2 << QStringLiteral("conversion")
                                    << QStringLiteral("Row 2: \"-101 0.0E\" names both hemispheres: keep one hemisphere "
                                                      "letter, or the minus alone for south or west.");
    QTest::newRow("dms decimal minutes") << gcs << QStringLiteral("-") << 1
                                         << QStringLiteral("A,13 0 0N,100 0 0E|B,13 30.5N,101 0 0E|C,14 0 0N,101 0 0E")
                                         << 2 << QStringLiteral("conversion")
                                         << QStringLiteral("Row 2: \"13 30.5N\": only the seconds of a DMS angle take "
                                                           "decimals; degrees and minutes are whole numbers.");
    // A vertex near the equator 86.2 degrees of longitude from the central
    // meridian of the polygon's zone (47N, 99E) lies 22,132 km out on the
    // exact projection (TransverseMercatorProj -l 99 -k 0.9996: 1 185.2 ->
    // x 22131832.057); its series, and PROJ, put it 2,103 km west of the
    // meridian, and the grid-based area was taken from there.
    QTest::newRow("vertex far from the zone's meridian")
        << gcs << QStringLiteral("-") << 0 << QStringLiteral("A,1,100|B,1,-174.8|C,-1,-174.8|D,-1,100") << 2
        << QStringLiteral("polygon")
        << QStringLiteral("Point 2 (B) lies outside the usable range of WGS 84 / UTM zone 47N (more than 3,900 km "
                          "from its central meridian)");
    QTest::newRow("unknown angle format") << gcs << QStringLiteral("-") << 3
                                          << QStringLiteral("A,13,100|B,13,101|C,14,101") << 2
                                          << QStringLiteral("polygon") << polygonmessages::TOO_FEW_POINTS;
    QTest::newRow("ldp without id") << QStringLiteral("ldp") << QStringLiteral("-") << 0
                                    << QStringLiteral("A,0,0|B,0,100|C,100,100") << 2 << QStringLiteral("set")
                                    << QString();
}

void TestPolygonArea::badInputIsRefused()
{
    QFETCH(QString, group);
    QFETCH(QString, system);
    QFETCH(int, format);
    QFETCH(QString, csv);
    QFETCH(int, east);
    QFETCH(QString, type);
    QFETCH(QString, message);
    QList<QStringList> rows;
    for (const QString& line : csv.split(QLatin1Char('|')))
        rows.append(line.split(QLatin1Char(',')));
    PolygonAreaInput in = inputOf(group, 6326, system, format, rows);
    in.eastColumn = east;
    QString got;
    QString gotType;
    try {
        compute(in);
    } catch (const CoordinatesColumnError& e) {
        gotType = QStringLiteral("column"), got = e.message();
    } catch (const PolygonError& e) {
        gotType = QStringLiteral("polygon"), got = e.message();
    } catch (const PolygonConversionError& e) {
        gotType = QStringLiteral("conversion"), got = e.message();
    } catch (const SystemSetError& e) {
        gotType = QStringLiteral("set"), got = e.message();
    }
    QCOMPARE(gotType, type);
    QVERIFY2(got.contains(message), qPrintable(got));
}

void TestPolygonArea::crossingInALargeRingIsFound()
{
    // 20,000 vertices on a circle of 5 km around a UTM point pass; with two
    // neighbouring vertices swapped far into the ring, the edges before and
    // after them cross, and the message names those edges.
    const int n = 20000;
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / n;
        rows.append({QStringLiteral("V%1").arg(i + 1), QString::number(1500000.0 + 5000.0 * std::sin(t), 'f', 6),
                     QString::number(600000.0 + 5000.0 * std::cos(t), 'f', 6)});
    }
    PolygonAreaInput in = inputOf(QStringLiteral("pcs"), 6326, QStringLiteral("32647"), 0, rows);
    const AreaResult ok = compute(in);
    QVERIFY(relative(ok.area(QStringLiteral("32647")), M_PI * 25e6) < 1e-6);
    std::swap(rows[15000], rows[15001]);
    in.rows = CsvTable::fromRows(rows);
    try {
        compute(in);
        QFAIL("the crossing was not found");
    } catch (const PolygonError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("point 15000 (V15000) to 15001 (V15002)"))
                     && e.message().contains(QStringLiteral("point 15002 (V15001) to 15003 (V15003)")),
                 qPrintable(e.message()));
    }
}

void TestPolygonArea::crossingCheckAgreesWithEveryPair()
{
    // Random rings of 4 to 12 vertices on a 5 x 5 integer grid: many touch at
    // vertices, run along each other, pass through vertices or have vertical
    // edges, the cases where a sweep is easily wrong. The sweep must refuse
    // exactly the rings where some pair of edges meets, as comparing every
    // pair does. Offsets as large as UTM coordinates must not change that.
    std::mt19937 random(20261217);
    int refused = 0, accepted = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int n = 4 + int(random() % 9);
        const double offset = trial % 2 ? 0.0 : 1000000.0;
        PolygonRing ring;
        for (int i = 0; i < n; ++i)
            ring.append({offset + double(random() % 5), double(random() % 5), QStringLiteral("P%1").arg(i + 1)});
        checkAndClosedPolygon(true, ring);
        const bool meet = anyEdgesMeet(ring);
        QString message;
        try {
            checkPolygonShape(ring);
        } catch (const PolygonError& e) {
            message = e.message();
        }
        if (message.contains(QStringLiteral("no area")))
            continue;
        const bool found = message.contains(QStringLiteral("edges of the polygon cross"));
        if (found != meet) {
            QStringList points;
            for (const PolygonVertex& v : ring)
                points.append(QStringLiteral("%1 %2").arg(v.x - offset).arg(v.y));
            QFAIL(qPrintable(QStringLiteral("%1 (%2): %3").arg(meet ? "missed" : "false crossing", points.join(", "),
                                                               message)));
        }
        ++(meet ? refused : accepted);
    }
    // Both kinds are well represented.
    QVERIFY(refused > 1000 && accepted > 200);
}

void TestPolygonArea::ringsAroundAPole_data()
{
    QTest::addColumn<QString>("vertices"); // lon,lat;...
    QTest::addColumn<QString>("message");  // empty: accepted
    QString north, alternating, south, sector;
    for (int lon = -180; lon < 180; lon += 10) {
        const QString sep = lon == -180 ? QString() : QStringLiteral(";");
        north += sep + QStringLiteral("%1,88").arg(lon);
        alternating += sep + QStringLiteral("%1,%2").arg(lon).arg(lon % 20 == 0 ? 88 : 87);
        south += sep + QStringLiteral("%1,%2").arg(-lon).arg(lon % 20 == 0 ? -88 : -87.5);
    }
    // Planimeter: the ring of 88N everywhere encloses 99,824 km2 around the
    // pole; it was refused as lying on one line.
    QTest::newRow("88N everywhere") << north << QStringLiteral("encloses the North Pole");
    QTest::newRow("88N/87N alternating") << alternating << QStringLiteral("encloses the North Pole");
    QTest::newRow("88S/87.5S alternating, clockwise") << south << QStringLiteral("encloses the South Pole");
    // Across the 180th meridian but around no pole: computed as before.
    QTest::newRow("across 180") << QStringLiteral("179.99,60;-179.99,60;-179.99,60.01;179.99,60.01") << QString();
}

void TestPolygonArea::ringsAroundAPole()
{
    QFETCH(QString, vertices);
    QFETCH(QString, message);
    QString got;
    try {
        compute(inputOf(QStringLiteral("gcs"), 6326, QStringLiteral("-"), 0, rowsOf(vertices)));
    } catch (const Error& e) {
        got = e.message();
    }
    if (message.isEmpty())
        QVERIFY2(!got.contains(QStringLiteral("Pole")) && !got.contains(QStringLiteral("no area")), qPrintable(got));
    else
        QVERIFY2(got.contains(message), qPrintable(got));
}

void TestPolygonArea::absurdCoordinatesAreRefused()
{
    // Coordinates of 1e308 overflowed the checks (a NaN converted to an
    // integer); they are refused with a message naming the point.
    for (const QString& csv : {QStringLiteral("A,0,0|B,1e308,0|C,1e308,1e308"),
                               QStringLiteral("A,0,0|B,-1e308,100|C,100,-1e308"),
                               QStringLiteral("A,1500000,600000|B,1500000,2e12|C,1500100,600100")}) {
        QList<QStringList> rows;
        for (const QString& line : csv.split(QLatin1Char('|')))
            rows.append(line.split(QLatin1Char(',')));
        try {
            compute(inputOf(QStringLiteral("pcs"), 6326, QStringLiteral("32647"), 0, rows));
            QFAIL("accepted");
        } catch (const PolygonError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("point 2 (B) are out of range")), qPrintable(e.message()));
        }
    }
}

void TestPolygonArea::smallParcelCentroidLiesWhereItIs_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<qlonglong>("system");
    QTest::addColumn<QString>("vertices");
    QTest::addColumn<double>("lon"); // where the centroid lies, WGS 84
    QTest::addColumn<double>("lat");
    // Geographic squares of about 1 m and 10 m: at this size the centroid is
    // the mean of the corners.
    QTest::newRow("1 m, geographic") << "gcs" << 0LL
                                     << "100.5231,13.7563;100.523109,13.7563;100.523109,13.756309;100.5231,13.756309"
                                     << 100.5231045 << 13.7563045;
    QTest::newRow("10 m, geographic, south-west")
        << "gcs" << 0LL << "-70.6376,-33.4556;-70.6376,-33.45551;-70.63771,-33.45551;-70.63771,-33.4556"
        << -70.637655 << -33.455555;
    // Grid squares, centred on E 662000.623, N 1521000.877 and E 347805.311,
    // N 6297005.947 (coordinates whose products are not exact in binary):
    // cs2cs -f %.12f EPSG:32647 EPSG:4326, EPSG:32719 EPSG:4326.
    QTest::newRow("1 m, UTM 47N")
        << "pcs" << 32647LL
        << "662000.123,1521000.377;662001.123,1521000.377;662001.123,1521001.377;662000.123,1521001.377"
        << 100.498399668110 << 13.753791667549;
    QTest::newRow("10 m, UTM 19S")
        << "pcs" << 32719LL
        << "347800.311,6297000.947;347800.311,6297010.947;347810.311,6297010.947;347810.311,6297000.947"
        << -70.637597517438 << -33.455583404627;
}

// The centroid is where the area placemark of the KML file and the map's pin
// go: within a centimetre of the parcel's centre.
void TestPolygonArea::smallParcelCentroidLiesWhereItIs()
{
    QFETCH(QString, group);
    QFETCH(qlonglong, system);
    QFETCH(QString, vertices);
    QFETCH(double, lon);
    QFETCH(double, lat);
    const AreaResult r =
        compute(inputOf(group, 6326, system ? QString::number(system) : QStringLiteral("-"), 0, rowsOf(vertices)));
    const auto metresOff = [&](double x, double y) {
        const double rad = std::numbers::pi / 180.0;
        return std::hypot((x - lon) * 111320.0 * std::cos(lat * rad), (y - lat) * 110574.0);
    };
    QVERIFY2(metresOff(r.centroidWgs84.x, r.centroidWgs84.y) < 0.01,
             qPrintable(QStringLiteral("%1 m off").arg(metresOff(r.centroidWgs84.x, r.centroidWgs84.y))));
    if (group == QLatin1String("gcs"))
        QVERIFY(metresOff(r.centroid.x, r.centroid.y) < 0.01);

    // The placemark of the KML file, as the tool writes it.
    PolygonKmlOptions options;
    options.outlineColour = options.fillColour = QStringLiteral("#ff0000");
    const QString xml = QString::fromUtf8(polygonKml(options, r.wgs84, r.centroidWgs84, QStringLiteral("x")).toXml());
    const qsizetype at = xml.indexOf(QStringLiteral("<name>Ground-based Area = x</name>"));
    QVERIFY(at > 0);
    const qsizetype from = xml.indexOf(QStringLiteral("<coordinates>"), at) + 13;
    const QStringList xyz = xml.mid(from, xml.indexOf(QStringLiteral("</coordinates>"), from) - from).split(QLatin1Char(','));
    QCOMPARE(xyz.size(), 3);
    QVERIFY2(metresOff(xyz[0].toDouble(), xyz[1].toDouble()) < 0.01, qPrintable(xyz.join(QLatin1Char(','))));
}

void TestPolygonArea::progressCountsEveryPass_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("system");
    QTest::addColumn<double>("north"); // the ring's centre
    QTest::addColumn<double>("east");
    QTest::newRow("geographic, one zone") << "gcs" << "-" << 13.75 << 100.5;
    QTest::newRow("geographic, two zones") << "gcs" << "-" << 13.75 << 102.0;
    QTest::newRow("geographic, across the equator") << "gcs" << "-" << 0.01 << 100.5;
    QTest::newRow("projected") << "pcs" << "32647" << 1500000.0 << 600000.0;
}

// The bar of a Compute tells the whole work: every pass over the vertices
// is in the total it reports, so it reaches the end with the last pass and
// not before. Before, a 5-million-vertex computation showed 100 % from 1.2 s
// to 6.4 s (the total counted the first pass only). Asserted on the units
// reported, never on time.
void TestPolygonArea::progressCountsEveryPass()
{
    QFETCH(QString, group);
    QFETCH(QString, system);
    QFETCH(double, north);
    QFETCH(double, east);
    const int n = 200000;
    const double radius = group == QLatin1String("gcs") ? 0.05 : 5000.0;
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / n;
        rows.append({QStringLiteral("P%1").arg(i), formatFixed(north + radius * std::sin(t), 10),
                     formatFixed(east + radius * std::cos(t), 10)});
    }
    PolygonAreaInput in = inputOf(group, 6326, system, 0, rows);
    QList<QPair<qint64, qint64>> reports;
    in.progress = [&](qint64 done, qint64 total) {
        reports.append({done, total});
        return true;
    };
    compute(in);
    QVERIFY(reports.size() > 20);
    qint64 last = -1;
    int atTheEnd = 0;
    for (const auto& [done, total] : reports) {
        QVERIFY(total > 0);
        QVERIFY(done >= last);
        last = done;
        if (done >= total)
            ++atTheEnd;
    }
    const qint64 total = reports.last().second;
    // The last report near the whole, and the whole reached at most by the
    // last few reports (a bar stuck at 100 % reports it for seconds).
    QVERIFY2(reports.last().first >= total * 9 / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(reports.last().first).arg(total)));
    QVERIFY2(atTheEnd <= 2, qPrintable(QStringLiteral("%1 of %2 reports at the whole").arg(atTheEnd).arg(reports.size())));
}

QTEST_GUILESS_MAIN(TestPolygonArea)
#include "tst_polygonarea.moc"
