/*
 * Checks a low distortion projection at one point: it reads the definition and the point, finds
 * the point's heights, projects it and shows grid coordinates, combined scale factor and
 * distortion. checkAtPoint is the shared computation; Compute fills the fields from it, and
 * storing a definition runs it first as a test. The definition and the point each have their own
 * angle format, kept in m_currentFormat[0] and [1], which must change together with the texts.
 * Edits and combo changes wipe the results, except while m_writingResult is set. Dropped records
 * arrive through the group boxes and overwrite the form.
 */
#include "tools/ldpcheck/ldpcheckeddialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/geodesy/angleformat.h"
#include "core/crs/catalogue.h"
#include "core/crs/geoid.h"
#include "core/stores/geoprojrecord.h"
#include "core/formats/kmlwriter.h"
#include "core/compute/ldpdesign.h"
#include "core/stores/ldprecord.h"
#include "core/stores/ldpstore.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"
#include "core/compute/usersettings.h"
#include "core/base/validators.h"
#include "mappage/plotter.h"
#include "widgets/combofillers.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"
#include "widgets/geopointpanel.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// The key of this tool's choice in the file, shared by restoreChoice and saveChoice. With another
// tag, a choice saved under this one would no longer be found.
const QString CRS_TAG = QStringLiteral("LDPChecked");
constexpr int MAP_ZOOM = 16;
const QString KML_COLOUR = QStringLiteral("ff00ffff");
// DefaultGeoidModel chooses among the first three models of the geoid table.
constexpr int LDP_GEOID_MODELS = 3;

// Looks texts up in the context "DialogLDPChecked"; a translation filed under another context is
// not found.
QString trLDP(const char* text)
{
    return QCoreApplication::translate("DialogLDPChecked", text);
}

// Layouts get their object names as the widgets do.
template <class L>
L* named(L* layout, const char* name)
{
    // Names the layout and hands it back with its own type, so creating, naming and assigning fit
    // in one expression.
    layout->setObjectName(QString::fromLatin1(name));
    return layout;
}

// ":<base>-<size>.png" with the size of the ratio step.
QString stepImage(const char* base, std::array<int, 3> sizes, double ratio)
{
    // ratioStep picks one of the three sizes, so it is the index and must lie from 0 to 2. The
    // base "ldpadd" with {32, 48, 96} at step 1 gives ":ldpadd-48.png"; a size listed here needs
    // an image of that name in the resources.
    return QStringLiteral(":%1-%2.png").arg(QLatin1String(base)).arg(sizes[ToolDialog::ratioStep(ratio)]);
}

// The size in the image name and `side` are two different things: the first selects the file, the
// second is the size the icon is drawn at. At ratio 1 the tool buttons have a side of 20,
// whichever image the step selects.
QPushButton* iconButton(QWidget* parent, const char* name, const QString& image, int side, const QString& tip,
                        const QString& statusTip)
{
    auto* button = makeWidget<QPushButton>(parent, QString::fromLatin1(name));
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(side, side));
    button->setToolTip(tip);
    button->setStatusTip(statusTip);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

LDPCheckedDialog::LDPCheckedDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                   const QString& apikey, const QString& title, const QString& respath)
    : LDPCheckedDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

// The order matters here. The catalogue path is set before setupUi, which fills the datum list
// from it, and restoreChoice follows setupUi because it selects entries in the lists built there.
LDPCheckedDialog::LDPCheckedDialog(const ToolContext& context) : ToolDialog(context)
{
    // The boxes of this tool are information boxes titled "Error".
    setErrorIcon(MessageIcon::Information);
    m_dbCoorSysFile = catalogueFile();
    m_catalogue = std::make_unique<DatabaseSession>(m_dbCoorSysFile);
    m_dbCoorsFile = pointsDatabaseFile();
    m_dbLDPUserFile = ldpDatabaseFile();
    m_xmlFile = crsChoiceFile();

    setupUi(this, ratio());
    restoreChoice();
    // Restoring from the database is done by dragging from the browsers.
    pushButtonRestorePoint->hide();
    // The two restore buttons are built and laid out by setupUi like the others and just hidden;
    // no slot is connected to them in this class.
    pushButtonRestoreLDP->hide();

    // A record can land on a single field as well as on the box around it. The field passes it to
    // the box, and the box's droppedLDP signal brings it to updateDroppedCoors, so that one slot
    // handles both cases.
    for (MyLineEdit* edit : {lineEditName, lineEditDesc, lineEditLatOrigin, lineEditLongOrigin, lineEditAzimuth,
                             lineEditSkewAng, lineEditFalseEasting, lineEditFalseNorthing, lineEditSFOrigin})
        connect(edit, &MyLineEdit::receivedCoordinates, groupBoxLDP, &MyGroupBox::onReceivedLDP);
    connect(groupBoxLDP, &MyGroupBox::droppedLDP, this, &LDPCheckedDialog::updateDroppedCoors);
    // The same relay for point records. The fields for the geoid and ellipsoidal heights take part
    // too, so a record may be dropped on them although they can hold results.
    for (MyLineEdit* edit : {lineEditLongitude, lineEditLatitude, lineEditPointName, lineEditOrthoHeight,
                             lineEditEllipHeight, lineEditGeoidHeight})
        connect(edit, &MyLineEdit::receivedCoordinates, groupBoxGeoPointDef, &MyGroupBox::onReceivedGeoCoors);
    connect(groupBoxGeoPointDef, &MyGroupBox::droppedGeoCoors, this, &LDPCheckedDialog::updateDroppedGeoCoors);
}

LDPCheckedDialog::~LDPCheckedDialog() = default;

// Builds the window from top to bottom: definition, point, compute button, result, status bar.
// Widgets are created without texts, and the fixed lists get empty entries which retranslateUi
// then fills by index, so it has to run after they exist. The signal connections come last.
void LDPCheckedDialog::setupUi(QDialog* dialog, double ratio)
{
    prepareToolWindow(dialog, u"DialogLDPChecked", true);
    statusBar()->setObjectName(QStringLiteral("statusbar"));
    // The side of the tool buttons' icons follows the display ratio: 20 at ratio 1, 30 at 1.5.
    const int side = int(std::lround(20 * ratio));

    verticalLayoutBig = named(new QVBoxLayout(), "verticalLayoutBig");

    // The LDP definition; "LDP" in the box's name lets LDP records drop on it.
    groupBoxLDP = makeWidget<MyGroupBox>(dialog, u"groupBoxLDP");
    auto* verticalBoxLayoutLDP = named(new QVBoxLayout(groupBoxLDP), "verticalBoxLayoutLDP");
    gridLayoutProj = named(new QGridLayout(), "gridLayoutProj");
    gridLayoutCRS = named(new QGridLayout(), "gridLayoutCRS");
    // Creates the label under the field's own parent and puts the pair side by side: the label in
    // `column`, the field in `column + 1`. A second pair in the same row therefore starts at
    // column 2. The label is passed as a reference to the pointer because the member itself is
    // assigned here.
    const auto cell = [](QGridLayout* grid, int row, int column, QLabel*& label, const char* labelName,
                         QWidget* field) {
        label = makeWidget<QLabel>(field->parentWidget(), QString::fromLatin1(labelName));
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    const auto edit = [](QWidget* parent, const char* name) {
        return makeWidget<MyLineEdit>(parent, QString::fromLatin1(name));
    };

    lineEditName = edit(groupBoxLDP, "lineEditName");
    lineEditDesc = edit(groupBoxLDP, "lineEditDesc");
    comboBoxProjection = makeWidget<QComboBox>(groupBoxLDP, u"comboBoxProjection");
    comboBoxProjection->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Three empty entries reserve the places for retranslateUi; setItemText on an index that does
    // not exist would do nothing. The first entry added also becomes the current one, so the combo
    // starts at index 0.
    for (int i = 0; i < 3; ++i)
        comboBoxProjection->addItem(QString());
    comboBoxSrcDatum = makeWidget<ExtendedComboBox>(groupBoxLDP, u"comboBoxSrcDatum");
    comboBoxSrcDatum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Unlike the projections, the datums come from the catalogue, so the length of this list is
    // not fixed here.
    setItemComboBoxDatum(m_dbCoorSysFile, comboBoxSrcDatum);
    cell(gridLayoutProj, 0, 0, labelName, "labelName", lineEditName);
    cell(gridLayoutProj, 1, 0, labelDesc, "labelDesc", lineEditDesc);
    cell(gridLayoutProj, 2, 0, labelProjection, "labelProjection", comboBoxProjection);
    cell(gridLayoutProj, 3, 0, labelSrcDatum, "labelSrcDatum", comboBoxSrcDatum);

    lineEditLatOrigin = edit(groupBoxLDP, "lineEditLatOrigin");
    lineEditLongOrigin = edit(groupBoxLDP, "lineEditLongOrigin");
    lineEditAzimuth = edit(groupBoxLDP, "lineEditAzimuth");
    lineEditSkewAng = edit(groupBoxLDP, "lineEditSkewAng");
    lineEditFalseNorthing = edit(groupBoxLDP, "lineEditFalseNorthing");
    lineEditFalseEasting = edit(groupBoxLDP, "lineEditFalseEasting");
    lineEditSFOrigin = edit(groupBoxLDP, "lineEditSFOrigin");
    comboBoxAngleFormat1 = makeWidget<QComboBox>(groupBoxLDP, u"comboBoxAngleFormat1");
    for (int i = 0; i < 3; ++i)
        comboBoxAngleFormat1->addItem(QString());
    cell(gridLayoutCRS, 0, 0, labelLatOrigin, "labelLatOrigin", lineEditLatOrigin);
    cell(gridLayoutCRS, 0, 2, labelLongOrigin, "labelLongOrigin", lineEditLongOrigin);
    cell(gridLayoutCRS, 1, 0, labelAzimuth, "labelAzimuth", lineEditAzimuth);
    cell(gridLayoutCRS, 1, 2, labelSkewAng, "labelSkewAng", lineEditSkewAng);
    cell(gridLayoutCRS, 2, 0, labelFalseNorthing, "labelFalseNorthing", lineEditFalseNorthing);
    cell(gridLayoutCRS, 2, 2, labelFalseEasting, "labelFalseEasting", lineEditFalseEasting);
    cell(gridLayoutCRS, 3, 0, labelSFOrigin, "labelSFOrigin", lineEditSFOrigin);
    cell(gridLayoutCRS, 3, 2, labelAngleFormat1, "labelAngleFormat1", comboBoxAngleFormat1);
    // The oblique Mercator's long labels wrap rather than squeeze the fields
    // beside them, each of which keeps room for a whole angle.
    for (QLabel* label : definitionLabels())
        label->setWordWrap(true);
    // The sample is not shown; it is a text as wide as an angle with all its decimals and its
    // hemisphere letter, used to size the fields.
    for (MyLineEdit* field : {lineEditLatOrigin, lineEditLongOrigin, lineEditAzimuth, lineEditSkewAng,
                              lineEditFalseNorthing, lineEditFalseEasting, lineEditSFOrigin})
        keepRoomFor(field, QStringLiteral("14d00'00.00000\"N"));
    verticalBoxLayoutLDP->addLayout(gridLayoutProj);
    verticalBoxLayoutLDP->addLayout(gridLayoutCRS);

    pushButtonStoreLDP = iconButton(dialog, "pushButtonStoreLDP", stepImage("ldpadd", {32, 48, 96}, ratio), side,
                                    QStringLiteral("Add LDP to database"), QStringLiteral("Store LDP to database."));
    pushButtonRestoreLDP =
        iconButton(dialog, "pushButtonRestoreLDP", stepImage("ldprestore", {48, 64, 96}, ratio), side,
                   QStringLiteral("Restore LDP from database"), QStringLiteral("Display LDP database."));
    auto* verticalLayoutTool = named(new QVBoxLayout(), "verticalLayoutTool");
    // The stretch above the buttons takes the spare height and pushes them to the bottom of the
    // column.
    verticalLayoutTool->addStretch(1);
    verticalLayoutTool->addWidget(pushButtonStoreLDP);
    verticalLayoutTool->addWidget(pushButtonRestoreLDP);
    auto* hozBoxLayoutProjTool = named(new QHBoxLayout(), "hozBoxLayoutProjTool");
    hozBoxLayoutProjTool->addWidget(groupBoxLDP);
    hozBoxLayoutProjTool->addLayout(verticalLayoutTool);
    verticalLayoutBig->addLayout(hozBoxLayoutProjTool);

    // The check point; "Geo" in the box's name lets point records drop on it.
    groupBoxGeoPointDef =
        makeGroupBox<MyGroupBox>(dialog, u"groupBoxGeoPointDef", u"gridLayoutCoordinates", gridLayoutCoordinates);
    lineEditPointName = edit(groupBoxGeoPointDef, "lineEditPointName");
    comboBoxVertRef = makeWidget<QComboBox>(groupBoxGeoPointDef, u"comboBoxVertRef");
    comboBoxVertRef->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int i = 0; i < 2; ++i)
        comboBoxVertRef->addItem(QString());
    lineEditLatitude = edit(groupBoxGeoPointDef, "lineEditLatitude");
    lineEditOrthoHeight = edit(groupBoxGeoPointDef, "lineEditOrthoHeight");
    lineEditLongitude = edit(groupBoxGeoPointDef, "lineEditLongitude");
    lineEditGeoidHeight = edit(groupBoxGeoPointDef, "lineEditGeoidHeight");
    comboBoxAngleFormat2 = makeWidget<QComboBox>(groupBoxGeoPointDef, u"comboBoxAngleFormat2");
    comboBoxAngleFormat2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int i = 0; i < 3; ++i)
        comboBoxAngleFormat2->addItem(QString());
    lineEditEllipHeight = edit(groupBoxGeoPointDef, "lineEditEllipHeight");
    cell(gridLayoutCoordinates, 0, 0, labelPointName, "labelPointName", lineEditPointName);
    cell(gridLayoutCoordinates, 0, 2, labelVertRef, "labelVertRef", comboBoxVertRef);
    cell(gridLayoutCoordinates, 1, 0, labelLatitude, "labelLatitude", lineEditLatitude);
    cell(gridLayoutCoordinates, 1, 2, labelOrthoHeight, "labelOrthoHeight", lineEditOrthoHeight);
    cell(gridLayoutCoordinates, 2, 0, labelLongitude, "labelLongitude", lineEditLongitude);
    cell(gridLayoutCoordinates, 2, 2, labelGeoidHeight, "labelGeoidHeight", lineEditGeoidHeight);
    cell(gridLayoutCoordinates, 3, 0, labelAngleFormat2, "labelAngleFormat2", comboBoxAngleFormat2);
    cell(gridLayoutCoordinates, 3, 2, labelEllipHeight, "labelEllipHeight", lineEditEllipHeight);

    pushButtonStorePoint =
        iconButton(dialog, "pushButtonStorePoint", stepImage("store", {32, 48, 64}, ratio), side,
                   QStringLiteral("Store point to Geo database."), QStringLiteral("Store point to Geo database."));
    pushButtonRestorePoint =
        iconButton(dialog, "pushButtonRestorePoint", stepImage("restore", {32, 48, 64}, ratio), side,
                   QStringLiteral("Display Geo database."), QStringLiteral("Display Geo database."));
    auto* verticalLayoutTool1 = named(new QVBoxLayout(), "verticalLayoutTool1");
    verticalLayoutTool1->addStretch(1);
    verticalLayoutTool1->addWidget(pushButtonStorePoint);
    verticalLayoutTool1->addWidget(pushButtonRestorePoint);
    auto* horizontalBoxLayoutPointDef = named(new QHBoxLayout(), "horizontalBoxLayoutPointDef");
    horizontalBoxLayoutPointDef->addWidget(groupBoxGeoPointDef);
    horizontalBoxLayoutPointDef->addLayout(verticalLayoutTool1);
    verticalLayoutBig->addLayout(horizontalBoxLayoutPointDef);

    // Compute.
    const int computeSide = std::array<int, 3>{24, 32, 48}[ratioStep(ratio)];
    pushButtonCompute = iconButton(dialog, "pushButtonCompute", stepImage("circled down", {32, 48, 64}, ratio),
                                   computeSide, QStringLiteral("Compute"), QStringLiteral("Compute"));
    // The compute button is held narrow and tall by the ratio: at most 50 wide and at least 30
    // high at ratio 1, 75 and 45 at 1.5.
    pushButtonCompute->setMaximumWidth(int(std::lround(50 * ratio)));
    pushButtonCompute->setMinimumHeight(int(std::lround(30 * ratio)));
    auto* horizontalLayoutBox = named(new QHBoxLayout(), "horizontalLayoutBox");
    horizontalLayoutBox->addWidget(pushButtonCompute);
    verticalLayoutBig->addLayout(horizontalLayoutBox);

    // The result; its box takes no drops (no token in its name).
    groupBoxScaleFactor =
        makeGroupBox<MyGroupBox>(dialog, u"groupBoxScaleFactor", u"gridLayoutScaleFactor", gridLayoutScaleFactor);
    // The result box may grow in height, so it can take up space when the window is enlarged.
    groupBoxScaleFactor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    lineEditLDPNorthing = makeWidget<QLineEdit>(groupBoxScaleFactor, u"lineEditLDPNorthing");
    lineEditLDPEasting = makeWidget<QLineEdit>(groupBoxScaleFactor, u"lineEditLDPEasting");
    lineEditCSF = makeWidget<QLineEdit>(groupBoxScaleFactor, u"lineEditCSF");
    lineEditDistortion = makeWidget<QLineEdit>(groupBoxScaleFactor, u"lineEditDistortion");
    cell(gridLayoutScaleFactor, 0, 0, labelLDPNorthing, "labelLDPNorthing", lineEditLDPNorthing);
    cell(gridLayoutScaleFactor, 0, 2, labelLDPEasting, "labelLDPEasting", lineEditLDPEasting);
    cell(gridLayoutScaleFactor, 1, 0, labelCSF, "labelCSF", lineEditCSF);
    cell(gridLayoutScaleFactor, 1, 2, labelDistortion, "labelDistortion", lineEditDistortion);
    pushButtonGoogleMaps = iconButton(dialog, "pushButtonGoogleMaps", stepImage("gmaps", {32, 48, 64}, ratio), side,
                                      QStringLiteral("Pin to Google Maps"), QStringLiteral("Pin to Google Maps"));
    pushButtonGoogleEarth = iconButton(dialog, "pushButtonGoogleEarth",
                                       stepImage("googleearth", {32, 48, 64}, ratio), side,
                                       QStringLiteral("Save KML file and display on Google Earth."),
                                       QStringLiteral("Save KML file and display on Google Earth."));
    auto* verticalBoxLayoutLDPResult = named(new QVBoxLayout(), "verticalBoxLayoutLDPResult");
    verticalBoxLayoutLDPResult->addWidget(pushButtonGoogleMaps);
    verticalBoxLayoutLDPResult->addWidget(pushButtonGoogleEarth);
    auto* horizontalBoxLayoutLDPResult = named(new QHBoxLayout(), "horizontalBoxLayoutLDPResult");
    horizontalBoxLayoutLDPResult->addWidget(groupBoxScaleFactor);
    horizontalBoxLayoutLDPResult->addLayout(verticalBoxLayoutLDPResult);
    verticalLayoutBig->addLayout(horizontalBoxLayoutLDPResult);
    verticalLayoutBig->addWidget(statusBar());

    dialog->setLayout(verticalLayoutBig);
    dialog->setWindowIcon(QIcon(stepImage("ldpchk", {48, 64, 96}, ratio)));
    // Fills the reserved entries and sets the method codes while no slot is connected yet.
    retranslateUi(dialog);

    // The connections after every list is filled, so building runs no slot.
    connect(comboBoxSrcDatum, &QComboBox::currentIndexChanged, this, &LDPCheckedDialog::datumIndexChanged);
    // From here on a change of a combo runs its slot even when code makes the change, as
    // restoreChoice, firstShow and the two drop handlers do.
    connect(comboBoxProjection, &QComboBox::currentIndexChanged, this, &LDPCheckedDialog::projectionIndexChanged);
    connect(comboBoxAngleFormat1, &QComboBox::currentIndexChanged, this, &LDPCheckedDialog::angleFormat1IndexChanged);
    connect(comboBoxAngleFormat2, &QComboBox::currentIndexChanged, this, &LDPCheckedDialog::angleFormat2IndexChanged);
    connect(comboBoxVertRef, &QComboBox::currentIndexChanged, this, &LDPCheckedDialog::verticalRefIndexChanged);
    // Only these edits make a shown result stale.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             lineEditLatOrigin, lineEditLongOrigin, lineEditAzimuth, lineEditSkewAng, lineEditFalseNorthing,
             lineEditFalseEasting, lineEditSFOrigin, lineEditLatitude, lineEditLongitude, lineEditOrthoHeight,
             lineEditEllipHeight})
        connect(e, &QLineEdit::textChanged, this, &LDPCheckedDialog::inputTextChanged);
    connect(pushButtonStoreLDP, &QPushButton::clicked, this, &LDPCheckedDialog::storeLDPToDatabase);
    connect(pushButtonStorePoint, &QPushButton::clicked, this, &LDPCheckedDialog::storePointToDatabase);
    connect(pushButtonCompute, &QPushButton::clicked, this, &LDPCheckedDialog::computeLowDistortionProjection);
    connect(pushButtonGoogleMaps, &QPushButton::clicked, this, &LDPCheckedDialog::showOnGoogleMaps);
    connect(pushButtonGoogleEarth, &QPushButton::clicked, this, &LDPCheckedDialog::saveToKML);
}

// The definition labels get the wording for the transverse Mercator here, whatever projection is
// selected. projectionIndexChanged has to run afterwards to fit them to the selection; in the
// constructor restoreChoice sees to that.
void LDPCheckedDialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(trLDP("Create Low Distortion Projection (LDP)"));
    groupBoxLDP->setTitle(trLDP("LDP definition"));
    labelName->setText(trLDP("Name : "));
    labelDesc->setText(trLDP("Description : "));
    labelProjection->setText(trLDP("Projection : "));
    labelSrcDatum->setText(trLDP("Datum : "));
    labelLatOrigin->setText(trLDP("Latitude of grid origin : "));
    labelLongOrigin->setText(trLDP("Central Meridian : "));
    labelAzimuth->setText(trLDP("Azimuth of init line : "));
    labelSkewAng->setText(trLDP("Angle from rectified to skewed grid : "));
    labelFalseNorthing->setText(trLDP("False Northing : "));
    labelFalseEasting->setText(trLDP("False Easting : "));
    labelSFOrigin->setText(trLDP("Scale factor at grid origin : "));
    labelAngleFormat1->setText(trLDP("Angle format : "));
    groupBoxGeoPointDef->setTitle(trLDP("Point definition"));
    labelPointName->setText(trLDP("Name : "));
    labelLatitude->setText(trLDP("Latitude : "));
    labelLongitude->setText(trLDP("Longitude : "));
    labelAngleFormat2->setText(trLDP("Angle format : "));
    labelVertRef->setText(trLDP("Vertical reference : "));
    labelOrthoHeight->setText(trLDP("Orthometric height (H) : "));
    labelGeoidHeight->setText(trLDP("Geoid height : "));
    labelEllipHeight->setText(trLDP("Ellipsoidal height (h) : "));
    groupBoxScaleFactor->setTitle(trLDP("LDP Result "));
    labelLDPNorthing->setText(trLDP("Northing : "));
    labelLDPEasting->setText(trLDP("Easting : "));
    labelCSF->setText(trLDP("Combined scale factor : "));
    labelDistortion->setText(trLDP("Distortion (ppm) : "));

    // The position in this array is cast to LDPProjectionType, so the names have to stand in the
    // order of that enum. The switch in projectionIndexChanged and the selection in
    // updateDroppedCoors rely on the same positions.
    const char* projections[] = {"Transverse Mercator", "Oblique Mercator", "Lambert Conformal Conic (1SP)"};
    for (int i = 0; i < 3; ++i) {
        comboBoxProjection->setItemText(i, trLDP(projections[i]));
        // The method code goes with the entry as its data, next to the text, so the entry can be
        // identified without its translated name.
        comboBoxProjection->setItemData(i, ldpMethodCode(static_cast<LDPProjectionType>(i)));
    }
    for (QComboBox* cmb : {comboBoxAngleFormat1, comboBoxAngleFormat2}) {
        // The position of an entry is the angle format itself: the slots hand the index straight
        // to the validators and the text conversion, and storing writes it into the record.
        // Reordering the entries would change what stored numbers mean.
        cmb->setItemText(0, trLDP("Degree"));
        cmb->setItemText(1, trLDP("DD°MM'SS.SSSS\""));
        cmb->setItemText(2, trLDP("DD°MM.MMMM'"));
    }
    // Entry 0 is the ellipsoidal height and entry 1 the orthometric one. The index is stored as
    // VertRef of a point, so this order is part of the stored data as well as of the form.
    comboBoxVertRef->setItemText(0, trLDP("Ellipsoidal height (h)"));
    comboBoxVertRef->setItemText(1, trLDP("Orthometric height (H)"));
}

// ---------------------------------------------------------------------------
// The choice kept in crs.xml

CrsChoiceCombos LDPCheckedDialog::crsCombos() const
{
    // The null pointer stands in the place of the group list this tool does not have. Saving and
    // restoring both take their lists from here, so they cover the same choices.
    return {nullptr, comboBoxSrcDatum, comboBoxProjection};
}

// The closing call is made directly because Qt emits currentIndexChanged only for a real change.
// When the projection restored is entry 0, which is already current, the slot would not run and
// the azimuth and skew rows would stay visible.
void LDPCheckedDialog::restoreChoice()
{
    // The tool has no group: its choice is the datum and the projection.
    if (const auto shown = restoreCrsChoices(m_xmlFile, CRS_TAG, {crsCombos()}))
        m_crs = shown->first();
    // The labels and rows of the projection shown, whatever was restored.
    projectionIndexChanged(comboBoxProjection->currentIndex());
}

void LDPCheckedDialog::saveChoice()
{
    QString why;
    const bool saved = saveCrsChoices(m_xmlFile, CRS_TAG, {crsCombos()}, &why);
    reportChoiceSaved(saved, why);
}

// The window closes whether or not the choice could be saved; a failure is passed to
// reportChoiceSaved and does not hold the user back.
void LDPCheckedDialog::closeEvent(QCloseEvent* event)
{
    saveChoice();
    event->accept();
}

// Sets the starting state once the window appears: both angle formats in degrees, minutes and
// seconds, an orthometric height, and no map or KML action before a result. Changing the combos
// runs their slots, which convert texts and record the new formats.
void LDPCheckedDialog::firstShow(QShowEvent*)
{
    comboBoxAngleFormat1->setCurrentIndex(AngleDMS);
    comboBoxAngleFormat2->setCurrentIndex(AngleDMS);
    comboBoxVertRef->setCurrentIndex(1);
    pushButtonGoogleMaps->setEnabled(false);
    pushButtonGoogleEarth->setEnabled(false);
    // The validators are set explicitly as well, because a combo that already stood at its format
    // sends no signal and its slot would not have set them.
    setEditRegEx(lineEditLatOrigin, lineEditLongOrigin, m_currentFormat[0]);
    setEditRegEx(lineEditLatitude, lineEditLongitude, AngleDMS);
    setEditAngle360RegEx(m_currentFormat[0]);
}

// ---------------------------------------------------------------------------
// Small handlers

void LDPCheckedDialog::clearResult()
{
    pushButtonGoogleEarth->setEnabled(false);
    pushButtonGoogleMaps->setEnabled(false);
    // With an orthometric height the ellipsoidal one is among these fields, and its textChanged
    // leads back here through inputTextChanged. That second pass finds the field empty and changes
    // nothing, so the recursion ends by itself.
    clearFields(resultFields());
}

void LDPCheckedDialog::inputTextChanged()
{
    // Compute writing the heights (the ellipsoidal one is a field of the
    // point) changes no input.
    if (m_writingResult)
        return;
    clearResult();
}

void LDPCheckedDialog::datumIndexChanged(int)
{
    // Clearing stands outside guarded, so the old results go even when the datum cannot be looked
    // up. A datum without a system name leaves the title with an empty name.
    clearResult();
    guarded([&] {
        const auto name = queryCRSNamefromDatumCode(m_dbCoorSysFile, currentDatum());
        groupBoxGeoPointDef->setTitle(trLDP("Point Definition on %1").arg(name.value_or(QString())));
    });
}

void LDPCheckedDialog::projectionIndexChanged(int index)
{
    // Results go first for any index. An index outside 0 to 2, such as -1 for no selection, then
    // leaves labels and rows as they are.
    clearResult();
    switch (index) {
    case 0:
        setStateTMItems();
        break;
    case 1:
        setStateOMItems();
        break;
    case 2:
        setStateLCCItems();
        break;
    default:
        break;
    }
}

// The labels whose wording depends on the projection. setupUi lets them wrap and
// setDefinitionLabelLines sets their heights, so both work on the same set.
QList<QLabel*> LDPCheckedDialog::definitionLabels() const
{
    return {labelLatOrigin,     labelLongOrigin,   labelAzimuth, labelSkewAng,
            labelFalseNorthing, labelFalseEasting, labelSFOrigin};
}

void LDPCheckedDialog::setDefinitionLabelLines(int lines)
{
    // A wrapped label's height is not part of the window's minimum size: the
    // rows are held at the lines the labels take, so the window makes room.
    const QString probe = QStringList(lines, QStringLiteral("X")).join(QLatin1Char('\n'));
    // The probe for two lines is an X above another X, measured in each label's own font, with the
    // label's margin added above and below. For one line the minimum goes back to 0, which undoes
    // what the oblique Mercator set.
    for (QLabel* label : definitionLabels()) {
        const int height = label->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, probe).height();
        label->setMinimumHeight(lines > 1 ? height + 2 * label->margin() : 0);
    }
}

// Hides the two rows just the oblique Mercator needs and puts the common wording back. It has to
// undo whatever setStateOMItems changes, since the user can switch from any projection to any
// other.
void LDPCheckedDialog::setStateTMItems()
{
    for (QWidget* w : std::initializer_list<QWidget*>{labelAzimuth, lineEditAzimuth, labelSkewAng, lineEditSkewAng})
        w->setVisible(false);
    setDefinitionLabelLines(1);
    labelLatOrigin->setText(trLDP("Latitude of grid origin : "));
    labelLongOrigin->setText(trLDP("Central Meridian : "));
    labelFalseEasting->setText(trLDP("False Easting : "));
    labelFalseNorthing->setText(trLDP("False Northing : "));
    labelSFOrigin->setText(trLDP("Scale factor at grid origin : "));
}

void LDPCheckedDialog::setStateLCCItems()
{
    // The conic takes the same rows as the transverse Mercator and differs in one label. That
    // label is written after the call, which would otherwise overwrite it.
    setStateTMItems();
    labelLatOrigin->setText(trLDP("Standard parallel : "));
}

// A label reworded here needs its counterpart in setStateTMItems, or the oblique wording would
// remain after a switch. The azimuth and skew labels are exempt because they are hidden there.
void LDPCheckedDialog::setStateOMItems()
{
    for (QWidget* w : std::initializer_list<QWidget*>{labelAzimuth, lineEditAzimuth, labelSkewAng, lineEditSkewAng})
        w->setVisible(true);
    // Its labels take two lines beside fields wide enough for an angle.
    setDefinitionLabelLines(2);
    labelLatOrigin->setText(trLDP("Latitude of projection center : "));
    labelLongOrigin->setText(trLDP("Longitude of projection center : "));
    labelFalseEasting->setText(trLDP("Easting at projection center: "));
    labelFalseNorthing->setText(trLDP("Northing at projection center: "));
    labelSFOrigin->setText(trLDP("Scale factor on initial line : "));
    labelAzimuth->setText(trLDP("Azimuth of initial line : "));
    labelSkewAng->setText(trLDP("Angle from rectified to skewed grid : "));
}

void LDPCheckedDialog::setEditAngle360RegEx(int format)
{
    // The array is indexed by the angle format, so the patterns must keep the order degrees,
    // minutes and seconds, decimal minutes. The range test below comes before the index is used,
    // so -1 does not read outside the array.
    static const QStringView patterns[] = {RXANGLE360_DEGREE, RXANGLE360_DDMMSS, RXANGLE360_DDMMMM};
    if (format < AngleDegree || format > AngleDM)
        return;
    // Azimuth and skew angle have patterns of their own because they are not bound to the ranges
    // of latitude and longitude.
    setRegEx(lineEditAzimuth, patterns[format]);
    setRegEx(lineEditSkewAng, patterns[format]);
}

// Switches the definition to another angle format and rewrites its four angles so that they keep
// their values. The present texts are read in the old format, which is why m_currentFormat[0] must
// tell truly what the fields hold.
void LDPCheckedDialog::angleFormat1IndexChanged(int index)
{
    guarded([&] {
        // The validators are set before the early return below, so a call with an unchanged format
        // still refreshes them without converting the texts a second time.
        setEditRegEx(lineEditLatOrigin, lineEditLongOrigin, index);
        setEditAngle360RegEx(index);
        const int old = m_currentFormat[0];
        if (index == old || index < AngleDegree || index > AngleDM)
            return;
        const AngleDecimals decimals = geoAngleDecimals(settings());
        // All four texts are converted before the first one is written. If a conversion throws,
        // the fields still hold the old texts and m_currentFormat[0] still describes them.
        const QString lat = convertAngleText(lineEditLatOrigin->text().trimmed(), old, index, AngleAxis::Latitude, decimals);
        const QString lon =
            convertAngleText(lineEditLongOrigin->text().trimmed(), old, index, AngleAxis::Longitude, decimals);
        // Azimuth and skew angle are neither latitudes nor longitudes, so they are converted on
        // the Convergence axis.
        const QString azimuth =
            convertAngleText(lineEditAzimuth->text().trimmed(), old, index, AngleAxis::Convergence, decimals);
        const QString skew =
            convertAngleText(lineEditSkewAng->text().trimmed(), old, index, AngleAxis::Convergence, decimals);
        lineEditLatOrigin->setMessageIndex(index);
        lineEditLongOrigin->setMessageIndex(index);
        // Writing a changed text emits textChanged, so a shown result is cleared by a format
        // switch although the angles themselves stay the same.
        lineEditLatOrigin->setText(lat);
        lineEditLongOrigin->setText(lon);
        lineEditAzimuth->setText(azimuth);
        lineEditSkewAng->setText(skew);
        // Recorded last, once the texts are in the new format. After a switch from minutes and
        // seconds to degrees, 14 degrees 30 minutes stands as 14.5; with the old format still
        // recorded, the next switch would misread it.
        m_currentFormat[0] = index;
    });
}

// The counterpart of angleFormat1IndexChanged for the point. It works on m_currentFormat[1], so
// the two formats are independent and a definition in degrees can be checked at a point in minutes
// and seconds.
void LDPCheckedDialog::angleFormat2IndexChanged(int index)
{
    guarded([&] {
        setEditRegEx(lineEditLatitude, lineEditLongitude, index);
        const int old = m_currentFormat[1];
        if (index == old || index < AngleDegree || index > AngleDM)
            return;
        const AngleDecimals decimals = geoAngleDecimals(settings());
        const QString lat = convertAngleText(lineEditLatitude->text().trimmed(), old, index, AngleAxis::Latitude, decimals);
        const QString lon =
            convertAngleText(lineEditLongitude->text().trimmed(), old, index, AngleAxis::Longitude, decimals);
        // The message index goes to the new format before the new text arrives, so the field and
        // its text agree when textChanged fires.
        lineEditLatitude->setMessageIndex(index);
        lineEditLongitude->setMessageIndex(index);
        lineEditLatitude->setText(lat);
        lineEditLongitude->setText(lon);
        m_currentFormat[1] = index;
    });
}

void LDPCheckedDialog::verticalRefIndexChanged(int index)
{
    // The combo already has its new index, so resultFields answers for the new mode. A switch to
    // orthometric input wipes the ellipsoidal height, while a switch to ellipsoidal input leaves a
    // computed one standing, where it now serves as the input.
    clearResult();
    for (QWidget* w : std::initializer_list<QWidget*>{labelOrthoHeight, lineEditOrthoHeight, labelGeoidHeight,
                                                      lineEditGeoidHeight})
        w->setVisible(index != 0);
}

// ---------------------------------------------------------------------------
// Reading the definition and the point

LDPProjectionType LDPCheckedDialog::currentProjection() const
{
    // A combo without a selection has the index -1, which gives no type. Throwing here spares the
    // callers a check of their own.
    const auto type = ldpProjectionTypeFromIndex(comboBoxProjection->currentIndex());
    if (!type)
        throw LookupError(QStringLiteral("No projection type is chosen."));
    return *type;
}

// Gives the catalogue code stored with the selected entry, not its position. The lookups take the
// code as the QVariant it is.
QVariant LDPCheckedDialog::currentDatum() const
{
    const int index = comboBoxSrcDatum->currentIndex();
    if (index < 0)
        throw LookupError(QStringLiteral("No datum is chosen."));
    return comboBoxSrcDatum->itemData(index);
}

// Reads the definition into the parameter list for the given projection. The first field that
// cannot be used ends the reading with an exception naming it, so the order of the reads decides
// which message appears when several fields are wrong.
ProjectionParameters LDPCheckedDialog::readProjectionParams(LDPProjectionType type) const
{
    // Every message names its field as the label shows it for this
    // projection ("Central Meridian", "Standard parallel").
    const auto angle = [&](const MyLineEdit* e, const QLabel* name) {
        return readInputAzimuth(comboBoxAngleFormat1, e, fieldName(name));
    };
    const auto number = [&](const MyLineEdit* e, const QLabel* name) {
        return readInputDecimal(e, fieldName(name));
    };
    const auto latitude = [&](const MyLineEdit* e, const QLabel* name) {
        return readInputLatitude(comboBoxAngleFormat1, e, fieldName(name));
    };
    const auto longitude = [&](const MyLineEdit* e, const QLabel* name) {
        return readInputLongitude(comboBoxAngleFormat1, e, fieldName(name));
    };
    // An LDP's factor lies near 1 and its false origin within the Earth's
    // size: a factor of 0, 1e-300 or 1e300, or an easting of 1e308, would
    // reach PROJ as a value nobody typed or give a distortion of hundreds of
    // digits; the user is told what the field needs.
    const auto scale = [&](const MyLineEdit* e, const QLabel* name) {
        const double k = number(e, name);
        // The negated range also refuses NaN, which fails both comparisons.
        if (!(k >= LDP_MIN_SCALE_FACTOR && k <= LDP_MAX_SCALE_FACTOR))
            throw InputDecimalError(QStringLiteral("Input %1 %2 must be between 0.9 and 1.1; an LDP's scale factor "
                                                   "lies near 1 (1.00012, say).")
                                        .arg(fieldName(name), quotedText(e->text())));
        return k;
    };
    const auto falseOrigin = [&](const MyLineEdit* e, const QLabel* name) {
        const double v = number(e, name);
        // The sign does not matter, so the absolute value is compared. Infinity and NaN fail this
        // test too.
        if (!(std::fabs(v) <= LDP_FALSE_ORIGIN_LIMIT_M))
            throw InputDecimalError(QStringLiteral("Input %1 %2 m is beyond \u00b1100000 km; type a value between "
                                                   "-100000000 and 100000000 m.")
                                        .arg(fieldName(name), quotedText(e->text())));
        return v;
    };
    // The oblique Mercator takes seven values, and their order in the list is fixed: the scale
    // factor is read third but stands fifth, after the azimuth and skew angle. What matters to the
    // computation is the order in the list, not that of the reads.
    if (type == LDPProjectionType::ObliqueMercator) {
        const double lat = latitude(lineEditLatOrigin, labelLatOrigin);
        const double lon = longitude(lineEditLongOrigin, labelLongOrigin);
        const double k = scale(lineEditSFOrigin, labelSFOrigin);
        const double azimuth = angle(lineEditAzimuth, labelAzimuth);
        const double skew = angle(lineEditSkewAng, labelSkewAng);
        const double e = falseOrigin(lineEditFalseEasting, labelFalseEasting);
        const double n = falseOrigin(lineEditFalseNorthing, labelFalseNorthing);
        return ProjectionParameters({lat, lon, azimuth, skew, k, e, n});
    }
    // The other two projections share a list of five. For the conic the first value is the
    // standard parallel, read from the same field under another label. Azimuth and skew angle are
    // not read, so leftover text in the hidden fields does no harm.
    const double lat = latitude(lineEditLatOrigin, labelLatOrigin);
    const double lon = longitude(lineEditLongOrigin, labelLongOrigin);
    const double k = scale(lineEditSFOrigin, labelSFOrigin);
    const double e = falseOrigin(lineEditFalseEasting, labelFalseEasting);
    const double n = falseOrigin(lineEditFalseNorthing, labelFalseNorthing);
    return ProjectionParameters({lat, lon, k, e, n});
}

// Reads the check point in the point's own angle format, latitude first, so an error in the
// latitude is reported before one in the longitude. The position is on the datum selected, not yet
// on WGS 84.
GeoPosition LDPCheckedDialog::readPointsCoors() const
{
    const double lat = readInputLatitude(comboBoxAngleFormat2, lineEditLatitude, fieldName(labelLatitude));
    const double lon = readInputLongitude(comboBoxAngleFormat2, lineEditLongitude, fieldName(labelLongitude));
    return GeoPosition{lat, lon};
}

// ---------------------------------------------------------------------------
// The distortion

QList<QLineEdit*> LDPCheckedDialog::resultFields() const
{
    // The geoid height is in the list in both modes because it is not an input in either. The list
    // serves Compute and all the clearing, so a field added here also loses its text whenever an
    // input changes.
    QList<QLineEdit*> fields{lineEditLDPNorthing, lineEditLDPEasting, lineEditCSF, lineEditDistortion,
                             lineEditGeoidHeight};
    // The ellipsoidal height is a result only for orthometric input.
    if (comboBoxVertRef->currentIndex() != 0)
        fields.append(lineEditEllipHeight);
    return fields;
}

// Finds both heights of the point from the one the user gave. The vertical reference decides which
// field is read; the other field is not looked at, so unusable text in it raises no error.
LDPCheckHeights LDPCheckedDialog::checkPointHeights(const ResolvedDatum& resolved, const GeoPosition& point)
{
    const QVariant& datum = resolved.code();
    LDPCheckPointInput in;
    in.datumCode = datum;
    // The input borrows the dialog's own m_geoids, which outlives this call.
    in.geoids = &m_geoids;
    in.lat = point.lat;
    in.lon = point.lng;
    in.reference = comboBoxVertRef->currentIndex() == 0 ? LDPHeightReference::Ellipsoidal
                                                        : LDPHeightReference::Orthometric;
    in.height = in.reference == LDPHeightReference::Ellipsoidal
        ? readInputHeight(lineEditEllipHeight, fieldName(labelEllipHeight))
        : readInputHeight(lineEditOrthoHeight, fieldName(labelOrthoHeight));
    in.heightName = fieldName(labelOrthoHeight);
    LDPCheckHeights heights;
    // A geoid model from the settings is needed just for an orthometric height. With an
    // ellipsoidal one, a bad model setting does not stop the computation.
    if (in.reference == LDPHeightReference::Orthometric) {
        in.geoidModel = settings().intValue(QStringLiteral("DefaultGeoidModel"));
        // The indexes 0, 1 and 2 pass; -1 and 3 are refused here, before the model is put to use.
        if (in.geoidModel < 0 || in.geoidModel >= LDP_GEOID_MODELS)
            throw LookupError(QStringLiteral("The default geoid model %1 is not EGM96, EGM2008 or TGM2017.")
                                  .arg(in.geoidModel));
        // The wait cursor belongs to this block and goes when the block is left, by an exception
        // as well.
        const WaitCursor wait;
        try {
            heights = computeLDPCheckHeights(resolved, in);
        } catch (const GeoidError& e) {
            // A geoid failure is thrown on with a hint about the settings added. Errors of other
            // kinds pass through unchanged.
            throw e.withRemedy(settingsGeoidRemedy());
        }
    } else {
        heights = computeLDPCheckHeights(resolved, in);
    }
    return heights;
}

// Runs the whole check in a fixed order: projection, datum, point, heights, definition,
// distortion. It writes no field itself. A caller that wants the heights early passes
// heightsKnown; one that wants just the verdict passes nothing and lets the exceptions speak.
LDPDistortion LDPCheckedDialog::checkAtPoint(const std::function<void(const LDPCheckHeights&)>& heightsKnown)
{
    const LDPProjectionType type = currentProjection();
    const QVariant datum = currentDatum();
    const GeoPosition point = readPointsCoors();
    // The datum's catalogue facts, looked up once for both steps.
    const ResolvedDatum resolved(m_dbCoorSysFile, datum);
    // An empty function may not be called, hence the test below. The callback comes before
    // readProjectionParams so that it runs even when the definition then turns out to be unusable.
    const LDPCheckHeights heights = checkPointHeights(resolved, point);
    if (heightsKnown)
        heightsKnown(heights);

    LDPDistortionInput d;
    d.datumCode = datum;
    d.type = type;
    d.params = readProjectionParams(type);
    d.lat = point.lat;
    d.lon = point.lng;
    // The distortion is taken at the ellipsoidal height whichever height was typed. An orthometric
    // height of 300 m with a geoid height of -30 m goes in as 270 m.
    d.ellipsoidalHeight = heights.ellipsoidalHeight;
    return computeLDPDistortion(resolved, d);
}

void LDPCheckedDialog::computeLowDistortionProjection()
{
    // The map and KML buttons come back with a complete result only.
    pushButtonGoogleMaps->setEnabled(false);
    pushButtonGoogleEarth->setEnabled(false);
    // Writing the ellipsoidal height emits textChanged; without this flag inputTextChanged would
    // take it for an edit and wipe the results being written. The rollback restores the flag on
    // every way out, exceptions included.
    const QScopedValueRollback writing(m_writingResult, true);
    // The definition is read after the callback has run, so the four fields of the projection are
    // filled only when nothing before them has thrown.
    computeInto(resultFields(), [&] {
        // The heights show before the definition is read, so a definition
        // error leaves them with the point they belong to.
        const LDPDistortion r = checkAtPoint([&](const LDPCheckHeights& heights) {
            const int elevationDecimals = settings().intValue(QStringLiteral("ElevationDecimal"));
            setTextNow(lineEditGeoidHeight, formatFixed(heights.geoidHeight, elevationDecimals));
            setTextNow(lineEditEllipHeight, formatFixed(heights.ellipsoidalHeight, elevationDecimals));
        });
        // Grid coordinates have five decimals and the distortion two, fixed here. The heights and
        // the scale factor follow the decimals in the settings.
        setTextNow(lineEditLDPNorthing, formatFixed(r.northing, 5));
        setTextNow(lineEditLDPEasting, formatFixed(r.easting, 5));
        setTextNow(lineEditCSF, formatFixed(r.combinedScaleFactor, settings().intValue(QStringLiteral("ScaleFactorDecimal"))));
        setTextNow(lineEditDistortion, formatFixed(r.distortion, 2));
        // Enabled as the very last step, so a failure anywhere above leaves both buttons off.
        pushButtonGoogleMaps->setEnabled(true);
        pushButtonGoogleEarth->setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// Storing

void LDPCheckedDialog::storeLDPToDatabase()
{
    guarded([&] {
        const LDPProjectionType type = currentProjection();
        const QVariant datum = currentDatum();
        // Only a definition that every tool listing it can use is stored:
        // Compute must take it at the check point (its values read, PROJ
        // builds it on the datum and gives finite results there); otherwise
        // Compute's own message shows and no row is added. The fields and
        // results stay as they are.
        checkAtPoint();

        // The format index goes with the texts, which are stored as typed and not as converted
        // numbers, so the definition can come back in the format it was written in.
        const int format = comboBoxAngleFormat1->currentIndex();
        // All seven texts are collected whatever the projection, those of hidden fields too. The
        // type is passed on with them to ldpParameterTriples, which forms the parameters of the
        // row.
        LDPFieldTexts texts;
        texts.latOrigin = lineEditLatOrigin->text().trimmed();
        texts.longOrigin = lineEditLongOrigin->text().trimmed();
        texts.azimuth = lineEditAzimuth->text().trimmed();
        texts.skewAngle = lineEditSkewAng->text().trimmed();
        texts.scaleFactor = lineEditSFOrigin->text().trimmed();
        texts.falseEasting = lineEditFalseEasting->text().trimmed();
        texts.falseNorthing = lineEditFalseNorthing->text().trimmed();
        LDPStoreRow row;
        row.name = lineEditName->text().trimmed();
        row.description = lineEditDesc->text().trimmed();
        row.type = type;
        row.datumCode = datum.toLongLong();
        row.parameters = ldpParameterTriples(type, texts, format);
        // Checked through and through before the question.
        if (const std::optional<QString> why = unstorableLDP(row))
            return showError(*why);
        // No is the default button, so pressing Enter by habit adds no row.
        const auto answer = interaction().question(
            nullptr, QStringLiteral("Store Low Distortion Projection."),
            QStringLiteral("Do you want to store Low Distortion Projection definition to LDP Database ?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageIcon::NoIcon);
        if (answer != QMessageBox::Yes)
            return;
        // A row that could not be stored is reported by the result, not by an exception, so it has
        // to be checked here. Success is silent.
        const LDPStoreResult result = storeLDP(m_dbLDPUserFile, row);
        if (!result.stored)
            showError(result.message);
    });
}

// Collects the point as a record, checks it as Compute would and asks before storing. The steps
// that can refuse it, from the empty fields to the system lookup, stand before the question, so
// the user does not confirm a point that is then turned down by them.
void LDPCheckedDialog::storePointToDatabase()
{
    guarded([&] {
        GeoProjRecord point;
        point.PointName = lineEditPointName->text().trimmed();
        point.AngleFormat = comboBoxAngleFormat2->currentIndex();
        point.VertRef = comboBoxVertRef->currentIndex();
        const QVariant datum = currentDatum();
        // The record takes the code as an int, while the catalogue lookups below go on using the
        // QVariant.
        point.DatumCode = datum.toInt();
        // Group 0 marks a geographic point, and in such a record Y is the latitude and X the
        // longitude. updateDroppedGeoCoors reads the same assignment back.
        point.PointGroup = 0;
        point.Y = lineEditLatitude->text().trimmed();
        point.X = lineEditLongitude->text().trimmed();
        // Empty fields are caught first because they get a message and an icon of their own.
        if (point.Y.isEmpty() || point.X.isEmpty()) {
            showError(QStringLiteral("Latitude or Longitude cannot be empty."), QStringLiteral("Input Error"),
                      MessageIcon::Warning);
            return;
        }
        // Both coordinates are replaced by the texts this returns, so the record holds those and
        // not necessarily what was typed.
        const StorableTexts texts = storableGeographic(point.Y, point.X, point.AngleFormat);
        point.Y = texts.y;
        point.X = texts.x;
        // The height as Compute reads it (within ±100 km), or none.
        point.Height = point.VertRef == 0
            ? storableHeight(lineEditEllipHeight->text(), fieldName(labelEllipHeight))
            : storableHeight(lineEditOrthoHeight->text(), fieldName(labelOrthoHeight));
        // The heights found by the check are dropped; what counts is that it does not throw. An
        // ellipsoidal height needs no geoid, so reading it above is enough.
        if (point.VertRef != 0) {
            // An orthometric height that reads may still give an ellipsoidal
            // height beyond the tools' range, or the point may lie outside
            // the geoid model's grid: Compute refuses that point, so it is
            // not stored either.
            checkAsComputed([&] { checkPointHeights(ResolvedDatum(m_dbCoorSysFile, datum), readPointsCoors()); });
        }
        // The record needs the geographic system as well as the datum, and the system is derived
        // from the datum. Without one the exception ends the storing before the question is asked.
        const auto crs = queryGCSfromDatumCode(m_dbCoorSysFile, datum);
        if (!crs)
            throw LookupError(QStringLiteral("The geographic system of datum %1 cannot be found; nothing is stored.")
                                  .arg(point.DatumCode));
        point.CRS = int(*crs);
        // Checked through and through before the question.
        if (const auto why = askAndStorePoint(m_dbCoorsFile, point).refusal())
            showError(*why);
    });
}

// ---------------------------------------------------------------------------
// Dropped records

void LDPCheckedDialog::updateDroppedCoors(const QStringList& fields)
{
    guarded([&] {
        // The reading has three outcomes: no LDP record at all, which is ignored; an LDP record
        // without usable values, which is reported; and a usable one, which fills the form.
        LDPRecordReading reading = readLDPRecord(fields);
        // Text that is no LDP record (a point dragged here) changes nothing.
        if (!reading.isLDPRecord)
            return;
        // A stored Hotine variant A comes in as the variant B with its very
        // coordinates on the datum it is shown with: the record's, when the
        // list holds it.
        if (reading.ldp) {
            // A record without a datum, or with one the list does not hold, gives -1, and the
            // datum on display takes its place. A record's datum found at position 4 gives 4,
            // whatever is on display.
            const int listed = reading.ldp->datumCode ? findCodeIndex(comboBoxSrcDatum, *reading.ldp->datumCode) : -1;
            const int shown = listed >= 0 ? listed : comboBoxSrcDatum->currentIndex();
            // The conversion replaces the whole reading and may leave it without values, so the
            // test for usable values comes after it, not before.
            reading = withHotineVariantB(reading, m_dbCoorSysFile, comboBoxSrcDatum->itemData(shown));
        }
        // A record that cannot be used whole (a stored LDP edited outside
        // the program) changes nothing, and the box says which and why.
        if (!reading.ldp)
            return showError(reading.message, QStringLiteral("Error"), MessageIcon::Information);
        // A reference into `reading`, which therefore must not be assigned again below.
        const DroppedLDP& ldp = *reading.ldp;
        lineEditName->setText(ldp.name);
        lineEditDesc->setText(ldp.description);
        // The enum value is the list position, as retranslateUi laid it out. The change runs
        // projectionIndexChanged, so rows and labels fit the new projection before its values go
        // in.
        comboBoxProjection->setCurrentIndex(static_cast<int>(ldp.type));
        // A datum missing from the list leaves the selection alone, which is the same datum the
        // conversion above worked with.
        if (ldp.datumCode) {
            const int datum = findCodeIndex(comboBoxSrcDatum, *ldp.datumCode);
            if (datum >= 0)
                comboBoxSrcDatum->setCurrentIndex(datum);
        }
        // Maps a value of the record to its field, so the record's values may come in any order
        // and one that is absent leaves its field untouched.
        const auto field = [&](LDPField f) -> QLineEdit* {
            switch (f) {
            case LDPField::LatOrigin:
                return lineEditLatOrigin;
            case LDPField::LongOrigin:
                return lineEditLongOrigin;
            case LDPField::Azimuth:
                return lineEditAzimuth;
            case LDPField::SkewAngle:
                return lineEditSkewAng;
            case LDPField::ScaleFactor:
                return lineEditSFOrigin;
            case LDPField::FalseEasting:
                return lineEditFalseEasting;
            case LDPField::FalseNorthing:
                return lineEditFalseNorthing;
            }
            return nullptr;
        };
        // A negative format marks a value that brings no angle format, and the combo then stays.
        // If a later value has another format, the switch also converts the fields already filled,
        // so the form ends up in one format with the angles unchanged.
        for (const LDPFieldValue& v : ldp.values) {
            // The format first: the switch converts what the angle fields
            // held, then the record's text, already in that format, goes in.
            if (v.angleFormat >= 0)
                comboBoxAngleFormat1->setCurrentIndex(v.angleFormat);
            field(v.field)->setText(v.text);
        }
        // A new definition: the results for the old one go.
        clearFields(resultFields());
    });
}

void LDPCheckedDialog::updateDroppedGeoCoors(const QStringList& fields)
{
    guarded([&] {
        // Dropped text comes from anywhere: a malformed record, or one of
        // another kind, is ignored without a word.
        const auto record = parseGeoProjRecord(fields);
        if (!record)
            return;
        // A projected point is well formed but of the wrong kind, so the user is told. Other
        // groups and unknown angle formats are dropped silently below.
        if (record->PointGroup == 1) {
            interaction().warning(this, QStringLiteral("Coordinate Reference System mismatched"),
                                  QStringLiteral("Accepted only geographic coordinate system."));
            return;
        }
        if (record->PointGroup != 0 || record->AngleFormat < AngleDegree || record->AngleFormat > AngleDM)
            return;
        // The last of the tests. None of the fields has been touched up to here, so a refused
        // record leaves the form as it was.
        if (!restorableGeographicPoint(this, *record))
            return;
        // The format goes first, because its slot converts whatever the fields hold from the old
        // format to the new. Had the record's texts gone in before, they would be converted as if
        // written in the old format.
        comboBoxAngleFormat2->setCurrentIndex(record->AngleFormat);
        lineEditPointName->setText(record->PointName);
        lineEditLatitude->setText(record->Y);
        lineEditLongitude->setText(record->X);
        // A reference other than 0 or 1 keeps the present selection, and the record's height is
        // then not used at all.
        if (record->VertRef == 0 || record->VertRef == 1)
            comboBoxVertRef->setCurrentIndex(record->VertRef);
        // A new point: the results for the old one go, before the record's
        // height (an ellipsoidal one is input) goes in.
        clearFields(resultFields());
        // The two references differ in what is left to clear. For an ellipsoidal height the
        // orthometric field still holds the old point's text and is emptied here; for an
        // orthometric one the ellipsoidal field was a result and has just been cleared.
        if (record->VertRef == 0) {
            lineEditEllipHeight->setText(record->Height);
            lineEditOrthoHeight->clear();
        } else if (record->VertRef == 1) {
            lineEditOrthoHeight->setText(record->Height);
        }
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

void LDPCheckedDialog::showOnGoogleMaps()
{
    // The map needs no computed result: the point is read from the fields again. The button is
    // enabled just while a complete result stands, which means the coordinates have passed
    // Compute.
    guarded([&] {
        // The options come before the point, so trouble with the pin colour is raised before the
        // coordinates are read.
        const bool drawPin = settings().boolValue(QStringLiteral("GMDrawPin"));
        const QString colour = mapPinColour(settings(), QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
        const QString name = lineEditPointName->text().trimmed();
        const QVariant datum = currentDatum();
        const GeoPosition point = readPointsCoors();
        // Web maps place coordinates on WGS 84. A position on another datum, drawn as typed, could
        // appear hundreds of metres away, so it is transformed first.
        const GeoPosition p84 = ldpCentreOnWGS84(m_dbCoorSysFile, datum, point.lat, point.lng);
        pinora::PlotterOptions options;
        options.apikey = apiKey();
        pinora::GoogleMapPlotter plotter(p84.lat, p84.lng, MAP_ZOOM, options);
        // Without the pin option the map is still centred on the point; just the marker and its
        // title are missing.
        if (drawPin) {
            pinora::MarkerOptions marker;
            marker.title = name;
            plotter.marker(p84.lat, p84.lng, colour, marker);
        }
        showMapPage(this, ratio(), title(), respath(), plotter.get());
    });
}

void LDPCheckedDialog::saveToKML()
{
    guarded([&] {
        // The icon path is resolved before the point is read, as with the pin on the map page.
        const QString icon = kmlIconPath(settings(), QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style"));
        const QString name = lineEditPointName->text().trimmed();
        const QVariant datum = currentDatum();
        const GeoPosition point = readPointsCoors();
        // KML coordinates are on WGS 84 by definition, so the point is transformed here as well.
        const GeoPosition p84 = ldpCentreOnWGS84(m_dbCoorSysFile, datum, point.lat, point.lng);
        KmlDocument kml;
        KmlPoint placemark;
        placemark.name = name;
        // KML puts the longitude first, the reverse of GeoPosition and of the form; swapping the
        // two would move the point elsewhere. The height is written as 0 and the computed one is
        // not used.
        placemark.coordinate = {p84.lng, p84.lat, 0.0};
        placemark.style.label = KmlLabelStyle{KML_COLOUR, 1.0};
        placemark.style.icon = KmlIconStyle{icon, std::nullopt, std::nullopt};
        kml.addPoint(placemark);
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
