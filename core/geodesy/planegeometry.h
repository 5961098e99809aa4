#pragma once
// Plane geometry (distances, azimuths, crossing segments) and the mapping of
// drawing-sheet coordinates to the on-screen picture of the sheet and to the
// real world.

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace qm {

// A point of a plane coordinate system: x to the right (east), y upwards
// (north).
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PlanePoint&, const PlanePoint&) = default;
};

// Straight-line distance.
double findDistance(const PlanePoint& pt1, const PlanePoint& pt2);

// Azimuth from pt1 towards pt2 in radians, clockwise from +y (north): 0 to
// 2π. Coincident points give 0.
double findAzimuth(const PlanePoint& pt1, const PlanePoint& pt2);

// The crossing point of the segments pt1-pt2 and pt3-pt4 when it lies on
// both (within 1e-13 in coordinate units), otherwise no value. Two segments
// of the same direction give no value. Throws ComputationError for the rare
// pair whose azimuth tangents are equal without the azimuths being equal.
std::optional<PlanePoint> findIntersectionFrom4Points(const PlanePoint& pt1, const PlanePoint& pt2,
                                                      const PlanePoint& pt3, const PlanePoint& pt4);

// Sheet geometry: `picSize` is the picture (width, height) in picture units;
// `paperMargin` the margin on each side of the drawing area (horizontal,
// vertical) and `paperSize` the drawing area (width, height), both in sheet
// units. Sheet coordinates start at the lower-left corner of the drawing
// area with y upwards; picture coordinates at the top-left corner of the
// picture with y downwards. The sheet with its margins is scaled to fit the
// picture and centred along the axis that does not limit the scale.
// Both throw ComputationError when the sheet with margins has no width or
// height; the inverse also when the picture has none.
PlanePoint transformCoorsPaperToPicture(const QSizeF& picSize, const QSizeF& paperMargin,
                                        const QSizeF& paperSize, const PlanePoint& paperXy);
PlanePoint transformCoorsPictureToPaper(const QSizeF& picSize, const QSizeF& paperMargin,
                                        const QSizeF& paperSize, const QPointF& picXy);

// Scales and grid of a drawing.
struct DxfInfo {
    double HozScale = 0.0;         // sheet x is multiplied by HozScale / 1000
    double VertScale = 0.0;        // sheet y is multiplied by VertScale / 1000
    bool SwapLeftAndRight = false; // real-world x changes sign
    double SurveyType = 0.0;       // -1 makes real-world y change sign
    double NumHozTopBottom = 0.0;  // real-world y is zero at sheet y =
    double VertGridSpace = 0.0;    //   0.5 * NumHozTopBottom * VertGridSpace
};

// A sheet point in real-world coordinates. The sheet geometry is accepted
// for symmetry with the picture mappings and not used.
PlanePoint transformCoorsPaperToRealWorld(const DxfInfo& dxfinfo, const QSizeF& picSize,
                                          const QSizeF& paperMargin, const QSizeF& paperSize,
                                          const PlanePoint& paXy);

// 1.0 or -1.0 with the sign bit of x (so -0.0 gives -1.0).
double sign(double x);

} // namespace qm
