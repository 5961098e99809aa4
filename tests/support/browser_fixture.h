#pragma once
// Helpers of the database browser tests: a table view that writes its drags
// down instead of running them, and typing into a cell's own editor.

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QtTest>

namespace qmtest {

// A browser's table view whose drags are recorded, not run; each drag
// ends as a move.
template <class View>
class RecordingDragView : public View {
public:
    using View::View;
    QStringList texts;
    QStringList formats;
    QSize imageSize;
    QPoint hotSpot;

protected:
    Qt::DropAction execDrag(QDrag* drag) override
    {
        texts << drag->mimeData()->text();
        formats = drag->mimeData()->formats();
        imageSize = drag->pixmap().size();
        hotSpot = drag->hotSpot();
        // As a target that took the record as a move reports it: the row
        // must stay all the same.
        return Qt::MoveAction;
    }
};

// A mouse move to `at` (viewport coordinates) with the left button held, as
// the view gets it while the user drags.
inline void moveHeld(QTableView* view, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

// Opens the view's own editor on a cell, replaces its text and presses
// Return. Gives the editor (null when it is no line edit); it may close
// once the model has been written.
inline QPointer<QLineEdit> typeIntoCell(QTableView* view, const QModelIndex& index, const QString& text)
{
    view->setCurrentIndex(index);
    view->edit(index);
    QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(view->indexWidget(index));
    if (!line)
        return line;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    return line;
}

} // namespace qmtest
