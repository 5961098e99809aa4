// Storing an LDP definition in the LDP database and reading a dropped LDP
// record back: the stored row (codes, units, value types, empty slots), the
// failures that store nothing, the record reader's refusals and texts, and
// the way through the database file: a stored LDP reads back as the same
// definition and transforms as the tools build it.

#include "core/stores/ldprecord.h"
#include "core/compute/ldpdistortion.h"
#include "core/stores/ldpstore.h"
#include "core/crs/systempath.h"
#include "core/crs/systemset.h"
#include "databases/ldpdb.h"
#include "diskfull.h"
#include "ldpdb_fixture.h"
#include "sqlfixture.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm;

namespace {

const LDPFieldTexts TM_DMS{QStringLiteral("13°30'0.00000\"N"), QStringLiteral("101°30'0.00000\"E"), QString(),
                           QString(), QStringLiteral("1.00002"), QStringLiteral("50000"), QStringLiteral("0")};
const LDPFieldTexts LCC_DD{QStringLiteral("15"), QStringLiteral("102.25"), QString(), QString(),
                           QStringLiteral("1.00001"), QStringLiteral("200000"), QStringLiteral("100000")};
const LDPFieldTexts OM_DM{QStringLiteral("13°30.00000000'N"), QStringLiteral("101°30.00000000'E"),
                          QStringLiteral("30°0.00000000'"), QStringLiteral("-30°0.00000000'"),
                          QStringLiteral("1.00002"), QStringLiteral("50000"), QStringLiteral("10000")};

LDPStoreRow row(LDPProjectionType type, const LDPFieldTexts& texts, int format, qint64 datum = 6240)
{
    return LDPStoreRow{QStringLiteral("Site"), QStringLiteral("Check"), type, datum,
                       ldpParameterTriples(type, texts, format)};
}

// The stored values of one row, read back as the browser reads them.
QVariantList storedValues(const QString& file, qint64 id)
{
    QVariantList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_ldpstore"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT * FROM lowdistortionprojection WHERE ID = ?"));
            q.addBindValue(id);
            if (q.exec() && q.next())
                values = ldpRowValues(q.record());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_ldpstore"));
    return values;
}

} // namespace

class TestLDPStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void storedRowHoldsTheSlots_data();
    void storedRowHoldsTheSlots();
    void failuresStoreNothing();
    void damagedDatabaseStoresNothing();
    void unusableFileStoresNothing_data();
    void unusableFileStoresNothing();
    void recordReading_data();
    void recordReading();
    void storedLDPReadsBackAndTransformsAsTheTools_data();
    void storedLDPReadsBackAndTransformsAsTheTools();
    void variantARecordComesInAsVariantB_data();
    void variantARecordComesInAsVariantB();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    QString m_catalogue;
};

void TestLDPStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = qmtest::makeLdpDatabase(m_dir->path(), false);
    QVERIFY(!m_db.isEmpty());
    m_catalogue = qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
}

void TestLDPStore::storedRowHoldsTheSlots_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected"); // PROJECTION, method, then code:value:unit of the slots
    QTest::addColumn<QString>("valueTypes");
    // lat0, lon0, azimuth, skew, k0, FE, FN as typed; empty: the type's texts above.
    QTest::addColumn<QStringList>("typed");

    QTest::newRow("TM in DMS") << 0 << 1
                               << "0 9807 8801:13°30'0.00000\"N:10001 8802:101°30'0.00000\"E:10001 8805:1.00002:9201 "
                                  "8806:50000.0:9001 8807:0.0:9001 :: ::"
                               << "text text real real real null null" << QStringList();
    QTest::newRow("LCC in degrees") << 2 << 0
                                    << "2 9801 8801:15.0:10000 8802:102.25:10000 8805:1.00001:9201 8806:200000.0:9001 "
                                       "8807:100000.0:9001 :: ::"
                                    << "real real real real real null null" << QStringList();
    // Hotine variant B, its parameters in 9815's order and codes: before, a
    // variant A row (9812) took the easting and northing typed for the
    // projection centre as those of the natural origin.
    QTest::newRow("OM in DM") << 1 << 2
                              << "1 9815 8811:13°30.00000000'N:10002 8812:101°30.00000000'E:10002 "
                                 "8813:30°0.00000000':10002 8814:-30°0.00000000':10002 8815:1.00002:9201 "
                                 "8816:50000.0:9001 8817:10000.0:9001"
                              << "text text text text real real real" << QStringList();
    // The values read are stored: a DMS text with digits 0-9, numbers as
    // numbers. Before, the typed texts stayed texts in the real columns and
    // every tool refused the LDP ("Not a number: '５００００'").
    QTest::newRow("TM in DMS, digits of other scripts")
        << 0 << 1
        << "0 9807 8801:13°30'0.00000\"N:10001 8802:101°30'0.00000\"E:10001 8805:1.00002:9201 "
           "8806:50000.0:9001 8807:0.0:9001 :: ::"
        << "text text real real real null null"
        << QStringList{QStringLiteral("๑๓°๓๐'๐.๐๐๐๐๐\"N"), QStringLiteral("๑๐๑°๓๐'๐.๐๐๐๐๐\"E"), QString(), QString(),
                       QStringLiteral("١.٠٠٠٠٢"), QStringLiteral("５００００"), QStringLiteral("٠")};
    QTest::newRow("LCC in degrees, underscores and blanks")
        << 2 << 0
        << "2 9801 8801:15.0:10000 8802:102.25:10000 8805:1.00001:9201 8806:200000.0:9001 "
           "8807:100000.0:9001 :: ::"
        << "real real real real real null null"
        << QStringList{QStringLiteral("1_5"), QStringLiteral(" 102.25"), QString(), QString(),
                       QStringLiteral("1.00001"), QStringLiteral("200_000"), QStringLiteral("1e5")};
}

void TestLDPStore::storedRowHoldsTheSlots()
{
    QFETCH(int, type);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QFETCH(QString, valueTypes);
    QFETCH(QStringList, typed);

    const auto t = static_cast<LDPProjectionType>(type);
    const LDPFieldTexts texts = !typed.isEmpty()
        ? LDPFieldTexts{typed[0], typed[1], typed[2], typed[3], typed[4], typed[5], typed[6]}
        : type == 0 ? TM_DMS : type == 2 ? LCC_DD : OM_DM;
    // 2026-01-05 10:15:30 local time, no fraction.
    const auto when = std::chrono::system_clock::time_point(
        std::chrono::seconds(QDateTime(QDate(2026, 1, 5), QTime(10, 15, 30)).toSecsSinceEpoch()));
    const LDPStoreResult r = storeLDP(m_db, row(t, texts, format), when);
    QVERIFY2(r.stored, qPrintable(r.message));

    const auto value = [&](const QString& column) {
        return qmtest::queryValue(m_db, QStringLiteral("SELECT %1 FROM lowdistortionprojection WHERE ID = 1").arg(column));
    };
    QStringList got{value(QStringLiteral("PROJECTION")).toString(), value(QStringLiteral("COORD_OP_METHOD_CODE")).toString()};
    QStringList types;
    for (int n = 1; n <= 7; ++n) {
        got << QStringLiteral("%1:%2:%3").arg(value(QStringLiteral("PARAMETER_CODE_%1").arg(n)).toString(),
                                             value(QStringLiteral("CAST(PARAMETER_VALUE_%1 AS TEXT)").arg(n)).toString(),
                                             value(QStringLiteral("PARAMETER_UOM_%1").arg(n)).toString());
        types << value(QStringLiteral("typeof(PARAMETER_VALUE_%1)").arg(n)).toString();
    }
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    QCOMPARE(types.join(QLatin1Char(' ')), valueTypes);
    QCOMPARE(value(QStringLiteral("typeof(PARAMETER_CODE_6)")).toString(), type == 1 ? "integer" : "null");
    QCOMPARE(value(QStringLiteral("DATUM_CODE")).toLongLong(), 6240);
    QCOMPARE(value(QStringLiteral("Name")).toString(), QStringLiteral("Site"));
    QCOMPARE(value(QStringLiteral("Description")).toString(), QStringLiteral("Check"));
    QCOMPARE(value(QStringLiteral("DateTime")).toString(), QStringLiteral("2026-01-05 10:15:30"));

    // A second store adds a second row.
    QVERIFY(storeLDP(m_db, row(t, texts, format)).stored);
    QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt(), 2);
}

void TestLDPStore::failuresStoreNothing()
{
    // The file is never created by a store.
    const QString missing = m_dir->filePath(QStringLiteral("nowhere.s3db"));
    LDPStoreResult r = storeLDP(missing, row(LDPProjectionType::TransverseMercator, TM_DMS, 1));
    QVERIFY(!r.stored);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(!QFile::exists(missing));

    // A name with the record separator could never be dragged back.
    LDPStoreRow bad = row(LDPProjectionType::TransverseMercator, TM_DMS, 1);
    bad.name = QStringLiteral("A@#$B");
    r = storeLDP(m_db, bad);
    QVERIFY(!r.stored);
    QVERIFY(r.message.contains(QStringLiteral("@#$")));

    // A database without the table: rolled back, said why.
    const QString empty = m_dir->filePath(QStringLiteral("empty.s3db"));
    QVERIFY(qmtest::execSql(empty, QStringLiteral("CREATE TABLE other (x)")).isEmpty());
    r = storeLDP(empty, row(LDPProjectionType::TransverseMercator, TM_DMS, 1));
    QVERIFY(!r.stored);
    QVERIFY2(r.message.contains(QStringLiteral("lowdistortionprojection")), qPrintable(r.message));
    QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt(), 0);
}

void TestLDPStore::unusableFileStoresNothing_data()
{
    QTest::addColumn<QString>("kind"); // of qmtest::makeUnusableDatabase
    QTest::addColumn<QString>("message"); // %1: the file
    // Before, the store said "unable to open database file", naming no file.
    QTest::newRow("missing file") << "missing" << "The LDP was not stored: the database %1 does not exist.";
    // SQLite reads 0 bytes as a database without tables. Before, the store
    // said "no such table: lowdistortionprojection".
    QTest::newRow("empty file") << "empty"
                                << "The LDP was not stored: the database %1 is damaged (the file holds no tables).";
    // A database of another program (here the points database): before,
    // "no such table: lowdistortionprojection".
    QTest::newRow("another program's database")
        << "CREATE TABLE geoprojcoors (PointID INTEGER PRIMARY KEY, PointName);"
        << "The LDP was not stored: %1 is not an LDP database (it holds no table lowdistortionprojection).";
    // Before, SQLite waited on the pipe for a writer; then the reason came
    // after "could not be stored in the LDP Database".
    QTest::newRow("named pipe") << "named pipe" << "The LDP was not stored: %1 is not a regular file.";
}

void TestLDPStore::unusableFileStoresNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString file = m_dir->filePath(QStringLiteral("%1/myldpdb.s3db").arg(QTest::currentDataTag()));
    QVERIFY(qmtest::makeUnusableDatabase(file, kind));
    const auto before = qmtest::folderSnapshot(QFileInfo(file).absolutePath());
    LDPStoreResult r;
    {
        qmtest::HangGuard guard(QStringLiteral("a store into a ") + QTest::currentDataTag());
        r = storeLDP(file, row(LDPProjectionType::TransverseMercator, TM_DMS, 1));
    }
    QVERIFY(!r.stored);
    QCOMPARE(r.message, message.arg(file));
    QCOMPARE(qmtest::folderSnapshot(QFileInfo(file).absolutePath()), before);
}

// A page the insert never reads is damaged (an early page of the table; the
// new row goes into the last one). Before, the LDP was reported stored, and
// the browser and the tools' lists found nothing after the damaged page.
void TestLDPStore::damagedDatabaseStoresNothing()
{
    QVERIFY(qmtest::execSql(m_db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO lowdistortionprojection (Name, Description, PROJECTION, DATUM_CODE) "
        "SELECT 'Site ' || i, hex(randomblob(40)), 0, 6240 FROM n;")).isEmpty());
    const QList<qlonglong> pages = qmtest::leafPages(m_db, QStringLiteral("lowdistortionprojection"));
    QVERIFY(pages.size() > 2);
    QVERIFY(qmtest::overwritePage(m_db, pages.at(1)));
    const auto before = qmtest::folderSnapshot(QFileInfo(m_db).absolutePath());

    const LDPStoreResult r = storeLDP(m_db, row(LDPProjectionType::TransverseMercator, TM_DMS, 1));
    QVERIFY(!r.stored);
    QCOMPARE(r.message, QStringLiteral("The LDP was not stored: the database %1 is damaged "
                                       "(database disk image is malformed).").arg(m_db));
    QCOMPARE(qmtest::folderSnapshot(QFileInfo(m_db).absolutePath()), before);
}

void TestLDPStore::recordReading_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<bool>("isLDP");
    QTest::addColumn<QString>("expected"); // "type datum | field=format:text ..." or "refused: <part of message>"

    // Fixture rows: 1 TM degrees, 2 LCC DMS, 3 OM DM, 4 TM on Indian 1975.
    QTemporaryDir dir;
    const QString file = qmtest::makeLdpDatabase(dir.path());
    const auto record = [&](qint64 id) { return writeLDPRecord(storedValues(file, id)).split(RECORD_SEPARATOR); };
    const auto with = [&](qint64 id, const QString& key, const QString& value) {
        QStringList r = record(id);
        for (QString& f : r)
            if (f.startsWith(key + QLatin1Char(':')))
                f = key + QLatin1Char(':') + value;
        return r;
    };

    QTest::newRow("TM in degrees") << record(1) << true
                                   << "0 6326 | 0=0:13.50000000 1=0:101.50000000 4=-1:1.00002 5=-1:50000.0 6=-1:0.0";
    QTest::newRow("LCC in DMS: 4 decimals of seconds")
        << record(2) << true << "2 6326 | 0=1:15°0'0.0000\"N 1=1:102°15'0.0000\"E 4=-1:1.00001 5=-1:200000.0 6=-1:100000.0";
    QTest::newRow("OM in DM: free angles without letter")
        << record(3) << true
        << "1 6326 | 5=-1:500000.0 6=-1:0.0 0=2:18°47.500000'N 1=2:98°59.000000'E 2=2:45°0.000000' 3=2:45°0.000000' "
           "4=-1:1.00001";
    // A variant B record (9815), as the creation window stores it now,
    // fills the same fields from its own slots.
    if (!storeLDP(file, row(LDPProjectionType::ObliqueMercator, OM_DM, 2)).stored)
        qFatal("cannot store the variant B row");
    QTest::newRow("OM of variant B in DM")
        << record(5) << true
        << "1 6240 | 0=2:13°30.000000'N 1=2:101°30.000000'E 2=2:30°0.000000' 3=2:-30°0.000000' 4=-1:1.00002 "
           "5=-1:50000.0 6=-1:10000.0";
    // A variant B slot holding a variant A code fills nothing.
    QTest::newRow("OM of variant B with a variant A code")
        << with(5, QStringLiteral("PARAMETER_CODE_6"), QStringLiteral("8806")) << true
        << "1 6240 | 0=2:13°30.000000'N 1=2:101°30.000000'E 2=2:30°0.000000' 3=2:-30°0.000000' 4=-1:1.00002 "
           "6=-1:10000.0";
    QTest::newRow("DMS seconds as sixtieths of a minute")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral("40°30'15\"S")) << true
        << "2 6326 | 0=1:40°30'15.0000\"S 1=1:102°15'0.0000\"E 4=-1:1.00001 5=-1:200000.0 6=-1:100000.0";
    // A minus as documents write it, blanks before it: the other
    // hemisphere before (the character was taken for a separator).
    QTest::newRow("DMS with a minus sign")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral(u"\u221240°30'15\"")) << true
        << "2 6326 | 0=1:40°30'15.0000\"S 1=1:102°15'0.0000\"E 4=-1:1.00001 5=-1:200000.0 6=-1:100000.0";
    QTest::newRow("degrees with an en dash after a blank")
        << with(1, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral(u" \u201313.5")) << true
        << "0 6326 | 0=0:-13.50000000 1=0:101.50000000 4=-1:1.00002 5=-1:50000.0 6=-1:0.0";
    QTest::newRow("DM with an em dash")
        << with(3, QStringLiteral("PARAMETER_VALUE_3"), QStringLiteral(u"\u201418°47.5'")) << true
        << "1 6326 | 5=-1:500000.0 6=-1:0.0 0=2:18°47.500000'S 1=2:98°59.000000'E 2=2:45°0.000000' 3=2:45°0.000000' "
           "4=-1:1.00001";
    QTest::newRow("a name with colons keeps them")
        << with(1, QStringLiteral("Name"), QStringLiteral("Site: 12:30")) << true
        << "0 6326 | 0=0:13.50000000 1=0:101.50000000 4=-1:1.00002 5=-1:50000.0 6=-1:0.0";
    QTest::newRow("projection 1 with the codes of a TM row fills no parameter")
        << with(1, QStringLiteral("Projection"), QStringLiteral("1")) << true << "1 6326 |";
    QTest::newRow("a datum that is no number") << with(1, QStringLiteral("DATUM_CODE"), QString()) << true
                                               << "0 none | 0=0:13.50000000 1=0:101.50000000 4=-1:1.00002 "
                                                  "5=-1:50000.0 6=-1:0.0";

    QTest::newRow("a point record") << QStringList{QStringLiteral("Header:GeoProj"), QStringLiteral("PointName:P")}
                                    << false << "refused: ";
    QTest::newRow("no header") << record(1).mid(0, 26) << false << "refused: ";
    QTest::newRow("a missing key") << record(1).mid(1) << true << "refused: Name";
    QTest::newRow("a real code") << with(1, QStringLiteral("PARAMETER_CODE_2"), QStringLiteral("8802.0")) << true
                                 << "refused: PARAMETER_CODE_2";
    QTest::newRow("projection outside the box") << with(1, QStringLiteral("Projection"), QStringLiteral("3")) << true
                                                << "refused: projection 3";
    QTest::newRow("an angle in radians") << with(1, QStringLiteral("PARAMETER_UOM_1"), QStringLiteral("9101"))
                                         << true << "refused: 9101";
    QTest::newRow("an angle that does not read") << with(3, QStringLiteral("PARAMETER_VALUE_5"), QStringLiteral("abc"))
                                                 << true << "refused: azimuth";
    // An angle keeps the record's own value: more decimals than the record
    // decimals where it has them (rounded, the 5-decimal seconds moved an
    // oblique Mercator's points by 0.44 mm).
    QTest::newRow("DM minutes with 7 decimals")
        << with(3, QStringLiteral("PARAMETER_VALUE_3"), QStringLiteral("18°59.9999999'N")) << true
        << "1 6326 | 5=-1:500000.0 6=-1:0.0 0=2:18°59.9999999'N 1=2:98°59.000000'E 2=2:45°0.000000' "
           "3=2:45°0.000000' 4=-1:1.00001";
    QTest::newRow("DMS seconds with 5 decimals")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral("40°30'15.12345\"S")) << true
        << "2 6326 | 0=1:40°30'15.12345\"S 1=1:102°15'0.0000\"E 4=-1:1.00001 5=-1:200000.0 6=-1:100000.0";
    // Minutes that are 60 as a double carry into the degrees.
    QTest::newRow("DM minutes that read as 60")
        << with(3, QStringLiteral("PARAMETER_VALUE_3"), QStringLiteral("18°59.99999999999999999'N")) << true
        << "1 6326 | 5=-1:500000.0 6=-1:0.0 0=2:19°0.000000'N 1=2:98°59.000000'E 2=2:45°0.000000' 3=2:45°0.000000' "
           "4=-1:1.00001";
    // Minutes or seconds of 60 and more in a dropped record are refused,
    // as in a typed field (40 60 0 S was read as 41°S).
    QTest::newRow("DMS minutes of 60")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral("40°60'0\"S")) << true
        << "refused: The dropped LDP \"Korat LCC\" cannot be used: the latitude of origin 40°60'0\"S: minutes and "
           "seconds must be less than 60.";
    QTest::newRow("DM minutes of 60.5")
        << with(3, QStringLiteral("PARAMETER_VALUE_4"), QStringLiteral("98°60.5'E")) << true
        << "refused: the longitude of origin 98°60.5'E: minutes and seconds must be less than 60.";
    // A DM angle with a third number (98 30 30 was read as 98°30.30') and a
    // DMS angle with a fifth, refused as in a typed field.
    QTest::newRow("DM third number")
        << with(3, QStringLiteral("PARAMETER_VALUE_4"), QStringLiteral("98 30 30E")) << true
        << "refused: the longitude of origin 98 30 30E: a DM angle has degrees and decimal minutes only";
    QTest::newRow("DMS fifth number")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral("40 30 15.5 7 S")) << true
        << "refused: the latitude of origin 40 30 15.5 7 S: a DMS angle has degrees, minutes and seconds only";
    // A latitude of origin with a longitude's letter, and a longitude of
    // origin that names both hemispheres, refused as in a typed field (they
    // were read as south and west).
    QTest::newRow("DMS latitude of origin with W")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral("40 30 15 W")) << true
        << "refused: the latitude of origin 40 30 15 W: a latitude takes the letter N or S, a longitude E or W.";
    QTest::newRow("DM longitude of origin with W and E")
        << with(3, QStringLiteral("PARAMETER_VALUE_4"), QStringLiteral("W98 30.5E")) << true
        << "refused: the longitude of origin W98 30.5E names both hemispheres";
    // An azimuth has no hemisphere: a letter was read as a sign ("S 45 E"
    // is 135 degrees as a bearing, never -45).
    QTest::newRow("DM azimuth with a letter")
        << with(3, QStringLiteral("PARAMETER_VALUE_5"), QStringLiteral("S 45 0.5 E")) << true
        << "refused: the azimuth of initial line S 45 0.5 E takes no hemisphere letter: a minus alone turns the angle "
           "the other way.";
    // A latitude of 306 digits filled the field with a "nan" text.
    QTest::newRow("a latitude of 306 digits")
        << with(2, QStringLiteral("PARAMETER_VALUE_1"), QLatin1Char('1') + QString(305, QLatin1Char('0'))
                                                            + QStringLiteral("°0'0\"N"))
        << true << "refused: the latitude of origin";
    QTest::newRow("a field without a colon")
        << (QStringList(record(1)) << QStringLiteral("stray")) << true << "refused: stray";
}

void TestLDPStore::recordReading()
{
    QFETCH(QStringList, record);
    QFETCH(bool, isLDP);
    QFETCH(QString, expected);

    const LDPRecordReading r = readLDPRecord(record);
    QCOMPARE(r.isLDPRecord, isLDP);
    if (expected.startsWith(QLatin1String("refused: "))) {
        QVERIFY(!r.ldp);
        QVERIFY2(r.message.contains(expected.mid(9)), qPrintable(r.message));
        QCOMPARE(r.message.isEmpty(), !isLDP);
        return;
    }
    QVERIFY2(r.ldp, qPrintable(r.message));
    QStringList got{QString::number(static_cast<int>(r.ldp->type)),
                    r.ldp->datumCode ? QString::number(*r.ldp->datumCode) : QStringLiteral("none"),
                    QStringLiteral("|")};
    for (const LDPFieldValue& v : r.ldp->values)
        got << QStringLiteral("%1=%2:%3").arg(static_cast<int>(v.field)).arg(v.angleFormat).arg(v.text);
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestLDPStore::storedLDPReadsBackAndTransformsAsTheTools_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("format");
    QTest::newRow("TM in DMS") << 0 << 1;
    QTest::newRow("LCC in degrees") << 2 << 0;
    QTest::newRow("OM in DM") << 1 << 2;
}

void TestLDPStore::storedLDPReadsBackAndTransformsAsTheTools()
{
    QFETCH(int, type);
    QFETCH(int, format);
    const auto t = static_cast<LDPProjectionType>(type);
    const LDPFieldTexts& texts = type == 0 ? TM_DMS : type == 2 ? LCC_DD : OM_DM;
    QVERIFY(storeLDP(m_db, row(t, texts, format)).stored);

    // Dragged back from the browser, the record gives the typed values.
    const LDPRecordReading r = readLDPRecord(writeLDPRecord(storedValues(m_db, 1)).split(RECORD_SEPARATOR));
    QVERIFY2(r.ldp, qPrintable(r.message));
    QCOMPARE(r.ldp->type, t);
    QCOMPARE(r.ldp->datumCode, std::optional<qint64>(6240));
    QCOMPARE(r.ldp->values.size(), ldpParameterCount(t));

    // The tools' set of the stored LDP and the set of the typed definition
    // put a point of Indian 1975 at the same grid position, and back.
    ProjectionParameters typed;
    if (t == LDPProjectionType::ObliqueMercator)
        typed = ProjectionParameters({13.5, 101.5, 30.0, -30.0, 1.00002, 50000.0, 10000.0});
    else if (t == LDPProjectionType::TransverseMercator)
        typed = ProjectionParameters({13.5, 101.5, 1.00002, 50000.0, 0.0});
    else
        typed = ProjectionParameters({15.0, 102.25, 1.00001, 200000.0, 100000.0});
    const ProjectionSet fromDefinition = ldpDefinitionSet(m_catalogue, 6240, t, typed);
    const ProjectionSet stored =
        buildProjectionSet(m_catalogue, m_db, SystemChoice{CrsGroup::LDP, QVariant(6240), QVariant(1)});
    const ProjectionSet wgs84 = wgs84GeographicSet();
    const PlanePoint2D a = transformBetweenSets(wgs84, SetCoordinates::Geographic, fromDefinition, SetCoordinates::Grid,
                                                101.8, 13.75);
    const PlanePoint2D b =
        transformBetweenSets(wgs84, SetCoordinates::Geographic, stored, SetCoordinates::Grid, 101.8, 13.75);
    QVERIFY2(std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6,
             qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(a.x, 0, 'f', 6).arg(a.y, 0, 'f', 6).arg(b.x, 0, 'f', 6).arg(b.y, 0, 'f', 6)));
}

void TestLDPStore::variantARecordComesInAsVariantB_data()
{
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<QString>("falseEasting"); // the stored variant A value
    QTest::addColumn<QString>("easting");      // Ec and Nc shown; empty: refused
    QTest::addColumn<QString>("northing");
    QTest::addColumn<double>("e");             // 18.9N 99.1E on the stored variant A
    QTest::addColumn<double>("n");
    // The fixture's 9812 row (FE 500000, FN 0, centre 18°47.5'N 98°59'E,
    // azimuth and skew 45°, k 1.00001). E="+a=.. +b=.." of the datum,
    // A="+proj=omerc +lat_0=18.791666666666667 +lonc=98.983333333333333
    //    +alpha=45 +gamma=45 +k=1.00001 +x_0=500000 +y_0=0 +no_uoff $E":
    // echo "98.983333333333333 18.791666666666667" | cs2cs -f %.9f +proj=longlat $E +to $A
    // echo "99.1 18.9" | cs2cs -f %.9f +proj=longlat $E +to $A
    QTest::newRow("WGS 84") << qint64(6326) << "500000.0" << "2512104.50399" << "2012104.50399" << 2524396.020268296
                            << 2024100.104745090;
    // The shift is that of the ellipsoid the window shows the LDP on.
    QTest::newRow("Indian 1975") << qint64(6240) << "500000.0" << "2511923.19924" << "2011923.19924"
                                 << 2524213.020456371 << 2023917.757554361;
    QTest::newRow("a false easting that is no number") << qint64(6326) << "abc" << "" << "" << 0.0 << 0.0;
}

void TestLDPStore::variantARecordComesInAsVariantB()
{
    QFETCH(qint64, datum);
    QFETCH(QString, falseEasting);
    QFETCH(QString, easting);
    QFETCH(QString, northing);
    QFETCH(double, e);
    QFETCH(double, n);
    const QString file = qmtest::makeLdpDatabase(m_dir->filePath(QStringLiteral("fixture")));
    QStringList record = writeLDPRecord(storedValues(file, qmtest::LDP_OM_ID)).split(RECORD_SEPARATOR);
    record.replaceInStrings(QStringLiteral("PARAMETER_VALUE_1:500000.0"),
                              QStringLiteral("PARAMETER_VALUE_1:") + falseEasting);
    const LDPRecordReading a = readLDPRecord(record);
    QVERIFY2(a.ldp, qPrintable(a.message));
    QCOMPARE(a.ldp->method, 9812);

    const LDPRecordReading b = withHotineVariantB(a, m_catalogue, datum);
    QVERIFY(b.isLDPRecord);
    if (easting.isEmpty()) {
        QVERIFY(!b.ldp);
        QVERIFY2(b.message.contains(QStringLiteral("variant A")), qPrintable(b.message));
        return;
    }
    QVERIFY2(b.ldp, qPrintable(b.message));
    QCOMPARE(b.ldp->method, 9815);
    QStringList got;
    for (const LDPFieldValue& v : b.ldp->values)
        got << QStringLiteral("%1=%2").arg(static_cast<int>(v.field)).arg(v.text);
    QCOMPARE(got.join(QLatin1Char(' ')), QStringLiteral("5=%1 6=%2 0=18°47.500000'N 1=98°59.000000'E 2=45°0.000000' "
                                                        "3=45°0.000000' 4=1.00001")
                                             .arg(easting, northing));

    // The variant B shown and the stored variant A put a point at the same
    // grid position, that of PROJ's variant A.
    const ProjectionParameters shown({18.0 + 47.5 / 60.0, 98.0 + 59.0 / 60.0, 45.0, 45.0, 1.00001, easting.toDouble(),
                                      northing.toDouble()});
    const ProjectionSet fromShown = ldpDefinitionSet(m_catalogue, datum, LDPProjectionType::ObliqueMercator, shown);
    const ProjectionSet stored = buildProjectionSet(m_catalogue, file, SystemChoice{CrsGroup::LDP, datum, qmtest::LDP_OM_ID});
    for (const ProjectionSet* set : {&fromShown, &stored}) {
        const PlanePoint2D p = transformBetweenSets(fromShown, SetCoordinates::Geographic, *set, SetCoordinates::Grid,
                                                    99.1, 18.9);
        // Ec and Nc carry 5 decimals, as a definition writes them.
        QVERIFY2(std::abs(p.x - e) < 1e-5 && std::abs(p.y - n) < 1e-5,
                 qPrintable(QStringLiteral("%1 %2").arg(p.x, 0, 'f', 6).arg(p.y, 0, 'f', 6)));
    }

    // Any other record comes in as it was read.
    const LDPRecordReading tm =
        readLDPRecord(writeLDPRecord(storedValues(file, qmtest::LDP_TM_ID)).split(RECORD_SEPARATOR));
    const LDPRecordReading same = withHotineVariantB(tm, m_catalogue, datum);
    QVERIFY(same.ldp);
    QCOMPARE(same.ldp->method, 9807);
    QCOMPARE(same.ldp->values.size(), tm.ldp->values.size());
    QCOMPARE(same.ldp->values.first().text, tm.ldp->values.first().text);
}

QTEST_GUILESS_MAIN(TestLDPStore)
#include "tst_ldpstore.moc"
