#include "tools/ftranscoors/transformcoorstable.h"

#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "widgets/csvtablemodel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

namespace qm {

TransformCoorsTable::TransformCoorsTable(QWidget* parent) : QTableView(parent), m_rows(new CsvTableModel(this))
{
    setModel(m_rows);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDropIndicatorShown(true);
}

std::optional<QString> TransformCoorsTable::rowRecord(int row) const
{
    if (!m_columns || m_columns->size() != 3 || !m_group)
        return std::nullopt;
    QStringList cells;
    for (int column : *m_columns) {
        const QModelIndex cell = m_rows->index(row, column);
        if (!cell.isValid())
            return std::nullopt;
        cells << cell.data().toString();
    }
    QStringList fields;
    if (*m_group == 1) {
        if (!m_zoneno)
            return std::nullopt;
        fields << QStringLiteral("PointName:") + cells[0] << QStringLiteral("Northing:") + cells[1]
               << QStringLiteral("Easting:") + cells[2] << QStringLiteral("ZoneNo:%1").arg(m_zoneno->first)
               << QStringLiteral("Hemisphere:%1").arg(m_zoneno->second) << QStringLiteral("PointType:1");
    } else if (*m_group == 0) {
        if (!m_angform)
            return std::nullopt;
        fields << QStringLiteral("PointName:") + cells[0] << QStringLiteral("Latitude:") + cells[1]
               << QStringLiteral("Longitude:") + cells[2] << QStringLiteral("PointType:0")
               << QStringLiteral("FormatType:%1").arg(*m_angform);
    } else {
        return std::nullopt;
    }
    return fields.join(RECORD_SEPARATOR);
}

void TransformCoorsTable::startDrag(QMouseEvent* event)
{
    printDiagnosticLine(QStringLiteral("+++++ event type = %1").arg(int(event->type())));
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const auto record = rowRecord(index.row());
    if (!record)
        return;
    auto* data = new QMimeData;
    data->setText(*record);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap pin(QStringLiteral(":icons8-map-marker-64.png"));
    if (!pin.isNull()) {
        drag->setPixmap(pin);
        drag->setHotSpot(QPoint(pin.width() / 2, pin.height()));
    }
    drag->exec();
}

void TransformCoorsTable::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TransformCoorsTable::mouseMoveEvent(QMouseEvent* event)
{
    startDrag(event);
}

} // namespace qm
