#pragma once
// The LDP creation tool ("Create Low Distortion Projection (LDP)"): the
// definition of a Low Distortion Projection (Transverse Mercator, Oblique
// Mercator or Lambert conformal conic with one standard parallel) on a datum
// of the catalogue, a check point with its height, and the distortion of the
// LDP at that point (core/compute/ldpdistortion.h): grid northing and easting, the
// combined scale factor and the distortion in ppm.
//
// The definition is stored in the LDP database only when Compute takes it at
// the check point (its values read, PROJ builds it on the datum and gives
// finite results there), with the values read (core/stores/ldpstore.h); the
// check point is stored in the points database.
// A stored LDP dropped from the LDP browser is read whole before any field
// changes (core/stores/ldprecord.h); an oblique Mercator LDP stored earlier
// as Hotine variant A comes in as the variant B with the same coordinates,
// the way every oblique Mercator LDP is made and stored now. A stored
// geographic point fills the check point. The map and KML buttons, enabled
// by a complete computation, show the check point on WGS 84. A change of
// the projection, the datum or the vertical reference, or an edit of the
// definition or of the point, empties the result and disables both buttons
// until the next Compute.
//
// The projection and datum choice is restored from crs.xml ("LDPChecked")
// when the window is built, and written back when the window is closed if
// the file exists. Indexes outside the combos are ignored.

#include "config/crschoice.h"
#include "core/base/constants.h"
#include "core/crs/catalogue.h"
#include "core/geodesy/geoposition.h"
#include "core/compute/ldpdistortion.h"
#include "widgets/tooldialog.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qm {

class ExtendedComboBox;
class MyGroupBox;
class MyLineEdit;
class OptionSettingsDialog;

class LDPCheckedDialog : public ToolDialog {
    Q_OBJECT

public:
    // The definition values Compute and Store take: a scale factor from 0.9
    // to 1.1 (an LDP's lies near 1; the design tool's largest, at 100 km
    // up, is 1.016) and a false easting or northing within 100,000 km.
    static constexpr double LDP_MIN_SCALE_FACTOR = 0.9;
    static constexpr double LDP_MAX_SCALE_FACTOR = 1.1;
    static constexpr double LDP_FALSE_ORIGIN_LIMIT_M = 100000000.0;

    LDPCheckedDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                     const QString& title, const QString& respath);
    explicit LDPCheckedDialog(const ToolContext& context);
    ~LDPCheckedDialog() override;

    void setupUi(QDialog* dialog, double ratio);
    void retranslateUi(QDialog* dialog);

    // [AngleFormat of the definition's angle texts, of the check point's].
    const std::array<int, 2>& currentFormat() const { return m_currentFormat; }
    // The choice as restored from crs.xml (or [0, 0, 0]).
    const CrsComboSelection& crs() const { return m_crs; }
    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    const QString& dbCoorsFile() const { return m_dbCoorsFile; }
    const QString& dbLDPUserFile() const { return m_dbLDPUserFile; }
    const QString& xmlFile() const { return m_xmlFile; }

    // The definition as typed, in the method's parameter order. Throws
    // LatitudeLongitudeError or InputDecimalError naming the field.
    ProjectionParameters readProjectionParams(LDPProjectionType type) const;

    QVBoxLayout* verticalLayoutBig = nullptr;
    MyGroupBox* groupBoxLDP = nullptr;
    QGridLayout* gridLayoutProj = nullptr;
    QGridLayout* gridLayoutCRS = nullptr;
    QLabel* labelName = nullptr;
    MyLineEdit* lineEditName = nullptr;
    QLabel* labelDesc = nullptr;
    MyLineEdit* lineEditDesc = nullptr;
    QLabel* labelProjection = nullptr;
    QComboBox* comboBoxProjection = nullptr;
    QLabel* labelSrcDatum = nullptr;
    ExtendedComboBox* comboBoxSrcDatum = nullptr;
    QLabel* labelLatOrigin = nullptr;
    MyLineEdit* lineEditLatOrigin = nullptr;
    QLabel* labelLongOrigin = nullptr;
    MyLineEdit* lineEditLongOrigin = nullptr;
    QLabel* labelAzimuth = nullptr;
    MyLineEdit* lineEditAzimuth = nullptr;
    QLabel* labelSkewAng = nullptr;
    MyLineEdit* lineEditSkewAng = nullptr;
    QLabel* labelFalseNorthing = nullptr;
    MyLineEdit* lineEditFalseNorthing = nullptr;
    QLabel* labelFalseEasting = nullptr;
    MyLineEdit* lineEditFalseEasting = nullptr;
    QLabel* labelSFOrigin = nullptr;
    MyLineEdit* lineEditSFOrigin = nullptr;
    QLabel* labelAngleFormat1 = nullptr;
    QComboBox* comboBoxAngleFormat1 = nullptr;
    QPushButton* pushButtonStoreLDP = nullptr;
    QPushButton* pushButtonRestoreLDP = nullptr;

    MyGroupBox* groupBoxGeoPointDef = nullptr;
    QGridLayout* gridLayoutCoordinates = nullptr;
    QLabel* labelPointName = nullptr;
    MyLineEdit* lineEditPointName = nullptr;
    QLabel* labelVertRef = nullptr;
    QComboBox* comboBoxVertRef = nullptr;
    QLabel* labelLatitude = nullptr;
    MyLineEdit* lineEditLatitude = nullptr;
    QLabel* labelOrthoHeight = nullptr;
    MyLineEdit* lineEditOrthoHeight = nullptr;
    QLabel* labelLongitude = nullptr;
    MyLineEdit* lineEditLongitude = nullptr;
    QLabel* labelGeoidHeight = nullptr;
    MyLineEdit* lineEditGeoidHeight = nullptr;
    QLabel* labelAngleFormat2 = nullptr;
    QComboBox* comboBoxAngleFormat2 = nullptr;
    QLabel* labelEllipHeight = nullptr;
    MyLineEdit* lineEditEllipHeight = nullptr;
    QPushButton* pushButtonStorePoint = nullptr;
    QPushButton* pushButtonRestorePoint = nullptr;

    QPushButton* pushButtonCompute = nullptr;

    MyGroupBox* groupBoxScaleFactor = nullptr;
    QGridLayout* gridLayoutScaleFactor = nullptr;
    QLabel* labelLDPNorthing = nullptr;
    QLineEdit* lineEditLDPNorthing = nullptr;
    QLabel* labelLDPEasting = nullptr;
    QLineEdit* lineEditLDPEasting = nullptr;
    QLabel* labelCSF = nullptr;
    QLineEdit* lineEditCSF = nullptr;
    QLabel* labelDistortion = nullptr;
    QLineEdit* lineEditDistortion = nullptr;
    QPushButton* pushButtonGoogleMaps = nullptr;
    QPushButton* pushButtonGoogleEarth = nullptr;

public slots:
    void computeLowDistortionProjection();
    void storeLDPToDatabase();
    void storePointToDatabase();
    // A dropped LDPRecord, already split at the record separator.
    void updateDroppedCoors(const QStringList& fields);
    // A dropped GeoProjRecord, already split at the record separator.
    void updateDroppedGeoCoors(const QStringList& fields);
    void showOnGoogleMaps();
    void saveToKML();

protected:
    void firstShow(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void inputTextChanged();
    void datumIndexChanged(int index);
    void projectionIndexChanged(int index);
    void angleFormat1IndexChanged(int index);
    void angleFormat2IndexChanged(int index);
    void verticalRefIndexChanged(int index);

private:
    void setStateTMItems();
    void setStateLCCItems();
    void setStateOMItems();
    // The labels of the definition's fields, and the lines they are given.
    QList<QLabel*> definitionLabels() const;
    void setDefinitionLabelLines(int lines);
    void setEditAngle360RegEx(int format);
    // The datum and projection combos, as crs.xml keeps the choice.
    CrsChoiceCombos crsCombos() const;
    void restoreChoice();
    void saveChoice();

    LDPProjectionType currentProjection() const;
    QVariant currentDatum() const;
    // The check point's latitude and longitude on the datum, in degrees.
    GeoPosition readPointsCoors() const;
    // What Compute reads and computes: the check point and its heights,
    // then the definition and its distortion there. `heightsKnown` (Compute
    // shows them) runs once the heights are known, before the definition is
    // read. Throws the readers' errors naming the field, and the
    // computation's (PROJ refusing the definition or the point, a result
    // that is not finite, a missing geoid grid).
    // The geoid and ellipsoidal heights of the check point as typed: throws
    // the reader's message, GeoidError, or the refusal of a derived
    // ellipsoidal height beyond the tools' range.
    LDPCheckHeights checkPointHeights(const ResolvedDatum& resolved, const GeoPosition& point);
    LDPDistortion checkAtPoint(const std::function<void(const LDPCheckHeights&)>& heightsKnown = {});
    // The LDP grid point, combined factor, distortion and geoid height, and
    // the ellipsoidal height for orthometric input: emptied before a
    // computation and when a dropped LDP or check point is applied.
    QList<QLineEdit*> resultFields() const;
    // A change of the projection, the datum, the vertical reference or any
    // value of the definition or the check point: the result fields are
    // emptied and the map and KML buttons disabled until the next Compute.
    void clearResult();

    std::array<int, 2> m_currentFormat{AngleDegree, AngleDegree};
    CrsComboSelection m_crs{0, 0, 0};
    QString m_dbCoorSysFile;
    std::unique_ptr<DatabaseSession> m_catalogue; // one connection while the window lives
    GeoidCache m_geoids; // the geoid of the settings' model, kept between clicks
    QString m_dbCoorsFile;
    QString m_dbLDPUserFile;
    QString m_xmlFile;
    bool m_writingResult = false; // Compute is writing its fields
};

} // namespace qm
