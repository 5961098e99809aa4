#include "widgets/extended.h"

#include "core/crs/catalogue.h"
#include "core/base/numbers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <functional>

// Q_INIT_RESOURCE declares the registration function in the current
// namespace, so it has to be called from the global one.
static void initImagesResource()
{
    Q_INIT_RESOURCE(images);
}

namespace qm {

namespace {
const QString PLAIN_TEXT = QStringLiteral("text/plain");
} // namespace

void initWidgetResources()
{
    initImagesResource();
}

QStringList splitRecord(const QString& text)
{
    return text.split(RECORD_SEPARATOR, Qt::KeepEmptyParts);
}

// ---------------------------------------------------------------------------
// ExtendedComboBox

namespace {

// The combo box's drop-down list. QComboBox::setModel is not virtual, but it
// always hands the new model to this list, whose setModel is: the combo box
// hears of every new model this way, also from code that only knows it as a
// QComboBox (the catalogue fillers), and re-points its filter and completer.
class ModelWatchingListView : public QListView {
public:
    using QListView::QListView;
    std::function<void()> modelSet;

    void setModel(QAbstractItemModel* model) override
    {
        QListView::setModel(model);
        if (modelSet)
            modelSet();
    }
};

} // namespace

ExtendedComboBox::ExtendedComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setEditable(true);
    // Return on a typed text must not add it as an item: the new item would
    // have no code, become current and reach the tool as a null choice.
    setInsertPolicy(QComboBox::NoInsert);

    m_completer = new QCompleter(this);
    // Parented to the combo box, not to the completer: QCompleter deletes a
    // model it parents whenever the base setModel hands it another one.
    m_filterModel = new QSortFilterProxyModel(this);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(QComboBox::model());

    m_completer->setModel(m_filterModel);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setPopup(m_completer->popup());
    QComboBox::setCompleter(m_completer);
    if (m_completer->model() != m_filterModel)
        m_completer->setModel(m_filterModel);
    // The base makes the picked row itself current as well, before
    // setTextIfCompleterIsClicked makes the first row of that text current:
    // a pick among equal texts would then announce two rows. Only ours
    // remains, so a pick is announced once.
    disconnect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, nullptr);

    auto* list = new ModelWatchingListView(this);
    setView(list);
    list->modelSet = [this]() { followModel(); };

    connect(lineEdit(), &QLineEdit::textEdited, this, &ExtendedComboBox::filter);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &ExtendedComboBox::setTextIfCompleterIsClicked);
}

void ExtendedComboBox::setModel(QAbstractItemModel* model)
{
    if (!model)
        return;
    // Every refill brings a new model of thousands of rows: own it so the
    // base deletes it when the next one replaces it.
    if (!model->QObject::parent())
        model->setParent(this);
    QComboBox::setModel(model);
    m_filterModel->setSourceModel(model);
    m_completer->setModel(m_filterModel);
}

void ExtendedComboBox::followModel()
{
    // The base setModel has just put the raw model on the completer.
    if (m_filterModel->sourceModel() != QComboBox::model())
        m_filterModel->setSourceModel(QComboBox::model());
    if (m_completer->model() != m_filterModel)
        m_completer->setModel(m_filterModel);
    m_filterModel->setFilterKeyColumn(modelColumn());
    m_completer->setCompletionColumn(modelColumn());
}

void ExtendedComboBox::setModelColumn(int column)
{
    m_completer->setCompletionColumn(column);
    m_filterModel->setFilterKeyColumn(column);
    QComboBox::setModelColumn(column);
}

QAbstractItemView* ExtendedComboBox::view() const
{
    return m_completer->popup();
}

void ExtendedComboBox::filter(const QString& text)
{
    m_filterModel->setFilterFixedString(text);
}

void ExtendedComboBox::setTextIfCompleterIsClicked(const QString& text)
{
    if (text.isEmpty())
        return;
    const int found = findText(text);
    setCurrentIndex(found);
}

void ExtendedComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    QLineEdit* edit = lineEdit();
    // The completer's popup takes the focus while the user picks from it;
    // the pick itself decides then.
    if (!edit || event->reason() == Qt::PopupFocusReason || (m_completer->popup() && m_completer->popup()->isVisible()))
        return;
    const QString typed = edit->text();
    if (typed == itemText(currentIndex()))
        return;
    const int exact = findText(typed);
    if (exact >= 0)
        setCurrentIndex(exact);
    else
        edit->setText(itemText(currentIndex()));
}

// ---------------------------------------------------------------------------
// The drop targets take any plain-text drag, as a move.

namespace {

void takePlainTextDrag(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(PLAIN_TEXT))
        event->accept();
    else
        event->ignore();
}

void takePlainTextMove(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(PLAIN_TEXT)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// MyGroupBox

MyGroupBox::MyGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
    setAcceptDrops(true);
}

void MyGroupBox::dragEnterEvent(QDragEnterEvent* event)
{
    takePlainTextDrag(event);
}

void MyGroupBox::dragMoveEvent(QDragMoveEvent* event)
{
    takePlainTextMove(event);
}

void MyGroupBox::dropEvent(QDropEvent* event)
{
    const QStringList fields = splitRecord(event->mimeData()->text());
    // A token counts only after the first character; the dialogs' names all
    // start with "groupBox"/"groubBox", so for them this means "contains".
    const QString name = objectName();
    if (name.indexOf(QLatin1String("UTM")) > 0)
        emit droppedGridCoors(fields);
    if (name.indexOf(QLatin1String("Geo")) > 0)
        emit droppedGeoCoors(fields);
    if (name.indexOf(QLatin1String("LDP")) > 0)
        emit droppedLDP(fields);
    event->accept();
}

void MyGroupBox::onReceivedGeoCoors(const QString& text)
{
    emit droppedGeoCoors(splitRecord(text));
    raise();
}

void MyGroupBox::onReceivedGridCoors(const QString& text)
{
    emit droppedGridCoors(splitRecord(text));
    raise();
}

void MyGroupBox::onReceivedLDP(const QString& text)
{
    emit droppedLDP(splitRecord(text));
    raise();
}

// ---------------------------------------------------------------------------
// MyLineEdit

MyLineEdit::MyLineEdit(QWidget* parent, QStatusBar* statusbar, std::optional<QStringList> messages)
    : QLineEdit(parent)
    , m_statusbar(statusbar)
    , m_messages(std::move(messages))
{
    setAcceptDrops(true);
}

void MyLineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    takePlainTextDrag(event);
}

void MyLineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    takePlainTextMove(event);
}

void MyLineEdit::dropEvent(QDropEvent* event)
{
    // The record is handed on whole; the field itself is left as it was.
    emit receivedCoordinates(event->mimeData()->text());
    event->accept();
}

void MyLineEdit::enterEvent(QEnterEvent* event)
{
    if (m_statusbar) {
        // No hint list, or no entry at the index: show nothing rather than
        // reading past the list.
        QString hint;
        if (m_messages && m_index >= 0 && m_index < m_messages->size())
            hint = m_messages->at(m_index);
        m_statusbar->showMessage(hint);
    }
    QLineEdit::enterEvent(event);
}

void MyLineEdit::leaveEvent(QEvent* event)
{
    if (m_statusbar)
        m_statusbar->showMessage(QString());
    QLineEdit::leaveEvent(event);
}

// ---------------------------------------------------------------------------
// ValidatedLDPItemDelegate and TheEditor

ValidatedLDPItemDelegate::ValidatedLDPItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ValidatedLDPItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.column() == EDITOR_COLUMN) {
        auto* editor = new TheEditor(parent);
        // The editor is captured here rather than found through sender().
        // Once: closing hides the editor, and a focus loss caused by that
        // would commit again for an editor the view has let go of.
        auto* self = const_cast<ValidatedLDPItemDelegate*>(this);
        connect(
            editor, &QLineEdit::editingFinished, self, [self, editor]() { self->commitAndCloseEditor(editor); },
            Qt::SingleShotConnection);
        return editor;
    }
    if (isStoredReal(index.data(Qt::EditRole))) {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ValidatedLDPItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && isStoredReal(value)) {
        line->setText(shortestFloatText(value.toDouble()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ValidatedLDPItemDelegate::commitAndCloseEditor(QWidget* editor)
{
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ValidatedLDPItemDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        auto* widget = qobject_cast<QWidget*>(editor);
        if (!widget)
            return false;
        emit commitData(widget);
        // Only line edits and spin boxes can select their text; a combo
        // box editor (a bool column) just commits.
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            spin->selectAll();
        return true;
    }
    return false;
}

TheEditor::TheEditor(QWidget* parent)
    : QLineEdit(parent)
{
    setAutoFillBackground(true);
}

void TheEditor::focusOutEvent(QFocusEvent*)
{
    emit editingFinished();
}

} // namespace qm
