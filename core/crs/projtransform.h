#pragma once
// A checked two-dimensional transformation between two PROJ systems, with
// longitude (or easting) first on both sides whatever order the systems
// declare. A side given as a set's GeographicObject takes and gives degrees
// from Greenwich (TransformEnd below). PROJ reports a point it cannot
// transform by HUGE_VAL and an error number rather than by failing; this
// class turns a result that is not finite into a ProjError, so that no
// infinite or NaN value ever reaches a field, a file or a database. An
// error number left beside a finite result (a failed try before PROJ's
// fallback) refuses nothing.
//
// Grid to geographic: every tool that converts grid (projected or LDP)
// coordinates to latitude and longitude does so through
// CheckedGridToGeographic (or gridToGeographicChecked) below. PROJ's inverse
// projections return a position for many grid coordinates that no point of
// the earth has (a UTM northing of ten million kilometres gives a latitude of
// 18 degrees); such a result does not convert back to the grid point it came
// from. A grid point is therefore accepted only when its geographic result
// converts back to the same grid point within 1 mm, and, where a range is
// given (UTM), only when its northing lies in that range. Otherwise a
// ProjError names the grid point, and the tool shows it in its "Error" box
// before any field changes.

#include "core/crs/operationreview.h"
#include "core/crs/projdefs.h"

#include <memory>
#include <optional>

namespace qm {

// One side of a transformation: a PROJ object, whose coordinates pass as
// PROJ gives them, or a set's geographic object, whose coordinates are
// Greenwich degrees (converted to and from its own unit and meridian around
// the PROJ step, see GeographicObject).
class TransformEnd {
public:
    TransformEnd(const ProjObject& crs) : m_crs(crs) {}
    TransformEnd(const GeographicObject& geographic)
        : m_crs(geographic.crs())
    {
        if (!geographic.isGreenwichDegrees())
            m_angles = geographic;
    }

    const ProjObject& crs() const { return m_crs; }
    // The conversion at this side, none when its numbers are PROJ's own.
    const std::optional<GeographicObject>& angles() const { return m_angles; }

private:
    ProjObject m_crs;
    std::optional<GeographicObject> m_angles;
};

// Whether a transformer reviews the datum operation PROJ takes for each
// point (core/crs/operationreview.h): the tools that show a transformed
// point ask for it, steps that only convert within a system need not.
enum class DatumReview { Off, On };

class CheckedTransformer {
public:
    // Throws ProjError when PROJ finds no operation between the systems.
    // With DatumReview::On the review is prepared too (a few milliseconds).
    CheckedTransformer(const TransformEnd& source, const TransformEnd& target,
                       DatumReview review = DatumReview::Off);

    // The point through the operation PROJ chooses for it: a finite result
    // is taken as PROJ gives it, also where PROJ's most accurate operation
    // failed there and it fell back to another (as cs2cs does). Throws
    // ProjError when PROJ gives no finite result, in the program's words,
    // never PROJ's: a point beyond the range of a projection in the
    // beyond-range words (beyondRangeMessage), any other naming the point as
    // given and the reason: "Cannot transform longitude 99, latitude 95.5:
    // The coordinates are not valid in the source system.", "Cannot
    // transform E 3942336.84, N 6012623.408: No datum operation between the
    // two systems covers the point." (from a projected system).
    PlanePoint2D forward(double x, double y) const;
    // The same, and `note` gets the review's words for the point (empty
    // when it needs none, or when the transformer was made without review).
    PlanePoint2D forward(double x, double y, QString* note) const;
    // The same operation backwards: from `target` coordinates to `source`.
    PlanePoint2D inverse(double x, double y) const;

private:
    std::shared_ptr<PJ> m_op;
    std::shared_ptr<const OperationReview> m_review;
    bool m_sourceGeographic = false;
    bool m_targetGeographic = false;
    std::optional<GeographicObject> m_sourceAngles;
    std::optional<GeographicObject> m_targetAngles;
};

// Metres in one unit of the first axis of a system (0.3048006096012192 for
// a system in US survey feet); 1 when PROJ does not say.
double metresPerUnit(const ProjObject& crs);

// One point from `source` to `target`; see CheckedTransformer.
PlanePoint2D transformChecked(const TransformEnd& source, const TransformEnd& target, double x, double y);

// Northings a grid point must lie within (grid units, bounds included).
struct NorthingRange {
    double min = 0.0;
    double max = 0.0;
};

// The northings of a UTM zone: -9,100 km to 9,600 km in the northern
// hemisphere, the same plus the false northing of 10,000 km (900 km to
// 19,600 km) in the southern one.
NorthingRange utmNorthingRange(bool southern);

class CheckedGridToGeographic {
public:
    // `grid` is the projected (or LDP) system, `geographic` the geographic
    // system of the result. Throws ProjError when PROJ finds no operation.
    CheckedGridToGeographic(const ProjObject& grid, const TransformEnd& geographic,
                            std::optional<NorthingRange> northings = std::nullopt);

    // (longitude, latitude) in degrees of the grid point (easting,
    // northing). Throws ProjError, naming the grid point, when the northing
    // lies outside the range, PROJ cannot convert the point, or the result
    // does not convert back to the grid point within 1 mm.
    PlanePoint2D toGeographic(double easting, double northing) const;

private:
    CheckedTransformer m_transformer;
    double m_tolerance; // in grid units
    std::optional<NorthingRange> m_northings;
};

// "E 500000.000, N 200000.000", as every refusal names a grid point.
QString gridPointText(double easting, double northing);

// The words for a point beyond the range of its projection, named as the
// user gave it (`point`: "The grid point E ..., N ..." or "Latitude ...,
// longitude ..."): "<point> has no geographic position: it lies beyond the
// range of the projection." (or "no grid position").
enum class BeyondRange { NoGeographicPosition, NoGridPosition };
QString beyondRangeMessage(const QString& point, BeyondRange what);
// The same for a grid point without geographic position.
QString gridBeyondRangeMessage(double easting, double northing);
// "Latitude 13.5, longitude 100.25" for (longitude, latitude) in Greenwich
// degrees, as every refusal names a position.
QString positionText(PlanePoint2D lonLat);

// Throws CheckedGridToGeographic's refusal when `back`, the grid point that
// the geographic result of (easting, northing) converts back to, lies
// farther than `tolerance` grid units from it (or is none). The words say
// what the distance tells: farther than a kilometre, or none, the grid
// point lies beyond the range of the projection (a UTM northing of ten
// million kilometres: gridBeyondRangeMessage); within it, the inverse holds
// only to that distance there (PROJ's inverse far from a projection's
// origin). The one round-trip check of every grid point the tools convert.
void requireGridRoundTrip(double easting, double northing, std::optional<PlanePoint2D> back, double tolerance);

// One grid point to (longitude, latitude); see CheckedGridToGeographic.
PlanePoint2D gridToGeographicChecked(const ProjObject& grid, const TransformEnd& geographic, double easting,
                                     double northing, std::optional<NorthingRange> northings = std::nullopt);

// The Hotine oblique Mercator variant B (9815) that gives, on `ellipsoid`,
// exactly the coordinates of the variant A (9812) LDP `variantA`. The two
// variants differ only by a constant shift, the variant A easting and
// northing of the projection centre less its false origin, so variant B
// keeps the centre, azimuth, skew and scale factor and takes as its
// easting and northing at the centre the centre's variant A coordinates:
// its false origin plus hotineCentre (core/crs/projdefs.h), the position
// from which a variant B LDP's grid (createLDPGrid) places its centre.
// `variantA` in 9812 order [Ec, Nc, latc, lonc, azic, aziskew, kc], the
// result in 9815 order [latc, lonc, azic, aziskew, kc, Ec, Nc]. Throws
// LookupError for parameters that are not seven finite numbers, ProjError
// when the projection has no constants (its centre at a pole, or on the
// equator with the initial line along it), in the words of createLDPGrid.
ProjectionParameters hotineVariantBFromA(const EllipsoidParameters& ellipsoid, const ProjectionParameters& variantA);

} // namespace qm
