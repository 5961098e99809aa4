// The LDP database that the build installs: its table and column types, the
// rule that an existing file (the user's LDPs) is never replaced, how the
// column types store what the tools bind, and that the readers of the other
// tools list and read the stored LDPs.

#include "catalogue_fixtures.h"
#include "core/crs/catalogue.h"
#include "widgets/combofillers.h"
#include "core/crs/projdefs.h"
#include "core/crs/units.h"
#include "ldpdb_fixture.h"

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <proj.h>

using namespace qm;

// Two databases are under test: the installed file, which is only queried, and a fixture in m_dir
// with four stored LDPs, which the data-driven tests share. Tests that write make a database in a
// temporary folder of their own, so the shared rows stay as initTestCase() left them and the tests
// can run in any order.
class TestLdpDbFile : public QObject {
    Q_OBJECT
private:
    // Holds the fixture database and deletes it on destruction, so it has to live as long as
    // m_fixture is read.
    QTemporaryDir m_dir;
    QString m_installed;
    QString m_fixture;
    QString m_cmake;
    QString m_sqlite3;

    // Runs the creation script as the build does; returns its exit code.
    int runCreate(const QString& target)
    {
        // The arguments go to the process as a list without a shell, so a path with spaces stays
        // one argument and needs no quoting. CMake wants the -D definitions before -P, or the
        // script would not see them.
        QProcess p;
        p.start(m_cmake, {QStringLiteral("-DSQLITE3=") + m_sqlite3,
                          QStringLiteral("-DSCHEMA=") + qmtest::sourceDir() + QStringLiteral("/resources/ldpdb/schema.sql"),
                          QStringLiteral("-DTARGET=") + target, QStringLiteral("-DLABEL=LDP database"),
                          QStringLiteral("-P"), qmtest::sourceDir() + QStringLiteral("/resources/createdb.cmake")});
        // False means that the process did not start or was still running after two minutes. Both
        // give -1, which no caller takes for success.
        if (!p.waitForFinished(120000))
            return -1;
        // The exit code has a meaning only after a normal exit, so a crash is also turned into -1.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Gives the storage class of the value itself, not the declared type of the column; in SQLite
    // the two can differ from row to row. A column name cannot be bound as a parameter, so it is
    // put into the SQL text.
    QString typeOf(const QString& column, qlonglong id)
    {
        return qmtest::queryValue(m_fixture, QStringLiteral("SELECT typeof(%1) FROM lowdistortionprojection WHERE ID = %2")
                                                 .arg(column)
                                                 .arg(id))
            .toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_installed = qmtest::resourcesDir() + QStringLiteral("/database/myldpdb.s3db");
        m_fixture = qmtest::makeLdpDatabase(m_dir.path());
        QVERIFY(!m_fixture.isEmpty());
        // An empty path means that the tool is not installed. That is no failure here, because
        // only createsOnlyWhenMissing() runs the tools, and it skips itself.
        m_cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        m_sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY(QFile::exists(m_installed));
    }

    void installedTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The names and the types are two parallel lists and must be extended together, in the
        // same order.
        QString columns = QStringLiteral("ID,Name,Description,PROJECTION,DATUM_CODE,COORD_OP_METHOD_CODE");
        QString types = QStringLiteral("INTEGER,TEXT,TEXT,INTEGER,INTEGER,INTEGER");
        // Each turn adds one slot of code, value and unit. Counted from 0, slot n starts at column
        // 6 + 3(n - 1), so slot 7 takes columns 24 to 26 and DateTime is column 27 of 28.
        for (int n = 1; n <= 7; ++n) {
            columns += QStringLiteral(",PARAMETER_CODE_%1,PARAMETER_VALUE_%1,PARAMETER_UOM_%1").arg(n);
            types += QStringLiteral(",INTEGER,REAL,INTEGER");
        }
        columns += QStringLiteral(",DateTime");
        types += QStringLiteral(",TEXT");
        QTest::newRow("columns in browse order")
            << "SELECT group_concat(name) FROM pragma_table_info('lowdistortionprojection')" << columns;
        QTest::newRow("declared types") << "SELECT group_concat(type) FROM pragma_table_info('lowdistortionprojection')"
                                        << types;
        // The pk field is the position of a column within the primary key, counted from 1, and 0
        // for a column outside it.
        QTest::newRow("ID is the key") << "SELECT pk FROM pragma_table_info('lowdistortionprojection') WHERE name = 'ID'"
                                       << "1";
        // The table information does not tell AUTOINCREMENT, so the stored CREATE text is searched
        // for it. deletedIdIsNotReused() tests the effect.
        QTest::newRow("IDs never come back")
            << "SELECT count(*) FROM sqlite_master WHERE name = 'lowdistortionprojection' AND sql LIKE '%AUTOINCREMENT%'"
            << "1";
        // SQLite keeps a table of its own, sqlite_sequence, for AUTOINCREMENT; the name filter
        // leaves it out of the count.
        QTest::newRow("one table") << "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                                   << "lowdistortionprojection";
    }

    void installedTable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(qmtest::queryValue(m_installed, sql).toString(), expected);
    }

    void createsOnlyWhenMissing()
    {
        if (m_cmake.isEmpty() || m_sqlite3.isEmpty())
            QSKIP("cmake or sqlite3 not found");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder does not exist yet and has a space in its name. A successful run therefore
        // shows that the script makes the folder and passes the path on in one piece.
        const QString target = dir.filePath(QStringLiteral("db dir/myldpdb.s3db"));
        QCOMPARE(runCreate(target), 0);
        QVERIFY(QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".tmp")));
        QCOMPARE(qmtest::queryValue(target, QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt(), 0);

        // A stored LDP survives the next build.
        QVERIFY(qmtest::execSql(target, qmtest::ldpFixtureRowsSql()).isEmpty());
        // The second run finds the file in place and must still report success. The four names, in
        // their old order, then show that it left the rows alone.
        QCOMPARE(runCreate(target), 0);
        QCOMPARE(qmtest::queryValue(target, QStringLiteral("SELECT group_concat(Name, '|') FROM lowdistortionprojection")).toString(),
                 QStringLiteral("Bangkok TM|Korat LCC|Chiang Mai OM|Phuket TM"));
    }

    // What the column types make of values bound as the typed texts.
    void storedKinds_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        // A column declared INTEGER turns a text that reads as a whole number into an integer, so
        // the text 2 is stored as the number 2.
        QTest::newRow("projection code") << qmtest::LDP_LCC_ID << "PROJECTION" << "integer" << "2";
        QTest::newRow("method code") << qmtest::LDP_OM_ID << "COORD_OP_METHOD_CODE" << "integer" << "9812";
        QTest::newRow("parameter code") << qmtest::LDP_TM_ID << "PARAMETER_CODE_3" << "integer" << "8805";
        QTest::newRow("unit code") << qmtest::LDP_LCC_ID << "PARAMETER_UOM_1" << "integer" << "10001";
        QTest::newRow("decimal degrees") << qmtest::LDP_TM_ID << "PARAMETER_VALUE_1" << "real" << "13.5";
        // REAL affinity stores 50000 as a floating-point value, and the cast to text then shows it
        // as 50000.0. The records that the browser drags out carry the same ".0".
        QTest::newRow("whole false easting is a real") << qmtest::LDP_TM_ID << "PARAMETER_VALUE_4" << "real" << "50000.0";
        // A text that is not a well-formed number passes through REAL affinity unchanged, so one
        // column can hold decimal degrees in one row and an angle text in another.
        QTest::newRow("DMS text kept") << qmtest::LDP_LCC_ID << "PARAMETER_VALUE_1" << "text" << "15°00'00.00000\"N";
        QTest::newRow("DM text kept") << qmtest::LDP_OM_ID << "PARAMETER_VALUE_3" << "text" << "18°47.50000'N";
        // A NULL also arrives as an empty string after the cast. Only the storage class tells an
        // empty slot from the empty description below, which is a real text of length 0.
        QTest::newRow("empty slot 6") << qmtest::LDP_TM_ID << "PARAMETER_CODE_6" << "null" << "";
        QTest::newRow("empty slot 7 unit") << qmtest::LDP_LCC_ID << "PARAMETER_UOM_7" << "null" << "";
        QTest::newRow("empty description is text") << qmtest::LDP_LCC_ID << "Description" << "text" << "";
    }

    void storedKinds()
    {
        QFETCH(qlonglong, id);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, value);
        // The type is compared apart from the value because the cast in the next query makes a
        // text of everything: the integer 2 and the text '2' would look alike there.
        QCOMPARE(typeOf(column, id), type);
        QCOMPARE(qmtest::queryValue(m_fixture, QStringLiteral("SELECT CAST(%1 AS TEXT) FROM lowdistortionprojection WHERE ID = %2")
                                                   .arg(column)
                                                   .arg(id))
                     .toString(),
                 value);
    }

    // Row 4 has the highest ID. A plain INTEGER PRIMARY KEY would give the new row the highest
    // remaining ID plus one, which is 4 again; with AUTOINCREMENT it gets 5, so an ID noted
    // elsewhere cannot come to mean another LDP.
    void deletedIdIsNotReused()
    {
        QTemporaryDir dir;
        const QString file = qmtest::makeLdpDatabase(dir.path());
        QVERIFY(!file.isEmpty());
        QVERIFY(qmtest::execSql(file, QStringLiteral("DELETE FROM lowdistortionprojection WHERE ID = 4;"
                                                     "INSERT INTO lowdistortionprojection (Name) VALUES ('new');"))
                    .isEmpty());
        QCOMPARE(qmtest::queryValue(file, QStringLiteral("SELECT ID FROM lowdistortionprojection WHERE Name = 'new'")).toLongLong(),
                 5);
    }

    // The tools' system combos list the stored LDPs of the chosen datum.
    void comboListsLdpGroup_data()
    {
        QTest::addColumn<qlonglong>("datum");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qlonglong>>("ids");
        // Names and IDs are parallel lists in the order in which the combo must show them. The
        // three rows split the fixture by datum: three LDPs, one, and none.
        QTest::newRow("WGS 84") << qlonglong(6326) << QStringList{"Bangkok TM", "Korat LCC", "Chiang Mai OM"}
                                << QList<qlonglong>{1, 2, 3};
        QTest::newRow("Indian 1975") << qlonglong(6240) << QStringList{"Phuket TM"} << QList<qlonglong>{4};
        QTest::newRow("datum without LDPs") << qlonglong(6267) << QStringList{} << QList<qlonglong>{};
    }

    void comboListsLdpGroup()
    {
        QFETCH(qlonglong, datum);
        QFETCH(QStringList, names);
        QFETCH(QList<qlonglong>, ids);
        const QString catalogue = qmtest::builtCatalogue();
        QComboBox datumCombo;
        setItemComboBoxDatum(catalogue, &datumCombo);
        // findData() gives -1 for a datum that the catalogue does not list, which would leave the
        // combo without a choice; the next check catches that before the filler runs.
        datumCombo.setCurrentIndex(datumCombo.findData(datum));
        QVERIFY(datumCombo.currentIndex() >= 0);
        QComboBox group;
        group.addItem(QStringLiteral("Geographic"), QStringLiteral("gcs"));
        group.addItem(QStringLiteral("Projected"), QStringLiteral("pcs"));
        group.addItem(QStringLiteral("LDP"), QStringLiteral("ldp"));
        group.setCurrentIndex(2);
        QComboBox system;
        // An item left from an earlier fill. It has to be gone afterwards, even for the datum
        // without LDPs, where nothing takes its place.
        system.addItem(QStringLiteral("stale"));
        {
            qmtest::StdoutCapture out; // the filler lists the IDs it finds
            setItemComboBoxSystemFromDatumGroupEx(catalogue, m_fixture, &datumCombo, &system, &group);
            QCOMPARE(qmtest::errorLines(out.lines()), 0);
        }
        QStringList shownNames;
        QList<qlonglong> shownIds;
        for (int i = 0; i < system.count(); ++i) {
            shownNames.append(system.itemText(i));
            shownIds.append(system.itemData(i, Qt::UserRole).toLongLong());
        }
        QCOMPARE(shownNames, names);
        QCOMPARE(shownIds, ids);
    }

    // The readers behind the transformation, scale-factor and area tools.
    void readersTakeStoredLdps_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<qlonglong>("method");
        QTest::addColumn<QList<double>>("params");
        // The values are in slot order and already in target units. TM and LCC use five slots and
        // the Hotine row all seven, where easting and northing come first. For the LCC row,
        // 102°15' gives 102 + 15/60 = 102.25.
        QTest::newRow("TM, decimal degrees") << qmtest::LDP_TM_ID << qlonglong(9807)
                                             << QList<double>{13.5, 101.5, 1.00002, 50000, 0};
        QTest::newRow("LCC, DMS texts") << qmtest::LDP_LCC_ID << qlonglong(9801)
                                        << QList<double>{15.0, 102.25, 1.00001, 200000, 100000};
        // 18 + 47.5/60 and 98 + 59/60.
        QTest::newRow("Hotine, DM texts") << qmtest::LDP_OM_ID << qlonglong(9812)
                                          << QList<double>{500000, 0, 18.791666666666668, 98.98333333333333, 45, 45, 1.00001};
    }

    void readersTakeStoredLdps()
    {
        QFETCH(qlonglong, id);
        QFETCH(qlonglong, method);
        QFETCH(QList<double>, params);
        const QString catalogue = qmtest::builtCatalogue();
        // The empty unit codes of slots 6 and 7 are reported on standard
        // output as they are looked up.
        qmtest::StdoutCapture out;
        // The comparison with a filled optional fails both when no method is found and when a
        // different one is.
        QCOMPARE(queryLDPCoordOptMethod(m_fixture, id), std::optional<qint64>(method));
        // The first call reads the row with its units, the second converts the values, so angle
        // texts come out as decimal degrees.
        const ProjectionParameters p = correctUOM2Target(queryLDPParams(catalogue, m_fixture, id));
        // The sizes must agree before the loop reads p by index; this also shows that the empty
        // slots 6 and 7 add no parameters.
        QCOMPARE(p.size(), params.size());
        for (int i = 0; i < params.size(); ++i)
            QVERIFY2(std::abs(p.number(i) - params.at(i)) < 1e-12, qPrintable(QString::number(i)));
        // A grid is built from each stored row: a PROJ system, or the oblique
        // Mercator's closed form.
        const LDPProjectionSet set = createProj4sLDPs(catalogue, m_fixture, 6326, id);
        QVERIFY(set.ldp.get() || set.closedForm);
    }

    // The natural origin of a stored TM or LCC row projects onto its false
    // easting and northing.
    void naturalOriginOnFalseOrigin_data()
    {
        // The test needs a PROJ definition, so it has rows for TM and LCC; an oblique Mercator set
        // can carry a closed form instead.
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("easting");
        QTest::addColumn<double>("northing");
        QTest::newRow("TM") << qmtest::LDP_TM_ID << 13.5 << 101.5 << 50000.0 << 0.0;
        QTest::newRow("LCC") << qmtest::LDP_LCC_ID << 15.0 << 102.25 << 200000.0 << 100000.0;
    }

    void naturalOriginOnFalseOrigin()
    {
        QFETCH(qlonglong, id);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, easting);
        QFETCH(double, northing);
        qmtest::StdoutCapture out;
        const LDPProjectionSet set = createProj4sLDPs(qmtest::builtCatalogue(), m_fixture, 6326, id);
        QString definition = set.ldp.definition();
        // With +type=crs PROJ would create a coordinate reference system, which proj_trans()
        // cannot apply. Without it the same text describes the projection as an operation.
        definition.remove(QStringLiteral(" +type=crs"));
        PJ* op = proj_create(PJ_DEFAULT_CTX, definition.toUtf8().constData());
        QVERIFY(op);
        // PROJ takes longitude before latitude here, both in radians; the test data lists them the
        // other way round and in degrees.
        const PJ_COORD xy = proj_trans(op, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
        // The result is a plain value that does not depend on op. Destroying op before the checks
        // means that a failing QVERIFY, which returns at once, does not leak it.
        proj_destroy(op);
        QVERIFY(std::abs(xy.xy.x - easting) < 1e-6);
        QVERIFY(std::abs(xy.xy.y - northing) < 1e-6);
    }
};

// QTEST_MAIN sets up the application object that the combo boxes need. The moc output is included
// after the class because a Q_OBJECT class defined in a source file needs its definition in view.
QTEST_MAIN(TestLdpDbFile)
#include "tst_ldpdbfile.moc"
