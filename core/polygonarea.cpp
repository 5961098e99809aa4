/*
 * Computes the area of a survey polygon on the ground, on the ellipsoid and on the map grids
 * involved. computePolygonArea drives the work: readPolygonVertices turns table cells into a
 * closed and checked ring, which is carried to its grids and WGS 84 and then to an equal-area
 * projection centred near the polygon's centroid. The area in that projection is the ellipsoidal
 * one, and dividing it by the square of the elevation factor gives the ground area. The shape
 * check expects a closed ring, so closing comes first. Bad input ends in an exception rather than
 * a partial result.
 */
#include "core/polygonarea.h"

#include "core/angles.h"
#include "core/area.h"
#include "core/catalogue.h"
#include "core/constants.h"
#include "core/ellipsoidheight.h"
#include "core/numbers.h"
#include "core/scaledispatch.h"
#include "core/systempath.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qm {

namespace {

// Rows and columns count from 0 in the code but from 1 in the message: row index 4 without column
// index 2 reads "Row 5 has no column 3." A negative column is refused like one past the end of the
// row.
QString cellText(const QStringList& row, int column, qsizetype rowIndex)
{
    if (column < 0 || column >= row.size())
        throw PolygonConversionError(
            QStringLiteral("Row %1 has no column %2.").arg(rowIndex + 1).arg(column + 1));
    return row.at(column);
}

// The angle format matters for geographic input only. readPolygonVertices lets through just 0, 1
// and 2, so the last branch stands for 2.
double cellNumber(const QString& text, int angleFormat, bool geographic, qsizetype rowIndex)
{
    std::optional<double> value;
    if (!geographic || angleFormat == 0)
        value = parseNumber(QStringView(text).trimmed());
    else if (angleFormat == 1)
        value = dms2deg(text);
    else
        value = dm2deg(text);
    // Infinities and NaN are refused here because a single one would spoil the bounding box and
    // the area sum of the whole ring.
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
    // For the square (0,0), (2,0), (2,2), (0,2), (0,0) the terms are 0, 4, 4 and 0, so the sum is
    // 8 for an area of 4. The sides at the first vertex add nothing, as that vertex is the origin.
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

// Cross product of ab and ac: positive when c lies left of the direction a to b, negative to the
// right, 0 on the line. With a (0,0), b (1,0) and c (0,1) it is 1.
double orientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Compares p with the bounding box of a and b only, so the answer holds just for a p already known
// to be on their line, that is with orientation 0.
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
    // A true crossing needs both conditions: each edge must have its ends strictly on opposite
    // sides of the other's line. One condition alone also holds when an edge merely crosses the
    // extension of the other.
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    // An orientation of exactly 0 puts an end on the other edge's line, and the box test then
    // tells whether it lies within that edge. This covers T-shaped contacts, shared vertices and
    // collinear overlaps.
    return (o1 == 0 && onSegment(e.a, e.b, f.a)) || (o2 == 0 && onSegment(e.a, e.b, f.b))
           || (o3 == 0 && onSegment(f.a, f.b, e.a)) || (o4 == 0 && onSegment(f.a, f.b, e.b));
}

// Whether two edges that follow each other in the ring fold back onto one
// another (share more than their common vertex).
bool adjacentEdgesOverlap(const Edge& first, const Edge& second)
{
    if (orientation(first.a, first.b, second.b) != 0.0)
        return false;
    // Edges (0,0) to (4,0) and (4,0) to (1,0) give 4 * -3 = -12, so the ring doubles back. Going
    // on to (6,0) gives 4 * 2 = 8, a straight continuation, which is allowed.
    const double dot = (first.b.x - first.a.x) * (second.b.x - second.a.x)
                       + (first.b.y - first.a.y) * (second.b.y - second.a.y);
    return dot < 0.0;
}

// The first pair (i, j), i < j, of edges of the ring that cross or touch,
// other than neighbours meeting at their common vertex. Edges are sorted into
// the cells of a grid over the ring's bounding box, so that only edges near
// each other are compared: about linear time for the rings of a survey.
std::optional<std::pair<qsizetype, qsizetype>> firstMeetingEdges(const PolygonRing& ring)
{
    std::vector<Edge> edges;
    edges.reserve(ring.size());
    for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        // A zero-length edge would sit between two real edges and stop them from being neighbours,
        // so their common vertex would be reported as a contact.
        if (ring[i].x == ring[i + 1].x && ring[i].y == ring[i + 1].y)
            continue; // a repeated vertex is no edge
        edges.push_back({{ring[i].x, ring[i].y}, {ring[i + 1].x, ring[i + 1].y}, i, i + 1});
    }
    const qsizetype m = qsizetype(edges.size());
    // The neighbour test below also relies on at least three edges: with two, the pair (0, 1)
    // would be both consecutive and the wrap-around pair.
    if (m < 3)
        return std::nullopt;
    double minX = edges[0].a.x, maxX = minX, minY = edges[0].a.y, maxY = minY;
    for (const Edge& e : edges) {
        minX = std::min({minX, e.a.x, e.b.x});
        maxX = std::max({maxX, e.a.x, e.b.x});
        minY = std::min({minY, e.a.y, e.b.y});
        maxY = std::max({maxY, e.a.y, e.b.y});
    }
    // The grid has about as many cells as there are edges: 100 edges give 10 by 10.
    const int cells = int(std::clamp(std::ceil(std::sqrt(double(m))), 1.0, 2048.0));
    const double w = (maxX - minX) / cells;
    const double h = (maxY - minY) / cells;
    // A coordinate on the upper border computes to index cells, one too many, and is clamped into
    // the last cell. A box without width puts everything into column 0 instead of dividing by 0.
    auto cellX = [&](double x) { return w > 0 ? std::clamp(int((x - minX) / w), 0, cells - 1) : 0; };
    auto cellY = [&](double y) { return h > 0 ? std::clamp(int((y - minY) / h), 0, cells - 1) : 0; };
    QHash<qint64, std::vector<qsizetype>> buckets;
    for (qsizetype k = 0; k < m; ++k) {
        const Edge& e = edges[k];
        const int x0 = cellX(std::min(e.a.x, e.b.x)), x1 = cellX(std::max(e.a.x, e.b.x));
        const int y0 = cellY(std::min(e.a.y, e.b.y)), y1 = cellY(std::max(e.a.y, e.b.y));
        // An edge is listed in each cell its bounding box covers, so two edges with a common point
        // share at least the cell of that point. As cy stays below cells, the key is unique: with
        // 10 cells, column 3 and row 4 give 34.
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy)
                buckets[qint64(cx) * cells + cy].push_back(k);
    }
    std::optional<std::pair<qsizetype, qsizetype>> first;
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it) {
        const std::vector<qsizetype>& list = it.value();
        for (size_t p = 0; p < list.size(); ++p) {
            for (size_t q = p + 1; q < list.size(); ++q) {
                qsizetype i = list[p], j = list[q];
                if (i > j)
                    std::swap(i, j);
                // The hash yields its cells in no fixed order, so the search goes on after a hit
                // and keeps the lowest pair. Pairs that cannot improve on it are skipped,
                // including the found pair itself when it shares several cells.
                if (first && std::pair(i, j) >= *first)
                    continue;
                // The last edge runs into the first one, so these two are neighbours as well. In
                // that case edges[j] comes before edges[i] along the ring, which is why the
                // overlap test below gets them in reverse.
                const bool neighbours = j == i + 1 || (i == 0 && j == m - 1);
                bool meet;
                if (!neighbours)
                    meet = segmentsMeet(edges[i], edges[j]);
                else if (j == i + 1)
                    meet = adjacentEdgesOverlap(edges[i], edges[j]);
                else
                    meet = adjacentEdgesOverlap(edges[j], edges[i]);
                if (meet)
                    first = std::pair(i, j);
            }
        }
    }
    if (!first)
        return std::nullopt;
    // Positions in edges lag behind vertex indices once repeated vertices have been skipped, so
    // the pair is translated back to ring indices, which edgeText expects.
    return std::pair(edges[first->first].from, edges[first->second].from);
}

QString edgeText(const PolygonRing& ring, qsizetype from)
{
    // The closing vertex repeats the first, so an edge ending there is shown as ending at point 1.
    // For four points the closed ring has size 5, and from = 3 gives "4 (...) to 1 (...)".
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

// Keeps the order, number and names of the vertices, with x and y passed to the transformer in
// that order.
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
    // Starts from the datum's latitude and longitude, not from the grid, so it can take over the
    // point that the round trip has just confirmed.
    const Wgs84Transformer toWgs84(set, SetCoordinates::Geographic);
    // The tolerance is converted because the distance below is measured in grid units: with a unit
    // of 0.3048 m, 1 mm becomes about 0.0033 units.
    const double tolerance = GRID_ROUND_TRIP_TOLERANCE_M / metresPerUnit(*set.projected);
    PolygonRing out;
    out.reserve(ring.size());
    for (const PolygonVertex& v : ring) {
        const PlanePoint2D p = toDatum.forward(v.x, v.y);
        const PlanePoint2D again = back.forward(p.x, p.y);
        // Written as a negated <= so that a NaN from either transformation also throws.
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
    // One rai is 1600 square metres, so 4000 is passed on as 2.5. The decimals and the label have
    // no effect on this branch.
    if (unitKey == QStringLiteral("rai"))
        return rai2Text(sqm / 1600.0);
    const std::optional<double> value = convertArea(sqm, QStringLiteral("sqmeter"), unitKey);
    if (!value || !std::isfinite(*value))
        throw LookupError(QStringLiteral("No area unit %1").arg(unitKey));
    const QString number = formatFixed(*value, std::clamp(decimals, 0, 17));
    return label.isEmpty() ? number : number + QLatin1Char(' ') + label;
}

// The centre comes as text so that the definition carries exactly the digits stored in the result.
QString laeaDefinition(const QString& lon, const QString& lat)
{
    return QStringLiteral("+proj=laea +lon_0=%1 +lat_0=%2 +x_0=0 +y_0=0 +ellps=WGS84 +datum=WGS84 +units=m +no_defs")
        .arg(lon, lat);
}

int utmZoneOfLongitude(double lon)
{
    // Longitude 100 gives floor(280 / 6) = 46 and so zone 47. The remainder wraps values outside
    // the usual range: 180 gives 60, then 0, hence zone 1, and -181 gives -1, then 59, hence zone
    // 60.
    const double zone = std::floor((lon + 180.0) / 6.0);
    const double r = std::fmod(zone, 60.0);
    return int(r < 0 ? r + 60.0 : r) + 1;
}

PolygonRing& checkAndClosedPolygon(bool closed, PolygonRing& coors)
{
    // Points are counted before closing, so a triangle given as three points passes. A ring that
    // already ends at its first position gets no extra vertex.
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
    double minX = ring.first().x, maxX = minX, minY = ring.first().y, maxY = minY;
    for (const PolygonVertex& v : ring) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // The limit grows with the square of the extent, so it suits degrees as well as metres. A
    // square of 1000 by 1000 has diagonal2 = 2000000 and must enclose at least 0.000002.
    const double diagonal2 = (maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY);
    // The negated comparison also refuses NaN. Points that all coincide need the second test,
    // because 0 >= 0 would let them through.
    if (!(std::abs(doubledSignedArea(ring)) / 2.0 >= 1e-12 * diagonal2) || diagonal2 == 0.0)
        throw PolygonError(QStringLiteral("The polygon encloses no area: its points lie on one line."));
    if (const auto pair = firstMeetingEdges(ring))
        throw PolygonError(QStringLiteral("The edges of the polygon cross: the edge from point %1 meets the edge "
                                          "from point %2. Order the points along the boundary.")
                               .arg(edgeText(ring, pair->first), edgeText(ring, pair->second)));
}

PolygonRing readPolygonVertices(const PolygonAreaInput& input)
{
    if (input.eastColumn == input.northColumn)
        throw CoordinatesColumnError(polygonmessages::SAME_COLUMNS);
    const bool geographic = input.choice.group == CrsGroup::Geographic;
    PolygonRing ring;
    // With an unknown angle format for geographic input no row is read, and the empty ring is
    // refused below as having too few points.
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
    // Closing must precede the shape check, which sees the side from the last point back to the
    // first only as an edge of the closed ring.
    checkAndClosedPolygon(true, ring);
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
        // Longitudes 101, 103, 101 fall in zones 47, 48, 47, so the second step stops with zn1 =
        // 48 and zn2 = 47. Inside a single zone both values stay equal and one system is looked
        // up.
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
        // The whole ring is projected into each zone found. gridCentroid and centroidSet are
        // overwritten together, since the centroid has meaning only in its own grid; the pair that
        // remains belongs to the last zone, zn2.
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
        // The ring keeps the unit of its grid, so the factor is stored beside it for the
        // conversion of the area to square metres.
        result.gridMetresPerUnit.append(metresPerUnit(*set.projected));
        gridCentroid = ringCentroid(ring);
        centroidSet = set;
        result.wgs84 = gridRingToWgs84(ring, set);
        result.geographic = result.wgs84;
    }
    result.centroidWgs84 = transformToWgs84(*centroidSet, SetCoordinates::Grid, gridCentroid.x, gridCentroid.y);
    // For a grid choice the reported centroid is in WGS 84, like result.geographic. For a
    // geographic choice it stays on the chosen datum.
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
        // The scaled ellipsoid is WGS 84 raised to the plane height, so the difference of the two
        // semi-major axes recovers that height: an axis longer by 250 m gives 250.
        planeHeight = set.ellipsoid->a - E_WGS84.a;
        result.ellipsoid = *set.ellipsoid;
    } else {
        const std::optional<EllipsoidParameters> e = queryEllipsoidParameters(
            dbCoorSysFile, queryEllipsoidFromDatumCode(dbCoorSysFile, input.choice.datumCode));
        if (!e)
            throw LookupError(QStringLiteral("The datum %1 has no ellipsoid in the catalogue.")
                                  .arg(input.choice.datumCode.toString()));
        result.ellipsoid = *e;
    }
    double h = input.height;
    if (input.reference == PolygonHeightReference::Orthometric) {
        const GeoidUndulation geoid(input.geoidModel, input.gridFolder);
        const double n = geoid.at(result.centroidWgs84.y, result.centroidWgs84.x);
        // The undulation is taken at the WGS 84 centroid but the datum offset at the centroid on
        // the datum itself. The plane height is subtracted because the scaled ellipsoid is already
        // raised by it; for other datums it is 0.
        h = DatumHeightOffset(set.geographic).ellipsoidalHeight(input.height, n, datumCentroid.y, datumCentroid.x)
            - planeHeight;
        result.heights = {1.0, input.height, n, h};
    } else {
        result.heights = {0.0, 0.0, 0.0, h};
    }
    result.elevationFactor = computeElevationScaleFactor(dbCoorSysFile, result.ellipsoid, datumCentroid.y, h);

    const double ellipsoidal = ringArea(result.laea);
    // Lengths scale with the factor and areas with its square: 10000 square metres at 0.9999
    // become 10000 / 0.99980001, about 10002.0003. A factor of 0 gives no finite value and is
    // caught next.
    const double ground = ellipsoidal / (result.elevationFactor * result.elevationFactor);
    if (!std::isfinite(ground))
        throw ComputationError(QStringLiteral("The ground-based area has no finite value."));
    result.areas.append({SURFACE_AREA_KEY, ground});
    result.areas.append({ELLIPSOIDAL_AREA_KEY, ellipsoidal});
    for (qsizetype i = 0; i < result.grid.size(); ++i) {
        // Converts squared grid units to square metres: 1000 square units of 0.3048 m are 1000 *
        // 0.09290304 = 92.90304.
        const double k = result.gridMetresPerUnit[i];
        result.areas.append({result.grid[i].first, ringArea(result.grid[i].second) * k * k});
    }
    return result;
}

} // namespace qm
