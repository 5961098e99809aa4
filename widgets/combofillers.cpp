/*
 * Fills the datum and system combos from database tables and moves the group, datum and system
 * combos to a stored choice. Rows become name and code pairs that go into a fresh model. The code
 * kept on the datum item is later the key of the system query, so for projected and LDP systems
 * the datum combo has to be filled first. The group combo's data picks which query runs. An Error
 * raised while reading is caught and reported here, so a dialog only sees an empty or an unchanged
 * list.
 */
#include "widgets/combofillers.h"

#include "core/crs/catalogue.h"
#include "core/base/diagnostics.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <optional>

namespace qm {

namespace {

// One combo line before it becomes a model item. An entry with null data gets no Qt::UserRole
// value, so findCodeIndex cannot return it.
struct Entry {
    QString text;
    QVariant data; // null: no item data
};

// Gives the combo a new one-column model; the combo owns it and deletes the
// model it replaces.
void setEntries(QComboBox* cmb, const QList<Entry>& entries)
{
    auto* model = new QStandardItemModel(static_cast<int>(entries.size()), 1, cmb);
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QStandardItem(entries.at(i).text);
        if (!entries.at(i).data.isNull())
            item->setData(entries.at(i).data, Qt::UserRole);
        model->setItem(i, 0, item);
    }
    // setModel deletes the replaced model when the combo is its parent.
    cmb->setModel(model);
    cmb->setModelColumn(0);
}

void clearCombo(QComboBox* cmb)
{
    setEntries(cmb, {});
}

// Keeps the order of the query's rows. A null code yields an entry without data; any other is
// stored as qlonglong, which findCodeIndex reads back. Call it inside a try block for Error, as
// the callers here do, because a malformed row ends the conversion with that exception.
QList<Entry> entriesFrom(const QList<detail::Row>& rows, const QString& textColumn, const QString& codeColumn)
{
    QList<Entry> entries;
    for (const detail::Row& row : rows) {
        const QVariant code = row.value(codeColumn);
        entries.append({storedText(row.value(textColumn)),
                        code.isNull() ? QVariant() : QVariant(static_cast<qlonglong>(detail::storedToInteger(code)))});
    }
    return entries;
}

// The code that setItemComboBoxDatum put on the chosen item, or a null variant when nothing is
// selected or the item has no code. The null is not filtered out: fillFromDatum still passes it
// through numberKey to the query.
QVariant currentDatumCode(QComboBox* cmbdatum)
{
    const int index = cmbdatum->currentIndex();
    if (index < 0)
        return QVariant();
    return cmbdatum->itemData(index, Qt::UserRole);
}

// Clears the system combo, then lists what `read` finds for the chosen datum
// in the file at `path` (REGEXP registered). A database error or a malformed
// row writes its "Error" line and leaves the list empty, so the dialog stays
// usable.
template <typename Read>
void fillFromDatum(const QString& path, QComboBox* cmbdatum, QComboBox* cmbsys, Read read)
{
    // Clearing comes before reading because the old list belongs to another datum; after a failure
    // it would offer systems that do not match the one now selected.
    clearCombo(cmbsys);
    const QVariant datum = currentDatumCode(cmbdatum);
    try {
        detail::Connection c(path, true);
        if (const std::optional<QList<Entry>> entries = read(c, detail::numberKey(datum)))
            setEntries(cmbsys, *entries);
    } catch (const Error& e) {
        detail::reportDatabaseError(e.message());
    }
}

// Projected systems are not linked to a datum directly, so this takes two steps: the datum code
// finds a geographic system, and that system's code finds the projected ones based on it. If datum
// 6269 leads to a gcs row with code 4269, pcs is searched for SOURCE_GEOGCRS_CODE 4269. Only the
// first gcs row counts.
void fillProjected(const QString& dbCoorSysFile, QComboBox* cmbdatum, QComboBox* cmbsys)
{
    fillFromDatum(dbCoorSysFile, cmbdatum, cmbsys,
                  [](const detail::Connection& c, const QVariant& key) -> std::optional<QList<Entry>> {
                      const QList<detail::Row> gcs = detail::select(
                          c,
                          "SELECT * FROM gcs WHERE DEPRECATED = 0 AND DATUM_NAME NOT REGEXP 'Not specified' "
                          "AND DATUM_CODE = ?",
                          {key}, 1);
                      // No geographic system for the datum: no system can be listed.
                      if (gcs.isEmpty())
                          return std::nullopt;
                      const QVariant geographic = gcs.first().value(QStringLiteral("COORD_REF_SYS_CODE"));
                      const QList<detail::Row> rows = detail::select(
                          c, "SELECT * FROM pcs WHERE SHOW_CRS = 1 AND DEPRECATED = 0 AND SOURCE_GEOGCRS_CODE = ?",
                          {detail::numberKey(geographic)});
                      return entriesFrom(rows, QStringLiteral("COORD_REF_SYS_NAME"),
                                         QStringLiteral("COORD_REF_SYS_CODE"));
                  });
}

// LDP records carry the datum code themselves, so one query is enough. A datum without records
// gives an empty list, not an absent one; the combo is empty either way.
void fillLdp(const QString& dbLDPCoorSysFile, QComboBox* cmbdatum, QComboBox* cmbsys)
{
    fillFromDatum(dbLDPCoorSysFile, cmbdatum, cmbsys,
                  [](const detail::Connection& c, const QVariant& key) -> std::optional<QList<Entry>> {
                      const QList<detail::Row> rows =
                          detail::select(c, "SELECT * FROM lowdistortionprojection WHERE DATUM_CODE = ?", {key});
                      const QList<Entry> entries = entriesFrom(rows, QStringLiteral("Name"), QStringLiteral("ID"));
                      for (const Entry& entry : entries)
                          printDiagnosticLine(QStringLiteral("ID =  %1").arg(storedText(entry.data)));
                      return entries;
                  });
}

// A null dbLDPCoorSysFile switches the LDP group off: "ldp" then matches no branch and the system
// combo keeps its list.
void fillSystems(const QString& dbCoorSysFile, const QString* dbLDPCoorSysFile, QComboBox* cmbdatum, QComboBox* cmbsys,
                 QComboBox* cmbgrp)
{
    if (!cmbdatum || !cmbsys || !cmbgrp)
        return;
    const QVariant group = cmbgrp->currentIndex() < 0 ? QVariant() : cmbgrp->currentData(Qt::UserRole);
    // Group data that is missing or not a string gives an empty name, which selects no branch
    // below.
    const QString name = (!group.isNull() && group.typeId() == QMetaType::QString) ? group.toString() : QString();
    if (name == QStringLiteral("gcs")) {
        // This entry needs neither database nor datum. It has no code, so it can be chosen by
        // index but not found through findCodeIndex.
        setEntries(cmbsys, {{QStringLiteral("Latitude/Longitude"), QVariant()}});
    } else if (name == QStringLiteral("pcs")) {
        fillProjected(dbCoorSysFile, cmbdatum, cmbsys);
    } else if (name == QStringLiteral("ldp") && dbLDPCoorSysFile) {
        fillLdp(*dbLDPCoorSysFile, cmbdatum, cmbsys);
    }
}

} // namespace

void setItemComboBoxDatum(const QString& dbCoorSysFile, QComboBox* cmb)
{
    if (!cmb)
        return;
    QList<Entry> entries;
    try {
        detail::Connection c(dbCoorSysFile, true);
        const QList<detail::Row> rows = detail::select(
            c,
            "SELECT * FROM datum WHERE datum_type = 'geodetic' AND datum_name NOT REGEXP 'Not specified' "
            "AND deprecated = 0",
            {});
        entries = entriesFrom(rows, QStringLiteral("datum_name"), QStringLiteral("datum_code"));
    } catch (const Error& e) {
        // A database error or a malformed row: the previous list stays, since
        // the combo is cleared only after reading.
        detail::reportDatabaseError(e.message());
        return;
    }
    setEntries(cmb, entries);
}

void setItemComboBoxSystemFromDatumGroupEx(const QString& dbMainCoorSysFile, const QString& dbLDPCoorSysFile,
                                           QComboBox* cmbdatum, QComboBox* cmbsys, QComboBox* cmbgrp)
{
    fillSystems(dbMainCoorSysFile, &dbLDPCoorSysFile, cmbdatum, cmbsys, cmbgrp);
}

void setItemComboBoxSystemFromDatumGroup(const QString& dbCoorSysFile, QComboBox* cmbdatum, QComboBox* cmbsys,
                                         QComboBox* cmbgrp)
{
    fillSystems(dbCoorSysFile, nullptr, cmbdatum, cmbsys, cmbgrp);
}

// With duplicate codes the first item wins.
int findCodeIndex(const QComboBox* cmb, qint64 code)
{
    for (int i = 0; i < cmb->count(); ++i) {
        bool ok = false;
        const qint64 value = cmb->itemData(i).toLongLong(&ok);
        // An item without data converts to 0 with ok false; without the ok test, a search for code
        // 0 would stop at such an item.
        if (ok && value == code)
            return i;
    }
    return -1;
}

// Only the group combo may be null; datum and system are dereferenced. The order group, datum,
// system matters, since an index can be judged only against the list its predecessor has refilled.
// If the choice asks for system 40 and the refilled list has 30 items, the group and datum already
// set are replaced by those of the fallback.
CrsComboSelection applyCrsChoice(const CrsChoiceCombos& combos, const CrsComboSelection& choice,
                                 const CrsComboSelection& fallback)
{
    auto [group, datum, system] = combos;
    // A missing combo accepts any index, which lets a tool without a group combo go straight on to
    // the datum.
    const auto fits = [](const QComboBox* cmb, int index) { return !cmb || (index >= 0 && index < cmb->count()); };
    // Each check comes after the change before it has refilled the lists.
    if (fits(group, choice.Group)) {
        if (group)
            group->setCurrentIndex(choice.Group);
        if (fits(datum, choice.Datum)) {
            datum->setCurrentIndex(choice.Datum);
            if (fits(system, choice.System)) {
                system->setCurrentIndex(choice.System);
                return choice;
            }
        }
    }
    // fits runs at the moment of each call, so a fallback index is also measured against the list
    // refilled by the call before. On an empty list, index 0 selects nothing and the combo stays
    // at -1.
    const auto setOrFirst = [&fits](QComboBox* cmb, int index) {
        if (cmb)
            cmb->setCurrentIndex(fits(cmb, index) ? index : 0);
    };
    setOrFirst(group, fallback.Group);
    setOrFirst(datum, fallback.Datum);
    setOrFirst(system, fallback.System);
    return shownCrsChoice(combos);
}

CrsComboSelection shownCrsChoice(const CrsChoiceCombos& combos)
{
    // The system index comes before the datum index here, unlike the member order of
    // CrsChoiceCombos; swapping them would exchange the two in the stored choice.
    return CrsComboSelection{combos.group ? combos.group->currentIndex() : 0, combos.system->currentIndex(),
                             combos.datum->currentIndex()};
}

} // namespace qm
