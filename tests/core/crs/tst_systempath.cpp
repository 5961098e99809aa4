#include "catalogue_fixtures.h"
#include "core/crs/systempath.h"
#include "ldpdb_fixture.h"

#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

QByteArray readTransformData(const QString& name)
{
    return qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/transform/") + name);
}

SystemChoice choiceOf(const QString& group, const QString& datum, const QString& system)
{
    return SystemChoice{*crsGroupFromText(group), QVariant(datum.toLongLong()),
                        system == QStringLiteral("-") ? QVariant() : QVariant(system.toLongLong())};
}

SetCoordinates coordinatesOf(const QString& text)
{
    return text == QStringLiteral("grid") ? SetCoordinates::Grid : SetCoordinates::Geographic;
}

// Distance on the ground between two results: metres for grid coordinates,
// degrees turned into metres (1e-8 degree is about 1 mm) for geographic ones.
double groundError(SetCoordinates to, PlanePoint2D got, double refX, double refY)
{
    if (to == SetCoordinates::Grid)
        return std::hypot(got.x - refX, got.y - refY);
    const double metresPerDegree = 111320.0;
    return std::hypot((got.x - refX) * std::cos(refY * M_PI / 180.0), got.y - refY) * metresPerDegree;
}

} // namespace

class TestSystemPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void pairsAgreeWithCs2cs_data();
    void pairsAgreeWithCs2cs();
    void roundTripThroughAnLdp();
    void ldpIsNotJoinedByABallpark();
    void scaledDatumKeepsWgs84LatLong();
    void ldpToWgs84ForMapPages();
    void preparedOnceForManyPoints();

    void setsByGroup();
    void setFailuresNameTheCause_data();
    void setFailuresNameTheCause();
    void obliqueMercatorWithoutConstantsInOneSentence();
    void pointOutsideTheProjection();
    void gridPointWithoutAPositionIsRefused_data();
    void gridPointWithoutAPositionIsRefused();

private:
    ProjectionSet set(const QString& group, const QString& datum, const QString& system) const
    {
        return buildProjectionSet(m_catalogue, m_ldp, choiceOf(group, datum, system));
    }

    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
};

void TestSystemPath::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
    QCOMPARE(qmtest::execSql(m_ldp, QString::fromUtf8(readTransformData(QStringLiteral("ldps.sql")))), QString());
}

void TestSystemPath::pairsAgreeWithCs2cs_data()
{
    QTest::addColumn<QStringList>("row");
    const QList<QStringList> rows = qmtest::referenceRows(QStringLiteral("transform/pairs.txt"));
    QVERIFY(rows.size() >= 20);
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 13);
        QTest::newRow(qPrintable(row[0])) << row;
    }
}

void TestSystemPath::pairsAgreeWithCs2cs()
{
    QFETCH(QStringList, row);
    const ProjectionSet source = set(row[1], row[2], row[3]);
    const ProjectionSet target = set(row[5], row[6], row[7]);
    const SetCoordinates to = coordinatesOf(row[8]);
    const PlanePoint2D got = transformBetweenSets(source, coordinatesOf(row[4]), target, to, row[9].toDouble(),
                                                  row[10].toDouble());
    const double error = groundError(to, got, row[11].toDouble(), row[12].toDouble());
    if (error > 0.001)
        QFAIL(qPrintable(QStringLiteral("%1 m from cs2cs (got %2 %3)").arg(error).arg(got.x, 0, 'f', 10).arg(got.y, 0, 'f', 10)));
}

void TestSystemPath::roundTripThroughAnLdp()
{
    // Each kind of LDP on Tokyo: its grid -> Tokyo / UTM zone 54N -> its grid
    // gives the typed point back (one datum, so projections alone).
    const ProjectionSet utm = set(QStringLiteral("pcs"), QStringLiteral("6301"), QStringLiteral("3095"));
    for (const char* id : {"11", "12", "13"}) {
        const ProjectionSet ldp = set(QStringLiteral("ldp"), QStringLiteral("6301"), QString::fromLatin1(id));
        const SystemTransformer there(ldp, SetCoordinates::Grid, utm, SetCoordinates::Grid);
        const SystemTransformer back(utm, SetCoordinates::Grid, ldp, SetCoordinates::Grid);
        const PlanePoint2D grid = transformBetweenSets(utm, SetCoordinates::Grid, ldp, SetCoordinates::Grid, 398000, 3995000);
        const PlanePoint2D again = back.forward(there.forward(grid));
        QVERIFY2(std::hypot(again.x - grid.x, again.y - grid.y) < 1e-6, id);
    }
}

void TestSystemPath::ldpIsNotJoinedByABallpark()
{
    // An LDP definition carries only its ellipsoid: joined to WGS 84 by PROJ
    // directly, the Tokyo TM point E 60000 N 70000 lands about 460 m from
    // where its datum's geographic system puts it.
    const ProjectionSet ldp = set(QStringLiteral("ldp"), QStringLiteral("6301"), QStringLiteral("11"));
    const ProjectionSet wgs84 = set(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"));
    const PlanePoint2D direct = transformChecked(*ldp.projected, wgs84.geographic, 60000, 70000);
    const PlanePoint2D path = transformBetweenSets(ldp, SetCoordinates::Grid, wgs84, SetCoordinates::Geographic, 60000, 70000);
    const double apart = groundError(SetCoordinates::Geographic, direct, path.x, path.y);
    QVERIFY2(apart > 400 && apart < 500, qPrintable(QString::number(apart)));
    // Between the LDP and its own datum nothing but the projection acts.
    const PlanePoint2D own = transformBetweenSets(ldp, SetCoordinates::Grid, ldp, SetCoordinates::Geographic, 60000, 70000);
    const PlanePoint2D tokyo = transformBetweenSets(ldp, SetCoordinates::Grid, set(QStringLiteral("gcs"), QStringLiteral("6301"), QStringLiteral("-")),
                                                    SetCoordinates::Geographic, 60000, 70000);
    QCOMPARE(own.x, tokyo.x);
    QCOMPARE(own.y, tokyo.y);
}

void TestSystemPath::scaledDatumKeepsWgs84LatLong()
{
    // With +towgs84=0 on the enlarged ellipsoid, PROJ would move the point of
    // 100102 at E 600000 N 1500000 by 0.30 m in latitude (cs2cs gives
    // 13.5608999839); on the scaled datum latitude and longitude are WGS 84's.
    const ProjectionSet scaled = set(QStringLiteral("pcs"), QStringLiteral("100001"), QStringLiteral("100102"));
    QVERIFY(scaled.bareProjection);
    QVERIFY(scaled.ellipsoid);
    QCOMPARE(scaled.ellipsoid->a, 6378332.0);
    const PlanePoint2D p = transformToWgs84(scaled, SetCoordinates::Grid, 600000, 1500000);
    QVERIFY(std::abs(p.y - 13.5609026738) < 1e-9);
    QVERIFY(std::abs(p.y - 13.5608999839) > 2e-6);
    // A geographic point on the scaled datum is a WGS 84 point.
    const ProjectionSet geo = set(QStringLiteral("gcs"), QStringLiteral("100001"), QStringLiteral("-"));
    const PlanePoint2D same = transformToWgs84(geo, SetCoordinates::Geographic, 102.5, 13.25);
    QVERIFY(std::abs(same.x - 102.5) < 1e-11 && std::abs(same.y - 13.25) < 1e-11);
}

void TestSystemPath::ldpToWgs84ForMapPages()
{
    // The map page and KML position of an LDP point goes the same way as the
    // transformation (pairs.txt: tokyo-tm-to-wgs84).
    const ProjectionSet ldp = set(QStringLiteral("ldp"), QStringLiteral("6301"), QStringLiteral("11"));
    const PlanePoint2D p = Wgs84Transformer(ldp, SetCoordinates::Grid).forward(60000, 70000);
    QVERIFY(groundError(SetCoordinates::Geographic, p, 139.6079350721, 36.1833899669) < 0.001);
    // A geographic point of the WGS 84 datum stays where it is.
    const PlanePoint2D w = transformToWgs84(set(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                                            SetCoordinates::Geographic, 15.0, 45.5);
    QCOMPARE(w.x, 15.0);
    QCOMPARE(w.y, 45.5);
}

void TestSystemPath::preparedOnceForManyPoints()
{
    // One transformer, many rows: each row gives what a transformer of its
    // own gives, and a failing row does not spoil the next.
    const ProjectionSet utm = set(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32647"));
    const ProjectionSet ldp = set(QStringLiteral("ldp"), QStringLiteral("6240"), QStringLiteral("21"));
    const SystemTransformer many(utm, SetCoordinates::Grid, ldp, SetCoordinates::Grid);
    for (int i = 0; i < 200; ++i) {
        const double e = 600000 + 500.0 * i;
        const double n = 1400000 + 700.0 * i;
        const PlanePoint2D a = many.forward(e, n);
        const PlanePoint2D b = transformBetweenSets(utm, SetCoordinates::Grid, ldp, SetCoordinates::Grid, e, n);
        QCOMPARE(a.x, b.x);
        QCOMPARE(a.y, b.y);
    }
    QVERIFY_THROWS_EXCEPTION(ProjError, many.forward(qInf(), 1500000));
    const PlanePoint2D ok = many.forward(662176.290, 1520582.494);
    QVERIFY(std::hypot(ok.x - 500353.751798, ok.y - 1520399.276523) < 0.001);
}

void TestSystemPath::setsByGroup()
{
    const ProjectionSet geo = set(QStringLiteral("gcs"), QStringLiteral("6240"), QStringLiteral("-"));
    QVERIFY(!geo.projected);
    QVERIFY(!geo.bareProjection);
    // The catalogue's own text of 4240 (with its shift), not "epsg:4240".
    QCOMPARE(geo.geographic.definition(), *fixedProjDefinition(4240));
    QVERIFY(geo.ellipsoid);
    QCOMPARE(geo.ellipsoid->a, 6377276.345);

    const ProjectionSet pcs = set(QStringLiteral("pcs"), QStringLiteral("6301"), QStringLiteral("30169"));
    QCOMPARE(pcs.projected->definition(), QStringLiteral("epsg:30169"));
    QCOMPARE(pcs.geographic.definition(), QStringLiteral("epsg:4301"));
    QVERIFY(!pcs.bareProjection);
    QCOMPARE(pcs.ellipsoid->a, 6377397.155);

    const ProjectionSet ldp = set(QStringLiteral("ldp"), QStringLiteral("6301"), QStringLiteral("12"));
    QVERIFY(ldp.bareProjection);
    QVERIFY(ldp.projected->definition().startsWith(QStringLiteral("+proj=lcc ")));
    QVERIFY(ldp.projected->definition().contains(QStringLiteral("+a=6377397.155000 ")));
    QCOMPARE(ldp.geographic.definition(), QStringLiteral("epsg:4301"));
    QCOMPARE(ldp.ellipsoid->a, 6377397.155);

    // The geographic group of the scaled datum: the catalogue's fixed text.
    const ProjectionSet scaled = set(QStringLiteral("gcs"), QStringLiteral("100001"), QStringLiteral("-"));
    QCOMPARE(scaled.geographic.definition(), *fixedProjDefinition(100001));
    QCOMPARE(scaled.ellipsoid->a, 6378137.0);

    // The group texts and indexes of the combos.
    QCOMPARE(crsGroupFromIndex(2), std::optional<CrsGroup>(CrsGroup::LDP));
    QVERIFY(!crsGroupFromIndex(-1));
    QVERIFY(!crsGroupFromText(QStringLiteral("PCS")));
    QCOMPARE(crsGroupText(CrsGroup::Projected), QStringLiteral("pcs"));
}

void TestSystemPath::setFailuresNameTheCause_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QVariant>("datum");
    QTest::addColumn<QVariant>("system");
    QTest::addColumn<QString>("message");
    QTest::newRow("no datum") << 0 << QVariant() << QVariant() << "No datum is chosen.";
    // The datum by the name its box shows, and what to do.
    QTest::newRow("empty system list") << 1 << QVariant(6301) << QVariant()
                                       << "No system is chosen: the list of datum Tokyo (6301) is empty or has no "
                                          "current item; choose a system or another datum.";
    QTest::newRow("empty LDP list") << 2 << QVariant(6326) << QVariant(QString())
                                    << "No LDP is chosen: the list of datum World Geodetic System 1984 ensemble (6326) is "
                                       "empty or has no current item. Store an LDP on this datum with Create LDP, or "
                                       "choose another datum.";
    QTest::newRow("unknown code") << 1 << QVariant(6326) << QVariant(99999) << "System 99999 of datum 6326 cannot be built: PROJ cannot create";
    QTest::newRow("datum without geographic system") << 0 << QVariant(1) << QVariant()
                                                     << "The geographic system of datum 1 cannot be built: ";
    QTest::newRow("LDP parameter no number") << 2 << QVariant(6240) << QVariant(24) << "LDP 24 on datum 6240 cannot be built: ";
    QTest::newRow("missing LDP") << 2 << QVariant(6240) << QVariant(99) << "LDP 99 on datum 6240 cannot be built: ";
}

void TestSystemPath::setFailuresNameTheCause()
{
    QFETCH(int, group);
    QFETCH(QVariant, datum);
    QFETCH(QVariant, system);
    QFETCH(QString, message);
    qmtest::StdoutCapture capture; // the readers' own "Error" lines
    try {
        buildProjectionSet(m_catalogue, m_ldp, SystemChoice{static_cast<CrsGroup>(group), datum, system});
        QFAIL("a set was built");
    } catch (const SystemSetError& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

void TestSystemPath::obliqueMercatorWithoutConstantsInOneSentence()
{
    // A stored oblique Mercator LDP centred on the equator with its initial
    // line along it: the LDP, its values and the reason in one sentence.
    QCOMPARE(qmtest::execSql(m_ldp, QStringLiteral(
                 "INSERT INTO lowdistortionprojection (ID, Name, Description, PROJECTION, DATUM_CODE, "
                 "COORD_OP_METHOD_CODE, PARAMETER_CODE_1, PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_CODE_2, "
                 "PARAMETER_VALUE_2, PARAMETER_UOM_2, PARAMETER_CODE_3, PARAMETER_VALUE_3, PARAMETER_UOM_3, "
                 "PARAMETER_CODE_4, PARAMETER_VALUE_4, PARAMETER_UOM_4, PARAMETER_CODE_5, PARAMETER_VALUE_5, "
                 "PARAMETER_UOM_5, PARAMETER_CODE_6, PARAMETER_VALUE_6, PARAMETER_UOM_6, PARAMETER_CODE_7, "
                 "PARAMETER_VALUE_7, PARAMETER_UOM_7) VALUES (77, 'Equator OM', '', 1, 6326, 9815, 8811, 0.0, 10000, "
                 "8812, 100.5, 10000, 8813, 90.0, 10000, 8814, 30.0, 10000, 8815, 1.00002, 9201, 8816, 50000.0, 9001, "
                 "8817, 10000.0, 9001);")),
             QString());
    qmtest::StdoutCapture capture;
    try {
        buildProjectionSet(m_catalogue, m_ldp, SystemChoice{CrsGroup::LDP, QVariant(6326), QVariant(77)});
        QFAIL("a set was built");
    } catch (const SystemSetError& e) {
        QCOMPARE(e.message(), QStringLiteral("LDP 77 on datum 6326, an oblique Mercator with its centre at latitude 0, "
                                             "longitude 100.5 and an azimuth of initial line of 90 degrees, cannot be "
                                             "built: the initial line of an oblique Mercator centred on the equator "
                                             "cannot run along it (azimuth 90)."));
    }
}

void TestSystemPath::pointOutsideTheProjection()
{
    // A failing point throws and names no number that is not finite.
    const ProjectionSet ldp = set(QStringLiteral("ldp"), QStringLiteral("6301"), QStringLiteral("11"));
    const ProjectionSet wgs84 = set(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"));
    const SystemTransformer toGrid(wgs84, SetCoordinates::Geographic, ldp, SetCoordinates::Grid);
    QVERIFY_THROWS_EXCEPTION(ProjError, toGrid.forward(139.5, 95.0));
    // A geographic set has no grid to start from.
    QVERIFY_THROWS_EXCEPTION(ProjError, SystemTransformer(wgs84, SetCoordinates::Grid, ldp, SetCoordinates::Grid));
}

void TestSystemPath::gridPointWithoutAPositionIsRefused_data()
{
    // Far outside its projection's domain an inverse projection still gives
    // numbers; they convert back to another grid point (cs2cs both ways:
    // UTM 47N E 500000, N 9999999999 gives 18.4N 99E, which is N 2035056).
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::newRow("UTM to WGS 84") << "pcs" << "6326" << "32647" << "wgs84" << 500000.0 << 9999999999.0;
    QTest::newRow("UTM to an LDP grid") << "pcs" << "6326" << "32647" << "ldp" << 500000.0 << 9999999999.0;
    QTest::newRow("LDP to WGS 84") << "ldp" << "6301" << "11" << "wgs84" << 60000.0 << 9999999999.0;
}

void TestSystemPath::gridPointWithoutAPositionIsRefused()
{
    QFETCH(QString, group);
    QFETCH(QString, datum);
    QFETCH(QString, system);
    QFETCH(QString, to);
    QFETCH(double, easting);
    QFETCH(double, northing);
    const ProjectionSet source = set(group, datum, system);
    const bool toLdp = to == QLatin1String("ldp");
    const ProjectionSet target = toLdp ? set(QStringLiteral("ldp"), QStringLiteral("6240"), QStringLiteral("21"))
                                       : set(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"));
    const SystemTransformer path(source, SetCoordinates::Grid, target,
                                 toLdp ? SetCoordinates::Grid : SetCoordinates::Geographic);
    try {
        const PlanePoint2D p = path.forward(easting, northing);
        QFAIL(qPrintable(QStringLiteral("converted to %1, %2").arg(p.x, 0, 'f', 6).arg(p.y, 0, 'f', 6)));
    } catch (const ProjError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("E %1, N %2").arg(easting, 0, 'f', 3).arg(northing, 0, 'f', 3)),
                 qPrintable(e.message()));
    }
    // A point of the grid goes through the same transformer.
    QVERIFY(std::isfinite(path.forward(easting, 1500000.0).x));
}

QTEST_GUILESS_MAIN(TestSystemPath)
#include "tst_systempath.moc"
