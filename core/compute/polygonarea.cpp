#include "core/compute/polygonarea.h"

#include "core/geodesy/angles.h"
#include "core/geodesy/area.h"
#include "core/crs/catalogue.h"
#include "core/base/constants.h"
#include "core/base/inputfile.h"
#include "core/crs/ellipsoidheight.h"
#include "core/crs/epsgcodes.h"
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

void requireCell(const CsvTable& rows, qsizetype row, int column)
{
    if (column < 0 || column >= rows.cellCount(row))
        throw PolygonConversionError(QStringLiteral("Row %1 has no column %2.").arg(row + 1).arg(column + 1));
}

// A coordinate cell: a number, or on a geographic system an angle in
// `angleFormat` with the hemisphere letters of its axis (`hemispheres`).
double cellNumber(QUtf8StringView cell, int angleFormat, bool geographic, Hemispheres hemispheres, qsizetype rowIndex)
{
    const CsvCellText text(cell);
    std::optional<double> value;
    if (!geographic || angleFormat == 0)
        value = parseNumber(text.view().trimmed());
    else if (angleFormat == 1)
        value = dms2deg(text.view(), hemispheres);
    else
        value = dm2deg(text.view(), hemispheres);
    // A DMS or DM cell refused in the words of every angle reader.
    if (!value && geographic) {
        const auto fault = angleFaultMessage(angleTextFault(text.view(), angleFormat, hemispheres),
                                             QStringLiteral("Row %1:").arg(rowIndex + 1),
                                             QLatin1Char('"') + text.view().trimmed().toString() + QLatin1Char('"'),
                                             angleFormat);
        if (fault)
            throw PolygonConversionError(*fault);
    }
    if (!value || !std::isfinite(*value))
        throw PolygonConversionError(
            QStringLiteral("Row %1: \"%2\" is not a number.").arg(rowIndex + 1).arg(text.view().toString()));
    return *value;
}

// Twice the signed area (counter-clockwise positive) of a closed ring and
// its centroid, both with the coordinates taken relative to the first vertex:
// large eastings and northings (or a small parcel's longitudes) lose no
// digits in the cross products, and a square metre's centroid lies where it
// is, not hundreds of metres off. The vertices are added one at a time in
// ring order, so that a ring need not be kept to be measured.
class RingSums {
public:
    void add(PlanePoint p)
    {
        if (m_count == 0) {
            m_first = p;
            m_last = {0.0, 0.0};
        } else {
            const PlanePoint q{p.x - m_first.x, p.y - m_first.y};
            addEdge(m_last, q);
            m_last = q;
        }
        ++m_count;
    }
    double area() const { return std::abs(m_doubledArea) / 2.0; }
    double doubledSignedArea() const { return m_doubledArea; }

    // The centroid of the vertices added: the ring's edges and the edge from
    // the last vertex back to the first (none for a closed ring).
    PlanePoint2D centroid() const
    {
        RingSums closed = *this;
        closed.addEdge(m_last, {0.0, 0.0});
        const double signedArea = closed.m_doubledArea / 2;
        if (signedArea == 0)
            throw ComputationError(QStringLiteral("A polygon without area has no centroid: division by zero"));
        return {m_first.x + closed.m_centroidX / (6 * signedArea), m_first.y + closed.m_centroidY / (6 * signedArea)};
    }

private:
    // An edge between two vertices relative to the first.
    void addEdge(PlanePoint p, PlanePoint q)
    {
        const double c = p.x * q.y - q.x * p.y;
        m_doubledArea += c;
        m_centroidX += (p.x + q.x) * c;
        m_centroidY += (p.y + q.y) * c;
    }

    PlanePoint m_first, m_last; // m_last relative to m_first
    qsizetype m_count = 0;
    double m_doubledArea = 0.0;
    double m_centroidX = 0.0, m_centroidY = 0.0;
};

RingSums sumsOf(const std::vector<PlanePoint>& points)
{
    RingSums sums;
    for (const PlanePoint& p : points)
        sums.add(p);
    return sums;
}

// The points the shape checks read: a ring's own, or its longitudes and
// latitudes relative to its first vertex with each longitude moved by whole
// turns to lie within half a turn of the vertex before it (unwrapped), so
// that a ring across the 180th meridian stays one ring and a vertex written
// twice gets the same coordinates both times. The unwrapped points are not
// kept: only the number of turns of each vertex (4 bytes, where a copy of
// the points took 16), from which a point is made again when it is read.
class ShapePoints {
public:
    // The ring's own points.
    explicit ShapePoints(const std::vector<PlanePoint>& points) : m_points(points) {}

    // The ring's points unwrapped.
    static ShapePoints unwrapped(const std::vector<PlanePoint>& points)
    {
        ShapePoints shape(points);
        shape.m_unwrapped = true;
        shape.m_turns.reserve(points.size());
        const PlanePoint& o = points.front();
        double previous = 0.0;
        for (const PlanePoint& p : points) {
            const double x = p.x - o.x;
            const double turns = std::round((x - previous) / 360.0);
            if (!(std::abs(turns) <= double(std::numeric_limits<qint32>::max()))) {
                // Longitudes of billions of turns (any coordinate up to
                // MAX_POLYGON_COORDINATE passes): the points themselves.
                shape.m_turns = {};
                shape.m_copy = copyUnwrapped(points);
                return shape;
            }
            shape.m_turns.push_back(qint32(turns));
            previous = x - 360.0 * turns;
        }
        return shape;
    }

    size_t size() const { return m_points.size(); }
    PlanePoint operator[](size_t i) const
    {
        if (!m_unwrapped)
            return m_points[i];
        if (!m_copy.empty())
            return m_copy[i];
        const PlanePoint& p = m_points[i];
        const PlanePoint& o = m_points.front();
        return {(p.x - o.x) - 360.0 * double(m_turns[i]), p.y - o.y};
    }

private:
    static std::vector<PlanePoint> copyUnwrapped(const std::vector<PlanePoint>& points)
    {
        std::vector<PlanePoint> out;
        out.reserve(points.size());
        const PlanePoint& o = points.front();
        double previous = 0.0;
        for (const PlanePoint& p : points) {
            double x = p.x - o.x;
            x -= 360.0 * std::round((x - previous) / 360.0);
            out.push_back({x, p.y - o.y});
            previous = x;
        }
        return out;
    }

    const std::vector<PlanePoint>& m_points;
    bool m_unwrapped = false;
    std::vector<qint32> m_turns;
    std::vector<PlanePoint> m_copy;
};

// --- Edges that cross or touch -------------------------------------------

double orientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool onSegment(const PlanePoint& a, const PlanePoint& b, const PlanePoint& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
           && p.y <= std::max(a.y, b.y);
}

// Whether the segments a-b and c-d have a point in common.
bool segmentsMeet(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d)
{
    const double o1 = orientation(a, b, c);
    const double o2 = orientation(a, b, d);
    const double o3 = orientation(c, d, a);
    const double o4 = orientation(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) || (o3 == 0 && onSegment(c, d, a))
           || (o4 == 0 && onSegment(c, d, b));
}

// Whether the edge a-b and the edge c-d that follows it (c on b) fold back
// onto one another (share more than their common vertex).
bool adjacentEdgesOverlap(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d)
{
    if (orientation(a, b, d) != 0.0)
        return false;
    return (b.x - a.x) * (d.x - c.x) + (b.y - a.y) * (d.y - c.y) < 0.0;
}

// The edges of a closed ring, by the index of their first vertex (an edge
// runs from vertex i to vertex i + 1; a repeated vertex is no edge), read
// with coordinates relative to the first vertex: the orientation products
// of large eastings and northings keep their digits. Where no vertex is
// repeated, edge k starts at vertex k and no list of edges is kept.
class RingEdges {
public:
    explicit RingEdges(const ShapePoints& points) : m_points(points)
    {
        if (points.size() > 0)
            m_origin = points[0];
        qsizetype edges = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            edges += differ(i);
        m_edges = edges;
        if (edges + 1 == vertexCount())
            return;
        m_from.reserve(size_t(edges));
        for (size_t i = 0; i + 1 < points.size(); ++i)
            if (differ(i))
                m_from.push_back(qsizetype(i));
    }
    qsizetype size() const { return m_edges; }
    qsizetype vertexCount() const { return qsizetype(m_points.size()); }
    qsizetype from(qsizetype k) const { return m_from.empty() ? k : m_from[size_t(k)]; }
    // The edge that starts at vertex v, or -1 (v repeats the next vertex,
    // or is the last).
    qsizetype startingAt(qsizetype v) const
    {
        if (v < 0)
            return -1;
        if (m_from.empty()) // no repeated vertex: edge k starts at vertex k
            return v < size() ? v : -1;
        const auto it = std::lower_bound(m_from.begin(), m_from.end(), v);
        return it != m_from.end() && *it == v ? qsizetype(it - m_from.begin()) : -1;
    }
    // A vertex, relative to the first.
    PlanePoint at(qsizetype i) const
    {
        const PlanePoint p = m_points[size_t(i)];
        return {p.x - m_origin.x, p.y - m_origin.y};
    }
    PlanePoint a(qsizetype k) const { return at(from(k)); }
    PlanePoint b(qsizetype k) const { return at(from(k) + 1); }

    // Whether edges i and j share more than the vertex that neighbours in
    // the ring have in common.
    bool meet(qsizetype i, qsizetype j) const
    {
        if (i > j)
            std::swap(i, j);
        const qsizetype m = size();
        if (j == i + 1)
            return adjacentEdgesOverlap(a(i), b(i), a(j), b(j));
        if (i == 0 && j == m - 1)
            return adjacentEdgesOverlap(a(j), b(j), a(i), b(i));
        return segmentsMeet(a(i), b(i), a(j), b(j));
    }

private:
    bool differ(size_t i) const
    {
        const PlanePoint p = m_points[i], q = m_points[i + 1];
        return p.x != q.x || p.y != q.y;
    }

    const ShapePoints& m_points;
    PlanePoint m_origin;
    qsizetype m_edges = 0;
    std::vector<qsizetype> m_from; // empty where edge k starts at vertex k
};

// Bytes of an edge on the sweep line: a node of the set.
constexpr qint64 SWEEP_LINE_EDGE_BYTES = 64;

// Throws PolygonError when memory has no room for `edges` more edges on
// the sweep line (the check's lists beside the ring were judged before the
// computation began).
void requireRoomForSweepLine(qsizetype edges)
{
    const std::optional<qint64> left = memoryLeft();
    if (left && qint64(edges) * SWEEP_LINE_EDGE_BYTES > *left)
        throw PolygonError(QStringLiteral("There is not enough memory left to check the edges of the polygon for "
                                          "crossings. Close other windows or programs and try again."));
}

// A pair of edges of the ring that cross or touch, other than neighbours
// meeting at their common vertex, found with the sweep of M. I. Shamos and
// D. Hoey, "Geometric intersection problems", 17th Annual Symposium on
// Foundations of Computer Science (1976): the edges are swept from left to
// right (points ordered by x, then y, so a vertical edge is swept from its
// lower end); an edge is compared with its neighbours above and below on the
// sweep line when it enters, and the two edges around it when it leaves.
// The first meeting pair found is reported (by the first vertices of the two
// edges); any pair that meets is one of these comparisons before the sweep
// passes the leftmost meeting point, so a ring is refused exactly when some
// pair meets. O(n log n); besides the ring it keeps a few indices per edge.
// The comparisons a sort of `n` items is counted for: n log2 n.
qint64 sortComparisons(qint64 n)
{
    return std::max<qint64>(n, 2) * qint64(std::ceil(std::log2(double(std::max<qint64>(n, 2)))));
}

std::optional<std::pair<qsizetype, qsizetype>> firstMeetingEdges(const ShapePoints& ring, ProgressTicker* ticker)
{
    const RingEdges edges(ring);
    const qsizetype m = edges.size();
    if (m < 3)
        return std::nullopt;

    auto before = [](const PlanePoint& p, const PlanePoint& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    // Whether each edge is swept from its first vertex (else from its second).
    std::vector<unsigned char> forward(static_cast<size_t>(m));
    for (qsizetype k = 0; k < m; ++k)
        forward[size_t(k)] = before(edges.a(k), edges.b(k));
    auto left = [&](qsizetype k) { return forward[size_t(k)] ? edges.a(k) : edges.b(k); };
    auto right = [&](qsizetype k) { return forward[size_t(k)] ? edges.b(k) : edges.a(k); };
    // Events: 2k enters edge k, 2k + 1 leaves it, at the points of its
    // ends. The points are swept in order (the vertices sorted once); at one
    // point, edges enter before any leaves, so edges that only touch there
    // are on the line together, and otherwise go by their number.
    // Vertex numbers in 4 bytes: a ring of 4 billion vertices would take
    // 64 GB for its points alone.
    if (edges.vertexCount() > qsizetype(std::numeric_limits<quint32>::max()))
        throw PolygonError(QStringLiteral("The polygon has too many points to be checked."));
    std::vector<quint32> order(static_cast<size_t>(edges.vertexCount()));
    for (size_t v = 0; v < order.size(); ++v)
        order[v] = quint32(v);
    // The sort's comparisons are its work: n log n of them are counted (the
    // share of the step's total); those beyond keep the step cancellable
    // without moving the bar past what is still to come.
    const qint64 sortWork = sortComparisons(qint64(order.size()));
    qint64 sortCounted = 0;
    std::sort(order.begin(), order.end(), [&](quint32 v, quint32 w) {
        if (ticker) {
            if (sortCounted < sortWork) {
                ++sortCounted;
                ticker->tick();
            } else {
                ticker->idle();
            }
        }
        return before(edges.at(v), edges.at(w));
    });
    if (ticker)
        ticker->tick(sortWork - sortCounted);
    std::vector<qsizetype> events; // those of one point

    // Order on the sweep line of two edges that are on it together and do
    // not cross: the edge that enters later is placed by the side of the
    // other's line its left end (or, on that line, its right end) lies on.
    auto below = [&](qsizetype i, qsizetype j) {
        if (i == j)
            return false;
        const bool iFirst = !before(left(j), left(i));
        const qsizetype f = iFirst ? i : j, g = iFirst ? j : i;
        const PlanePoint lf = left(f), rf = right(f);
        double o = orientation(lf, rf, left(g));
        if (o == 0.0)
            o = orientation(lf, rf, right(g));
        if (o == 0.0)
            return i < j;
        // o > 0: g lies above f.
        return iFirst ? o > 0.0 : o < 0.0;
    };
    std::set<qsizetype, decltype(below)> line(below);
    // The edges on the sweep line at once: a few for most rings, at worst
    // all of them (a comb of long teeth). Each time they reach a power of
    // two, the room for twice as many is judged.
    qsizetype lineToJudge = qsizetype(1) << 16;
    std::vector<std::set<qsizetype, decltype(below)>::iterator> at(static_cast<size_t>(m));

    auto meeting = [&](qsizetype i, qsizetype j) -> std::optional<std::pair<qsizetype, qsizetype>> {
        if (edges.meet(i, j))
            return std::pair(edges.from(std::min(i, j)), edges.from(std::max(i, j)));
        return std::nullopt;
    };
    for (size_t g = 0; g < order.size();) {
        if (ticker)
            ticker->tick(2);
        const PlanePoint point = edges.at(order[g]);
        size_t h = g;
        events.clear();
        for (; h < order.size() && !before(point, edges.at(order[h])); ++h) {
            const qsizetype v = order[h];
            if (const qsizetype k = edges.startingAt(v); k >= 0)
                events.push_back(2 * k + (forward[size_t(k)] ? 0 : 1));
            if (const qsizetype k = edges.startingAt(v - 1); k >= 0)
                events.push_back(2 * k + (forward[size_t(k)] ? 1 : 0));
        }
        g = h;
        std::sort(events.begin(), events.end(),
                  [](qsizetype e, qsizetype f) { return e % 2 != f % 2 ? e % 2 == 0 : e < f; });
        for (const qsizetype e : events) {
            const qsizetype k = e / 2;
            if (e % 2 == 0) {
                const auto [it, inserted] = line.insert(k);
                at[size_t(k)] = it;
                if (qsizetype(line.size()) >= lineToJudge) {
                    requireRoomForSweepLine(lineToJudge);
                    lineToJudge *= 2;
                }
                if (it != line.begin())
                    if (auto pair = meeting(*std::prev(it), k))
                        return pair;
                if (std::next(it) != line.end())
                    if (auto pair = meeting(k, *std::next(it)))
                        return pair;
            } else {
                const auto it = at[size_t(k)];
                if (it != line.begin() && std::next(it) != line.end())
                    if (auto pair = meeting(*std::prev(it), *std::next(it)))
                        return pair;
                line.erase(it);
            }
        }
    }
    return std::nullopt;
}

QString edgeText(const PolygonRing& ring, qsizetype from)
{
    const qsizetype to = from + 1 == ring.size() - 1 ? 0 : from + 1;
    return QStringLiteral("%1 (%2) to %3 (%4)")
        .arg(from + 1)
        .arg(ring.name(from))
        .arg(to + 1)
        .arg(ring.name(from + 1));
}

// --- Sets and transformations ---------------------------------------------

ProjectionSet utmSet(qint64 code)
{
    ProjectionSet set = wgs84GeographicSet();
    set.projected = ProjObject::fromEpsg(code);
    return set;
}

// Every vertex (WGS 84 longitude and latitude) must lie where the UTM
// system's Transverse Mercator can place it, as a row of the file
// transformation must: within 3,900 km of its central meridian on the grid.
void requireOnUtmGrid(const QString& dbCoorSysFile, const PcsCodeName& utm, const PolygonRing& ring,
                      const std::vector<PlanePoint>& wgs84, ProgressTicker& ticker)
{
    const auto dispatch = PreparedScaleDispatch::forSystemOnDatum(dbCoorSysFile, utm.code, WGS84_DATUM_CODE);
    for (size_t i = 0; i < wgs84.size(); ++i) {
        ticker.tick();
        if (!dispatch.scaleFactor(wgs84[i].y, wgs84[i].x))
            throw PolygonError(QStringLiteral("Point %1 (%2) lies outside the usable range of %3 (more than "
                                              "3,900 km from its central meridian): the grid-based area cannot "
                                              "be computed.")
                                   .arg(i + 1)
                                   .arg(ring.name(qsizetype(i)), utm.name));
    }
}

QString centreText(double degrees, int decimals)
{
    return formatFixed(degrees, std::clamp(decimals, 0, 17));
}

// The points of a ring through a transformation, in ring order.
std::vector<PlanePoint> transformPoints(const std::vector<PlanePoint>& points, const auto& transformer,
                                        ProgressTicker& ticker)
{
    std::vector<PlanePoint> out;
    out.reserve(points.size());
    for (const PlanePoint& v : points) {
        ticker.tick();
        const PlanePoint2D p = transformer.forward(v.x, v.y);
        out.push_back({p.x, p.y});
    }
    return out;
}

// The sums of a ring through a transformation; the points too when `keep`
// is given.
RingSums transformedSums(const std::vector<PlanePoint>& points, const auto& transformer,
                         std::vector<PlanePoint>* keep, ProgressTicker& ticker)
{
    RingSums sums;
    if (keep)
        keep->reserve(points.size());
    for (const PlanePoint& v : points) {
        ticker.tick();
        const PlanePoint2D p = transformer.forward(v.x, v.y);
        sums.add({p.x, p.y});
        if (keep)
            keep->push_back({p.x, p.y});
    }
    return sums;
}

// Grid vertices to WGS 84: each through the latitude and longitude of its
// own datum (the grid step checks that it comes back to its grid point
// within 1 mm, core/crs/systempath.h), then the datum step. A vertex that
// cannot be converted is named with the refusal.
std::vector<PlanePoint> gridRingToWgs84(const PolygonRing& ring, const ProjectionSet& set, ProgressTicker& ticker)
{
    const SystemTransformer toDatum(set, SetCoordinates::Grid, set, SetCoordinates::Geographic);
    const Wgs84Transformer toWgs84(set, SetCoordinates::Geographic);
    std::vector<PlanePoint> out;
    out.reserve(ring.points().size());
    for (qsizetype i = 0; i < ring.size(); ++i) {
        ticker.tick(2);
        const PlanePoint& v = ring.point(i);
        PlanePoint2D p;
        try {
            p = toDatum.forward(v.x, v.y);
        } catch (const ProjError& e) {
            throw ProjError(QStringLiteral("Point %1 (%2): %3").arg(i + 1).arg(ring.name(i), e.message()));
        }
        const PlanePoint2D w = toWgs84.forward(p.x, p.y);
        out.push_back({w.x, w.y});
    }
    return out;
}


// The mean latitude of a ring's vertices (their y), 0 for none.
double meanLatitude(const std::vector<PlanePoint>& points)
{
    double sum = 0.0;
    for (const PlanePoint& p : points)
        sum += p.y;
    return points.empty() ? 0.0 : sum / double(points.size());
}

} // namespace

double AreaResult::area(const QString& key) const
{
    for (const auto& [k, v] : areas)
        if (k == key)
            return v;
    throw LookupError(QStringLiteral("No area under %1").arg(key));
}

// --- PolygonRing -----------------------------------------------------------

PolygonRing::PolygonRing(std::initializer_list<PolygonVertex> vertices)
{
    reserve(qsizetype(vertices.size()));
    for (const PolygonVertex& v : vertices)
        append(v);
}

PolygonRing::Names& PolygonRing::writableNames()
{
    if (!m_names)
        m_names = std::make_shared<Names>();
    else if (m_names.use_count() > 1)
        m_names = std::make_shared<Names>(*m_names); // shared with another ring: a copy of its own
    return *m_names;
}

PolygonRing::Names& PolygonRing::namesForAppend()
{
    Names& names = writableNames();
    // A ring made by withPoints may have fewer or more points than names:
    // its names end with its points, and a name cut off leaves no text
    // behind for the next one to run into.
    names.ends.resize(m_points.size(), names.text.size());
    names.text.truncate(names.ends.empty() ? 0 : names.ends.back());
    return names;
}

void PolygonRing::reserve(qsizetype vertices, qsizetype nameBytes)
{
    m_points.reserve(size_t(vertices));
    Names& names = writableNames();
    names.ends.reserve(size_t(vertices));
    if (nameBytes > 0)
        names.text.reserve(nameBytes);
}

void PolygonRing::append(PlanePoint p, QStringView name)
{
    Names& names = namesForAppend();
    m_points.push_back(p);
    // Most names are ASCII: their bytes go in as they are, without a
    // conversion of their own.
    const qsizetype at = names.text.size();
    names.text.resize(at + name.size());
    char* out = names.text.data() + at;
    bool ascii = true;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        *out++ = char(c.unicode());
    }
    if (!ascii) {
        names.text.truncate(at);
        names.text.append(name.toUtf8());
    }
    names.ends.push_back(names.text.size());
}

void PolygonRing::append(PlanePoint p, QUtf8StringView name)
{
    Names& names = namesForAppend();
    m_points.push_back(p);
    names.text.append(name.data(), name.size());
    names.ends.push_back(names.text.size());
}

QString PolygonRing::name(qsizetype i) const
{
    if (!m_names || size_t(i) >= m_names->ends.size())
        return QString();
    const qsizetype begin = i == 0 ? 0 : m_names->ends[size_t(i) - 1];
    return QString::fromUtf8(m_names->text.constData() + begin, m_names->ends[size_t(i)] - begin);
}

PolygonRing PolygonRing::withPoints(std::vector<PlanePoint> points) const
{
    PolygonRing ring;
    ring.m_points = std::move(points);
    ring.m_names = m_names;
    return ring;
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
    const PlanePoint first = coors.point(0);
    const PlanePoint last = coors.point(coors.size() - 1);
    if (closed && (first.x != last.x || first.y != last.y))
        coors.append(first, coors.name(0));
    return coors;
}

namespace {

// Coordinates far beyond any on the Earth (in metres, feet or degrees) would
// overflow the area and orientation products.
void requireCoordinatesInRange(const PolygonRing& ring)
{
    const std::vector<PlanePoint>& points = ring.points();
    for (size_t i = 0; i < points.size(); ++i) {
        const PlanePoint& v = points[i];
        if (!(std::abs(v.x) <= MAX_POLYGON_COORDINATE && std::abs(v.y) <= MAX_POLYGON_COORDINATE))
            throw PolygonError(QStringLiteral("The coordinates of point %1 (%2) are out of range: %3, %4. No "
                                              "coordinate of a polygon may exceed %5 in size.")
                                   .arg(i + 1)
                                   .arg(ring.name(qsizetype(i)), shortestFloatText(v.x), shortestFloatText(v.y),
                                        shortestFloatText(MAX_POLYGON_COORDINATE)));
    }
}

// Twice the area of the triangles from the first vertex to every edge, each
// counted positive: zero only for points on one line, however the signed
// sum cancels (the two lobes of a bow tie).
double doubledUnsignedFanArea(const ShapePoints& points)
{
    double sum = 0.0;
    const PlanePoint o = points[0];
    for (size_t i = 1; i + 1 < points.size(); ++i)
        sum += std::abs(orientation(o, points[i], points[i + 1]));
    return sum;
}

// The shape checks of a ring already in range, on `points` (the ring's own
// or its longitudes unwrapped); messages name the vertices of `ring`.
void checkRingShape(const PolygonRing& ring, const ShapePoints& points, ProgressTicker* ticker)
{
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    RingSums sums;
    for (size_t i = 0; i < points.size(); ++i) {
        if (ticker)
            ticker->tick();
        const PlanePoint v = points[i];
        sums.add(v);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const double diagonal2 = (maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY);
    // The area itself must not be zero: for coordinates so small that the
    // threshold underflows, 0 >= 0 would pass a ring on one line. Points on
    // one line are told apart from a ring whose lobes cancel (a bow tie),
    // whose edges cross.
    const double area = sums.area();
    const bool noArea = !(area >= 1e-12 * diagonal2) || area == 0.0 || diagonal2 == 0.0;
    const double fan = doubledUnsignedFanArea(points) / 2.0;
    const bool onOneLine = !(fan >= 1e-12 * diagonal2) || fan == 0.0 || diagonal2 == 0.0;
    const QString noAreaMessage = QStringLiteral("The polygon encloses no area: its points lie on one line.");
    if (noArea && onOneLine)
        throw PolygonError(noAreaMessage);
    if (const auto pair = firstMeetingEdges(points, ticker))
        throw PolygonError(QStringLiteral("The edges of the polygon cross: the edge from point %1 meets the edge "
                                          "from point %2. Order the points along the boundary.")
                               .arg(edgeText(ring, pair->first), edgeText(ring, pair->second)));
    if (noArea)
        throw PolygonError(noAreaMessage);
}

} // namespace

namespace {

void checkShapeOn(const PolygonRing& ring, bool geographic, ProgressTicker* ticker)
{
    requireCoordinatesInRange(ring);
    if (!geographic) {
        checkRingShape(ring, ShapePoints(ring.points()), ticker);
        return;
    }
    checkNoPoleInside(ring);
    checkRingShape(ring, ShapePoints::unwrapped(ring.points()), ticker);
}

} // namespace

void checkPolygonShape(const PolygonRing& ring)
{
    checkShapeOn(ring, false, nullptr);
}

void checkGeographicPolygonShape(const PolygonRing& ring)
{
    checkShapeOn(ring, true, nullptr);
}

void checkNoPoleInside(const PolygonRing& ring)
{
    const std::vector<PlanePoint>& points = ring.points();
    // Each edge's longitude difference taken the short way round: a ring that
    // does not wind around a pole sums to 0, one that does to a full turn.
    double turn = 0.0;
    double latitudes = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        double d = std::fmod(points[i + 1].x - points[i].x, 360.0);
        if (d > 180.0)
            d -= 360.0;
        else if (d <= -180.0)
            d += 360.0;
        turn += d;
        latitudes += points[i].y;
    }
    if (std::abs(turn) < 180.0)
        return;
    const bool north = latitudes >= 0.0;
    throw PolygonError(QStringLiteral("The polygon encloses the %1 Pole: its points go once around it. The area of a "
                                      "polygon around a pole cannot be computed; split it into parts that do not "
                                      "contain the pole.")
                           .arg(north ? QStringLiteral("North") : QStringLiteral("South")));
}

namespace {

PolygonRing readRows(const PolygonAreaInput& input, ProgressTicker* ticker)
{
    if (input.eastColumn == input.northColumn)
        throw CoordinatesColumnError(polygonmessages::SAME_COLUMNS);
    const bool geographic = input.choice.group == CrsGroup::Geographic;
    PolygonRing ring;
    if (!geographic || (input.angleFormat >= 0 && input.angleFormat <= 2)) {
        const CsvTable& rows = input.rows;
        qsizetype nameBytes = 0;
        for (qsizetype r = 0; r < rows.rowCount(); ++r)
            if (input.nameColumn >= 0 && input.nameColumn < rows.cellCount(r))
                nameBytes += rows.cellView(r, input.nameColumn).size();
        ring.reserve(rows.rowCount() + 1, nameBytes + 16);
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            if (ticker)
                ticker->tick();
            requireCell(rows, r, input.nameColumn);
            requireCell(rows, r, input.eastColumn);
            const double x = cellNumber(rows.cellView(r, input.eastColumn), input.angleFormat, geographic,
                                        Hemispheres::EastWest, r);
            requireCell(rows, r, input.northColumn);
            const double y = cellNumber(rows.cellView(r, input.northColumn), input.angleFormat, geographic,
                                        Hemispheres::NorthSouth, r);
            ring.append(PlanePoint{x, y}, rows.cellView(r, input.nameColumn));
        }
    }
    checkAndClosedPolygon(true, ring);
    return ring;
}

// The units of work of computePolygonArea for `vertices`: the rows read
// (when `rows`), the shape check (a pass, the sort's comparisons and the
// sweep of two units a vertex), then for a geographic ring the ring on
// WGS 84, two passes in each UTM zone (two zones counted; the total is
// set again once the zones are known) and for a projected one the ring
// to WGS 84 (two units a vertex); last the equal-area ring.
qint64 plannedWork(qint64 vertices, bool rows, bool geographic)
{
    const qint64 n = std::max<qint64>(vertices, 2);
    const qint64 shape = n * 3 + sortComparisons(n);
    const qint64 passes = geographic ? n * (1 + 2 * 2) : n * 2;
    return (rows ? n : 0) + shape + passes + n;
}

} // namespace

PolygonRing readPolygonRows(const PolygonAreaInput& input)
{
    return readRows(input, nullptr);
}

PolygonRing readPolygonVertices(const PolygonAreaInput& input)
{
    PolygonRing ring = readPolygonRows(input);
    checkShapeOn(ring, input.choice.group == CrsGroup::Geographic, nullptr);
    return ring;
}

qint64 polygonAreaMemory(const PolygonAreaInput& input)
{
    const CsvTable& rows = input.rows;
    qint64 nameBytes = 0;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        if (input.nameColumn >= 0 && input.nameColumn < rows.cellCount(r))
            nameBytes += rows.cellView(r, input.nameColumn).size();
    const qint64 perVertex = input.keepRings ? POLYGON_VERTEX_BYTES_KEPT : POLYGON_VERTEX_BYTES;
    return (qint64(rows.rowCount()) + 1) * perVertex + nameBytes;
}

namespace {
AreaResult computeArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const PolygonAreaInput& input,
                       const PolygonRing& ring, ProgressTicker& ticker);
} // namespace

AreaResult computePolygonArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                              const PolygonAreaInput& input)
{
    if (!std::isfinite(input.height))
        throw PolygonConversionError(QStringLiteral("The height is not a finite number."));
    ProgressTicker ticker(input.progress, plannedWork(input.rows.rowCount() + 1, true,
                                                      input.choice.group == CrsGroup::Geographic));
    ticker.report();
    const PolygonRing ring = readRows(input, &ticker);
    return computeArea(dbCoorSysFile, dbLDPUserFile, input, ring, ticker);
}

AreaResult computePolygonArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                              const PolygonAreaInput& input, const PolygonRing& ring)
{
    ProgressTicker ticker(input.progress,
                          plannedWork(ring.size(), false, input.choice.group == CrsGroup::Geographic));
    ticker.report();
    return computeArea(dbCoorSysFile, dbLDPUserFile, input, ring, ticker);
}

namespace {

AreaResult computeArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const PolygonAreaInput& input,
                       const PolygonRing& ring, ProgressTicker& ticker)
{
    if (!std::isfinite(input.height))
        throw PolygonConversionError(QStringLiteral("The height is not a finite number."));
    const bool geographic = input.choice.group == CrsGroup::Geographic;
    checkShapeOn(ring, geographic, &ticker);
    const std::vector<PlanePoint>& points = ring.points();
    const bool keep = input.keepRings;

    AreaResult result;
    const ResolvedDatum datum(dbCoorSysFile, input.choice.datumCode);
    result.set = buildProjectionSet(datum, dbLDPUserFile, input.choice);
    const ProjectionSet& set = result.set;
    PlanePoint2D gridCentroid;
    std::optional<ProjectionSet> centroidSet; // the set whose grid holds gridCentroid
    QList<double> gridAreas;                  // per entry of `grid`, in the system's unit squared

    if (geographic) {
        const std::optional<qint64> gcs = datum.currentGeographic();
        if (!gcs)
            throw SystemSetError(QStringLiteral("The datum %1 has no geographic system.")
                                     .arg(input.choice.datumCode.toString()));
        result.crscode = *gcs;
        if (keep)
            result.geographic = ring;
        // The zones: the first step westwards into the next zone gives the
        // eastern and the western zone of a polygon that spans two.
        int zn1 = 0, zn2 = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            zn1 = utmZoneOfLongitude(points[i].x);
            zn2 = utmZoneOfLongitude(points[i + 1].x);
            // Zone 1 to zone 60 is a step west, too (across 180 degrees).
            if (zn1 - zn2 == 1 || zn1 - zn2 == -59)
                break;
        }
        QList<int> zones{zn1};
        if (zn2 != zn1)
            zones.append(zn2);
        // Two passes in each zone: the total counted two zones.
        const qint64 zonePasses = 2 * qint64(points.size());
        ticker.setTotal(ticker.total() - (2 - zones.size()) * zonePasses);
        std::vector<PlanePoint> wgs84 = transformPoints(points, Wgs84Transformer(set, SetCoordinates::Geographic), ticker);
        // The UTM systems of the zones in one hemisphere, the grid rings and
        // areas in them, and the centroid of the last one.
        const auto gridPass = [&](UtmHemisphere hemisphere) {
            QList<PcsCodeName> systems;
            for (int zone : zones) {
                const std::optional<PcsCodeName> pcs = queryPCSfromUTMZoneNo(dbCoorSysFile, zone, hemisphere);
                if (!pcs)
                    throw LatitudeLongitudeError(polygonmessages::NO_UTM_ZONE);
                systems.append(*pcs);
            }
            result.grid.clear();
            result.gridMetresPerUnit.clear();
            gridAreas.clear();
            for (const PcsCodeName& pcs : systems) {
                requireOnUtmGrid(dbCoorSysFile, pcs, ring, wgs84, ticker);
                const ProjectionSet utm = utmSet(pcs.code);
                const SystemTransformer toGrid(set, SetCoordinates::Geographic, utm, SetCoordinates::Grid);
                std::vector<PlanePoint> gridPoints;
                const RingSums sums = transformedSums(points, toGrid, keep ? &gridPoints : nullptr, ticker);
                gridCentroid = sums.centroid();
                centroidSet = utm;
                result.grid.append(
                    {QString::number(pcs.code), keep ? ring.withPoints(std::move(gridPoints)) : PolygonRing()});
                result.gridMetresPerUnit.append(1.0);
                gridAreas.append(sums.area());
            }
            result.centroid = transformBetweenSets(*centroidSet, SetCoordinates::Grid, set,
                                                   SetCoordinates::Geographic, gridCentroid.x, gridCentroid.y);
        };
        // The grid systems are those of the centroid's hemisphere (a southern
        // polygon in the northern system had negative northings). The
        // vertices' mean latitude tells it before the one pass over them; a
        // polygon across the equator whose centroid lies on the other side
        // than that mean is passed over once more.
        const UtmHemisphere guess = meanLatitude(points) < 0.0 ? UtmHemisphere::South : UtmHemisphere::North;
        gridPass(guess);
        const UtmHemisphere hemisphere = result.centroid.y < 0.0 ? UtmHemisphere::South : UtmHemisphere::North;
        if (hemisphere != guess) {
            ticker.setTotal(ticker.total() + zones.size() * zonePasses);
            gridPass(hemisphere);
        }
        result.wgs84 = ring.withPoints(std::move(wgs84));
    } else {
        result.crscode = input.choice.systemCode.toLongLong();
        result.grid.append({QString::number(result.crscode), keep ? ring : PolygonRing()});
        result.gridMetresPerUnit.append(set.projected ? metresPerUnit(*set.projected) : 1.0);
        const RingSums sums = sumsOf(points);
        gridAreas.append(sums.area());
        gridCentroid = sums.centroid();
        centroidSet = set;
        result.wgs84 = ring.withPoints(gridRingToWgs84(ring, set, ticker));
        if (keep)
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
    std::vector<PlanePoint> laeaPoints;
    const RingSums laeaSums = transformedSums(result.wgs84.points(),
                                              CheckedTransformer(wgs84GeographicSet().geographic, laea),
                                              keep ? &laeaPoints : nullptr, ticker);
    if (keep)
        result.laea = ring.withPoints(std::move(laeaPoints));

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
        h = checkedDerivedHeight(
            DatumHeightOffset(set.geographic).ellipsoidalHeight(input.height, n, datumCentroid.y, datumCentroid.x)
                - planeHeight,
            input.heightName, input.height);
        result.heights = {1.0, input.height, n, h};
    } else {
        result.heights = {0.0, 0.0, 0.0, h};
    }
    result.elevationFactor = computeElevationScaleFactor(dbCoorSysFile, result.ellipsoid, datumCentroid.y, h);

    const double ellipsoidal = laeaSums.area();
    const double ground = ellipsoidal / (result.elevationFactor * result.elevationFactor);
    if (!std::isfinite(ground))
        throw ComputationError(QStringLiteral("The ground-based area has no finite value."));
    result.areas.append({SURFACE_AREA_KEY, ground});
    result.areas.append({ELLIPSOIDAL_AREA_KEY, ellipsoidal});
    for (qsizetype i = 0; i < result.grid.size(); ++i) {
        const double k = result.gridMetresPerUnit[i];
        result.areas.append({result.grid[i].first, gridAreas[i] * k * k});
    }
    return result;
}

} // namespace

} // namespace qm
