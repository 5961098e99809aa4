// The geoid height tool: the form, N of the typed point in each model
// (values from cct, see tests/data/geoid/undulations.txt), its messages, the
// remembered model and settings.xml, CSV files from the chooser and from a
// drop, storing and receiving the point, the map page and the KML file.

#include "config/readwriteXMLFile.h"
#include "core/crs/geoid.h"
#include "core/compute/usersettings.h"
#include "databases/geoprojcoorsdb.h"
#include "tools/egm/egmdialog.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"
#include "../databases/pointsdb_fixture.h"
#include "fakeoptions.h"
#include "gridfolder.h"
#include "sqlfixture.h"
#include "testsupport.h"
#include "windowevents.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QUuid>
#include <QXmlStreamReader>
#include <QtTest>
#include <QTimer>
#include <memory>
#include <utility>

using namespace qm;
using Call = RecordingInteraction::Call;

namespace {

// A double quote as a QString, for building DMS texts. In "45°30'0" + DQ + "N" it makes both
// additions QString concatenations, since two plain literals cannot be joined with +.
const QString DQ = QStringLiteral("\"");

using FakeOptions = qmtest::FakeOptions;

using qmtest::GridFolder;

// The world of one test: a temporary folder with a points database, in-memory options, the
// settings file object, a recorder in place of real boxes and choosers, and the window. The member
// order is a rule: members die in reverse order, so the window goes first, while the options, xml
// and recorder it was given or reports to still exist. The recorder must also stand before the
// ScopedInteraction that refers to it, and the folder goes last.
struct Tool {
    // Builds the window but does not show it, so a test can still change settings that are read at
    // show time. The database, the pin list and, when asked for, settings.xml are in place before
    // the window is made.
    explicit Tool(bool withSettingsFile = false)
    {
        // A constructor cannot hand a failure back to the running test, so a missing database ends
        // the whole program instead of letting later checks run on a half-built Tool.
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty())
            qFatal("cannot build the points database");
        // The order matters: the pin styles are positions in this list, so style 1, which the map
        // and KML tests set, means FF0000.png and not 0000FF.png.
        options.getSettings().setValue(QStringLiteral("PinMarkerFiles"),
                                       QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                                   dir.filePath(QStringLiteral("markers/FF0000.png"))});
        if (withSettingsFile)
            xml.createNewXMLFile(dir.filePath(QStringLiteral("settings.xml")));
        dialog = make();
    }
    // Makes a further window over the same options and settings file object, as a second window of
    // the same run would be. The window holds addresses of members of this Tool, so it must be
    // destroyed before the Tool; a local declared after the Tool does that.
    std::unique_ptr<EGMDialog> make()
    {
        return std::make_unique<EGMDialog>(
            toolContext(nullptr, &options, 1.0, QStringLiteral("TESTKEY"), QStringLiteral("Geoid Height"),
                              dir.path()),
            &xml);
    }
    UserSettings& settings() { return options.getSettings(); }
    // Showing is a step of its own because the window takes the model and angle format from the
    // settings at that moment. QVERIFY returns from this helper only: on a timeout the test is
    // marked as failed, but its remaining lines still run.
    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // setText does not consult the validator, so a test can enter texts such as "95" or "-" that
    // typing might not allow. Choose the angle format before calling this, because a change of
    // format converts the texts already in the fields.
    void setPoint(const QString& name, const QString& lat, const QString& lng)
    {
        dialog->lineEditName->setText(name);
        dialog->lineEditLat->setText(lat);
        dialog->lineEditLong->setText(lng);
    }
    // The message boxes recorded since the last rec.clear(). The result is a list of its own, so
    // one kept in a variable does not grow with later boxes.
    QList<Call> boxes() const { return rec.calls(Call::MessageBox); }

    QTemporaryDir dir;
    FakeOptions options;
    readWriteSETTINGSXMLFile xml;
    RecordingInteraction rec;
    ScopedInteraction use{rec};
    std::unique_ptr<EGMDialog> dialog;
};

// Collects the text of the elements with this name, in document order and with entities decoded,
// so "A &amp; &lt;B&gt;" comes back as "A & <B>". An empty element adds an empty string. Malformed
// XML ends the loop, as atEnd() is also true after an error, and what was read until then is
// returned.
QStringList xmlTexts(const QByteArray& xml, const QString& element)
{
    QStringList texts;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element)
            texts << r.readElementText(QXmlStreamReader::IncludeChildElements);
    return texts;
}

QList<QVariantList> storedPoints(const QString& dbFile)
{
    return qmtest::storedPointRows(dbFile);
}

// Delivers a drop of these URLs and returns when the handler has finished; the event keeps just a
// pointer to the mime data, which therefore has to outlive the call. The cast to QObject is needed
// because event() is protected in QWidget but public in QObject; being virtual, it still reaches
// the window's own handler.
void dropFiles(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application routes a drop only to the
    // target of a running drag.
    static_cast<QObject*>(target)->event(&drop);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot of the same name. Each test builds its own Tool, so no settings, files or
// recorded calls pass from one test to the next.
class TestEgm : public QObject {
    Q_OBJECT

private slots:
    void formBeforeAndAfterShow();
    void undulation_data();
    void undulation();
    void emptyFieldClearsResult();
    void freshRunStartsOnEgm96();
    void unreadableTextIsSaid();
    void gridProblemsEmptyTheResult_data();
    void gridProblemsEmptyTheResult();
    void modelIsRememberedForTheRun();
    void okWritesSettingsFile();
    void okKeepsWhatAnotherProgramSaved();
    void csvFileFromChooser();
    void csvBadRowLeavesNoOutput_data();
    void csvBadRowLeavesNoOutput();
    void longReadingBeforeTheFirstRowAnswersAndCancels();
    void existingOutputIsReplacedOnlyWhenAsked_data();
    void existingOutputIsReplacedOnlyWhenAsked();
    void droppedFilesRunOneByOne();
    void formatSwitchAndShow();
    void storeAndReceive();
    void mapPage();
    void kmlFile();
};

// Checks the window in two states: as constructed, when the stored settings have not been taken
// over yet, and after show(), when they have.
void TestEgm::formBeforeAndAfterShow()
{
    Tool t;
    QCOMPARE(t.dialog->windowTitle(), QStringLiteral("Geoid Height"));
    QCOMPARE(t.dialog->comboBoxEGM->count(), 6);
    QCOMPARE(t.dialog->comboBoxEGM->itemText(3), QStringLiteral("Conterminous US 2012b"));
    QCOMPARE(t.dialog->comboBoxEGM->currentIndex(), 0);
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 0);
    // The format in force is already 1 (DMS) while the box still stands at 0; showing the window
    // brings the box to 1 as well.
    QCOMPARE(t.dialog->currentFormat(), 1);
    // findChild searches by object name, so these two checks hold the object names equal to the
    // member names, in their present spelling.
    QCOMPARE(t.dialog->findChild<MyGroupBox*>(QStringLiteral("groubBoxGeoCoor")), t.dialog->groubBoxGeoCoor);
    QCOMPARE(t.dialog->findChild<QPushButton*>(QStringLiteral("pushButtonRetorePoint")),
             t.dialog->pushButtonRetorePoint);
    QVERIFY(t.dialog->acceptDrops());
    QCOMPARE(t.dialog->xmlFile(), t.dir.filePath(QStringLiteral("settings.xml")));
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());
    // Nothing ran while the form was built.
    QCOMPARE(t.settings().intValue(QStringLiteral("GeoidModel")), 0);

    // Set after the window was built, so the model found below can only have been read while
    // showing it. Index 4 is the entry after "Conterminous US 2012b" at index 3.
    t.settings().setValue(QStringLiteral("GeoidModel"), 4);
    t.show();
    QCOMPARE(t.dialog->comboBoxEGM->currentText(), QStringLiteral("Alaska 2012b"));
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 1);
    QVERIFY(t.dialog->lineEditLat->validator());
    QVERIFY(t.boxes().isEmpty());
}

void TestEgm::undulation_data()
{
    // The model is the index in the model box; the format is 0 for degrees, 1 for degrees, minutes
    // and seconds, 2 for degrees and minutes. The decimals go into ElevationDecimal and round the
    // result: 17.161579 is shown as 17.162 with 3 and as 17 with 0, while -21.732430 keeps its
    // last zero with 6.
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lng");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    // cct: EGM96 at 0, 0 is 17.161579; at 45.5, -122.5 -21.732430.
    QTest::newRow("EGM96 degrees") << 0 << 0 << "0" << "0" << 3 << "17.162";
    QTest::newRow("EGM96 DMS") << 0 << 1 << "45°30'0" + DQ + "N" << "122°30'0" + DQ + "W" << 3 << "-21.732";
    QTest::newRow("EGM96 DM") << 0 << 2 << "45°30.0'N" << "122°30.0'W" << 6 << "-21.732430";
    QTest::newRow("no decimals") << 0 << 0 << "0" << "0" << 0 << "17";
    // The synthetic grids (make_grids.py), values from cct.
    QTest::newRow("EGM2008") << 1 << 0 << "45.5" << "-122.5" << 3 << "-33.565";
    QTest::newRow("TGM2017") << 2 << 0 << "24.7" << "120.3" << 4 << "-28.2589";
    QTest::newRow("US west as negative") << 3 << 0 << "45.5" << "-122.5" << 3 << "-15.192";
    // This row and the next lie on either side of the 180° meridian in one grid. Their heights
    // differ (-18.729 at 175° E, -17.850 at 175° W), so a longitude taken with the wrong sign
    // would show.
    QTest::newRow("Alaska east of 180") << 4 << 0 << "52" << "175" << 3 << "-18.729";
    QTest::newRow("Alaska west of 180") << 4 << 1 << "52°0'0" + DQ + "N" << "175°0'0" + DQ + "W" << 3 << "-17.850";
    QTest::newRow("Hawaii") << 5 << 0 << "21.3" << "-157.8" << 3 << "-2.971";
}

void TestEgm::undulation()
{
    QFETCH(int, model);
    QFETCH(int, format);
    QFETCH(QString, lat);
    QFETCH(QString, lng);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    // Declared before the Tool so that the grid files are there before the window is built and
    // until after it is gone.
    GridFolder grids;
    Tool t;
    t.settings().setValue(QStringLiteral("ElevationDecimal"), decimals);
    t.settings().setValue(QStringLiteral("GeoidModel"), model);
    t.show();
    // The format is chosen while the fields are still empty; done after setPoint, the switch would
    // rewrite the texts under test.
    t.dialog->comboBoxAngFormat->setCurrentIndex(format);
    t.setPoint(QStringLiteral("P"), lat, lng);
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), shown);
    QVERIFY(t.boxes().isEmpty());
    // A null override cursor means that every wait cursor set for the calculation was taken off
    // again. The tests of refused input check the same, because an early return is where that is
    // easily forgotten.
    QVERIFY(!QApplication::overrideCursor());
}

// Calculates a good point first, so that the result field holds 17.162 and its clearing can be
// seen. Just the longitude is then emptied: one empty field is enough for the refusal.
void TestEgm::emptyFieldClearsResult()
{
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setPoint(QString(), QStringLiteral("0"), QStringLiteral("0"));
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QStringLiteral("17.162"));
    t.dialog->lineEditLong->clear();
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.icon, MessageIcon::Warning);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude and Longitude cannot be empty."));
    // The height of the earlier point does not stay beside refused input.
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QString());
}

// A fresh run opens on EGM96, the model whose grid ships, so the first
// Calculate gives a height; latitudes and longitudes beyond their limits
// are refused with the readers' message whatever the validator let in.
void TestEgm::freshRunStartsOnEgm96()
{
    Tool t;
    t.show();
    QCOMPARE(t.dialog->comboBoxEGM->currentText(), QStringLiteral("EGM96"));
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setPoint(QString(), QStringLiteral("0"), QStringLiteral("0"));
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QStringLiteral("17.162"));

    // The three arrays are read by the same index, and each trial has one coordinate out of range
    // beside a good one: latitude 95 with longitude 0, then latitude 0 with longitude -180.5. The
    // message must name the one at fault.
    const QString lat[] = {QStringLiteral("95"), QStringLiteral("0")};
    const QString lon[] = {QStringLiteral("0"), QStringLiteral("-180.5")};
    const QString expected[] = {QStringLiteral("Input Latitude 95 is not between -90° and 90°."),
                                QStringLiteral("Input Longitude -180.5 is not between -180° and 180°.")};
    for (int i = 0; i < 2; ++i) {
        // Forgets the boxes of the trial before, so the count of 1 below belongs to this trial
        // alone.
        t.rec.clear();
        t.setPoint(QString(), lat[i], lon[i]);
        t.dialog->pushButtonCompute->click();
        QCOMPARE(t.boxes().size(), 1);
        QCOMPARE(t.boxes()[0].message.text, expected[i]);
        QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QString());
    }
}

void TestEgm::unreadableTextIsSaid()
{
    // A lone sign is what the validator lets stand while typing.
    Tool t;
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setPoint(QString(), QStringLiteral("-"), QStringLiteral("10"));
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    // The message quotes the text as it was entered and names the angle format it was read in,
    // here Degree for index 0.
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude - is not a Degree angle."));
    QCOMPARE(t.boxes()[0].message.icon, MessageIcon::Warning);
    QVERIFY(t.dialog->lineEditGeoidHeight->text().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

void TestEgm::gridProblemsEmptyTheResult_data()
{
    QTest::addColumn<int>("model");
    // False leaves the model grids out of the folder, so the calculation stops at the missing
    // file. True puts them there, so it gets as far as the point itself. The folder's path is
    // known only at run time, hence the %1 in the messages.
    QTest::addColumn<bool>("synthetic");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("message");
    // A missing grid names the remedy in this window: its own model box.
    QTest::newRow("EGM2008 missing") << 1 << false << "10"
                                     << "egm08_25.gtx is not in %1; put the grid file there to use this model, or "
                                        "choose EGM96 (whose grid ships with the program) in the EGM Model box.";
    QTest::newRow("Hawaii missing") << 5 << false << "10"
                                    << "g2012bh0.gtx is not in %1; put the grid file there to use this model, or "
                                       "choose EGM96 (whose grid ships with the program) in the EGM Model box.";
    // The grid is present here, but the test's fixed longitude of 2.35 lies far from Hawaii. The
    // message names the model, the point and the grid file, and it has no %1 to fill in.
    QTest::newRow("Hawaii outside") << 5 << true << "48.85"
                                    << "No Hawaii 2012b geoid height at latitude 48.85, longitude 2.35: the point "
                                       "is outside the grid g2012bh0.gtx.";
}

void TestEgm::gridProblemsEmptyTheResult()
{
    QFETCH(int, model);
    QFETCH(bool, synthetic);
    QFETCH(QString, lat);
    QFETCH(QString, message);
    GridFolder grids(synthetic);
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), model);
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    // Puts a height in the field by hand, as if left from an earlier point; without it the empty
    // field checked at the end would prove nothing.
    t.dialog->lineEditGeoidHeight->setText(QStringLiteral("12.345"));
    t.setPoint(QStringLiteral("P"), lat, QStringLiteral("2.35"));
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    // A grid problem comes with the Information icon, unlike unreadable or empty input, which
    // comes with Warning; the title is "Error" in both cases.
    QCOMPARE(t.boxes()[0].message.icon, MessageIcon::Information);
    // arg() is applied only where the text has a %1, since QString prints a warning when there is
    // no place for the argument.
    QCOMPARE(t.boxes()[0].message.text, message.contains(QLatin1String("%1")) ? message.arg(grids.path()) : message);
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QString());
    QVERIFY(!QApplication::overrideCursor());
}

void TestEgm::modelIsRememberedForTheRun()
{
    Tool t;
    t.show();
    // The choice goes into the settings as soon as the box changes, not at OK. Cancel therefore
    // closes the window without taking it back, and the next window opens on it.
    t.dialog->comboBoxEGM->setCurrentIndex(4);
    QCOMPARE(t.settings().value(QStringLiteral("GeoidModel")).toInt(), 4);
    t.dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!t.dialog->isVisible());
    // A second window of the same run starts with the model.
    std::unique_ptr<EGMDialog> second = t.make();
    second->show();
    QCOMPARE(second->comboBoxEGM->currentText(), QStringLiteral("Alaska 2012b"));
    // A value outside 0..5 in the settings is taken as the default.
    t.settings().setValue(QStringLiteral("GeoidModel"), 9);
    std::unique_ptr<EGMDialog> third = t.make();
    third->show();
    QCOMPARE(third->comboBoxEGM->currentIndex(), 0);
}

void TestEgm::okWritesSettingsFile()
{
    {
        Tool t(true);
        const QString file = t.dir.filePath(QStringLiteral("settings.xml"));
        t.show();
        t.dialog->comboBoxEGM->setCurrentIndex(3);
        t.dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!t.dialog->isVisible());
        QCOMPARE(t.dialog->result(), int(QDialog::Accepted));
        // A second reader loads the file from disk, so the 3 found is what OK really wrote and not
        // a value held in memory by the window's own object.
        readWriteSETTINGSXMLFile reader;
        QCOMPARE(reader.loadFile(file).value(QStringLiteral("GeoidModel")), QStringLiteral("3"));
        QVERIFY(t.boxes().isEmpty());
    }
    {
        // Cancel writes nothing; without settings.xml OK creates none.
        Tool t(true);
        // The whole file is compared byte for byte, so even a rewrite of unchanged options in
        // another layout would be noticed after Cancel.
        const QByteArray before = qmtest::readFile(t.dir.filePath(QStringLiteral("settings.xml")));
        t.show();
        t.dialog->comboBoxEGM->setCurrentIndex(5);
        t.dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(qmtest::readFile(t.dir.filePath(QStringLiteral("settings.xml"))), before);
        Tool u;
        u.show();
        u.dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!QFileInfo::exists(u.dir.filePath(QStringLiteral("settings.xml"))));
    }
}

// Another program saved its options after this one started. Before: OK
// wrote back every option of this program's copy, and the other program's
// saved change was lost.
void TestEgm::okKeepsWhatAnotherProgramSaved()
{
    Tool t(true);
    const QString file = t.dir.filePath(QStringLiteral("settings.xml"));
    t.show();
    // Plays the other program: its own options, of which just the one key listed in the call,
    // ElevationDecimal, is saved to the shared file.
    UserSettings other;
    other.setValue(QStringLiteral("ElevationDecimal"), 6);
    QVERIFY(readWriteSETTINGSXMLFile().saveFile(file, other, {QStringLiteral("ElevationDecimal")}));
    // The expected file is the state after the other program's save with a single element changed,
    // the model from 0 to 2. Any other option written by OK would make the bytes differ. The check
    // for the old element comes first because replace() does nothing, silently, when the text is
    // not found.
    QByteArray expected = qmtest::readFile(file);
    QVERIFY(expected.contains("<GeoidModel>0</GeoidModel>"));
    expected.replace("<GeoidModel>0</GeoidModel>", "<GeoidModel>2</GeoidModel>");

    t.dialog->comboBoxEGM->setCurrentIndex(2);
    t.dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(qmtest::readFile(file), expected);
    // The saving goes one way: the 6 of the other program stays in the file, and this run goes on
    // with its own 3 decimals.
    QCOMPARE(t.settings().intValue(QStringLiteral("ElevationDecimal")), 3);
    QVERIFY(t.boxes().isEmpty());
}

void TestEgm::csvFileFromChooser()
{
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.settings().setValue(QStringLiteral("ElevationDecimal"), 1);
    t.show();
    const QString input = t.dir.filePath(QStringLiteral("points.csv"));
    // Rows hold the longitude first, then the latitude. The quoted third column of row 2 is
    // accepted but does not appear in the output, and the rows come out with CRLF line ends
    // although the input has bare LF.
    QVERIFY(qmtest::writeFile(input, "100,13\n0,0,\"name\"\n"));
    t.rec.csvAnswers.enqueue(input);
    t.dialog->pushButtonFileCalculate->click();
    const auto chooser = t.rec.calls(Call::CsvChooser);
    QCOMPARE(chooser.size(), 1);
    QCOMPARE(chooser[0].csv.caption, QStringLiteral("Open CSV File"));
    QCOMPARE(chooser[0].csv.oktitle, QStringLiteral("Calculate"));
    QCOMPARE(chooser[0].parent.data(), t.dialog.get());
    // Four decimals whatever ElevationDecimal says (cct: -31.762787, 17.161579).
    QCOMPARE(qmtest::readFile(t.dir.filePath(QStringLiteral("points_out.csv"))),
             QByteArray("100.0,13.0,-31.7628\r\n0.0,0.0,17.1616\r\n"));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Information"));
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Write csv file of geoid height to %1 has finished.")
                                            .arg(t.dir.filePath(QStringLiteral("points_out.csv"))));
    // The point and its result field are not touched.
    QVERIFY(t.dialog->lineEditGeoidHeight->text().isEmpty());
    QVERIFY(!QApplication::overrideCursor());

    // Cancelled, or accepted without a file: nothing happens.
    t.rec.clear();
    // The one queued answer is used up, so this time the chooser gives no file. calls() without a
    // kind counts every recorded call: the single one is the chooser, so neither a progress window
    // nor a box followed.
    t.dialog->pushButtonFileCalculate->click();
    QCOMPARE(t.rec.calls().size(), 1);
}

void TestEgm::existingOutputIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("Yes replaces") << int(QMessageBox::Yes) << false;
    QTest::newRow("No skips the file") << int(QMessageBox::No) << false;
    // Yes is queued here too. If the question were asked, the answer would lead on to a
    // replacement; the single error box and the untouched bytes show that the read-only check
    // comes before the question.
    QTest::newRow("read-only: refused, nothing asked") << int(QMessageBox::Yes) << true;
}

// Before: an existing <name>_out.csv, a file of the user's, was replaced
// without a word.
void TestEgm::existingOutputIsReplacedOnlyWhenAsked()
{
    QFETCH(int, answer);
    QFETCH(bool, readOnly);
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.show();
    const QString input = t.dir.filePath(QStringLiteral("points.csv"));
    const QString output = t.dir.filePath(QStringLiteral("points_out.csv"));
    QVERIFY(qmtest::writeFile(input, "100,13\n"));
    QVERIFY(qmtest::writeFile(output, "the user's own file"));
    if (readOnly)
        QVERIFY(QFile::setPermissions(output, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    t.rec.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    // Starts the batch directly with the file name, so no chooser takes part and the boxes
    // recorded are those of the run itself.
    t.dialog->calculateGeoidHeightFromFile(input);

    const auto boxes = t.boxes();
    if (readOnly) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].message.text, QStringLiteral("Cannot write %1: the file is read-only.").arg(output));
        QCOMPARE(qmtest::readFile(output), QByteArray("the user's own file"));
        return;
    }
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].message.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes[0].message.text, QStringLiteral("\"%1\" already exists.\nDo you want to replace it?").arg(output));
    if (answer == QMessageBox::Yes) {
        // With Yes there are two boxes, the question and the closing information. With No the
        // question is the only one, and the skipped file is told in the status bar instead.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].message.title, QStringLiteral("Information"));
        QCOMPARE(qmtest::readFile(output), QByteArray("100.0,13.0,-31.7628\r\n"));
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(qmtest::readFile(output), QByteArray("the user's own file"));
        QCOMPARE(t.dialog->statusBar()->currentMessage(),
                 QStringLiteral("Skipped %1: %2 was kept as it was.").arg(input, output));
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestEgm::csvBadRowLeavesNoOutput_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("message"); // after "<file>, "
    QTest::newRow("header row") << QByteArray("lon,lat\n100,13\n")
                                << "row 1: Cannot convert latitude or longitude to float.";
    // The range, as the point panel says it, not "outside the grid".
    QTest::newRow("latitude beyond the pole") << QByteArray("100,13\n100,-95\n")
                                              << "row 2: latitude -95 is not between -90° and 90°.";
}

void TestEgm::csvBadRowLeavesNoOutput()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, message);
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.show();
    const QString input = t.dir.filePath(QStringLiteral("head.csv"));
    QVERIFY(qmtest::writeFile(input, rows));
    QVERIFY(!t.dialog->calculateGeoidHeightFromFile(input));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text, input + QStringLiteral(", ") + message);
    QVERIFY(!QFileInfo::exists(t.dir.filePath(QStringLiteral("head_out.csv"))));
    QVERIFY(!QApplication::overrideCursor());
}

void TestEgm::longReadingBeforeTheFirstRowAnswersAndCancels()
{
    // The batch reads the whole file before its first row (it counts the
    // rows): 2 to 6 s for a 400 MB file refused at its first row, with no
    // progress and a window that answered nothing. Now the reading shows
    // its progress with Cancel, the event loop runs at every report of it
    // (the pauses themselves are measured in bench_longstep), and Cancel
    // writes nothing.
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    const QString input = t.dir.filePath(QStringLiteral("long.csv"));
    // The header is refused as row 1, so whatever time the run takes goes into reading the file
    // before that. With 8 bytes of header and 8,000,000 rows of 12 bytes the file has about 96 MB,
    // enough for the reading to report progress.
    QVERIFY(qmtest::writeFile(input, "lon,lat\n" + QByteArray("100.5,13.75\n").repeated(8000000)));
    const QString output = t.dir.filePath(QStringLiteral("long_out.csv"));

    // The helper runs the batch and notes, at the progress reports, whether the event loop got a
    // turn. The checks below need at least one report, as 0 answers to 0 reports would also be
    // equal.
    const qmtest::EventLoopTurns turns =
        qmtest::eventLoopTurnsAtReports(t.rec, [&] { QVERIFY(!t.dialog->calculateGeoidHeightFromFile(input)); });
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, input + QStringLiteral(", row 1: Cannot convert latitude or longitude to float."));
    QCOMPARE(t.rec.calls(Call::Progress).size(), 1);
    QCOMPARE(t.rec.calls(Call::Progress)[0].parent.data(), t.dialog.get());
    QVERIFY(turns.reports > 0);
    QCOMPARE(turns.answered, turns.reports);

    // Cancelled while the rows are counted: no box, nothing written.
    t.rec.progressCancelAfter.enqueue(1);
    QVERIFY(!t.dialog->calculateGeoidHeightFromFile(input));
    // The recorder was not cleared, so this one box is still that of the first run; the cancelled
    // run added none and speaks only in the status bar.
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.dialog->statusBar()->currentMessage(), QStringLiteral("Cancelled: %1 was not written.").arg(output));
    QVERIFY(!QFileInfo::exists(output));
}

void TestEgm::droppedFilesRunOneByOne()
{
    // A folder without the model grids. EGM96 still gives heights with it, and the last part of
    // this test needs TGM2017 to be missing.
    GridFolder grids(false);
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.show();
    const QString bad = t.dir.filePath(QStringLiteral("a.csv"));
    const QString good = t.dir.filePath(QStringLiteral("b.csv"));
    QVERIFY(qmtest::writeFile(bad, "100,13\n\n"));
    QVERIFY(qmtest::writeFile(good, "100,13\n"));
    // A pipe is refused at once (before, the drop waited on it for a writer).
    const QString pipe = t.dir.filePath(QStringLiteral("p.csv"));
    QVERIFY(qmtest::makeNotRegularFile(pipe, QStringLiteral("named pipe")));
    {
        // Opening a named pipe for reading normally blocks until something opens it for writing,
        // so a batch that tried it would hang the test; the guard covers that case.
        qmtest::HangGuard guard(QStringLiteral("a dropped pipe"));
        // The good file comes last on purpose: its output proves that a bad row and a refused pipe
        // do not stop the files after them. Four URLs give three boxes, as the one that is not a
        // local file is passed over without a word.
        dropFiles(t.dialog.get(), {QUrl::fromLocalFile(bad), QUrl::fromLocalFile(pipe), QUrl::fromLocalFile(good),
                                   QUrl("https://example.org/x.csv")});
    }
    QCOMPARE(t.boxes().size(), 3);
    QCOMPARE(t.boxes()[0].message.text, bad + QStringLiteral(", row 2: the row is empty; a row holds the longitude "
                                                             "and the latitude."));
    QCOMPARE(t.boxes()[1].message.text, pipe + QStringLiteral(" is not a regular file."));
    QCOMPARE(t.boxes()[2].message.title, QStringLiteral("Information"));
    QVERIFY(!QFileInfo::exists(t.dir.filePath(QStringLiteral("p_out.csv"))));
    QVERIFY(!QFileInfo::exists(t.dir.filePath(QStringLiteral("a_out.csv"))));
    QCOMPARE(qmtest::readFile(t.dir.filePath(QStringLiteral("b_out.csv"))), QByteArray("100.0,13.0,-31.7628\r\n"));

    // A file dropped (from another program) while a run went on started its
    // own run inside the first: two progress windows over the window, the
    // first one's Cancel dead until the second ended. Now it waits for the
    // run's end, then runs from the event loop.
    t.rec.clear();
    const QString running = t.dir.filePath(QStringLiteral("running.csv"));
    QVERIFY(qmtest::writeFile(running, "100,13\n"));
    bool asked = false;
    // Stays at -1 if the drop is never delivered, so the later check for 1 fails in that case too,
    // instead of passing by chance.
    qsizetype stepsAtDrop = -1;
    t.rec.onProgress = [&](qint64, qint64) {
        // exchange() returns the old value and sets the flag, so only the first report plants a
        // drop. The reports of the waiting file's own run, which come later, return here.
        if (std::exchange(asked, true))
            return;
        // From the event loop, as the desktop delivers a drop.
        QTimer::singleShot(0, t.dialog.get(), [&] {
            dropFiles(t.dialog.get(), {QUrl::fromLocalFile(good)});
            // Taken right after the drop was handled: 1 means that only the progress window of the
            // running batch existed, so the dropped file had not started a run inside it.
            stepsAtDrop = t.rec.calls(Call::Progress).size();
        });
    };
    // Removes the output of the first part. If it stayed, its absence could not show that the
    // dropped file is still waiting, and the later run would ask whether to replace it.
    QFile::remove(t.dir.filePath(QStringLiteral("b_out.csv")));
    QVERIFY(t.dialog->calculateGeoidHeightFromFile(running));
    QCOMPARE(stepsAtDrop, 1);
    QVERIFY(!QFileInfo::exists(t.dir.filePath(QStringLiteral("b_out.csv"))));
    QCOMPARE(t.boxes().size(), 1);
    // The first run has returned, but the waiting file has not started yet; it needs this turn of
    // the event loop. After it there are two progress windows in all, the second labelled with
    // b.csv.
    QCoreApplication::processEvents();
    const QList<Call> steps = t.rec.calls(Call::Progress);
    QCOMPARE(steps.size(), 2);
    QVERIFY(steps[1].progress.label.contains(QStringLiteral("b.csv")));
    QCOMPARE(t.boxes().size(), 2);
    QCOMPARE(t.boxes()[1].message.title, QStringLiteral("Information"));
    QCOMPARE(qmtest::readFile(t.dir.filePath(QStringLiteral("running_out.csv"))),
             QByteArray("100.0,13.0,-31.7628\r\n"));
    QCOMPARE(qmtest::readFile(t.dir.filePath(QStringLiteral("b_out.csv"))), QByteArray("100.0,13.0,-31.7628\r\n"));
    // The callback refers to local variables that are destroyed before the Tool, so it is taken
    // away once its part is over.
    t.rec.onProgress = {};

    // A model without its grid: each file says so and writes nothing.
    t.rec.clear();
    // TGM2017, whose grid is not in the folder. b_out.csv exists from the run before, yet the only
    // box is the one about the grid, so no replace question comes ahead of it.
    t.dialog->comboBoxEGM->setCurrentIndex(2);
    dropFiles(t.dialog.get(), {QUrl::fromLocalFile(good)});
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("tgm2017.gtx is not in %1; put the grid file there to use this model, or choose EGM96 "
                            "(whose grid ships with the program) in the EGM Model box.")
                 .arg(grids.path()));
}

void TestEgm::formatSwitchAndShow()
{
    Tool t;
    // Decimals of the seconds and of the degrees. For 18.543235: 0.543235 × 60 = 32.5941 gives 32
    // minutes, 0.5941 × 60 = 35.646 gives 35.64600 seconds, and the minus sign becomes S.
    // Switching back gives the same angle with 10 decimals.
    t.settings().setValue(QStringLiteral("GeoAngleDMSDecimal"), 5);
    t.settings().setValue(QStringLiteral("GeoAngleDegreeDecimal"), 10);
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setPoint(QStringLiteral("P"), QStringLiteral("-18.543235"), QString());
    t.dialog->comboBoxAngFormat->setCurrentIndex(1);
    QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("18°32'35.64600") + DQ + "S");
    QCOMPARE(t.dialog->lineEditLong->text(), QString());
    QCOMPARE(t.dialog->currentFormat(), 1);
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("-18.5432350000"));
    QCOMPARE(t.dialog->lineEditLong->text(), QString()); // empty stays empty
    // Restored after being minimised, or hidden and shown again: nothing
    // changes (before, the format went back to DMS).
    for (const auto how : {qmtest::ShowAgain::MinimiseAndRestore, qmtest::ShowAgain::HideAndShow}) {
        QCOMPARE(qmtest::showAgain(t.dialog.get(), how), 1);
        QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 0);
        QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("-18.5432350000"));
    }
}

void TestEgm::storeAndReceive()
{
    Tool t;
    t.show();
    // The blanks around the name and the latitude are there to be trimmed: the stored row must
    // hold "Well 7" and the latitude without its last blank. The texts are in DMS, the format in
    // force after show().
    t.setPoint(QStringLiteral(" Well 7 "), QStringLiteral(" 13°30'0") + DQ + "N ", QStringLiteral("100°15'0") + DQ + "E");
    // Storing asks first. With No the table stays empty, so the one row found after the second
    // click comes from the Yes alone.
    t.rec.messageAnswers.enqueue(QMessageBox::No);
    t.dialog->pushButtonStorePoint->click();
    QVERIFY(storedPoints(t.dialog->dbFile()).isEmpty());
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->pushButtonStorePoint->click();
    const auto rows = storedPoints(t.dialog->dbFile());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("Well 7"));
    QCOMPARE(rows[0][1].toString(), QStringLiteral("13°30'0") + DQ + "N");
    QCOMPARE(rows[0][6].toInt(), 4326);
    QCOMPARE(rows[0][8].toInt(), 1);
    // Stored without a word, and the browser stays hidden.
    QCOMPARE(t.boxes().size(), 2);
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());

    // Empty latitude: the warning before any question, nothing stored.
    t.rec.clear();
    // Blanks alone count as an empty latitude.
    t.dialog->lineEditLat->setText(QStringLiteral("  "));
    t.dialog->pushButtonStorePoint->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Input Error"));
    QCOMPARE(storedPoints(t.dialog->dbFile()).size(), 1);

    // A dropped record of format 2 sets the format first, then the texts;
    // the height of the earlier point goes.
    t.rec.clear();
    t.dialog->lineEditGeoidHeight->setText(QStringLiteral("-30.123"));
    // The record is a list of "key:value" texts in fixed places, and the changed copies below rely
    // on them: 1 is the name, 2 the latitude as Y, 3 the longitude as X, 6 the point group, 7 the
    // CRS and 9 the angle format.
    const QStringList record{"Header:GeoProj", "PointName:B", "Y:18°30.5941'S", "X:37°12.75837'W",
                             "Height:", "VertRef:-1", "PointGroup:0", "CRS:4326", "DatumCode:6326",
                             "AngleFormat:2"};
    emit t.dialog->groubBoxGeoCoor->droppedGeoCoors(record);
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 2);
    QCOMPARE(t.dialog->lineEditName->text(), QStringLiteral("B"));
    QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("18°30.5941'S"));
    QCOMPARE(t.dialog->lineEditLong->text(), QStringLiteral("37°12.75837'W"));
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QString());
    QVERIFY(t.boxes().isEmpty());
    QStringList utm = record;
    // 32647 is UTM zone 47N on WGS84: the right datum but a projected system, so the point is
    // refused and the box says which one is accepted.
    utm[7] = QStringLiteral("CRS:32647");
    utm[6] = QStringLiteral("PointGroup:1");
    emit t.dialog->groubBoxGeoCoor->droppedGeoCoors(utm);
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Information"));
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Accept only WGS84 geographic (EPSG ID = 4326)."));

    // A stored point no reader takes (stored by an older build): the box
    // names it and why, and the fields stay as they were (before, the drop
    // did nothing without a word).
    t.rec.clear();
    t.dialog->lineEditGeoidHeight->setText(QStringLiteral("-30.123"));
    QStringList sixty = record;
    sixty[1] = QStringLiteral("PointName:Old 60");
    // 60 minutes is the first value out of range, so this latitude is refused, although the
    // longitude beside it is good.
    sixty[2] = QStringLiteral("Y:13d60'00\"N");
    sixty[3] = QStringLiteral("X:100d30'00\"E");
    sixty[9] = QStringLiteral("AngleFormat:1");
    emit t.dialog->groubBoxGeoCoor->droppedGeoCoors(sixty);
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("The point \"Old 60\" cannot be restored: Input Latitude 13d60'00\"N: minutes and seconds "
                            "must be less than 60."));
    // The refused record asked for format 1, yet 2 is still in force: the texts have to be checked
    // before the format is switched, or the fields of point B would already have been converted.
    // Its height stays too, since the point did not change.
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 2);
    QCOMPARE(t.dialog->lineEditName->text(), QStringLiteral("B"));
    QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("18°30.5941'S"));
    QCOMPARE(t.dialog->lineEditLong->text(), QStringLiteral("37°12.75837'W"));
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QStringLiteral("-30.123"));
}

void TestEgm::mapPage()
{
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.settings().setValue(QStringLiteral("GMDrawPin"), true);
    // Position 1 in the pin list set by Tool, which is why the page must contain FF0000.
    t.settings().setValue(QStringLiteral("GMPin1Style"), 1);
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setPoint(QStringLiteral("Mark"), QStringLiteral("45.5"), QStringLiteral("-122.5"));
    t.dialog->pushButtonGMap->click();
    // A second click is a second request with a page of its own; the first page does not block it
    // or get reused.
    t.dialog->pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 2);
    // Refers into the local list of calls, which is a copy, so clearing the recorder further down
    // does not touch it.
    const MapRequest& m = maps[0].map;
    QCOMPARE(maps[0].parent.data(), t.dialog.get());
    QCOMPARE(m.title, QStringLiteral("Geoid Height"));
    QVERIFY(m.html.contains(QStringLiteral("zoom: 16,")));
    QVERIFY(m.html.contains(QStringLiteral("45.5")));
    QVERIFY(m.html.contains(QStringLiteral("-122.5")));
    QVERIFY(m.html.contains(QStringLiteral("title: \"Mark\",")));
    QVERIFY(m.html.contains(QStringLiteral("FF0000"), Qt::CaseInsensitive));
    // N of the request is in the field, not on the page.
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QStringLiteral("-21.732"));
    QVERIFY(!m.html.contains(QStringLiteral("21.732")));

    // An empty latitude: the warning only.
    t.rec.clear();
    t.dialog->lineEditLat->clear();
    t.dialog->pushButtonGMap->click();
    // Counts calls of every kind: the only one is the warning box, so no map was opened for the
    // refused point.
    QCOMPARE(t.rec.calls().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude and Longitude cannot be empty."));
}

void TestEgm::kmlFile()
{
    Tool t;
    t.settings().setValue(QStringLiteral("GeoidModel"), 0);
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    // The name has outer blanks to trim and the characters & < > that XML must escape. Unescaped
    // they would break the file; xmlTexts decodes them, so the name is compared as entered.
    t.setPoint(QStringLiteral(" A & <B> "), QStringLiteral("45.5"), QStringLiteral("-122.5"));
    for (const bool drawPin : {true, false}) {
        t.rec.clear();
        t.settings().setValue(QStringLiteral("GEDrawPin"), drawPin);
        t.settings().setValue(QStringLiteral("GEPin1Style"), 1);
        const QString path = t.dir.filePath(drawPin ? QStringLiteral("a.kml") : QStringLiteral("b.kml"));
        t.rec.fileAnswers.enqueue({path, QString()});
        t.dialog->pushButtonSaveKML->click();
        const auto files = t.rec.calls(Call::SaveFile);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].file.caption, QStringLiteral("Save to KML"));
        const QByteArray xml = qmtest::readFile(path);
        QCOMPARE(xmlTexts(xml, "name").last(), QStringLiteral("A & <B>"));
        // KML puts the longitude first and then latitude and altitude, the reverse of the order in
        // the window. The altitude is 0: the geoid height does not go into the file.
        QCOMPARE(xmlTexts(xml, "coordinates"), QStringList{"-122.5,45.5,0"});
        // Without a pin the href element is still written, but empty, so the list holds one empty
        // string and is not itself empty.
        QCOMPARE(xmlTexts(xml, "href"),
                 QStringList{drawPin ? t.dir.filePath(QStringLiteral("markers/FF0000.png")) : QString()});
        // KML colours are written as alpha, blue, green, red: ff008000 is opaque green and the
        // ff00ffff below is opaque yellow, not cyan.
        QVERIFY(xmlTexts(xml, "color").contains(QStringLiteral("ff008000")));
        QVERIFY(xmlTexts(xml, "color").contains(QStringLiteral("ff00ffff")));
        QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 1);
    }
    // Cancelled: nothing written or opened, the N of the request stays.
    t.rec.clear();
    // No file answer is queued any more, so the chooser counts as cancelled. The field is emptied
    // first to show that the height is worked out by the request itself, whether or not a file is
    // saved.
    t.dialog->lineEditGeoidHeight->clear();
    t.dialog->pushButtonSaveKML->click();
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 0);
    QCOMPARE(t.dialog->lineEditGeoidHeight->text(), QStringLiteral("-21.732"));
}

// Supplies main() with the QApplication that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEgm)
#include "tst_egm.moc"
