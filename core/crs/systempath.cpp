#include "core/crs/systempath.h"

#include "core/base/numbers.h"
#include "core/crs/epsgcodes.h"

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

// The point as the user gave it: a grid point or a position.
QString givenPointText(PlanePoint2D p, SetCoordinates from)
{
    if (from == SetCoordinates::Grid)
        return QStringLiteral("The grid point %1").arg(gridPointText(p.x, p.y));
    return positionText(p);
}

// The closed form of an oblique Mercator LDP, grid to its latitude and
// longitude: a grid point without a position that projects back to it
// (ObliqueMercatorGrid::toLonLat) lies beyond the range of the projection.
PlanePoint2D closedToLonLat(const ObliqueMercatorGrid& grid, PlanePoint2D p)
{
    const auto lonlat = grid.toLonLat(p);
    if (!lonlat)
        throw ProjError(gridBeyondRangeMessage(p.x, p.y));
    return *lonlat;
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
    m_from = from;
    if (from == SetCoordinates::Grid) {
        m_inverseIsStep = source.bareProjection;
        if (m_inverseIsStep && source.closedForm) {
            m_closedSource = source.closedForm;
        } else {
            const ProjObject& grid = projectedOf(source);
            const BareProjection bare = bareProjection(grid);
            m_inverse.emplace(bare.grid, bare.lonlat);
            if (!m_inverseIsStep)
                start = grid;
        }
    }
    TransformEnd end = target.geographic;
    if (to == SetCoordinates::Grid) {
        if (target.bareProjection && target.closedForm) {
            m_closedTarget = target.closedForm;
        } else {
            const ProjObject& grid = projectedOf(target);
            if (target.bareProjection) {
                const BareProjection bare = bareProjection(grid);
                m_forward.emplace(bare.lonlat, bare.grid);
            } else {
                end = grid;
            }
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

PlanePoint2D SystemTransformer::forward(PlanePoint2D given, QString* note) const
{
    if (note)
        note->clear();
    PlanePoint2D p = given;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        const QString point = m_from == SetCoordinates::Grid
            ? gridPointText(p.x, p.y)
            : QStringLiteral("longitude %1, latitude %2").arg(shortestText(p.x), shortestText(p.y));
        throw ProjError(QStringLiteral("Cannot transform %1: The coordinates are not finite numbers.").arg(point));
    }
    if (m_closedSource) {
        p = closedToLonLat(*m_closedSource, p);
    } else if (m_inverse) {
        const PlanePoint2D lonlat = m_inverse->toGeographic(p.x, p.y);
        if (m_inverseIsStep)
            p = lonlat;
    }
    if (m_datum)
        p = m_datum->forward(p.x, p.y, note);
    if (m_closedTarget) {
        const auto grid = m_closedTarget->toGrid(p);
        if (!grid)
            throw ProjError(beyondRangeMessage(givenPointText(given, m_from), BeyondRange::NoGridPosition));
        return *grid;
    }
    if (m_forward) {
        // The projection alone fails only for a position beyond its range:
        // named as the user gave it, not as the datum step left it.
        try {
            p = m_forward->forward(p.x, p.y);
        } catch (const ProjError&) {
            throw ProjError(beyondRangeMessage(givenPointText(given, m_from), BeyondRange::NoGridPosition));
        }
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
