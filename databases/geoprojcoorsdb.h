#pragma once
// The points browser ("Geo Database"): the browse model over the points
// database, the table view that drags a stored point out as a record, and
// the dialog around them. The main window opens one from its tile; every
// tool that stores or fetches points keeps one of its own.

#include "core/stores/geoprojrecord.h"
#include "databases/browserbase.h"

#include <array>
#include <optional>

class QSqlRecord;

namespace qm {

// Base widths in pixels of the browse columns 1 to 9; the browser multiplies
// them by the screen ratio.
inline constexpr std::array<int, 9> COLWIDS{100, 110, 110, 60, 90, 160, 170, 130, 110};

// The browse model: one joined query over geoprojcoors and its lookup
// tables, editable one cell at a time, with a delete by row. Every statement
// runs on the connection named at construction (the browser's own).
//
// Columns: 0 PointID, 1 PointName, 2 Y, 3 X, 4 Height, 5 vertical reference
// name, 6 point group name, 7 CRSName, 8 datum_name, 9 angle format name,
// 10 vr_id, 11 pg_id, 12 crs_id, 13 datum_code, 14 ang_id.
//
// Edits of columns 1 to 9 (see BrowserSqlModel::setData): a point name
// holding the record separator is refused with a message; Y, X and Height
// are read as the tools read the row's point (checkPointCellEdit) and a text
// that does not read is refused with a message; in the lookup columns 5 to 9
// a code of the lookup, or a name of it, is stored as the code, and any
// other text writes nothing, so that no row drops out of the browser because
// of an edit.
class MySqlModel : public BrowserSqlModel {
    Q_OBJECT
public:
    MySqlModel(QObject* parent, const QString& connectionName);

    // The joined browse query that refresh() runs (also the benchmark's
    // reference query).
    static QString browseQuery();

    // Adds point group 2 "Low Distortion Projection"; fails harmlessly once
    // it exists.
    bool updateStructures();

    bool setPointName(const QVariant& id, const QVariant& pointName);
    bool setY(const QVariant& id, const QVariant& y);
    bool setX(const QVariant& id, const QVariant& x);
    bool setHeight(const QVariant& id, const QVariant& height);
    bool setVerticalRef(const QVariant& id, const QVariant& vertRef);
    bool setPointGroup(const QVariant& id, const QVariant& pointGroup);
    bool setCRS(const QVariant& id, const QVariant& crsID);
    bool setDatumCode(const QVariant& id, const QVariant& datumCode);
    bool setAngleFormat(const QVariant& id, const QVariant& angFormat);

    // The code that an edit of lookup column 5 to 9 of `row` stores for the
    // entered text; no value when the text is neither a code nor a name of
    // that lookup.
    std::optional<int> lookupCode(int row, int column, const QString& text) const;

protected:
    QString browseStatement() const override { return browseQuery(); }
    void setCaptions() override;
    bool isEditableColumn(int column) const override;
    CellEdit checkEdit(const QModelIndex& index, const QVariant& value) const override;
    bool writeCell(const QVariant& id, int column, const QVariant& value) override;
    QString deleteStatement() const override;

private:
    bool update(const char* column, const QVariant& id, const QVariant& value);
};

// The drag record of one row of the browse result (read by the result
// names PointName, Y, X, Height, vr_id, pg_id, crs_id, datum_code, ang_id).
// No value when one of the five codes is not an integer (a NULL CRS, say) or
// a text holds the record separator.
std::optional<GeoProjRecord> geoProjRecordFromRow(const QSqlRecord& row);

// The table view of the points browser: drags a stored point out as its
// GeoProjRecord.
class GeoProjCoorsTableView : public RecordTableView {
    Q_OBJECT
public:
    GeoProjCoorsTableView(QWidget* parent, double ratio);

protected:
    std::optional<QString> recordText(int row) const override;
    // The pin's point: the middle of the image's lower edge.
    QPoint dragHotSpot(const QPixmap& image) const override;
};

class GeoProjCoordinatesDBDialog : public DatabaseBrowserDialog {
    Q_OBJECT
public:
    GeoProjCoordinatesDBDialog(QWidget* parent, double ratio, const QString& respath);

    // Re-reads the table (the tools call it after storing a point).
    void refreshTableView();

    MySqlModel* projectModel = nullptr; // null when the file could not be opened
    GeoProjCoorsTableView* projectView = nullptr;
    GeoProjCoorsTableView* tableViewCoors = nullptr;

protected:
    RecordTableView* makeTableView(QWidget* parent, double ratio) override;
    QSize buttonIconSize(int step) const override;
    void hideIdentifierColumns() override;
    void setColumnWidths(bool afterEdit) override;
    void styleTableView(int step) override;
    // Adds point group 2 before the table is read again.
    void onShown() override;
};

} // namespace qm
