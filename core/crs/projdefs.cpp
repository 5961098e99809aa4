#include "core/crs/projdefs.h"

#include "core/base/constants.h"
#include "core/base/numbers.h"

#include <QHash>
#include <cmath>
#include <vector>
#include <proj.h>

namespace qm {

// ---------------------------------------------------------------------------
// ProjObject

namespace {

QString lastProjError()
{
    const int err = proj_context_errno(PJ_DEFAULT_CTX);
    const char* text = proj_context_errno_string(PJ_DEFAULT_CTX, err);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown PROJ error");
}

} // namespace

ProjObject ProjObject::fromDefinition(const QString& definition)
{
    QString text = definition;
    // PROJ reads a "+proj=" string as an operation unless it is marked as a
    // coordinate reference system.
    if (!text.contains(QStringLiteral("type=crs")) && !text.startsWith(QStringLiteral("epsg:"), Qt::CaseInsensitive))
        text += QStringLiteral(" +type=crs");
    const QByteArray bytes = text.toUtf8();
    PJ* pj = proj_create(PJ_DEFAULT_CTX, bytes.constData());
    if (!pj)
        throw ProjError(QStringLiteral("PROJ cannot create '%1': %2").arg(text, lastProjError()));
    ProjObject object;
    object.m_pj = std::shared_ptr<PJ>(pj, [](PJ* p) { proj_destroy(p); });
    object.m_definition = text;
    return object;
}

ProjObject ProjObject::fromEpsg(qint64 code)
{
    return fromDefinition(QStringLiteral("epsg:%1").arg(code));
}

// ---------------------------------------------------------------------------
// GeographicObject

namespace {

using OwnedPJ = std::unique_ptr<PJ, decltype(&proj_destroy)>;

OwnedPJ owned(PJ* pj)
{
    return OwnedPJ(pj, &proj_destroy);
}

constexpr double DEGREES_PER_RADIAN = 180.0 / M_PI;

// A factor that differs from 1 only by the rounding of PROJ's radian
// constants is 1: a system in degrees must pass its numbers unchanged.
double snappedDegrees(double degrees, double unit)
{
    return std::abs(degrees - unit) <= 1e-12 * std::abs(unit) ? unit : degrees;
}

// `value` brought into [-half, half] by whole turns of 2 * half.
double wrapped(double value, double half)
{
    if (value >= -half && value <= half)
        return value;
    double r = std::remainder(value, 2.0 * half);
    if (r == -half && value > 0.0)
        r = half;
    return r;
}

} // namespace

GeographicObject::GeographicObject(ProjObject crs)
    : m_crs(std::move(crs))
{
    if (m_crs.isNull())
        throw ProjError(QStringLiteral("No geographic system."));
    PJ* base = m_crs.get();
    // A fixed text with +towgs84 is a bound system: its angles are those of
    // the system under it.
    OwnedPJ unbound = owned(proj_get_type(base) == PJ_TYPE_BOUND_CRS ? proj_get_source_crs(PJ_DEFAULT_CTX, base)
                                                                      : nullptr);
    if (unbound)
        base = unbound.get();
    const OwnedPJ cs = owned(proj_crs_get_coordinate_system(PJ_DEFAULT_CTX, base));
    double radiansPerUnit = 0.0;
    if (!cs
        || !proj_cs_get_axis_info(PJ_DEFAULT_CTX, cs.get(), 0, nullptr, nullptr, nullptr, &radiansPerUnit, nullptr,
                                  nullptr, nullptr)
        || !std::isfinite(radiansPerUnit) || !(radiansPerUnit > 0.0))
        throw ProjError(QStringLiteral("PROJ gives no angular unit for the axes of '%1'.").arg(m_crs.definition()));
    m_degreesPerUnit = snappedDegrees(radiansPerUnit * DEGREES_PER_RADIAN, 1.0);

    const OwnedPJ pm = owned(proj_get_prime_meridian(PJ_DEFAULT_CTX, base));
    double longitude = 0.0;
    double radiansPerPmUnit = 0.0;
    if (!pm
        || !proj_prime_meridian_get_parameters(PJ_DEFAULT_CTX, pm.get(), &longitude, &radiansPerPmUnit, nullptr)
        || !std::isfinite(longitude) || !std::isfinite(radiansPerPmUnit))
        throw ProjError(QStringLiteral("PROJ gives no prime meridian for '%1'.").arg(m_crs.definition()));
    m_primeMeridian = longitude == 0.0 ? 0.0 : longitude * radiansPerPmUnit * DEGREES_PER_RADIAN;
}

PlanePoint2D GeographicObject::toNative(PlanePoint2D greenwich) const
{
    if (isGreenwichDegrees())
        return greenwich;
    const double lon = wrapped(greenwich.x - m_primeMeridian, 180.0);
    return {lon / m_degreesPerUnit, greenwich.y / m_degreesPerUnit};
}

PlanePoint2D GeographicObject::toGreenwich(PlanePoint2D native) const
{
    if (isGreenwichDegrees())
        return native;
    return {wrapped(native.x * m_degreesPerUnit + m_primeMeridian, 180.0), native.y * m_degreesPerUnit};
}

// ---------------------------------------------------------------------------
// Fixed definitions

namespace {

const QHash<qint64, QString>& fixedDefinitions()
{
    static const QHash<qint64, QString> table{
        {24047, QStringLiteral("+proj=utm +zone=47 +a=6377276.345 +b=6356075.41314024 "
                               "+towgs84=204.4789,837.8940,294.7765,0,0,0,0 +units=m +no_defs type=crs")},
        {24048, QStringLiteral("+proj=utm +zone=48 +a=6377276.345 +b=6356075.41314024 "
                               "+towgs84=204.4789,837.8940,294.7765,0,0,0,0 +units=m +no_defs type=crs")},
        {101046, QStringLiteral("+proj=utm +zone=46 +a=6378137.0 +b=6356752.3142 +towgs84=1.7,-8.0,-7.7,0,0,0,0 "
                                "+units=m +no_defs type=crs")},
        {101047, QStringLiteral("+proj=utm +zone=47 +a=6378137.0 +b=6356752.3142 +towgs84=1.7,-8.0,-7.7,0,0,0,0 "
                                "+units=m +no_defs type=crs")},
        {100047, QStringLiteral("+proj=utm +zone=47 +ellps=krass +towgs84=46.012,-127.108,-38.131,0,0,0,0 +units=m "
                                "+no_defs type=crs")},
        {100048, QStringLiteral("+proj=utm +zone=48 +ellps=krass +towgs84=46.012,-127.108,-38.131,0,0,0,0 +units=m "
                                "+no_defs type=crs")},
        {3405, QStringLiteral("+proj=utm +zone=48 +ellps=WGS84 "
                              "+towgs84=-191.90441429,-39.30318279,-111.45032835,-0.00928836,0.01975479,-0.00427372,"
                              "0.252906278 +units=m +no_defs type=crs")},
        {3406, QStringLiteral("+proj=utm +zone=49 +ellps=WGS84 "
                              "+towgs84=-191.90441429,-39.30318279,-111.45032835,-0.00928836,0.01975479,-0.00427372,"
                              "0.252906278 +units=m +no_defs type=crs")},
        {102046, QStringLiteral("+proj=utm +zone=46 +a=6377276.3449999997 +b=6356075.41314023 "
                                "+towgs84=246.632,784.833,276.923,0,0,0,0 +units=m +no_defs type=crs")},
        {102047, QStringLiteral("+proj=utm +zone=47 +a=6377276.3449999997 +b=6356075.41314023 "
                                "+towgs84=246.632,784.833,276.923,0,0,0,0 +units=m +no_defs type=crs")},
        {100100, QStringLiteral("+proj=tmerc +lat_0=0.0 +lon_0=100.7 +k_0=1.0 +x_0=500000 +y_0=0 +a=6378137.0 "
                                "+b=6356752.3142 +towgs84=0.0,0.0,0.0,0,0,0,0 +units=m +no_defs type=crs")},
        {100101, QStringLiteral("+proj=tmerc +lat_0=0.0 +lon_0=101.35 +k_0=1.0 +x_0=500000 +y_0=0 +a=6378137.0 "
                                "+b=6356752.3142 +towgs84=0.0,0.0,0.0,0,0,0,0 +units=m +no_defs type=crs")},
        {100102, QStringLiteral("+proj=tmerc +lat_0=0.0 +lon_0=101.8 +k_0=1.0 +x_0=500000 +y_0=0 +a=6378332.0 "
                                "+b=6356946.66045 +towgs84=0.0,0.0,0.0,0,0,0,0 +units=m +no_defs type=crs")},
        {100103, QStringLiteral("+proj=tmerc +lat_0=0.0 +lon_0=102.25 +k_0=1.0 +x_0=500000 +y_0=0 +a=6378297.0 "
                                "+b=6356911.77779 +towgs84=0.0,0.0,0.0,0,0,0,0 +units=m +no_defs type=crs")},
        {4678, QStringLiteral("+proj=longlat +ellps=krass +towgs84=46.012,-127.108,-38.131,0,0,0,0 +no_defs type=crs")},
        {4240, QStringLiteral("+proj=longlat +a=6377276.345 +b=6356075.41314024 "
                              "+towgs84=204.4789,837.8940,294.7765,0,0,0,0 +no_defs type=crs")},
        {4756, QStringLiteral("+proj=longlat +ellps=WGS84 "
                              "+towgs84=-191.90441429,-39.30318279,-111.45032835,-0.00928836,0.01975479,-0.00427372,"
                              "0.252906278 +no_defs type=crs")},
        {100000, QStringLiteral("+proj=longlat +a=6377276.3449999997 +b=6356075.41314023 "
                                "+towgs84=246.632,784.833,276.923,0,0,0,0 +no_defs type=crs")},
        {100001, QStringLiteral("+proj=longlat +ellps=WGS84 +towgs84=0.0,0.0,0.0,0,0,0,0 +no_defs type=crs")},
    };
    return table;
}

// An absent code: null, 0 or the empty text.
bool isAbsentCode(const QVariant& code)
{
    if (code.isNull() || !code.isValid())
        return true;
    if (code.typeId() == QMetaType::QString)
        return code.toString().trimmed().isEmpty() || code.toString().trimmed() == QStringLiteral("0");
    if (isStoredNumber(code))
        return code.toDouble() == 0.0;
    return false;
}

std::optional<double> scaledHeight(qint64 projectedCode)
{
    const auto& codes = LDP_SCALED_WGS84.Project_Code;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == projectedCode)
            return LDP_SCALED_WGS84.Height_Plane[i];
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> fixedProjDefinition(qint64 code)
{
    const auto& table = fixedDefinitions();
    const auto it = table.constFind(code);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<ProjObject> createProj4(const QVariant& code)
{
    if (isAbsentCode(code))
        return std::nullopt;
    // Only an integer ever reaches a definition text.
    const qint64 n = detail::storedToInteger(code);
    if (n == 0)
        return std::nullopt;
    if (const auto text = fixedProjDefinition(n))
        return ProjObject::fromDefinition(*text);
    return ProjObject::fromEpsg(n);
}

ProjectionSet createProj4s(const CrsCodePair& code)
{
    ProjectionSet set;
    if (code.projected)
        set.projected = createProj4(QVariant(static_cast<qlonglong>(*code.projected)));
    const auto geographic = createProj4(QVariant(static_cast<qlonglong>(code.geographic)));
    if (!geographic)
        throw LookupError(QStringLiteral("No geographic system"));
    set.geographic = GeographicObject(*geographic);

    if (code.geographic == LDP_SCALED_WGS84.Datum_Name) {
        // The geographic group of the scaled datum has no project and so no
        // height: it keeps the fixed WGS 84 text, and the caller supplies the
        // datum's ellipsoid.
        const std::optional<double> h = code.projected ? scaledHeight(*code.projected) : std::nullopt;
        if (h) {
            const double a = 6378137.0 + *h;
            const double b = 6356752.3142 + *h;
            const double f = (a - b) / a;
            set.ellipsoid = calcEllipsoidParameters(a, b, f);
            set.geographic = GeographicObject(ProjObject::fromDefinition(
                QStringLiteral("+proj=longlat +a=%1 +b=%2 +towgs84=0.0,0.0,0.0,0,0,0,0 +no_defs")
                    .arg(formatShortest(a), formatShortest(b))));
        }
    }
    return set;
}

std::optional<ProjectionSet> createProj4s(const std::optional<CrsCodePair>& code)
{
    if (!code)
        return std::nullopt;
    return createProj4s(*code);
}

CrsCodePair createPCSAndGCSFromCodes(const QString& dbCoorSysFile, const QVariant& datum_code, const QVariant& sys_code)
{
    return createPCSAndGCSFromCodes(ResolvedDatum(dbCoorSysFile, datum_code), sys_code);
}

CrsCodePair createPCSAndGCSFromCodes(const ResolvedDatum& datum, const QVariant& sys_code)
{
    CrsCodePair pair;
    pair.geographic = datum.firstGeographic();
    if (!isAbsentCode(sys_code))
        pair.projected = detail::storedToInteger(sys_code);
    return pair;
}

ProjectionSet createCoordRefSysCode(const QString& dbCoorSysFile, const QVariant& datumcode, const QVariant& syscode)
{
    const ResolvedDatum datum(dbCoorSysFile, datumcode);
    return createCoordRefSysCode(datum, createPCSAndGCSFromCodes(datum, syscode));
}

ProjectionSet createCoordRefSysCode(const QString& dbCoorSysFile, const QVariant& datumcode, const CrsCodePair& pair)
{
    return createCoordRefSysCode(ResolvedDatum(dbCoorSysFile, datumcode), pair);
}

ProjectionSet createCoordRefSysCode(const ResolvedDatum& datum, const CrsCodePair& pair)
{
    ProjectionSet set = createProj4s(pair);
    if (!set.ellipsoid) {
        const auto ellipsoid = datum.ellipsoid();
        if (!ellipsoid)
            throw LookupError(QStringLiteral("No ellipsoid for datum %1").arg(storedText(datum.code())));
        set.ellipsoid = ellipsoid;
    }
    return set;
}

namespace {

// The ellipsoid and units of an LDP definition.
QString ellipsoidText(const EllipsoidParameters& eparams)
{
    if (!std::isfinite(eparams.a) || !std::isfinite(eparams.b))
        throw LookupError(QStringLiteral("Ellipsoid axes are not finite numbers"));
    return QStringLiteral("+a=%1 +b=%2 +units=m +no_defs").arg(formatFixed(eparams.a, 6), formatFixed(eparams.b, 6));
}

// PROJ's image of the centre is kept as the centre where it lies this close
// to the closed form's (see centreOf).
constexpr double CENTRE_AGREEMENT = 1e-6;

// PROJ's log level held at "none" for the life of the guard and put back
// as it was however the guarded code ends, an exception included.
class QuietProjLog {
public:
    QuietProjLog() : m_level(proj_log_level(PJ_DEFAULT_CTX, PJ_LOG_NONE)) {}
    ~QuietProjLog() { proj_log_level(PJ_DEFAULT_CTX, m_level); }
    QuietProjLog(const QuietProjLog&) = delete;
    QuietProjLog& operator=(const QuietProjLog&) = delete;

private:
    PJ_LOG_LEVEL m_level;
};

// PROJ's projection of (longitude, latitude) on the ellipsoid of the
// definition to its grid, through PROJ's systems as the tools did before
// the closed form: only for the centre of a variant B definition.
class ProjForward {
public:
    ProjForward(const QString& projection, const QString& ellipsoid)
        : m_lonlat(ProjObject::fromDefinition(QStringLiteral("+proj=longlat ") + ellipsoid)),
          m_grid(ProjObject::fromDefinition(projection + ellipsoid)),
          m_op(owned(nullptr))
    {
        const OwnedPJ op =
            owned(proj_create_crs_to_crs_from_pj(PJ_DEFAULT_CTX, m_lonlat.get(), m_grid.get(), nullptr, nullptr));
        m_op = owned(op ? proj_normalize_for_visualization(PJ_DEFAULT_CTX, op.get()) : nullptr);
        if (!m_op)
            throw ProjError(QStringLiteral("PROJ cannot project to '%1': %2").arg(m_grid.definition(), lastProjError()));
    }

    std::optional<PlanePoint2D> at(double lon, double lat) const
    {
        proj_errno_reset(m_op.get());
        const PJ_COORD c = proj_trans(m_op.get(), PJ_FWD, proj_coord(lon, lat, 0.0, 0.0));
        if (proj_errno(m_op.get()) != 0 || !std::isfinite(c.xy.x) || !std::isfinite(c.xy.y) || c.xy.x == HUGE_VAL)
            return std::nullopt;
        return PlanePoint2D{c.xy.x, c.xy.y};
    }

private:
    ProjObject m_lonlat;
    ProjObject m_grid;
    OwnedPJ m_op;
};

// The projection and the centre, azimuth, skew and scale factor of an
// oblique Mercator LDP: angles with 15 decimals, the scale factor in the
// shortest text that reads back as the same double.
QString hotineText(const HotineDefinition& d)
{
    for (double v : {d.latc, d.lonc, d.azimuth, d.skew, d.k}) {
        if (!std::isfinite(v))
            throw LookupError(QStringLiteral("An oblique Mercator parameter is not a finite number"));
    }
    return QStringLiteral("+proj=omerc +lat_0=%1 +lonc=%2 +alpha=%3 +gamma=%4 +k=%5 ")
        .arg(formatFixed(d.latc, 15), formatFixed(d.lonc, 15), formatFixed(d.azimuth, 15), formatFixed(d.skew, 15),
             shortestFloatText(d.k));
}

// The closed form of an oblique Mercator LDP on the ellipsoid as its
// definition writes it (axes to 6 decimals), so that its points are those
// of the definitions built before. It has no constants only with its centre
// at a pole, or on the equator with the initial line along it: refused in
// words that name the LDP and the value.
HotineProjection hotineProjection(const EllipsoidParameters& ellipsoid, const HotineDefinition& d)
{
    hotineText(d); // every parameter finite
    if (!std::isfinite(ellipsoid.a) || !std::isfinite(ellipsoid.b))
        throw LookupError(QStringLiteral("Ellipsoid axes are not finite numbers"));
    const double a = formatFixed(ellipsoid.a, 6).toDouble();
    const double f = (a - formatFixed(ellipsoid.b, 6).toDouble()) / a;
    const double values[5] = {a, a * (1.0 - f), f, std::sqrt(f * (2.0 - f)), 0.0};
    try {
        return HotineProjection(values, d);
    } catch (const ComputationError& e) {
        const QString values = QStringLiteral("its centre at latitude %1, longitude %2 and an azimuth of initial "
                                              "line of %3 degrees")
                                   .arg(shortestText(d.latc + 0.0), shortestText(d.lonc + 0.0),
                                        shortestText(d.azimuth + 0.0)); // no negative zero
        QString reason = e.message();
        reason[0] = reason[0].toLower();
        throw ObliqueMercatorConstantsError(values, reason);
    }
}

// The centre of an oblique Mercator LDP without false origin: the closed
// form's, or PROJ's image of it where that lies within CENTRE_AGREEMENT.
// Why PROJ's image is kept: a variant B (9815) LDP is placed by the false
// origin that puts its centre at the easting and northing stored for it,
// and the LDPs stored before the closed form got theirs from PROJ's image
// of the centre. The two agree to nanometres at every azimuth but near due
// east and west, where PROJ's image is off (by 0.13 m at 90 degrees); taking
// PROJ's where they agree keeps the false origin of those LDPs, and so
// every grid coordinate computed with them before, to the last digit. It
// costs one PROJ object per LDP set-up, none per point.
PlanePoint2D centreOf(const HotineProjection& closed, const EllipsoidParameters& ellipsoid, const HotineDefinition& d)
{
    const HotineXY exact = closed.centre();
    std::optional<PlanePoint2D> proj;
    {
        // PROJ cannot set up some (an initial line due east or west near
        // the equator): the closed form's centre, and no line of PROJ's on
        // the terminal.
        const QuietProjLog quiet;
        try {
            proj = ProjForward(hotineText(d) + QStringLiteral("+x_0=0 +y_0=0 +no_uoff "), ellipsoidText(ellipsoid))
                       .at(d.lonc, d.latc);
        } catch (const ProjError&) {
        }
    }
    if (proj && std::hypot(proj->x - exact.x, proj->y - exact.y) <= CENTRE_AGREEMENT)
        return *proj;
    return {exact.x, exact.y};
}

HotineDefinition hotineOf(int optmethod, const QList<double>& v)
{
    const qsizetype c = optmethod == 9812 ? 2 : 0;
    return HotineDefinition{v[c], v[c + 1], v[c + 2], v[c + 3], v[c + 4]};
}

// The parameters of an oblique Mercator LDP as numbers, seven of them.
QList<double> hotineParameters(int optmethod, const ProjectionParameters& pparams)
{
    if (pparams.size() != 7)
        throw LookupError(QStringLiteral("Method %1 takes 7 parameters, not %2").arg(optmethod).arg(pparams.size()));
    return pparams.numbers();
}

// The false origin of an oblique Mercator LDP: variant A (9812) its own, to
// 5 decimals; variant B (9815) the one that puts the centre at Ec, Nc (PROJ's
// own variant B misplaces the centre for an initial line near east or west:
// by 0.13 m at 90 degrees, 84 um at 89.9999, 19,978 km at -90).
PlanePoint2D hotineFalseOrigin(int optmethod, const QList<double>& v, const HotineProjection& closed,
                               const EllipsoidParameters& ellipsoid)
{
    if (optmethod == 9812)
        return {formatFixed(v[0], 5).toDouble(), formatFixed(v[1], 5).toDouble()};
    const PlanePoint2D centre = centreOf(closed, ellipsoid, hotineOf(optmethod, v));
    return {v[5] - centre.x, v[6] - centre.y};
}

// A one-parallel Lambert cone whose parallel lies on or next to the equator
// is a Mercator projection in the limit: PROJ's lcc then takes the northing
// as the difference of two cone radii of about a / sin(lat0), and loses it
// (measured against ConicProj: 0.05 mm at 0.001 degrees, 0.5 to 1.1 mm at
// 0.0001, 6 cm at 0.000001, metres at 1e-8; refused outright at 0).
void requireConeOffTheEquator(double lat0)
{
    if (std::abs(lat0) >= LDP_LCC_MIN_ORIGIN_LATITUDE)
        return;
    QString value = formatFixed(std::abs(lat0), 15);
    while (value.endsWith(QLatin1Char('0')))
        value.chop(1);
    if (value.endsWith(QLatin1Char('.')))
        value.chop(1);
    if (lat0 < 0.0 && value != QLatin1String("0"))
        value.prepend(QLatin1Char('-'));
    throw LookupError(QStringLiteral("The standard parallel (latitude of origin) %1 of the Lambert conic LDP lies "
                                     "within %2 degrees of the equator. A Lambert conic this close to the equator "
                                     "is a Mercator projection, whose northings PROJ's Lambert conic cannot give to "
                                     "the millimetre. Choose a Transverse Mercator LDP, or move the standard "
                                     "parallel at least %2 degrees north or south of the equator.")
                          .arg(value, shortestText(LDP_LCC_MIN_ORIGIN_LATITUDE)));
}

} // namespace

std::optional<PlanePoint2D> ObliqueMercatorGrid::forward(PlanePoint2D lonlat) const
{
    const auto xy = m_projection.forward(lonlat.y, lonlat.x);
    if (!xy)
        return std::nullopt;
    return PlanePoint2D{xy->x + m_falseOrigin.x, xy->y + m_falseOrigin.y};
}

std::optional<PlanePoint2D> ObliqueMercatorGrid::inverse(PlanePoint2D grid) const
{
    const auto ll = m_projection.inverse(grid.x - m_falseOrigin.x, grid.y - m_falseOrigin.y);
    if (!ll)
        return std::nullopt;
    // The grid point the position projects back to must be this one.
    const auto back = forward({ll->lon, ll->lat});
    if (!back || !(std::hypot(back->x - grid.x, back->y - grid.y) <= GRID_ROUND_TRIP_TOLERANCE_M))
        return std::nullopt;
    return PlanePoint2D{ll->lon, ll->lat};
}

std::optional<PlanePoint2D> ObliqueMercatorGrid::toGrid(PlanePoint2D lonlat) const
{
    const auto grid = forward(lonlat);
    if (!grid || !inverse(*grid))
        return std::nullopt;
    return grid;
}

std::optional<PlanePoint2D> ObliqueMercatorGrid::toLonLat(PlanePoint2D grid) const
{
    return inverse(grid);
}

PlanePoint2D hotineCentre(const EllipsoidParameters& ellipsoid, double latc, double lonc, double azimuth, double skew,
                          double k)
{
    const HotineDefinition d{latc, lonc, azimuth, skew, k};
    return centreOf(hotineProjection(ellipsoid, d), ellipsoid, d);
}

QString ldpProjDefinition(int optmethod, const EllipsoidParameters& eparams, const ProjectionParameters& pparams)
{
    const auto need = [&](qsizetype count) {
        if (pparams.size() != count)
            throw LookupError(QStringLiteral("Method %1 takes %2 parameters, not %3").arg(optmethod).arg(count).arg(pparams.size()));
    };
    // Every value must be a number: a stored text never reaches the text.
    const auto num = [&](qsizetype i, int decimals) { return formatFixed(pparams.number(i), decimals); };
    // The scale factor in the shortest text that reads back as the same
    // double, so that coordinates come from the very k0 the factors use.
    const auto scale = [&](qsizetype i) {
        const double k = pparams.number(i);
        if (!std::isfinite(k))
            throw LookupError(QStringLiteral("The scale factor of the LDP is not a finite number"));
        return shortestFloatText(k);
    };

    QString projection;
    QString parameters;
    switch (optmethod) {
    case 9807:
        need(5);
        projection = QStringLiteral("+proj=tmerc ");
        parameters = QStringLiteral("+lat_0=%1 +lon_0=%2 +k_0=%3 +x_0=%4 +y_0=%5 ")
                         .arg(num(0, 15), num(1, 15), scale(2), num(3, 5), num(4, 5));
        break;
    case 9801:
        need(5);
        requireConeOffTheEquator(pparams.number(0));
        projection = QStringLiteral("+proj=lcc ");
        // One standard parallel: it is the latitude of origin.
        parameters = QStringLiteral("+lat_0=%1 +lat_1=%2 +lon_0=%3 +k_0=%4 +x_0=%5 +y_0=%6 ")
                         .arg(num(0, 15), num(0, 15), num(1, 15), scale(2), num(3, 5), num(4, 5));
        break;
    default:
        throw LookupError(QStringLiteral("No LDP definition for method %1").arg(optmethod));
    }
    return projection + parameters + ellipsoidText(eparams);
}

LDPGrid createLDPGrid(int optmethod, const EllipsoidParameters& eparams, const ProjectionParameters& pparams)
{
    if (optmethod != 9812 && optmethod != 9815)
        return LDPGrid{ProjObject::fromDefinition(ldpProjDefinition(optmethod, eparams, pparams)), nullptr};
    const QList<double> v = hotineParameters(optmethod, pparams);
    const HotineProjection closed = hotineProjection(eparams, hotineOf(optmethod, v));
    return LDPGrid{ProjObject(), std::make_shared<const ObliqueMercatorGrid>(
                                     closed, hotineFalseOrigin(optmethod, v, closed, eparams))};
}

LDPProjectionSet createProj4sLDPs(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const QVariant& datumcode,
                                  const QVariant& projid)
{
    return createProj4sLDPs(ResolvedDatum(dbCoorSysFile, datumcode), dbLDPUserFile, projid);
}

LDPProjectionSet createProj4sLDPs(const ResolvedDatum& datum, const QString& dbLDPUserFile, const QVariant& projid)
{
    const QVariant& datumcode = datum.code();
    const auto geographicCode = datum.currentGeographic();
    const auto eparams = datum.ellipsoid();
    const std::optional<RawProjectionParameters> raw = queryLDPParams(datum.catalogue(), dbLDPUserFile, projid);
    const ProjectionParameters pparams = correctUOM2Target(raw);
    const auto method = queryLDPCoordOptMethod(dbLDPUserFile, projid);
    if (!geographicCode)
        throw LookupError(QStringLiteral("No geographic system for datum %1").arg(storedText(datumcode)));
    if (!eparams)
        throw LookupError(QStringLiteral("No ellipsoid for datum %1").arg(storedText(datumcode)));
    if (!method)
        throw LookupError(QStringLiteral("No method for LDP %1").arg(storedText(projid)));
    const auto geographic = createProj4(QVariant(static_cast<qlonglong>(*geographicCode)));
    if (!geographic)
        throw LookupError(QStringLiteral("No geographic system for datum %1").arg(storedText(datumcode)));
    const LDPGrid grid = createLDPGrid(static_cast<int>(*method), *eparams, pparams);
    return LDPProjectionSet{grid.definition, grid.closedForm, GeographicObject(*geographic), *eparams,
                            LDPRecordFacts{*method, *raw}};
}

} // namespace qm
