// The points database that the build installs: its tables, lookup rows and
// catalogue names, and the rule that an existing file (the user's points)
// is never replaced.

#include "pointsdb_fixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Checks the points database from two sides. The lookup and catalogue tests only query the
// installed file, whose path initTestCase stores along with the catalogue's. The other two tests
// run the creation script through runCreate against targets in temporary directories, so the
// installed file is not written to. Those two need the cmake and sqlite3 programs and are skipped
// when either is not found.
class TestPointsDbFile : public QObject {
    Q_OBJECT
private:
    QString m_installed;
    QString m_catalogue;
    QString m_cmake;
    QString m_sqlite3;

    // Runs the creation script as the build does; returns its exit code.
    int runCreate(const QString& target, const QString& catalogue)
    {
        const QString dir = qmtest::sourceDir() + QStringLiteral("/resources/pointsdb");
        QProcess p;
        // The arguments go to cmake as a list with no shell between, so the blanks in "points
        // database" and in a target path need no quoting. The -D definitions have to stand before
        // -P, or the script would not see them.
        p.start(m_cmake, {QStringLiteral("-DSQLITE3=") + m_sqlite3, QStringLiteral("-DSCHEMA=") + dir + QStringLiteral("/schema.sql"),
                          QStringLiteral("-DFILL=") + dir + QStringLiteral("/fill_from_catalogue.sql"),
                          QStringLiteral("-DCATALOGUE=") + catalogue, QStringLiteral("-DTARGET=") + target,
                          QStringLiteral("-DLABEL=points database"), QStringLiteral("-P"),
                          qmtest::sourceDir() + QStringLiteral("/resources/createdb.cmake")});
        // False after two minutes, and also when cmake could not be started. Both give -1, which
        // no caller takes for success.
        if (!p.waitForFinished(120000))
            return -1;
        // The exit code means nothing after a crash, so a crash gives -1 too.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        m_installed = qmtest::resourcesDir() + QStringLiteral("/database/mycoordinatesdb.s3db");
        m_catalogue = qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
        m_cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        m_sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        // A failure here ends the run before any test, so the tests can rely on both files being
        // present.
        QVERIFY(QFile::exists(m_installed));
        QVERIFY(QFile::exists(m_catalogue));
    }

    void installedLookups_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The inner SELECT sorts the rows before they are joined, as the whole list is compared as
        // one text: a missing, added or changed ID fails the row.
        QTest::newRow("vertical references") << "SELECT group_concat(ID) FROM (SELECT ID FROM verticalref ORDER BY ID)" << "-1,0,1";
        // Groups from 2 upwards are left out, so further ones do not disturb the result.
        QTest::newRow("point groups 0 and 1") << "SELECT group_concat(ID) FROM (SELECT ID FROM pointgroup WHERE ID < 2 ORDER BY ID)" << "0,1";
        QTest::newRow("angle formats") << "SELECT group_concat(ID) FROM (SELECT ID FROM angleformat ORDER BY ID)" << "-1,0,1,2";
        // Leaves out the row with ID -1, so the three names stand for formats 0, 1 and 2 in that
        // order.
        QTest::newRow("angle format names")
            << "SELECT group_concat(Name, '|') FROM (SELECT Name FROM angleformat WHERE ID >= 0 ORDER BY ID)"
            << "Degree|DD°MM'SS.SSSS\"|DD°MM.MMMM'";
        QTest::newRow("wgs 84") << "SELECT COORD_REF_SYS_NAME FROM gcs WHERE COORD_REF_SYS_CODE = 4326" << "WGS 84";
        QTest::newRow("utm 47N") << "SELECT COORD_REF_SYS_NAME FROM pcs WHERE COORD_REF_SYS_CODE = 32647" << "WGS 84 / UTM zone 47N";
        QTest::newRow("utm 33S") << "SELECT COORD_REF_SYS_NAME FROM pcs WHERE COORD_REF_SYS_CODE = 32733" << "WGS 84 / UTM zone 33S";
        QTest::newRow("wgs 84 datum") << "SELECT datum_name FROM datum WHERE datum_code = 6326" << "World Geodetic System 1984 ensemble";
        QTest::newRow("own datum codes") << "SELECT count(*) FROM datum WHERE datum_code IN (100000, 100001)" << "2";
        // The order of the columns counts here as well as their names.
        QTest::newRow("points table columns")
            << "SELECT group_concat(name) FROM pragma_table_info('geoprojcoors')"
            << "PointID,PointName,Y,X,Height,VertRef,PointGroup,CRS,DatumCode,AngleFormat,DateTime";
    }

    void installedLookups()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // Every result is compared as text, so a count of two rows has to match "2".
        QCOMPARE(qmtest::queryValue(m_installed, sql).toString(), expected);
    }

    void copiesHoldTheWholeCatalogue_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("pcs") << "pcs";
        QTest::newRow("gcs") << "gcs";
        QTest::newRow("datum") << "datum";
    }

    void copiesHoldTheWholeCatalogue()
    {
        QFETCH(QString, table);
        const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        const qlonglong n = qmtest::queryValue(m_catalogue, count).toLongLong();
        // Without this, two empty tables or two failed queries would agree as 0 and 0.
        QVERIFY(n > 100);
        QCOMPARE(qmtest::queryValue(m_installed, count).toLongLong(), n);
    }

    void createsOnlyWhenMissing()
    {
        if (m_cmake.isEmpty() || m_sqlite3.isEmpty())
            QSKIP("cmake or sqlite3 not found");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder "db dir" does not exist yet, so the script has to create it and cope with the
        // blank in its name.
        const QString target = dir.filePath(QStringLiteral("db dir/mycoordinatesdb.s3db"));
        QCOMPARE(runCreate(target, m_catalogue), 0);
        QVERIFY(QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".tmp")));
        QCOMPARE(qmtest::queryValue(target, QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 0);

        // A stored point survives the next build.
        QVERIFY(qmtest::execSql(target, QStringLiteral(
            "INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
            "VALUES ('KEEP', '1', '2', '', -1, 0, 4326, 6326, 0, '2024-05-01 15:00:00')")).isEmpty());
        // With the target present the script must still report success, or every later build would
        // fail.
        QCOMPARE(runCreate(target, m_catalogue), 0);
        // The table was empty before the insert, so KEEP is its only row and the query needs no
        // WHERE.
        QCOMPARE(qmtest::queryValue(target, QStringLiteral("SELECT PointName FROM geoprojcoors")).toString(), QStringLiteral("KEEP"));
    }

    void noFileWithoutCatalogue()
    {
        if (m_cmake.isEmpty() || m_sqlite3.isEmpty())
            QSKIP("cmake or sqlite3 not found");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("mycoordinatesdb.s3db"));
        QVERIFY(runCreate(target, dir.filePath(QStringLiteral("missing.db"))) != 0);
        // The next run also depends on this: a target left here would lead it past the creation
        // that it is meant to test.
        QVERIFY(!QFile::exists(target));
        // A catalogue that is no database: the half-built file is removed.
        const QString junk = dir.filePath(QStringLiteral("junk.db"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
        // Closing writes the buffered bytes out, so the script's process finds all 2048 of them.
        f.close();
        QVERIFY(runCreate(target, junk) != 0);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".tmp")));
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestPointsDbFile)
#include "tst_pointsdbfile.moc"
