#pragma once
// The point scale factor tool: one grid point (name, northing, easting) of a
// catalogued projected system or an LDP, with an ellipsoidal or orthometric
// height; Compute shows the elevation, grid and combined scale factors
// (core/compute/gridscale.h), with the geoid height and the ellipsoidal height for an
// orthometric height. The point can be stored, taken from the points
// browser by drag and drop, shown on a map page or saved as KML (through
// WGS 84, core/crs/systempath.h).
//
// The system choice is restored from crs.xml ("PointScaleFactor") when the
// window is built and written back when it is closed, if the file exists.
// Compute is offered only for Transverse Mercator and the Lambert conic
// methods 9801 and 9802.

#include "widgets/gridscaletooldialog.h"

class QHBoxLayout;
class QVBoxLayout;

namespace qm {

class GeoProjCoordinatesDBDialog;
class OptionSettingsDialog;

class PointScaleFactorDialog : public GridScaleToolDialog {
    Q_OBJECT

public:
    PointScaleFactorDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                           const QString& title, const QString& respath);
    explicit PointScaleFactorDialog(const ToolContext& context);
    ~PointScaleFactorDialog() override;

    void setupUi(QDialog* DialogPSF, double ratio);
    void retranslateUi(QDialog* DialogPSF);

    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }
    const GridPointForm& point() const { return pointForm(0); }

    MyGroupBox* groupBoxScaleFactor = nullptr;
    QGridLayout* gridLayoutScaleFactor = nullptr;
    QLabel* labelESF = nullptr;
    QLineEdit* lineEditESF = nullptr;
    QLabel* labelGSF = nullptr;
    QLineEdit* lineEditGSF = nullptr;
    QLabel* labelCSF = nullptr;
    QLineEdit* lineEditCSF = nullptr;

public slots:
    void storePointToDatabase() { storePoint(0); }
    void restorePointFromDatabase();
    void showOnGoogleMap();
    void saveToKML();

protected:
    void firstShow(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void groupChanged() override;
    void pointsBrowserChanged() override;
    void showPointsBrowser() override { restorePointFromDatabase(); }
    void pointDropped(int index) override;
    QList<QLineEdit*> factorFields() const override;

private:
    void computeScaleFactor();
    void setGroupState();
    // The typed point on WGS 84: (longitude, latitude) and its name.
    struct Wgs84Point {
        QString name;
        double lon = 0.0;
        double lat = 0.0;
    };
    Wgs84Point currentPointToWGS84() const;

    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
};

} // namespace qm
