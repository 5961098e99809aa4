// The browse model and the table view over a fixture points database:
// joined rows and captions, edits (with the rule that a lookup column takes
// only codes or names of its lookup), point group 2, deletes, inserts from
// another connection while a browser is open, and the drag record.

#include "browser_fixture.h"
#include "diskfull.h"
#include "pointrecord.h"
#include "databases/geoprojcoorsdb.h"
#include "core/stores/pointsstore.h"
#include "pointsdb_fixture.h"
#include "widgets/extended.h"

#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Key under which Qt keeps the SQL connection of the tests. init adds it, the model is given this
// name rather than a handle, and cleanup removes it again, so the three places have to use the
// same string.
const char* const CONNECTION = "tst_geoprojcoorsmodel";

using RecordingView = qmtest::RecordingDragView<qm::GeoProjCoorsTableView>;

} // namespace

// Runs the browse model and its table view against a database file that is built anew for the test
// at hand. Qt Test calls init before and cleanup after a test function, and for a data-driven one
// it does so per data row, so a test may edit, delete or rename points without disturbing the
// next. Results are checked from two sides: through m_model, which shows joined captions, and
// through qmtest::queryValue on the file, which shows what was really stored. The later tests
// press and move the mouse on a recording view to see which record a drag carries.
class TestGeoProjCoorsModel : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so the tests share one directory; the database in it is
    // what init replaces.
    QTemporaryDir m_dir;
    QString m_db;
    // Owned here: created without a parent in init and deleted in cleanup, before its connection
    // goes.
    qm::MySqlModel* m_model = nullptr;

    // Finds a point by the name shown in column 1 and returns the first match, or -1 when the name
    // is not listed. Tests look rows up by name because the order of the query is not part of what
    // they check. After a rename the new name has to be passed, and a row number held from before
    // a refresh may point at another row.
    int rowOf(const QString& name) const
    {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->data(m_model->index(r, 1)).toString() == name)
                return r;
        }
        return -1;
    }
    // Reads the names in the model's own order; a caller comparing them with a fixed list has to
    // sort first.
    QStringList listedNames() const
    {
        QStringList names;
        for (int r = 0; r < m_model->rowCount(); ++r)
            names << m_model->data(m_model->index(r, 1)).toString();
        return names;
    }
    // Returns the storage class and the value in one string, such as "integer:0" or
    // "text:13.7563", so a code written as text fails a comparison even when its digits are right.
    // ifnull is needed because || with a NULL operand gives NULL; a NULL value reads "null:". Both
    // arguments are pasted into the SQL, so a name with an apostrophe would break the query.
    QString stored(const QString& column, const QString& name) const
    {
        return qmtest::queryValue(m_db, QStringLiteral("SELECT typeof(%1) || ':' || ifnull(%1, '') FROM geoprojcoors WHERE PointName = '%2'")
                                            .arg(column, name)).toString();
    }

private slots:
    void initTestCase()
    {
        qm::initWidgetResources();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // The path is spelled out because m_db is still empty on the first run. Nothing is there
        // to remove then, and the failed removal is of no account.
        QFile::remove(m_dir.filePath(QStringLiteral("database/mycoordinatesdb.s3db")));
        m_db = qmtest::makePointsDatabase(m_dir.path());
        QVERIFY(!m_db.isEmpty());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(CONNECTION));
        db.setDatabaseName(m_db);
        QVERIFY(db.open());
        m_model = new qm::MySqlModel(nullptr, QLatin1String(CONNECTION));
        // True means that point group 2 was inserted. It comes before the refresh so that the
        // first listing already finds the group's name for L1.
        QVERIFY(m_model->updateStructures());
        m_model->refresh();
    }

    void cleanup()
    {
        // The order matters: Qt expects the queries on a connection to be gone before
        // removeDatabase, so the model goes first. The handle used for closing is a temporary that
        // ends with its statement, and false keeps database() from opening the connection again.
        // When init fails early, m_model is still null and the delete does nothing.
        delete m_model;
        m_model = nullptr;
        QSqlDatabase::database(QLatin1String(CONNECTION), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(CONNECTION));
    }

    void emptyTableHasCaptions()
    {
        // With no rows left, the column count and captions can come only from the query and the
        // model's headers, not from data.
        QVERIFY(qmtest::execSql(m_db, QStringLiteral("DELETE FROM geoprojcoors")).isEmpty());
        m_model->refresh();
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->columnCount(), 15);
        // Captions start at column 1, so captions[c - 1] pairs "Point Name" with column 1 and
        // "Angle Format" with column 9. Column 0 holds the key.
        const QStringList captions{"Point Name", "Y", "X", "Height", "Vert Ref", "Point Group", "CRS", "Datum", "Angle Format"};
        for (int c = 1; c <= 9; ++c)
            QCOMPARE(m_model->headerData(c, Qt::Horizontal).toString(), captions[c - 1]);
        // "Name" stands at 5, 6 and 9, and a QSqlRecord looked up by name gives the first match,
        // so those columns have to be read by number. Columns 10 to 14 hold the ids behind the
        // captions of columns 5 to 9, in the same order: vr_id at 10 belongs to column 5, ang_id
        // at 14 to column 9.
        const QStringList names{"PointID", "PointName", "Y", "X", "Height", "Name", "Name", "CRSName", "datum_name",
                                "Name", "vr_id", "pg_id", "crs_id", "datum_code", "ang_id"};
        const QSqlRecord rec = m_model->record();
        for (int c = 0; c < 15; ++c)
            QCOMPARE(rec.fieldName(c), names[c]);
    }

    void listsJoinedRows()
    {
        // X1 (no vertical reference row) and N1 (no datum row) are not listed.
        QStringList names = listedNames();
        names.sort();
        // Six of the eight rows in the file; deleteRecord counts the eight.
        QCOMPARE(names, (QStringList{"C1", "D1", "L1", "P1", "S1", "U1"}));

        const auto cell = [&](const char* name, int column) {
            return m_model->data(m_model->index(rowOf(QLatin1String(name)), column)).toString();
        };
        // "None" is a caption of the lookup row with code -1, which is what P1 stores as its
        // vertical reference. A point without one still needs that lookup row to be listed.
        QCOMPARE(cell("P1", 5), QStringLiteral("None"));
        QCOMPARE(cell("P1", 6), QStringLiteral("Geographic Coordinate System"));
        QCOMPARE(cell("P1", 7), QStringLiteral("WGS 84"));
        QCOMPARE(cell("P1", 8), QStringLiteral("World Geodetic System 1984"));
        QCOMPARE(cell("P1", 9), QStringLiteral("Degree"));
        QCOMPARE(cell("U1", 7), QStringLiteral("WGS 84 / UTM zone 47N"));
        QCOMPARE(cell("U1", 9), QStringLiteral("None"));
        QCOMPARE(cell("L1", 6), QStringLiteral("Low Distortion Projection"));
        QCOMPARE(cell("L1", 5), QStringLiteral("Ellipsoidal Height"));
        // The CRS name comes from gcs for group 0, pcs for group 1 only.
        QCOMPARE(cell("L1", 7), QString());
        QCOMPARE(cell("C1", 7), QString());
        // The id column keeps the code even where the caption in column 7 is empty, so the CRS of
        // L1 is not lost to a reader of the row.
        QCOMPARE(cell("L1", 12), QStringLiteral("7"));

        const QModelIndex any = m_model->index(0, 3);
        QCOMPARE(m_model->data(any, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
        // An invalid variant leaves the background to the view, while the alignment above is set
        // by the model.
        QVERIFY(!m_model->data(any, Qt::BackgroundRole).isValid());
        // Compares the flag with the expected truth value, so a column that is wrongly editable
        // fails as well as one that is wrongly locked.
        for (int c = 0; c < 15; ++c)
            QCOMPARE(bool(m_model->flags(m_model->index(0, c)) & Qt::ItemIsEditable), c >= 1 && c <= 9);
    }

    void pointGroupTwoIsAddedOnce()
    {
        // init added it; the next runs fail quietly on the unique ID.
        QVERIFY(!m_model->updateStructures());
        QVERIFY(!m_model->updateStructures());
        // The two refused runs must leave one row, with its name intact. A false from
        // updateStructures is thus the ordinary result on a database that already has the group.
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM pointgroup WHERE ID = 2")).toInt(), 1);
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT Name FROM pointgroup WHERE ID = 2")).toString(),
                 QStringLiteral("Low Distortion Projection"));
    }

    // A data row names a point, a view column and the text entered, then whether setData takes it
    // and what stored() must return afterwards. Refused rows expect the fixture's old value, which
    // shows that nothing was written on the way to the refusal. How a coordinate is read depends
    // on the row: P1 holds degrees, D1 DMS text, U1 and L1 plane coordinates.
    void edits_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("tableColumn");
        QTest::addColumn<QString>("expected"); // typeof:value after the edit

        // Names, coordinates and heights are stored as text, so the digits stay as entered:
        // "665000.125" is not turned into a floating-point number and back.
        QTest::newRow("name") << "P1" << 1 << "P1 north" << true << "PointName" << "text:P1 north";
        QTest::newRow("y unchanged still written") << "P1" << 2 << "13.7563" << true << "Y" << "text:13.7563";
        QTest::newRow("x") << "U1" << 3 << "665000.125" << true << "X" << "text:665000.125";
        // An empty height means a point without one and is accepted as empty text, not NULL; an
        // empty northing is refused further down.
        QTest::newRow("height emptied is empty text") << "L1" << 4 << "" << true << "Height" << "text:";
        // Coordinates and heights read as the tools read the row's point.
        QTest::newRow("latitude abc") << "P1" << 2 << "abc" << false << "Y" << "text:13.7563";
        QTest::newRow("latitude beyond 90") << "P1" << 2 << "90.5" << false << "Y" << "text:13.7563";
        // The limit itself is a valid latitude, and the blanks are gone from the stored text, not
        // just skipped while checking.
        QTest::newRow("latitude -90 trimmed") << "P1" << 2 << " -90 " << true << "Y" << "text:-90";
        QTest::newRow("longitude beyond 180") << "P1" << 3 << "-180.25" << false << "X" << "text:100.5018";
        QTest::newRow("DMS text in a degree row") << "P1" << 3 << "100:30:00 E" << false << "X" << "text:100.5018";
        QTest::newRow("latitude nan") << "P1" << 2 << "nan" << false << "Y" << "text:13.7563";
        QTest::newRow("DMS latitude with colons") << "D1" << 2 << "13:46:00.5 N" << true << "Y" << "text:13:46:00.5 N";
        // A minus as documents write it reads as a minus (a degree text
        // with one was refused), and beyond 90 it is refused as such.
        QTest::newRow("latitude with a minus sign")
            << "P1" << 2 << QStringLiteral(u"\u221213.5") << true << "Y" << QStringLiteral(u"text:\u221213.5");
        QTest::newRow("latitude with an en dash beyond 90")
            << "P1" << 2 << QStringLiteral(u"\u201390.5") << false << "Y" << "text:13.7563";
        QTest::newRow("DMS longitude abc") << "D1" << 3 << "abc" << false << "X" << "text:100:30:06.48 E";
        // A letter of the other axis, or both hemispheres, is refused (they
        // were stored, and read as south and west).
        QTest::newRow("DMS latitude with W") << "D1" << 2 << "13:46:00.5 W" << false << "Y" << "text:13:45:12.5 N";
        QTest::newRow("DMS longitude with minus and E")
            << "D1" << 3 << "-100:30:06.48 E" << false << "X" << "text:100:30:06.48 E";
        // A hemisphere letter may stand in front as well as behind, and the text is stored in the
        // order entered.
        QTest::newRow("DMS latitude with a letter before") << "D1" << 2 << "S 13:46:00.5" << true << "Y"
                                                           << "text:S 13:46:00.5";
        QTest::newRow("northing abc") << "U1" << 2 << "abc" << false << "Y" << "text:1521000.000";
        QTest::newRow("northing empty") << "U1" << 2 << "" << false << "Y" << "text:1521000.000";
        QTest::newRow("ldp easting inf") << "L1" << 3 << "inf" << false << "X" << "text:2000.750";
        QTest::newRow("height with a unit") << "L1" << 4 << "12 m" << false << "Height" << "text:12.5";
        QTest::newRow("height trimmed") << "L1" << 4 << " 15.25 " << true << "Height" << "text:15.25";
        // Lookup columns take a code or a name, and both end as an integer code: "0" gives
        // integer:0 and "Orthometric Height" gives integer:1.
        QTest::newRow("vert ref code") << "P1" << 5 << "0" << true << "VertRef" << "integer:0";
        QTest::newRow("vert ref name") << "P1" << 5 << "Orthometric Height" << true << "VertRef" << "integer:1";
        // An editor left without a change hands back the caption it showed. That name has to
        // resolve to the code already stored, or closing an editor would count as a bad entry.
        QTest::newRow("vert ref unchanged name") << "L1" << 5 << "Ellipsoidal Height" << true << "VertRef" << "integer:0";
        QTest::newRow("vert ref unknown code") << "P1" << 5 << "7" << false << "VertRef" << "integer:-1";
        QTest::newRow("vert ref other text") << "P1" << 5 << "high" << false << "VertRef" << "integer:-1";
        QTest::newRow("point group code") << "P1" << 6 << "2" << true << "PointGroup" << "integer:2";
        QTest::newRow("point group name") << "U1" << 6 << "Low Distortion Projection" << true << "PointGroup" << "integer:2";
        QTest::newRow("point group unknown") << "P1" << 6 << "3" << false << "PointGroup" << "integer:0";
        // Where a CRS is looked up depends on the point group of the row. U1, group 1, takes
        // projected codes and refuses 4326; P1, group 0, takes geographic codes and refuses 32647;
        // L1, group 2, takes a plain id, and a name such as "TM 100" is refused there.
        QTest::newRow("crs of projected point") << "U1" << 7 << "32733" << true << "CRS" << "integer:32733";
        QTest::newRow("crs by pcs name") << "U1" << 7 << "WGS 84 / UTM zone 33S" << true << "CRS" << "integer:32733";
        QTest::newRow("crs unchanged name") << "U1" << 7 << "WGS 84 / UTM zone 47N" << true << "CRS" << "integer:32647";
        QTest::newRow("crs geographic code on projected") << "U1" << 7 << "4326" << false << "CRS" << "integer:32647";
        // A name shared by two systems cannot decide on one code, so it is refused and 32647
        // stays.
        QTest::newRow("crs name of two systems") << "U1" << 7 << "Twin Grid" << false << "CRS" << "integer:32647";
        QTest::newRow("crs of geographic point") << "P1" << 7 << "4240" << true << "CRS" << "integer:4240";
        QTest::newRow("crs projected code on geographic") << "P1" << 7 << "32647" << false << "CRS" << "integer:4326";
        QTest::newRow("crs of ldp point is its id") << "L1" << 7 << "12" << true << "CRS" << "integer:12";
        QTest::newRow("crs of ldp point not a number") << "L1" << 7 << "TM 100" << false << "CRS" << "integer:7";
        QTest::newRow("datum name") << "P1" << 8 << "Indian 1975" << true << "DatumCode" << "integer:6240";
        QTest::newRow("datum code with blanks") << "P1" << 8 << " 6240 " << true << "DatumCode" << "integer:6240";
        QTest::newRow("datum unknown") << "P1" << 8 << "1234" << false << "DatumCode" << "integer:6326";
        QTest::newRow("angle format code") << "P1" << 9 << "2" << true << "AngleFormat" << "integer:2";
        QTest::newRow("angle format name") << "P1" << 9 << "DD°MM'SS.SSSS\"" << true << "AngleFormat" << "integer:1";
        QTest::newRow("angle format unknown") << "P1" << 9 << "5" << false << "AngleFormat" << "integer:0";
        // Unlike the height, a lookup column has no empty value: empty text matches neither a code
        // nor a name.
        QTest::newRow("angle format empty") << "P1" << 9 << "" << false << "AngleFormat" << "integer:0";
    }

    void edits()
    {
        QFETCH(QString, point);
        QFETCH(int, column);
        QFETCH(QString, entered);
        QFETCH(bool, written);
        QFETCH(QString, tableColumn);
        QFETCH(QString, expected);

        // Taken before the edit for the comparison at the end: a stored code without a partner in
        // its lookup table could drop the row from the joined listing.
        const int rows = m_model->rowCount();
        const int row = rowOf(point);
        QVERIFY(row >= 0);
        QSignalSpy changed(m_model, &qm::MySqlModel::data_changed);
        // Counts refusals that carry a message for the user. In this data they belong to columns 2
        // to 4; a lookup column such as "datum unknown" just returns false, with neither signal.
        QSignalSpy refused(m_model, &qm::MySqlModel::editRefused);
        const QModelIndex index = m_model->index(row, column);
        QCOMPARE(m_model->setData(index, entered, Qt::EditRole), written);
        QCOMPARE(changed.size(), written ? 1 : 0);
        // A coordinate or height that does not read is refused with a message.
        QCOMPARE(refused.size(), !written && column >= 2 && column <= 4 ? 1 : 0);
        if (written) {
            // changed[0][0] is the first argument of the first emission; it has to be the index of
            // the edited cell, not of the row's first column.
            QCOMPARE(changed[0][0].value<QModelIndex>().row(), row);
            QCOMPARE(changed[0][0].value<QModelIndex>().column(), column);
        }
        // After an accepted rename the row is known by the entered text, in the file as well as in
        // the model; in the other cases the old name still finds it.
        const QString name = column == 1 && written ? entered : point;
        QCOMPARE(stored(tableColumn, name), expected);
        // No row drops out of the browser because of an edit.
        QCOMPARE(m_model->rowCount(), rows);
        QVERIFY(rowOf(name) >= 0);
    }

    void crsCellFollowsTheEdit()
    {
        // The code goes into geoprojcoors, but the caption shown comes from another table. The
        // test does not refresh, so setData itself has to bring the joined name up to date: 32733
        // goes in and "WGS 84 / UTM zone 33S" comes out.
        QVERIFY(m_model->setData(m_model->index(rowOf("U1"), 7), QStringLiteral("32733")));
        QCOMPARE(m_model->data(m_model->index(rowOf("U1"), 7)).toString(), QStringLiteral("WGS 84 / UTM zone 33S"));
    }

    void nameWithSeparatorIsRefused()
    {
        // "@#$" separates the fields of the drag record. With the name "P@#$1" a receiver would
        // split the field into "PointName:P" and a stray "1", so such a name must not reach the
        // table.
        QSignalSpy refused(m_model, &qm::MySqlModel::editRefused);
        QSignalSpy changed(m_model, &qm::MySqlModel::data_changed);
        QVERIFY(!m_model->setData(m_model->index(rowOf("P1"), 1), QStringLiteral("P@#$1")));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].toString(), QStringLiteral("A point name cannot contain \"@#$\"."));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(stored("PointName", "P1"), QStringLiteral("text:P1"));
    }

    void identifierColumnsAreNotEditable()
    {
        const int rows = m_model->rowCount();
        // Folds the key, the name and the five code columns of the table into one string, so a
        // single comparison covers them for the whole file. Coordinates and heights are not part
        // of it.
        const QString snapshotSql = QStringLiteral("SELECT group_concat(PointID || '|' || PointName || '|' || VertRef || '|' || PointGroup || '|' "
                                                   "|| CRS || '|' || DatumCode || '|' || AngleFormat, ';') FROM geoprojcoors");
        const QString before = qmtest::queryValue(m_db, snapshotSql).toString();
        // An empty result would equal an empty result later and prove nothing.
        QVERIFY(!before.isEmpty());
        QSignalSpy changed(m_model, &qm::MySqlModel::data_changed);
        // "1" reads as a number, so the refusal has to come from the column and not from the text.
        for (int c : {0, 10, 11, 12, 13, 14})
            QVERIFY(!m_model->setData(m_model->index(0, c), QStringLiteral("1")));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_model->rowCount(), rows);
        QCOMPARE(qmtest::queryValue(m_db, snapshotSql).toString(), before);
    }

    void deleteRecord()
    {
        const int rows = m_model->rowCount();
        // An invalid index, as a view without a current row gives, must delete nothing: the file
        // still has its eight rows, two of them not listed.
        m_model->deleteRecord(QModelIndex());
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 8);
        // Column 3 is passed on purpose of the check: the row decides what is deleted, whichever
        // cell the index points to.
        m_model->deleteRecord(m_model->index(rowOf("U1"), 3));
        // The model keeps its rows until it is refreshed.
        QCOMPARE(m_model->rowCount(), rows);
        m_model->refresh();
        QCOMPARE(m_model->rowCount(), rows - 1);
        QCOMPARE(rowOf("U1"), -1);
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM geoprojcoors WHERE PointName = 'U1'")).toInt(), 0);
    }

    void folderThatCannotBeWrittenIsNamed()
    {
        // Another user may write the file but not its folder: SQLite cannot
        // make its journal there and calls the database read-only. Before,
        // that was all an edit or a delete of the browser said.
        const QString folder = QFileInfo(m_db).absolutePath();
        // Has to come before the other user opens the file, since the message under test depends
        // on the folder being closed.
        QVERIFY(qmtest::writableFileInClosedFolder(m_dir.path(), m_db));
        const std::optional<QString> said = qmtest::asOtherUser([&] {
            const QString name = QStringLiteral("other user");
            // A connection and a model of its own, opened inside the lambda, so that the file is
            // opened as the other user; m_model's connection was opened before.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_db);
            if (!db.open())
                return QStringLiteral("not opened");
            qm::MySqlModel model(nullptr, name);
            model.updateStructures();
            model.refresh();
            QStringList texts;
            // Collects the texts instead of keeping the last one. Joined with "|", a second
            // message for the same failure would show up in the comparison.
            connect(&model, &qm::BrowserSqlModel::storeFailed, [&](const QString& text) { texts << text; });
            // rowOf searches m_model, so this model needs its own loop.
            for (int r = 0; r < model.rowCount(); ++r) {
                if (model.data(model.index(r, 1)).toString() == QLatin1String("U1"))
                    model.deleteRecord(model.index(r, 1));
            }
            return texts.join(QLatin1Char('|'));
        });
        // No value means that the lambda could not be run as another user; the test is then
        // skipped, not failed.
        if (!said)
            QSKIP("another user's program needs the test to run as root");
        QCOMPARE(*said, QStringLiteral("The record was not deleted: attempt to write a readonly database: the folder "
                                       "%1 cannot be written, and a store writes its journal file there; make the "
                                       "folder writable.")
                            .arg(folder));
        // A failed delete must leave the row in the file as well as report the failure.
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM geoprojcoors WHERE PointName = 'U1'")).toInt(), 1);
    }

    void insertFromAnotherConnectionWhileBrowsing()
    {
        // More rows than a query model reads in one go: an open read here
        // would make the tool's insert fail with "database is locked".
        QString sql = QStringLiteral("BEGIN;");
        // One transaction around the inserts spares SQLite a commit for each of the 10000 rows.
        for (int i = 0; i < 10000; ++i)
            sql += QStringLiteral("INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
                                  "VALUES ('B%1', '13.5', '100.5', '', -1, 0, 4326, 6326, 0, '2024-05-01 15:00:00');").arg(i);
        sql += QStringLiteral("COMMIT;");
        QVERIFY(qmtest::execSql(m_db, sql).isEmpty());
        m_model->refresh();
        // The 10000 new rows and the six of the fixture that are listed.
        QCOMPARE(m_model->rowCount(), 10006);
        // QSqlQueryModel fetches large SQLite results in portions, and a SELECT that is not read
        // to its end keeps a shared lock on the file. With nothing left to fetch, the insert below
        // can get its write lock.
        QVERIFY(!m_model->canFetchMore());

        qm::GeoProjRecord p =
            qmtest::pointRecord(QStringLiteral("NEW"), QStringLiteral("1.0"), QStringLiteral("2.0"), 0, 4326, 6326, 0);
        const qm::PointStoreResult r = qm::storePoint(m_db, p);
        QVERIFY2(r.stored, qPrintable(r.message));
        m_model->refresh();
        QCOMPARE(m_model->rowCount(), 10007);
        QVERIFY(rowOf(QStringLiteral("NEW")) >= 0);

        // Edits and deletes of the browser also leave the file free.
        QVERIFY(m_model->setData(m_model->index(rowOf("P1"), 2), QStringLiteral("13.7564")));
        m_model->deleteRecord(m_model->index(rowOf("U1"), 1));
        // A second insert after the edit and the delete, without a refresh between, shows that
        // neither left a statement open.
        p.PointName = QStringLiteral("NEW2");
        QVERIFY(qm::storePoint(m_db, p).stored);
    }

    // --- the drag record -------------------------------------------------

    void dragRecord_data()
    {
        // The record starts with "Header:GeoProj", followed by nine name:value fields separated by
        // "@#$". An empty height keeps its field as "Height:", so the number of fields stays the
        // same.
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("record");
        QTest::newRow("geographic, no height")
            << "P1"
            << "Header:GeoProj@#$PointName:P1@#$Y:13.7563@#$X:100.5018@#$Height:@#$VertRef:-1@#$PointGroup:0@#$CRS:4326@#$DatumCode:6326@#$AngleFormat:0";
        QTest::newRow("utm grid")
            << "U1"
            << "Header:GeoProj@#$PointName:U1@#$Y:1521000.000@#$X:665000.000@#$Height:@#$VertRef:-1@#$PointGroup:1@#$CRS:32647@#$DatumCode:6326@#$AngleFormat:-1";
        QTest::newRow("utm south")
            << "S1"
            << "Header:GeoProj@#$PointName:S1@#$Y:6230000.000@#$X:260000.000@#$Height:@#$VertRef:-1@#$PointGroup:1@#$CRS:32733@#$DatumCode:6326@#$AngleFormat:-1";
        QTest::newRow("ldp with height")
            << "L1"
            << "Header:GeoProj@#$PointName:L1@#$Y:1000.250@#$X:2000.750@#$Height:12.5@#$VertRef:0@#$PointGroup:2@#$CRS:7@#$DatumCode:6326@#$AngleFormat:-1";
        // The values contain colons themselves, so a reader may split a field at its first colon
        // only: "Y:13:45:12.5 N" gives Y and "13:45:12.5 N".
        QTest::newRow("dms with colons")
            << "D1"
            << "Header:GeoProj@#$PointName:D1@#$Y:13:45:12.5 N@#$X:100:30:06.48 E@#$Height:@#$VertRef:-1@#$PointGroup:0@#$CRS:4326@#$DatumCode:6326@#$AngleFormat:1";
    }

    void dragRecord()
    {
        QFETCH(QString, point);
        QFETCH(QString, record);
        // The row goes from model record to GeoProjRecord to text, and the expected text then goes
        // back through splitting and parsing. Both ends must agree, so a change in the writer
        // alone is noticed here.
        const auto r = qm::geoProjRecordFromRow(m_model->record(rowOf(point)));
        QVERIFY(r);
        QCOMPARE(qm::writeGeoProjRecord(*r).value(), record);
        // The receivers' parser reads it back whole.
        const auto back = qm::parseGeoProjRecord(qm::splitRecord(record));
        QCOMPARE(back, r);
        if (point == QLatin1String("D1"))
            QCOMPARE(back->Y, QStringLiteral("13:45:12.5 N"));
    }

    void rowWithoutRecord_data()
    {
        // The changes are made by SQL because the model refuses to enter them; a file written by
        // another program can still hold them.
        QTest::addColumn<QString>("change");
        QTest::newRow("null crs") << "UPDATE geoprojcoors SET CRS = NULL WHERE PointName = 'P1'";
        QTest::newRow("text crs") << "UPDATE geoprojcoors SET CRS = 'EPSG:4326' WHERE PointName = 'P1'";
        QTest::newRow("separator in name") << "UPDATE geoprojcoors SET PointName = 'P@#$1' WHERE PointName = 'P1'";
    }

    void rowWithoutRecord()
    {
        QFETCH(QString, change);
        QVERIFY(qmtest::execSql(m_db, change).isEmpty());
        m_model->refresh();
        // The third change renames the point, so the key, which no change touches, tells under
        // which name the row is listed now.
        const int row = qmtest::queryValue(m_db, QStringLiteral("SELECT PointName FROM geoprojcoors WHERE PointID = 1")).toString() == QLatin1String("P1")
            ? rowOf(QStringLiteral("P1")) : rowOf(QStringLiteral("P@#$1"));
        QVERIFY(row >= 0);
        // The row stays listed but yields no record, so such a row has nothing to drag.
        QVERIFY(!qm::geoProjRecordFromRow(m_model->record(row)));
    }

    void dragImage_data()
    {
        // The image grows in steps, not with the ratio: 16 px at 1.0, 24 px at 1.5 and 2.0, 32 px
        // from 3.0 on.
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("size");
        QTest::newRow("1.0") << 1.0 << ":Marker3-16.png" << 16;
        QTest::newRow("1.5") << 1.5 << ":Marker3-24.png" << 24;
        QTest::newRow("2.0") << 2.0 << ":Marker3-24.png" << 24;
        QTest::newRow("3.0") << 3.0 << ":Marker3-32.png" << 32;
        QTest::newRow("above 3.0") << 3.5 << ":Marker3-32.png" << 32;
    }

    void dragImage()
    {
        QFETCH(double, ratio);
        QFETCH(QString, image);
        QFETCH(int, size);
        QCOMPARE(qm::dragImageName(ratio), image);

        RecordingView view(nullptr, ratio);
        view.setModel(m_model);
        view.resize(900, 400);
        view.show();
        // Cell rectangles are reliable once the window is shown and laid out, so the wait comes
        // before visualRect.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int row = rowOf(QStringLiteral("P1"));
        const QPoint at = view.visualRect(m_model->index(row, 2)).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        // Built by hand so that it carries the held left button. The move is one pixel, far below
        // Qt's usual start distance for drags, and must still start the drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(1, 0)), view.viewport()->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QCOMPARE(view.texts.size(), 1);
        QCOMPARE(view.texts[0], QStringLiteral("Header:GeoProj@#$PointName:P1@#$Y:13.7563@#$X:100.5018@#$Height:@#$VertRef:-1@#$PointGroup:0@#$CRS:4326@#$DatumCode:6326@#$AngleFormat:0"));
        QCOMPARE(view.formats, QStringList{QStringLiteral("text/plain")});
        QCOMPARE(view.imageSize, QSize(size, size));
        // The hot spot is the middle of the image's lower edge, (8, 16) for the 16 px image, so
        // that point of the marker follows the cursor.
        QCOMPARE(view.hotSpot, QPoint(size / 2, size));
        // The drag ended as a move, and the row stays, in the file too.
        m_model->refresh();
        // QAbstractItemView removes the dragged rows after a drag that ends as a move. Here the
        // row must survive, and the refresh just before reads the file again, so a deletion there
        // would show.
        QVERIFY(rowOf(QStringLiteral("P1")) >= 0);
    }

    // The drag carries the row pressed (and selected by the press), whatever
    // lies under the first move: before, a press near a row's upper edge
    // followed by a move of 7 px upwards dragged the row above, and a first
    // move onto the header dragged nothing.
    void dragCarriesThePressedRow_data()
    {
        // Each move starts from the pressed point and ends on a neighbour row, the header, outside
        // the view or on the same spot. The expected row is the pressed one in all six cases.
        QTest::addColumn<int>("row");     // the row pressed
        QTest::addColumn<bool>("upper");  // pressed near its upper edge, else its lower
        QTest::addColumn<QPoint>("move"); // the first move, from the press
        QTest::newRow("up onto the row above") << 1 << true << QPoint(0, -7);
        QTest::newRow("down onto the row below") << 1 << false << QPoint(0, 7);
        QTest::newRow("first row, up onto the header") << 0 << true << QPoint(0, -7);
        QTest::newRow("far up over the header") << 2 << true << QPoint(0, -200);
        QTest::newRow("left out of the view") << 1 << true << QPoint(-2000, 0);
        QTest::newRow("no move at all") << 2 << false << QPoint(0, 0);
    }

    void dragCarriesThePressedRow()
    {
        QFETCH(int, row);
        QFETCH(bool, upper);
        QFETCH(QPoint, move);
        RecordingView view(nullptr, 1.0);
        view.setModel(m_model);
        view.resize(900, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The data presses rows 0 to 2.
        QVERIFY(m_model->rowCount() >= 3);
        const QRect cell = view.visualRect(m_model->index(row, 2));
        // One pixel inside the edge, so 7 px are enough to leave the row: from top + 1 the move
        // ends at top - 6.
        const QPoint at(cell.center().x(), upper ? cell.top() + 1 : cell.bottom() - 1);
        QCOMPARE(view.indexAt(at).row(), row);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        // The press is in column 2, but selectedRows answers with column 0 and lists a row only if
        // it is selected as a whole.
        QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{m_model->index(row, 0)});
        qmtest::moveHeld(&view, at + move);
        QCOMPARE(view.texts.size(), 1);
        const QString name = m_model->data(m_model->index(row, 1)).toString();
        // The separators on both sides make the name match whole; a bare "P1" would also be found
        // in a longer name.
        QVERIFY2(view.texts[0].contains(QStringLiteral("@#$PointName:") + name + QStringLiteral("@#$")),
                 qPrintable(view.texts[0]));
        // The pressed row stays the selected one, and one press drags once.
        QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{m_model->index(row, 0)});
        qmtest::moveHeld(&view, at + move);
        QCOMPARE(view.texts.size(), 1);
    }

    void noDragBelowTheRows()
    {
        RecordingView view(nullptr, 1.0);
        view.setModel(m_model);
        // Tall enough to leave empty space under the last row; the check of indexAt below confirms
        // it.
        view.resize(900, 2000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect last = view.visualRect(m_model->index(m_model->rowCount() - 1, 2));
        const QPoint below(last.center().x(), last.bottom() + 40);
        QVERIFY(!view.indexAt(below).isValid());
        // First a held move with no press seen by the view, then a press on the empty area.
        qmtest::moveHeld(&view, below);
        QVERIFY(view.texts.isEmpty());
        // A press there drags nothing either, even when the move reaches a row.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, below);
        // The press found no row, and a row reached later must not stand in for it.
        qmtest::moveHeld(&view, last.center());
        QVERIFY(view.texts.isEmpty());
    }

    void viewIsADragSourceOnly()
    {
        qm::GeoProjCoorsTableView view(nullptr, 1.0);
        // The model has to be set before the header is asked for section 0, which exists only once
        // there are columns.
        view.setModel(m_model);
        QCOMPARE(view.dragDropMode(), QAbstractItemView::DragOnly);
        QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(view.dragEnabled());
        // Without tracking, the view gets mouse moves only while a button is held.
        QVERIFY(!view.hasMouseTracking());
        QCOMPARE(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    }
};

// Supplies main with an application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGeoProjCoorsModel)
#include "tst_geoprojcoorsmodel.moc"
