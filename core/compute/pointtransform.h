#pragma once
// One point from the system chosen in one panel of the point transformation
// tool to the system chosen in the other, with the grid scale factor and the
// grid convergence of each side that has grid coordinates.
//
// The source point is (easting, northing) when the source has a projected
// object (group "pcs" or "ldp"), else (longitude, latitude) in degrees.
// Latitudes and longitudes, typed or given, are degrees from Greenwich on
// the panel's datum, whatever the unit and meridian of its catalogue
// geographic system (core/crs/systemset.h).
//   grid source:      source grid -> source latitude/longitude (its own
//                     datum), factors there; then
//   grid target:      source -> target grid, target grid -> target
//                     latitude/longitude through the target's own inverse
//                     projection, factors there (factorPoint below);
//   geographic target: source -> target latitude/longitude.
// "source" is the grid of a grid source: PROJ chooses the datum operation
// for a point by the operation's area of use as it lies in the source's
// coordinates, and so does cs2cs.
//   geographic source: the target steps alone, from the typed latitude and
//                     longitude.
// Every step goes through core/crs/systempath.h, so LDPs and the scaled datum
// take their datum's geographic system. Everything is computed before the
// caller writes a field: a step that fails throws ProjError (PROJ, a
// non-finite result) or Error (the factor lookups and formulas), and the
// panels stay as they were.
//
// A Transverse Mercator target refuses a point (ComputationError,
// outsideTMRangeMessage) that its own projection does not bring back to
// itself within 1 mm (TM_ROUND_TRIP_TOLERANCE): near the equator about a
// quarter turn from the central meridian PROJ's grid point there is the image
// of another point, thousands of kilometres away. An oblique Mercator LDP
// is projected from its closed form both ways (core/crs/systempath.h). A
// point whose grid point lies beyond the usable range keeps its
// coordinates, without factors.
//
// Factors: "pcs" uses the set's ellipsoid (the enlarged one on the scaled
// datum, else the datum's), "ldp" the stored LDP; convergence in radians. A
// method without a formula gives no value ("Unsupported").

#include "core/base/deferred.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systempath.h"
#include "core/geodesy/angles.h"

#include <QString>
#include <functional>
#include <optional>

namespace qm {

// A panel's chosen system: the choice and its set, built by
// buildProjectionSet.
struct PanelSystem {
    SystemChoice choice;
    ProjectionSet set;
};

struct GridFactors {
    std::optional<double> scaleFactor;
    std::optional<double> convergence; // radians
};

struct PointTransformResult {
    // Grid source only: its latitude and longitude and its factors.
    std::optional<PlanePoint2D> sourceLonLat;
    GridFactors sourceFactors;
    // Grid target only: (easting, northing).
    std::optional<PlanePoint2D> targetGrid;
    // The target's (longitude, latitude) on its own datum.
    PlanePoint2D targetLonLat;
    // Grid target only.
    GridFactors targetFactors;
    // The words on the datum operation PROJ took for the point (a ballpark
    // offset, or an operation that passes over a more accurate one for a
    // missing grid: core/crs/operationreview.h); empty when it needs none.
    QString datumNote;
};

// True when the panel's points are grid coordinates ("pcs" and "ldp").
bool hasGrid(const PanelSystem& system);

// Grid scale factor of a grid panel at (lat, lon) of its own datum, degrees:
// "pcs" on the set's ellipsoid, "ldp" from the stored record. Nothing for a
// geographic panel or a method without a formula.
std::optional<double> gridScaleFactor(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                      const PanelSystem& system, double lat, double lon);
// Grid scale factor and convergence of a grid panel at (lat, lon) of its own
// datum, degrees. Nothing for a geographic panel.
GridFactors gridFactors(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const PanelSystem& system,
                        double lat, double lon);

// The scale-factor dispatch of a grid panel, looked up once: "pcs" on the
// set's ellipsoid, "ldp" from the stored record and the ellipsoid its set
// carries. No value for a geographic panel. Throws as gridScaleFactor does.
std::optional<PreparedScaleDispatch> prepareGridDispatch(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                                         const PanelSystem& system);
// Both factors from a prepared dispatch (none: nothing).
GridFactors gridFactors(const std::optional<PreparedScaleDispatch>& dispatch, double lat, double lon);

// Why a point's Transverse Mercator coordinates are refused: (lat, lon) in
// degrees on the target's datum.
QString outsideTMRangeMessage(double lat, double lon);
// The (longitude, latitude) on a grid target's datum at which the factors of
// a written grid point are taken. `point` is the source point on the
// target's latitude and longitude (PROJ's operation to them), `back` the
// position the written grid point converts back to through the target's own
// inverse projection, without a datum step. Within 1 mm of each other they
// are one point, and `point` is taken (at a pole its longitude names the
// meridian of the convergence). Otherwise PROJ chose different datum
// operations for the grid and for the latitude and longitude (outside a
// zone's area of use they lie metres to hundreds of metres apart), and the
// factors are those of `back`, the point the grid coordinates are.
// Where `ownRoundTrip` is given (a Transverse Mercator target: a position
// to the grid and back through the target's projection alone) and the two
// are not one point, that projection must bring `point` back to itself
// within 1 mm; otherwise the grid point is the image of another point and
// ComputationError (outsideTMRangeMessage at `point`) is thrown.
// `radius`: the target's semi-major axis.
PlanePoint2D factorPoint(PlanePoint2D point, PlanePoint2D back, double radius,
                         const std::function<PlanePoint2D(PlanePoint2D)>& ownRoundTrip);

// The word shown where a method has no formula.
inline const QString UNSUPPORTED_TEXT = QStringLiteral("Unsupported");
// A grid scale factor in fixed point with `decimals`, or "Unsupported".
QString scaleFactorText(std::optional<double> factor, int decimals);
// A convergence given in radians as text of AngleFormat `format`
// (formatConvergenceAngleText, convergenceAngleDecimals), "Unsupported"
// without value, no text for a format other than 0, 1, 2.
std::optional<QString> convergenceText(std::optional<double> radians, int format, const AngleDecimals& decimals);

// A source and a target panel prepared for any number of points: the PROJ
// operations of the steps above and the dispatch of each grid side, made
// once. A piece that cannot be prepared fails the point at the step that
// needs it, with the message the step gives when it is made for one point,
// so a prepared transform answers every point as transformPanelPoint does.
class PreparedPointTransform {
public:
    PreparedPointTransform(const QString& dbCoorSysFile, const QString& dbLDPUserFile, PanelSystem source,
                           PanelSystem target);

    const PanelSystem& source() const { return m_source; }
    const PanelSystem& target() const { return m_target; }
    // False when a piece failed to prepare (its failure is thrown at use).
    bool complete() const;

    PointTransformResult transform(double x, double y) const;

private:
    PanelSystem m_source;
    PanelSystem m_target;
    SetCoordinates m_from = SetCoordinates::Geographic;
    // Grid source: its grid to its latitude and longitude, its dispatch.
    std::optional<Deferred<SystemTransformer>> m_sourceToOwn;
    std::optional<Deferred<std::optional<PreparedScaleDispatch>>> m_sourceDispatch;
    // Grid target: source to target grid, target grid to its latitude and
    // longitude and back (its own projection), the source's latitude and
    // longitude to the target's (none when they are one system), its
    // dispatch.
    // Geographic target: the source's grid (or its latitude and longitude)
    // to the target's latitude and longitude.
    std::optional<Deferred<SystemTransformer>> m_toTargetGrid;
    std::optional<Deferred<SystemTransformer>> m_targetToOwn;
    std::optional<Deferred<SystemTransformer>> m_targetFromOwn;
    std::optional<Deferred<SystemTransformer>> m_sourceToTargetOwn;
    std::optional<Deferred<std::optional<PreparedScaleDispatch>>> m_targetDispatch;
    std::optional<Deferred<SystemTransformer>> m_toTargetGeographic;
};

// One point with a transform prepared for it alone.
PointTransformResult transformPanelPoint(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                         const PanelSystem& source, const PanelSystem& target, double x, double y);

} // namespace qm
