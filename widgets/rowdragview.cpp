#include "widgets/rowdragview.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <utility>

namespace qm {

RowDragView::RowDragView(QWidget* parent) : QTableView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDropIndicatorShown(true);
}

void RowDragView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RowDragView::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base handling, which selects the row pressed.
    m_pressed = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void RowDragView::mouseMoveEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    // Mouse tracking stays off: moves come only with a button held. The row
    // is the one pressed, not the one under the pointer now, which may be a
    // neighbour or no row at all (the header).
    const QPersistentModelIndex pressed = std::exchange(m_pressed, QPersistentModelIndex());
    if (pressed.isValid())
        dragRow(pressed.row());
}

void RowDragView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
}

Qt::DropAction RowDragView::execDrag(QDrag* drag)
{
    return drag->exec(Qt::MoveAction);
}

} // namespace qm
