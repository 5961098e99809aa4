/*
 * Caches the catalogue facts of one datum. Each getter returns its mutable optional if filled,
 * otherwise queries the catalogue and stores what it found. The facts build on each other:
 * requireEllipsoid goes through ellipsoid, which goes through ellipsoidCode.
 */
#include "core/crs/resolveddatum.h"

namespace qm {

ResolvedDatum::ResolvedDatum(const QString& dbCoorSysFile, const QVariant& datumCode)
    : m_catalogue(dbCoorSysFile), m_code(datumCode)
{
}

qint64 ResolvedDatum::firstGeographic() const
{
    if (m_firstGeographic)
        return *m_firstGeographic;
    std::optional<qint64> geographic;
    try {
        const QVariant key = detail::numberKey(m_code);
        detail::Connection c(m_catalogue);
        const QList<detail::Row> rows = detail::select(c, "SELECT * FROM gcs WHERE DATUM_CODE = ?", {key}, 1);
        if (!rows.isEmpty())
            geographic = detail::storedToInteger(rows.first().value(QStringLiteral("COORD_REF_SYS_CODE")));
    } catch (const detail::DatabaseError& e) {
        detail::reportDatabaseError(e.message());
    }
    // Reached both when no row matched and when the database failed; the throw comes before the
    // member is set, so neither outcome is cached.
    if (!geographic)
        throw LookupError(QStringLiteral("No geographic system for datum %1").arg(storedText(m_code)));
    m_firstGeographic = geographic;
    return *geographic;
}

std::optional<qint64> ResolvedDatum::currentGeographic() const
{
    // An empty answer looks the same as not asked yet, so a datum without a current system is
    // queried again at each call.
    if (!m_currentGeographic)
        m_currentGeographic = queryGCSfromDatumCode(m_catalogue, m_code);
    return m_currentGeographic;
}

int ResolvedDatum::ellipsoidCode() const
{
    if (m_ellipsoidCode)
        return *m_ellipsoidCode;
    const int code = queryEllipsoidFromDatumCode(m_catalogue, m_code);
    // 0: a database error, asked again at the next use.
    if (code != 0)
        m_ellipsoidCode = code;
    return code;
}

std::optional<EllipsoidParameters> ResolvedDatum::ellipsoid() const
{
    if (!m_ellipsoid)
        m_ellipsoid = queryEllipsoidParameters(m_catalogue, ellipsoidCode());
    return m_ellipsoid;
}

EllipsoidParameters ResolvedDatum::requireEllipsoid() const
{
    // Testing the code first keeps ellipsoid() from repeating a failed code lookup and then
    // searching with code 0.
    const int code = ellipsoidCode();
    std::optional<EllipsoidParameters> e;
    if (code != 0)
        e = ellipsoid();
    return requirePositiveAxes(e, m_code);
}

} // namespace qm
