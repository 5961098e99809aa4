#pragma once
// The distortion of a Low Distortion Projection (LDP) at one check point, in
// two steps as the LDP creation dialog shows them:
//
// 1. The check point's heights (computeLDPCheckHeights): the point (lat, lon
//    in decimal degrees on the datum's catalogue geographic system) goes to
//    WGS 84 through that system (core/crs/systempath.h; the map page and KML file
//    take the same position from ldpCentreOnWGS84); for an orthometric
//    height H the geoid undulation N of the chosen model (core/crs/geoid.h) is
//    taken there, and the height above the datum's own ellipsoid is
//        h = H + N - s   (core/crs/ellipsoidheight.h; s = 0 on WGS 84 and 100001).
//    A typed ellipsoidal height is already h (above the datum's ellipsoid),
//    with N = 0.
//
// 2. The LDP at the point (computeLDPDistortion): the LDP is a bare
//    projection on the datum's ellipsoid (tmerc 9807, the Hotine oblique
//    Mercator 9815 from its closed form (variant B: the easting and northing
//    given are those of the projection centre), lcc 9801 with its one
//    standard parallel at the latitude of origin), so the point's easting
//    and northing are its plain projection.
//    Then
//        grid scale factor k    the method's formula (core/crs/scaledispatch.h):
//                               EPSG Guidance Note 7-2 for TM and LCC 1SP,
//                               the Hotine point scale factor for OM;
//        elevation factor       Rg / (Rg + h), Rg = sqrt(M N) of the datum's
//                               ellipsoid at the point's latitude;
//        combined factor        k * elevation factor;
//        distortion (ppm)       (combined factor - 1) * 1e6.
//    A positive distortion: grid distances are longer than ground distances
//    at height h.
//
// The parameters come in the method's order (core/crs/units.h): TM and LCC
// [lat0, lon0, k0, FE, FN], OM [latc, lonc, azimuth, skew, kc, Ec, Nc],
// angles in decimal degrees, lengths in metres.
//
// Every failure throws and no value is ever infinite or NaN: LookupError for
// a datum without geographic system or ellipsoid, InputDecimalError for an h
// derived from H beyond ±100 km (checkedDerivedHeight, naming
// input.heightName), ProjError when PROJ
// refuses the LDP definition or a point, GeoidError for a missing grid (the
// message names the file) or a point outside it, ComputationError for a
// value that is not finite or a point where the factor has no value.
//
//   const LDPCheckHeights hh = computeLDPCheckHeights(catalogue, {datum, lat, lon, ref, H, model});
//   const LDPDistortion d = computeLDPDistortion(catalogue, {datum, LDPProjectionType::TransverseMercator,
//                                                            params, lat, lon, hh.ellipsoidalHeight});

#include "core/compute/ldpdesign.h"
#include "core/stores/ldpprojection.h"
#include "core/crs/projdefs.h"
#include "core/crs/projtransform.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace qm {

struct LDPCheckPointInput {
    QVariant datumCode;
    double lat = 0.0; // on the datum, decimal degrees
    double lon = 0.0;
    LDPHeightReference reference = LDPHeightReference::Orthometric;
    double height = 0.0; // h (ellipsoidal) or H (orthometric), metres
    int geoidModel = 0;  // index of the geoid model table, for H only
    // The field of an orthometric height, as messages name it.
    QString heightName = QStringLiteral("Orthometric Height");
    QString gridFolder = projDataFolder();
    // A tool window's kept geoid; none: one is built for this call.
    GeoidCache* geoids = nullptr;
};

struct LDPCheckHeights {
    double lat84 = 0.0; // the point on WGS 84
    double lon84 = 0.0;
    double geoidHeight = 0.0;       // N above WGS 84; 0 for a typed h
    double ellipsoidalHeight = 0.0; // h above the datum's ellipsoid
};

LDPCheckHeights computeLDPCheckHeights(const QString& dbCoorSysFile, const LDPCheckPointInput& input);
// The same with the datum's facts from `datum`, resolved once for the whole
// check (input.datumCode is the code of `datum`).
LDPCheckHeights computeLDPCheckHeights(const ResolvedDatum& datum, const LDPCheckPointInput& input);

// The set of an LDP that is not stored: the definition on the datum's
// ellipsoid, its latitude and longitude those of the datum's catalogue
// geographic system, exactly as the tools build a stored LDP of that datum.
// Throws LookupError for a datum without geographic system or ellipsoid,
// LookupError for a parameter that is missing or not finite, ProjError when
// PROJ refuses the definition.
ProjectionSet ldpDefinitionSet(const QString& dbCoorSysFile, const QVariant& datumCode, LDPProjectionType type,
                               const ProjectionParameters& params);
ProjectionSet ldpDefinitionSet(const ResolvedDatum& datum, LDPProjectionType type, const ProjectionParameters& params);

struct LDPDistortionInput {
    QVariant datumCode;
    LDPProjectionType type = LDPProjectionType::TransverseMercator;
    ProjectionParameters params;
    double lat = 0.0; // on the datum, decimal degrees
    double lon = 0.0;
    double ellipsoidalHeight = 0.0; // h above the datum's ellipsoid
};

struct LDPDistortion {
    double easting = 0.0;
    double northing = 0.0;
    double gridScaleFactor = 1.0;
    double elevationFactor = 1.0;
    double combinedScaleFactor = 1.0;
    double distortion = 0.0; // ppm, from the unrounded combined factor
};

LDPDistortion computeLDPDistortion(const QString& dbCoorSysFile, const LDPDistortionInput& input);
// The same with the datum's facts from `datum` (input.datumCode is its code).
LDPDistortion computeLDPDistortion(const ResolvedDatum& datum, const LDPDistortionInput& input);

} // namespace qm
