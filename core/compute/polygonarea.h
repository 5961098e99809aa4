#pragma once
// The areas of a polygon whose vertices are the rows of a CSV file: the
// ellipsoidal, the ground-based and the grid-based area.
//
//   ellipsoidal area  the plane area of the vertices projected with a Lambert
//                     Azimuthal Equal Area projection of the WGS 84 ellipsoid
//                     centred at the polygon's centroid (the centre rounded
//                     to the GeoAngleDegreeDecimal setting), square metres.
//                     Edges are straight in that projection, so the area
//                     differs from one of geodesic edges by less than 1e-6
//                     for polygons up to about 15 km across.
//   ground area       ellipsoidal area * ((Rg + h) / Rg)^2: the area raised
//                     to the height h at the centroid, Rg the Gaussian mean
//                     radius of the datum's ellipsoid there (core/scaledispatch).
//   grid areas        the plane area of the vertices in each grid system,
//                     converted from the system's linear unit to square
//                     metres (a foot system gives square metres, too). For
//                     geographic input these are the one or two WGS 84 UTM
//                     zones the polygon lies in, in the hemisphere of its
//                     centroid (32719 at 33°S 70°W, not 32619), else the
//                     chosen system.
//
// The height h is the height above the datum's own ellipsoid
// (core/crs/ellipsoidheight.h): the typed ellipsoidal height, or from an
// orthometric height H, h = H + N - s with N of the geoid model at the
// centroid on WGS 84. On the scaled datum 100001 the height plane of the
// chosen project is taken off as well, and the factor uses the project's
// enlarged ellipsoid.
//
// Vertices: one per row, in row order, closed (the first repeated at the
// end unless the last row lies on it). Grid vertices (groups "pcs" and
// "ldp") reach WGS 84 through the set's datum (core/crs/systempath.h) and each
// must convert back to its grid point within 1 mm.
//
// Every transformation is built once per run and the vertices go through it
// in one pass. Failures throw, before any result exists:
//   CoordinatesColumnError  the easting and the northing column are the same;
//   PolygonConversionError  a cell that is missing or no finite number (or
//                           angle), named by its row; a DMS or DM cell whose
//                           minutes or seconds are 60 or more says so
//                           ("Row 3: "0 60 0": minutes and seconds must be
//                           less than 60.");
//   PolygonError            fewer than three vertices; a coordinate beyond
//                           1e12 in size; a geographic ring around a pole
//                           (naming it); a ring without area
//                           (its signed area below 1e-12 of its bounding
//                           box's diagonal squared); a ring whose edges cross
//                           or touch, naming the first such pair of edges;
//                           no memory left for the edges the crossing test
//                           holds at once ("There is not enough memory left
//                           to check the edges ...");
//   CancelledError          the progress callback said stop;
//   LatitudeLongitudeError  no UTM system in the catalogue for a zone;
//   SystemSetError, ProjError, GeoidError, LookupError  from the shared
//                           pieces (set, transformation, geoid grid);
//   InputDecimalError       an h derived from the orthometric height beyond
//                           ±100 km (checkedDerivedHeight, naming
//                           input.heightName).

#include "core/crs/geoid.h"
#include "core/base/inputerrors.h"
#include "core/base/progress.h"
#include "core/crs/projtransform.h"
#include "core/crs/systemset.h"
#include "core/formats/csvreader.h"
#include "core/geodesy/planegeometry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// One vertex: longitude or easting, latitude or northing, and the cell of the
// name column as read.
struct PolygonVertex {
    double x = 0.0;
    double y = 0.0;
    QString name;
};

// The vertices of a polygon in order: the coordinate pairs side by side and
// the names in one UTF-8 text. The same ring on another system (withPoints)
// shares the names, so a million vertices cost their pairs and one copy of
// their names.
//
// Reading a vertex (ring[i], first(), last(), iteration) gives a copy with
// its name decoded; code that runs over many vertices reads points().
class PolygonRing {
public:
    PolygonRing() = default;
    PolygonRing(std::initializer_list<PolygonVertex> vertices);

    qsizetype size() const { return qsizetype(m_points.size()); }
    bool isEmpty() const { return m_points.empty(); }
    // Room for `vertices` vertices whose names take `nameBytes` bytes.
    void reserve(qsizetype vertices, qsizetype nameBytes = 0);
    void append(const PolygonVertex& v) { append(PlanePoint{v.x, v.y}, v.name); }
    void append(PlanePoint p, QStringView name);
    // `name` as UTF-8 bytes (a CSV cell).
    void append(PlanePoint p, QUtf8StringView name);

    PolygonVertex operator[](qsizetype i) const { return {m_points[size_t(i)].x, m_points[size_t(i)].y, name(i)}; }
    PolygonVertex first() const { return (*this)[0]; }
    PolygonVertex last() const { return (*this)[size() - 1]; }
    const PlanePoint& point(qsizetype i) const { return m_points[size_t(i)]; }
    QString name(qsizetype i) const;
    // The bytes of all names together (UTF-8).
    qsizetype nameBytes() const { return m_names ? m_names->text.size() : 0; }
    const std::vector<PlanePoint>& points() const { return m_points; }

    // The same names at other coordinates, one point per vertex (the ring
    // transformed to another system).
    PolygonRing withPoints(std::vector<PlanePoint> points) const;

    class Iterator {
    public:
        Iterator(const PolygonRing* ring, qsizetype at) : m_ring(ring), m_at(at) {}
        PolygonVertex operator*() const { return (*m_ring)[m_at]; }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        const PolygonRing* m_ring;
        qsizetype m_at;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    struct Names {
        QByteArray text;             // UTF-8, one name after another
        std::vector<qsizetype> ends; // where each vertex's name ends in `text`
    };
    Names& writableNames();
    Names& namesForAppend();

    std::vector<PlanePoint> m_points;
    std::shared_ptr<Names> m_names;
};

// Rings by grid system, in the order the systems were chosen; the key is the
// system code (or LDP ID) as decimal text.
using GridRings = QList<QPair<QString, PolygonRing>>;

// A coordinate cell or a height that cannot be read. The message names the
// row and the cell ("Row 4: "12x" is not a number."); the dialog puts its own
// "Cannot convert coordinates..." text before it.
class PolygonConversionError : public Error {
public:
    using Error::Error;
};

// The message texts the tool shows.
namespace polygonmessages {
inline const QString TOO_FEW_POINTS = QStringLiteral("The number of points must at least three (3) points.");
inline const QString SAME_COLUMNS = QStringLiteral(
    "The column of \"Northing/Latitude\" cannot be the same as column of \"Easting/Longitude\"");
inline const QString NO_UTM_ZONE =
    QStringLiteral("The value of latitude or longitude may be incorrect or exceed the limit.");
} // namespace polygonmessages

// The vertical reference of the typed height.
enum class PolygonHeightReference { Ellipsoidal = 0, Orthometric = 1 };

struct PolygonAreaInput {
    SystemChoice choice;          // group, datum code, system code or LDP ID
    int nameColumn = 0;
    int northColumn = 1;
    int eastColumn = 2;
    int angleFormat = 0;          // geographic input: 0 degrees, 1 DMS, 2 DM
    CsvTable rows;                // the CSV rows, cells as read
    PolygonHeightReference reference = PolygonHeightReference::Ellipsoidal;
    double height = 0.0;          // h or H, metres
    int geoidModel = 0;           // DefaultGeoidModel: 0, 1, 2 (orthometric input)
    // The field of an orthometric height, as messages name it.
    QString heightName = QStringLiteral("Orthometric Height");
    int geoAngleDecimals = 10;    // decimals of the LAEA centre
    QString gridFolder = projDataFolder();
    // Keep the rings of every system in the result (the exports); without
    // it only the ring on WGS 84 is kept and the areas come from running
    // sums, in the same order and with the same numbers.
    bool keepRings = false;
    // Told how far the computation has come (vertices passed over, of all
    // passes); when it says stop, the computation ends with CancelledError.
    ProgressCallback progress;
};

// The most the computation holds for a vertex beside the rows and the
// vertex's name: its coordinates and where its name ends (24 bytes); in the
// shape check its turns, its place in the sweep's order and its edge's
// place on the sweep line and direction (17 bytes; the sweep line itself,
// a few edges for most rings, is judged as it grows); after it the ring on
// WGS 84 (16 bytes), and with keepRings the rings of every system (16
// bytes each: the input, the equal-area ring, two UTM zones).
inline constexpr qint64 POLYGON_VERTEX_BYTES = 48;
inline constexpr qint64 POLYGON_VERTEX_BYTES_KEPT = 112;

// What computePolygonArea will hold for the rows of `input` beside them:
// each vertex as above and the text of its name.
qint64 polygonAreaMemory(const PolygonAreaInput& input);

struct AreaResult {
    qint64 crscode = 0; // geographic system of the datum ("gcs"), system code or LDP ID
    // "surface area", "ellipsoidal area", then one entry per grid system
    // under the key of `grid`; all in square metres.
    QList<QPair<QString, double>> areas;
    // The centroid: on the datum's geographic system for "gcs", on WGS 84
    // otherwise (longitude, latitude, degrees); and on WGS 84 always.
    PlanePoint2D centroid;
    PlanePoint2D centroidWgs84;
    PolygonRing wgs84;      // the ring on WGS 84 (maps, KML)
    // Only with PolygonAreaInput::keepRings:
    PolygonRing geographic; // "gcs": the input ring; else the ring on WGS 84
    PolygonRing laea;       // the ring in the equal-area projection, metres
    QString laeaLon;        // the rounded centre texts of that projection
    QString laeaLat;
    // One entry per grid system; its ring (coordinates in the system's unit)
    // only with PolygonAreaInput::keepRings, else empty.
    GridRings grid;
    QList<double> gridMetresPerUnit; // per entry of `grid`
    // vref (0 ellipsoidal, 1 orthometric), H, N, h.
    std::array<double, 4> heights{0.0, 0.0, 0.0, 0.0};
    double elevationFactor = 1.0; // Rg / (Rg + h)
    EllipsoidParameters ellipsoid; // the ellipsoid of that factor
    ProjectionSet set;

    double area(const QString& key) const;
};

// The keys of the two ellipsoid-based areas.
inline const QString SURFACE_AREA_KEY = QStringLiteral("surface area");
inline const QString ELLIPSOIDAL_AREA_KEY = QStringLiteral("ellipsoidal area");

// The text of an area (square metres) in an area unit (a key of areaD): the
// rai text of area / 1600 for "rai", else the number in that unit with
// `decimals` decimals and, when `label` is given, a blank and the label.
QString areaUnitText(double sqm, const QString& unitKey, int decimals, const QString& label = QString());

// The PROJ text of the equal-area projection centred at the texts given.
QString laeaDefinition(const QString& lon, const QString& lat);

// UTM zone of a longitude: 1 to 60 for any finite longitude (180 and -180
// are zone 1, -181 zone 60).
int utmZoneOfLongitude(double lon);

// Throws PolygonError with TOO_FEW_POINTS when `coors` has fewer than three
// vertices; otherwise, when `closed` and the last vertex lies elsewhere than
// the first (x or y differ), appends the first. Returns `coors`.
PolygonRing& checkAndClosedPolygon(bool closed, PolygonRing& coors);

// The largest coordinate a polygon may have, in any unit.
inline constexpr double MAX_POLYGON_COORDINATE = 1e12;

// Refuses a closed ring with a coordinate beyond MAX_POLYGON_COORDINATE in
// size, without area, or whose edges cross or touch (see above); coordinates
// of any plane. A ring whose points lie on one line is refused for that, a
// ring whose signed area cancels otherwise (a bow tie) for its crossing
// edges. The tests use coordinates relative to the first vertex. The
// crossing test takes O(n log n) time.
void checkPolygonShape(const PolygonRing& ring);

// The same for a ring of longitudes and latitudes (degrees): a coordinate
// out of range, a ring around a pole (checkNoPoleInside), then the shape with
// each longitude taken within half a turn of the vertex before it, so that a
// parcel across the 180th meridian is one simple ring.
void checkGeographicPolygonShape(const PolygonRing& ring);

// Refuses a closed ring of longitudes and latitudes (degrees) that winds
// around a pole: the longitude differences of its edges, each taken in
// (-180, 180], add up to a full turn. The message names the pole (the North
// Pole when the mean latitude of the vertices is not negative).
void checkNoPoleInside(const PolygonRing& ring);

// The vertices of the rows, closed, not yet checked: the errors of the
// columns and cells, and too few vertices.
PolygonRing readPolygonRows(const PolygonAreaInput& input);

// The vertices of the rows, closed and checked (the first steps of
// computePolygonArea).
PolygonRing readPolygonVertices(const PolygonAreaInput& input);

// The whole computation.
AreaResult computePolygonArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                              const PolygonAreaInput& input);

// The same with the vertices already read by readPolygonRows(input); the
// rows of `input` are not read again (they may be released before the call).
AreaResult computePolygonArea(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                              const PolygonAreaInput& input, const PolygonRing& vertices);

} // namespace qm
