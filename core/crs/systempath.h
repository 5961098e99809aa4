#pragma once
// Points between two ProjectionSets (core/crs/systemset.h), from the grid or the
// latitude and longitude of one set to the grid or the latitude and
// longitude of another, longitude (easting) first on both sides. Latitude
// and longitude are degrees from Greenwich on the set's datum; they are
// converted to the unit and meridian of the set's catalogue system only
// around PROJ's datum step (GeographicObject, core/crs/projdefs.h).
//
// A bare projection (an LDP, a project of the scaled datum 100001) carries
// only its ellipsoid, so PROJ would join it to any other datum by a ballpark
// offset (hundreds of metres). Its points therefore go through the set's
// geographic system instead:
//   grid -> inverse projection on the projection's own ellipsoid (degrees
//   from Greenwich, as its definition counts them) -> latitude and longitude
//   of `geographic` -> PROJ's datum operation from there,
// and the reverse way towards such a set. Results between an LDP and its
// own datum are therefore plain projections. On the scaled datum
// `geographic` is WGS 84 itself, so between it and WGS 84 latitude and
// longitude pass unchanged.
// Every other pair is one PROJ operation from object to object (projected to
// projected directly, as PROJ chooses it).
//
// An oblique Mercator LDP carries the projection's closed form
// (ProjectionSet::closedForm, see createLDPGrid): its grid steps are
// computed from that, both ways, and PROJ serves the datum step alone.
//
// The PROJ operations are prepared once in the constructor; forward() then
// runs a point through them, so a file of many rows costs one construction.
// Each point is checked: a failure or a non-finite result throws ProjError
// naming the point. The objects use PROJ's default context: one transformer
// per thread of the GUI's objects only.

#include "core/crs/projtransform.h"
#include "core/crs/systemset.h"

#include <optional>

namespace qm {

// Which coordinates of a set a pair holds.
enum class SetCoordinates {
    Grid,       // (easting, northing) of `projected`
    Geographic, // (longitude, latitude) of `geographic`, degrees from Greenwich
};

class SystemTransformer {
public:
    // Throws ProjError when PROJ finds no operation, or when a set lacks the
    // projected object that `from` or `to` names.
    // With DatumReview::On the datum step reviews PROJ's operation for each
    // point (see forward with a note).
    SystemTransformer(const ProjectionSet& source, SetCoordinates from, const ProjectionSet& target,
                      SetCoordinates to, DatumReview review = DatumReview::Off);

    // Throws ProjError when the point cannot be transformed. From grid
    // coordinates a point is taken only when its inverse projection converts
    // back to it within 1 mm (see CheckedGridToGeographic): far outside its
    // projection's domain an inverse projection still gives numbers, and
    // they are not a position.
    PlanePoint2D forward(double x, double y) const;
    PlanePoint2D forward(PlanePoint2D p) const { return forward(p.x, p.y); }
    // The same, and `note` gets the words on the datum operation PROJ took
    // for the point (core/crs/operationreview.h), empty when it needs none,
    // when no datum changes or when the transformer was made without review.
    PlanePoint2D forward(PlanePoint2D p, QString* note) const;

private:
    // The source grid to its own ellipsoid's lon/lat, the projection alone:
    // the first step of a bare source, the round-trip check of any grid.
    std::optional<CheckedGridToGeographic> m_inverse;
    bool m_inverseIsStep = false;
    std::optional<CheckedTransformer> m_datum;   // the PROJ step between the two sides
    std::optional<CheckedTransformer> m_forward; // lon/lat on a bare target's ellipsoid -> its grid
    // An oblique Mercator LDP's closed form, where it is the source's grid
    // or the target's.
    std::shared_ptr<const ObliqueMercatorGrid> m_closedSource;
    std::shared_ptr<const ObliqueMercatorGrid> m_closedTarget;
    SetCoordinates m_from = SetCoordinates::Geographic;
};

// One point; see SystemTransformer.
PlanePoint2D transformBetweenSets(const ProjectionSet& source, SetCoordinates from, const ProjectionSet& target,
                                  SetCoordinates to, double x, double y);

// The set of WGS 84 latitude and longitude (EPSG 4326), the target of map
// pages and KML files.
ProjectionSet wgs84GeographicSet();

// Grid or geographic coordinates of a set to WGS 84 (longitude, latitude).
class Wgs84Transformer {
public:
    Wgs84Transformer(const ProjectionSet& source, SetCoordinates from);
    PlanePoint2D forward(double x, double y) const { return m_path.forward(x, y); }

private:
    SystemTransformer m_path;
};

PlanePoint2D transformToWgs84(const ProjectionSet& source, SetCoordinates from, double x, double y);

} // namespace qm
