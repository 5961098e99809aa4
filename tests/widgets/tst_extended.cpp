// The input widgets: the searchable combo box, the drop targets with their
// status-bar hints, and the LDP table's cell editor.

#include "widgets/extended.h"
#include "widgets/combofillers.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using qm::ExtendedComboBox;
using qm::MyGroupBox;
using qm::MyLineEdit;

namespace {

// Drives the combo box, drop targets and cell editor the way a user would, with synthetic keys,
// clicks, drops, hover and focus events, and then checks signals, shown texts and model contents.
// The combo tests fill an ExtendedComboBox from a model, type into its line edit and compare the
// filtered popup with the combo's own list and current index. The drop tests send a
// separator-joined record to a box or line edit and follow it through the signals until it arrives
// as a field list. The editor tests open cells of a one-row table and watch the delegate's commit
// and close signals. Most combo tests take their rows from this list by position, so its order and
// wording are part of their expected results.
const QStringList SYSTEMS = {
    QStringLiteral("WGS 84 / UTM zone 31N"),
    QStringLiteral("ETRS89 / UTM zone 32N"),
    QStringLiteral("NAD83 / California zone 3"),
    QStringLiteral("GDA94 / MGA zone 55"),
    QStringLiteral("Hartebeesthoek94 / Lo29"),
    QStringLiteral("WGS 84 / World Mercator"),
};

// A fill as the catalogue fillers do it: one column, name as text and the
// code under Qt::UserRole, in a new model.
QStandardItemModel* catalogueModel(const QStringList& names)
{
    auto* model = new QStandardItemModel;
    // Row r carries the code 32631 + r, so a test can tell from currentData() which row is
    // selected even when two rows have the same text. Row 4, for example, gives 32635.
    int code = 32631;
    for (const QString& name : names) {
        auto* item = new QStandardItem(name);
        item->setData(code++, Qt::UserRole);
        model->appendRow(item);
    }
    return model;
}

// Reads what the popup offers, through the model of the view that the combo's own view() returns.
// The combo's full list is not read here, so comparing the two shows whether a filter is at work.
// The column follows modelColumn(), which matters for models with several columns.
QStringList popupTexts(ExtendedComboBox& combo)
{
    QStringList out;
    QAbstractItemModel* m = combo.view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, combo.modelColumn()).data().toString();
    return out;
}

// Delivers one synchronous drop at the centre of the target, so the target needs a size first. The
// mime data lives on the stack, which is enough because event() returns before it goes out of
// scope.
void dropText(QWidget* target, const QString& text, const QString& format = QStringLiteral("text/plain"))
{
    QMimeData mime;
    mime.setData(format, text.toUtf8());
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from the ignored state means that the acceptance checked below must come from the
    // widget's own handler.
    drop.ignore();
    // Straight to the widget: the application would route a drop to the
    // target of a running drag, and there is none here.
    static_cast<QObject*>(target)->event(&drop);
    // On failure QVERIFY marks the running test as failed but returns just from this helper; the
    // calling test goes on with its next line.
    QVERIFY(drop.isAccepted());
}

// A ten-field point record as the points browser drags it.
QString pointRecord()
{
    // The time value itself contains colons, so a split at the wrong character would show up in
    // the field count and in field 6. The last three fields have a name but no value.
    return QStringList{QStringLiteral("Header:GeoProj"), QStringLiteral("Name:BM 12"),
                       QStringLiteral("Group:0"),        QStringLiteral("Lat:-18.543235"),
                       QStringLiteral("Long:150.0232255"), QStringLiteral("Format:0"),
                       QStringLiteral("Time:12:30:00"),  QStringLiteral("N:"),
                       QStringLiteral("E:"),             QStringLiteral("Zone:")}
        .join(qm::RECORD_SEPARATOR);
}

} // namespace

// QtTest finds the private slots through the meta-object and calls them in the order declared
// here. A slot whose name ends in _data supplies the rows for the slot of the same name without
// that ending, so the two must be renamed together. The tests share no member state; each one
// builds its own widgets.
class TestExtended : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, so the widget resources are registered before
    // a widget is built.
    void initTestCase() { qm::initWidgetResources(); }

    // searchable combo box
    void typingNarrowsPopupWithoutMovingIndex_data();
    void typingNarrowsPopupWithoutMovingIndex();
    void activationSelectsFirstEqualText();
    void popupPickAmongEqualTextsAnnouncesOnce_data();
    void popupPickAmongEqualTextsAnnouncesOnce();
    void returnOnUnmatchedTextChangesNothing();
    void focusLossRevertsUnmatchedText_data();
    void focusLossRevertsUnmatchedText();
    void refillKeepsCompleterAndFreesOldModel();
    void addItemIntoInitialModelCompletes();
    void modelColumnIsSharedByAll();
    void catalogueFillerFilters();

    // drop targets
    void groupBoxDropEmitsByObjectName_data();
    void groupBoxDropEmitsByObjectName();
    void recordSplitting_data();
    void recordSplitting();
    void lineEditDropHandsOnWholeRecord();
    void nonTextDragsAreRefused();
    void hoverHints();

    // LDP cell editor
    void editorColumnCommitsOnFocusLoss();
    void returnCommitsAndSelectsInEveryEditor_data();
    void returnCommitsAndSelectsInEveryEditor();
    void otherKeysAndFocusLossPassInOtherColumns();
    void noEditorForInvalidIndex();
};

// ---------------------------------------------------------------------------
// ExtendedComboBox

void TestExtended::typingNarrowsPopupWithoutMovingIndex_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // The typed text is lower case while the names have UTM in capitals, so this row also fixes
    // that matching ignores case and may start in the middle of a name.
    QTest::addRow("mid-word, other case") << "utm"
                                          << QStringList{SYSTEMS[0], SYSTEMS[1]};
    QTest::addRow("word inside") << "zone" << QStringList{SYSTEMS[0], SYSTEMS[1], SYSTEMS[2], SYSTEMS[3]};
    QTest::addRow("no match") << "zzz" << QStringList{};
    // Several names contain a 9, for example ETRS89 and GDA94. Read as a wildcard or a regular
    // expression, "9*" would list them; taken literally it needs a 9 followed by an asterisk,
    // which no name has.
    QTest::addRow("pattern characters are literal") << "9*" << QStringList{};
}

void TestExtended::typingNarrowsPopupWithoutMovingIndex()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);

    QWidget window;
    auto* combo = new ExtendedComboBox(&window);
    combo->setModel(catalogueModel(SYSTEMS));
    combo->setModelColumn(0);
    // Row 4 contains none of the typed texts, so its staying current shows that the filter hides a
    // row from the popup without touching the selection.
    combo->setCurrentIndex(4);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The spy is created after the initial selection, so the count covers the typing alone.
    QSignalSpy changed(combo, &QComboBox::currentIndexChanged);
    combo->lineEdit()->clear(); // the user first deletes the shown name
    QTest::keyClicks(combo->lineEdit(), typed);

    QCOMPARE(popupTexts(*combo), listed);
    QCOMPARE(combo->currentIndex(), 4);
    QCOMPARE(combo->currentData().toInt(), 32631 + 4);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(combo->count(), SYSTEMS.size()); // the combo's own list is untouched
    QCOMPARE(combo->lineEdit()->text(), typed);
    if (!listed.isEmpty())
        QVERIFY(combo->view()->isVisible());
    // The qualified call returns the base class's drop-down list. The searchable combo must return
    // a different view here, otherwise popupTexts() would be reading the unfiltered list.
    QVERIFY(combo->view() != combo->QComboBox::view());

    // Deleting everything lets every row pass again.
    combo->lineEdit()->selectAll();
    // Real key events are used because QLineEdit reports an edit by the user differently from a
    // change made by code. With the text empty again the filter model must be back at its full six
    // rows, still without an index change.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(combo->filterModel()->rowCount(), SYSTEMS.size());
    QCOMPARE(combo->currentIndex(), 4);
    QCOMPARE(changed.count(), 0);
}

void TestExtended::activationSelectsFirstEqualText()
{
    // The window is never shown here: emitting the completer's signal directly tests the selection
    // by text without popup or focus.
    ExtendedComboBox combo;
    QStringList names = SYSTEMS;
    names << SYSTEMS[2]; // a duplicate text at row 6
    combo.setModel(catalogueModel(names));
    combo.setModelColumn(0);
    combo.setCurrentIndex(0);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

    emit combo.completer()->activated(SYSTEMS[3]);
    QCOMPARE(combo.currentIndex(), 3);
    // The count runs through the whole test: 1 after row 3 is picked, still 1 when it is picked
    // again, 2 after the move to row 2, and still 2 after the empty text.
    QCOMPARE(changed.count(), 1);

    // Already current: nothing is emitted.
    emit combo.completer()->activated(SYSTEMS[3]);
    QCOMPARE(changed.count(), 1);

    // The first of two equal texts.
    emit combo.completer()->activated(SYSTEMS[2]);
    // SYSTEMS[2] stands at rows 2 and 6. The activation carries only a text, so the lower row is
    // the one that must be chosen.
    QCOMPARE(combo.currentIndex(), 2);

    // An empty text changes nothing.
    emit combo.completer()->activated(QString());
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(changed.count(), 2);
}

void TestExtended::popupPickAmongEqualTextsAnnouncesOnce_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<int>("popupRow");
    // A list of rows rather than a count, so that a detour through row 6 before settling on row 2
    // would be visible as {6, 2}.
    QTest::addColumn<QList<int>>("announced");
    // Typing "california" lists rows 2 and 6, which have the same text.
    QTest::newRow("click on the second") << true << 1 << QList<int>{2};
    // Popup row 1 stands for source row 6, yet the expected row is 2: equal texts resolve to the
    // first of them, whichever entry was picked and whether by mouse or key.
    QTest::newRow("Return on the second") << false << 1 << QList<int>{2};
    QTest::newRow("click on the first") << true << 0 << QList<int>{2};
    QTest::newRow("Return on the first") << false << 0 << QList<int>{2};
}

void TestExtended::popupPickAmongEqualTextsAnnouncesOnce()
{
    QFETCH(bool, byClick);
    QFETCH(int, popupRow);
    QFETCH(QList<int>, announced);

    QWidget window;
    auto* combo = new ExtendedComboBox(&window);
    QStringList names = SYSTEMS;
    names << SYSTEMS[2]; // a duplicate text at row 6
    combo->setModel(catalogueModel(names));
    combo->setModelColumn(0);
    // Row 0 is neither of the two duplicates, so a pick must produce a change to announce.
    combo->setCurrentIndex(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->setFocus();

    QList<int> rows;
    // Connected after the initial selection, so the list starts empty and records each announced
    // row in order.
    connect(combo, &QComboBox::currentIndexChanged, combo, [&rows](int row) { rows << row; });
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("california"));
    QAbstractItemView* popup = combo->view();
    // The popup has to be visible before the click below, since visualRect() gives a usable
    // position only for an entry that has been laid out.
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popupTexts(*combo), (QStringList{SYSTEMS[2], SYSTEMS[2]}));
    QCOMPARE(rows, QList<int>{}); // typing alone changes nothing

    const QModelIndex entry = popup->model()->index(popupRow, 0);
    if (byClick) {
        const QRect rect = popup->visualRect(entry);
        QVERIFY(rect.isValid());
        // Mouse events for an item view go to its viewport, and visualRect() is given in viewport
        // coordinates.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        popup->setCurrentIndex(entry);
        QTest::keyClick(popup, Qt::Key_Return);
    }
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(rows, announced);
    QCOMPARE(combo->currentIndex(), 2);
    // Codes tell the duplicates apart where the text cannot: row 2 has 32633, row 6 has 32637.
    QCOMPARE(combo->currentData().toInt(), 32631 + 2);
}

void TestExtended::returnOnUnmatchedTextChangesNothing()
{
    QWidget window;
    auto* combo = new ExtendedComboBox(&window);
    combo->setModel(catalogueModel(SYSTEMS));
    combo->setModelColumn(0);
    combo->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->setFocus();

    QSignalSpy changed(combo, &QComboBox::currentIndexChanged);
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("no such system"));
    // Return is sent to the line edit and then to the combo itself, so both routes by which the
    // key can arrive are covered.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QTest::keyClick(combo, Qt::Key_Return);

    // An editable QComboBox by default appends unknown text as a new item on Return. An unchanged
    // count shows that this does not happen, so the list never gains an entry without a code.
    QCOMPARE(combo->count(), SYSTEMS.size());
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->currentData().toInt(), 32631 + 1);
    QCOMPARE(combo->itemText(combo->currentIndex()), SYSTEMS[1]);
    QCOMPARE(changed.count(), 0);
}

void TestExtended::focusLossRevertsUnmatchedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tab"); // Tab, else a click on another field
    QTest::addColumn<int>("index");
    // Before, the box kept showing the typed text while the tool computed
    // with the previous item.
    QTest::newRow("unmatched, click elsewhere") << "Indian 1975 / UTM zone 47N" << false << 1;
    // "zone 55" occurs within row 3, but losing focus is not a pick: without the whole item text
    // the box goes back to row 1.
    QTest::newRow("part of an item, click elsewhere") << "zone 55" << false << 1;
    QTest::newRow("unmatched, Tab") << "no such system" << true << 1;
    // Here the typed text equals an item completely, so leaving the field selects that item, row
    // 3, instead of restoring row 1.
    QTest::newRow("exact item text, click elsewhere") << SYSTEMS[3] << false << 3;
    QTest::newRow("exact item text, Tab") << SYSTEMS[4] << true << 4;
}

void TestExtended::focusLossRevertsUnmatchedText()
{
    QFETCH(QString, typed);
    QFETCH(bool, tab);
    QFETCH(int, index);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new ExtendedComboBox(&window);
    // Gives the focus somewhere to go, both for Tab and for the simulated click. It is created
    // after the combo and so follows it in the tab order.
    auto* other = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(other);
    combo->setModel(catalogueModel(SYSTEMS));
    combo->setModelColumn(0);
    combo->setCurrentIndex(1);
    window.show();
    // A widget gets keyboard focus only in an active window, and the check on hasFocus() below
    // depends on it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->setFocus();
    QVERIFY(combo->hasFocus());

    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), typed);
    if (tab) {
        // While the completer's popup is open it receives the keys, as it
        // does on a real display.
        QWidget* popup = combo->completer()->popup();
        QTest::keyClick(popup->isVisible() ? popup : QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        // A click outside closes the popup first, then moves the focus.
        combo->completer()->popup()->hide();
        other->setFocus(Qt::MouseFocusReason);
    }
    QVERIFY(!combo->hasFocus());

    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->currentData().toInt(), 32631 + index);
    // What the box shows is the item the tool computes with.
    QCOMPARE(combo->lineEdit()->text(), SYSTEMS[index]);
}

void TestExtended::refillKeepsCompleterAndFreesOldModel()
{
    ExtendedComboBox combo;
    // QPointer turns null when its object is destroyed, which lets the test observe when the combo
    // deletes a model it has replaced.
    QPointer<QStandardItemModel> first = catalogueModel(SYSTEMS);
    combo.setModel(first);
    combo.setModelColumn(0);
    // The model came without an owner, so the combo has adopted it. The qualified call asks for
    // the owning object, not for the model's parent(index).
    QCOMPARE(first->QObject::parent(), &combo);

    // A refill by code that knows only a QComboBox (the base functions, which
    // are not virtual), with the model parented to the combo as fillers do.
    QComboBox* asBase = &combo;
    asBase->clear();
    QPointer<QStandardItemModel> second = catalogueModel(SYSTEMS.mid(0, 2));
    // Parenting the model to the combo makes the combo its owner, so the next setModel() may
    // delete it, as happens when the third model is set.
    second->setParent(asBase);
    asBase->setModel(second);
    asBase->setModelColumn(0);

    QVERIFY(first.isNull()); // the replaced model is gone, no leak
    QCOMPARE(combo.model(), second.data());
    // After the refill through the base pointer the chain must still be completer, filter model,
    // new source model. A link left on the old model would complete from rows that no longer
    // exist.
    QCOMPARE(combo.completer()->model(), combo.filterModel());
    QCOMPARE(combo.filterModel()->sourceModel(), second.data());
    QCOMPARE(combo.filterModel()->rowCount(), 2);
    combo.filter(QStringLiteral("etrs"));
    QCOMPARE(popupTexts(combo), QStringList{SYSTEMS[1]});
    // Clears the filter again, so that the following model swaps start with all rows passing.
    combo.filter(QString());

    // The same through this class's own setModel, with a model without owner.
    QPointer<QStandardItemModel> third = catalogueModel(SYSTEMS.mid(2, 3));
    combo.setModel(third);
    QVERIFY(second.isNull());
    QCOMPARE(third->QObject::parent(), &combo);
    QCOMPARE(combo.completer()->model(), combo.filterModel());
    QCOMPARE(combo.filterModel()->sourceModel(), third.data());

    // A model that has an owner already is left to it.
    QObject owner;
    QPointer<QStandardItemModel> owned = new QStandardItemModel(&owner);
    owned->appendRow(new QStandardItem(QStringLiteral("x")));
    combo.setModel(owned);
    QVERIFY(third.isNull());
    QCOMPARE(owned->QObject::parent(), &owner);
    QCOMPARE(combo.filterModel()->sourceModel(), owned.data());
    combo.setModel(catalogueModel(SYSTEMS));
    // The combo has moved on to another model, but this one belongs to the outer object and must
    // survive. Compare the third model, which the combo owned and which went away when it was
    // replaced.
    QVERIFY(!owned.isNull());
    QCOMPARE(combo.filterModel()->rowCount(), SYSTEMS.size());
}

void TestExtended::addItemIntoInitialModelCompletes()
{
    ExtendedComboBox combo;
    combo.clear();
    // No setModel() is called here, so the items go into the model the combo was constructed with,
    // and the filter has to be following that one too.
    combo.addItem(QStringLiteral("Latitude/Longitude"));
    combo.addItem(QStringLiteral("Universal Transverse Mercator"));
    combo.filter(QStringLiteral("LONG"));
    QCOMPARE(popupTexts(combo), QStringList{QStringLiteral("Latitude/Longitude")});
    // QComboBox selects the first item added to an empty list, and filtering must leave that
    // selection alone.
    QCOMPARE(combo.currentIndex(), 0);
}

void TestExtended::modelColumnIsSharedByAll()
{
    ExtendedComboBox combo;
    auto* model = new QStandardItemModel(3, 3);
    // Each cell's text names its row and column, for example "r1c2", so a wrong column shows at
    // once in a failure message.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    combo.setModel(model);
    combo.setModelColumn(2);
    QCOMPARE(combo.modelColumn(), 2);
    // Combo, filter and completer each keep a column of their own. If one stayed at 0, the popup
    // would search or show a different column from the one the box displays.
    QCOMPARE(combo.filterModel()->filterKeyColumn(), 2);
    QCOMPARE(combo.completer()->completionColumn(), 2);
    QCOMPARE(combo.itemText(1), QStringLiteral("r1c2"));
    combo.filter(QStringLiteral("r1C2"));
    QCOMPARE(popupTexts(combo), QStringList{QStringLiteral("r1c2")});
    combo.filter(QStringLiteral("r1c0")); // column 0 is not searched
    QCOMPARE(combo.filterModel()->rowCount(), 0);
}

void TestExtended::catalogueFillerFilters()
{
    const QString db = qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
    // Fails early with the path in the message, rather than later with an empty list.
    QVERIFY2(QFileInfo::exists(db), qPrintable(db));

    QWidget window;
    auto* datum = new ExtendedComboBox(&window);
    auto* group = new QComboBox(&window);
    auto* system = new ExtendedComboBox(&window);
    group->addItem(QStringLiteral("Geographic"), QStringLiteral("gcs"));
    group->addItem(QStringLiteral("Projected"), QStringLiteral("pcs"));
    // Selects the entry carrying "pcs", which the system filler further down is handed along with
    // the datum.
    group->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    qm::setItemComboBoxDatum(db, datum);
    // Row 374 is selected next, so at least 375 entries are needed.
    QVERIFY(datum->count() > 374);
    datum->setCurrentIndex(374); // the default choice: WGS 84
    QCOMPARE(datum->currentData(Qt::UserRole).toInt(), 6326);
    QCOMPARE(datum->completer()->model(), datum->filterModel());
    QCOMPARE(datum->filterModel()->sourceModel(), datum->model());

    QSignalSpy datumChanged(datum, &QComboBox::currentIndexChanged);
    datum->lineEdit()->clear();
    QTest::keyClicks(datum->lineEdit(), QStringLiteral("terrestrial reference"));
    const QStringList listed = popupTexts(*datum);
    QVERIFY(!listed.isEmpty());
    // Fewer entries than the combo holds, together with a non-empty list, shows that the filter
    // really narrowed something.
    QVERIFY(listed.size() < datum->count());
    for (const QString& name : listed)
        QVERIFY2(name.contains(QStringLiteral("Terrestrial Reference"), Qt::CaseInsensitive), qPrintable(name));
    QVERIFY(listed.contains(QStringLiteral("European Terrestrial Reference System 1989 ensemble")));
    QVERIFY(datum->view()->isVisible());
    QCOMPARE(datum->currentIndex(), 374);
    QCOMPARE(datumChanged.count(), 0);

    // Return on a text that no datum contains changes nothing.
    datum->lineEdit()->clear();
    QTest::keyClicks(datum->lineEdit(), QStringLiteral("no such datum"));
    QCOMPARE(datum->filterModel()->rowCount(), 0);
    QTest::keyClick(datum->lineEdit(), Qt::Key_Return);
    QCOMPARE(datum->currentIndex(), 374);
    QCOMPARE(datum->currentData(Qt::UserRole).toInt(), 6326);
    QCOMPARE(datumChanged.count(), 0);

    // Picking an entry selects it.
    const int etrs = datum->findText(QStringLiteral("European Terrestrial Reference System 1989 ensemble"));
    QVERIFY(etrs >= 0);
    emit datum->completer()->activated(QStringLiteral("European Terrestrial Reference System 1989 ensemble"));
    QCOMPARE(datum->currentIndex(), etrs);
    QCOMPARE(datum->currentData(Qt::UserRole).toInt(), 6258);
    QCOMPARE(datumChanged.count(), 1);

    // The projected systems of that datum, refilled into a searchable combo.
    qm::setItemComboBoxSystemFromDatumGroup(db, datum, system, group);
    QVERIFY(system->count() > 10);
    QCOMPARE(system->completer()->model(), system->filterModel());
    QCOMPARE(system->filterModel()->sourceModel(), system->model());
    system->setCurrentIndex(0);
    // Taken from the filled list and compared again at the end, so the test does not depend on
    // which system the database puts first.
    const QVariant code = system->currentData(Qt::UserRole);
    system->lineEdit()->clear();
    QTest::keyClicks(system->lineEdit(), QStringLiteral("utm zone 33"));
    const QStringList zones = popupTexts(*system);
    QVERIFY(!zones.isEmpty());
    for (const QString& name : zones)
        QVERIFY2(name.contains(QStringLiteral("UTM zone 33")), qPrintable(name));
    QCOMPARE(system->currentIndex(), 0);
    QCOMPARE(system->currentData(Qt::UserRole), code);
}

// ---------------------------------------------------------------------------
// MyGroupBox, MyLineEdit

void TestExtended::groupBoxDropEmitsByObjectName_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QStringList>("signalsInOrder");
    QTest::addRow("geo") << "groupBoxGeo" << QStringList{"geo"};
    // The table fixes the rule for names: "UTM" gives the grid signal, "Geo" the geographic one
    // and "LDP" its own. Matching is by part of the name, so this spelling works as well.
    QTest::addRow("geoid tool's spelling") << "groubBoxGeoCoor" << QStringList{"geo"};
    QTest::addRow("utm") << "groupBoxUTM" << QStringList{"grid"};
    QTest::addRow("ldp") << "groupBoxLDP" << QStringList{"ldp"};
    // One drop can emit two signals, and receivers may count on grid arriving before geo.
    QTest::addRow("utm and geo, in order") << "groupBoxUTMGeo1" << QStringList{"grid", "geo"};
    QTest::addRow("none") << "groupBoxCRS" << QStringList{};
    QTest::addRow("scale factor") << "groupBoxScaleFactor" << QStringList{};
    // A token at position 0 does not count, and the second "Geo" further on does not make up for
    // it. With one character in front, as in the next row, the first "Geo" is at position 1 and
    // the signal is sent.
    QTest::addRow("token at the start") << "GeoBoxGeo" << QStringList{};
    QTest::addRow("one more character in front") << "xGeoBoxGeo" << QStringList{"geo"};
    QTest::addRow("case-sensitive") << "groupBoxgeoUtmLdp" << QStringList{};
}

void TestExtended::groupBoxDropEmitsByObjectName()
{
    QFETCH(QString, objectName);
    QFETCH(QStringList, signalsInOrder);

    QWidget parent;
    auto* box = new MyGroupBox(&parent);
    box->setObjectName(objectName);
    box->resize(200, 100);
    // Checked separately because dropText() hands the event straight to the widget and would not
    // notice that drops are switched off.
    QVERIFY(box->acceptDrops());

    QStringList order;
    QList<QStringList> payloads;
    // The three handlers write to one list, which keeps the order across different signals;
    // separate spies would give only counts.
    connect(box, &MyGroupBox::droppedGeoCoors, box, [&](const QStringList& f) { order << "geo"; payloads << f; });
    connect(box, &MyGroupBox::droppedGridCoors, box, [&](const QStringList& f) { order << "grid"; payloads << f; });
    connect(box, &MyGroupBox::droppedLDP, box, [&](const QStringList& f) { order << "ldp"; payloads << f; });

    dropText(box, pointRecord());
    QCOMPARE(order, signalsInOrder);
    // Where no signal is expected this loop has nothing to visit, and the comparison of the order
    // above is the whole test.
    for (const QStringList& fields : payloads) {
        QCOMPARE(fields.size(), 10);
        QCOMPARE(fields.first(), QStringLiteral("Header:GeoProj"));
        QCOMPARE(fields.at(6), QStringLiteral("Time:12:30:00"));
        QCOMPARE(fields.last(), QStringLiteral("Zone:"));
    }
}

void TestExtended::recordSplitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::addRow("plain") << "a@#$b" << QStringList{"a", "b"};
    // n separators give n + 1 fields, with empty ones kept: this row has two separators and so
    // three fields, the last one empty. Keeping them matters because receivers find a value by its
    // position.
    QTest::addRow("trailing separator") << "a@#$b@#$" << QStringList{"a", "b", ""};
    QTest::addRow("two in a row") << "a@#$@#$b" << QStringList{"a", "", "b"};
    QTest::addRow("only separators") << "@#$@#$" << QStringList{"", "", ""};
    QTest::addRow("no separator") << "Lat:12" << QStringList{"Lat:12"};
    // Empty text still yields one empty field rather than an empty list, so a receiver can rely on
    // a first element.
    QTest::addRow("empty") << "" << QStringList{""};
    QTest::addRow("part of a separator") << "a@#b$" << QStringList{"a@#b$"};
}

void TestExtended::recordSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(qm::splitRecord(text), fields);

    // The same split on a drop and through the slots.
    MyGroupBox box(nullptr);
    // With this name the drop emits just the LDP signal, while the slot emits the geographic one
    // whatever the box is called. Each spy therefore ends with exactly one entry.
    box.setObjectName(QStringLiteral("groupBoxLDP"));
    box.resize(100, 50);
    QSignalSpy ldp(&box, &MyGroupBox::droppedLDP);
    QSignalSpy geo(&box, &MyGroupBox::droppedGeoCoors);
    dropText(&box, text);
    box.onReceivedGeoCoors(text);
    QCOMPARE(ldp.count(), 1);
    QCOMPARE(ldp.at(0).at(0).toStringList(), fields);
    QCOMPARE(geo.count(), 1);
    QCOMPARE(geo.at(0).at(0).toStringList(), fields);
}

void TestExtended::lineEditDropHandsOnWholeRecord()
{
    // The UTM tool's arrangement: a geographic box with its line edits.
    QWidget dialog;
    auto* utmBox = new MyGroupBox(&dialog);
    utmBox->setObjectName(QStringLiteral("groupBoxUTM"));
    auto* geoBox = new MyGroupBox(&dialog);
    geoBox->setObjectName(QStringLiteral("groupBoxGeo"));
    auto* lat = new MyLineEdit(geoBox);
    lat->setObjectName(QStringLiteral("lineEditLat"));
    lat->setText(QStringLiteral("12.5"));
    // A position away from both ends of "12.5" would reveal a drop that moved the cursor or
    // inserted text, as a plain QLineEdit does.
    lat->setCursorPosition(2);
    lat->resize(120, 24);
    // The path under test: the line edit passes the undivided record to the slot, which splits it,
    // emits droppedGeoCoors and raises the box.
    connect(lat, &MyLineEdit::receivedCoordinates, geoBox, &MyGroupBox::onReceivedGeoCoors);
    // geoBox is below utmBox in the stacking order to begin with.
    utmBox->raise();
    // Qt keeps sibling widgets in stacking order in the parent's child list, so the last child is
    // the topmost one.
    QCOMPARE(dialog.children().last(), utmBox);

    QSignalSpy received(lat, &MyLineEdit::receivedCoordinates);
    QSignalSpy geo(geoBox, &MyGroupBox::droppedGeoCoors);
    QSignalSpy grid(geoBox, &MyGroupBox::droppedGridCoors);
    dropText(lat, pointRecord());

    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), pointRecord());
    QCOMPARE(lat->text(), QStringLiteral("12.5"));
    QCOMPARE(lat->cursorPosition(), 2);
    QCOMPARE(geo.count(), 1);
    QCOMPARE(geo.at(0).at(0).toStringList().size(), 10);
    // Only the geographic slot is connected, so a record arriving through the line edit must not
    // also come out as grid coordinates.
    QCOMPARE(grid.count(), 0);
    QCOMPARE(dialog.children().last(), geoBox); // raised by the slot

    // A drop directly on a box does not raise it.
    dropText(utmBox, pointRecord());
    QCOMPARE(dialog.children().last(), geoBox);
}

void TestExtended::nonTextDragsAreRefused()
{
    MyGroupBox box(nullptr);
    MyLineEdit edit(nullptr);
    for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&edit)}) {
        for (bool plain : {false, true}) {
            QMimeData mime;
            if (plain)
                mime.setText(QStringLiteral("x"));
            else
                mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), "x");
            QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            // The flag is preset to the opposite of the expected result, so the handler must
            // actively accept or refuse; doing nothing fails in both cases.
            enter.setAccepted(!plain);
            static_cast<QObject*>(w)->event(&enter);
            QCOMPARE(enter.isAccepted(), plain);
            QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                Qt::NoModifier);
            move.setAccepted(!plain);
            static_cast<QObject*>(w)->event(&move);
            QCOMPARE(move.isAccepted(), plain);
            if (plain)
                QCOMPARE(move.dropAction(), Qt::MoveAction);
        }
    }
}

void TestExtended::hoverHints()
{
    QMainWindow window;
    const QStringList angformats{
        QStringLiteral("Example => Latitude : -18.543235, Longitude : 150.0232255"),
        QStringLiteral("Example => Latitude : 18 32 35.6S, Longitude : 150 1 23.6E"),
        QStringLiteral("Example => Latitude : 18 32.5939S, Longitude : 150 1.3935E")};
    // Only this field and the short-list one are given a status bar; the index into the hints
    // starts at 0.
    auto* lat = new MyLineEdit(&window, window.statusBar(), angformats);
    auto* plain = new MyLineEdit(&window);
    auto* shortList = new MyLineEdit(&window, window.statusBar(), QStringList{QStringLiteral("only")});

    // Sent as events instead of moving the pointer, so the result does not depend on where the
    // cursor is on the test machine.
    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    };
    auto leave = [](QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    };

    enter(lat);
    QCOMPARE(window.statusBar()->currentMessage(), angformats[0]);
    lat->setMessageIndex(1);
    QCOMPARE(window.statusBar()->currentMessage(), angformats[0]); // only at the next entry
    leave(lat);
    QCOMPARE(window.statusBar()->currentMessage(), QString());
    enter(lat);
    QCOMPARE(window.statusBar()->currentMessage(), angformats[1]);

    // Without a status bar nothing is shown, whatever the index.
    plain->setMessageIndex(2);
    enter(plain);
    leave(plain);
    // The bar still shows the hint from the other field: a widget without a bar of its own neither
    // writes to it nor clears it on leaving.
    QCOMPARE(window.statusBar()->currentMessage(), angformats[1]);
    QCOMPARE(plain->messageIndex(), 2);

    // An index past the list shows nothing rather than reading beyond it.
    shortList->setMessageIndex(2);
    enter(shortList);
    QCOMPARE(window.statusBar()->currentMessage(), QString());
}

// ---------------------------------------------------------------------------
// ValidatedLDPItemDelegate, TheEditor

namespace {

// A shown window with a one-row, 16-column table that uses the delegate under test. The window
// owns the view and the button; model and delegate are members that the view uses without owning
// them. Cell c starts with the text "v" plus its column number, so an uncommitted cell can be
// recognised.
struct LdpTable {
    QWidget window;
    QStandardItemModel model{1, 16};
    QTableView* view = nullptr;
    qm::ValidatedLDPItemDelegate delegate;
    QPushButton* button = nullptr;

    LdpTable()
    {
        for (int c = 0; c < 16; ++c)
            model.setItem(0, c, new QStandardItem(QStringLiteral("v%1").arg(c)));
        // The type of the edit value decides which editor Qt's default factory creates: a bool
        // gives a combo box, a string gives a line edit.
        model.setData(model.index(0, 15), true, Qt::EditRole); // a bool column
        auto* layout = new QVBoxLayout(&window);
        view = new QTableView(&window);
        view->setModel(&model);
        view->setItemDelegate(&delegate);
        button = new QPushButton(QStringLiteral("Other"), &window);
        layout->addWidget(view);
        layout->addWidget(button);
        window.resize(900, 300);
        window.show();
    }

    QWidget* open(int column)
    {
        const QModelIndex index = model.index(0, column);
        view->setCurrentIndex(index);
        view->edit(index);
        // For a cell being edited indexWidget() returns the open editor, so null here means that
        // no editor was opened.
        return view->indexWidget(index);
    }
};

} // namespace

void TestExtended::editorColumnCommitsOnFocusLoss()
{
    LdpTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QPointer<QWidget> editor = t.open(qm::ValidatedLDPItemDelegate::EDITOR_COLUMN);
    auto* line = qobject_cast<qm::TheEditor*>(editor.data());
    QVERIFY(line);
    // The editor lies on top of the cell, and without a filled background the old cell text would
    // show through it.
    QVERIFY(line->autoFillBackground());
    QCOMPARE(line->text(), QStringLiteral("v13"));

    line->setText(QStringLiteral("0.99996"));
    QSignalSpy commits(&t.delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy closes(&t.delegate, &QAbstractItemDelegate::closeEditor);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // A focus event is sent directly, so the test does not depend on the window system granting
    // focus to the window.
    QCoreApplication::sendEvent(line, &out);

    QCOMPARE(commits.count(), 1);
    QCOMPARE(closes.count(), 1);
    // The second signal argument is the hint for what to do next; NoHint keeps the view from
    // opening or selecting a neighbouring cell.
    QCOMPARE(closes.at(0).at(1).value<QAbstractItemDelegate::EndEditHint>(), QAbstractItemDelegate::NoHint);
    QCOMPARE(t.model.index(0, 13).data().toString(), QStringLiteral("0.99996"));
    // The view releases a closed editor with deleteLater(), so the pending deletion has to be
    // carried out before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor.isNull());
    QCOMPARE(t.view->currentIndex().column(), 13); // no move to another cell
}

void TestExtended::returnCommitsAndSelectsInEveryEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addRow("editor column") << 13;
    QTest::addRow("column 12") << 12;
    QTest::addRow("column 14") << 14;
}

void TestExtended::returnCommitsAndSelectsInEveryEditor()
{
    QFETCH(int, column);
    LdpTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QWidget* editor = t.open(column);
    auto* line = qobject_cast<QLineEdit*>(editor);
    QVERIFY(line);
    // Column 13 gets the special editor, its neighbours an ordinary line edit. Return must behave
    // alike in both, since the delegate handles the key.
    QCOMPARE(qobject_cast<qm::TheEditor*>(editor) != nullptr, column == 13);

    line->setText(QStringLiteral("12.5"));
    // Clears the selection, so that the selected text found later can only come from the handling
    // of Return.
    line->deselect();
    QSignalSpy commits(&t.delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy closes(&t.delegate, &QAbstractItemDelegate::closeEditor);
    QSignalSpy returns(line, &QLineEdit::returnPressed);
    QTest::keyClick(line, Qt::Key_Return);

    QCOMPARE(commits.count(), 1);
    // Return here stores the value and leaves the editor open, unlike Qt's standard delegate,
    // which also closes it.
    QCOMPARE(closes.count(), 0);
    QCOMPARE(returns.count(), 0); // the editor never saw the key
    QCOMPARE(t.model.index(0, column).data().toString(), QStringLiteral("12.5"));
    QCOMPARE(line->selectedText(), QStringLiteral("12.5"));
    QCOMPARE(t.view->indexWidget(t.model.index(0, column)), editor); // still open

    // A bool cell gets a combo box: Return commits, there is nothing to select.
    QWidget* combo = t.open(15);
    QVERIFY(qobject_cast<QComboBox*>(combo));
    // Opening another cell may have added to the spy, so it is emptied to count the Return alone.
    commits.clear();
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(commits.count(), 1);
    QCOMPARE(t.view->indexWidget(t.model.index(0, 15)), combo);
}

void TestExtended::otherKeysAndFocusLossPassInOtherColumns()
{
    LdpTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    auto* line = qobject_cast<QLineEdit*>(t.open(12));
    QVERIFY(line);
    line->setText(QStringLiteral("abc"));
    QSignalSpy commits(&t.delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy returns(line, &QLineEdit::returnPressed);

    // Key_Enter on the keypad is a different key code from Key_Return, and only the latter is
    // caught by the delegate. The line edit therefore reports returnPressed itself.
    QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier); // keypad Enter reaches the editor
    QCOMPARE(returns.count(), 1);
    QTest::keyClick(line, Qt::Key_X);
    QCOMPARE(line->text(), QStringLiteral("abcx"));
    // Acting on the release as well would commit twice for one keystroke, so the release on its
    // own must do nothing.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &release);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(line, &out);
    // One check covers the keypad key, the letter, the release and the loss of focus. The cell
    // still holds "v12" although the editor shows "abcx"; committing on focus loss is limited to
    // the editor column.
    QCOMPARE(commits.count(), 0);
    QCOMPARE(t.model.index(0, 12).data().toString(), QStringLiteral("v12"));
}

void TestExtended::noEditorForInvalidIndex()
{
    qm::ValidatedLDPItemDelegate delegate;
    QWidget parent;
    // The parent is valid, so the default-constructed index, which is always invalid, is the sole
    // reason for getting no editor.
    QCOMPARE(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()), nullptr);
}

// Supplies main() with a QApplication, which widgets need before they are created. The moc output
// is included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_MAIN(TestExtended)
#include "tst_extended.moc"
