/*
 * Builds one PROJ operation between two systems and sends points through it, turning each failure
 * that PROJ reports into a ProjError. The constructor finds the operation and fixes the axis order
 * once; forward then reuses it for each point, and transformChecked does both steps for a single
 * point. The error number lives on the shared operation, so forward has to clear it before a point
 * and read it straight after.
 */
#include "core/projtransform.h"

#include "core/numbers.h"

#include <cmath>
#include <proj.h>

namespace qm {

namespace {

QString projErrorText(PJ* op, const QString& fallback)
{
    // Without an operation, as when creating one failed, only the context holds an error number.
    const int err = op ? proj_errno(op) : proj_context_errno(PJ_DEFAULT_CTX);
    if (err == 0)
        return fallback;
    const char* text = proj_context_errno_string(PJ_DEFAULT_CTX, err);
    return text && *text ? QString::fromUtf8(text) : fallback;
}

bool isGeographic(PJ* crs)
{
    switch (proj_get_type(crs)) {
    case PJ_TYPE_GEOGRAPHIC_CRS:
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
        return true;
    case PJ_TYPE_BOUND_CRS: {
        // A bound system wraps another one, so its kind is that of the base. PROJ returns the base
        // as a new object, which has to be destroyed here.
        PJ* base = proj_get_source_crs(PJ_DEFAULT_CTX, crs);
        const bool geographic = base && isGeographic(base);
        proj_destroy(base);
        return geographic;
    }
    default:
        return false;
    }
}

} // namespace

CheckedTransformer::CheckedTransformer(const ProjObject& source, const ProjObject& target)
{
    if (source.isNull() || target.isNull())
        throw ProjError(QStringLiteral("No coordinate reference system to transform between."));
    PJ* op = proj_create_crs_to_crs_from_pj(PJ_DEFAULT_CTX, source.get(), target.get(), nullptr, nullptr);
    if (!op)
        throw ProjError(QStringLiteral("PROJ cannot transform between the two systems: %1")
                            .arg(projErrorText(nullptr, QStringLiteral("no operation found"))));
    // Easting before northing and longitude before latitude on both sides,
    // whatever axis order the EPSG definitions declare.
    PJ* norm = proj_normalize_for_visualization(PJ_DEFAULT_CTX, op);
    // The normalised operation is a separate object, so this one is released whether or not the
    // normalising worked.
    proj_destroy(op);
    if (!norm)
        throw ProjError(QStringLiteral("PROJ cannot transform between the two systems: %1")
                            .arg(projErrorText(nullptr, QStringLiteral("no operation found"))));
    // Copies of a transformer share this operation, and the last copy destroys it.
    m_op = std::shared_ptr<PJ>(norm, [](PJ* p) { proj_destroy(p); });
    m_sourceGeographic = isGeographic(source.get());
}

PlanePoint2D CheckedTransformer::forward(double x, double y) const
{
    // The user must see which value failed: the point leads the message
    // (built only on failure, a batch run pays nothing for it).
    const auto failure = [&](const QString& reason) {
        const QString point = m_sourceGeographic
            ? QStringLiteral("longitude %1, latitude %2").arg(shortestText(x), shortestText(y))
            : QStringLiteral("E %1, N %2").arg(shortestText(x), shortestText(y));
        return ProjError(QStringLiteral("Cannot transform %1: %2").arg(point, reason));
    };
    if (!std::isfinite(x) || !std::isfinite(y))
        throw failure(QStringLiteral("The coordinates are not finite numbers."));
    PJ* op = m_op.get();
    // The error number stays set until it is cleared, so without this a good point after a failed
    // one would be refused too.
    proj_errno_reset(op);
    const PJ_COORD out = proj_trans(op, PJ_FWD, proj_coord(x, y, 0.0, HUGE_VAL));
    const int err = proj_errno(op);
    if (err != 0 || !std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL
        || out.xy.y == HUGE_VAL)
        throw failure(projErrorText(op, QStringLiteral("PROJ cannot transform the point.")));
    return {out.xy.x, out.xy.y};
}

PlanePoint2D transformChecked(const ProjObject& source, const ProjObject& target, double x, double y)
{
    return CheckedTransformer(source, target).forward(x, y);
}

} // namespace qm
