/*
 * Drives the geodesic distance dialog through its widgets and compares what it shows, reports,
 * maps, stores and exports with fixed texts and with GeodSolve reference values. A test builds a
 * fixture, shows the dialog, fills the two point panels, clicks a button, then reads the result
 * field and the calls the fixture recorded in place of message boxes, file dialogs, map windows
 * and opened links. Answers to questions and file dialogs are queued before the click that uses
 * them. Options are written to the fixture's settings, and the dialog picks them up at its next
 * computation, map or export.
 */
#include "tools/geodesic/geodesicdistdialog.h"
#include "twopoint_fixture.h"

#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <cmath>

using qm::GeodesicDistDialog;
using twopoint::Call;

namespace {

using Tool = twopoint::Tool<GeodesicDistDialog>;
const QString TITLE = QStringLiteral("Geodesic Distance");
// Kept apart so that expected DMS texts, which end their seconds with a double quote, can be
// joined from pieces without escapes.
const QString DQ = QStringLiteral("\"");

// The reference positions of one sampled line (GeodSolve -L), (lat, lng).
QList<QPair<double, double>> referencePositions(const QString& line, int intervals)
{
    // Rows keep the order of the file, so index i of the result is compared with position i along
    // the line. A line or interval count that is not in the file gives an empty list, not an
    // error.
    QList<QPair<double, double>> out;
    // The first four columns are matched as text, not as numbers: the caller must spell the line
    // as the file does, so "0 0 0.5 179.7" would not be found as "0 0 0.50 179.7". Column 4 is the
    // interval count, columns 6 and 7 are latitude and longitude.
    for (const QStringList& r : qmtest::referenceRows(QStringLiteral("geodesic/samples_wgs84.txt")))
        if (r.mid(0, 4).join(QLatin1Char(' ')) == line && r[4].toInt() == intervals)
            out << QPair<double, double>{r[6].toDouble(), r[7].toDouble()};
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot once per row of the
// slot with the same name plus _data. The tests share no state: each builds its own fixture, so
// they can be reordered or run singly.
class TestGeodesicDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshDialog();
    void distanceAgreesWithGeodSolve_data();
    void distanceAgreesWithGeodSolve();
    void unitsAndDecimals();
    void mixedFormatsGiveOneDistance();
    void unreadableInput_data();
    void unreadableInput();
    void typedSecondSeparatorIsRefused_data();
    void typedSecondSeparatorIsRefused();
    void unitChangeWithEmptyPanels();
    void newDecimalsApplyToNextComputation();
    void missingEllipsoidIsReported();
    void panelsSwitchFormatsOnTheirOwn();
    void storeEachPanel();
    void dropsFillOnePanel();
    void droppedLatitudeBeyondPoleIsRefused();
    void mapPage_data();
    void mapPage();
    void mapPageFollowsOptions();
    void mapLineLiesOnTheGeodesic();
    void kmlFile();
    void kmlFollowsOptionsAndCancel();
};

void TestGeodesicDialog::freshDialog()
{
    // The status bar is checked between construction and show, so the order of these steps
    // matters. The panels are checked after show and start in DMS, index 1, although the first
    // status bar example is the one for decimal degrees, index 0.
    Tool t(TITLE);
    // Before the first show: the decimal-degree example in the status bar.
    QCOMPARE(t.dialog->statusBar()->currentMessage(), t.dialog->angformats().at(0));
    t.show();
    QCOMPARE(t.dialog->windowTitle(), TITLE);
    QCOMPARE(t.dialog->form.panel1.comboBoxAngFormat->currentIndex(), 1);
    QCOMPARE(t.dialog->form.panel2.comboBoxAngFormat->currentIndex(), 1);
    QCOMPARE(t.dialog->form.panel1.comboBoxAngFormat->currentText(), QStringLiteral("DD°MM'SS.SSSS") + DQ);
    QCOMPARE(t.dialog->currentFormat1(), 1);
    QCOMPARE(t.dialog->form.comboBoxKmUnit2->currentText(), QStringLiteral("Km."));
    QCOMPARE(t.dialog->currentUnit(), 0);
    QVERIFY(t.distance().isEmpty());
    // Widgets are looked up by object name, letter for letter, so renaming one in the form fails
    // here even if the C++ members still compile. The name is passed as the failure text to tell
    // which one was missing.
    for (const char* name : {"groupBoxGeoCoor1", "groupBoxGeoCoor2", "pushButtonRetorePoint2", "groupBoxGSD",
                             "lineEditGeodesicDist", "comboBoxKmUnit2", "pushButtonCompute"})
        QVERIFY2(t.dialog->findChild<QWidget*>(QLatin1String(name)), name);
    QCOMPARE(t.dialog->form.pushButtonCompute->statusTip(), QStringLiteral("Compute geodesic distance."));
    QCOMPARE(t.dialog->form.groupBoxResult->title(), QString());
    QCOMPARE(t.dialog->form.panel2.groupBox->title(), QStringLiteral("Coordinate point 2"));
}

// The row is named after its four coordinates, so a failure points at the line in the reference
// file. Column 4, the distance in metres, travels along in the same list.
void TestGeodesicDialog::distanceAgreesWithGeodSolve_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& r : qmtest::referenceRows(QStringLiteral("geodesic/inverse_wgs84.txt")))
        QTest::newRow(qPrintable(r.mid(0, 4).join(QLatin1Char(' ')))) << r;
}

// Typed in decimal degrees, shown in metres with 6 decimals: the text is
// GeodSolve's distance to the micrometre.
void TestGeodesicDialog::distanceAgreesWithGeodSolve()
{
    QFETCH(QStringList, row);
    Tool t(TITLE);
    t.show();
    // The setting is read when a distance is computed, so writing it after show is early enough
    // for the click below.
    t.settings().setValue(QStringLiteral("DistanceDecimal"), 6);
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    // Changing the unit computes at once, and with both panels still empty that puts up an error
    // box. Clearing the record here keeps that box out of the count of zero checked after Compute.
    t.rec.clear();
    t.setPoint(1, QStringLiteral("A"), row[0], row[1], 0);
    t.setPoint(2, QStringLiteral("B"), row[2], row[3], 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 0);
    const QString text = t.distance();
    // Counts the characters after the decimal point, so that a text with trailing zeros cut off
    // fails even where its value is right.
    QCOMPARE(text.section(QLatin1Char('.'), 1).size(), 6);
    // Rounding to 6 decimals may move the text by up to half a micrometre from the exact value;
    // the bound of one micrometre leaves room for that and for the rounding of the reference.
    QVERIFY2(std::abs(text.toDouble() - row[4].toDouble()) <= 1e-6, qPrintable(text));
}

// Follows one result through both units and several decimal counts. Unit index 0 is kilometres and
// 1 is metres, and a change of unit refreshes the result without a click on Compute.
void TestGeodesicDialog::unitsAndDecimals()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QStringLiteral("Bangkok"), QStringLiteral("13.7563"), QStringLiteral("100.5018"), 0);
    t.setPoint(2, QStringLiteral("Chiang Mai"), QStringLiteral("18.7883"), QStringLiteral("98.9853"), 0);
    t.dialog->form.pushButtonCompute->click();
    // GeodSolve -i: 579946.320397713 m.
    QCOMPARE(t.distance(), QStringLiteral("579.946"));
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    // The metre text keeps its last zero: 579946.320397713 at 3 decimals is 579946.320, and
    // divided by 1000 it is 579.946 in kilometres.
    QCOMPARE(t.distance(), QStringLiteral("579946.320"));
    QCOMPARE(t.dialog->currentUnit(), 1);
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(0);
    QCOMPARE(t.distance(), QStringLiteral("579.946"));
    t.settings().setValue(QStringLiteral("DistanceDecimal"), 0);
    t.dialog->form.pushButtonCompute->click();
    // With 0 decimals 579.946 rounds up to 580 and the text ends without a decimal point.
    QCOMPARE(t.distance(), QStringLiteral("580"));
    // Identical points: zero, in either unit.
    t.settings().setValue(QStringLiteral("DistanceDecimal"), 3);
    // Gives point 2 the coordinates of point 1. The decimals go back to 3 first, so the zero is
    // expected as 0.000 and not as a bare 0.
    t.setPoint(2, QString(), QStringLiteral("13.7563"), QStringLiteral("100.5018"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.distance(), QStringLiteral("0.000"));
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    QCOMPARE(t.distance(), QStringLiteral("0.000"));
    QCOMPARE(t.boxes().size(), 0);
}

// The same two points are entered once with point 2 in DM and once in decimal degrees. 12°30.0'N
// is 12 + 30/60 = 12.5 and 37°15.0'W is -(37 + 15/60) = -37.25, so the two texts must agree to 6
// decimals.
void TestGeodesicDialog::mixedFormatsGiveOneDistance()
{
    Tool t(TITLE);
    t.show();
    t.settings().setValue(QStringLiteral("DistanceDecimal"), 6);
    t.setPoint(1, QString(), QStringLiteral("-18.5"), QStringLiteral("150.25"), 0);
    t.setPoint(2, QString(), QStringLiteral("12°30.0'N"), QStringLiteral("37°15.0'W"), 2);
    t.dialog->form.pushButtonCompute->click();
    const QString mixed = t.distance();
    t.setPoint(2, QString(), QStringLiteral("12.5"), QStringLiteral("-37.25"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(mixed, t.distance());
    // Two empty results would also compare equal; this rules out that both computations failed.
    QVERIFY(!mixed.isEmpty());
}

// The fields are checked in the order latitude 1, longitude 1, latitude 2, longitude 2, and the
// first that fails is the one named and focused. Rows with several empty fields therefore still
// expect a single message, about latitude 1.
void TestGeodesicDialog::unreadableInput_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("texts"); // lat1, lng1, lat2, lng2
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString latMsg = QStringLiteral("Input Latitude cannot be empty or not a number.");
    const QString lngMsg = QStringLiteral("Input Longitude cannot be empty or not a number.");
    QTest::newRow("empty latitude 1, DMS") << 1 << QStringList{"", "100 30 0E", "", ""} << latMsg << "lineEditLat1";
    QTest::newRow("empty latitude 1, degrees") << 0 << QStringList{"", "100", "1", "2"} << latMsg << "lineEditLat1";
    QTest::newRow("empty latitude 1, DM") << 2 << QStringList{"", "100 30.0", "1", "2"} << latMsg << "lineEditLat1";
    QTest::newRow("both empty: latitude only") << 1 << QStringList{"", "", "", ""} << latMsg << "lineEditLat1";
    // The three fields before it read well, so the check has to get as far as the last field to
    // find the fault.
    QTest::newRow("empty longitude 2") << 0 << QStringList{"1", "2", "3", ""} << lngMsg << "lineEditLong2";
    // A text that does not read is named with the format.
    QTest::newRow("lone minus") << 0 << QStringList{"-", "2", "3", "4"}
                                << QStringLiteral("Input Latitude - is not a Degree angle.") << "lineEditLat1";
    QTest::newRow("nan typed") << 0 << QStringList{"1", "nan", "3", "4"}
                               << QStringLiteral("Input Longitude nan is not a Degree angle.") << "lineEditLong1";
    // Minutes or seconds of 60 and more.
    const QString sixty = QStringLiteral(": minutes and seconds must be less than 60.");
    // 60 is the first value refused, and the message quotes the text as entered, with the reason
    // after it. The other three fields are valid, so the focus on lineEditLat2 can come from this
    // field alone.
    QTest::newRow("DMS latitude 2, minutes 60") << 1 << QStringList{"1 0 0N", "2 0 0E", "3 60 0N", "4 0 0E"}
                                                << "Input Latitude 3 60 0N" + sixty << "lineEditLat2";
    QTest::newRow("DM longitude 2, minutes 60.5") << 2 << QStringList{"1 0.0N", "2 0.0E", "3 0.0N", "4 60.5E"}
                                                  << "Input Longitude 4 60.5E" + sixty << "lineEditLong2";
}

// A refused computation must do four things: show exactly one box, own it by the dialog, put the
// focus on the field at fault and leave the result empty.
void TestGeodesicDialog::unreadableInput()
{
    QFETCH(int, format);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Tool t(TITLE);
    t.show();
    // Puts a text into the result field beforehand. Without it, the last check would pass even if
    // an old distance were left standing next to the error.
    t.dialog->form.lineEditDistance->setText(QStringLiteral("stale"));
    t.setPoint(1, QString(), texts[0], texts[1], format);
    t.setPoint(2, QString(), texts[2], texts[3], format);
    t.dialog->form.pushButtonCompute->click();
    const auto boxes = t.boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].message.text, message);
    QCOMPARE(boxes[0].message.icon, qm::MessageIcon::Information);
    QCOMPARE(boxes[0].parent.data(), t.dialog.get());
    QCOMPARE(t.dialog->focusWidget()->objectName(), focus);
    QVERIFY(t.distance().isEmpty());
}

// Typed key by key, a second decimal separator stays and Compute refuses
// it: the field dropped the key, so 1.000,5 was computed as 1.0005 and
// 1,000.5 read 1,0005, a text nobody typed.
void TestGeodesicDialog::typedSecondSeparatorIsRefused_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("point then comma") << 2 << true << "1.000,5" << "Input Latitude 1.000,5 is not a Degree angle.";
    QTest::newRow("comma then point") << 1 << false << "1,000.5" << "Input Longitude 1,000.5 is not a Degree angle.";
}

void TestGeodesicDialog::typedSecondSeparatorIsRefused()
{
    QFETCH(int, panel);
    QFETCH(bool, latitude);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Tool t(TITLE);
    t.show();
    // Both points are valid at first, so the field typed into below is the single cause of the
    // refusal.
    t.setPoint(1, QString(), QStringLiteral("1"), QStringLiteral("2"), 0);
    t.setPoint(2, QString(), QStringLiteral("3"), QStringLiteral("4"), 0);
    QLineEdit* edit = latitude ? t.panel(panel).lineEditLat : t.panel(panel).lineEditLong;
    edit->clear();
    // Keys go through the field's validator one at a time, whereas setText in Qt skips it. The
    // comparison that follows shows that no key was dropped on the way, before Compute gets to
    // judge the text.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    t.dialog->form.pushButtonCompute->click();
    const auto boxes = t.boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.text, message);
    QCOMPARE(t.dialog->focusWidget(), edit);
    QVERIFY(t.distance().isEmpty());
}

// A change of unit computes at once, so empty panels are reported just as Compute would report
// them. The new unit stays chosen although that computation failed.
void TestGeodesicDialog::unitChangeWithEmptyPanels()
{
    Tool t(TITLE);
    t.show();
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude cannot be empty or not a number."));
    QVERIFY(t.distance().isEmpty());
    QCOMPARE(t.dialog->currentUnit(), 1);
    // The next computation is in metres.
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("1"), 0);
    t.dialog->form.pushButtonCompute->click();
    // GeodSolve -i -p 9: 0 0 0 1 -> 111319.490793274 m.
    QCOMPARE(t.distance(), QStringLiteral("111319.491"));
}

// Accepting the options leaves the distance on show as it is; the new decimal count is used when
// Compute runs again. 111319.490793 m is 111.319 Km. at 3 decimals and 111.31949 at 5.
void TestGeodesicDialog::newDecimalsApplyToNextComputation()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("1"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.distance(), QStringLiteral("111.319"));
    t.settings().setValue(QStringLiteral("DistanceDecimal"), 5);
    // The settings were written directly above, so this step stands for the user closing the
    // options with OK. The text checked next must not have been reformatted by it.
    t.options.accept();
    QCOMPARE(t.distance(), QStringLiteral("111.319"));
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.distance(), QStringLiteral("111.31949"));
}

// Without the catalogue's WGS 84 ellipsoid the tool says so and goes on.
void TestGeodesicDialog::missingEllipsoidIsReported()
{
    Tool t(TITLE, 1.0, false);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("1"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    // Looks for the ellipsoid's code alone, so the rest of the sentence may be reworded without
    // breaking the test.
    QVERIFY(t.boxes()[0].message.text.contains(QStringLiteral("7030")));
    QVERIFY(t.distance().isEmpty());
    // Neither button may get as far as its window without an ellipsoid: no map is shown and no
    // file name is asked for.
    t.dialog->form.pushButtonGMap->click();
    t.dialog->form.pushButtonSaveKML->click();
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 0);
    QCOMPARE(t.rec.calls(Call::SaveFile).size(), 0);
}

// The two panels hold their format, validators and help text separately. Switching one converts
// its own texts and leaves the other panel as it was.
void TestGeodesicDialog::panelsSwitchFormatsOnTheirOwn()
{
    Tool t(TITLE);
    t.show();
    auto& p1 = t.dialog->form.panel1;
    auto& p2 = t.dialog->form.panel2;
    // Choosing the format already in force changes nothing, validators included.
    const QValidator* before = p1.lineEditLat->validator();
    // The panel starts at index 1, so going to 0 and back makes two real switches. The validator
    // found afterwards is a different object from the first, so a pointer kept across a switch
    // must not be used again.
    p1.comboBoxAngFormat->setCurrentIndex(0);
    p1.comboBoxAngFormat->setCurrentIndex(1);
    QVERIFY(p1.lineEditLat->validator() != before);
    const QValidator* dms = p1.lineEditLat->validator();
    // Index 1 is already in force, so switchFormat returns false and the validator object stays
    // the same.
    QVERIFY(!p1.switchFormat(1, {10, 5, 8}));
    QCOMPARE(p1.lineEditLat->validator(), dms);

    t.setPoint(2, QString(), QStringLiteral("-18.5"), QStringLiteral("150.25"), 0);
    t.setPoint(1, QString(), QString(), QString(), 2);
    p2.comboBoxAngFormat->setCurrentIndex(2);
    // -18.5 becomes 18°30' with the sign turned into the letter S. DM minutes are written with 8
    // decimals; the DMS seconds further down have 5.
    QCOMPARE(t.texts(2)[1], QStringLiteral("18°30.00000000'S"));
    QCOMPARE(t.texts(1)[1], QString());
    // Both in DM, point 1 empty: it stays empty in DMS (a zero would be a
    // point the user never typed).
    p1.comboBoxAngFormat->setCurrentIndex(1);
    p2.comboBoxAngFormat->setCurrentIndex(1);
    // texts() gives name, latitude and longitude in that order; mid(1) drops the name.
    QCOMPARE(t.texts(1).mid(1), (QStringList{QString(), QString()}));
    QCOMPARE(t.texts(2).mid(1), (QStringList{"18°30'0.00000" + DQ + "S", "150°15'0.00000" + DQ + "E"}));

    // Point 1 in decimal degrees accepts decimal input; point 2 does not.
    p1.comboBoxAngFormat->setCurrentIndex(0);
    QCOMPARE(t.dialog->currentFormat1(), 0);
    QCOMPARE(t.dialog->currentFormat2(), 1);
    // The help text index of a field follows the format of its own panel, so the two latitude
    // fields now differ.
    QCOMPARE(p1.lineEditLat->messageIndex(), 0);
    QCOMPARE(p2.lineEditLat->messageIndex(), 1);
    // Not const, because QValidator::validate takes the text and the cursor position by reference
    // and may change both.
    QString text = QStringLiteral("12.123456789012");
    int pos = 0;
    QCOMPARE(p1.lineEditLat->validator()->validate(text, pos), QValidator::Acceptable);
    QVERIFY(p2.lineEditLat->validator()->validate(text, pos) != QValidator::Acceptable);
    QCOMPARE(t.texts(2)[1], "18°30'0.00000" + DQ + "S");
}

// Goes through storing from either panel: a point accepted, a question answered with No, an empty
// field, a database that is gone and one that is not a regular file.
void TestGeodesicDialog::storeEachPanel()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QStringLiteral("one"), QStringLiteral("1"), QStringLiteral("2"), 0);
    // The spaces around the name and the latitude must be trimmed before storing: the row read
    // back has "two" and 12°30.5'N. The angle text itself is stored as typed, not converted to
    // degrees.
    t.setPoint(2, QStringLiteral(" two "), QStringLiteral(" 12°30.5'N "), QStringLiteral("100°15.25'E"), 2);
    // The answer is queued first because the question is asked and answered within the click.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->form.panel2.pushButtonStorePoint->click();
    // The highest PointID is the row just added. typeof() is asked for as well, since a format
    // stored as the text "2" could otherwise pass for the number 2.
    const auto rows = utmtest::query(t.pointsFile(), QStringLiteral(
        "SELECT PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, typeof(AngleFormat) "
        "FROM geoprojcoors ORDER BY PointID DESC LIMIT 1"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], (QVariantList{"two", "12°30.5'N", "100°15.25'E", "", -1, 0, 4326, 6326, 2, "integer"}));
    const auto question = t.boxes().first().message;
    QCOMPARE(question.title, QStringLiteral("Store point to Geo Database."));
    // With No as the default, pressing Enter by accident stores nothing.
    QCOMPARE(question.defaultButton, QMessageBox::No);

    // No: nothing stored. An empty longitude: the warning with no question
    // before it, nothing stored.
    const int count = utmtest::query(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors"))[0][0].toInt();
    t.rec.messageAnswers.enqueue(QMessageBox::No);
    t.dialog->form.panel1.pushButtonStorePoint->click();
    // Spaces alone count as empty. The text is not an empty string, so a plain test for emptiness
    // before trimming would let it through.
    t.panel(1).lineEditLong->setText(QStringLiteral("   "));
    const qsizetype shown = t.boxes().size();
    t.dialog->form.panel1.pushButtonStorePoint->click();
    // Exactly one more box than before. If the question were asked ahead of the warning, there
    // would be two.
    QCOMPARE(t.boxes().size(), shown + 1);
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Input Error"));
    QCOMPARE(t.boxes().last().message.text, QStringLiteral("Latitude or Longitude cannot be empty."));
    QCOMPARE(utmtest::query(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors"))[0][0].toInt(), count);

    // A database that refuses the row: an "Error" box naming the file and
    // why (before, "unable to open database file"), and no file made.
    QFile::remove(t.pointsFile());
    // The longitude is filled in again so that the refusal comes from the database and not from
    // the check for empty fields.
    t.panel(1).lineEditLong->setText(QStringLiteral("2"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->form.panel1.pushButtonStorePoint->click();
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes().last().message.text,
             QStringLiteral("The point was not stored: the database %1 does not exist.").arg(t.pointsFile()));
    // Opening a missing SQLite file normally creates it, so the check for existence has to come
    // before the open. Otherwise an empty database would be left behind.
    QVERIFY(!QFile::exists(t.pointsFile()));
    // A pipe in its place is named as such, not waited on.
    QVERIFY(qmtest::makeNotRegularFile(t.pointsFile(), QStringLiteral("named pipe")));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->form.panel1.pushButtonStorePoint->click();
    QCOMPARE(t.boxes().last().message.text,
             QStringLiteral("The point was not stored: %1 is not a regular file.").arg(t.pointsFile()));
}

// Sends records through the signals that a drop raises, on a field or on the group box, and checks
// what changes. A record either fills name, latitude, longitude and format of one panel together
// or changes nothing in it.
void TestGeodesicDialog::dropsFillOnePanel()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QStringLiteral("keep"), QStringLiteral("1"), QStringLiteral("2"), 0);
    t.setPoint(2, QStringLiteral("old"), QStringLiteral("3"), QStringLiteral("4"), 0);
    t.dialog->form.lineEditDistance->setText(QStringLiteral("314.475"));
    // A DM point dropped on the longitude field of panel 2: the distance
    // to the old point goes with it.
    const QString record = twopoint::pointRecord(QStringLiteral("P"), QStringLiteral("12°30.5'N"),
                                                 QStringLiteral("100°15.25'E"), 0, 4326, 2);
    emit t.panel(2).lineEditLong->receivedCoordinates(record);
    // The record was dropped on the longitude field, yet name and latitude are replaced too, and
    // the panel's format moves from 0 to the record's 2.
    QCOMPARE(t.texts(2), (QStringList{"P", "12°30.5'N", "100°15.25'E"}));
    QCOMPARE(t.panel(2).comboBoxAngFormat->currentIndex(), 2);
    QCOMPARE(t.dialog->currentFormat2(), 2);
    QCOMPARE(t.texts(1), (QStringList{"keep", "1", "2"}));
    // The distance belonged to the old point 2, so it is cleared and not recomputed; panel 1 keeps
    // its own texts.
    QCOMPARE(t.dialog->form.lineEditDistance->text(), QString());
    QCOMPARE(t.boxes().size(), 0);

    // A projected point: the warning, no panel changes.
    emit t.panel(1).groupBox->onReceivedGeoCoors(twopoint::pointRecord(QStringLiteral("U"), QStringLiteral("1521280"),
                                                                       QStringLiteral("662366"), 1, 32647, -1));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Information"));
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Accept only WGS84 geographic (EPSG ID = 4326)."));
    // Silently ignored: an LDP point on WGS 84, plain text, a name with the
    // separator's neighbour ":" splitting a field, an angle format of 7.
    const QStringList ignored{
        twopoint::pointRecord(QStringLiteral("L"), QStringLiteral("1"), QStringLiteral("2"), 2, 4326, 0),
        QStringLiteral("just text"),
        QStringLiteral("Header:GeoProj@#$PointName:a@#$Y:1@#$X:2@#$Height:@#$VertRef:-1@#$PointGroup:0@#$CRS:4326@#$"
                       "DatumCode:x@#$AngleFormat:0"),
        twopoint::pointRecord(QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("2"), 0, 4326, 7),
    };
    for (const QString& text : ignored)
        emit t.panel(1).lineEditLat->receivedCoordinates(text);
    QCOMPARE(t.texts(1), (QStringList{"keep", "1", "2"}));
    // The record has not been cleared since the projected point, so the count of 1 is that earlier
    // warning and the ignored texts added none.
    QCOMPARE(t.boxes().size(), 1);

    // A stored point whose text gives no angle (stored by an older build,
    // or edited outside the program) changes nothing either, but the box
    // names it and why; before, it was ignored without a word.
    const QList<std::pair<QString, QString>> unreadable{
        {twopoint::pointRecord(QStringLiteral("N"), QStringLiteral("nan"), QStringLiteral("2"), 0, 4326, 0),
         QStringLiteral("The point \"N\" cannot be restored: Input Latitude nan is not a Degree angle.")},
        {twopoint::pointRecord(QStringLiteral("D"), QStringLiteral("north"), QStringLiteral("2"), 0, 4326, 1),
         QStringLiteral("The point \"D\" cannot be restored: Input Latitude north is not a DMS angle.")},
        {twopoint::pointRecord(QStringLiteral("Old 60"), QStringLiteral("13d60'00\"N"), QStringLiteral("100d30'00\"E"),
                               0, 4326, 1),
         QStringLiteral("The point \"Old 60\" cannot be restored: Input Latitude 13d60'00\"N: minutes and seconds "
                        "must be less than 60.")},
        {twopoint::pointRecord(QString(), QStringLiteral("13.5"), QStringLiteral("200"), 0, 4326, 0),
         QStringLiteral("The stored point without a name cannot be restored: Input Longitude 200 is not between "
                        "-180° and 180°.")},
    };
    for (const auto& [text, message] : unreadable) {
        // Cleared on each pass, so that the count of one box below belongs to the current record.
        t.rec.clear();
        emit t.panel(1).groupBox->onReceivedGeoCoors(text);
        QCOMPARE(t.texts(1), (QStringList{"keep", "1", "2"}));
        // Two of the records are in format 1, but the panel stays at 0: the record has to be
        // checked before the format is switched, or a refused drop would convert the texts already
        // there.
        QCOMPARE(t.panel(1).comboBoxAngFormat->currentIndex(), 0);
        QCOMPARE(t.boxes().size(), 1);
        QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
        QCOMPARE(t.boxes()[0].message.text, message);
    }
}

// A stored text is not checked by any validator: a dropped latitude beyond
// the pole changes nothing (and the box says why), and one typed past the
// validator comes back as an "Error" box, never as a NaN distance.
void TestGeodesicDialog::droppedLatitudeBeyondPoleIsRefused()
{
    Tool t(TITLE);
    t.show();
    emit t.panel(1).groupBox->onReceivedGeoCoors(
        twopoint::pointRecord(QStringLiteral("far"), QStringLiteral("95"), QStringLiteral("10"), 0, 4326, 0));
    // The panel was blank before the drop and must stay so, the name "far" included.
    QCOMPARE(t.texts(1), (QStringList{"", "", ""}));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("The point \"far\" cannot be restored: Input Latitude 95 is not between -90° and 90°."));
    t.rec.clear();
    // Places the same latitude directly in the field, so now it is the computation that has to
    // catch it, with the same reason but without the words about restoring.
    t.setPoint(1, QStringLiteral("far"), QStringLiteral("95"), QStringLiteral("10"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude 95 is not between -90° and 90°."));
    QCOMPARE(t.dialog->focusWidget(), t.panel(1).lineEditLat);
    QVERIFY(t.distance().isEmpty());
    // The map needs the same valid points as the distance, so this click must open no page.
    t.dialog->form.pushButtonGMap->click();
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 0);
}

// Expected zoom and centre for pairs of points. The centre is halfway along the geodesic, not the
// mean of the coordinates: for the atlantic row the mean would be 46, -37.5, while the middle of
// the line lies at 52.469216, -42.260008.
void TestGeodesicDialog::mapPage_data()
{
    QTest::addColumn<QStringList>("points"); // lat1, lng1, lat2, lng2
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("centreLat");
    QTest::addColumn<double>("centreLng");
    // Centres: the position at half the length, echo s13/2 | GeodSolve -L
    // lat1 lon1 azi1 -u -p 9 (azi1, s13 from GeodSolve -i -p 9), to the
    // page's 6 decimals. Zooms from the end points' box (see core/mapbounds).
    QTest::newRow("one degree") << QStringList{"0", "0", "1", "1"} << 9 << 0.500020 << 0.499962;
    QTest::newRow("bangkok") << QStringList{"13.7", "100.5", "13.75", "100.6"} << 12 << 13.725005 << 100.549995;
    QTest::newRow("atlantic") << QStringList{"40", "-75", "52", "0"} << 3 << 52.469216 << -42.260008;
    QTest::newRow("one parallel") << QStringList{"0", "0", "0", "1"} << 9 << 0.0 << 0.5;
    // The mean of 170 and -170 is 0, on the wrong side of the globe; the true middle is near
    // 179.76.
    QTest::newRow("across 180") << QStringList{"10", "170", "20", "-170"} << 1 << 15.223124 << 179.764617;
    QTest::newRow("identical points") << QStringList{"13.7563", "100.5018", "13.7563", "100.5018"} << 18 << 13.7563
                                      << 100.5018;
    // The line runs down the meridian of 10 degrees whatever longitude is typed for the pole. Its
    // middle lies above 50 degrees because a degree of latitude is longer near the pole on the
    // ellipsoid.
    QTest::newRow("from the pole") << QStringList{"90", "0", "10", "10"} << 1 << 50.117443 << 10.0;
}

// Reads the page's HTML back into zoom, centre, line and pins. Nothing is computed first: the map
// button works from the panels without a click on Compute.
void TestGeodesicDialog::mapPage()
{
    QFETCH(QStringList, points);
    QFETCH(int, zoom);
    QFETCH(double, centreLat);
    QFETCH(double, centreLng);
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QStringLiteral("first"), points[0], points[1], 0);
    t.setPoint(2, QStringLiteral("second"), points[2], points[3], 0);
    t.dialog->form.pushButtonGMap->click();
    QCOMPARE(t.boxes().size(), 0);
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    QCOMPARE(maps[0].parent.data(), t.dialog.get());
    QCOMPARE(maps[0].map.title, TITLE);
    const QString& html = maps[0].map.html;
    QVERIFY(html.contains(QStringLiteral("key=TESTKEY")));
    QCOMPARE(twopoint::pageZoom(html), zoom);
    const auto centre = twopoint::pageCentre(html);
    // Both sides are rounded to 6 decimals and can differ by one unit in the last place, 1e-6; the
    // bound of 1.5e-6 accepts that but not two units.
    QVERIFY2(std::abs(centre.first - centreLat) < 1.5e-6 && std::abs(centre.second - centreLng) < 1.5e-6,
             qPrintable(QStringLiteral("%1 %2").arg(centre.first).arg(centre.second)));
    const auto vertices = twopoint::polylineVertices(html);
    // 50 equal steps have 51 positions, both ends included. Identical points give the same number,
    // so the line is not left out for them.
    QCOMPARE(vertices.size(), 51);
    // Exact comparison works here because the inputs have at most 4 decimals and come through the
    // page's 6 unchanged.
    QCOMPARE(vertices.first(), (QPair<double, double>{points[0].toDouble(), points[1].toDouble()}));
    // Two pins, in the default red, titled by the names.
    QCOMPARE(html.count(QStringLiteral("new google.maps.Marker(")), 2);
    QVERIFY(html.contains(QStringLiteral("first")));
    QVERIFY(html.contains(QStringLiteral("second")));
}

// Makes three pages from one dialog: line without pins, pins without line, then both with the line
// colour cleared. The options are changed between clicks, so they must be read anew for each page.
void TestGeodesicDialog::mapPageFollowsOptions()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("1"), QStringLiteral("1"), 0);
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    t.dialog->form.pushButtonGMap->click();
    t.settings().setValue(QStringLiteral("GMDrawPin"), true);
    t.settings().setValue(QStringLiteral("GMDrawLine"), false);
    t.dialog->form.pushButtonGMap->click();
    t.settings().setValue(QStringLiteral("GMDrawLine"), true);
    t.settings().setValue(QStringLiteral("GMDrawLineColor"), QString());
    t.dialog->form.pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 3);
    QCOMPARE(maps[0].map.html.count(QStringLiteral("new google.maps.Marker(")), 0);
    QCOMPARE(twopoint::polylineVertices(maps[0].map.html).size(), 51);
    QCOMPARE(maps[1].map.html.count(QStringLiteral("new google.maps.Marker(")), 2);
    QCOMPARE(twopoint::polylineVertices(maps[1].map.html).size(), 0);
    // The same centre and zoom whatever is drawn; a cleared colour is black.
    QCOMPARE(twopoint::pageZoom(maps[0].map.html), twopoint::pageZoom(maps[1].map.html));
    QCOMPARE(twopoint::pageCentre(maps[0].map.html), twopoint::pageCentre(maps[1].map.html));
    QVERIFY(maps[2].map.html.contains(QStringLiteral("strokeColor: \"#000000\"")));
}

// The page's 51 positions are those of GeodSolve -L at i/50 of the length,
// to the page's 6 decimals; GeodSolve's longitudes run on past 180°, the
// page writes them within [-180, 180] (the map joins the line across 180°
// as before).
void TestGeodesicDialog::mapLineLiesOnTheGeodesic()
{
    // The first and third lines cross 180°. The second joins nearly opposite points, where solving
    // for the geodesic is hardest: the point opposite 0 0 is 0 180, half a degree away.
    for (const QString& line : {QStringLiteral("10 170 20 -170"), QStringLiteral("0 0 0.5 179.7"),
                                QStringLiteral("-33.9461 151.1772 40.6413 -73.7781")}) {
        const QStringList p = line.split(QLatin1Char(' '));
        Tool t(TITLE);
        t.show();
        t.setPoint(1, QString(), p[0], p[1], 0);
        t.setPoint(2, QString(), p[2], p[3], 0);
        t.dialog->form.pushButtonGMap->click();
        const auto maps = t.rec.calls(Call::ShowMap);
        QCOMPARE(maps.size(), 1);
        const auto vertices = twopoint::polylineVertices(maps[0].map.html);
        // The text of the line serves both as input for the panels and as key into the reference
        // file, so a line added to this list also needs its 50 interval rows there.
        const auto reference = referencePositions(line, 50);
        QCOMPARE(vertices.size(), 51);
        // Both sizes are checked before the loop. A failed QCOMPARE leaves the function, so the
        // indexing below stays within the lists.
        QCOMPARE(reference.size(), 51);
        for (int i = 0; i < 51; ++i) {
            // The bound is half of the sixth decimal plus a little for floating point. remainder()
            // takes out whole turns: -170 on the page against 190 in the reference gives -360,
            // which becomes 0. Since that would accept 190 on the page too, the range is checked
            // separately.
            QVERIFY2(std::abs(vertices[i].first - reference[i].first) <= 5.000001e-7
                         && std::abs(std::remainder(vertices[i].second - reference[i].second, 360.0)) <= 5.000001e-7
                         && std::abs(vertices[i].second) <= 180.0,
                     qPrintable(QStringLiteral("%1 position %2").arg(line).arg(i)));
        }
    }
}

// Saves a line across 180°, reads the file back as placemarks, two points and then the line, and
// compares each part. It ends by saving again in metres over the same file.
void TestGeodesicDialog::kmlFile()
{
    Tool t(TITLE);
    t.show();
    // The names contain characters that XML reserves, < and > here and & below. They must be
    // escaped in the file to come back unchanged when it is parsed.
    t.setPoint(1, QStringLiteral("West <1>"), QStringLiteral("10"), QStringLiteral("170"), 0);
    t.setPoint(2, QStringLiteral("East & 2"), QStringLiteral("20"), QStringLiteral("-170"), 0);
    const QString path = t.dir.filePath(QStringLiteral("line.kml"));
    t.rec.fileAnswers.enqueue({path, QString()});
    t.dialog->form.pushButtonSaveKML->click();
    QCOMPARE(t.boxes().size(), 0);
    const auto files = t.rec.calls(Call::SaveFile);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].file.caption, QStringLiteral("Save to KML"));
    QCOMPARE(files[0].file.filter, QStringLiteral("KML file (*.kml);;All files (*.*)"));
    QCOMPARE(files[0].file.defaultSuffix, QStringLiteral("kml"));
    // The file dialog is opened without a parent, unlike the map page and the error boxes, which
    // belong to the dialog.
    QVERIFY(files[0].parent.isNull());
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 1);
    // canonicalFilePath() resolves symbolic links, which a temporary directory may contain, and is
    // empty for a file that does not exist. It can be asked for here because the file has been
    // written by now.
    QCOMPARE(t.rec.calls(Call::OpenUrl)[0].url, QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));

    const auto marks = twopoint::placemarks(qmtest::readFile(path));
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks[0].value(QStringLiteral("name")), QStringLiteral("West <1>"));
    QCOMPARE(marks[0].value(QStringLiteral("coordinates")), QStringLiteral("170,10,0"));
    QCOMPARE(marks[0].value(QStringLiteral("href")), t.dir.filePath(QStringLiteral("markers/FF0000.png")));
    QCOMPARE(marks[0].value(QStringLiteral("scale")), QStringLiteral("1"));
    // The pin's colour comes from the image that href names, so the point has no colour element of
    // its own.
    QVERIFY(!marks[0].contains(QStringLiteral("color")));
    // Point 2's placemark keeps its longitude as typed.
    QCOMPARE(marks[1].value(QStringLiteral("name")), QStringLiteral("East & 2"));
    QCOMPARE(marks[1].value(QStringLiteral("coordinates")), QStringLiteral("-170,20,0"));
    const auto& line = marks[2];
    QCOMPARE(line.value(QStringLiteral("name")), QStringLiteral("Geodesic line"));
    // GeodSolve -i: 2415318.018257704 m.
    QCOMPARE(line.value(QStringLiteral("description")), QStringLiteral("2415.318 Km."));
    // KML writes colours as alpha, blue, green, red: opaque, with blue 7f and both green and red
    // ff.
    QCOMPARE(line.value(QStringLiteral("color")), QStringLiteral("ff7fffff"));
    QCOMPARE(line.value(QStringLiteral("width")), QStringLiteral("5"));
    QCOMPARE(line.value(QStringLiteral("extrude")), QStringLiteral("1"));
    QCOMPARE(line.value(QStringLiteral("altitudeMode")), QStringLiteral("clampToGround"));
    // 201 positions, longitude first, on the geodesic, within [-180, 180]
    // as KML 2.2 asks (GeodSolve's run on past 180°; before, so did the
    // file's: 190 for -170).
    const QStringList tuples = line.value(QStringLiteral("coordinates")).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                            Qt::SkipEmptyParts);
    const auto reference = referencePositions(QStringLiteral("10 170 20 -170"), 200);
    QCOMPARE(tuples.size(), 201);
    QCOMPARE(tuples.first(), QStringLiteral("170,10,0"));
    QCOMPARE(tuples.last(), QStringLiteral("-170,20,0"));
    for (int i = 0; i < 201; ++i) {
        const QStringList c = tuples[i].split(QLatin1Char(','));
        QVERIFY(std::abs(c[0].toDouble()) <= 180.0);
        // KML puts longitude first, so c[0] is compared with the second part of the reference pair
        // and c[1] with the first. Whole turns are removed here as well, which is why the range
        // has its own check above.
        QVERIFY(std::abs(std::remainder(c[0].toDouble() - reference[i].second, 360.0)) < 1e-9);
        QVERIFY(std::abs(c[1].toDouble() - reference[i].first) < 1e-9);
    }

    // In metres the description names the metre text.
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    t.rec.fileAnswers.enqueue({path, QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::Yes); // replace the first file
    t.dialog->form.pushButtonSaveKML->click();
    QCOMPARE(twopoint::placemarks(qmtest::readFile(path))[2].value(QStringLiteral("description")),
             QStringLiteral("2415318.018 m."));
}

// Covers a cancelled save, a line of zero length and the options that leave out line and pins.
// Both points are the same throughout.
void TestGeodesicDialog::kmlFollowsOptionsAndCancel()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("13.7563"), QStringLiteral("100.5018"), 0);
    t.setPoint(2, QString(), QStringLiteral("13.7563"), QStringLiteral("100.5018"), 0);
    // Cancelled: nothing written, nothing opened.
    t.dialog->form.pushButtonSaveKML->click();
    QCOMPARE(t.rec.calls(Call::SaveFile).size(), 1);
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 0);

    const QString path = t.dir.filePath(QStringLiteral("same.kml"));
    t.rec.fileAnswers.enqueue({path, QString()});
    t.dialog->form.pushButtonSaveKML->click();
    auto marks = twopoint::placemarks(qmtest::readFile(path));
    QCOMPARE(marks.size(), 3);
    // Identical points: a line of 201 equal positions.
    QStringList tuples = marks[2].value(QStringLiteral("coordinates")).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                                Qt::SkipEmptyParts);
    QCOMPARE(tuples.size(), 201);
    // removeDuplicates() returns how many entries it took out: 200 of 201 means that a single
    // distinct position was left.
    QCOMPARE(tuples.removeDuplicates(), 200);

    t.settings().setValue(QStringLiteral("GEDrawLine"), false);
    t.settings().setValue(QStringLiteral("GEDrawPin"), false);
    t.rec.fileAnswers.enqueue({path, QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::Yes); // replace the first file
    t.dialog->form.pushButtonSaveKML->click();
    marks = twopoint::placemarks(qmtest::readFile(path));
    // The two options work differently. Without the line its placemark is gone, while without pins
    // both points keep their placemarks and lose just the image.
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks[0].value(QStringLiteral("href")), QString());
    // value() returns an empty string for a missing key too, so this check tells an empty href
    // element from none at all. The empty element must be in the file.
    QVERIFY(marks[0].contains(QStringLiteral("href")));
    QCOMPARE(marks[1].value(QStringLiteral("href")), QString());
}

// Supplies main() with the application object that widgets need. The moc output is included at the
// end because the test class is defined in this source file and must be complete before it.
QTEST_MAIN(TestGeodesicDialog)
#include "moc_utm2geo_fixture.cpp"
#include "tst_geodesic.moc"
