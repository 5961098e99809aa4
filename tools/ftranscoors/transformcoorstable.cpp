/*
 * Turns one row of the CSV table into a text record and starts a drag that carries it. dragRow
 * asks rowRecord for the text and stops when there is none, so the checks on columns, group and
 * context sit in rowRecord and a drag starts with a complete record or not at all.
 */
#include "tools/ftranscoors/transformcoorstable.h"

#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "widgets/csvtablemodel.h"

#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QPixmap>

namespace qm {

TransformCoorsTable::TransformCoorsTable(QWidget* parent) : RowDragView(parent), m_rows(new CsvTableModel(this))
{
    setModel(m_rows);
}

std::optional<QString> TransformCoorsTable::rowRecord(int row) const
{
    // The size test guards cells[0] to cells[2] below. The position in the list decides the role
    // of a column: with columns {4, 2, 1} the name comes from column 4, the northing or latitude
    // from column 2 and the easting or longitude from column 1.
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

void TransformCoorsTable::dragRow(int row)
{
    // A drag starts from a mouse move only.
    printDiagnosticLine(QStringLiteral("+++++ event type = %1").arg(int(QEvent::MouseMove)));
    const auto record = rowRecord(row);
    if (!record)
        return;
    auto* data = new QMimeData;
    data->setText(*record);
    auto* drag = new QDrag(this);
    // The drag owns the mime data from here on.
    drag->setMimeData(data);
    const QPixmap pin(QStringLiteral(":icons8-map-marker-64.png"));
    if (!pin.isNull()) {
        drag->setPixmap(pin);
        // The middle of the bottom edge: (32, 64) for a 64 by 64 pixmap.
        drag->setHotSpot(QPoint(pin.width() / 2, pin.height()));
    }
    execDrag(drag);
}

} // namespace qm
