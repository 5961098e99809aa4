/*
 * Computes the elevation, grid and combined scale factors of a line between two typed grid points,
 * at both ends, at the middle and as averages, and draws the line on a map page or in a KML file.
 * A computation reads the form, gets the whole result from one call and only then writes the
 * fields. The map and KML actions read the coordinates from the form again and convert them to WGS
 * 84, but take the average combined factor from its result field, so their buttons stay disabled
 * until a computation has succeeded. The coordinate system choice is restored when the window is
 * built and written back when it closes.
 */
#include "tools/linescalefactor/linescalefactordialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/formats/kmlwriter.h"
#include "core/geodesy/mapbounds.h"
#include "core/compute/usersettings.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/linepage.h"
#include "mappage/plotter.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"
#include "widgets/inout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The constructor restores the coordinate system choice under this tag and closeEvent saves it
// under the same one; with two different tags a saved choice would not come back.
const QString CRS_TAG = QStringLiteral("LineScaleFactor");
const QString TITLE = QStringLiteral("Line Scale Factor");
// Used only when both ends fall on one position, where the bounds of the line have no extent to
// derive a zoom from.
constexpr int POINT_ZOOM = 16;
constexpr double LINE_WIDTH = 5;
// Label colours of point No. 1, point No. 2 and the mid point (KML aabbggrr:
// light green, aquamarine, light pink).
const QString KML_LABEL_1 = QStringLiteral("ff90ee90");
// Blue comes before red in this order: ffd4ff7f is alpha ff, blue d4, green ff, red 7f, which is
// 7fffd4 when written as RGB. Pasting an RGB value here unchanged would swap its red and blue.
const QString KML_LABEL_2 = QStringLiteral("ffd4ff7f");
const QString KML_LABEL_M = QStringLiteral("ffc1b6ff");

// Looks the text up at run time in the "DialogLSF" context. Qt returns the source text itself when
// no translation is found, so a changed wording falls back to English until its translation is
// updated.
QString trLSF(const char* text)
{
    return QCoreApplication::translate("DialogLSF", text);
}

} // namespace

// Packs the separate arguments into a ToolContext and delegates, so both constructors run the same
// set-up.
LineScaleFactorDialog::LineScaleFactorDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                             const QString& apikey, const QString& title, const QString& respath)
    : LineScaleFactorDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

LineScaleFactorDialog::LineScaleFactorDialog(const ToolContext& context) : GridScaleToolDialog(context)
{
    // One points browser serves both point forms; it is built once here and only shown or
    // refreshed afterwards.
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    setupUi(this, ratio());
    // A choice that cannot be read, or does not fit the lists, takes the
    // default of COORREFSYS.
    keepRestoredCrsChoice(restoreCrsChoices(xmlFile(), CRS_TAG, {crsCombos()}));
    // Connected last because the two point forms exist only after setupUi has built them.
    connectPointForm(0);
    connectPointForm(1);
}

LineScaleFactorDialog::~LineScaleFactorDialog() = default;

// Builds all the widgets, stacks them in the main layout and connects the buttons. The texts come
// last, through retranslateUi, because that method dereferences the labels, boxes and list entries
// made here.
void LineScaleFactorDialog::setupUi(QDialog* DialogLSF, double ratio)
{
    startForm(DialogLSF, u"DialogLSF", true);

    buildCrsBox(DialogLSF);
    // Created without a parent: the main layout takes ownership when this row is added to it
    // further down.
    auto* horizontalLayoutBoxBig = new QHBoxLayout();
    horizontalLayoutBoxBig->setObjectName(QStringLiteral("horizontalLayoutBoxBig"));
    // The order of the suffixes matters: form 0 is treated everywhere else as point No. 1 and form
    // 1 as point No. 2.
    for (const QString& suffix : {QStringLiteral("1"), QStringLiteral("2")}) {
        const GridPointForm& f = pointForm(buildPointForm(DialogLSF, suffix));
        horizontalLayoutBoxBig->addLayout(
            makeBoxRow(f.groupBox, f.verticalLayoutTool, QString(QStringLiteral("horizontalLayoutPointTool") + suffix)));
    }
    buildOutputButtons(DialogLSF);
    QHBoxLayout* horizontalLayoutBox = makeComputeRow();

    // Reused for each result box: makeGroupBox points it at the grid of the box just made, and the
    // addEditRow calls that follow fill that grid. A row moved past the next makeGroupBox would
    // land in the wrong box.
    QGridLayout* grid = nullptr;
    groupBoxScaleFactor1 = makeGroupBox<MyGroupBox>(DialogLSF, u"groupBoxScaleFactor1", u"gridLayoutScaleFactor1", grid);
    lineEditESF1 = addEditRow<QLineEdit>(grid, 0, labelESF1, u"labelESF1", u"lineEditESF1", nullptr);
    lineEditGSF1 = addEditRow<QLineEdit>(grid, 1, labelGSF1, u"labelGSF1", u"lineEditGSF1", nullptr);
    groupBoxScaleFactorM = makeGroupBox<MyGroupBox>(DialogLSF, u"groupBoxScaleFactorM", u"gridLayoutScaleFactorM", grid);
    lineEditESFM = addEditRow<QLineEdit>(grid, 0, labelESFM, u"labelESFM", u"lineEditESFM", nullptr);
    lineEditGSFM = addEditRow<QLineEdit>(grid, 1, labelGSFM, u"labelGSFM", u"lineEditGSFM", nullptr);
    groupBoxScaleFactor2 = makeGroupBox<MyGroupBox>(DialogLSF, u"groupBoxScaleFactor2", u"gridLayoutScaleFactor2", grid);
    lineEditESF2 = addEditRow<QLineEdit>(grid, 0, labelESF2, u"labelESF2", u"lineEditESF2", nullptr);
    lineEditGSF2 = addEditRow<QLineEdit>(grid, 1, labelGSF2, u"labelGSF2", u"lineEditGSF2", nullptr);
    auto* horizontalLayoutScaleFactor = new QHBoxLayout();
    horizontalLayoutScaleFactor->setObjectName(QStringLiteral("horizontalLayoutScaleFactor"));
    // Left to right the boxes follow the line: first end, middle, second end. The computed result
    // is ordered differently, with the middle last.
    for (QWidget* box : {groupBoxScaleFactor1, groupBoxScaleFactorM, groupBoxScaleFactor2})
        horizontalLayoutScaleFactor->addWidget(box);

    groupBoxAverageScaleFactor =
        makeGroupBox<MyGroupBox>(DialogLSF, u"groupBoxAverageScaleFactor", u"gridLayoutAverageScaleFactor", grid);
    lineEditAverageESF = addEditRow<QLineEdit>(grid, 0, labelAverageESF, u"labelAverageESF", u"lineEditAverageESF", nullptr);
    lineEditAverageGSF = addEditRow<QLineEdit>(grid, 1, labelAverageGSF, u"labelAverageGSF", u"lineEditAverageGSF", nullptr);
    lineEditAverageCSF = addEditRow<QLineEdit>(grid, 2, labelAverageCSF, u"labelAverageCSF", u"lineEditAverageCSF", nullptr);
    QHBoxLayout* horizontalLayoutBoxBottom = makeBoxRow(
        groupBoxAverageScaleFactor, makeOutputColumn(u"verticalLayoutTool3"), u"horizontalLayoutBoxBottom");

    // This window has no status bar.
    verticalLayoutBig->addWidget(groupBoxCRS);
    verticalLayoutBig->addLayout(horizontalLayoutBoxBig);
    verticalLayoutBig->addLayout(horizontalLayoutBox);
    verticalLayoutBig->addLayout(horizontalLayoutScaleFactor);
    verticalLayoutBig->addLayout(horizontalLayoutBoxBottom);
    DialogLSF->setLayout(verticalLayoutBig);
    DialogLSF->setWindowIcon(QIcon(ratioImage(u"Line", ratio)));

    connectCrsBox();
    connect(pushButtonCompute, &QPushButton::clicked, this, &LineScaleFactorDialog::computeScaleFactor);
    connect(pushButtonGMap, &QPushButton::clicked, this, &LineScaleFactorDialog::showOnGoogleMap);
    connect(pushButtonSaveKML, &QPushButton::clicked, this, &LineScaleFactorDialog::saveToKML);
    retranslateUi(DialogLSF);
}

// Replaces texts only and leaves the list positions alone, so code that selects an entry by its
// index is unaffected by the language.
void LineScaleFactorDialog::retranslateUi(QDialog* DialogLSF)
{
    DialogLSF->setWindowTitle(trLSF("Line Scale Factor"));
    groupBoxCRS->setTitle(trLSF("Coordinate Reference System"));
    labelGroup->setText(trLSF("Group : "));
    labelSystem->setText(trLSF("System : "));
    labelDatum->setText(trLSF("Datum : "));
    comboBoxGroup->setItemText(0, trLSF("Projected Coordinate System"));
    comboBoxGroup->setItemText(1, trLSF("Low Distortion Projection"));
    for (int i = 0; i < 2; ++i) {
        const GridPointForm& f = pointForm(i);
        f.groupBox->setTitle(i == 0 ? trLSF("Point  No. 1") : trLSF("Point No. 2"));
        f.labelName->setText(trLSF("Point Name : "));
        f.labelY->setText(trLSF("Northing : "));
        f.labelX->setText(trLSF("Easting : "));
        f.labelVertRef->setText(i == 0 ? trLSF("Vertical reference : ") : trLSF("Vertical reference : "));
        // These two entries are translated in the "Dialog" context, not in "DialogLSF". Their
        // positions carry meaning: 0 is ellipsoidal and 1 is orthometric, and firstShow selects by
        // that index.
        f.comboBoxVertRef->setItemText(0, QCoreApplication::translate("Dialog", "Ellipsoidal height (h)"));
        f.comboBoxVertRef->setItemText(1, QCoreApplication::translate("Dialog", "Orthometric height (H)"));
        f.labelHeight->setText(trLSF("Ellipsoidal height (h) : "));
        f.labelGeoidHeight->setText(trLSF("Geoid Height (N) : "));
        f.labelEllHeight->setText(trLSF("Ellipsoidal height (h) : "));
    }
    pushButtonCompute->setText(QString());
    groupBoxScaleFactor1->setTitle(trLSF("Scale factor of point No. 1"));
    groupBoxScaleFactorM->setTitle(trLSF("Scale factor of middle point"));
    groupBoxScaleFactor2->setTitle(trLSF("Scale factor of point No. 2"));
    for (QLabel* label : {labelESF1, labelESFM, labelESF2})
        label->setText(trLSF("Elevation scale factor : "));
    for (QLabel* label : {labelGSF1, labelGSFM, labelGSF2})
        label->setText(trLSF("Grid scale factor : "));
    groupBoxAverageScaleFactor->setTitle(trLSF("Average scale factor"));
    labelAverageESF->setText(trLSF("Average elevation scale factor : "));
    labelAverageGSF->setText(trLSF("Average grid scale factor (by Simpson's rule) : "));
    labelAverageCSF->setText(trLSF("Average combined scale factor : "));
}

// ---------------------------------------------------------------------------
// Show, close, group

void LineScaleFactorDialog::firstShow(QShowEvent*)
{
    // Entry 1 is the orthometric height, so both points start with that reference.
    pointForm(0).comboBoxVertRef->setCurrentIndex(1);
    pointForm(1).comboBoxVertRef->setCurrentIndex(1);
    // Read-only still lets the user select and copy a factor, and does not stop the program from
    // setting the text.
    for (QLineEdit* edit : factorFields())
        edit->setReadOnly(true);
    pushButtonGMap->setEnabled(false);
    pushButtonSaveKML->setEnabled(false);
}

// Saves the coordinate system choice, not the points or results. A failed save is passed on with
// its reason, but the event is accepted either way, so it cannot keep the window open.
void LineScaleFactorDialog::closeEvent(QCloseEvent* event)
{
    QString why;
    const bool saved = saveCrsChoices(xmlFile(), CRS_TAG, {crsCombos()}, &why);
    reportChoiceSaved(saved, why);
    event->accept();
}

// Empties the coordinates and the factors of both ends, since numbers typed for one group of
// systems do not carry over to another. The point names and heights stay.
void LineScaleFactorDialog::groupChanged()
{
    const std::array<std::array<QLineEdit*, 2>, 2> factors{{{lineEditESF1, lineEditGSF1}, {lineEditESF2, lineEditGSF2}}};
    for (int i = 0; i < 2; ++i) {
        const GridPointForm& f = pointForm(i);
        // The casts give the braced list one element type; without them a mix of MyLineEdit and
        // QLineEdit pointers could not be deduced for the loop.
        for (QLineEdit* edit : {static_cast<QLineEdit*>(f.lineEditX), static_cast<QLineEdit*>(f.lineEditY),
                                factors[i][0], factors[i][1]})
            edit->setText(QString());
        f.labelY->setText(QCoreApplication::translate("DialogPSF", "Northing : "));
        f.labelX->setText(QCoreApplication::translate("DialogPSF", "Easting : "));
    }
}

// ---------------------------------------------------------------------------
// Compute

std::array<TypedGridPoint, 2> LineScaleFactorDialog::readLineCoordinates() const
{
    // Puts the focus on the bad field and rethrows, so the first error ends the reading and no
    // partly read line is returned. The callers run inside computeInto or guarded, which is where
    // the exception goes.
    const auto read = [](MyLineEdit* edit, const QString& name) {
        try {
            return readInputDecimal(edit, name);
        } catch (const InputDecimalError&) {
            edit->setFocus();
            throw;
        }
    };
    std::array<TypedGridPoint, 2> points;
    for (int i = 0; i < 2; ++i) {
        const GridPointForm& f = pointForm(i);
        // The name is trimmed but not checked, so an empty one is accepted.
        points[i].name = f.lineEditName->text().trimmed();
        points[i].northing = read(f.lineEditY, QStringLiteral("Northing"));
        points[i].easting = read(f.lineEditX, QStringLiteral("Easting"));
    }
    return points;
}

// Reads the form, computes and then displays, in that order, so input that cannot be read never
// leaves a mix of new and old factors.
void LineScaleFactorDialog::computeScaleFactor()
{
    computeInto(resultFields(), [&] {
        // The coordinates are checked before the heights.
        readLineCoordinates();
        // These calls read the coordinates again together with the height. The separate pass
        // before them fixes the order of the messages: a bad easting of point No. 2 is reported
        // before a bad height of point No. 1.
        const TypedGridPoint p1 = readTypedPoint(0, QStringLiteral("Orthometric Height"));
        const TypedGridPoint p2 = readTypedPoint(1, QStringLiteral("Orthometric Height"));
        const GridScaleSystem& system = readGridScaleSystem();
        // Asked for only after both heights are read, because they decide whether the line needs a
        // geoid at all.
        const GeoidUndulation* geoid = geoidFor(lineNeedsGeoid(p1.height, p2.height));
        const GridLineScale r = computeGridLineScale(system, {p1.easting, p1.northing}, p1.height,
                                                     {p2.easting, p2.northing}, p2.height, geoid);
        // This test also guards the loop below, which dereferences the factors of all three points
        // without checking them.
        if (!r.average)
            return showError(QStringLiteral("The system %1 has no grid scale factor formula; nothing is computed.")
                                 .arg(comboBoxSystem->currentText()));
        // Everything computed: now the fields.
        const std::array<std::array<QLineEdit*, 2>, 3> factors{
            {{lineEditESF1, lineEditGSF1}, {lineEditESF2, lineEditGSF2}, {lineEditESFM, lineEditGSFM}}};
        for (int i = 0; i < 3; ++i) {
            // The order is point No. 1, point No. 2, middle, matching the rows of the array above.
            // Index 2 has no point form, hence the i < 2 test before pointForm is used.
            const GridPointScale& point = r.points[std::size_t(i)];
            if (i < 2 && point.geoidHeight) {
                setTextNow(pointForm(i).lineEditGeoidHeight, heightText(*point.geoidHeight));
                setTextNow(pointForm(i).lineEditEllHeight, heightText(point.ellipsoidalHeight));
            }
            setTextNow(factors[i][0], factorText(point.factors->esf));
            setTextNow(factors[i][1], factorText(point.factors->gsf));
        }
        setTextNow(lineEditAverageESF, factorText(r.average->esf));
        setTextNow(lineEditAverageGSF, factorText(r.average->gsf));
        setTextNow(lineEditAverageCSF, factorText(r.average->csf));
        // The last step, reached only when every factor has been written.
        pushButtonGMap->setEnabled(true);
        pushButtonSaveKML->setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// Points database

void LineScaleFactorDialog::restorePointFromDatabase1()
{
    // show() returns at once, and nothing is filled in here.
    geoprojcoorsdb->show();
}

void LineScaleFactorDialog::pointsBrowserChanged()
{
    geoprojcoorsdb->refreshTableView();
}

// The nine factor fields, which firstShow makes read-only; a new factor field has to be listed
// here to get the same treatment. The geoid and ellipsoidal heights that a computation also writes
// are not among them.
QList<QLineEdit*> LineScaleFactorDialog::factorFields() const
{
    return {lineEditESF1, lineEditGSF1, lineEditESF2, lineEditGSF2, lineEditESFM, lineEditGSFM,
            lineEditAverageESF, lineEditAverageGSF, lineEditAverageCSF};
}

void LineScaleFactorDialog::recordDropped(int)
{
    // Whatever the record holds (a refused geographic point too), the map
    // and KML buttons wait for the next computation.
    pushButtonGMap->setEnabled(false);
    pushButtonSaveKML->setEnabled(false);
}

// The dropped point changes the coordinates a map would draw, while the average combined factor
// still belongs to the earlier line, so both outputs are withdrawn.
void LineScaleFactorDialog::pointDropped(int)
{
    pushButtonGMap->setEnabled(false);
    pushButtonSaveKML->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Map page and KML file

LineScaleFactorDialog::LineOnWgs84 LineScaleFactorDialog::currentLineOnWgs84() const
{
    // The fields as they are now, not the last computation.
    const std::array<TypedGridPoint, 2> p = readLineCoordinates();
    const GridScaleSystem& system = readGridScaleSystem();
    LineOnWgs84 line;
    line.name1 = p[0].name;
    line.name2 = p[1].name;
    // The ends take places 0 and 1 and the middle takes 2; locate expects the easting first.
    line.positions[0] = system.locate(p[0].easting, p[0].northing);
    line.positions[1] = system.locate(p[1].easting, p[1].northing);
    // The middle is halved on the grid and then converted, not averaged from latitudes and
    // longitudes. For ends at (500000, 1000000) and (502000, 1001000), easting first, the point
    // converted is (501000, 1000500).
    line.positions[2] = system.locate((p[0].easting + p[1].easting) / 2.0, (p[0].northing + p[1].northing) / 2.0);
    return line;
}

void LineScaleFactorDialog::showOnGoogleMap()
{
    guarded([&] {
        const UserSettings& s = settings();
        const bool pins = s.boolValue(QStringLiteral("GMDrawPin"));
        const QString pin = QStringLiteral("GMDrawPin");
        const QString colour1 = mapPinColour(s, pin, QStringLiteral("GMPin1Style"));
        // The style numbers follow the line, not the positions array: 1 is the first end, 2 the
        // middle and 3 the second end.
        const QString colourM = mapPinColour(s, pin, QStringLiteral("GMPin2Style"));
        const QString colour2 = mapPinColour(s, pin, QStringLiteral("GMPin3Style"));
        const LineOnWgs84 line = currentLineOnWgs84();
        const QString csf = lineEditAverageCSF->text().trimmed();
        const GridPointPosition& a = line.positions[0];
        const GridPointPosition& b = line.positions[1];
        const GridPointPosition& m = line.positions[2];
        // Exact comparison is enough to catch identical coordinates, which convert to identical
        // values. Ends that differ even slightly take the line page below.
        if (a.lat84 == b.lat84 && a.lon84 == b.lon84) {
            // One point: the point alone at the largest useful zoom.
            pinora::PlotterOptions options;
            options.apikey = apiKey();
            pinora::GoogleMapPlotter plotter(a.lat84, a.lon84, POINT_ZOOM, options);
            plotter.setTitle(TITLE);
            // A single pin stands for both ends and carries the first name only; with pins
            // switched off the page is just centred on the point.
            if (pins) {
                pinora::MarkerOptions marker;
                marker.title = line.name1;
                plotter.marker(a.lat84, a.lon84, colour1, marker);
            }
            return showMapPage(this, ratio(), title(), respath(), plotter.get());
        }
        LinePage page;
        page.centre = {m.lat84, m.lon84};
        // The zoom comes from the bounds of the two ends, while the page is centred on the grid
        // middle.
        page.zoom = pageZoomLevel(mapZoomLevel(lineBounds(a.lat84, a.lon84, b.lat84, b.lon84)));
        page.apikey = apiKey();
        // With line drawing switched off, the colour and the vertices are left unset, and the pins
        // are still decided separately.
        if (s.boolValue(QStringLiteral("GMDrawLine"))) {
            page.lineColour = s.value(QStringLiteral("GMDrawLineColor")).toString();
            page.line = {{a.lat84, a.lon84}, {b.lat84, b.lon84}};
        }
        page.lineWidth = LINE_WIDTH;
        if (pins)
            page.pins = {{a.lat84, a.lon84, colour1, line.name1},
                         {m.lat84, m.lon84, colourM, QStringLiteral("CSF=%1").arg(csf)},
                         {b.lat84, b.lon84, colour2, line.name2}};
        showMapPage(this, ratio(), title(), respath(), linePageHtml(page));
    });
}

// Follows the same path as the map page but with its own "GE" settings, so pins and line can be
// switched differently for the two outputs.
void LineScaleFactorDialog::saveToKML()
{
    guarded([&] {
        const UserSettings& s = settings();
        // The same key is the on/off switch for the pins and an argument of each icon lookup.
        const QString pin = QStringLiteral("GEDrawPin");
        const QString icon1 = kmlIconPath(s, pin, QStringLiteral("GEPin1Style"));
        const QString iconM = kmlIconPath(s, pin, QStringLiteral("GEPin2Style"));
        const QString icon2 = kmlIconPath(s, pin, QStringLiteral("GEPin3Style"));
        // KML wants blue before red, so the RGB setting is converted here; the map page takes its
        // own line colour as stored.
        const QString lineColour = kmlColorFromRgb(s.value(QStringLiteral("GEDrawLineColor")).toString());
        const LineOnWgs84 line = currentLineOnWgs84();
        const QString csf = lineEditAverageCSF->text().trimmed();
        const GridPointPosition& a = line.positions[0];
        const GridPointPosition& b = line.positions[1];
        const GridPointPosition& m = line.positions[2];
        KmlDocument kml;
        if (s.boolValue(pin)) {
            kml.addPoint(kmlEndPoint(line.name1, a.lat84, a.lon84, KML_LABEL_1, icon1));
            kml.addPoint(kmlEndPoint(line.name2, b.lat84, b.lon84, KML_LABEL_2, icon2));
            kml.addPoint(kmlEndPoint(QStringLiteral("Combined Scale Factor=%1").arg(csf), m.lat84, m.lon84, KML_LABEL_M,
                                     iconM));
        }
        // The vertices run first end, middle, second end, so the drawn line passes through the
        // middle pin even where the grid middle lies slightly off the direct connection.
        if (s.boolValue(QStringLiteral("GEDrawLine")))
            kml.addLineString(kmlGroundLine(QStringLiteral("Combined Scale Factor"),
                                            QStringLiteral("Combined Scale Factor = %1").arg(csf),
                                            {{a.lat84, a.lon84}, {m.lat84, m.lon84}, {b.lat84, b.lon84}}, lineColour,
                                            LINE_WIDTH));
        // Reached with whatever the two settings allowed: with both switched off, the document
        // handed over has no point and no line.
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
