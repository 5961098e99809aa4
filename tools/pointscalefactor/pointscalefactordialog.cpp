#include "tools/pointscalefactor/pointscalefactordialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/formats/kmlwriter.h"
#include "core/compute/usersettings.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/plotter.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qm {

namespace {

const QString CRS_TAG = QStringLiteral("PointScaleFactor");
constexpr int MAP_ZOOM = 16;
const QString KML_LABEL_COLOUR = QStringLiteral("ff00ffff");

QString trPSF(const char* text)
{
    return QCoreApplication::translate("DialogPSF", text);
}

} // namespace

PointScaleFactorDialog::PointScaleFactorDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                               const QString& apikey, const QString& title, const QString& respath)
    : PointScaleFactorDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

PointScaleFactorDialog::PointScaleFactorDialog(const ToolContext& context) : GridScaleToolDialog(context)
{
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    setupUi(this, ratio());
    // A choice that cannot be read, or does not fit the lists, takes the
    // default of COORREFSYS.
    keepRestoredCrsChoice(restoreCrsChoices(xmlFile(), CRS_TAG, {crsCombos()}));
    connectPointForm(0, true);
}

PointScaleFactorDialog::~PointScaleFactorDialog() = default;

void PointScaleFactorDialog::setupUi(QDialog* DialogPSF, double ratio)
{
    startForm(DialogPSF, u"DialogPSF", false);
    statusBar()->setObjectName(QStringLiteral("statusbar"));

    buildCrsBox(DialogPSF);
    buildPointForm(DialogPSF, QString());
    buildOutputButtons(DialogPSF);
    const GridPointForm& p = point();

    groupBoxScaleFactor = makeGroupBox<MyGroupBox>(DialogPSF, u"groupBoxScaleFactor", u"gridLayoutScaleFactor",
                                                   gridLayoutScaleFactor);
    lineEditESF = addEditRow<QLineEdit>(gridLayoutScaleFactor, 4, labelESF, u"labelESF", u"lineEditESF", nullptr);
    lineEditGSF = addEditRow<QLineEdit>(gridLayoutScaleFactor, 5, labelGSF, u"labelGSF", u"lineEditGSF", nullptr);
    lineEditCSF = addEditRow<QLineEdit>(gridLayoutScaleFactor, 6, labelCSF, u"labelCSF", u"lineEditCSF", nullptr);
    pushButtonCompute->setStatusTip(QStringLiteral("Compute scale factor"));

    QHBoxLayout* horizontalLayoutCoorTool = makeBoxRow(p.groupBox, p.verticalLayoutTool, u"horizontalLayoutCoorTool");
    QHBoxLayout* horizontalLayoutBox = makeComputeRow();
    QHBoxLayout* horizontalBoxLayoutScaleFactorTool = makeBoxRow(
        groupBoxScaleFactor, makeOutputColumn(u"verticalLayoutTool2"), u"horizontalBoxLayoutScaleFactorTool");

    verticalLayoutBig->addWidget(groupBoxCRS);
    verticalLayoutBig->addLayout(horizontalLayoutCoorTool);
    verticalLayoutBig->addLayout(horizontalLayoutBox);
    verticalLayoutBig->addLayout(horizontalBoxLayoutScaleFactorTool);
    verticalLayoutBig->addWidget(statusBar());
    DialogPSF->setLayout(verticalLayoutBig);
    DialogPSF->setWindowIcon(QIcon(ratioImage(u"Entering Geo Fence", ratio)));

    for (QWidget* w : {static_cast<QWidget*>(p.labelEllHeight), static_cast<QWidget*>(p.lineEditEllHeight),
                       static_cast<QWidget*>(p.labelGeoidHeight), static_cast<QWidget*>(p.lineEditGeoidHeight)})
        w->hide();
    for (QLineEdit* edit : {lineEditESF, lineEditGSF, lineEditCSF})
        edit->setReadOnly(true);

    connectCrsBox();
    connect(pushButtonCompute, &QPushButton::clicked, this, &PointScaleFactorDialog::computeScaleFactor);
    connect(pushButtonGMap, &QPushButton::clicked, this, &PointScaleFactorDialog::showOnGoogleMap);
    connect(pushButtonSaveKML, &QPushButton::clicked, this, &PointScaleFactorDialog::saveToKML);
    retranslateUi(DialogPSF);
}

void PointScaleFactorDialog::retranslateUi(QDialog* DialogPSF)
{
    const GridPointForm& p = point();
    DialogPSF->setWindowTitle(trPSF("Point scale factor"));
    groupBoxCRS->setTitle(trPSF("Coordinate reference system"));
    labelGroup->setText(trPSF("Group : "));
    labelSystem->setText(trPSF("System : "));
    labelDatum->setText(trPSF("Datum : "));
    comboBoxGroup->setItemText(0, trPSF("Projected Coordinate System"));
    comboBoxGroup->setItemText(1, trPSF("Low Distortion Projection"));
    p.groupBox->setTitle(trPSF("Coordinates"));
    p.labelName->setText(trPSF("Point name : "));
    p.labelY->setText(trPSF("Northing : "));
    p.labelX->setText(trPSF("Easting : "));
    p.labelVertRef->setText(trPSF("Vertical reference : "));
    p.comboBoxVertRef->setItemText(0, QCoreApplication::translate("Dialog", "Ellipsoidal height (h)"));
    p.comboBoxVertRef->setItemText(1, QCoreApplication::translate("Dialog", "Orthometric height (H)"));
    p.labelHeight->setText(trPSF("Ellipsoidal height (h) : "));
    p.labelGeoidHeight->setText(trPSF("Geoid height : "));
    p.labelEllHeight->setText(trPSF("Ellipsoidal height (h) : "));
    pushButtonCompute->setText(QString());
    groupBoxScaleFactor->setTitle(trPSF("Scale factor"));
    labelESF->setText(trPSF("Elevation scale factor : "));
    labelGSF->setText(trPSF("Grid scale factor : "));
    labelCSF->setText(trPSF("Combined scale factor : "));
}

// ---------------------------------------------------------------------------
// Show, close, group

void PointScaleFactorDialog::firstShow(QShowEvent*)
{
    setGroupState();
    point().comboBoxVertRef->setCurrentIndex(1);
    pushButtonGMap->setEnabled(false);
    pushButtonSaveKML->setEnabled(false);
}

void PointScaleFactorDialog::closeEvent(QCloseEvent* event)
{
    QString why;
    const bool saved = saveCrsChoices(xmlFile(), CRS_TAG, {crsCombos()}, &why);
    reportChoiceSaved(saved, why);
    event->accept();
}

void PointScaleFactorDialog::setGroupState()
{
    point().labelY->setText(trPSF("Northing : "));
    point().labelX->setText(trPSF("Easting : "));
}

void PointScaleFactorDialog::groupChanged()
{
    const GridPointForm& p = point();
    for (QLineEdit* edit : {static_cast<QLineEdit*>(p.lineEditX), static_cast<QLineEdit*>(p.lineEditY), lineEditESF,
                            lineEditGSF, lineEditCSF})
        edit->setText(QString());
    setGroupState();
    const bool ldp = currentData(comboBoxGroup).toString() == QStringLiteral("ldp");
    labelSystem->setText(ldp ? QStringLiteral("Name : ") : QStringLiteral("System : "));
}

// ---------------------------------------------------------------------------
// Compute

void PointScaleFactorDialog::computeScaleFactor()
{
    computeInto(resultFields(), [&] {
        const TypedGridPoint typed = readTypedPoint(0, QStringLiteral("Orthometric Height"));
        const GridScaleSystem& system = readGridScaleSystem();
        const GeoidUndulation* geoid = geoidFor(needsGeoid(typed.height));
        const GridPointScale r = computeGridPointScale(system, typed.easting, typed.northing, typed.height, geoid);
        if (!r.factors)
            return showError(QStringLiteral("The system %1 has no grid scale factor formula; nothing is computed.")
                                 .arg(comboBoxSystem->currentText()));
        // Everything computed: now the fields.
        const GridPointForm& p = point();
        if (r.geoidHeight) {
            setTextNow(p.lineEditGeoidHeight, heightText(*r.geoidHeight));
            setTextNow(p.lineEditEllHeight, heightText(r.ellipsoidalHeight));
        }
        setTextNow(lineEditESF, factorText(r.factors->esf));
        setTextNow(lineEditGSF, factorText(r.factors->gsf));
        setTextNow(lineEditCSF, factorText(r.factors->csf));
        pushButtonGMap->setEnabled(true);
        pushButtonSaveKML->setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// Points database

void PointScaleFactorDialog::restorePointFromDatabase()
{
    geoprojcoorsdb->show();
}

void PointScaleFactorDialog::pointsBrowserChanged()
{
    geoprojcoorsdb->refreshTableView();
}

QList<QLineEdit*> PointScaleFactorDialog::factorFields() const
{
    return {lineEditESF, lineEditGSF, lineEditCSF};
}

void PointScaleFactorDialog::pointDropped(int)
{
    pushButtonGMap->setEnabled(false);
    pushButtonSaveKML->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Map page and KML file

PointScaleFactorDialog::Wgs84Point PointScaleFactorDialog::currentPointToWGS84() const
{
    // The fields as they are now, not the last computation.
    const TypedGridPoint typed = readGridCoordinates(0);
    const GridPointPosition position = readGridScaleSystem().locate(typed.easting, typed.northing);
    return Wgs84Point{typed.name, position.lon84, position.lat84};
}

void PointScaleFactorDialog::showOnGoogleMap()
{
    guarded([&] {
        const bool pin = settings().boolValue(QStringLiteral("GMDrawPin"));
        const QString colour = mapPinColour(settings(), QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
        const Wgs84Point point = currentPointToWGS84();
        pinora::PlotterOptions options;
        options.apikey = apiKey();
        pinora::GoogleMapPlotter plotter(point.lat, point.lon, MAP_ZOOM, options);
        if (pin) {
            pinora::MarkerOptions marker;
            marker.title = point.name;
            plotter.marker(point.lat, point.lon, colour, marker);
        }
        showMapPage(this, ratio(), title(), respath(), plotter.get());
    });
}

void PointScaleFactorDialog::saveToKML()
{
    guarded([&] {
        const QString icon = kmlIconPath(settings(), QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style"));
        const Wgs84Point point = currentPointToWGS84();
        KmlDocument kml;
        KmlPoint placemark;
        placemark.name = point.name;
        placemark.coordinate = {point.lon, point.lat, 0.0};
        placemark.style.label = KmlLabelStyle{KML_LABEL_COLOUR, 1.0};
        placemark.style.icon = KmlIconStyle{icon, std::nullopt, std::nullopt};
        kml.addPoint(placemark);
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
