// The workbook writer, read back from the written package: cells, styles,
// merged ranges, sizes, the refusals of libxlsxwriter as errors, and the
// replacement of the target only after a complete write.

#include "core/transformworkbook.h"
#include "core/workbookwriter.h"
#include "xlsxread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <limits>

using namespace qm;
using qmtest::readXlsxSheet;

// Writes small workbooks with WorkbookWriter, reads them back from disk with readXlsxSheet() and
// compares what was stored. The tests share one temporary folder but use file names of their own,
// so they do not depend on each other's order. Writers live in inner blocks and are destroyed
// before the target is examined, which matters most where close() is left out: the earlier file
// must then survive and no temporary file may remain. The last test goes through
// writeTransformWorkbook(), which lays out a complete sheet from a content structure.
class TestWorkbookWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsStylesAndSizes();
    void mergedRangeFramesOuterEdges();
    void refusedWrites_data();
    void refusedWrites();
    void replacesTargetOnlyWhenComplete();
    void missingFolder();
    void transformBlocks();

private:
    // Temporary files left in the test folder.
    QStringList strayFiles() const;
    // Deletes the folder and its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Qt Test calls this before the other tests and skips them if it fails, so a missing folder or
// tool is reported once, here.
void TestWorkbookWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is needed to read workbooks back (scripts/install-deps.sh installs it)");
}

QStringList TestWorkbookWriter::strayFiles() const
{
    // Hidden is included so that a temporary file with a leading dot is found too. Subfolders are
    // not searched.
    return QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

void TestWorkbookWriter::cellsStylesAndSizes()
{
    const QString path = m_dir.filePath(QStringLiteral("cells.xlsx"));
    {
        // The block ends the writer's life before the file is read back.
        WorkbookWriter book(path);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("results"));
        CellStyle header;
        header.fontSize = 11;
        header.bold = true;
        header.fontColour = 0xFFFFFF;
        header.fill = 0x167F92;
        header.halign = HAlign::Center;
        header.valign = VAlign::Center;
        // The boxed style has to be assigned back; the thin borders checked on A1 come from this
        // line.
        header = header.boxed();
        CellStyle data;
        data.fontSize = 10;
        // Rows and columns count from 0 here, while the reader uses sheet references: (1, 0) is A2
        // and (2, 1) is B3.
        sheet.writeString(0, 0, QStringLiteral("Name"), header);
        sheet.writeString(1, 0, QStringLiteral("=1+1"), data);      // user data: text
        sheet.writeString(1, 1, QStringLiteral("  45°30'N "), data); // kept as is
        sheet.writeNumber(2, 0, 1.25, data);
        // The caller supplies the result with the formula. A3 holds 1.25, so the sum over that one
        // cell is 1.25 as well.
        sheet.writeFormula(2, 1, QStringLiteral("=SUM(A3:A3)"), 1.25, data);
        // A cell without a value still has to carry its style; the fill of C3 is checked below.
        sheet.writeBlank(2, 2, header);
        sheet.setColumnWidth(0, 10);
        sheet.setColumnWidth(1, 22);
        sheet.setRowHeight(0, 28);
        book.close();
    }
    QCOMPARE(strayFiles(), QStringList());
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->name, QStringLiteral("results"));

    const auto a1 = sheet->cell(QStringLiteral("A1"));
    QCOMPARE(a1.text, QStringLiteral("Name"));
    // No font name was set above, so this checks the default.
    QCOMPARE(a1.style.fontName, QStringLiteral("Calibri"));
    QCOMPARE(a1.style.fontSize, 11.0);
    QVERIFY(a1.style.bold);
    // Colours in the package may carry an alpha byte in front, so the last six digits are
    // compared.
    QCOMPARE(a1.style.fontRgb.right(6), QStringLiteral("FFFFFF"));
    QCOMPARE(a1.style.fillRgb.right(6), QStringLiteral("167F92"));
    for (const QString& side : {a1.style.top, a1.style.left, a1.style.right, a1.style.bottom})
        QCOMPARE(side, QStringLiteral("thin"));
    QCOMPARE(a1.style.horizontal, QStringLiteral("center"));
    QCOMPARE(a1.style.vertical, QStringLiteral("center"));

    // A text that looks like a formula stays a shared string.
    const auto a2 = sheet->cell(QStringLiteral("A2"));
    // Type "s" marks a shared string in the sheet's XML. A formula or a number would be stored
    // differently.
    QCOMPARE(a2.type, QStringLiteral("s"));
    QCOMPARE(a2.text, QStringLiteral("=1+1"));
    QVERIFY(!a2.formula);
    QCOMPARE(a2.style.fontSize, 10.0);
    QVERIFY(!a2.style.bold);
    QVERIFY(a2.style.fillRgb.isEmpty());
    QVERIFY(a2.style.top.isEmpty());
    // Leading and trailing blanks in XML text are easily lost, so they are checked exactly.
    QCOMPARE(sheet->cell(QStringLiteral("B2")).text, QStringLiteral("  45°30'N "));
    QCOMPARE(sheet->cell(QStringLiteral("A3")).text.toDouble(), 1.25);
    // The formula and its value, for readers that do not recalculate.
    QVERIFY(sheet->cell(QStringLiteral("B3")).formula);
    // The package stores a formula without its leading equals sign.
    QCOMPARE(sheet->cell(QStringLiteral("B3")).formulaText, QStringLiteral("SUM(A3:A3)"));
    QCOMPARE(sheet->cell(QStringLiteral("B3")).text.toDouble(), 1.25);
    QCOMPARE(sheet->cell(QStringLiteral("C3")).style.fillRgb.right(6), QStringLiteral("167F92"));

    // The maps read back count columns and rows from 1, so key 1 is column 0 of the writer. The
    // stored width includes cell padding, hence the conversion before comparing.
    QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(1)), 10.0);
    QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(2)), 22.0);
    // Column C has a cell but was given no width, so it must have no entry.
    QVERIFY(!sheet->columnWidths.contains(3));
    QCOMPARE(sheet->rowHeights.value(1), 28.0);
    QVERIFY(!sheet->rowHeights.contains(2));
}

void TestWorkbookWriter::mergedRangeFramesOuterEdges()
{
    const QString path = m_dir.filePath(QStringLiteral("merge.xlsx"));
    {
        WorkbookWriter book(path);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("m"));
        CellStyle title;
        title.fontSize = 13;
        title.bold = true;
        title.halign = HAlign::Center;
        title.valign = VAlign::Center;
        title = title.boxed();
        // The arguments are first row, first column, last row, last column: (0, 0, 0, 2) gives
        // A1:C1, and (1, 0, 2, 1) below gives A2:B3.
        sheet.mergeRange(0, 0, 0, 2, QStringLiteral("Projected Coordinate System"), title);
        sheet.mergeRange(1, 0, 2, 1, QStringLiteral("two rows"), title);
        // One cell: written plainly (libxlsxwriter refuses such a merge).
        sheet.mergeRange(0, 3, 0, 3, QStringLiteral("alone"), title);
        book.close();
    }
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    // The single cell D1 must not appear among the merges. The extra parentheses keep the commas
    // in the braces from splitting the macro's arguments.
    QCOMPARE(sheet->merges, (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A2:B3")}));
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, QStringLiteral("Projected Coordinate System"));
    QCOMPARE(sheet->cell(QStringLiteral("D1")).text, QStringLiteral("alone"));
    QCOMPARE(sheet->cell(QStringLiteral("D1")).style.left, QStringLiteral("thin"));

    // cell: top, left, right, bottom
    const QList<std::pair<const char*, QList<const char*>>> frame{
        {"A1", {"thin", "thin", "", "thin"}}, {"B1", {"thin", "", "", "thin"}}, {"C1", {"thin", "", "thin", "thin"}},
        {"A2", {"thin", "thin", "", ""}},     {"B2", {"thin", "", "thin", ""}}, {"A3", {"", "thin", "", "thin"}},
        {"B3", {"", "", "thin", "thin"}}};
    // A merged range is framed by the borders of its separate cells, each with the sides that lie
    // on the outer edge. A3 is the bottom left corner of A2:B3, so it has left and bottom; B3 has
    // right and bottom.
    for (const auto& [ref, sides] : frame) {
        const qmtest::XlsxStyle s = sheet->cell(QString::fromLatin1(ref)).style;
        QStringList expected;
        for (const char* side : sides)
            expected.append(QString::fromLatin1(side));
        QCOMPARE((QStringList{s.top, s.left, s.right, s.bottom}), expected);
        // Cells covered by the merge carry the title's style too, not just the top left one.
        QCOMPARE(s.fontSize, 13.0);
    }
}

void TestWorkbookWriter::refusedWrites_data()
{
    // Each row carries the offending call itself, so one test body serves them all. The lambdas
    // are wrapped explicitly because the data must have exactly the column's type.
    QTest::addColumn<std::function<void(WorkbookSheet&)>>("write");
    // Rows count from 0, so the last valid index is 1048575 and this one is the first beyond it.
    QTest::newRow("row past 1048576") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(1048576, 0, QStringLiteral("x"), {}); });
    // XFD is the 16384th column, index 16383.
    QTest::newRow("column past XFD") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(0, 16384, QStringLiteral("x"), {}); });
    QTest::newRow("negative row") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(-1, 0, QStringLiteral("x"), {}); });
    // One character over the limit.
    QTest::newRow("text over 32767 characters") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(0, 0, QString(32768, QLatin1Char('a')), {}); });
    // A merge takes its text by another call, so the length limit is checked there separately.
    QTest::newRow("merged title over 32767") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.mergeRange(0, 0, 0, 2, QString(40000, QLatin1Char('a')), {}); });
    // A number cell in a workbook cannot hold infinity.
    QTest::newRow("infinite number") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeNumber(0, 0, std::numeric_limits<double>::infinity(), {}); });
    // The value stored beside the formula is refused here, not the formula's text.
    QTest::newRow("formula without a finite value") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeFormula(0, 0, QStringLiteral("=1/0"), std::nan(""), {}); });
    // The last column, 1, lies before the first, 2.
    QTest::newRow("merge of an empty range") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.mergeRange(0, 2, 0, 1, QString(), {}); });
    // Sizes are held to the sheet's limits as well, even with no cell written.
    QTest::newRow("row height past the last row") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.setRowHeight(1048576, 20); });
}

void TestWorkbookWriter::refusedWrites()
{
    QFETCH(std::function<void(WorkbookSheet&)>, write);
    const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
    {
        // The rows share this path, so the old file is written anew for each. Leaving the block
        // closes it, which puts its contents on disk before the writer starts.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier workbook");
    }
    {
        WorkbookWriter book(path);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("s"));
        // A valid write first, so the abandoned workbook has contents that could wrongly reach the
        // target.
        sheet.writeString(0, 0, QStringLiteral("fine"), {});
        QVERIFY_THROWS_EXCEPTION(WorkbookError, write(sheet));
        // The caller gives up: the writer goes without close().
    }
    // Destroying the writer without close() must leave the target byte for byte as it was and take
    // the temporary file away.
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the earlier workbook"));
    QCOMPARE(strayFiles(), QStringList());
}

void TestWorkbookWriter::replacesTargetOnlyWhenComplete()
{
    const QString path = m_dir.filePath(QStringLiteral("replace.xlsx"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Bad sheet names are refused before anything is written.
    {
        WorkbookWriter book(path);
        // A slash is not allowed in a sheet name, and the next name, of 32 characters, is one over
        // the limit of 31.
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.addSheet(QStringLiteral("a/b")));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.addSheet(QString(32, QLatin1Char('x'))));
        // The writer stays usable after a refused name. This sheet then makes the second "ok" a
        // duplicate.
        book.addSheet(QStringLiteral("ok"));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.addSheet(QStringLiteral("ok")));
    }
    // Three bytes are the "old" written above; this writer was destroyed without close().
    QCOMPARE(QFileInfo(path).size(), qint64(3));
    {
        WorkbookWriter book(path);
        book.addSheet(QStringLiteral("new")).writeString(0, 0, QStringLiteral("new"), {});
        // Until close() the old file stands.
        QCOMPARE(QFileInfo(path).size(), qint64(3));
        book.close();
        // A workbook can be closed once; a second call is an error and not silently ignored.
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.close());
    }
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, QStringLiteral("new"));
    // After a successful close the temporary file must be gone as well.
    QCOMPARE(strayFiles(), QStringList());
}

void TestWorkbookWriter::missingFolder()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
    // The constructor itself has to throw, before any sheet is added. The braces matter:
    // WorkbookWriter(path) as a statement would declare a variable named path.
    QVERIFY_THROWS_EXCEPTION(WorkbookError, WorkbookWriter{path});
    QVERIFY(!QFile::exists(path));
    // columnLetters() counts from 1, unlike the writer's column indexes. There is no zero digit,
    // so Z is followed by AA: 1 * 26 + 1 = 27. XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    QCOMPARE(columnLetters(1), QStringLiteral("A"));
    QCOMPARE(columnLetters(26), QStringLiteral("Z"));
    QCOMPARE(columnLetters(27), QStringLiteral("AA"));
    QCOMPARE(columnLetters(16384), QStringLiteral("XFD"));
}

// The file transformation's layout: a row with more values than the file has
// columns keeps its surplus out of the transformed block; a block of one
// column gets its titles without a merge.
void TestWorkbookWriter::transformBlocks()
{
    const QString path = m_dir.filePath(QStringLiteral("transform.xlsx"));
    TransformWorkbookContent c;
    // The first entry of each pair describes the input block, the second the output block.
    c.groups = {QStringLiteral("Projected Coordinate System"), QStringLiteral("Geographic Coordinate System")};
    c.systems = {QStringLiteral("WGS 84 / UTM zone 47N"), QStringLiteral("Latitude/Longitude")};
    c.datums = {QStringLiteral("World Geodetic System 1984"), QStringLiteral("World Geodetic System 1984")};
    c.inputHeaders = {QStringLiteral("E")};
    // One input header, so "surplus" has no column of its own; the second row fits.
    c.inputRows = {{QStringLiteral("1"), QStringLiteral("surplus")}, {QStringLiteral("2")}};
    c.outputHeaders = {QStringLiteral("Latitude")};
    c.outputRowCount = 2;
    // Output text is fetched by row through this function, counted from 0 over the output rows:
    // row 0 gives "lat0", which lands in B5.
    c.outputText = [](int row, int) { return QStringLiteral("lat%1").arg(row); };
    writeTransformWorkbook(path, c);
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QVERIFY(sheet->merges.isEmpty());
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, c.groups[0]);
    // The writer puts the label in front of the system's name; the content holds just the name.
    QCOMPARE(sheet->cell(QStringLiteral("B2")).text, QStringLiteral("Coordinates Reference System : Latitude/Longitude"));
    QCOMPARE(sheet->cell(QStringLiteral("B3")).style.right, QStringLiteral("thin"));
    QCOMPARE(sheet->cell(QStringLiteral("A5")).text, QStringLiteral("1"));
    // Column B belongs to the output block, so the surplus value of the first row must not appear
    // here, nor beyond it in C5.
    QCOMPARE(sheet->cell(QStringLiteral("B5")).text, QStringLiteral("lat0"));
    QCOMPARE(sheet->cell(QStringLiteral("B6")).text, QStringLiteral("lat1"));
    QVERIFY(!sheet->contains(QStringLiteral("C5")));
    // The data starts in row 5, below four heading rows, and two data rows end at 6.
    QCOMPARE(sheet->maxRow, 6);
    // Nothing to export without input columns.
    c.inputHeaders.clear();
    // The input rows are still filled, so the missing headers alone must cause the refusal, and no
    // file may be left behind.
    QVERIFY_THROWS_EXCEPTION(WorkbookError, writeTransformWorkbook(m_dir.filePath(QStringLiteral("none.xlsx")), c));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.xlsx"))));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "tst_workbookwriter.moc"
