/*
 * Turns a system code and a point into a scale factor, a convergence or a combined factor, in two
 * stages. Factory functions gather method, ellipsoid and parameters into a PreparedScaleDispatch;
 * its const members then send a point through byMethod, which picks the formula by method number.
 * An empty m_method or m_params means no value, while an empty m_ellipsoid is tolerated until a
 * chosen formula needs it and required() throws. The method has to be set before the parameters,
 * whose conversion depends on it. The free functions at the end, apart from
 * computeLDPGridScaleFactor, prepare a dispatch for one point and drop it.
 */
#include "core/crs/scaledispatch.h"

#include "core/base/errors.h"
#include "core/geodesy/scalefactors.h"

#include <cmath>
#include <numbers>

namespace qm {

namespace {

// Selects which half of a formula pair byMethod evaluates. One table for both halves keeps the
// supported methods the same for scale factor and convergence.
enum class Column { ScaleFactor, Convergence };

// A code typed or stored as an integer, a real (truncated) or a decimal text.
qint64 integerCode(const QVariant& code)
{
    return detail::storedToInteger(code);
}

// Ellipsoid of a datum, as the two lookups give it. After a database error
// it is empty; only a formula that needs it fails then.
std::optional<EllipsoidParameters> ellipsoidOfDatum(const QString& dbCoorSysFile, const QVariant& datumcode)
{
    const int ellcode = queryEllipsoidFromDatumCode(dbCoorSysFile, datumcode);
    return queryEllipsoidParameters(dbCoorSysFile, QVariant(ellcode));
}

// Returns a reference into the caller's optional, so that optional must outlive the use of the
// result.
const EllipsoidParameters& required(const std::optional<EllipsoidParameters>& ellipsoid)
{
    if (!ellipsoid)
        throw LookupError(QStringLiteral("The ellipsoid of the datum could not be read from the catalogue"));
    return *ellipsoid;
}

// A missing method becomes a null QVariant, so the parameter query is still made and decides
// itself what to do without one.
QVariant methodKey(const std::optional<qint64>& method)
{
    return method ? QVariant(*method) : QVariant();
}

// The method table. `lambertAndTMOnly` restricts it to the rows that the
// combined factor supports.
std::optional<double> byMethod(const std::optional<qint64>& method, const std::optional<EllipsoidParameters>& ellipsoid,
                               const ProjectionParameters& params, double lat, double lon, Column column,
                               bool lambertAndTMOnly = false)
{
    // No method ends here before required() is reached, so an unknown method gives an empty result
    // even when the ellipsoid is missing too; only a matching row can throw for the ellipsoid.
    if (!method)
        return std::nullopt;
    const qint64 m = *method;
    const bool sf = column == Column::ScaleFactor;
    if (m == 9807)
        return sf ? computeTMGridScaleFactor(required(ellipsoid), lat, lon, params)
                  : computeTMGridConvergence(required(ellipsoid), lat, lon, params);
    // The Lambert scale factor depends on latitude alone, so the longitude goes only to the
    // convergence.
    if (m == 9801)
        return sf ? computeLCCGridScaleFactor1SP(required(ellipsoid), lat, params)
                  : computeLCCGridConvergence1SP(required(ellipsoid), lat, lon, params);
    if (m == 9802 || m == 9803)
        return sf ? computeLCCGridScaleFactor2SP(required(ellipsoid), lat, params)
                  : computeLCCGridConvergence2SP(required(ellipsoid), lat, lon, params);
    // One function serves both halves here: its last argument is 0 for the scale factor and 1 for
    // the convergence. With lambertAndTMOnly set, these methods fall through to the empty result.
    if ((m == 9812 || m == 9815) && !lambertAndTMOnly)
        return computeOMGridScaleFactorConvergence(required(ellipsoid), lat, lon, params, static_cast<int>(m),
                                                   sf ? 0 : 1);
    return std::nullopt;
}

} // namespace

// Example with a = 6378137 and e squared = 0.00669438 at latitude 45: the numerator is about
// 6356752, the denominator 0.9966528, and the radius about 6378101 m.
double computeMeanRadiusCurvature(const EllipsoidParameters& ellipsoid, double lat)
{
    const double phi = lat * (std::numbers::pi / 180.0);
    const double e2 = std::pow(ellipsoid.e, 2);
    const double numerator = ellipsoid.a * std::sqrt(1 - e2);
    const double denominator = 1 - e2 * std::pow(std::sin(phi), 2);
    // Zero needs e = 1 at a pole. An e above 1 makes the square root NaN instead, which the finite
    // test below catches.
    if (denominator == 0.0)
        throw ComputationError(QStringLiteral("Division by zero in the mean radius of curvature"));
    const double rg = numerator / denominator;
    if (!std::isfinite(rg))
        throw ComputationError(QStringLiteral("The mean radius of curvature has no finite value"));
    return rg;
}

double computeElevationScaleFactor(const QString& /*dbCoorSysFile*/, const EllipsoidParameters& ellipsoid, double lat,
                                   double ellheight)
{
    // The height test below is a negated comparison so that a NaN height, for which no comparison
    // holds, is refused as well.
    const double rg = computeMeanRadiusCurvature(ellipsoid, lat);
    // At or below the ellipsoid's centre R / (R + h) is no scale factor.
    if (!(rg + ellheight > 0.0))
        throw ComputationError(QStringLiteral("The height %1 m reaches the centre of the ellipsoid; no elevation "
                                              "scale factor")
                                   .arg(ellheight));
    // With a radius of 6378101 m and a height of 1000 m this is 6378101 / 6379101, about 0.999843;
    // a negative height gives a factor above 1.
    const double esf = rg / (rg + ellheight);
    if (!std::isfinite(esf))
        throw ComputationError(QStringLiteral("The elevation scale factor has no finite value"));
    return esf;
}

// Method, ellipsoid, parameters and the prime meridian of a catalogued
// projected system, in the order the lookups are made; the parameters in
// Greenwich degrees. A database error in the prime meridian lookup leaves no
// parameters, and so no value.
PreparedScaleDispatch PreparedScaleDispatch::forSystem(const QString& dbCoorSysFile, const QVariant& crscode,
                                                       const EllipsoidParameters& ellipsoid)
{
    PreparedScaleDispatch s;
    // The code is converted before the first query, so a code that is no integer fails without
    // touching the database.
    s.m_method = queryCoordOptMethod(dbCoorSysFile, QVariant(integerCode(crscode)));
    s.m_ellipsoid = ellipsoid;
    // If this finds nothing, the early return leaves m_params empty but keeps method and
    // ellipsoid; scaleFactor, convergence and combined then give no value.
    const auto raw = queryProjectedParams(dbCoorSysFile, crscode, methodKey(s.m_method));
    if (!raw)
        return s;
    // Angles in grads and longitudes from Paris or Ferro become Greenwich
    // degrees, the terms in which the callers give the point.
    const auto primeMeridian = queryPrimeMeridianFromPCS(dbCoorSysFile, QVariant(integerCode(crscode)));
    // Without a method 0 stands in for the conversion; the result does not matter then, because
    // byMethod gives no value for an empty method.
    if (primeMeridian)
        s.m_params = toGreenwichDegrees(*raw, s.m_method.value_or(0), *primeMeridian);
    return s;
}

PreparedScaleDispatch PreparedScaleDispatch::forSystemOnDatum(const QString& dbCoorSysFile, const QVariant& crscode,
                                                              const QVariant& datumcode)
{
    // The default ellipsoid is a mere placeholder: forSystem stores it without computing with it,
    // and the next line replaces it. A failure in the system's own lookups is therefore raised
    // before the datum is looked up.
    PreparedScaleDispatch s = forSystem(dbCoorSysFile, crscode, EllipsoidParameters{});
    s.m_ellipsoid = ellipsoidOfDatum(dbCoorSysFile, datumcode);
    return s;
}

PreparedScaleDispatch PreparedScaleDispatch::forLDP(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                    const QVariant& id, const QVariant& datumcode)
{
    PreparedScaleDispatch s;
    // The method comes from the LDP database, the ellipsoid below from the system catalogue, which
    // is why both paths are needed.
    s.m_method = queryLDPCoordOptMethod(dbLDPCoorSysFile, QVariant(integerCode(id)));
    s.m_ellipsoid = ellipsoidOfDatum(dbCoorSysFile, datumcode);
    // Must follow the assignment of m_method, which readLDPParams reads to convert the parameters.
    s.readLDPParams(dbCoorSysFile, dbLDPCoorSysFile, id);
    return s;
}

PreparedScaleDispatch PreparedScaleDispatch::forLDPRecord(qint64 method, const EllipsoidParameters& ellipsoid,
                                                          const RawProjectionParameters& params)
{
    PreparedScaleDispatch s;
    s.m_method = method;
    s.m_ellipsoid = ellipsoid;
    // The meridian argument 0.0 means that an LDP's longitudes already count from Greenwich and
    // are not shifted; readLDPParams passes the same.
    s.m_params = toGreenwichDegrees(params, method, 0.0);
    return s;
}

void PreparedScaleDispatch::readLDPParams(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                          const QVariant& id)
{
    const auto raw = queryLDPParams(dbCoorSysFile, dbLDPCoorSysFile, id);
    if (raw)
        m_params = toGreenwichDegrees(*raw, m_method.value_or(0), 0.0);
}

bool PreparedScaleDispatch::limitedToZone() const
{
    // Requires the parameters too: without them a missing value says nothing about where the point
    // lies.
    return m_params && m_method && *m_method == 9807;
}

bool PreparedScaleDispatch::hasFormula() const
{
    if (!m_params || !m_method)
        return false;
    const qint64 m = *m_method;
    // Keep this list in step with the rows of byMethod. It includes oblique Mercator, so true here
    // does not promise a value from combined().
    return m == 9807 || m == 9801 || m == 9802 || m == 9803 || m == 9812 || m == 9815;
}

std::optional<double> PreparedScaleDispatch::scaleFactor(double lat, double lon) const
{
    if (!m_params)
        return std::nullopt;
    return byMethod(m_method, m_ellipsoid, *m_params, lat, lon, Column::ScaleFactor);
}

std::optional<double> PreparedScaleDispatch::convergence(double lat, double lon) const
{
    if (!m_params)
        return std::nullopt;
    return byMethod(m_method, m_ellipsoid, *m_params, lat, lon, Column::Convergence);
}

std::optional<CombinedScaleFactors> PreparedScaleDispatch::combined(double lat, double lon, double ellheight) const
{
    if (!m_params)
        return std::nullopt;
    // The grid factor comes first, so an unsupported method or a point out of range gives no value
    // before the height is looked at and can throw.
    const auto gsf = byMethod(m_method, m_ellipsoid, *m_params, lat, lon, Column::ScaleFactor, true);
    if (!gsf)
        return std::nullopt;
    // required() cannot throw here, since a grid factor exists only if byMethod already had the
    // ellipsoid.
    const double esf = computeElevationScaleFactor(QString(), required(m_ellipsoid), lat, ellheight);
    // For example, an elevation factor of 0.999843 and a grid factor of 0.9996 combine to about
    // 0.999443.
    return CombinedScaleFactors{esf, *gsf, esf * *gsf};
}

std::optional<CombinedScaleFactors> computeCombinedScaleFactor(const QString& dbCoorSysFile, const QVariant& crscode,
                                                               const QVariant& datumcode, double lat, double lon,
                                                               double ellheight)
{
    // The temporary dispatch lives until the end of this statement, and the result is returned by
    // value, so nothing refers to it afterwards.
    return PreparedScaleDispatch::forSystemOnDatum(dbCoorSysFile, crscode, datumcode).combined(lat, lon, ellheight);
}

std::optional<double> computeGridPointScaleFactor(const QString& dbCoorSysFile, const QVariant& crscode,
                                                  const EllipsoidParameters& ellipsoid, double lat, double lon)
{
    return PreparedScaleDispatch::forSystem(dbCoorSysFile, crscode, ellipsoid).scaleFactor(lat, lon);
}

std::optional<double> computeGridPointScaleFactorX(const QString& dbCoorSysFile, const QVariant& crscode,
                                                   const QVariant& datumcode, double lat, double lon)
{
    return PreparedScaleDispatch::forSystemOnDatum(dbCoorSysFile, crscode, datumcode).scaleFactor(lat, lon);
}

std::optional<double> computeLDPGridPointScaleFactor(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                     const QVariant& id, const QVariant& datumcode, double lat,
                                                     double lon)
{
    return PreparedScaleDispatch::forLDP(dbCoorSysFile, dbLDPCoorSysFile, id, datumcode).scaleFactor(lat, lon);
}

std::optional<double> computeLDPGridScaleFactor(qint64 optmethod, const EllipsoidParameters& ellipsoid,
                                                const ProjectionParameters& params, double lat, double lon)
{
    // The parameters go to the formula as given, so they must already be in Greenwich degrees; no
    // conversion happens on this path. Method and ellipsoid are wrapped in temporary optionals
    // that are never empty, so required() does not throw here.
    return byMethod(optmethod, ellipsoid, params, lat, lon, Column::ScaleFactor);
}

std::optional<double> computeGridConvergence(const QString& dbCoorSysFile, const QVariant& crscode,
                                             const EllipsoidParameters& ellipsoid, double lat, double lon)
{
    return PreparedScaleDispatch::forSystem(dbCoorSysFile, crscode, ellipsoid).convergence(lat, lon);
}

std::optional<double> computeLDPGridConvergence(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                const QVariant& crscode, const QVariant& datumcode, double lat,
                                                double lon)
{
    // An LDP or datum lookup that throws does so while preparing, before the point is used.
    return PreparedScaleDispatch::forLDP(dbCoorSysFile, dbLDPCoorSysFile, crscode, datumcode).convergence(lat, lon);
}

} // namespace qm
