/*
 * Browses and edits the stored low distortion projections, and turns a row into the text of an LDP
 * record for dragging. LDPParams ties the parts together: it gives the captions, the database
 * column behind each model column and the values that enter a record. Its keys must therefore
 * match the column order of the browse query. An edit is checked with the unit and code beside it,
 * then written through setParam.
 */
#include "databases/ldpdb.h"

#include "core/base/constants.h"
#include "core/stores/ldprecord.h"
#include "core/stores/ldpstore.h"
#include "widgets/extended.h"

#include <QHeaderView>
#include <QSqlRecord>

namespace qm {

namespace {

constexpr int FIRST_EDITABLE = 1;
constexpr int LAST_EDITABLE = 26;

const BrowserForm LDP_FORM{
    "Low distortion projection (LDP) database",
    "tableViewLDP",
    "ldpdbase",
    {"-48.png", "-64.png", "-96.png"},
    {16, 20, 30},
    {11, 14, 20},
    {16, 20, 30},
    "Do you want to delete current record from database?",
    false,
    "LDPDB",
};

// Accepts 7, 10, 13 and so on up to 25, the middle column of each triple. It has to agree with the
// column kinds used by checkLdpCellEdit, or a value would be checked without its unit.
bool isValueColumn(int column)
{
    return column >= 7 && column <= 25 && (column - 7) % 3 == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// LDPSqlModel

LDPSqlModel::LDPSqlModel(QObject* parent, const QString& connectionName) : BrowserSqlModel(parent, connectionName) {}

QString LDPSqlModel::browseQuery()
{
    QString sql = QStringLiteral("Select ID, Name, Description, PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE,");
    // Slot n fills columns 3n + 3 to 3n + 5, so slot 1 takes 6 to 8 and slot 7 takes 24 to 26,
    // leaving DateTime as column 27.
    for (int n = 1; n <= 7; ++n)
        sql += QStringLiteral("\n       PARAMETER_CODE_%1, PARAMETER_VALUE_%1, PARAMETER_UOM_%1,").arg(n);
    sql += QStringLiteral("\n       DateTime From lowdistortionprojection AS ldp");
    return sql;
}

void LDPSqlModel::setCaptions()
{
    for (auto it = LDPParams.cbegin(); it != LDPParams.cend(); ++it)
        setHeaderData(it.key(), Qt::Horizontal, it.value(), Qt::EditRole);
}

bool LDPSqlModel::isEditableColumn(int column) const
{
    return column >= FIRST_EDITABLE && column <= LAST_EDITABLE;
}

CellEdit LDPSqlModel::checkEdit(const QModelIndex& index, const QVariant& value) const
{
    // A parameter value is read by the unit and the code stored beside it.
    const bool isValue = isValueColumn(index.column());
    const QVariant unit = isValue ? QSqlQueryModel::data(index.sibling(index.row(), index.column() + 1)) : QVariant();
    const QVariant code = isValue ? QSqlQueryModel::data(index.sibling(index.row(), index.column() - 1)) : QVariant();
    return checkLdpCellEdit(index.column(), value.toString(), unit, code);
}

bool LDPSqlModel::writeCell(const QVariant& id, int column, const QVariant& value)
{
    return setParam(id, column, value);
}

bool LDPSqlModel::setParam(const QVariant& Id, int column, const QVariant& pvalue)
{
    // Keeps the key and DateTime from being written, and ensures a column name exists for the
    // statement below.
    if (!isEditableColumn(column))
        return false;
    // The column name comes from the fixed list only.
    return runUpdate(QStringLiteral("lowdistortionprojection"), LDPParams.value(column), QStringLiteral("ID"), Id,
                     pvalue);
}

QString LDPSqlModel::deleteStatement() const
{
    return QStringLiteral("delete from lowdistortionprojection where ID = ?");
}

// ---------------------------------------------------------------------------
// LDPTableView

QVariantList ldpRowValues(const QSqlRecord& row)
{
    QVariantList values;
    values.reserve(LDPParams.size());
    // A field missing from the row adds an invalid value instead of being skipped, so later values
    // keep their places. QSqlRecord matches names without regard to case, so the spelling in the
    // query may differ in case.
    for (const QString& name : LDPParams)
        values.append(row.value(name));
    return values;
}

LDPTableView::LDPTableView(QWidget* parent, double ratio) : RecordTableView(parent, ratio) {}

std::optional<QString> LDPTableView::recordText(int row) const
{
    const auto* sqlModel = qobject_cast<const QSqlQueryModel*>(model());
    if (!sqlModel)
        return std::nullopt;
    return writeLDPRecord(ldpRowValues(sqlModel->record(row)));
}

// ---------------------------------------------------------------------------
// LDPDBDialog

LDPDBDialog::LDPDBDialog(QWidget* parent, double ratio_, const QString& respath)
    : DatabaseBrowserDialog(parent, ratio_, respath, QStringLiteral("database/myldpdb.s3db"), LDP_FORM)
{
    dbLDPUserFile = dbFile;
    setupUi(this, ratio);
    // Without a connection neither the model nor the delegate is created, though the widgets
    // already exist.
    if (!openConnection(ldpDatabase(dbFile)))
        return;
    projectModel = new LDPSqlModel(this, connectionName());
    attachModel(projectModel);
    // The view owns the delegate, so it lives as long as the view.
    itemDelegate = new ValidatedLDPItemDelegate(projectView);
    // setItemDelegate takes no ownership, so the parent passed to the constructor is what gets the
    // delegate deleted.
    projectView->setItemDelegate(itemDelegate);
}

RecordTableView* LDPDBDialog::makeTableView(QWidget* parent, double ratio_)
{
    tableViewLDP = new LDPTableView(parent, ratio_);
    projectView = tableViewLDP;
    return tableViewLDP;
}

QSize LDPDBDialog::buttonIconSize(int /*step*/) const
{
    // One size serves all steps and scales with the ratio alone: 1.5 gives 54 by 27 pixels.
    return QSize(qRound(36 * ratio), qRound(18 * ratio));
}

void LDPDBDialog::styleTableView(int step)
{
    DatabaseBrowserDialog::styleTableView(step);
    // This is the width for columns without one of their own; setColumnWidths gives Name and
    // Description more.
    projectView->horizontalHeader()->setDefaultSectionSize(qRound(120 * ratio));
}

void LDPDBDialog::hideIdentifierColumns()
{
    projectView->hideColumn(0);
}

void LDPDBDialog::setColumnWidths(bool afterEdit)
{
    // At a ratio of 1.5 this is 270 pixels, or 300 after an edit.
    const int width = qRound((afterEdit ? 200 : 180) * ratio);
    projectView->setColumnWidth(1, width);
    projectView->setColumnWidth(2, width);
}

void LDPDBDialog::setPosition()
{
    const QWidget* owner = parentWidget();
    if (!owner)
        return;
    // Places the dialog just below its owner, left edges aligned: an owner at (100, 50) with
    // height 700 puts it at (100, 754). Without an owner the position is left alone.
    const QRect g = owner->geometry();
    move(g.x(), g.y() + g.height() + 4);
}

} // namespace qm
