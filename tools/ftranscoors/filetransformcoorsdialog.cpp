/*
 * Runs a window that loads a CSV file of points, transforms each row from one coordinate system to
 * another and exports input and results to an Excel workbook. The constructor builds the form and
 * restores the saved systems; after that, loading, running and exporting are started by three
 * buttons. Loading fills m_coordinates, both tables and the column choosers; a run reads
 * m_coordinates, not the tables, and leaves its results in m_run. The output table and the
 * workbook both make their text from those results on demand, through OutputCellValues::text().
 * Loading another file or closing the window drops the results, so m_run belongs to the file that
 * is loaded.
 */
#include "tools/ftranscoors/filetransformcoorsdialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/base/inputfile.h"
#include "core/formats/csvreader.h"
#include "core/compute/transformworkbook.h"
#include "tools/ftranscoors/transformcoorstable.h"
#include "widgets/combofillers.h"
#include "widgets/csvtablemodel.h"
#include "widgets/csvimportopts.h"
#include "widgets/extended.h"
#include "widgets/filesave.h"
#include "widgets/formbuilders.h"
#include "widgets/longstep.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace qm {

namespace {

// The same tag serves restoreChoices() and saveChoices(); if the two differed, the saved systems
// would not be found again.
const QString CRS_TAG = QStringLiteral("FileTransformCoordinates");
constexpr Qt::Alignment CENTRED = Qt::AlignHCenter | Qt::AlignVCenter;
// The appended columns of the output table.
constexpr int OUTPUT_COLUMNS = 4;
// What the window holds for each row of a file beside the file's cells
// (which both tables show from the file's one table): the results of two
// runs (the earlier ones stay until a run is complete), the points a run
// reads, and a row header in each table.
constexpr qint64 ROW_BYTES = 2 * qint64(sizeof(TransformedRow)) + qint64(sizeof(PlanePoint2D)) + 2 * 16;

const QString INPUT_HEADER_STYLE =
    QStringLiteral("QHeaderView::section{color:white;Background-color:#167F92;border-radius:1px; font-size: 9pt;}");
const QString OUTPUT_HEADER_STYLE = QStringLiteral(
    "QHeaderView::section{text-align:center;color: white;Background-color:#548235;border-radius:1px;font-size: 9pt;}");

// The text is looked up under the context "Dialog" at the time of the call. Without a matching
// translation Qt returns the source text, so the captions then stay English.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

// The data of the chosen item, or an invalid QVariant when the combo is empty or nothing is
// chosen. readChoice() passes that on as "no choice" instead of an index of -1.
QVariant currentData(const QComboBox* cmb)
{
    return cmb->currentIndex() < 0 ? QVariant() : cmb->currentData();
}

} // namespace

// The values of one run and how the output table shows them: the output
// angle format and decimals of the run.
struct OutputCellValues {
    // One entry for each result row, addressed by the row number the output table and the workbook
    // use.
    std::vector<TransformedRow> rows;
    bool gridTarget = false;
    int angleFormat = 0;
    OutputDecimals decimals;

    // Row is not checked here. The output table compares it with rows.size() first, and the
    // workbook is told the row count in outputRowCount.
    QString text(int row, OutputKey key) const
    {
        return outputText(rows[std::size_t(row)], key, gridTarget, angleFormat, decimals);
    }
};

namespace {

// The grid of a table without a file: 20 empty rows under Col1 to Col4.
void setEmptyGrid(CsvTableModel* rows)
{
    rows->setEmpty(20, {QStringLiteral("Col1"), QStringLiteral("Col2"), QStringLiteral("Col3"), QStringLiteral("Col4")});
}

// A fresh table.
void setupTable(QTableView* table, double ratio, const QString& style)
{
    // The table must already have its model: the grid's four columns have to exist before the
    // widths below are set, since a header ignores a width for a section it does not have. A model
    // of another type is left as it is.
    if (auto* rows = qobject_cast<CsvTableModel*>(table->model()))
        setEmptyGrid(rows);
    table->horizontalHeader()->setDefaultAlignment(CENTRED);
    table->verticalHeader()->setDefaultAlignment(CENTRED);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    // Sizes are pixels at ratio 1, scaled and cut to whole pixels: at 1.25 the header is 25 high,
    // a column 150 wide and a row 35 high.
    table->horizontalHeader()->setFixedHeight(int(20 * ratio));
    for (int c = 0; c < 4; ++c)
        table->setColumnWidth(c, int(120 * ratio));
    // Fixed row heights let every row take the default size set next, and the user cannot drag
    // them.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(int(28 * ratio));
    table->setStyleSheet(style);
}

// Each call makes a new item, because the layout it is added to takes ownership. The three in the
// middle column share the spare height, which spreads the two buttons evenly.
QSpacerItem* spacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

void setMinimumFixed(QWidget* w)
{
    w->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

} // namespace

FileTransformCoorsDialog::FileTransformCoorsDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                                   const QString& respath)
    : FileTransformCoorsDialog(toolContext(parent, settingsdialog, ratio, QString(), QString(), respath))
{
}

// The order matters: setupUi() fills the datum and system combos from the catalogue and LDP files,
// so their paths are set first, and restoreChoices() needs the finished combos.
FileTransformCoorsDialog::FileTransformCoorsDialog(const ToolContext& context) : ToolDialog(context)
{
    // Bad input and failures of this tool are reported in information boxes.
    setErrorIcon(MessageIcon::Information);
    m_dbCoorSysFile = catalogueFile();
    m_xmlFile = crsChoiceFile();
    m_dbLDPUserFile = ldpDatabaseFile();
    setupUi(this, ratio());
    restoreChoices();
}

FileTransformCoorsDialog::~FileTransformCoorsDialog() = default;

// The shared empty vector lets this return a reference even when there is no run. A caller must
// not keep the reference past the next run, load or close, as each of these can free the rows.
const std::vector<TransformedRow>& FileTransformCoorsDialog::transcoors() const
{
    static const std::vector<TransformedRow> none;
    return m_run ? m_run->values->rows : none;
}

// ---- Form

void FileTransformCoorsDialog::buildSide(int side, QDialog* Dialog, double ratio)
{
    // Side 0 is the input and any other value the output. One body builds both sides so that their
    // shared widgets stay alike.
    const bool in = side == 0;
    const QString suffix = in ? QStringLiteral("Input") : QStringLiteral("Output");
    // Object names are a base plus the side, for example "groupBox" and "Input" give
    // "groupBoxInput".
    const auto name = [&](const char* base) { return QString::fromLatin1(base) + suffix; };

    // These are references to the member pointers, not copies: assigning to box or group below
    // sets groupBoxInput or comboBoxGroupOutput themselves.
    QGroupBox*& box = in ? groupBoxInput : groupBoxOutput;
    QVBoxLayout*& opts = in ? verticalLayoutOptsInput : verticalLayoutOptsOutput;
    QGridLayout*& crsGrid = in ? gridLayoutCRSInput : gridLayoutCRSOutput;
    QGridLayout*& optsGrid = in ? gridLayoutOptsInput : gridLayoutOptsOutput;
    QGridLayout*& tableGrid = in ? gridLayoutInput : gridLayoutOutput;
    QLabel*& labelGroup = in ? labelGroupInput : labelGroupOutput;
    QComboBox*& group = in ? comboBoxGroupInput : comboBoxGroupOutput;
    QLabel*& labelSystem = in ? labelSystemInput : labelSystemOutput;
    ExtendedComboBox*& system = in ? comboBoxSystemInput : comboBoxSystemOutput;
    QLabel*& labelDatum = in ? labelDatumInput : labelDatumOutput;
    ExtendedComboBox*& datum = in ? comboBoxDatumInput : comboBoxDatumOutput;
    QLabel*& labelAngFormat = in ? labelAngFormatInput : labelAngFormatOutput;
    QComboBox*& angFormat = in ? comboBoxAngFormatInput : comboBoxAngFormatOutput;

    box = makeWidget<QGroupBox>(Dialog, name("groupBox"));
    opts = new QVBoxLayout(box);
    opts->setObjectName(name("verticalLayoutOpts"));
    crsGrid = new QGridLayout;
    crsGrid->setObjectName(name("gridLayoutCRS"));
    optsGrid = new QGridLayout;
    optsGrid->setObjectName(name("gridLayoutOpts"));
    tableGrid = new QGridLayout;
    tableGrid->setObjectName(name("gridLayout"));

    group = addRow(crsGrid, 0, labelGroup = makeWidget<QLabel>(box, name("labelGroup")),
                   makeWidget<QComboBox>(box, name("comboBoxGroup")));
    system = addRow(crsGrid, 1, labelSystem = makeWidget<QLabel>(box, name("labelSystem")),
                    makeWidget<ExtendedComboBox>(box, name("comboBoxSystem")));
    datum = addRow(crsGrid, 2, labelDatum = makeWidget<QLabel>(box, name("labelDatum")),
                   makeWidget<ExtendedComboBox>(box, name("comboBoxDatum")));
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(system), static_cast<QWidget*>(datum)})
        setMinimumFixed(w);
    crsGrid->setColumnStretch(0, 1);
    crsGrid->setColumnStretch(1, 4);

    // The fillers run before any handler is connected.
    group->clear();
    // The order of these items is relied on elsewhere by index: 0 is geographic, above 0 is a
    // grid, and 2 changes the "System" caption to "Name". A new group cannot be put between them
    // without changing those tests.
    group->addItem(trDialog("Geographic Coordinate System"), QStringLiteral("gcs"));
    group->addItem(trDialog("Projected Coordinate System"), QStringLiteral("pcs"));
    group->addItem(trDialog("Low Distortion Projection"), QStringLiteral("ldp"));
    // The datums come before the systems, because refillSystems() works from the datum and group
    // combos of the side.
    setItemComboBoxDatum(m_dbCoorSysFile, datum);
    refillSystems(side);
    // A group handler reaches the captions of both sides through updateComboBoxColumns(), and
    // those of the output do not exist while the input is being built. Connecting before the
    // fillers would let the first added item run it too early.
    if (in) {
        connect(datum, &QComboBox::currentIndexChanged, this, &FileTransformCoorsDialog::datum1IndexChanged);
        connect(group, &QComboBox::currentIndexChanged, this, &FileTransformCoorsDialog::group1IndexChanged);
    } else {
        connect(datum, &QComboBox::currentIndexChanged, this, &FileTransformCoorsDialog::datum2IndexChanged);
        connect(group, &QComboBox::currentIndexChanged, this, &FileTransformCoorsDialog::group2IndexChanged);
    }

    // Puts a caption in row 0 and its combo under it in row 1 of the same column. The label and
    // combo are taken by reference so that the members are set.
    const auto chooser = [&](QLabel*& label, const char* labelName, QComboBox*& combo, const char* comboName,
                             int column) {
        label = makeWidget<QLabel>(box, QString::fromLatin1(labelName));
        combo = makeWidget<QComboBox>(box, QString::fromLatin1(comboName));
        setMinimumFixed(combo);
        optsGrid->addWidget(label, 0, column, 1, 1);
        optsGrid->addWidget(combo, 1, column, 1, 1);
    };
    if (in) {
        chooser(labelName, "labelName", comboBoxName, "comboBoxName", 0);
        chooser(labelNorthing, "labelNorthing", comboBoxNorthing, "comboBoxNorthing", 1);
        chooser(labelEasting, "labelEasting", comboBoxEasting, "comboBoxEasting", 2);
    } else {
        chooser(labelY, "labelY", comboBoxY, "comboBoxY", 0);
        chooser(labelX, "labelX", comboBoxX, "comboBoxX", 1);
        chooser(labelScaleFactor, "labelScaleFactor", comboBoxScaleFactor, "comboBoxScaleFactor", 2);
        chooser(labelConvergence, "labelConvergence", comboBoxConvergence, "comboBoxConvergence", 3);
    }
    // The angle format sits under the last two choosers: columns 1 and 2 of the input's three,
    // columns 2 and 3 of the output's four.
    const int formatColumn = in ? 1 : 2;
    labelAngFormat = makeWidget<QLabel>(box, name("labelAngFormat"));
    angFormat = makeWidget<QComboBox>(box, name("comboBoxAngFormat"));
    setMinimumFixed(angFormat);
    optsGrid->addWidget(labelAngFormat, 2, formatColumn, 1, 1);
    optsGrid->addWidget(angFormat, 2, formatColumn + 1, 1, 1);
    // Blank items only hold the places; retranslateUi() gives them their texts with setItemText(),
    // which needs existing items.
    for (int i = 0; i < 3; ++i)
        angFormat->addItem(QString());
    // Connected after the items are added, since the first one changes the index to 0 and the
    // handler uses tableViewInput, which is made further down. The output format needs no handler:
    // a run reads it when it starts, and results already shown keep the format of their run.
    if (in)
        connect(angFormat, &QComboBox::currentIndexChanged, this, &FileTransformCoorsDialog::angleformatInputChanged);

    QTableView* table = nullptr;
    if (in) {
        table = tableViewInput = new TransformCoorsTable(box);
    } else {
        table = tableViewOutput = new QTableView(box);
        // The view is the model's parent and so deletes it; setModel() alone does not take
        // ownership.
        m_output = new CsvTableModel(tableViewOutput);
        tableViewOutput->setModel(m_output);
    }
    table->setObjectName(in ? QStringLiteral("tableViewInput") : QStringLiteral("tableViewOutput"));
    setupTable(table, ratio, in ? INPUT_HEADER_STYLE : OUTPUT_HEADER_STYLE);
    // Both tables show what is read and computed and take no edit: the run
    // reads the file as loaded, not the cells (an edited cell would show one
    // value, compute another and travel by row drag), and the workbook
    // holds the results as the output table shows them.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableGrid->addWidget(table, 1, 0, 1, 1);

    opts->addLayout(crsGrid);
    opts->addLayout(optsGrid);
    opts->addLayout(tableGrid);
}

void FileTransformCoorsDialog::setupUi(QDialog* Dialog, double ratio)
{
    prepareToolWindow(Dialog, u"Dialog", true);

    verticalLayoutBig = new QVBoxLayout(Dialog);
    verticalLayoutBig->setObjectName(QStringLiteral("verticalLayoutBig"));
    horizontalLayoutFileName = new QHBoxLayout;
    horizontalLayoutFileName->setObjectName(QStringLiteral("horizontalLayoutFileName"));
    labelFileName = makeWidget<QLabel>(Dialog, u"labelFileName");
    lineEditFileName = makeWidget<QLineEdit>(Dialog, u"lineEditFileName");
    pushButtonOpenFile = makeWidget<QPushButton>(Dialog, u"pushButtonOpenFile");
    const int step = ratioStep(ratio);
    // Step 0 gives a 32 pixel icon, step 1 gives 48 and step 2 gives 64.
    const int folderSize = 32 + 16 * step;
    pushButtonOpenFile->setIcon(QIcon(QPixmap(ratioImage(u"open_folder_yellow", ratio))));
    pushButtonOpenFile->setIconSize(QSize(folderSize, folderSize));
    horizontalLayoutFileName->addWidget(labelFileName);
    horizontalLayoutFileName->addWidget(lineEditFileName);
    horizontalLayoutFileName->addWidget(pushButtonOpenFile);

    // The input side, the middle buttons and the output side are made in this order because Qt's
    // default tab order follows the order in which widgets are created.
    buildSide(0, Dialog, ratio);

    verticalLayoutMid = new QVBoxLayout;
    verticalLayoutMid->setObjectName(QStringLiteral("verticalLayoutMid"));
    pushButtonProj1ToProj2 = makeWidget<QPushButton>(Dialog, u"pushButtonProj1ToProj2");
    pushButtonProj1ToProj2->setIcon(QIcon(QPixmap(ratioImage(u"circled right", ratio))));
    pushButtonProj1ToProj2->setIconSize(arrowIconSize(ratio));
    pushButtonExportAsExcel = makeWidget<QPushButton>(Dialog, u"pushButtonExportAsExcel");
    pushButtonExportAsExcel->setIcon(QIcon(QPixmap(ratioImage(u"Microsoft Excel", ratio))));
    pushButtonExportAsExcel->setIconSize(arrowIconSize(ratio));
    verticalLayoutMid->addItem(spacer());
    verticalLayoutMid->addWidget(pushButtonProj1ToProj2);
    verticalLayoutMid->addItem(spacer());
    verticalLayoutMid->addWidget(pushButtonExportAsExcel);
    verticalLayoutMid->addItem(spacer());

    buildSide(1, Dialog, ratio);

    horizontalLayoutTop = new QHBoxLayout;
    horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    horizontalLayoutTop->addWidget(groupBoxInput);
    horizontalLayoutTop->addLayout(verticalLayoutMid);
    horizontalLayoutTop->addWidget(groupBoxOutput);
    verticalLayoutBig->addLayout(horizontalLayoutFileName);
    verticalLayoutBig->addLayout(horizontalLayoutTop);

    Dialog->setWindowIcon(QIcon(QStringLiteral(":transcoors-64.png")));
    // The name can only come from loading a file, so typing cannot make it differ from the points
    // held in m_coordinates.
    lineEditFileName->setReadOnly(true);
    // Comes after both sides are built, as it writes to widgets of each without checking for null.
    retranslateUi(Dialog);

    connect(pushButtonOpenFile, &QPushButton::clicked, this, &FileTransformCoorsDialog::openCSVFile);
    connect(pushButtonProj1ToProj2, &QPushButton::clicked, this, &FileTransformCoorsDialog::transformFilesCoordinates);
    connect(pushButtonExportAsExcel, &QPushButton::clicked, this, &FileTransformCoorsDialog::exportFile);
}

// The column captions set here name all the possible meanings, such as Y/Northing/Latitude.
// updateComboBoxColumns() replaces them with the ones for the chosen groups, so it has to run
// after this.
void FileTransformCoorsDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(trDialog("File Transform Coordinates"));
    labelFileName->setText(trDialog("File Name : "));
    groupBoxInput->setTitle(trDialog("Input"));
    groupBoxOutput->setTitle(trDialog("Output"));
    for (QLabel* l : {labelGroupInput, labelGroupOutput})
        l->setText(trDialog("Group : "));
    for (QLabel* l : {labelSystemInput, labelSystemOutput})
        l->setText(trDialog("System : "));
    for (QLabel* l : {labelDatumInput, labelDatumOutput})
        l->setText(trDialog("Datum : "));
    labelName->setText(trDialog("Column (Point Name) : "));
    for (QLabel* l : {labelNorthing, labelY})
        l->setText(trDialog("Column (Y/Northing/Latitude) : "));
    for (QLabel* l : {labelEasting, labelX})
        l->setText(trDialog("Column (X/Easting/Longitude) : "));
    labelScaleFactor->setText(trDialog("Column (Scale Factor) : "));
    labelConvergence->setText(trDialog("Column (Convergence) : "));
    for (QLabel* l : {labelAngFormatInput, labelAngFormatOutput})
        l->setText(trDialog("Angle Format : "));
    // setItemText() changes neither the number of items nor the chosen index, so a new language
    // keeps the selected format.
    for (QComboBox* c : {comboBoxAngFormatInput, comboBoxAngFormatOutput}) {
        c->setItemText(0, trDialog("Degree"));
        c->setItemText(1, trDialog("DD°MM'SS.SSSS\""));
        c->setItemText(2, trDialog("DD°MM.MMMM'"));
    }
}

// ---- Frame

QList<CrsChoiceCombos> FileTransformCoorsDialog::crsCombos() const
{
    // Each entry is group, datum, system, with the input first. Saving and restoring share this
    // list, and m_crs has the same order: [0] is the input and [1] the output.
    return {{comboBoxGroupInput, comboBoxDatumInput, comboBoxSystemInput},
            {comboBoxGroupOutput, comboBoxDatumOutput, comboBoxSystemOutput}};
}

// When there is nothing to restore, m_crs keeps the values it had.
void FileTransformCoorsDialog::restoreChoices()
{
    if (const auto shown = restoreCrsChoices(m_xmlFile, CRS_TAG, crsCombos()))
        m_crs = *shown;
}

void FileTransformCoorsDialog::saveChoices() const
{
    QString why;
    const bool saved = saveCrsChoices(m_xmlFile, CRS_TAG, crsCombos(), &why);
    reportChoiceSaved(saved, why);
}

// On each side the group is set before the system, because a changed group refills the system
// combo and would discard a system index set earlier. Setting an index that is already current
// sends no signal and so refills nothing.
void FileTransformCoorsDialog::updateCRSInputAndOutput()
{
    comboBoxGroupInput->setCurrentIndex(m_crs[0].Group);
    comboBoxDatumInput->setCurrentIndex(m_crs[0].Datum);
    comboBoxSystemInput->setCurrentIndex(m_crs[0].System);
    comboBoxGroupOutput->setCurrentIndex(m_crs[1].Group);
    comboBoxDatumOutput->setCurrentIndex(m_crs[1].Datum);
    comboBoxSystemOutput->setCurrentIndex(m_crs[1].System);
    comboBoxAngFormatInput->setCurrentIndex(m_angforminput);
    comboBoxAngFormatOutput->setCurrentIndex(m_angformoutput);
}

// An LDP side is a grid side like a projected one: its captions and choosers
// follow the projected group's.
void FileTransformCoorsDialog::updateComboBoxColumns()
{
    // Reads the groups from m_crs, not from the combos, so a handler must store the new index
    // there before it calls this.
    const bool gridInput = m_crs[0].Group != 0;
    labelEasting->setText(gridInput ? trDialog("Column (Easting) : ") : trDialog("Column (Longitude) : "));
    labelNorthing->setText(gridInput ? trDialog("Column (Northing) : ") : trDialog("Column (Latitude) : "));
    const bool gridOutput = m_crs[1].Group != 0;
    labelX->setText(gridOutput ? trDialog("Column (Easting) : ") : trDialog("Column (Longitude) : "));
    labelY->setText(gridOutput ? trDialog("Column (Northing) : ") : trDialog("Column (Latitude) : "));
    // Scale factor and convergence belong to a grid, so a geographic target disables their
    // choosers. Their indexes are still passed to a run, along with the target group.
    comboBoxScaleFactor->setEnabled(gridOutput);
    comboBoxConvergence->setEnabled(gridOutput);
}

// Once: a window restored after being minimised keeps the systems, the
// formats, the file name and the tables it shows.
void FileTransformCoorsDialog::firstShow(QShowEvent*)
{
    comboBoxAngFormatOutput->setCurrentIndex(m_angformoutput);
    lineEditFileName->setText(m_filename);
    // Called directly because the group handlers, which also do this, run only if the next call
    // really changes an index. A window whose combos already match m_crs would otherwise keep the
    // general captions.
    updateComboBoxColumns();
    updateCRSInputAndOutput();
}

void FileTransformCoorsDialog::closeEvent(QCloseEvent* event)
{
    saveChoices();
    event->accept();
}

void FileTransformCoorsDialog::windowClosed()
{
    // The output table's text function holds its own share of the result values, so resetting
    // m_run alone would not free them; both have to go.
    m_output->setAppendedText({}); // it shares the results
    m_run.reset();
    m_coordinates = CsvTable();
    m_originheaders.clear();
    m_transheaders.clear();
    // The tables show the file's cells from its one table, so they are put back to the empty grid
    // as well as m_coordinates being cleared.
    for (CsvTableModel* rows : {tableViewInput->rows(), m_output})
        setEmptyGrid(rows);
}

// Uses the datum and group the side shows at the moment of the call, so it must follow a change of
// either, not precede it.
void FileTransformCoorsDialog::refillSystems(int side)
{
    if (side == 0)
        setItemComboBoxSystemFromDatumGroupEx(m_dbCoorSysFile, m_dbLDPUserFile, comboBoxDatumInput,
                                              comboBoxSystemInput, comboBoxGroupInput);
    else
        setItemComboBoxSystemFromDatumGroupEx(m_dbCoorSysFile, m_dbLDPUserFile, comboBoxDatumOutput,
                                              comboBoxSystemOutput, comboBoxGroupOutput);
}

void FileTransformCoorsDialog::group1IndexChanged(int index)
{
    guarded([&] {
        refillSystems(0);
        // Stored before updateComboBoxColumns(), which would otherwise caption the choosers for
        // the previous group.
        m_crs[0].Group = index;
        updateComboBoxColumns();
        // Only geographic input holds angles, so the format is of use for index 0 alone. The index
        // stays in the combo while it is disabled.
        comboBoxAngFormatInput->setEnabled(index == 0);
        labelSystemInput->setText(index < 2 ? trDialog("System : ") : trDialog("Name : "));
        tableViewInput->set_coorgroup(index);
    });
}

// The output counterpart of group1IndexChanged(). It passes nothing to a table: the results shown
// stay those of the last run, with that run's target group, until a new run replaces them.
void FileTransformCoorsDialog::group2IndexChanged(int index)
{
    guarded([&] {
        refillSystems(1);
        m_crs[1].Group = index;
        comboBoxAngFormatOutput->setEnabled(index == 0);
        labelSystemOutput->setText(index < 2 ? trDialog("System : ") : trDialog("Name : "));
        updateComboBoxColumns();
    });
}

// This only tells the table; a run reads the format from the combo itself.
void FileTransformCoorsDialog::angleformatInputChanged(int index)
{
    tableViewInput->set_angleformat(index);
}

// ---- Loading a file

void FileTransformCoorsDialog::writeTableInput(TransformCoorsTable* table, const QStringList& headers,
                                               const CsvTable& datalist)
{
    // The columns keep the widths they had.
    QList<int> widths;
    // Widths are collected before setTable() changes the columns and are put back for those
    // present both before and after. Going from 4 columns to 6 restores 4 widths, going from 6 to
    // 3 restores 3.
    for (int c = 0; c < table->rows()->columnCount(); ++c)
        widths << table->columnWidth(c);
    table->rows()->setTable(headers, datalist);
    for (int c = 0; c < std::min(int(widths.size()), table->rows()->columnCount()); ++c)
        table->setColumnWidth(c, widths[c]);
}

QStringList FileTransformCoorsDialog::writeTableOutput(CsvTableModel* table, const QStringList& headers,
                                                       const CsvTable& datalist)
{
    // The file's cells are read from its table, the appended columns are
    // empty until a run: nothing is held per cell.
    const int n = int(headers.size());
    // The names continue the file's column count from 1: a file of 5 columns gets Col6 to Col9,
    // and the empty content used after a refused file gets Col1 to Col4. The caller needs the
    // returned names for the output choosers and the workbook headers.
    QStringList appended;
    for (int j = n; j < n + OUTPUT_COLUMNS; ++j)
        appended << QStringLiteral("Col%1").arg(j + 1);
    table->setTable(headers, datalist, appended);
    return appended;
}

void FileTransformCoorsDialog::updateComboboxMatchedColumn(const QStringList& headers, bool hasHeader)
{
    // There is no "None" entry here, so the index of an item is the column's index in the file and
    // a run can use it directly. With no headers the combos stay empty and their index is -1.
    for (QComboBox* c : {comboBoxName, comboBoxNorthing, comboBoxEasting}) {
        c->clear();
        c->addItems(headers);
    }
    preselectPointColumns(comboBoxName, comboBoxNorthing, comboBoxEasting, headers, hasHeader);
}

void FileTransformCoorsDialog::updateComboboxOutput(const QStringList& headers)
{
    for (QComboBox* c : {comboBoxX, comboBoxY, comboBoxScaleFactor, comboBoxConvergence})
        c->clear();
    // Item 0 is "None", so item 1 is the first appended column and item 4 the last. This differs
    // by one from the input choosers, whose item 0 is already a column.
    for (QComboBox* c : {comboBoxY, comboBoxX, comboBoxScaleFactor, comboBoxConvergence}) {
        c->addItem(QStringLiteral("None"));
        c->addItems(headers);
    }
    // Each chooser starts on a column of its own, Y before X, so the default choice never names
    // one column twice.
    comboBoxY->setCurrentIndex(1);
    comboBoxX->setCurrentIndex(2);
    comboBoxScaleFactor->setCurrentIndex(3);
    comboBoxConvergence->setCurrentIndex(4);
}

void FileTransformCoorsDialog::updateTableViewInput()
{
    // Takes the current indexes of the combos, so it must run after the choosers have been
    // refilled for a new file. The columns go in the order name, northing, easting, as in a run's
    // InputColumns.
    tableViewInput->set_coorgroup(comboBoxGroupInput->currentIndex());
    tableViewInput->set_coorcolumns(
        {comboBoxName->currentIndex(), comboBoxNorthing->currentIndex(), comboBoxEasting->currentIndex()});
    tableViewInput->set_angleformat(comboBoxAngFormatInput->currentIndex());
}

void FileTransformCoorsDialog::openCSVFile()
{
    guarded([&] {
        const auto file = interaction().chooseCsvFile(
            CsvChooserRequest{this, ratio(), QStringLiteral("Import CSV File"), QStringLiteral("Open")});
        // No file was chosen: the loaded file and its results stay.
        if (!file)
            return;
        // Parsing comes first: a file that cannot be read, or whose
        // reading was cancelled, changes nothing. The reader judges what
        // the window will hold for each row with its own need.
        const std::optional<CsvContent> read = [&] {
            // The step lives only inside this lambda, so it has ended before the tables are filled
            // or an error is shown.
            LongStep step(this, QStringLiteral("File Transform Coordinates"),
                          QStringLiteral("Reading %1 ...").arg(QDir::toNativeSeparators(*file)));
            return step.run([&](const ProgressCallback& progress) { return parseCSV(*file, ROW_BYTES, progress); });
        }();
        if (!read)
            return;
        const CsvContent& csv = *read;
        // Puts a file's content into the window, or empties it when given an empty name and a
        // default CsvContent. The output table comes before its choosers because it supplies the
        // appended names, and the choosers come before updateTableViewInput(), which reads their
        // indexes.
        const auto takeIn = [this](const QString& name, const CsvContent& csv) {
            m_originheaders = csv.headers;
            lineEditFileName->setText(name);
            writeTableInput(tableViewInput, csv.headers, csv.data);
            const QStringList appended = writeTableOutput(m_output, csv.headers, csv.data);
            updateComboboxMatchedColumn(csv.headers, csv.header);
            updateComboboxOutput(appended);
            updateTableViewInput();
            resizeShownColumnsToContents(tableViewOutput);
            m_coordinates = csv.data;
            m_transheaders = appended;
            // The results of an earlier file do not belong to this one.
            m_run.reset();
        };
        // A file too large for the window leaves no file, not half of one.
        // The earlier file's results go first; the file is then judged by
        // what the window will hold for it beside its cells, before any
        // table is built.
        takeInFile(
            *file,
            [&] {
                m_output->setAppendedText({}); // it shares the results
                m_run.reset();
                // The row count is widened before multiplying. At 100 bytes a row, for instance,
                // 30 million rows need 3,000,000,000 bytes, which is more than a 32-bit int can
                // hold.
                requireMemoryFor(*file, qint64(csv.data.rowCount()) * ROW_BYTES);
                takeIn(*file, csv);
            },
            [&] { takeIn(QString(), CsvContent()); });
    });
}

// ---- The run

SystemChoice FileTransformCoorsDialog::readChoice(int side) const
{
    // A missing group stops here with an exception that names the side. A missing datum or system
    // does not: it goes into the SystemChoice as an invalid QVariant.
    const QComboBox* group = side == 0 ? comboBoxGroupInput : comboBoxGroupOutput;
    const auto g = crsGroupFromIndex(group->currentIndex());
    if (!g)
        throw SystemSetError(side == 0 ? QStringLiteral("No input group is chosen.")
                                       : QStringLiteral("No output group is chosen."));
    return SystemChoice{*g, currentData(side == 0 ? comboBoxDatumInput : comboBoxDatumOutput),
                        currentData(side == 0 ? comboBoxSystemInput : comboBoxSystemOutput)};
}

// The names as shown now. A run keeps its own copy, so a later export names the systems that
// produced the results even if the combos have been changed since.
FileTransformCoorsDialog::RunLabels FileTransformCoorsDialog::currentLabels() const
{
    return RunLabels{{comboBoxGroupInput->currentText(), comboBoxGroupOutput->currentText()},
                     {comboBoxSystemInput->currentText(), comboBoxSystemOutput->currentText()},
                     {comboBoxDatumInput->currentText(), comboBoxDatumOutput->currentText()}};
}

void FileTransformCoorsDialog::transformFilesCoordinates()
{
    guarded([&] {
        // Choices are read before the file is looked for, so a missing group is reported first
        // when both are missing.
        const SystemChoice source = readChoice(0);
        const SystemChoice target = readChoice(1);
        // No file (none opened, or the last Import refused): said as the
        // area tool says it, not as columns that are the same.
        if (m_coordinates.isEmpty())
            throw FileError(QStringLiteral("Please open the CSV file."));
        const RunLabels labels = currentLabels();
        const int inputFormat = comboBoxAngFormatInput->currentIndex();
        const int outputFormat = comboBoxAngFormatOutput->currentIndex();
        // Both systems are built first, then every row is checked (inside
        // the step, with its progress), then the output columns: nothing is
        // transformed while any of them fails.
        const FileTransformer transformer(m_dbCoorSysFile, m_dbLDPUserFile, source, target);
        const InputColumns columns{comboBoxName->currentIndex(), comboBoxNorthing->currentIndex(),
                                   comboBoxEasting->currentIndex()};
        const OutputChoosers choosers{comboBoxY->currentIndex(), comboBoxX->currentIndex(),
                                      comboBoxScaleFactor->currentIndex(), comboBoxConvergence->currentIndex()};

        LongStep step(this, QStringLiteral("File Transform Coordinates"),
                      QStringLiteral("Transforming %1 rows...").arg(m_coordinates.rowCount()));
        // The output column check is handed over as a callback so that transformTable() can place
        // it after the row checks. The captures are by reference, which holds because run()
        // returns before they go out of scope.
        auto result = step.run([&](const ProgressCallback& progress) {
            return transformTable(transformer, m_coordinates, columns, source.group, inputFormat, progress,
                                  [&] { checkOutputColumns(choosers); });
        });
        if (!result)
            return; // cancelled: the earlier output stays

        // Shared because two owners need the values: m_run for the export, and the text function
        // of the output table.
        auto values = std::make_shared<OutputCellValues>();
        // Only the rows are moved out; failedRows and datumNotes of the result are still read
        // further down.
        values->rows = std::move(result->rows);
        values->gridTarget = target.group != CrsGroup::Geographic;
        values->angleFormat = outputFormat;
        // The decimals are fixed with the run, so changing the settings later does not alter
        // results already shown or their export.
        values->decimals = outputDecimals(settings());
        RunOutput run{labels, outputColumns(target.group, choosers), std::move(values)};
        // Done before run is moved into m_run. The table's function copies the shared pointer and
        // the keys, so it does not depend on where run ends up.
        writeAdditionalOutputTable(run);
        QStringList keys;
        for (const OutputColumn& c : run.columns)
            keys << outputKeyText(c.key);
        // From here the headers are the keys of the written columns, in the order of run.columns,
        // and no longer the four ColN names. The export relies on that order to match its headers
        // to its values.
        m_transheaders = keys;
        m_run = std::move(run);
        // Result texts are wider than the file's cells: no "..." in place
        // of their digits.
        QList<int> appended;
        // The position in the whole table: with 5 file columns, appended column 0 is table column
        // 5.
        for (const OutputColumn& c : m_run->columns)
            appended << int(m_originheaders.size()) + c.column;
        resizeShownColumnsToContents(tableViewOutput, appended);
        // Reported after the results are in place, so failed rows do not keep the other rows from
        // being shown.
        if (!result->failedRows.isEmpty())
            showError(failedRowsMessage(*result));
        if (!result->datumNotes.isEmpty())
            showError(result->datumNotes.message(), QStringLiteral("Warning"), MessageIcon::Warning);
    });
    // Outside guarded(), so the repaint also happens after an error or a cancelled run. A table
    // view paints on its viewport, hence the update goes there.
    tableViewOutput->viewport()->update();
}

void FileTransformCoorsDialog::writeAdditionalOutputTable(const RunOutput& run)
{
    // Each appended column shows the value its chooser names, made into
    // text with the run's decimals and angle format when it is shown;
    // columns the run does not write are cleared: no value of an earlier
    // run stays beside the new ones.
    std::array<std::optional<OutputKey>, OUTPUT_COLUMNS> keys;
    // The keys are placed by appended column, which must lie in 0 to 3. If a run writes columns 0
    // and 1, entries 2 and 3 stay empty and those columns show empty text.
    for (const OutputColumn& c : run.columns)
        keys[std::size_t(c.column)] = c.key;
    m_output->setAppendedText([values = run.values, keys](int row, int column) {
        const auto& key = keys[std::size_t(column)];
        return key && row < int(values->rows.size()) ? values->text(row, *key) : QString();
    });
}

// ---- The workbook

void FileTransformCoorsDialog::exportFile()
{
    // A close request during a long export waits for its end.
    runExport([&] { guarded([&] { exportWorkbook(); }); });
}

void FileTransformCoorsDialog::exportWorkbook()
{
    {
        // A sheet's rows are judged before anything is asked or written.
        const qint64 rows = std::max<qint64>(m_coordinates.size(), m_run ? qint64(m_run->values->rows.size()) : 0);
        // transformWorkbookRows() counts the title rows too. With 4 of them, 1,048,572 points fill
        // a sheet exactly and one more is refused.
        if (transformWorkbookRows(rows) > WORKBOOK_MAX_ROWS) {
            // The second arg() fills both places marked %2, here 1048572.
            showError(
                QStringLiteral("These %1 rows do not fit in a workbook: a workbook sheet holds at most 1,048,576 "
                               "rows, %2 rows of points below its 4 rows of titles. Nothing was written. A CSV file "
                               "holds any number of rows: keep the points in CSV, or split the file into parts of at "
                               "most %2 rows to export each as a workbook.")
                    .arg(rows)
                    .arg(WORKBOOK_MAX_ROWS - transformWorkbookRows(0)));
            return;
        }
        FileDialogRequest request =
            saveFileRequest(this, QStringLiteral("Save as..."), QStringLiteral("Excel (*.xlsx)"));
        request.directory = documentsFolder();
        request.selectedFilter = request.filter;
        request.options |= QFileDialog::DontUseNativeDialog;
        const FileDialogResult answer = interaction().getSaveFileName(request);
        if (answer.cancelled())
            return;
        // The ending is added before confirmReplace(), so the question is about the file that will
        // really be written: "points" becomes "points.xlsx", a name the dialog never saw.
        QString path = answer.path;
        if (!path.endsWith(QStringLiteral(".xlsx")))
            path += QStringLiteral(".xlsx");
        // One question about the name written (the dialog asked none).
        if (!confirmReplace(this, QStringLiteral("Save as..."), {path}))
            return;

        // With results, the labels are those of their run; without any, the workbook holds the
        // input alone under the names shown now.
        const RunLabels labels = m_run ? m_run->labels : currentLabels();
        TransformWorkbookContent content;
        content.groups = labels.groups;
        content.systems = labels.systems;
        content.datums = labels.datums;
        content.inputHeaders = m_originheaders;
        content.inputRows = m_coordinates;
        content.outputHeaders = m_transheaders;
        if (m_run) {
            // The values as the output table shows them: with the decimals
            // and angle format of their run.
            content.outputRowCount = int(m_run->values->rows.size());
            // Column counts the entries of run.columns, not the table's appended columns. If those
            // entries are for appended columns 0 and 2, workbook column 1 has the text of table
            // column 2. The function reads m_run directly, so m_run must stay set until
            // writeTransformWorkbook() returns.
            content.outputText = [&](int row, int column) {
                return m_run->values->text(row, m_run->columns[column].key);
            };
        }
        content.progress = exportProgress();
        writeTransformWorkbook(path, content);
        // Reached only if the writing threw nothing, since writeTransformWorkbook() is not asked
        // for a result here.
        interaction().information(this, QStringLiteral("Save to Excel file successful"),
                                  QStringLiteral("\"%1\" has been saved to disk.")
                                      .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    }
}

} // namespace qm
