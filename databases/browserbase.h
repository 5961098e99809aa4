#pragma once
// What the database browsers (the points browser and the LDP database
// browser) share: the query model that reads every row and writes one
// checked cell at a time, the drag-only table view that drags a row out as a
// text record, and the dialog with its six buttons (first, previous, next,
// last, delete after a Yes, refresh) over a read-write connection of its own.
//
// A browser derives from each of the three and supplies what is its own: the
// browse statement and captions, which cells are editable and how an edit is
// checked and written, the record of a row, and the dialog's texts, images,
// header fonts and column layout.

#include "core/stores/rowinsert.h"
#include "databases/browseredits.h"
#include "widgets/rowdragview.h"

#include "widgets/slotguard.h"

#include <QDialog>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <array>
#include <optional>

class QDrag;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace qm {

// The drag image of a row by screen ratio: ":Marker3-16.png" up to 1.0,
// ":Marker3-24.png" up to 2.0, ":Marker3-32.png" above (also above 3.0).
QString dragImageName(double ratio);

// The image step of a screen ratio (0, 1, 2); above the last step the
// largest images and fonts are the closest, so it counts as step 2.
int browserStep(double ratio);

class BrowserSqlModel : public QSqlQueryModel {
    Q_OBJECT
public:
    BrowserSqlModel(QObject* parent, const QString& connectionName);

    // Runs the browse statement again and sets the captions. All rows are
    // read at once, so that no read stays open on the file (an open read
    // would make the tools' inserts fail with "database is locked") and the
    // row count is the real one.
    void refresh();

    // Every cell centred; no background of the model's own.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // One edit of an editable cell (the role is not looked at): the entered
    // value is checked first; a refused edit stores nothing, returns false
    // and, when the check gave a message, emits editRefused. An accepted one
    // empties the model, writes the one cell of the row found by its key
    // (column 0), re-reads the table and emits data_changed; the result is
    // whether the write succeeded. A write the database refused (a locked
    // file) emits storeFailed with the database's message.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Deletes the stored row whose key stands in column 0 of the index's
    // row; no refresh (the caller refreshes). A delete the database refused
    // emits storeFailed with the database's message.
    void deleteRecord(const QModelIndex& index);

    QString connectionName() const { return m_connectionName; }

signals:
    // After an edit, with the edited index as both arguments.
    void data_changed(const QModelIndex& index1, const QModelIndex& index2);
    // An edit that was refused with a message for the user.
    void editRefused(const QString& message);
    // An edit or a delete that the database did not store; the message
    // carries the database's own.
    void storeFailed(const QString& message);

protected:
    virtual QString browseStatement() const = 0;
    virtual void setCaptions() = 0;
    virtual bool isEditableColumn(int column) const = 0;
    // The value to store for the entered value, or the refusal.
    virtual CellEdit checkEdit(const QModelIndex& index, const QVariant& value) const = 0;
    // Writes the checked value into one column of the row with key `id`.
    virtual bool writeCell(const QVariant& id, int column, const QVariant& value) = 0;
    // "DELETE FROM <table> WHERE <key> = ?"
    virtual QString deleteStatement() const = 0;

    // Runs "update <table> set <column> = ? where <key> = ?" with the value
    // and the key bound. The table, column and key names are the browser's
    // own fixed names, never entered text.
    bool runUpdate(const QString& table, const QString& column, const QString& key, const QVariant& id,
                   const QVariant& value);

private:
    // The database's message of a failed write (databaseFailureText: a
    // folder that cannot be written is named).
    QString failureText(const QSqlError& error) const;

    QString m_connectionName;
    QString m_storeError; // the database's message of the last failed update
};

// A drag source only: the first mouse move after a press on a row drags the
// record of the row pressed (widgets/rowdragview.h; no start distance).
class RecordTableView : public RowDragView {
    Q_OBJECT
public:
    RecordTableView(QWidget* parent, double ratio);

    double ratio() const { return m_ratio; }

protected:
    // Builds the record of the row and runs the drag; nothing when the row
    // has no record.
    void dragRow(int row) override;
    // The record text of a row of the model; no value when the row has none.
    virtual std::optional<QString> recordText(int row) const = 0;
    // Where the pointer holds the drag image; the centre unless a view says
    // otherwise.
    virtual QPoint dragHotSpot(const QPixmap& image) const;

private:
    double m_ratio;
};

// What a browser dialog shows of its own.
struct BrowserForm {
    const char* title;               // window title (context "Dialog")
    const char* tableObjectName;     // object name of the table view
    const char* windowIcon;          // image name without "-48.png" etc.
    std::array<const char*, 3> windowIconSizes; // by step, e.g. "-48.png"
    std::array<int, 3> headerPxWindows;         // header font size by step
    std::array<int, 3> headerPxMac;
    std::array<int, 3> headerPxLinux;
    const char* deleteQuestion;      // text of the Yes/No box before a delete
    bool deleteBoxHasParent;         // the box is a child of the dialog
    const char* connectionPrefix;    // connection names: prefix-1, prefix-2, ...
};

class DatabaseBrowserDialog : public GuardedSlots<QDialog> {
    Q_OBJECT
public:
    ~DatabaseBrowserDialog() override;

    // Builds and labels the form: the table view of the browser beside a
    // column of six icon buttons.
    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    // The Qt SQL connection name of this browser (unique per instance).
    QString connectionName() const { return m_connectionName; }

    double ratio = 1.0;
    QString dbFile;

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

public slots:
    // After an edit in place: restores the column layout and scrolls to the
    // edited cell.
    void dataChanged(const QModelIndex& index1, const QModelIndex& index2);

protected:
    // `relativeFile` is the database file's path inside the data directory.
    DatabaseBrowserDialog(QWidget* parent, double ratio, const QString& respath, const QString& relativeFile,
                          const BrowserForm& form);

    // The steps of construction that the browser runs from its own
    // constructor, in this order: setupUi, then openConnection; when that
    // succeeds, attachModel with the model made on connectionName().
    // Opens the file of `database` (dbFile) read-write, never creating it.
    // A file that cannot be used (unusableDatabase in
    // core/stores/rowinsert.h: missing, not a regular file, damaged, a
    // database of another program) is not opened and changes in nothing; the
    // "Cannot open database" box says "Unable to establish a database
    // connection." and, on the next line, why:
    //   "The database <path> does not exist."
    //   "<path> is not a points database (it holds no table geoprojcoors)."
    // and so does a file that SQLite then fails to open.
    bool openConnection(const UserDatabase& database);
    void attachModel(BrowserSqlModel* model);

    // The browser's table view, made once by setupUi.
    virtual RecordTableView* makeTableView(QWidget* parent, double ratio) = 0;
    virtual QSize buttonIconSize(int step) const = 0;
    // Hides the key and every other column the user does not read.
    virtual void hideIdentifierColumns() = 0;
    // Column widths at construction (afterEdit false) and after an edit.
    virtual void setColumnWidths(bool afterEdit) = 0;
    // Header style sheet (and any font of the table).
    virtual void styleTableView(int step);
    // What a show does: re-reads the table.
    virtual void onShown();

    void showEvent(QShowEvent* event) override;

    BrowserSqlModel* browserModel() const { return m_model; }
    RecordTableView* browserView() const { return m_view; }

protected slots:
    void goFirstRecord();
    void goPreviousRecord();
    void goNextRecord();
    void goLastRecord();
    void deleteCurrentRecord();
    void refreshTable();

private slots:
    void showEditRefused(const QString& message);

private:
    BrowserForm m_form;
    QString m_connectionName;
    BrowserSqlModel* m_model = nullptr; // null when the file could not be opened
    RecordTableView* m_view = nullptr;
};

} // namespace qm
