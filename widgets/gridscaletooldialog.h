#pragma once
// What the point and the line scale factor tools share: the box that chooses
// the system of their grid points (group "pcs" or "ldp", datum, system), the
// boxes of their grid points (name, northing, easting, vertical reference,
// height, geoid height, ellipsoidal height, store and browser buttons), the
// Compute button offered only for the methods with a grid factor formula
// (9801, 9802, 9807), reading the typed points, the geoid model of the
// settings, storing a point and taking a dropped one. The computation itself
// is core/compute/gridscale.h.
//
// A derived tool starts its form with startForm, builds it into
// verticalLayoutBig with buildCrsBox, buildPointForm, buildOutputButtons and
// the row makers, gives the widgets their texts, then calls connectCrsBox
// and connectPointForm; it names its result fields (factorFields) and
// writes its results itself.
// The points browser and crs.xml belong to the tool (they live in folders
// above this one): the tool answers pointsBrowserChanged/showPointsBrowser
// and restores its choice into crsCombos() (keepRestoredCrsChoice).
//
// Messages: the input readers' and the computation's failures go to the
// tool's "Error" box (an information box, as these tools have always shown).

#include "core/base/constants.h"
#include "core/compute/gridscale.h"
#include "core/crs/preparedcache.h"
#include "widgets/combofillers.h"
#include "widgets/tooldialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleValidator;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qm {

class ExtendedComboBox;
class MyGroupBox;
class MyLineEdit;

// The widgets of one grid point; object names are the member names with the
// form's suffix ("lineEditY1"; no suffix for a single point).
struct GridPointForm {
    MyGroupBox* groupBox = nullptr; // "groupBoxGeoCoordinates<suffix>": drops reach it
    QGridLayout* grid = nullptr;
    QLabel* labelName = nullptr;
    MyLineEdit* lineEditName = nullptr;
    QLabel* labelY = nullptr;
    MyLineEdit* lineEditY = nullptr;
    QLabel* labelX = nullptr;
    MyLineEdit* lineEditX = nullptr;
    QLabel* labelVertRef = nullptr;
    QComboBox* comboBoxVertRef = nullptr; // 0 ellipsoidal, 1 orthometric
    QLabel* labelHeight = nullptr;
    QLineEdit* lineEditHeight = nullptr;
    QLabel* labelGeoidHeight = nullptr;
    QLineEdit* lineEditGeoidHeight = nullptr;
    QLabel* labelEllHeight = nullptr;
    QLineEdit* lineEditEllHeight = nullptr;
    QVBoxLayout* verticalLayoutTool = nullptr; // the store and browser buttons
    QPushButton* pushButtonStorePoint = nullptr;
    QPushButton* pushButtonRestorePoint = nullptr;
};

// A grid point as typed.
struct TypedGridPoint {
    QString name;
    double northing = 0.0;
    double easting = 0.0;
    TypedHeight height;
};

class GridScaleToolDialog : public ToolDialog {
    Q_OBJECT

public:
    explicit GridScaleToolDialog(const ToolContext& context);
    ~GridScaleToolDialog() override;

    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    const QString& dbCoorsUserFile() const { return m_dbCoorsUserFile; }
    const QString& dbLDPUserFile() const { return m_dbLDPUserFile; }
    const QString& xmlFile() const { return m_xmlFile; }
    const GridPointForm& pointForm(int index) const { return m_points.at(std::size_t(index)); }
    // The system choice restored from crs.xml (0, 0, 0 without the file).
    const CrsComboSelection& crs() const { return m_crs; }

    // The current item data of a combo; a null QVariant without current item.
    static QVariant currentData(const QComboBox* cmb);
    // Compute is offered for these methods only.
    static bool hasGridFactorFormula(qint64 method);

    QVBoxLayout* verticalLayoutBig = nullptr; // the window's layout, top to bottom
    MyGroupBox* groupBoxCRS = nullptr;
    QGridLayout* gridLayoutCRS = nullptr;
    QLabel* labelGroup = nullptr;
    QComboBox* comboBoxGroup = nullptr;
    QLabel* labelSystem = nullptr;
    ExtendedComboBox* comboBoxSystem = nullptr;
    QLabel* labelDatum = nullptr;
    ExtendedComboBox* comboBoxDatum = nullptr;
    QPushButton* pushButtonCompute = nullptr;
    QPushButton* pushButtonGMap = nullptr;
    QPushButton* pushButtonSaveKML = nullptr;

protected:
    // prepareToolWindow and a new verticalLayoutBig.
    void startForm(QDialog* dialog, QStringView objectName, bool sizeGrip);
    // The box of the system choice, its three rows and their first filling
    // (group "pcs", the first datum, its systems); no slot is connected yet.
    void buildCrsBox(QWidget* parent);
    void connectCrsBox();
    // A point form with its seven rows and its tool column; returns its index.
    int buildPointForm(QWidget* parent, const QString& suffix);
    // `nameTakesDrops`: a record dropped on the name field reaches the box
    // as well (the point tool; the line tool's name fields take none).
    void connectPointForm(int index, bool nameTakesDrops = false);
    // The compute, map and KML buttons (the form places them).
    void buildOutputButtons(QWidget* parent);
    // The rows the form is made of: the row of the Compute button
    // ("horizontalLayoutBox"); the map and KML buttons in a column between
    // stretches; a box with a column of buttons at its right.
    QHBoxLayout* makeComputeRow();
    QVBoxLayout* makeOutputColumn(QStringView objectName);
    static QHBoxLayout* makeBoxRow(QWidget* box, QLayout* column, QStringView objectName);

    // The group, datum and system combos, as crs.xml keeps the choice.
    CrsChoiceCombos crsCombos() const;
    // Keeps the choice that the derived tool restored into crsCombos() from
    // its crs.xml element as crs(); no value (no file) keeps [0, 0, 0].
    void keepRestoredCrsChoice(const std::optional<QList<CrsComboSelection>>& shown);

    // Hooks of the derived tool.
    virtual void groupChanged() {}           // after a group change, before the systems are refilled
    virtual void pointsBrowserChanged() {}   // a point was stored
    virtual void showPointsBrowser() {}
    virtual void pointDropped(int /*index*/) {} // after a dropped point was applied
    virtual void recordDropped(int /*index*/) {} // a point record arrived, before it is tested

    // The fields the derived tool's computation writes (its factors).
    virtual QList<QLineEdit*> factorFields() const = 0;
    // Every result of a computation: the factor fields and the geoid and
    // ellipsoidal heights of every point form. A computation empties them
    // first (computeInto), and so does a dropped point once it is applied:
    // no result of the previous point or line stays beside the new one.
    QList<QLineEdit*> resultFields() const;

    // The vertical reference of a form: 0 shows only the typed height, 1
    // also the geoid height and the ellipsoidal height (read-only); the
    // height label names the kind. Other indexes change nothing.
    void setVerticalReference(int index, int reference);

    // The chosen system, prepared: kept from the last click while the
    // choice is the same and the LDP database unchanged. Throws
    // SystemSetError (no system chosen, a record that cannot be read) or
    // ProjError.
    const GridScaleSystem& readGridScaleSystem() const;
    // Name, northing, easting (InputDecimalError: "Northing" first, then
    // "Easting") and the height named after its vertical reference
    // (`orthometricName` for an orthometric one).
    TypedGridPoint readTypedPoint(int index, const QString& orthometricName) const;
    // Name, northing and easting only (the height is not read).
    TypedGridPoint readGridCoordinates(int index) const;
    // The geoid of the DefaultGeoidModel setting, read now, when `needed`;
    // none otherwise. Kept while the setting stays the same. Throws
    // GeoidError (the grid file is missing), Error for a setting outside
    // 0..2.
    const GeoidUndulation* geoidFor(bool needed) const;

    // A result field shows its text at once, before the next (possibly
    // slow) step.
    static void setTextNow(QLineEdit* edit, const QString& text);
    QString heightText(double metres) const;
    QString factorText(double factor) const;

    void storePoint(int index);
    void dropPoint(int index, const QStringList& fields);

private:
    void groupIndexChanged();
    void refillSystems();
    void systemIndexChanged();
    CrsGroup currentGroup() const;

    QString m_dbCoorSysFile;
    QString m_dbCoorsUserFile;
    QString m_dbLDPUserFile;
    QString m_xmlFile;
    QDoubleValidator* m_numberValidator = nullptr;
    std::vector<GridPointForm> m_points;
    CrsComboSelection m_crs;
    // One connection to each database while the window lives, and what
    // the clicks reuse.
    std::unique_ptr<ToolDatabases> m_databases;
    mutable PreparedCache<SystemChoice, GridScaleSystem> m_system;
    mutable GeoidCache m_geoid;
};

} // namespace qm
