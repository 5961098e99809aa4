// The file transformation window on a data directory of its own: crs.xml
// restored and saved, CSV files loaded and their columns matched, runs into
// the output table (values, columns, failed rows, bad input), the row drag
// record, and the workbook export read back from the written file.

#include "tools/ftranscoors/filetransformcoorsdialog.h"
#include "tools/ftranscoors/transformcoorstable.h"
#include "utm2geo_fixture.h"
#include "browser_fixture.h"
#include "catalogue_fixtures.h"
#include "core/base/numbers.h"
#include "core/crs/scaledispatch.h"
#include "core/compute/usersettings.h"
#include "core/formats/workbookwriter.h"
#include "config/readwriteXMLFile.h"
#include "ldpdb_fixture.h"
#include "markingtranslator.h"
#include "widgets/csvtablemodel.h"
#include "widgets/extended.h"
#include "widgets/filesave.h"
#include "windowevents.h"
#include "xlsxread.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPointer>
#include <QTimer>
#include <utility>
#include "core/compute/transformworkbook.h"
#include <QtTest>
#include <array>
#include <memory>

using namespace qm;
using Call = RecordingInteraction::Call;

Q_DECLARE_METATYPE(qm::CrsComboSelection)
namespace ft = qm::filetransform;

namespace {

QString fixture(const QString& name)
{
    return qmtest::testDataDir() + QStringLiteral("/filetransform/") + name;
}

QByteArray crsXml(const QString& input, const QString& output, bool swapped = false)
{
    const auto crs = [](int no, const QString& triple) {
        const QStringList v = triple.split(QLatin1Char(','));
        return QStringLiteral("<CRS No=\"%1\"><Group>%2</Group><System>%3</System><Datum>%4</Datum></CRS>")
            .arg(no)
            .arg(v[0], v[1], v[2]);
    };
    const QString pair = swapped ? crs(2, output) + crs(1, input) : crs(1, input) + crs(2, output);
    return (QStringLiteral("<root><TransformCoordinates>") + crs(1, QStringLiteral("1,0,374"))
            + crs(2, QStringLiteral("0,0,374")) + QStringLiteral("</TransformCoordinates><FileTransformCoordinates>")
            + pair + QStringLiteral("</FileTransformCoordinates></root>"))
        .toUtf8();
}

struct Tool {
    explicit Tool(const std::optional<QByteArray>& xml = std::nullopt)
    {
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        QFile::copy(qmtest::builtCatalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db")));
        if (qmtest::makeLdpDatabase(dir.path()).isEmpty())
            qFatal("cannot build the LDP database");
        if (xml)
            qmtest::writeFile(xmlFile(), *xml);
        ToolContext context = toolContext(nullptr, &options, 1.0, QString(), QString(), dir.path());
        dialog = std::make_unique<FileTransformCoorsDialog>(context);
    }

    QString xmlFile() const { return dir.filePath(QStringLiteral("crs.xml")); }
    FileTransformCoorsDialog& d() { return *dialog; }

    // Loads a file through the CSV chooser.
    void load(const QString& path)
    {
        rec.csvAnswers.enqueue(path);
        dialog->openCSVFile();
    }
    // The WGS 84 degrees of the fixture to UTM 47N, loaded and run.
    void runDegreesToUtm()
    {
        load(fixture(QStringLiteral("wgs_degrees.csv")));
        choose(0, 0, 6326);
        dialog->comboBoxAngFormatInput->setCurrentIndex(0);
        choose(1, 1, 6326, 32647);
        dialog->transformFilesCoordinates();
    }
    void choose(int side, int group, qint64 datum, qint64 system = 0)
    {
        QComboBox* g = side == 0 ? dialog->comboBoxGroupInput : dialog->comboBoxGroupOutput;
        QComboBox* dat = side == 0 ? dialog->comboBoxDatumInput : dialog->comboBoxDatumOutput;
        QComboBox* sys = side == 0 ? dialog->comboBoxSystemInput : dialog->comboBoxSystemOutput;
        g->setCurrentIndex(group);
        dat->setCurrentIndex(dat->findData(datum));
        if (system)
            sys->setCurrentIndex(sys->findData(system));
    }
    // What the output table shows in a cell, as the view reads it.
    QString out(int row, int column) const
    {
        const QModelIndex cell = output()->index(row, column);
        return cell.isValid() ? cell.data().toString() : QStringLiteral("<no cell>");
    }
    QStringList outRow(int row) const
    {
        QStringList texts;
        for (int c = 0; c < output()->columnCount(); ++c)
            texts << out(row, c);
        return texts;
    }
    QString outHeader(int column) const { return output()->headerData(column, Qt::Horizontal).toString(); }
    const QAbstractItemModel* output() const { return dialog->tableViewOutput->model(); }
    QList<Call> boxes() const { return rec.calls(Call::MessageBox); }

    QTemporaryDir dir;
    utmtest::FakeOptions options;
    RecordingInteraction rec;
    ScopedInteraction use{rec};
    std::unique_ptr<FileTransformCoorsDialog> dialog;
};

QString writeCsv(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    qmtest::writeFile(path, text);
    return path;
}

} // namespace

class TestFileTransformDialog : public QObject {
    Q_OBJECT
private slots:
    void crsXmlRestoreAndSave();
    void oneUnreadableSideKeepsTheOther_data();
    void oneUnreadableSideKeepsTheOther();
    void withoutCrsXml();
    void shownAgainKeepsWhatItShows_data();
    void shownAgainKeepsWhatItShows();
    void columnMatching_data();
    void columnMatching();
    void unreadableFileChangesNothing();
    void runWithoutFileAsksForOne();
    void longImportAnswersAndCancels();
    void runReadsItsRowsInsideItsStep();
    void windowClosedDuringRunGoesAfterIt();
    void headerlessFileRunsAsLoaded();
    void geographicToUtm();
    void southWestAndNegativeGrid();
    void parisLambertInGreenwichDegrees();
    void nationalGridsAgreeWithCs2cs_data();
    void nationalGridsAgreeWithCs2cs();
    void chosenColumnsAndClearedCells();
    void badInputKeepsEarlierResults_data();
    void badInputKeepsEarlierResults();
    void failedRowsAreMarked();
    void transverseMercatorRowsOnlyWherePlaced();
    void groupStates();
    void rowDragRecord();
    void dragCarriesThePressedRow_data();
    void dragCarriesThePressedRow();
    void exportWorkbook();
    void closeDuringExportWaitsForItsEnd();
    void closedWindowLetsGoOfItsFile_data();
    void closedWindowLetsGoOfItsFile();
    void exportGeographicTwoColumns();
    void exportNames();
    void exportFailureKeepsFile();
    void workbookBeyondASheetIsRefusedBeforeWriting();
    void largeFileUnderLimit_data();
    void largeFileUnderLimit();
    void largeFileInMemoryGroup_data();
    void largeFileInMemoryGroup();
};

void TestFileTransformDialog::crsXmlRestoreAndSave()
{
    {
        Tool t(crsXml(QStringLiteral("1,0,374"), QStringLiteral("0,0,374")));
        QCOMPARE(t.d().comboBoxGroupInput->currentIndex(), 1);
        QCOMPARE(t.d().comboBoxDatumInput->currentIndex(), 374);
        QCOMPARE(t.d().comboBoxDatumInput->currentData().toInt(), 6326);
        QCOMPARE(t.d().comboBoxSystemInput->currentIndex(), 0);
        QCOMPARE(t.d().comboBoxGroupOutput->currentIndex(), 0);
        QCOMPARE(t.d().comboBoxSystemOutput->currentText(), QStringLiteral("Latitude/Longitude"));
        t.d().show();
        // Shown: captions follow the groups, both angle formats DMS.
        QCOMPARE(t.d().labelNorthing->text(), QStringLiteral("Column (Northing) : "));
        QCOMPARE(t.d().labelY->text(), QStringLiteral("Column (Latitude) : "));
        QCOMPARE(t.d().comboBoxAngFormatOutput->currentIndex(), 1);
        QVERIFY(!t.d().comboBoxScaleFactor->isEnabled());
        t.choose(1, 1, 6326, 32647);
        QCloseEvent close;
        QCoreApplication::sendEvent(t.dialog.get(), &close);
        const auto saved = readWriteCRSXMLFile().loadFile(t.xmlFile(), QStringLiteral("FileTransformCoordinates"),
                                                          QStringLiteral("CRS"));
        QVERIFY(saved && saved->size() == 2);
        QCOMPARE(saved->at(1).Group, 1);
        QCOMPARE(saved->at(1).Datum, 374);
        QCOMPARE(saved->at(1).System, t.d().comboBoxSystemOutput->currentIndex());
    }
    // Entries in the order No 2, No 1: No 1 is the input side wherever it
    // stands, as a save writes it.
    Tool swapped(crsXml(QStringLiteral("2,0,374"), QStringLiteral("1,0,374"), true));
    QCOMPARE(swapped.d().comboBoxGroupInput->currentIndex(), 2);
    QCOMPARE(swapped.d().comboBoxGroupOutput->currentIndex(), 1);
}

void TestFileTransformDialog::oneUnreadableSideKeepsTheOther_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QList<CrsComboSelection>>("shown");
    // Projected systems of WGS 84 (group 1, datum list index 374).
    const CrsComboSelection input{1, 5, 374};
    const CrsComboSelection output{1, 3, 374};
    const CrsComboSelection defaultInput{1, 0, 374};
    const CrsComboSelection defaultOutput{0, 0, 374};
    QByteArray x = crsXml(QStringLiteral("99999999999,0,374"), QStringLiteral("1,3,374"));
    QTest::newRow("input Group beyond a whole number") << x << QList<CrsComboSelection>{defaultInput, output};
    x = crsXml(QStringLiteral("1,0.5,374"), QStringLiteral("1,3,374"));
    QTest::newRow("input System not whole") << x << QList<CrsComboSelection>{defaultInput, output};
    x = crsXml(QStringLiteral("7,0,374"), QStringLiteral("1,3,374"));
    QTest::newRow("input Group beyond the list") << x << QList<CrsComboSelection>{defaultInput, output};
    x = crsXml(QStringLiteral("1,5,374"), QStringLiteral("1,3,374"));
    for (const char* no : {"1", "-1", "999"}) {
        QByteArray bad = x;
        bad.replace("<CRS No=\"2\">", "<CRS No=\"" + QByteArray(no) + "\">");
        QTest::addRow("output No=\"%s\"", no) << bad << QList<CrsComboSelection>{input, defaultOutput};
    }
    QByteArray unnumbered = x;
    unnumbered.replace("<CRS No=\"2\">", "<CRS>");
    QTest::newRow("output without No") << unnumbered << QList<CrsComboSelection>{input, defaultOutput};
    QTest::newRow("output missing")
        << QByteArrayLiteral("<root><FileTransformCoordinates><CRS No=\"1\"><Group>1</Group><System>5</System>"
                             "<Datum>374</Datum></CRS></FileTransformCoordinates></root>")
        << QList<CrsComboSelection>{input, defaultOutput};
}

// A side whose choice cannot be read opens on the shipped default, never on
// the first item of every list; the other side keeps its choice. Closing
// saves both without a box, and they read back.
void TestFileTransformDialog::oneUnreadableSideKeepsTheOther()
{
    QFETCH(QByteArray, xml);
    QFETCH(QList<CrsComboSelection>, shown);
    Tool t(xml);
    QCOMPARE(t.d().crs(), shown);
    const QList<std::array<QComboBox*, 3>> combos{
        {t.d().comboBoxGroupInput, t.d().comboBoxSystemInput, t.d().comboBoxDatumInput},
        {t.d().comboBoxGroupOutput, t.d().comboBoxSystemOutput, t.d().comboBoxDatumOutput}};
    for (qsizetype side = 0; side < 2; ++side) {
        QCOMPARE(combos[side][0]->currentIndex(), shown[side].Group);
        QCOMPARE(combos[side][1]->currentIndex(), shown[side].System);
        QCOMPARE(combos[side][2]->currentIndex(), shown[side].Datum);
        QCOMPARE(combos[side][2]->currentData().toInt(), 6326);
        QVERIFY(combos[side][1]->count() > 0);
    }
    t.d().show();
    QVERIFY(t.d().close());
    QVERIFY(t.rec.calls(qm::RecordingInteraction::Call::MessageBox).isEmpty());
    const auto saved = readWriteCRSXMLFile().loadFile(t.xmlFile(), QStringLiteral("FileTransformCoordinates"),
                                                      QStringLiteral("CRS"));
    QVERIFY(saved && saved->size() >= 2);
    QCOMPARE(saved->mid(0, 2), shown);
    Tool again(qmtest::readFile(t.xmlFile()));
    QCOMPARE(again.d().crs(), shown);
}

void TestFileTransformDialog::shownAgainKeepsWhatItShows_data()
{
    QTest::addColumn<qmtest::ShowAgain>("how");
    QTest::newRow("minimised and restored") << qmtest::ShowAgain::MinimiseAndRestore;
    QTest::newRow("hidden and shown") << qmtest::ShowAgain::HideAndShow;
}

// The saved choice is applied when the window is built and first shown.
// Before, every show event applied it again: a window restored after being
// minimised went back to the input system of crs.xml ("WGS 84 / TM 116 SE"),
// the output format to DMS and an empty file name, beside the results of
// the system the user had chosen.
void TestFileTransformDialog::shownAgainKeepsWhatItShows()
{
    QFETCH(qmtest::ShowAgain, how);
    Tool t(crsXml(QStringLiteral("1,0,374"), QStringLiteral("0,0,374")));
    t.d().show();
    const QString restoredSystem = t.d().comboBoxSystemInput->currentText();
    t.load(fixture(QStringLiteral("utm47.csv")));
    t.choose(0, 1, 6326, 32647);
    QVERIFY(t.d().comboBoxSystemInput->currentText() != restoredSystem);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(AngleDegree);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    const QString fileName = t.d().lineEditFileName->text();
    QVERIFY(fileName.endsWith(QStringLiteral("utm47.csv")));
    const QStringList firstRow = t.outRow(0);
    QVERIFY(!t.out(0, 3).isEmpty());

    QCOMPARE(qmtest::showAgain(t.dialog.get(), how), 1);
    QCOMPARE(t.d().comboBoxGroupInput->currentIndex(), 1);
    QCOMPARE(t.d().comboBoxSystemInput->currentData().toInt(), 32647);
    QCOMPARE(t.d().comboBoxGroupOutput->currentIndex(), 0);
    QCOMPARE(t.d().comboBoxAngFormatOutput->currentIndex(), int(AngleDegree));
    QCOMPARE(t.d().lineEditFileName->text(), fileName);
    QCOMPARE(t.outRow(0), firstRow);
    // A second run transforms with the chosen system: the same results.
    t.d().transformFilesCoordinates();
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.outRow(0), firstRow);
}

void TestFileTransformDialog::withoutCrsXml()
{
    {
        // The form's texts are looked up under the context "Dialog".
        const qmtest::MarkingTranslator dialog(QStringLiteral("Dialog"));
        Tool marked;
        QCOMPARE(marked.d().comboBoxGroupInput->itemText(0), QStringLiteral("T:Geographic Coordinate System"));
        QCOMPARE(marked.d().labelNorthing->text(), QStringLiteral("T:Column (Y/Northing/Latitude) : "));
    }
    Tool t;
    QCOMPARE(t.d().comboBoxGroupInput->currentIndex(), 0);
    QCOMPARE(t.d().comboBoxDatumInput->currentIndex(), 0);
    QCOMPARE(t.d().tableViewInput->model()->rowCount(), 20);
    QCOMPARE(t.d().tableViewInput->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Col4"));
    QCloseEvent close;
    QCoreApplication::sendEvent(t.dialog.get(), &close);
    QVERIFY(!QFile::exists(t.xmlFile()));
}

void TestFileTransformDialog::columnMatching_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("chosen"); // name, northing, easting
    QTest::newRow("Name Northing Easting") << QByteArray("Name,Northing,Easting\nA,1,2\nB,3,4\n")
                                           << QStringList{"Name", "Northing", "Easting"};
    QTest::newRow("Point Y X") << QByteArray("Point,Y,X\nA,1,2\nB,3,4\n") << QStringList{"Point", "Y", "X"};
    QTest::newRow("ID North East") << QByteArray("ID,North,East\nA,1,2\nB,3,4\n") << QStringList{"ID", "North", "East"};
    // The northing search stops at the y of Entry, which names no column.
    QTest::newRow("Entry") << QByteArray("Entry,Northing,Easting\nA,1,2\nB,3,4\n")
                           << QStringList{"Entry", "Entry", "Easting"};
    QTest::newRow("units in the names") << QByteArray("Northing (m),Easting (m)\n1.5,2.5\n3.25,4.75\n")
                                        << QStringList{"Northing (m)", "Northing (m)", "Northing (m)"};

    // A surveyor's files: decimal, DMS and DM cells, with and without a
    // header row, comma, semicolon and tab. DMS and DM cells of varying
    // length count as coordinates in the header vote, so a header row of
    // names as long as the point names is still taken for one (before, the
    // first file below loaded with all three choosers on Col1). A file
    // without header gets its first three columns in order.
    const QStringList named{"Name", "Latitude", "Longitude"};
    const QStringList bare{"Col1", "Col2", "Col3"};
    QTest::newRow("DMS, comma, header")
        << QByteArray("Name,Latitude,Longitude\nBM01,13°45'22.68\"N,100°30'6.48\"E\nBM02,13°46'1.2\"N,100°31'10\"E\n"
                      "BM03,13°44'11\"N,100°29'59.1\"E\n")
        << named;
    QTest::newRow("DMS, semicolon, no header")
        << QByteArray("BM01;13°45'22.68\"N;100°30'6.48\"E\nBM02;13°46'1.2\"N;100°31'10\"E\nBM03;13°44'11\"N;100°29'59.1\"E\n")
        << bare;
    QTest::newRow("DM, tab, header")
        << QByteArray("Name\tLatitude\tLongitude\nBM01\t13°45.378'N\t100°30.108'E\nBM02\t13°46.02'N\t100°31.1667'E\n"
                      "BM03\t13°44.1833'N\t100°29.985'E\n")
        << named;
    QTest::newRow("DM, comma, no header")
        << QByteArray("BM01,13°45.378'N,100°30.108'E\nBM02,13°46.02'N,100°31.1667'E\nBM03,13°44.1833'N,100°29.985'E\n")
        << bare;
    QTest::newRow("decimal, semicolon, header")
        << QByteArray("Name;Latitude;Longitude\nBM01;13.7563;100.5018\nBM02;13.767;100.51944\nBM03;13.7364;100.49975\n")
        << named;
    QTest::newRow("decimal, tab, no header")
        << QByteArray("BM01\t13.7563\t100.5018\nBM02\t13.767\t100.51944\nBM03\t13.7364\t100.49975\n") << bare;
    QTest::newRow("DMS with blanks, tab, header")
        << QByteArray("Name\tLatitude\tLongitude\nBM01\t13 45 22.68 N\t100 30 6.48 E\nBM02\t13 46 1.2 N\t100 31 10 E\n")
        << named;
}

void TestFileTransformDialog::columnMatching()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, chosen);
    Tool t;
    t.load(writeCsv(t.dir, QStringLiteral("in.csv"), text));
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE((QStringList{t.d().comboBoxName->currentText(), t.d().comboBoxNorthing->currentText(),
                          t.d().comboBoxEasting->currentText()}),
             chosen);
    // The header row, when there is one, is no data row.
    QCOMPARE(t.d().coordinates().size(), qsizetype(text.count('\n') - (chosen.first() == QLatin1String("Col1") ? 0 : 1)));
    const int n = int(t.d().originheaders().size());
    QCOMPARE(t.d().tableViewInput->model()->columnCount(), n);
    QCOMPARE(t.output()->columnCount(), n + 4);
    QCOMPARE(t.outHeader(n), QStringLiteral("Col%1").arg(n + 1));
    QCOMPARE(t.d().comboBoxY->currentText(), QStringLiteral("Col%1").arg(n + 1));
    QCOMPARE(t.d().comboBoxConvergence->currentText(), QStringLiteral("Col%1").arg(n + 4));
    QCOMPARE(t.d().comboBoxY->itemText(0), QStringLiteral("None"));
    QCOMPARE(t.d().transheaders().size(), 4);
    QCOMPARE(*t.d().tableViewInput->get_coorcolumns(),
             (QList<int>{t.d().comboBoxName->currentIndex(), t.d().comboBoxNorthing->currentIndex(),
                         t.d().comboBoxEasting->currentIndex()}));
}

void TestFileTransformDialog::unreadableFileChangesNothing()
{
    Tool t;
    t.load(fixture(QStringLiteral("utm47.csv")));
    const QString loaded = t.d().lineEditFileName->text();
    t.load(writeCsv(t.dir, QStringLiteral("headeronly.csv"), "Name,Northing,Easting\n"));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("No records found"));
    QCOMPARE(t.d().lineEditFileName->text(), loaded);
    QCOMPARE(t.d().coordinates().size(), 2);
    // A cancelled chooser changes nothing either.
    t.dialog->openCSVFile();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.d().coordinates().size(), 2);
    // A file removed after it was chosen is named (before: "No such file or
    // directory" alone); a pipe is refused without waiting on it.
    const QString gone = t.dir.filePath(QStringLiteral("gone.csv"));
    const QString pipe = t.dir.filePath(QStringLiteral("pipe.csv"));
    QVERIFY(qmtest::makeNotRegularFile(pipe, QStringLiteral("named pipe")));
    {
        qmtest::HangGuard guard(QStringLiteral("the file transformation's import of a pipe"));
        t.load(gone);
        t.load(pipe);
    }
    QCOMPARE(t.boxes().size(), 3);
    QCOMPARE(t.boxes()[1].message.text, QStringLiteral("Cannot read %1: No such file or directory").arg(gone));
    QCOMPARE(t.boxes()[2].message.text, QStringLiteral("%1 is not a regular file.").arg(pipe));
    QCOMPARE(t.d().lineEditFileName->text(), loaded);
    QCOMPARE(t.d().coordinates().size(), 2);
}

void TestFileTransformDialog::runWithoutFileAsksForOne()
{
    // After a refused Import (and before any), Run said that the northing
    // and easting columns were the same, though no file was loaded. Now it
    // asks for the file, as the area tool does.
    Tool t;
    t.choose(1, 1, 6326, 32647);
    t.choose(0, 0, 6326);
    t.d().transformFilesCoordinates();
    t.load(writeCsv(t.dir, QStringLiteral("headeronly.csv"), "Name,Northing,Easting\n"));
    t.d().transformFilesCoordinates();
    QCOMPARE(t.boxes().size(), 3);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Please open the CSV file."));
    QCOMPARE(t.boxes()[1].message.text, QStringLiteral("No records found"));
    QCOMPARE(t.boxes()[2].message.text, QStringLiteral("Please open the CSV file."));
    QVERIFY(t.d().transcoors().empty());
}

void TestFileTransformDialog::longImportAnswersAndCancels()
{
    // The window answered no event while it read a file (18 s for 1,000
    // columns x 100,000 rows). Now a long Import shows its progress with
    // Cancel over the window, and the event loop runs at every report of
    // its progress (the pauses themselves are measured in bench_longstep).
    // Cancel leaves the file before it.
    qint64 rows = 0;
    const QString path = qmtest::largeCsvFile(QStringLiteral("million points"), &rows);
    QVERIFY(!path.isEmpty());
    Tool t;
    t.load(fixture(QStringLiteral("utm47.csv")));
    const QString loaded = t.d().lineEditFileName->text();
    t.rec.progressCancelAfter.enqueue(1);
    t.load(path);
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.d().lineEditFileName->text(), loaded);
    QCOMPARE(t.d().coordinates().size(), 2);
    QCOMPARE(t.output()->rowCount(), 2);

    t.rec.progressUpdates = 0;
    const qmtest::EventLoopTurns turns = qmtest::eventLoopTurnsAtReports(t.rec, [&] { t.load(path); });
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.d().coordinates().size(), rows);
    QCOMPARE(t.rec.calls(Call::Progress).last().parent.data(), t.dialog.get());
    QVERIFY(turns.reports > 0);
    QCOMPARE(turns.answered, turns.reports);
}

void TestFileTransformDialog::runReadsItsRowsInsideItsStep()
{
    // Run read and checked every row before its progress window opened
    // (0.9 s at 1 million rows, the window answering nothing and without
    // Cancel). Now the reading is part of the step: the progress window is
    // open before any row is read, a bad row is said after it, and Cancel
    // while the rows are read leaves the earlier output as it was.
    Tool t;
    const int rows = 5000;
    QByteArray text("Name,Latitude,Longitude\n");
    for (int i = 0; i < rows; ++i)
        text += "P,13.75,100.5\n";
    t.load(writeCsv(t.dir, QStringLiteral("many.csv"), text));
    t.choose(0, 0, 6326);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6326, 32647);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.d().transcoors().size(), std::size_t(rows));
    const QStringList first = t.outRow(0);
    const QStringList last = t.outRow(rows - 1);

    // Cancelled at the step's first report, before the first row is read.
    t.rec.clear();
    QList<qint64> done;
    t.rec.onProgress = [&](qint64 d, qint64) { done << d; };
    t.rec.progressCancelAfter.enqueue(1);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(0);
    t.d().transformFilesCoordinates();
    QCOMPARE(done, QList<qint64>{0});
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.rec.calls(Call::Progress).size(), 1);
    QCOMPARE(t.d().transcoors().size(), std::size_t(rows));
    QCOMPARE(t.outRow(0), first);
    QCOMPARE(t.outRow(rows - 1), last);

    // A bad last row: the step was open when it was read.
    t.rec.clear();
    t.load(writeCsv(t.dir, QStringLiteral("bad.csv"), text + "Q,95,100.5\n"));
    t.rec.clear();
    t.d().transformFilesCoordinates();
    const QList<Call> calls = t.rec.calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].kind, Call::Progress);
    QCOMPARE(calls[1].kind, Call::MessageBox);
    QCOMPARE(calls[1].message.text, QStringLiteral("Row %1: latitude \"95\" is not between -90° and 90°.").arg(rows + 1));
    QVERIFY(!t.d().hasResults());
}

void TestFileTransformDialog::windowClosedDuringRunGoesAfterIt()
{
    // A tool window that is deleted when closed (WA_DeleteOnClose), closed
    // during its Run: the window must not go while its step uses it. The
    // Run ends and shows its results, then the window goes, from the event
    // loop.
    Tool t(crsXml(QStringLiteral("0,0,374"), QStringLiteral("1,0,374")));
    t.dialog->setAttribute(Qt::WA_DeleteOnClose);
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    t.load(writeCsv(t.dir, QStringLiteral("two.csv"), "Name,Latitude,Longitude\nA,13.75,100.5\nB,13.8,100.6\n"));
    t.choose(0, 0, 6326);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6326, 32647);
    QPointer<FileTransformCoorsDialog> window = t.dialog.release();
    bool closed = true;
    bool asked = false;
    t.rec.onProgress = [&](qint64, qint64) {
        if (!std::exchange(asked, true))
            QTimer::singleShot(0, window, [&] { closed = window->close(); });
    };
    window->transformFilesCoordinates();
    QVERIFY(!closed);
    QVERIFY(!window.isNull());
    QVERIFY(window->isVisible());
    QVERIFY(window->hasResults());
    QVERIFY(t.boxes().isEmpty());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

// A file without header runs on its first three columns; the input table
// takes no edits (the run reads the file as loaded, and a row drag reads the
// cells: an edit would travel by drag but not into the run); the result
// columns are as wide as their texts.
void TestFileTransformDialog::headerlessFileRunsAsLoaded()
{
    Tool t;
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    t.load(writeCsv(t.dir, QStringLiteral("bare.csv"), "BKK,13.75,100.5\nCM,18.7883,98.9853\n"));
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE((QStringList{t.d().comboBoxName->currentText(), t.d().comboBoxNorthing->currentText(),
                          t.d().comboBoxEasting->currentText()}),
             (QStringList{"Col1", "Col2", "Col3"}));

    QTableView* input = t.d().tableViewInput;
    const QModelIndex cell = input->model()->index(0, 1);
    input->setFocus();
    input->setCurrentIndex(cell);
    QTest::mouseDClick(input->viewport(), Qt::LeftButton, {}, input->visualRect(cell).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
    QVERIFY(!input->viewport()->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(cell.data().toString(), QStringLiteral("13.75"));

    t.choose(0, 0, 6326);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6326, 32647);
    t.options.getSettings().setValue(QStringLiteral("GridCoordinatesDecimal"), 9);
    t.options.getSettings().setValue(QStringLiteral("ScaleFactorDecimal"), 12);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    // cs2cs -d 9 EPSG:4326 EPSG:32647 (tests/data/filetransform/expected.txt
    // to the millimetre).
    QVERIFY(t.out(0, 3).startsWith(QStringLiteral("1520582.494")));
    QVERIFY(t.out(0, 4).startsWith(QStringLiteral("662176.290")));
    // No "..." in place of digits: each result column holds its widest text.
    QTableView* output = t.d().tableViewOutput;
    for (int c = 3; c < 7; ++c) {
        // The text and the cell's margins on both sides.
        const int needed = output->fontMetrics().horizontalAdvance(t.out(0, c)) + 8;
        QVERIFY2(output->columnWidth(c) >= needed,
                 qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(output->columnWidth(c)).arg(needed)));
    }
}

void TestFileTransformDialog::geographicToUtm()
{
    Tool t;
    t.runDegreesToUtm();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    // cs2cs EPSG:4326 EPSG:32647 (tests/data/filetransform/expected.txt); the
    // factors are the dispatch's, written with the default decimals.
    QCOMPARE(t.out(0, 3), QStringLiteral("1520582.494"));
    QCOMPARE(t.out(0, 4), QStringLiteral("662176.290"));
    QCOMPARE(t.out(0, 0), QStringLiteral("BKK"));
    QCOMPARE(t.out(0, 1), QStringLiteral(" 13.75 ")); // the cell as loaded
    QCOMPARE(t.out(2, 3), QStringLiteral("55341.388"));
    QCOMPARE(t.out(2, 4), QStringLiteral("833965.902"));
    const auto sf = computeGridPointScaleFactorX(t.dir.filePath(QStringLiteral("database/coorrefsys.db")), 32647, 6326,
                                                 13.75, 100.5);
    QCOMPARE(t.out(0, 5), formatFixed(*sf, 9));
    QVERIFY(!t.out(0, 6).isEmpty());
    QCOMPARE(t.d().transheaders(), (QStringList{"Northing", "Easting", "ScaleFactor", "Convergence"}));
    QCOMPARE(t.d().transcoors().size(), std::size_t(3));
    // The output headers stay the appended names.
    QCOMPARE(t.outHeader(3), QStringLiteral("Col4"));

    // The cells keep the texts of their run; decimals changed afterwards show
    // from the next run on.
    t.options.getSettings().setValue(QStringLiteral("GridCoordinatesDecimal"), 1);
    t.options.accept();
    QCOMPARE(t.out(0, 3), QStringLiteral("1520582.494"));
    t.d().transformFilesCoordinates();
    QCOMPARE(t.out(0, 3), QStringLiteral("1520582.5"));
    QCOMPARE(t.out(2, 4), QStringLiteral("833965.9"));
}

// Southern and western decimal degrees, and grid coordinates below zero,
// through the window; references from cs2cs (expected.txt of the fixtures).
void TestFileTransformDialog::southWestAndNegativeGrid()
{
    Tool t;
    t.load(fixture(QStringLiteral("wgs_degrees_sw.csv")));
    t.choose(0, 0, 6326);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6326, 32718);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.out(0, 3), QStringLiteral("8667487.897"));
    QCOMPARE(t.out(0, 4), QStringLiteral("277617.453"));
    QCOMPARE(t.out(1, 3), QStringLiteral("9979990.334"));
    QCOMPARE(t.out(1, 4), QStringLiteral("113885.194"));

    // A negative easting (zone 48 west of its central meridian's false
    // origin) back to latitude and longitude.
    t.load(fixture(QStringLiteral("utm48_negative.csv")));
    t.choose(0, 1, 6326, 32648);
    t.choose(1, 0, 6326);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(0);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.out(0, 3), QStringLiteral("18.7936865126"));
    QCOMPARE(t.out(0, 4), QStringLiteral("98.9620417490"));
}

void TestFileTransformDialog::parisLambertInGreenwichDegrees()
{
    // NTF (Paris) counts in grads from Paris: the rows hold degrees from
    // Greenwich and the factors there (tests/data/transform/meridians.txt,
    // utm31-to-lambert2 and lambert2-origin-own: cs2cs to EPSG:4275,
    // ConicProj). The run once wrote k 1.004158 and convergence -0.763 into
    // Lambert zone II, and "52 / 0" out of it.
    Tool t;
    t.options.getSettings().setValue(QStringLiteral("ScaleFactorDecimal"), 8);
    t.options.getSettings().setValue(QStringLiteral("ConvergenceAngleDegreeDecimal"), 5);
    t.options.getSettings().setValue(QStringLiteral("GeoAngleDegreeDecimal"), 8);
    t.options.accept();
    t.load(writeCsv(t.dir, QStringLiteral("utm31.csv"), "Name,Easting,Northing\nU,538000,5184000\n"));
    t.choose(0, 1, 6326, 32631);
    t.choose(1, 1, 6807, 27572);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.outRow(0).mid(3), (QStringList{"2201600.522", "688642.400", "0.99987743", "0.84668"}));

    t.load(writeCsv(t.dir, QStringLiteral("lambert2.csv"), "Name,Easting,Northing\nO,600000,2200000\n"));
    t.choose(0, 1, 6807, 27572);
    t.choose(1, 0, 6807);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(0);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.outRow(0).mid(3, 2), (QStringList{"46.80000000", "2.33722917"}));
}

void TestFileTransformDialog::nationalGridsAgreeWithCs2cs_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("transform/nationalgrids.txt")))
        QTest::newRow(qPrintable(row[0])) << row;
}

void TestFileTransformDialog::nationalGridsAgreeWithCs2cs()
{
    // A file of three rows of the point of a reference row: the rows agree
    // with cs2cs on the grids of the data directory within 1 cm; a ballpark
    // offset, or a Helmert taken for a missing grid, is put into words once
    // for the run, naming its rows.
    QFETCH(QStringList, row);
    const bool gridSource = row[4] == QStringLiteral("grid");
    const bool gridTarget = row[8] == QStringLiteral("grid");
    QByteArray csv = gridSource ? "Name,Northing,Easting\n" : "Name,Latitude,Longitude\n";
    for (int i = 1; i <= 3; ++i)
        csv += QStringLiteral("P%1,%2,%3\n").arg(i).arg(row[10], row[9]).toUtf8();
    Tool t;
    t.options.getSettings().setValue(QStringLiteral("GridCoordinatesDecimal"), 4);
    t.options.getSettings().setValue(QStringLiteral("GeoAngleDegreeDecimal"), 10);
    t.options.accept();
    t.load(writeCsv(t.dir, QStringLiteral("points.csv"), csv));
    const auto groupIndex = [](const QString& group) { return group == QStringLiteral("gcs") ? 0 : 1; };
    t.choose(0, groupIndex(row[1]), row[2].toLongLong(), row[3] == QStringLiteral("-") ? 0 : row[3].toLongLong());
    t.choose(1, groupIndex(row[5]), row[6].toLongLong(), row[7] == QStringLiteral("-") ? 0 : row[7].toLongLong());
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(0);
    t.d().transformFilesCoordinates();

    for (int r = 0; r < 3; ++r) {
        const double error = qmtest::referenceDistance(gridTarget, t.out(r, 4).toDouble(), t.out(r, 3).toDouble(),
                                                       row[11].toDouble(), row[12].toDouble());
        QVERIFY2(error <= 0.01, qPrintable(t.outRow(r).join(QLatin1Char(' '))));
    }
    const QStringList words = qmtest::referenceWords(row[13]);
    if (words.isEmpty()) {
        QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
        return;
    }
    QCOMPARE(t.boxes().size(), 1);
    const MessageBoxRequest& box = t.boxes()[0].message;
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.icon, MessageIcon::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("3 rows, the first row 1: ")), qPrintable(box.text));
    for (const QString& w : words)
        QVERIFY2(box.text.contains(w), qPrintable(box.text));
}

void TestFileTransformDialog::chosenColumnsAndClearedCells()
{
    Tool t;
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    t.load(fixture(QStringLiteral("utm47.csv")));
    t.choose(0, 1, 6326, 32647);
    t.choose(1, 1, 6326, 32648);
    // Scale factor on "None": the others stay under the columns they name.
    t.d().comboBoxY->setCurrentIndex(2);
    t.d().comboBoxX->setCurrentIndex(1);
    t.d().comboBoxScaleFactor->setCurrentIndex(0);
    t.d().comboBoxConvergence->setCurrentIndex(4);
    t.d().transformFilesCoordinates();
    QVERIFY(t.boxes().isEmpty());
    // cs2cs EPSG:32647 EPSG:32648: 13073.580130 1524629.611614
    QCOMPARE(t.out(0, 3), QStringLiteral("13073.580"));
    QCOMPARE(t.out(0, 4), QStringLiteral("1524629.612"));
    QCOMPARE(t.out(0, 5), QString());
    QVERIFY(!t.out(0, 6).isEmpty());
    QCOMPARE(t.d().transheaders(), (QStringList{"Easting", "Northing", "Convergence"}));

    // The output table takes no edit, as the input table: the workbook
    // holds what the run computed, so the table shows nothing else.
    QTableView* view = t.d().tableViewOutput;
    const QModelIndex written = view->model()->index(0, 3);
    view->setFocus();
    view->setCurrentIndex(written);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(written).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
    QVERIFY(!view->viewport()->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(t.out(0, 3), QStringLiteral("13073.580"));

    // A geographic run after it: the grid-only cells are cleared.
    t.choose(1, 0, 6326);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(0);
    t.d().comboBoxY->setCurrentIndex(1);
    t.d().comboBoxX->setCurrentIndex(2);
    t.d().comboBoxScaleFactor->setCurrentIndex(3);
    t.d().transformFilesCoordinates();
    QVERIFY(t.boxes().isEmpty());
    // cs2cs EPSG:32647 EPSG:4326: 13.7499999968 100.4999999956
    QCOMPARE(t.out(0, 3), QStringLiteral("13.7499999968"));
    QCOMPARE(t.out(0, 4), QStringLiteral("100.4999999956"));
    QCOMPARE(t.out(0, 5), QString());
    QCOMPARE(t.out(0, 6), QString());
    QCOMPARE(t.d().transheaders(), (QStringList{"Latitude", "Longitude"}));

    // Every cell and column name of both tables, as loaded, written or
    // cleared, is centred.
    for (const QAbstractItemModel* table : {static_cast<const QAbstractItemModel*>(t.d().tableViewInput->model()), t.output()}) {
        for (int c = 0; c < table->columnCount(); ++c) {
            QCOMPARE(table->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            for (int r = 0; r < table->rowCount(); ++r)
                QCOMPARE(table->index(r, c).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        }
    }
    // Copying a cell (Ctrl+C on the table) takes the text it shows.
    QGuiApplication::clipboard()->clear();
    view->setCurrentIndex(view->model()->index(0, 4));
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("100.4999999956"));
}

void TestFileTransformDialog::badInputKeepsEarlierResults_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("choosers");
    QTest::addColumn<QString>("message");
    QTest::newRow("northing with a blank") << QByteArray("Name,Northing,Easting\nA,1520582.494,662176.29\nB,1 000,2\n")
                                           << 1 << QList<int>{1, 2, 3, 4} << ft::MSG_NORTHING + " Row 2: \"1 000\".";
    QTest::newRow("easting with exponent") << QByteArray("Name,Northing,Easting\nA,1520582.494,662176.29\nB,1,2e3\n")
                                           << 1 << QList<int>{1, 2, 3, 4} << ft::MSG_EASTING + " Row 2: \"2e3\".";
    QTest::newRow("latitude beyond 90") << QByteArray("Name,Latitude,Longitude\nA,13.75,100.5\nB,95,100\n") << 0
                                        << QList<int>{1, 2, 3, 4}
                                        << QStringLiteral("Row 2: latitude \"95\" is not between -90° and 90°.");
    QTest::newRow("DMS in Degree format") << QByteArray("Name,Latitude,Longitude\nSYD,\"33°52'7.68\"\"S\",151.2093\n")
                                          << 0 << QList<int>{1, 2, 3, 4}
                                          << QStringLiteral("Row 1: latitude \"33°52'7.68\"S\" is not a Degree angle; choose the "
                                                            "Angle Format that the file uses.");
    // The sign is named as the fault, not the format.
    QTest::newRow("plus sign in Degree format") << QByteArray("Name,Latitude,Longitude\nA,13.75,100.5\nB,+33.5,100\n")
                                                << 0 << QList<int>{1, 2, 3, 4}
                                                << QStringLiteral("Row 2: latitude \"+33.5\": only a leading \"-\" signs a "
                                                                  "decimal-degree angle.");
    QTest::newRow("two outputs in one column")
        << QByteArray("Name,Northing,Easting\nA,1520582.494,662176.29\n") << 1 << QList<int>{1, 1, 3, 4}
        << QStringLiteral("Output coordinates - The column of \"Northing/Latitude\" cannot be the same as another columns.");
}

void TestFileTransformDialog::badInputKeepsEarlierResults()
{
    QFETCH(QByteArray, text);
    QFETCH(int, group);
    QFETCH(QList<int>, choosers);
    QFETCH(QString, message);
    Tool t;
    t.choose(0, group, 6326, group ? 32647 : 0);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6326, 32648);
    t.load(writeCsv(t.dir, QStringLiteral("in.csv"), text));
    if (choosers != QList<int>{1, 2, 3, 4}) {
        // A good run first, whose output must survive the failing one.
        t.d().transformFilesCoordinates();
        QVERIFY(t.boxes().isEmpty());
        QVERIFY(t.d().hasResults());
        t.d().comboBoxY->setCurrentIndex(choosers[0]);
        t.d().comboBoxX->setCurrentIndex(choosers[1]);
        t.d().comboBoxScaleFactor->setCurrentIndex(choosers[2]);
        t.d().comboBoxConvergence->setCurrentIndex(choosers[3]);
    }
    QList<QStringList> table;
    for (int r = 0; r < t.output()->rowCount(); ++r)
        table << t.outRow(r);
    const QStringList headers = t.d().transheaders();
    const bool hadResults = t.d().hasResults();
    const std::size_t results = t.d().transcoors().size();

    t.d().transformFilesCoordinates();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes().last().message.text, message);
    for (int r = 0; r < table.size(); ++r)
        QCOMPARE(t.outRow(r), table[r]);
    QCOMPARE(t.d().transheaders(), headers);
    QCOMPARE(t.d().hasResults(), hadResults);
    QCOMPARE(t.d().transcoors().size(), results);
}

void TestFileTransformDialog::failedRowsAreMarked()
{
    Tool t;
    t.load(writeCsv(t.dir, QStringLiteral("pole.csv"), "Name,Latitude,Longitude\nA,47,3\nPole,90,3\nB,46,2\n"));
    t.choose(0, 0, 6171);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6171, 2154);
    t.d().transformFilesCoordinates();
    QCOMPARE(t.boxes().size(), 1);
    QVERIFY2(t.boxes()[0].message.text.startsWith(QStringLiteral("Row 2 could not be transformed")),
             qPrintable(t.boxes()[0].message.text));
    // cs2cs EPSG:4326 EPSG:2154: 700000.000000 6655530.860306
    QCOMPARE(t.out(0, 3), QStringLiteral("6655530.860"));
    for (int c = 3; c < 7; ++c)
        QCOMPARE(t.out(1, c), ft::NOT_TRANSFORMED);
    QVERIFY(!t.out(2, 3).isEmpty() && t.out(2, 3) != ft::NOT_TRANSFORMED);
    for (int r = 0; r < 3; ++r)
        for (int c = 3; c < 7; ++c)
            QVERIFY(!t.out(r, c).contains(QStringLiteral("inf")));
}

void TestFileTransformDialog::transverseMercatorRowsOnlyWherePlaced()
{
    // WGS 84 to UTM 60S. The first row lies near the equator 93.7 degrees of
    // longitude from the central meridian, 22,022 km out on the exact
    // projection (TransverseMercatorProj -l 177 -k 0.9996 -p 12 -> x
    // 22021752.915); cs2cs gives it N 3093780.838, E 2970866.669, which the
    // tool wrote with k 544.659846792. The North Pole written at 0 and a
    // point 10 m inside 3,900 km, 88.6 degrees away, are placed:
    //   printf "90 0\n57.006571561208347 -94.353618907997486\n" | cs2cs -f %.6f EPSG:4326 EPSG:32760
    //   -> 500000.000000 19997964.943021, 4399990.000000 19900000.000000
    //   TransverseMercatorProj -l 177 -k 0.9996 -p 12 on them: k 0.9996 and 1.1911584975659473
    Tool t;
    t.load(writeCsv(t.dir, QStringLiteral("band.csv"),
                    "Name,Latitude,Longitude\nBand,-1.03398282,-89.1294413\nPole,90,0\n"
                    "Inside,57.006571561208347,-94.353618907997486\n"));
    t.choose(0, 0, 6326);
    t.d().comboBoxAngFormatInput->setCurrentIndex(0);
    t.choose(1, 1, 6326, 32760);
    t.d().transformFilesCoordinates();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("Row 1 could not be transformed: Latitude -1.03398282, longitude -89.1294413 lies outside "
                            "the usable range of the Transverse Mercator target (more than 3,900 km from its central "
                            "meridian). Their cells read \"Not transformed\"."));
    for (int c = 3; c < 7; ++c)
        QCOMPARE(t.out(0, c), ft::NOT_TRANSFORMED);
    QCOMPARE(t.out(1, 3), QStringLiteral("19997964.943"));
    QCOMPARE(t.out(1, 4), QStringLiteral("500000.000"));
    QCOMPARE(t.out(1, 5), QStringLiteral("0.999600000"));
    QCOMPARE(t.out(2, 3), QStringLiteral("19900000.000"));
    QCOMPARE(t.out(2, 4), QStringLiteral("4399990.000"));
    QCOMPARE(t.out(2, 5), QStringLiteral("1.191158498"));
}

void TestFileTransformDialog::groupStates()
{
    Tool t;
    t.d().comboBoxGroupInput->setCurrentIndex(1);
    QVERIFY(!t.d().comboBoxAngFormatInput->isEnabled());
    QCOMPARE(t.d().tableViewInput->get_coorgroup(), std::optional<int>(1));
    t.d().comboBoxGroupInput->setCurrentIndex(0);
    QVERIFY(t.d().comboBoxAngFormatInput->isEnabled());
    t.d().comboBoxGroupOutput->setCurrentIndex(1);
    QVERIFY(t.d().comboBoxScaleFactor->isEnabled() && t.d().comboBoxConvergence->isEnabled());
    QVERIFY(!t.d().comboBoxAngFormatOutput->isEnabled());
    QCOMPARE(t.d().labelX->text(), QStringLiteral("Column (Easting) : "));
    // An LDP side is a grid side.
    t.d().comboBoxGroupOutput->setCurrentIndex(2);
    QVERIFY(t.d().comboBoxScaleFactor->isEnabled());
    QCOMPARE(t.d().labelSystemOutput->text(), QStringLiteral("Name : "));
    QCOMPARE(t.d().labelY->text(), QStringLiteral("Column (Northing) : "));
    t.d().comboBoxGroupOutput->setCurrentIndex(0);
    QVERIFY(!t.d().comboBoxScaleFactor->isEnabled());
    QVERIFY(t.d().comboBoxAngFormatOutput->isEnabled());
    QCOMPARE(t.d().labelSystemOutput->text(), QStringLiteral("System : "));
}

void TestFileTransformDialog::rowDragRecord()
{
    Tool t;
    QCOMPARE(t.d().tableViewInput->rowRecord(0), std::nullopt); // nothing loaded
    t.d().comboBoxAngFormatInput->setCurrentIndex(1);
    t.load(writeCsv(t.dir, QStringLiteral("drag.csv"),
                    "Name,Latitude,Longitude\n\"P:1@#$\",\"13°45'0\"\"N\",\"100°30'0\"\"E\"\n"
                    "\"Q:2@#$\",\"11°15'0\"\"S\",\"102°00'0\"\"W\"\n"));
    QCOMPARE(t.d().tableViewInput->rowRecord(0),
             std::optional<QString>(QStringLiteral("PointName:P:1@#$@#$Latitude:13°45'0\"N@#$Longitude:100°30'0\"E"
                                                   "@#$PointType:0@#$FormatType:1")));
    t.d().comboBoxAngFormatInput->setCurrentIndex(2);
    QVERIFY(t.d().tableViewInput->rowRecord(1)->endsWith(QStringLiteral("FormatType:2")));
    // Another name column chosen after the load does not reach the table.
    t.d().comboBoxName->setCurrentIndex(2);
    QVERIFY(t.d().tableViewInput->rowRecord(1)->startsWith(QStringLiteral("PointName:Q:2@#$@#$Latitude:11°15'0\"S")));
    // Projected rows (no zone pair) and LDP rows give no record.
    t.d().comboBoxGroupInput->setCurrentIndex(1);
    QCOMPARE(t.d().tableViewInput->rowRecord(0), std::nullopt);
    t.d().comboBoxGroupInput->setCurrentIndex(2);
    QCOMPARE(t.d().tableViewInput->rowRecord(0), std::nullopt);
    QCOMPARE(t.d().tableViewInput->rowRecord(5), std::nullopt);
}

// The drag carries the row pressed, whatever lies under the first move (a
// neighbour row, the header, nothing).
void TestFileTransformDialog::dragCarriesThePressedRow_data()
{
    QTest::addColumn<int>("row");     // the row pressed
    QTest::addColumn<bool>("upper");  // near its upper edge, else its lower
    QTest::addColumn<QPoint>("move"); // the first move, from the press
    QTest::newRow("up onto the row above") << 1 << true << QPoint(0, -7);
    QTest::newRow("down onto the row below") << 1 << false << QPoint(0, 7);
    QTest::newRow("up onto the header") << 0 << true << QPoint(0, -7);
}

void TestFileTransformDialog::dragCarriesThePressedRow()
{
    QFETCH(int, row);
    QFETCH(bool, upper);
    QFETCH(QPoint, move);
    qmtest::RecordingDragView<TransformCoorsTable> view;
    view.rows()->setTable({QStringLiteral("Name"), QStringLiteral("Latitude"), QStringLiteral("Longitude")},
                          CsvTable::fromRows({{QStringLiteral("A"), QStringLiteral("-33.5"), QStringLiteral("151.5")},
                                              {QStringLiteral("B"), QStringLiteral("-12.5"), QStringLiteral("-77.5")},
                                              {QStringLiteral("C"), QStringLiteral("13.5"), QStringLiteral("100.5")}}));
    view.set_coorcolumns({0, 1, 2});
    view.set_coorgroup(0);
    view.set_angleformat(0);
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect cell = view.visualRect(view.rows()->index(row, 1));
    const QPoint at(cell.center().x(), upper ? cell.top() + 1 : cell.bottom() - 1);
    QCOMPARE(view.indexAt(at).row(), row);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
    qmtest::moveHeld(&view, at + move);
    QCOMPARE(view.texts, QStringList{*view.rowRecord(row)});
    QVERIFY(view.texts[0].startsWith(QStringLiteral("PointName:") + QChar(u'A' + row) + QStringLiteral("@#$")));
    QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{view.rows()->index(row, 0)});
}

// Before, a close request made while a long export held the window was
// lost; now the window closes once the workbook is written and reported.
void TestFileTransformDialog::closedWindowLetsGoOfItsFile_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void TestFileTransformDialog::closedWindowLetsGoOfItsFile()
{
    // A closed window stays a hidden child of the main window and is never
    // shown again. It kept the file's rows, the results and both tables'
    // contents: 1.8 GB after a run of 12 million rows, for the rest of the
    // day. Now it lets go of all of them as it closes.
    QFETCH(bool, escape);
    Tool t(crsXml(QStringLiteral("0,0,374"), QStringLiteral("1,0,374")));
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    t.runDegreesToUtm();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QVERIFY(t.d().hasResults());
    QVERIFY(t.out(0, 3).startsWith(QStringLiteral("1520582.494")));

    if (escape)
        QTest::keyClick(t.dialog.get(), Qt::Key_Escape);
    else
        QVERIFY(t.d().close());
    QVERIFY(!t.d().isVisible());
    QVERIFY(t.d().coordinates().isEmpty());
    QVERIFY(!t.d().hasResults());
    QVERIFY(t.d().transcoors().empty());
    // Both tables show the empty grid of a window without a file.
    const std::array<const QAbstractItemModel*, 2> tables{t.output(), t.d().tableViewInput->model()};
    for (const QAbstractItemModel* table : tables) {
        QCOMPARE(table->rowCount(), 20);
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->index(0, 0).data().toString(), QString());
        QCOMPARE(table->index(0, 3).data().toString(), QString());
    }
    QVERIFY(t.boxes().isEmpty());
}

void TestFileTransformDialog::closeDuringExportWaitsForItsEnd()
{
    // With crs.xml, so that closing saves the choice without a word.
    Tool t(crsXml(QStringLiteral("0,0,374"), QStringLiteral("1,0,374")));
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    const int rows = 3 * WORKBOOK_PROGRESS_ROWS;
    t.load(writeCsv(t.dir, QStringLiteral("many.csv"),
                    "Name,Northing,Easting\n" + QByteArray("P,1500000,600000\n").repeated(rows)));
    t.choose(0, 1, 6326, 32647);
    t.choose(1, 1, 6326, 32648);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));

    const QString path = t.dir.filePath(QStringLiteral("many.xlsx"));
    // What there is at the moment the window goes.
    struct HideWatch : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                seen();
            return false;
        }
    } watch;
    bool writtenWhenClosed = false;
    qsizetype boxesWhenClosed = -1;
    watch.seen = [&] {
        writtenWhenClosed = QFileInfo::exists(path);
        boxesWhenClosed = t.boxes().size();
    };
    t.dialog->installEventFilter(&watch);
    bool closedDuringExport = false;
    // The request arrives while the rows are being written.
    QTimer::singleShot(0, t.dialog.get(), [&] {
        closedDuringExport = t.d().exportRunning();
        t.dialog->close();
    });
    t.rec.fileAnswers.enqueue({path, QStringLiteral("Excel (*.xlsx)")});
    t.d().exportFile();

    QVERIFY(closedDuringExport);
    // Asked again from the event loop once the export has ended.
    QVERIFY(t.dialog->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!t.dialog->isVisible());
    QVERIFY(writtenWhenClosed);
    QCOMPARE(boxesWhenClosed, 1); // the "saved" box came first
    QVERIFY(!QApplication::overrideCursor());
    const auto sheet = qmtest::readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->cell(QStringLiteral("A%1").arg(4 + rows)).text, QStringLiteral("P"));
}

// A workbook sheet holds 1,048,576 rows: four of titles and 1,048,572 of
// points. A file of one row more is refused before the file dialog, in
// words that name the limit and CSV. Before, the export wrote for 12-24 s
// and failed with the library's "Worksheet row or column index out of
// range".
void TestFileTransformDialog::workbookBeyondASheetIsRefusedBeforeWriting()
{
    QCOMPARE(transformWorkbookRows(1048572), WORKBOOK_MAX_ROWS);
    Tool t;
    const qint64 rows = 1048573;
    t.load(writeCsv(t.dir, QStringLiteral("big.csv"),
                    "Name,Northing,Easting\n" + QByteArray("P,1500000,600000\n").repeated(int(rows))));
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("big.xlsx")), QStringLiteral("Excel (*.xlsx)")});
    t.d().exportFile();
    QVERIFY(t.rec.calls(Call::SaveFile).isEmpty());
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("These 1048573 rows do not fit in a workbook: a workbook sheet holds at most 1,048,576 "
                            "rows, 1048572 rows of points below its 4 rows of titles. Nothing was written. A CSV "
                            "file holds any number of rows: keep the points in CSV, or split the file into parts of "
                            "at most 1048572 rows to export each as a workbook."));
    QVERIFY(!QFile::exists(t.dir.filePath(QStringLiteral("big.xlsx"))));
}

void TestFileTransformDialog::exportWorkbook()
{
    Tool t;
    t.load(writeCsv(t.dir, QStringLiteral("grid.csv"),
                    "Name,Northing,Easting\n=1+1,1520582.494,662176.290\nCM,2078000,496000\n"
                    + QByteArray("Z,1500000,600000\n").repeated(3) + "W,1500000,600000\n"));
    t.choose(0, 1, 6326, 32647);
    t.choose(1, 1, 6326, 32648);
    t.d().transformFilesCoordinates();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    const QString runOutputSystem = t.d().comboBoxSystemOutput->currentText();
    // Labels are those of the run, even after the choice changed.
    t.choose(1, 1, 6326, 32647);
    const QString path = t.dir.filePath(QStringLiteral("out.xlsx"));
    t.rec.fileAnswers.enqueue({path, QStringLiteral("Excel (*.xlsx)")});
    t.d().exportFile();
    const auto saves = t.rec.calls(Call::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].file.caption, QStringLiteral("Save as..."));
    QCOMPARE(saves[0].file.filter, QStringLiteral("Excel (*.xlsx)"));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Save to Excel file successful"));
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("\"%1\" has been saved to disk.").arg(path));

    const auto sheet = qmtest::readXlsxSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->name, QStringLiteral("transform coordinates"));
    // The file lists its merges in the order written (row by row); which
    // ranges are merged is what counts.
    QStringList merges = sheet->merges;
    merges.sort();
    QCOMPARE(merges, (QStringList{"A1:C1", "A2:C2", "A3:C3", "D1:G1", "D2:G2", "D3:G3"}));
    QCOMPARE(sheet->cell("A1").text, QStringLiteral("Projected Coordinate System"));
    QCOMPARE(sheet->cell("D2").text, QStringLiteral("Coordinates Reference System : ") + runOutputSystem);
    QVERIFY(sheet->cell("A3").text.startsWith(QStringLiteral("Datum : ")));
    const qmtest::XlsxStyle title = sheet->cell("A1").style;
    QCOMPARE(title.fontSize, 13.0);
    QVERIFY(title.bold);
    QCOMPARE(title.horizontal, QStringLiteral("center"));
    QCOMPARE((QStringList{sheet->cell("B1").style.top, sheet->cell("B1").style.left}), (QStringList{"thin", ""}));
    QCOMPARE(sheet->cell("C1").style.right, QStringLiteral("thin"));

    QCOMPARE(sheet->cell("A4").text, QStringLiteral("Name"));
    QCOMPARE(sheet->cell("A4").style.fillRgb.right(6), QStringLiteral("167F92"));
    QCOMPARE(sheet->cell("A4").style.fontRgb.right(6), QStringLiteral("FFFFFF"));
    QCOMPARE(sheet->cell("D4").text, QStringLiteral("Northing"));
    QCOMPARE(sheet->cell("G4").text, QStringLiteral("Convergence"));
    QCOMPARE(sheet->cell("D4").style.fillRgb.right(6), QStringLiteral("548235"));
    QCOMPARE(sheet->cell("D4").style.fontSize, 11.0);

    // The formula-looking name is a string (stored in its cell: the rows
    // are written in order, without a table of shared strings).
    QCOMPARE(sheet->cell("A5").type, QStringLiteral("inlineStr"));
    QCOMPARE(sheet->cell("A5").text, QStringLiteral("=1+1"));
    QVERIFY(!sheet->cell("A5").formula);
    QCOMPARE(sheet->cell("D5").text, QStringLiteral("1524629.612")); // cs2cs EPSG:32647 EPSG:32648
    QCOMPARE(sheet->cell("E5").text, QStringLiteral("13073.580"));
    QCOMPARE(sheet->cell("D6").text, QStringLiteral("2088844.754"));
    QCOMPARE(sheet->cell("A10").text, QStringLiteral("W"));
    QVERIFY(sheet->contains("G10"));
    QVERIFY(!sheet->contains("H10"));
    // Stripes on the first and third data rows.
    QCOMPARE(sheet->cell("A5").style.fillRgb.right(6), QStringLiteral("EAF3F3"));
    QCOMPARE(sheet->cell("D5").style.fillRgb.right(6), QStringLiteral("E2EFDA"));
    QVERIFY(sheet->cell("A6").style.fillRgb.isEmpty());
    QVERIFY(sheet->cell("D6").style.fillRgb.isEmpty());
    QCOMPARE(sheet->cell("G7").style.fillRgb.right(6), QStringLiteral("E2EFDA"));
    QCOMPARE(sheet->cell("B6").style.fontSize, 10.0);
    QCOMPARE(sheet->cell("B6").style.bottom, QStringLiteral("thin"));
    QCOMPARE(sheet->maxRow, 10);
    // Every cell of the workbook is what the table shows (columns A to G,
    // the file's three and the four written).
    for (int r = 0; r < t.output()->rowCount(); ++r)
        for (int c = 0; c < 7; ++c)
            QCOMPARE(sheet->cell(QChar(u'A' + c) + QString::number(r + 5)).text, t.out(r, c));

    const QList<double> widths{10, 16, 16, 22, 22, 22, 22};
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(c)), widths[c - 1]);
    QVERIFY(!sheet->columnWidths.contains(8));
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(sheet->rowHeights.value(r), 24.0);
    QCOMPARE(sheet->rowHeights.value(4), 28.0);
}

void TestFileTransformDialog::exportGeographicTwoColumns()
{
    Tool t;
    t.load(writeCsv(t.dir, QStringLiteral("two.csv"), "E,N\n662176.290,1520582.494\n"));
    t.choose(0, 1, 6326, 32647);
    t.d().comboBoxNorthing->setCurrentIndex(1);
    t.d().comboBoxEasting->setCurrentIndex(0);
    t.choose(1, 0, 6326);
    t.d().comboBoxAngFormatOutput->setCurrentIndex(1);
    t.d().transformFilesCoordinates();
    QVERIFY(t.boxes().isEmpty());
    const QString path = t.dir.filePath(QStringLiteral("geo.xlsx"));
    t.rec.fileAnswers.enqueue({path, QString()});
    t.d().exportFile();
    const auto sheet = qmtest::readXlsxSheet(path);
    QVERIFY(sheet);
    QStringList merges = sheet->merges;
    merges.sort();
    QCOMPARE(merges, (QStringList{"A1:B1", "A2:B2", "A3:B3", "C1:D1", "C2:D2", "C3:D3"}));
    QCOMPARE(sheet->cell("C1").text, QStringLiteral("Geographic Coordinate System"));
    QCOMPARE(sheet->cell("C4").text, QStringLiteral("Latitude"));
    QVERIFY2(sheet->cell("C5").text.endsWith(QStringLiteral("\"N")), qPrintable(sheet->cell("C5").text));
    QVERIFY(sheet->cell("D5").text.endsWith(QStringLiteral("\"E")));
    QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(3)), 16.0);
    QCOMPARE(qmtest::displayedColumnWidth(sheet->columnWidths.value(4)), 22.0);
    QCOMPARE(sheet->cell("C5").text, t.out(0, 2));

    // Format and decimals changed after the run: the workbook still holds
    // the values as the table shows them.
    t.d().comboBoxAngFormatOutput->setCurrentIndex(0);
    t.options.getSettings().setValue(QStringLiteral("GeoAngleDMSDecimal"), 1);
    t.options.accept();
    const QString again = t.dir.filePath(QStringLiteral("again.xlsx"));
    t.rec.fileAnswers.enqueue({again, QString()});
    t.d().exportFile();
    const auto sheet2 = qmtest::readXlsxSheet(again);
    QVERIFY(sheet2);
    QCOMPARE(sheet2->cell("C5").text, sheet->cell("C5").text);
    QCOMPARE(sheet2->cell("D5").text, sheet->cell("D5").text);
}

void TestFileTransformDialog::exportNames()
{
    Tool t;
    // Before any load: nothing written, the failure said.
    const QString none = t.dir.filePath(QStringLiteral("none.xlsx"));
    t.rec.fileAnswers.enqueue({none, QString()});
    t.d().exportFile();
    QVERIFY(!QFile::exists(none));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));

    // Loaded, not run: titles and the four appended names, no data rows of
    // the transformed block. A name with the upper-case suffix gets ".xlsx".
    t.load(fixture(QStringLiteral("utm47.csv")));
    const QString upper = t.dir.filePath(QStringLiteral("a.XLSX"));
    t.rec.fileAnswers.enqueue({upper, QString()});
    t.d().exportFile();
    QVERIFY(QFile::exists(upper + QStringLiteral(".xlsx")));
    const auto sheet = qmtest::readXlsxSheet(upper + QStringLiteral(".xlsx"));
    QVERIFY(sheet);
    QCOMPARE(sheet->cell("D4").text, QStringLiteral("Col4"));
    QCOMPARE(sheet->cell("G4").text, QStringLiteral("Col7"));
    QVERIFY(!sheet->contains("D5"));
    QCOMPARE(sheet->cell("B6").text, QStringLiteral("496000"));

    // The appended name exists: asked once (the file dialog confirms
    // nothing itself, and starts in the documents folder); No keeps the file.
    const QByteArray before = qmtest::readFile(upper + QStringLiteral(".xlsx"));
    t.rec.clear();
    t.rec.fileAnswers.enqueue({upper, QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::No);
    t.d().exportFile();
    QVERIFY(t.rec.calls(Call::SaveFile)[0].file.options.testFlag(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(t.rec.calls(Call::SaveFile)[0].file.directory, qm::documentsFolder());
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(t.boxes()[0].message.text.contains(upper + QStringLiteral(".xlsx")));
    QCOMPARE(qmtest::readFile(upper + QStringLiteral(".xlsx")), before);
    // The name typed in full exists: before, only the file dialog asked;
    // now the tool asks, once. Yes replaces it.
    t.rec.clear();
    t.rec.fileAnswers.enqueue({upper + QStringLiteral(".xlsx"), QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    QVERIFY(qmtest::writeFile(upper + QStringLiteral(".xlsx"), "old"));
    t.d().exportFile();
    QCOMPARE(t.boxes().size(), 2);
    QCOMPARE(t.boxes()[0].message.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(t.boxes()[1].message.title, QStringLiteral("Save to Excel file successful"));
    QVERIFY(qmtest::readXlsxSheet(upper + QStringLiteral(".xlsx")));
    // A read-only file is refused before any question.
    t.rec.clear();
    QVERIFY(QFile::setPermissions(upper + QStringLiteral(".xlsx"), QFile::ReadOwner));
    const QByteArray readOnly = qmtest::readFile(upper + QStringLiteral(".xlsx"));
    t.rec.fileAnswers.enqueue({upper, QString()});
    t.d().exportFile();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("Cannot write %1: the file is read-only.").arg(upper + QStringLiteral(".xlsx")));
    QCOMPARE(qmtest::readFile(upper + QStringLiteral(".xlsx")), readOnly);
    // Cancelled: nothing at all.
    t.rec.clear();
    t.d().exportFile();
    QVERIFY(t.boxes().isEmpty());
}

void TestFileTransformDialog::exportFailureKeepsFile()
{
    Tool t;
    // A cell longer than a workbook cell may hold.
    t.load(writeCsv(t.dir, QStringLiteral("long.csv"),
                    "Name,Northing,Easting\n" + QByteArray("B,3,4\n").repeated(10) + QByteArray(40000, 'x') + ",1,2\n"));
    const QString path = t.dir.filePath(QStringLiteral("keep.xlsx"));
    qmtest::writeFile(path, "the earlier workbook");
    t.rec.fileAnswers.enqueue({path, QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::Yes); // replace it
    t.d().exportFile();
    QVERIFY2(t.boxes().size() == 2, qPrintable(t.boxes().value(1).message.text));
    QCOMPARE(t.boxes()[1].message.title, QStringLiteral("Error"));
    QVERIFY2(t.boxes()[1].message.text.contains(QStringLiteral("A15")), qPrintable(t.boxes()[1].message.text));
    QCOMPARE(qmtest::readFile(path), QByteArray("the earlier workbook"));
    // No temporary file or folder is left.
    QCOMPARE(QDir(t.dir.path()).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

namespace {

// Run as a child process by largeFileUnderLimit (through
// qmtest::runLargeFileUnderLimit): the window imports the file under the
// address-space limit and says what it shows (the rows held, which both
// tables must show).
int importUnderLimit(const QString& path)
{
    qputenv("PROJ_DATA", QFile::encodeName(qmtest::resourcesDir() + QStringLiteral("/share/proj")));
    Tool t;
    if (!qmtest::limitAddressSpace())
        return 1;
    t.load(path);
    // The rows held, when both tables show them.
    const qint64 held = t.d().coordinates().size();
    const bool shown = held == 0 || (t.output()->rowCount() == held && t.d().tableViewInput->model()->rowCount() == held);
    qmtest::printImportOutcome(t.boxes().isEmpty() ? QString() : t.boxes().last().message.text,
                               t.d().lineEditFileName->text(), shown ? held : -1);
    if (qmtest::runAfterLoad() && held > 0) {
        // The points are UTM 47N: to WGS 84 latitude and longitude.
        t.choose(0, 1, 6326, 32647);
        t.choose(1, 0, 6326);
        t.d().transformFilesCoordinates();
        qint64 transformed = 0;
        for (const TransformedRow& row : t.d().transcoors())
            transformed += row.transformed;
        std::printf("ran %lld %s\n", static_cast<long long>(transformed),
                    t.boxes().isEmpty() ? "" : t.boxes().last().message.text.toUtf8().constData());
    }
    return 0;
}

} // namespace

void TestFileTransformDialog::largeFileUnderLimit_data()
{
    if (!qmtest::addLargeFileRows())
        QSKIP("The address space is larger than the limits already (AddressSanitizer).");
}

void TestFileTransformDialog::largeFileUnderLimit()
{
    // A 400 MB file of 12.46 million points ended the window with signal
    // 11 under 2 and 2.5 GiB (an item per cell of the output table), and
    // the reader's unchecked reservation under 0.8 GiB. Now the window
    // judges what it will hold before its tables are built: every file is
    // taken in whole or refused with the box, both tables empty.
    qmtest::runLargeFileUnderLimit();
}

void TestFileTransformDialog::largeFileInMemoryGroup_data()
{
    qmtest::addGroupLimitRows();
}

void TestFileTransformDialog::largeFileInMemoryGroup()
{
    // In a memory group the window's allocations succeed and the kernel
    // ends the program when their pages are used: the Import of the
    // cell-dense file ended with status 137 at 500 and 700 MiB, since the
    // reader admitted a file smaller than the memory left, then held three
    // times its size, and the rows x bytes check came only after the read.
    // Now every file is taken in or refused with the box, and one the
    // group holds is taken in and transformed.
    qmtest::runLargeFileInGroup(true);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (const QString file = qmtest::limitedFile(); !file.isEmpty())
        return importUnderLimit(file);
    TestFileTransformDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "moc_utm2geo_fixture.cpp"
#include "tst_ftranscoors.moc"
