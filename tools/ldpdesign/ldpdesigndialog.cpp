/*
 * Runs a window that works out the axis scale factor K0 of a low distortion projection from a
 * project centre, a datum and an average height. The form is built once, its datum and projection
 * are restored from the choice file, and the slots then read the fields afresh at each click
 * instead of keeping a computed state. Compute must succeed before the map and KML buttons work,
 * and a later edit of the centre or of a height disables them again. The index of each fixed combo
 * box doubles as an enum value, so item order, enum order and the stored records have to agree.
 * The centre goes to the points database as a record and comes back as a dropped one. Readers of
 * the form report a bad field themselves and return an empty optional, while other errors travel
 * as exceptions to the wrapper around each slot's body.
 */
#include "tools/ldpdesign/ldpdesigndialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/geodesy/angleformat.h"
#include "core/crs/catalogue.h"
#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/crs/geoid.h"
#include "core/geodesy/geoposition.h"
#include "core/stores/geoprojrecord.h"
#include "core/stores/ldpprojection.h"
#include "core/formats/kmlwriter.h"
#include "core/compute/ldpdesign.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"
#include "core/compute/usersettings.h"
#include "core/base/validators.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/linepage.h"
#include "widgets/combofillers.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"
#include "widgets/geopointpanel.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/waitcursor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <proj.h>

namespace qm {

namespace {

// The entry of the choice file that restoreChoice() looks up; under another name the choice saved
// for this tool would no longer be found.
const QString CONTEXT_ENTRY = QStringLiteral("LDPInit");
constexpr int MAP_ZOOM = 16;
// KML writes a colour as alpha, blue, green, red, not in the web order: this one is opaque yellow.
const QString KML_LABEL_COLOUR = QStringLiteral("ff00ffff");
// The grids of the geoid models this tool offers (DefaultGeoidModel 0..2:
// EGM96, EGM2008, TGM2017), the first models of core/geoid.
constexpr int LDP_GEOID_MODEL_COUNT = 3;

// The context string has to match the one in the translation files. Where no translation is found,
// Qt hands back the source text, so the English text is shown.
QString trLDP(const char* text)
{
    return QCoreApplication::translate("DialogLDPInitDesign", text);
}

// For texts put together at run time, such as a label with a datum name in it. The temporary UTF-8
// bytes live until the full expression ends, which covers the call that reads the pointer.
QString trLDP(const QString& text)
{
    return trLDP(text.toUtf8().constData());
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

LDPDesignDialog::LDPDesignDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                 const QString& apikey, const QString& title, const QString& respath)
    : LDPDesignDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

// The order of the steps matters. The catalogue path is set before setupUi(), which fills the
// datum combo from it, and restoreChoice() comes after setupUi() because it can only select among
// items that are already there. The drop connections come last since they need the finished
// widgets.
LDPDesignDialog::LDPDesignDialog(const ToolContext& context) : ToolDialog(context)
{
    setErrorIcon(MessageIcon::Information);
    m_dbCoorSysFile = catalogueFile();
    m_catalogue = std::make_unique<DatabaseSession>(m_dbCoorSysFile);
    m_dbCoorsFile = pointsDatabaseFile();
    m_xmlFile = crsChoiceFile();
    // Built once and kept for the life of the window; restorePointFromDatabase() only brings it to
    // the front.
    geoprojdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());

    setupUi(this, ratio());
    restoreChoice();

    // A record dropped on a centre or height field goes the way of one
    // dropped on the box; the name field takes no drop.
    for (MyLineEdit* edit : {lineEditCenLat, lineEditCenLong, lineEditOrthoHeight, lineEditGeoidHeight,
                             lineEditEllHeight})
        connect(edit, &MyLineEdit::receivedCoordinates, groupBoxGeoInit, &MyGroupBox::onReceivedGeoCoors);
    connect(groupBoxGeoInit, &MyGroupBox::droppedGeoCoors, this, &LDPDesignDialog::updateDroppedCoors);
}

LDPDesignDialog::~LDPDesignDialog() = default;

// Builds the widgets and layouts, then fills in the texts through retranslateUi(), and connects
// the slots last. The input rows share one grid whose row numbers are given by hand, so a new row
// in the middle means renumbering those after it.
void LDPDesignDialog::setupUi(QDialog* DialogLDPInitDesign, double ratio)
{
    QDialog* const Dialog = DialogLDPInitDesign;
    prepareToolWindow(Dialog, u"DialogLDPInitDesign");
    // Picks one of three sizes in the arrays below and has to stay within 0 to 2: step 0 gives a
    // 24 pixel compute icon and the 48 pixel window icon, step 2 gives 48 and 96.
    const int step = ratioStep(ratio);

    verticalLayoutBig = new QVBoxLayout();
    verticalLayoutBig->setObjectName(QStringLiteral("verticalLayoutBig"));

    // The project data. The box's name carries "Geo": a dropped record
    // leaves it as a geographic point.
    groupBoxGeoInit = makeGroupBox<MyGroupBox>(Dialog, u"groupBoxGeoInit", u"gridLayoutLPDInit", gridLayoutLPDInit);
    QGridLayout* g = gridLayoutLPDInit;
    lineEditName = addEditRow(g, 0, labelName, u"labelName", u"lineEditName", nullptr);
    comboBoxVertRef = addFieldRow<QComboBox>(g, 1, labelVertRef, u"labelVertRef", u"comboBoxVertRef");
    // Empty placeholders: retranslateUi() sets texts by index, and setItemText() does nothing for
    // an item that does not exist. Item 0 must be the ellipsoidal height and item 1 the
    // orthometric one, as the index is compared with LDPHeightReference.
    comboBoxVertRef->addItems({QString(), QString()});
    lineEditOrthoHeight = addEditRow(g, 2, labelOrthoHeight, u"labelOrthoHeight", u"lineEditOrthoHeight", nullptr);
    lineEditGeoidHeight = addEditRow(g, 3, labelGeoidHeight, u"labelGeoidHeight", u"lineEditGeoidHeight", nullptr);
    lineEditEllHeight = addEditRow(g, 4, labelEllHeight, u"labelEllHeight", u"lineEditEllHeight", nullptr);
    comboBoxProjection = addFieldRow<QComboBox>(g, 5, labelProjection, u"labelProjection", u"comboBoxProjection");
    comboBoxProjection->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The index is cast to LDPProjectionType and also stored in the point record, so reordering
    // these items would change the meaning of points already in the database.
    comboBoxProjection->addItems({QString(), QString(), QString()});
    comboBoxDatum = addFieldRow<ExtendedComboBox>(g, 6, labelDatum, u"labelDatum", u"comboBoxDatum");
    comboBoxDatum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setItemComboBoxDatum(comboBoxDatum);
    lineEditCenLat = addEditRow(g, 7, labelCenLat, u"labelCenLat", u"lineEditCenLat", nullptr);
    lineEditCenLong = addEditRow(g, 8, labelCenLong, u"labelCenLong", u"lineEditCenLong", nullptr);
    comboBoxAngleFormat = addFieldRow<QComboBox>(g, 9, labelAngleFormat, u"labelAngleFormat", u"comboBoxAngleFormat");
    comboBoxAngleFormat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Three items in the order of the AngleFormat values, since the index is passed to the angle
    // readers and converters as the format itself.
    comboBoxAngleFormat->addItems({QString(), QString(), QString()});

    // The four tool buttons beside it.
    verticalLayoutTool = new QVBoxLayout();
    verticalLayoutTool->setObjectName(QStringLiteral("verticalLayoutTool"));
    // This stretch and the equal one after the buttons keep the column centred beside the taller
    // group box.
    verticalLayoutTool->addStretch(1);
    pushButtonStorePoint = makeIconButton(Dialog, u"pushButtonStorePoint", ratioImage(u"store", ratio), ratio,
                                          QStringLiteral("Store LDP to database."));
    pushButtonRestorePoint = makeIconButton(Dialog, u"pushButtonRestorePoint", ratioImage(u"restore", ratio), ratio,
                                            QStringLiteral("Display LDP database."));
    pushButtonGMap = makeIconButton(Dialog, u"pushButtonGMap", ratioImage(u"gmaps", ratio), ratio,
                                    QStringLiteral("Pint to Google Maps."));
    pushButtonSaveKML = makeIconButton(Dialog, u"pushButtonSaveKML", ratioImage(u"googleearth", ratio), ratio,
                                       QStringLiteral("Save to KML."));
    for (QPushButton* b : {pushButtonStorePoint, pushButtonRestorePoint, pushButtonGMap, pushButtonSaveKML})
        verticalLayoutTool->addWidget(b);
    verticalLayoutTool->addStretch(1);
    hozBoxLayoutProjTool = new QHBoxLayout();
    hozBoxLayoutProjTool->setObjectName(QStringLiteral("hozBoxLayoutProjTool"));
    hozBoxLayoutProjTool->addWidget(groupBoxGeoInit);
    hozBoxLayoutProjTool->addLayout(verticalLayoutTool);
    verticalLayoutBig->addLayout(hozBoxLayoutProjTool);

    // The compute button.
    horizontalLayoutBox = new QHBoxLayout();
    horizontalLayoutBox->setObjectName(QStringLiteral("horizontalLayoutBox"));
    pushButtonCompute = makeWidget<QPushButton>(Dialog, u"pushButtonCompute");
    pushButtonCompute->setIcon(QIcon(ratioImage(u"circled down", ratio)));
    const int computeSide = std::array{24, 32, 48}[step];
    pushButtonCompute->setIconSize(QSize(computeSide, computeSide));
    // Limits scale with the display ratio and are rounded to whole pixels: at a ratio of 1.5 the
    // button is at most 75 wide and at least 45 high.
    pushButtonCompute->setMaximumWidth(int(std::lround(50 * ratio)));
    pushButtonCompute->setMinimumHeight(int(std::lround(30 * ratio)));
    pushButtonCompute->setStatusTip(QStringLiteral("Compute scale factor"));
    horizontalLayoutBox->addWidget(pushButtonCompute);
    verticalLayoutBig->addLayout(horizontalLayoutBox);

    // The result.
    groupBoxScaleFactor =
        makeGroupBox<MyGroupBox>(Dialog, u"groupBoxScaleFactor", u"gridLayoutScaleFactor", gridLayoutScaleFactor);
    lineEditAxisSF = addEditRow<QLineEdit>(gridLayoutScaleFactor, 0, labelAxisSF, u"labelAxisSF", u"lineEditAxisSF",
                                           nullptr);
    verticalLayoutBig->addWidget(groupBoxScaleFactor);

    Dialog->setLayout(verticalLayoutBig);
    Dialog->setWindowIcon(QIcon(QStringLiteral(":ldpdesign-%1.png").arg(std::array{48, 64, 96}[step])));
    retranslateUi(Dialog);

    // Every combo box holds its items already, so building the form runs
    // none of these slots.
    connect(comboBoxVertRef, &QComboBox::currentIndexChanged, this, &LDPDesignDialog::verticalRefChanged);
    // textChanged also fires when the program sets a text, so Compute's own writes to N0 and h0
    // and a dropped record run this slot too. The name field is left out: renaming a computed
    // centre keeps the map and KML buttons enabled, and both take the name as it stands at the
    // click.
    for (MyLineEdit* edit : {lineEditOrthoHeight, lineEditGeoidHeight, lineEditEllHeight, lineEditCenLat,
                             lineEditCenLong})
        connect(edit, &QLineEdit::textChanged, this, &LDPDesignDialog::inputTextChanged);
    connect(comboBoxDatum, &QComboBox::currentIndexChanged, this, &LDPDesignDialog::datumIndexChanged);
    connect(comboBoxAngleFormat, &QComboBox::currentIndexChanged, this, &LDPDesignDialog::angleFormatIndexChanged);
    connect(pushButtonStorePoint, &QPushButton::clicked, this, &LDPDesignDialog::storePointToDatabase);
    connect(pushButtonRestorePoint, &QPushButton::clicked, this, &LDPDesignDialog::restorePointFromDatabase);
    connect(pushButtonGMap, &QPushButton::clicked, this, &LDPDesignDialog::showOnGoogleMap);
    connect(pushButtonSaveKML, &QPushButton::clicked, this, &LDPDesignDialog::saveToKML);
    connect(comboBoxProjection, &QComboBox::currentIndexChanged, this, &LDPDesignDialog::projectionIndexChanged);
    connect(pushButtonCompute, &QPushButton::clicked, this, &LDPDesignDialog::computeAxisScaleFactorK0);
}

// Needs every widget and every combo item to exist already, because it only sets texts and item
// data. It puts the centre labels back to their form without a datum name; datumIndexChanged() is
// what adds the name.
void LDPDesignDialog::retranslateUi(QDialog* DialogLDPInitDesign)
{
    DialogLDPInitDesign->setWindowTitle(trLDP("Initial Design Low Distortion Projection (LDP)"));
    groupBoxGeoInit->setTitle(trLDP("Init Design LDP"));
    labelName->setText(trLDP("Name : "));
    labelVertRef->setText(trLDP("Vertical Reference : "));
    comboBoxVertRef->setItemText(0, trLDP("Ellipsoidal height (h)"));
    comboBoxVertRef->setItemText(1, trLDP("Orthometric height (H)"));
    labelOrthoHeight->setText(trLDP("Average orthometric height (H0) : "));
    labelGeoidHeight->setText(trLDP("Geoid height (N0) : "));
    labelEllHeight->setText(trLDP("Representation ellipsoid height (h0) : "));
    labelProjection->setText(trLDP("Selected Projection : "));
    // The methods an LDP is made with (the creation window's).
    comboBoxProjection->setItemText(0, trLDP("Transverse Mercator"));
    comboBoxProjection->setItemText(1, trLDP("Oblique Mercator"));
    comboBoxProjection->setItemText(2, trLDP("Lambert Conformal Conic (1SP)"));
    // The method code comes from the index alone, so the three texts above must follow the order
    // of LDPProjectionType or an item would carry the code of another method.
    for (int i = 0; i < 3; ++i)
        comboBoxProjection->setItemData(i, ldpMethodCode(static_cast<LDPProjectionType>(i)), Qt::UserRole);
    labelDatum->setText(trLDP("Selected Datum : "));
    labelCenLat->setText(trLDP("Latitude of project center : "));
    labelCenLong->setText(trLDP("Longitude of project center : "));
    labelAngleFormat->setText(trLDP("Angle Format : "));
    comboBoxAngleFormat->setItemText(0, trLDP("Degree"));
    comboBoxAngleFormat->setItemText(1, trLDP("DD°MM'SS.SS\""));
    comboBoxAngleFormat->setItemText(2, trLDP("DD°MM.MMMM'"));
    labelAxisSF->setText(trLDP("Map projection axis scale factor (K0) : "));
    pushButtonStorePoint->setToolTip(trLDP("Store point to Geo Database."));
    pushButtonRestorePoint->setToolTip(trLDP("Restore point from Geo Database."));
    pushButtonCompute->setToolTip(trLDP("Calculate map projection axis scale factor (K0)."));
}

// When nothing could be restored, m_crs keeps the value it had.
void LDPDesignDialog::restoreChoice()
{
    // The choice is read once and never written back. The tool has no group:
    // its choice is the datum and the projection.
    if (const auto shown = restoreCrsChoices(m_xmlFile, CONTEXT_ENTRY, {{nullptr, comboBoxDatum, comboBoxProjection}}))
        m_crs = shown->first();
}

// The qm:: prefix is required: inside the class the plain name finds this one-argument member, not
// the free function that does the filling.
void LDPDesignDialog::setItemComboBoxDatum(QComboBox* cmb)
{
    qm::setItemComboBoxDatum(m_dbCoorSysFile, cmb);
}

// With no datum selected the result is an invalid QVariant. Its toInt() reports failure, which is
// how storePointToDatabase() notices that a datum is still to be chosen.
QVariant LDPDesignDialog::getDatumCode(const QComboBox* cmbdatum) const
{
    if (cmbdatum->currentIndex() < 0)
        return QVariant();
    return cmbdatum->currentData(Qt::UserRole);
}

// ---------------------------------------------------------------------------
// Choices and show

void LDPDesignDialog::firstShow(QShowEvent*)
{
    // There is no computed centre to show yet; both buttons are enabled at the end of a successful
    // Compute.
    pushButtonGMap->setEnabled(false);
    pushButtonSaveKML->setEnabled(false);
    // Set through the combo and not directly, so that angleFormatIndexChanged() also switches the
    // input patterns, the field messages and m_currentFormat.
    comboBoxAngleFormat->setCurrentIndex(AngleDMS);
    // The combo starts on item 0, the ellipsoidal height, so this is a real change of index: it
    // runs verticalRefChanged(), which shows the H0 and N0 rows and locks h0.
    comboBoxVertRef->setCurrentIndex(int(LDPHeightReference::Orthometric));
}

void LDPDesignDialog::datumIndexChanged(int)
{
    guarded([&] {
        const std::optional<QString> name = queryCRSNamefromDatumCode(m_dbCoorSysFile, getDatumCode(comboBoxDatum));
        if (!name) {
            // Never the name of the datum chosen before.
            labelCenLat->setText(trLDP("Latitude of project center : "));
            labelCenLong->setText(trLDP("Longitude of project center : "));
            return;
        }
        // The name goes in before the translation, as the texts always did.
        labelCenLat->setText(trLDP(QStringLiteral("Latitude of project center (on %1)").arg(*name)));
        labelCenLong->setText(trLDP(QStringLiteral("Longitude of project center (on %1)").arg(*name)));
    });
}

// Decides which height is input. With the ellipsoidal reference h0 is typed and the H0 and N0 rows
// are hidden, though their texts are kept. With the orthometric one H0 is typed, and N0 and h0 are
// filled in by Compute. An index of -1 changes nothing.
void LDPDesignDialog::verticalRefChanged(int index)
{
    if (index == int(LDPHeightReference::Ellipsoidal)) {
        for (QWidget* w : std::initializer_list<QWidget*>{labelOrthoHeight, lineEditOrthoHeight, labelGeoidHeight,
                                                          lineEditGeoidHeight})
            w->hide();
        lineEditEllHeight->setReadOnly(false);
    } else if (index == int(LDPHeightReference::Orthometric)) {
        for (QWidget* w : std::initializer_list<QWidget*>{labelOrthoHeight, lineEditOrthoHeight, labelGeoidHeight,
                                                          lineEditGeoidHeight, labelEllHeight, lineEditEllHeight})
            w->show();
        // Here h0 is a result of Compute, so typing is blocked; setText() still works on a
        // read-only field.
        lineEditEllHeight->setReadOnly(true);
    }
}

// The map and KML file should show a centre that Compute has accepted, so an edit withdraws both
// until the next successful run.
void LDPDesignDialog::inputTextChanged()
{
    pushButtonSaveKML->setEnabled(false);
    pushButtonGMap->setEnabled(false);
}

void LDPDesignDialog::angleFormatIndexChanged(int index)
{
    guarded([&] {
        const QString slat = lineEditCenLat->text().trimmed();
        const QString slon = lineEditCenLong->text().trimmed();
        // By the time this slot runs the combo already holds the new format. m_currentFormat is
        // the only record of the format the texts are still written in.
        const int from = m_currentFormat;
        // Covers the -1 of a combo without a selection as well as a switch to the format already
        // in use, which would have nothing to convert.
        if (index == from || index < AngleDegree || index > AngleDM)
            return;
        lineEditCenLat->setMessageIndex(index);
        lineEditCenLong->setMessageIndex(index);
        setEditRegEx(lineEditCenLat, lineEditCenLong, index);
        const AngleDecimals decimals = geoAngleDecimals(settings());
        // A text that does not read in the old format is left as it is.
        const QString newLat = convertAngleText(slat, from, index, AngleAxis::Latitude, decimals);
        const QString newLon = convertAngleText(slon, from, index, AngleAxis::Longitude, decimals);
        // Only a text that the conversion changed is written back, since a changed text counts as
        // an edit and disables the map and KML buttons. For example, 12.5 in degrees is rewritten
        // as 12 degrees 30 minutes when the format moves to degrees, minutes and seconds.
        if (newLat != slat)
            lineEditCenLat->setText(newLat);
        if (newLon != slon)
            lineEditCenLong->setText(newLon);
        // Recorded only once both texts are in place, because the next switch takes this value as
        // the format to convert from.
        m_currentFormat = index;
    });
}

// ---------------------------------------------------------------------------
// Reading the form

std::optional<double> LDPDesignDialog::readInputAngle(QComboBox* cmbangform, QLineEdit* ledit, const QString& angname)
{
    // The free function reads and throws; this member turns the error into a message, puts the
    // cursor in the field and returns nothing, so that a caller tests the result instead of
    // catching.
    try {
        return qm::readInputAngle(cmbangform, ledit, angname);
    } catch (const LatitudeLongitudeError& e) {
        showError(e.message());
        ledit->setFocus();
        return std::nullopt;
    }
}

// Reports a bad height in the same way as the angle reader. Only InputDecimalError is handled
// here; any other exception goes on to the caller.
std::optional<double> LDPDesignDialog::readInputHeight(QLineEdit* ledit, const QString& name)
{
    try {
        return qm::readInputHeight(ledit, name);
    } catch (const InputDecimalError& e) {
        showError(e.message());
        ledit->setFocus();
        return std::nullopt;
    }
}

std::optional<LDPDesignCentre> LDPDesignDialog::readPointsCoors()
{
    // Both fields are read, so two bad ones give two boxes.
    const auto limited = [&](QLineEdit* edit, bool latitude) -> std::optional<double> {
        try {
            return latitude ? readInputLatitude(comboBoxAngleFormat, edit, fieldName(labelCenLat))
                            : readInputLongitude(comboBoxAngleFormat, edit, fieldName(labelCenLong));
        } catch (const LatitudeLongitudeError& e) {
            showError(e.message());
            edit->setFocus();
            return std::nullopt;
        }
    };
    // Latitude and longitude are read before either is tested. When both are bad the focus ends on
    // the longitude, the last one reported.
    const std::optional<double> lat = limited(lineEditCenLat, true);
    const std::optional<double> lon = limited(lineEditCenLong, false);
    if (!lat || !lon)
        return std::nullopt;
    // The name is trimmed but not checked, so an empty one is passed on as it is.
    return LDPDesignCentre{lineEditName->text().trimmed(), *lat, *lon};
}

// Serves both the map and the KML file. It reads the form again, so the position follows the
// centre and datum shown at the click. An empty result means the user has already been told which
// field is bad, and the caller just returns. A null name pointer is allowed for a caller that does
// not need the name.
std::optional<GeoPosition> LDPDesignDialog::transformsToWGS84Geo(QString* name)
{
    const std::optional<LDPDesignCentre> centre = readPointsCoors();
    if (!centre)
        return std::nullopt;
    if (name)
        *name = centre->name;
    // Throws (LookupError, ProjError) into the slot's guard.
    return ldpCentreOnWGS84(m_dbCoorSysFile, getDatumCode(comboBoxDatum), centre->lat, centre->lon);
}

// ---------------------------------------------------------------------------
// K0

QList<QLineEdit*> LDPDesignDialog::resultFields() const
{
    // The geoid and ellipsoidal heights are results only for orthometric
    // input.
    if (comboBoxVertRef->currentIndex() == int(LDPHeightReference::Orthometric))
        return {lineEditAxisSF, lineEditGeoidHeight, lineEditEllHeight};
    // With the ellipsoidal reference h0 is what the user typed. Listing it here would have it
    // treated as a result and emptied, for instance, when a dropped point is applied.
    return {lineEditAxisSF};
}

// Reads the centre, then the one height the reference calls for, and hands both with the datum to
// computeLDPDesign(). The results are written only after that call returns, and each early return
// leaves the map and KML buttons as they are at that moment.
void LDPDesignDialog::computeAxisScaleFactorK0()
{
    computeInto(resultFields(), [&] {
        const std::optional<LDPDesignCentre> centre = readPointsCoors();
        const int vertref = comboBoxVertRef->currentIndex();
        const int elevationDecimals = settings().intValue(QStringLiteral("ElevationDecimal"));
        const int scaleDecimals = settings().intValue(QStringLiteral("ScaleFactorDecimal"));
        const int model = settings().intValue(QStringLiteral("DefaultGeoidModel"));
        if (!centre)
            return;
        // An index other than the orthometric one, including -1, is taken as ellipsoidal.
        const bool orthometric = vertref == int(LDPHeightReference::Orthometric);
        const std::optional<double> height =
            readInputHeight(orthometric ? lineEditOrthoHeight : lineEditEllHeight,
                            fieldName(orthometric ? labelOrthoHeight : labelEllHeight));
        if (!height)
            return;

        LDPDesignInput input;
        input.datumCode = getDatumCode(comboBoxDatum);
        input.lat = centre->lat;
        input.lon = centre->lon;
        input.reference = orthometric ? LDPHeightReference::Orthometric : LDPHeightReference::Ellipsoidal;
        input.height = *height;
        input.heightName = fieldName(labelOrthoHeight);
        input.geoidModel = model;
        // A pointer to the window's own cache, so that a geoid loaded for one click can serve the
        // next; the cache outlives the call.
        input.geoids = &m_geoids;

        LDPDesign design;
        if (orthometric) {
            // Tested only in this branch because an ellipsoidal height needs no geoid. The
            // accepted settings are 0, 1 and 2; a 3 is refused by name before any computation
            // starts.
            if (model < 0 || model >= LDP_GEOID_MODEL_COUNT)
                return showError(QStringLiteral("The default geoid model %1 of the options is none of EGM96, "
                                                "EGM2008 and TGM2017.")
                                     .arg(model));
            // Lives to the end of this branch, so the normal cursor returns when the block is left
            // by an exception as well.
            WaitCursor cursor;
            printDiagnosticLine(QStringLiteral("Proj version =  ") + QString::fromUtf8(proj_info().release));
            try {
                design = computeLDPDesign(m_dbCoorSysFile, input);
            } catch (const GeoidError& e) {
                // The box with the normal cursor; no geoid height stays shown.
                cursor.release();
                showError(e.withRemedy(settingsGeoidRemedy()).message());
                lineEditGeoidHeight->clear();
                lineEditGeoidHeight->repaint();
                return;
            }
            // Dereferenced without a test: this relies on computeLDPDesign() setting the geoid
            // height whenever the input is orthometric. Both writes run inputTextChanged().
            lineEditGeoidHeight->setText(formatFixed(*design.geoidHeight, elevationDecimals));
            lineEditEllHeight->setText(formatFixed(design.ellipsoidalHeight, elevationDecimals));
            lineEditEllHeight->repaint();
        } else {
            // No geoid is involved, so there is no GeoidError to handle here; other errors leave
            // through computeInto().
            design = computeLDPDesign(m_dbCoorSysFile, input);
        }
        lineEditAxisSF->setText(formatFixed(design.axisScaleFactor, scaleDecimals));
        lineEditAxisSF->repaint();
        // After the writes above, whose text changes withdrew both buttons.
        pushButtonGMap->setEnabled(true);
        pushButtonSaveKML->setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// Storing and receiving the centre

void LDPDesignDialog::storePointToDatabase()
{
    // What is stored is the centre with h0, the datum and the projection type. K0, H0 and N0 are
    // not kept, and Compute has to be run again after the point is restored.
    guarded([&] {
        const int format = comboBoxAngleFormat->currentIndex();
        // Read as Compute reads it: a height it refuses is never stored.
        const std::optional<double> height = readInputHeight(lineEditEllHeight, fieldName(labelEllHeight));
        if (!height)
            return;
        const QVariant datum = getDatumCode(comboBoxDatum);
        const int projection = comboBoxProjection->currentIndex();
        const std::optional<LDPDesignCentre> centre = readPointsCoors();
        if (!centre)
            return;
        bool datumOk = false;
        // Fails for the invalid QVariant of an empty choice, and the point is then refused before
        // a record is built.
        const int datumCode = datum.toInt(&datumOk);
        if (!datumOk)
            return showError(QStringLiteral("Choose a datum before storing the point."));

        // The field texts are passed together with the format they are written in, and that same
        // format goes into the record, since the texts cannot be read back without it.
        const StorableTexts texts = storableGeographic(lineEditCenLat->text(), lineEditCenLong->text(), format);
        GeoProjRecord point;
        point.PointName = centre->name;
        point.Y = texts.y;
        point.X = texts.x;
        point.Height = shortestFloatText(*height);
        // Ellipsoidal whatever the combo shows, because the height above comes from the h0 field.
        // In orthometric mode that is Compute's result, already rounded to the decimals of the
        // settings. Dropping such a record here later switches the window to the ellipsoidal
        // reference.
        point.VertRef = int(LDPHeightReference::Ellipsoidal);
        point.PointGroup = int(PointType::Geographic);
        // This tool keeps its projection type (0, 1, 2) where the others keep
        // a catalogue code; a drop reads it back.
        point.CRS = projection;
        point.DatumCode = datumCode;
        point.AngleFormat = format;
        // Checked through and through before the question.
        if (const auto why = askAndStorePoint(m_dbCoorsFile, point).refusal())
            showError(*why);
    });
}

void LDPDesignDialog::restorePointFromDatabase()
{
    // Does not wait for a choice: the window stays open beside this one, and a point comes back
    // when its record is dropped on the form. raise() brings it forward when it was already open
    // behind others.
    geoprojdb->show();
    geoprojdb->raise();
}

void LDPDesignDialog::updateDroppedCoors(const QStringList& fields)
{
    // All tests that can refuse a geographic record come before the first change of a field, so a
    // refused one leaves the form as it was. A datum code that is not in the combo, or a
    // projection number outside 0 to 2, leaves that one choice unchanged while the rest of the
    // point is applied.
    guarded([&] {
        // Dropped text comes from anywhere: a malformed record, one of
        // another kind, or one whose height reference or angle format names
        // no item is ignored before any field changes.
        const std::optional<GeoProjRecord> record = parseGeoProjRecord(fields);
        if (!record || record->VertRef >= comboBoxVertRef->count())
            return;
        const bool geographic = record->PointGroup == int(PointType::Geographic);
        if (geographic && (record->AngleFormat < AngleDegree || record->AngleFormat > AngleDM))
            return;
        if (geographic && !restorableGeographicPoint(this, *record))
            return;

        // Must come before the clearing below, because resultFields() goes by the reference in
        // place. With an orthometric record it then covers K0, N0 and h0; with an ellipsoidal one
        // only K0, and N0 is added by hand. A negative reference keeps the present choice.
        if (record->VertRef >= 0)
            comboBoxVertRef->setCurrentIndex(record->VertRef);
        if (geographic) {
            // A new centre: N0, h0 and K0 of the old one go first (N0 also
            // where an ellipsoidal height hides it), then the record's
            // height (h0 itself for an ellipsoidal one) goes in.
            clearFields(resultFields() << lineEditGeoidHeight);
            // The format first: the switch converts what the fields held so
            // far, then the record's own texts go in as stored.
            comboBoxAngleFormat->setCurrentIndex(record->AngleFormat);
            lineEditCenLat->setText(record->Y);
            lineEditCenLong->setText(record->X);
            if (record->VertRef == int(LDPHeightReference::Ellipsoidal))
                lineEditEllHeight->setText(record->Height);
            else if (record->VertRef == int(LDPHeightReference::Orthometric))
                lineEditOrthoHeight->setText(record->Height);
            for (int i = 0; i < comboBoxDatum->count(); ++i) {
                bool ok = false;
                // The conversion runs first and sets ok. Testing ok matters because a failed
                // conversion returns 0, which would otherwise match a record whose datum code is
                // 0.
                if (comboBoxDatum->itemData(i, Qt::UserRole).toLongLong(&ok) == record->DatumCode && ok) {
                    comboBoxDatum->setCurrentIndex(i);
                    break;
                }
            }
            if (record->CRS >= 0 && record->CRS < comboBoxProjection->count())
                comboBoxProjection->setCurrentIndex(record->CRS);
            lineEditName->setText(record->PointName);
        } else if (record->PointGroup == int(PointType::Projected)) {
            // Only a projected record gets this message; a record of any other kind that is not
            // geographic is passed over in silence.
            interaction().warning(this, QStringLiteral("Coordinate Reference System mismatched"),
                                  QStringLiteral("Accepted only geographic coordinate system."));
        }
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

void LDPDesignDialog::showOnGoogleMap()
{
    guarded([&] {
        const QString colour = mapPinColour(settings(), QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
        QString name;
        // Empty when a field could not be read, and the message has been shown by then. A failed
        // transformation throws instead, and no page is opened.
        const std::optional<GeoPosition> centre = transformsToWGS84Geo(&name);
        if (!centre)
            return;
        LinePage page;
        page.centre = *centre;
        page.zoom = MAP_ZOOM;
        page.apikey = apiKey();
        // The one pin sits on the centre of the page, both in WGS 84.
        page.pins = {LinePagePin{centre->lat, centre->lng, colour, name}};
        showMapPage(this, ratio(), title(), respath(), linePageHtml(page));
    });
}

void LDPDesignDialog::saveToKML()
{
    guarded([&] {
        const QString icon = kmlIconPath(settings(), QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style"));
        QString name;
        const std::optional<GeoPosition> centre = transformsToWGS84Geo(&name);
        if (!centre)
            return;
        KmlDocument kml;
        KmlPoint placemark;
        placemark.name = name;
        // KML wants longitude first, the reverse of the order used in the form: latitude 13.75 and
        // longitude 100.5 go in as 100.5, 13.75, 0. The height is a plain 0, not h0 or H0.
        placemark.coordinate = {centre->lng, centre->lat, 0.0};
        placemark.style.label = KmlLabelStyle{KML_LABEL_COLOUR, 1.0};
        placemark.style.icon = KmlIconStyle{icon, std::nullopt, std::nullopt};
        kml.addPoint(placemark);
        // Reached only with a complete placemark, so a bad centre never leads to an empty file.
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
