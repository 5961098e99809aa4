#pragma once
// Fill the datum and system combos of the tools from the catalogue and the
// user's LDP database.
//
// Each fill gives the combo a new one-column QStandardItemModel (owned by the
// combo, which deletes the previous one): the item text is the name and
// Qt::UserRole holds the code. Setting the model through QComboBox::setModel
// lets a searchable combo derived from QComboBox follow the new model too.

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

} // namespace qm
