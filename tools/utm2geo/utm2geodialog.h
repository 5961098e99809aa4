#pragma once
// The UTM tool: one WGS 84 point as UTM grid coordinates (northing, easting,
// zone) on the left and as latitude and longitude on the right, converted
// through PROJ in either direction; each side can be stored in the points
// database, filled by dropping a stored point, shown on a map or (the
// geographic side) saved as a KML file.

#include "core/crs/projdefs.h"
#include "widgets/tooldialog.h"

#include <QStringList>
#include <optional>
#include <utility>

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

class UTM2GeoDialog : public ToolDialog {
    Q_OBJECT

public:
    // As the main window builds it: the options dialog gives the live
    // settings and announces accepted changes.
    UTM2GeoDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                  const QString& title, const QString& respath);
    explicit UTM2GeoDialog(const ToolContext& context);
    ~UTM2GeoDialog() override;

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    // The AngleFormat of the texts in the latitude and longitude fields.
    int currentFormat() const { return m_currentFormat; }
    // 0 after a grid-to-geographic conversion, 1 after a geographic-to-grid
    // one; no value before the first.
    std::optional<int> direction() const { return m_direction; }
    // The systems in use: WGS 84 from the first show on, and the last zone.
    const std::optional<ProjObject>& wgs84geo() const { return m_wgs84geo; }
    const std::optional<ProjObject>& utmProj() const { return m_utmProj; }
    const QStringList& angformats() const { return m_angformats; }
    const QString& dbFile() const { return m_dbFile; }
    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }

    // Zone items: "UTM Zone 47N" -> (47, 1), "UTM Zone 1S" -> (1, -1); no
    // value unless the text begins with the words "UTM" and "Zone".
    static std::optional<std::pair<int, int>> splitZoneNo(const QString& szn);
    // The index of the item of zone `zoneno` (hemisphere -1 south, any other
    // value north) in `cmb`; -1 when there is none.
    static int findUTMZoneNo(const QComboBox* cmb, int hemis, int zoneno);
    // Fills `cmb` with the 120 zone items (1N..60N, 1S..60S), whose item
    // data is the EPSG code as text.
    static void setItemUTMZoneNo(QComboBox* cmb);

    // The form's widgets.
    QVBoxLayout* verticalLayoutBiggest = nullptr;
    QHBoxLayout* horizontalLayoutUTMGeo = nullptr;
    MyGroupBox* groupBoxUTM = nullptr;
    QGridLayout* gridLayoutUTM = nullptr;
    QLabel* labelName1 = nullptr;
    MyLineEdit* lineEditName1 = nullptr;
    QPushButton* pushButtonStorePoint1 = nullptr;
    QPushButton* pushButtonRestorePoint1 = nullptr;
    QLabel* labelN = nullptr;
    MyLineEdit* lineEditN = nullptr;
    QLabel* labelE = nullptr;
    MyLineEdit* lineEditE = nullptr;
    QLabel* labelZoneNo = nullptr;
    QComboBox* comboBoxZoneNo = nullptr;
    QGridLayout* gridLayoutAction = nullptr;
    QPushButton* pushButtonUTM2Geo = nullptr;
    QPushButton* pushButtonGeo2UTM = nullptr;
    MyGroupBox* groupBoxGeo = nullptr;
    QGridLayout* gridLayoutGeo = nullptr;
    QLabel* labelName2 = nullptr;
    MyLineEdit* lineEditName2 = nullptr;
    QPushButton* pushButtonStorePoint2 = nullptr;
    QPushButton* pushButtonRestorePoint2 = nullptr;
    QLabel* labelLat = nullptr;
    MyLineEdit* lineEditLat = nullptr;
    QLabel* labelLong = nullptr;
    MyLineEdit* lineEditLong = nullptr;
    QLabel* labelAngUnit = nullptr;
    QComboBox* comboBoxAngFormat = nullptr;
    QPushButton* pushButtonGMap = nullptr;
    QPushButton* pushButtonSaveKML = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

protected:
    void firstShow(QShowEvent* e) override;

private slots:
    void computeUTM2Geo();
    void computeGeo2UTM();
    void angleFormatIndexChanged(int index);
    void storePointGeoToDatabase();
    void storePointUTMToDatabase();
    void restoreGeoProjPointFromDatabase();
    void updateGridCoors(const QStringList& fields);
    void updateGeoCoors(const QStringList& fields);
    void showOnGoogleMap();
    void saveToKML();

private:
    const ProjObject& wgs84();
    // Grid to (longitude, latitude) in the zone of item `index`; sets
    // utmProj. Throws ProjError, naming the point, when its northing lies
    // outside the zone's range or its result does not convert back to it.
    std::pair<double, double> computeU2G(double n, double e, int index);
    // (latitude, longitude) of the texts in AngleFormat `fm_id`; throws
    // LatitudeLongitudeError with the readers' message (latitude first) when
    // a text does not read in that format or lies beyond its range.
    std::pair<double, double> convertAngToDeg(int fm_id, const QString& slat, const QString& slon) const;
    void computeG2U(const QString& name, double lat, double lon);
    // Inserts one WGS 84 / UTM grid point after the question "Store point to
    // Geo Database." (askAndStorePoint: a name the store refuses is refused
    // before it); false after No, or after an "Error" box when the point
    // or the database refused it.
    bool insertGridPoint(const QString& name, const QString& y, const QString& x, int crs);
    void refreshPointsBrowser();
    // The point fields of a side: name, northing and easting (grid), or
    // name, latitude and longitude. The side a conversion writes is
    // emptied first, and a dropped point empties the other side.
    QList<QLineEdit*> sideFields(bool grid) const;

    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
    QStringList m_angformats;
    QString m_dbFile;
    QString m_dbCoorSysFile;
    std::optional<ProjObject> m_wgs84geo;
    std::optional<ProjObject> m_utmProj;
    int m_currentFormat = AngleDMS;
    std::optional<int> m_direction;
};

} // namespace qm
