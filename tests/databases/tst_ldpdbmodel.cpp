// The LDP query model and table view over the fixture LDP database: the 28
// columns and their captions, checked edits read back from the file, deletes,
// and the drag record of a row.

#include "core/base/constants.h"
#include "core/stores/ldprecord.h"
#include "core/stores/ldpstore.h"
#include "browser_fixture.h"
#include "databases/ldpdb.h"
#include "ldpdb_fixture.h"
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

// The name is the link between init(), the model and cleanup(): each looks up the same registered
// connection by it.
const char* const CONNECTION = "tst_ldpdbmodel";

using RecordingView = qmtest::RecordingDragView<qm::LDPTableView>;

// The record of the Transverse Mercator row of the fixture, field by field.
const char* const TM_RECORD =
    "Name:Bangkok TM@#$Description:Central plain@#$Projection:0@#$DATUM_CODE:6326@#$COORD_OP_METHOD_CODE:9807@#$"
    "PARAMETER_CODE_1:8801@#$PARAMETER_VALUE_1:13.5@#$PARAMETER_UOM_1:10000@#$"
    "PARAMETER_CODE_2:8802@#$PARAMETER_VALUE_2:101.5@#$PARAMETER_UOM_2:10000@#$"
    "PARAMETER_CODE_3:8805@#$PARAMETER_VALUE_3:1.00002@#$PARAMETER_UOM_3:9201@#$"
    "PARAMETER_CODE_4:8806@#$PARAMETER_VALUE_4:50000.0@#$PARAMETER_UOM_4:9001@#$"
    "PARAMETER_CODE_5:8807@#$PARAMETER_VALUE_5:0.0@#$PARAMETER_UOM_5:9001@#$"
    "PARAMETER_CODE_6:@#$PARAMETER_VALUE_6:@#$PARAMETER_UOM_6:@#$"
    "PARAMETER_CODE_7:@#$PARAMETER_VALUE_7:@#$PARAMETER_UOM_7:@#$Header:LDP";

} // namespace

// Before each test, init() makes a new fixture file, opens the named connection and loads a model
// from it; cleanup() takes them down in reverse. Tests may therefore edit and delete freely.
// Results are checked on two sides: through the model, and by stored(), which queries the file by
// its path.
class TestLdpDbModel : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_db;
    // Made without a parent in init(), so this class owns it and cleanup() deletes it.
    qm::LDPSqlModel* m_model = nullptr;

    // Searches the rows that the model has loaded, not the file: a deleted row is still found
    // until refresh(). It gives -1 for an unknown ID. Edits reload the model, so callers look the
    // row up again rather than keep its number.
    int rowOf(qlonglong id) const
    {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->data(m_model->index(r, 0)).toLongLong() == id)
                return r;
        }
        return -1;
    }
    // "typeof:value" of one stored cell.
    QString stored(const QString& column, qlonglong id) const
    {
        // Joining anything to NULL with || gives NULL, hence the ifnull: an empty slot reads as
        // "null:" and an empty text as "text:". One arg() call fills both places of %1.
        return qmtest::queryValue(m_db, QStringLiteral("SELECT typeof(%1) || ':' || ifnull(%1, '') FROM "
                                                       "lowdistortionprojection WHERE ID = %2")
                                            .arg(column)
                                            .arg(id))
            .toString();
    }

private slots:
    void initTestCase()
    {
        qm::initWidgetResources();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // The file of the previous test has to go first, so that each test starts from the four
        // fixture rows with IDs 1 to 4. Before the first test there is no file, and the result of
        // remove() is not looked at.
        QFile::remove(m_dir.filePath(QStringLiteral("database/myldpdb.s3db")));
        m_db = qmtest::makeLdpDatabase(m_dir.path());
        QVERIFY(!m_db.isEmpty());
        // This handle goes out of scope at the end of init() while the connection stays registered
        // under its name. A handle kept in a member would still count as a user when cleanup()
        // removes the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(CONNECTION));
        db.setDatabaseName(m_db);
        QVERIFY(db.open());
        // The model gets just the connection name, so the connection must be registered and open
        // by now.
        m_model = new qm::LDPSqlModel(nullptr, QLatin1String(CONNECTION));
        m_model->refresh();
    }

    void cleanup()
    {
        // The model goes first because its query uses the connection; Qt warns when a connection
        // is removed while a query on it is alive.
        delete m_model;
        m_model = nullptr;
        // The false keeps the lookup from opening the connection again. The temporary handle is
        // gone at the end of the statement, as removeDatabase() requires.
        QSqlDatabase::database(QLatin1String(CONNECTION), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(CONNECTION));
    }

    void columnsAndCaptions()
    {
        // The caption of column 3 is "Projection", while the table calls it PROJECTION. SQLite
        // ignores the case of column names, so either spelling works in a query.
        QStringList expected{"ID", "Name", "Description", "Projection", "DATUM_CODE", "COORD_OP_METHOD_CODE"};
        for (int n = 1; n <= 7; ++n)
            expected << QStringLiteral("PARAMETER_CODE_%1").arg(n) << QStringLiteral("PARAMETER_VALUE_%1").arg(n)
                     << QStringLiteral("PARAMETER_UOM_%1").arg(n);
        expected << "DateTime";
        // An empty table keeps its 28 columns and captions.
        for (const bool empty : {false, true}) {
            // The full table is checked first, since the second pass deletes its rows. The
            // deletion goes straight to the file, so the model has to be refreshed to notice it.
            if (empty) {
                QVERIFY(qmtest::execSql(m_db, QStringLiteral("DELETE FROM lowdistortionprojection")).isEmpty());
                m_model->refresh();
            }
            QCOMPARE(m_model->rowCount(), empty ? 0 : 4);
            QCOMPARE(m_model->columnCount(), 28);
            QStringList captions;
            for (int c = 0; c < 28; ++c)
                captions << m_model->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(captions, expected);
        }
    }

    void cellsAndFlags()
    {
        const int row = rowOf(qmtest::LDP_OM_ID);
        QCOMPARE(m_model->data(m_model->index(row, 1)).toString(), QStringLiteral("Chiang Mai OM"));
        // Column 13 is the value of slot 3: slot n has its code at 6 + 3(n - 1), its value one
        // further and its unit two further. In the Hotine row this slot holds a latitude, shown as
        // the stored text without conversion.
        QCOMPARE(m_model->data(m_model->index(row, 13)).toString(), QStringLiteral("18°47.50000'N"));
        QCOMPARE(m_model->data(m_model->index(row, 27)).toString(), QStringLiteral("2026-01-05 10:17:00.000001"));
        // The columns sit on both sides of the editable range: 0 and 27 are just outside, 1 and 26
        // are its ends, and 13 is a value in the middle.
        for (const int c : {0, 1, 13, 26, 27}) {
            const QModelIndex index = m_model->index(row, c);
            QCOMPARE(m_model->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
            QVERIFY(!m_model->data(index, Qt::BackgroundRole).isValid());
            QCOMPARE(m_model->flags(index).testFlag(Qt::ItemIsEditable), c >= 1 && c <= 26);
        }
    }

    // Every edit is read back from the file.
    void edits_data()
    {
        // Each row is one edit in a fresh database. When written is false, the expected text is
        // the value that the fixture holds, so the refusal is also proved in the file.
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("tableColumn");
        QTest::addColumn<QString>("expected"); // typeof:value after the edit

        const qlonglong tm = qmtest::LDP_TM_ID;
        const qlonglong lcc = qmtest::LDP_LCC_ID;
        const qlonglong om = qmtest::LDP_OM_ID;
        QTest::newRow("name trimmed") << tm << 1 << "  Bangkok 2 " << true << "Name" << "text:Bangkok 2";
        // The separator and the colon of the drag record are accepted in a name and stored
        // unchanged.
        QTest::newRow("name with colon and separator") << tm << 1 << "A:B@#$C" << true << "Name" << "text:A:B@#$C";
        // An empty text is a valid description and is stored as a text, not as NULL. An empty
        // length, further down, is refused.
        QTest::newRow("empty description is text") << tm << 2 << "" << true << "Description" << "text:";
        QTest::newRow("projection text 1 is an integer") << tm << 3 << "1" << true << "PROJECTION" << "integer:1";
        QTest::newRow("datum code") << tm << 4 << " 6240 " << true << "DATUM_CODE" << "integer:6240";
        // SQLite itself would turn the text 9807.0 into the integer 9807 in this column, so the
        // refusal has to come from the model's check before the write.
        QTest::newRow("method code real refused") << tm << 5 << "9807.0" << false << "COORD_OP_METHOD_CODE" << "integer:9807";
        QTest::newRow("parameter code text refused") << tm << 6 << "lat" << false << "PARAMETER_CODE_1" << "integer:8801";
        // Column 23 is the unit of slot 6, which the TM row leaves empty. The unit can be set
        // there, while the last row shows that a value in the same slot is refused.
        QTest::newRow("unit code of an empty slot") << tm << 23 << "9201" << true << "PARAMETER_UOM_6" << "integer:9201";
        // All nine decimals must arrive in the file; a value shortened for display on the way
        // would fail here.
        QTest::newRow("scale factor in full") << tm << 13 << "13.123456789" << true << "PARAMETER_VALUE_3" << "real:13.123456789";
        QTest::newRow("false easting stays a real") << tm << 16 << "50000" << true << "PARAMETER_VALUE_4" << "real:50000.0";
        // SQLite writes the number as 1.0e-05 when it makes a text of it. The drag record has its
        // own form, 1e-05, which recordValueTexts() checks.
        QTest::newRow("exponent form") << tm << 19 << "1e-05" << true << "PARAMETER_VALUE_5" << "real:1.0e-05";
        QTest::newRow("abc in a length") << tm << 16 << "abc" << false << "PARAMETER_VALUE_4" << "real:50000.0";
        QTest::newRow("empty length") << tm << 19 << "" << false << "PARAMETER_VALUE_5" << "real:0.0";
        // Qt's conversion to double accepts "nan" as a number, so a successful conversion alone is
        // not enough to let a value through.
        QTest::newRow("nan in a scale factor") << tm << 13 << "nan" << false << "PARAMETER_VALUE_3" << "real:1.00002";
        QTest::newRow("decimal degrees") << tm << 7 << "-13.75" << true << "PARAMETER_VALUE_1" << "real:-13.75";
        // The unit stored in the slot decides which form is accepted. The same kind of text is
        // written to the LCC row below, whose slot holds DMS angles, and there a plain 15.5 is
        // refused.
        QTest::newRow("DMS text in a decimal-degree slot") << tm << 7 << "13°45'00\"N" << false << "PARAMETER_VALUE_1" << "real:13.5";
        QTest::newRow("DMS text kept") << lcc << 7 << "15°30'15.25000\"N" << true << "PARAMETER_VALUE_1" << "text:15°30'15.25000\"N";
        // The typed notation is kept: colons are not rewritten to degree signs, so the stored text
        // is exactly what was entered.
        QTest::newRow("DMS with colons kept") << lcc << 10 << "102:15:30.5E" << true << "PARAMETER_VALUE_2" << "text:102:15:30.5E";
        QTest::newRow("plain number in a DMS slot") << lcc << 7 << "15.5" << false << "PARAMETER_VALUE_1" << "text:15°00'00.00000\"N";
        QTest::newRow("abc in a DMS slot") << lcc << 7 << "abc" << false << "PARAMETER_VALUE_1" << "text:15°00'00.00000\"N";
        QTest::newRow("DM text kept") << om << 13 << "18°50.25000'N" << true << "PARAMETER_VALUE_3" << "text:18°50.25000'N";
        // A letter the parameter does not take was stored and later read
        // as the other hemisphere; an azimuth takes none.
        QTest::newRow("latitude of origin with W") << lcc << 7 << "15°30'15\"W" << false << "PARAMETER_VALUE_1" << "text:15°00'00.00000\"N";
        QTest::newRow("longitude of origin with S before") << lcc << 10 << "S102:15:30.5" << false << "PARAMETER_VALUE_2" << "text:102°15'00.00000\"E";
        QTest::newRow("azimuth with W") << om << 19 << "45°0.5'W" << false << "PARAMETER_VALUE_5" << "text:45°00.00000'";
        QTest::newRow("azimuth with a minus kept") << om << 19 << "-45°0.5'" << true << "PARAMETER_VALUE_5" << "text:-45°0.5'";
        // Slot 6 of the TM row has neither a code nor a unit, and a number that would be fine as a
        // length is refused; the cell stays NULL.
        QTest::newRow("value of an empty slot") << tm << 22 << "1.5" << false << "PARAMETER_VALUE_6" << "null:";
    }

    void edits()
    {
        QFETCH(qlonglong, id);
        QFETCH(int, column);
        QFETCH(QString, entered);
        QFETCH(bool, written);
        QFETCH(QString, tableColumn);
        QFETCH(QString, expected);

        const int row = rowOf(id);
        QVERIFY(row >= 0);
        // Both spies are connected before the edit so that they see what setData() emits. Each
        // edit must give exactly one of the two signals, in step with the returned value.
        QSignalSpy changed(m_model, &qm::LDPSqlModel::data_changed);
        QSignalSpy refused(m_model, &qm::LDPSqlModel::editRefused);
        const QModelIndex index = m_model->index(row, column);
        // The role is not looked at.
        QCOMPARE(m_model->setData(index, entered, Qt::DisplayRole), written);
        QCOMPARE(changed.size(), written ? 1 : 0);
        QCOMPARE(refused.size(), written ? 0 : 1);
        if (written) {
            // The two arguments are the corners of the changed area, and for a single edit both
            // are the edited cell.
            QCOMPARE(changed[0][0].value<QModelIndex>(), index);
            QCOMPARE(changed[0][1].value<QModelIndex>(), index);
        } else {
            // The refusal message has to name the column by its caption, so that the user can tell
            // which entry was rejected.
            QVERIFY(refused[0][0].toString().contains(qm::LDPParams.value(column)));
        }
        // Read from the file in both cases: an accepted edit must have arrived there, and a
        // refused one must have left the old value.
        QCOMPARE(stored(tableColumn, id), expected);
        QCOMPARE(m_model->rowCount(), 4);
    }

    // Entering the value that is already there counts as an edit: it succeeds, is announced once
    // and reloads the model. The number of resets is left open, since a reload may reset more than
    // once.
    void unchangedValueStillWrites()
    {
        QSignalSpy changed(m_model, &qm::LDPSqlModel::data_changed);
        QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
        QVERIFY(m_model->setData(m_model->index(rowOf(qmtest::LDP_TM_ID), 1), QStringLiteral("Bangkok TM")));
        QCOMPARE(changed.size(), 1);
        QVERIFY(reset.size() >= 1);
        QCOMPARE(stored(QStringLiteral("Name"), qmtest::LDP_TM_ID), QStringLiteral("text:Bangkok TM"));
    }

    void keyAndDateTimeAreNotEditable()
    {
        QSignalSpy changed(m_model, &qm::LDPSqlModel::data_changed);
        // The key and the time stamp are tried in two ways, by cell through setData() and by
        // record ID through setParam(). Both must refuse, so that neither path gets round the
        // editable range of columns 1 to 26.
        for (const int c : {0, 27}) {
            QVERIFY(!m_model->setData(m_model->index(0, c), QStringLiteral("9")));
            QVERIFY(!m_model->setParam(qmtest::LDP_TM_ID, c, QStringLiteral("9")));
        }
        QVERIFY(changed.isEmpty());
        QCOMPARE(stored(QStringLiteral("ID"), qmtest::LDP_TM_ID), QStringLiteral("integer:1"));
    }

    void deleteShowsUntilRefresh()
    {
        const int row = rowOf(qmtest::LDP_LCC_ID);
        // The index may point to any cell of the row; column 5 is used here and the whole record
        // goes.
        m_model->deleteRecord(m_model->index(row, 5));
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM lowdistortionprojection WHERE ID = 2")).toInt(), 0);
        // The row is already gone from the file, but the model still shows it in its old place.
        // The caller has to call refresh() to make it disappear.
        QCOMPARE(rowOf(qmtest::LDP_LCC_ID), row);
        m_model->refresh();
        QCOMPARE(rowOf(qmtest::LDP_LCC_ID), -1);
        QCOMPARE(m_model->rowCount(), 3);
    }

    void recordOfEveryRow_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QString>("record");
        // The record runs from Name to the unit of slot 7 and ends with the Header field; ID and
        // DateTime are left out. Empty slots keep their field names with nothing after the colon,
        // so the number of fields does not depend on the projection.
        QTest::newRow("Transverse Mercator") << qmtest::LDP_TM_ID << QString::fromUtf8(TM_RECORD);
        QTest::newRow("Hotine, DM texts")
            << qmtest::LDP_OM_ID
            << QStringLiteral("Name:Chiang Mai OM@#$Description:North@#$Projection:1@#$DATUM_CODE:6326@#$"
                              "COORD_OP_METHOD_CODE:9812@#$"
                              "PARAMETER_CODE_1:8806@#$PARAMETER_VALUE_1:500000.0@#$PARAMETER_UOM_1:9001@#$"
                              "PARAMETER_CODE_2:8807@#$PARAMETER_VALUE_2:0.0@#$PARAMETER_UOM_2:9001@#$"
                              "PARAMETER_CODE_3:8811@#$PARAMETER_VALUE_3:18°47.50000'N@#$PARAMETER_UOM_3:10002@#$"
                              "PARAMETER_CODE_4:8812@#$PARAMETER_VALUE_4:98°59.00000'E@#$PARAMETER_UOM_4:10002@#$"
                              "PARAMETER_CODE_5:8813@#$PARAMETER_VALUE_5:45°00.00000'@#$PARAMETER_UOM_5:10002@#$"
                              "PARAMETER_CODE_6:8814@#$PARAMETER_VALUE_6:45°00.00000'@#$PARAMETER_UOM_6:10002@#$"
                              "PARAMETER_CODE_7:8815@#$PARAMETER_VALUE_7:1.00001@#$PARAMETER_UOM_7:9201@#$Header:LDP");
    }

    void recordOfEveryRow()
    {
        QFETCH(qlonglong, id);
        QFETCH(QString, record);
        // A record is made in two steps: ldpRowValues() takes the values from the row of the
        // model, and writeLDPRecord() joins them with their names.
        QCOMPARE(qm::writeLDPRecord(qm::ldpRowValues(m_model->record(rowOf(id)))), record);
    }

    // An oblique Mercator LDP stored as the creation window stores it now
    // (Hotine variant B, 9815) is browsed, checked by the units of its own
    // slots and dragged out whole.
    void variantBRow()
    {
        // The texts are in the slot order of variant B: centre, azimuth, angle, scale factor, then
        // easting and northing. The fixture's 9812 row has easting and northing first.
        // ldpParameterTriples() adds the codes and units, with DM as the form of the angles.
        const qm::LDPStoreRow row{QStringLiteral("Bangkok OM"), QString(), qm::LDPProjectionType::ObliqueMercator, 6326,
                                  qm::ldpParameterTriples(qm::LDPProjectionType::ObliqueMercator,
                                                          {QStringLiteral("14°0.00000'N"), QStringLiteral("100°30.00000'E"),
                                                           QStringLiteral("45°0.00000'"), QStringLiteral("45°0.00000'"),
                                                           QStringLiteral("1.00001"), QStringLiteral("100000"),
                                                           QStringLiteral("50000")},
                                                          qm::AngleDM)};
        // The row is written to the file by path, past the model, so it shows up only after the
        // refresh.
        QVERIFY(qm::storeLDP(m_db, row).stored);
        m_model->refresh();
        // The fixture uses IDs 1 to 4, so the next row gets 5.
        const qlonglong id = 5;
        QVERIFY(rowOf(id) >= 0);
        // The lengths were given as 100000 and 50000 and come back as 100000.0 and 50000.0 because
        // the column stores them as reals. The angle texts come back exactly as given.
        QCOMPARE(qm::writeLDPRecord(qm::ldpRowValues(m_model->record(rowOf(id)))),
                 QStringLiteral("Name:Bangkok OM@#$Description:@#$Projection:1@#$DATUM_CODE:6326@#$"
                                "COORD_OP_METHOD_CODE:9815@#$"
                                "PARAMETER_CODE_1:8811@#$PARAMETER_VALUE_1:14°0.00000'N@#$PARAMETER_UOM_1:10002@#$"
                                "PARAMETER_CODE_2:8812@#$PARAMETER_VALUE_2:100°30.00000'E@#$PARAMETER_UOM_2:10002@#$"
                                "PARAMETER_CODE_3:8813@#$PARAMETER_VALUE_3:45°0.00000'@#$PARAMETER_UOM_3:10002@#$"
                                "PARAMETER_CODE_4:8814@#$PARAMETER_VALUE_4:45°0.00000'@#$PARAMETER_UOM_4:10002@#$"
                                "PARAMETER_CODE_5:8815@#$PARAMETER_VALUE_5:1.00001@#$PARAMETER_UOM_5:9201@#$"
                                "PARAMETER_CODE_6:8816@#$PARAMETER_VALUE_6:100000.0@#$PARAMETER_UOM_6:9001@#$"
                                "PARAMETER_CODE_7:8817@#$PARAMETER_VALUE_7:50000.0@#$PARAMETER_UOM_7:9001@#$Header:LDP"));
        // The latitude of the centre in slot 1 is a DM angle, the easting at
        // the centre in slot 6 a length.
        QVERIFY(m_model->setData(m_model->index(rowOf(id), 7), QStringLiteral("14°15.50000'N")));
        QCOMPARE(stored(QStringLiteral("PARAMETER_VALUE_1"), id), QStringLiteral("text:14°15.50000'N"));
        // With a 9815 row, column 7 is an angle and column 22 a length. In the fixture's 9812 row
        // column 7 is a length, so a check by fixed position would accept 14.25 here.
        QVERIFY(!m_model->setData(m_model->index(rowOf(id), 7), QStringLiteral("14.25")));
        QVERIFY(!m_model->setData(m_model->index(rowOf(id), 22), QStringLiteral("abc")));
        QVERIFY(m_model->setData(m_model->index(rowOf(id), 22), QStringLiteral("100000.5")));
        QCOMPARE(stored(QStringLiteral("PARAMETER_VALUE_6"), id), QStringLiteral("real:100000.5"));
    }

    void recordValueTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("sql"); // the stored value
        QTest::addColumn<QString>("text");
        // The second item is an SQL literal that goes into the UPDATE as it stands, which is why
        // the text further down brings its own quotes. Column 22, the value of slot 6, is empty in
        // the TM row and free for the test.
        QTest::newRow("whole real") << 22 << "5.0" << "5.0";
        // The text switches to an exponent below 0.0001: that value itself is still written out,
        // while 0.00001 becomes 1e-05. At the large end, 1e16 becomes 1e+16.
        QTest::newRow("small real") << 22 << "0.00001" << "1e-05";
        QTest::newRow("0.0001 still fixed") << 22 << "0.0001" << "0.0001";
        QTest::newRow("large real") << 22 << "1e16" << "1e+16";
        QTest::newRow("text with colon") << 22 << "'12:30:00'" << "12:30:00";
        QTest::newRow("null") << 22 << "NULL" << "";
        // Column 21 is a code column, declared INTEGER, so its number carries no ".0".
        QTest::newRow("negative integer") << 21 << "-12" << "-12";
    }

    void recordValueTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, sql);
        QFETCH(QString, text);
        const QString name = qm::LDPParams.value(column);
        // The call arg(name, sql) fills both places in one pass, so nothing inside the inserted
        // SQL can be taken for a placeholder.
        QVERIFY(qmtest::execSql(m_db, QStringLiteral("UPDATE lowdistortionprojection SET %1 = %2 WHERE ID = 1").arg(name, sql))
                    .isEmpty());
        m_model->refresh();
        const QString record = qm::writeLDPRecord(qm::ldpRowValues(m_model->record(rowOf(qmtest::LDP_TM_ID))));
        // The record has no ID, so model column c is field c - 1: column 22 is field 21, counted
        // from 0. The whole field is compared, which shows that colons inside a value are kept.
        QCOMPARE(record.section(QStringLiteral("@#$"), column - 1, column - 1), name + QLatin1Char(':') + text);
    }

    void dragCarriesThePressedRow_data()
    {
        // The edge length of the drag picture depends on the screen ratio. The first and last rows
        // show the limits: 0.8 gives the same 16 as 1.0, and 3.5 the same 32 as 3.0.
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("size");
        QTest::newRow("below 1.0") << 0.8 << 16;
        QTest::newRow("1.0") << 1.0 << 16;
        QTest::newRow("2.0") << 2.0 << 24;
        QTest::newRow("2.5") << 2.5 << 32;
        QTest::newRow("3.0") << 3.0 << 32;
        QTest::newRow("above 3.0") << 3.5 << 32;
    }

    void dragCarriesThePressedRow()
    {
        QFETCH(double, ratio);
        QFETCH(int, size);
        RecordingView view(nullptr, ratio);
        view.setModel(m_model);
        view.resize(1200, 400);
        view.show();
        // The cell positions below come from the laid-out view, so the window has to be on screen
        // before they are read.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The third row was selected; the press on the first selects it, and
        // the first move, already over the second row, drags the first.
        view.selectRow(2);
        const int row = rowOf(qmtest::LDP_TM_ID);
        QCOMPARE(row, 0);
        const QRect cell = view.visualRect(m_model->index(row, 3));
        // The press is placed just above the lower edge of the first row, so that a move of 7
        // pixels down already lies over the second. The check of indexAt() makes sure of this,
        // whatever the row height.
        const QPoint at(cell.center().x(), cell.bottom() - 1);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        const QPoint to = at + QPoint(0, 7);
        QCOMPARE(view.indexAt(to).row(), 1);
        qmtest::moveHeld(&view, to);
        // One text means one drag, and its content is that of the pressed row, not of the row
        // under the pointer or the one selected before.
        QCOMPARE(view.texts, QStringList{QString::fromUtf8(TM_RECORD)});
        // There are 26 table columns, Name to the unit of slot 7, plus the Header field, which
        // makes 27.
        QCOMPARE(view.texts[0].split(QStringLiteral("@#$")).size(), 27);
        QCOMPARE(view.formats, QStringList{QStringLiteral("text/plain")});
        QCOMPARE(view.imageSize, QSize(size, size));
        // The hot spot is the middle of the picture, for example (8, 8) at size 16.
        QCOMPARE(view.hotSpot, QPoint(size / 2, size / 2));
        // Nothing changes after the drop.
        QCOMPARE(m_model->rowCount(), 4);
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt(), 4);

        // A press below the last row starts no drag.
        const QRect last = view.visualRect(m_model->index(m_model->rowCount() - 1, 3));
        // A point 40 pixels under the last row lies in the empty part of the view, as the next
        // check confirms.
        const QPoint below(last.center().x(), last.bottom() + 40);
        QVERIFY(!view.indexAt(below).isValid());
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, below);
        // The move ends over a valid cell, so it is the row of the press that decides whether a
        // drag starts. The texts add up over the whole test, and a count of still 1 means that no
        // second drag began.
        qmtest::moveHeld(&view, cell.center());
        QCOMPARE(view.texts.size(), 1);
    }

    void viewIsADragSourceOnly()
    {
        qm::LDPTableView view(nullptr, 1.0);
        // The model must be set before the header is asked about section 0, because a header
        // without a model has no sections.
        view.setModel(m_model);
        // Rows can be dragged out but nothing can be dropped in, so a drag cannot change the
        // table.
        QCOMPARE(view.dragDropMode(), QAbstractItemView::DragOnly);
        QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(view.dragEnabled());
        QVERIFY(view.showDropIndicator());
        // Without tracking, the view gets move events only while a button is held.
        QVERIFY(!view.hasMouseTracking());
        QCOMPARE(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    }
};

// A view needs a full application object, which QTEST_MAIN creates before it runs the tests.
QTEST_MAIN(TestLdpDbModel)
#include "tst_ldpdbmodel.moc"
