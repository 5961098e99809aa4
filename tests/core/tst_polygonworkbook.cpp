// The polygon workbook read back: its sheets, cells, formulas, merged ranges
// and styles from the package's XML, and its formulas recalculated by
// LibreOffice (headless), which must give the areas of the computation.

#include "catalogue_fixtures.h"
#include "core/polygonworkbook.h"
#include "ldpdb_fixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

// The -p option makes unzip write the member to its standard output. The exit code is not looked
// at: a missing program, file or member gives empty bytes, and the caller's comparisons then fail
// on empty lists and values.
QByteArray unzipMember(const QString& file, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

// Cell reference -> (formula or value text, style index), and the merged ranges.
struct SheetXml {
    QMap<QString, QString> formulas;
    QMap<QString, QString> values;   // inline and shared strings resolved
    QMap<QString, QString> types;    // the t attribute
    QStringList merges;
};

// Reads the sheet in one forward pass. A c element sets the current cell, and the f, v and t
// elements that follow are filed under it, so a formula cell can have both a formula and a stored
// value. For example, a cell A1 of type s with the value 0 gets the first shared string.
SheetXml readSheet(const QByteArray& xml, const QStringList& shared)
{
    SheetXml s;
    QXmlStreamReader r(xml);
    QString cell;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == u"c") {
            cell = r.attributes().value(QStringLiteral("r")).toString();
            s.types[cell] = r.attributes().value(QStringLiteral("t")).toString();
        } else if (r.name() == u"f") {
            s.formulas[cell] = r.readElementText();
        } else if (r.name() == u"v") {
            const QString v = r.readElementText();
            // value() gives an empty text for an index past the end of the shared strings, so a
            // broken reference shows up as a failed comparison and not as a crash.
            s.values[cell] = s.types[cell] == u"s" ? shared.value(v.toInt()) : v;
        } else if (r.name() == u"t" && s.types[cell] == u"inlineStr") {
            s.values[cell] = r.readElementText();
        } else if (r.name() == u"mergeCell") {
            // The ranges are kept in file order and not made unique, so a range merged twice shows
            // up twice in the list.
            s.merges << r.attributes().value(QStringLiteral("ref")).toString();
        }
    }
    return s;
}

// A cell refers to a shared string by its position, so each si element adds one entry, an empty
// one included. Reading the child elements too joins the runs of a text that is split by
// formatting.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"si")
            out << r.readElementText(QXmlStreamReader::IncludeChildElements);
    return out;
}

QStringList sheetNames(const QByteArray& workbookXml)
{
    QStringList out;
    QXmlStreamReader r(workbookXml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet")
            out << r.attributes().value(QStringLiteral("name")).toString();
    return out;
}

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
    // The profile lies in the test's temporary folder, so the user's own settings are neither read
    // nor changed, and a LibreOffice that is already open does not get in the way.
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile xcu(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (!xcu.open(QIODevice::WriteOnly))
        return books;
    // Without a forced recalculation LibreOffice may show the results stored in the file, and the
    // test would then not prove that the formulas work.
    xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
              "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
              "oor:op=\"fuse\"><value>0</value></prop></item>\n</oor:items>\n");
    // Closing writes the buffered text to disk, which has to happen before LibreOffice starts and
    // reads it.
    xcu.close();
    const QString out = dir.filePath(QStringLiteral("csv"));
    // The filter options end in -1: every sheet to a file of its own.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                     QStringLiteral("--outdir"), out};
    QProcess p;
    p.start(office, args + files);
    // After three minutes the wait ends. Files that were not converted have no entry in the
    // result, and the caller reports them by name.
    p.waitForFinished(180000);
    for (const QString& file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        for (const QFileInfo& f : QDir(out).entryInfoList({base + QStringLiteral("-*.csv")})) {
            QFile in(f.filePath());
            if (!in.open(QIODevice::ReadOnly))
                continue;
            QList<QStringList> rows;
            // A plain split that does not respect quotes: a comma inside a text would shift the
            // columns after it, so the names in the recalculated workbooks must contain none.
            // trimmed() also drops a carriage return at the end of the line.
            for (const QByteArray& line : in.readAll().split('\n'))
                rows << QString::fromUtf8(line).trimmed().split(QLatin1Char(','));
            // The sheet name is cut off by length, since it may hold hyphens itself:
            // "pcs_ellipsoidal" has 15 characters, so the text from position 16 on is
            // "ground-based area".
            books[base][f.completeBaseName().mid(base.size() + 1)] = rows; // "<file>-<sheet>.csv"
        }
    }
    return books;
}

// Row and column count from 1 as in the sheet, so 9 and 4 mean D9. A missing or non-numeric cell
// gives 0, and the ratio the caller compares with 1 then fails.
double cellNumber(const QList<QStringList>& rows, int row, int col)
{
    QString t = rows.value(row - 1).value(col - 1);
    t.remove(QLatin1Char('"'));
    return t.toDouble();
}

} // namespace

class TestPolygonWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sheetsCellsAndStyles();
    void formulasGiveTheComputedAreas();

private:
    PolygonWorkbook bookOf(const AreaResult& r, bool grid, const QString& nameHeader) const;
    // Holds the database that m_ldp names, so it has to last as long as the test object.
    QTemporaryDir m_dir;
    // This path and m_ldp are set in initTestCase() and used by both tests for the computation.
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
    PolygonWorkbook b;
    b.grid = grid;
    b.nameHeader = nameHeader;
    b.centroidLat = r.centroid.y;
    b.centreLon = r.laeaLon;
    b.centreLat = r.laeaLat;
    b.laea = r.laea;
    // first() needs at least one entry in r.grid, even when grid is false and the sheet is left
    // out. The ring is the second half of that entry.
    b.gridRing = r.grid.first().second;
    b.heights = r.heights;
    return b;
}

void TestPolygonWorkbook::sheetsCellsAndStyles()
{
    // A triangle with hostile names: they stay text.
    PolygonAreaInput in;
    in.choice = SystemChoice{CrsGroup::Projected, QVariant(6326), QVariant(32647)};
    // A right triangle with two sides of 100 along the axes, so its area on the grid is 5000.
    in.rows = {{QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("1500000"), QStringLiteral("600000")},
               {QStringLiteral("B"), QStringLiteral("1500000"), QStringLiteral("600100")},
               {QStringLiteral("C"), QStringLiteral("1500100"), QStringLiteral("600000")}};
    in.height = 100.0;
    const AreaResult r = computePolygonArea(m_catalogue, m_ldp, in);
    const QString file = m_dir.filePath(QStringLiteral("triangle.xlsx"));
    writePolygonWorkbook(file, bookOf(r, true, QStringLiteral("=1+1")));

    QCOMPARE(sheetNames(unzipMember(file, QStringLiteral("xl/workbook.xml"))),
             (QStringList{"ground-based area", "grid-based area", "projection", "ellipsoid info"}));
    const QStringList shared = sharedStrings(unzipMember(file, QStringLiteral("xl/sharedStrings.xml")));
    const SheetXml ground = readSheet(unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")), shared);
    // Each header range merged once.
    QCOMPARE(ground.merges, (QStringList{"A1:A2", "B1:C1", "D1:E1"}));
    // Two checks belong together here: the text must be stored unchanged, and the cell must have
    // no formula. A text starting with "=" that was written as a formula would fail both.
    QCOMPARE(ground.values.value(QStringLiteral("A1")), QStringLiteral("=1+1"));
    QVERIFY(!ground.formulas.contains(QStringLiteral("A1")));
    QCOMPARE(ground.values.value(QStringLiteral("A3")), QStringLiteral("=HYPERLINK(\"http://x\")"));
    QVERIFY(!ground.formulas.contains(QStringLiteral("A3")));
    QCOMPARE(ground.values.value(QStringLiteral("B1")), QStringLiteral("Grid Coordinates (LAEA)"));
    QCOMPARE(ground.values.value(QStringLiteral("E2")), QStringLiteral("Negative"));
    // Triangle: data rows 3 to 6, sums in 7, area in 9, ground area in 14.
    QVERIFY(!ground.formulas.contains(QStringLiteral("D3")));
    // The cross products of the area formula: D multiplies a row's B with the C of the row before,
    // E the B of the row before with the row's own C. Row 3 has no row before it and so no
    // product. Row 6 holds the first corner again, which closes the ring and brings in the last
    // side.
    QCOMPARE(ground.formulas.value(QStringLiteral("D4")), QStringLiteral("B4*C3"));
    QCOMPARE(ground.formulas.value(QStringLiteral("E6")), QStringLiteral("B5*C6"));
    QCOMPARE(ground.formulas.value(QStringLiteral("D7")), QStringLiteral("sum(D4:D6)"));
    // abs() makes the area positive whichever way round the corners were entered.
    QCOMPARE(ground.formulas.value(QStringLiteral("D9")), QStringLiteral("0.5*abs(D8)"));
    QCOMPARE(ground.values.value(QStringLiteral("D10")), QStringLiteral("-"));
    QCOMPARE(ground.values.value(QStringLiteral("D12")), QStringLiteral("100"));
    // The factor from the ground to the ellipsoid at the height in D12. With a radius of 6356752
    // and a height of 100 it is about 0.9999843. Lengths scale by it and areas by its square, so
    // dividing D9 by the square makes the ground area about 31 millionths larger.
    QCOMPARE(ground.formulas.value(QStringLiteral("D13")),
             QStringLiteral("%1/(%1+D12)").arg(workbookMeanRadiusText(r.centroid.y)));
    QCOMPARE(ground.formulas.value(QStringLiteral("D14")), QStringLiteral("(D9)/(D13)^2"));
    QCOMPARE(ground.values.value(QStringLiteral("C14")), QStringLiteral("Ground-based Area"));

    const SheetXml grid = readSheet(unzipMember(file, QStringLiteral("xl/worksheets/sheet2.xml")), shared);
    QCOMPARE(grid.values.value(QStringLiteral("B1")), QStringLiteral("Grid Coordinates"));
    QCOMPARE(grid.values.value(QStringLiteral("C9")), QStringLiteral("Grid-based Area"));
    QCOMPARE(grid.values.value(QStringLiteral("B4")), QStringLiteral("1500000"));
    // The height and the scale factor belong to the ground sheet. Here the sheet ends with the
    // area in row 9.
    QVERIFY(!grid.values.contains(QStringLiteral("C10")));

    const SheetXml projection = readSheet(unzipMember(file, QStringLiteral("xl/worksheets/sheet3.xml")), shared);
    // laeaLon is text, and the same text has to stand in the cell and in the PROJ string, so that
    // both name the same centre.
    QCOMPARE(projection.values.value(QStringLiteral("B3")), r.laeaLon);
    QVERIFY(projection.values.value(QStringLiteral("B7")).startsWith(QStringLiteral("+proj=laea +lon_0=") + r.laeaLon));
    const SheetXml ellipsoid = readSheet(unzipMember(file, QStringLiteral("xl/worksheets/sheet4.xml")), shared);
    QCOMPARE(ellipsoid.values.value(QStringLiteral("B2")), QStringLiteral("6378137"));
    // The axis is stored as a shared string and not as a number, so no number format can change
    // how it looks.
    QCOMPARE(ellipsoid.types.value(QStringLiteral("B2")), QStringLiteral("s"));
    QCOMPARE(ellipsoid.values.value(QStringLiteral("B4")), QStringLiteral("1/298.2572236"));

    // Styles: the header fill and the number format of the coordinates.
    const QString styles = QString::fromUtf8(unzipMember(file, QStringLiteral("xl/styles.xml")));
    QVERIFY(styles.contains(QStringLiteral("FF167F92")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"0.000\"")));
    // At latitude 0 the radius is the semi-minor axis to the metre.
    QCOMPARE(workbookMeanRadiusText(0.0), QStringLiteral("6356752"));
}

void TestPolygonWorkbook::formulasGiveTheComputedAreas()
{
    // recalculated() returns an empty map for a missing program as well as for a profile it cannot
    // write. Skipping here first means that an empty sheet further down is a real failure.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice is not installed (Debian package libreoffice-calc-nogui)");
    struct Case {
        const char* name;
        bool gcs;
        PolygonHeightReference reference;
        double height;
    };
    // The cases differ in what the height means and in its sign. The name becomes the file's base
    // name, by which recalculated() files the sheets. The height of -40 puts the ground below the
    // ellipsoid: the scale factor is then above 1 and the ground area comes out smaller than the
    // ellipsoidal one.
    const Case cases[] = {{"pcs_ellipsoidal", false, PolygonHeightReference::Ellipsoidal, 850.0},
                          {"pcs_orthometric", false, PolygonHeightReference::Orthometric, 1200.0},
                          {"gcs_ellipsoidal", true, PolygonHeightReference::Ellipsoidal, -40.0}};
    QTemporaryDir dir;
    QStringList files;
    QList<AreaResult> results;
    for (const Case& c : cases) {
        PolygonAreaInput in;
        // A geographic system has no projected code, so its third value stays an invalid QVariant.
        in.choice = SystemChoice{c.gcs ? CrsGroup::Geographic : CrsGroup::Projected, QVariant(6326),
                                 c.gcs ? QVariant() : QVariant(32647)};
        // Four corners in both forms. The geographic ones are in degrees, latitude before
        // longitude.
        if (c.gcs)
            in.rows = {{"A", "13.7563", "100.5231"}, {"B", "13.7561", "100.5242"}, {"C", "13.7572", "100.5245"},
                       {"D", "13.7575", "100.5233"}};
        else
            in.rows = {{"A", "1521000", "662000"}, {"B", "1521200", "664000"}, {"C", "1523000", "663800"},
                       {"D", "1522500", "661900"}};
        in.reference = c.reference;
        in.height = c.height;
        // An orthometric height needs a geoid undulation to become an ellipsoidal one, and model 0
        // supplies it here.
        in.geoidModel = 0;
        results << computePolygonArea(m_catalogue, m_ldp, in);
        files << dir.filePath(QLatin1String(c.name) + QStringLiteral(".xlsx"));
        // The three lists are filled in step, because the loop below pairs case, file and result
        // by index. A geographic case has no grid sheet.
        writePolygonWorkbook(files.last(), bookOf(results.last(), !c.gcs, QStringLiteral("Name")));
    }
    const auto books = recalculated(files, dir);
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QLatin1String(cases[i].name);
        const QList<QStringList> ground = books.value(name).value(QStringLiteral("ground-based area"));
        QVERIFY2(!ground.isEmpty(), qPrintable(name));
        const AreaResult& r = results[i];
        // The row of the sums. The ring in laea repeats its first corner, so a triangle has 4
        // points and S is 7, as in the other test. With the four corners used here there are 5
        // points and S is 8, the ellipsoidal area stands in D10 and the ground area in D15.
        const int S = int(r.laea.size()) + 3;
        const double ellipsoidal = cellNumber(ground, S + 2, 4);
        const double surface = cellNumber(ground, S + 7, 4);
        // The bound is relative, a millionth of the area, so it suits the small geographic plot
        // and the larger projected one alike.
        QVERIFY2(std::abs(ellipsoidal / r.area(ELLIPSOIDAL_AREA_KEY) - 1.0) < 1e-6,
                 qPrintable(name + QStringLiteral(": ") + QString::number(ellipsoidal, 'f', 4)));
        QVERIFY2(std::abs(surface / r.area(SURFACE_AREA_KEY) - 1.0) < 1e-6,
                 qPrintable(name + QStringLiteral(": ") + QString::number(surface, 'f', 4)));
        if (!cases[i].gcs) {
            const QList<QStringList> grid = books.value(name).value(QStringLiteral("grid-based area"));
            // The grid sheet takes the coordinates as they were entered, so the bound can be a
            // thousand times tighter than for the projected ring. The area is looked up by the
            // code of the chosen system, written as text.
            QVERIFY2(std::abs(cellNumber(grid, S + 2, 4) / r.area(QStringLiteral("32647")) - 1.0) < 1e-9, qPrintable(name));
        }
    }
}

QTEST_GUILESS_MAIN(TestPolygonWorkbook)
#include "tst_polygonworkbook.moc"
