// Datums whose catalogue geographic system counts in grads or from a prime
// meridian other than Greenwich (NTF (Paris): grads from Paris; MGI (Ferro):
// degrees from Ferro). The tools take and give degrees from Greenwich on
// them: these tests run the tools' own computations (point and file
// transformation, point scale factor, LDP creation and design) against
// tests/data/transform/meridians.txt, made by make_meridians.py from cs2cs
// (to the Greenwich twin of each datum), proj and GeographicLib's tools.
// Before, the grads from Paris came out as degrees: Lambert zone II's origin
// showed 52N 0E, its scale factor 1.004142 instead of 0.99987742.

#include "catalogue_fixtures.h"
#include "core/crs/ellipsoidheight.h"
#include "core/compute/filetransform.h"
#include "core/compute/gridscale.h"
#include "core/compute/ldpdesign.h"
#include "core/compute/ldpdistortion.h"
#include "core/compute/pointtransform.h"
#include "core/compute/polygonarea.h"
#include "ldpdb_fixture.h"

#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

constexpr double DEGREE_TOLERANCE = 1e-8;        // about 1 mm on the ground
constexpr double GRID_TOLERANCE = 0.001;         // metres
constexpr double FACTOR_TOLERANCE = 1e-8;        // 0.01 ppm
constexpr double CONVERGENCE_TOLERANCE = 0.1 / 3600.0; // degrees

SystemChoice choiceOf(const QString& group, const QString& datum, const QString& system)
{
    return SystemChoice{*crsGroupFromText(group), QVariant(datum.toLongLong()),
                        system == QStringLiteral("-") ? QVariant() : QVariant(system.toLongLong())};
}

// One row of meridians.txt.
struct Reference {
    SystemChoice source;
    SystemChoice target;
    double x = 0.0;
    double y = 0.0;
    QStringList sourceValues; // lon lat k conv, "-" for a geographic source
    QStringList targetValues; // x y lon lat k conv
};

Reference referenceOf(const QStringList& f)
{
    Reference r;
    r.source = choiceOf(f[1], f[2], f[3]);
    r.target = choiceOf(f[4], f[5], f[6]);
    r.x = f[7].toDouble();
    r.y = f[8].toDouble();
    r.sourceValues = f.mid(9, 4);
    r.targetValues = f.mid(13, 6);
    return r;
}

void addReferenceRows(bool gridSourcesOnly = false)
{
    QTest::addColumn<QStringList>("row");
    const QList<QStringList> rows = qmtest::referenceRows(QStringLiteral("transform/meridians.txt"));
    QVERIFY(rows.size() >= 15);
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 19);
        if (gridSourcesOnly && row[1] == QStringLiteral("gcs"))
            continue;
        QTest::newRow(qPrintable(row[0])) << row;
    }
}

QString near(const char* what, double got, double want)
{
    return QStringLiteral("%1: got %2, want %3").arg(QLatin1String(what)).arg(got, 0, 'f', 12).arg(want, 0, 'f', 12);
}

#define QM_NEAR(what, got, want, tolerance)                                                                         \
    do {                                                                                                           \
        const double g_ = (got);                                                                                   \
        const double w_ = (want);                                                                                  \
        QVERIFY2(std::abs(g_ - w_) <= (tolerance), qPrintable(near(what, g_, w_)));                                \
    } while (false)

double radiansToDegrees(double r)
{
    return r * 180.0 / M_PI;
}

} // namespace

class TestMeridians : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void unitAndMeridianFromProj_data();
    void unitAndMeridianFromProj();
    void gradsFromParisAreGreenwichDegrees();

    void pointTransformation_data();
    void pointTransformation();
    void fileTransformation_data();
    void fileTransformation();
    void pointScaleFactor_data();
    void pointScaleFactor();
    void ldpCreationOnTheParisDatum();
    void ldpDesignOnTheParisDatum();
    void polygonAreaOnTheParisDatum();

private:
    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
};

void TestMeridians::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
    const QByteArray ldps = qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/transform/ldps.sql"));
    QCOMPARE(qmtest::execSql(m_ldp, QString::fromUtf8(ldps)), QString());
}

void TestMeridians::unitAndMeridianFromProj_data()
{
    // projinfo -o WKT2_2019 EPSG:<code>: the ANGLEUNIT of the axes and the
    // PRIMEM (Paris 2.5969213 grads = 2.33722917 degrees).
    QTest::addColumn<qint64>("code");
    QTest::addColumn<double>("degreesPerUnit");
    QTest::addColumn<double>("primeMeridian");
    QTest::newRow("NTF (Paris): grads from Paris") << qint64(4807) << 0.9 << 2.33722917;
    QTest::newRow("ATF (Paris): grads from Paris RGS") << qint64(4901) << 0.9 << 2.33720833333333;
    QTest::newRow("MGI (Ferro): degrees from Ferro") << qint64(4805) << 1.0 << -17.6666666666667;
    QTest::newRow("Monte Mario (Rome)") << qint64(4806) << 1.0 << 12.4523333333333;
    QTest::newRow("WGS 84") << qint64(4326) << 1.0 << 0.0;
    QTest::newRow("fixed text of Indian 1954") << qint64(4240) << 1.0 << 0.0;
}

void TestMeridians::unitAndMeridianFromProj()
{
    QFETCH(qint64, code);
    QFETCH(double, degreesPerUnit);
    QFETCH(double, primeMeridian);
    const GeographicObject g(*createProj4(QVariant(code)));
    QM_NEAR("unit", g.degreesPerUnit(), degreesPerUnit, 1e-14);
    QM_NEAR("meridian", g.primeMeridian(), primeMeridian, 1e-11);
    // A system in degrees on Greenwich passes its numbers bit for bit.
    QCOMPARE(g.isGreenwichDegrees(), degreesPerUnit == 1.0 && primeMeridian == 0.0);
    if (g.isGreenwichDegrees()) {
        const PlanePoint2D p{100.123456789012345, 13.987654321098765};
        QCOMPARE(g.toNative(p).x, p.x);
        QCOMPARE(g.toGreenwich(p).y, p.y);
    }
}

void TestMeridians::gradsFromParisAreGreenwichDegrees()
{
    // cs2cs EPSG:27572 EPSG:4807 prints 46.8 0 (degrees from Paris); PROJ's
    // own numbers are 52 grads, 0 grads; Paris lies 2.5969213 grads (2.33722917
    // degrees) east of Greenwich.
    const GeographicObject paris(ProjObject::fromEpsg(4807));
    const PlanePoint2D g = paris.toGreenwich({0.0, 52.0});
    QM_NEAR("longitude", g.x, 2.33722917, 1e-12);
    QM_NEAR("latitude", g.y, 46.8, 1e-12);
    const PlanePoint2D n = paris.toNative({2.33722917, 46.8});
    QM_NEAR("native longitude", n.x, 0.0, 1e-9);
    QM_NEAR("native latitude", n.y, 52.0, 1e-12);
    // Near the antimeridian a shifted longitude comes back within +-180.
    const GeographicObject ferro(ProjObject::fromEpsg(4805));
    QM_NEAR("west of Ferro", ferro.toGreenwich({-170.0, 10.0}).x, 172.3333333333333, 1e-9);
    QM_NEAR("east of Greenwich", ferro.toNative({179.0, 10.0}).x, -163.3333333333333, 1e-9);
}

void TestMeridians::pointTransformation_data()
{
    addReferenceRows();
}

void TestMeridians::pointTransformation()
{
    QFETCH(QStringList, row);
    const Reference r = referenceOf(row);
    const PanelSystem source{r.source, buildProjectionSet(m_catalogue, m_ldp, r.source)};
    const PanelSystem target{r.target, buildProjectionSet(m_catalogue, m_ldp, r.target)};
    const PointTransformResult got = transformPanelPoint(m_catalogue, m_ldp, source, target, r.x, r.y);

    const QStringList& s = r.sourceValues;
    if (hasGrid(source)) {
        QVERIFY(got.sourceLonLat);
        QM_NEAR("source longitude", got.sourceLonLat->x, s[0].toDouble(), DEGREE_TOLERANCE);
        QM_NEAR("source latitude", got.sourceLonLat->y, s[1].toDouble(), DEGREE_TOLERANCE);
        QVERIFY(got.sourceFactors.scaleFactor && got.sourceFactors.convergence);
        QM_NEAR("source k", *got.sourceFactors.scaleFactor, s[2].toDouble(), FACTOR_TOLERANCE);
        QM_NEAR("source convergence", radiansToDegrees(*got.sourceFactors.convergence), s[3].toDouble(),
                CONVERGENCE_TOLERANCE);
    } else {
        QVERIFY(!got.sourceLonLat);
    }
    const QStringList& t = r.targetValues;
    QM_NEAR("target longitude", got.targetLonLat.x, t[2].toDouble(), DEGREE_TOLERANCE);
    QM_NEAR("target latitude", got.targetLonLat.y, t[3].toDouble(), DEGREE_TOLERANCE);
    if (hasGrid(target)) {
        QVERIFY(got.targetGrid);
        QM_NEAR("target easting", got.targetGrid->x, t[0].toDouble(), GRID_TOLERANCE);
        QM_NEAR("target northing", got.targetGrid->y, t[1].toDouble(), GRID_TOLERANCE);
        QVERIFY(got.targetFactors.scaleFactor && got.targetFactors.convergence);
        QM_NEAR("target k", *got.targetFactors.scaleFactor, t[4].toDouble(), FACTOR_TOLERANCE);
        QM_NEAR("target convergence", radiansToDegrees(*got.targetFactors.convergence), t[5].toDouble(),
                CONVERGENCE_TOLERANCE);
    }
}

void TestMeridians::fileTransformation_data()
{
    addReferenceRows();
}

void TestMeridians::fileTransformation()
{
    // A file row holds what a panel holds: grid coordinates or Greenwich
    // degrees, and the output row likewise.
    QFETCH(QStringList, row);
    const Reference r = referenceOf(row);
    const FileTransformer transformer(m_catalogue, m_ldp, r.source, r.target);
    QString reason;
    const TransformedRow got = transformer.transform(RowPoint{QStringLiteral("P"), r.y, r.x}, &reason);
    QVERIFY2(got.transformed, qPrintable(reason));
    const QStringList& t = r.targetValues;
    const double tolerance = transformer.targetIsGrid() ? GRID_TOLERANCE : DEGREE_TOLERANCE;
    QM_NEAR("x", got.x, t[0].toDouble(), tolerance);
    QM_NEAR("y", got.y, t[1].toDouble(), tolerance);
    if (transformer.targetIsGrid()) {
        QVERIFY(got.scaleFactor && got.convergence);
        QM_NEAR("k", *got.scaleFactor, t[4].toDouble(), FACTOR_TOLERANCE);
        QM_NEAR("convergence", radiansToDegrees(*got.convergence), t[5].toDouble(), CONVERGENCE_TOLERANCE);
    }
}

void TestMeridians::pointScaleFactor_data()
{
    addReferenceRows(true);
}

void TestMeridians::pointScaleFactor()
{
    // The scale-factor tools place a grid point on its own datum and on
    // WGS 84; at height 0 the combined factor is the grid factor.
    QFETCH(QStringList, row);
    const Reference r = referenceOf(row);
    const GridScaleSystem system(m_catalogue, m_ldp, r.source);
    const GridPointPosition at = system.locate(r.x, r.y);
    const QStringList& s = r.sourceValues;
    QM_NEAR("longitude", at.lon, s[0].toDouble(), DEGREE_TOLERANCE);
    QM_NEAR("latitude", at.lat, s[1].toDouble(), DEGREE_TOLERANCE);
    const std::optional<CombinedScaleFactors> f = system.factors(at, 0.0);
    QVERIFY(f);
    QM_NEAR("k", f->gsf, s[2].toDouble(), FACTOR_TOLERANCE);
    if (r.target.datumCode.toLongLong() == 6326 && r.target.group == CrsGroup::Geographic) {
        QM_NEAR("WGS 84 longitude", at.lon84, r.targetValues[2].toDouble(), DEGREE_TOLERANCE);
        QM_NEAR("WGS 84 latitude", at.lat84, r.targetValues[3].toDouble(), DEGREE_TOLERANCE);
    }
}

void TestMeridians::ldpCreationOnTheParisDatum()
{
    // LDP 31's definition typed on datum 6807 with the check point 46.8N
    // 2.5E (Greenwich):
    //   echo 2.5 46.8 | proj -f %.6f +proj=tmerc +lat_0=46.5 +lon_0=2.35 +k_0=1.00002
    //     +x_0=100000 +y_0=200000 +a=6378249.2 +b=6356515     -> 111451.663760 233360.617629
    //   echo 46.8 2.5 | TransverseMercatorProj -k 1.00002 -l 2.35 -e 6378249.2 21734.2/6378249.2 -p 12
    //                                                          -> k 1.0000216110703846
    //   echo 46.8 2.5 | cs2cs -f %.10f EPSG:4275 EPSG:4326    -> 46.7999497658 2.4993107822
    //   s = 43.348764 (tests/data/transform/datumheights.txt)
    LDPCheckPointInput in;
    in.datumCode = 6807;
    in.lat = 46.8;
    in.lon = 2.5;
    in.reference = LDPHeightReference::Orthometric;
    in.height = 150.0;
    in.geoidModel = 0;
    in.gridFolder = qmtest::resourcesDir() + QStringLiteral("/share/proj");
    const LDPCheckHeights heights = computeLDPCheckHeights(m_catalogue, in);
    QM_NEAR("WGS 84 latitude", heights.lat84, 46.7999497658, DEGREE_TOLERANCE);
    QM_NEAR("WGS 84 longitude", heights.lon84, 2.4993107822, DEGREE_TOLERANCE);
    QM_NEAR("h", heights.ellipsoidalHeight, 150.0 + heights.geoidHeight - 43.348764, 0.001);

    const LDPDistortion d = computeLDPDistortion(
        m_catalogue, {6807, LDPProjectionType::TransverseMercator,
                      ProjectionParameters({46.5, 2.35, 1.00002, 100000.0, 200000.0}), 46.8, 2.5, 0.0});
    QM_NEAR("easting", d.easting, 111451.663760, GRID_TOLERANCE);
    QM_NEAR("northing", d.northing, 233360.617629, GRID_TOLERANCE);
    QM_NEAR("k", d.gridScaleFactor, 1.0000216110703846, FACTOR_TOLERANCE);
}

void TestMeridians::ldpDesignOnTheParisDatum()
{
    // The centre 46.8N 2.5E (Greenwich) on datum 6807; references as in
    // ldpCreationOnTheParisDatum.
    LDPDesignInput in;
    in.datumCode = 6807;
    in.lat = 46.8;
    in.lon = 2.5;
    in.reference = LDPHeightReference::Orthometric;
    in.height = 150.0;
    in.geoidModel = 0;
    in.gridFolder = qmtest::resourcesDir() + QStringLiteral("/share/proj");
    const LDPDesign d = computeLDPDesign(m_catalogue, in);
    QM_NEAR("WGS 84 latitude", d.lat84, 46.7999497658, DEGREE_TOLERANCE);
    QM_NEAR("WGS 84 longitude", d.lon84, 2.4993107822, DEGREE_TOLERANCE);
    QVERIFY(d.geoidHeight);
    QM_NEAR("h0", d.ellipsoidalHeight, 150.0 + *d.geoidHeight - 43.348764, 0.001);
    // The LDP centre on WGS 84 for the map page and KML file.
    const GeoPosition centre = ldpCentreOnWGS84(m_catalogue, 6807, 46.8, 2.5);
    QM_NEAR("map latitude", centre.lat, 46.7999497658, DEGREE_TOLERANCE);
    QM_NEAR("map longitude", centre.lng, 2.4993107822, DEGREE_TOLERANCE);
}

void TestMeridians::polygonAreaOnTheParisDatum()
{
    // Vertices typed in degrees from Greenwich on datum 6807 (the grads of
    // its catalogue system once took them 0.9 times as far from Paris):
    //   cs2cs -f %.6f EPSG:4275 EPSG:32631, then the shoelace area -> 847938.170 m2
    //   cs2cs -f %.12f EPSG:4275 EPSG:4326 | Planimeter -p 9          -> 848587.0764 m2
    PolygonAreaInput in;
    in.choice = SystemChoice{CrsGroup::Geographic, QVariant(6807), QVariant()};
    in.nameColumn = 0;
    in.northColumn = 1;
    in.eastColumn = 2;
    in.angleFormat = 0;
    in.rows = CsvTable::fromRows({{"A", "46.8", "2.5"}, {"B", "46.8", "2.51"}, {"C", "46.81", "2.51"}, {"D", "46.81", "2.5"}});
    const AreaResult r = computePolygonArea(m_catalogue, m_ldp, in);
    QCOMPARE(r.grid.size(), 1);
    QCOMPARE(r.grid[0].first, QStringLiteral("32631"));
    QM_NEAR("UTM 31N area", r.area(QStringLiteral("32631")), 847938.170, 0.01);
    QM_NEAR("ellipsoidal area", r.area(ELLIPSOIDAL_AREA_KEY), 848587.0764, 0.01);
    QM_NEAR("first vertex on WGS 84, latitude", r.wgs84[0].y, 46.7999497658, DEGREE_TOLERANCE);
    QM_NEAR("first vertex on WGS 84, longitude", r.wgs84[0].x, 2.4993107822, DEGREE_TOLERANCE);
}

QTEST_GUILESS_MAIN(TestMeridians)
#include "tst_meridians.moc"
