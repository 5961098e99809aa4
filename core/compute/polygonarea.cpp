#include "core/compute/polygonarea.h"

#include "core/geodesy/angles.h"
#include "core/geodesy/area.h"
#include "core/crs/catalogue.h"
#include "core/base/constants.h"
#include "core/crs/ellipsoidheight.h"
#include "core/base/numbers.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systempath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace qm {

namespace {

QString cellText(const QStringList& row, int column, qsizetype rowIndex)
{
    if (column < 0 || column >= row.size())
        throw PolygonConversionError(
            QStringLiteral("Row %1 has no column %2.").arg(rowIndex + 1).arg(column + 1));
    return row.at(column);
}

double cellNumber(const QString& text, int angleFormat, bool geographic, qsizetype rowIndex)
{
    std::optional<double> value;
    if (!geographic || angleFormat == 0)
        value = parseNumber(QStringView(text).trimmed());
    else if (angleFormat == 1)
        value = dms2deg(text);
    else
        value = dm2deg(text);
    if (!value || !std::isfinite(*value))
        throw PolygonConversionError(
            QStringLiteral("Row %1: \"%2\" is not a number.").arg(rowIndex + 1).arg(text));
    return *value;
}

QList<PlanePoint> planePoints(const PolygonRing& ring)
{
    QList<PlanePoint> points;
    points.reserve(ring.size());
    for (const PolygonVertex& v : ring)
        points.append({v.x, v.y});
    return points;
}

// Twice the signed area (counter-clockwise positive) of a closed ring, the
// coordinates taken relative to the first vertex so that large eastings and
// northings lose no digits.
double doubledSignedArea(const PolygonRing& ring)
{
    double sum = 0.0;
    const double x0 = ring.first().x;
    const double y0 = ring.first().y;
    for (qsizetype i = 0; i + 1 < ring.size(); ++i)
        sum += (ring[i].x - x0) * (ring[i + 1].y - y0) - (ring[i + 1].x - x0) * (ring[i].y - y0);
    return sum;
}

double ringArea(const PolygonRing& ring)
{
    return std::abs(doubledSignedArea(ring)) / 2.0;
}

// --- Edges that cross or touch -------------------------------------------

struct Edge {
    PlanePoint a;
    PlanePoint b;
    qsizetype from = 0; // index of the first vertex in the ring
    qsizetype to = 0;   // index of the second vertex
};

double orientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool onSegment(const PlanePoint& a, const PlanePoint& b, const PlanePoint& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
           && p.y <= std::max(a.y, b.y);
}

// Whether the two segments have a point in common.
bool segmentsMeet(const Edge& e, const Edge& f)
{
    const double o1 = orientation(e.a, e.b, f.a);
    const double o2 = orientation(e.a, e.b, f.b);
    const double o3 = orientation(f.a, f.b, e.a);
    const double o4 = orientation(f.a, f.b, e.b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && onSegment(e.a, e.b, f.a)) || (o2 == 0 && onSegment(e.a, e.b, f.b))
           || (o3 == 0 && onSegment(f.a, f.b, e.a)) || (o4 == 0 && onSegment(f.a, f.b, e.b));
}

// Whether two edges that follow each other in the ring fold back onto one
// another (share more than their common vertex).
bool adjacentEdgesOverlap(const Edge& first, const Edge& second)
{
    if (orientation(first.a, first.b, second.b) != 0.0)
        return false;
    const double dot = (first.b.x - first.a.x) * (second.b.x - second.a.x)
                       + (first.b.y - first.a.y) * (second.b.y - second.a.y);
    return dot < 0.0;
}

// Whether two edges of the ring share more than the vertex that neighbours
// in the ring have in common; `m` is the number of edges.
bool edgesMeet(const std::vector<Edge>& edges, qsizetype i, qsizetype j)
{
    if (i > j)
        std::swap(i, j);
    const qsizetype m = qsizetype(edges.size());
    if (j == i + 1)
        return adjacentEdgesOverlap(edges[i], edges[j]);
    if (i == 0 && j == m - 1)
        return adjacentEdgesOverlap(edges[j], edges[i]);
    return segmentsMeet(edges[i], edges[j]);
}

// A pair of edges of the ring that cross or touch, other than neighbours
// meeting at their common vertex, found with the sweep of M. I. Shamos and
// D. Hoey, "Geometric intersection problems", 17th Annual Symposium on
// Foundations of Computer Science (1976): the edges are swept from left to
// right (points ordered by x, then y, so a vertical edge is swept from its
// lower end); an edge is compared with its neighbours above and below on the
// sweep line when it enters, and the two edges around it when it leaves.
// The first meeting pair found is reported; any pair that meets is one of
// these comparisons before the sweep passes the leftmost meeting point, so a
// ring is refused exactly when some pair meets. O(n log n).
std::optional<std::pair<qsizetype, qsizetype>> firstMeetingEdges(const PolygonRing& ring)
{
    std::vector<Edge> edges;
    edges.reserve(ring.size());
    // Coordinates relative to the first vertex: the orientation products of
    // large eastings and northings keep their digits.
    const double x0 = ring.first().x, y0 = ring.first().y;
    for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        if (ring[i].x == ring[i + 1].x && ring[i].y == ring[i + 1].y)
            continue; // a repeated vertex is no edge
        edges.push_back({{ring[i].x - x0, ring[i].y - y0}, {ring[i + 1].x - x0, ring[i + 1].y - y0}, i, i + 1});
    }
    const qsizetype m = qsizetype(edges.size());
    if (m < 3)
        return std::nullopt;

    auto before = [](const PlanePoint& p, const PlanePoint& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    // Each edge from its left (first swept) to its right end.
    std::vector<PlanePoint> left(m), right(m);
    for (qsizetype k = 0; k < m; ++k) {
        const bool forward = before(edges[k].a, edges[k].b);
        left[k] = forward ? edges[k].a : edges[k].b;
        right[k] = forward ? edges[k].b : edges[k].a;
    }
    // Events: 2k enters edge k, 2k + 1 leaves it. At one point, edges enter
    // before any leaves, so edges that only touch there are on the line
    // together.
    std::vector<qsizetype> events(2 * m);
    for (qsizetype e = 0; e < 2 * m; ++e)
        events[e] = e;
    auto eventPoint = [&](qsizetype e) -> const PlanePoint& { return e % 2 == 0 ? left[e / 2] : right[e / 2]; };
    std::sort(events.begin(), events.end(), [&](qsizetype e, qsizetype f) {
        const PlanePoint& p = eventPoint(e);
        const PlanePoint& q = eventPoint(f);
        if (before(p, q))
            return true;
        if (before(q, p))
            return false;
        if (e % 2 != f % 2)
            return e % 2 == 0;
        return e < f;
    });

    // Order on the sweep line of two edges that are on it together and do
    // not cross: the edge that enters later is placed by the side of the
    // other's line its left end (or, on that line, its right end) lies on.
    auto below = [&](qsizetype i, qsizetype j) {
        if (i == j)
            return false;
        const bool iFirst = !before(left[j], left[i]);
        const qsizetype f = iFirst ? i : j, g = iFirst ? j : i;
        double o = orientation(left[f], right[f], left[g]);
        if (o == 0.0)
            o = orientation(left[f], right[f], right[g]);
        if (o == 0.0)
            return i < j;
        // o > 0: g lies above f.
        return iFirst ? o > 0.0 : o < 0.0;
    };
    std::set<qsizetype, decltype(below)> line(below);
    std::vector<std::set<qsizetype, decltype(below)>::iterator> at(m);

    auto meeting = [&](qsizetype i, qsizetype j) -> std::optional<std::pair<qsizetype, qsizetype>> {
        if (edgesMeet(edges, i, j))
            return std::pair(std::min(i, j), std::max(i, j));
        return std::nullopt;
    };
    for (const qsizetype e : events) {
        const qsizetype k = e / 2;
        if (e % 2 == 0) {
            const auto [it, inserted] = line.insert(k);
            at[k] = it;
            if (it != line.begin())
                if (auto pair = meeting(*std::prev(it), k))
                    return std::pair(edges[pair->first].from, edges[pair->second].from);
            if (std::next(it) != line.end())
                if (auto pair = meeting(k, *std::next(it)))
                    return std::pair(edges[pair->first].from, edges[pair->second].from);
        } else {
            const auto it = at[k];
            if (it != line.begin() && std::next(it) != line.end())
                if (auto pair = meeting(*std::prev(it), *std::next(it)))
                    return std::pair(edges[pair->first].from, edges[pair->second].from);
            line.erase(it);
        }
    }
    return std::nullopt;
}

QString edgeText(const PolygonRing& ring, qsizetype from)
{
    const qsizetype to = from + 1 == ring.size() - 1 ? 0 : from + 1;
    return QStringLiteral("%1 (%2) to %3 (%4)")
        .arg(from + 1)
        .arg(ring[from].name)
        .arg(to + 1)
        .arg(ring[from + 1].name);
}

// --- Sets and transformations ---------------------------------------------

ProjectionSet utmSet(qint64 code)
{
    ProjectionSet set = wgs84GeographicSet();
    set.projected = ProjObject::fromEpsg(code);
    return set;
}

QString centreText(double degrees, int decimals)
{
    return formatFixed(degrees, std::clamp(decimals, 0, 17));
}

PolygonRing transformRing(const PolygonRing& ring, const auto& transformer)
{
    PolygonRing out;
    out.reserve(ring.size());
    for (const PolygonVertex& v : ring) {
        const PlanePoint2D p = transformer.forward(v.x, v.y);
        out.append({p.x, p.y, v.name});
    }
    return out;
}

// Grid vertices to WGS 84. Each must come back from the latitude and
// longitude of its own datum to its grid point within 1 mm, so that no
// position is taken from outside the projection's domain; the datum step to
// WGS 84 follows.
PolygonRing gridRingToWgs84(const PolygonRing& ring, const ProjectionSet& set)
{
    const SystemTransformer toDatum(set, SetCoordinates::Grid, set, SetCoordinates::Geographic);
    const SystemTransformer back(set, SetCoordinates::Geographic, set, SetCoordinates::Grid);
    const Wgs84Transformer toWgs84(set, SetCoordinates::Geographic);
    const double tolerance = GRID_ROUND_TRIP_TOLERANCE_M / metresPerUnit(*set.projected);
    PolygonRing out;
    out.reserve(ring.size());
    for (const PolygonVertex& v : ring) {
        const PlanePoint2D p = toDatum.forward(v.x, v.y);
        const PlanePoint2D again = back.forward(p.x, p.y);
        if (!(std::hypot(again.x - v.x, again.y - v.y) <= tolerance))
            throw ProjError(QStringLiteral("Cannot transform E %1, N %2 (%3): the point lies outside the "
                                           "projection's domain.")
                                .arg(formatFixed(v.x, 3), formatFixed(v.y, 3), v.name));
        const PlanePoint2D w = toWgs84.forward(p.x, p.y);
        out.append({w.x, w.y, v.name});
    }
    return out;
}

PlanePoint2D ringCentroid(const PolygonRing& ring)
{
    const PlanePoint c = computeCentroid(planePoints(ring));
    return {c.x, c.y};
}

} // namespace

double AreaResult::area(const QString& key) const
{
    for (const auto& [k, v] : areas)
        if (k == key)
            return v;
    throw LookupError(QStringLiteral("No area under %1").arg(key));
}

QString areaUnitText(double sqm, const QString& unitKey, int decimals, const QString& label)
{
    if (unitKey == QStringLiteral("rai"))
        return rai2Text(sqm / 1600.0);
    const std::optional<double> value = convertArea(sqm, QStringLiteral("sqmeter"), unitKey);
    if (!value || !std::isfinite(*value))
        throw LookupError(QStringLiteral("No area unit %1").arg(unitKey));
    const QString number = formatFixed(*value, std::clamp(decimals, 0, 17));
    return label.isEmpty() ? number : number + QLatin1Char(' ') + label;
}

QString laeaDefinition(const QString& lon, const QString& lat)
{
    return QStringLiteral("+proj=laea +lon_0=%1 +lat_0=%2 +x_0=0 +y_0=0 +ellps=WGS84 +datum=WGS84 +units=m +no_defs")
        .arg(lon, lat);
}

int utmZoneOfLongitude(double lon)
{
    const double zone = std::floor((lon + 180.0) / 6.0);
    const double r = std::fmod(zone, 60.0);
    return int(r < 0 ? r + 60.0 : r) + 1;
}

PolygonRing& checkAndClosedPolygon(bool closed, PolygonRing& coors)
{
    if (coors.size() < 3)
        throw PolygonError(polygonmessages::TOO_FEW_POINTS);
    const PolygonVertex& first = coors.first();
    const PolygonVertex& last = coors.last();
    if (closed && (first.x != last.x || first.y != last.y))
        coors.append(first);
    return coors;
}

void checkPolygonShape(const PolygonRing& ring)
{
    // Coordinates far beyond any on the Earth (in metres, feet or degrees)
    // would overflow the area and orientation products.
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const PolygonVertex& v = ring[i];
        if (!(std::abs(v.x) <= MAX_POLYGON_COORDINATE && std::abs(v.y) <= MAX_POLYGON_COORDINATE))
            throw PolygonError(QStringLiteral("The coordinates of point %1 (%2) are out of range: %3, %4. No "
                                              "coordinate of a polygon may exceed %5 in size.")
                                   .arg(i + 1)
                                   .arg(v.name, shortestFloatText(v.x), shortestFloatText(v.y),
                                        shortestFloatText(MAX_POLYGON_COORDINATE)));
    }
    double minX = ring.first().x, maxX = minX, minY = ring.first().y, maxY = minY;
    for (const PolygonVertex& v : ring) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const double diagonal2 = (maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY);
    // The area itself must not be zero: for coordinates so small that the
    // threshold underflows, 0 >= 0 would pass a ring on one line.
    const double area = std::abs(doubledSignedArea(ring)) / 2.0;
    if (!(area >= 1e-12 * diagonal2) || area == 0.0 || diagonal2 == 0.0)
        throw PolygonError(QStringLiteral("The polygon encloses no area: its points lie on one line."));
    if (const auto pair = firstMeetingEdges(ring))
        throw PolygonError(QStringLiteral("The edges of the polygon cross: the edge from point %1 meets the edge "
                                          "from point %2. Order the points along the boundary.")
                               .arg(edgeText(ring, pair->first), edgeText(ring, pair->second)));
}

void checkNoPoleInside(const PolygonRing& ring)
{
    // Each edge's longitude difference taken the short way round: a ring that
    // does not wind around a pole sums to 0, one that does to a full turn.
    double turn = 0.0;
    double latitudes = 0.0;
    for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        double d = std::fmod(ring[i + 1].x - ring[i].x, 360.0);
        if (d > 180.0)
            d -= 360.0;
        else if (d <= -180.0)
            d += 360.0;
        turn += d;
        latitudes += ring[i].y;
    }
    if (std::abs(turn) < 180.0)
        return;
    const bool north = latitudes >= 0.0;
    throw PolygonError(QStringLiteral("The polygon encloses the %1 Pole: its points go once around it. The area of a "
                                      "polygon around a pole cannot be computed; split it into parts that do not "
                                      "contain the pole.")
                           .arg(north ? QStringLiteral("North") : QStringLiteral("South")));
}

PolygonRing readPolygonVertices(const PolygonAreaInput& input)
{
    if (input.eastColumn == input.northColumn)
        throw CoordinatesColumnError(polygonmessages::SAME_COLUMNS);
    const bool geographic = input.choice.group == CrsGroup::Geographic;
    PolygonRing ring;
    if (!geographic || (input.angleFormat >= 0 && input.angleFormat <= 2)) {
        ring.reserve(input.rows.size() + 1);
        for (qsizetype r = 0; r < input.rows.size(); ++r) {
            const QStringList& row = input.rows[r];
            const QString name = cellText(row, input.nameColumn, r);
            const double x = cellNumber(cellText(row, input.eastColumn, r), input.angleFormat, geographic, r);
            const double y = cellNumber(cellText(row, input.northColumn, r), input.angleFormat, geographic, r);
            ring.append({x, y, name});
        }
    }
    checkAndClosedPolygon(true, ring);
    if (geographic)
        checkNoPoleInside(ring);
    checkPolygonShape(ring);
    return ring;
}

AreaResult computePolygonArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                              const PolygonAreaInput& input)
{
    if (!std::isfinite(input.height))
        throw PolygonConversionError(QStringLiteral("The height is not a finite number."));
    const PolygonRing ring = readPolygonVertices(input);

    AreaResult result;
    result.set = buildProjectionSet(dbCoorSysFile, dbLDPUserFile, input.choice);
    const ProjectionSet& set = result.set;
    const bool geographic = input.choice.group == CrsGroup::Geographic;
    PlanePoint2D gridCentroid;
    std::optional<ProjectionSet> centroidSet; // the set whose grid holds gridCentroid

    if (geographic) {
        const std::optional<qint64> gcs = queryGCSfromDatumCode(dbCoorSysFile, input.choice.datumCode);
        if (!gcs)
            throw SystemSetError(QStringLiteral("The datum %1 has no geographic system.")
                                     .arg(input.choice.datumCode.toString()));
        result.crscode = *gcs;
        result.geographic = ring;
        // The zones: the first step westwards into the next zone gives the
        // eastern and the western zone of a polygon that spans two.
        int zn1 = 0, zn2 = 0;
        for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
            zn1 = utmZoneOfLongitude(ring[i].x);
            zn2 = utmZoneOfLongitude(ring[i + 1].x);
            if (zn1 - zn2 == 1)
                break;
        }
        QList<int> zones{zn1};
        if (zn2 != zn1)
            zones.append(zn2);
        QList<PcsCodeName> systems;
        for (int zone : zones) {
            const std::optional<PcsCodeName> pcs = queryPCSfromUTMZoneNo(dbCoorSysFile, zone);
            if (!pcs)
                throw LatitudeLongitudeError(polygonmessages::NO_UTM_ZONE);
            systems.append(*pcs);
        }
        for (const PcsCodeName& pcs : systems) {
            const ProjectionSet utm = utmSet(pcs.code);
            const SystemTransformer toGrid(set, SetCoordinates::Geographic, utm, SetCoordinates::Grid);
            PolygonRing gridRing = transformRing(ring, toGrid);
            gridCentroid = ringCentroid(gridRing);
            centroidSet = utm;
            result.grid.append({QString::number(pcs.code), std::move(gridRing)});
            result.gridMetresPerUnit.append(1.0);
        }
        result.centroid = transformBetweenSets(*centroidSet, SetCoordinates::Grid, set, SetCoordinates::Geographic,
                                               gridCentroid.x, gridCentroid.y);
        result.wgs84 = transformRing(ring, Wgs84Transformer(set, SetCoordinates::Geographic));
    } else {
        result.crscode = input.choice.systemCode.toLongLong();
        result.grid.append({QString::number(result.crscode), ring});
        result.gridMetresPerUnit.append(metresPerUnit(*set.projected));
        gridCentroid = ringCentroid(ring);
        centroidSet = set;
        result.wgs84 = gridRingToWgs84(ring, set);
        result.geographic = result.wgs84;
    }
    result.centroidWgs84 = transformToWgs84(*centroidSet, SetCoordinates::Grid, gridCentroid.x, gridCentroid.y);
    if (!geographic)
        result.centroid = result.centroidWgs84;
    // The centroid on the datum's own latitude and longitude, for the datum's
    // height offset and mean radius.
    const PlanePoint2D datumCentroid = geographic ? result.centroid
                                                  : transformBetweenSets(*centroidSet, SetCoordinates::Grid, set,
                                                                         SetCoordinates::Geographic, gridCentroid.x,
                                                                         gridCentroid.y);

    // The equal-area ring, centred at the rounded centroid.
    result.laeaLon = centreText(result.centroid.x, input.geoAngleDecimals);
    result.laeaLat = centreText(result.centroid.y, input.geoAngleDecimals);
    const ProjObject laea = ProjObject::fromDefinition(laeaDefinition(result.laeaLon, result.laeaLat));
    result.laea = transformRing(result.wgs84, CheckedTransformer(wgs84GeographicSet().geographic, laea));

    // Height above the datum's ellipsoid and the ellipsoid of the factor.
    const bool scaledDatum = input.choice.datumCode.toLongLong() == LDP_SCALED_WGS84.Datum_Name;
    double planeHeight = 0.0;
    if (scaledDatum && set.ellipsoid) {
        planeHeight = set.ellipsoid->a - E_WGS84.a;
        result.ellipsoid = *set.ellipsoid;
    } else {
        // The set holds the datum's own ellipsoid (only a project of the
        // scaled datum has an enlarged one, handled above).
        if (!set.ellipsoid)
            throw LookupError(QStringLiteral("The datum %1 has no ellipsoid in the catalogue.")
                                  .arg(input.choice.datumCode.toString()));
        result.ellipsoid = *set.ellipsoid;
    }
    double h = input.height;
    if (input.reference == PolygonHeightReference::Orthometric) {
        const GeoidUndulation geoid(input.geoidModel, input.gridFolder);
        const double n = geoid.at(result.centroidWgs84.y, result.centroidWgs84.x);
        h = DatumHeightOffset(set.geographic).ellipsoidalHeight(input.height, n, datumCentroid.y, datumCentroid.x)
            - planeHeight;
        result.heights = {1.0, input.height, n, h};
    } else {
        result.heights = {0.0, 0.0, 0.0, h};
    }
    result.elevationFactor = computeElevationScaleFactor(dbCoorSysFile, result.ellipsoid, datumCentroid.y, h);

    const double ellipsoidal = ringArea(result.laea);
    const double ground = ellipsoidal / (result.elevationFactor * result.elevationFactor);
    if (!std::isfinite(ground))
        throw ComputationError(QStringLiteral("The ground-based area has no finite value."));
    result.areas.append({SURFACE_AREA_KEY, ground});
    result.areas.append({ELLIPSOIDAL_AREA_KEY, ellipsoidal});
    for (qsizetype i = 0; i < result.grid.size(); ++i) {
        const double k = result.gridMetresPerUnit[i];
        result.areas.append({result.grid[i].first, ringArea(result.grid[i].second) * k * k});
    }
    return result;
}

} // namespace qm
