#pragma once
// The points browser ("Geo Database"): the browse model over the points
// database, the table view that drags a stored point out as a record, and
// the dialog around them. The main window opens one from its tile; every
// tool that stores or fetches points keeps one of its own.

#include "core/geoprojrecord.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <QTableView>
#include <array>
#include <optional>

class QDrag;
class QHBoxLayout;
class QPushButton;
class QSqlRecord;
class QVBoxLayout;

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
class MySqlModel : public QSqlQueryModel {
    Q_OBJECT
public:
    MySqlModel(QObject* parent, const QString& connectionName);

    // The joined browse query that refresh() runs (also the benchmark's
    // reference query).
    static QString browseQuery();

    // Runs the browse query again and sets the captions. All rows are read
    // at once, so that no read stays open on the file (an open read would
    // make the tools' inserts fail with "database is locked").
    void refresh();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes one edited cell of columns 1 to 9 (the role is not looked at).
    // A point name holding the record separator is refused (editRefused). In
    // the lookup columns 5 to 9 a code of the lookup, or a name of it, is
    // stored as the code; any other text writes nothing, so that no row
    // drops out of the browser because of an edit.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Adds point group 2 "Low Distortion Projection"; fails harmlessly once
    // it exists.
    bool updateStructures();
    // Deletes the point of the index's row; no refresh.
    void deleteRecord(const QModelIndex& index);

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

signals:
    // After an edit, with the edited index as both arguments.
    void data_changed(const QModelIndex& index1, const QModelIndex& index2);
    // An edit that was refused with a message for the user.
    void editRefused(const QString& message);

private:
    bool runUpdate(const char* column, const QVariant& id, const QVariant& value);

    QString m_connectionName;
};

// The drag record of one row of the browse result (read by the result
// names PointName, Y, X, Height, vr_id, pg_id, crs_id, datum_code, ang_id).
// No value when one of the five codes is not an integer (a NULL CRS, say) or
// a text holds the record separator.
std::optional<GeoProjRecord> geoProjRecordFromRow(const QSqlRecord& row);

// The drag image of a point by screen ratio: ":Marker3-16.png" up to 1.0,
// ":Marker3-24.png" up to 2.0, ":Marker3-32.png" above (also above 3.0).
QString dragImageName(double ratio);

// The table view of the points browser: a drag source only; the first mouse
// move with a button held starts dragging the row under the pointer.
class GeoProjCoorsTableView : public QTableView {
    Q_OBJECT
public:
    GeoProjCoorsTableView(QWidget* parent, double ratio);

    double ratio() const { return m_ratio; }
    // Builds the record of the row under the event's position and runs the
    // drag; nothing when there is no row there or the row has no record.
    void startDrag(QMouseEvent* event);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Runs the drag (blocks until the drop); tests replace it.
    virtual Qt::DropAction execDrag(QDrag* drag);

private:
    using QTableView::startDrag;
    double m_ratio;
};

class GeoProjCoordinatesDBDialog : public QDialog {
    Q_OBJECT
public:
    GeoProjCoordinatesDBDialog(QWidget* parent, double ratio, const QString& respath);
    ~GeoProjCoordinatesDBDialog() override;

    // Re-reads the table (the tools call it after storing a point).
    void refreshTableView();

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    double ratio = 1.0;
    QString dbFile;
    MySqlModel* projectModel = nullptr; // null when the file could not be opened
    GeoProjCoorsTableView* projectView = nullptr;

    GeoProjCoorsTableView* tableViewCoors = nullptr;
    QPushButton* pushButtonMoveFirst = nullptr;
    QPushButton* pushButtonMoveUp = nullptr;
    QPushButton* pushButtonMoveDown = nullptr;
    QPushButton* pushButtonMoveLast = nullptr;
    QPushButton* pushButtonDeleteItem = nullptr;
    QPushButton* pushButtonRefresh = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayoutBig = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;

    // The Qt SQL connection name of this browser (unique per instance).
    QString connectionName() const { return m_connectionName; }

public slots:
    // After an edit in place: restores the column layout and scrolls to the
    // edited cell.
    void dataChanged(const QModelIndex& index1, const QModelIndex& index2);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void goFirstRecord();
    void goPreviousRecord();
    void goNextRecord();
    void goLastRecord();
    void deleteCurrentRecord();
    void refreshTable();
    void showEditRefused(const QString& message);

private:
    void hideIdentifierColumns();
    void setColumnWidths();
    int stepOf() const;

    QString m_connectionName;
};

} // namespace qm
