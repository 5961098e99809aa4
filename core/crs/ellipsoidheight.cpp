/*
 * Turns an orthometric height into the height above a datum's own ellipsoid, using PROJ to find
 * how far that ellipsoid lies from WGS 84's. The constructor does the costly part once: it
 * promotes the system to 3D, finds an operation to WGS 84 and fixes the axis order. Each point
 * then takes one conversion to the system's own units and one transformation at height zero. The
 * operation lives on PROJ's default context, so the error number is shared state that is cleared
 * before each point.
 */
#include "core/crs/ellipsoidheight.h"

#include "core/base/constants.h"
#include "core/base/inputerrors.h"
#include "core/base/numbers.h"

#include <cmath>
#include <proj.h>
#include <proj_experimental.h>

namespace qm {

namespace {

using Owned = std::unique_ptr<PJ, decltype(&proj_destroy)>;

QString contextError()
{
    const char* text = proj_context_errno_string(PJ_DEFAULT_CTX, proj_context_errno(PJ_DEFAULT_CTX));
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("no operation found");
}

} // namespace

DatumHeightOffset::DatumHeightOffset(const GeographicObject& geographic)
    : m_geographic(geographic)
{
    if (geographic.isNull())
        throw ProjError(QStringLiteral("No geographic system for the height above the ellipsoid."));
    Owned promoted(proj_crs_promote_to_3D(PJ_DEFAULT_CTX, nullptr, geographic.crs().get()), &proj_destroy);
    if (!promoted)
        throw ProjError(QStringLiteral("PROJ cannot give '%1' a height: %2").arg(geographic.definition(), contextError()));
    // WGS 84 with its ellipsoidal height.
    Owned wgs84(proj_create(PJ_DEFAULT_CTX, "EPSG:4979"), &proj_destroy);
    if (!wgs84)
        throw ProjError(QStringLiteral("PROJ does not know WGS 84 (3D): %1").arg(contextError()));
    Owned op(proj_create_crs_to_crs_from_pj(PJ_DEFAULT_CTX, promoted.get(), wgs84.get(), nullptr, nullptr),
             &proj_destroy);
    if (!op)
        throw ProjError(QStringLiteral("PROJ cannot transform '%1' to WGS 84: %2").arg(geographic.definition(), contextError()));
    // The normalized operation is a new object taking longitude before latitude whatever order the
    // system declares; op is still released separately by its own holder.
    PJ* norm = proj_normalize_for_visualization(PJ_DEFAULT_CTX, op.get());
    if (!norm)
        throw ProjError(QStringLiteral("PROJ cannot transform '%1' to WGS 84: %2").arg(geographic.definition(), contextError()));
    // Copies of a DatumHeightOffset share this one PROJ object and its error state, so copies must
    // not be used on two threads at once.
    m_op = std::shared_ptr<PJ>(norm, [](PJ* p) { proj_destroy(p); });
}

double DatumHeightOffset::surfaceHeight(double lat, double lon) const
{
    const auto fail = [&](const QString& why) {
        return ProjError(QStringLiteral("Cannot find the datum's ellipsoid height at latitude %1, longitude %2: %3")
                             .arg(lat, 0, 'g', 12)
                             .arg(lon, 0, 'g', 12)
                             .arg(why));
    };
    if (!std::isfinite(lat) || !std::isfinite(lon))
        throw fail(QStringLiteral("the coordinates are not finite numbers"));
    PJ* op = m_op.get();
    const PlanePoint2D native = m_geographic.toNative({lon, lat});
    // PROJ keeps the error number of an earlier failed point, which would make this good one look
    // failed.
    proj_errno_reset(op);
    // The input height is zero, so the z that comes out is the separation itself; HUGE_VAL as the
    // time means that no epoch is given.
    const PJ_COORD out = proj_trans(op, PJ_FWD, proj_coord(native.x, native.y, 0.0, HUGE_VAL));
    const int err = proj_errno(op);
    if (err != 0 || !std::isfinite(out.xyz.z) || out.xyz.z == HUGE_VAL) {
        const char* text = proj_context_errno_string(PJ_DEFAULT_CTX, err);
        throw fail(text && *text ? QString::fromUtf8(text) : QStringLiteral("PROJ cannot transform the point"));
    }
    return out.xyz.z;
}

double heightAboveDatumEllipsoid(const GeographicObject& geographic, double H, double N, double lat, double lon)
{
    // With H = 10, N = 40 and s = -35 this gives 10 + 40 + 35 = 85 m. The operation is built anew
    // at each call, so loops over many points should keep one DatumHeightOffset.
    return DatumHeightOffset(geographic).ellipsoidalHeight(H, N, lat, lon);
}

double checkedDerivedHeight(double h, const QString& typedName, double typed)
{
    // The comparison is strict, so a height exactly at the limit is accepted, and a NaN compares
    // false and is returned.
    if (std::fabs(h) > HEIGHT_LIMIT_M)
        throw InputDecimalError(QStringLiteral("Input %1 %2 m gives an ellipsoidal height of %3 m, beyond \u00b1100 km; "
                                               "type a height that gives one between -100000 and 100000 m.")
                                    .arg(typedName, shortestText(typed), formatFixed(h, 3)));
    return h;
}

} // namespace qm
