#pragma once
// The first design value of a Low Distortion Projection: the axis scale
// factor K0 = 1 + h0/RG that brings the projection surface up to the
// project's representative height.
//
// h0  the project height above the datum's own ellipsoid (metres): the typed
//     ellipsoidal height, or h0 = H0 + N0 - s from the typed average
//     orthometric height H0, the geoid undulation N0 above WGS 84 at the
//     centre (core/geoid, the model's grid at the centre on WGS 84) and the
//     height s of the datum's ellipsoid above WGS 84's there
//     (core/crs/ellipsoidheight.h; 0 on WGS 84 and on the scaled datum);
// RG  the Gaussian mean radius of curvature sqrt(M N) of the datum's
//     ellipsoid at the centre's latitude on that datum (never the WGS 84
//     latitude).
//
// Every failure throws and leaves nothing half computed: GeoidError for a
// missing grid or a centre outside it, ProjError when PROJ cannot build the
// datum's geographic system, carry the centre to WGS 84 or find s,
// LookupError for a datum without geographic system or ellipsoid in the
// catalogue, ComputationError for a height or result that is not a finite number,
// InputDecimalError for an h0 derived from H0 beyond ±100 km
// (checkedDerivedHeight, naming input.heightName). K0 is never infinite or NaN.
//
//   const LDPDesign d = computeLDPDesign(catalogue, {datum, lat, lon, LDPHeightReference::Orthometric, 1200.0, 0});
//   // d.geoidHeight, d.ellipsoidalHeight, d.axisScaleFactor

#include "core/crs/catalogue.h"
#include "core/crs/geoid.h"
#include "core/geodesy/geoposition.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace qm {

// The index of the vertical-reference box.
enum class LDPHeightReference { Ellipsoidal = 0, Orthometric = 1 };

struct LDPDesignInput {
    QVariant datumCode;  // catalogue datum code of the centre
    double lat = 0.0;    // centre on the datum, decimal degrees
    double lon = 0.0;
    LDPHeightReference reference = LDPHeightReference::Ellipsoidal;
    double height = 0.0; // h (ellipsoidal) or H0 (orthometric), metres
    int geoidModel = 0;  // index of the geoid model table, for H0 only
    // The field of an orthometric height, as messages name it.
    QString heightName = QStringLiteral("Orthometric Height");
    QString gridFolder = projDataFolder();
    // A tool window's kept geoid; none: one is built for this call.
    GeoidCache* geoids = nullptr;
};

struct LDPDesign {
    double lat84 = 0.0;                 // the centre on WGS 84
    double lon84 = 0.0;
    std::optional<double> geoidHeight;  // N0, only for an orthometric height
    double ellipsoidalHeight = 0.0;     // h0
    double meanRadius = 0.0;            // RG
    double axisScaleFactor = 1.0;       // K0
};

// 1 + h0/RG on the ellipsoid at the latitude (degrees). Throws
// ComputationError when h0 or the result is not finite.
double computeLDPAxisScaleFactor(const EllipsoidParameters& ellipsoid, double lat, double h0);

// The centre (lat, lon on the datum, degrees) on WGS 84, through the datum's
// catalogue geographic system and the operation PROJ chooses: the position
// the map page and KML file show. Throws LookupError for a datum without
// geographic system, ProjError when PROJ cannot build or apply the step,
// ComputationError for a centre that is not finite.
GeoPosition ldpCentreOnWGS84(const QString& dbCoorSysFile, const QVariant& datumCode, double lat, double lon);

// The whole design computation of one centre; see above.
LDPDesign computeLDPDesign(const QString& dbCoorSysFile, const LDPDesignInput& input);

} // namespace qm
