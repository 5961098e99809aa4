#include "catalogue_fixtures.h"
#include "core/crs/catalogue.h"
#include "core/crs/projdefs.h"
#include "sqlfixture.h"

#include <QFileInfo>
#include <QtTest>
#include <proj.h>
#include <cstdio>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm;

class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    // The catalogue that the build produces.
    void builtUtmZoneLookup_data();
    void builtUtmZoneLookup();
    void builtUtmZoneOutOfRange();
    void builtDatumAndSystemLookups();
    void builtOwnRows();
    void builtHotineSlotsAreReordered();
    void builtEverySlotUnitExists();
    void builtHiddenSystems_data();
    void builtHiddenSystems();
    void builtMetadata();
    void builtDatumShift_data();
    void builtDatumShift();
    void builtEveryDatumShiftReadsInProj();
    void builtPrimeMeridian_data();
    void builtPrimeMeridian();
    void builtGcsFirstRowOfDatum_data();
    void builtGcsFirstRowOfDatum();
    void builtGcsOrderHoldsForEveryDatum();

    // Small fixture catalogue.
    void ellipsoidParameters_data();
    void ellipsoidParameters();
    void ellipsoidFromDatumCode_data();
    void ellipsoidFromDatumCode();
    void projectedParams();
    void projectedParamsFailures();
    void coordOptMethod();
    void gcsFromDatumSkipsDeprecated();
    void datumShift();
    void ldpParams();
    void ldpReadWaitsForAnotherProgramsStore();
    void calcEllipsoidParametersRefusesBadAxes();

    // Failure paths of the access convention.
    void missingFileLeavesNoFile();
    void missingTable();
    void notADatabase();
    void regexpFunction();
    void regexpInStatement();

    // Sessions: one connection kept for a window.
    void sessionServesTheReaders();
    void sessionStampFollowsWrites();

private:
    qmtest::MiniCatalogue m_mini;
};

void TestCatalogue::initTestCase()
{
    QVERIFY(QFileInfo::exists(qmtest::builtCatalogue()));
}

// ---------------------------------------------------------------- built

namespace {

// One integer from a statement on the built catalogue.
int builtCount(const char* sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(qmtest::builtCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    int result = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        result = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

} // namespace

void TestCatalogue::builtUtmZoneLookup_data()
{
    QTest::addColumn<double>("zone");
    QTest::addColumn<int>("hemisphere");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("name");
    const int any = int(UtmHemisphere::Any);
    const int north = int(UtmHemisphere::North);
    const int south = int(UtmHemisphere::South);
    QTest::newRow("47") << 47.0 << any << qint64(32647) << "WGS 84 / UTM zone 47N";
    QTest::newRow("1") << 1.0 << any << qint64(32601) << "WGS 84 / UTM zone 1N";
    QTest::newRow("60") << 60.0 << any << qint64(32660) << "WGS 84 / UTM zone 60N";
    // By the false northing: a southern polygon's system is the southern one.
    QTest::newRow("19 north") << 19.0 << north << qint64(32619) << "WGS 84 / UTM zone 19N";
    QTest::newRow("19 south") << 19.0 << south << qint64(32719) << "WGS 84 / UTM zone 19S";
    QTest::newRow("1 south") << 1.0 << south << qint64(32701) << "WGS 84 / UTM zone 1S";
    QTest::newRow("60 south") << 60.0 << south << qint64(32760) << "WGS 84 / UTM zone 60S";
}

void TestCatalogue::builtUtmZoneLookup()
{
    QFETCH(double, zone);
    QFETCH(int, hemisphere);
    QFETCH(qint64, code);
    QFETCH(QString, name);
    const auto result = queryPCSfromUTMZoneNo(qmtest::builtCatalogue(), zone, UtmHemisphere(hemisphere));
    QVERIFY(result);
    QCOMPARE(result->code, code);
    QCOMPARE(result->name, name);
}

void TestCatalogue::builtUtmZoneOutOfRange()
{
    QVERIFY_THROWS_EXCEPTION(LookupError, queryPCSfromUTMZoneNo(qmtest::builtCatalogue(), 0));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryPCSfromUTMZoneNo(qmtest::builtCatalogue(), 61));
}

void TestCatalogue::builtDatumAndSystemLookups()
{
    const QString db = qmtest::builtCatalogue();
    QCOMPARE(queryGCSfromDatumCode(db, 6326), std::optional<qint64>(4326));
    QCOMPARE(queryCRSNamefromDatumCode(db, 6326), std::optional<QString>(QStringLiteral("WGS 84")));
    QCOMPARE(queryEllipsoidFromDatumCode(db, 6326), 7030);
    QCOMPARE(queryCoordOptMethod(db, 32647), std::optional<qint64>(9807));
    QCOMPARE(queryPCSfromCRSCode(db, 32647), std::optional<QString>(QStringLiteral("WGS 84 / UTM zone 47N")));
    // Datum 6126 has a deprecated system (4126) with a lower code: the
    // current one comes first in stored order.
    QCOMPARE(queryGCSfromDatumCode(db, 6126), std::optional<qint64>(4669));

    // WGS 84 from the catalogue: the worked example of the ellipsoid
    // constants (1/f given, b derived).
    const auto e = queryEllipsoidParameters(db, 7030);
    QVERIFY(e);
    QCOMPARE(e->a, 6378137.0);
    QCOMPARE(e->f, 0.0033528106647474805);
    QCOMPARE(e->b, 6356752.314245179);
    QCOMPARE(e->e, 0.08181919084262149);
    QCOMPARE(e->ethat, 0.08209443794969568);

    // A geographic code is not a projected system.
    QVERIFY_THROWS_EXCEPTION(LookupError, queryCoordOptMethod(db, 4326));

    // A transverse Mercator system: five slots; the empty unit codes of
    // slots 6 and 7 are no failure and print no "Error" line.
    qmtest::StdoutCapture capture;
    const auto params = queryProjectedParams(db, 32647, 9807);
    QCOMPARE(qmtest::errorLines(capture.lines()), 0);
    QVERIFY(params);
    QCOMPARE(params->size(), 5);
    QCOMPARE(params->at(1).value.toDouble(), 99.0);
    QCOMPARE(params->at(1).unit->uomCode.toLongLong(), 9102);
    QCOMPARE(params->at(2).unit->type.toString(), QStringLiteral("scale"));
    QCOMPARE(params->at(3).unit->uomCode.toLongLong(), 9001);
}

void TestCatalogue::builtOwnRows()
{
    const QString db = qmtest::builtCatalogue();
    QCOMPARE(queryGCSfromDatumCode(db, 100001), std::optional<qint64>(100001));
    QCOMPARE(queryEllipsoidFromDatumCode(db, 100001), 7030);
    for (int code : {100047, 100048, 101046, 101047, 102046, 102047, 100100, 100101, 100102, 100103})
        QCOMPARE(queryCoordOptMethod(db, code), std::optional<qint64>(9807));
    qmtest::StdoutCapture capture;
    const auto params = queryProjectedParams(db, 100102, 9807);
    QVERIFY(params);
    QCOMPARE(params->at(1).value.toDouble(), 101.8);
    QCOMPARE(params->at(2).value.toDouble(), 1.0);
    // The own angle units exist with type "angle".
    for (int code : {10000, 10001, 10002}) {
        const auto unit = queryUOMCode(db, code);
        QVERIFY(unit);
        QCOMPARE(unit->type.toString(), QStringLiteral("angle"));
    }
}

void TestCatalogue::builtHotineSlotsAreReordered()
{
    // EPSG lists the projection centre first; the catalogue puts the false
    // easting and northing first for method 9812, and keeps 9815 as it is.
    qmtest::StdoutCapture capture;
    const auto a = queryProjectedParams(qmtest::builtCatalogue(), 3078, 9812);
    QVERIFY(a);
    QCOMPARE(a->size(), 7);
    QCOMPARE(a->at(0).value.toDouble(), 2546731.496);
    QCOMPARE(a->at(1).value.toDouble(), -4354009.816);
    QCOMPARE(a->at(2).value.toDouble(), 45.1833);
    QCOMPARE(a->at(6).value.toDouble(), 0.9996);

    const auto b = queryProjectedParams(qmtest::builtCatalogue(), 29873, 9815); // Timbalai 1948 / RSO Borneo (m)
    QVERIFY(b);
    QCOMPARE(b->size(), 7);
    QCOMPARE(b->at(0).value.toDouble(), 4.0);
    QCOMPARE(b->at(5).value.toDouble(), 590476.87);
    QCOMPARE(capture.lines().size(), 0);
}

void TestCatalogue::builtEverySlotUnitExists()
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(qmtest::builtCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    QString sql = QStringLiteral("SELECT count(*) FROM pcs WHERE 0");
    for (int n = 1; n <= 7; ++n)
        sql += QStringLiteral(" OR (PARAMETER_UOM_%1 <> '' AND PARAMETER_UOM_%1 NOT IN (SELECT uom_code FROM unit_of_measure))")
                   .arg(n);
    sqlite3_stmt* stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(stmt, 0), 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void TestCatalogue::builtHiddenSystems_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("show");
    QTest::newRow("WGS 84 / UTM zone 47N") << 32647 << 1;
    // Systems in grads or on another prime meridian are offered: their scale
    // factors are computed in Greenwich degrees.
    QTest::newRow("NTF (Paris) / Lambert zone II: Paris meridian, grads") << 27572 << 1;
    QTest::newRow("Monte Mario (Rome) / Italy zone 1: Rome meridian") << 26591 << 1;
    QTest::newRow("Carthage / Nord Tunisie: grads") << 22391 << 1;
    QTest::newRow("MGI (Ferro) / Austria GK Central Zone") << 31252 << 1;
    QTest::newRow("RGF93 v1 / Lambert-93") << 2154 << 1;
    // On a 3D base system, which the 2D geographic list lacks.
    QTest::newRow("LUREF / Luxembourg TM (3D)") << 9895 << 0;
}

void TestCatalogue::builtHiddenSystems()
{
    QFETCH(int, code);
    QFETCH(int, show);
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(qmtest::builtCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT SHOW_CRS FROM pcs WHERE COORD_REF_SYS_CODE = ?", -1, &stmt, nullptr),
             SQLITE_OK);
    sqlite3_bind_int(stmt, 1, code);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(stmt, 0), show);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void TestCatalogue::builtDatumShift_data()
{
    // OSGB36 to WGS 84: the published seven parameters (EPSG 1314, position
    // vector), as PROJ's towgs84 takes them.
    QTest::addColumn<int>("datum");
    QTest::addColumn<QVariant>("method");
    QTest::addColumn<QString>("shift");
    QTest::newRow("WGS 84") << 6326 << QVariant(qlonglong(9603)) << "+towgs84=0,0,0,0.0,0.0,0.0,0.0";
    QTest::newRow("OSGB36") << 6277 << QVariant(qlonglong(9606))
                            << "+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489";
    QTest::newRow("Greek: no shift known") << 6120 << QVariant() << QString();
}

void TestCatalogue::builtDatumShift()
{
    QFETCH(int, datum);
    QFETCH(QVariant, method);
    QFETCH(QString, shift);
    const auto record = queryDatumShiftFromGCS(qmtest::builtCatalogue(), datum);
    QVERIFY(record);
    QCOMPARE(record->methodCode.isNull(), method.isNull());
    if (!method.isNull())
        QCOMPARE(record->methodCode.toLongLong(), method.toLongLong());
    QCOMPARE(record->shift.has_value(), !shift.isEmpty());
    if (shift.isEmpty())
        return;
    // The same seven numbers (the stored reals may differ in the last bit).
    const QStringList got = record->shift->mid(9).split(QLatin1Char(','));
    const QStringList expected = shift.mid(9).split(QLatin1Char(','));
    QVERIFY(record->shift->startsWith(QLatin1String("+towgs84=")));
    QCOMPARE(got.size(), 7);
    for (int i = 0; i < 7; ++i)
        QVERIFY2(std::abs(got[i].toDouble() - expected[i].toDouble()) < 1e-9, qPrintable(*record->shift));
}

void TestCatalogue::builtEveryDatumShiftReadsInProj()
{
    // Every shift text of the built catalogue is one PROJ can read.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(qmtest::builtCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT DISTINCT DATUM_CODE FROM gcs WHERE DEPRECATED = 0", -1, &stmt, nullptr),
             SQLITE_OK);
    QList<qint64> datums;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        datums.append(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    QVERIFY(datums.size() > 500);
    int withShift = 0;
    for (qint64 datum : datums) {
        const auto record = queryDatumShiftFromGCS(qmtest::builtCatalogue(), datum);
        QVERIFY(record);
        if (!record->shift)
            continue;
        ++withShift;
        const QByteArray definition = "+proj=longlat +ellps=WGS84 " + record->shift->toUtf8() + " +type=crs";
        PJ* crs = proj_create(PJ_DEFAULT_CTX, definition.constData());
        QVERIFY2(crs, definition.constData());
        proj_destroy(crs);
    }
    QVERIFY(withShift > 300);
}

void TestCatalogue::builtPrimeMeridian_data()
{
    // The Greenwich longitudes of the prime meridians as PROJ gives them:
    // projinfo -o WKT2_2019 EPSG:4807 (Paris, 2.5969213 grads), 4806, 4805.
    QTest::addColumn<int>("system");
    QTest::addColumn<double>("greenwich");
    QTest::newRow("Greenwich") << 32647 << 0.0;
    QTest::newRow("Paris, grads") << 27572 << 2.5969213 * 0.9;
    QTest::newRow("Paris, Hotine") << 29702 << 2.5969213 * 0.9;
    QTest::newRow("Rome") << 26591 << 12.4523333333333;
    QTest::newRow("Ferro") << 31252 << -17.6666666666667;
}

void TestCatalogue::builtPrimeMeridian()
{
    QFETCH(int, system);
    QFETCH(double, greenwich);
    const auto pm = queryPrimeMeridianFromPCS(qmtest::builtCatalogue(), system);
    QVERIFY(pm);
    QVERIFY2(std::abs(*pm - greenwich) < 1e-12, qPrintable(QString::number(*pm, 'g', 17)));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryPrimeMeridianFromPCS(qmtest::builtCatalogue(), 4326));
}

void TestCatalogue::builtGcsFirstRowOfDatum_data()
{
    // The lookups take the first gcs row of a datum: the current system
    // before a deprecated one, the (lat, lon) system before its "(lon-lat)"
    // twin, whatever their codes.
    QTest::addColumn<int>("datum");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("first");
    QTest::newRow("WGS 84") << 6326 << qint64(4326) << qint64(4326);
    QTest::newRow("RGM04: lon-lat twin 7039 comes later") << 1036 << qint64(4470) << qint64(4470);
    QTest::newRow("RGTAAF07: current lon-lat 7133 and deprecated 7088 later") << 1113 << qint64(7073) << qint64(7073);
    QTest::newRow("LKS94: deprecated 4126 has the lower code") << 6126 << qint64(4669) << qint64(4669);
}

void TestCatalogue::builtGcsFirstRowOfDatum()
{
    QFETCH(int, datum);
    QFETCH(qint64, current);
    QFETCH(qint64, first);
    const QString db = qmtest::builtCatalogue();
    QCOMPARE(queryGCSfromDatumCode(db, datum), std::optional<qint64>(current));
    // No deprecation filter here: stored order alone decides.
    QCOMPARE(createPCSAndGCSFromCodes(db, datum, QVariant()).geographic, first);
}

void TestCatalogue::builtGcsOrderHoldsForEveryDatum()
{
    // No datum's first gcs row is deprecated while the datum has a current
    // system, and none is a "(lon-lat)" system while the datum has another.
    QCOMPARE(builtCount("WITH firsts AS (SELECT DATUM_CODE AS dc, min(rowid) AS r FROM gcs GROUP BY DATUM_CODE) "
                        "SELECT count(*) FROM firsts f JOIN gcs g ON g.rowid = f.r "
                        "WHERE (g.DEPRECATED <> 0 AND EXISTS (SELECT 1 FROM gcs x WHERE x.DATUM_CODE = f.dc "
                        "AND x.DEPRECATED = 0)) "
                        "OR (instr(g.COORD_REF_SYS_NAME, '(lon-lat)') > 0 AND EXISTS (SELECT 1 FROM gcs x "
                        "WHERE x.DATUM_CODE = f.dc AND instr(x.COORD_REF_SYS_NAME, '(lon-lat)') = 0))"),
             0);
    // There are twins to order at all.
    QVERIFY(builtCount("SELECT count(*) FROM gcs WHERE instr(COORD_REF_SYS_NAME, '(lon-lat)') > 0") > 0);
    // Only 2D geographic systems are listed: every one has an ellipsoidal 2D
    // coordinate system code of the 64xx family.
    QCOMPARE(builtCount("SELECT count(*) FROM gcs WHERE COORD_REF_SYS_CODE < 100000 "
                        "AND COORD_SYS_CODE NOT BETWEEN 6400 AND 6499"),
             0);
}

void TestCatalogue::builtMetadata()
{
    detail::Connection c(qmtest::builtCatalogue());
    const auto rows = detail::select(c, "SELECT * FROM metadata WHERE key = ?", {QStringLiteral("EPSG.VERSION")});
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first().value(QStringLiteral("VALUE")).toString().startsWith(QLatin1Char('v')));
}

// ---------------------------------------------------------------- fixture

void TestCatalogue::ellipsoidParameters_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("ethat");
    QTest::newRow("1/f only") << 7030 << false << 6378137.0 << 6356752.314245179 << 0.0033528106647474805
                              << 0.08181919084262149 << 0.08209443794969568;
    QTest::newRow("1/f and b: b kept") << 7031 << false << 6378137.0 << 6356752.314245 << 0.0033528106647474805
                                       << 0.08181919084262149 << 0.08209443795004302;
    QTest::newRow("a and b only") << 7008 << false << 6378206.4 << 6356583.8 << 0.0033900753039287908
                                  << 0.08227185422300431 << 0.08255171073887671;
    QTest::newRow("sphere") << 7035 << false << 6371000.0 << 6371000.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("neither 1/f nor b") << 7901 << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("NULL instead of the empty text") << 7902 << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("zero inverse flattening") << 7903 << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("b larger than a") << 7904 << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("a stored as text") << 7905 << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no row") << 1234 << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestCatalogue::ellipsoidParameters()
{
    QFETCH(int, code);
    QFETCH(bool, fails);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(Error, queryEllipsoidParameters(m_mini.catalogue, code));
        return;
    }
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, f);
    QFETCH(double, e);
    QFETCH(double, ethat);
    const auto p = queryEllipsoidParameters(m_mini.catalogue, code);
    QVERIFY(p);
    QCOMPARE(p->a, a);
    QCOMPARE(p->b, b);
    QCOMPARE(p->f, f);
    QCOMPARE(p->e, e);
    QCOMPARE(p->ethat, ethat);
}

void TestCatalogue::ellipsoidFromDatumCode_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("expected"); // -1: LookupError
    QTest::addColumn<int>("errorLines");
    QTest::newRow("integer") << QVariant(6267) << 7008 << 0;
    QTest::newRow("number key as text") << QVariant(QStringLiteral("6267")) << 7008 << 0;
    QTest::newRow("ellipsoid code stored as text") << QVariant(6004) << 7008 << 0;
    QTest::newRow("ellipsoid code stored as real") << QVariant(6006) << 7035 << 0;
    QTest::newRow("ellipsoid code NULL") << QVariant(6005) << -1 << 0;
    QTest::newRow("no row") << QVariant(9999) << -1 << 0;
    QTest::newRow("key not a number: database error") << QVariant(QStringLiteral("abc")) << 0 << 1;
    QTest::newRow("absent key: database error") << QVariant() << 0 << 1;
}

void TestCatalogue::ellipsoidFromDatumCode()
{
    QFETCH(QVariant, key);
    QFETCH(int, expected);
    QFETCH(int, errorLines);
    qmtest::StdoutCapture capture;
    if (expected < 0) {
        QVERIFY_THROWS_EXCEPTION(LookupError, queryEllipsoidFromDatumCode(m_mini.catalogue, key));
    } else {
        QCOMPARE(queryEllipsoidFromDatumCode(m_mini.catalogue, key), expected);
    }
    QCOMPARE(qmtest::errorLines(capture.lines()), errorLines);
}

void TestCatalogue::projectedParams()
{
    {
        // Empty unit codes as '' and as NULL alike give no unit record and,
        // being no failure, no "Error" line (each printed "Error Key is not
        // a number: '':" before).
        for (int code : {32647, 32747}) {
            qmtest::StdoutCapture capture;
            const auto p = queryProjectedParams(m_mini.catalogue, code, 9807);
            QCOMPARE(qmtest::errorLines(capture.lines()), 0);
            QVERIFY(p);
            QCOMPARE(p->size(), 5);
            for (const auto& slot : *p)
                QVERIFY(slot.unit);
        }
    }
    {
        qmtest::StdoutCapture capture;
        const auto p = queryProjectedParams(m_mini.catalogue, 32040, 9802);
        QCOMPARE(qmtest::errorLines(capture.lines()), 0);
        QVERIFY(p);
        QCOMPARE(p->size(), 6);
        QCOMPARE(p->at(4).unit->uomCode.toLongLong(), 9003);
    }
    {
        qmtest::StdoutCapture capture;
        const auto p = queryProjectedParams(m_mini.catalogue, 3078, 9812);
        QCOMPARE(qmtest::errorLines(capture.lines()), 0);
        QVERIFY(p);
        QCOMPARE(p->size(), 7);
        QCOMPARE(p->at(0).value.toDouble(), 2546731.496);
        QCOMPARE(p->at(6).unit->uomCode.toLongLong(), 9201);
    }
    {
        // A method without slot layout: no value, after all seven lookups.
        qmtest::StdoutCapture capture;
        QVERIFY(!queryProjectedParams(m_mini.catalogue, 3395, 9804));
        QCOMPARE(qmtest::errorLines(capture.lines()), 0);
    }
    {
        // A unit code that is no number is a real catalogue failure: it
        // still prints its "Error" line, and its slot has no unit.
        QCOMPARE(qmtest::execSql(m_mini.catalogue,
                                 QStringLiteral("INSERT INTO pcs VALUES (3996, 'Unit code as a word', 4326, 9807, "
                                                "4400, 0, 0, 0.0, 9102, 15.0, 9102, 0.9996, 'unity', 500000.0, 9001, "
                                                "0.0, 9001, '', '', '', '')")),
                 QString());
        qmtest::StdoutCapture capture;
        const auto p = queryProjectedParams(m_mini.catalogue, 3996, 9807);
        const QStringList lines = capture.lines();
        QCOMPARE(qmtest::errorLines(lines), 1);
        QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Key is not a number: 'unity'")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(p);
        QVERIFY(!p->at(2).unit);
        QVERIFY(p->at(1).unit);
        QCOMPARE(qmtest::execSql(m_mini.catalogue, QStringLiteral("DELETE FROM pcs WHERE COORD_REF_SYS_CODE = 3996")),
                 QString());
    }
}

void TestCatalogue::projectedParamsFailures()
{
    qmtest::StdoutCapture capture;
    // The row is selected by code and method together.
    QVERIFY_THROWS_EXCEPTION(LookupError, queryProjectedParams(m_mini.catalogue, 32647, 9801));
    // A unit code without a unit row fails the whole call, even in a slot
    // the method does not use.
    QVERIFY_THROWS_EXCEPTION(LookupError, queryProjectedParams(m_mini.catalogue, 3997, 9807));
    // The method is an integer key: a text fails without a message.
    QVERIFY_THROWS_EXCEPTION(LookupError, queryProjectedParams(m_mini.catalogue, 32647, QStringLiteral("9807")));
}

void TestCatalogue::coordOptMethod()
{
    QCOMPARE(queryCoordOptMethod(m_mini.catalogue, 32647), std::optional<qint64>(9807));
    // A real key is truncated toward zero.
    QCOMPARE(queryCoordOptMethod(m_mini.catalogue, 32647.9), std::optional<qint64>(9807));
    // A stored NULL comes back as no value.
    QCOMPARE(queryCoordOptMethod(m_mini.catalogue, 3998), std::optional<qint64>());
    QVERIFY_THROWS_EXCEPTION(LookupError, queryCoordOptMethod(m_mini.catalogue, 4326));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryCoordOptMethod(m_mini.catalogue, QStringLiteral("32647")));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryCoordOptMethod(m_mini.catalogue, QVariant()));
    QCOMPARE(queryPCSfromCRSCode(m_mini.catalogue, 32040), std::optional<QString>(QStringLiteral("NAD27 / Texas South Central")));
}

void TestCatalogue::gcsFromDatumSkipsDeprecated()
{
    QCOMPARE(queryGCSfromDatumCode(m_mini.catalogue, 6267), std::optional<qint64>(4267));
    QCOMPARE(queryCRSNamefromDatumCode(m_mini.catalogue, 6267), std::optional<QString>(QStringLiteral("NAD27")));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryGCSfromDatumCode(m_mini.catalogue, 6007));
}

void TestCatalogue::datumShift()
{
    const auto three = queryDatumShiftFromGCS(m_mini.catalogue, 6267);
    QVERIFY(three);
    QCOMPARE(three->crsName.toString(), QStringLiteral("NAD27"));
    QCOMPARE(three->methodCode.toLongLong(), 9603);
    QCOMPARE(three->shift, std::optional<QString>(QStringLiteral("+towgs84=-8,160,176,0.0,0.0,0.0,0.0")));
    const auto seven = queryDatumShiftFromGCS(m_mini.catalogue, 6277);
    QVERIFY(seven);
    QCOMPARE(seven->shift,
             std::optional<QString>(QStringLiteral("+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489")));
    // The fixture's WGS 84 row stores the empty text: no shift, no text.
    const auto none = queryDatumShiftFromGCS(m_mini.catalogue, 6326);
    QVERIFY(none);
    QCOMPARE(none->shift, std::nullopt);
}

void TestCatalogue::ldpParams()
{
    {
        qmtest::StdoutCapture capture;
        const auto tm = queryLDPParams(m_mini.catalogue, m_mini.ldp, 1);
        QCOMPARE(qmtest::errorLines(capture.lines()), 0);
        QVERIFY(tm);
        QCOMPARE(tm->size(), 5);
        // Unit records come from the catalogue, not from the LDP file.
        QCOMPARE(tm->at(0).unit->name.toString(), QStringLiteral("decimal degree"));
    }
    {
        const auto om = queryLDPParams(m_mini.catalogue, m_mini.ldp, QStringLiteral("2"));
        QVERIFY(om);
        QCOMPARE(om->size(), 7);
        QCOMPARE(om->at(2).value.toString(), QStringLiteral("14°00'00.00000\"N"));
        QCOMPARE(om->at(2).unit->uomCode.toLongLong(), 10001);
    }
    qmtest::StdoutCapture capture;
    QCOMPARE(queryLDPCoordOptMethod(m_mini.ldp, 2), std::optional<qint64>(9812));
    // A method stored as text matches no slot layout.
    QVERIFY(!queryLDPParams(m_mini.catalogue, m_mini.ldp, 4));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryLDPParams(m_mini.catalogue, m_mini.ldp, 99));
    QVERIFY_THROWS_EXCEPTION(LookupError, queryLDPCoordOptMethod(m_mini.ldp, 99));
}

void TestCatalogue::calcEllipsoidParametersRefusesBadAxes()
{
    QVERIFY_THROWS_EXCEPTION(ComputationError, calcEllipsoidParameters(6378137.0, 0.0, 0.0));
    QVERIFY_THROWS_EXCEPTION(ComputationError, calcEllipsoidParameters(6378137.0, 6400000.0, 0.0));
    QVERIFY_THROWS_EXCEPTION(ComputationError, calcEllipsoidParameters(6378137.0, 6356752.0, 2.5));
    const auto p = calcEllipsoidParameters(6378137.0, 6378137.0, 0.0);
    QCOMPARE(p.e, 0.0);
    QCOMPARE(p.ethat, 0.0);
}

// ---------------------------------------------------------------- failures

void TestCatalogue::missingFileLeavesNoFile()
{
    const QString missing = m_mini.dir.filePath(QStringLiteral("nothing-here.db"));
    qmtest::StdoutCapture capture;
    QCOMPARE(queryEllipsoidFromDatumCode(missing, 6326), 0);
    QVERIFY(!queryUOMCode(missing, 9001));
    QVERIFY(!queryProjectedParams(missing, 32647, 9807));
    QVERIFY(!queryLDPParams(m_mini.catalogue, missing, 1));
    QVERIFY(!queryEllipsoidParameters(missing, 7030));
    QVERIFY(!queryCoordOptMethod(missing, 32647));
    QVERIFY(!queryLDPCoordOptMethod(missing, 1));
    QVERIFY(!queryGCSfromDatumCode(missing, 6326));
    QVERIFY(!queryCRSNamefromDatumCode(missing, 6326));
    QVERIFY(!queryPCSfromUTMZoneNo(missing, 47));
    QVERIFY(!queryPCSfromCRSCode(missing, 32647));
    QVERIFY(!queryDatumShiftFromGCS(missing, 6326));
    QVERIFY(!queryPrimeMeridianFromPCS(missing, 32647));
    const QStringList lines = capture.lines();
    QCOMPARE(lines.size(), 13);
    QCOMPARE(qmtest::errorLines(lines), 13);
    QVERIFY(!QFileInfo::exists(missing));
    // A missing directory is a database error like any other.
    QCOMPARE(queryEllipsoidFromDatumCode(m_mini.dir.filePath(QStringLiteral("no/such/dir.db")), 6326), 0);
}

void TestCatalogue::missingTable()
{
    const QString empty = m_mini.dir.filePath(QStringLiteral("empty.db"));
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(empty.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE other (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    qmtest::StdoutCapture capture;
    QCOMPARE(queryEllipsoidFromDatumCode(empty, 6326), 0);
    QVERIFY(!queryGCSfromDatumCode(empty, 6326));
    const QStringList lines = capture.lines();
    QCOMPARE(qmtest::errorLines(lines), 2);
    QVERIFY(lines.first().contains(QStringLiteral("no such table")));
}

void TestCatalogue::notADatabase()
{
    const QString path = m_mini.dir.filePath(QStringLiteral("text.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    qmtest::StdoutCapture capture;
    QVERIFY(!queryCoordOptMethod(path, 32647));
    QCOMPARE(qmtest::errorLines(capture.lines()), 1);
}

void TestCatalogue::regexpFunction()
{
    QVERIFY(regexp(QStringLiteral("Not specified"), QStringLiteral("Not specified (based on Airy)")));
    QVERIFY(regexp(QStringLiteral("Not specified"), QStringLiteral("Datum Not specified here")));
    QVERIFY(!regexp(QStringLiteral("Not specified"), QStringLiteral("not specified")));
    QVERIFY_THROWS_EXCEPTION(Error, regexp(QStringLiteral("Not specified"), QVariant()));
    QVERIFY_THROWS_EXCEPTION(Error, regexp(QStringLiteral("Not specified"), QVariant(12)));
}

void TestCatalogue::regexpInStatement()
{
    detail::Connection c(m_mini.catalogue, true);
    const auto rows = detail::select(c, "SELECT * FROM datum WHERE datum_name NOT REGEXP 'Not specified'", {});
    QCOMPARE(rows.size(), 9);
    // A NULL value that the filter reaches fails the whole statement.
    const QString withNull = m_mini.dir.filePath(QStringLiteral("null-name.db"));
    qmtest::buildFixture(withNull, QStringLiteral("mini_catalogue.sql"),
                         QStringLiteral("INSERT INTO datum VALUES (6999, NULL, 'geodetic', 7030, 0);"));
    detail::Connection n(withNull, true);
    QVERIFY_THROWS_EXCEPTION(detail::DatabaseError,
                             detail::select(n, "SELECT * FROM datum WHERE datum_name NOT REGEXP 'Not specified'", {}));
}

QTEST_GUILESS_MAIN(TestCatalogue)
// While a session lives, the readers of its file use its connection: they
// still read a copy of the file after the file's name is gone (an open
// connection keeps it), and open their own again once the session ends.
void TestCatalogue::sessionServesTheReaders()
{
    const QString copy = m_mini.dir.filePath(QStringLiteral("session.db"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_mini.catalogue, copy));
    const int ellipsoid = queryEllipsoidFromDatumCode(copy, 6326);
    QVERIFY(ellipsoid != 0);
    {
        DatabaseSession session(copy);
        QVERIFY(session.isOpen());
        QVERIFY(QFile::remove(copy));
        qmtest::StdoutCapture capture;
        QCOMPARE(queryEllipsoidFromDatumCode(copy, 6326), ellipsoid);
        QVERIFY(queryEllipsoidParameters(copy, ellipsoid));
        // Another path is not the session's.
        QCOMPARE(queryEllipsoidFromDatumCode(copy + QStringLiteral("x"), 6326), 0);
        QCOMPARE(qmtest::errorLines(capture.lines()), 1);
        QVERIFY(!QFileInfo::exists(copy));
    }
    qmtest::StdoutCapture capture;
    QCOMPARE(queryEllipsoidFromDatumCode(copy, 6326), 0);
    QCOMPARE(qmtest::errorLines(capture.lines()), 1);
    // A session on a missing file opens nothing and leaves no file.
    DatabaseSession missing(copy);
    QVERIFY(!missing.isOpen());
    QVERIFY(!missing.stamp());
    QVERIFY(!QFileInfo::exists(copy));
}

// The stamp stays while nothing is written and changes with every commit of
// another connection, and when the file at the path is replaced.
void TestCatalogue::sessionStampFollowsWrites()
{
    const QString copy = m_mini.dir.filePath(QStringLiteral("stamped.db"));
    const QString other = m_mini.dir.filePath(QStringLiteral("stamped-other.db"));
    QFile::remove(copy);
    QFile::remove(other);
    QVERIFY(QFile::copy(m_mini.ldp, copy));
    QVERIFY(QFile::copy(m_mini.ldp, other));
    DatabaseSession session(copy);
    const auto first = session.stamp();
    QVERIFY(first);
    QVERIFY(queryLDPCoordOptMethod(copy, 2));
    QCOMPARE(session.stamp(), first);

    QVERIFY(qmtest::execSql(copy, QStringLiteral("UPDATE lowdistortionprojection SET Name = 'x' WHERE ID = 2")).isEmpty());
    const auto written = session.stamp();
    QVERIFY(written && written != first);
    QCOMPARE(session.stamp(), written);

    // The same bytes under the same name, but another file.
    QVERIFY(QFile::remove(copy));
    QVERIFY(QFile::rename(other, copy));
    const auto replaced = session.stamp();
    QVERIFY(replaced && replaced != written);
    QCOMPARE(session.stamp(), replaced);
}

// Another program stores an LDP: for a moment it holds the file's exclusive
// lock. A read of the LDP database waits for it, as an insert does. Before,
// the readers did not wait: the read failed at once with "database is
// locked" and the tool found no LDP of that ID.
void TestCatalogue::ldpReadWaitsForAnotherProgramsStore()
{
    const QString copy = m_mini.dir.filePath(QStringLiteral("locked.db"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_mini.ldp, copy));
    const qmtest::OtherProgram writer(copy, "BEGIN EXCLUSIVE", {{300, "COMMIT"}});
    QVERIFY(writer.locked);
    QCOMPARE(queryLDPCoordOptMethod(copy, 2), std::optional<qint64>(9812));
}

#include "tst_catalogue.moc"
