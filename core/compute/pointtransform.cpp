/*
 * Converts one point between two chosen systems and evaluates scale factor and convergence on each
 * side that has a grid. PreparedPointTransform decides once, in its constructor, which PROJ steps
 * and dispatches the pair of panels needs; transform then only runs the ones that were set. The
 * source's longitude and latitude come first, because the target's factors may be taken there,
 * then the written result, then the position for the target's factors, which factorPoint picks.
 * Inside, a PlanePoint2D holds longitude in x and latitude in y, while the factor functions take
 * latitude first.
 */
#include "core/compute/pointtransform.h"

#include "core/geodesy/angleformat.h"
#include "core/base/constants.h"
#include "core/base/numbers.h"
#include "core/crs/scaledispatch.h"
#include "core/geodesy/scalefactors.h"

#include <cmath>

namespace qm {

// A projected or LDP choice whose set holds neither a projected object nor a closed form counts as
// geographic here, so its input is read as longitude and latitude.
bool hasGrid(const PanelSystem& system)
{
    return system.choice.group != CrsGroup::Geographic && (system.set.projected || system.set.closedForm);
}

namespace {

// The reference points into `system`, so it is valid only as long as that panel lives.
const EllipsoidParameters& projectedEllipsoid(const PanelSystem& system)
{
    if (!system.set.ellipsoid)
        throw LookupError(QStringLiteral("No ellipsoid for datum %1").arg(storedText(system.choice.datumCode)));
    return *system.set.ellipsoid;
}

} // namespace

// The group alone selects the case; hasGrid is not consulted. The constructor calls this only for
// panels that have a grid, but the one-point functions pass any panel.
std::optional<PreparedScaleDispatch> prepareGridDispatch(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                                         const PanelSystem& system)
{
    const SystemChoice& c = system.choice;
    switch (c.group) {
    case CrsGroup::Geographic:
        break;
    case CrsGroup::LDP:
        // The LDP's set carries its record and its datum's ellipsoid.
        if (system.set.ldpRecord && system.set.ellipsoid)
            return PreparedScaleDispatch::forLDPRecord(system.set.ldpRecord->method, *system.set.ellipsoid,
                                                       system.set.ldpRecord->parameters);
        // Without a record or an ellipsoid in the set, the LDP is looked up by its system and
        // datum codes instead.
        return PreparedScaleDispatch::forLDP(dbCoorSysFile, dbLDPUserFile, c.systemCode, c.datumCode);
    case CrsGroup::Projected:
        return PreparedScaleDispatch::forSystem(dbCoorSysFile, c.systemCode, projectedEllipsoid(system));
    }
    return std::nullopt;
}

// The two values are independent: either can be empty while the other is given.
GridFactors gridFactors(const std::optional<PreparedScaleDispatch>& dispatch, double lat, double lon)
{
    GridFactors factors;
    if (dispatch) {
        factors.scaleFactor = dispatch->scaleFactor(lat, lon);
        factors.convergence = dispatch->convergence(lat, lon);
    }
    return factors;
}

std::optional<double> gridScaleFactor(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                      const PanelSystem& system, double lat, double lon)
{
    const auto dispatch = prepareGridDispatch(dbCoorSysFile, dbLDPUserFile, system);
    return dispatch ? dispatch->scaleFactor(lat, lon) : std::nullopt;
}

GridFactors gridFactors(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const PanelSystem& system,
                        double lat, double lon)
{
    return gridFactors(prepareGridDispatch(dbCoorSysFile, dbLDPUserFile, system), lat, lon);
}

QString outsideTMRangeMessage(double lat, double lon)
{
    return QStringLiteral("Latitude %1, longitude %2 lies outside the usable range of the Transverse Mercator target "
                          "(more than 3,900 km from its central meridian)")
        .arg(shortestFloatText(lat), shortestFloatText(lon));
}

PlanePoint2D factorPoint(PlanePoint2D point, PlanePoint2D back, double radius,
                         const std::function<PlanePoint2D(PlanePoint2D)>& ownRoundTrip)
{
    const auto apart = [&](PlanePoint2D a, PlanePoint2D b) {
        // The negated comparison makes a NaN distance count as apart, so an undefined position is
        // never accepted as the same point.
        return !(chordLength(radius, a.y, a.x, b.y, b.x) <= TM_ROUND_TRIP_TOLERANCE);
    };
    if (!apart(point, back))
        return point;
    // The round trip costs two more projections, so it runs only when the points differ. With
    // points 0.4 mm apart `point` is returned before this line; at 150 m apart a round trip that
    // closes within 1 mm leads to `back`, and one that ends far away throws.
    if (ownRoundTrip && apart(point, ownRoundTrip(point)))
        throw ComputationError(outsideTMRangeMessage(point.y, point.x));
    return back;
}

QString scaleFactorText(std::optional<double> factor, int decimals)
{
    return factor ? formatFixed(*factor, decimals) : UNSUPPORTED_TEXT;
}

std::optional<QString> convergenceText(std::optional<double> radians, int format, const AngleDecimals& decimals)
{
    if (!radians)
        return UNSUPPORTED_TEXT;
    // For example, 0.01 radians becomes 0.01 * 180 / pi = 0.57296 degrees before formatting.
    return formatConvergenceAngleText(*radians * 180.0 / M_PI, format, decimals);
}

PreparedPointTransform::PreparedPointTransform(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                               PanelSystem source, PanelSystem target)
    : m_source(std::move(source)), m_target(std::move(target))
{
    // From here on the members are used, since the `source` and `target` arguments have been moved
    // from.
    const auto dispatchOf = [&](const PanelSystem& system) {
        return Deferred<std::optional<PreparedScaleDispatch>>(
            [&] { return prepareGridDispatch(dbCoorSysFile, dbLDPUserFile, system); });
    };
    // The inner lambda captures the by-value parameters by reference, so Deferred has to run it
    // while it is being constructed; run at first use it would read dead variables.
    const auto transformer = [](const ProjectionSet& from, SetCoordinates fromCoordinates, const ProjectionSet& to,
                                SetCoordinates toCoordinates, DatumReview review = DatumReview::Off) {
        return Deferred<SystemTransformer>(
            [&] { return SystemTransformer(from, fromCoordinates, to, toCoordinates, review); });
    };
    m_from = hasGrid(m_source) ? SetCoordinates::Grid : SetCoordinates::Geographic;
    if (m_from == SetCoordinates::Grid) {
        m_sourceToOwn = transformer(m_source.set, SetCoordinates::Grid, m_source.set, SetCoordinates::Geographic);
        m_sourceDispatch = dispatchOf(m_source);
    }
    // Exactly one of m_toTargetGrid and m_toTargetGeographic is set, and transform branches on
    // that.
    if (hasGrid(m_target)) {
        // The written result: its datum operation is reviewed.
        m_toTargetGrid = transformer(m_source.set, m_from, m_target.set, SetCoordinates::Grid, DatumReview::On);
        m_targetToOwn = transformer(m_target.set, SetCoordinates::Grid, m_target.set, SetCoordinates::Geographic);
        m_targetFromOwn = transformer(m_target.set, SetCoordinates::Geographic, m_target.set, SetCoordinates::Grid);
        // With equal definitions the step would change nothing, so it stays empty and transform
        // uses the source's position directly.
        if (m_source.set.geographic.definition() != m_target.set.geographic.definition())
            m_sourceToTargetOwn =
                transformer(m_source.set, SetCoordinates::Geographic, m_target.set, SetCoordinates::Geographic);
        m_targetDispatch = dispatchOf(m_target);
    } else {
        // From the source's grid where it has one, as cs2cs takes it: PROJ
        // chooses the datum operation by its area of use in the source's
        // coordinates.
        m_toTargetGeographic = transformer(m_source.set, m_from, m_target.set, SetCoordinates::Geographic,
                                           DatumReview::On);
    }
}

bool PreparedPointTransform::complete() const
{
    for (const auto* t : {&m_sourceToOwn, &m_toTargetGrid, &m_targetToOwn, &m_targetFromOwn, &m_sourceToTargetOwn,
                          &m_toTargetGeographic}) {
        // An empty optional is a step this pair of panels does not need and does not count as a
        // failure.
        if (*t && (*t)->failed())
            return false;
    }
    for (const auto* d : {&m_sourceDispatch, &m_targetDispatch}) {
        if (*d && (*d)->failed())
            return false;
    }
    return true;
}

PointTransformResult PreparedPointTransform::transform(double x, double y) const
{
    PointTransformResult r;
    if (m_from == SetCoordinates::Grid) {
        const PlanePoint2D lonlat = m_sourceToOwn->get().forward(x, y);
        r.sourceLonLat = lonlat;
        r.sourceFactors = gridFactors(m_sourceDispatch->get(), lonlat.y, lonlat.x);
    }
    // The source's latitude and longitude, as the grid source has just given
    // them.
    const PlanePoint2D start = r.sourceLonLat ? *r.sourceLonLat : PlanePoint2D{x, y};
    if (m_toTargetGrid) {
        // The original x and y go in, not `start`, so PROJ sees the source's own coordinates; only
        // this written result fills the datum note.
        const PlanePoint2D grid = m_toTargetGrid->get().forward({x, y}, &r.datumNote);
        r.targetGrid = grid;
        r.targetLonLat = m_targetToOwn->get().forward(grid);
        // The factors are those of the point the grid coordinates are.
        const PlanePoint2D point = m_sourceToTargetOwn ? m_sourceToTargetOwn->get().forward(start) : start;
        const std::optional<PreparedScaleDispatch>& dispatch = m_targetDispatch->get();
        std::function<PlanePoint2D(PlanePoint2D)> ownRoundTrip;
        // Other dispatches leave the function empty, and factorPoint then skips the round-trip
        // test.
        if (dispatch && dispatch->limitedToZone())
            ownRoundTrip = [this](PlanePoint2D p) {
                return m_targetToOwn->get().forward(m_targetFromOwn->get().forward(p));
            };
        // The radius only scales the 1 mm comparison, so the WGS 84 axis serves where the set has
        // no ellipsoid.
        const double radius = m_target.set.ellipsoid ? m_target.set.ellipsoid->a : ELLIPSOID_WGS84.a;
        const PlanePoint2D at = factorPoint(point, r.targetLonLat, radius, ownRoundTrip);
        r.targetFactors = gridFactors(dispatch, at.y, at.x);
    } else {
        r.targetLonLat = m_toTargetGeographic->get().forward({x, y}, &r.datumNote);
    }
    return r;
}

// Both panels are copied and every step is prepared again on each call; for many points, keep one
// PreparedPointTransform.
PointTransformResult transformPanelPoint(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                         const PanelSystem& source, const PanelSystem& target, double x, double y)
{
    return PreparedPointTransform(dbCoorSysFile, dbLDPUserFile, source, target).transform(x, y);
}

} // namespace qm
