#pragma once
// The geodesic distance tool: two WGS 84 points, each typed in its own panel
// and angle format (or dropped from the points database), and the length of
// the geodesic between them on the catalogue's WGS 84 ellipsoid (7030), in
// kilometres or metres. The geodesic is drawn through 51 positions on a map
// page and through 201 positions as the KML "Geodesic line"; either point
// can be stored in the points database.
//
// The computation is core/geodesy/geodesic.h; the panels and what the two distance
// tools share are widgets/distancetooldialog.h.

#include "core/geodesy/geodesic.h"
#include "widgets/distancetooldialog.h"

#include <optional>
#include <utility>

namespace qm {

class GeoProjCoordinatesDBDialog;
class OptionSettingsDialog;

class GeodesicDistDialog : public DistanceToolDialog {
    Q_OBJECT

public:
    // The catalogue code of the WGS 84 ellipsoid the distances are taken on.
    static constexpr int ELLIPSOID_WGS84 = 7030;

    GeodesicDistDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                       const QString& title, const QString& respath);
    explicit GeodesicDistDialog(const ToolContext& context);
    ~GeodesicDistDialog() override;

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }

    // The form: the two panels (form.panel1, form.panel2), the compute
    // button and the result row; the result box is "groupBoxGSD", the
    // distance field "lineEditGeodesicDist".

private slots:
    void computeGeodesicDist();

private:
    void distanceUnitChanged(int index) override;
    void showOnGoogleMap() override;
    void saveToKML() override;

    // The two points, the distance text in the unit asked for, and the
    // geodesic between them.
    struct Solution {
        PanelPoint point1;
        PanelPoint point2;
        QString distanceText;
        GeodesicPath path;
    };

    // Both panels read (point 2 only when point 1 was read); a latitude
    // outside [-90°, 90°] (a dropped text, which no validator checked) is
    // refused like an unreadable one, with the focus on its field.
    std::optional<std::pair<PanelPoint, PanelPoint>> readPoints();
    // The panels solved anew in `uindex` (0 km, 1 m); no value after the
    // input message. Throws qm::Error when the catalogue holds no WGS 84
    // ellipsoid.
    std::optional<Solution> compute(int uindex);

    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
    QString m_dbCoorSysFile;
};

} // namespace qm
