#pragma once
// A read-only table model over the rows of a CSV file, for the tool windows
// that show a loaded file: the view reads each cell from the file's one
// copy of its text (core/formats/csvreader.h) when it paints it, so a file
// of a million rows costs no item per cell. Every cell and column name is
// centred; cells beyond the named columns are not shown.
//
// Before a file is loaded the model shows an empty grid of a given size
// under its own column names.

#include "core/formats/csvreader.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace qm {

class CsvTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CsvTableModel(QObject* parent = nullptr);

    // An empty grid of `rows` rows under `headers`.
    void setEmpty(int rows, const QStringList& headers);
    // The rows of a file under its column names.
    void setTable(const QStringList& headers, CsvTable rows);
    // The column names, keeping the rows.
    void setHeaders(const QStringList& headers);

    const CsvTable& table() const { return m_rows; }
    const QStringList& headers() const { return m_headers; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_headers;
    CsvTable m_rows;
    int m_emptyRows = 0;
};

} // namespace qm
