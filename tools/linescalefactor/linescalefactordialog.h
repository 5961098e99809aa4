#pragma once
// The line scale factor tool: the two end points of a line (name, northing,
// easting, vertical reference, height) in one catalogued projected system or
// LDP. Compute shows the elevation and grid scale factors at both ends and
// at the grid mid point, and along the line the mean elevation factor, the
// grid factor by Simpson's rule and their product (core/compute/gridscale.h). Each
// end point can be stored or taken from the points browser; the line is
// shown on a map page or saved as KML through WGS 84.
//
// The system choice is restored from crs.xml ("LineScaleFactor") when the
// window is built and written back when it is closed, if the file exists.

#include "widgets/gridscaletooldialog.h"

class QHBoxLayout;
class QVBoxLayout;

namespace qm {

class GeoProjCoordinatesDBDialog;
class OptionSettingsDialog;

class LineScaleFactorDialog : public GridScaleToolDialog {
    Q_OBJECT

public:
    LineScaleFactorDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                          const QString& title, const QString& respath);
    explicit LineScaleFactorDialog(const ToolContext& context);
    ~LineScaleFactorDialog() override;

    void setupUi(QDialog* DialogLSF, double ratio);
    void retranslateUi(QDialog* DialogLSF);

    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }

    // Scale factors of point No. 1, of the middle point, of point No. 2.
    MyGroupBox* groupBoxScaleFactor1 = nullptr;
    MyGroupBox* groupBoxScaleFactorM = nullptr;
    MyGroupBox* groupBoxScaleFactor2 = nullptr;
    QLabel* labelESF1 = nullptr;
    QLineEdit* lineEditESF1 = nullptr;
    QLabel* labelGSF1 = nullptr;
    QLineEdit* lineEditGSF1 = nullptr;
    QLabel* labelESFM = nullptr;
    QLineEdit* lineEditESFM = nullptr;
    QLabel* labelGSFM = nullptr;
    QLineEdit* lineEditGSFM = nullptr;
    QLabel* labelESF2 = nullptr;
    QLineEdit* lineEditESF2 = nullptr;
    QLabel* labelGSF2 = nullptr;
    QLineEdit* lineEditGSF2 = nullptr;
    MyGroupBox* groupBoxAverageScaleFactor = nullptr;
    QLabel* labelAverageESF = nullptr;
    QLineEdit* lineEditAverageESF = nullptr;
    QLabel* labelAverageGSF = nullptr;
    QLineEdit* lineEditAverageGSF = nullptr;
    QLabel* labelAverageCSF = nullptr;
    QLineEdit* lineEditAverageCSF = nullptr;

public slots:
    void storePointToDatabase1() { storePoint(0); }
    void storePointToDatabase2() { storePoint(1); }
    void restorePointFromDatabase1();
    void restorePointFromDatabase2() { restorePointFromDatabase1(); }
    void showOnGoogleMap();
    void saveToKML();

protected:
    void firstShow(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void groupChanged() override;
    void pointsBrowserChanged() override;
    void showPointsBrowser() override { restorePointFromDatabase1(); }
    void pointDropped(int index) override;
    void recordDropped(int index) override;
    QList<QLineEdit*> factorFields() const override;

private:
    void computeScaleFactor();
    // The line as typed: names and WGS 84 positions of point No. 1, point
    // No. 2 and the grid mid point.
    struct LineOnWgs84 {
        QString name1;
        QString name2;
        std::array<GridPointPosition, 3> positions;
    };
    LineOnWgs84 currentLineOnWgs84() const;
    // Northing and easting of both points, in the order N1, E1, N2, E2; the
    // field that does not read gets the focus.
    std::array<TypedGridPoint, 2> readLineCoordinates() const;

    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
};

} // namespace qm
