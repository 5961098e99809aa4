#pragma once
// The LDP database browser ("Low distortion projection (LDP) database"): the
// query model over table lowdistortionprojection of database/myldpdb.s3db,
// the table view that drags a stored LDP out as its LDPRecord, and the
// dialog around them. The main window opens one from the LDP Database tile.
//
// Model columns: 0 ID, 1 to 26 the columns of LDPParams (Name, Description,
// PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE, then the code, value and unit
// of parameter slots 1 to 7), 27 DateTime. Columns 1 to 26 are edited in
// place, each edit checked by checkLdpCellEdit (a parameter value by the
// unit of its slot) and written as one update of that column for the row's
// ID; a refused edit stores nothing and says why.

#include "databases/browserbase.h"

#include <QVariantList>

class QSqlRecord;

namespace qm {

class ValidatedLDPItemDelegate;

class LDPSqlModel : public BrowserSqlModel {
    Q_OBJECT
public:
    LDPSqlModel(QObject* parent, const QString& connectionName);

    // The browse statement: the 28 columns, no condition, no order.
    static QString browseQuery();

    // Runs "update lowdistortionprojection set <column> = ? where ID = ?"
    // with the column name of LDPParams for `column` (1 to 26; any other
    // column writes nothing) and both values bound.
    bool setParam(const QVariant& Id, int column, const QVariant& pvalue);

protected:
    QString browseStatement() const override { return browseQuery(); }
    void setCaptions() override;
    bool isEditableColumn(int column) const override;
    CellEdit checkEdit(const QModelIndex& index, const QVariant& value) const override;
    bool writeCell(const QVariant& id, int column, const QVariant& value) override;
    QString deleteStatement() const override;
};

// The 26 stored values of LDPParams in column order, read from a row of the
// browse result by name (without regard to case).
QVariantList ldpRowValues(const QSqlRecord& row);

// The table view of the LDP browser: drags the LDPRecord of the row under
// the pointer.
class LDPTableView : public RecordTableView {
    Q_OBJECT
public:
    LDPTableView(QWidget* parent, double ratio);

protected:
    std::optional<QString> recordText(int row) const override;
};

class LDPDBDialog : public DatabaseBrowserDialog {
    Q_OBJECT
public:
    LDPDBDialog(QWidget* parent, double ratio, const QString& respath);

    // Moves the dialog directly below its parent window.
    void setPosition();

    QString dbLDPUserFile;
    LDPSqlModel* projectModel = nullptr; // null when the file could not be opened
    LDPTableView* tableViewLDP = nullptr;
    LDPTableView* projectView = nullptr;
    ValidatedLDPItemDelegate* itemDelegate = nullptr;

protected:
    RecordTableView* makeTableView(QWidget* parent, double ratio) override;
    QSize buttonIconSize(int step) const override;
    void hideIdentifierColumns() override;
    void setColumnWidths(bool afterEdit) override;
    void styleTableView(int step) override;
};

} // namespace qm
