#pragma once
// Fill the datum and system combos of the tools from the catalogue and the
// user's LDP database.
//
// Each fill gives the combo a new one-column QStandardItemModel (owned by the
// combo, which deletes the previous one): the item text is the name and
// Qt::UserRole holds the code. Setting the model through QComboBox::setModel
// lets a searchable combo derived from QComboBox follow the new model too.

#include "core/base/constants.h"

#include <QString>
#include <QtGlobal>

class QComboBox;

namespace qm {

// The current, geodetic datums whose name does not contain "Not specified",
// in stored order. A database error leaves the previous list.
void setItemComboBoxDatum(const QString& dbCoorSysFile, QComboBox* cmb);

// The systems of the group ("gcs", "pcs" or "ldp", the group combo's current
// data) for the datum at the datum combo's current index. Any other group
// leaves the system combo unchanged.
void setItemComboBoxSystemFromDatumGroupEx(const QString& dbMainCoorSysFile, const QString& dbLDPCoorSysFile,
                                           QComboBox* cmbdatum, QComboBox* cmbsys, QComboBox* cmbgrp);

// The same without the LDP group.
void setItemComboBoxSystemFromDatumGroup(const QString& dbCoorSysFile, QComboBox* cmbdatum, QComboBox* cmbsys,
                                         QComboBox* cmbgrp);

// The index of the first item whose data is the integer `code` (a dropped
// record's datum or system); -1 when none.
int findCodeIndex(const QComboBox* cmb, qint64 code);

// The combos of one system choice that crs.xml keeps; a tool without a
// group combo has nullptr there (its choice is kept with Group 0).
struct CrsChoiceCombos {
    QComboBox* group = nullptr;
    QComboBox* datum = nullptr;
    QComboBox* system = nullptr;
};

// Shows a system choice kept in crs.xml: the group, then the datum, then
// the system, each set as a choice of the user would be, so that each
// change refills the lists after it. When an index lies outside its list
// (another catalogue, an LDP that was deleted) the whole choice gives way to
// `fallback`, the tool's default of COORREFSYS, each of its indexes taken
// where it fits its list and the first item otherwise. Returns the choice
// shown.
CrsComboSelection applyCrsChoice(const CrsChoiceCombos& combos, const CrsComboSelection& choice,
                                 const CrsComboSelection& fallback);
// The choice the combos show (Group 0 without a group combo).
CrsComboSelection shownCrsChoice(const CrsChoiceCombos& combos);

} // namespace qm
