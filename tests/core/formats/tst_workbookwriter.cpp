// The workbook writer, read back from the written package: cells, styles,
// merged ranges, sizes, the refusals of libxlsxwriter as errors, texts that
// every reader reads back as typed, and the replacement of the target only
// after a complete write (a full disk and a read-only target included).

#include "core/compute/transformworkbook.h"
#include "core/formats/workbookwriter.h"
#include "diskfull.h"
#include "testsupport.h"
#include "xlsxread.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <limits>

using namespace qm;
using qmtest::readXlsxSheet;

class TestWorkbookWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsStylesAndSizes();
    void mergedRangeFramesOuterEdges();
    void refusedWrites_data();
    void refusedWrites();
    void replacesTargetOnlyWhenComplete();
    void hostileTextsReadBackAsTyped();
    void fullDiskKeepsTheOldWorkbook_data();
    void fullDiskKeepsTheOldWorkbook();
    void readOnlyTargetIsRefused();
    void missingFolder();
    void transformBlocks();
    void rowsInOrder();

private:
    // Temporary files or folders left in the test folder.
    QStringList strayFiles() const;
    QTemporaryDir m_dir;
};

void TestWorkbookWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is needed to read workbooks back (scripts/install-deps.sh installs it)");
}

QStringList TestWorkbookWriter::strayFiles() const
{
    return QDir(m_dir.path()).entryList({QStringLiteral(".*"), QStringLiteral("*.tmp")},
                                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestWorkbookWriter::cellsStylesAndSizes()
{
    const QString path = m_dir.filePath(QStringLiteral("cells.xlsx"));
    {
        WorkbookWriter book(path);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("results"));
        CellStyle header;
        header.fontSize = 11;
        header.bold = true;
        header.fontColour = 0xFFFFFF;
        header.fill = 0x167F92;
        header.halign = HAlign::Center;
        header.valign = VAlign::Center;
        header = header.boxed();
        CellStyle data;
        data.fontSize = 10;
        sheet.writeString(0, 0, QStringLiteral("Name"), header);
        sheet.writeString(1, 0, QStringLiteral("=1+1"), data);      // user data: text
        sheet.writeString(1, 1, QStringLiteral("  45°30'N "), data); // kept as is
        sheet.writeNumber(2, 0, 1.25, data);
        sheet.writeFormula(2, 1, QStringLiteral("=SUM(A3:A3)"), 1.25, data);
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
    QCOMPARE(a1.style.fontName, QStringLiteral("Calibri"));
    QCOMPARE(a1.style.fontSize, 11.0);
    QVERIFY(a1.style.bold);
    QCOMPARE(a1.style.fontRgb.right(6), QStringLiteral("FFFFFF"));
    QCOMPARE(a1.style.fillRgb.right(6), QStringLiteral("167F92"));
    for (const QString& side : {a1.style.top, a1.style.left, a1.style.right, a1.style.bottom})
        QCOMPARE(side, QStringLiteral("thin"));
    QCOMPARE(a1.style.horizontal, QStringLiteral("center"));
    QCOMPARE(a1.style.vertical, QStringLiteral("center"));

    // A text that looks like a formula stays a shared string.
    const auto a2 = sheet->cell(QStringLiteral("A2"));
    QCOMPARE(a2.type, QStringLiteral("s"));
    QCOMPARE(a2.text, QStringLiteral("=1+1"));
    QVERIFY(!a2.formula);
    QCOMPARE(a2.style.fontSize, 10.0);
    QVERIFY(!a2.style.bold);
    QVERIFY(a2.style.fillRgb.isEmpty());
    QVERIFY(a2.style.top.isEmpty());
    QCOMPARE(sheet->cell(QStringLiteral("B2")).text, QStringLiteral("  45°30'N "));
    QCOMPARE(sheet->cell(QStringLiteral("A3")).text.toDouble(), 1.25);
    // The formula and its value, for readers that do not recalculate.
    QVERIFY(sheet->cell(QStringLiteral("B3")).formula);
    QCOMPARE(sheet->cell(QStringLiteral("B3")).formulaText, QStringLiteral("SUM(A3:A3)"));
    QCOMPARE(sheet->cell(QStringLiteral("B3")).text.toDouble(), 1.25);
    QCOMPARE(sheet->cell(QStringLiteral("C3")).style.fillRgb.right(6), QStringLiteral("167F92"));

    QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(1)), 10.0);
    QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(2)), 22.0);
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
        sheet.mergeRange(0, 0, 0, 2, QStringLiteral("Projected Coordinate System"), title);
        sheet.mergeRange(1, 0, 2, 1, QStringLiteral("two rows"), title);
        // One cell: written plainly (libxlsxwriter refuses such a merge).
        sheet.mergeRange(0, 3, 0, 3, QStringLiteral("alone"), title);
        book.close();
    }
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->merges, (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A2:B3")}));
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, QStringLiteral("Projected Coordinate System"));
    QCOMPARE(sheet->cell(QStringLiteral("D1")).text, QStringLiteral("alone"));
    QCOMPARE(sheet->cell(QStringLiteral("D1")).style.left, QStringLiteral("thin"));

    // cell: top, left, right, bottom
    const QList<std::pair<const char*, QList<const char*>>> frame{
        {"A1", {"thin", "thin", "", "thin"}}, {"B1", {"thin", "", "", "thin"}}, {"C1", {"thin", "", "thin", "thin"}},
        {"A2", {"thin", "thin", "", ""}},     {"B2", {"thin", "", "thin", ""}}, {"A3", {"", "thin", "", "thin"}},
        {"B3", {"", "", "thin", "thin"}}};
    for (const auto& [ref, sides] : frame) {
        const qmtest::XlsxStyle s = sheet->cell(QString::fromLatin1(ref)).style;
        QStringList expected;
        for (const char* side : sides)
            expected.append(QString::fromLatin1(side));
        QCOMPARE((QStringList{s.top, s.left, s.right, s.bottom}), expected);
        QCOMPARE(s.fontSize, 13.0);
    }
}

void TestWorkbookWriter::refusedWrites_data()
{
    QTest::addColumn<std::function<void(WorkbookSheet&)>>("write");
    QTest::newRow("row past 1048576") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(1048576, 0, QStringLiteral("x"), {}); });
    QTest::newRow("column past XFD") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(0, 16384, QStringLiteral("x"), {}); });
    QTest::newRow("negative row") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(-1, 0, QStringLiteral("x"), {}); });
    QTest::newRow("text over 32767 characters") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeString(0, 0, QString(32768, QLatin1Char('a')), {}); });
    QTest::newRow("merged title over 32767") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.mergeRange(0, 0, 0, 2, QString(40000, QLatin1Char('a')), {}); });
    QTest::newRow("infinite number") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeNumber(0, 0, std::numeric_limits<double>::infinity(), {}); });
    QTest::newRow("formula without a finite value") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.writeFormula(0, 0, QStringLiteral("=1/0"), std::nan(""), {}); });
    QTest::newRow("merge of an empty range") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.mergeRange(0, 2, 0, 1, QString(), {}); });
    QTest::newRow("row height past the last row") << std::function<void(WorkbookSheet&)>(
        [](WorkbookSheet& s) { s.setRowHeight(1048576, 20); });
}

void TestWorkbookWriter::refusedWrites()
{
    QFETCH(std::function<void(WorkbookSheet&)>, write);
    const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier workbook");
    }
    {
        WorkbookWriter book(path);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("s"));
        sheet.writeString(0, 0, QStringLiteral("fine"), {});
        QVERIFY_THROWS_EXCEPTION(WorkbookError, write(sheet));
        // The caller gives up: the writer goes without close().
    }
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
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.addSheet(QStringLiteral("a/b")));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.addSheet(QString(32, QLatin1Char('x'))));
        book.addSheet(QStringLiteral("ok"));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.addSheet(QStringLiteral("ok")));
    }
    QCOMPARE(QFileInfo(path).size(), qint64(3));
    {
        WorkbookWriter book(path);
        book.addSheet(QStringLiteral("new")).writeString(0, 0, QStringLiteral("new"), {});
        // Until close() the old file stands.
        QCOMPARE(QFileInfo(path).size(), qint64(3));
        book.close();
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.close());
    }
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, QStringLiteral("new"));
    QCOMPARE(strayFiles(), QStringList());
}

namespace {

// One text per row: what is written, and what every reader must show.
struct TextCase {
    const char* name;
    QString written;
    QString shown;
};

QList<TextCase> hostileTexts()
{
    const QChar fffd(0xFFFD);
    const QString lone = QString(QChar(0xD800));
    return {
        {"clean", QStringLiteral("P1"), QStringLiteral("P1")},
        // Before: invalid shared strings, LibreOffice dropped every row.
        {"U+FFFE", QStringLiteral("A") + QChar(0xFFFE) + QStringLiteral("B"), QStringLiteral("A") + fffd + QStringLiteral("B")},
        {"U+FFFF", QString(QChar(0xFFFF)), QString(fffd)},
        // Before: the text ended at the NUL.
        {"NUL", QStringLiteral("before") + QChar(0) + QStringLiteral("after"), QStringLiteral("before") + fffd + QStringLiteral("after")},
        // Before: "?".
        {"lone surrogate", QStringLiteral("x") + lone + QStringLiteral("y"), QStringLiteral("x") + fffd + QStringLiteral("y")},
        {"surrogate pair kept", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
        // Before: Excel read "A".
        {"literal escape", QStringLiteral("_x0041_"), QStringLiteral("_x0041_")},
        {"two escapes sharing an underscore", QStringLiteral("_x0041_x0042_"), QStringLiteral("_x0041_x0042_")},
        {"control character kept", QStringLiteral("a") + QChar(1) + QStringLiteral("b"), QStringLiteral("a") + QChar(1) + QStringLiteral("b")},
        {"clean after", QStringLiteral("P9"), QStringLiteral("P9")},
    };
}

} // namespace

void TestWorkbookWriter::hostileTextsReadBackAsTyped()
{
    const QString path = m_dir.filePath(QStringLiteral("hostile.xlsx"));
    const QList<TextCase> cases = hostileTexts();
    {
        WorkbookWriter book(path);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("points"));
        for (int i = 0; i < cases.size(); ++i) {
            sheet.writeString(i, 0, cases[i].written, {});
            sheet.writeNumber(i, 1, i, {});
        }
        sheet.mergeRange(int(cases.size()), 0, int(cases.size()), 1, cases[1].written, {});
        book.close();
    }
    // The shared strings are well-formed XML (the reader refuses them
    // otherwise) and read back as intended.
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    for (int i = 0; i < cases.size(); ++i)
        QVERIFY2(sheet->cell(QStringLiteral("A%1").arg(i + 1)).text == cases[i].shown, cases[i].name);
    QCOMPARE(sheet->cell(QStringLiteral("A%1").arg(cases.size() + 1)).text, cases[1].shown);

    // LibreOffice keeps every row with its text.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), out.path()); // a profile of its own
    p.setProcessEnvironment(env);
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), out.path(), path});
    QVERIFY(p.waitForFinished(120000));
    const QString csv = QString::fromUtf8(qmtest::readFile(out.filePath(QStringLiteral("hostile.csv"))));
    const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == cases.size() + 1, qPrintable(csv));
    for (int i = 0; i < cases.size(); ++i) {
        if (cases[i].shown.contains(QChar(1)))
            continue; // LibreOffice drops control characters from its text output
        QVERIFY2(lines[i].startsWith(cases[i].shown + QStringLiteral(",%1").arg(i))
                     || lines[i].startsWith(QLatin1Char('"') + cases[i].shown + QStringLiteral("\",%1").arg(i)),
                 qPrintable(cases[i].name + QStringLiteral(": ") + lines[i]));
    }
}

void TestWorkbookWriter::fullDiskKeepsTheOldWorkbook_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("no room") << qint64(0);
    QTest::newRow("room for part of the package") << qint64(3000);
}

void TestWorkbookWriter::fullDiskKeepsTheOldWorkbook()
{
    QFETCH(qint64, room);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QVERIFY(qmtest::writeFile(path, "the user's workbook"));
    const auto before = qmtest::folderSnapshot(dir.path());
    WorkbookWriter book(path);
    WorkbookSheet& sheet = book.addSheet(QStringLiteral("rows"));
    for (int r = 0; r < 500; ++r)
        sheet.writeString(r, 0, QStringLiteral("row %1 of the export").arg(r), {});
    {
        qmtest::FileSizeLimit full(room);
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book.close());
    }
    QCOMPARE(qmtest::folderSnapshot(dir.path()), before);
}

void TestWorkbookWriter::readOnlyTargetIsRefused()
{
    // Before: the read-only workbook was replaced and its mode reset.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xlsx"));
    QVERIFY(qmtest::writeFile(path, "kept"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    try {
        WorkbookWriter book(path);
        QFAIL("accepted");
    } catch (const WorkbookError& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot write %1: the file is read-only.").arg(path));
    }
    QCOMPARE(qmtest::readFile(path), QByteArray("kept"));
    QCOMPARE(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kept.xlsx")});
}

void TestWorkbookWriter::missingFolder()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
    QVERIFY_THROWS_EXCEPTION(WorkbookError, WorkbookWriter{path});
    QVERIFY(!QFile::exists(path));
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
    c.groups = {QStringLiteral("Projected Coordinate System"), QStringLiteral("Geographic Coordinate System")};
    c.systems = {QStringLiteral("WGS 84 / UTM zone 47N"), QStringLiteral("Latitude/Longitude")};
    c.datums = {QStringLiteral("World Geodetic System 1984"), QStringLiteral("World Geodetic System 1984")};
    c.inputHeaders = {QStringLiteral("E")};
    c.inputRows = CsvTable::fromRows({{QStringLiteral("1"), QStringLiteral("surplus")}, {QStringLiteral("2")}});
    c.outputHeaders = {QStringLiteral("Latitude")};
    c.outputRowCount = 2;
    c.outputText = [](int row, int) { return QStringLiteral("lat%1").arg(row); };
    writeTransformWorkbook(path, c);
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QVERIFY(sheet->merges.isEmpty());
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, c.groups[0]);
    QCOMPARE(sheet->cell(QStringLiteral("B2")).text, QStringLiteral("Coordinates Reference System : Latitude/Longitude"));
    QCOMPARE(sheet->cell(QStringLiteral("B3")).style.right, QStringLiteral("thin"));
    QCOMPARE(sheet->cell(QStringLiteral("A5")).text, QStringLiteral("1"));
    QCOMPARE(sheet->cell(QStringLiteral("B5")).text, QStringLiteral("lat0"));
    QCOMPARE(sheet->cell(QStringLiteral("B6")).text, QStringLiteral("lat1"));
    QVERIFY(!sheet->contains(QStringLiteral("C5")));
    QCOMPARE(sheet->maxRow, 6);
    // Nothing to export without input columns.
    c.inputHeaders.clear();
    QVERIFY_THROWS_EXCEPTION(WorkbookError, writeTransformWorkbook(m_dir.filePath(QStringLiteral("none.xlsx")), c));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.xlsx"))));
}

void TestWorkbookWriter::rowsInOrder()
{
    // Written row by row, texts are stored in their cells; a row before the
    // last one started is refused, and the old file stays.
    const QString path = m_dir.filePath(QStringLiteral("inorder.xlsx"));
    {
        WorkbookWriter book(path, true);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("rows"));
        CellStyle bold;
        bold.bold = true;
        sheet.setRowHeight(0, 24.0);
        sheet.mergeRange(0, 0, 0, 1, QStringLiteral("Title"), bold.boxed());
        sheet.writeString(1, 1, QStringLiteral("=1+1"), {});
        sheet.writeString(1, 0, QStringLiteral("a_x0041_b"), {});
        book.close();
    }
    const auto sheet = readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->merges, QStringList{QStringLiteral("A1:B1")});
    QCOMPARE(sheet->rowHeights.value(1), 24.0);
    QCOMPARE(sheet->cell(QStringLiteral("A1")).text, QStringLiteral("Title"));
    QVERIFY(sheet->cell(QStringLiteral("A1")).style.bold);
    QCOMPARE(sheet->cell(QStringLiteral("B1")).style.right, QStringLiteral("thin"));
    QCOMPARE(sheet->cell(QStringLiteral("B2")).type, QStringLiteral("inlineStr"));
    QCOMPARE(sheet->cell(QStringLiteral("B2")).text, QStringLiteral("=1+1"));
    QVERIFY(!sheet->cell(QStringLiteral("B2")).formula);
    QCOMPARE(sheet->cell(QStringLiteral("A2")).text, QStringLiteral("a_x0041_b"));

    const QByteArray before = qmtest::readFile(path);
    {
        WorkbookWriter book(path, true);
        WorkbookSheet& sheet = book.addSheet(QStringLiteral("rows"));
        sheet.writeString(5, 0, QStringLiteral("later"), {});
        QVERIFY_THROWS_EXCEPTION(WorkbookError, sheet.writeString(2, 0, QStringLiteral("earlier"), {}));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, sheet.setRowHeight(3, 20.0));
    }
    QCOMPARE(qmtest::readFile(path), before);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                 .filter(QStringLiteral("inorder")),
             QStringList{QStringLiteral("inorder.xlsx")});
}

QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "tst_workbookwriter.moc"
