#pragma once
// Input widgets that the tool dialogs build their forms from: the searchable
// combo box for long catalogue lists, the group box and line edit that take
// dropped point and LDP records, and the cell editor of the LDP table.

#include "core/base/constants.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>
#include <QStyledItemDelegate>
#include <optional>

class QAbstractItemView;
class QCompleter;
class QSortFilterProxyModel;
class QStatusBar;

namespace qm {

// Registers the built-in images (":name.png"). The widgets library is
// static, so the linker may drop the resource's own registration; the
// program calls this once at start, before any window exists.
void initWidgetResources();

// The fields of a dragged record in order; empty fields are kept, a text
// without separator is one field, the empty text one empty field.
QStringList splitRecord(const QString& text);

// An editable combo box whose typed text narrows a popup list to the items
// that contain it anywhere, whatever the case. Typing never changes the
// current item; picking an entry of the popup does. When the combo box loses
// the focus, a typed text that is exactly an item's text selects that item
// (as Tab and Return do) and any other text goes back to the current item's
// text, so the box never shows a choice the tool does not compute with.
class ExtendedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ExtendedComboBox(QWidget* parent = nullptr);

    // These hide the base functions of the same names (which are not
    // virtual). A model set through the base QComboBox::setModel is followed
    // as well (the filter and completer move to it); a column set through
    // the base QComboBox::setModelColumn is only followed at the next model.
    // A model without a parent is taken over by the combo box, so that it
    // is deleted when the next model replaces it.
    void setModel(QAbstractItemModel* model);
    void setModelColumn(int column);
    // The completer's popup list (the base drop-down list is unchanged).
    QAbstractItemView* view() const;
    int index() const { return currentIndex(); }

    QCompleter* completer() const { return m_completer; }
    QSortFilterProxyModel* filterModel() const { return m_filterModel; }

    void filter(const QString& text);
    void setTextIfCompleterIsClicked(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void followModel();

    QCompleter* m_completer = nullptr;
    QSortFilterProxyModel* m_filterModel = nullptr;
};

// A group box that takes a dropped record, splits it into its fields and
// announces them by the tokens "UTM", "Geo" and "LDP" in its object name.
// The fields are not checked here: the receiving dialog checks the header
// and the field count, since any text dragged in from outside lands here.
class MyGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit MyGroupBox(QWidget* parent);

signals:
    void droppedGeoCoors(const QStringList& fields);
    void droppedGridCoors(const QStringList& fields);
    void droppedLDP(const QStringList& fields);

public slots:
    void onReceivedGeoCoors(const QString& text);
    void onReceivedGridCoors(const QString& text);
    void onReceivedLDP(const QString& text);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A line edit that takes the same drops (handing the whole text on, its own
// content untouched) and shows a hint in a status bar while hovered.
class MyLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MyLineEdit(QWidget* parent, QStatusBar* statusbar = nullptr,
                        std::optional<QStringList> messages = std::nullopt);

    QStatusBar* statusBar() const { return m_statusbar; }
    const std::optional<QStringList>& messages() const { return m_messages; }
    int messageIndex() const { return m_index; }
    // Takes effect the next time the pointer enters the field.
    void setMessageIndex(int value) { m_index = value; }

signals:
    void receivedCoordinates(const QString& text);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStatusBar* m_statusbar;
    std::optional<QStringList> m_messages;
    int m_index = 0;
};

// The LDP table's delegate: column 13 (the third projection parameter) gets
// a TheEditor that writes back when it loses focus; in every editor Return
// writes the value and selects the text, leaving the editor open. A stored
// real (a parameter value) is edited as text in its shortest round-trip form
// (13.123456789, 1e-05), never in a spin box that would round it to two
// decimals.
class ValidatedLDPItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int EDITOR_COLUMN = 13;

    explicit ValidatedLDPItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

public slots:
    void commitAndCloseEditor(QWidget* editor);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};

// A plain line edit that fills its background and reports the end of an
// edit (the inherited editingFinished) whenever it loses focus.
class TheEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit TheEditor(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace qm
