// Storing a point: the row as written, the time text, and every failure
// reported (a point the user asked to store is never lost silently).

#include "diskfull.h"
#include "pointrecord.h"
#include "core/stores/pointsstore.h"
#include "../databases/pointsdb_fixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

// Collects what is written to standard output while it lives.
class StdoutCapture {
public:
    explicit StdoutCapture(const QString& file) : m_file(file)
    {
        std::fflush(stdout);
        m_saved = dup(fileno(stdout));
        FILE* f = std::fopen(QFile::encodeName(file).constData(), "w");
        dup2(fileno(f), fileno(stdout));
        std::fclose(f);
    }
    QString finish()
    {
        std::fflush(stdout);
        dup2(m_saved, fileno(stdout));
        close(m_saved);
        return qmtest::readText(m_file);
    }

private:
    QString m_file;
    int m_saved = -1;
};

qm::GeoProjRecord geographicPoint()
{
    return qmtest::pointRecord(QStringLiteral("BM 12"), QStringLiteral("13°45'12.50000\"N"),
                               QStringLiteral("100°30'06.48000\"E"), 0, 4326, 6326, 1);
}

system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s, int micros)
{
    const QDateTime t(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    return system_clock::time_point(seconds(t.toSecsSinceEpoch())) + microseconds(micros);
}

} // namespace

class TestPointsStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_db;

    qlonglong pointCount() const
    {
        return qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM geoprojcoors")).toLongLong();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("database/mycoordinatesdb.s3db")));
        m_db = qmtest::makePointsDatabase(m_dir.path(), false);
        QVERIFY(!m_db.isEmpty());
    }

    void timestampText_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << 123456 << QStringLiteral("2024-05-01 14:03:07.123456");
        QTest::newRow("zero fraction left out") << 0 << QStringLiteral("2024-05-01 14:03:07");
        QTest::newRow("leading zeros kept") << 5 << QStringLiteral("2024-05-01 14:03:07.000005");
        QTest::newRow("trailing zeros kept") << 500000 << QStringLiteral("2024-05-01 14:03:07.500000");
    }

    void timestampText()
    {
        QFETCH(int, micros);
        QFETCH(QString, expected);
        QCOMPARE(qm::pointTimestampText(localTime(2024, 5, 1, 14, 3, 7, micros)), expected);
    }

    void storesTheRowAsGiven()
    {
        const qm::PointStoreResult r = qm::storePoint(m_db, geographicPoint(), localTime(2024, 5, 1, 14, 3, 7, 250));
        QVERIFY(r.stored);
        QVERIFY(r.message.isEmpty());
        const QString row = qmtest::queryValue(m_db, QStringLiteral(
            "SELECT PointName || '|' || Y || '|' || X || '|' || typeof(Height) || Height || '|' || VertRef || '|' "
            "|| PointGroup || '|' || CRS || '|' || DatumCode || '|' || AngleFormat || '|' || DateTime FROM geoprojcoors")).toString();
        QCOMPARE(row, QStringLiteral("BM 12|13°45'12.50000\"N|100°30'06.48000\"E|text|-1|0|4326|6326|1|2024-05-01 14:03:07.000250"));
        // The codes are numbers, so the browser's joins find their lookups.
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral(
            "SELECT typeof(VertRef)||typeof(PointGroup)||typeof(CRS)||typeof(DatumCode)||typeof(AngleFormat) FROM geoprojcoors")).toString(),
                 QStringLiteral("integerintegerintegerintegerinteger"));
    }

    void refusesASeparatorInTheName()
    {
        qm::GeoProjRecord p = geographicPoint();
        p.PointName = QStringLiteral("A@#$B");
        StdoutCapture out(m_dir.filePath(QStringLiteral("out.txt")));
        const qm::PointStoreResult r = qm::storePoint(m_db, p);
        QVERIFY(out.finish().isEmpty());
        QVERIFY(!r.stored);
        QCOMPARE(r.message, QStringLiteral("A point name cannot contain \"@#$\"."));
        QCOMPARE(pointCount(), 0);
    }

    void missingFileIsAFailureAndStaysMissing()
    {
        const QString missing = m_dir.filePath(QStringLiteral("nowhere/mycoordinatesdb.s3db"));
        const QString missing2 = m_dir.filePath(QStringLiteral("absent.s3db"));
        StdoutCapture out(m_dir.filePath(QStringLiteral("out.txt")));
        const qm::PointStoreResult r1 = qm::storePoint(missing, geographicPoint());
        const qm::PointStoreResult r2 = qm::storePoint(missing2, geographicPoint());
        const QString printed = out.finish();
        QVERIFY(!r1.stored);
        QVERIFY(!r2.stored);
        QVERIFY(!r2.message.isEmpty());
        QVERIFY(!QFile::exists(missing2));
        QCOMPARE(printed.count(QRegularExpression(QStringLiteral("^Error .+:$"), QRegularExpression::MultilineOption)), 2);
    }

    void failedInsertRollsBackAndIsReported()
    {
        QVERIFY(qmtest::execSql(m_db, QStringLiteral(
            "CREATE TRIGGER full BEFORE INSERT ON geoprojcoors BEGIN SELECT RAISE(ABORT, 'points table is full'); END;")).isEmpty());
        StdoutCapture out(m_dir.filePath(QStringLiteral("out.txt")));
        const qm::PointStoreResult r = qm::storePoint(m_db, geographicPoint());
        const QString printed = out.finish();
        QVERIFY(!r.stored);
        // The file is named with the database's reason (before, the reason
        // alone).
        QCOMPARE(r.message, QStringLiteral("The point could not be stored in the Geo Database.\n%1: points table is "
                                           "full").arg(m_db));
        QCOMPARE(printed, QStringLiteral("Error points table is full:\n"));
        QCOMPARE(pointCount(), 0);
        // Nothing is left locked or half open: the next insert works.
        QVERIFY(qmtest::execSql(m_db, QStringLiteral("DROP TRIGGER full;")).isEmpty());
        QVERIFY(qm::storePoint(m_db, geographicPoint()).stored);
        QCOMPARE(pointCount(), 1);
    }

    void lockedTwiceWaitsOnce()
    {
        // One program reads for 7 s, another writes for 3 s. The store's
        // BEGIN waits for the writer, its COMMIT for the reader: the two
        // waits share one allowance of 5 s, so the store gives up while the
        // reader still reads. Before, each had its own 5 s: the COMMIT
        // waited until 8 s, past the reader's end, and the store went
        // through after 7 s.
        const qmtest::OtherProgram reader(m_db, "BEGIN; SELECT count(*) FROM geoprojcoors;", {{7000, "COMMIT"}});
        const qmtest::OtherProgram writer(m_db, "BEGIN IMMEDIATE", {{3000, "COMMIT"}});
        QVERIFY(reader.locked && writer.locked);
        QElapsedTimer waited;
        waited.start();
        const qm::PointStoreResult r = qm::storePoint(m_db, geographicPoint());
        const qint64 ms = waited.elapsed();
        QVERIFY2(!r.stored, qPrintable(r.message));
        QVERIFY2(r.message.contains(QStringLiteral("database is locked")), qPrintable(r.message));
        // It waited (a loaded machine only makes the wait longer).
        QVERIFY2(ms >= 4500, qPrintable(QString::number(ms)));
        QCOMPARE(pointCount(), 0);
    }

    void folderThatCannotBeWrittenIsNamed_data()
    {
        QTest::addColumn<bool>("hotJournal");
        QTest::addColumn<QString>("database");
        QTest::newRow("no journal") << false << QStringLiteral("attempt to write a readonly database");
        // A program ended during a store left its journal: the next store
        // rolls it back and cannot delete it. Before, that said "disk I/O
        // error" alone.
        QTest::newRow("journal of a store cut short") << true << QStringLiteral("disk I/O error");
    }

    void folderThatCannotBeWrittenIsNamed()
    {
        // The file may be written, its folder may not: SQLite cannot make
        // its journal and calls the database read-only. Before, that was
        // all the user was told, of a file that is writable.
        QFETCH(bool, hotJournal);
        QFETCH(QString, database);
        const QString folder = QFileInfo(m_db).absolutePath();
        if (hotJournal) {
            QVERIFY(qmtest::execSql(m_db, QStringLiteral("INSERT INTO geoprojcoors (PointName) VALUES ('a'), ('b'), ('c');"))
                        .isEmpty());
            // Ended while its changes spill into the file: the journal stays.
            // It waits to be ended: one that closed on its own first would
            // roll back and delete its journal.
            const qmtest::OtherProgram cut(m_db, "PRAGMA cache_size = 1; BEGIN; UPDATE geoprojcoors SET PointName = "
                                                 "hex(randomblob(3000)); CREATE TABLE spill (x); INSERT INTO spill "
                                                 "VALUES (randomblob(100000));",
                                                 {{60000, "SELECT 1"}});
            QVERIFY(cut.locked);
        }
        const QString journal = m_db + QStringLiteral("-journal");
        QCOMPARE(QFileInfo::exists(journal), hotJournal);
        if (hotJournal)
            QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0666) == 0);
        const qint64 before = pointCount();
        QVERIFY(qmtest::writableFileInClosedFolder(m_dir.path(), m_db));
        const std::optional<QString> message = qmtest::asOtherUser([&] {
            const qm::PointStoreResult r = qm::storePoint(m_db, geographicPoint());
            return r.stored ? QStringLiteral("stored") : r.message;
        });
        if (!message)
            QSKIP("another user's program needs the test to run as root");
        QCOMPARE(*message, QStringLiteral("The point could not be stored in the Geo Database.\n%1: %2: the folder %3 "
                                          "cannot be written, and a store writes its journal file there; make the "
                                          "folder writable.")
                               .arg(m_db, database, folder));
        QCOMPARE(pointCount(), before);
    }

    void damagedDatabaseStoresNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("leaf");
        // Pages the insert never reads: a lookup table the browser joins,
        // and an early page of the points themselves (the new row goes into
        // the last one). Before, the store reported success and the browser
        // found nothing after the damaged page.
        QTest::newRow("lookup table") << QStringLiteral("verticalref") << 0;
        QTest::newRow("earlier page of the points") << QStringLiteral("geoprojcoors") << 1;
    }

    void damagedDatabaseStoresNothing()
    {
        QFETCH(QString, table);
        QFETCH(int, leaf);
        QVERIFY(qmtest::execSql(m_db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO geoprojcoors (PointName, Y, X, VertRef, PointGroup, CRS, DatumCode, AngleFormat) "
            "SELECT 'Stake ' || i || ' ' || hex(randomblob(20)), '13.75', '100.5', -1, 0, 4326, 6326, 0 FROM n;")).isEmpty());
        const QList<qlonglong> pages = qmtest::leafPages(m_db, table);
        QVERIFY(leaf < pages.size());
        QVERIFY(pages.at(leaf) != qmtest::leafPages(m_db, QStringLiteral("geoprojcoors")).last());
        QVERIFY(qmtest::overwritePage(m_db, pages.at(leaf)));
        const auto before = qmtest::folderSnapshot(QFileInfo(m_db).absolutePath());

        StdoutCapture out(m_dir.filePath(QStringLiteral("out.txt")));
        const qm::PointStoreResult r = qm::storePoint(m_db, geographicPoint());
        const QString printed = out.finish();
        QVERIFY(!r.stored);
        QCOMPARE(r.message, QStringLiteral("The point was not stored: the database %1 is damaged "
                                           "(database disk image is malformed).").arg(m_db));
        QCOMPARE(printed, QStringLiteral("Error database disk image is malformed:\n"));
        QCOMPARE(qmtest::folderSnapshot(QFileInfo(m_db).absolutePath()), before);
    }

    void unusableFileStoresNothing_data()
    {
        QTest::addColumn<QString>("kind"); // of qmtest::makeUnusableDatabase
        QTest::addColumn<QString>("message"); // %1: the file
        // Before, the store said "unable to open database file", naming no
        // file.
        QTest::newRow("missing file") << "missing" << "The point was not stored: the database %1 does not exist.";
        // SQLite reads 0 bytes as a database without tables. Before, the
        // store said "no such table: geoprojcoors".
        QTest::newRow("empty file") << "empty"
                                    << "The point was not stored: the database %1 is damaged (the file holds no tables).";
        // A database of another program: before, "no such table:
        // geoprojcoors". One with the points table but without a lookup
        // table that the browser joins would keep rows the browser never
        // lists.
        QTest::newRow("another program's database")
            << "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('milk');"
            << "The point was not stored: %1 is not a points database (it holds no table geoprojcoors).";
        QTest::newRow("points table alone")
            << "CREATE TABLE geoprojcoors (PointID INTEGER PRIMARY KEY, PointName, Y, X, Height, VertRef, PointGroup, "
               "CRS, DatumCode, AngleFormat, DateTime);"
            << "The point was not stored: %1 is not a points database (it holds no table verticalref).";
        // Before, SQLite waited on the pipe for a writer; then the reason
        // came after "could not be stored in the Geo Database".
        QTest::newRow("named pipe") << "named pipe" << "The point was not stored: %1 is not a regular file.";
        QTest::newRow("folder") << "folder" << "The point was not stored: %1 is not a regular file.";
    }

    void unusableFileStoresNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString file = m_dir.filePath(QStringLiteral("%1/mycoordinatesdb.s3db").arg(QTest::currentDataTag()));
        QVERIFY(qmtest::makeUnusableDatabase(file, kind));
        const auto before = qmtest::folderSnapshot(QFileInfo(file).absolutePath());
        qm::PointStoreResult r;
        {
            qmtest::HangGuard guard(QStringLiteral("a store into a ") + QTest::currentDataTag());
            StdoutCapture out(m_dir.filePath(QStringLiteral("out.txt")));
            r = qm::storePoint(file, geographicPoint());
            out.finish();
        }
        QVERIFY(!r.stored);
        QCOMPARE(r.message, message.arg(file));
        QCOMPARE(qmtest::folderSnapshot(QFileInfo(file).absolutePath()), before);
    }

    void notADatabase()
    {
        const QString junk = m_dir.filePath(QStringLiteral("junk.s3db"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        StdoutCapture out(m_dir.filePath(QStringLiteral("out.txt")));
        const qm::PointStoreResult r = qm::storePoint(junk, geographicPoint());
        out.finish();
        QVERIFY(!r.stored);
        QCOMPARE(r.message, QStringLiteral("The point was not stored: the database %1 is damaged "
                                           "(file is not a database).").arg(junk));
        QCOMPARE(QFileInfo(junk).size(), 4096);
    }
};

QTEST_GUILESS_MAIN(TestPointsStore)
#include "tst_pointsstore.moc"
