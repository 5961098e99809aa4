// The polygon workbook read back: its sheets, cells, formulas, merged ranges
// and styles from the package's XML, and its formulas recalculated by
// LibreOffice (headless), which must give the areas of the computation.

#include "catalogue_fixtures.h"
#include "core/compute/polygonworkbook.h"
#include "ldpdb_fixture.h"
#include "xlsxread.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

// Every sheet of each workbook as CSV rows, after LibreOffice recalculated
// their formulas (one run for all files: it takes seconds to start); keyed
// by file base name, then sheet name. Empty when LibreOffice is missing.
QMap<QString, QMap<QString, QList<QStringList>>> recalculated(const QStringList& files, const QTemporaryDir& dir)
{
    QMap<QString, QMap<QString, QList<QStringList>>> books;
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return books;
    // A profile that recalculates every formula of an xlsx on load.
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile xcu(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (!xcu.open(QIODevice::WriteOnly))
        return books;
    xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
              "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
              "oor:op=\"fuse\"><value>0</value></prop></item>\n</oor:items>\n");
    xcu.close();
    const QString out = dir.filePath(QStringLiteral("csv"));
    // The filter options end in -1: every sheet to a file of its own.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                     QStringLiteral("--outdir"), out};
    QProcess p;
    p.start(office, args + files);
    p.waitForFinished(180000);
    for (const QString& file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        for (const QFileInfo& f : QDir(out).entryInfoList({base + QStringLiteral("-*.csv")})) {
            QFile in(f.filePath());
            if (!in.open(QIODevice::ReadOnly))
                continue;
            QList<QStringList> rows;
            for (const QByteArray& line : in.readAll().split('\n'))
                rows << QString::fromUtf8(line).trimmed().split(QLatin1Char(','));
            books[base][f.completeBaseName().mid(base.size() + 1)] = rows; // "<file>-<sheet>.csv"
        }
    }
    return books;
}

double cellNumber(const QList<QStringList>& rows, int row, int col)
{
    QString t = rows.value(row - 1).value(col - 1);
    t.remove(QLatin1Char('"'));
    return t.toDouble();
}

// Row and column (from 1) of a cell reference such as "D13".
QPair<int, int> cellPosition(const QString& ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

// The value a formula cell carries in the file; NaN when it carries none.
double cachedValue(const qmtest::XlsxCell& cell)
{
    bool ok = false;
    const double v = cell.text.toDouble(&ok);
    return ok && !cell.text.isEmpty() ? v : std::nan("");
}

bool agree(double a, double b, double relative)
{
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

// "x,y;x,y" (easting, northing) as rows of name, northing, easting.
QList<QStringList> rowsOf(const QString& vertices)
{
    QList<QStringList> rows;
    int n = 0;
    for (const QString& v : vertices.split(QLatin1Char(';'))) {
        const QStringList xy = v.split(QLatin1Char(','));
        rows.append({QStringLiteral("P%1").arg(++n), xy[1], xy[0]});
    }
    return rows;
}

} // namespace

class TestPolygonWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sheetsCellsAndStyles();
    void formulasGiveTheComputedAreas();
    void formulaCellsCarryTheirValues();
    void footSystemSheetShowsSquareMetres();

private:
    PolygonWorkbook bookOf(const AreaResult& r, bool grid, const QString& nameHeader) const;
    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
};

void TestPolygonWorkbook::initTestCase()
{
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
}

PolygonWorkbook TestPolygonWorkbook::bookOf(const AreaResult& r, bool grid, const QString& nameHeader) const
{
    return polygonWorkbookOf(r, grid, nameHeader);
}

void TestPolygonWorkbook::sheetsCellsAndStyles()
{
    // A triangle with hostile names: they stay text.
    PolygonAreaInput in;
    in.choice = SystemChoice{CrsGroup::Projected, QVariant(6326), QVariant(32647)};
    in.rows = CsvTable::fromRows({{QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("1500000"), QStringLiteral("600000")},
               {QStringLiteral("B"), QStringLiteral("1500000"), QStringLiteral("600100")},
               {QStringLiteral("C"), QStringLiteral("1500100"), QStringLiteral("600000")}});
    in.height = 100.0;
    in.keepRings = true; // the workbook takes the rings
    const AreaResult r = computePolygonArea(m_catalogue, m_ldp, in);
    const QString file = m_dir.filePath(QStringLiteral("triangle.xlsx"));
    writePolygonWorkbook(file, bookOf(r, true, QStringLiteral("=1+1")));

    QList<qmtest::XlsxSheet> sheets;
    for (int i = 0; i < 4; ++i) {
        const std::optional<qmtest::XlsxSheet> sheet = qmtest::readXlsxSheet(file, i);
        QVERIFY(sheet);
        sheets << *sheet;
    }
    QCOMPARE((QStringList{sheets[0].name, sheets[1].name, sheets[2].name, sheets[3].name}),
             (QStringList{"ground-based area", "grid-based area", "projection", "ellipsoid info"}));
    const qmtest::XlsxSheet& ground = sheets[0];
    auto formula = [](const qmtest::XlsxSheet& s, const char* ref) {
        const qmtest::XlsxCell c = s.cell(QLatin1String(ref));
        return c.formula ? c.formulaText : QString();
    };
    auto text = [](const qmtest::XlsxSheet& s, const char* ref) { return s.cell(QLatin1String(ref)).text; };
    // Each header range merged once (listed in the order written).
    QStringList merges = ground.merges;
    merges.sort();
    QCOMPARE(merges, (QStringList{"A1:A2", "B1:C1", "D1:E1"}));
    QCOMPARE(text(ground, "A1"), QStringLiteral("=1+1"));
    QVERIFY(!ground.cell(QStringLiteral("A1")).formula);
    QCOMPARE(text(ground, "A3"), QStringLiteral("=HYPERLINK(\"http://x\")"));
    QVERIFY(!ground.cell(QStringLiteral("A3")).formula);
    QCOMPARE(text(ground, "B1"), QStringLiteral("Grid Coordinates (LAEA)"));
    QCOMPARE(text(ground, "E2"), QStringLiteral("Negative"));
    const qmtest::XlsxStyle head = ground.cell(QStringLiteral("D2")).style;
    QVERIFY(head.bold && head.fillRgb.endsWith(QStringLiteral("167F92")) && head.top == QStringLiteral("thin"));
    // Triangle: data rows 3 to 6, sums in 7, area in 9, ground area in 14;
    // row 4 is the first banded row.
    QVERIFY(!ground.contains(QStringLiteral("D3")));
    QVERIFY(ground.cell(QStringLiteral("A3")).style.fillRgb.isEmpty());
    QVERIFY(ground.cell(QStringLiteral("A4")).style.fillRgb.endsWith(QStringLiteral("EAF3F3")));
    QCOMPARE(formula(ground, "D4"), QStringLiteral("B4*C3"));
    QCOMPARE(formula(ground, "E6"), QStringLiteral("B5*C6"));
    QCOMPARE(formula(ground, "D7"), QStringLiteral("sum(D4:D6)"));
    QCOMPARE(formula(ground, "D9"), QStringLiteral("0.5*abs(D8)"));
    QCOMPARE(text(ground, "D10"), QStringLiteral("-"));
    QCOMPARE(text(ground, "D12"), QStringLiteral("100"));
    QCOMPARE(formula(ground, "D13"), QStringLiteral("%1/(%1+D12)").arg(workbookMeanRadiusText(r.centroid.y)));
    QCOMPARE(formula(ground, "D14"), QStringLiteral("(D9)/(D13)^2"));
    QCOMPARE(text(ground, "C14"), QStringLiteral("Ground-based Area"));
    QCOMPARE(ground.rowHeights.value(1), 24.0);
    QCOMPARE(qmtest::displayedColumnWidth(ground.columnWidths.value(4)), 22.0);

    const qmtest::XlsxSheet& grid = sheets[1];
    QCOMPARE(text(grid, "B1"), QStringLiteral("Grid Coordinates"));
    QCOMPARE(text(grid, "C9"), QStringLiteral("Grid-based Area"));
    QCOMPARE(text(grid, "B4"), QStringLiteral("1500000"));
    QVERIFY(!grid.contains(QStringLiteral("C10")));

    const qmtest::XlsxSheet& projection = sheets[2];
    QCOMPARE(text(projection, "B3"), r.laeaLon);
    QVERIFY(text(projection, "B7").startsWith(QStringLiteral("+proj=laea +lon_0=") + r.laeaLon));
    QVERIFY(text(projection, "B6").contains(QStringLiteral("PARAMETER[\"central_meridian\",") + r.laeaLon));
    const qmtest::XlsxSheet& ellipsoid = sheets[3];
    QCOMPARE(text(ellipsoid, "B2"), QStringLiteral("6378137"));
    // Texts are stored in their cells (the sheets are written row by row).
    QCOMPARE(ellipsoid.cell(QStringLiteral("B2")).type, QStringLiteral("inlineStr"));
    QCOMPARE(text(ellipsoid, "B4"), QStringLiteral("1/298.2572236"));

    // The number format of the coordinates (GridCoordinatesDecimal 3).
    QVERIFY(QString::fromUtf8(qmtest::xlsxPart(file, QStringLiteral("xl/styles.xml")))
                .contains(QStringLiteral("formatCode=\"0.000\"")));
    // At latitude 0 the radius is the semi-minor axis to the metre.
    QCOMPARE(workbookMeanRadiusText(0.0), QStringLiteral("6356752"));
}

void TestPolygonWorkbook::formulasGiveTheComputedAreas()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice is not installed (Debian package libreoffice-calc-nogui)");
    struct Case {
        const char* name;
        bool gcs;
        PolygonHeightReference reference;
        double height;
    };
    const Case cases[] = {{"pcs_ellipsoidal", false, PolygonHeightReference::Ellipsoidal, 850.0},
                          {"pcs_orthometric", false, PolygonHeightReference::Orthometric, 1200.0},
                          {"gcs_ellipsoidal", true, PolygonHeightReference::Ellipsoidal, -40.0}};
    QTemporaryDir dir;
    QStringList files;
    QList<AreaResult> results;
    for (const Case& c : cases) {
        PolygonAreaInput in;
        in.choice = SystemChoice{c.gcs ? CrsGroup::Geographic : CrsGroup::Projected, QVariant(6326),
                                 c.gcs ? QVariant() : QVariant(32647)};
        if (c.gcs)
            in.rows = CsvTable::fromRows({{"A", "13.7563", "100.5231"}, {"B", "13.7561", "100.5242"}, {"C", "13.7572", "100.5245"},
                       {"D", "13.7575", "100.5233"}});
        else
            in.rows = CsvTable::fromRows({{"A", "1521000", "662000"}, {"B", "1521200", "664000"}, {"C", "1523000", "663800"},
                       {"D", "1522500", "661900"}});
        in.reference = c.reference;
        in.height = c.height;
        in.geoidModel = 0;
        in.keepRings = true; // the workbook takes the rings
        results << computePolygonArea(m_catalogue, m_ldp, in);
        files << dir.filePath(QLatin1String(c.name) + QStringLiteral(".xlsx"));
        writePolygonWorkbook(files.last(), bookOf(results.last(), !c.gcs, QStringLiteral("Name")));
    }
    const auto books = recalculated(files, dir);
    // Every formula cell's stored value is what LibreOffice computes.
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QLatin1String(cases[i].name);
        for (int index = 0; index < (cases[i].gcs ? 1 : 2); ++index) {
            const auto sheet = qmtest::readXlsxSheet(files[i], index);
            QVERIFY(sheet);
            const QList<QStringList> rows = books.value(name).value(sheet->name);
            QVERIFY2(!rows.isEmpty(), qPrintable(name + QLatin1Char(' ') + sheet->name));
            int formulas = 0;
            for (auto it = sheet->cells.cbegin(); it != sheet->cells.cend(); ++it) {
                if (!it.value().formula)
                    continue;
                ++formulas;
                const auto [row, col] = cellPosition(it.key());
                const double office = cellNumber(rows, row, col);
                const double stored = cachedValue(it.value());
                QVERIFY2(agree(stored, office, 1e-9),
                         qPrintable(QStringLiteral("%1 %2 %3: stored %4, LibreOffice %5")
                                        .arg(name, sheet->name, it.key())
                                        .arg(stored, 0, 'g', 17)
                                        .arg(office, 0, 'g', 17)));
            }
            QVERIFY(formulas >= 12);
        }
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QLatin1String(cases[i].name);
        const QList<QStringList> ground = books.value(name).value(QStringLiteral("ground-based area"));
        QVERIFY2(!ground.isEmpty(), qPrintable(name));
        const AreaResult& r = results[i];
        const int S = int(r.laea.size()) + 3;
        const double ellipsoidal = cellNumber(ground, S + 2, 4);
        const double surface = cellNumber(ground, S + 7, 4);
        QVERIFY2(std::abs(ellipsoidal / r.area(ELLIPSOIDAL_AREA_KEY) - 1.0) < 1e-6,
                 qPrintable(name + QStringLiteral(": ") + QString::number(ellipsoidal, 'f', 4)));
        QVERIFY2(std::abs(surface / r.area(SURFACE_AREA_KEY) - 1.0) < 1e-6,
                 qPrintable(name + QStringLiteral(": ") + QString::number(surface, 'f', 4)));
        if (!cases[i].gcs) {
            const QList<QStringList> grid = books.value(name).value(QStringLiteral("grid-based area"));
            QVERIFY2(std::abs(cellNumber(grid, S + 2, 4) / r.area(QStringLiteral("32647")) - 1.0) < 1e-9, qPrintable(name));
        }
    }
}

void TestPolygonWorkbook::formulaCellsCarryTheirValues()
{
    // Every formula cell stored the value 0: a viewer that does not
    // recalculate on opening showed 0 for every area, factor and height.
    // Read back without any recalculation, the area cells hold the dialog's
    // areas within the rounding of the sheet's own formula.
    for (const bool orthometric : {false, true}) {
        PolygonAreaInput in;
        in.choice = SystemChoice{CrsGroup::Projected, QVariant(6326), QVariant(32647)};
        in.rows = CsvTable::fromRows({{"A", "1521000", "662000"}, {"B", "1521200", "664000"}, {"C", "1523000", "663800"},
                   {"D", "1522500", "661900"}});
        in.reference = orthometric ? PolygonHeightReference::Orthometric : PolygonHeightReference::Ellipsoidal;
        in.height = 850.0;
        in.keepRings = true; // the workbook takes the rings
        const AreaResult r = computePolygonArea(m_catalogue, m_ldp, in);
        const QString file = m_dir.filePath(QStringLiteral("values%1.xlsx").arg(orthometric));
        writePolygonWorkbook(file, bookOf(r, true, QStringLiteral("Name")));
        const auto ground = qmtest::readXlsxSheet(file, 0);
        const auto grid = qmtest::readXlsxSheet(file, 1);
        QVERIFY(ground && grid);
        for (const qmtest::XlsxSheet* sheet : {&*ground, &*grid})
            for (auto it = sheet->cells.cbegin(); it != sheet->cells.cend(); ++it)
                if (it.value().formula)
                    QVERIFY2(std::isfinite(cachedValue(it.value())) && cachedValue(it.value()) != 0.0,
                             qPrintable(sheet->name + QLatin1Char(' ') + it.key() + QStringLiteral(": ")
                                        + it.value().text));
        const int S = int(r.laea.size()) + 3;
        const auto at = [](const qmtest::XlsxSheet& sheet, int row) {
            return cachedValue(sheet.cell(QStringLiteral("D%1").arg(row)));
        };
        QVERIFY2(std::abs(at(*ground, S + 2) - r.area(ELLIPSOIDAL_AREA_KEY)) < 1e-3,
                 qPrintable(QString::number(at(*ground, S + 2), 'f', 6)));
        QVERIFY2(std::abs(at(*ground, S + 7) - r.area(SURFACE_AREA_KEY)) < 1e-3,
                 qPrintable(QString::number(at(*ground, S + 7), 'f', 6)));
        QVERIFY2(std::abs(at(*grid, S + 2) - r.area(QStringLiteral("32647"))) < 1e-3,
                 qPrintable(QString::number(at(*grid, S + 2), 'f', 6)));
        QCOMPARE(at(*ground, S + 5), r.heights[3]);
        if (orthometric)
            QCOMPARE(cachedValue(ground->cell(QStringLiteral("D%1").arg(S + 5))), r.heights[1] + r.heights[2]);
    }
}

void TestPolygonWorkbook::footSystemSheetShowsSquareMetres()
{
    // NAD83 / California zone 3 in US survey feet (2227) and its metre twin
    // (26943), the same corners (tests/data/polygonarea/areas.txt, from
    // cs2cs EPSG:26943 EPSG:2227). The grid sheet of the foot system
    // computed square feet and labelled them m2 (36,166,594 "m2" where the
    // dialog shows 3,360,000 m2); it now holds the ring in metres, so both
    // workbooks show the dialog's area.
    const QList<QStringList> table = qmtest::referenceRows(QStringLiteral("polygonarea/areas.txt"));
    QMap<QString, double> areas;
    for (const QStringList& row : table) {
        if (row[0] != QStringLiteral("california_m") && row[0] != QStringLiteral("california_ftus"))
            continue;
        PolygonAreaInput in;
        in.choice = SystemChoice{CrsGroup::Projected, QVariant(row[2].toLongLong()), QVariant(row[3].toLongLong())};
        in.rows = CsvTable::fromRows(rowsOf(row[5]));
        in.keepRings = true; // the workbook takes the rings
        const AreaResult r = computePolygonArea(m_catalogue, m_ldp, in);
        const QString file = m_dir.filePath(row[0] + QStringLiteral(".xlsx"));
        writePolygonWorkbook(file, bookOf(r, true, QStringLiteral("Name")));
        const auto grid = qmtest::readXlsxSheet(file, 1);
        QVERIFY(grid);
        const int S = int(r.laea.size()) + 3;
        const double area = cachedValue(grid->cell(QStringLiteral("D%1").arg(S + 2)));
        QCOMPARE(grid->cell(QStringLiteral("E%1").arg(S + 2)).text, QStringLiteral("m²"));
        // The dialog's area of this system, in square metres.
        QVERIFY2(std::abs(area - r.area(row[3])) < 1e-3, qPrintable(QString::number(area, 'f', 6)));
        // The first vertex in metres: 640000 N, 1840000 E (the foot system's
        // false origin is defined in feet, 0.1 mm from the metre one).
        QVERIFY2(std::abs(cachedValue(grid->cell(QStringLiteral("B3"))) - 640000.0) < 1e-3,
                 qPrintable(row[0] + QLatin1Char(' ') + grid->cell(QStringLiteral("B3")).text));
        QVERIFY(std::abs(cachedValue(grid->cell(QStringLiteral("C3"))) - 1840000.0) < 1e-3);
        areas[row[3]] = area;
    }
    QCOMPARE(areas.size(), 2);
    QVERIFY2(std::abs(areas.value(QStringLiteral("2227")) - 3360000.0) < 1e-3
                 && std::abs(areas.value(QStringLiteral("26943")) - 3360000.0) < 1e-3,
             qPrintable(QStringLiteral("%1 %2").arg(areas.value(QStringLiteral("2227")), 0, 'f', 6)
                            .arg(areas.value(QStringLiteral("26943")), 0, 'f', 6)));
}

QTEST_GUILESS_MAIN(TestPolygonWorkbook)
#include "tst_polygonworkbook.moc"
