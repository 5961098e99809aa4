#pragma once
// A table view whose rows are dragged out as records (the points and LDP
// browsers, the input table of the file transformation): a press on a row
// takes that row, and the first mouse move with the button still held drags
// it, wherever the pointer has gone by then (onto a neighbouring row, over
// the header, out of the view). The record dragged is always the one of the
// row pressed, which the press also selects. No start distance is waited
// for, and the base handling of mouse moves (selection by dragging,
// automatic scrolling, its own drag start) does not run. A press beside the
// rows drags nothing; one press starts one drag at most.
//
// The view is a drag source only (whole rows, one selected at a time); a
// plain-text drag that enters it is shown as a move and dropped nowhere.
// A view derives from it and says what a row's drag carries (dragRow).

#include <QPersistentModelIndex>
#include <QTableView>

class QDrag;

namespace qm {

class RowDragView : public QTableView {
    Q_OBJECT

public:
    explicit RowDragView(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Builds the record of model row `row` and runs its drag through
    // execDrag; nothing when the row has no record.
    virtual void dragRow(int row) = 0;
    // Runs the drag as a move (blocks until the drop); tests replace it.
    virtual Qt::DropAction execDrag(QDrag* drag);

private:
    QPersistentModelIndex m_pressed; // the cell pressed; none after its drag or the release
};

} // namespace qm
