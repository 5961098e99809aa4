/*
 * Converts one point between WGS 84 geographic coordinates and a UTM grid zone, in a form with a
 * grid box on the left and a geographic box on the right. An arrow button reads one box, converts
 * through PROJ objects and writes the other box, and m_direction remembers which way the last
 * conversion went, so that the map page knows which side to plot. m_currentFormat names the angle
 * format the latitude and longitude texts are written in and has to change together with them.
 * Points also arrive as dropped records and leave through the points database, the map page or a
 * KML file.
 */
#include "tools/utm2geo/utm2geodialog.h"

#include "core/geodesy/angleformat.h"
#include "core/geodesy/angles.h"
#include "core/crs/catalogue.h"
#include "core/base/diagnostics.h"
#include "core/crs/epsgcodes.h"
#include "core/stores/geoprojrecord.h"
#include "core/stores/pointsstore.h"
#include "core/base/constants.h"
#include "core/formats/kmlwriter.h"
#include "core/geodesy/mapbounds.h"
#include "core/base/numbers.h"
#include "core/crs/projtransform.h"
#include "core/compute/usersettings.h"
#include "core/base/validators.h"
#include "config/settings.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/plotter.h"
#include "widgets/extended.h"
#include "widgets/geopointpanel.h"
#include "widgets/formbuilders.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// A plain double quote kept apart so that the seconds sign can be joined to the example texts
// below.
const QString DQ = QStringLiteral("\"");

// The form's texts pass through the translation context "Dialog".
QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

// Position in the zone combo, not a zone number: the northern zones come first, starting at index
// 0 with zone 1, so zone 47 north stands at 47 - 1 = 46. It has to follow any change of order in
// setItemUTMZoneNo.
constexpr int ZONE_INDEX_47N = 46;
constexpr int MAP_ZOOM = 16;
// KML writes colours as alpha, blue, green, red: ff 00 ff ff is opaque, no blue, full green and
// full red, which gives yellow.
const QString KML_LABEL_COLOUR = QStringLiteral("ff00ffff");

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

UTM2GeoDialog::UTM2GeoDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                             const QString& apikey, const QString& title, const QString& respath)
    : UTM2GeoDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

// The order matters here: the example texts, the file names and m_currentFormat are set before
// setupUi, which already reads the examples, and the drop connections come after it because they
// need the finished widgets.
UTM2GeoDialog::UTM2GeoDialog(const ToolContext& context) : ToolDialog(context)
{
    // The tool's own points browser, hidden until a restore button shows it.
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    // One example for each angle format, at the index of that format: decimal degrees, then
    // degrees-minutes-seconds, then degrees and decimal minutes. The same numbers index the format
    // combo, so the two lists must keep the same order.
    m_angformats = {
        QStringLiteral("Example => Latitude : -18.543235, Longitude : 150.0232255"),
        QStringLiteral("Example => Latitude : 18d0'25.4236") + DQ + QStringLiteral("S, Longitude : 37°12'45.5022")
            + DQ + QStringLiteral("W"),
        QStringLiteral("Example => Latitude : 18°30.5941'S, Longitude : 37°12.75837'W"),
    };
    // On every system the main window hands over the data directory that
    // holds the databases (on Windows the per-user folder).
    m_dbFile = pointsDatabaseFile();
    m_dbCoorSysFile = catalogueFile();
    // Has to agree with the filters and message indexes that setupUi gives the two angle fields,
    // which are those of degrees-minutes-seconds.
    m_currentFormat = AngleDMS;

    setupUi(this, ratio());

    // The fields hand a received record to the slot of the box around them instead of to the
    // dialog. The dialog listens to the boxes' dropped signals, connected at the end, so a drop on
    // a field and a drop on the box end in the same handler.
    connect(lineEditName1, &MyLineEdit::receivedCoordinates, groupBoxUTM, &MyGroupBox::onReceivedGridCoors);
    connect(lineEditN, &MyLineEdit::receivedCoordinates, groupBoxUTM, &MyGroupBox::onReceivedGridCoors);
    connect(lineEditE, &MyLineEdit::receivedCoordinates, groupBoxUTM, &MyGroupBox::onReceivedGridCoors);
    connect(lineEditName2, &MyLineEdit::receivedCoordinates, groupBoxGeo, &MyGroupBox::onReceivedGeoCoors);
    connect(lineEditLat, &MyLineEdit::receivedCoordinates, groupBoxGeo, &MyGroupBox::onReceivedGeoCoors);
    connect(lineEditLong, &MyLineEdit::receivedCoordinates, groupBoxGeo, &MyGroupBox::onReceivedGeoCoors);
    connect(groupBoxGeo, &MyGroupBox::droppedGeoCoors, this, &UTM2GeoDialog::updateGeoCoors);
    connect(groupBoxUTM, &MyGroupBox::droppedGridCoors, this, &UTM2GeoDialog::updateGridCoors);
}

UTM2GeoDialog::~UTM2GeoDialog() = default;

// Builds the widgets, then the connections, then the texts. The three steps depend on this order:
// the connections need the widgets, and retranslateUi writes into the items and labels made here.
void UTM2GeoDialog::setupUi(QDialog* Dialog, double ratio)
{
    prepareToolWindow(Dialog, u"Dialog");

    QStatusBar* statusbar = statusBar();
    statusbar->setObjectName(QStringLiteral("statusbar"));

    verticalLayoutBiggest = new QVBoxLayout();
    verticalLayoutBiggest->setObjectName(QStringLiteral("verticalLayoutBiggest"));
    horizontalLayoutUTMGeo = new QHBoxLayout();
    horizontalLayoutUTMGeo->setObjectName(QStringLiteral("horizontalLayoutUTMGeo"));

    // The grid box. Its object name carries "UTM": dropped records leave it
    // as grid points. Northing and easting read in the C locale, like every
    // number field.
    const QString storeTip = QStringLiteral("Store point to database.");
    const QString restoreTip = QStringLiteral("Restore point from database.");
    // One validator serves both the northing and the easting field; the name fields get none.
    auto* gridValidator = makeNumberValidator(Dialog);
    groupBoxUTM = makeGroupBox<MyGroupBox>(Dialog, u"groupBoxUTM", u"gridLayoutUTM", gridLayoutUTM);
    lineEditName1 = addEditRow(gridLayoutUTM, 0, labelName1, u"labelName1", u"lineEditName1", nullptr);
    pushButtonStorePoint1 =
        makeIconButton(groupBoxUTM, u"pushButtonStorePoint1", QStringLiteral(":store-64.png"), ratio, storeTip);
    gridLayoutUTM->addWidget(pushButtonStorePoint1, 0, 2);
    pushButtonRestorePoint1 =
        makeIconButton(groupBoxUTM, u"pushButtonRestorePoint1", QStringLiteral(":restore-64.png"), ratio, restoreTip);
    gridLayoutUTM->addWidget(pushButtonRestorePoint1, 0, 3);
    lineEditN = addEditRow(gridLayoutUTM, 1, labelN, u"labelN", u"lineEditN", gridValidator);
    lineEditE = addEditRow(gridLayoutUTM, 2, labelE, u"labelE", u"lineEditE", gridValidator);
    comboBoxZoneNo = addFieldRow<QComboBox>(gridLayoutUTM, 3, labelZoneNo, u"labelZoneNo", u"comboBoxZoneNo");
    // The items must exist before the index is set, since setting an index on an empty combo
    // selects nothing.
    setItemUTMZoneNo(comboBoxZoneNo);
    comboBoxZoneNo->setCurrentIndex(ZONE_INDEX_47N);
    horizontalLayoutUTMGeo->addWidget(groupBoxUTM);

    // The two arrows between the boxes.
    gridLayoutAction = new QGridLayout();
    gridLayoutAction->setObjectName(QStringLiteral("gridLayoutAction"));
    // This expanding spacer and its twin in row 3 share the spare height, which keeps the two
    // arrows in the middle beside the boxes.
    gridLayoutAction->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    pushButtonGeo2UTM = makeArrowButton(Dialog, u"pushButtonGeo2UTM", u"circled left", ratio,
                                        QStringLiteral("Convert coordinates from geographic to grid."));
    pushButtonUTM2Geo = makeArrowButton(Dialog, u"pushButtonUTM2Geo", u"circled right", ratio,
                                        QStringLiteral("Convert coordinates from grid to geographic."));
    gridLayoutAction->addWidget(pushButtonUTM2Geo, 1, 1);
    gridLayoutAction->addWidget(pushButtonGeo2UTM, 2, 1);
    gridLayoutAction->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    horizontalLayoutUTMGeo->addLayout(gridLayoutAction);

    // The geographic box ("Geo" in its name).
    groupBoxGeo = makeGroupBox<MyGroupBox>(Dialog, u"groupBoxGeo", u"gridLayoutGeo", gridLayoutGeo);
    lineEditName2 = addEditRow(gridLayoutGeo, 0, labelName2, u"labelName2", u"lineEditName2", nullptr);
    pushButtonStorePoint2 =
        makeIconButton(groupBoxGeo, u"pushButtonStorePoint2", ratioImage(u"store", ratio), ratio, storeTip);
    gridLayoutGeo->addWidget(pushButtonStorePoint2, 0, 2);
    pushButtonRestorePoint2 =
        makeIconButton(groupBoxGeo, u"pushButtonRestorePoint2", ratioImage(u"restore", ratio), ratio, restoreTip);
    gridLayoutGeo->addWidget(pushButtonRestorePoint2, 0, 3);
    lineEditLat = addEditRow(gridLayoutGeo, 1, labelLat, u"labelLat", u"lineEditLat", nullptr, statusbar, m_angformats);
    lineEditLong =
        addEditRow(gridLayoutGeo, 2, labelLong, u"labelLong", u"lineEditLong", nullptr, statusbar, m_angformats);
    // The filters and the message indexes start as degrees-minutes-seconds, in step with
    // m_currentFormat. Later changes go through angleFormatIndexChanged, which switches all of
    // them together.
    setRegEx(lineEditLat, RXLATLIMIT90NS_DDMMSS);
    setRegEx(lineEditLong, RXLONLIMIT180EW_DDMMSS);
    lineEditLat->setMessageIndex(AngleDMS);
    lineEditLong->setMessageIndex(AngleDMS);
    comboBoxAngFormat =
        addFieldRow<QComboBox>(gridLayoutGeo, 3, labelAngUnit, u"labelAngUnit", u"comboBoxAngFormat");
    labelAngUnit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // Only the places are made here; retranslateUi writes the texts. An item's position is its
    // format number, which the conversions take straight from currentIndex.
    for (int i = 0; i < 3; ++i)
        comboBoxAngFormat->addItem(QString());
    horizontalLayoutUTMGeo->addWidget(groupBoxGeo);
    verticalLayoutBiggest->addLayout(horizontalLayoutUTMGeo);

    // Map and KML buttons, centred.
    verticalLayoutBiggest->addLayout(makeMapButtonsRow(Dialog, ratioImage(u"gmaps", ratio),
                                                       ratioImage(u"googleearth", ratio), ratio, pushButtonGMap,
                                                       pushButtonSaveKML));

    buttonBox = makeButtonBox(Dialog);
    verticalLayoutBiggest->addWidget(buttonBox);
    verticalLayoutBiggest->addWidget(statusbar);
    Dialog->setLayout(verticalLayoutBiggest);
    Dialog->setWindowIcon(QIcon(QStringLiteral(":utmgeo-64.png")));

    // Connections, after the whole form exists (the format combo's items
    // too, so that building the form runs no format switch).
    connect(comboBoxAngFormat, &QComboBox::currentIndexChanged, this, &UTM2GeoDialog::angleFormatIndexChanged);
    connect(pushButtonStorePoint1, &QPushButton::clicked, this, &UTM2GeoDialog::storePointUTMToDatabase);
    connect(pushButtonStorePoint2, &QPushButton::clicked, this, &UTM2GeoDialog::storePointGeoToDatabase);
    // Both restore buttons share one slot, because it only brings up the browser. The box that a
    // point is dropped on decides which side is filled.
    connect(pushButtonRestorePoint1, &QPushButton::clicked, this, &UTM2GeoDialog::restoreGeoProjPointFromDatabase);
    connect(pushButtonRestorePoint2, &QPushButton::clicked, this, &UTM2GeoDialog::restoreGeoProjPointFromDatabase);
    connect(pushButtonUTM2Geo, &QPushButton::clicked, this, &UTM2GeoDialog::computeUTM2Geo);
    connect(pushButtonGeo2UTM, &QPushButton::clicked, this, &UTM2GeoDialog::computeGeo2UTM);
    connect(pushButtonGMap, &QPushButton::clicked, this, &UTM2GeoDialog::showOnGoogleMap);
    connect(pushButtonSaveKML, &QPushButton::clicked, this, &UTM2GeoDialog::saveToKML);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    retranslateUi(Dialog);
}

// Sets the texts and also puts the form back to its start: northing and easting are emptied and
// the zone returns to 47 north. Calling it again on a form in use would therefore lose the grid
// input, while the names, latitude and longitude stay.
void UTM2GeoDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(QStringLiteral("UTM - Geographic Converter"));
    labelName1->setText(QStringLiteral("Point Name : "));
    labelName2->setText(QStringLiteral("Point Name : "));
    groupBoxUTM->setTitle(trDialog("UTM"));
    labelZoneNo->setText(trDialog("Zone No. : "));
    labelE->setText(trDialog("Easting : "));
    labelN->setText(trDialog("Northing : "));
    pushButtonGeo2UTM->setText(trDialog(""));
    pushButtonUTM2Geo->setText(trDialog(""));
    groupBoxGeo->setTitle(trDialog("Geographic"));
    labelLong->setText(trDialog("Longitude : "));
    labelLat->setText(trDialog("Latitude : "));
    lineEditN->setText(trDialog(""));
    lineEditE->setText(trDialog(""));
    statusBar()->showMessage(m_angformats.at(AngleDMS));
    // The three texts must stand in the order of the format numbers 0, 1 and 2, the same order as
    // the examples in m_angformats.
    comboBoxAngFormat->setItemText(0, trDialog("Degree"));
    comboBoxAngFormat->setItemText(1, trDialog("DD°MM'SS.SSSS\""));
    comboBoxAngFormat->setItemText(2, trDialog("DD°MM.MMMM'"));
    labelAngUnit->setText(trDialog("Angle format : "));
    comboBoxZoneNo->setCurrentIndex(ZONE_INDEX_47N);
}

// Finishes what the constructor leaves open: the PROJ objects for WGS 84 and the preselected zone,
// and the format shown in the combo.
void UTM2GeoDialog::firstShow(QShowEvent*)
{
    // Built at the first show; a failure leaves them unset and the conversions
    // try again (and report) when they run.
    try {
        m_wgs84geo = ProjObject::fromEpsg(WGS84_GEOGRAPHIC_CODE);
        const int index = comboBoxZoneNo->currentIndex();
        if (index >= 0)
            m_utmProj = ProjObject::fromEpsg(comboBoxZoneNo->itemData(index).toString().toLongLong());
    } catch (const Error&) {
    }
    // The combo has stood at its first item since the form was built, so this emits a change.
    // angleFormatIndexChanged then finds the index equal to m_currentFormat and returns without
    // converting anything.
    comboBoxAngFormat->setCurrentIndex(AngleDMS);
    // Since the format switch above returned early, the filters for the current format are
    // installed here directly.
    setEditRegEx(lineEditLat, lineEditLong, m_currentFormat);
}

// ---------------------------------------------------------------------------
// Zones and conversions

void UTM2GeoDialog::setItemUTMZoneNo(QComboBox* cmb)
{
    // Fills the combo with 120 items, each with a readable text and the system code as text in its
    // data. The exact wording "UTM Zone 47N" is a contract: splitZoneNo takes it apart, and
    // findUTMZoneNo and computeG2U search for it.
    cmb->clear();
    for (int z = 1; z <= 60; ++z)
        cmb->addItem(QStringLiteral("UTM Zone %1N").arg(z), QString::number(utmZoneCode(z, 1)));
    // The southern zones follow the sixty northern ones, so zone z stands at index z - 1 in the
    // north and z + 59 in the south: 47N at 46, 47S at 106.
    for (int z = 1; z <= 60; ++z)
        cmb->addItem(QStringLiteral("UTM Zone %1S").arg(z), QString::number(utmZoneCode(z, -1)));
}

// Turns an item text back into zone and hemisphere, with 1 for north and -1 for south: "UTM Zone
// 47N" gives {47, 1} and "UTM Zone 5S" gives {5, -1}. A text of another shape gives nullopt.
std::optional<std::pair<int, int>> UTM2GeoDialog::splitZoneNo(const QString& szn)
{
    // Splits at each single whitespace character, so a doubled space yields an empty word and the
    // text is refused by the test on the word positions.
    const QStringList words = szn.split(QRegularExpression(QStringLiteral("\\s")));
    if (words.size() < 3 || words.at(0) != QLatin1String("UTM") || words.at(1) != QLatin1String("Zone"))
        return std::nullopt;
    const QString& third = words.at(2);
    // The number is what stands before the first N or S, the letter is whatever follows the
    // digits. "47N" gives "47" and "N"; "47" gives an empty letter and "47NS" the letter "NS", and
    // both are refused further down.
    static const QRegularExpression numberPart(QStringLiteral("^([^NS]*)"));
    static const QRegularExpression letterPart(QStringLiteral("\\d+(.*)$"));
    const QString number = numberPart.match(third).captured(1);
    const auto letterMatch = letterPart.match(third);
    const QString letter = letterMatch.hasMatch() ? letterMatch.captured(1) : QString();
    QStringList quoted;
    for (const QString& w : words)
        quoted << QStringLiteral("'%1'").arg(w);
    // The three values go in through one arg call, so a percent sign inside a word is not taken
    // for another placeholder. The line is printed before the number and letter are checked, so it
    // appears for refused ones too.
    printDiagnosticLine(QStringLiteral("+++++ s1, s2, s3 =  [%1] %2 %3").arg(quoted.join(QStringLiteral(", ")), number, letter));
    bool ok = false;
    const int zone = number.toInt(&ok);
    // Checks the form of the number, not its range; the limits 1 to 60 come from the items that
    // setItemUTMZoneNo makes.
    if (!ok || (letter != QLatin1String("N") && letter != QLatin1String("S")))
        return std::nullopt;
    return std::pair{zone, letter == QLatin1String("N") ? 1 : -1};
}

// Gives the index of the zone's item, or -1 when the combo holds none. A hemisphere other than -1
// counts as north.
int UTM2GeoDialog::findUTMZoneNo(const QComboBox* cmb, int hemis, int zoneno)
{
    const QString letter = hemis == -1 ? QStringLiteral("S") : QStringLiteral("N");
    // MatchFixedString compares the whole text without regard to case, so looking for zone 4
    // cannot stop at zone 47.
    return cmb->findText(QStringLiteral("UTM Zone %1%2").arg(zoneno).arg(letter), Qt::MatchFixedString);
}

// Gives the geographic system, building it on first use if firstShow could not. A failure throws
// to the caller and leaves the member empty, so the next call tries again. The reference points
// into the member and must not outlive the dialog.
const ProjObject& UTM2GeoDialog::wgs84()
{
    if (!m_wgs84geo)
        m_wgs84geo = ProjObject::fromEpsg(WGS84_GEOGRAPHIC_CODE);
    return *m_wgs84geo;
}

// Mind the two orders: the arguments are northing, then easting, while the result is longitude,
// then latitude. The index must be that of an existing combo item.
std::pair<double, double> UTM2GeoDialog::computeU2G(double n, double e, int index)
{
    // The item data holds the EPSG code as text. WGS 84 / UTM codes run from 32601 to 32660 in the
    // north and from 32701 to 32760 in the south, so the comparison below is enough to tell the
    // hemisphere.
    const qint64 code = comboBoxZoneNo->itemData(index).toString().toLongLong();
    // The zone object is replaced before the point is checked, so it stays that of this zone even
    // when the point is refused.
    m_utmProj = ProjObject::fromEpsg(code);
    // Only a grid point that lies within the zone's northings and that its
    // result converts back to is accepted; any other throws, naming it.
    const bool southern = code > UTM_SOUTH_BASE_CODE;
    const PlanePoint2D p = gridToGeographicChecked(*m_utmProj, wgs84(), e, n, utmNorthingRange(southern));
    return {p.x, p.y};
}

// The fields of one side: true for the grid box, false for the geographic one. The name belongs to
// them, so that clearing a side leaves no old name beside new coordinates.
QList<QLineEdit*> UTM2GeoDialog::sideFields(bool grid) const
{
    if (grid)
        return {lineEditName1, lineEditN, lineEditE};
    return {lineEditName2, lineEditLat, lineEditLong};
}

// Reads the grid box, converts and writes the geographic box. The fields are written only after
// both angle texts exist, so a refusal on the way leaves no half result.
void UTM2GeoDialog::computeUTM2Geo()
{
    // The geographic side receives the result: no earlier point stays there
    // when this grid point is refused.
    computeInto(sideFields(false), [&] {
        const QString name = lineEditName1->text().trimmed();
        const QString sn = lineEditN->text().trimmed();
        const QString se = lineEditE->text().trimmed();
        // Tested before the number readers run, so a blank field gets this plain message.
        if (sn.isEmpty() || se.isEmpty()) {
            showError(QStringLiteral("Input Northing or Easting cannot be empty."));
            return;
        }
        const int index = comboBoxZoneNo->currentIndex();
        const double n = readInputDecimalText(sn, QStringLiteral("Northing"));
        const double e = readInputDecimalText(se, QStringLiteral("Easting"));
        // The numbers are read before this test, so a malformed northing or easting is reported
        // even with no zone selected.
        if (index < 0)
            return;
        const auto [lon, lat] = computeU2G(n, e, index);

        const int format = comboBoxAngFormat->currentIndex();
        const AngleDecimals decimals = geoAngleDecimals(settings());
        // The result is written in the format the combo shows, which is the one a later conversion
        // back will read it in.
        const auto latText = formatLatAngleText(lat, format, decimals);
        const auto lonText = formatLongAngleText(lon, format, decimals);
        if (!latText || !lonText)
            return;
        lineEditName2->setText(name);
        lineEditLat->setText(*latText);
        lineEditLong->setText(*lonText);
        // Paints the new text at once instead of waiting for the event loop.
        lineEditName2->repaint();
        lineEditLat->repaint();
        lineEditLong->repaint();
        // The grid side is now the source, so the map page will convert the grid point again. The
        // early returns and a thrown error skip this and keep the former direction.
        m_direction = 0;
    });
}

// Returns latitude first, the reverse of computeU2G. The latitude is also read first, so when both
// texts are bad it is the one reported.
std::pair<double, double> UTM2GeoDialog::convertAngToDeg(int fm_id, const QString& slat, const QString& slon) const
{
    const double lat = readInputLatitudeText(fm_id, slat);
    return {lat, readInputLongitudeText(fm_id, slon)};
}

// The way back: reads latitude and longitude in the combo's format and leaves the zone and the
// grid fields to computeG2U. The grid side is the receiving one here, so it is the side given to
// computeInto.
void UTM2GeoDialog::computeGeo2UTM()
{
    computeInto(sideFields(true), [&] {
        const QString slat = lineEditLat->text().trimmed();
        const QString slon = lineEditLong->text().trimmed();
        if (slat.isEmpty() || slon.isEmpty()) {
            showError(QStringLiteral("Input Latitude and Longitude cannot be empty."));
            return;
        }
        const QString name = lineEditName2->text().trimmed();
        const int index = comboBoxAngFormat->currentIndex();
        const auto [lat, lon] = convertAngToDeg(index, slat, slon);
        computeG2U(name, lat, lon);
        // From now on the map page plots the geographic texts as typed. An error thrown by the
        // reading or by computeG2U skips this line.
        m_direction = 1;
    });
}

// Chooses the zone from the point itself, not from the combo, and then selects it there. Longitude
// 100.5 lies in zone 47 (96 to 102 degrees east), so with latitude -0.5 the item is "UTM Zone
// 47S", whatever zone was shown before.
void UTM2GeoDialog::computeG2U(const QString& name, double lat, double lon)
{
    const int zone = long2UTMZoneNo(lon);
    // Latitude 0 counts as north.
    const QString letter = lat < 0 ? QStringLiteral("S") : QStringLiteral("N");
    const int item = comboBoxZoneNo->findText(QStringLiteral("UTM Zone %1%2").arg(zone).arg(letter),
                                              Qt::MatchFixedString);
    if (item < 0)
        return;
    // Everything is computed before any field changes, so a point PROJ
    // cannot convert leaves only the emptied grid fields behind (the zone
    // stays).
    ProjObject zoneSystem = ProjObject::fromEpsg(comboBoxZoneNo->itemData(item).toString().toLongLong());
    // PROJ coordinates go as x and y: longitude before latitude on the way in, easting in p.x and
    // northing in p.y on the way out.
    const PlanePoint2D p = transformChecked(wgs84(), zoneSystem, lon, lat);
    const int decimals = settings().intValue(QStringLiteral("GridCoordinatesDecimal"));
    const QString northing = formatFixed(p.y, decimals);
    const QString easting = formatFixed(p.x, decimals);

    lineEditN->setText(QString());
    lineEditE->setText(QString());
    // Set together with the new coordinates, since a northing and easting mean nothing without
    // their zone.
    comboBoxZoneNo->setCurrentIndex(item);
    m_utmProj = zoneSystem;
    lineEditName1->setText(name);
    lineEditName1->repaint();
    lineEditN->setText(northing);
    lineEditN->repaint();
    lineEditE->setText(easting);
    lineEditE->repaint();
}

// ---------------------------------------------------------------------------
// Angle format switch

void UTM2GeoDialog::angleFormatIndexChanged(int index)
{
    // Rewrites both angle texts from the old format to the new one, for instance 18.5 degrees as
    // 18 degrees 30 minutes. Both new texts are worked out before anything changes, so an error
    // leaves the fields, filters and m_currentFormat agreeing on the old format.
    guarded([&] {
        const QString slat = lineEditLat->text().trimmed();
        const QString slon = lineEditLong->text().trimmed();
        // Also covers index -1, which a combo reports when it has no current item.
        if (index == m_currentFormat || index < AngleDegree || index > AngleDM)
            return;
        // The combo already shows the new format; only m_currentFormat still tells how the present
        // texts are to be read.
        const int old = m_currentFormat;
        const AngleDecimals decimals = geoAngleDecimals(settings());

        // The new text of one field: an empty field stays empty, a text
        // without a value in range stays as it stands.
        auto convert = [&](const QString& text, bool latitude) -> QString {
            return convertAngleText(text, old, index, latitude ? AngleAxis::Latitude : AngleAxis::Longitude,
                                    decimals);
        };
        const QString newLat = convert(slat, true);
        const QString newLong = convert(slon, false);

        lineEditLat->setMessageIndex(index);
        lineEditLong->setMessageIndex(index);
        setEditRegEx(lineEditLat, lineEditLong, index);
        lineEditLat->setText(newLat);
        lineEditLong->setText(newLong);
        // Comes last: until here the texts in the fields are those of the old format.
        m_currentFormat = index;
    });
}

// ---------------------------------------------------------------------------
// Storing and receiving points

bool UTM2GeoDialog::insertGridPoint(const QString& name, const QString& y, const QString& x, int crs)
{
    // Y takes the northing and X the easting, as updateGridCoors reads them back. The texts are
    // stored as given, so the caller must have checked them.
    GeoProjRecord point;
    point.PointName = name;
    point.Y = y;
    point.X = x;
    point.Height = QString(QLatin1String(""));
    point.VertRef = -1;
    point.PointGroup = int(PointType::Projected);
    point.CRS = crs;
    point.DatumCode = WGS84_DATUM_CODE;
    point.AngleFormat = -1;
    // The question is handed over as a callback for askAndStorePoint to ask. No is the default
    // button, so pressing Enter does not store.
    const AskedStoreResult result = askAndStorePoint(m_dbFile, point, [] {
        return interaction().question(nullptr, QStringLiteral("Store point to Geo Database."),
                                      QStringLiteral("Do you want to store grid point coordinates to Geo Database ?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageIcon::NoIcon)
            == QMessageBox::Yes;
    });
    if (const auto why = result.refusal())
        showError(*why);
    // True only for a stored point; the caller refreshes the browser on that alone.
    return result.stored();
}

void UTM2GeoDialog::refreshPointsBrowser()
{
    if (geoprojcoorsdb)
        geoprojcoorsdb->refreshTableView();
}

// Both stores read their texts before they ask: a point that cannot be
// stored is refused at once, and a Yes always stores.
void UTM2GeoDialog::storePointGeoToDatabase()
{
    guarded([&] {
        const QString lat = lineEditLat->text().trimmed();
        const QString lon = lineEditLong->text().trimmed();
        if (lat.isEmpty() || lon.isEmpty())
            return showError(QStringLiteral("Latitude or Longitude cannot be empty."), QStringLiteral("Input Error"));
        // False means that nothing was stored, and the browser is then neither refreshed nor
        // shown.
        if (!storeWgs84GeographicPoint(this, m_dbFile, lineEditName2->text(), lat, lon,
                                       comboBoxAngFormat->currentIndex()))
            return;
        refreshPointsBrowser();
        geoprojcoorsdb->show();
    });
}

void UTM2GeoDialog::storePointUTMToDatabase()
{
    guarded([&] {
        const QString name = lineEditName1->text().trimmed();
        const QString sn = lineEditN->text().trimmed();
        const QString se = lineEditE->text().trimmed();
        // The zone is taken from the item's text and turned back into a code below. With no
        // current item splitZoneNo is not called and the zone counts as missing.
        const auto zone = comboBoxZoneNo->currentIndex() >= 0 ? splitZoneNo(comboBoxZoneNo->currentText())
                                                              : std::nullopt;
        if (!zone) {
            // The user asked to store: say why nothing was stored.
            showError(QStringLiteral("No UTM zone is selected."), QStringLiteral("Input Error"));
            return;
        }
        const int crs = utmZoneCode(zone->first, zone->second);
        if (sn.isEmpty() || se.isEmpty()) {
            showError(QStringLiteral("Northing and Easting cannot be empty."), QStringLiteral("Input Error"));
            return;
        }
        // Read back as a conversion reads it: numbers within the zone's
        // northings whose position converts back to them.
        const StorableTexts texts = storableGrid(sn, se, [&](double e, double n) {
            gridToGeographicChecked(ProjObject::fromEpsg(crs), wgs84(), e, n,
                                    utmNorthingRange(crs > UTM_SOUTH_BASE_CODE));
        });
        if (!insertGridPoint(name, texts.y, texts.x, crs))
            return;
        // The browser's table is brought up to date but the browser is not raised, unlike after
        // storing a geographic point.
        refreshPointsBrowser();
    });
}

void UTM2GeoDialog::restoreGeoProjPointFromDatabase()
{
    // Shows the browser without waiting for a choice. The point arrives later as a dropped record,
    // in updateGridCoors or updateGeoCoors.
    geoprojcoorsdb->show();
}

void UTM2GeoDialog::updateGridCoors(const QStringList& fields)
{
    guarded([&] {
        // Dropped text comes from anywhere: a malformed record or one of
        // another kind is ignored without a word.
        const auto record = parseGeoProjRecord(fields);
        if (!record)
            return;
        // One message for each way a well-formed record can fail to be a WGS 84 UTM point.
        const auto refuse = [&] {
            interaction().warning(this, QStringLiteral("Information"), QStringLiteral("Accept only WGS84 / UTM."));
        };
        if (record->PointGroup != int(PointType::Projected) || record->DatumCode != WGS84_DATUM_CODE)
            return refuse();
        // Stays empty when the lookup throws, and an empty value never equals the expected method,
        // so an unknown code is refused by the same test as a wrong one.
        std::optional<qint64> method;
        try {
            method = queryCoordOptMethod(m_dbCoorSysFile, record->CRS);
        } catch (const Error&) {
            // A code the catalogue does not hold is not a UTM system.
        }
        if (method != std::optional<qint64>(9807))
            return refuse();
        // The projection method alone does not make a system a UTM zone, so the code itself must
        // also belong to one.
        const auto zone = utmZoneOfCode(record->CRS);
        if (!zone)
            return refuse();
        // The record's texts bypass the field validators: a northing or an
        // easting that is not a finite number is refused with the point's
        // name and the reader's message before anything changes.
        try {
            // The values are dropped; the calls are made for their errors. The fields receive the
            // record's own texts, which keeps its digits as stored.
            readInputDecimalText(record->Y, QStringLiteral("Northing"));
            readInputDecimalText(record->X, QStringLiteral("Easting"));
        } catch (const InputDecimalError& e) {
            throw InputDecimalError(unrestorablePointMessage(record->PointName, e.message()));
        }
        // Reached after the checks have passed, so a refused record leaves the form as it was. The
        // hemisphere goes before the zone number in this call.
        comboBoxZoneNo->setCurrentIndex(findUTMZoneNo(comboBoxZoneNo, zone->hemisphere, zone->zone));
        lineEditName1->setText(record->PointName);
        lineEditN->setText(record->Y);
        lineEditE->setText(record->X);
        // A new point: the other side no longer shows its conversion.
        clearFields(sideFields(false));
    });
}

void UTM2GeoDialog::updateGeoCoors(const QStringList& fields)
{
    guarded([&] {
        // Nothing comes back for a record that is not accepted, and both sides then stay
        // untouched.
        const auto record = wgs84GeographicDrop(fields, this);
        if (!record)
            return;
        lineEditName2->setText(record->PointName);
        // The format first: the switch converts what the fields held so far,
        // then the record's own texts, already in that format, go in.
        comboBoxAngFormat->setCurrentIndex(record->AngleFormat);
        // Put in before the format switch, a text such as "18.5" from a decimal degree record
        // would be read in the format of the earlier point.
        lineEditLat->setText(record->Y);
        lineEditLong->setText(record->X);
        // The grid fields belonged to the earlier point; they stay empty until the next
        // conversion.
        clearFields(sideFields(true));
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

void UTM2GeoDialog::showOnGoogleMap()
{
    // Plots the side that was the source of the last conversion, taken from m_direction, with that
    // side's name as the marker title.
    guarded([&] {
        const QString colour = mapPinColour(settings(), QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
        const QString name1 = lineEditName1->text().trimmed();
        const QString sn = lineEditN->text().trimmed();
        const QString se = lineEditE->text().trimmed();
        // Northing and easting are required, and read as numbers below, even when the geographic
        // side is the one plotted.
        if (sn.isEmpty() || se.isEmpty()) {
            showError(QStringLiteral("Input Northing or Easting cannot be empty."));
            return;
        }
        const double n = readInputDecimalText(sn, QStringLiteral("Northing"));
        const double e = readInputDecimalText(se, QStringLiteral("Easting"));
        const int zoneIndex = comboBoxZoneNo->currentIndex();

        std::optional<std::pair<double, double>> latlon;
        QString markerTitle;
        if (m_direction == 0) {
            if (zoneIndex >= 0) {
                const auto [lon, lat] = computeU2G(n, e, zoneIndex);
                // Swapped on purpose: computeU2G returns longitude first, the plotter takes
                // latitude first.
                latlon = std::pair{lat, lon};
            }
            markerTitle = name1;
        } else if (m_direction == 1) {
            latlon = convertAngToDeg(comboBoxAngFormat->currentIndex(), lineEditLat->text().trimmed(),
                                     lineEditLong->text().trimmed());
            markerTitle = lineEditName2->text().trimmed();
        }
        // Empty when no zone is selected for a grid point or when m_direction is neither 0 nor 1;
        // no page opens then.
        if (!latlon)
            return;

        pinora::PlotterOptions options;
        options.apikey = apiKey();
        // The map is centred on the point itself, and the marker below stands at the same
        // position.
        pinora::GoogleMapPlotter plotter(latlon->first, latlon->second, MAP_ZOOM, options);
        pinora::MarkerOptions marker;
        marker.title = markerTitle;
        plotter.marker(latlon->first, latlon->second, colour, marker);
        showMapPage(this, ratio(), title(), respath(), plotter.get());
    });
}

// Works from the geographic box whatever the last direction was, so the grid box and the zone have
// no part in the file.
void UTM2GeoDialog::saveToKML()
{
    guarded([&] {
        const QString name = lineEditName2->text().trimmed();
        const auto latlon =
            convertAngToDeg(comboBoxAngFormat->currentIndex(), lineEditLat->text().trimmed(), lineEditLong->text().trimmed());
        KmlDocument kml;
        KmlPoint point;
        point.name = name;
        // KML wants longitude, latitude, altitude, while convertAngToDeg returns latitude first;
        // hence second before first. The altitude is written as zero, since the form has no
        // height.
        point.coordinate = {latlon.second, latlon.first, 0.0};
        point.style.label = KmlLabelStyle{KML_LABEL_COLOUR, 1.0};
        point.style.icon = KmlIconStyle{kmlIconPath(settings(), QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style")),
                                        std::nullopt, std::nullopt};
        kml.addPoint(point);
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
