/*
 * Draws pin-shaped marker images in any colour and serves them as PNG bytes or data URLs. Each
 * form is cached by name under one mutex, and the data URL is built from the cached PNG.
 */
#include "mappage/icons.h"

#include "mappage/utility.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace pinora::detail {

// Lower case is refused, so a colour has one name and one cache entry.
static bool isUpperHex6(const QString& name)
{
    if (name.size() != 6)
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool hasBuiltinIcon(const QString& name)
{
    return name == QLatin1String("clear") || isUpperHex6(name);
}

static QByteArray drawIcon(const QString& name)
{
    QImage image(ICON_WIDTH, ICON_HEIGHT, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (name != QLatin1String("clear")) {
        const QColor fill(QStringLiteral("#") + name);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A round head on (10.5, 11) that narrows to the tip at the bottom
        // centre, which marks the point.
        QPainterPath pin;
        const QPointF centre(10.5, 11.0);
        const double r = 9.5;
        // Starts at the tip and runs up the left side to (1, 11), where the arc begins: 10.5 - 9.5
        // = 1. The arc passes clockwise over the top to (20, 11), and the right side returns to
        // the tip.
        pin.moveTo(10.5, 33.0);
        pin.cubicTo(8.0, 26.0, 1.0, 19.0, 1.0, 11.0);
        pin.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 180.0, -180.0);
        pin.cubicTo(20.0, 19.0, 13.0, 26.0, 10.5, 33.0);
        pin.closeSubpath();
        painter.setPen(QPen(fill.darker(160), 1.0));
        painter.setBrush(fill);
        painter.drawPath(pin);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

namespace {
struct IconCache {
    QMutex mutex;
    QHash<QString, QByteArray> png;
    QHash<QString, QString> dataUrl;
};
IconCache& cache()
{
    static IconCache c;
    return c;
}
} // namespace

QByteArray builtinIconPng(const QString& name)
{
    IconCache& c = cache();
    // Held while drawing, so a name is drawn only once.
    QMutexLocker lock(&c.mutex);
    auto it = c.png.constFind(name);
    if (it != c.png.constEnd())
        return *it;
    const QByteArray png = drawIcon(name);
    c.png.insert(name, png);
    return png;
}

QString builtinIconDataUrl(const QString& name)
{
    {
        IconCache& c = cache();
        QMutexLocker lock(&c.mutex);
        auto it = c.dataUrl.constFind(name);
        if (it != c.dataUrl.constEnd())
            return *it;
    }
    // The lock is released first because builtinIconPng takes the same non-recursive mutex and
    // would deadlock. Two threads may both build the URL; the second insert stores an equal value.
    const QString url = embeddableImage(builtinIconPng(name));
    IconCache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.dataUrl.insert(name, url);
    return url;
}

} // namespace pinora::detail
