#pragma once
// The polygon area tool: the vertices of a polygon come from a CSV file (a
// name column and two coordinate columns, chosen in the form), the
// coordinate reference system from the group, datum and system combos, the
// height from the vertical reference fields. Compute shows the ground-based,
// the ellipsoidal and the grid-based areas (core/compute/polygonarea.h) in the unit
// of each result group; the map button shows the polygon on a map page, the
// KML button saves it as a KML file, and Export writes the equal-area ring
// as a CSV file, a shapefile with its projection file, or a workbook.
//
// Every output runs the whole computation again from the form as it stands,
// is judged by what it will hold before it is made (one that will not fit
// in the memory left, or a workbook beyond a sheet's rows, is refused with
// a box) and is made inside a step with its progress and Cancel: the files
// are written as they are made, and a cancelled one leaves no file. The
// three areas and the Map, KML and Export buttons belong to the input they
// were computed from: a new Import, a change of the system, the columns,
// the angle format or the height, or a refused Compute takes them away
// until the next Compute.
// The choice of group, system and datum is restored from crs.xml
// ("ComputeArea") when the window is built and written back when it is
// closed or the Close button is pressed, if the file exists.

#include "core/compute/polygonarea.h"
#include "core/compute/polygonexport.h"
#include "core/base/constants.h"
#include "widgets/tooldialog.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QDoubleValidator;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace qm {

class CsvTableModel;
class ExtendedComboBox;
class OptionSettingsDialog;

class ComputeAreaDialog : public ToolDialog {
    Q_OBJECT

public:
    ComputeAreaDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio, const QString& apikey,
                      const QString& title, const QString& respath);
    explicit ComputeAreaDialog(const ToolContext& context);
    ~ComputeAreaDialog() override;

    void setupUi(QDialog* DialogComputeArea, double ratio);
    void retranslateUi(QDialog* DialogComputeArea);

    // The choice restored from crs.xml ([0, 0, 0] without the file).
    const CrsComboSelection& crs() const { return m_crs; }
    const QStringList& colheaders() const { return m_colheaders; }
    // The rows of the loaded file (none before a file).
    const CsvTable& coordinates() const;
    // The areas of the last successful computation, square metres.
    const QList<QPair<QString, double>>& areaSqm() const { return m_areaSqm; }
    const QString& dbCoorSysFile() const { return m_dbCoorSysFile; }
    const QString& dbLDPUserFile() const { return m_dbLDPUserFile; }
    const QString& xmlFile() const { return m_xmlFile; }

    // Fills the three column combos with the names and preselects the
    // columns whose names match "Northing|North|Latitude|[Y]",
    // "Easting|East|Longitude|[X]" and "Name" (first match in the joined
    // names, ignoring case; the item must equal the match). A file without
    // a header row gets its first three columns, in that order.
    static void updateComboboxMatchedColumn(QComboBox* cmbNa, QComboBox* cmbNo, QComboBox* cmbEa,
                                            const QStringList& headers, bool hasHeader = true);

    // The computation of every output, from the form as it stands; no value
    // after a message (or silently, where the form gives no system). The
    // rings of every system are kept only when `keepRings` is given (the
    // exports); the map and KML take the ring on WGS 84, which is always kept.
    // `cancelled`, when given, is set when the user cancelled the step.
    std::optional<AreaResult> computeArea(bool keepRings = false, bool* cancelled = nullptr);

    // The form.
    QHBoxLayout* horizontalLayoutBig = nullptr;
    QVBoxLayout* verticalLayoutLeft = nullptr;
    QVBoxLayout* verticalLayoutRight = nullptr;
    QHBoxLayout* horizontalLayout1 = nullptr;
    QLabel* labelFileName = nullptr;
    QLineEdit* lineEditFileName = nullptr;
    QPushButton* pushButtonImport2 = nullptr;
    QGroupBox* groupBoxCoorSys = nullptr;
    QGridLayout* gridLayoutCoorSys = nullptr;
    QLabel* labelGroup = nullptr;
    QComboBox* comboBoxGroup = nullptr;
    QLabel* labelSystem = nullptr;
    ExtendedComboBox* comboBoxSystem = nullptr;
    QLabel* labelDatum = nullptr;
    ExtendedComboBox* comboBoxDatum = nullptr;
    QGroupBox* groupBoxColumns = nullptr;
    QGridLayout* gridLayout2 = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelNorthing = nullptr;
    QLabel* labelEasting = nullptr;
    QComboBox* comboBoxName = nullptr;
    QComboBox* comboBoxNorthing = nullptr;
    QComboBox* comboBoxEasting = nullptr;
    QGridLayout* gridLayout3 = nullptr;
    QLabel* labelAngleFormat = nullptr;
    QComboBox* comboBoxAngleFormat = nullptr;
    QTableView* tableViewArea = nullptr;
    QGridLayout* gridLayoutVerticalDatum = nullptr;
    QLabel* labelVertRef = nullptr;
    QLabel* labelOrthoHeight = nullptr;
    QLabel* labelGeoidHeight = nullptr;
    QLabel* labelEllHeight = nullptr;
    QComboBox* comboBoxVertRef = nullptr;
    QLineEdit* lineEditOrthoHeight = nullptr;
    QLineEdit* lineEditGeoidHeight = nullptr;
    QLineEdit* lineEditEllHeight = nullptr;
    QGridLayout* gridLayoutResultSmall = nullptr;
    QGroupBox* groupBoxSurfaceArea = nullptr;
    QGroupBox* groupBoxEllipsoidArea = nullptr;
    QGroupBox* groupBoxGridArea = nullptr;
    QLabel* labelArea0 = nullptr;
    QLabel* labelArea1 = nullptr;
    QLabel* labelArea2 = nullptr;
    QLineEdit* lineEditArea0 = nullptr;
    QLineEdit* lineEditArea1 = nullptr;
    QLineEdit* lineEditArea2 = nullptr;
    QComboBox* comboBoxUnit0 = nullptr;
    QComboBox* comboBoxUnit1 = nullptr;
    QComboBox* comboBoxUnit2 = nullptr;
    QPushButton* pushButtonExport0 = nullptr;
    QLabel* labelMapProj1 = nullptr;
    QLineEdit* lineEditMapProj1 = nullptr;
    QLabel* labelMapProj2 = nullptr;
    QComboBox* comboBoxMapProj2 = nullptr;
    QPushButton* pushButtonClearData = nullptr;
    QPushButton* pushButtonCompute = nullptr;
    QPushButton* pushButtonPinGoogleMaps = nullptr;
    QPushButton* pushButtonPinGoogleEarth = nullptr;
    QPushButton* pushButtonClose = nullptr;

public slots:
    void openCSVFile();
    void showOnGoogleMaps();
    void saveToKML();

protected:
    void firstShow(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* event) override;
    // The file's rows and the table's contents go.
    void windowClosed() override;

private slots:
    void groupIndexChanged(int index);
    void datumIndexChanged(int index);
    void verticalRefChanged(int index);
    void unit0SelectionChanged(int index);
    void unit1SelectionChanged(int index);
    void unit2SelectionChanged(int index);
    void mapProjectionActivated(int index);
    void fillResultArea();
    void exportFile();
    void onAccept();
    void onReject();

private:
    std::optional<AreaResult> computeAreaOf(CrsGroup group, bool keepRings);
    void setItemComboBoxGroup(QComboBox* cmb);
    void refillSystems();
    void setAngleFormatState();
    void saveChoice();
    void setGoogleState(bool state);
    // The three areas go, with Map, KML and Export, until the next Compute.
    void clearResult();
    // Whether an output of `ring` fits in the memory left; the box says so
    // when it does not.
    bool outputFits(PolygonOutput output, const PolygonRing& ring, const QString& what);
    void setEnabledEllipsoidArea(bool f);
    void setEnabledGridBasedArea(bool f);
    std::optional<double> storedArea(const QString& key) const;
    QStringList getHeaders() const;
    void writeFile(const AreaResult& result, const QStringList& headers);

    CrsComboSelection m_crs{0, 0, 0};
    QString m_dbCoorSysFile;
    QString m_dbLDPUserFile;
    QString m_xmlFile;
    QStringList m_colheaders;
    CsvTableModel* m_table = nullptr; // the loaded file's rows, shown in tableViewArea
    QList<QPair<QString, double>> m_areaSqm;
    QDoubleValidator* m_heightValidator = nullptr;
    bool m_coordinatesMade = false; // by the last computation, even if it failed after
};

} // namespace qm
