/*
 * Serves a table view with cells computed on request from three sources: the loaded file's rows, a
 * text function for the appended columns, and blank text for the grid shown before loading. The
 * file's headers set where its columns end and the appended ones begin, and every index
 * calculation here rests on that boundary. Changes of shape go through a model reset, while
 * changes of text alone only signal the cells or headers concerned. A new table drops the text
 * function, so setAppendedText has to follow setTable.
 */
#include "widgets/csvtablemodel.h"

#include <QTableView>

#include <algorithm>

namespace qm {

CsvTableModel::CsvTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CsvTableModel::setEmpty(int rows, const QStringList& headers)
{
    beginResetModel();
    m_headers = headers;
    m_appended.clear();
    m_appendedText = nullptr;
    m_rows = CsvTable();
    // A negative count becomes 0, since a model must not report negative rows.
    m_emptyRows = std::max(rows, 0);
    endResetModel();
}

void CsvTableModel::setTable(const QStringList& headers, CsvTable rows, const QStringList& appended)
{
    beginResetModel();
    m_headers = headers;
    m_appended = appended;
    // The old function answers for rows of the previous table, so it must not be asked about the
    // new ones.
    m_appendedText = nullptr;
    m_rows = std::move(rows);
    m_emptyRows = 0;
    endResetModel();
}

void CsvTableModel::setHeaders(const QStringList& headers)
{
    const int before = int(m_headers.size());
    // A different number of names changes the column count and shifts the appended columns, which
    // a view accepts only through a reset.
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

void CsvTableModel::setAppendedText(AppendedText text)
{
    m_appendedText = std::move(text);
    // With 4 file columns and 3 appended ones, columns 4 to 6 are repainted. The test below avoids
    // signalling a range with invalid corners.
    const int first = int(m_headers.size());
    if (!m_appended.isEmpty() && rowCount() > 0)
        emit dataChanged(index(0, first), index(rowCount() - 1, first + int(m_appended.size()) - 1),
                         {Qt::DisplayRole});
}

int CsvTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The blank grid's size counts only while the table is empty; setTable zeroes it, so a file
    // without rows shows none.
    return m_rows.isEmpty() ? m_emptyRows : int(m_rows.rowCount());
}

int CsvTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size() + m_appended.size());
}

QString CsvTableModel::cellText(int row, int column) const
{
    // Rows of the blank grid end here, so the text function is not called for them.
    if (row >= m_rows.rowCount())
        return QString();
    const int fileColumns = int(m_headers.size());
    // A row shorter than the header reads as blank at its end. Past the file's columns the index
    // is rebased: with 4 of them, column 5 is appended column 1.
    if (column < fileColumns)
        return column < m_rows.cellCount(row) ? m_rows.cell(row, column) : QString();
    return m_appendedText ? m_appendedText(row, column - fileColumns) : QString();
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    return cellText(index.row(), index.column());
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        if (role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
            const int fileColumns = int(m_headers.size());
            return section < fileColumns ? m_headers[section] : m_appended[section - fileColumns];
        }
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex& index) const
{
    // What is shown is what is computed: no cell takes an edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void resizeShownColumnsToContents(QTableView* view, const QList<int>& also)
{
    const int columns = view->model() ? view->model()->columnCount() : 0;
    const int width = view->viewport()->width();
    int used = 0;
    // The width is tested before each column, so one cut off by the right edge is still sized: at
    // 500 pixels with columns of 200, three are measured.
    for (int c = 0; c < std::min(columns, SHOWN_COLUMNS_SIZED) && used < width; ++c) {
        view->resizeColumnToContents(c);
        used += view->columnWidth(c);
    }
    for (const int c : also)
        if (c >= 0 && c < columns)
            view->resizeColumnToContents(c);
}

} // namespace qm
