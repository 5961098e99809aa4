#include "widgets/csvtablemodel.h"

#include <algorithm>

namespace qm {

CsvTableModel::CsvTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CsvTableModel::setEmpty(int rows, const QStringList& headers)
{
    beginResetModel();
    m_headers = headers;
    m_rows = CsvTable();
    m_emptyRows = std::max(rows, 0);
    endResetModel();
}

void CsvTableModel::setTable(const QStringList& headers, CsvTable rows)
{
    beginResetModel();
    m_headers = headers;
    m_rows = std::move(rows);
    m_emptyRows = 0;
    endResetModel();
}

void CsvTableModel::setHeaders(const QStringList& headers)
{
    const int before = int(m_headers.size());
    if (int(headers.size()) != before) {
        beginResetModel();
        m_headers = headers;
        endResetModel();
        return;
    }
    m_headers = headers;
    if (before > 0)
        emit headerDataChanged(Qt::Horizontal, 0, before - 1);
}

int CsvTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows.isEmpty() ? m_emptyRows : int(m_rows.rowCount());
}

int CsvTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || index.row() >= m_rows.rowCount()
        || index.column() >= m_rows.cellCount(index.row()))
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return m_rows.cell(index.row(), index.column());
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        if (role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
            return m_headers[section];
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex& index) const
{
    // What is shown is what is computed: no cell takes an edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace qm
