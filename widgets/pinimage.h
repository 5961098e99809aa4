#pragma once
// A map pin drawn by the program itself: a round head with a white dot and a
// point at the bottom centre, so the tip marks the place on a map. Used for
// the marker images of the data directory and for the built-in marker icons.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace qm {

// Paints a pin that fills the height of `box` (its tip on the bottom edge,
// centred) in `color`, with a darker outline. The painter's state is kept.
void paintMapPin(QPainter& painter, const QRectF& box, const QColor& color);

// A transparent RGBA image of `size` holding one pin of `color`.
QImage drawMapPin(const QColor& color, const QSize& size);

} // namespace qm
