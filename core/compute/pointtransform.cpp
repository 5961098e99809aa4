#include "core/compute/pointtransform.h"

#include "core/geodesy/angleformat.h"
#include "core/base/numbers.h"
#include "core/crs/scaledispatch.h"

#include <cmath>

namespace qm {

bool hasGrid(const PanelSystem& system)
{
    return system.choice.group != CrsGroup::Geographic && system.set.projected.has_value();
}

namespace {

const EllipsoidParameters& projectedEllipsoid(const PanelSystem& system)
{
    if (!system.set.ellipsoid)
        throw LookupError(QStringLiteral("No ellipsoid for datum %1").arg(storedText(system.choice.datumCode)));
    return *system.set.ellipsoid;
}

} // namespace

std::optional<double> gridScaleFactor(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                      const PanelSystem& system, double lat, double lon)
{
    const SystemChoice& c = system.choice;
    switch (c.group) {
    case CrsGroup::Geographic:
        break;
    case CrsGroup::LDP:
        return computeLDPGridPointScaleFactor(dbCoorSysFile, dbLDPUserFile, c.systemCode, c.datumCode, lat, lon);
    case CrsGroup::Projected:
        return computeGridPointScaleFactor(dbCoorSysFile, c.systemCode, projectedEllipsoid(system), lat, lon);
    }
    return std::nullopt;
}

GridFactors gridFactors(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const PanelSystem& system,
                        double lat, double lon)
{
    GridFactors factors;
    const SystemChoice& c = system.choice;
    factors.scaleFactor = gridScaleFactor(dbCoorSysFile, dbLDPUserFile, system, lat, lon);
    switch (c.group) {
    case CrsGroup::Geographic:
        break;
    case CrsGroup::LDP:
        factors.convergence = computeLDPGridConvergence(dbCoorSysFile, dbLDPUserFile, c.systemCode, c.datumCode, lat, lon);
        break;
    case CrsGroup::Projected:
        factors.convergence = computeGridConvergence(dbCoorSysFile, c.systemCode, projectedEllipsoid(system), lat, lon);
        break;
    }
    return factors;
}

QString scaleFactorText(std::optional<double> factor, int decimals)
{
    return factor ? formatFixed(*factor, decimals) : UNSUPPORTED_TEXT;
}

std::optional<QString> convergenceText(std::optional<double> radians, int format, const AngleDecimals& decimals)
{
    if (!radians)
        return UNSUPPORTED_TEXT;
    return formatConvergenceAngleText(*radians * 180.0 / M_PI, format, decimals);
}

PointTransformResult transformPanelPoint(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                         const PanelSystem& source, const PanelSystem& target, double x, double y)
{
    PointTransformResult r;
    const SetCoordinates from = hasGrid(source) ? SetCoordinates::Grid : SetCoordinates::Geographic;
    if (from == SetCoordinates::Grid) {
        const PlanePoint2D lonlat =
            SystemTransformer(source.set, SetCoordinates::Grid, source.set, SetCoordinates::Geographic).forward(x, y);
        r.sourceLonLat = lonlat;
        r.sourceFactors = gridFactors(dbCoorSysFile, dbLDPUserFile, source, lonlat.y, lonlat.x);
    }
    if (hasGrid(target)) {
        const PlanePoint2D grid = SystemTransformer(source.set, from, target.set, SetCoordinates::Grid).forward(x, y);
        r.targetGrid = grid;
        r.targetLonLat =
            SystemTransformer(target.set, SetCoordinates::Grid, target.set, SetCoordinates::Geographic).forward(grid);
        r.targetFactors = gridFactors(dbCoorSysFile, dbLDPUserFile, target, r.targetLonLat.y, r.targetLonLat.x);
    } else {
        // From the source's latitude and longitude, as the grid source has
        // just given them.
        const PlanePoint2D start = r.sourceLonLat ? *r.sourceLonLat : PlanePoint2D{x, y};
        r.targetLonLat =
            SystemTransformer(source.set, SetCoordinates::Geographic, target.set, SetCoordinates::Geographic).forward(start);
    }
    return r;
}

} // namespace qm
