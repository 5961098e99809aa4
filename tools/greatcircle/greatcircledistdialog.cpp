/*
 * Computes the haversine distance between two typed points on a sphere of the radius typed, and
 * draws the great circle on a map page or writes it to a KML file. compute is the one reader of
 * the radius, the unit and the panels, and it also writes the distance field. waypoints takes its
 * result and decides whether a line between the points exists. The map and KML actions call the
 * two in that order and stop at the first that gives no value.
 */
#include "tools/greatcircle/greatcircledistdialog.h"

#include "config/settings.h"
#include "core/base/errors.h"
#include "core/base/inputerrors.h"
#include "core/geodesy/greatcircle.h"
#include "core/formats/kmlwriter.h"
#include "core/geodesy/mapbounds.h"
#include "core/base/numbers.h"
#include "core/compute/usersettings.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/linepage.h"
#include "widgets/formbuilders.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// Looks texts up in the context "Dialog", where their translations have to be filed.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

constexpr double LINE_WIDTH = 5;
// The label colours of the two end points in the KML file.
const QString KML_LABEL_1 = QStringLiteral("ff008000");
const QString KML_LABEL_2 = QStringLiteral("ffd4ff7f");

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

GreatCircleDistDialog::GreatCircleDistDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                             const QString& apikey, const QString& title, const QString& respath)
    : GreatCircleDistDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

GreatCircleDistDialog::GreatCircleDistDialog(const ToolContext& context) : DistanceToolDialog(context)
{
    // The tool's own points browser, hidden until a restore button shows it.
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    // The lambda keeps its own copy of the browser pointer.
    setPointsBrowser(geoprojcoorsdb, [browser = geoprojcoorsdb] { browser->refreshTableView(); });

    setupUi(this, ratio());
    form.comboBoxKmUnit2->setCurrentIndex(m_currentUnit);
}

GreatCircleDistDialog::~GreatCircleDistDialog() = default;

void GreatCircleDistDialog::setupUi(QDialog* Dialog, double ratio)
{
    // startForm goes first because the radius row is added to verticalLayoutBig below. The row is
    // added before buildForm so that it stands above the panels.
    startForm(Dialog);

    horizontalLayoutTop = new QHBoxLayout();
    horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    // This expanding spacer and its twin at the end of the row share the spare width, which keeps
    // the radius field in the middle.
    horizontalLayoutTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelEarthRadius = new QLabel(Dialog);
    labelEarthRadius->setObjectName(QStringLiteral("labelEarthRadius"));
    horizontalLayoutTop->addWidget(labelEarthRadius, 0, Qt::AlignLeft);
    lineEditEarthRadius = new QLineEdit(Dialog);
    lineEditEarthRadius->setObjectName(QStringLiteral("lineEditEarthRadius"));
    // Numbers are typed in the C locale, like every number field.
    lineEditEarthRadius->setValidator(makeNumberValidator(lineEditEarthRadius));
    horizontalLayoutTop->addWidget(lineEditEarthRadius);
    labelKmUnit1 = new QLabel(Dialog);
    labelKmUnit1->setObjectName(QStringLiteral("labelKmUnit1"));
    horizontalLayoutTop->addWidget(labelKmUnit1, 0, Qt::AlignLeft);
    horizontalLayoutTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayoutBig->addLayout(horizontalLayoutTop);

    buildForm(Dialog, ratio, QStringLiteral("GCD"), QStringLiteral("lineEditGreatCircleDist"),
              QStringLiteral("Compute great circle distance."));
    finishForm(Dialog, QStringLiteral(":GreatCircleDist-64.png"));
    connect(form.pushButtonCompute, &QPushButton::clicked, this, &GreatCircleDistDialog::computeGreatCircleDistance);

    retranslateUi(Dialog);
}

void GreatCircleDistDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(trDialog("Great Circle Distance"));
    labelEarthRadius->setText(trDialog("Earth Radius : "));
    // firstShow writes EARTH_RADIUS over this text, so the constant decides the radius the user
    // first sees. Calling retranslateUi later would put 6371 back over a typed radius.
    lineEditEarthRadius->setText(trDialog("6371"));
    labelKmUnit1->setText(trDialog("Km."));
    form.retranslate(trDialog("DD MM SS.SSSS"), trDialog("DD°MM'SS.SSSS") + QLatin1Char('"'),
                     trDialog("Great Circle Distance : "));
    statusBar()->showMessage(angformats().at(AngleDMS));
}

// The radius is written after the base class has done its own first-show work.
void GreatCircleDistDialog::firstShow(QShowEvent* e)
{
    DistanceToolDialog::firstShow(e);
    lineEditEarthRadius->setText(QString::number(EARTH_RADIUS));
}

// ---------------------------------------------------------------------------
// Computation

std::optional<GreatCircleDistDialog::Result> GreatCircleDistDialog::compute()
{
    // Whatever is refused or fails, the distance of an earlier run goes:
    // it would stand beside input it does not belong to.
    form.lineEditDistance->clear();
    const QString radiusText = lineEditEarthRadius->text().trimmed();
    const auto radius = parseNumber(radiusText);
    // The range is tested in negated form so that NaN, for which both comparisons are false, is
    // refused as well. The limits themselves pass: 0.001 and 100000 are accepted, 0 and 100001 are
    // not.
    if (!radius || !(*radius >= MIN_RADIUS_KM && *radius <= MAX_RADIUS_KM)) {
        QString message;
        // The messages go from the special to the general: an empty field, then a number typed
        // with a decimal comma such as "6371,5", then anything else that is unreadable or out of
        // range.
        if (radiusText.isEmpty())
            message = QStringLiteral("Input Earth Radius cannot be empty; type the radius in km (6371 for the mean "
                                     "Earth).");
        else if (isDecimalCommaNumber(radiusText))
            message = decimalCommaMessage(QStringLiteral("Input Earth Radius"), radiusText);
        else
            message = QStringLiteral("Earth Radius must be a number from 0.001 to 100000 km, not %1.")
                          .arg(quotedText(radiusText));
        interaction().information(this, QStringLiteral("Error"), message);
        lineEditEarthRadius->setFocus();
        return std::nullopt;
    }
    // The unit comes from the combo and not from m_currentUnit, because distanceUnitChanged calls
    // this method before it updates that member.
    const int unit = form.comboBoxKmUnit2->currentIndex();
    const auto point1 = form.panel1.readPoint(this);
    if (!point1)
        return std::nullopt;
    const auto point2 = form.panel2.readPoint(this);
    if (!point2)
        return std::nullopt;
    // The distance has the unit of the radius, kilometres. One degree along a meridian at radius
    // 6371 gives about 111.195 km, or 111195 m once multiplied for unit 1.
    const double km = haversineDistance(point1->lat, point1->lng, point2->lat, point2->lng, *radius);
    const double distance = unit == 1 ? km * 1000.0 : km;
    // Catches an infinite or NaN distance before it is formatted, so the field stays empty and no
    // result goes on to the map or the file.
    if (!std::isfinite(distance)) {
        interaction().information(this, QStringLiteral("Error"),
                                  QStringLiteral("Earth Radius %1 gives no finite distance; type a smaller radius.")
                                      .arg(quotedText(radiusText)));
        lineEditEarthRadius->setFocus();
        return std::nullopt;
    }
    const QString text = formatFixed(distance, settings().intValue(QStringLiteral("DistanceDecimal")));
    form.lineEditDistance->setText(text);
    // A text longer than the field shows its leading digits, not its tail.
    form.lineEditDistance->setCursorPosition(0);
    form.lineEditDistance->repaint();
    // The result carries the distance unrounded; the rounded text is in the field.
    return Result{*point1, *point2, distance, *radius};
}

std::optional<std::vector<GeoPosition>> GreatCircleDistDialog::waypoints(const Result& result)
{
    const PanelPoint& p1 = result.point1;
    const PanelPoint& p2 = result.point2;
    // Coincident points give no direction to follow and antipodal ones are joined by infinitely
    // many great circles, so no path comes back. The distance compute has put in the field stays,
    // as it is defined in both cases.
    auto path = greatCircleWaypoints(p1.lat, p1.lng, p2.lat, p2.lng, WAYPOINT_INTERVALS);
    if (!path)
        statusBar()->showMessage(
            QStringLiteral("No great circle path: the two points coincide or are antipodal."));
    return path;
}

void GreatCircleDistDialog::computeGreatCircleDistance()
{
    // The result can be dropped here because compute has already filled the field.
    guarded([&] { compute(); });
}

void GreatCircleDistDialog::distanceUnitChanged(int index)
{
    guarded([&] {
        // Lets a switch between the two units through and ignores other calls, such as one with
        // the index -1 of an empty selection.
        if (!((index == 0 && m_currentUnit == 1) || (index == 1 && m_currentUnit == 0)))
            return;
        // The unit is taken over only when the distance could be shown in it.
        if (compute())
            m_currentUnit = index;
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

void GreatCircleDistDialog::showOnGoogleMap()
{
    guarded([&] {
        // The options are read (and a pin without image refused) before the
        // points are.
        const MapStyle style = mapStyle();
        // compute has to succeed first: waypoints needs the two points it read, and the field then
        // shows the distance that belongs to the line drawn.
        const auto result = compute();
        if (!result)
            return;
        auto path = waypoints(*result);
        if (!path)
            return;
        const PanelPoint& p1 = result->point1;
        const PanelPoint& p2 = result->point2;

        LinePage page;
        // The centre is copied out before the path is moved into the page; after the move the path
        // must not be read.
        page.centre = path->at(WAYPOINT_INTERVALS / 2);
        page.line = std::move(*path);
        page.zoom = pageZoomLevel(mapZoomLevel(lineBounds(p1.lat, p1.lng, p2.lat, p2.lng)));
        page.apikey = apiKey();
        page.lineColour = style.lineColour;
        page.lineWidth = LINE_WIDTH;
        if (style.drawPin)
            page.pins = {{p1.lat, p1.lng, style.colour1, p1.name}, {p2.lat, p2.lng, style.colour2, p2.name}};
        showMapPage(this, ratio(), title(), respath(), linePageHtml(page));
    });
}

void GreatCircleDistDialog::saveToKML()
{
    guarded([&] {
        const KmlStyle style = kmlStyle();
        const auto result = compute();
        if (!result)
            return;
        // Without a path nothing is saved, not even the two end points, unlike the case of a
        // missing line colour below, which leaves out just the line.
        auto path = waypoints(*result);
        if (!path)
            return;
        const PanelPoint& p1 = result->point1;
        const PanelPoint& p2 = result->point2;

        KmlDocument kml;
        kml.addPoint(kmlEndPoint(p1.name, p1.lat, p1.lng, KML_LABEL_1, style.icon1));
        kml.addPoint(kmlEndPoint(p2.name, p2.lat, p2.lng, KML_LABEL_2, style.icon2));
        if (style.lineColour) {
            // The description takes the digits from the field and the unit from the combo. compute
            // has just written the one for the other, so they match.
            const QString unit = form.comboBoxKmUnit2->currentIndex() == 1 ? QStringLiteral("m.") : QStringLiteral("Km.");
            kml.addLineString(kmlGroundLine(QStringLiteral("Great circle line"),
                                            form.lineEditDistance->text() + QLatin1Char(' ') + unit, *path,
                                            *style.lineColour, LINE_WIDTH));
        }
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
