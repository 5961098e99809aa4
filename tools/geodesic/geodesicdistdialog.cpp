/*
 * Solves the geodesic between two typed points and shows its length, draws it on a map page or
 * writes it to a KML file. Each of these actions goes through compute, which reads the ellipsoid
 * and both panels afresh, so the map and the file follow the input as it stands and not the
 * distance last displayed. m_currentUnit holds the unit they share and has to agree with the unit
 * combo. compute can throw, so its callers run it inside guarded.
 */
#include "tools/geodesic/geodesicdistdialog.h"

#include "config/settings.h"
#include "core/crs/catalogue.h"
#include "core/base/errors.h"
#include "core/formats/kmlwriter.h"
#include "core/geodesy/mapbounds.h"
#include "core/base/numbers.h"
#include "core/compute/usersettings.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/linepage.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qm {

namespace {

// The texts are looked up in the context "Dialog", not under the class name, so a translation has
// to be filed there to be found.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

// The map page's line and the KML line.
constexpr int MAP_INTERVALS = 50;
constexpr int KML_INTERVALS = 200;
constexpr double LINE_WIDTH = 5;

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

GeodesicDistDialog::GeodesicDistDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                       const QString& apikey, const QString& title, const QString& respath)
    : GeodesicDistDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

GeodesicDistDialog::GeodesicDistDialog(const ToolContext& context) : DistanceToolDialog(context)
{
    // The tool's own points browser, hidden until a restore button shows it.
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    // The browser pointer is copied into the lambda, so the callback does not reach it through the
    // dialog's member.
    setPointsBrowser(geoprojcoorsdb, [browser = geoprojcoorsdb] { browser->refreshTableView(); });
    m_dbCoorSysFile = catalogueFile();

    setupUi(this, ratio());
    // The index equals m_currentUnit, so distanceUnitChanged would return at once for it and no
    // computation starts before points are typed.
    form.comboBoxKmUnit2->setCurrentIndex(m_currentUnit);
}

GeodesicDistDialog::~GeodesicDistDialog() = default;

void GeodesicDistDialog::setupUi(QDialog* Dialog, double ratio)
{
    startForm(Dialog);
    buildForm(Dialog, ratio, QStringLiteral("GSD"), QStringLiteral("lineEditGeodesicDist"),
              QStringLiteral("Compute geodesic distance."));
    finishForm(Dialog, QStringLiteral(":GeodesicDist-64.png"));
    // The connection and retranslateUi both use widgets of the form, so they come after the calls
    // that build it.
    connect(form.pushButtonCompute, &QPushButton::clicked, this, &GeodesicDistDialog::computeGeodesicDist);

    retranslateUi(Dialog);
    QMetaObject::connectSlotsByName(Dialog);
}

void GeodesicDistDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(trDialog("Geodesic Distance"));
    const QString dms = trDialog("DD°MM'SS.SSSS") + QLatin1Char('"');
    form.retranslate(dms, dms, trDialog("Geodesic Distance : "));
    statusBar()->showMessage(angformats().at(AngleDegree));
}

// ---------------------------------------------------------------------------
// Computation

std::optional<std::pair<PanelPoint, PanelPoint>> GeodesicDistDialog::readPoints()
{
    // The panel refuses a latitude beyond the poles (and a longitude
    // beyond the antimeridian) with its own message.
    auto read = [&](const GeoPointPanel& panel) { return panel.readPoint(this); };
    const auto point1 = read(form.panel1);
    if (!point1)
        return std::nullopt;
    const auto point2 = read(form.panel2);
    if (!point2)
        return std::nullopt;
    return std::pair{*point1, *point2};
}

std::optional<GeodesicDistDialog::Solution> GeodesicDistDialog::compute(int uindex)
{
    // The ellipsoid comes before the panels: a catalogue that cannot give it throws before the
    // user is asked to correct any input.
    const auto ellipsoid = queryEllipsoidParameters(m_dbCoorSysFile, ELLIPSOID_WGS84);
    if (!ellipsoid)
        throw Error(QStringLiteral("The WGS 84 ellipsoid (code %1) cannot be read from the catalogue %2.")
                        .arg(ELLIPSOID_WGS84)
                        .arg(QDir::toNativeSeparators(m_dbCoorSysFile)));
    const auto points = readPoints();
    if (!points)
        return std::nullopt;
    const auto& [p1, p2] = *points;
    GeodesicPath path(ellipsoid->a, ellipsoid->f, p1.lat, p1.lng, p2.lat, p2.lng);
    const double s12 = path.distance();
    const int decimals = settings().intValue(QStringLiteral("DistanceDecimal"));
    // The path's distance is in metres, and an index other than 0 keeps it so. With 3 decimals,
    // 1234.5678 m becomes "1.235" for index 0 and "1234.568" for index 1.
    QString text = formatFixed(uindex == 0 ? s12 / 1000.0 : s12, decimals);
    // The path moves into the solution so that the map and the KML file sample the very geodesic
    // the distance was taken from.
    return Solution{p1, p2, std::move(text), std::move(path)};
}

void GeodesicDistDialog::computeGeodesicDist()
{
    guarded([&] {
        // Nothing stale stays on display when the points cannot be read.
        form.lineEditDistance->clear();
        if (const auto solution = compute(m_currentUnit))
            form.lineEditDistance->setText(solution->distanceText);
        // Paints the field now instead of at the next turn of the event loop.
        form.lineEditDistance->repaint();
    });
}

void GeodesicDistDialog::distanceUnitChanged(int index)
{
    guarded([&] {
        // Only a real change between 0 and 1 passes. The same unit again, or the -1 Qt reports
        // when nothing is selected, leaves the unit and the shown distance alone.
        if (!((index == 0 && m_currentUnit == 1) || (index == 1 && m_currentUnit == 0)))
            return;
        // The new unit holds even when the points cannot be read, so the
        // next computation uses the unit the combo shows.
        m_currentUnit = index;
        // The distance is solved anew and not scaled from the displayed text, which is already
        // rounded: "1.235" km would turn into 1235 m where the solution gives 1234.568 m.
        form.lineEditDistance->clear();
        if (const auto solution = compute(index))
            form.lineEditDistance->setText(solution->distanceText);
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

void GeodesicDistDialog::showOnGoogleMap()
{
    guarded([&] {
        // The options are read (and a pin without image refused) before the
        // points are.
        const MapStyle style = mapStyle();
        const auto solution = compute(m_currentUnit);
        if (!solution)
            return;
        const PanelPoint& p1 = solution->point1;
        const PanelPoint& p2 = solution->point2;

        LinePage page;
        page.line = solution->path.sample(MAP_INTERVALS);
        // With 50 intervals this is position 25 of 0 to 50, the middle of the line. MAP_INTERVALS
        // has to stay even for a position to lie exactly there.
        page.centre = page.line.at(MAP_INTERVALS / 2);
        // The box of the end points as typed, not of the sampled line.
        page.zoom = pageZoomLevel(mapZoomLevel(lineBounds(p1.lat, p1.lng, p2.lat, p2.lng)));
        page.apikey = apiKey();
        page.lineColour = style.lineColour;
        page.lineWidth = LINE_WIDTH;
        if (style.drawPin)
            page.pins = {{p1.lat, p1.lng, style.colour1, p1.name}, {p2.lat, p2.lng, style.colour2, p2.name}};
        showMapPage(this, ratio(), title(), respath(), linePageHtml(page));
    });
}

void GeodesicDistDialog::saveToKML()
{
    guarded([&] {
        const KmlStyle style = kmlStyle();
        const auto solution = compute(m_currentUnit);
        if (!solution)
            return;
        const PanelPoint& p1 = solution->point1;
        const PanelPoint& p2 = solution->point2;

        KmlDocument kml;
        kml.addPoint(kmlEndPoint(p1.name, p1.lat, p1.lng, std::nullopt, style.icon1));
        kml.addPoint(kmlEndPoint(p2.name, p2.lat, p2.lng, std::nullopt, style.icon2));
        // No line colour means no line: the file then holds the two points alone. The test also
        // guards the dereference of the colour below.
        if (style.lineColour) {
            const QString unit = m_currentUnit == 0 ? QStringLiteral("Km.") : QStringLiteral("m.");
            kml.addLineString(kmlGroundLine(QStringLiteral("Geodesic line"),
                                            solution->distanceText + QLatin1Char(' ') + unit,
                                            solution->path.sample(KML_INTERVALS), *style.lineColour, LINE_WIDTH));
        }
        saveKmlDocument(this, kml, QStringLiteral("Save to KML"));
    });
}

} // namespace qm
