#pragma once
// The point transformation tool: two panels side by side, each choosing a
// coordinate reference system by group (geographic, projected, LDP), datum
// and system and holding one point (name, northing and easting or latitude
// and longitude, grid scale factor, convergence, angle format). The arrow
// buttons transform the point of one panel into the system of the other
// (core/compute/pointtransform.h); each panel can store its point in the points
// database, take a dropped stored point, and show its point on a map page or
// save it as a KML file (both through WGS 84, core/crs/systempath.h).
//
// The two choices are restored from crs.xml ("TransformCoordinates") when
// the window is built and written back when the window itself is closed or
// the dialog accepted, if the file exists; Escape writes nothing.
//
// Panel index 0 is the left panel (object names ending in 1), 1 the right
// one (ending in 2).

#include "config/crschoice.h"
#include "core/base/constants.h"
#include "core/compute/pointtransform.h"
#include "core/crs/preparedcache.h"
#include "widgets/tooldialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;
class QVBoxLayout;

namespace qm {

class ExtendedComboBox;
class GeoProjCoordinatesDBDialog;
class MyGroupBox;
class MyLineEdit;
class OptionSettingsDialog;

// The widgets of one panel (object names: the member name with the digit of
// the panel, e.g. "comboBoxGroup1").
struct TransformPanel {
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBoxCoorSys = nullptr;
    QGridLayout* gridLayoutCoorSys = nullptr;
    QLabel* labelGroup = nullptr;
    QComboBox* comboBoxGroup = nullptr;
    QLabel* labelSystem = nullptr;
    ExtendedComboBox* comboBoxSystem = nullptr;
    QLabel* labelDatum = nullptr;
    ExtendedComboBox* comboBoxDatum = nullptr;
    QHBoxLayout* horizontalLayoutPointTool = nullptr;
    MyGroupBox* groupBoxUTMGeo = nullptr;
    QGridLayout* gridLayoutPoint = nullptr;
    QLabel* labelName = nullptr;
    MyLineEdit* lineEditName = nullptr;
    QLabel* labelN = nullptr;
    MyLineEdit* lineEditN = nullptr;
    QLabel* labelE = nullptr;
    MyLineEdit* lineEditE = nullptr;
    QLabel* labelLat = nullptr;
    MyLineEdit* lineEditLat = nullptr;
    QLabel* labelLong = nullptr;
    MyLineEdit* lineEditLong = nullptr;
    QLabel* labelSF = nullptr;
    QLineEdit* lineEditSF = nullptr;
    QLabel* labelConv = nullptr;
    QLineEdit* lineEditConv = nullptr;
    QLabel* labelAngleFormat = nullptr;
    QComboBox* comboBoxAngFormat = nullptr;
    QVBoxLayout* verticalLayoutTool = nullptr;
    QPushButton* pushButtonStorePoint = nullptr;
    QPushButton* pushButtonRestorePoint = nullptr;
    QPushButton* pushButtonGMap = nullptr;
    QPushButton* pushButtonSaveKML = nullptr;
};

class TransformCoorsDialog : public ToolDialog {
    Q_OBJECT

public:
    TransformCoorsDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                         const QString& title, const QString& respath);
    explicit TransformCoorsDialog(const ToolContext& context);
    ~TransformCoorsDialog() override;

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    const TransformPanel& panel(int index) const { return m_panels.at(index); }
    // The AngleFormat last applied to the angle texts of a panel.
    int currentFormat(int index) const { return m_currentFormat.at(index); }
    // The two choices as restored (or the fallback [[0,0,0],[1,1,1]]).
    const QList<CrsComboSelection>& crs() const { return m_crs; }
    GeoProjCoordinatesDBDialog* pointsBrowser() const { return geoprojcoorsdb; }
    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    const QString& dbCoorsFile() const { return m_dbCoorsFile; }
    const QString& dbLDPUserFile() const { return m_dbLDPUserFile; }
    const QString& xmlFile() const { return m_xmlFile; }

    // The current item data of a combo (a datum code, a system code or an
    // LDP ID); a null QVariant when it has no current item.
    static QVariant currentData(const QComboBox* cmb);

    QVBoxLayout* verticalLayoutBiggest = nullptr;
    QHBoxLayout* horizontalLayoutBig = nullptr;
    QVBoxLayout* verticalLayout2 = nullptr;
    QPushButton* pushButtonProj1ToProj2 = nullptr;
    QPushButton* pushButtonProj2ToProj1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void storePoint1ToDatabase() { storePoint(0); }
    void storePoint2ToDatabase() { storePoint(1); }
    void restorePoint1FromDatabase();
    void restorePoint2FromDatabase();
    void showOnGoogleMap1() { showOnGoogleMap(0); }
    void showOnGoogleMap2() { showOnGoogleMap(1); }
    void saveToKML1() { saveToKML(0); }
    void saveToKML2() { saveToKML(1); }

protected:
    void firstShow(QShowEvent* e) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void group1IndexChanged(int index) { groupIndexChanged(0, index); }
    void group2IndexChanged(int index) { groupIndexChanged(1, index); }
    void datum1IndexChanged(int) { refillSystems(0); }
    void datum2IndexChanged(int) { refillSystems(1); }
    void angleFormat1IndexChanged(int index) { angleFormatIndexChanged(0, index); }
    void angleFormat2IndexChanged(int index) { angleFormatIndexChanged(1, index); }
    void transformCoordinateProj1ToProj2() { transformCoordinate(0); }
    void transformCoordinateProj2ToProj1() { transformCoordinate(1); }
    void updateGeoCoors1(const QStringList& fields) { updateGeoCoors(0, fields); }
    void updateGeoCoors2(const QStringList& fields) { updateGeoCoors(1, fields); }
    void accepted();
    void rejected();

private:

    void buildPanel(int index, QDialog* Dialog, double ratio, QValidator* gridValidator);
    void retranslatePanel(int index);
    // The combos of the two choices, as crs.xml keeps them.
    QList<CrsChoiceCombos> crsCombos() const;
    void restoreChoices();
    void saveChoices();

    void groupIndexChanged(int index, int group);
    void setGroupState(int index, int group);
    void clearLineEdit(int index);
    // The fields a transformation from panel `source` writes: every point
    // field of the other panel (name, coordinates, factor, convergence)
    // and the read-only ones of the source panel (the geographic position of
    // a grid point, its factor and convergence). Emptied before the
    // transformation runs, so a refused point leaves no earlier result.
    QList<QLineEdit*> resultFields(int source) const;
    // The point fields of a panel, name included.
    QList<QLineEdit*> pointFields(int index) const;
    void refillSystems(int index);
    void angleFormatIndexChanged(int index, int format);

    // The panel's choice as its combos show it (no group: none).
    struct PanelChoice {
        std::optional<CrsGroup> group;
        QVariant datumCode;
        QVariant systemCode;
        friend bool operator==(const PanelChoice&, const PanelChoice&) = default;
    };
    PanelChoice readPanelChoice(int index) const;
    // The set of a panel's choice. Throws SystemSetError naming the panel.
    PanelSystem panelSystem(int index, const PanelChoice& choice) const;
    // The panel's chosen system and its set. Throws SystemSetError naming the
    // panel.
    PanelSystem readPanelSystem(int index) const;
    // The typed point: (easting, northing) or (longitude, latitude), and the
    // name. The readers' errors (LatitudeLongitudeError, InputDecimalError)
    // go to the caller.
    struct TypedPoint {
        QString name;
        double x = 0.0;
        double y = 0.0;
    };
    TypedPoint readInputCoordinates(int index) const;
    void transformCoordinate(int source);
    // The panel's point in WGS 84 (longitude, latitude) with its name.
    TypedPoint transformsToWGS84Geo(int index) const;

    void storePoint(int index);
    void updateGeoCoors(int index, const QStringList& fields);
    void showOnGoogleMap(int index);
    void saveToKML(int index);

    GeoProjCoordinatesDBDialog* geoprojcoorsdb = nullptr;
    std::array<TransformPanel, 2> m_panels;
    std::array<int, 2> m_currentFormat{AngleDMS, AngleDMS};
    QList<CrsComboSelection> m_crs;
    QString m_dbCoorSysFile;
    QString m_dbCoorsFile;
    QString m_dbLDPUserFile;
    QString m_xmlFile;
    // One connection to each database while the window lives, and the
    // transform of the last click (source panel's choice first), kept while
    // both choices stay and the LDP database is unchanged.
    std::unique_ptr<ToolDatabases> m_databases;
    PreparedCache<std::array<PanelChoice, 2>, PreparedPointTransform> m_transform;
};

} // namespace qm
