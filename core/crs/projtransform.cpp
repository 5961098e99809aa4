#include "core/crs/projtransform.h"

#include "core/base/numbers.h"

#include <cmath>
#include <proj.h>

namespace qm {

namespace {

// PROJ's reason why it made no operation between two systems (a grid file
// it names that is missing, for instance).
QString projErrorText(const QString& fallback)
{
    const int err = proj_context_errno(PJ_DEFAULT_CTX);
    if (err == 0)
        return fallback;
    const char* text = proj_context_errno_string(PJ_DEFAULT_CTX, err);
    return text && *text ? QString::fromUtf8(text) : fallback;
}

// Why a point has no result, in the program's words for PROJ's error number.
QString failureReason(int err)
{
    switch (err) {
    case PROJ_ERR_COORD_TRANSFM_INVALID_COORD:
        return QStringLiteral("The coordinates are not valid in the source system.");
    case PROJ_ERR_COORD_TRANSFM_NO_OPERATION:
    case PROJ_ERR_COORD_TRANSFM_OUTSIDE_GRID:
    case PROJ_ERR_COORD_TRANSFM_GRID_AT_NODATA:
        return QStringLiteral("No datum operation between the two systems covers the point.");
    default:
        return QStringLiteral("PROJ cannot transform the point.");
    }
}

bool isGeographic(PJ* crs)
{
    switch (proj_get_type(crs)) {
    case PJ_TYPE_GEOGRAPHIC_CRS:
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
        return true;
    case PJ_TYPE_BOUND_CRS: {
        PJ* base = proj_get_source_crs(PJ_DEFAULT_CTX, crs);
        const bool geographic = base && isGeographic(base);
        proj_destroy(base);
        return geographic;
    }
    default:
        return false;
    }
}

// The user must see which value failed: the point leads the message (built
// only on failure, a batch run pays nothing for it). `given` is the point as
// the caller gave it (Greenwich degrees), `from` and `to` convert it to the
// numbers of PROJ's input and from PROJ's output.
// With `review`, `note` gets its words for the point.
PlanePoint2D transformPoint(PJ* op, PJ_DIRECTION direction, PlanePoint2D given, bool geographicInput,
                            const std::optional<GeographicObject>& from, const std::optional<GeographicObject>& to,
                            const OperationReview* review = nullptr, QString* note = nullptr)
{
    const auto failure = [&](const QString& reason) {
        const QString point = geographicInput
            ? QStringLiteral("longitude %1, latitude %2").arg(shortestText(given.x), shortestText(given.y))
            : QStringLiteral("E %1, N %2").arg(shortestText(given.x), shortestText(given.y));
        return ProjError(QStringLiteral("Cannot transform %1: %2").arg(point, reason));
    };
    if (!std::isfinite(given.x) || !std::isfinite(given.y))
        throw failure(QStringLiteral("The coordinates are not finite numbers."));
    const PlanePoint2D in = from ? from->toNative(given) : given;
    proj_errno_reset(op);
    const PJ_COORD input = proj_coord(in.x, in.y, 0.0, HUGE_VAL);
    const PJ_COORD out = proj_trans(op, direction, input);
    // A finite result is the result of the operation PROJ chose for the
    // point, whatever error number is left: where the most accurate
    // operation fails (a grid that does not cover the point) PROJ falls
    // back to the next one and keeps the failed try's number; cs2cs takes
    // the result too. The review's words say which operation was taken
    // there (operationreview.h).
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL || out.xy.y == HUGE_VAL) {
        const int err = proj_errno(op);
        // A point the projection cannot place gets the words of every other
        // point beyond a projection's range, named as the caller gave it.
        if (err == PROJ_ERR_COORD_TRANSFM_OUTSIDE_PROJECTION_DOMAIN) {
            throw ProjError(geographicInput
                                ? beyondRangeMessage(positionText(given), BeyondRange::NoGridPosition)
                                            : gridBeyondRangeMessage(given.x, given.y));
        }
        throw failure(failureReason(err));
    }
    if (note)
        *note = review ? review->note(input, out) : QString();
    const PlanePoint2D result{out.xy.x, out.xy.y};
    return to ? to->toGreenwich(result) : result;
}

} // namespace

QString gridPointText(double easting, double northing)
{
    return QStringLiteral("E %1, N %2").arg(messageNumberText(easting, 3), messageNumberText(northing, 3));
}

QString beyondRangeMessage(const QString& point, BeyondRange what)
{
    return QStringLiteral("%1 has no %2 position: it lies beyond the range of the projection.")
        .arg(point, what == BeyondRange::NoGeographicPosition ? QStringLiteral("geographic") : QStringLiteral("grid"));
}

QString gridBeyondRangeMessage(double easting, double northing)
{
    return beyondRangeMessage(QStringLiteral("The grid point %1").arg(gridPointText(easting, northing)),
                              BeyondRange::NoGeographicPosition);
}

QString positionText(PlanePoint2D lonLat)
{
    return QStringLiteral("Latitude %1, longitude %2").arg(shortestText(lonLat.y), shortestText(lonLat.x));
}

void requireGridRoundTrip(double easting, double northing, std::optional<PlanePoint2D> back, double tolerance)
{
    const double distance = back ? std::hypot(back->x - easting, back->y - northing) : HUGE_VAL;
    if (distance <= tolerance)
        return;
    if (!(distance <= 1000.0))
        throw ProjError(gridBeyondRangeMessage(easting, northing));
    throw ProjError(QStringLiteral("The grid point %1 cannot be converted within %2 grid units: the inverse "
                                   "projection holds only to %3 grid units there (its result converts back to a "
                                   "grid point that far away).")
                        .arg(gridPointText(easting, northing), messageNumberText(tolerance, 3),
                             messageNumberText(distance, 6)));
}

double metresPerUnit(const ProjObject& crs)
{
    PJ* base = crs.get();
    PJ* source = nullptr;
    if (proj_get_type(base) == PJ_TYPE_BOUND_CRS) {
        source = proj_get_source_crs(PJ_DEFAULT_CTX, base);
        if (source)
            base = source;
    }
    double factor = 1.0;
    if (PJ* cs = proj_crs_get_coordinate_system(PJ_DEFAULT_CTX, base)) {
        double f = 0.0;
        if (proj_cs_get_axis_info(PJ_DEFAULT_CTX, cs, 0, nullptr, nullptr, nullptr, &f, nullptr, nullptr, nullptr)
            && std::isfinite(f) && f > 0.0)
            factor = f;
        proj_destroy(cs);
    }
    if (source)
        proj_destroy(source);
    return factor;
}

CheckedTransformer::CheckedTransformer(const TransformEnd& sourceEnd, const TransformEnd& targetEnd,
                                       DatumReview review)
    : m_sourceAngles(sourceEnd.angles()), m_targetAngles(targetEnd.angles())
{
    const ProjObject& source = sourceEnd.crs();
    const ProjObject& target = targetEnd.crs();
    if (source.isNull() || target.isNull())
        throw ProjError(QStringLiteral("No coordinate reference system to transform between."));
    PJ* op = proj_create_crs_to_crs_from_pj(PJ_DEFAULT_CTX, source.get(), target.get(), nullptr, nullptr);
    if (!op)
        throw ProjError(QStringLiteral("PROJ cannot transform between the two systems: %1")
                            .arg(projErrorText(QStringLiteral("no operation found"))));
    // Easting before northing and longitude before latitude on both sides,
    // whatever axis order the EPSG definitions declare.
    PJ* norm = proj_normalize_for_visualization(PJ_DEFAULT_CTX, op);
    proj_destroy(op);
    if (!norm)
        throw ProjError(QStringLiteral("PROJ cannot transform between the two systems: %1")
                            .arg(projErrorText(QStringLiteral("no operation found"))));
    m_op = std::shared_ptr<PJ>(norm, [](PJ* p) { proj_destroy(p); });
    if (review == DatumReview::On)
        m_review = std::make_shared<const OperationReview>(source.get(), target.get(), m_op);
    m_sourceGeographic = isGeographic(source.get());
    m_targetGeographic = isGeographic(target.get());
}

PlanePoint2D CheckedTransformer::forward(double x, double y) const
{
    return transformPoint(m_op.get(), PJ_FWD, {x, y}, m_sourceGeographic, m_sourceAngles, m_targetAngles);
}

PlanePoint2D CheckedTransformer::forward(double x, double y, QString* note) const
{
    return transformPoint(m_op.get(), PJ_FWD, {x, y}, m_sourceGeographic, m_sourceAngles, m_targetAngles,
                          m_review.get(), note);
}

PlanePoint2D CheckedTransformer::inverse(double x, double y) const
{
    return transformPoint(m_op.get(), PJ_INV, {x, y}, m_targetGeographic, m_targetAngles, m_sourceAngles);
}

PlanePoint2D transformChecked(const TransformEnd& source, const TransformEnd& target, double x, double y)
{
    return CheckedTransformer(source, target).forward(x, y);
}

NorthingRange utmNorthingRange(bool southern)
{
    const double falseNorthing = southern ? 10000000.0 : 0.0;
    return {-9100000.0 + falseNorthing, 9600000.0 + falseNorthing};
}

CheckedGridToGeographic::CheckedGridToGeographic(const ProjObject& grid, const TransformEnd& geographic,
                                                 std::optional<NorthingRange> northings)
    : m_transformer(grid, geographic), m_tolerance(GRID_ROUND_TRIP_TOLERANCE_M / metresPerUnit(grid)),
      m_northings(northings)
{
}

PlanePoint2D CheckedGridToGeographic::toGeographic(double easting, double northing) const
{
    if (m_northings && !(northing >= m_northings->min && northing <= m_northings->max))
        throw ProjError(QStringLiteral("The northing %1 lies outside the range of the grid (%2 to %3).")
                            .arg(messageNumberText(northing, 3), messageNumberText(m_northings->min, 3),
                                 messageNumberText(m_northings->max, 3)));
    // A coordinate that is no number is named as such.
    if (!std::isfinite(easting) || !std::isfinite(northing))
        return m_transformer.forward(easting, northing);
    PlanePoint2D geographic;
    std::optional<PlanePoint2D> back;
    try {
        geographic = m_transformer.forward(easting, northing);
        back = m_transformer.inverse(geographic.x, geographic.y);
    } catch (const ProjError&) {
        // PROJ finds no position for the grid point, or none for the
        // position it found: the grid point lies beyond the projection.
    }
    requireGridRoundTrip(easting, northing, back, m_tolerance);
    return geographic;
}

PlanePoint2D gridToGeographicChecked(const ProjObject& grid, const TransformEnd& geographic, double easting,
                                     double northing, std::optional<NorthingRange> northings)
{
    return CheckedGridToGeographic(grid, geographic, northings).toGeographic(easting, northing);
}

ProjectionParameters hotineVariantBFromA(const EllipsoidParameters& ellipsoid, const ProjectionParameters& variantA)
{
    if (variantA.size() != 7)
        throw LookupError(QStringLiteral("The oblique Mercator takes 7 parameters, not %1").arg(variantA.size()));
    const QList<double> a = variantA.numbers();
    // Variant A puts the centre at its position without false origin plus
    // the false origin; variant B is written from the same position.
    const PlanePoint2D centre = hotineCentre(ellipsoid, a[2], a[3], a[4], a[5], a[6]);
    return ProjectionParameters({a[2], a[3], a[4], a[5], a[6], a[0] + centre.x, a[1] + centre.y});
}

} // namespace qm
