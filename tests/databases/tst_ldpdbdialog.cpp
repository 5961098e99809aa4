// The LDP database browser over the fixture LDP database: form by screen
// ratio, navigation, edits through the table's own editors committed with
// Return and read back from the file, delete after Yes only, a missing file,
// and browsers beside each other.

#include "browser_fixture.h"
#include "diskfull.h"
#include "databases/geoprojcoorsdb.h"
#include "databases/ldpdb.h"
#include "ldpdb_fixture.h"
#include "pointsdb_fixture.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using Rec = qm::RecordingInteraction;

// Opens the LDP browser dialog on a data folder whose database init builds anew for each test, and
// works it through its buttons and cell editors. A RecordingInteraction stands in for the message
// boxes where a test expects or rules out questions and errors: its queued answers are used up by
// the dialog, and its calls are then compared. Changes are confirmed in the file through stored or
// qmtest::queryValue, since the table alone could show a value that was not written.
class TestLdpDbDialog : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The data folder handed to the dialog, which finds database/myldpdb.s3db below it on its own;
    // m_db is the path of that file as the fixture reports it.
    QString m_respath;
    QString m_db;

    // Searches by the key in the hidden column 0, so a row is found again after its name was
    // edited; -1 when the key is not listed. It takes the dialog as a parameter because one test
    // has two of them open.
    static int rowOf(const qm::LDPDBDialog& d, qlonglong id)
    {
        for (int r = 0; r < d.projectModel->rowCount(); ++r) {
            if (d.projectModel->data(d.projectModel->index(r, 0)).toLongLong() == id)
                return r;
        }
        return -1;
    }
    // Returns the value with its type, which the edit test compares too. The column is pasted in
    // as an SQL expression, so deleteAsksFirst can pass "count(*)" to ask whether a key still
    // exists.
    QVariant stored(const QString& column, qlonglong id) const
    {
        return qmtest::queryValue(m_db, QStringLiteral("SELECT %1 FROM lowdistortionprojection WHERE ID = %2").arg(column).arg(id));
    }
private slots:
    void initTestCase()
    {
        qm::initWidgetResources();
        QVERIFY(m_dir.isValid());
        // The blank and the "#" are there to be carried through: a path treated as a URL would end
        // at the "#".
        m_respath = m_dir.filePath(QStringLiteral("data dir #1"));
    }

    void init()
    {
        QFile::remove(m_respath + QStringLiteral("/database/myldpdb.s3db"));
        m_db = qmtest::makeLdpDatabase(m_respath);
        QVERIFY(!m_db.isEmpty());
    }

    void form_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("step"); // image size of the step
        QTest::addColumn<int>("headerPx"); // the header font on Linux
        // The image step is 32 at 1.0, already 48 at 1.04, and 64 at 3.0; unlike the widths and
        // heights of the form it does not grow in proportion.
        QTest::newRow("1.0") << 1.0 << "32" << 16;
        QTest::newRow("1.04") << 1.04 << "48" << 20;
        QTest::newRow("1.5") << 1.5 << "48" << 20;
        QTest::newRow("2.0") << 2.0 << "48" << 20;
        QTest::newRow("3.0") << 3.0 << "64" << 30;
    }

    void form()
    {
        QFETCH(double, ratio);
        QFETCH(QString, step);
        QFETCH(int, headerPx);
        // Declared before the scope object that refers to it, so it is destroyed after it.
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::LDPDBDialog d(nullptr, ratio, m_respath);
        // Opening the dialog on a good file must raise no message.
        QVERIFY(rec.calls().isEmpty());
        QCOMPARE(d.windowTitle(), QStringLiteral("Low distortion projection (LDP) database"));
        QCOMPARE(d.objectName(), QStringLiteral("Dialog"));
        QCOMPARE(d.dbLDPUserFile, m_respath + QStringLiteral("/database/myldpdb.s3db"));
        QVERIFY(d.projectModel);
        QCOMPARE(d.projectView, d.tableViewLDP);
        QCOMPARE(d.projectView->objectName(), QStringLiteral("tableViewLDP"));
        QCOMPARE(d.projectView->model(), d.projectModel);
        QCOMPARE(d.projectView->ratio(), ratio);
        QVERIFY(qobject_cast<qm::ValidatedLDPItemDelegate*>(d.projectView->itemDelegate()));
        QCOMPARE(d.windowType(), Qt::Dialog);
        QVERIFY(d.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        // Sizes are scaled and then rounded: at 1.04 the form is 624 by 208.
        QCOMPARE(d.size(), QSize(qRound(600 * ratio), qRound(200 * ratio)));
        QCOMPARE(d.font().family(), QStringLiteral("Arial"));
        QCOMPARE(d.font().pointSize(), 11);
        QCOMPARE(d.projectView->styleSheet(),
                 QStringLiteral("QHeaderView::section{font: %1px; color:white;Background-color:#006699;"
                                "border-radius:1px;}")
                     .arg(headerPx));
        QVERIFY(d.projectView->isColumnHidden(0));
        QVERIFY(!d.projectView->isColumnHidden(27));
        // At 1.04 an ordinary column is 124.8, rounded to 125, and the two wider ones are 187.2,
        // rounded to 187.
        QCOMPARE(d.projectView->horizontalHeader()->defaultSectionSize(), qRound(120 * ratio));
        QCOMPARE(d.projectView->columnWidth(1), qRound(180 * ratio));
        QCOMPARE(d.projectView->columnWidth(2), qRound(180 * ratio));
        QCOMPARE(d.projectView->columnWidth(5), qRound(120 * ratio));
        QVERIFY(d.projectView->horizontalHeader()->stretchLastSection());
        QCOMPARE(d.projectView->horizontalHeader()->defaultAlignment(), Qt::AlignHCenter);
        QCOMPARE(d.projectView->verticalHeader()->defaultAlignment(), Qt::AlignHCenter);

        // The window icon is the LDP database image of the step.
        const QString windowIcon = step == "32" ? "48" : step == "48" ? "64" : "96";
        // Two QIcons cannot be compared directly, so their pixels are. The window icon is one size
        // above the step: 48 for step 32, 64 for 48 and 96 for 64.
        QCOMPARE(d.windowIcon().pixmap(256).toImage(),
                 QIcon(QStringLiteral(":ldpdbase-%1.png").arg(windowIcon)).pixmap(256).toImage());

        // Listed from top to bottom; the loop relies on this order when it checks that each button
        // lies lower than the one before.
        const QList<QPair<QString, QString>> buttons{
            {"pushButtonMoveFirst", "First"}, {"pushButtonMoveUp", "Previous"}, {"pushButtonMoveDown", "Next"},
            {"pushButtonMoveLast", "Last"},   {"pushButtonDeleteItem", "Delete"}, {"pushButtonRefresh", "Refresh"}};
        const QStringList tips{"Go to first record.", "Go to previous record.", "Go to next record.",
                               "Go to last record.",  "Delete record.",         "Refresh table."};
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Below any position in the form, so the first button passes even at y 0.
        int previousY = -1;
        for (int i = 0; i < buttons.size(); ++i) {
            auto* b = d.findChild<QPushButton*>(buttons[i].first);
            QVERIFY2(b, qPrintable(buttons[i].first));
            QCOMPARE(b->toolTip(), tips[i]);
            QCOMPARE(b->statusTip(), tips[i]);
            QVERIFY(b->text().isEmpty());
            QCOMPARE(b->iconSize(), QSize(qRound(36 * ratio), qRound(18 * ratio)));
            // The second name of the pair gives the image: "First" with step 32 is
            // ":First-32.png".
            const QString image = QStringLiteral(":%1-%2.png").arg(buttons[i].second, step);
            QCOMPARE(b->icon().pixmap(64).toImage(), QIcon(image).pixmap(64).toImage());
            QVERIFY(b->y() > previousY);
            QVERIFY(b->x() > d.projectView->x());
            previousY = b->y();
        }
    }

    // The fixture has four records, rows 0 to 3. Moves stop at the ends and do not wrap around.
    // Without a current row, next goes to row 0, while previous has nothing to go to and leaves
    // the view without one.
    void navigation_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("start"); // current row before the click; -1 none
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected"); // current row after; -1 none
        QTest::newRow("empty first") << true << -1 << "pushButtonMoveFirst" << -1;
        QTest::newRow("empty previous") << true << -1 << "pushButtonMoveUp" << -1;
        QTest::newRow("empty next") << true << -1 << "pushButtonMoveDown" << -1;
        QTest::newRow("empty last") << true << -1 << "pushButtonMoveLast" << -1;
        QTest::newRow("none, previous") << false << -1 << "pushButtonMoveUp" << -1;
        QTest::newRow("none, next") << false << -1 << "pushButtonMoveDown" << 0;
        QTest::newRow("none, first") << false << -1 << "pushButtonMoveFirst" << 0;
        QTest::newRow("none, last") << false << -1 << "pushButtonMoveLast" << 3;
        QTest::newRow("first, previous") << false << 0 << "pushButtonMoveUp" << 0;
        QTest::newRow("first, next") << false << 0 << "pushButtonMoveDown" << 1;
        QTest::newRow("second, previous") << false << 1 << "pushButtonMoveUp" << 0;
        QTest::newRow("last, next") << false << 3 << "pushButtonMoveDown" << 3;
    }

    void navigation()
    {
        QFETCH(bool, empty);
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, expected);
        // Emptied before the dialog is built, so its first read already finds no rows.
        if (empty)
            QVERIFY(qmtest::execSql(m_db, QStringLiteral("DELETE FROM lowdistortionprojection")).isEmpty());
        qm::LDPDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        if (start >= 0)
            d.projectView->selectRow(start);
        // With start -1 this also checks that a freshly shown dialog has no current row.
        QCOMPARE(d.projectView->currentIndex().row(), start);
        d.findChild<QPushButton*>(button)->click();
        QCOMPARE(d.projectView->currentIndex().row(), expected);
        if (expected >= 0)
            QCOMPARE(d.projectView->selectionModel()->selectedRows().size(), 1);
    }

    // "Last" reaches the real last row of a table larger than one read.
    void lastReachesTheRealLastRow()
    {
        QString sql;
        // With the four fixture rows this gives 604, well above the portion QSqlQueryModel fetches
        // from SQLite at a time. A button that trusted the rows fetched so far would stop short of
        // row 603.
        for (int i = 0; i < 600; ++i)
            sql += QStringLiteral("INSERT INTO lowdistortionprojection (Name) VALUES ('N%1');").arg(i);
        QVERIFY(qmtest::execSql(m_db, sql).isEmpty());
        qm::LDPDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        QCOMPARE(d.projectModel->rowCount(), 604);
        d.pushButtonMoveLast->click();
        QCOMPARE(d.projectView->currentIndex().row(), 603);
        // No read stays open: another connection can store an LDP.
        QVERIFY(qmtest::execSql(m_db, qmtest::ldpFixtureRowsSql()).isEmpty());
    }

    // Return in the table's own editors stores the value, read back from
    // the file.
    void editsThroughTheEditor_data()
    {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("entered");
        // The QVariant carries the type as well: 50000.0 is a real number, 6326 an integer, and
        // DMS angles are text. For refused entries it is the fixture's old value.
        QTest::addColumn<QVariant>("expected"); // the stored value after Return
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message"); // the whole refusal, where a row names it
        const qlonglong tm = qmtest::LDP_TM_ID;
        // All nine decimals must reach the file; a value formatted with Qt's default of six
        // significant digits would be stored as 13.1235.
        QTest::newRow("column 13 in full") << tm << 13 << "13.123456789" << QVariant(13.123456789) << false << QString();
        QTest::newRow("another real column in full") << tm << 7 << "13.123456789" << QVariant(13.123456789) << false << QString();
        QTest::newRow("abc in a number cell") << tm << 16 << "abc" << QVariant(50000.0) << true << QString();
        QTest::newRow("abc in a code cell") << tm << 4 << "abc" << QVariant(qlonglong(6326)) << true << QString();
        // The text is stored as entered, marks and letter included, and is not converted to
        // decimal degrees.
        QTest::newRow("DMS text in a 10001 row") << qmtest::LDP_LCC_ID << 10 << "102°20'30.12345\"E"
                                                 << QVariant(QStringLiteral("102°20'30.12345\"E")) << false << QString();
        // Minutes of 60 are refused like a typed field's (it was stored and
        // read as 103°0'30").
        QTest::newRow("DMS minutes 60 in a 10001 row") << qmtest::LDP_LCC_ID << 10 << "102°60'30\"E"
                                                       << QVariant(QStringLiteral("102°15'00.00000\"E")) << true
                                                       << QStringLiteral("Input PARAMETER_VALUE_2 102°60'30\"E: minutes "
                                                                         "and seconds must be less than 60.");
        // A point that opens the seconds is their fraction, as in the tools
        // (102°20'.5" was read as 102°20'05"); a fifth number is refused.
        QTest::newRow("DMS seconds opened by a point in a 10001 row")
            << qmtest::LDP_LCC_ID << 10 << "102°20'.5\"E" << QVariant(QStringLiteral("102°20'.5\"E")) << false
            << QString();
        QTest::newRow("DMS fifth number in a 10001 row")
            << qmtest::LDP_LCC_ID << 10 << "102 20 30.5 7 E" << QVariant(QStringLiteral("102°15'00.00000\"E")) << true
            << QStringLiteral("Input PARAMETER_VALUE_2 102 20 30.5 7 E: a DMS angle has degrees, minutes and seconds "
                              "only, as in 13 45 30.5.");
        QTest::newRow("name") << tm << 1 << "Bangkok 2" << QVariant(QStringLiteral("Bangkok 2")) << false << QString();
    }

    void editsThroughTheEditor()
    {
        QFETCH(qlonglong, id);
        QFETCH(int, column);
        QFETCH(QString, entered);
        QFETCH(QVariant, expected);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        Rec rec;
        qm::ScopedInteraction use(rec);
        // The ratio of 1.5 matters for the column widths checked after an accepted edit.
        qm::LDPDBDialog d(nullptr, 1.5, m_respath);
        d.resize(1200, 400);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The pointer turns null when the editor is deleted, which is how the refused case can
        // tell that the editor is still open.
        const QPointer<QLineEdit> editor =
            qmtest::typeIntoCell(d.projectView, d.projectModel->index(rowOf(d, id), column), entered);
        QVERIFY(editor);
        // Maps the view column to the name of the table column, which serves for the query and is
        // also what the refusal names: column 10 is PARAMETER_VALUE_2.
        const QString name = qm::LDPParams.value(column);
        const QVariant value = stored(name, id);
        // Types are compared first because QVariant treats an integer and a real of the same value
        // as equal.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
        if (refused) {
            // The message may come from the event loop after Return, so the check waits for it.
            QTRY_COMPARE(rec.calls(Rec::Call::MessageBox).size(), 1);
            QCOMPARE(rec.calls()[0].message.title, QStringLiteral("Error"));
            QVERIFY(rec.calls()[0].message.text.contains(name));
            if (!message.isEmpty())
                QCOMPARE(rec.calls()[0].message.text, message);
            // The editor stays open with the text selected, for a retry.
            QVERIFY(editor);
            QCOMPARE(editor->selectedText(), entered);
        } else {
            // Lets pending events run first; a message still waiting there would otherwise be
            // missed by the check for no calls.
            QTest::qWait(0);
            QVERIFY(rec.calls().isEmpty());
            // The layout after an edit: key hidden, name and description
            // wider, the edited cell in view.
            QVERIFY(d.projectView->isColumnHidden(0));
            // 300 is 200 times the ratio of 1.5. The dialog opens with 180 times the ratio, 270
            // here, so the width shows that the layout after an edit was applied.
            QCOMPARE(d.projectView->columnWidth(1), 300);
            QCOMPARE(d.projectView->columnWidth(2), 300);
            const QRect cell = d.projectView->visualRect(d.projectModel->index(rowOf(d, id), column));
            // A cell partly in view is enough.
            QVERIFY(d.projectView->viewport()->rect().intersects(cell));
        }
    }

    // The stored value is shown in full in the editor, not rounded.
    void editorShowsTheStoredValueInFull()
    {
        // The update names ID 1 and the cell is looked up by LDP_TM_ID, so the two have to mean
        // the same record. Column 16 shows PARAMETER_VALUE_4; with six significant digits the
        // editor would read 50000.1.
        QVERIFY(qmtest::execSql(m_db, QStringLiteral("UPDATE lowdistortionprojection SET PARAMETER_VALUE_4 = 50000.123456789 "
                                                     "WHERE ID = 1"))
                    .isEmpty());
        qm::LDPDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QModelIndex index = d.projectModel->index(rowOf(d, qmtest::LDP_TM_ID), 16);
        d.projectView->edit(index);
        // For a cell being edited, indexWidget returns the open editor.
        auto* line = qobject_cast<QLineEdit*>(d.projectView->indexWidget(index));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("50000.123456789"));
    }

    void deleteAsksFirst()
    {
        Rec rec;
        qm::ScopedInteraction use(rec);
        qm::LDPDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        d.pushButtonRefresh->click();

        // No current row: the question comes, Yes deletes nothing.
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        d.pushButtonDeleteItem->click();
        // The recorder keeps its calls, so the counts in this test add up: 1, then 2, then 3, and
        // still 3 after the empty table.
        QCOMPARE(rec.calls(Rec::Call::MessageBox).size(), 1);
        const qm::MessageBoxRequest box = rec.calls(Rec::Call::MessageBox)[0].message;
        QCOMPARE(box.title, QStringLiteral("Delete record."));
        QCOMPARE(box.text, QStringLiteral("Do you want to delete current record from database?"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::No);
        QCOMPARE(box.icon, qm::MessageIcon::NoIcon);
        // The question is asked without a parent window.
        QVERIFY(!box.parent);
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt(), 4);

        // A row, answer No (the default): nothing happens.
        d.projectView->selectRow(rowOf(d, qmtest::LDP_LCC_ID));
        d.pushButtonDeleteItem->click();
        QCOMPARE(rec.calls(Rec::Call::MessageBox).size(), 2);
        QCOMPARE(qmtest::queryValue(m_db, QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt(), 4);

        // Yes: that row goes from the file and the table.
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        d.pushButtonDeleteItem->click();
        QCOMPARE(d.projectModel->rowCount(), 3);
        // Both sides are checked: the key is gone from the table without a refresh by the test,
        // and the next line asks the file.
        QCOMPARE(rowOf(d, qmtest::LDP_LCC_ID), -1);
        QCOMPARE(stored(QStringLiteral("count(*)"), qmtest::LDP_LCC_ID).toInt(), 0);
        QVERIFY(d.projectView->isColumnHidden(0));

        // An empty table asks nothing.
        QVERIFY(qmtest::execSql(m_db, QStringLiteral("DELETE FROM lowdistortionprojection")).isEmpty());
        // The rows were deleted over another connection, so the dialog learns that the table is
        // empty only by this refresh.
        d.pushButtonRefresh->click();
        d.pushButtonDeleteItem->click();
        QCOMPARE(rec.calls(Rec::Call::MessageBox).size(), 3);
    }

    void showReadsNewRows()
    {
        qm::LDPDBDialog d(nullptr, 1.0, m_respath);
        d.show();
        QCOMPARE(d.projectModel->rowCount(), 4);
        // Adds another four records behind the dialog's back. The open table keeps its 4 rows, and
        // only showing the dialog again reads all 8.
        QVERIFY(qmtest::execSql(m_db, qmtest::ldpFixtureRowsSql()).isEmpty());
        QCOMPARE(d.projectModel->rowCount(), 4);
        d.hide();
        d.show();
        QCOMPARE(d.projectModel->rowCount(), 8);
    }

    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        // A damaged page of a table the browse query reads: before, the list
        // showed nothing after it, and nothing said why.
        for (const QString& kind : qmtest::unopenableKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void fileThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        // The check is a template shared between browser dialogs; the lambda tells it where this
        // one keeps the path of its file.
        qmtest::verifyBrowserOnUnopenableFile<qm::LDPDBDialog>(
            kind,
            qmtest::unopenableDataDir(kind, m_dir.filePath(QStringLiteral("no database here")), m_respath, m_db,
                                      QStringLiteral("lowdistortionprojection")),
            QStringLiteral("an LDP database"), QStringLiteral("lowdistortionprojection"),
            [](const qm::LDPDBDialog& d) { return d.dbLDPUserFile; });
    }

    void besideOtherBrowsers()
    {
        // Puts the points database into the same data folder, so the three browsers work side by
        // side from one place.
        QVERIFY(!qmtest::makePointsDatabase(m_respath).isEmpty());
        Rec rec;
        qm::ScopedInteraction use(rec);
        // On the heap because it has to be destroyed while the other two are still in use.
        auto* a = new qm::LDPDBDialog(nullptr, 1.0, m_respath);
        qm::LDPDBDialog b(nullptr, 1.0, m_respath);
        qm::GeoProjCoordinatesDBDialog points(nullptr, 1.0, m_respath);
        // Qt knows connections by name, and adding one under a name in use replaces the older. Two
        // browsers sharing a name would therefore cut each other off.
        QVERIFY(a->connectionName() != b.connectionName());
        QVERIFY(a->connectionName() != points.connectionName());
        a->show();
        b.show();
        points.show();
        QVERIFY(a->projectModel->setData(a->projectModel->index(rowOf(*a, qmtest::LDP_TM_ID), 1), QStringLiteral("Edited")));
        // The edit made through the first dialog is in the file, but the second shows it only
        // after reading again.
        b.pushButtonRefresh->click();
        QCOMPARE(b.projectModel->data(b.projectModel->index(rowOf(b, qmtest::LDP_TM_ID), 1)).toString(),
                 QStringLiteral("Edited"));
        QVERIFY(points.projectModel->rowCount() > 0);
        // Copied first, since the dialog cannot be asked once it is deleted. Its destructor has to
        // remove the connection, while the other two go on working.
        const QString nameA = a->connectionName();
        delete a;
        QVERIFY(!QSqlDatabase::contains(nameA));
        b.pushButtonRefresh->click();
        QCOMPARE(b.projectModel->rowCount(), 4);
        points.refreshTableView();
        QVERIFY(points.projectModel->rowCount() > 0);
    }

    void positionBelowTheParent()
    {
        QWidget owner;
        owner.setGeometry(100, 120, 500, 300);
        qm::LDPDBDialog d(&owner, 1.0, m_respath);
        const QSize size = d.size();
        d.setPosition();
        // The dialog goes 4 px below the owner, left edges aligned: (100, 120 + 300 + 4) is (100,
        // 424).
        QCOMPARE(d.pos(), QPoint(owner.geometry().x(), owner.geometry().y() + owner.geometry().height() + 4));
        // Moving must not change the size set from the ratio.
        QCOMPARE(d.size(), size);
    }
};

// Supplies main and runs the private slots; the .moc include below is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TestLdpDbDialog)
#include "tst_ldpdbdialog.moc"
