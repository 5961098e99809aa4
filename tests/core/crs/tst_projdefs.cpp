#include "catalogue_fixtures.h"
#include "core/crs/projdefs.h"
#include "obliquemercatorsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <functional>
#include <cmath>
#include <proj.h>
#include <sqlite3.h>

using namespace qm;

namespace {

struct XY {
    double x;
    double y;
};

// Transforms one point from `source` to `target`, longitude/easting first.
XY transform(const ProjObject& source, const ProjObject& target, double x, double y)
{
    PJ* op = proj_create_crs_to_crs_from_pj(PJ_DEFAULT_CTX, source.get(), target.get(), nullptr, nullptr);
    if (!op)
        throw std::runtime_error("no operation");
    PJ* norm = proj_normalize_for_visualization(PJ_DEFAULT_CTX, op);
    proj_destroy(op);
    if (!norm)
        throw std::runtime_error("no normalised operation");
    proj_errno_reset(norm);
    const PJ_COORD out = proj_trans(norm, PJ_FWD, proj_coord(x, y, 0, HUGE_VAL));
    const int err = proj_errno(norm);
    proj_destroy(norm);
    if (err != 0 || !std::isfinite(out.xy.x) || !std::isfinite(out.xy.y))
        throw std::runtime_error("transformation failed");
    return {out.xy.x, out.xy.y};
}

QList<qint64> codesOf(const char* sql)
{
    QList<qint64> codes;
    sqlite3* db = nullptr;
    sqlite3_open_v2(qmtest::builtCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        codes.append(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return codes;
}

EllipsoidParameters wgs84Ellipsoid()
{
    return calcEllipsoidParameters(6378137.0, 6356752.314245, 0.0033528106647474805);
}

} // namespace

class TestProjDefs : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void createProj4Absent_data();
    void createProj4Absent();
    void createProj4FixedAndEpsg();
    void everyCatalogueCodeResolves();
    void ownCodesHaveBuiltInTexts();

    void scaledDatum_data();
    void scaledDatum();
    void scaledDatumGeographicGroup();
    void codePairs();
    void coordRefSysCodeKeepsScaledEllipsoid();
    void utm47MatchesCs2cs();

    void ldpTexts();
    void ldpObliqueCentreEastWestSymmetry_data();
    void ldpObliqueCentreEastWestSymmetry();
    void ldpScaleFactorKeepsEveryDigit_data();
    void ldpScaleFactorKeepsEveryDigit();
    void ldpFailures();
    void ldpSetsFromDatabase();

    void resolvedDatumKeepsEachMeaning();
    void resolvedDatumLooksUpOnce();
    void resolvedPathsPrintAsBefore();

private:
    qmtest::MiniCatalogue m_mini;
};

void TestProjDefs::createProj4Absent_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::newRow("none") << QVariant();
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("empty text") << QVariant(QString());
}

void TestProjDefs::createProj4Absent()
{
    QFETCH(QVariant, code);
    QVERIFY(!createProj4(code));
}

void TestProjDefs::createProj4FixedAndEpsg()
{
    const auto indian = createProj4(4240);
    QVERIFY(indian && !indian->isNull());
    QCOMPARE(indian->definition(),
             QStringLiteral("+proj=longlat +a=6377276.345 +b=6356075.41314024 +towgs84=204.4789,837.8940,294.7765,0,0,0,0 "
                            "+no_defs type=crs"));
    const auto wgs84 = createProj4(4326);
    QVERIFY(wgs84);
    QCOMPARE(wgs84->definition(), QStringLiteral("epsg:4326"));
    // A whole number given as text or real is the same code.
    QCOMPARE(createProj4(QStringLiteral("24047"))->definition(), *fixedProjDefinition(24047));
    // Only integers reach a definition.
    QVERIFY_THROWS_EXCEPTION(LookupError, createProj4(QStringLiteral("4326 +proj=merc")));
    // A code that PROJ does not know fails to the caller.
    QVERIFY_THROWS_EXCEPTION(ProjError, createProj4(99999999));
    // All nineteen built-in texts are accepted by PROJ as they are.
    const QList<qint64> fixed{24047, 24048, 101046, 101047, 100047, 100048, 3405, 3406, 102046, 102047,
                              100100, 100101, 100102, 100103, 4678, 4240, 4756, 100000, 100001};
    for (qint64 code : fixed) {
        const auto object = createProj4(QVariant(qlonglong(code)));
        QVERIFY2(object && !object->isNull(), qPrintable(QString::number(code)));
        QCOMPARE(object->definition(), *fixedProjDefinition(code));
        QVERIFY(proj_is_crs(object->get()));
    }
}

void TestProjDefs::everyCatalogueCodeResolves()
{
    const QList<qint64> codes = codesOf("SELECT COORD_REF_SYS_CODE FROM pcs UNION ALL SELECT COORD_REF_SYS_CODE FROM gcs");
    QVERIFY(codes.size() > 6000);
    QStringList failed;
    for (qint64 code : codes) {
        try {
            const auto object = createProj4(QVariant(qlonglong(code)));
            if (!object || !proj_is_crs(object->get()))
                failed.append(QString::number(code));
        } catch (const Error&) {
            failed.append(QString::number(code));
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char(' '))));
}

void TestProjDefs::ownCodesHaveBuiltInTexts()
{
    const QList<qint64> own = codesOf("SELECT COORD_REF_SYS_CODE FROM pcs WHERE COORD_REF_SYS_CODE BETWEEN 100000 AND 199999 "
                                      "UNION ALL SELECT COORD_REF_SYS_CODE FROM gcs WHERE COORD_REF_SYS_CODE BETWEEN 100000 AND 199999");
    QCOMPARE(own.size(), 12);
    for (qint64 code : own)
        QVERIFY2(fixedProjDefinition(code), qPrintable(QString::number(code)));
}

void TestProjDefs::scaledDatum_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("f");
    QTest::addColumn<QString>("definition");
    QTest::newRow("100100") << qint64(100100) << 6378137.0 << 6356752.3142 << 0.0033528106718309896
                            << "+proj=longlat +a=6378137.0 +b=6356752.3142 +towgs84=0.0,0.0,0.0,0,0,0,0 +no_defs";
    QTest::newRow("100101") << qint64(100101) << 6378137.0 << 6356752.3142 << 0.0033528106718309896
                            << "+proj=longlat +a=6378137.0 +b=6356752.3142 +towgs84=0.0,0.0,0.0,0,0,0,0 +no_defs";
    QTest::newRow("100102") << qint64(100102) << 6378332.0 << 6356947.3142 << 0.0033527081688441577
                            << "+proj=longlat +a=6378332.0 +b=6356947.3142 +towgs84=0.0,0.0,0.0,0,0,0,0 +no_defs";
    QTest::newRow("100103") << qint64(100103) << 6378297.0 << 6356912.3142 << 0.003352726566354639
                            << "+proj=longlat +a=6378297.0 +b=6356912.3142 +towgs84=0.0,0.0,0.0,0,0,0,0 +no_defs";
}

void TestProjDefs::scaledDatum()
{
    QFETCH(qint64, code);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, f);
    QFETCH(QString, definition);
    const ProjectionSet set = createProj4s(CrsCodePair{code, 100001});
    QVERIFY(set.projected);
    QCOMPARE(set.projected->definition(), *fixedProjDefinition(code));
    // The scaled text lacks "type=crs", so it is completed.
    QCOMPARE(set.geographic.definition(), definition + QStringLiteral(" +type=crs"));
    QVERIFY(set.ellipsoid);
    QCOMPARE(set.ellipsoid->a, a);
    QCOMPARE(set.ellipsoid->b, b);
    QCOMPARE(set.ellipsoid->f, f);
}

void TestProjDefs::scaledDatumGeographicGroup()
{
    // No project, so no height: the fixed WGS 84 text, and no ellipsoid
    // until the caller adds the datum's.
    const ProjectionSet set = createProj4s(CrsCodePair{std::nullopt, 100001});
    QVERIFY(!set.projected);
    QCOMPARE(set.geographic.definition(), *fixedProjDefinition(100001));
    QVERIFY(!set.ellipsoid);
    const ProjectionSet full = createCoordRefSysCode(qmtest::builtCatalogue(), 100001, QVariant());
    QVERIFY(full.ellipsoid);
    QCOMPARE(full.ellipsoid->a, 6378137.0);
}

void TestProjDefs::codePairs()
{
    QVERIFY(!createProj4s(std::optional<CrsCodePair>()));
    const ProjectionSet geo = createProj4s(CrsCodePair{std::nullopt, 4240});
    QVERIFY(!geo.projected);
    QCOMPARE(geo.geographic.definition(), *fixedProjDefinition(4240));
    QVERIFY(!geo.ellipsoid);

    // The first gcs row of the datum, deprecated or not.
    CrsCodePair pair = createPCSAndGCSFromCodes(m_mini.catalogue, 6267, QString());
    QCOMPARE(pair.geographic, qint64(4999));
    QVERIFY(!pair.projected);
    pair = createPCSAndGCSFromCodes(m_mini.catalogue, 6267, 24047);
    QCOMPARE(pair.projected, std::optional<qint64>(24047));
    pair = createPCSAndGCSFromCodes(m_mini.catalogue, QStringLiteral("6267"), QStringLiteral("24047"));
    QCOMPARE(pair.projected, std::optional<qint64>(24047));
    QCOMPARE(createPCSAndGCSFromCodes(qmtest::builtCatalogue(), 6326, QVariant()).geographic, qint64(4326));

    QVERIFY_THROWS_EXCEPTION(LookupError, createPCSAndGCSFromCodes(m_mini.catalogue, 6007, QVariant()));
    QVERIFY_THROWS_EXCEPTION(LookupError, createPCSAndGCSFromCodes(m_mini.catalogue, 6267, QStringLiteral("abc")));
    qmtest::StdoutCapture capture;
    QVERIFY_THROWS_EXCEPTION(LookupError,
                             createPCSAndGCSFromCodes(m_mini.dir.filePath(QStringLiteral("missing.db")), 6267, QVariant()));
    QCOMPARE(qmtest::errorLines(capture.lines()), 1);
    QVERIFY(!QFileInfo::exists(m_mini.dir.filePath(QStringLiteral("missing.db"))));
}

void TestProjDefs::coordRefSysCodeKeepsScaledEllipsoid()
{
    const ProjectionSet set = createCoordRefSysCode(qmtest::builtCatalogue(), 100001, 100103);
    QVERIFY(set.ellipsoid);
    QCOMPARE(set.ellipsoid->a, 6378297.0);
    // Any other datum gets its own ellipsoid.
    const ProjectionSet utm = createCoordRefSysCode(qmtest::builtCatalogue(), 6326, 32647);
    QVERIFY(utm.ellipsoid);
    QCOMPARE(utm.ellipsoid->f, 0.0033528106647474805);
}

void TestProjDefs::utm47MatchesCs2cs()
{
    // Reference: echo "13.75 100.5" | cs2cs -f "%.6f" EPSG:4326 EPSG:32647
    //   -> 662176.290477  1520582.494360
    const QString db = qmtest::builtCatalogue();
    const auto zone = queryPCSfromUTMZoneNo(db, 47);
    QVERIFY(zone);
    const ProjectionSet set = createCoordRefSysCode(db, 6326, QVariant(qlonglong(zone->code)));
    QVERIFY(set.projected);
    const XY en = transform(set.geographic.crs(), *set.projected, 100.5, 13.75);
    QVERIFY(std::abs(en.x - 662176.290477) < 0.001);
    QVERIFY(std::abs(en.y - 1520582.494360) < 0.001);
    const XY back = transform(*set.projected, set.geographic.crs(), en.x, en.y);
    QVERIFY(std::abs(back.x - 100.5) < 1e-9);
    QVERIFY(std::abs(back.y - 13.75) < 1e-9);
}

void TestProjDefs::ldpTexts()
{
    const EllipsoidParameters e = wgs84Ellipsoid();
    QCOMPARE(ldpProjDefinition(9807, e, ProjectionParameters({0.0, 100.5, 1.000012, qlonglong(500000), qlonglong(0)})),
             QStringLiteral("+proj=tmerc +lat_0=0.000000000000000 +lon_0=100.500000000000000 +k_0=1.000012 "
                            "+x_0=500000.00000 +y_0=0.00000 +a=6378137.000000 +b=6356752.314245 +units=m +no_defs"));
    QCOMPARE(qmtest::obliqueMercatorProjDefinition(9812, e, ProjectionParameters({500000.0, 0.0, 14.0, 100.5, 45.0, 44.0, 1.00001})),
             QStringLiteral("+proj=omerc +lat_0=14.000000000000000 +lonc=100.500000000000000 +alpha=45.000000000000000 "
                            "+gamma=44.000000000000000 +k=1.00001 +x_0=500000.00000 +y_0=0.00000 +no_uoff "
                            "+a=6378137.000000 +b=6356752.314245 +units=m +no_defs"));
    // Variant B: the easting and northing of the projection centre, written
    // as variant A with the false origin that puts the centre there:
    //   echo "100.5 14" | cs2cs -f %.9f +proj=longlat $E +to +proj=omerc +lat_0=14 +lonc=100.5 +alpha=45
    //   +gamma=44 +k=1.00001 +x_0=0 +y_0=0 +no_uoff $E -> 1493136.448244389 1546188.054782649
    QStringList b = qmtest::obliqueMercatorProjDefinition(9815, e, ProjectionParameters({14.0, 100.5, 45.0, 44.0, 1.00001, 100000.0, 50000.0}))
                        .split(QLatin1Char(' '));
    QCOMPARE(b.size(), 13);
    const double x0 = b[6].mid(5).toDouble(), y0 = b[7].mid(5).toDouble();
    QVERIFY2(std::abs(x0 - (100000.0 - 1493136.448244389)) < 1e-6 && std::abs(y0 - (50000.0 - 1546188.054782649)) < 1e-6,
             qPrintable(b.join(QLatin1Char(' '))));
    b[6] = QStringLiteral("+x_0=X");
    b[7] = QStringLiteral("+y_0=Y");
    QCOMPARE(b.join(QLatin1Char(' ')),
             QStringLiteral("+proj=omerc +lat_0=14.000000000000000 +lonc=100.500000000000000 +alpha=45.000000000000000 "
                            "+gamma=44.000000000000000 +k=1.00001 +x_0=X +y_0=Y +no_uoff "
                            "+a=6378137.000000 +b=6356752.314245 +units=m +no_defs"));
    QCOMPARE(ldpProjDefinition(9801, e, ProjectionParameters({15.0, 102.25, 1.00002, 200000.0, 100000.0})),
             QStringLiteral("+proj=lcc +lat_0=15.000000000000000 +lat_1=15.000000000000000 +lon_0=102.250000000000000 "
                            "+k_0=1.00002 +x_0=200000.00000 +y_0=100000.00000 +a=6378137.000000 +b=6356752.314245 "
                            "+units=m +no_defs"));
    // The objects PROJ builds from them: origin of the tmerc LDP.
    const ProjObject tm = createLDPGrid(9807, e, ProjectionParameters({0.0, 100.5, 1.000012, 500000.0, 0.0})).definition;
    QVERIFY(tm.definition().endsWith(QStringLiteral(" +type=crs")));
    const XY origin = transform(*createProj4(100001), tm, 100.5, 0.0);
    QVERIFY(std::abs(origin.x - 500000.0) < 1e-6);
    QVERIFY(std::abs(origin.y) < 1e-6);
    const ProjectionParameters omA({500000.0, 0.0, 14.0, 100.5, 45.0, 44.0, 1.00001});
    QVERIFY(proj_is_crs(ProjObject::fromDefinition(qmtest::obliqueMercatorProjDefinition(9812, e, omA)).get()));
    QVERIFY(proj_is_crs(ProjObject::fromDefinition(
                            ldpProjDefinition(9801, e, ProjectionParameters({15.0, 102.25, 1.00002, 200000.0, 100000.0})))
                            .get()));
    // An oblique Mercator LDP has no PROJ definition: its grid is its
    // closed form.
    QVERIFY_THROWS_EXCEPTION(LookupError, ldpProjDefinition(9812, e, omA));
}

// Points the same step east and west of the projection centre on its
// parallel lie the same distance from the easting and northing typed for the
// centre, whatever the azimuth: the grid is not shifted. At an azimuth of 90
// degrees PROJ's value at the exact centre is millimetres off the value its
// neighbours converge to (7.4 mm here with that value as the centre, where
// the other azimuths agree to 1 um).
void TestProjDefs::ldpObliqueCentreEastWestSymmetry_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("step");
    for (double azimuth : {90.0, -270.0, 60.0, 89.9999}) {
        for (double step : {0.01, 0.1})
            QTest::addRow("azimuth %g, %g degrees", azimuth, step) << azimuth << step;
    }
}

void TestProjDefs::ldpObliqueCentreEastWestSymmetry()
{
    QFETCH(double, azimuth);
    QFETCH(double, step);
    const EllipsoidParameters e = wgs84Ellipsoid();
    // The grid as the tools project it: the closed form.
    const LDPGrid ldp =
        createLDPGrid(9815, e, ProjectionParameters({13.5, 100.5, azimuth, 30.0, 1.00002, 50000.0, 10000.0}));
    QVERIFY(ldp.closedForm);
    const auto fromCentre = [&](double lon) {
        const PlanePoint2D p = *ldp.closedForm->toGrid({lon, 13.5});
        return std::hypot(p.x - 50000.0, p.y - 10000.0);
    };
    const double west = fromCentre(100.5 - step), east = fromCentre(100.5 + step);
    QVERIFY2(std::abs(west - east) < 1e-5, qPrintable(QStringLiteral("%1 m west, %2 m east")
                                                          .arg(west, 0, 'f', 6)
                                                          .arg(east, 0, 'f', 6)));
}

void TestProjDefs::ldpScaleFactorKeepsEveryDigit_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QList<double>>("params");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    // The scale factor was rounded to 9 (TM, Lambert) or 8 (oblique
    // Mercator) decimals, while the factors used the typed value: about
    // 100 km from the origin the coordinates were 30 um to 0.4 mm off.
    // E="+a=6378137.000000 +b=6356752.314245"
    // echo "lon lat" | cs2cs -f "%.9f" +proj=longlat $E +no_defs +to <definition with the same k0> $E +units=m
    const double k = 1.000012345678;
    // +proj=tmerc +lat_0=0 +lon_0=100.5 +k_0=1.000012345678 +x_0=500000 +y_0=0
    QTest::newRow("TM") << 9807 << QList<double>{0.0, 100.5, k, 500000.0, 0.0} << 101.2 << 0.6 << 577922.312661895
                        << 66350.393675379;
    // +proj=omerc +lat_0=14 +lonc=100.5 +alpha=45 +gamma=44 +k=1.000012345678 +x_0=500000 +y_0=0 +no_uoff
    QTest::newRow("oblique Mercator") << 9812 << QList<double>{500000.0, 0.0, 14.0, 100.5, 45.0, 44.0, k} << 101.2
                                      << 14.6 << 2067393.382613847 << 1613997.200177557;
    // +proj=omerc +lat_0=14 +lonc=100.5 +alpha=45 +gamma=44 +k=1.000012345678 +x_0=100000 +y_0=50000
    QTest::newRow("oblique Mercator, variant B") << 9815 << QList<double>{14.0, 100.5, 45.0, 44.0, k, 100000.0, 50000.0}
                                                 << 101.2 << 14.6 << 174253.431987164 << 117805.518571872;
    // +proj=lcc +lat_0=15 +lat_1=15 +lon_0=102.25 +k_0=1.000012345678 +x_0=200000 +y_0=100000
    QTest::newRow("Lambert") << 9801 << QList<double>{15.0, 102.25, k, 200000.0, 100000.0} << 102.95 << 15.6
                             << 275076.207013719 << 166511.709552410;
}

void TestProjDefs::ldpScaleFactorKeepsEveryDigit()
{
    QFETCH(int, method);
    QFETCH(QList<double>, params);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(double, easting);
    QFETCH(double, northing);
    QList<QVariant> values;
    for (double v : params)
        values.append(v);
    const QString text = method == 9807 || method == 9801
        ? ldpProjDefinition(method, wgs84Ellipsoid(), ProjectionParameters(values))
        : qmtest::obliqueMercatorProjDefinition(method, wgs84Ellipsoid(), ProjectionParameters(values));
    QVERIFY2(text.contains(QStringLiteral("=1.000012345678 ")), qPrintable(text));
    // The grid as the tools project it: PROJ's object, or the oblique
    // Mercator's closed form.
    const LDPGrid ldp = createLDPGrid(method, wgs84Ellipsoid(), ProjectionParameters(values));
    const ProjObject geographic =
        ProjObject::fromDefinition(QStringLiteral("+proj=longlat +a=6378137.000000 +b=6356752.314245 +no_defs"));
    const XY en = ldp.closedForm ? XY{ldp.closedForm->toGrid({lon, lat})->x, ldp.closedForm->toGrid({lon, lat})->y}
                                 : transform(geographic, ldp.definition, lon, lat);
    QVERIFY2(std::abs(en.x - easting) < 1e-6 && std::abs(en.y - northing) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(en.x, 0, 'f', 9).arg(en.y, 0, 'f', 9)));
}

void TestProjDefs::ldpFailures()
{
    const EllipsoidParameters e = wgs84Ellipsoid();
    const ProjectionParameters seven({500000.0, 0.0, 14.0, 100.5, 45.0, 44.0, 1.00001});
    for (int method : {9802, 9803, 9804})
        QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(method, e, seven));
    // Wrong length, a text, an empty value, a non-finite value.
    QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(9807, e, seven));
    QVERIFY_THROWS_EXCEPTION(LookupError,
                             createLDPGrid(9807, e, ProjectionParameters({0.0, 100.5, 1.0, QStringLiteral("0 +proj=merc"), 0.0})));
    QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(9807, e, ProjectionParameters({0.0, QVariant(), 1.0, 0.0, 0.0})));
    QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(9807, e, ProjectionParameters({0.0, qQNaN(), 1.0, 0.0, 0.0})));
    // The same for an oblique Mercator: six values, a text, a non-finite value.
    QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(9815, e, ProjectionParameters({14.0, 100.5, 45.0, 44.0, 1.0, 0.0})));
    QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(9815, e, ProjectionParameters({14.0, 100.5, QStringLiteral("45 +proj=merc"), 44.0, 1.0, 0.0, 0.0})));
    QVERIFY_THROWS_EXCEPTION(LookupError, createLDPGrid(9812, e, ProjectionParameters({0.0, 0.0, 14.0, 100.5, qQNaN(), 44.0, 1.0})));
}

void TestProjDefs::ldpSetsFromDatabase()
{
    qmtest::StdoutCapture capture;
    const LDPProjectionSet tm = createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6326, 1);
    QCOMPARE(tm.geographic.definition(), QStringLiteral("epsg:4326"));
    QCOMPARE(tm.ldp.definition(),
             QStringLiteral("+proj=tmerc +lat_0=0.000000000000000 +lon_0=100.500000000000000 +k_0=1.000012 "
                            "+x_0=500000.00000 +y_0=0.00000 +a=6378137.000000 +b=6356752.314245 +units=m +no_defs "
                            "+type=crs"));
    // Angles stored as DMS and DM texts are parsed before they are written.
    // An oblique Mercator's grid is its closed form, not a PROJ object; the
    // text PROJ would be given for it is as before.
    const LDPProjectionSet om = createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6326, 2);
    QVERIFY(om.closedForm);
    QVERIFY(om.ldp.isNull());
    QCOMPARE(qmtest::obliqueMercatorProjDefinition(om.record.method, om.ellipsoid, correctUOM2Target(om.record.parameters)) + QStringLiteral(" +type=crs"),
             QStringLiteral("+proj=omerc +lat_0=14.000000000000000 +lonc=100.500000000000000 +alpha=45.000000000000000 "
                            "+gamma=44.000000000000000 +k=1.00001 +x_0=500000.00000 +y_0=0.00000 +no_uoff "
                            "+a=6378137.000000 +b=6356752.314245 +units=m +no_defs +type=crs"));
    const LDPProjectionSet lcc = createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6326, 3);
    QVERIFY(lcc.ldp.definition().startsWith(
        QStringLiteral("+proj=lcc +lat_0=15.000000000000000 +lat_1=15.000000000000000 +lon_0=102.250000000000000 ")));
    // The datum is the caller's: NAD27 gives the Clarke 1866 axes.
    const LDPProjectionSet nad = createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6267, 1);
    QVERIFY(nad.ldp.definition().contains(QStringLiteral("+a=6378206.400000 +b=6356583.800000 ")));
    // The set carries that ellipsoid on for the computations after it.
    QCOMPARE(nad.ellipsoid.a, 6378206.4);
    QCOMPARE(nad.ellipsoid.b, 6356583.8);
    QCOMPARE(tm.ellipsoid.a, 6378137.0);
    // A text stored where a length belongs never reaches the definition.
    QVERIFY_THROWS_EXCEPTION(LookupError, createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6326, 5));
    QVERIFY_THROWS_EXCEPTION(LookupError, createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6326, 99));
}

// NAD27's first geographic row is a deprecated one (4999), its current one
// 4267: the tools' sets take the first, a stored LDP's set the current one,
// from a resolved datum as from the codes.
void TestProjDefs::resolvedDatumKeepsEachMeaning()
{
    const ResolvedDatum datum(m_mini.catalogue, 6267);
    QCOMPARE(createPCSAndGCSFromCodes(datum, QVariant()).geographic, qint64(4999));
    QCOMPARE(createPCSAndGCSFromCodes(m_mini.catalogue, 6267, QVariant()).geographic, qint64(4999));
    const LDPProjectionSet ldp = createProj4sLDPs(datum, m_mini.ldp, 1);
    QCOMPARE(ldp.geographic.definition(), QStringLiteral("epsg:4267"));
    QCOMPARE(ldp.ldp.definition(), createProj4sLDPs(m_mini.catalogue, m_mini.ldp, 6267, 1).ldp.definition());
    QCOMPARE(datum.requireEllipsoid().a, 6378206.4);
    QCOMPARE(createCoordRefSysCode(datum, createPCSAndGCSFromCodes(datum, QVariant())).ellipsoid->b, 6356583.8);
}

// What a resolved datum has looked up it answers from memory, without the
// catalogue; what failed is looked up again at the next use, with its line.
void TestProjDefs::resolvedDatumLooksUpOnce()
{
    const QString copy = m_mini.dir.filePath(QStringLiteral("resolved.db"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_mini.catalogue, copy));
    const ResolvedDatum datum(copy, 6267);
    QCOMPARE(datum.firstGeographic(), qint64(4999));
    QCOMPARE(datum.currentGeographic(), std::optional<qint64>(4267));
    QCOMPARE(datum.requireEllipsoid().a, 6378206.4);
    QVERIFY(QFile::remove(copy));
    {
        qmtest::StdoutCapture capture;
        QCOMPARE(datum.firstGeographic(), qint64(4999));
        QCOMPARE(datum.currentGeographic(), std::optional<qint64>(4267));
        QCOMPARE(datum.ellipsoidCode(), 7008);
        const ProjectionSet set = createCoordRefSysCode(datum, createPCSAndGCSFromCodes(datum, QVariant()));
        QCOMPARE(set.ellipsoid->a, 6378206.4);
        QCOMPARE(qmtest::errorLines(capture.lines()), 0);
    }
    const ResolvedDatum missing(copy, 6267);
    qmtest::StdoutCapture capture;
    for (int i = 0; i < 2; ++i) {
        QVERIFY_THROWS_EXCEPTION(LookupError, missing.firstGeographic());
        QVERIFY(!missing.currentGeographic());
        QCOMPARE(missing.ellipsoidCode(), 0);
    }
    QCOMPARE(qmtest::errorLines(capture.lines()), 6);
    QVERIFY(!QFileInfo::exists(copy));
}

// On a missing catalogue the builders print one "Error" line for each
// look-up they make, as many as the query functions they are made of.
void TestProjDefs::resolvedPathsPrintAsBefore()
{
    const QString missing = m_mini.dir.filePath(QStringLiteral("absent.db"));
    const auto linesOf = [](const std::function<void()>& work) {
        qmtest::StdoutCapture capture;
        try {
            work();
        } catch (const Error&) {
        }
        return qmtest::errorLines(capture.lines());
    };
    const int pair = linesOf([&] { createPCSAndGCSFromCodes(missing, 6267, QVariant()); });
    QCOMPARE(pair, 1);
    QCOMPARE(linesOf([&] { createCoordRefSysCode(missing, 6267, QVariant()); }), pair);
    const int parts = linesOf([&] { queryGCSfromDatumCode(missing, 6267); })
        + linesOf([&] { queryEllipsoidParameters(missing, queryEllipsoidFromDatumCode(missing, 6267)); })
        + linesOf([&] { queryLDPParams(missing, m_mini.ldp, 1); })
        + linesOf([&] { queryLDPCoordOptMethod(m_mini.ldp, 1); });
    QVERIFY(parts >= 3);
    QCOMPARE(linesOf([&] { createProj4sLDPs(missing, m_mini.ldp, 6267, 1); }), parts);
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(TestProjDefs)
#include "tst_projdefs.moc"
