#include "widgets/pinimage.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace qm {

void paintMapPin(QPainter& painter, const QRectF& box, const QColor& color)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The outline needs some room, or it is clipped at the image edges.
    const qreal pen = std::max<qreal>(1.0, std::min(box.width(), box.height()) / 20.0);
    const QRectF area = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);

    // Head: a circle in the upper part; its radius leaves the lower ~40% of
    // the height for the point.
    const qreal r = std::min(area.width() / 2.0, area.height() * 0.32);
    const QPointF c(area.center().x(), area.top() + r);
    const QPointF tip(area.center().x(), area.bottom());

    // The two sides of the point touch the circle: tangents from the tip.
    const qreal d = tip.y() - c.y();
    QPainterPath path;
    if (d > r) {
        const qreal a = qAcos(r / d);              // angle at the centre
        const qreal down = M_PI / 2.0;               // direction of the tip (y down)
        const QPointF t1(c.x() + r * qCos(down - a), c.y() + r * qSin(down - a));
        const qreal startDeg = -qRadiansToDegrees(down - a); // Qt angles turn counter-clockwise
        const qreal spanDeg = 360.0 - 2.0 * qRadiansToDegrees(a);
        path.moveTo(tip);
        path.lineTo(t1);
        path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startDeg, spanDeg);
        path.closeSubpath();
    } else {
        path.addEllipse(c, r, r);
    }

    painter.setPen(QPen(color.darker(170), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    painter.drawPath(path);

    // The dot in the head, white so that it shows on dark pins too.
    const qreal dot = r * 0.40;
    painter.setPen(QPen(color.darker(170), std::max<qreal>(0.5, pen * 0.6)));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(c, dot, dot);
    painter.restore();
}

QImage drawMapPin(const QColor& color, const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const qreal w = size.width();
    const qreal h = size.height();
    // Keep the pin slim (about 2:3) and centred when the image is square.
    const qreal pinW = std::min(w, h * 0.7);
    paintMapPin(painter, QRectF((w - pinW) / 2.0, 0, pinW, h), color);
    painter.end();
    return image;
}

} // namespace qm
