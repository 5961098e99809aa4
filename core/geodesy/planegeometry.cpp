/*
 * Works out distances, azimuths and segment crossings in the plane, and carries drawing-sheet
 * points to the picture, back again, and to the real world. The crossing is built on the distance
 * and azimuth functions. Both picture mappings take scale and offsets from one helper and pick the
 * offset pair by the same test, which is what makes them inverses; they have to change together.
 * The real-world mapping is independent of that helper. Nothing is kept between calls.
 */
#include "core/geodesy/planegeometry.h"

#include "core/base/errors.h"

#include <cmath>
#include <numbers>

namespace qm {

namespace {
constexpr double PI = std::numbers::pi;

// Refuses only an exact zero of either sign; a tiny or NaN divisor goes through into the result.
double divide(double a, double b)
{
    if (b == 0)
        throw ComputationError(QStringLiteral("Division by zero in the drawing-sheet mapping"));
    return a / b;
}

// The scale of the sheet in the picture and the offsets of both layouts:
// margins kept left and right (dxtran, dytran2: the drawing area centred
// vertically) or kept at top and bottom (dxtran2, dytran: centred
// horizontally).
struct SheetScale {
    double sx, sy, sc, dxtran, dytran, dxtran2, dytran2;
};

SheetScale sheetScale(const QSizeF& picSize, const QSizeF& paperMargin, const QSizeF& paperSize)
{
    const double mx = paperMargin.width(), my = paperMargin.height();
    const double pw = paperSize.width(), ph = paperSize.height();
    SheetScale s;
    s.sx = divide(picSize.width(), 2 * mx + pw);
    s.sy = divide(picSize.height(), 2 * my + ph);
    // The smaller ratio makes the whole sheet fit. A 500 x 400 picture with margins of 10 and a
    // 180 x 80 drawing area gives sx = 2.5, sy = 4, so sc = 2.5.
    s.sc = s.sx < s.sy ? s.sx : s.sy;
    s.dxtran = mx * s.sc;
    s.dytran = my * s.sc + ph * s.sc;
    s.dxtran2 = picSize.width() / 2.0 - pw / 2.0 * s.sc;
    // Both y offsets are the picture y of the drawing area's lower edge, since sheet y starts
    // there and runs upwards. In the example above, 200 - 100 + 200 = 300.
    s.dytran2 = picSize.height() / 2.0 - ph / 2.0 * s.sc + ph * s.sc;
    return s;
}
} // namespace

double findDistance(const PlanePoint& pt1, const PlanePoint& pt2)
{
    return std::sqrt(std::pow(pt2.y - pt1.y, 2.0) + std::pow(pt2.x - pt1.x, 2.0));
}

double findAzimuth(const PlanePoint& pt1, const PlanePoint& pt2)
{
    // Passing x before y measures the angle clockwise from north. Due west gives -π/2, which the
    // next line turns into 3π/2.
    const double alpha = std::atan2(pt2.x - pt1.x, pt2.y - pt1.y);
    return alpha < 0 ? alpha + 2 * PI : alpha;
}

std::optional<PlanePoint> findIntersectionFrom4Points(const PlanePoint& pt1, const PlanePoint& pt2,
                                                      const PlanePoint& pt3, const PlanePoint& pt4)
{
    const double azimuth12 = findAzimuth(pt1, pt2);
    const double distance12 = findDistance(pt1, pt2);
    const double azimuth34 = findAzimuth(pt3, pt4);
    const double distance34 = findDistance(pt3, pt4);
    const double halfPi = 0.5 * PI;
    const double threeHalfPi = 1.5 * PI;

    // The line through (xp, yp) with azimuth az is x - xp = (y - yp) tan(az).
    PlanePoint pti;
    // The tangent blows up at a quarter turn, so for an east-west segment y is taken directly from
    // its end point and only the other line's tangent is used.
    if (std::abs(azimuth12 - halfPi) <= 1e-13 || std::abs(azimuth12 - threeHalfPi) <= 1e-13) {
        pti = {(pt1.y - pt3.y) * std::tan(azimuth34) + pt3.x, pt1.y};
    } else if (azimuth34 == halfPi || azimuth34 == threeHalfPi) {
        pti = {(pt3.y - pt1.y) * std::tan(azimuth12) + pt1.x, pt3.y};
    } else if (azimuth34 == azimuth12) {
        return std::nullopt;
    } else {
        const double t12 = std::tan(azimuth12);
        const double t34 = std::tan(azimuth34);
        if (t34 - t12 == 0)
            throw ComputationError(QStringLiteral("Division by zero in the intersection of two segments"));
        // Comes from equating x on both lines. For (0,0)-(2,2) and (0,2)-(2,0) the tangents are 1
        // and -1, so y = -2 / -2 = 1 and x = 1.
        const double y = (((t34 * pt3.y - t12 * pt1.y) + pt1.x) - pt3.x) / (t34 - t12);
        const double x = (y - pt1.y) * t12 + pt1.x;
        pti = {x, y};
    }

    // The point lies on a segment when its distances to the two ends add up
    // to the segment's length.
    const double dist1ni = findDistance(pt1, pti);
    const double dist2ni = findDistance(pt2, pti);
    const double dist3ni = findDistance(pt3, pti);
    const double dist4ni = findDistance(pt4, pti);
    // A crossing beyond an end fails: at 3 along a segment from 0 to 2, the distances 3 and 1 add
    // up to 4.
    if (std::abs(dist1ni + dist2ni - distance12) <= 1e-13 && std::abs(dist3ni + dist4ni - distance34) <= 1e-13)
        return pti;
    return std::nullopt;
}

PlanePoint transformCoorsPaperToPicture(const QSizeF& picSize, const QSizeF& paperMargin,
                                        const QSizeF& paperSize, const PlanePoint& paperXy)
{
    const SheetScale s = sheetScale(picSize, paperMargin, paperSize);
    // Here the height limits the scale, so the top and bottom margins are kept. On a tie both
    // offset pairs agree apart from rounding.
    if (s.sx > s.sy)
        return {s.sc * paperXy.x + s.dxtran2, s.sc * (-paperXy.y) + s.dytran};
    return {s.sc * paperXy.x + s.dxtran, s.sc * (-paperXy.y) + s.dytran2};
}

PlanePoint transformCoorsPictureToPaper(const QSizeF& picSize, const QSizeF& paperMargin,
                                        const QSizeF& paperSize, const QPointF& picXy)
{
    const SheetScale s = sheetScale(picSize, paperMargin, paperSize);
    const double px = picXy.x(), py = picXy.y();
    if (s.sx > s.sy)
        return {divide(px - s.dxtran2, s.sc), divide(s.dytran - py, s.sc)};
    return {divide(px - s.dxtran, s.sc), divide(s.dytran2 - py, s.sc)};
}

PlanePoint transformCoorsPaperToRealWorld(const DxfInfo& dxfinfo, const QSizeF& /*picSize*/,
                                          const QSizeF& /*paperMargin*/, const QSizeF& /*paperSize*/,
                                          const PlanePoint& paXy)
{
    const double hidx = dxfinfo.HozScale / 100.0;
    const double vidx = dxfinfo.VertScale / 100.0;
    const double plotswap = dxfinfo.SwapLeftAndRight ? -1.0 : 1.0;
    const double surveytype = dxfinfo.SurveyType == -1 ? -1.0 : 1.0;
    const double wx = (paXy.x * hidx) / (plotswap * 10.0);
    // With VertScale 200, NumHozTopBottom 10 and VertGridSpace 20, sheet y 150 gives 30 - 0.5 * 40
    // = 10.
    const double wy = ((vidx * paXy.y) / 10.0
                       - ((0.5 * dxfinfo.NumHozTopBottom) / 10.0) * (dxfinfo.VertGridSpace * vidx))
        / surveytype;
    return {wx, wy};
}

double sign(double x)
{
    return std::copysign(1.0, x);
}

} // namespace qm
