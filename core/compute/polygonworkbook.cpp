/*
 * Lays out the shoelace area of a closed ring as live formulas, each stored with the value
 * computed here. A result is first turned into a PolygonWorkbook, with a ring in feet converted to
 * metres; decimals and a progress callback are set on it afterwards. Writing then checks the row
 * count, adds the sheets in tab order, fills them and closes the writer. One function serves both
 * ring sheets. Its formulas address cells by row numbers derived from the vertex count, so the row
 * layout, the cell references and the row count checked beforehand have to change together.
 */
#include "core/compute/polygonworkbook.h"

#include "core/base/numbers.h"
#include "core/compute/polygonexport.h"
#include "core/formats/workbookwriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qm {

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t BLACK = 0x000000;

// Three decimals give "0.000"; zero or a negative count gives "0.", since the clamp keeps the
// repeat count from going below zero.
QString numberFormat(int decimals)
{
    return QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
}

CellStyle font(double size, bool bold, std::uint32_t colour)
{
    CellStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.fontColour = colour;
    return s;
}

// The style is taken by value, so one font style can be the base of many cells. Fill and number
// format are overwritten even when the arguments are left out, so a fill set on the style
// beforehand is lost.
CellStyle with(CellStyle s, HAlign h, std::optional<std::uint32_t> fill = std::nullopt, const QString& format = {})
{
    s = s.boxed(CellLine::Thin);
    s.halign = h;
    s.valign = VAlign::Center;
    s.fill = fill;
    s.numberFormat = format;
    return s;
}

// Rows and columns of the sheets counted from 1, as the sheets name them.
// The sheets are written row by row (the writer keeps one row in memory):
// everything of a row, its height included, before any later row.
struct Sheet {
    // The methods below subtract one, so a row passed to them is the same number that the formulas
    // use: row 4 here is the 4 in D4. Direct calls on the WorkbookSheet, such as mergeRange, count
    // from 0 instead.
    WorkbookSheet& s;
    void text(int row, int col, const QString& t, const CellStyle& st) { s.writeString(row - 1, col - 1, t, st); }
    void text(int row, int col, const QString& t, CellFormat f) { s.writeString(row - 1, col - 1, t, f); }
    void number(int row, int col, double v, const CellStyle& st) { s.writeNumber(row - 1, col - 1, v, st); }
    void number(int row, int col, double v, CellFormat f) { s.writeNumber(row - 1, col - 1, v, f); }
    void formula(int row, int col, const QString& f, double value, const CellStyle& st)
    {
        s.writeFormula(row - 1, col - 1, f, value, st);
    }
    void formula(int row, int col, const QString& f, double value, CellFormat format)
    {
        s.writeFormula(row - 1, col - 1, f, value, format);
    }
    void height(int row, double h) { s.setRowHeight(row - 1, h); }
    void width(int col, double w) { s.setColumnWidth(col - 1, w); }
};

// "=B<r>*C<s>": the cross products of two vertex rows.
QString crossProduct(int northingRow, int eastingRow)
{
    // Column B holds the northings and column C the eastings, so rows 5 and 4 give "=B5*C4".
    return QStringLiteral("=B") + QString::number(northingRow) + QStringLiteral("*C") + QString::number(eastingRow);
}

// One calculation sheet: `laea` true for the ground-based sheet.
void writeCalcSheet(WorkbookWriter& book, WorkbookSheet& ws, bool laea, const PolygonWorkbook& b,
                    const PolygonRing& ring)
{
    Sheet sh{ws};
    const QString nf = numberFormat(b.gridDecimals);
    const std::uint32_t hardFill = 0x167F92, mediumFill = 0x92CDDC, mediumSoftFill = 0xB7DEE8, lightFill = 0xEAF3F3,
                        heightFill = 0xFFFFE0;
    const CellStyle fnt1 = font(11, true, WHITE), fnt2 = font(10, false, BLACK), fnt3 = font(11, true, BLACK);

    const double widths[] = {10, 16, 16, 22, 22};
    for (int c = 0; c < 5; ++c)
        sh.width(c + 1, widths[c]);
    // Header block: three merged ranges (the name's spans rows 1 and 2, so
    // it comes last in row 1), then the labels of row 2.
    const CellStyle header = with(fnt1, HAlign::Center, hardFill);
    sh.height(1, 24);
    // These ranges count from 0: row 0, columns 1 to 2 is B1:C1.
    ws.mergeRange(0, 1, 0, 2, laea ? QStringLiteral("Grid Coordinates (LAEA)") : QStringLiteral("Grid Coordinates"),
                  header);
    ws.mergeRange(0, 3, 0, 4, QStringLiteral("Cross-Multiplying"), header);
    ws.mergeRange(0, 0, 1, 0, b.nameHeader, header);
    sh.height(2, 24);
    const QStringList labels{QStringLiteral("Northing"), QStringLiteral("Easting"), QStringLiteral("Positive"),
                             QStringLiteral("Negative")};
    for (int k = 0; k < labels.size(); ++k)
        sh.text(2, k + 2, labels[k], header);

    // Vertex rows 3 .. n+2, banded from row 4, with the formats of the run
    // found once (index 1: banded). Each formula is written with its value,
    // evaluated in double in the sheet's order as a spreadsheet does (the
    // sums from the first row down).
    CellFormat nameFormat[2] = {book.resolve(with(fnt2, HAlign::Center)),
                                book.resolve(with(fnt2, HAlign::Center, lightFill))};
    CellFormat numberCell[2] = {book.resolve(with(fnt2, HAlign::Right, {}, nf)),
                                book.resolve(with(fnt2, HAlign::Right, lightFill, nf))};
    const int n = int(ring.size());
    double positive = 0.0, negative = 0.0;
    for (int i = 0; i < n; ++i) {
        const int r = i + 3;
        const int band = r % 2 == 0 ? 1 : 0;
        const PlanePoint& p = ring.point(i);
        sh.height(r, 18);
        sh.text(r, 1, ring.name(i), nameFormat[band]);
        sh.number(r, 2, p.y, numberCell[band]);
        sh.number(r, 3, p.x, numberCell[band]);
        // The first vertex has no predecessor, so row 3 stays without products. The closing vertex
        // repeats the first, so the pairs from row 4 on take in every edge. For the unit square
        // (0,0), (1,0), (1,1), (0,1), (0,0), as easting and northing, column D sums to 2 and
        // column E to 0, which halves to an area of 1.
        if (r >= 4) {
            const PlanePoint& q = ring.point(i - 1);
            const double d = p.y * q.x;
            const double e = q.y * p.x;
            positive += d;
            negative += e;
            sh.formula(r, 4, crossProduct(r, r - 1), d, numberCell[band]);
            sh.formula(r, 5, crossProduct(r - 1, r), e, numberCell[band]);
        }
        // Comes after the row is written, the first time at i = 0. An exception from the callback
        // leaves through here, before the writer is closed, and that is how a cancel ends the
        // export.
        if (b.progress && i % WORKBOOK_PROGRESS_ROWS == 0)
            b.progress(i, n);
    }

    // The first row below the vertices. A triangle has four ring points in rows 3 to 6, so S is 7:
    // the sums run over D4:D6, the difference is in D8 and the area in D9. The ground-based sheet
    // goes on to row 14.
    const int S = n + 3;
    const double difference = positive - negative;
    // The difference is positive for a counter-clockwise ring and negative for a clockwise one;
    // the absolute value makes the area independent of the direction.
    const double area = 0.5 * std::abs(difference);
    sh.height(S, 20);
    sh.formula(S, 4, QStringLiteral("=sum(D4:D%1)").arg(S - 1), positive,
               with(font(11, false, 0x0070C0), HAlign::Right, {}, nf));
    sh.formula(S, 5, QStringLiteral("=sum(E4:E%1)").arg(S - 1), negative,
               with(font(11, false, 0xC0504D), HAlign::Right, {}, nf));
    sh.height(S + 1, 20);
    sh.formula(S + 1, 4, QStringLiteral("=D%1 - E%1").arg(S), difference,
               with(font(11, false, 0x7030A0), HAlign::Right, {}, nf));
    sh.height(S + 2, 20);
    sh.text(S + 2, 3, laea ? QStringLiteral("Ellipsoidal Area") : QStringLiteral("Grid-based Area"),
            with(font(11, true, BLACK), HAlign::Center, mediumSoftFill));
    sh.formula(S + 2, 4, QStringLiteral("=0.5*abs(D%1)").arg(S + 1), area,
               with(font(11, true, 0x7030A0), HAlign::Right, mediumSoftFill, nf));
    sh.text(S + 2, 5, QStringLiteral("m²"), with(font(11, true, BLACK), HAlign::Center, mediumSoftFill));
    if (!laea)
        return;

    // Heights, ESF and the ground-based area.
    const bool orthometric = b.heights[0] == 1.0;
    const QString ef = numberFormat(b.elevationDecimals);
    const CellStyle label = with(font(11, false, BLACK), HAlign::Center);
    const CellStyle heightCell = with(font(11, false, BLACK), HAlign::Right, heightFill, ef);
    const QStringList names{QStringLiteral("Orthometric Height"), QStringLiteral("Geoid Separation"),
                            QStringLiteral("Ellipsoidal Height")};
    // Must match what ends up in cell D(S+5), either the live sum of the two cells above it or the
    // plain number, because the ESF formula refers to that cell in both cases.
    const double h = orthometric ? b.heights[1] + b.heights[2] : b.heights[3];
    for (int k = 0; k < 3; ++k) {
        const int r = S + 3 + k;
        sh.height(r, 20);
        sh.text(r, 3, names[k], label);
        // Without an orthometric height the first two rows show a dash. No formula refers to them
        // then, so the text cannot disturb a recalculation.
        if (k < 2) {
            if (orthometric)
                sh.number(r, 4, b.heights[1 + k], heightCell);
            else
                sh.text(r, 4, QStringLiteral("-"), heightCell);
        } else if (orthometric) {
            sh.formula(r, 4, QStringLiteral("=(D%1)+(D%2)").arg(S + 3).arg(S + 4), h,
                       with(font(11, false, BLACK), HAlign::Right, {}, ef));
        } else {
            sh.number(r, 4, h, with(font(11, false, BLACK), HAlign::Right, {}, ef));
        }
        sh.text(r, 5, QStringLiteral("m"), k == 1 ? with(font(11, false, BLACK), HAlign::Center, {}, nf) : label);
    }
    // The same rounded text goes into the ESF formula and is parsed back for the stored value.
    // With the unrounded radius the stored value could differ from what a spreadsheet
    // recalculates.
    const QString radius = workbookMeanRadiusText(b.centroidLat);
    // The radius is a whole number of metres, so its text is its value.
    const double R = parseNumber(radius).value_or(std::numeric_limits<double>::quiet_NaN());
    // Below 1 for a positive height, so dividing by its square enlarges the area. With R = 6371000
    // and h = 1000 the factor is about 0.999843, and 1000000 m² become about 1000314 m² on the
    // ground.
    const double esf = R / (R + h);
    sh.height(S + 6, 20);
    sh.text(S + 6, 3, QStringLiteral("ESF"), with(font(11, true, BLACK), HAlign::Center));
    sh.formula(S + 6, 4, QStringLiteral("=%1/(%1+D%2)").arg(radius).arg(S + 5), esf,
               with(font(11, true, BLACK), HAlign::Right, {}, numberFormat(b.scaleFactorDecimals)));
    sh.text(S + 6, 5, QString(), label);
    sh.height(S + 7, 20);
    sh.text(S + 7, 3, QStringLiteral("Ground-based Area"), with(fnt3, HAlign::Center, mediumFill));
    sh.formula(S + 7, 4, QStringLiteral("=(D%1)/(D%2)^2").arg(S + 2).arg(S + 6), area / std::pow(esf, 2.0),
               with(fnt3, HAlign::Right, mediumFill, numberFormat(b.areaDecimals)));
    sh.text(S + 7, 5, QStringLiteral("m²"), with(fnt3, HAlign::Center, mediumFill, nf));
}

void writeProjectionSheet(WorkbookSheet& ws, const PolygonWorkbook& b)
{
    Sheet sh{ws};
    sh.width(1, 26);
    sh.width(2, 62);
    // One height per entry of the list below, matched by index; a row added there needs a height
    // here. The sixth is the tallest, as it holds the wrapped WKT text.
    const double heights[] = {30, 24, 24, 24, 24, 95, 40};
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Projection"), QStringLiteral("Lambert Azimuthal Equal Area")},
        {QStringLiteral("Latitude of Origin"), b.centreLat},
        {QStringLiteral("Central Meridian"), b.centreLon},
        {QStringLiteral("False Easting"), QStringLiteral("0.0")},
        {QStringLiteral("False Northing"), QStringLiteral("0.0")},
        {QStringLiteral("ESRI WKT"), laeaEsriWkt(b.centreLon, b.centreLat)},
        {QStringLiteral("Proj4"), laeaDefinition(b.centreLon, b.centreLat)}};
    const CellStyle fnt2 = font(10, false, BLACK);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        sh.height(r, heights[i]);
        if (r == 1) {
            const CellStyle head = with(font(10, true, WHITE), HAlign::Center, 0x974706);
            sh.text(r, 1, rows[i].first, head);
            sh.text(r, 2, rows[i].second, head);
            continue;
        }
        const std::optional<std::uint32_t> band = r % 2 == 0 ? std::optional<std::uint32_t>(0xFDE9D9) : std::nullopt;
        sh.text(r, 1, rows[i].first, with(fnt2, HAlign::Right, band));
        // The WKT and PROJ texts in rows 6 and 7 are long, so they are wrapped and aligned left;
        // the short values above them stay on the right.
        CellStyle value = with(fnt2, r >= 6 ? HAlign::Left : HAlign::Right, band);
        value.wrap = r >= 6;
        sh.text(r, 2, rows[i].second, value);
    }
}

void writeEllipsoidSheet(WorkbookSheet& ws)
{
    Sheet sh{ws};
    sh.width(1, 14);
    sh.width(2, 20);
    // These are texts that no formula refers to. The mean radius function keeps its own copies of
    // a and f, so a change of the ellipsoid has to be made in both places.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Ellipsoid"), QStringLiteral("WGS84")},   {QStringLiteral("a"), QStringLiteral("6378137")},
        {QStringLiteral("b"), QStringLiteral("6356752.314")},     {QStringLiteral("f"), QStringLiteral("1/298.2572236")},
        {QStringLiteral("e²"), QStringLiteral("0.00669437998")}, {QStringLiteral("e'²"), QStringLiteral("0.00673949674")}};
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        std::optional<std::uint32_t> fill;
        CellStyle f = font(11, false, BLACK);
        if (r == 1) {
            fill = 0x4F6228;
            f = font(11, false, WHITE);
        } else if (r % 2 == 0) {
            fill = 0xD8E4BC;
        }
        sh.height(r, 24);
        sh.text(r, 1, rows[i].first, with(f, HAlign::Center, fill));
        sh.text(r, 2, rows[i].second, with(f, HAlign::Right, fill));
    }
}

} // namespace

QString workbookMeanRadiusText(double lat)
{
    // The square root of the product of the meridian and prime vertical radii, which reduces to
    // a·sqrt(1 - e²) / (1 - e²·sin²(lat)). The latitude is in degrees and its sign does not
    // matter. At the equator the result is the semi-minor axis, "6356752"; it grows towards the
    // poles.
    const double a = 6378137.0;
    const double f = 1.0 / 298.2572236;
    const double e2 = 2.0 * f - f * f;
    const double s = std::sin(lat * std::numbers::pi / 180.0);
    return formatFixed(a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s), 0);
}

PolygonWorkbook polygonWorkbookOf(const AreaResult& result, bool grid, const QString& nameHeader)
{
    PolygonWorkbook book;
    // A request for the grid sheet is dropped when the result has no grid ring; gridRing then
    // stays empty and no such sheet is added.
    book.grid = grid && !result.grid.isEmpty();
    book.nameHeader = nameHeader;
    book.centroidLat = result.centroid.y;
    book.centreLon = result.laeaLon;
    book.centreLat = result.laeaLat;
    book.laea = result.laea;
    book.heights = result.heights;
    if (book.grid) {
        // Feet and US survey feet become metres, as the dialog's areas do.
        const double metres = result.gridMetresPerUnit.value(0, 1.0);
        const PolygonRing& ring = result.grid.first().second;
        std::vector<PlanePoint> points;
        points.reserve(ring.points().size());
        for (const PlanePoint& v : ring.points())
            points.push_back({v.x * metres, v.y * metres});
        book.gridRing = ring.withPoints(std::move(points));
    }
    return book;
}

qint64 polygonWorkbookRows(qint64 vertices)
{
    // Two header rows plus the eight rows S to S + 7 of the ground-based sheet. The grid sheet
    // stops at S + 2, so this bounds it too.
    return vertices + 10;
}

void writePolygonWorkbook(const QString& path, const PolygonWorkbook& book)
{
    // Comes before the writer is created, so a ring that is too long is refused without starting a
    // file. An absent grid ring counts as 0 rows.
    requireWorkbookRows(polygonWorkbookRows(std::max(book.laea.size(), book.gridRing.size())));
    // Rows in order: memory stays flat however many vertices, and texts are
    // stored in their cells.
    WorkbookWriter writer(path, true);
    // The order of the addSheet calls sets the order of the tabs; the sheets are filled in a
    // different order below.
    WorkbookSheet& ground = writer.addSheet(QStringLiteral("ground-based area"));
    WorkbookSheet* grid = book.grid ? &writer.addSheet(QStringLiteral("grid-based area")) : nullptr;
    WorkbookSheet& projection = writer.addSheet(QStringLiteral("projection"));
    WorkbookSheet& ellipsoid = writer.addSheet(QStringLiteral("ellipsoid info"));
    writeEllipsoidSheet(ellipsoid);
    writeProjectionSheet(projection, book);
    writeCalcSheet(writer, ground, true, book, book.laea);
    if (grid)
        writeCalcSheet(writer, *grid, false, book, book.gridRing);
    writer.close();
}

} // namespace qm
