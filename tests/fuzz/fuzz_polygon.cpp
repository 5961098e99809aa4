// The vertices of the area tool's polygon file: read, closed and checked, or
// refused with the tool's own error. The first byte picks the form of the
// rest: CSV text of geographic or grid vertices, raw doubles, or small whole
// coordinates for which a crossing is known exactly.
#include "core/formats/csvreader.h"
#include "core/base/numbers.h"
#include "core/compute/polygonarea.h"
#include "fuzzsupport.h"
#include <cmath>
#include <cstring>

namespace {

using namespace qm;

struct IntPoint {
    long long x, y;
};

int orientation(IntPoint a, IntPoint b, IntPoint c)
{
    const long long d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (d > 0) - (d < 0);
}

// Whether two edges of the ring cross at a point inside both.
bool hasProperCrossing(const QList<IntPoint>& ring)
{
    const qsizetype n = ring.size() - 1; // closed: the last is the first
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i + 1; j < n; ++j) {
            const IntPoint a = ring[i], b = ring[i + 1], c = ring[j], d = ring[j + 1];
            const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
            const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
            if (o1 * o2 < 0 && o3 * o4 < 0)
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;

    PolygonAreaInput input;
    input.choice.group = (mode & 3) == 0 ? CrsGroup::Geographic : CrsGroup::Projected;
    input.angleFormat = (mode >> 2) % 3;
    QList<IntPoint> exact;
    QList<QStringList> rows;
    switch (mode & 3) {
    case 0:
    case 1:
        input.rows = CsvTable::fromRows(detail::readCsvRows(
            detail::decodeCsvText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))), CsvDialect{}));
        break;
    case 2:
        // Any doubles, written as the shortest texts that read back as them.
        for (size_t i = 0; i + 16 <= size; i += 16) {
            double x, y;
            std::memcpy(&x, data + i, 8);
            std::memcpy(&y, data + i + 8, 8);
            rows.append({QStringLiteral("P%1").arg(i / 16), shortestFloatText(y), shortestFloatText(x)});
        }
        break;
    default:
        // Whole coordinates from -8 to 7.
        for (size_t i = 0; i < size && i < 40; ++i) {
            const IntPoint p{(data[i] & 15) - 8, (data[i] >> 4) - 8};
            exact.append(p);
            rows.append({QString(), QString::number(p.y), QString::number(p.x)});
        }
        break;
    }
    if (!rows.isEmpty())
        input.rows = CsvTable::fromRows(rows);

    try {
        const PolygonRing ring = readPolygonVertices(input);
        fuzz::require(ring.size() >= 4, "a ring of fewer than three vertices was accepted");
        fuzz::require(ring.first().x == ring.last().x && ring.first().y == ring.last().y, "an open ring was accepted");
        for (const PolygonVertex& v : ring) {
            fuzz::require(std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= MAX_POLYGON_COORDINATE
                              && std::fabs(v.y) <= MAX_POLYGON_COORDINATE,
                          "a vertex beyond the coordinate limit was accepted");
        }
        if (!exact.isEmpty()) {
            if (exact.first().x != exact.last().x || exact.first().y != exact.last().y)
                exact.append(exact.first());
            fuzz::require(!hasProperCrossing(exact), "a ring whose edges cross was accepted");
        }
    } catch (const Error&) {
    }
    return 0;
}
