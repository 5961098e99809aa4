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
#include "ldpdb_fixture.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

struct ReferencePoint {
    double lat = 0.0;
    double lon = 0.0;
    double e = 0.0;
    double n = 0.0;
};

struct ReferenceLDP {
    QString name;
    int method = 9815;
    QList<double> params; // latc lonc azimuth skew k Ec Nc (9812: FE FN)
    QList<ReferencePoint> points;
};

QList<ReferenceLDP> referenceLDPs()
{
    QList<ReferenceLDP> ldps;
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("obliquemercator/reference.txt"))) {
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
        ldps.last().points.append({at[0].toDouble(), at[1].toDouble(), grid[0].toDouble(), grid[1].toDouble()});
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

QString offText(const ReferencePoint& p, double e, double n)
{
    return QStringLiteral("lat %1 lon %2: E %3 N %4, %5 mm from the exact projection")
        .arg(p.lat, 0, 'g', 12)
        .arg(p.lon, 0, 'g', 12)
        .arg(e, 0, 'f', 6)
        .arg(n, 0, 'f', 6)
        .arg(std::hypot(e - p.e, n - p.n) * 1000.0, 0, 'f', 3);
}

constexpr double MM = 0.001;

} // namespace

class TestObliqueLDP : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pointsOfTheExactProjection_data();
    void pointsOfTheExactProjection();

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
    const ReferenceLDP ldp = referenceLDPs().at(id);

    // Compute in the creation window (variant B only): the centre first.
    if (ldp.method == 9815) {
        QCOMPARE(ldp.points.first().lat, ldp.params[0]);
        QCOMPARE(ldp.points.first().lon, ldp.params[1]);
        for (const ReferencePoint& p : ldp.points) {
            LDPDistortionInput in;
            in.datumCode = 6326;
            in.type = LDPProjectionType::ObliqueMercator;
            for (double v : ldp.params)
                in.params.append(v);
            in.lat = p.lat;
            in.lon = p.lon;
            const LDPDistortion d = computeLDPDistortion(m_catalogue, in);
            QVERIFY2(std::hypot(d.easting - p.e, d.northing - p.n) <= MM, qPrintable(offText(p, d.easting, d.northing)));
        }
    }

    // Stored, through the point and the file transformation.
    const int record = 500 + id;
    QCOMPARE(qmtest::execSql(m_ldp, storeSql(record, ldp)), QString());
    const SystemChoice source{CrsGroup::Geographic, QVariant(6326), QVariant()};
    const SystemChoice target{CrsGroup::LDP, QVariant(6326), QVariant(record)};
    const PanelSystem from{source, buildProjectionSet(m_catalogue, m_ldp, source)};
    const PanelSystem to{target, buildProjectionSet(m_catalogue, m_ldp, target)};
    std::vector<RowPoint> rows;
    for (const ReferencePoint& p : ldp.points) {
        const PointTransformResult got = transformPanelPoint(m_catalogue, m_ldp, from, to, p.lon, p.lat);
        QVERIFY(got.targetGrid);
        QVERIFY2(std::hypot(got.targetGrid->x - p.e, got.targetGrid->y - p.n) <= MM,
                 qPrintable(offText(p, got.targetGrid->x, got.targetGrid->y)));
        rows.push_back({QStringLiteral("p"), p.lat, p.lon});
    }
    const FileTransformer transformer(m_catalogue, m_ldp, source, target);
    const auto result = transformRows(transformer, rows);
    QVERIFY(result);
    QVERIFY2(result->failedRows.isEmpty(), qPrintable(result->firstFailure));
    for (qsizetype i = 0; i < ldp.points.size(); ++i) {
        const ReferencePoint& p = ldp.points[i];
        QVERIFY2(std::hypot(result->rows[i].x - p.e, result->rows[i].y - p.n) <= MM,
                 qPrintable(offText(p, result->rows[i].x, result->rows[i].y)));
    }

    // And back: the grid point of each to its latitude and longitude.
    for (const ReferencePoint& p : ldp.points) {
        const PointTransformResult back = transformPanelPoint(m_catalogue, m_ldp, to, from, p.e, p.n);
        const PlanePoint2D ll = back.targetLonLat;
        QVERIFY2(std::abs(ll.y - p.lat) < 1e-8
                     && std::abs(std::remainder(ll.x - p.lon, 360.0)) < 1e-8 / std::cos(p.lat * M_PI / 180),
                 qPrintable(QStringLiteral("%1 %2").arg(ll.y, 0, 'f', 10).arg(ll.x, 0, 'f', 10)));
    }
}

QTEST_GUILESS_MAIN(TestObliqueLDP)
#include "tst_obliqueldp.moc"
