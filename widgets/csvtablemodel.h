#pragma once
// A read-only table model over the rows of a CSV file, for the tool windows
// that show a loaded file: the view reads each cell from the file's one
// copy of its text (core/formats/csvreader.h) when it paints it, so a file
// of a million rows costs no item per cell. Every cell and column name is
// centred; cells beyond the named columns are not shown.
//
// Columns may follow the file's (a tool's results beside the file's rows):
// their cells hold nothing of their own either, they show what a text
// function gives for a row and column when the view asks, so results kept
// as numbers become texts only when shown or read.
//
// Before a file is loaded the model shows an empty grid of a given size
// under its own column names.

#include "core/formats/csvreader.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

class QTableView;

namespace qm {

class CsvTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // The text of a cell of the appended columns: `row` and `column` from 0,
    // `column` counted among the appended columns.
    using AppendedText = std::function<QString(int row, int column)>;

    explicit CsvTableModel(QObject* parent = nullptr);

    // An empty grid of `rows` rows under `headers`.
    void setEmpty(int rows, const QStringList& headers);
    // The rows of a file under its column names, and after them the
    // columns `appended`, empty until setAppendedText.
    void setTable(const QStringList& headers, CsvTable rows, const QStringList& appended = {});
    // The column names of the file, keeping the rows.
    void setHeaders(const QStringList& headers);
    // What the appended columns show from now on (nothing without a
    // function); the view repaints them.
    void setAppendedText(AppendedText text);

    const CsvTable& table() const { return m_rows; }
    // The file's column names (without the appended ones).
    const QStringList& headers() const { return m_headers; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cellText(int row, int column) const;

    QStringList m_headers;
    QStringList m_appended;
    AppendedText m_appendedText;
    CsvTable m_rows;
    int m_emptyRows = 0;
};

// Sizes to their contents the columns a view shows from its left edge (as
// many as its viewport is wide, at most SHOWN_COLUMNS_SIZED) and the columns
// `also` (results appended after the file's columns), each over the rows
// the view's header measures (its resizeContentsPrecision). A file of
// thousands of columns is never measured whole: QTableView's
// resizeColumnsToContents would read every cell of the first thousand rows
// of every column, a minute for 10,000 columns. The other columns keep the
// header's default width.
constexpr int SHOWN_COLUMNS_SIZED = 32;
void resizeShownColumnsToContents(QTableView* view, const QList<int>& also = {});

} // namespace qm
