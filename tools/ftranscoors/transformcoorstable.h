#pragma once
// The input table of the file transformation tool: a view of the rows of the
// loaded CSV file (widgets/csvtablemodel.h, read-only, no item per cell), and
// a drag source that offers the row pressed (widgets/rowdragview.h) as a
// plain-text record of name and coordinates (no "Header" field, so no drop
// receiver of the program takes it; other programs may).
//
// The dialog pushes what the record needs: the input group, the three
// column positions chosen at the load and the input angle format. The UTM
// zone pair of a projected row is never pushed, so a projected row starts no
// drag; neither does a row of an LDP (there is no record form for it).

#include "widgets/rowdragview.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace qm {

class CsvTableModel;

class TransformCoorsTable : public RowDragView {
    Q_OBJECT

public:
    explicit TransformCoorsTable(QWidget* parent = nullptr);

    // The rows shown (an empty grid before a file is loaded).
    CsvTableModel* rows() const { return m_rows; }

    // The drag context; each is unset until first set.
    const std::optional<QList<int>>& get_coorcolumns() const { return m_columns; }
    void set_coorcolumns(const QList<int>& value) { m_columns = value; }
    void del_coorcolumns() { m_columns.reset(); }
    const std::optional<int>& get_coorgroup() const { return m_group; }
    void set_coorgroup(int value) { m_group = value; }
    void del_coorgroup() { m_group.reset(); }
    const std::optional<int>& get_angleformat() const { return m_angform; }
    void set_angleformat(int value) { m_angform = value; }
    void del_angleformat() { m_angform.reset(); }
    const std::optional<std::pair<int, int>>& get_utmzoneno() const { return m_zoneno; }
    void set_utmzoneno(std::pair<int, int> value) { m_zoneno = value; }
    void del_utmzoneno() { m_zoneno.reset(); }

    // The record of a row, built from its cells and the context:
    //   group 1: PointName:..@#$Northing:..@#$Easting:..@#$ZoneNo:..@#$Hemisphere:..@#$PointType:1
    //   group 0: PointName:..@#$Latitude:..@#$Longitude:..@#$PointType:0@#$FormatType:..
    // Cell texts go in unchanged. No value when a value the form needs is
    // unset, the row or a column is not in the table, or for group 2.
    std::optional<QString> rowRecord(int row) const;

protected:
    // Builds the record of the row and runs the drag; nothing when the row
    // has no record.
    void dragRow(int row) override;

private:
    CsvTableModel* m_rows = nullptr;
    std::optional<QList<int>> m_columns;
    std::optional<int> m_group;
    std::optional<int> m_angform;
    std::optional<std::pair<int, int>> m_zoneno;
};

} // namespace qm
