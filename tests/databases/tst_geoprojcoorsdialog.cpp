// The points browser dialog over a fixture database: form, columns,
// navigation, delete after Yes only, refresh, the layout after an edit, a
// file that cannot be opened, a locked file, and several browsers over one
// file.

#include "browser_fixture.h"
#include "diskfull.h"
#include "databases/geoprojcoorsdb.h"
#include "pointsdb_fixture.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using Rec = qm::RecordingInteraction;

// Drives the real points browser dialog against an SQLite file that is built anew for each test
// and data row, and checks what the user would see as well as what the file holds afterwards. A
// test changes or reads the file through SQL of its own, beside the dialog's connection, so the
// model shows such a change only after a refresh. Where a message box is expected, a recorder is
// put in place before the dialog exists; it takes answers queued in advance and keeps the requests
// for checking. The static helpers look up rows by point name, because row numbers shift with
// deletes and reloads.
class TestGeoProjCoorsDialog : public QObject {
    Q_OBJECT
private:
    // Owns the directory that holds the data directory; Qt removes it with its contents when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    // The data directory handed to the dialog, which looks for database/mycoordinatesdb.s3db below
    // it.
    QString m_respath;
    // Full path of the database file, set again by init(), for the SQL that the tests run beside
    // the dialog.
    QString m_db;

    // Gives -1 when the view has no current index, since an invalid QModelIndex has row -1; the
    // navigation tests rely on that value for "no current row".
    static int currentRow(const qm::GeoProjCoordinatesDBDialog& d) { return d.projectView->currentIndex().row(); }
    static QString currentName(const qm::GeoProjCoordinatesDBDialog& d)
    {
        return d.projectModel->data(d.projectModel->index(currentRow(d), 1)).toString();
    }
    // Searches column 1, the point name, in the rows the model reports now, not in the file. The
    // first match wins and -1 means the name is not listed, so the tests use -1 to prove that a
    // row is gone or has not been loaded yet.
    static int rowOf(const qm::GeoProjCoordinatesDBDialog& d, const QString& name)
    {
        for (int r = 0; r < d.projectModel->rowCount(); ++r) {
            if (d.projectModel->data(d.projectModel->index(r, 1)).toString() == name)
                return r;
        }
        return -1;
    }
    // Of the 15 columns, 0 and 10 to 14 must be hidden and 1 to 9 visible. A failed QCOMPARE in
    // this helper marks the test as failed but returns only from the helper, so the calling test
    // carries on with its next line.
    static void checkHidden(const qm::GeoProjCoordinatesDBDialog& d)
    {
        for (int c = 0; c < 15; ++c)
            QCOMPARE(d.projectView->isColumnHidden(c), c == 0 || c >= 10);
    }
    // Column 0 is hidden and has no entry in COLWIDS, hence the shift by one: column 2 is compared
    // with COLWIDS[1] times the ratio, rounded to whole pixels.
    static void checkWidths(const qm::GeoProjCoordinatesDBDialog& d, double ratio)
    {
        // The last visible column stretches to the view's edge.
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(d.projectView->columnWidth(c), qRound(qm::COLWIDS[static_cast<size_t>(c - 1)] * ratio));
    }

private slots:
    void initTestCase()
    {
        qm::initWidgetResources();
        QVERIFY(m_dir.isValid());
        // The space and the '#' are there on purpose: a '#' would cut the path short if it were
        // ever read as a URL. The directory itself is made by makePointsDatabase().
        m_respath = m_dir.filePath(QStringLiteral("data dir #1"));
    }

    // Qt Test calls this before each test function and before each row of a data-driven one, so a
    // row deleted or edited by one case cannot reach the next.
    void init()
    {
        // The old file has to go first, or the schema and fixture SQL would run over the tables
        // and points left by the previous case.
        QFile::remove(m_respath + QStringLiteral("/database/mycoordinatesdb.s3db"));
        m_db = qmtest::makePointsDatabase(m_respath);
        QVERIFY(!m_db.isEmpty());
    }

    // Icon and header sizes go up in steps rather than in proportion to the ratio: 1.25 and 2.0
    // expect the same sizes, as do 2.5 and 3.0. The column widths, checked in form(), do scale
    // with the ratio itself.
    void form_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("iconSize");
        QTest::addColumn<int>("headerPx"); // the header font on Linux
        QTest::newRow("1.0") << 1.0 << QSize(64, 32) << 15;
        QTest::newRow("1.25") << 1.25 << QSize(96, 48) << 20;
        QTest::newRow("2.0") << 2.0 << QSize(96, 48) << 20;
        QTest::newRow("2.5") << 2.5 << QSize(128, 64) << 30;
        QTest::newRow("3.0") << 3.0 << QSize(128, 64) << 30;
    }

    void form()
    {
        QFETCH(double, ratio);
        QFETCH(QSize, iconSize);
        QFETCH(int, headerPx);
        // Declared before the dialog, so that it is destroyed after it and the recorder is in
        // place for the dialog's whole life. The empty call list below shows that opening a good
        // file raises no message.
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::GeoProjCoordinatesDBDialog d(nullptr, ratio, m_respath);
        QVERIFY(rec.calls().isEmpty());
        QCOMPARE(d.windowTitle(), QStringLiteral("Geo Database"));
        QCOMPARE(d.dbFile, m_respath + QStringLiteral("/database/mycoordinatesdb.s3db"));
        QVERIFY(d.projectModel);
        QCOMPARE(d.projectView, d.tableViewCoors);
        QCOMPARE(d.projectView->model(), d.projectModel);
        QCOMPARE(d.projectView->ratio(), ratio);
        // Qt adds the title and close hints of a dialog by itself.
        QCOMPARE(d.windowType(), Qt::Dialog);
        // Single flags are tested instead of the whole set, because the set also contains the
        // hints that Qt adds.
        QVERIFY(d.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!d.windowIcon().isNull());
        checkHidden(d);
        checkWidths(d, ratio);
        QVERIFY(d.projectView->horizontalHeader()->stretchLastSection());
        QCOMPARE(d.projectView->horizontalHeader()->defaultAlignment(), Qt::AlignHCenter);
        QCOMPARE(d.projectView->verticalHeader()->defaultAlignment(), Qt::AlignHCenter);
        QCOMPARE(d.projectView->styleSheet(),
                 QStringLiteral("QHeaderView::section{font: %1px; color:white;Background-color:#006699;"
                                "border-radius:1px;}")
                     .arg(headerPx));
        // The dialog font of Linux, and the table's own.
        QCOMPARE(d.font().family(), QStringLiteral("Arial"));
        QCOMPARE(d.font().pointSize(), 11);
        QCOMPARE(d.projectView->font().family(), QStringLiteral("Arial"));
        QCOMPARE(d.projectView->font().pointSize(), 10);

        // The order of this list matters: the loop below expects the buttons from top to bottom in
        // just this order.
        const QList<QPair<QString, QString>> buttons{
            {"pushButtonMoveFirst", "Go to first record."}, {"pushButtonMoveUp", "Go to previous record."},
            {"pushButtonMoveDown", "Go to next record."},   {"pushButtonMoveLast", "Go to last record."},
            {"pushButtonDeleteItem", "Delete record."},     {"pushButtonRefresh", "Refresh table."}};
        // Starts at -1 so that a first button at y = 0 still counts as lower than the one before.
        int previousY = -1;
        d.show();
        // Positions are only meaningful once the layout has run, so the window must be on screen
        // before y() and x() are compared.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const auto& [name, tip] : buttons) {
            auto* b = d.findChild<QPushButton*>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->toolTip(), tip);
            QCOMPARE(b->statusTip(), tip);
            QVERIFY(b->text().isEmpty());
            QCOMPARE(b->iconSize(), iconSize);
            QVERIFY(!b->icon().isNull());
            // Top to bottom, right of the table.
            QVERIFY(b->y() > previousY);
            QVERIFY(b->x() > d.projectView->x());
            previousY = b->y();
        }
    }

    // Each row gives a sequence of button presses and the current row expected after each one, so
    // both lists need the same length. Last, Next, Previous gives 5, 5, 4: Next stays on the last
    // of six rows and Previous then steps back from there. With no current row, Next starts at row
    // 0 while Previous does nothing.
    void navigation_data()
    {
        QTest::addColumn<bool>("withPoints");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QList<int>>("rows"); // current row after each press; -1 none
        // Rows in the fixture after point group 2 exists: six.
        QTest::newRow("empty table") << false << QStringList{"First", "Last", "Next", "Previous"} << QList<int>{-1, -1, -1, -1};
        QTest::newRow("next with no current row") << true << QStringList{"Next"} << QList<int>{0};
        QTest::newRow("previous with no current row") << true << QStringList{"Previous"} << QList<int>{-1};
        QTest::newRow("previous at row 0") << true << QStringList{"First", "Previous"} << QList<int>{0, 0};
        QTest::newRow("next at last row") << true << QStringList{"Last", "Next", "Previous"} << QList<int>{5, 5, 4};
        QTest::newRow("walk") << true << QStringList{"Next", "Next", "Next", "First", "Last"} << QList<int>{0, 1, 2, 0, 5};
    }

    void navigation()
    {
        QFETCH(bool, withPoints);
        QFETCH(QStringList, presses);
        QFETCH(QList<int>, rows);
        // The points are deleted before the dialog is created, so it opens on a table that is
        // already empty.
        if (!withPoints)
            QVERIFY(qmtest::execSql(m_db, QStringLiteral("DELETE FROM geoprojcoors")).isEmpty());
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The count is taken after show(), because the sixth row appears only then; see
        // showAddsPointGroupTwoOnce().
        QCOMPARE(d.projectModel->rowCount(), withPoints ? 6 : 0);
        // Taking the focus makes a first row current; a refresh leaves no
        // current row.
        d.pushButtonRefresh->click();
        QCOMPARE(currentRow(d), -1);
        // Translates the short names of the data rows to object names; Previous and Next are the
        // buttons named Up and Down.
        const QMap<QString, QString> names{{"First", "pushButtonMoveFirst"}, {"Previous", "pushButtonMoveUp"},
                                           {"Next", "pushButtonMoveDown"}, {"Last", "pushButtonMoveLast"}};
        for (int i = 0; i < presses.size(); ++i) {
            d.findChild<QPushButton*>(names[presses[i]])->click();
            QCOMPARE(currentRow(d), rows[i]);
            // Being current is not enough: the whole row must be selected too. With -1 there is no
            // row to ask about.
            if (rows[i] >= 0)
                QVERIFY(d.projectView->selectionModel()->isRowSelected(rows[i], QModelIndex()));
        }
    }

    // Qt's SQL models load an SQLite result in batches of 255 rows, so a jump to the last row
    // loaded so far would stop short in a long table. The 1000 added points and the 6 of the
    // fixture make 1006 rows, so the last one has index 1005.
    void lastReachesTheRealLastRow()
    {
        // One transaction for all the inserts; without it SQLite would commit each of the 1000
        // rows on its own, which is far slower.
        QString sql = QStringLiteral("BEGIN;");
        for (int i = 0; i < 1000; ++i)
            sql += QStringLiteral("INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
                                  "VALUES ('B%1', '1', '2', '', -1, 0, 4326, 6326, 0, '2024-05-01 15:00:00');").arg(i, 4, 10, QLatin1Char('0'));
        sql += QStringLiteral("COMMIT;");
        QVERIFY(qmtest::execSql(m_db, sql).isEmpty());
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        d.pushButtonMoveLast->click();
        QCOMPARE(currentRow(d), 1005);
        QCOMPARE(currentName(d), QStringLiteral("B0999"));
    }

    // Walks through three cases on one dialog: Yes without a current row, No on a row, and Yes on
    // that same row. The message box count grows by one per press, which shows that the question
    // comes each time.
    void deleteAsksFirst()
    {
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        QCOMPARE(d.projectModel->rowCount(), 6);
        // Clears the current row that showing the dialog may have set, which the first case
        // depends on.
        d.pushButtonRefresh->click();

        // No current row: the question comes, Yes deletes nothing.
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        d.pushButtonDeleteItem->click();
        QCOMPARE(rec.calls(Rec::Call::MessageBox).size(), 1);
        const qm::MessageBoxRequest box = rec.calls(Rec::Call::MessageBox)[0].message;
        QCOMPARE(box.title, QStringLiteral("Delete record."));
        QCOMPARE(box.text, QStringLiteral("Do you want to delete current record from Geo Database?"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::No);
        QCOMPARE(box.icon, qm::MessageIcon::NoIcon);
        QCOMPARE(d.projectModel->rowCount(), 6);

        // A row, answer No (the default): nothing happens.
        d.projectView->selectRow(rowOf(d, QStringLiteral("U1")));
        // No answer is queued here, so the recorder replies with the box's default button, No.
        d.pushButtonDeleteItem->click();
        QCOMPARE(rec.calls(Rec::Call::MessageBox).size(), 2);
        // The file holds 8 points although the browser lists 6, so this count is not the model's
        // row count.
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 8);

        // Yes: that row goes, the identifier columns stay hidden.
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        // The selection from before the refused delete is still in force, so this press acts on U1
        // again.
        d.pushButtonDeleteItem->click();
        QCOMPARE(d.projectModel->rowCount(), 5);
        QCOMPARE(rowOf(d, QStringLiteral("U1")), -1);
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM geoprojcoors WHERE PointName = 'U1'")).toInt(), 0);
        checkHidden(d);
    }

    // With no rows at all the button does not even ask, unlike a filled table without a current
    // row, where the question still appears.
    void deleteOnEmptyTableAsksNothing()
    {
        QVERIFY(qmtest::execSql(m_db, QStringLiteral("DELETE FROM geoprojcoors")).isEmpty());
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        d.pushButtonDeleteItem->click();
        QVERIFY(rec.calls().isEmpty());
    }

    // A refresh reloads the rows but leaves a column width set by the user alone, both through the
    // button and through a direct call of refreshTableView(). The point inserted behind the
    // dialog's back, 6 rows becoming 7, proves that the reload really took place.
    void refreshKeepsUserWidths()
    {
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.5, m_respath);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.projectView->setColumnWidth(2, 333);
        QVERIFY(qmtest::execSql(m_db, QStringLiteral(
            "INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
            "VALUES ('R1', '1', '2', '', -1, 0, 4326, 6326, 0, '2024-05-01 15:00:00')")).isEmpty());
        d.pushButtonRefresh->click();
        QCOMPARE(d.projectModel->rowCount(), 7);
        QCOMPARE(d.projectView->columnWidth(2), 333);
        checkHidden(d);
        d.refreshTableView();
        QCOMPARE(d.projectView->columnWidth(2), 333);
    }

    // Unlike a refresh, an edit puts the layout back: the 333 pixels given to column 2 must be
    // replaced by the standard width for the ratio, while the hidden columns stay hidden.
    void layoutAfterAnEdit()
    {
        const double ratio = 1.5;
        qm::GeoProjCoordinatesDBDialog d(nullptr, ratio, m_respath);
        // A small window, so that the columns are unlikely to fit side by side and the view has to
        // scroll to show column 8.
        d.resize(400, 150);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.projectView->setColumnWidth(2, 333);
        const int row = rowOf(d, QStringLiteral("S1"));
        QVERIFY(d.projectModel->setData(d.projectModel->index(row, 8), QStringLiteral("6326")));
        checkHidden(d);
        checkWidths(d, ratio);
        // The edited cell is in view.
        const QRect cell = d.projectView->visualRect(d.projectModel->index(row, 8));
        // A partly visible cell is enough, hence intersects() and not contains().
        QVERIFY(d.projectView->viewport()->rect().intersects(cell));
    }

    // A point name containing "@#$" is refused: setData() returns false and a message box gives
    // the reason. The box may come only once the event loop runs, so the test waits for it instead
    // of checking at once.
    void refusedNameIsShown()
    {
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        QVERIFY(!d.projectModel->setData(d.projectModel->index(rowOf(d, QStringLiteral("P1")), 1), QStringLiteral("a@#$b")));
        QTRY_COMPARE(rec.calls(Rec::Call::MessageBox).size(), 1);
        QCOMPARE(rec.calls()[0].message.title, QStringLiteral("Error"));
        QCOMPARE(rec.calls()[0].message.text, QStringLiteral("A point name cannot contain \"@#$\"."));
    }

    // Typed into the table's editor and committed with Return: a text that
    // the tools could not read is refused with a message, the row unchanged.
    void coordinateEditsThroughTheEditor_data()
    {
        // Column 2 is stored in field Y and column 3 in field X. P1 holds decimal degrees, D1
        // degrees, minutes and seconds, and U1 projected coordinates, so the same text can be
        // judged by different rules. For a refused entry, "stored" is the value the field had
        // before.
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<QString>("stored");
        QTest::newRow("abc in a latitude") << "P1" << 2 << "abc" << "Input Latitude abc is not a Degree angle."
                                           << "13.7563";
        // Minutes or seconds of 60 and more (13 65 00 N was stored and read
        // as 14°05'N).
        QTest::newRow("DMS latitude, minutes 65") << "D1" << 2 << "13 65 00 N"
                                                  << "Input Latitude 13 65 00 N: minutes and seconds must be less "
                                                     "than 60."
                                                  << "13:45:12.5 N";
        // Just below the limit of 60, so it is accepted and stored exactly as typed, not rounded
        // or rewritten.
        QTest::newRow("DMS latitude, seconds 59.999") << "D1" << 2 << "13 45 59.999 N" << "" << "13 45 59.999 N";
        // Refused with the range message of the tools' panels.
        QTest::newRow("latitude beyond 90") << "P1" << 2 << "91" << "Input Latitude 91 is not between -90° and 90°."
                                            << "13.7563";
        QTest::newRow("DMS latitude beyond 90") << "D1" << 2 << "95 00 00 N"
                                                << "Input Latitude 95 00 00 N is not between -90° and 90°."
                                                << "13:45:12.5 N";
        QTest::newRow("abc in an easting") << "U1" << 3 << "abc" << "Input Easting cannot be empty or not a number."
                                           << "665000.000";
        QTest::newRow("DMS latitude") << "D1" << 2 << "13 46 00.5 N" << "" << "13 46 00.5 N";
        // A longitude's letter, and both hemispheres, refused in words.
        QTest::newRow("DMS latitude with W") << "D1" << 2 << "13 46 00.5 W"
                                             << "Input Latitude 13 46 00.5 W: a latitude takes the letter N or S, a "
                                                "longitude E or W."
                                             << "13:45:12.5 N";
        QTest::newRow("DMS latitude, minus and N") << "D1" << 2 << "-13 46 00.5 N"
                                                   << "Input Latitude -13 46 00.5 N names both hemispheres: keep one "
                                                      "hemisphere letter, or the minus alone for south or west."
                                                   << "13:45:12.5 N";
        // A point before the seconds' digits is their fraction, as in the
        // tools; one that touches no digit is refused, never a separator.
        QTest::newRow("DMS latitude, seconds opened by a point") << "D1" << 2 << "13 46 .5 N" << "" << "13 46 .5 N";
        QTest::newRow("DMS latitude, a point of its own")
            << "D1" << 2 << "13 46 . 5 N"
            << "Input Latitude 13 46 . 5 N: a decimal point or comma belongs to the digits of the seconds, as in 13 "
               "45 30.5."
            << "13:45:12.5 N";
    }

    void coordinateEditsThroughTheEditor()
    {
        QFETCH(QString, point);
        QFETCH(int, column);
        QFETCH(QString, entered);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.resize(1000, 400);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Joins Y, X and Height into one text before the edit, so that a single comparison at the
        // end shows whether a refused entry changed one of the other fields as well.
        const QString before = qmtest::queryValue(m_db, QStringLiteral("SELECT group_concat(Y || '|' || X || '|' || Height, ';') "
                                                                       "FROM geoprojcoors WHERE PointName = '%1'").arg(point)).toString();
        QVERIFY(qmtest::typeIntoCell(d.projectView, d.projectModel->index(rowOf(d, point), column), entered));
        // The table's editor commits after the key press has been handled.
        const char* columnName = column == 2 ? "Y" : "X";
        // For an accepted entry this waits until the new text reaches the file. For a refused one
        // the old value matches at once, so the wait for the message and the comparison of the
        // whole row further down do the real checking.
        QTRY_COMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT %1 FROM geoprojcoors WHERE PointName = '%2'")
                                                  .arg(QLatin1String(columnName), point)).toString(),
                     stored);
        if (message.isEmpty()) {
            // Lets pending events run first, so that a message queued by the edit would be
            // recorded before the list is checked for being empty.
            QTest::qWait(0);
            QVERIFY(rec.calls().isEmpty());
            return;
        }
        QTRY_COMPARE(rec.calls(Rec::Call::MessageBox).size(), 1);
        QCOMPARE(rec.calls()[0].message.title, QStringLiteral("Error"));
        QCOMPARE(rec.calls()[0].message.text, message);
        // The whole row is as it was.
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT group_concat(Y || '|' || X || '|' || Height, ';') "
                                                         "FROM geoprojcoors WHERE PointName = '%1'").arg(point)).toString(),
                 before);
    }

    // Showing the dialog, not constructing it, adds the point group with ID 2 and reloads the
    // list, and L1 is listed only from then on. The second show() must find the group in place and
    // not add it again.
    void showAddsPointGroupTwoOnce()
    {
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        // Before the first show the LDP point has no point group row.
        QCOMPARE(rowOf(d, QStringLiteral("L1")), -1);
        d.show();
        QVERIFY(rowOf(d, QStringLiteral("L1")) >= 0);
        d.hide();
        d.show();
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM pointgroup WHERE ID = 2")).toInt(), 1);
        checkHidden(d);
    }

    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        // A damaged page of a table the browse query reads: before, the list
        // showed nothing after it, and nothing said why.
        for (const QString& kind : qmtest::unopenableKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    // The checks are shared with other browser dialogs through a template; the two lambdas tell it
    // how this dialog gives its file path and how it is refreshed.
    void fileThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        qmtest::verifyBrowserOnUnopenableFile<qm::GeoProjCoordinatesDBDialog>(
            kind,
            qmtest::unopenableDataDir(kind, m_dir.filePath(QStringLiteral("no database here")), m_respath, m_db,
                                      QStringLiteral("datum")),
            QStringLiteral("a points database"), QStringLiteral("geoprojcoors"),
            [](const qm::GeoProjCoordinatesDBDialog& d) { return d.dbFile; },
            [](qm::GeoProjCoordinatesDBDialog& d) { d.refreshTableView(); });
    }

    // Before: a delete or an edit the database refused was silent and the
    // row simply showed again as it was.
    void lockedDatabaseIsSaid()
    {
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::GeoProjCoordinatesDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        // Another program holds the write lock (readers may still read).
        sqlite3* other = nullptr;
        // A plain SQLite handle acts as the other program, since a lock only stands in the way of
        // a different connection.
        QCOMPARE(sqlite3_open(QFile::encodeName(m_db).constData(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, and it is held until the ROLLBACK below.
        // The UPDATE sets Height to itself, so no value changes.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE geoprojcoors SET Height = Height", nullptr, nullptr, nullptr),
                 SQLITE_OK);

        d.projectView->selectRow(rowOf(d, QStringLiteral("S1")));
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        d.pushButtonDeleteItem->click();
        // Two boxes are expected: the question, answered Yes, and then the error about the failed
        // delete.
        QTRY_COMPARE(rec.calls(Rec::Call::MessageBox).size(), 2);
        qm::MessageBoxRequest box = rec.calls(Rec::Call::MessageBox)[1].message;
        QCOMPARE(box.title, QStringLiteral("Error"));
        // The database's words alone: the driver's "Unable to fetch row"
        // was appended before.
        QCOMPARE(box.text, QStringLiteral("The record was not deleted: database is locked"));
        QVERIFY(rowOf(d, QStringLiteral("S1")) >= 0);

        // Looked up afresh, because the list may have been reloaded after the failed delete. An
        // edit asks no question, so it adds only one box, the third.
        const int row = rowOf(d, QStringLiteral("P1"));
        QVERIFY(!d.projectModel->setData(d.projectModel->index(row, 1), QStringLiteral("P1 edited")));
        QTRY_COMPARE(rec.calls(Rec::Call::MessageBox).size(), 3);
        box = rec.calls(Rec::Call::MessageBox)[2].message;
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("The edit was not stored: database is locked"));
        QVERIFY(rowOf(d, QStringLiteral("P1")) >= 0);

        // The lock must be released before the retry below, or that edit would fail as well.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // With the lock gone the same edit is stored, without a box.
        QVERIFY(d.projectModel->setData(d.projectModel->index(rowOf(d, QStringLiteral("P1")), 1), QStringLiteral("P1 edited")));
        // Gives a queued error box the chance to appear; the count staying at 3 then means that
        // the edit raised none.
        QCoreApplication::processEvents();
        QCOMPARE(rec.calls(Rec::Call::MessageBox).size(), 3);
    }

    // Two dialogs over the same file each keep their own connection and their own loaded rows, so
    // a change made in one reaches the other only through refreshTableView().
    void severalBrowsersOverOneFile()
    {
        Rec rec;
        qm::ScopedInteraction use(rec);
        // Created on the heap so that the first can be destroyed in the middle of the test while
        // the second goes on working.
        auto* a = new qm::GeoProjCoordinatesDBDialog(nullptr, 1.0, m_respath);
        auto* b = new qm::GeoProjCoordinatesDBDialog(nullptr, 1.0, m_respath);
        // Connection names are shared by the whole process, and QSqlDatabase::addDatabase() with a
        // name in use replaces the older connection, so equal names would break the first browser.
        QVERIFY(a->connectionName() != b->connectionName());
        a->show();
        b->show();
        // An edit in one is seen by the other at its next refresh.
        QVERIFY(a->projectModel->setData(a->projectModel->index(rowOf(*a, QStringLiteral("P1")), 1), QStringLiteral("P1 edited")));
        QCOMPARE(rowOf(*b, QStringLiteral("P1 edited")), -1);
        b->refreshTableView();
        QVERIFY(rowOf(*b, QStringLiteral("P1 edited")) >= 0);
        // A delete in the other likewise.
        b->projectView->selectRow(rowOf(*b, QStringLiteral("S1")));
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        b->pushButtonDeleteItem->click();
        a->refreshTableView();
        QCOMPARE(rowOf(*a, QStringLiteral("S1")), -1);
        // Closing one leaves the other working.
        const QString nameA = a->connectionName();
        // The name was copied beforehand because the dialog is gone after this line; its
        // destructor must also take the connection out of Qt's list.
        delete a;
        QVERIFY(!QSqlDatabase::contains(nameA));
        b->refreshTableView();
        // Six rows less the deleted S1; renaming P1 does not change the count.
        QCOMPARE(b->projectModel->rowCount(), 5);
        // A new browser never reuses a name still in use.
        qm::GeoProjCoordinatesDBDialog c(nullptr, 1.0, m_respath);
        // With the first browser closed and the second still open, a name derived just from the
        // number of open browsers could collide here.
        QVERIFY(c.connectionName() != b->connectionName());
        QVERIFY(c.projectModel);
        delete b;
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file; Qt Test finds the private slots
// through that generated code.
QTEST_MAIN(TestGeoProjCoorsDialog)
#include "tst_geoprojcoorsdialog.moc"
