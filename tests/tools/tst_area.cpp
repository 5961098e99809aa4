// The polygon area tool: the form, the CSV input and its column choice, the
// restored and saved choice of system, Compute with its units and grid
// systems, its messages, the map page, the KML file and the exports.

#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "core/crs/geoid.h"
#include "core/base/numbers.h"
#include "core/base/inputfile.h"
#include "core/compute/usersettings.h"
#include "core/formats/workbookwriter.h"
#include "tools/area/computeareadialog.h"
#include "widgets/extended.h"
#include "widgets/filesave.h"
#include "widgets/interaction.h"
#include "catalogue_fixtures.h"
#include "ldpdb_fixture.h"
#include "markingtranslator.h"
#include "fakeoptions.h"
#include "testsupport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <memory>
#include <shapefil.h>
#include <tuple>

using namespace qm;
using Call = RecordingInteraction::Call;

namespace {

using FakeOptions = qmtest::FakeOptions;

struct Tool {
    explicit Tool(bool withCrsXml = false)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("database")));
        QFile::link(qmtest::builtCatalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db")));
        if (qmtest::makeLdpDatabase(dir.path()).isEmpty())
            qFatal("cannot build the LDP database");
        if (withCrsXml)
            readWriteCRSXMLFile().createNewXMLFile(xmlFile(), COORREFSYS);
        settings().setValue(QStringLiteral("PinMarkerFiles"),
                            QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                        dir.filePath(QStringLiteral("markers/FF0000.png"))});
        settings().setValue(QStringLiteral("GMPin1Style"), 0);
        settings().setValue(QStringLiteral("GMPin2Style"), 1);
        settings().setValue(QStringLiteral("GEPin1Style"), 0);
        settings().setValue(QStringLiteral("GEPin2Style"), 1);
        dialog = make();
    }
    std::unique_ptr<ComputeAreaDialog> make()
    {
        return std::make_unique<ComputeAreaDialog>(toolContext(nullptr, &options, 1.0, QStringLiteral("TESTKEY"),
                                                                     QStringLiteral("Compute Area"), dir.path()));
    }
    QString xmlFile() const { return dir.filePath(QStringLiteral("crs.xml")); }
    UserSettings& settings() { return options.getSettings(); }
    QList<Call> boxes() const { return rec.calls(Call::MessageBox); }
    QString lastBoxText() const { return boxes().isEmpty() ? QString() : boxes().last().message.text; }

    // Writes a CSV file and loads it through the chooser.
    void load(const QString& name, const QByteArray& csv)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(csv) == csv.size());
        f.close();
        rec.csvAnswers.enqueue(path);
        dialog->openCSVFile();
    }
    // Group by item data, datum and system by code.
    void choose(const QString& group, qlonglong datum, const QVariant& system = QVariant())
    {
        dialog->comboBoxGroup->setCurrentIndex(dialog->comboBoxGroup->findData(group));
        dialog->comboBoxDatum->setCurrentIndex(dialog->comboBoxDatum->findData(datum));
        if (system.isValid())
            dialog->comboBoxSystem->setCurrentIndex(dialog->comboBoxSystem->findData(system));
    }
    void ellipsoidal(const QString& h)
    {
        dialog->comboBoxVertRef->setCurrentIndex(0);
        dialog->lineEditEllHeight->setText(h);
    }
    // The 100 m square of UTM 47N at ellipsoidal height 0, loaded.
    void utmSquare();
    // The file of latitudes and longitudes at `path` imported through the
    // chooser, on WGS 84 at ellipsoidal height 0.
    void importGeographic(const QString& path)
    {
        choose(QStringLiteral("gcs"), 6326);
        ellipsoidal(QStringLiteral("0"));
        rec.csvAnswers.enqueue(path);
        dialog->openCSVFile();
    }

    QTemporaryDir dir;
    FakeOptions options;
    RecordingInteraction rec;
    ScopedInteraction use{rec};
    std::unique_ptr<ComputeAreaDialog> dialog;
};

const QByteArray UTM_SQUARE = "Name,Northing,Easting\nA,1500000,600000\nB,1500000,600100\nC,1500100,600100\n"
                              "D,1500100,600000\n";
// 101.96 E to 102.06 E: UTM zones 47 and 48.
void Tool::utmSquare()
{
    choose(QStringLiteral("pcs"), 6326, 32647);
    ellipsoidal(QStringLiteral("0"));
    load(QStringLiteral("square.csv"), UTM_SQUARE);
}

const QByteArray TWO_ZONES = "Name,Latitude,Longitude\nA,14.0,101.96\nB,14.01,102.05\nC,14.09,102.06\nD,14.1,101.97\n";

} // namespace

class TestArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void form();
    void choiceIsRestoredAndSaved();
    void columnPreselection_data();
    void columnPreselection();
    void csvLoad();
    void failedLoadKeepsThePolygonAndItsName();
    void fileLargerThanMemoryIsRefusedFromItsSize();
    void largeFileUnderLimit_data();
    void largeFileUnderLimit();
    void largeFileInMemoryGroup_data();
    void largeFileInMemoryGroup();
    void largePolygonInMemoryGroup_data();
    void largePolygonInMemoryGroup();
    void longImportAndComputeAnswerAndCancel();
    void computeProjectedSquare();
    void unitsReExpressTheStoredAreas();
    void ldpSquare();
    void twoZonesGiveTwoGridSystems();
    void southernPolygonGetsTheSouthernZone_data();
    void southernPolygonGetsTheSouthernZone();
    void inputErrors_data();
    void inputErrors();
    void heightsUpTo100km();
    void orthometricHeightFillsTheFields();
    void vertexTableIsReadOnly();
    void headerlessFileGetsDistinctColumns();
    void parisLambertSquare();
    void mapPageAndKml();
    void longitudesFrom0To360WrittenWithin180();
    void exports();
    void closeDuringWorkbookExportWaitsForItsEnd();
    void closedWindowLetsGoOfItsFile();
    void existingFileIsReplacedOnlyWhenAsked_data();
    void existingFileIsReplacedOnlyWhenAsked();
    void readOnlyTargetIsRefusedBeforeAnyQuestion();
    void resultStaysWithItsInput_data();
    void resultStaysWithItsInput();
    void outputsRunInAStepAndCancelLeavesNothing_data();
    void outputsRunInAStepAndCancelLeavesNothing();
    void outputsOfLargePolygonInMemoryGroup_data();
    void outputsOfLargePolygonInMemoryGroup();
    void workbookBeyondASheetIsRefusedBeforeWriting();
};

void TestArea::initTestCase()
{
    qputenv("PROJ_DATA", QFile::encodeName(qmtest::resourcesDir() + QStringLiteral("/share/proj")));
}

void TestArea::form()
{
    Tool t;
    ComputeAreaDialog& d = *t.dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Compute Area"));
    QCOMPARE(d.crs(), (CrsComboSelection{0, 0, 0}));
    const QAbstractItemModel* table = d.tableViewArea->model();
    QCOMPARE(table->rowCount(), 20);
    QCOMPARE(table->columnCount(), 4);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(table->index(r, c).data().toString(), QString());
            QCOMPARE(table->index(r, c).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        }
    QCOMPARE(table->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Col 4"));
    const QStringList keys{"sqmeter", "rai", "sqmillimeter", "sqcentimeter", "sqkilometer", "hectare",
                           "sqinch", "sqfoot", "sqyard", "acre", "sqmile"};
    for (QComboBox* cmb : {d.comboBoxUnit0, d.comboBoxUnit1, d.comboBoxUnit2}) {
        QCOMPARE(cmb->count(), 11);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(cmb->itemData(i).toString(), keys[i]);
    }
    QCOMPARE(d.comboBoxUnit0->itemText(1), QString::fromUtf8(" ไร่ "));
    QCOMPARE(d.comboBoxAngleFormat->itemText(1), QStringLiteral("DD°MM'SS.SS\""));
    QVERIFY(!d.comboBoxAngleFormat->isEnabled());
    QVERIFY(!d.pushButtonPinGoogleMaps->isEnabled());
    QVERIFY(!d.pushButtonClearData->isEnabled());
    QCOMPARE(d.comboBoxSystem->currentText(), QStringLiteral("Latitude/Longitude"));
    // The first show: orthometric layout, angle format on for "gcs".
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.comboBoxVertRef->currentIndex(), 1);
    QVERIFY(d.comboBoxAngleFormat->isEnabled());
    QVERIFY(d.lineEditEllHeight->isReadOnly() && !d.lineEditOrthoHeight->isReadOnly());
    QCOMPARE(d.labelOrthoHeight->text(), QStringLiteral("Orthometric Height (H) : "));
    d.comboBoxVertRef->setCurrentIndex(0);
    QVERIFY(d.lineEditOrthoHeight->isHidden() && d.lineEditGeoidHeight->isHidden());
    QVERIFY(!d.lineEditEllHeight->isReadOnly());
    QCOMPARE(d.labelEllHeight->text(), QStringLiteral("Ellipsoidal Height (h) : "));

    // The form's texts are looked up under its own context, the unit items
    // under "Dialog".
    {
        const qmtest::MarkingTranslator form(QStringLiteral("DialogComputeArea"));
        const qmtest::MarkingTranslator items(QStringLiteral("Dialog"));
        Tool marked;
        QCOMPARE(marked.dialog->windowTitle(), QStringLiteral("T:Compute Area"));
        QCOMPARE(marked.dialog->labelFileName->text(), QStringLiteral("T:Imported File Name : "));
        QCOMPARE(marked.dialog->comboBoxGroup->itemText(0), QStringLiteral("T:Geographic Coordinate System"));
        QVERIFY(marked.dialog->comboBoxUnit0->itemText(0).startsWith(QStringLiteral("T:")));
    }
}

void TestArea::choiceIsRestoredAndSaved()
{
    {
        Tool t(true);
        QVERIFY(readWriteCRSXMLFile().saveFile(t.xmlFile(), QStringLiteral("ComputeArea"), QString(), {{1, 5, 374}}));
        t.dialog = t.make();
        QCOMPARE(t.dialog->crs(), (CrsComboSelection{1, 5, 374}));
        QCOMPARE(t.dialog->comboBoxGroup->currentIndex(), 1);
        QCOMPARE(t.dialog->comboBoxDatum->currentIndex(), 374);
        QCOMPARE(t.dialog->comboBoxSystem->currentIndex(), 5);
        t.dialog->comboBoxSystem->setCurrentIndex(3);
        t.dialog->pushButtonClose->click();
        const auto saved = readWriteCRSXMLFile().loadFile(t.xmlFile(), QStringLiteral("ComputeArea"), QString());
        QVERIFY(saved);
        QCOMPARE(saved->first(), (CrsComboSelection{1, 3, 374}));
    }
    {
        // Without crs.xml nothing is restored and closing creates none.
        Tool t;
        t.dialog->close();
        QVERIFY(!QFile::exists(t.xmlFile()));
    }
}

void TestArea::columnPreselection_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("expected"); // name, northing, easting
    QTest::newRow("Name Northing Easting") << QStringList{"Name", "Northing", "Easting"} << QList<int>{0, 1, 2};
    QTest::newRow("ID Y X") << QStringList{"ID", "Y", "X"} << QList<int>{0, 1, 2};
    QTest::newRow("Name North East") << QStringList{"Name", "North", "East"} << QList<int>{0, 1, 2};
    QTest::newRow("lower case") << QStringList{"name", "northing", "easting"} << QList<int>{0, 1, 2};
    QTest::newRow("Northing (m)") << QStringList{"Name", "Northing (m)", "Easting"} << QList<int>{0, 0, 2};
    QTest::newRow("Accuracy North East") << QStringList{"Accuracy", "North", "East"} << QList<int>{0, 0, 2};
    QTest::newRow("Point N E") << QStringList{"Point", "N", "E"} << QList<int>{0, 0, 0};
}

void TestArea::columnPreselection()
{
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, expected);
    QComboBox na, no, ea;
    ComputeAreaDialog::updateComboboxMatchedColumn(&na, &no, &ea, headers);
    QCOMPARE((QList<int>{na.currentIndex(), no.currentIndex(), ea.currentIndex()}), expected);
    QCOMPARE(no.count(), headers.size());
}

void TestArea::csvLoad()
{
    Tool t;
    t.load(QStringLiteral("square.csv"), UTM_SQUARE);
    ComputeAreaDialog& d = *t.dialog;
    QCOMPARE(t.rec.calls(Call::CsvChooser).first().csv.caption, QStringLiteral("Open CSV file..."));
    QCOMPARE(d.lineEditFileName->text(), t.dir.filePath(QStringLiteral("square.csv")));
    const QAbstractItemModel* table = d.tableViewArea->model();
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Northing"));
    QCOMPARE(table->index(1, 2).data().toString(), QStringLiteral("600100"));
    QCOMPARE(d.coordinates().size(), 4);
    QCOMPARE(d.comboBoxNorthing->currentIndex(), 1);
    QCOMPARE(d.comboBoxEasting->currentIndex(), 2);
}

void TestArea::failedLoadKeepsThePolygonAndItsName()
{
    // Before, the name field showed the new file while the rows were still
    // those of the old one, so Compute gave the old polygon's area under the
    // new file's name.
    Tool t;
    t.load(QStringLiteral("square.csv"), UTM_SQUARE);
    t.load(QStringLiteral("empty.csv"), "Name,Northing,Easting\n");
    QCOMPARE(t.lastBoxText(), QStringLiteral("No records found"));
    QCOMPARE(t.dialog->lineEditFileName->text(), t.dir.filePath(QStringLiteral("square.csv")));
    QCOMPARE(t.dialog->coordinates().size(), 4);
    // A cancelled chooser changes nothing.
    t.rec.csvAnswers.enqueue(std::nullopt);
    t.dialog->openCSVFile();
    QCOMPARE(t.dialog->lineEditFileName->text(), t.dir.filePath(QStringLiteral("square.csv")));
    // A file removed after it was chosen is named (before: "No such file or
    // directory" alone); a pipe is refused without waiting on it.
    const QString gone = t.dir.filePath(QStringLiteral("gone.csv"));
    const QString pipe = t.dir.filePath(QStringLiteral("pipe.csv"));
    QVERIFY(qmtest::makeNotRegularFile(pipe, QStringLiteral("named pipe")));
    {
        qmtest::HangGuard guard(QStringLiteral("the area tool's import of a pipe"));
        t.rec.csvAnswers.enqueue(gone);
        t.dialog->openCSVFile();
        QCOMPARE(t.lastBoxText(), QStringLiteral("Cannot read %1: No such file or directory").arg(gone));
        t.rec.csvAnswers.enqueue(pipe);
        t.dialog->openCSVFile();
        QCOMPARE(t.lastBoxText(), QStringLiteral("%1 is not a regular file.").arg(pipe));
    }
    QCOMPARE(t.boxes().size(), 3);
    QCOMPARE(t.dialog->lineEditFileName->text(), t.dir.filePath(QStringLiteral("square.csv")));
    QCOMPARE(t.dialog->coordinates().size(), 4);
}

namespace {

// Run as a child process by fileLargerThanMemoryIsRefusedFromItsSize: the
// window imports the file named by QM_AREA_IMPORT_FILE with 1 GiB of memory
// beyond what it has, and prints the peak memory the import added and the
// box it showed.
int importAndReportMemory(const QString& path)
{
    qputenv("PROJ_DATA", QFile::encodeName(qmtest::resourcesDir() + QStringLiteral("/share/proj")));
    Tool t;
    t.rec.csvAnswers.enqueue(path);
    if (!qmtest::startMemoryMeasure(1024)) {
        std::printf("\nno memory limit\n");
        return 1;
    }
    const qint64 before = qmtest::processStatusKb("VmRSS:");
    t.dialog->openCSVFile();
    std::printf("\nmemory %lld\nbox %s\nfile %s\n",
                static_cast<long long>(qmtest::processStatusKb("VmHWM:") - before), qPrintable(t.lastBoxText()),
                qPrintable(t.dialog->lineEditFileName->text()));
    return 0;
}

} // namespace

void TestArea::fileLargerThanMemoryIsRefusedFromItsSize()
{
    // Before, the whole size was allocated at the opening: a 2 GiB empty
    // file (truncate -s 2G) froze the window for 9 to 17 s, took 2.16 GB
    // and then said "Could not determine delimiter"; with less memory than
    // that the program ended.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sparse.csv"));
    QVERIFY(qmtest::makeSparseFile(path, qint64(2) << 30));
    const QByteArray output = qmtest::runSelfAsChild({{QStringLiteral("QM_AREA_IMPORT_FILE"), path}});
    if (QTest::currentTestFailed())
        return;
    const qsizetype at = output.lastIndexOf("\nmemory ");
    QVERIFY2(at >= 0, output.constData());
    const QList<QByteArray> lines = output.mid(at + 1).split('\n');
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines[1], "box " + QStringLiteral("The file is too large to be read into memory: %1.").arg(path).toUtf8());
    // No file was taken in.
    QCOMPARE(lines[2], QByteArray("file "));
    const qint64 peakKb = lines[0].mid(7).toLongLong();
    qDebug("peak %lld kB for a file of 2 GiB", static_cast<long long>(peakKb));
    QVERIFY2(peakKb < 64 * 1024, lines[0].constData());
}

namespace {

// Run as a child process by largeFileUnderLimit (through
// qmtest::runLargeFileUnderLimit): the window imports the file under the
// address-space limit and says what it shows.
int importUnderLimit(const QString& path)
{
    qputenv("PROJ_DATA", QFile::encodeName(qmtest::resourcesDir() + QStringLiteral("/share/proj")));
    Tool t;
    t.rec.csvAnswers.enqueue(path);
    if (!qmtest::limitAddressSpace())
        return 1;
    t.dialog->openCSVFile();
    qmtest::printImportOutcome(t.lastBoxText(), t.dialog->lineEditFileName->text(), t.dialog->coordinates().size());
    return 0;
}

} // namespace

void TestArea::largeFileUnderLimit_data()
{
    if (!qmtest::addLargeFileRows())
        QSKIP("The address space is larger than the limits already (AddressSanitizer).");
}

void TestArea::largeFileUnderLimit()
{
    // The reader's unchecked reservation ended the window's Import of the
    // cell-dense file with signal 11 under 0.8 GiB. Now every file is
    // taken in or refused with the box.
    qmtest::runLargeFileUnderLimit();
}

void TestArea::largeFileInMemoryGroup_data()
{
    qmtest::addGroupLimitRows();
}

void TestArea::largeFileInMemoryGroup()
{
    // In a memory group the kernel ended the window during the Import of
    // the cell-dense file (500 to 800 MiB) and of a file of 12.46 million
    // points (500 and 600 MiB), with status 137 and no word. Now every file
    // is taken in or refused with the box.
    qmtest::runLargeFileInGroup();
}

namespace {

// A ring of `vertices` vertices, about 10 km across around 13.75 N 100.5 E
// (latitude, longitude with ten decimals), made once per size for this
// test executable.
QString largeRingFile(qint64 vertices)
{
    static QTemporaryDir dir;
    static QMap<qint64, QString> made;
    if (!made.contains(vertices)) {
        const QString path = dir.filePath(QStringLiteral("ring%1.csv").arg(vertices));
        QFile file(path);
        bool ok = dir.isValid() && file.open(QIODevice::WriteOnly) && file.write("Name,Latitude,Longitude\n") > 0;
        QByteArray chunk;
        char line[96];
        for (qint64 i = 0; ok && i < vertices; ++i) {
            const double t = 2.0 * M_PI * double(i) / double(vertices);
            chunk.append(line, std::snprintf(line, sizeof line, "V%lld,%.10f,%.10f\n", static_cast<long long>(i + 1),
                                             13.75 + 0.045 * std::sin(t), 100.5 + 0.045 * std::cos(t)));
            if (chunk.size() >= (1 << 20)) {
                ok = file.write(chunk) == chunk.size();
                chunk.clear();
            }
        }
        ok = ok && file.write(chunk) == chunk.size();
        made.insert(vertices, ok ? path : QString());
    }
    return made[vertices];
}

// Run as a child process by largePolygonInMemoryGroup, inside the group:
// the window imports the ring of QM_AREA_RING_FILE and says what it holds;
// when it took the file in, Compute runs (after another program took all
// but 16 MiB of the memory left, with QM_AREA_TAKE_MEMORY) and the child
// prints the box it showed ("computebox") and the ellipsoidal area
// ("computed", empty when none).
int importAndComputeInGroup(const QString& path)
{
    qputenv("PROJ_DATA", QFile::encodeName(qmtest::resourcesDir() + QStringLiteral("/share/proj")));
    Tool t;
    t.importGeographic(path);
    qmtest::printImportOutcome(t.lastBoxText(), t.dialog->lineEditFileName->text(), t.dialog->coordinates().size());
    if (t.dialog->coordinates().isEmpty())
        return 0;
    std::vector<char> taken;
    if (qEnvironmentVariableIsSet("QM_AREA_TAKE_MEMORY"))
        taken.resize(size_t(std::max<qint64>(0, memoryLeft().value_or(0) - (qint64(16) << 20))), 1);
    const qsizetype boxes = t.boxes().size();
    t.dialog->pushButtonCompute->click();
    if (t.boxes().size() > boxes)
        std::printf("\ncomputebox %s", t.lastBoxText().toUtf8().constData());
    std::printf("\ncomputed %s\n", t.dialog->lineEditArea1->text().toUtf8().constData());
    return 0;
}

} // namespace

void TestArea::largePolygonInMemoryGroup_data()
{
    QTest::addColumn<qint64>("vertices");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("takeMemory");
    QTest::addColumn<QString>("outcome"); // "computed", "refused at Compute", or "" for either
    QTest::newRow("1 million vertices, 400 MiB") << qint64(1000000) << (qint64(400) << 20) << false
                                                 << QStringLiteral("computed");
    QTest::newRow("1 million vertices, memory taken after the Import, 400 MiB")
        << qint64(1000000) << (qint64(400) << 20) << true << QStringLiteral("refused at Compute");
    QTest::newRow("5 million vertices, 500 MiB") << qint64(5000000) << (qint64(500) << 20) << false << QString();
    QTest::newRow("5 million vertices, 800 MiB") << qint64(5000000) << (qint64(800) << 20) << false << QString();
}

void TestArea::largePolygonInMemoryGroup()
{
    // In a memory group of 500 MiB a ring of 5 million vertices loaded and
    // its Compute got the program killed by the kernel, without a word.
    // Now the Import is judged with what Compute will hold, and Compute
    // again before it starts: a polygon that will not fit is refused with
    // the box, and the window goes on.
    QFETCH(qint64, vertices);
    QFETCH(qint64, limit);
    QFETCH(bool, takeMemory);
    QFETCH(QString, outcome);
    const qmtest::MemoryGroup group(limit);
    if (!group.made())
        QSKIP(qPrintable(group.why()));
    const QString path = largeRingFile(vertices);
    QVERIFY(!path.isEmpty());
    QList<QPair<QString, QString>> env{{QStringLiteral("QM_AREA_RING_FILE"), path}};
    if (takeMemory)
        env.append({QStringLiteral("QM_AREA_TAKE_MEMORY"), QStringLiteral("1")});
    const QByteArray output = qmtest::runSelfAsChild(env, &group);
    if (QTest::currentTestFailed())
        return;
    const QByteArray imported = qmtest::checkLoadedOrRefused(output, path, vertices);
    if (QTest::currentTestFailed())
        return;
    QByteArray computed = "not run";
    if (imported == "loaded") {
        const qsizetype at = output.indexOf("\ncomputed ");
        QVERIFY2(at >= 0, output.constData());
        const QByteArray area = output.mid(at + 10).split('\n').first().trimmed();
        const qsizetype box = output.indexOf("\ncomputebox ");
        if (box >= 0) {
            // Refused before it began, with the box; no area shown.
            QVERIFY2(output.mid(box + 12).startsWith(QStringLiteral("There is not enough memory left to compute the "
                                                                     "polygon of %1 (%2 points).")
                                                         .arg(path)
                                                         .arg(vertices)
                                                         .toUtf8()),
                     output.constData());
            QVERIFY2(area.isEmpty(), output.constData());
            computed = "refused at Compute";
        } else {
            // About pi * 5 km * 4.9 km.
            const std::optional<double> sqm = parseNumber(QString::fromUtf8(area));
            QVERIFY2(sqm && std::abs(*sqm / 76.2e6 - 1.0) < 0.01, output.constData());
            computed = "computed";
        }
    }
    qDebug("%s, %s, group peak %lld MiB, limit reached %lld times", imported.constData(), computed.constData(),
           static_cast<long long>(group.peakBytes() >> 20), static_cast<long long>(group.failCount()));
    if (!outcome.isEmpty())
        QCOMPARE(QString::fromUtf8(computed), outcome);
}

void TestArea::longImportAndComputeAnswerAndCancel()
{
    // The window answered no event while it read a file or computed an
    // area: 22 s importing 300 MB, 48 s computing 11.5 million vertices.
    // Now a long Import or Compute shows its progress (a progress window,
    // Cancel), and the event loop runs at every report of its progress (the
    // pauses themselves are measured in bench_longstep). Cancel leaves the
    // window as it was.
    const QString path = largeRingFile(1000000);
    QVERIFY(!path.isEmpty());
    Tool t;
    t.choose(QStringLiteral("gcs"), 6326);
    t.ellipsoidal(QStringLiteral("0"));
    const auto measured = [&](const std::function<void()>& step) {
        return qmtest::eventLoopTurnsAtReports(t.rec, step);
    };
    const auto progressCalls = [&] { return t.rec.calls(Call::Progress); };

    // Import: a progress window over the tool's window, answered while the
    // file is read.
    t.rec.csvAnswers.enqueue(path);
    const qmtest::EventLoopTurns importTurns = measured([&] { t.dialog->openCSVFile(); });
    QCOMPARE(t.dialog->coordinates().size(), 1000000);
    QVERIFY(!progressCalls().isEmpty());
    QCOMPARE(progressCalls().last().parent.data(), t.dialog.get());
    QVERIFY(importTurns.reports > 0);
    QCOMPARE(importTurns.answered, importTurns.reports);

    // Compute likewise.
    t.rec.progressUpdates = 0;
    const qmtest::EventLoopTurns computeTurns = measured([&] { t.dialog->pushButtonCompute->click(); });
    QVERIFY(t.boxes().isEmpty());
    const QString area = t.dialog->lineEditArea0->text();
    QVERIFY(!area.isEmpty());
    QVERIFY(computeTurns.reports > 0);
    QCOMPARE(computeTurns.answered, computeTurns.reports);

    // Compute cancelled at its first update: the areas of the earlier
    // Compute stay (a change of the height would have taken them away).
    t.rec.progressCancelAfter.enqueue(1);
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.dialog->lineEditArea0->text(), area);

    // Import cancelled: the file before it stays, with its rows.
    const QString square = t.dir.filePath(QStringLiteral("square.csv"));
    QVERIFY(qmtest::writeFile(square, UTM_SQUARE));
    t.rec.csvAnswers.enqueue(square);
    t.dialog->openCSVFile();
    QCOMPARE(t.dialog->coordinates().size(), 4);
    const QStringList headers = t.dialog->colheaders();
    t.rec.progressCancelAfter.enqueue(1);
    t.rec.csvAnswers.enqueue(path);
    t.dialog->openCSVFile();
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.dialog->lineEditFileName->text(), square);
    QCOMPARE(t.dialog->coordinates().size(), 4);
    QCOMPARE(t.dialog->colheaders(), headers);
    QCOMPARE(t.dialog->comboBoxNorthing->currentText(), QStringLiteral("Northing"));

    // A request to close the window during a Compute waits for its end:
    // the areas are shown, then the window closes.
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.ellipsoidal(QStringLiteral("0"));
    t.rec.onProgress = [&](qint64, qint64) {
        if (t.dialog->isVisible())
            t.dialog->close();
    };
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    QVERIFY(t.dialog->isVisible());
    QVERIFY(t.dialog->lineEditArea0->text() != area);
    QTRY_VERIFY(!t.dialog->isVisible());
}

void TestArea::computeProjectedSquare()
{
    Tool t;
    t.utmSquare();
    ComputeAreaDialog& d = *t.dialog;
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("10000.000"));
    QCOMPARE(d.comboBoxMapProj2->count(), 1);
    QCOMPARE(d.comboBoxMapProj2->currentText(), d.comboBoxSystem->currentText());
    QCOMPARE(d.comboBoxMapProj2->currentData().toString(), QStringLiteral("32647"));
    QCOMPARE(d.areaSqm().size(), 3);
    // h = 0: the ground is the ellipsoid.
    QCOMPARE(d.lineEditArea0->text(), d.lineEditArea1->text());
    QVERIFY(d.pushButtonPinGoogleMaps->isEnabled() && d.pushButtonPinGoogleEarth->isEnabled());
    QCOMPARE(d.lineEditMapProj1->text(), QStringLiteral("LAEA"));
    // A second Compute replaces the grid items.
    d.pushButtonCompute->click();
    QCOMPARE(d.comboBoxMapProj2->count(), 1);
}

void TestArea::unitsReExpressTheStoredAreas()
{
    Tool t;
    t.settings().setValue(QStringLiteral("AreaDecimal"), 5);
    t.utmSquare();
    ComputeAreaDialog& d = *t.dialog;
    // Before Compute a unit change writes nothing.
    d.comboBoxUnit2->setCurrentIndex(5);
    QVERIFY(d.lineEditArea2->text().isEmpty());
    d.comboBoxUnit2->setCurrentIndex(0);
    d.pushButtonCompute->click();
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("10000.00000"));
    d.comboBoxUnit2->setCurrentIndex(5); // hectare, three decimals
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("1.000"));
    d.comboBoxUnit2->setCurrentIndex(1); // 10000 m2 = 6.25 rai
    QCOMPARE(d.lineEditArea2->text(), QString::fromUtf8("6 ไร่ 1 งาน 0.00 ตารางวา"));
    d.comboBoxUnit2->setCurrentIndex(0);
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("10000.000"));
    // Each field follows its own unit combo.
    const QString ellipsoidal = d.lineEditArea1->text();
    d.comboBoxUnit0->setCurrentIndex(4);
    QCOMPARE(d.lineEditArea1->text(), ellipsoidal);
    QVERIFY(d.lineEditArea0->text().startsWith(QStringLiteral("0.01")));
}

void TestArea::ldpSquare()
{
    // LDP 1 "Bangkok TM" of the fixture: the grid item is the LDP as the
    // system combo shows it, keyed by its ID.
    Tool t;
    t.choose(QStringLiteral("ldp"), 6326, qlonglong(qmtest::LDP_TM_ID));
    t.ellipsoidal(QStringLiteral("0"));
    t.load(QStringLiteral("ldp.csv"), "Name,Northing,Easting\nA,20000,50000\nB,20000,50100\nC,20100,50100\nD,20100,50000\n");
    ComputeAreaDialog& d = *t.dialog;
    QCOMPARE(d.comboBoxSystem->currentText(), QStringLiteral("Bangkok TM"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(d.comboBoxMapProj2->count(), 1);
    QCOMPARE(d.comboBoxMapProj2->currentText(), QStringLiteral("Bangkok TM"));
    QCOMPARE(d.comboBoxMapProj2->currentData().toString(), QString::number(qmtest::LDP_TM_ID));
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("10000.000"));
    // With no LDP stored for a datum the system list is empty: a message,
    // no crash.
    t.choose(QStringLiteral("ldp"), 6301);
    d.pushButtonCompute->click();
    QCOMPARE(t.lastBoxText(), QStringLiteral("No Low Distortion Projection is stored for this datum."));
}

void TestArea::twoZonesGiveTwoGridSystems()
{
    Tool t;
    t.choose(QStringLiteral("gcs"), 6326);
    t.ellipsoidal(QStringLiteral("0"));
    t.load(QStringLiteral("zones.csv"), TWO_ZONES);
    ComputeAreaDialog& d = *t.dialog;
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(d.comboBoxMapProj2->count(), 2);
    QCOMPARE(d.comboBoxMapProj2->itemData(0).toString(), QStringLiteral("32648"));
    QCOMPARE(d.comboBoxMapProj2->itemText(0), QStringLiteral("WGS 84 / UTM zone 48N"));
    QCOMPARE(d.comboBoxMapProj2->currentIndex(), 1);
    // cs2cs EPSG:4326 EPSG:32647 and EPSG:32648, then the shoelace area
    // (tests/data/polygonarea/areas.txt, two_zones).
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("96973214.565"));
    d.comboBoxMapProj2->setCurrentIndex(0);
    emit d.comboBoxMapProj2->activated(0);
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("96969803.745"));
}

// A polygon south of the equator gets the southern UTM system of its zone:
// before, Santiago (33°26'S 70°37'W) was computed in "WGS 84 / UTM zone
// 19N" (32619), with northings of -3.7e6. The area is the same in both.
//   printf -- "-33.45 -70.65\n-33.45 -70.60\n-33.42 -70.59\n-33.41 -70.64\n" |
//     cs2cs -f %.12f EPSG:4326 EPSG:32719, then the shoelace area: 18560977.1476 m^2
// A northern polygon keeps its northern system (twoZonesGiveTwoGridSystems).
// The file may write its minus as documents do (the minus sign, a dash),
// and in DMS or DM with blanks before it: before, the polygon so written was
// placed at 33.4°N in the Atlantic and gridded in UTM 19N.
void TestArea::southernPolygonGetsTheSouthernZone_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("vertices"); // four "latitude,longitude" rows, "~" the minus
    QTest::addColumn<QString>("minus");
    const QString degrees = QStringLiteral("~33.45,~70.65;~33.45,~70.60;~33.42,~70.59;~33.41,~70.64");
    const QString dms = QStringLiteral("~33 27 00,~70 39 00;~33 27 00,~70 36 00;~33 25 12,~70 35 24;"
                                       "~33 24 36,~70 38 24");
    const QString dm = QStringLiteral("~33 27.0,~70 39.0;~33 27.0,~70 36.0;~33 25.2,~70 35.4;~33 24.6,~70 38.4");
    QTest::newRow("degrees") << 0 << degrees << "-";
    QTest::newRow("degrees, minus sign") << 0 << degrees << QStringLiteral(u"\u2212");
    QTest::newRow("degrees, en dash") << 0 << degrees << QStringLiteral(u"\u2013");
    QTest::newRow("DMS, minus sign") << 1 << dms << QStringLiteral(u"\u2212");
    QTest::newRow("DMS, blank before the minus") << 1 << dms << " -";
    QTest::newRow("DMS, figure dash") << 1 << dms << QStringLiteral(u"\u2012");
    QTest::newRow("DM, em dash after a blank") << 2 << dm << QStringLiteral(u" \u2014");
    QTest::newRow("DM, full-width hyphen-minus") << 2 << dm << QStringLiteral(u"\uFF0D");
}

void TestArea::southernPolygonGetsTheSouthernZone()
{
    QFETCH(int, format);
    QFETCH(QString, vertices);
    QFETCH(QString, minus);
    QString csv = QStringLiteral("Name,Latitude,Longitude\n");
    const QStringList rows = vertices.replace(QLatin1Char('~'), minus).split(QLatin1Char(';'));
    for (qsizetype i = 0; i < rows.size(); ++i)
        csv += QChar(char16_t(u'A' + i)) + QLatin1Char(',') + rows[i] + QLatin1Char('\n');
    Tool t;
    t.choose(QStringLiteral("gcs"), 6326);
    t.ellipsoidal(QStringLiteral("0"));
    t.load(QStringLiteral("santiago.csv"), csv.toUtf8());
    ComputeAreaDialog& d = *t.dialog;
    d.comboBoxAngleFormat->setCurrentIndex(format);
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(d.comboBoxMapProj2->count(), 1);
    QCOMPARE(d.comboBoxMapProj2->itemData(0).toString(), QStringLiteral("32719"));
    QCOMPARE(d.comboBoxMapProj2->itemText(0), QStringLiteral("WGS 84 / UTM zone 19S"));
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("18560977.148"));
}

void TestArea::inputErrors_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("load");
    QTest::addColumn<int>("east");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty height before the file") << QString() << false << 2
                                                  << QStringLiteral("The Ellipsoid Height cannot be empty.");
    // Typed key by key, the comma was dropped and the area raised to 125 m.
    QTest::newRow("height with a decimal comma")
        << QStringLiteral("12,5") << true << 2
        << QStringLiteral("Input Ellipsoid Height 12,5: use a point as the decimal separator.");
    // The tools' height reader: before, this tool read its own, took any
    // number (1e9 m gave a ground area of 1,997,347,961.696 m² for a grid
    // area of 79,752.880 m²) and called a height that did not read a
    // coordinate that could not be converted.
    const QString beyond = QStringLiteral(" m is beyond \u00b1100 km; type a height between -100000 and 100000 m.");
    QTest::newRow("height just beyond 100 km") << QStringLiteral("100001") << true << 2
                                               << "Input Ellipsoid Height 100001" + beyond;
    QTest::newRow("height 1e9") << QStringLiteral("1e9") << true << 2 << "Input Ellipsoid Height 1e9" + beyond;
    QTest::newRow("height at the centre of the Earth") << QStringLiteral("-6356752") << true << 2
                                                       << "Input Ellipsoid Height -6356752" + beyond;
    QTest::newRow("height not a number") << QStringLiteral("1e") << true << 2
                                         << QStringLiteral("Input Ellipsoid Height cannot be empty or not a number.");
    QTest::newRow("no file") << QStringLiteral("0") << false << 2 << QStringLiteral("Please open the CSV file.");
    QTest::newRow("same columns") << QStringLiteral("0") << true << 1
                                  << QStringLiteral("The column of \"Northing/Latitude\" cannot be the same as column "
                                                    "of \"Easting/Longitude\"");
}

void TestArea::inputErrors()
{
    QFETCH(QString, height);
    QFETCH(bool, load);
    QFETCH(int, east);
    QFETCH(QString, message);
    Tool t;
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.ellipsoidal(QString());
    QTest::keyClicks(t.dialog->lineEditEllHeight, height);
    QCOMPARE(t.dialog->lineEditEllHeight->text(), height);
    if (load)
        t.load(QStringLiteral("square.csv"), UTM_SQUARE);
    t.dialog->comboBoxEasting->setCurrentIndex(east);
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes().first().message.title, QStringLiteral("Error"));
    QCOMPARE(t.lastBoxText(), message);
    QVERIFY(t.dialog->lineEditArea0->text().isEmpty());
    QVERIFY(t.dialog->areaSqm().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

void TestArea::heightsUpTo100km()
{
    // The limits themselves are taken, as in every tool: the ground lies
    // 100 km above or below the ellipsoid, and so its area differs from the
    // ellipsoidal one.
    for (const QString& height : {QStringLiteral("100000"), QStringLiteral("-100000")}) {
        Tool t;
        t.utmSquare();
        t.ellipsoidal(height);
        t.dialog->pushButtonCompute->click();
        QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
        QCOMPARE(t.dialog->areaSqm().size(), 3);
        const double ground = t.dialog->lineEditArea0->text().toDouble();
        const double ellipsoidal = t.dialog->lineEditArea1->text().toDouble();
        QVERIFY2(height.startsWith(QLatin1Char('-')) ? ground < ellipsoidal : ground > ellipsoidal,
                 qPrintable(t.dialog->lineEditArea0->text()));
    }
}

void TestArea::orthometricHeightFillsTheFields()
{
    // EGM96 at the square's centroid (99.9247 E, 13.5672 N):
    //   echo "99.9247 13.5672 0 0" | cct -d 3 +proj=pipeline +step +proj=unitconvert +xy_in=deg
    //     +xy_out=rad +step +proj=longlat +ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx +inv
    // gives N = -32.755.
    Tool t;
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.dialog->comboBoxVertRef->setCurrentIndex(1);
    t.dialog->lineEditOrthoHeight->setText(QStringLiteral("100"));
    t.load(QStringLiteral("square.csv"), UTM_SQUARE);
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    const double n = t.dialog->lineEditGeoidHeight->text().toDouble();
    QCOMPARE(t.dialog->lineEditGeoidHeight->text().section(QLatin1Char('.'), 1).size(), 3);
    QCOMPARE(t.dialog->lineEditEllHeight->text().toDouble(), 100.0 + n);
    QVERIFY(std::abs(n - -32.755) < 0.0015);
    // A height within ±100 km whose h (H + N) is not: refused, with the
    // typed field and h. Before, the areas came for it without a word.
    t.dialog->lineEditOrthoHeight->setText(QStringLiteral("-99968"));
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QVERIFY2(t.lastBoxText().startsWith(QStringLiteral("Input Orthometric Height -99968 m gives an ellipsoidal height "
                                                       "of -100000.75")),
             qPrintable(t.lastBoxText()));
    QCOMPARE(t.dialog->lineEditEllHeight->text().toDouble(), 100.0 + n);
    t.rec.clear();
    t.dialog->lineEditOrthoHeight->setText(QStringLiteral("100"));
    // The default model's grid is not shipped: the box names the file and
    // where another model is chosen.
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 2);
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.lastBoxText().contains(QStringLiteral("tgm2017.gtx")), qPrintable(t.lastBoxText()));
    QVERIFY2(t.lastBoxText().endsWith(QStringLiteral("or choose EGM96 (whose grid ships with the program) in "
                                                     "Settings \u2192 Geoid Model.")),
             qPrintable(t.lastBoxText()));

    // A model this tool does not offer ends the run without a word, but
    // only after the map and KML buttons were enabled for the polygon; an
    // area shown before goes (it belonged to other input).
    t.rec.clear();
    t.dialog->pushButtonPinGoogleMaps->setEnabled(false);
    t.dialog->pushButtonPinGoogleEarth->setEnabled(false);
    t.dialog->lineEditArea2->setText(QStringLiteral("earlier"));
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 4);
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    QVERIFY(t.dialog->pushButtonPinGoogleMaps->isEnabled() && t.dialog->pushButtonPinGoogleEarth->isEnabled());
    QCOMPARE(t.dialog->lineEditArea2->text(), QString());
    QVERIFY(!t.dialog->pushButtonExport0->isEnabled());
}

// Before, the table took edits and showed them while Calculate used the
// file as loaded: a moved vertex changed nothing, without a word.
void TestArea::vertexTableIsReadOnly()
{
    Tool t;
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    t.utmSquare();
    QTableView* table = t.dialog->tableViewArea;
    const QModelIndex vertex = table->model()->index(1, 2);
    const QRect cell = table->visualRect(vertex);
    table->setFocus();
    table->setCurrentIndex(vertex);
    // A double click, then F2, then typing: each would open an editor on an
    // editable table; the keys go wherever the focus is.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("700000"));
    // No editor took the keys.
    QVERIFY(!table->viewport()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(vertex.data().toString(), QStringLiteral("600100"));
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(t.dialog->lineEditArea2->text(), QStringLiteral("10000.000"));
}

// A file without a header row: name, northing and easting in file order
// (before, all three on Col1, which could not run).
void TestArea::headerlessFileGetsDistinctColumns()
{
    Tool t;
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.ellipsoidal(QStringLiteral("0"));
    t.load(QStringLiteral("bare.csv"), "A,1500000,600000\nB,1500000,600100\nC,1500100,600100\nD,1500100,600000\n");
    ComputeAreaDialog& d = *t.dialog;
    QCOMPARE((QStringList{d.comboBoxName->currentText(), d.comboBoxNorthing->currentText(),
                          d.comboBoxEasting->currentText()}),
             (QStringList{"Col1", "Col2", "Col3"}));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("10000.000"));

    // Two columns only: never past the last one.
    QComboBox na, no, ea;
    ComputeAreaDialog::updateComboboxMatchedColumn(&na, &no, &ea, {QStringLiteral("Col1"), QStringLiteral("Col2")},
                                                   false);
    QCOMPARE((QList<int>{na.currentIndex(), no.currentIndex(), ea.currentIndex()}), (QList<int>{0, 1, 1}));
}

void TestArea::parisLambertSquare()
{
    // A 1 km square of NTF (Paris) / Lambert zone II, whose datum counts in
    // grads from Paris, at H 500 m. Its centroid (E 600500, N 2200500) is
    //   46.8044981246 N 2.3437799127 E   cs2cs EPSG:27572 EPSG:4275 (Greenwich),
    //   46.8044468925 N 2.3430845515 E   cs2cs EPSG:27572 EPSG:4326,
    // where NTF's ellipsoid lies s = 43.446958 m above WGS 84's (cct with the
    // Helmert of EPSG:8094, as in tests/data/transform/datumheights.txt). The
    // corners through cs2cs EPSG:27572 EPSG:4326 and Planimeter -p 9 give the
    // ellipsoidal area 1000231.5748 m2; the ground area is that times
    // ((R + h) / R)^2 with R = sqrt(M N) of Clarke 1880 (IGN) at the centroid's
    // latitude in degrees (the grads, 52.005, once gave another radius).
    Tool t;
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
    t.choose(QStringLiteral("pcs"), 6807, 27572);
    t.dialog->comboBoxVertRef->setCurrentIndex(1);
    t.dialog->lineEditOrthoHeight->setText(QStringLiteral("500"));
    t.load(QStringLiteral("paris.csv"), "Name,Northing,Easting\nA,2200000,600000\nB,2200000,601000\n"
                                        "C,2201000,601000\nD,2201000,600000\n");
    ComputeAreaDialog& d = *t.dialog;
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(d.lineEditArea2->text(), QStringLiteral("1000000.000"));
    const double n = d.lineEditGeoidHeight->text().toDouble();
    QVERIFY(std::abs(n - GeoidUndulation(0).at(46.8044468925, 2.3430845515)) < 0.0006);
    const double h = 500.0 + n - 43.446958;
    QVERIFY2(std::abs(d.lineEditEllHeight->text().toDouble() - h) < 0.0011, qPrintable(d.lineEditEllHeight->text()));
    const double ellipsoidal = d.lineEditArea1->text().toDouble();
    QVERIFY2(std::abs(ellipsoidal - 1000231.5748) < 0.01, qPrintable(d.lineEditArea1->text()));
    const double a = 6378249.2;
    const double f = 21734.2 / 6378249.2;
    const double e2 = f * (2.0 - f);
    const double sinLat = std::sin(46.8044981246 * M_PI / 180.0);
    const double R = a * std::sqrt(1.0 - e2) / (1.0 - e2 * sinLat * sinLat);
    const double ground = ellipsoidal * ((R + h) / R) * ((R + h) / R);
    QVERIFY2(std::abs(d.lineEditArea0->text().toDouble() - ground) < 0.002, qPrintable(d.lineEditArea0->text()));
}

void TestArea::mapPageAndKml()
{
    Tool t;
    t.utmSquare();
    ComputeAreaDialog& d = *t.dialog;
    d.comboBoxUnit1->setCurrentIndex(9); // acre
    d.showOnGoogleMaps();
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 1);
    const QString html = t.rec.calls(Call::ShowMap).first().map.html;
    // The line shown when the map service cannot be reached names the pin
    // the page gives: the centroid's, not the first vertex.
    QCOMPARE(t.rec.calls(Call::ShowMap).first().map.firstPinName, QStringLiteral("the centroid"));
    // The square on WGS 84 (cs2cs EPSG:32647 EPSG:4326) through
    // Planimeter -p 9: 10005.5259 m2, 2.472 acres.
    QVERIFY(html.contains(QStringLiteral("Ground-based area = 2.472 acre")));
    QVERIFY(html.contains(QStringLiteral("TESTKEY")));
    // The vertices' pins in one array, which the polygon's edge shares (a
    // page of a million vertices held 1 GB in a block of text per pin).
    const qsizetype pins = html.indexOf(QStringLiteral("var marker_series_0 = ["));
    QVERIFY(pins > 0);
    const QString array = html.mid(pins, html.indexOf(QStringLiteral("];"), pins) - pins);
    QCOMPARE(array.count(QStringLiteral("\"],")), 5);
    QVERIFY(array.contains(QStringLiteral(",\"A\"],")));
    QVERIFY(html.contains(QStringLiteral("paths: marker_series_0.map(")));
    QCOMPARE(html.count(QStringLiteral("new google.maps.Marker(")), 2); // the centroid's and the loop's
    // Without pins the edge has an array of its own.
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    d.showOnGoogleMaps();
    const QString edgeOnly = t.rec.calls(Call::ShowMap).last().map.html;
    QVERIFY(!edgeOnly.contains(QStringLiteral("marker_series")));
    const qsizetype edge = edgeOnly.indexOf(QStringLiteral("var polygon_series_0 = ["));
    QVERIFY(edge > 0);
    QCOMPARE(edgeOnly.mid(edge, edgeOnly.indexOf(QStringLiteral("];"), edge) - edge).count(QStringLiteral("],")), 5);
    t.settings().setValue(QStringLiteral("GMDrawPin"), true);
    const QString kmlPath = t.dir.filePath(QStringLiteral("parcel.kml"));
    t.rec.fileAnswers.enqueue({kmlPath, QString()});
    d.saveToKML();
    const QString kml = QString::fromUtf8(qmtest::readFile(kmlPath));
    QVERIFY(kml.contains(QStringLiteral("Ground-based Area = 2.472 acre")));
    QCOMPARE(kml.count(QStringLiteral("<Placemark")), 5 + 1 + 1);
    QVERIFY(kml.contains(QStringLiteral("ff7fffff")) && kml.contains(QStringLiteral("77ff55aa")));
}

// A file that counts longitudes from 0 to 360 (180.1 for -179.9) around
// Fiji: the polygon is computed as the -179.9 form is, and its map page and
// KML file write every longitude within [-180, 180] as KML 2.2 asks, the
// same texts as for the -179.9 form. Before, they carried 180.1.
void TestArea::longitudesFrom0To360WrittenWithin180()
{
    const auto run = [](const QByteArray& csv, const QString& name) {
        Tool t;
        t.choose(QStringLiteral("gcs"), 6326);
        t.ellipsoidal(QStringLiteral("0"));
        t.load(name + QStringLiteral(".csv"), csv);
        ComputeAreaDialog& d = *t.dialog;
        d.pushButtonCompute->click();
        [&] { QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText())); }();
        d.showOnGoogleMaps();
        const QString html = t.rec.calls(Call::ShowMap).value(0).map.html;
        const QString kmlPath = t.dir.filePath(name + QStringLiteral(".kml"));
        t.rec.fileAnswers.enqueue({kmlPath, QString()});
        d.saveToKML();
        QStringList out{d.lineEditArea1->text(), d.lineEditArea2->text(), html,
                        QString::fromUtf8(qmtest::readFile(kmlPath))};
        return out;
    };
    const QStringList wrapped = run("Name,Latitude,Longitude\nA,-17.0,179.9\nB,-17.0,180.1\nC,-16.9,180.1\n"
                                    "D,-16.9,179.9\n",
                                    QStringLiteral("from0to360"));
    const QStringList plain = run("Name,Latitude,Longitude\nA,-17.0,179.9\nB,-17.0,-179.9\nC,-16.9,-179.9\n"
                                  "D,-16.9,179.9\n",
                                  QStringLiteral("within180"));
    QVERIFY(!wrapped[0].isEmpty() && !wrapped[1].isEmpty());
    QCOMPARE(wrapped[0], plain[0]);
    QCOMPARE(wrapped[1], plain[1]);
    // Every longitude on the page (a position of its own, or an entry of the
    // vertices' arrays) and in the file.
    const QRegularExpression latLng(QStringLiteral("(?:LatLng\\(|\\[)(-?[0-9.]+), ?(-?[0-9.]+)[),\\]]"));
    int positions = 0;
    for (auto it = latLng.globalMatch(wrapped[2]); it.hasNext(); ++positions) {
        const double lng = it.next().captured(2).toDouble();
        QVERIFY2(std::abs(lng) <= 180.0, qPrintable(QString::number(lng)));
    }
    QVERIFY(positions >= 5);
    const QRegularExpression tuple(QStringLiteral("(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+)"));
    int tuples = 0;
    for (auto it = tuple.globalMatch(wrapped[3]); it.hasNext(); ++tuples) {
        const double lng = it.next().captured(1).toDouble();
        QVERIFY2(std::abs(lng) <= 180.0, qPrintable(QString::number(lng)));
    }
    QVERIFY(tuples >= 5);
    QVERIFY(wrapped[3].contains(QStringLiteral("-179.9,-17")));
    QVERIFY(!wrapped[2].contains(QStringLiteral("180.1")) && !wrapped[3].contains(QStringLiteral("180.1")));
    // The same page and the same KML positions as the -179.9 form gives.
    QCOMPARE(wrapped[2], plain[2]);
    const auto kmlPositions = [](const QString& kml) {
        QStringList all;
        static const QRegularExpression element(QStringLiteral("<coordinates>([^<]*)</coordinates>"));
        for (auto it = element.globalMatch(kml); it.hasNext();)
            all << it.next().captured(1);
        return all;
    };
    QVERIFY(!kmlPositions(plain[3]).isEmpty());
    QCOMPARE(kmlPositions(wrapped[3]), kmlPositions(plain[3]));
}

// Before, a close request made while a long workbook export held the
// window was lost; now the window closes once the workbook is written.
void TestArea::closedWindowLetsGoOfItsFile()
{
    // A closed window stays a hidden child of the main window, never shown
    // again: it kept the file's rows for the rest of the day. Each way of
    // closing it lets go of them (and of the table's contents).
    for (const char* how : {"Close button", "close button of the frame", "Escape"}) {
        Tool t;
        t.dialog->show();
        t.load(QStringLiteral("square.csv"), UTM_SQUARE);
        QCOMPARE(t.dialog->coordinates().size(), 4);
        if (qstrcmp(how, "Escape") == 0)
            QTest::keyClick(t.dialog.get(), Qt::Key_Escape);
        else if (qstrcmp(how, "Close button") == 0)
            t.dialog->pushButtonClose->click();
        else
            QVERIFY(t.dialog->close());
        QVERIFY2(!t.dialog->isVisible(), how);
        QVERIFY2(t.dialog->coordinates().isEmpty(), how);
        const QAbstractItemModel* table = t.dialog->tableViewArea->model();
        QCOMPARE(table->rowCount(), 20);
        QCOMPARE(table->index(0, 0).data().toString(), QString());
    }
}

void TestArea::closeDuringWorkbookExportWaitsForItsEnd()
{
    // With crs.xml, so that closing saves the choice without a word.
    Tool t(true);
    t.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.dialog.get()));
    // A ring of 1,500 vertices around 1500000 N, 600000 E (UTM 47N).
    const int n = 3 * WORKBOOK_PROGRESS_ROWS;
    QByteArray csv("Name,Northing,Easting\n");
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        csv += QStringLiteral("P%1,%2,%3\n")
                   .arg(i)
                   .arg(formatFixed(1500000.0 + 1000.0 * std::sin(a), 3))
                   .arg(formatFixed(600000.0 + 1000.0 * std::cos(a), 3))
                   .toUtf8();
    }
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.ellipsoidal(QStringLiteral("0"));
    t.load(QStringLiteral("ring.csv"), csv);
    t.dialog->pushButtonCompute->click();

    const QString path = t.dir.filePath(QStringLiteral("ring.xlsx"));
    bool writtenWhenClosed = false;
    bool closedDuringExport = false;
    struct HideWatch : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                seen();
            return false;
        }
    } watch;
    watch.seen = [&] { writtenWhenClosed = QFileInfo::exists(path); };
    t.dialog->installEventFilter(&watch);
    t.rec.fileAnswers.enqueue({path, QStringLiteral("Excel (*.xlsx)")});
    // The request arrives while the workbook's rows are being written
    // (after the Compute before them, which lets the event loop run too).
    QTimer request;
    request.setInterval(0);
    QObject::connect(&request, &QTimer::timeout, t.dialog.get(), [&] {
        if (!t.dialog->exportRunning())
            return;
        request.stop();
        closedDuringExport = true;
        t.dialog->close();
    });
    request.start();
    t.dialog->pushButtonExport0->click();

    QVERIFY(closedDuringExport);
    // Closed from the event loop once the work that held it has ended.
    QVERIFY(t.dialog->isVisible());
    QTRY_VERIFY(!t.dialog->isVisible());
    QVERIFY(writtenWhenClosed);
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Save to Excel file successful"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestArea::exports()
{
    Tool t;
    t.utmSquare();
    ComputeAreaDialog& d = *t.dialog;
    d.pushButtonCompute->click();
    // CSV: the closed equal-area ring, ".csv" appended.
    t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("ring")), QStringLiteral("CSV (*.csv)")});
    d.pushButtonExport0->click();
    const Call save = t.rec.calls(Call::SaveFile).first();
    QCOMPARE(save.file.caption, QStringLiteral("Save as..."));
    QCOMPARE(save.file.filter, QStringLiteral("Excel (*.xlsx);;CSV (*.csv);;ESRI Shape file (*.shp)"));
    const QList<QByteArray> lines = qmtest::readFile(t.dir.filePath(QStringLiteral("ring.csv"))).split('\n');
    QCOMPARE(lines.size(), 6); // five lines and the empty rest
    QVERIFY(lines[0].endsWith(",A\r") && lines[4].endsWith(",A\r"));
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Save to CSV file successful"));
    QCOMPARE(t.lastBoxText(), QStringLiteral("\"%1\" has been saved to disk.").arg(t.dir.filePath(QStringLiteral("ring.csv"))));

    // Shapefile: four files; the projection file names the rounded centre
    // with 13 decimals.
    t.settings().setValue(QStringLiteral("GeoAngleDegreeDecimal"), 2);
    t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("my.parcel")), QStringLiteral("ESRI Shape file (*.shp)")});
    d.pushButtonExport0->click();
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        QVERIFY(QFile::exists(t.dir.filePath(QStringLiteral("my") + QLatin1String(ext))));
    const QString prj = QString::fromUtf8(qmtest::readFile(t.dir.filePath(QStringLiteral("my.prj"))));
    QVERIFY2(prj.contains(QStringLiteral("PARAMETER[\"central_meridian\",99.9200000000000],"
                                         "PARAMETER[\"latitude_of_origin\",13.5700000000000]")),
             qPrintable(prj));
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Save to ESRI shape file successful"));
    // Its ring, read back with shapelib, has the tool's ellipsoidal area.
    SHPHandle shp = SHPOpen(QFile::encodeName(t.dir.filePath(QStringLiteral("my"))).constData(), "rb");
    QVERIFY(shp);
    SHPObject* shape = SHPReadObject(shp, 0);
    QVERIFY(shape && shape->nVertices == 5);
    double twice = 0.0;
    for (int i = 0; i + 1 < shape->nVertices; ++i)
        twice += shape->padfX[i] * shape->padfY[i + 1] - shape->padfX[i + 1] * shape->padfY[i];
    SHPDestroyObject(shape);
    SHPClose(shp);
    double ellipsoidal = 0.0;
    for (const auto& [key, area] : d.areaSqm())
        if (key == QStringLiteral("ellipsoidal area"))
            ellipsoidal = area;
    QVERIFY(twice < 0.0); // clockwise
    QVERIFY(std::abs(-twice / 2.0 / ellipsoidal - 1.0) < 1e-9);
    // Workbook: ".xlsx" appended; its first sheet titles the name column
    // after the chosen name column.
    t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("areas")), QStringLiteral("Excel (*.xlsx)")});
    d.pushButtonExport0->click();
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Save to Excel file successful"));
    QVERIFY(QFile::exists(t.dir.filePath(QStringLiteral("areas.xlsx"))));
    // Cancelled: nothing more.
    const qsizetype before = t.boxes().size();
    t.rec.fileAnswers.enqueue({QString(), QString()});
    d.pushButtonExport0->click();
    QCOMPARE(t.boxes().size(), before);
}

void TestArea::existingFileIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing"); // files there before
    QTest::addColumn<QStringList>("named");    // by the question; empty: none asked
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("written");      // the file that must be new; empty: none
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString shp = QStringLiteral("ESRI Shape file (*.shp)");
    const QString xlsx = QStringLiteral("Excel (*.xlsx)");
    // Before: the file dialog asked about "parcel", a file never written.
    QTest::newRow("unrelated file of the typed name") << csv << "parcel" << QStringList{"parcel"} << QStringList{}
                                                      << int(QMessageBox::No) << "parcel.csv";
    QTest::newRow("csv there, No") << csv << "parcel" << QStringList{"parcel.csv"} << QStringList{"parcel.csv"}
                                   << int(QMessageBox::No) << "";
    QTest::newRow("workbook there, Yes") << xlsx << "parcel.xlsx" << QStringList{"parcel.xlsx"}
                                         << QStringList{"parcel.xlsx"} << int(QMessageBox::Yes) << "parcel.xlsx";
    QTest::newRow("only the .dbf of the set there, No") << shp << "parcel" << QStringList{"parcel.dbf"}
                                                        << QStringList{"parcel.dbf"} << int(QMessageBox::No) << "";
    QTest::newRow("two of the set there, Yes") << shp << "parcel.shp" << QStringList{"parcel.shx", "parcel.prj"}
                                               << QStringList{"parcel.shx", "parcel.prj"} << int(QMessageBox::Yes)
                                               << "parcel.shp";
}

void TestArea::existingFileIsReplacedOnlyWhenAsked()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, named);
    QFETCH(int, answer);
    QFETCH(QString, written);
    Tool t;
    t.utmSquare();
    t.dialog->pushButtonCompute->click();
    t.rec.clear();
    for (const QString& f : existing)
        QVERIFY(qmtest::writeFile(t.dir.filePath(f), "keep"));
    t.rec.fileAnswers.enqueue({t.dir.filePath(typed), filter});
    t.rec.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    t.dialog->pushButtonExport0->click();

    // The dialog confirms nothing itself; it starts in the documents folder.
    const auto saves = t.rec.calls(Call::SaveFile);
    QCOMPARE(saves.size(), 1);
    QVERIFY(saves[0].file.options.testFlag(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(saves[0].file.directory, documentsFolder());
    // One question at most, naming the files that exist; then the closing
    // box when the export was written.
    const auto boxes = t.boxes();
    const int questions = named.isEmpty() ? 0 : 1;
    QCOMPARE(boxes.size(), questions + (written.isEmpty() ? 0 : 1));
    if (questions) {
        QCOMPARE(boxes[0].message.buttons, QMessageBox::Yes | QMessageBox::No);
        for (const QString& n : named)
            QVERIFY2(boxes[0].message.text.contains(t.dir.filePath(n)), qPrintable(boxes[0].message.text));
    }
    if (!written.isEmpty()) {
        QVERIFY(qmtest::readFile(t.dir.filePath(written)).size() > 4);
        // A shapefile is named as typed, the other files by their final name.
        const QString shown = filter.startsWith(QStringLiteral("ESRI")) ? typed : written;
        QCOMPARE(boxes.last().message.text, QStringLiteral("\"%1\" has been saved to disk.").arg(t.dir.filePath(shown)));
    }
    // "No" (or no question) leaves every file that was there as it was.
    const bool replaced = questions && answer == QMessageBox::Yes;
    for (const QString& f : existing)
        QCOMPARE(qmtest::readFile(t.dir.filePath(f)) == "keep", !replaced);
}

void TestArea::readOnlyTargetIsRefusedBeforeAnyQuestion()
{
    Tool t;
    t.utmSquare();
    t.dialog->pushButtonCompute->click();
    t.rec.clear();
    const QString dbf = t.dir.filePath(QStringLiteral("parcel.dbf"));
    QVERIFY(qmtest::writeFile(dbf, "keep"));
    QVERIFY(QFile::setPermissions(dbf, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("parcel")), QStringLiteral("ESRI Shape file (*.shp)")});
    t.dialog->pushButtonExport0->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.lastBoxText(), QStringLiteral("Cannot write %1: the file is read-only.").arg(dbf));
    QCOMPARE(qmtest::readFile(dbf), QByteArray("keep"));
    QVERIFY(!QFile::exists(t.dir.filePath(QStringLiteral("parcel.shp"))));
}

// The three areas, Map, KML and Export belong to the input they were
// computed from. Before, a new Import left the previous polygon's figures
// beside the new table, with Map, KML and Export enabled.
void TestArea::resultStaysWithItsInput_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"new Import", "system", "datum", "group", "ellipsoidal height", "vertical reference",
                               "northing column", "name column", "refused Compute"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestArea::resultStaysWithItsInput()
{
    QFETCH(QString, change);
    Tool t;
    ComputeAreaDialog& d = *t.dialog;
    const auto fields = [&] {
        return QStringList{d.lineEditArea0->text(), d.lineEditArea1->text(), d.lineEditArea2->text()};
    };
    const auto buttons = [&] {
        return QList<bool>{d.pushButtonPinGoogleMaps->isEnabled(), d.pushButtonPinGoogleEarth->isEnabled(),
                           d.pushButtonExport0->isEnabled()};
    };
    const QList<bool> off{false, false, false};
    QCOMPARE(buttons(), off); // nothing computed yet
    t.utmSquare();
    d.pushButtonCompute->click();
    const QStringList computed = fields();
    QVERIFY(!computed[0].isEmpty() && !computed[1].isEmpty() && !computed[2].isEmpty());
    QCOMPARE(buttons(), (QList<bool>{true, true, true}));

    // Cancelled: the window stays as it was.
    t.rec.progressCancelAfter.enqueue(1);
    d.pushButtonCompute->click();
    QCOMPARE(fields(), computed);
    QCOMPARE(buttons(), (QList<bool>{true, true, true}));

    if (change == QLatin1String("new Import"))
        t.load(QStringLiteral("other.csv"), TWO_ZONES);
    else if (change == QLatin1String("system"))
        t.choose(QStringLiteral("pcs"), 6326, 32648);
    else if (change == QLatin1String("datum"))
        d.comboBoxDatum->setCurrentIndex(d.comboBoxDatum->currentIndex() + 1);
    else if (change == QLatin1String("group"))
        d.comboBoxGroup->setCurrentIndex(0);
    else if (change == QLatin1String("ellipsoidal height"))
        d.lineEditEllHeight->setText(QStringLiteral("100"));
    else if (change == QLatin1String("vertical reference"))
        d.comboBoxVertRef->setCurrentIndex(1);
    else if (change == QLatin1String("northing column"))
        d.comboBoxNorthing->setCurrentIndex(2);
    else if (change == QLatin1String("name column"))
        d.comboBoxName->setCurrentIndex(1);
    else if (change == QLatin1String("refused Compute")) {
        // The file went since the Compute: refused with the box.
        QVERIFY(QFile::remove(t.dir.filePath(QStringLiteral("square.csv"))));
        d.pushButtonCompute->click();
        QCOMPARE(t.lastBoxText(), QStringLiteral("The CSV file may not be valid."));
    }
    QCOMPARE(fields(), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(buttons(), off);
    QVERIFY(d.areaSqm().isEmpty());
    QCOMPARE(d.comboBoxMapProj2->count(), 0);
    if (change == QLatin1String("refused Compute"))
        return;
    // The next Compute brings them back (a change that makes the input
    // unreadable gets its box instead).
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    d.comboBoxVertRef->setCurrentIndex(0);
    d.lineEditEllHeight->setText(QStringLiteral("0"));
    d.comboBoxName->setCurrentIndex(0);
    d.comboBoxNorthing->setCurrentIndex(1);
    d.comboBoxEasting->setCurrentIndex(2);
    if (change == QLatin1String("new Import"))
        t.load(QStringLiteral("square2.csv"), UTM_SQUARE);
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    QCOMPARE(fields(), computed);
    QCOMPARE(buttons(), (QList<bool>{true, true, true}));
}

// The map page, the KML file and each export are made inside a step with
// its progress window (after the Compute's own), Cancel there leaving no
// file, no temporary file and no map window, and the window as it was.
// Before, they were built after the step, the window answering nothing
// for up to 16 s at a million vertices.
void TestArea::outputsRunInAStepAndCancelLeavesNothing_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::newRow("map page") << "map" << QString() << QString() << "Making the map page of 5 points ...";
    QTest::newRow("KML") << "kml" << QString() << "parcel.kml" << "Writing %1 ...";
    QTest::newRow("CSV") << "export" << "CSV (*.csv)" << "parcel.csv" << "Writing %1 ...";
    QTest::newRow("workbook") << "export" << "Excel (*.xlsx)" << "parcel.xlsx" << "Writing %1 ...";
    QTest::newRow("shapefile") << "export" << "ESRI Shape file (*.shp)" << "parcel.shp" << "Writing %1 ...";
}

void TestArea::outputsRunInAStepAndCancelLeavesNothing()
{
    QFETCH(QString, output);
    QFETCH(QString, filter);
    QFETCH(QString, file);
    QFETCH(QString, label);
    Tool t;
    t.utmSquare();
    ComputeAreaDialog& d = *t.dialog;
    d.pushButtonCompute->click();
    const QString area = d.lineEditArea0->text();
    const QStringList before = QDir(t.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString path = t.dir.filePath(file);
    const auto click = [&] {
        if (output == QLatin1String("map")) {
            d.pushButtonPinGoogleMaps->click();
            return;
        }
        t.rec.fileAnswers.enqueue({output == QLatin1String("kml") ? path : t.dir.filePath(QStringLiteral("parcel")),
                                   filter});
        (output == QLatin1String("kml") ? d.pushButtonPinGoogleEarth : d.pushButtonExport0)->click();
    };
    for (const bool cancel : {true, false}) {
        t.rec.clear();
        t.rec.progressCancelAfter.enqueue(-1); // the Compute's step
        t.rec.progressCancelAfter.enqueue(cancel ? 1 : -1);
        click();
        const auto steps = t.rec.calls(Call::Progress);
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps[1].parent.data(), &d);
        QCOMPARE(steps[1].progress.label, label.arg(path));
        QCOMPARE(d.lineEditArea0->text(), area);
        QVERIFY(d.pushButtonExport0->isEnabled() && d.pushButtonPinGoogleMaps->isEnabled());
        if (cancel) {
            QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
            QVERIFY(t.rec.calls(Call::ShowMap).isEmpty() && t.rec.calls(Call::OpenFile).isEmpty());
            QCOMPARE(QDir(t.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        } else if (output == QLatin1String("map")) {
            QCOMPARE(t.rec.calls(Call::ShowMap).size(), 1);
        } else {
            QVERIFY(QFileInfo(path).size() > 0);
        }
    }
}

namespace {

// Run as a child process by outputsOfLargePolygonInMemoryGroup, inside the
// group: the ring of QM_AREA_OUTPUTS_FILE is imported and computed, then
// the map page, the KML file and the CSV, workbook and shapefile exports
// are asked for in turn; for each the child prints "output <name>: " and
// the box it showed, or "made" (and the size of the file).
int outputsInGroup(const QString& path)
{
    qputenv("PROJ_DATA", QFile::encodeName(qmtest::resourcesDir() + QStringLiteral("/share/proj")));
    Tool t;
    t.importGeographic(path);
    t.dialog->pushButtonCompute->click();
    std::printf("\ncomputed %s %s\n", t.dialog->lineEditArea1->text().toUtf8().constData(),
                t.lastBoxText().toUtf8().constData());
    if (t.dialog->lineEditArea1->text().isEmpty())
        return 0;
    const auto report = [&](const char* name, qsizetype boxes, const QString& file) {
        const QString box = t.boxes().size() > boxes ? t.lastBoxText() : QString();
        if (!box.isEmpty() && !box.endsWith(QStringLiteral("has been saved to disk.")))
            std::printf("\noutput %s: box %s\n", name, box.toUtf8().constData());
        else
            std::printf("\noutput %s: made %lld\n", name,
                        static_cast<long long>(file.isEmpty() ? 0 : QFileInfo(file).size()));
        std::fflush(stdout);
    };
    qsizetype boxes = t.boxes().size();
    t.dialog->showOnGoogleMaps();
    report("map", boxes, QString());
    boxes = t.boxes().size();
    const QString kml = t.dir.filePath(QStringLiteral("ring.kml"));
    t.rec.fileAnswers.enqueue({kml, QString()});
    t.dialog->saveToKML();
    report("kml", boxes, kml);
    for (const auto& [name, filter, file] :
         {std::tuple{"csv", "CSV (*.csv)", "ring.csv"}, std::tuple{"workbook", "Excel (*.xlsx)", "ring.xlsx"},
          std::tuple{"shapefile", "ESRI Shape file (*.shp)", "ring.shp"}}) {
        boxes = t.boxes().size();
        t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("ring")), QString::fromLatin1(filter)});
        t.dialog->pushButtonExport0->click();
        report(name, boxes, t.dir.filePath(QString::fromLatin1(file)));
    }
    return 0;
}

} // namespace

void TestArea::outputsOfLargePolygonInMemoryGroup_data()
{
    QTest::addColumn<qint64>("vertices");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("1 million vertices, 300 MiB") << qint64(1000000) << (qint64(300) << 20);
    QTest::newRow("1 million vertices, 500 MiB") << qint64(1000000) << (qint64(500) << 20);
}

// In a memory group of 300 to 800 MiB the map page of a polygon of a million
// vertices, which Import and Compute had taken, got the program killed by
// the kernel (the KML at 800 MiB, the CSV and shapefile exports of larger
// polygons at 1.5 GiB). Now each output is judged before it is made, by
// what it will hold, and the files are written as they are made: every
// output is made whole or refused with the box, and the program goes on.
void TestArea::outputsOfLargePolygonInMemoryGroup()
{
    QFETCH(qint64, vertices);
    QFETCH(qint64, limit);
    const qmtest::MemoryGroup group(limit);
    if (!group.made())
        QSKIP(qPrintable(group.why()));
    const QString path = largeRingFile(vertices);
    QVERIFY(!path.isEmpty());
    // A signal (the kernel's killer) or another exit fails here.
    const QByteArray output = qmtest::runSelfAsChild({{QStringLiteral("QM_AREA_OUTPUTS_FILE"), path}}, &group);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(output.contains("\ncomputed "), output.constData());
    QVERIFY2(!output.contains("\ncomputed \n") && !output.contains("\ncomputed  "), output.constData());
    const QByteArray refusal = "There is not enough memory left to make the ";
    for (const char* name : {"map", "kml", "csv", "workbook", "shapefile"}) {
        const qsizetype at = output.indexOf("\noutput " + QByteArray(name) + ": ");
        QVERIFY2(at >= 0, output.constData());
        const QByteArray line = output.mid(at + 1).split('\n').first();
        const QByteArray what = line.mid(line.indexOf(": ") + 2);
        if (what.startsWith("box "))
            QVERIFY2(what.mid(4).startsWith(refusal), line.constData());
        else
            QVERIFY2(what.startsWith("made ") && (qstrcmp(name, "map") == 0 || what.mid(5).toLongLong() > 0),
                     line.constData());
        qDebug("%s", line.constData());
    }
    qDebug("group peak %lld MiB, limit reached %lld times", static_cast<long long>(group.peakBytes() >> 20),
           static_cast<long long>(group.failCount()));
}

// A workbook sheet holds 1,048,576 rows: a ring of one vertex more than fits
// beside the sheet's ten rows of titles, sums and areas is refused before
// anything is written, and the box names CSV, which takes it. Before, the
// export wrote for 12-24 s and failed with the library's words.
void TestArea::workbookBeyondASheetIsRefusedBeforeWriting()
{
    const qint64 vertices = WORKBOOK_MAX_ROWS - 10; // and the closing vertex
    const QString path = largeRingFile(vertices);
    QVERIFY(!path.isEmpty());
    Tool t;
    t.importGeographic(path);
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.lastBoxText()));
    const QString xlsx = t.dir.filePath(QStringLiteral("big.xlsx"));
    t.rec.fileAnswers.enqueue({xlsx, QStringLiteral("Excel (*.xlsx)")});
    t.dialog->pushButtonExport0->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.lastBoxText(),
             QStringLiteral("These 1048567 points do not fit in a workbook: a workbook sheet holds at most 1,048,576 "
                            "rows, 1048566 points besides its rows of titles and areas. Nothing was written. A CSV "
                            "file holds any number of points: export the polygon as CSV (*.csv)."));
    QVERIFY(!QFile::exists(xlsx));
    // No writing step began: the Import's, the Compute's and the Export's
    // Compute only.
    QCOMPARE(t.rec.calls(Call::Progress).size(), 3);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (const QString file = qEnvironmentVariable("QM_AREA_IMPORT_FILE"); !file.isEmpty())
        return importAndReportMemory(file);
    if (const QString file = qmtest::limitedFile(); !file.isEmpty())
        return importUnderLimit(file);
    if (const QString file = qEnvironmentVariable("QM_AREA_RING_FILE"); !file.isEmpty())
        return importAndComputeInGroup(file);
    if (const QString file = qEnvironmentVariable("QM_AREA_OUTPUTS_FILE"); !file.isEmpty())
        return outputsInGroup(file);
    TestArea test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_area.moc"
