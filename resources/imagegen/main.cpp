// Draws Quillmere's built-in images: the icons, window icons, splash logos
// and drag images compiled into the program (resources/images, listed in
// widgets/images.qrc), and the map pin images of the data directory
// (resources/markers). Everything is drawn here with QPainter, so the
// pictures belong to the project; run it again after changing a drawing and
// commit the PNGs it writes.
//
//   qm_imagegen <source tree root>

#include "core/safefile.h"
#include "widgets/pinimage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>; // draws into a 100 x 100 square

// One picture to write. The name serves as file name and as alias in the resource file. When
// splash is set, render ignores draw, so it may be empty; any other entry needs one, because
// calling an empty std::function throws.
struct Image {
    QString name;
    QSize size;
    Draw draw;          // icons: drawn scaled from the 100 x 100 square
    bool splash = false;
};

// Palette: one colour per kind of tool, so that a tile reads at a glance.
const QColor BLUE("#1e88e5");
const QColor DARKBLUE("#1565c0");
const QColor TEAL("#00897b");
const QColor GREEN("#43a047");
const QColor DARKGREEN("#2e7d32");
const QColor ORANGE("#fb8c00");
const QColor PURPLE("#8e24aa");
const QColor RED("#e53935");
const QColor INDIGO("#3949ab");
const QColor BROWN("#6d4c41");
const QColor GREY("#546e7a");
const QColor CYAN("#00acc1");
const QColor AMBER("#ffb300");
const QColor YELLOW("#fdd835");
const QColor WHITE(Qt::white);
const QColor INK("#263238");

// Widths are in units of the 100 x 100 square and shrink with the icon: 4 becomes 1.92 pixels at
// size 48. The round caps add half the width beyond both ends of a line.
QPen pen(const QColor& c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The size is in the painter's units, so 30 in the 100 x 100 square is 14.4 pixels high in a 48
// pixel icon. It is kept at 1 or more because setPixelSize takes only positive whole numbers.
// Where DejaVu Sans is not installed Qt picks another font, and the lettering of the images
// changes.
QFont font(qreal pixel, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(pixel)));
    f.setBold(bold);
    return f;
}

// Centres s both ways in r. Font and pen are put back afterwards, so a label does not change how
// the caller's next shapes are drawn.
void text(QPainter& p, const QRectF& r, const QString& s, const QColor& c, qreal pixel)
{
    p.save();
    p.setFont(font(pixel));
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
    p.restore();
}

// --- building blocks (all in the 100 x 100 square) ---------------------------

// The coloured rounded square behind tile and window icons.
void tile(QPainter& p, const QColor& c)
{
    // Painting order makes the depth: the shadow lies 2 units right and 4 down, and the tile
    // covers all of it but a strip at the right and bottom.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(QRectF(6, 8, 90, 90), 18, 18);   // soft shadow
    p.setBrush(c);
    p.drawRoundedRect(QRectF(4, 4, 90, 90), 18, 18);
    p.setBrush(c.lighter(115));
    // The lighter band is the part of the rounded square above y = 44. Intersecting the two paths
    // keeps the upper corners round and the lower edge straight.
    QPainterPath top;
    top.addRoundedRect(QRectF(4, 4, 90, 90), 18, 18);
    QPainterPath half;
    half.addRect(QRectF(4, 4, 90, 40));
    p.drawPath(top.intersected(half));
    p.restore();
}

// A globe of outline, meridians and parallels, with radius r around c. The minimum pen widths keep
// small globes readable: r = 36 gives an outline of 4, while r = 16 would give 1.8 and is raised
// to 2.5.
void globe(QPainter& p, QPointF c, qreal r, const QColor& line, const QColor& fill = Qt::transparent)
{
    p.save();
    p.setBrush(fill);
    p.setPen(pen(line, qMax<qreal>(2.5, r / 9)));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(line, qMax<qreal>(2.0, r / 13)));
    p.drawEllipse(c, r * 0.45, r);              // meridians
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y())); // equator
    const qreal dy = r * 0.5;
    // Half the length of a chord at half the radius, about 0.866 r, so that both parallels end on
    // the outline: 34.6 for r = 40.
    const qreal half = r * qSqrt(1 - 0.25);
    p.drawLine(QPointF(c.x() - half, c.y() - dy), QPointF(c.x() + half, c.y() - dy));
    p.drawLine(QPointF(c.x() - half, c.y() + dy), QPointF(c.x() + half, c.y() + dy));
    p.restore();
}

void pin(QPainter& p, const QRectF& box, const QColor& c)
{
    qm::paintMapPin(p, box, c);
}

// The ring is centred on the edge of the disc and reaches r / 5 beyond it, so r = 10 covers a
// radius of 12.
void dot(QPainter& p, QPointF c, qreal r, const QColor& fill, const QColor& ring)
{
    p.save();
    p.setPen(pen(ring, r / 2.5));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.restore();
}

// A straight arrow with a filled head.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal w)
{
    p.save();
    const QLineF l(from, to);
    const qreal head = w * 2.6;
    // The shaft stops inside the head, or its round cap would blunt the tip. For w = 4 the head is
    // 10.4 and the shaft ends 8.32 before the tip. The lower bound of 0 keeps the shaft of a very
    // short arrow from running backwards past its start.
    QLineF shaft(from, l.pointAt(qMax<qreal>(0, (l.length() - head * 0.8) / l.length())));
    p.setPen(pen(c, w));
    p.drawLine(shaft);
    // QLineF counts angles counter-clockwise, but y grows downwards here, hence the minus. An
    // arrow from (50, 64) to (50, 18) has angle 90 and gets the direction (0, -1), up on the
    // screen.
    const qreal ang = qDegreesToRadians(-l.angle());
    const QPointF dir(qCos(ang), qSin(ang));
    const QPointF nrm(-dir.y(), dir.x());
    // The tip lies exactly on the end point. The other two corners are 1.1 heads back and 0.75 to
    // either side: for w = 4, 11.4 back and 7.8 out.
    QPolygonF tri{to, to - dir * head * 1.1 + nrm * head * 0.75, to - dir * head * 1.1 - nrm * head * 0.75};
    p.setPen(pen(c, w / 3));
    p.setBrush(c);
    p.drawPolygon(tri);
    p.restore();
}

void cylinder(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line)
{
    p.save();
    const qreal eh = r.height() * 0.22; // height of the ellipses
    p.setPen(pen(line, 3));
    p.setBrush(fill);
    QPainterPath body;
    // The walls run between the middles of the top and bottom ellipses, where these are widest, so
    // that wall and curve meet without a step.
    body.moveTo(r.left(), r.top() + eh / 2);
    body.lineTo(r.left(), r.bottom() - eh / 2);
    // From the left end through the bottom to the right end. arcTo takes whole degrees, while
    // drawArc below counts in sixteenths, hence its factor of 16.
    body.arcTo(QRectF(r.left(), r.bottom() - eh, r.width(), eh), 180, 180);
    body.lineTo(r.right(), r.top() + eh / 2);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(fill.lighter(125));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), eh));
    p.setBrush(Qt::NoBrush);
    // Two lower half ellipses divide the wall into three bands. With a top of 18 and a height of
    // 66, eh is 14.5 and the arcs' boxes start at y = 35.2 and 52.3.
    for (qreal k : {1.0 / 3, 2.0 / 3}) {
        const qreal y = r.top() + (r.height() - eh) * k;
        p.drawArc(QRectF(r.left(), y, r.width(), eh), 180 * 16, 180 * 16);
    }
    p.restore();
}

void folder(QPainter& p, const QRectF& r, const QColor& c)
{
    // Paints the darker back with its tab, then the front leaf over it. The leaf sticks out to the
    // right of r by 6 percent of the width, so callers must leave room: a box ending at x = 82
    // with width 68 is painted to about 86.
    p.save();
    p.setPen(pen(c.darker(140), 3));
    p.setBrush(c.darker(115));
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top());
    back.lineTo(r.left() + r.width() * 0.38, r.top());
    back.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.14);
    back.lineTo(r.right(), r.top() + r.height() * 0.14);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    // the open front leaf
    p.setBrush(c);
    QPolygonF front{{r.left() + r.width() * 0.12, r.top() + r.height() * 0.34},
                    {r.right() + r.width() * 0.06, r.top() + r.height() * 0.34},
                    {r.right() - r.width() * 0.06, r.bottom()},
                    {r.left(), r.bottom()}};
    p.drawPolygon(front);
    p.restore();
}

void sheet(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line)
{
    p.save();
    // The same length is cut off across and down, which makes the fold run at 45 degrees; a width
    // of 40 gives 11.2. The triangle drawn last is the turned-down corner.
    const qreal fold = r.width() * 0.28;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(pen(line, 3));
    p.setBrush(fill);
    p.drawPath(page);
    p.setBrush(line);
    p.drawPolygon(QPolygonF{{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold},
                            {r.right(), r.top() + fold}});
    p.restore();
}

void gear(QPainter& p, QPointF c, qreal r, const QColor& col)
{
    p.save();
    QPainterPath g;
    const int teeth = 8;
    const qreal ro = r, ri = r * 0.76;
    // Four points per tooth, two on the outer radius and two on the inner, 32 in all and 11.25
    // degrees apart. The half step back centres the first tooth on the x axis, with its points at
    // -5.6 and +5.6 degrees.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = 2 * M_PI * (i - 0.5) / (teeth * 4);
        const qreal rr = (i % 4 == 0 || i % 4 == 1) ? ro : ri;
        const QPointF pt(c.x() + rr * qCos(a), c.y() + rr * qSin(a));
        if (i == 0)
            g.moveTo(pt);
        else
            g.lineTo(pt);
    }
    g.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.32, r * 0.32);
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    // The hole is cut out of the path, not painted over, so the tile or the transparent ground
    // shows through it.
    p.drawPath(g.subtracted(hole));
    p.restore();
}

// A tick about s wide, roughly centred on at. For (78, 79) and s = 15 it runs from (70.5, 79) down
// to (76.2, 84.7) and up to (86.3, 73).
void check(QPainter& p, QPointF at, qreal s, const QColor& c)
{
    p.save();
    p.setPen(pen(c, s * 0.28));
    p.drawPolyline(QPolygonF{{at.x() - s * 0.5, at.y()}, {at.x() - s * 0.12, at.y() + s * 0.38},
                             {at.x() + s * 0.55, at.y() - s * 0.4}});
    p.restore();
}

// A round badge; s is the radius of the disc. The arms end at 0.55 s and their caps at 0.71 s, so
// the cross stays inside.
void plus(QPainter& p, QPointF c, qreal s, const QColor& bg, const QColor& fg)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(c, s, s);
    p.setPen(pen(fg, s * 0.32));
    p.drawLine(QPointF(c.x() - s * 0.55, c.y()), QPointF(c.x() + s * 0.55, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - s * 0.55), QPointF(c.x(), c.y() + s * 0.55));
    p.restore();
}

// --- glyphs of the tools (white on their tile) --------------------------------

void gUtm(QPainter& p)
{
    // A faint grid, five lines each way at 22, 36, 50, 64 and 78, drawn first so that the letters
    // lie over it. Like the other glyphs this one leaves its last pen set; onTile restores the
    // painter around it.
    p.setPen(pen(QColor(255, 255, 255, 120), 2));
    for (int k = 22; k <= 78; k += 14) {
        p.drawLine(QPointF(k, 16), QPointF(k, 84));
        p.drawLine(QPointF(14, k), QPointF(86, k));
    }
    text(p, QRectF(4, 30, 90, 40), "UTM", WHITE, 30);
    arrow(p, {22, 76}, {78, 76}, WHITE, 4);
}

void gTransform(QPainter& p)
{
    globe(p, {36, 44}, 22, WHITE);
    p.setPen(pen(WHITE, 4));
    // Only an outline, because the painter has no brush at this point: tile and globe both put
    // back the one they found.
    p.drawRect(QRectF(56, 54, 30, 30));
    p.drawLine(QPointF(71, 54), QPointF(71, 84));
    p.drawLine(QPointF(56, 69), QPointF(86, 69));
    arrow(p, {46, 78}, {28, 78}, WHITE, 4);
    arrow(p, {62, 22}, {82, 36}, WHITE, 4);
}

void gFileTransform(QPainter& p)
{
    sheet(p, QRectF(16, 14, 40, 54), WHITE, WHITE.darker(130));
    p.setPen(pen(GREY, 3));
    for (int y = 34; y <= 58; y += 8)
        p.drawLine(QPointF(22, y), QPointF(48, y));
    arrow(p, {40, 78}, {60, 78}, WHITE, 4);
    globe(p, {70, 56}, 16, WHITE);
}

void gGeoid(QPainter& p)
{
    // the ellipsoid and the undulating geoid above it
    p.setPen(pen(WHITE, 3));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(12, 50, 76, 30));
    QPainterPath wave;
    wave.moveTo(12, 58);
    // The control points on both sides of (50, 44) lie in line with it, at (38, 60) and (62, 28),
    // so the two curves join without a kink. Moving one means moving the other.
    wave.cubicTo(26, 34, 38, 60, 50, 44);
    wave.cubicTo(62, 28, 74, 54, 88, 40);
    // Without this the open path would be filled too, as if a straight line joined its ends.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(WHITE, 5));
    p.drawPath(wave);
    arrow(p, {50, 64}, {50, 18}, YELLOW, 4);
}

void gGeodesic(QPainter& p)
{
    globe(p, {50, 50}, 36, QColor(255, 255, 255, 150));
    QPainterPath arc;
    arc.moveTo(26, 64);
    arc.quadTo(44, 18, 76, 40);
    p.setPen(pen(YELLOW, 5));
    p.drawPath(arc);
    // The dots repeat the end points of the arc, so both places must change together. They are
    // drawn last to cover the ends of the line.
    dot(p, {26, 64}, 6, RED, WHITE);
    dot(p, {76, 40}, 6, RED, WHITE);
}

void gGreatCircle(QPainter& p)
{
    globe(p, {50, 50}, 36, QColor(255, 255, 255, 150));
    p.save();
    // With the origin at the globe's centre the ellipse turns about it. Its half width of 36
    // equals the globe's radius, so its tips touch the outline. The painter is restored before the
    // dots, whose positions are not rotated.
    p.translate(50, 50);
    p.rotate(-28);
    p.setPen(pen(YELLOW, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(-36, -14, 72, 28));
    p.restore();
    dot(p, {20, 58}, 6, RED, WHITE);
    dot(p, {80, 42}, 6, RED, WHITE);
}

void gPointScale(QPainter& p)
{
    // a pin on a projection plane
    p.setPen(pen(WHITE, 3));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPolygon(QPolygonF{{10, 78}, {34, 56}, {90, 56}, {66, 78}});
    pin(p, QRectF(36, 12, 30, 58), RED);
    text(p, QRectF(60, 16, 32, 24), "k", WHITE, 24);
}

void gLineScale(QPainter& p)
{
    p.setPen(pen(WHITE, 5));
    p.drawLine(QPointF(18, 76), QPointF(80, 26));
    p.setPen(pen(WHITE, 3));
    // Ticks at each fifth of the line, the first centred on (30.4, 66). The offset of (5, 6) lies
    // nearly at right angles to the line, so a change of its slope needs a new offset.
    for (int i = 1; i < 5; ++i) {
        const QPointF m = QLineF(18, 76, 80, 26).pointAt(i / 5.0);
        p.drawLine(m + QPointF(-5, -6), m + QPointF(5, 6));
    }
    dot(p, {18, 76}, 8, RED, WHITE);
    dot(p, {80, 26}, 8, RED, WHITE);
    dot(p, {49, 51}, 6, YELLOW, WHITE);
}

void gArea(QPainter& p)
{
    QPolygonF poly{{18, 30}, {52, 16}, {84, 38}, {72, 82}, {30, 74}};
    p.setPen(pen(WHITE, 4));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPolygon(poly);
    // The dots take their places from the outline's own points, so a moved corner takes its dot
    // along.
    for (const QPointF& v : poly)
        dot(p, v, 5.5, RED, WHITE);
    // QString reads this literal as UTF-8, so the source must stay in that encoding for the raised
    // 2 to appear.
    text(p, QRectF(28, 34, 44, 36), "m²", WHITE, 20);
}

void gDesignLdp(QPainter& p)
{
    // the earth's curved surface and the plane laid on it at project height
    p.setPen(pen(WHITE, 4));
    p.setBrush(QColor(255, 255, 255, 60));
    QPainterPath earth;
    // The control point at y = 52 pulls the curve only half way: its top is at y = 72, which
    // leaves the plane at y = 66 clear above it. The glyphs with the plus and the tick start from
    // this drawing and change along with it.
    earth.moveTo(8, 92);
    earth.quadTo(50, 52, 92, 92);
    p.drawPath(earth);
    p.setPen(pen(YELLOW, 5));
    p.drawLine(QPointF(12, 66), QPointF(88, 66));
    text(p, QRectF(8, 14, 82, 36), "LDP", WHITE, 28);
}

void gCreateLdp(QPainter& p)
{
    gDesignLdp(p);
    plus(p, {78, 78}, 13, GREEN, WHITE);
}

void gCheckLdp(QPainter& p)
{
    gDesignLdp(p);
    // Ring and fill share a colour, so this is a plain disc; the ring widens it from 13 to 15.6,
    // behind a tick whose s is 15.
    dot(p, {78, 78}, 13, GREEN, GREEN);
    check(p, {78, 79}, 15, WHITE);
}

void gSettings(QPainter& p)
{
    gear(p, {50, 50}, 36, WHITE);
}

void gGeoDatabase(QPainter& p)
{
    cylinder(p, QRectF(18, 18, 50, 66), WHITE, WHITE.darker(140));
    pin(p, QRectF(56, 38, 28, 48), RED);
}

void gLdpDatabase(QPainter& p)
{
    cylinder(p, QRectF(16, 14, 68, 74), WHITE, WHITE.darker(140));
    text(p, QRectF(16, 40, 68, 36), "LDP", INDIGO, 22);
}

void gInformation(QPainter& p)
{
    p.setPen(pen(WHITE, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(WHITE);
    p.drawEllipse(QPointF(50, 31), 5.5, 5.5);
    p.drawRoundedRect(QRectF(45, 42, 10, 32), 3, 3);
}

void gFolder(QPainter& p)
{
    folder(p, QRectF(14, 22, 68, 56), YELLOW);
}

// The program's own mark: a globe with a red pin.
void gLogo(QPainter& p)
{
    // Both the window icons and the splash logos call this, so a change here shows in all of them.
    // The pin comes second and covers part of the globe.
    globe(p, {46, 54}, 32, WHITE, QColor(255, 255, 255, 40));
    pin(p, QRectF(54, 8, 32, 56), RED);
}

// --- button icons (no tile) ---------------------------------------------------

void bMap(QPainter& p)
{
    // a folded paper map with a pin
    QPolygonF panels[3] = {
        {{8, 24}, {36, 14}, {36, 84}, {8, 94}},
        {{36, 14}, {64, 24}, {64, 94}, {36, 84}},
        {{64, 24}, {92, 14}, {92, 84}, {64, 94}}};
    const QColor fills[3] = {QColor("#c8e6c9"), QColor("#a5d6a7"), QColor("#c8e6c9")};
    p.setPen(pen(DARKGREEN, 3));
    // Neighbouring panels share their edge at x = 36 and x = 64, and the middle one is darker,
    // which makes the edges look like folds.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(fills[i]);
        p.drawPolygon(panels[i]);
    }
    p.setPen(pen(QColor("#fbc02d"), 5));
    p.drawLine(QPointF(10, 70), QPointF(90, 40));
    pin(p, QRectF(34, 4, 34, 60), RED);
}

void bEarth(QPainter& p)
{
    globe(p, {48, 48}, 40, QColor("#0d47a1"), QColor("#64b5f6"));
    p.setPen(Qt::NoPen);
    p.setBrush(GREEN);
    p.drawEllipse(QRectF(24, 24, 26, 20));
    p.drawEllipse(QRectF(52, 50, 22, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(ORANGE);
    // The badge is drawn after the land, covering the lower right of the globe. The label below
    // uses the same rectangle to stay centred in it.
    p.drawRoundedRect(QRectF(40, 70, 58, 28), 6, 6);
    text(p, QRectF(40, 70, 58, 28), "KML", WHITE, 19);
}

void bStore(QPainter& p)
{
    cylinder(p, QRectF(14, 34, 56, 60), QColor("#90caf9"), DARKBLUE);
    // y grows downwards, so going from 4 to 52 points down, into the store. bRestore swaps the two
    // ends to point up and out.
    arrow(p, {72, 4}, {72, 52}, GREEN, 8);
}

void bRestore(QPainter& p)
{
    cylinder(p, QRectF(14, 34, 56, 60), QColor("#90caf9"), DARKBLUE);
    arrow(p, {72, 52}, {72, 4}, ORANGE, 8);
}

void circled(QPainter& p, qreal angleDeg, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.save();
    // The arrow is drawn pointing right around the origin and then turned. Positive angles turn
    // clockwise on the screen, so 90 points down and 180 left.
    p.translate(50, 50);
    p.rotate(angleDeg);
    arrow(p, {-24, 0}, {26, 0}, WHITE, 9);
    p.restore();
}

void bDown(QPainter& p) { circled(p, 90, GREEN); }
void bRight(QPainter& p) { circled(p, 0, BLUE); }
void bLeft(QPainter& p) { circled(p, 180, BLUE); }

void bOpenFolder(QPainter& p)
{
    folder(p, QRectF(8, 16, 80, 70), QColor("#fbc02d"));
}

void bCalculator(QPainter& p)
{
    p.setPen(pen(INK, 3));
    p.setBrush(GREY);
    p.drawRoundedRect(QRectF(18, 6, 64, 88), 8, 8);
    p.setBrush(QColor("#c5e1a5"));
    p.drawRect(QRectF(26, 14, 48, 18));
    p.setPen(Qt::NoPen);
    // Keys of 13 x 9 on a pitch of 17 x 13 leave gaps of 4. The last one, in orange, ends at (73,
    // 88), inside the case that ends at (82, 94).
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.setBrush((c == 2 && r == 3) ? ORANGE : WHITE);
            p.drawRoundedRect(QRectF(26 + c * 17, 40 + r * 13, 13, 9), 2, 2);
        }
    }
}

void bWorkbook(QPainter& p)
{
    sheet(p, QRectF(22, 6, 68, 88), WHITE, DARKGREEN);
    p.setPen(pen(QColor("#81c784"), 2.5));
    for (int y = 30; y <= 84; y += 12)
        p.drawLine(QPointF(28, y), QPointF(84, y));
    for (int x = 44; x <= 84; x += 20)
        p.drawLine(QPointF(x, 26), QPointF(x, 88));
    p.setPen(Qt::NoPen);
    p.setBrush(DARKGREEN);
    // The badge lies over the sheet and hides the grid lines up to x = 54, so it must come after
    // them.
    p.drawRoundedRect(QRectF(4, 34, 50, 40), 6, 6);
    p.setPen(pen(WHITE, 6));
    p.drawLine(QPointF(18, 44), QPointF(40, 64));
    p.drawLine(QPointF(40, 44), QPointF(18, 64));
}

void ldpBase(QPainter& p)
{
    // The shared base of two button icons. It ends at x = 70, and callers put their own sign over
    // the right side.
    cylinder(p, QRectF(6, 18, 64, 76), QColor("#9fa8da"), INDIGO);
    text(p, QRectF(6, 44, 64, 34), "LDP", INK, 20);
}

void bLdpAdd(QPainter& p)
{
    ldpBase(p);
    plus(p, {76, 24}, 20, GREEN, WHITE);
}

void bLdpRestore(QPainter& p)
{
    ldpBase(p);
    arrow(p, {80, 56}, {80, 4}, ORANGE, 8);
}

void navTriangle(QPainter& p, qreal x, bool right)
{
    // x is the left edge for both directions and the width is 36; only the side of the point
    // changes. Pen and brush are the caller's, so they must be set first.
    QPolygonF tri = right ? QPolygonF{{x, 22}, {x + 36, 50}, {x, 78}}
                          : QPolygonF{{x + 36, 22}, {x, 50}, {x + 36, 78}};
    p.drawPolygon(tri);
}

void bFirst(QPainter& p)
{
    p.setPen(pen(DARKBLUE, 3));
    p.setBrush(BLUE);
    p.drawRect(QRectF(14, 22, 10, 56));
    // The triangles cover x = 28 to 64 and 52 to 88, an overlap of 12 that sets them close
    // together. bLast uses these positions mirrored about x = 50.
    navTriangle(p, 28, false);
    navTriangle(p, 52, false);
}

void bPrevious(QPainter& p)
{
    p.setPen(pen(DARKBLUE, 3));
    p.setBrush(BLUE);
    navTriangle(p, 30, false);
}

void bNext(QPainter& p)
{
    p.setPen(pen(DARKBLUE, 3));
    p.setBrush(BLUE);
    navTriangle(p, 34, true);
}

void bLast(QPainter& p)
{
    p.setPen(pen(DARKBLUE, 3));
    p.setBrush(BLUE);
    navTriangle(p, 12, true);
    navTriangle(p, 36, true);
    p.drawRect(QRectF(76, 22, 10, 56));
}

void bDelete(QPainter& p)
{
    // a waste bin
    p.setPen(pen(QColor("#b71c1c"), 3));
    p.setBrush(RED);
    p.drawRoundedRect(QRectF(16, 18, 68, 10), 3, 3);
    p.drawRect(QRectF(40, 10, 20, 8));
    p.drawPolygon(QPolygonF{{22, 32}, {78, 32}, {72, 92}, {28, 92}});
    p.setPen(pen(WHITE, 4));
    for (int x : {38, 50, 62})
        p.drawLine(QPointF(x, 42), QPointF(x, 82));
}

void bRefresh(QPainter& p)
{
    p.setPen(pen(GREEN, 10));
    p.setBrush(Qt::NoBrush);
    // Starts at 100 degrees and turns 290 counter-clockwise to 390, which is 30, leaving a gap of
    // 70 degrees at the upper right. Both angles are in sixteenths of a degree.
    p.drawArc(QRectF(16, 16, 68, 68), 100 * 16, 290 * 16);
    // head at the end of the arc (at 30 degrees, turning counter-clockwise)
    const qreal a = qDegreesToRadians(-30.0);
    // The radius of 34 is half the arc's box, which puts the head on the line's end at about
    // (79.4, 33). A change of the box or the angles must be carried over here.
    const QPointF end(50 + 34 * qCos(a), 50 + 34 * qSin(a));
    p.setPen(Qt::NoPen);
    p.setBrush(GREEN);
    p.drawPolygon(QPolygonF{end + QPointF(-16, -4), end + QPointF(16, -4), end + QPointF(0, -24)});
}

void bGeoFence(QPainter& p)
{
    p.setPen(QPen(TEAL, 5, Qt::DashLine, Qt::RoundCap));
    // The same red, green and blue as TEAL, mostly transparent. They are written out, so a change
    // of TEAL does not reach this fill.
    p.setBrush(QColor(0, 137, 123, 50));
    p.drawEllipse(QRectF(6, 44, 88, 46));
    pin(p, QRectF(32, 6, 36, 64), RED);
}

void bLine(QPainter& p)
{
    p.setPen(pen(INK, 6));
    p.drawLine(QPointF(16, 82), QPointF(84, 18));
    p.setPen(pen(INK, 3));
    // Three ticks at the quarter points (33, 66), (50, 50) and (67, 34).
    for (int i = 1; i < 4; ++i) {
        const QPointF m = QLineF(16, 82, 84, 18).pointAt(i / 4.0);
        p.drawLine(m + QPointF(-6, -6), m + QPointF(6, 6));
    }
    dot(p, {16, 82}, 10, RED, QColor("#b71c1c"));
    dot(p, {84, 18}, 10, RED, QColor("#b71c1c"));
}

void bRadar(QPainter& p)
{
    p.setPen(pen(GREY, 2));
    p.setBrush(Qt::NoBrush);
    auto ring = [](qreal r) {
        QPolygonF poly;
        for (int i = 0; i < 5; ++i) {
            // Starting at minus a quarter turn puts the first corner at the top; the others follow
            // clockwise in steps of 72 degrees.
            const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
            poly << QPointF(50 + r * qCos(a), 52 + r * qSin(a));
        }
        return poly;
    };
    for (qreal r : {44.0, 30.0, 16.0})
        p.drawPolygon(ring(r));
    QPolygonF area;
    // Distances from the centre, one per corner in the order used by ring. All are below the outer
    // ring's 44, so the area stays inside it; the first, 40, gives the point (50, 12).
    const qreal rr[5] = {40, 26, 38, 20, 34};
    for (int i = 0; i < 5; ++i) {
        const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
        area << QPointF(50 + rr[i] * qCos(a), 52 + rr[i] * qSin(a));
    }
    p.setPen(pen(TEAL, 4));
    p.setBrush(QColor(0, 137, 123, 120));
    p.drawPolygon(area);
}

void bMarker(QPainter& p, const QColor& c)
{
    pin(p, QRectF(20, 2, 60, 96), c);
}

// Window icon: the glyph on its tile.
Draw onTile(const QColor& c, void (*glyph)(QPainter&))
{
    // Colour and function pointer are captured by value because the result is stored and runs
    // later, in render. One caller passes the temporary AMBER.darker(115), to which a reference
    // would dangle.
    return [c, glyph](QPainter& p) {
        tile(p, c);
        p.save();
        // keep the glyph inside the tile's rounded corners
        p.translate(49, 49);
        // The steps apply to a point from the last to the first: move the centre to the origin,
        // shrink, then move to the tile's centre at (49, 49). A glyph point at (14, 50) lands at
        // (20.2, 49).
        p.scale(0.8, 0.8);
        p.translate(-50, -50);
        glyph(p);
        p.restore();
    };
}

// The splash logo, drawn on a 400 x 151 canvas and scaled.
void splash(QPainter& p, const QSize& size)
{
    // Both directions are scaled on their own, so the canvas fills the image exactly even where
    // the shape differs a little: 600 x 226 gives 1.5 and about 1.497. The scale stays on the
    // painter, which render creates anew for each image.
    const qreal s = size.width() / 400.0;
    p.scale(s, size.height() / 151.0);
    QLinearGradient g(0, 0, 400, 151);
    g.setColorAt(0, QColor("#0d3b66"));
    g.setColorAt(1, QColor("#00695c"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(0, 0, 400, 151));
    // faint graticule
    p.setPen(pen(QColor(255, 255, 255, 28), 1));
    for (int x = 20; x < 400; x += 40)
        p.drawLine(QPointF(x, 0), QPointF(x, 151));
    for (int y = 15; y < 151; y += 30)
        p.drawLine(QPointF(0, y), QPointF(400, y));
    p.save();
    // The mark's square becomes 110 units wide from x = 18. Its pin box ends at about 113, before
    // the name that starts at 134.
    p.translate(18, 20);
    p.scale(1.1, 1.1);
    gLogo(p);
    p.restore();
    // The name in the largest size that fits beside the mark.
    const QString name = QStringLiteral("Quillmere");
    qreal px = 50;
    // Measured and not fixed, because the width depends on the font found. The limit of 250 is
    // below the 262 of the rectangle, and the lower bound of 10 ends the loop for a very wide
    // font.
    while (px > 10 && QFontMetricsF(font(px)).horizontalAdvance(name) > 250)
        px -= 1;
    p.setPen(WHITE);
    p.setFont(font(px));
    p.drawText(QRectF(134, 30, 262, 64), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setFont(font(14, false));
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(136, 92, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Surveying and geodesy toolbox"));
}

std::vector<Image> catalogue()
{
    // Names must stay unique: two entries with the same name would write the same PNG, and the
    // later one would win.
    std::vector<Image> list;
    // Makes one entry per size, with the size in the name and the same drawing for all: the stem
    // "utmgeo" with {64} gives "utmgeo-64.png" at 64 x 64.
    auto add = [&list](const QString& stem, std::initializer_list<int> sizes, Draw d) {
        for (int n : sizes)
            list.push_back({QStringLiteral("%1-%2.png").arg(stem).arg(n), QSize(n, n), d});
    };
    const auto T = std::initializer_list<int>{48, 64, 96};
    const auto B = std::initializer_list<int>{32, 48, 64};

    // Tile icons of the main window.
    add("utm3d", T, onTile(BLUE, gUtm));
    add("Globe3D", T, onTile(TEAL, gTransform));
    // Pushed directly because add takes the number in the name from the size, while here the name
    // says 48 and the picture is 32 x 32.
    list.push_back({"FileTransform3D-48.png", QSize(32, 32), onTile(GREEN, gFileTransform)});
    add("FileTransform3D", {64, 96}, onTile(GREEN, gFileTransform));
    add("geoids3d-model3", T, onTile(CYAN, gGeoid));
    add("Geodesic3D", T, onTile(INDIGO, gGeodesic));
    add("World3D", T, onTile(DARKBLUE, gGreatCircle));
    add("PinPoint3D", T, onTile(ORANGE, gPointScale));
    add("Line3D", T, onTile(BROWN, gLineScale));
    add("maps-area3D", T, onTile(PURPLE, gArea));
    add("DesignLDP3D", T, onTile(INDIGO, gDesignLdp));
    add("CreateLDP3D", T, onTile(PURPLE, gCreateLdp));
    add("Gear", T, onTile(GREY, gSettings));
    add("GeoDatabase", T, onTile(BLUE, gGeoDatabase));
    add("DatabaseLDP", T, onTile(INDIGO, gLdpDatabase));
    add("Information", T, onTile(CYAN, gInformation));
    add("Folder3D", T, onTile(AMBER.darker(115), gFolder));

    // Window icons and the About-box picture.
    list.push_back({"128x128.png", QSize(128, 128), onTile(TEAL, gLogo)});
    list.push_back({"64x64.png", QSize(64, 64), onTile(TEAL, gLogo)});
    // The lambda fixes the colour, since a Draw takes nothing but the painter.
    add("icons8-map-marker", {32, 64, 128}, [](QPainter& p) { bMarker(p, RED); });
    add("icons8-Settings", T, [](QPainter& p) { gear(p, {50, 50}, 44, GREY); });
    add("DatabasePos", T, onTile(BLUE, gGeoDatabase));
    add("utmgeo", {64}, onTile(BLUE, gUtm));
    add("transformcoors", {64}, onTile(TEAL, gTransform));
    add("transcoors", {64}, onTile(GREEN, gFileTransform));
    add("geoid", {64}, onTile(CYAN, gGeoid));
    add("GeodesicDist", {64}, onTile(INDIGO, gGeodesic));
    add("GreatCircleDist", {64}, onTile(DARKBLUE, gGreatCircle));
    add("Entering Geo Fence", B, bGeoFence);
    add("Line", B, bLine);
    add("Radar Plot", {64}, bRadar);
    add("ldpdesign", T, onTile(INDIGO, gDesignLdp));
    add("ldpchk", T, onTile(PURPLE, gCheckLdp));
    add("ldpdbase", T, onTile(INDIGO, gLdpDatabase));

    // Button icons.
    add("gmaps", B, bMap);
    add("googleearth", B, bEarth);
    add("store", B, bStore);
    add("restore", B, bRestore);
    add("circled down", B, bDown);
    add("circled right", B, bRight);
    add("circled left", B, bLeft);
    add("open_folder_yellow", B, bOpenFolder);
    add("Calculator", B, bCalculator);
    add("Microsoft Excel", B, bWorkbook);
    add("ldpadd", {32, 48, 96}, bLdpAdd);
    add("ldprestore", {48, 64, 96}, bLdpRestore);
    add("First", B, bFirst);
    add("Previous", B, bPrevious);
    add("Next", B, bNext);
    add("Last", B, bLast);
    add("Delete", B, bDelete);
    add("Refresh", B, bRefresh);

    // Splash logos: the names do not follow the sizes.
    list.push_back({"logo-verysmall.png", QSize(400, 151), {}, true});
    list.push_back({"logo-medium.png", QSize(600, 226), {}, true});
    list.push_back({"logo-small.png", QSize(823, 310), {}, true});

    // Drag images.
    add("Marker3", {16, 24, 32}, [](QPainter& p) { bMarker(p, BLUE); });
    add("Marker", {64}, [](QPainter& p) { bMarker(p, ORANGE); });
    return list;
}

// Marker pins of the data directory, named by colour. Sorted by name, the
// list must give a clear red at position 10: the default pin style.
const char* const MARKER_COLOURS[] = {
    "000080", "0000FF", "008000", "00BFFF", "00FFFF", "404040", "800080", "808080",
    "8B4513", "9ACD32", "FF0000", "FF00FF", "FF8000", "FFC0CB", "FFFF00", "FFFFFF",
};

QImage render(const Image& im)
{
    QImage out(im.size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before drawing; what no shape
    // covers stays transparent.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (im.splash) {
        splash(p, im.size);
    } else {
        // Maps the 100 x 100 square to the whole image, a factor of 0.48 for 48 pixels. Splash
        // logos bring their own scale and must not get this one as well.
        p.scale(im.size.width() / 100.0, im.size.height() / 100.0);
        im.draw(p);
    }
    // The painter has to finish with the image before it is returned.
    p.end();
    return out;
}

bool write(const QString& path, const QByteArray& bytes)
{
    // Turns a failed write into a message and false, so that main can go on with the remaining
    // files. Other exceptions are passed on.
    try {
        qm::writeFileSafely(path, bytes);
    } catch (const qm::FileWriteError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return false;
    }
    return true;
}

bool save(const QImage& image, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is built in memory first, so an image that cannot be encoded never touches the file
    // on disk.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "cannot encode %s\n", qPrintable(path));
        return false;
    }
    return write(path, png);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // fonts need a GUI application
    // Counted after the application object exists, because Qt removes the options it knows, such
    // as -platform, from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source tree root>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString images = root.filePath("resources/images");
    const QString markers = root.filePath("resources/markers");
    // Creates missing parents too and accepts a directory that is already there, so the program
    // can run again over its own output.
    QDir().mkpath(images);
    QDir().mkpath(markers);

    bool ok = true;
    const std::vector<Image> list = catalogue();
    // save stands before the &&, so later images are still written after one has failed; the other
    // way round the first failure would skip the rest.
    for (const Image& im : list)
        ok = save(render(im), images + "/" + im.name) && ok;

    // The code is both colour and file name: "FF8000" gives a pin in #FF8000, saved as FF8000.png.
    // These pins stay out of the resource file, which is made from list alone.
    for (const char* code : MARKER_COLOURS) {
        const QColor c(QStringLiteral("#%1").arg(QLatin1String(code)));
        ok = save(qm::drawMapPin(c, QSize(32, 32)), markers + "/" + code + ".png") && ok;
    }

    // The resource file: every image at the root of the tree, stored as it
    // is (PNG is compressed already).
    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    // One arg call fills both places of %1, the alias and the path, which is relative to the
    // widgets directory. The names go into the XML unescaped, so they must not hold characters
    // such as & or <.
    for (const Image& im : list)
        qrc += QStringLiteral("    <file compression-algorithm=\"none\" alias=\"%1\">../resources/images/%1</file>\n")
                   .arg(im.name);
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    ok = write(root.filePath("widgets/images.qrc"), qrc.toUtf8()) && ok;
    std::printf("%zu images, %zu markers\n", list.size(), std::size(MARKER_COLOURS));
    // 0 when all files were written, 1 when at least one failed; 2 above stands for wrong
    // arguments. The counts printed are those of the lists, failures included.
    return ok ? 0 : 1;
}
