#pragma once
// The file transformation tool: a CSV file of points is loaded into the input
// table, its name and coordinate columns are matched by their names, and every
// row is transformed from the input to the output coordinate reference system
// (group, datum, system on each side) into the output table, with the grid
// scale factor and convergence of a grid output. The tables can be exported
// to a styled Excel workbook.
//
// The computation is GUI-free (core/compute/filetransform.h, the workbook in
// core/compute/transformworkbook.h); this window reads its widgets, runs it and
// writes the results. A run over many rows shows a window-modal progress
// dialog with Cancel and keeps the window responsive; a cancelled or failed
// run leaves the earlier output as it was.
//
// A closed window lets go of the file's rows, the results and its tables'
// contents (it stays a hidden child of the main window, never shown again).
//
// The two choices are restored from crs.xml ("FileTransformCoordinates")
// when the window is built and applied when it is first shown (a window
// restored after being minimised keeps what it shows), and written back
// when the window itself is closed, if the file exists; Escape writes
// nothing.

#include "config/crschoice.h"
#include "core/base/constants.h"
#include "core/compute/filetransform.h"
#include "widgets/tooldialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace qm {

// The values of one run as the output table shows them (the .cpp).
struct OutputCellValues;

class CsvTableModel;
class ExtendedComboBox;
class OptionSettingsDialog;
class TransformCoorsTable;

class FileTransformCoorsDialog : public ToolDialog {
    Q_OBJECT

public:
    // What the main window calls.
    FileTransformCoorsDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                             const QString& respath);
    explicit FileTransformCoorsDialog(const ToolContext& context);
    ~FileTransformCoorsDialog() override;

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog);

    // The table fillers of a load and a run, also for the benchmark.
    // The input table: the names as column titles, a view of the rows.
    static void writeTableInput(TransformCoorsTable* table, const QStringList& headers, const CsvTable& datalist);
    // The output table: the file's columns and rows (a view of them) plus
    // four empty columns "Col<n+1>" .. "Col<n+4>"; returns those four names.
    static QStringList writeTableOutput(CsvTableModel* table, const QStringList& headers,
                                        const CsvTable& datalist);

    // State shared with the tests.
    const QList<CrsComboSelection>& crs() const { return m_crs; }
    const QStringList& originheaders() const { return m_originheaders; }
    const CsvTable& coordinates() const { return m_coordinates; }
    const QStringList& transheaders() const { return m_transheaders; }
    // The results of the last run (none before the first run or after a load).
    bool hasResults() const { return m_run.has_value(); }
    const std::vector<TransformedRow>& transcoors() const;
    const QString& xmlFile() const { return m_xmlFile; }

    // Widgets, by the names of the form.
    QVBoxLayout* verticalLayoutBig = nullptr;
    QHBoxLayout* horizontalLayoutFileName = nullptr;
    QLabel* labelFileName = nullptr;
    QLineEdit* lineEditFileName = nullptr;
    QPushButton* pushButtonOpenFile = nullptr;
    QHBoxLayout* horizontalLayoutTop = nullptr;
    QGroupBox* groupBoxInput = nullptr;
    QVBoxLayout* verticalLayoutOptsInput = nullptr;
    QGridLayout* gridLayoutCRSInput = nullptr;
    QGridLayout* gridLayoutOptsInput = nullptr;
    QGridLayout* gridLayoutInput = nullptr;
    QLabel* labelGroupInput = nullptr;
    QComboBox* comboBoxGroupInput = nullptr;
    QLabel* labelSystemInput = nullptr;
    ExtendedComboBox* comboBoxSystemInput = nullptr;
    QLabel* labelDatumInput = nullptr;
    ExtendedComboBox* comboBoxDatumInput = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelNorthing = nullptr;
    QLabel* labelEasting = nullptr;
    QComboBox* comboBoxName = nullptr;
    QComboBox* comboBoxNorthing = nullptr;
    QComboBox* comboBoxEasting = nullptr;
    QLabel* labelAngFormatInput = nullptr;
    QComboBox* comboBoxAngFormatInput = nullptr;
    TransformCoorsTable* tableViewInput = nullptr;
    QVBoxLayout* verticalLayoutMid = nullptr;
    QPushButton* pushButtonProj1ToProj2 = nullptr;
    QPushButton* pushButtonExportAsExcel = nullptr;
    QGroupBox* groupBoxOutput = nullptr;
    QVBoxLayout* verticalLayoutOptsOutput = nullptr;
    QGridLayout* gridLayoutCRSOutput = nullptr;
    QGridLayout* gridLayoutOptsOutput = nullptr;
    QGridLayout* gridLayoutOutput = nullptr;
    QLabel* labelGroupOutput = nullptr;
    QComboBox* comboBoxGroupOutput = nullptr;
    QLabel* labelSystemOutput = nullptr;
    ExtendedComboBox* comboBoxSystemOutput = nullptr;
    QLabel* labelDatumOutput = nullptr;
    ExtendedComboBox* comboBoxDatumOutput = nullptr;
    QLabel* labelY = nullptr;
    QLabel* labelX = nullptr;
    QLabel* labelScaleFactor = nullptr;
    QLabel* labelConvergence = nullptr;
    QComboBox* comboBoxY = nullptr;
    QComboBox* comboBoxX = nullptr;
    QComboBox* comboBoxScaleFactor = nullptr;
    QComboBox* comboBoxConvergence = nullptr;
    QLabel* labelAngFormatOutput = nullptr;
    QComboBox* comboBoxAngFormatOutput = nullptr;
    // A view of the file's rows and the results of the last run (no item
    // per cell); its model is a CsvTableModel.
    QTableView* tableViewOutput = nullptr;

public slots:
    void openCSVFile();
    void transformFilesCoordinates();
    void exportFile();

protected:
    void firstShow(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The file's rows, the results and both tables' contents go.
    void windowClosed() override;

private slots:
    void datum1IndexChanged(int) { refillSystems(0); }
    void datum2IndexChanged(int) { refillSystems(1); }
    void group1IndexChanged(int index);
    void group2IndexChanged(int index);
    void angleformatInputChanged(int index);

private:
    // The body of exportFile (a save dialog, the question, the workbook).
    void exportWorkbook();
    // The labels of the output of one run: the texts of the two sides'
    // group, system and datum combos when it started.
    struct RunLabels {
        std::array<QString, 2> groups;
        std::array<QString, 2> systems;
        std::array<QString, 2> datums;
    };
    struct RunOutput {
        RunLabels labels;
        QList<OutputColumn> columns;
        // Shared with the output table's model, which makes the texts of the
        // appended columns from it when they are shown or read.
        std::shared_ptr<const OutputCellValues> values;
    };

    void buildSide(int side, QDialog* Dialog, double ratio);
    // The combos of the input and the output choice, as crs.xml keeps them.
    QList<CrsChoiceCombos> crsCombos() const;
    void restoreChoices();
    void saveChoices() const;
    void updateCRSInputAndOutput();
    void updateComboBoxColumns();
    // The column combos filled with the names; a file without a header row
    // gets its first three columns as name, northing and easting.
    void updateComboboxMatchedColumn(const QStringList& headers, bool hasHeader = true);
    void updateComboboxOutput(const QStringList& headers);
    void updateTableViewInput();
    void refillSystems(int side);
    SystemChoice readChoice(int side) const;
    RunLabels currentLabels() const;
    // Writes the results into the appended columns and clears those that the
    // run does not write.
    void writeAdditionalOutputTable(const RunOutput& run);

    QList<CrsComboSelection> m_crs{{0, 0, 0}, {0, 0, 0}};
    int m_angforminput = AngleDMS;
    int m_angformoutput = AngleDMS;
    QString m_filename;
    CsvTable m_coordinates;
    QStringList m_originheaders;
    QStringList m_transheaders;
    std::optional<RunOutput> m_run;
    CsvTableModel* m_output = nullptr; // the model of tableViewOutput
    QString m_dbCoorSysFile;
    QString m_xmlFile;
    QString m_dbLDPUserFile;
};

} // namespace qm
