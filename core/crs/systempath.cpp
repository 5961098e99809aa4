#include "core/crs/systempath.h"

#include "core/base/numbers.h"
#include "core/crs/epsgcodes.h"
#include "core/geodesy/scalefactors.h"

#include <proj.h>

namespace qm {

namespace {

// A bare projection and the latitude/longitude system of its own ellipsoid,
// both without any datum shift, so that PROJ joins them by the inverse
// projection alone.
struct BareProjection {
    ProjObject grid;
    ProjObject lonlat;
};

QString projString(PJ* crs)
{
    const char* text = proj_as_proj_string(PJ_DEFAULT_CTX, crs, PJ_PROJ_5, nullptr);
    if (!text)
        throw ProjError(QStringLiteral("PROJ cannot write the projection as a definition."));
    return QString::fromUtf8(text);
}

BareProjection bareProjection(const ProjObject& projected)
{
    using Owned = std::unique_ptr<PJ, decltype(&proj_destroy)>;
    PJ* crs = projected.get();
    // A definition with +towgs84 is a bound system: take the projection
    // under it.
    Owned unbound(proj_get_type(crs) == PJ_TYPE_BOUND_CRS ? proj_get_source_crs(PJ_DEFAULT_CTX, crs) : nullptr,
                  &proj_destroy);
    if (unbound)
        crs = unbound.get();
    Owned base(proj_crs_get_geodetic_crs(PJ_DEFAULT_CTX, crs), &proj_destroy);
    if (!base)
        throw ProjError(QStringLiteral("PROJ finds no ellipsoid under '%1'.").arg(projected.definition()));
    return {ProjObject::fromDefinition(projString(crs)), ProjObject::fromDefinition(projString(base.get()))};
}

const ProjObject& projectedOf(const ProjectionSet& set)
{
    if (!set.projected || set.projected->isNull())
        throw ProjError(QStringLiteral("The system has no grid coordinates."));
    return *set.projected;
}

bool isObliqueMercator(qint64 method)
{
    return method == 9812 || method == 9815;
}

bool isObliqueMercator(const ProjObject& grid)
{
    return grid.definition().contains(QStringLiteral("+proj=omerc"));
}

QString lonLatText(PlanePoint2D p)
{
    return QStringLiteral("longitude %1, latitude %2").arg(shortestText(p.x), shortestText(p.y));
}

// The closed form of an oblique Mercator, with the checks and words of
// PROJ's steps.
PlanePoint2D closedToGrid(const ObliqueMercatorGrid& grid, PlanePoint2D lonlat)
{
    const auto p = grid.toGrid(lonlat);
    if (!p)
        throw ProjError(QStringLiteral("Cannot transform %1: the point has no image on the oblique Mercator grid.")
                            .arg(lonLatText(lonlat)));
    return *p;
}

PlanePoint2D closedToLonLat(const ObliqueMercatorGrid& grid, PlanePoint2D p)
{
    const auto lonlat = grid.toLonLat(p);
    if (!lonlat)
        throw ProjError(QStringLiteral("The grid point %1 cannot be converted to geographic coordinates: it has no "
                                       "position on the oblique Mercator.")
                            .arg(messageGridPoint(p.x, p.y)));
    const auto back = grid.toGrid(*lonlat);
    requireGridRoundTrip(p.x, p.y, back ? *back : PlanePoint2D{HUGE_VAL, HUGE_VAL}, GRID_ROUND_TRIP_TOLERANCE_M);
    return *lonlat;
}

// A point PROJ's oblique Mercator placed must come back to itself through
// PROJ's inverse.
void requireObliqueRoundTrip(PlanePoint2D lonlat, PlanePoint2D back, double radius)
{
    const double apart = chordLength(radius, lonlat.y, lonlat.x, back.y, back.x);
    if (!(apart <= GRID_ROUND_TRIP_TOLERANCE_M))
        throw ProjError(obliqueRoundTripMessage(lonlat.y, lonlat.x));
}

bool sameObject(const TransformEnd& a, const TransformEnd& b)
{
    return a.crs().get() == b.crs().get() || a.crs().definition() == b.crs().definition();
}

} // namespace

SystemTransformer::SystemTransformer(const ProjectionSet& source, SetCoordinates from, const ProjectionSet& target,
                                     SetCoordinates to, DatumReview review)
{
    // The object on each side at which the datum step starts and ends.
    TransformEnd start = source.geographic;
    if (from == SetCoordinates::Grid) {
        const ProjObject& grid = projectedOf(source);
        m_inverseIsStep = source.bareProjection;
        if (m_inverseIsStep && source.closedForm) {
            m_closedSource = source.closedForm;
        } else {
            const BareProjection bare = bareProjection(grid);
            m_inverse.emplace(bare.grid, bare.lonlat);
        }
        if (!m_inverseIsStep)
            start = grid;
    }
    TransformEnd end = target.geographic;
    if (to == SetCoordinates::Grid) {
        const ProjObject& grid = projectedOf(target);
        if (target.bareProjection && target.closedForm) {
            m_closedTarget = target.closedForm;
        } else if (target.bareProjection) {
            const BareProjection bare = bareProjection(grid);
            m_forward.emplace(bare.lonlat, bare.grid);
            if (target.ldpRecord ? isObliqueMercator(target.ldpRecord->method) : isObliqueMercator(grid)) {
                m_forwardBack.emplace(bare.grid, bare.lonlat);
                m_targetRadius = target.ellipsoid ? target.ellipsoid->a : 6378137.0;
            }
        } else {
            end = grid;
        }
    }
    // From a system to itself nothing moves (an LDP's grid to its own
    // latitude and longitude, for instance).
    if (!sameObject(start, end))
        m_datum.emplace(start, end, review);
}

PlanePoint2D SystemTransformer::forward(double x, double y) const
{
    return forward(PlanePoint2D{x, y}, nullptr);
}

PlanePoint2D SystemTransformer::forward(PlanePoint2D p, QString* note) const
{
    if (note)
        note->clear();
    if (m_closedSource) {
        p = closedToLonLat(*m_closedSource, p);
    } else if (m_inverse) {
        const PlanePoint2D lonlat = m_inverse->toGeographic(p.x, p.y);
        if (m_inverseIsStep)
            p = lonlat;
    }
    if (m_datum)
        p = m_datum->forward(p.x, p.y, note);
    if (m_closedTarget)
        return closedToGrid(*m_closedTarget, p);
    if (m_forward) {
        const PlanePoint2D lonlat = p;
        p = m_forward->forward(p.x, p.y);
        if (m_forwardBack)
            requireObliqueRoundTrip(lonlat, m_forwardBack->forward(p.x, p.y), m_targetRadius);
    }
    return p;
}

PlanePoint2D transformBetweenSets(const ProjectionSet& source, SetCoordinates from, const ProjectionSet& target,
                                  SetCoordinates to, double x, double y)
{
    return SystemTransformer(source, from, target, to).forward(x, y);
}

ProjectionSet wgs84GeographicSet()
{
    ProjectionSet set;
    set.geographic = GeographicObject(*createProj4(QVariant(qlonglong(WGS84_GEOGRAPHIC_CODE))));
    return set;
}

Wgs84Transformer::Wgs84Transformer(const ProjectionSet& source, SetCoordinates from)
    : m_path(source, from, wgs84GeographicSet(), SetCoordinates::Geographic)
{
}

PlanePoint2D transformToWgs84(const ProjectionSet& source, SetCoordinates from, double x, double y)
{
    return Wgs84Transformer(source, from).forward(x, y);
}

} // namespace qm
