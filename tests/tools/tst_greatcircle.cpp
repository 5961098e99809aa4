/*
 * Drives the great circle distance dialog through its widgets and checks what it shows, draws,
 * writes and refuses. A test builds its own Tool, shows it, fills in the two points, clicks a
 * button and then reads the distance field or the calls recorded in t.rec: message boxes, map
 * pages, file choices and opened URLs. Answers to a file choice or a question are queued before
 * the click that asks for them. Points and radius are set after show(), because the first show
 * writes the radius and the angle formats itself. The data slots give rows of input with the texts
 * expected for them.
 */
#include "tools/greatcircle/greatcircledistdialog.h"
#include "twopoint_fixture.h"
#include "windowevents.h"

#include <QStatusBar>
#include <cmath>

using qm::GreatCircleDistDialog;
using twopoint::Call;

namespace {

using Tool = twopoint::Tool<GreatCircleDistDialog>;
// Passed to each Tool and expected back as the window title and as the title of the map page.
const QString TITLE = QStringLiteral("Great Circle Distance");
const QString DQ = QStringLiteral("\"");

// Cuts the coordinates text of a placemark into its "longitude,latitude,altitude" tuples, which
// KML separates by white space. Line breaks and indentation around the tuples add no empty
// entries, so the size of the list is the number of vertices; a placemark without coordinates
// gives an empty list.
QStringList coordinates(const QMap<QString, QString>& placemark)
{
    return placemark.value(QStringLiteral("coordinates")).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                Qt::SkipEmptyParts);
}

// Points 1 and 2 a quarter of the equator apart (0, 0 and 0, 90 in decimal
// degrees), computed: 10007.543 km on the mean Earth.
void computeQuarterOfTheEquator(Tool& t)
{
    // Must come before setPoint: the first show switches both panels to DMS, while these points
    // are in decimal degrees.
    t.show();
    // The last argument is the angle format of the panel: 0 decimal degrees, 1 DMS, 2 DM.
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("90"), 0);
    t.dialog->form.pushButtonCompute->click();
}

} // namespace

// Qt Test runs the private slots in the order declared here. No test depends on an earlier one,
// since each builds a new Tool with its own dialog and recorder.
class TestGreatCircleDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshDialog();
    // A slot ending in _data runs before the test of the same name, which then runs once for each
    // row; the pairing is by name only, so both must be renamed together.
    void distances_data();
    void distances();
    void unitChange();
    void radiusInput_data();
    void radiusInput();
    void radiusTypedWithComma();
    void unreadablePoints();
    void refusedPointTakesTheDistanceAway();
    void showAgainKeepsRadiusAndFormats();
    void noPathForCoincidentOrAntipodalPoints_data();
    void noPathForCoincidentOrAntipodalPoints();
    void mapPage();
    void mapPageFollowsOptions();
    void kmlFile();
    void kmlFollowsOptionsAndCancel();
    void dropsAndStores();
};

void TestGreatCircleDialog::freshDialog()
{
    Tool t(TITLE);
    // Read before show(): the status bar has the DMS hint as soon as the dialog is constructed.
    QCOMPARE(t.dialog->statusBar()->currentMessage(), t.dialog->angformats().at(1));
    t.show();
    QCOMPARE(t.dialog->windowTitle(), TITLE);
    QCOMPARE(t.dialog->lineEditEarthRadius->text(), QStringLiteral("6371"));
    QCOMPARE(t.dialog->labelEarthRadius->text(), QStringLiteral("Earth Radius : "));
    QCOMPARE(t.dialog->form.panel1.comboBoxAngFormat->currentIndex(), 1);
    QCOMPARE(t.dialog->form.panel2.comboBoxAngFormat->currentIndex(), 1);
    QCOMPARE(t.dialog->form.panel1.comboBoxAngFormat->itemText(1), QStringLiteral("DD MM SS.SSSS"));
    // The two panels word the same format differently, so each text is checked on its own.
    QCOMPARE(t.dialog->form.panel2.comboBoxAngFormat->itemText(1), QStringLiteral("DD°MM'SS.SSSS") + DQ);
    QCOMPARE(t.dialog->form.comboBoxKmUnit2->currentText(), QStringLiteral("Km."));
    QCOMPARE(t.dialog->form.labelGeodesicDist->text(), QStringLiteral("Great Circle Distance : "));
    QCOMPARE(t.dialog->form.pushButtonCompute->statusTip(), QStringLiteral("Compute great circle distance."));
    // Widgets are looked up by object name here, so renaming one fails the test, with the missing
    // name as the message.
    for (const char* name : {"groupBoxGCD", "horizontalLayoutGCD", "lineEditGreatCircleDist", "lineEditEarthRadius",
                             "labelKmUnit1", "pushButtonRetorePoint1"})
        QVERIFY2(t.dialog->findChild<QObject*>(QLatin1String(name)), name);
    // Showing the dialog computes nothing; the distance stays empty until a button asks for it.
    QVERIFY(t.distance().isEmpty());
}

void TestGreatCircleDialog::distances_data()
{
    QTest::addColumn<QStringList>("points"); // lat1, lng1, lat2, lng2 in decimal degrees
    QTest::addColumn<QString>("radius");
    // Index in the unit list: 0 for km, 1 for metres. The radius is in km with either.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    // R·π/2, R·π and R·10° with R = 6371 km, evaluated in Python.
    QTest::newRow("quarter") << QStringList{"0", "0", "0", "90"} << "6371" << 0 << "10007.543";
    // The metres come from the unrounded distance: 10007.543398 km gives 10007543.398, whereas the
    // rounded km text times 1000 would end in .000.
    QTest::newRow("quarter in metres") << QStringList{"0", "0", "0", "90"} << "6371" << 1 << "10007543.398";
    QTest::newRow("swapped") << QStringList{"0", "90", "0", "0"} << "6371" << 0 << "10007.543";
    // The angle is exactly π here. The distance is well defined although no single path is (see
    // noPathForCoincidentOrAntipodalPoints).
    QTest::newRow("antipodes") << QStringList{"0", "0", "0", "180"} << "6371" << 0 << "20015.087";
    // The antipode of (30, 0) has the latitude negated and the longitude turned by 180°, so the
    // distance is again R·π.
    QTest::newRow("antipodes 30") << QStringList{"30", "0", "-30", "180"} << "6371" << 0 << "20015.087";
    QTest::newRow("ten degrees") << QStringList{"0", "0", "0", "10"} << "6371" << 0 << "1111.949";
    // With a radius of 1 the distance is the central angle in radians, π/2 = 1.571, which checks
    // the angle apart from the mean Earth's radius.
    QTest::newRow("radius 1: the angle") << QStringList{"0", "0", "0", "90"} << "1" << 0 << "1.571";
    // Must be zero and not nan: a cosine that rounding lifts just above 1 has no arc cosine.
    QTest::newRow("same point") << QStringList{"13.7563", "100.5018", "13.7563", "100.5018"} << "6371" << 0 << "0.000";
}

void TestGreatCircleDialog::distances()
{
    QFETCH(QStringList, points);
    QFETCH(QString, radius);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    Tool t(TITLE);
    t.show();
    // The unit changes while both points are still empty, and a unit change can compute and
    // complain; the clear() that follows drops whatever it recorded, so the box count at the end
    // is that of Compute alone.
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(unit);
    t.rec.clear();
    // Set after show(), which would otherwise overwrite it with 6371.
    t.dialog->lineEditEarthRadius->setText(radius);
    t.setPoint(1, QString(), points[0], points[1], 0);
    t.setPoint(2, QString(), points[2], points[3], 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.distance(), expected);
    QCOMPARE(t.boxes().size(), 0);
}

// A change of the unit list computes again from the fields, without a click on Compute.
// currentUnit() follows only when that computation succeeds.
void TestGreatCircleDialog::unitChange()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0°0'0\"N"), QStringLiteral("0°0'0\"E"), 1);
    t.setPoint(2, QString(), QStringLiteral("0°0'0\"N"), QStringLiteral("90°0'0\"E"), 1);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.distance(), QStringLiteral("10007.543"));
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    QCOMPARE(t.distance(), QStringLiteral("10007543.398"));
    QCOMPARE(t.dialog->currentUnit(), 1);
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(0);
    QCOMPARE(t.distance(), QStringLiteral("10007.543"));
    // The number of decimals is taken from the settings at the computation, not when the dialog is
    // built: 10007.543 with no decimals rounds to 10008.
    t.settings().setValue(QStringLiteral("DistanceDecimal"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.distance(), QStringLiteral("10008"));

    // A failed change keeps the unit, and the distance of the old points
    // goes; changing back then does nothing.
    t.panel(1).lineEditLat->clear();
    // The list now shows metres, but the computation behind the change fails on the empty
    // latitude, so currentUnit() stays at 0.
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude cannot be empty or not a number."));
    QCOMPARE(t.distance(), QString());
    QCOMPARE(t.dialog->currentUnit(), 0);
    // Index 0 is what currentUnit() still holds, so nothing is computed and no second box comes
    // up, although the latitude is still empty.
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(0);
    QCOMPARE(t.boxes().size(), 1);
}

void TestGreatCircleDialog::radiusInput_data()
{
    QTest::addColumn<QString>("radius");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("message");  // empty: computed
    QTest::addColumn<QString>("distance"); // (0, 0) to (0, 90) when computed
    // Builds the range message around the radius as it is expected to be quoted, which is the
    // typed text and not a reformatted number.
    const auto range = [](const QString& text) {
        return QStringLiteral("Earth Radius must be a number from 0.001 to 100000 km, not %1.").arg(text);
    };
    QTest::newRow("empty") << "" << 0 << "Input Earth Radius cannot be empty; type the radius in km (6371 for the mean Earth)."
                           << "";
    QTest::newRow("not a number") << "abc" << 0 << range("abc") << "";
    QTest::newRow("negative") << "-6371" << 0 << range("-6371") << "";
    QTest::newRow("infinite") << "inf" << 0 << range("inf") << "";
    // Needs care of its own: nan compares false with both bounds, so a test for "below the least
    // or above the greatest" does not catch it.
    QTest::newRow("nan") << "nan" << 0 << range("nan") << "";
    // Named as a decimal comma (typed, the comma was dropped: 6371,0 gave
    // 1549.342 km for 154.934).
    QTest::newRow("decimal comma") << "6371,0" << 0
                                   << "Input Earth Radius 6371,0: use a point as the decimal separator." << "";
    // The bounds, at and beyond each: a radius of 0, 1e-300 or 1e-320 gave
    // 0.000 without a word, one of 1e300 a distance of 303 digits.
    //   echo 0 0 0 90 | GeodSolve -e <radius in m> 0 -i -p 3
    //     1 m: 1.571; 100000000 m: 157079632.679
    QTest::newRow("zero") << "0" << 0 << range("0") << "";
    // Below the smallest normal double, but not zero, so a check against zero alone would let it
    // through.
    QTest::newRow("1e-320") << "1e-320" << 0 << range("1e-320") << "";
    QTest::newRow("1e-300") << "1e-300" << 0 << range("1e-300") << "";
    // 0.000999 km is 0.999 m, just under the least radius of 0.001 km.
    QTest::newRow("just below 1 m") << "0.000999" << 0 << range("0.000999") << "";
    // The least radius taken. Shown in metres, 1 m · π/2 is 1.571; in km, three decimals would
    // leave only 0.002.
    QTest::newRow("1 m") << "0.001" << 1 << "" << "1.571";
    // The greatest radius taken: 100000 · π/2 = 157079.633 km.
    QTest::newRow("100000 km") << "100000" << 0 << "" << "157079.633";
    QTest::newRow("just beyond 100000 km") << "100000.001" << 0 << range("100000.001") << "";
    QTest::newRow("1e300") << "1e300" << 0 << range("1e300") << "";
    // Finite as typed, but 1e308 km overflows a double once multiplied by 1000 for metres. The
    // message quotes the range in km whatever the chosen unit.
    QTest::newRow("1e308 in metres") << "1e308" << 1 << range("1e308") << "";
    // A pasted page of digits is named by its first 40 (the box held all
    // 10,000 before).
    QTest::newRow("10000 digits") << QString(10000, QLatin1Char('9')) << 0
                                  << range(QString(40, QLatin1Char('9')) + QStringLiteral("\u2026")) << "";
}

// A refused radius is said and the distance of the last run goes, so no
// old distance stands beside new input.
void TestGreatCircleDialog::radiusInput()
{
    QFETCH(QString, radius);
    QFETCH(int, unit);
    QFETCH(QString, message);
    QFETCH(QString, distance);
    Tool t(TITLE);
    // Puts a distance on screen first, so that the refused rows can show it being taken away.
    computeQuarterOfTheEquator(t);
    QCOMPARE(t.distance(), QStringLiteral("10007.543"));
    // Both points read and the radius is still 6371, so this change of unit raises no box and the
    // counts below belong to the click on Compute.
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(unit);
    t.dialog->lineEditEarthRadius->setText(radius);
    t.dialog->form.pushButtonCompute->click();
    if (message.isEmpty()) {
        QCOMPARE(t.boxes().size(), 0);
        QCOMPARE(t.distance(), distance);
        return;
    }
    QCOMPARE(t.distance(), QString());
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes()[0].message.text, message);
    // The focus goes to the field at fault, ready for the correction.
    QCOMPARE(t.dialog->focusWidget(), t.dialog->lineEditEarthRadius);
}

// Typed key by key, a decimal comma stays in the radius field and is named;
// the distance is not computed for a radius ten times too large.
void TestGreatCircleDialog::radiusTypedWithComma()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("1"), 0);
    // Removes the 6371 written by the first show; the keys would otherwise be added to it.
    t.dialog->lineEditEarthRadius->clear();
    // Real key events are needed here, since setText() bypasses the validator and the key handling
    // where a character could get lost. Read without its comma the radius would be 63710, and the
    // 1° between the points would give 1111.949 km for 111.195.
    QTest::keyClicks(t.dialog->lineEditEarthRadius, QStringLiteral("6371,0"));
    QCOMPARE(t.dialog->lineEditEarthRadius->text(), QStringLiteral("6371,0"));
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Earth Radius 6371,0: use a point as the decimal separator."));
    QCOMPARE(t.distance(), QString());
}

void TestGreatCircleDialog::unreadablePoints()
{
    Tool t(TITLE);
    t.show();
    // Both DMS points empty: only the latitude message, focus on point 1.
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Input Latitude cannot be empty or not a number."));
    QCOMPARE(t.boxes()[0].message.icon, qm::MessageIcon::Information);
    QCOMPARE(t.dialog->focusWidget(), t.panel(1).lineEditLat);
    // DM with an empty longitude in panel 2.
    t.setPoint(1, QString(), QStringLiteral("1 0.0N"), QStringLiteral("2 0.0E"), 2);
    // Point 1 now reads, so the check gets as far as panel 2. The boxes pile up over the whole
    // test, which is why the new one is at index 1.
    t.setPoint(2, QString(), QStringLiteral("3 0.0N"), QString(), 2);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 2);
    QCOMPARE(t.boxes()[1].message.text, QStringLiteral("Input Longitude cannot be empty or not a number."));
    QCOMPARE(t.dialog->focusWidget(), t.panel(2).lineEditLong);
    // Decimal degrees that do not read are named with the format (they
    // ended the computation without a word); nothing shown.
    t.setPoint(1, QString(), QStringLiteral("-"), QStringLiteral("2"), 0);
    // Panel 2 still lacks its longitude, yet the box names the latitude of point 1: point 1 is
    // read first and the first field that fails ends the reading.
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 3);
    QCOMPARE(t.boxes()[2].message.text, QStringLiteral("Input Latitude - is not a Degree angle."));
    QCOMPARE(t.dialog->focusWidget(), t.panel(1).lineEditLat);
    QVERIFY(t.distance().isEmpty());
}

// A Compute refused for a point that does not read takes the last distance
// away: it belonged to the points before.
void TestGreatCircleDialog::refusedPointTakesTheDistanceAway()
{
    Tool t(TITLE);
    computeQuarterOfTheEquator(t);
    QCOMPARE(t.distance(), QStringLiteral("10007.543"));
    // 91 is a number, but no latitude, so the refusal comes from the range of ±90° and not from
    // the format.
    t.setPoint(2, QString(), QStringLiteral("91"), QStringLiteral("90"), 0);
    t.dialog->form.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.distance(), QString());
}

// The first show writes the radius of the mean Earth and puts both panels in
// DMS; a later show (the window restored after being minimised, or hidden
// and shown) changes nothing. Before, it wrote the radius again over the
// user's and switched the panels back to DMS.
void TestGreatCircleDialog::showAgainKeepsRadiusAndFormats()
{
    Tool t(TITLE);
    t.show();
    QCOMPARE(t.dialog->lineEditEarthRadius->text(), QStringLiteral("6371"));
    QCOMPARE(t.dialog->currentFormat1(), 1);
    t.dialog->lineEditEarthRadius->setText(QStringLiteral("1"));
    // Switches panel 1 to decimal degrees, so a later return to DMS would show in
    // currentFormat1().
    t.setPoint(1, QString(), QStringLiteral("-18.5"), QStringLiteral("150.25"), 0);
    for (const auto how : {qmtest::ShowAgain::MinimiseAndRestore, qmtest::ShowAgain::HideAndShow}) {
        QCOMPARE(qmtest::showAgain(t.dialog.get(), how), 1);
        QCOMPARE(t.dialog->lineEditEarthRadius->text(), QStringLiteral("1"));
        QCOMPARE(t.dialog->currentFormat1(), 0);
        // texts() gives name, latitude and longitude; mid(1) leaves out the name.
        QCOMPARE(t.texts(1).mid(1), (QStringList{"-18.5", "150.25"}));
    }
}

void TestGreatCircleDialog::noPathForCoincidentOrAntipodalPoints_data()
{
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("distance");
    QTest::newRow("coincident") << QStringList{"13.7563", "100.5018", "13.7563", "100.5018"} << "0.000";
    QTest::newRow("antipodal") << QStringList{"0", "0", "0", "180"} << "20015.087";
}

// Coincident points give a great circle no direction, and through antipodal points pass infinitely
// many, so there is nothing definite to draw. Both buttons still compute the distance, but stop
// before a page is shown or a file name is asked for, and say so in the status bar instead of a
// box.
void TestGreatCircleDialog::noPathForCoincidentOrAntipodalPoints()
{
    QFETCH(QStringList, points);
    QFETCH(QString, distance);
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), points[0], points[1], 0);
    t.setPoint(2, QString(), points[2], points[3], 0);
    t.dialog->form.pushButtonGMap->click();
    t.dialog->form.pushButtonSaveKML->click();
    QCOMPARE(t.distance(), distance);
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 0);
    QCOMPARE(t.rec.calls(Call::SaveFile).size(), 0);
    QCOMPARE(t.boxes().size(), 0);
    QVERIFY(t.dialog->statusBar()->currentMessage().startsWith(QStringLiteral("No great circle path")));
}

void TestGreatCircleDialog::mapPage()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("10"), 0);
    t.dialog->form.pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    QCOMPARE(maps[0].parent.data(), t.dialog.get());
    QCOMPARE(maps[0].map.title, TITLE);
    const QString& html = maps[0].map.html;
    // The box widened to 10° of latitude: zoom 6, page zoom 5, centred on
    // waypoint 100.
    QCOMPARE(twopoint::pageZoom(html), 5);
    // The path has waypoints 0 to 200, so number 100 is the middle one: 100 · 0.05° = 5° east.
    QCOMPARE(twopoint::pageCentre(html), (QPair<double, double>{0.0, 5.0}));
    const auto vertices = twopoint::polylineVertices(html);
    // 200 equal steps need 201 vertices, both end points included.
    QCOMPARE(vertices.size(), 201);
    QCOMPARE(vertices.first(), (QPair<double, double>{0.0, 0.0}));
    // One step is 10° / 200 = 0.05° of longitude along the equator.
    QCOMPARE(vertices[1], (QPair<double, double>{0.0, 0.05}));
    QCOMPARE(vertices.last(), (QPair<double, double>{0.0, 10.0}));
    QCOMPARE(html.count(QStringLiteral("new google.maps.Marker(")), 2);
    // The map button fills in the distance as well; Compute was not clicked.
    QCOMPARE(t.distance(), QStringLiteral("1111.949"));

    // On one meridian, and across a pole, the page still opens.
    t.setPoint(2, QStringLiteral("B"), QStringLiteral("10"), QStringLiteral("0"), 0);
    t.dialog->form.pushButtonGMap->click();
    // From the pole the path spans 80° of latitude, so its page zoom drops to 1, while the 10°
    // along a meridian keep 5.
    t.setPoint(1, QStringLiteral("A"), QStringLiteral("90"), QStringLiteral("0"), 0);
    t.setPoint(2, QStringLiteral("B"), QStringLiteral("10"), QStringLiteral("10"), 0);
    t.dialog->form.pushButtonGMap->click();
    const auto more = t.rec.calls(Call::ShowMap);
    QCOMPARE(more.size(), 3);
    QCOMPARE(twopoint::pageZoom(more[1].map.html), 5);
    QCOMPARE(twopoint::pageZoom(more[2].map.html), 1);
    QCOMPARE(t.boxes().size(), 0);
}

// The drawing options are read at each click, so one dialog gives different pages as the settings
// change between clicks. Pins and line are switched independently of each other.
void TestGreatCircleDialog::mapPageFollowsOptions()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("10"), 0);
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    t.dialog->form.pushButtonGMap->click();
    t.settings().setValue(QStringLiteral("GMDrawPin"), true);
    // Pins are on again and the line is off: the second page has two markers and no polyline.
    t.settings().setValue(QStringLiteral("GMDrawLine"), false);
    t.dialog->form.pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 2);
    QCOMPARE(maps[0].map.html.count(QStringLiteral("new google.maps.Marker(")), 0);
    QCOMPARE(twopoint::polylineVertices(maps[0].map.html).size(), 201);
    QCOMPARE(maps[1].map.html.count(QStringLiteral("new google.maps.Marker(")), 2);
    QCOMPARE(twopoint::polylineVertices(maps[1].map.html).size(), 0);

    // A pin choice without a marker image is said, not swallowed.
    t.settings().setValue(QStringLiteral("GMPin3Style"), 11);
    t.dialog->form.pushButtonGMap->click();
    // Still the two pages from before: the bad pin choice stops the button before it opens a
    // third.
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 2);
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.title, QStringLiteral("Error"));
    QVERIFY(t.boxes()[0].message.text.contains(QStringLiteral("11")));
}

void TestGreatCircleDialog::kmlFile()
{
    Tool t(TITLE);
    t.show();
    // The points lie on either side of the 180° meridian, so the path must take the 20° across it
    // and not the 340° the other way round.
    t.setPoint(1, QStringLiteral("West"), QStringLiteral("10"), QStringLiteral("170"), 0);
    t.setPoint(2, QStringLiteral("East"), QStringLiteral("10"), QStringLiteral("-170"), 0);
    const QString path = t.dir.filePath(QStringLiteral("gc.kml"));
    // Stands in for the user's choice in the file dialog, and must be queued before the click.
    t.rec.fileAnswers.enqueue({path, QString()});
    t.dialog->form.pushButtonSaveKML->click();
    const auto files = t.rec.calls(Call::SaveFile);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].file.caption, QStringLiteral("Save to KML"));
    // A saved file is also opened, once.
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 1);
    const auto marks = twopoint::placemarks(qmtest::readFile(path));
    // Point 1, point 2 and the line, in that order; the indexes below depend on it.
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks[0].value(QStringLiteral("name")), QStringLiteral("West"));
    // KML writes a colour as alpha, blue, green, red: ff 00 80 00 is opaque green. In the same way
    // ffd4ff7f below stands for #7FFFD4.
    QCOMPARE(marks[0].value(QStringLiteral("color")), QStringLiteral("ff008000"));
    QCOMPARE(marks[0].value(QStringLiteral("scale")), QStringLiteral("1"));
    QCOMPARE(marks[0].value(QStringLiteral("href")), t.dir.filePath(QStringLiteral("markers/FF0000.png")));
    // KML puts the longitude first, so latitude 10 and longitude 170 become "170,10,0".
    QCOMPARE(marks[0].value(QStringLiteral("coordinates")), QStringLiteral("170,10,0"));
    QCOMPARE(marks[1].value(QStringLiteral("color")), QStringLiteral("ffd4ff7f"));
    QCOMPARE(marks[1].value(QStringLiteral("coordinates")), QStringLiteral("-170,10,0"));
    const auto& line = marks[2];
    QCOMPARE(line.value(QStringLiteral("name")), QStringLiteral("Great circle line"));
    QCOMPARE(line.value(QStringLiteral("description")), t.distance() + QStringLiteral(" Km."));
    QCOMPARE(line.value(QStringLiteral("color")), QStringLiteral("ff7fffff"));
    QCOMPARE(line.value(QStringLiteral("width")), QStringLiteral("5"));
    QCOMPARE(line.value(QStringLiteral("extrude")), QStringLiteral("1"));
    QCOMPARE(line.value(QStringLiteral("altitudeMode")), QStringLiteral("clampToGround"));
    const QStringList tuples = coordinates(line);
    QCOMPARE(tuples.size(), 201);
    QCOMPARE(tuples.first(), QStringLiteral("170,10,0"));
    QCOMPARE(tuples.last(), QStringLiteral("-170,10,0"));
    // Waypoint 100 lies on the 180° meridian north of both points.
    const QStringList centre = tuples[100].split(QLatin1Char(','));
    // The middle may be written as 180 or -180, which are the same meridian, hence the inner
    // abs().
    QVERIFY(std::abs(std::abs(centre[0].toDouble()) - 180) < 1e-9);
    // Halfway between two points at latitude 10° and 20° apart, the latitude is atan(tan 10° / cos
    // 10°) = 10.1511°, north of the parallel that joins them.
    QVERIFY(std::abs(centre[1].toDouble() - 10.1511) < 5e-5);

    // The description of the line must follow the unit: the second save has the metres and "m."
    // where the first had "Km.".
    t.dialog->form.comboBoxKmUnit2->setCurrentIndex(1);
    t.rec.fileAnswers.enqueue({path, QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::Yes); // replace the first file
    t.dialog->form.pushButtonSaveKML->click();
    QCOMPARE(twopoint::placemarks(qmtest::readFile(path))[2].value(QStringLiteral("description")),
             t.distance() + QStringLiteral(" m."));
}

void TestGreatCircleDialog::kmlFollowsOptionsAndCancel()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QString(), QStringLiteral("0"), QStringLiteral("0"), 0);
    t.setPoint(2, QString(), QStringLiteral("0"), QStringLiteral("10"), 0);
    // Leaves the field empty, so that a distance found there afterwards can only come from the KML
    // button.
    t.dialog->form.lineEditDistance->clear();
    // No file answer is queued, which stands for a cancelled file dialog.
    t.dialog->form.pushButtonSaveKML->click();
    // Cancelled: nothing written or opened, yet the distance is shown.
    QCOMPARE(t.rec.calls(Call::SaveFile).size(), 1);
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 0);
    QCOMPARE(t.distance(), QStringLiteral("1111.949"));

    const QString path = t.dir.filePath(QStringLiteral("gc.kml"));
    t.settings().setValue(QStringLiteral("GEDrawLine"), false);
    t.settings().setValue(QStringLiteral("GEDrawPin"), false);
    // The cancelled save left no file at this path, so no question about replacing it has to be
    // answered here; the next save needs one.
    t.rec.fileAnswers.enqueue({path, QString()});
    t.dialog->form.pushButtonSaveKML->click();
    const auto marks = twopoint::placemarks(qmtest::readFile(path));
    // Without the line the two points remain. Switching the pins off does not remove their
    // placemarks, it only empties their icon.
    QCOMPARE(marks.size(), 2);
    // value() also returns an empty text for a missing key, so contains() is needed to show that
    // the href element is there and empty.
    QVERIFY(marks[0].contains(QStringLiteral("href")));
    QCOMPARE(marks[0].value(QStringLiteral("href")), QString());
    QCOMPARE(marks[1].value(QStringLiteral("href")), QString());

    // The line colour's digits keep the letter case of the option (before,
    // they were written in lower case).
    t.settings().setValue(QStringLiteral("GEDrawLine"), true);
    t.settings().setValue(QStringLiteral("GEDrawLineColor"), QStringLiteral("#AbCdEf"));
    t.rec.fileAnswers.enqueue({path, QString()});
    t.rec.messageAnswers.enqueue(QMessageBox::Yes); // replace the file above
    t.dialog->form.pushButtonSaveKML->click();
    const auto coloured = twopoint::placemarks(qmtest::readFile(path));
    QCOMPARE(coloured.size(), 3);
    // The pairs of digits are turned round from red, green, blue to KML's blue, green, red:
    // #AbCdEf becomes Ef Cd Ab behind the ff for opaque.
    QCOMPARE(coloured[2].value(QStringLiteral("color")), QStringLiteral("ffEfCdAb"));
}

void TestGreatCircleDialog::dropsAndStores()
{
    Tool t(TITLE);
    t.show();
    t.setPoint(1, QStringLiteral("keep"), QStringLiteral("1"), QStringLiteral("2"), 0);
    // A DM record on panel 2's latitude: the combo follows, then the texts.
    emit t.panel(2).lineEditLat->receivedCoordinates(
        twopoint::pointRecord(QStringLiteral("P"), QStringLiteral("12°30.5'N"), QStringLiteral("100°15.25'E"), 0, 4326, 2));
    QCOMPARE(t.texts(2), (QStringList{"P", "12°30.5'N", "100°15.25'E"}));
    QCOMPARE(t.dialog->currentFormat2(), 2);
    // Refused before anything is applied: a format outside 0..2 without a
    // word, a value that is not finite with the box naming the point
    // (before, without a word too).
    for (const QString& record :
         {twopoint::pointRecord(QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("2"), 0, 4326, 3),
          twopoint::pointRecord(QStringLiteral("N"), QStringLiteral("inf"), QStringLiteral("2"), 0, 4326, 0)})
        emit t.panel(1).groupBox->onReceivedGeoCoors(record);
    // Neither the name nor the coordinates of a refused record reach the panel, so no half of one
    // is left beside the old point.
    QCOMPARE(t.texts(1), (QStringList{"keep", "1", "2"}));
    QCOMPARE(t.dialog->currentFormat1(), 0);
    // Two records were refused but only one box is expected: format 3 is dropped silently, and
    // only the latitude "inf" is reported.
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text,
             QStringLiteral("The point \"N\" cannot be restored: Input Latitude inf is not a Degree angle."));
    t.rec.clear();

    // The answer to the question that storing a point asks first.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.panel(1).pushButtonStorePoint->click();
    // The row with the highest PointID is the one just stored.
    const auto rows = utmtest::query(t.pointsFile(), QStringLiteral(
        "SELECT PointName, Y, X, PointGroup, CRS, AngleFormat FROM geoprojcoors ORDER BY PointID DESC LIMIT 1"));
    QCOMPARE(rows.size(), 1);
    // The coordinates come back as the texts typed, with the angle format in a column of its own,
    // so the format has to be stored with them for the texts to be read again.
    QCOMPARE(rows[0], (QVariantList{"keep", "1", "2", 0, 4326, 0}));
}

// The tests need widgets, for which QTEST_MAIN sets up a QApplication. The .moc include has to
// stay below the class, because the Q_OBJECT class is declared in this source file and its
// generated code needs the full declaration.
QTEST_MAIN(TestGreatCircleDialog)
#include "moc_utm2geo_fixture.cpp"
#include "tst_greatcircle.moc"
