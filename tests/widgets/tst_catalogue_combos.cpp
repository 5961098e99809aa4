/*
 * Checks how a datum combo and a coordinate system combo are filled from a catalogue database. The
 * path under test is: fill the datum combo, make a datum current, then fill the system combo from
 * that datum and the group combo's current item data. The large built catalogue is probed at known
 * codes, while the lists from the small fixture are compared item by item. Printed lines are
 * captured where errors or ids are part of the expected result.
 */
#include "catalogue_fixtures.h"
#include "core/crs/catalogue.h"
#include "widgets/combofillers.h"

#include <QComboBox>
#include <QCompleter>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace qm;

namespace {

// A group combo as the dialogs fill it, with `group` current.
std::unique_ptr<QComboBox> groupCombo(const QString& group)
{
    auto cmb = std::make_unique<QComboBox>();
    cmb->addItem(QStringLiteral("Geographic"), QStringLiteral("gcs"));
    cmb->addItem(QStringLiteral("Projected"), QStringLiteral("pcs"));
    cmb->addItem(QStringLiteral("LDP"), QStringLiteral("ldp"));
    cmb->setCurrentIndex(cmb->findData(group));
    return cmb;
}

// Stands for the searchable combo: a QComboBox subclass with an editable
// line and a completer that must follow every new model.
class SearchableCombo : public QComboBox {
public:
    SearchableCombo()
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        // The completer belongs to the line edit, so setEditable has to come first. It gets no
        // model here, so the match checked in searchableComboFollowsModel comes about while the
        // combo is filled.
        auto* c = new QCompleter(this);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(c);
    }
};

// Codes in row order, so comparing two results checks values, order and count at once; an empty
// combo gives an empty list.
QList<QVariant> dataOf(const QComboBox& cmb)
{
    QList<QVariant> data;
    for (int i = 0; i < cmb.count(); ++i)
        data.append(cmb.itemData(i, Qt::UserRole));
    return data;
}

} // namespace

class TestCatalogueCombos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtDatumListDefaultIsWgs84();
    void builtWgs84Systems();
    void searchableComboFollowsModel();
    void datumFilter();
    void datumListKeptOnDatabaseError();
    void geographicGroup();
    void projectedGroupEdges();
    void ldpGroup();
    void emptyGroupLeavesList();
    void refillReplacesModel();

private:
    // Shared by the tests of this object; a test that needs a broken or absent database uses
    // another file name in its directory and leaves the catalogue as it is.
    qmtest::MiniCatalogue m_mini;
};

void TestCatalogueCombos::builtDatumListDefaultIsWgs84()
{
    QComboBox datum;
    setItemComboBoxDatum(qmtest::builtCatalogue(), &datum);
    QVERIFY(datum.count() > 374);
    // The built-in default datum index of every tool.
    QCOMPARE(datum.itemData(374, Qt::UserRole).toLongLong(), 6326);
    QVERIFY(datum.itemText(374).contains(QStringLiteral("World Geodetic System 1984")));
    QCOMPARE(datum.modelColumn(), 0);
    QCOMPARE(datum.model()->columnCount(), 1);
    for (int i = 0; i < datum.count(); ++i)
        QVERIFY(!datum.itemText(i).contains(QStringLiteral("Not specified")));
}

// Works back from the combo to the database: each offered code is looked up in pcs, so a single
// system with another base or a deprecated one fails the test.
void TestCatalogueCombos::builtWgs84Systems()
{
    const QString db = qmtest::builtCatalogue();
    QComboBox datum;
    setItemComboBoxDatum(db, &datum);
    // Index 374 is datum 6326, as builtDatumListDefaultIsWgs84 checks; if the list shifted, the
    // 4326 comparison below would be made on another datum's systems.
    datum.setCurrentIndex(374);
    QComboBox system;
    const auto groupBox = groupCombo(QStringLiteral("pcs"));
    QComboBox* group = groupBox.get();
    setItemComboBoxSystemFromDatumGroupEx(db, m_mini.ldp, &datum, &system, group);
    QVERIFY(system.count() > 100);
    QCOMPARE(system.currentIndex(), 0);
    const QList<QVariant> codes = dataOf(system);
    QVERIFY(codes.contains(QVariant(qlonglong(32647))));
    QVERIFY(codes.contains(QVariant(qlonglong(32747))));
    // Every system of the list is based on WGS 84 (4326).
    detail::Connection c(db);
    for (const QVariant& code : codes) {
        const auto rows = detail::select(c, "SELECT * FROM pcs WHERE COORD_REF_SYS_CODE = ?", {code}, 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("SOURCE_GEOGCRS_CODE")).toLongLong(), 4326);
        QCOMPARE(rows.first().value(QStringLiteral("DEPRECATED")).toLongLong(), 0);
    }
}

void TestCatalogueCombos::searchableComboFollowsModel()
{
    SearchableCombo datum;
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    QCOMPARE(datum.count(), 7);
    QVERIFY(datum.completer());
    QCOMPARE(datum.completer()->model(), datum.model());
    // The second fill is the harder case: a refill destroys the previous model (see
    // refillReplacesModel), so a completer still tied to it would be left without a list.
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    QCOMPARE(datum.completer()->model(), datum.model());
}

void TestCatalogueCombos::datumFilter()
{
    QComboBox datum;
    // The expected order 6326, 6267, 6002 does not follow the numbers, so a list sorted by code
    // would fail here.
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    // Current geodetic datums without "Not specified" (case-sensitive), in
    // stored order.
    QCOMPARE(dataOf(datum), (QList<QVariant>{qlonglong(6326), qlonglong(6267), qlonglong(6002), qlonglong(6004),
                                             qlonglong(6005), qlonglong(6006), qlonglong(6007)}));
}

void TestCatalogueCombos::datumListKeptOnDatabaseError()
{
    QComboBox datum;
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    const QList<QVariant> before = dataOf(datum);
    // A refill makes row 0 current (see refillReplacesModel), so row 1 can tell an untouched combo
    // from one refilled with the same rows.
    datum.setCurrentIndex(1);

    qmtest::StdoutCapture capture;
    setItemComboBoxDatum(m_mini.dir.filePath(QStringLiteral("missing.db")), &datum);
    // A NULL name that the REGEXP filter reaches fails the whole statement.
    const QString withNull = m_mini.dir.filePath(QStringLiteral("null-name.db"));
    qmtest::buildFixture(withNull, QStringLiteral("mini_catalogue.sql"),
                         QStringLiteral("INSERT INTO datum VALUES (6999, NULL, 'geodetic', 7030, 0);"));
    setItemComboBoxDatum(withNull, &datum);
    QCOMPARE(qmtest::errorLines(capture.lines()), 2);
    QCOMPARE(dataOf(datum), before);
    QCOMPARE(datum.currentIndex(), 1);
    QVERIFY(!QFileInfo::exists(m_mini.dir.filePath(QStringLiteral("missing.db"))));
}

void TestCatalogueCombos::geographicGroup()
{
    QComboBox datum; // empty: not consulted
    QComboBox system;
    system.addItem(QStringLiteral("old"), 1);
    const auto groupBox = groupCombo(QStringLiteral("gcs"));
    QComboBox* group = groupBox.get();
    qmtest::StdoutCapture capture;
    setItemComboBoxSystemFromDatumGroupEx(m_mini.dir.filePath(QStringLiteral("none.db")),
                                          m_mini.dir.filePath(QStringLiteral("none-ldp.db")), &datum, &system, group);
    // Neither database file is created by the test, so silence here shows that this group reports
    // no failed opening.
    QCOMPARE(capture.lines().size(), 0);
    QCOMPARE(system.count(), 1);
    QCOMPARE(system.itemText(0), QStringLiteral("Latitude/Longitude"));
    // The entry carries no code at all, which differs from a code of 0; a reader of the item data
    // has to expect that.
    QVERIFY(system.itemData(0, Qt::UserRole).isNull());
}

// The cases share one system combo and depend on their order: the five systems of the first fill
// are what the datum without a geographic system has to clear.
void TestCatalogueCombos::projectedGroupEdges()
{
    QComboBox datum;
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    QComboBox system;
    const auto groupBox = groupCombo(QStringLiteral("pcs"));
    QComboBox* group = groupBox.get();

    // WGS 84 in the fixture: shown, current systems only.
    datum.setCurrentIndex(datum.findData(qlonglong(6326)));
    setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &datum, &system, group);
    QCOMPARE(dataOf(system),
             (QList<QVariant>{qlonglong(32647), qlonglong(32747), qlonglong(3078), qlonglong(3395), qlonglong(3998)}));

    // A datum without a geographic system, and one without shown systems.
    datum.setCurrentIndex(datum.findData(qlonglong(6007)));
    setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &datum, &system, group);
    QCOMPARE(system.count(), 0);
    datum.setCurrentIndex(datum.findData(qlonglong(6002)));
    setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &datum, &system, group);
    QCOMPARE(system.count(), 0);

    // An empty datum combo, and a missing catalogue: an empty list.
    QComboBox none;
    // The list is already empty at this point; without an item to remove, a call that did nothing
    // would pass as well.
    system.addItem(QStringLiteral("old"));
    qmtest::StdoutCapture capture;
    setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &none, &system, group);
    QCOMPARE(system.count(), 0);
    datum.setCurrentIndex(datum.findData(qlonglong(6326)));
    system.addItem(QStringLiteral("old"));
    setItemComboBoxSystemFromDatumGroupEx(m_mini.dir.filePath(QStringLiteral("missing.db")), m_mini.ldp, &datum, &system, group);
    QCOMPARE(system.count(), 0);
    QCOMPARE(qmtest::errorLines(capture.lines()), 2);
}

void TestCatalogueCombos::ldpGroup()
{
    QComboBox datum;
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    datum.setCurrentIndex(datum.findData(qlonglong(6326)));
    QComboBox system;
    const auto groupBox = groupCombo(QStringLiteral("ldp"));
    QComboBox* group = groupBox.get();
    {
        qmtest::StdoutCapture capture;
        setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &datum, &system, group);
        QCOMPARE(capture.lines(), (QStringList{QStringLiteral("ID =  1"), QStringLiteral("ID =  2"),
                                               QStringLiteral("ID =  3"), QStringLiteral("ID =  4")}));
    }
    QCOMPARE(system.count(), 4);
    QCOMPARE(system.itemText(1), QStringLiteral("Chiang Mai OM"));
    QCOMPARE(system.itemData(1, Qt::UserRole), QVariant(qlonglong(2)));
    {
        // A datum without LDPs: empty list, no lines.
        datum.setCurrentIndex(datum.findData(qlonglong(6007)));
        qmtest::StdoutCapture capture;
        setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &datum, &system, group);
        QCOMPARE(capture.lines().size(), 0);
        QCOMPARE(system.count(), 0);
    }
    // The one-database variant has no LDP group: nothing changes.
    system.addItem(QStringLiteral("kept"));
    // Datum and group are the same as in the call that just emptied the list, so the surviving
    // item is owed to the function and not to the selection.
    setItemComboBoxSystemFromDatumGroup(m_mini.catalogue, &datum, &system, group);
    QCOMPARE(system.count(), 1);
}

void TestCatalogueCombos::emptyGroupLeavesList()
{
    QComboBox datum;
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    QComboBox system;
    system.addItem(QStringLiteral("kept"), 7);
    // Without items the current index is -1 and the current data invalid. Unlike an empty datum
    // combo, which clears the list in projectedGroupEdges, a group like this neither clears nor
    // fills.
    QComboBox group; // no current item data
    setItemComboBoxSystemFromDatumGroupEx(m_mini.catalogue, m_mini.ldp, &datum, &system, &group);
    QCOMPARE(system.count(), 1);
    QCOMPARE(system.itemText(0), QStringLiteral("kept"));
}

void TestCatalogueCombos::refillReplacesModel()
{
    QComboBox datum;
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    // Away from row 0, so that ending on row 0 after the refill is a real change for the spy to
    // see.
    datum.setCurrentIndex(3);
    // A QPointer turns null when its object is destroyed. No event loop runs before the check, so
    // the old model must be deleted within the call; a deleteLater would still be pending.
    QPointer<QAbstractItemModel> first = datum.model();
    QSignalSpy changed(&datum, &QComboBox::currentIndexChanged);
    setItemComboBoxDatum(m_mini.catalogue, &datum);
    // The old model is gone (no leak), the new list is complete and its
    // first item current.
    QVERIFY(first.isNull());
    QCOMPARE(datum.count(), 7);
    QCOMPARE(datum.currentIndex(), 0);
    QVERIFY(changed.count() >= 1);
}

QTEST_MAIN(TestCatalogueCombos)
#include "tst_catalogue_combos.moc"
