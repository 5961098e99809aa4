#pragma once
// The LDP design tool: the first design value of a Low Distortion
// Projection, its axis scale factor K0 = 1 + h0/RG (core/compute/ldpdesign.h), from
// a project centre on a chosen datum and a project height (ellipsoidal, or
// orthometric with the geoid height of the DefaultGeoidModel grid).
//
// The projection type and datum start from the "LDPInit" entry of crs.xml,
// read once when the window is built and never written back. The centre can
// be stored as a geographic point in the points database, filled by
// dropping a stored geographic point, and shown on a map page or saved as a
// KML file at its WGS 84 position. The window has no status bar and no
// accept control: closing it keeps nothing.

#include "core/base/constants.h"
#include "core/crs/catalogue.h"
#include "core/crs/geoid.h"
#include "widgets/tooldialog.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qm {

class ExtendedComboBox;
class GeoProjCoordinatesDBDialog;
class MyGroupBox;
class MyLineEdit;
class OptionSettingsDialog;
struct GeoPosition;

// The centre as read from the form: the trimmed name and the angles on the
// chosen datum, decimal degrees.
struct LDPDesignCentre {
    QString name;
    double lat = 0.0;
    double lon = 0.0;
};

class LDPDesignDialog : public ToolDialog {
    Q_OBJECT

public:
    LDPDesignDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                    const QString& title, const QString& respath);
    // The same with a context of the tests' own.
    explicit LDPDesignDialog(const ToolContext& context);
    ~LDPDesignDialog() override;

    void setupUi(QDialog* DialogLDPInitDesign, double ratio);
    void retranslateUi(QDialog* DialogLDPInitDesign);

    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    const QString& dbCoorsFile() const { return m_dbCoorsFile; }
    const QString& xmlFile() const { return m_xmlFile; }
    // The choice read from crs.xml ([Group, System, Datum]; [0, 0, 0] when
    // nothing was read).
    const CrsComboSelection& crs() const { return m_crs; }
    int currentFormat() const { return m_currentFormat; }
    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojdb; }

    // The form's widgets.
    QVBoxLayout* verticalLayoutBig = nullptr;
    QHBoxLayout* hozBoxLayoutProjTool = nullptr;
    MyGroupBox* groupBoxGeoInit = nullptr;
    QGridLayout* gridLayoutLPDInit = nullptr;
    QLabel* labelName = nullptr;
    MyLineEdit* lineEditName = nullptr;
    QLabel* labelVertRef = nullptr;
    QComboBox* comboBoxVertRef = nullptr;
    QLabel* labelOrthoHeight = nullptr;
    MyLineEdit* lineEditOrthoHeight = nullptr;
    QLabel* labelGeoidHeight = nullptr;
    MyLineEdit* lineEditGeoidHeight = nullptr;
    QLabel* labelEllHeight = nullptr;
    MyLineEdit* lineEditEllHeight = nullptr;
    QLabel* labelProjection = nullptr;
    QComboBox* comboBoxProjection = nullptr;
    QLabel* labelDatum = nullptr;
    ExtendedComboBox* comboBoxDatum = nullptr;
    QLabel* labelCenLat = nullptr;
    MyLineEdit* lineEditCenLat = nullptr;
    QLabel* labelCenLong = nullptr;
    MyLineEdit* lineEditCenLong = nullptr;
    QLabel* labelAngleFormat = nullptr;
    QComboBox* comboBoxAngleFormat = nullptr;
    QVBoxLayout* verticalLayoutTool = nullptr;
    QPushButton* pushButtonStorePoint = nullptr;
    QPushButton* pushButtonRestorePoint = nullptr;
    QPushButton* pushButtonGMap = nullptr;
    QPushButton* pushButtonSaveKML = nullptr;
    QHBoxLayout* horizontalLayoutBox = nullptr;
    QPushButton* pushButtonCompute = nullptr;
    MyGroupBox* groupBoxScaleFactor = nullptr;
    QGridLayout* gridLayoutScaleFactor = nullptr;
    QLabel* labelAxisSF = nullptr;
    QLineEdit* lineEditAxisSF = nullptr;

protected:
    // At the first show: map and KML withdrawn, DMS input, orthometric height.
    void firstShow(QShowEvent* e) override;

private slots:
    void angleFormatIndexChanged(int index);
    // The projection types change nothing else in the form.
    void projectionIndexChanged(int) {}
    void storePointToDatabase();
    void restorePointFromDatabase();
    void updateDroppedCoors(const QStringList& fields);
    void computeAxisScaleFactorK0();
    void datumIndexChanged(int index);
    void verticalRefChanged(int index);
    void inputTextChanged();
    void showOnGoogleMap();
    void saveToKML();

private:
    // The readers show their "Error" box and put the focus on the field;
    // no value then.
    std::optional<double> readInputAngle(QComboBox* cmbangform, QLineEdit* ledit, const QString& angname);
    // A height within ±100 km (qm::readInputHeight), as Compute and Store
    // read it.
    std::optional<double> readInputHeight(QLineEdit* ledit, const QString& name);
    // Both angles are read (two boxes for two bad fields, latitude first).
    std::optional<LDPDesignCentre> readPointsCoors();
    // The centre on WGS 84 (lat, lng); no value after a message.
    std::optional<GeoPosition> transformsToWGS84Geo(QString* name = nullptr);
    // K0, and N0 and h0 for orthometric input: emptied before a
    // computation and when a dropped centre is applied.
    QList<QLineEdit*> resultFields() const;
    QVariant getDatumCode(const QComboBox* cmbdatum) const;
    void setItemComboBoxDatum(QComboBox* cmb);
    void restoreChoice();

    GeoProjCoordinatesDBDialog* geoprojdb = nullptr;
    CrsComboSelection m_crs;
    int m_currentFormat = 0;
    QString m_dbCoorSysFile;
    std::unique_ptr<DatabaseSession> m_catalogue; // one connection while the window lives
    GeoidCache m_geoids; // the geoid of the settings' model, kept between clicks
    QString m_dbCoorsFile;
    QString m_xmlFile;
};

} // namespace qm
