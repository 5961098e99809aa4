#pragma once
// The geoid height tool: the geoid undulation N of one WGS 84 point, or of
// every point of CSV files, in one of the six geoid models (core/crs/geoid.h).
// The point can be stored in the points database, filled by dropping a
// stored point, shown on a map page or saved as a KML file. The chosen model
// is kept in the live settings under GeoidModel, and OK writes that one
// element of settings.xml when the file exists.

#include "core/crs/geoid.h"
#include "widgets/tooldialog.h"

#include <QStringList>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qm {

class GeoProjCoordinatesDBDialog;
class MyGroupBox;
class MyLineEdit;
class OptionSettingsDialog;
class readWriteSETTINGSXMLFile;

// The point of a computation and its undulation: degrees, south and west
// negative, N in metres.
struct GeoidResult {
    double lat = 0.0;
    double lon = 0.0;
    double n = 0.0;
};

class EGMDialog : public ToolDialog {
    Q_OBJECT

public:
    EGMDialog(QWidget* parent, OptionSettingsDialog* settingdialog, readWriteSETTINGSXMLFile* settingsxml,
              double ratio, const QString& apikey, const QString& title, const QString& respath);
    // The same with a context of the tests' own; `settingsxml` may be null
    // (then OK writes nothing).
    EGMDialog(const ToolContext& context, readWriteSETTINGSXMLFile* settingsxml);
    ~EGMDialog() override;

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    // N of the point in the fields with the chosen model, shown in the
    // result field; no value after a message (empty field, unreadable text,
    // missing grid, point outside the grid).
    std::optional<GeoidResult> computeGeoidUndulation();
    // The geoid heights of one CSV file with the chosen model into
    // "<base>_out.csv"; true after the closing "Information" box, false when
    // nothing was done, the run was cancelled or an "Error" box said why.
    bool calculateGeoidHeightFromFile(const QString& csvFileName);

    int currentFormat() const { return m_currentFormat; }
    const QStringList& angformats() const { return m_angformats; }
    const QString& dbFile() const { return m_dbFile; }
    const QString& xmlFile() const { return m_xmlFile; }
    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }

    // The form's widgets.
    QVBoxLayout* verticalLayoutBig = nullptr;
    QHBoxLayout* horizontalLayoutEGM = nullptr;
    QLabel* labelEGM = nullptr;
    QComboBox* comboBoxEGM = nullptr;
    QHBoxLayout* horizontalLayoutBig = nullptr;
    QVBoxLayout* verticalLayoutLeft = nullptr;
    MyGroupBox* groubBoxGeoCoor = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* labelName = nullptr;
    MyLineEdit* lineEditName = nullptr;
    QPushButton* pushButtonFileCalculate = nullptr;
    QPushButton* pushButtonStorePoint = nullptr;
    QPushButton* pushButtonRetorePoint = nullptr;
    QLabel* labelLat = nullptr;
    MyLineEdit* lineEditLat = nullptr;
    QLabel* labelLong = nullptr;
    MyLineEdit* lineEditLong = nullptr;
    QLabel* labelAngFormat = nullptr;
    QComboBox* comboBoxAngFormat = nullptr;
    QVBoxLayout* verticalLayoutMid = nullptr;
    QPushButton* pushButtonCompute = nullptr;
    QVBoxLayout* verticalLayoutRight = nullptr;
    QGroupBox* groupBoxGeoid = nullptr;
    QGridLayout* gridLayout2 = nullptr;
    QLabel* labelGeoidheight = nullptr;
    QLineEdit* lineEditGeoidHeight = nullptr;
    QLabel* labelMeterUnit = nullptr;
    QPushButton* pushButtonGMap = nullptr;
    QPushButton* pushButtonSaveKML = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

protected:
    void firstShow(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private slots:
    void egmIndexChanged();
    void angleFormatIndexChanged(int index);
    void computeClicked();
    void openGeoidHeigtFromCSVFile();
    void storePointGeoToDatabase();
    void restorePointGeoFromDatabase();
    void updateGeoCoors(const QStringList& fields);
    void showOnGoogleMap();
    void saveToKML();
    void onAccept();
    void onReject();

private:
    readWriteSETTINGSXMLFile* m_settingsxml = nullptr;
    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
    QStringList m_angformats;
    QString m_dbFile;
    QString m_xmlFile;
    int m_currentFormat = 1;
    GeoidCache m_geoids; // the geoid of the chosen model, kept between clicks
};

} // namespace qm
