#pragma once
// The great-circle distance tool: two WGS 84 points, each typed in its own
// panel and angle format (or dropped from the points database), and their
// haversine distance on a sphere whose radius (kilometres, EARTH_RADIUS by
// default) the user may edit, in kilometres or metres. The great circle is
// drawn through 201 waypoints on a map page and as the KML "Great circle
// line"; either point can be stored in the points database.
//
// The computation is core/geodesy/greatcircle.h; the panels and what the two
// distance tools share are widgets/distancetooldialog.h.

#include "core/geodesy/geoposition.h"
#include "widgets/distancetooldialog.h"

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace qm {

class GeoProjCoordinatesDBDialog;
class OptionSettingsDialog;

class GreatCircleDistDialog : public DistanceToolDialog {
    Q_OBJECT

public:
    // The sphere's radius written into the field at the first show, kilometres.
    static constexpr int EARTH_RADIUS = 6371;
    // The radii the field takes, kilometres: from a metre, so that a radius
    // that reads as a number but gives 0.000 (0, 1e-300) is refused, to
    // 100,000 km, beyond any sphere of the Earth's size, so that no distance
    // of hundreds of digits is shown.
    static constexpr double MIN_RADIUS_KM = 0.001;
    static constexpr double MAX_RADIUS_KM = 100000.0;
    // Waypoints: 200 intervals, the centre at waypoint 100.
    static constexpr int WAYPOINT_INTERVALS = 200;

    GreatCircleDistDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                          const QString& title, const QString& respath);
    explicit GreatCircleDistDialog(const ToolContext& context);
    ~GreatCircleDistDialog() override;

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }

    // The form: the radius row, the two panels (form.panel1, form.panel2),
    // the compute button and the result row; the result box is
    // "groupBoxGCD", the distance field "lineEditGreatCircleDist".
    QHBoxLayout* horizontalLayoutTop = nullptr;
    QLabel* labelEarthRadius = nullptr;
    QLineEdit* lineEditEarthRadius = nullptr;
    QLabel* labelKmUnit1 = nullptr;

protected:
    // At the first show: the radius of the mean Earth, both panels in DMS.
    void firstShow(QShowEvent* e) override;

private slots:
    void computeGreatCircleDistance();

private:
    void distanceUnitChanged(int index) override;
    void showOnGoogleMap() override;
    void saveToKML() override;

    // The two points, the distance (in the unit the combo shows) and the
    // radius (kilometres) it was taken on.
    struct Result {
        PanelPoint point1;
        PanelPoint point2;
        double distance = 0.0;
        double radius = 0.0;
    };

    // Reads the radius and both panels, computes and shows the distance.
    // No value, with the field unchanged: a radius that does not read
    // (silently) or is negative (a message), a panel that does not read.
    std::optional<Result> compute();
    // The waypoints of a result, or no value after saying in the status bar
    // that the path of coincident or antipodal points is not defined.
    std::optional<std::vector<GeoPosition>> waypoints(const Result& result);

    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
};

} // namespace qm
