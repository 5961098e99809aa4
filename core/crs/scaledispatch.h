#pragma once
// From a point on a catalogued projected system or a stored LDP to the
// numbers the tool dialogs show: grid (point) scale factor, grid convergence,
// elevation factor and combined factor.
//
// The dispatchers look up the system's coordinate-operation method, its
// ellipsoid and its stored parameters, bring the parameters to decimal
// degrees counted from Greenwich (angles stored in grads are converted, and
// the longitude of a system on the Paris, Ferro or any other prime meridian is
// shifted by that meridian's Greenwich longitude) and choose the formula by
// method:
//   9807        Transverse Mercator
//   9801        Lambert conformal conic, one standard parallel
//   9802, 9803  Lambert conformal conic, two standard parallels
//   9812, 9815  Hotine oblique Mercator
// Any other method, a parameter lookup that gives nothing, an oblique
// Mercator point without an image, or a Transverse Mercator point beyond its
// usable range (more than 3,900 km from the central meridian on the grid,
// whatever longitude the point is written with, as the exact projection
// places it: see computeTMPointFactors) gives no value
// (std::nullopt): the caller shows the factor as unsupported.
//
// PreparedScaleDispatch makes the lookups once (method, ellipsoid,
// parameters) and then gives the factors of any number of points from
// memory; a run over many rows (a file, a table of polygons) prepares one per
// system. The single-point functions below are that same dispatch prepared
// for one point: every call repeats its lookups, each on its own connection.
//
// Failures reach the caller as qm::Error: a code that is no integer
// (LookupError), a lookup failure of the catalogue readers, and the formula
// failures (ComputationError: poles, equal standard parallels, ...).
// Codes (crscode, id, datumcode) are integers or their decimal text.
// lat, lon in decimal degrees, the longitude counted from Greenwich whatever
// the system's prime meridian (the callers pass Greenwich degrees); heights
// in metres; convergence in radians.
//
// The elevation factor R / (R + h) on the Gaussian mean radius R = sqrt(M N)
// and the combined factor (grid times elevation factor) are those of
// J. E. Stem, State Plane Coordinate System of 1983, NOAA Manual NOS NGS 5
// (1989); the grid factors are those of core/geodesy/scalefactors.h.

#include "core/crs/catalogue.h"
#include "core/crs/units.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace qm {

// Elevation, grid and combined scale factor of one point.
struct CombinedScaleFactors {
    double esf = 0.0; // elevation scale factor
    double gsf = 0.0; // grid (point) scale factor
    double csf = 0.0; // esf * gsf
};

// One system's dispatch, looked up once. The factory functions make the
// catalogue lookups and throw as the single-point functions do (a code that
// is no integer, a system or LDP that is not found); an ellipsoid that the
// datum lookup cannot give only fails the points whose formula needs it.
// After preparation nothing touches a database or PROJ: the const members
// may be called from any thread.
class PreparedScaleDispatch {
public:
    // A catalogued projected system on the given ellipsoid.
    static PreparedScaleDispatch forSystem(const QString& dbCoorSysFile, const QVariant& crscode,
                                           const EllipsoidParameters& ellipsoid);
    // A catalogued projected system on its datum's ellipsoid.
    static PreparedScaleDispatch forSystemOnDatum(const QString& dbCoorSysFile, const QVariant& crscode,
                                                  const QVariant& datumcode);
    // A stored LDP on its datum's ellipsoid.
    static PreparedScaleDispatch forLDP(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                        const QVariant& id, const QVariant& datumcode);
    // A stored LDP from its method, its datum's ellipsoid and its
    // parameters as stored, already read (the LDP's set carries them): no
    // look-up.
    static PreparedScaleDispatch forLDPRecord(qint64 method, const EllipsoidParameters& ellipsoid,
                                              const RawProjectionParameters& params);

    // Whether the method has formulas here (else every point gives no value).
    bool hasFormula() const;
    // Whether the formula gives no value for points outside the projection's
    // usable range (Transverse Mercator): there a point without a value lies
    // where the projected coordinates themselves cannot be trusted.
    bool limitedToZone() const;
    // Grid scale factor and convergence (radians) at (lat, lon); see above.
    std::optional<double> scaleFactor(double lat, double lon) const;
    std::optional<double> convergence(double lat, double lon) const;
    // ESF, GSF and CSF; Transverse Mercator and the Lambert methods only.
    std::optional<CombinedScaleFactors> combined(double lat, double lon, double ellheight) const;

private:
    PreparedScaleDispatch() = default;
    void readLDPParams(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile, const QVariant& id);

    std::optional<qint64> m_method;
    std::optional<EllipsoidParameters> m_ellipsoid;
    std::optional<ProjectionParameters> m_params; // empty: no parameters, no value
};

// ESF, GSF and CSF of a catalogued system, the ellipsoid taken from the
// datum. Only Transverse Mercator and the Lambert methods (9807, 9801, 9802,
// 9803) give a value; every other method, oblique Mercator included, none.
std::optional<CombinedScaleFactors> computeCombinedScaleFactor(const QString& dbCoorSysFile, const QVariant& crscode,
                                                               const QVariant& datumcode, double lat, double lon,
                                                               double ellheight);

// Rg / (Rg + h) with the Gaussian mean radius Rg at the latitude. The first
// argument is accepted for the callers' sake and not used.
double computeElevationScaleFactor(const QString& dbCoorSysFile, const EllipsoidParameters& ellipsoid, double lat,
                                   double ellheight);

// Gaussian mean radius of curvature a*sqrt(1 - e^2) / (1 - e^2 sin^2 lat), in
// metres: b at the equator, a^2/b at the poles.
double computeMeanRadiusCurvature(const EllipsoidParameters& ellipsoid, double lat);

// Grid scale factor of a catalogued system on the given ellipsoid.
std::optional<double> computeGridPointScaleFactor(const QString& dbCoorSysFile, const QVariant& crscode,
                                                  const EllipsoidParameters& ellipsoid, double lat, double lon);

// Grid scale factor of a catalogued system, the ellipsoid taken from the datum.
std::optional<double> computeGridPointScaleFactorX(const QString& dbCoorSysFile, const QVariant& crscode,
                                                   const QVariant& datumcode, double lat, double lon);

// Grid scale factor of a stored LDP, the ellipsoid taken from the datum.
std::optional<double> computeLDPGridPointScaleFactor(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                     const QVariant& id, const QVariant& datumcode, double lat,
                                                     double lon);

// Grid scale factor by method from values already at hand; no lookup.
std::optional<double> computeLDPGridScaleFactor(qint64 optmethod, const EllipsoidParameters& ellipsoid,
                                                const ProjectionParameters& params, double lat, double lon);

// Grid convergence of a catalogued system on the given ellipsoid.
std::optional<double> computeGridConvergence(const QString& dbCoorSysFile, const QVariant& crscode,
                                             const EllipsoidParameters& ellipsoid, double lat, double lon);

// Grid convergence of a stored LDP; `crscode` carries the LDP record's ID.
std::optional<double> computeLDPGridConvergence(const QString& dbCoorSysFile, const QString& dbLDPCoorSysFile,
                                                const QVariant& crscode, const QVariant& datumcode, double lat,
                                                double lon);

} // namespace qm
