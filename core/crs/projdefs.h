#pragma once
// PROJ objects of catalogue systems and of Low Distortion Projections, and
// the projection sets that the tools transform between.

#include "core/crs/catalogue.h"
#include "core/crs/resolveddatum.h"
#include "core/crs/units.h"
#include "core/geodesy/obliquemercator.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct PJconsts;
typedef struct PJconsts PJ;

namespace qm {

// PROJ refused a definition or an EPSG code.
class ProjError : public Error {
public:
    using Error::Error;
};

// An oblique Mercator LDP whose projection has no constants (its centre at a
// pole, or on the equator with the initial line along it). The message is
// one sentence: "The oblique Mercator LDP with its centre at latitude 0,
// longitude 100.5 and an azimuth of initial line of 90 degrees cannot be
// built: <reason>."; `values` ("an oblique Mercator with its centre at ...")
// and `reason` let a caller that names the LDP otherwise say it in one
// sentence too.
class ObliqueMercatorConstantsError : public ProjError {
public:
    ObliqueMercatorConstantsError(const QString& values, const QString& reason)
        : ProjError(QStringLiteral("The oblique Mercator LDP with %1 cannot be built: %2.").arg(values, reason)),
          m_values(QStringLiteral("an oblique Mercator with ") + values), m_reason(reason)
    {
    }
    const QString& values() const { return m_values; }
    const QString& reason() const { return m_reason; }

private:
    QString m_values;
    QString m_reason;
};

// A coordinate reference system held by PROJ. Copies share the same PJ
// object, which is destroyed with the last copy.
class ProjObject {
public:
    ProjObject() = default;

    // From a definition text in PROJ string syntax (" +type=crs" is added
    // when the text lacks "type=crs") or an identifier such as "epsg:4326".
    // Throws ProjError when PROJ refuses it.
    static ProjObject fromDefinition(const QString& definition);
    static ProjObject fromEpsg(qint64 code);

    PJ* get() const { return m_pj.get(); }
    bool isNull() const { return !m_pj; }
    // The text handed to PROJ.
    const QString& definition() const { return m_definition; }

private:
    std::shared_ptr<PJ> m_pj;
    QString m_definition;
};

// A pair of coordinates, (easting, northing) or (longitude, latitude).
struct PlanePoint2D {
    double x = 0.0; // easting or longitude
    double y = 0.0; // northing or latitude
};

// A datum's geographic system as the tools use it: (longitude, latitude) in
// decimal degrees counted from Greenwich, longitude first, whatever angular
// unit and prime meridian the system itself has. Underneath it keeps the
// catalogue's own PROJ object (an EPSG object or a fixed text), so that PROJ
// chooses the same datum operations from it as from that object; only the
// numbers are converted where they enter or leave it:
//     longitude = native longitude * u + Greenwich longitude of the meridian
//     latitude  = native latitude * u
// with u the degrees in one unit of the system's axes, both as PROJ reports
// them for the system (the unit of its coordinate-system axes, its prime
// meridian). NTF (Paris), EPSG 4807, counts in grads (u = 0.9) from Paris
// (2.5969213 grads, 2.33722917 degrees east of Greenwich); MGI (Ferro),
// EPSG 4805, in degrees from Ferro (17.6666667 degrees west). A system in
// degrees on Greenwich passes its numbers unchanged.
// Longitudes given out are brought into [-180, 180] degrees (the native
// ones into the same span of their own meridian and unit).
class GeographicObject {
public:
    GeographicObject() = default;
    // Throws ProjError when `crs` is not a geographic system whose axes have
    // an angular unit.
    explicit GeographicObject(ProjObject crs);

    // The catalogue's PROJ object, in its own units and meridian.
    const ProjObject& crs() const { return m_crs; }
    bool isNull() const { return m_crs.isNull(); }
    const QString& definition() const { return m_crs.definition(); }

    // True when the system's own numbers are Greenwich degrees already.
    bool isGreenwichDegrees() const { return m_degreesPerUnit == 1.0 && m_primeMeridian == 0.0; }
    // Degrees in one unit of the system's axes (0.9 for the grad).
    double degreesPerUnit() const { return m_degreesPerUnit; }
    // The Greenwich longitude of the system's prime meridian, degrees.
    double primeMeridian() const { return m_primeMeridian; }

    // (longitude, latitude) in Greenwich degrees to the system's own numbers
    // (in its unit, from its meridian, longitude first), and back.
    PlanePoint2D toNative(PlanePoint2D greenwich) const;
    PlanePoint2D toGreenwich(PlanePoint2D native) const;

private:
    ProjObject m_crs;
    double m_degreesPerUnit = 1.0;
    double m_primeMeridian = 0.0;
};

// [projected code or none, geographic code of the datum].
struct CrsCodePair {
    std::optional<qint64> projected;
    qint64 geographic = 0;
};

// The projected object (none for a geographic choice), the geographic
// object (Greenwich degrees, see GeographicObject) and the ellipsoid (none
// unless filled by the caller or the scaled datum).
// The stored record of an LDP as its set was built from it: the method and
// the parameters as stored (with their unit records), for what is computed
// after the set (the scale-factor dispatch), so that it is not read again.
struct LDPRecordFacts {
    qint64 method = 0;
    RawProjectionParameters parameters;
};

// The largest distance, in metres on the grid, between a grid point and the
// grid point its geographic result converts back to (every grid the tools
// convert to latitude and longitude: core/crs/projtransform.h, and the
// oblique Mercator's closed form below).
inline constexpr double GRID_ROUND_TRIP_TOLERANCE_M = 0.001;

// The grid of an oblique Mercator LDP computed from the projection's closed
// form (core/geodesy/obliquemercator.h) with the false origin of its
// definition (see createLDPGrid).
class ObliqueMercatorGrid {
public:
    ObliqueMercatorGrid(HotineProjection projection, PlanePoint2D falseOrigin)
        : m_projection(projection), m_falseOrigin(falseOrigin)
    {
    }
    // (easting, northing) of (longitude, latitude), and back; none for a
    // point without an image, and none for a grid point whose position does
    // not project back to it within GRID_ROUND_TRIP_TOLERANCE_M. Both ways
    // hold the same points: a position is placed only where its grid point
    // converts back, so that one point gets one answer in every tool. The
    // closed form is exact both ways; the round trip fails only where the
    // grid moves by millimetres for the last digit of a latitude or
    // longitude (k of millions, within metres of the poles of the centre
    // line, some 10,000 km from the centre): such points lie beyond the
    // range of the projection.
    std::optional<PlanePoint2D> toGrid(PlanePoint2D lonlat) const;
    std::optional<PlanePoint2D> toLonLat(PlanePoint2D grid) const;

private:
    // The closed form alone, and its inverse with the round trip.
    std::optional<PlanePoint2D> forward(PlanePoint2D lonlat) const;
    std::optional<PlanePoint2D> inverse(PlanePoint2D grid) const;

    HotineProjection m_projection;
    PlanePoint2D m_falseOrigin;
};

struct ProjectionSet {
    // The grid's PROJ object; none for an oblique Mercator LDP, whose grid
    // is `closedForm`.
    std::optional<ProjObject> projected;
    // An oblique Mercator LDP (with `bareProjection`): its grid from the
    // projection's closed form, both ways; PROJ serves the datum step only.
    std::shared_ptr<const ObliqueMercatorGrid> closedForm;
    GeographicObject geographic;
    std::optional<EllipsoidParameters> ellipsoid;
    // True when `projected` is a projection on an ellipsoid alone, without a
    // datum of its own (an LDP, a project of the scaled datum): its inverse
    // gives the latitude and longitude of `geographic` unchanged, and every
    // datum operation starts from `geographic` (see core/crs/systempath.h).
    bool bareProjection = false;
    // The set of a stored LDP: its record.
    std::optional<LDPRecordFacts> ldpRecord;
};

// The set of an LDP: [LDP object, geographic object], and the datum's
// ellipsoid on which the LDP object is defined.
struct LDPProjectionSet {
    ProjObject ldp; // null for an oblique Mercator (closedForm)
    std::shared_ptr<const ObliqueMercatorGrid> closedForm; // see ProjectionSet
    GeographicObject geographic;
    EllipsoidParameters ellipsoid;
    LDPRecordFacts record;
};

// The built-in definition text of one of the nineteen fixed codes.
std::optional<QString> fixedProjDefinition(qint64 code);

// The PROJ object of a code: the fixed text for the nineteen fixed codes,
// "epsg:<code>" for every other. None for an absent code (null, 0 or
// empty). A code that is not an integer throws LookupError.
std::optional<ProjObject> createProj4(const QVariant& code);

// The set of a code pair. For the height-scaled WGS 84 datum (100001) the
// geographic object and the ellipsoid are those of WGS 84 raised to the
// project's plane height.
std::optional<ProjectionSet> createProj4s(const std::optional<CrsCodePair>& code);
ProjectionSet createProj4s(const CrsCodePair& code);

// The pair of the datum and system chosen in a tool's combos (sys_code null,
// 0 or empty for the geographic group). Throws LookupError when the datum
// has no geographic system or after a database error.
CrsCodePair createPCSAndGCSFromCodes(const QString& dbCoorSysFile, const QVariant& datum_code,
                                     const QVariant& sys_code);
// The same from a datum already resolved (its first geographic system).
CrsCodePair createPCSAndGCSFromCodes(const ResolvedDatum& datum, const QVariant& sys_code);

// Pair, set and the datum's ellipsoid (a scaled ellipsoid stays).
ProjectionSet createCoordRefSysCode(const QString& dbCoorSysFile, const QVariant& datumcode,
                                    const QVariant& syscode);
// The same from the pair the caller has already looked up for the datum
// (createPCSAndGCSFromCodes): the catalogue is asked only for the datum's
// ellipsoid, and only where the pair's set has none of its own.
ProjectionSet createCoordRefSysCode(const QString& dbCoorSysFile, const QVariant& datumcode,
                                    const CrsCodePair& pair);
// The same with the datum's ellipsoid from the resolved datum.
ProjectionSet createCoordRefSysCode(const ResolvedDatum& datum, const CrsCodePair& pair);

// The PROJ definition text of a Transverse Mercator (9807) or one-parallel
// Lambert conic (9801) LDP: latitudes and longitudes with 15 decimals,
// false origins with 5, the scale factor (k_0) in the shortest text that
// reads back as the same double. An oblique Mercator LDP has no PROJ
// definition: the tools project it from its closed form (createLDPGrid).
// Throws LookupError for another method, a wrong number of parameters or a
// value that is not a number. A 9801
// cone whose latitude of origin lies within LDP_LCC_MIN_ORIGIN_LATITUDE of the
// equator throws LookupError in words that name that field and what to
// choose instead: PROJ's northings there are millimetres to metres off.
inline constexpr double LDP_LCC_MIN_ORIGIN_LATITUDE = 0.001; // degrees
QString ldpProjDefinition(int optmethod, const EllipsoidParameters& eparams, const ProjectionParameters& pparams);

// The grid position of an oblique Mercator LDP's projection centre in PROJ's
// variant A on `ellipsoid` without false origin (x_0 = y_0 = 0), angles in
// degrees: u at the centre from the projection's closed form
// (HotineProjection::centre). PROJ's own image of the centre is taken where
// it lies within 1 um of it (every azimuth but those near due east and
// west), so that the LDPs stored before keep their false origin to the
// last digit (a variant B LDP's false origin is its centre's easting and
// northing less this position). Throws LookupError for a parameter that is
// not finite, ProjError when the projection has no constants (see
// createLDPGrid); PROJ refusing the centre throws nothing (the closed
// form's centre is taken).
PlanePoint2D hotineCentre(const EllipsoidParameters& ellipsoid, double latc, double lonc, double azimuth, double skew,
                          double k);

// The grid of an LDP. A Transverse Mercator or Lambert conic: its PROJ
// object (ldpProjDefinition). An oblique Mercator (9812, 9815): the
// projection's closed form with the false origin of its definition
// (closedForm), which projects every point both ways, and no PROJ object.
// Throws as ldpProjDefinition; an oblique Mercator without constants (its
// centre at a pole, or on the equator with the initial line along it) is
// refused (ProjError) in words that name its centre and azimuth.
struct LDPGrid {
    ProjObject definition;
    std::shared_ptr<const ObliqueMercatorGrid> closedForm;
};
LDPGrid createLDPGrid(int optmethod, const EllipsoidParameters& eparams, const ProjectionParameters& pparams);

// The set of a stored LDP on the datum chosen in the dialog.
LDPProjectionSet createProj4sLDPs(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                  const QVariant& datumcode, const QVariant& projid);
// The same with the datum's current geographic system and ellipsoid from the
// resolved datum.
LDPProjectionSet createProj4sLDPs(const ResolvedDatum& datum, const QString& dbLDPUserFile, const QVariant& projid);

} // namespace qm
