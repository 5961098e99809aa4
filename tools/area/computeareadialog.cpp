/*
 * Lets the user load polygon vertices from a CSV file and shows their ground-based, ellipsoidal
 * and grid-based areas. The rows go from parseCSV into the table's model, where computeAreaOf
 * reads them together with the choices in the boxes; computeArea wraps it and turns failure and
 * Cancel into an empty optional. Compute shows the figures and keeps the areas in m_areaSqm for
 * later unit changes, while the map, KML and export actions run the computation again because the
 * vertex rings are not kept between actions. Changing an input box clears the result and disables
 * those three actions until the next Compute.
 */
#include "tools/area/computeareadialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/geodesy/area.h"
#include "core/crs/catalogue.h"
#include "core/formats/csvreader.h"
#include "core/base/diagnostics.h"
#include "core/base/inputerrors.h"
#include "core/base/inputfile.h"
#include "core/base/numbers.h"
#include "core/compute/polygonexport.h"
#include "core/compute/polygonworkbook.h"
#include "core/formats/workbookwriter.h"
#include "core/compute/usersettings.h"
#include "mappage/linepage.h"
#include "widgets/combofillers.h"
#include "widgets/csvtablemodel.h"
#include "widgets/csvimportopts.h"
#include "widgets/extended.h"
#include "widgets/filesave.h"
#include "widgets/formbuilders.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/longstep.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <proj.h>

namespace qm {

namespace {

// The same tag goes to restoreCrsChoices and saveCrsChoices, so the choice is looked up under the
// name it was saved under. The two calls must keep sharing it.
const QString CRS_TAG = QStringLiteral("ComputeArea");
// A fixed zoom: the map opens at this level around the centroid whatever the extent of the
// polygon, so a very large one may reach beyond the view.
constexpr int MAP_ZOOM = 16;
// What the window will hold for each row of a file beside its cells: what
// Compute holds for a vertex, and a name of up to 16 bytes (Compute is
// judged again before it starts, with the names' own size).
constexpr qint64 ROW_BYTES = POLYGON_VERTEX_BYTES + 16;

// The table without a file: 20 empty rows under four unnamed columns.
void setEmptyGrid(CsvTableModel* rows)
{
    // The four names are left empty here because they need translating; retranslateUi turns them
    // into "Col 1" to "Col 4" at the end of setupUi.
    rows->setEmpty(20, QStringList(4, QString()));
}

// The context is a fixed string and not the class name, so translations must be filed under
// exactly "DialogComputeArea". Where none is found Qt returns the source text, which is why a
// mistyped context shows up as untranslated words and not as an error.
QString trArea(const char* text)
{
    return QCoreApplication::translate("DialogComputeArea", text);
}

// Serves the unit and angle format texts, whose translations are filed under the separate context
// "Dialog". Moving a text between trArea and trDialog loses its translation.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

// Hands the object back with its own type, so a layout can be created, named and stored in one
// expression without a cast.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The eleven area units: item text and key of areaD.
const QList<QPair<const char*, const char*>> UNIT_ITEMS{
    {"m²", "sqmeter"},   {" ไร่ ", "rai"},       {"mm²", "sqmillimeter"}, {"cm²", "sqcentimeter"},
    {"km²", "sqkilometer"}, {"hectare", "hectare"}, {"inch²", "sqinch"},    {"foot²", "sqfoot"},
    {"yard²", "sqyard"}, {"acre", "acre"},        {"mile²", "sqmile"}};

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

ComputeAreaDialog::ComputeAreaDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                     const QString& apikey, const QString& title, const QString& respath)
    : ComputeAreaDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

// The order matters. The three file paths come first because setupUi fills the datum and system
// lists from them; the saved choice comes next because it needs filled lists; the connections to
// clearResult come last so that building and restoring the form does not set them off.
ComputeAreaDialog::ComputeAreaDialog(const ToolContext& context) : ToolDialog(context)
{
    m_dbCoorSysFile = catalogueFile();
    m_dbLDPUserFile = ldpDatabaseFile();
    m_xmlFile = crsChoiceFile();
    setupUi(this, ratio());

    // One triple of boxes is passed in, so first() is its choice. Without a restored choice m_crs
    // keeps the value it had while setupUi filled the lists.
    if (const auto shown = restoreCrsChoices(m_xmlFile, CRS_TAG, {{comboBoxGroup, comboBoxDatum, comboBoxSystem}}))
        m_crs = shown->first();
    // No coordinates have been converted yet. These two buttons are enabled again by computeAreaOf
    // or fillResultArea, so the first use of the map or KML needs a Compute before it.
    setGoogleState(false);
    pushButtonExport0->setEnabled(false);
    // The angle format follows the group from the first show on.
    comboBoxAngleFormat->setEnabled(false);
    // The result belongs to the input it was computed from: any change of
    // that input takes it away until the next Compute.
    for (QComboBox* cmb : {comboBoxGroup, static_cast<QComboBox*>(comboBoxDatum),
                           static_cast<QComboBox*>(comboBoxSystem), comboBoxName, comboBoxNorthing, comboBoxEasting,
                           comboBoxAngleFormat, comboBoxVertRef})
        connect(cmb, &QComboBox::currentIndexChanged, this, [this] { clearResult(); });
    // The orthometric height counts as input just while its layout is chosen (index 1). Under the
    // other reference computeAreaOf reads the ellipsoidal field, so a change here would not make
    // the result stale.
    connect(lineEditOrthoHeight, &QLineEdit::textChanged, this, [this] {
        if (comboBoxVertRef->currentIndex() == 1)
            clearResult();
    });
    // In the orthometric layout the ellipsoidal height is Compute's own
    // output, not an input.
    connect(lineEditEllHeight, &QLineEdit::textChanged, this, [this] {
        // Without this test a successful orthometric run would wipe itself out: computeAreaOf
        // writes the ellipsoidal height into this field, which emits textChanged like typing does.
        if (comboBoxVertRef->currentIndex() != 1)
            clearResult();
    });
}

ComputeAreaDialog::~ComputeAreaDialog() = default;

// Builds the whole form in code. Sizes are multiplied by the ratio and cut to whole pixels: at
// 1.25 an 18 pixel icon becomes 22 (from 22.5) and a 28 pixel table row becomes 35. Several
// connections below are placed before or after the filling of a box on purpose, so moving them
// changes which slots run while the form is still incomplete.
void ComputeAreaDialog::setupUi(QDialog* DialogComputeArea, double ratio)
{
    prepareToolWindow(DialogComputeArea, {});
    const QFont font = toolFont();

    horizontalLayoutBig = named(new QHBoxLayout(), "horizontalLayoutBig");
    verticalLayoutLeft = named(new QVBoxLayout(), "verticalLayoutLeft");

    // File row.
    horizontalLayout1 = named(new QHBoxLayout(), "horizontalLayout1");
    labelFileName = makeWidget<QLabel>(DialogComputeArea, u"labelFileName");
    lineEditFileName = makeWidget<QLineEdit>(DialogComputeArea, u"lineEditFileName");
    // computeAreaOf takes this text as the path of the loaded file. Typing here would let the name
    // differ from the rows in the table, so openCSVFile is the one place that sets it.
    lineEditFileName->setReadOnly(true);
    pushButtonImport2 = makeWidget<QPushButton>(DialogComputeArea, u"pushButtonImport2");
    pushButtonImport2->setIcon(QIcon(ratioImage(u"open_folder_yellow", ratio)));
    pushButtonImport2->setIconSize(QSize(int(18 * ratio), int(18 * ratio)));
    pushButtonImport2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(pushButtonImport2, &QPushButton::clicked, this, &ComputeAreaDialog::openCSVFile);
    horizontalLayout1->addWidget(labelFileName);
    horizontalLayout1->addWidget(lineEditFileName);
    horizontalLayout1->addWidget(pushButtonImport2);
    verticalLayoutLeft->addLayout(horizontalLayout1);

    // Coordinate reference system.
    groupBoxCoorSys = makeWidget<QGroupBox>(DialogComputeArea, u"groupBoxCoorSys");
    gridLayoutCoorSys = named(new QGridLayout(groupBoxCoorSys), "gridLayoutCoorSys");
    labelGroup = makeWidget<QLabel>(groupBoxCoorSys, u"labelGroup");
    comboBoxGroup = makeWidget<QComboBox>(groupBoxCoorSys, u"comboBoxGroup");
    comboBoxGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    labelSystem = makeWidget<QLabel>(groupBoxCoorSys, u"labelSystem");
    comboBoxSystem = makeWidget<ExtendedComboBox>(groupBoxCoorSys, u"comboBoxSystem");
    labelDatum = makeWidget<QLabel>(groupBoxCoorSys, u"labelDatum");
    comboBoxDatum = makeWidget<ExtendedComboBox>(groupBoxCoorSys, u"comboBoxDatum");
    gridLayoutCoorSys->addWidget(labelGroup, 0, 0);
    gridLayoutCoorSys->addWidget(comboBoxGroup, 0, 1);
    gridLayoutCoorSys->addWidget(labelSystem, 1, 0);
    gridLayoutCoorSys->addWidget(comboBoxSystem, 1, 1);
    gridLayoutCoorSys->addWidget(labelDatum, 2, 0);
    gridLayoutCoorSys->addWidget(comboBoxDatum, 2, 1);
    // Filled before its signal is connected. The first item added makes index 0 current, and
    // groupIndexChanged would then reach for the angle format box, which does not exist yet.
    setItemComboBoxGroup(comboBoxGroup);
    // From here on a change of datum runs refillSystems, which passes the datum, system and group
    // boxes on. All three must therefore be created above this line.
    connect(comboBoxDatum, &QComboBox::currentIndexChanged, this, &ComputeAreaDialog::datumIndexChanged);
    verticalLayoutLeft->addWidget(groupBoxCoorSys);

    // Columns.
    groupBoxColumns = makeWidget<QGroupBox>(DialogComputeArea, u"groupBoxColumns");
    gridLayout2 = named(new QGridLayout(groupBoxColumns), "gridLayout2");
    labelName = makeWidget<QLabel>(groupBoxColumns, u"labelName");
    labelNorthing = makeWidget<QLabel>(groupBoxColumns, u"labelNorthing");
    labelEasting = makeWidget<QLabel>(groupBoxColumns, u"labelEasting");
    comboBoxName = makeWidget<QComboBox>(groupBoxColumns, u"comboBoxName");
    comboBoxNorthing = makeWidget<QComboBox>(groupBoxColumns, u"comboBoxNorthing");
    comboBoxEasting = makeWidget<QComboBox>(groupBoxColumns, u"comboBoxEasting");
    gridLayout2->addWidget(labelName, 1, 0);
    gridLayout2->addWidget(labelNorthing, 1, 1);
    gridLayout2->addWidget(labelEasting, 1, 2);
    gridLayout2->addWidget(comboBoxName, 2, 0);
    gridLayout2->addWidget(comboBoxNorthing, 2, 1);
    gridLayout2->addWidget(comboBoxEasting, 2, 2);
    verticalLayoutLeft->addWidget(groupBoxColumns);

    gridLayout3 = named(new QGridLayout(), "gridLayout3");
    labelAngleFormat = makeWidget<QLabel>(DialogComputeArea, u"labelAngleFormat");
    comboBoxAngleFormat = makeWidget<QComboBox>(DialogComputeArea, u"comboBoxAngleFormat");
    // Blank items that retranslateUi names later. Their positions are the values handed to the
    // computation as angleFormat: 0 for decimal degrees, 1 for degrees, minutes and seconds, 2 for
    // degrees and decimal minutes. Reordering the texts would change how cells are read.
    for (int i = 0; i < 3; ++i)
        comboBoxAngleFormat->addItem(QString());
    comboBoxAngleFormat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    comboBoxAngleFormat->setEnabled(false);
    gridLayout3->addWidget(labelAngleFormat, 0, 0);
    gridLayout3->addWidget(comboBoxAngleFormat, 0, 1);

    // The saved choice is applied by the constructor; here the lists are
    // filled for [0, 0, 0].
    connect(comboBoxGroup, &QComboBox::currentIndexChanged, this, &ComputeAreaDialog::groupIndexChanged);
    // Setting an index that is already current emits nothing in Qt, so with group 0 the slot does
    // not run here.
    comboBoxGroup->setCurrentIndex(m_crs.Group);
    setItemComboBoxDatum(m_dbCoorSysFile, comboBoxDatum);
    comboBoxDatum->setCurrentIndex(m_crs.Datum);
    // Called outright because the slots may have stayed silent: when neither the group nor the
    // datum index changes, nothing else fills the system list before its index is set on the next
    // line.
    refillSystems();
    comboBoxSystem->setCurrentIndex(m_crs.System);
    verticalLayoutLeft->addLayout(gridLayout3);

    // Vertex table.
    tableViewArea = makeWidget<QTableView>(DialogComputeArea, u"tableViewArea");
    // The view is the model's parent, so Qt deletes the model together with the view. setModel
    // alone would not take ownership.
    m_table = new CsvTableModel(tableViewArea);
    setEmptyGrid(m_table);
    tableViewArea->setModel(m_table);
    // Calculate reads the file as loaded, not the cells: what is shown is
    // what is computed.
    tableViewArea->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The centred header text applies to ratios above 1 and up to 2, so 1.5 gets it while 1.0 and
    // 2.5 use the plain style. The colours are the same in both.
    tableViewArea->setStyleSheet(ratio > 1.0 && ratio <= 2.0
                                     ? QStringLiteral("QHeaderView::section{text-align:center;color:white;"
                                                      "Background-color:#167F92;border-radius:1px;}")
                                     : QStringLiteral("QHeaderView::section{color:white;Background-color:#167F92;"
                                                      "border-radius:1px;}"));
    QFont headerFont = font;
    headerFont.setPointSize(font.pointSize() + 1);
    tableViewArea->verticalHeader()->setDefaultAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
    tableViewArea->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tableViewArea->horizontalHeader()->setStretchLastSection(true);
    // Matches the four columns of the empty grid. The last visible column stretches to fill the
    // view, so its width here does not limit it; at ratio 1.5 the others start at 180 pixels.
    for (int c = 0; c < 4; ++c)
        tableViewArea->setColumnWidth(c, int(120 * ratio));
    tableViewArea->horizontalHeader()->setFont(headerFont);
    tableViewArea->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableViewArea->verticalHeader()->setDefaultSectionSize(int(28 * ratio));
    tableViewArea->verticalHeader()->setFont(headerFont);
    verticalLayoutLeft->addWidget(tableViewArea);

    // Heights.
    gridLayoutVerticalDatum = named(new QGridLayout(), "gridLayoutVerticalDatum");
    labelVertRef = makeWidget<QLabel>(DialogComputeArea, u"labelVertRef");
    labelOrthoHeight = makeWidget<QLabel>(DialogComputeArea, u"labelOrthoHeight");
    labelGeoidHeight = makeWidget<QLabel>(DialogComputeArea, u"labelGeoidHeight");
    labelEllHeight = makeWidget<QLabel>(DialogComputeArea, u"labelEllHeight");
    comboBoxVertRef = makeWidget<QComboBox>(DialogComputeArea, u"comboBoxVertRef");
    comboBoxVertRef->addItem(QString());
    comboBoxVertRef->addItem(QString());
    // One validator serves both heights that can be typed. It does not stop a field from being
    // left empty, so computeAreaOf tests the text again before it reads a number. The geoid height
    // gets none because verticalRefChanged makes it read-only.
    m_heightValidator = makeNumberValidator(DialogComputeArea);
    lineEditOrthoHeight = makeWidget<QLineEdit>(DialogComputeArea, u"lineEditOrthoHeight");
    lineEditOrthoHeight->setValidator(m_heightValidator);
    lineEditGeoidHeight = makeWidget<QLineEdit>(DialogComputeArea, u"lineEditGeoidHeight");
    lineEditEllHeight = makeWidget<QLineEdit>(DialogComputeArea, u"lineEditEllHeight");
    lineEditEllHeight->setValidator(m_heightValidator);
    gridLayoutVerticalDatum->addWidget(labelVertRef, 0, 0);
    gridLayoutVerticalDatum->addWidget(labelOrthoHeight, 0, 1);
    gridLayoutVerticalDatum->addWidget(labelGeoidHeight, 0, 2);
    gridLayoutVerticalDatum->addWidget(labelEllHeight, 0, 3);
    gridLayoutVerticalDatum->addWidget(comboBoxVertRef, 1, 0);
    gridLayoutVerticalDatum->addWidget(lineEditOrthoHeight, 1, 1);
    gridLayoutVerticalDatum->addWidget(lineEditGeoidHeight, 1, 2);
    gridLayoutVerticalDatum->addWidget(lineEditEllHeight, 1, 3);
    verticalLayoutLeft->addLayout(gridLayoutVerticalDatum);
    // Connected after the two blank items are in, so adding them does not switch the layout. The
    // height fields get their proper state in firstShow.
    connect(comboBoxVertRef, &QComboBox::currentIndexChanged, this, &ComputeAreaDialog::verticalRefChanged);

    // Results.
    gridLayoutResultSmall = named(new QGridLayout(), "gridLayoutResultSmall");
    // Builds one result box and hands its parts back through references to the caller's pointers.
    // From top to bottom it holds a projection row, the area with its unit, and an export row. The
    // first and last rows come back empty: the caller puts widgets into those it needs, and an
    // unused row takes no widget.
    auto buildGroup = [&](QGroupBox*& box, const char* boxName, const char* layoutName, const char* projName,
                          const char* gridName, const char* exportName, QLabel*& label, const char* labelName,
                          QLineEdit*& area, const char* areaName, QComboBox*& unit, const char* unitName,
                          QHBoxLayout*& projRow, QHBoxLayout*& exportRow) {
        box = makeWidget<QGroupBox>(DialogComputeArea, QString::fromLatin1(boxName));
        auto* layout = named(new QVBoxLayout(box), layoutName);
        projRow = named(new QHBoxLayout(), projName);
        auto* grid = named(new QGridLayout(), gridName);
        exportRow = named(new QHBoxLayout(), exportName);
        label = makeWidget<QLabel>(box, QString::fromLatin1(labelName));
        area = makeWidget<QLineEdit>(box, QString::fromLatin1(areaName));
        area->setReadOnly(true);
        area->setFont(font);
        unit = makeWidget<QComboBox>(box, QString::fromLatin1(unitName));
        grid->addWidget(label, 1, 0);
        grid->addWidget(area, 1, 1);
        grid->addWidget(unit, 1, 2);
        layout->addLayout(projRow);
        layout->addLayout(grid);
        layout->addLayout(exportRow);
    };
    // Adds as many blank items as UNIT_ITEMS has entries. retranslateUi then sets text and key by
    // index, and Qt ignores an index that has no item, so both loops must run over the same list.
    auto addUnits = [](QComboBox* cmb) {
        for (int i = 0; i < UNIT_ITEMS.size(); ++i)
            cmb->addItem(QString());
    };
    QHBoxLayout *proj0 = nullptr, *proj1 = nullptr, *proj2 = nullptr, *export0 = nullptr, *export1 = nullptr,
                *export2 = nullptr;
    buildGroup(groupBoxSurfaceArea, "groupBoxSurfaceArea", "verticalLayoutResultSurface", "horizontalLayoutMapProj0",
               "gridLayoutArea0", "horizontalLayoutExport0", labelArea0, "labelArea0", lineEditArea0, "lineEditArea0",
               comboBoxUnit0, "comboBoxUnit0", proj0, export0);
    addUnits(comboBoxUnit0);
    connect(comboBoxUnit0, &QComboBox::currentIndexChanged, this, &ComputeAreaDialog::unit0SelectionChanged);
    pushButtonExport0 = makeWidget<QPushButton>(groupBoxSurfaceArea, u"pushButtonExport0");
    pushButtonExport0->setFixedWidth(int(60 * ratio));
    connect(pushButtonExport0, &QPushButton::clicked, this, &ComputeAreaDialog::exportFile);
    export0->addWidget(pushButtonExport0);

    buildGroup(groupBoxEllipsoidArea, "groupBoxEllipsoidArea", "verticalLayoutResultEllipsoid",
               "horizontalLayoutMapProj1", "gridLayoutArea1", "horizontalLayoutExport1", labelArea1, "labelArea1",
               lineEditArea1, "lineEditArea1", comboBoxUnit1, "comboBoxUnit1", proj1, export1);
    labelMapProj1 = makeWidget<QLabel>(groupBoxEllipsoidArea, u"labelMapProj1");
    lineEditMapProj1 = makeWidget<QLineEdit>(groupBoxEllipsoidArea, u"lineEditMapProj1");
    // The projection of the ellipsoidal area is fixed, so this field is a label in the shape of an
    // input; the grid area has a real choice in the same place.
    lineEditMapProj1->setEnabled(false);
    proj1->addWidget(labelMapProj1);
    proj1->addWidget(lineEditMapProj1);
    addUnits(comboBoxUnit1);
    connect(comboBoxUnit1, &QComboBox::currentIndexChanged, this, &ComputeAreaDialog::unit1SelectionChanged);

    buildGroup(groupBoxGridArea, "groupBoxGridArea", "verticalLayoutResultGrid", "horizontalLayoutMapProj2",
               "gridLayoutArea2", "horizontalLayoutExport2", labelArea2, "labelArea2", lineEditArea2, "lineEditArea2",
               comboBoxUnit2, "comboBoxUnit2", proj2, export2);
    labelMapProj2 = makeWidget<QLabel>(groupBoxGridArea, u"labelMapProj2");
    comboBoxMapProj2 = makeWidget<QComboBox>(groupBoxGridArea, u"comboBoxMapProj2");
    comboBoxMapProj2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated is emitted for a choice made by the user and not for changes made by code.
    // fillResultArea can therefore clear and refill this box without the slot rewriting the area
    // text half way through.
    connect(comboBoxMapProj2, &QComboBox::activated, this, &ComputeAreaDialog::mapProjectionActivated);
    proj2->addWidget(labelMapProj2);
    proj2->addWidget(comboBoxMapProj2);
    // Unlike the other two unit boxes this one is connected before it is filled, so the first item
    // added already calls the slot. That works because comboBoxMapProj2 exists by now and is
    // empty, which makes the slot return at its test of the key.
    connect(comboBoxUnit2, &QComboBox::currentIndexChanged, this, &ComputeAreaDialog::unit2SelectionChanged);
    addUnits(comboBoxUnit2);

    gridLayoutResultSmall->addWidget(groupBoxSurfaceArea, 0, 0);
    gridLayoutResultSmall->addWidget(groupBoxEllipsoidArea, 0, 1);
    gridLayoutResultSmall->addWidget(groupBoxGridArea, 0, 2);
    verticalLayoutLeft->addLayout(gridLayoutResultSmall);

    // Buttons.
    verticalLayoutRight = named(new QVBoxLayout(), "verticalLayoutRight");
    // An empty widget that takes up spare height. One above and one below the buttons share the
    // space and keep the column of buttons in the middle.
    auto spacer = [&] {
        auto* w = new QWidget(DialogComputeArea);
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        return w;
    };
    auto actionButton = [&](const char* name, const char16_t* image) {
        auto* b = makeWidget<QPushButton>(DialogComputeArea, QString::fromLatin1(name));
        b->setIcon(QIcon(ratioImage(image, ratio)));
        b->setIconSize(QSize(int(16 * ratio), int(16 * ratio)));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    verticalLayoutRight->addWidget(spacer());
    pushButtonClearData = makeWidget<QPushButton>(DialogComputeArea, u"pushButtonClearData");
    pushButtonClearData->setEnabled(false);
    verticalLayoutRight->addWidget(pushButtonClearData);
    pushButtonCompute = actionButton("pushButtonCompute", u"Calculator");
    connect(pushButtonCompute, &QPushButton::clicked, this, &ComputeAreaDialog::fillResultArea);
    verticalLayoutRight->addWidget(pushButtonCompute);
    pushButtonPinGoogleMaps = actionButton("pushButtonPinGoogleMaps", u"gmaps");
    connect(pushButtonPinGoogleMaps, &QPushButton::clicked, this, &ComputeAreaDialog::showOnGoogleMaps);
    verticalLayoutRight->addWidget(pushButtonPinGoogleMaps);
    pushButtonPinGoogleEarth = actionButton("pushButtonPinGoogleEarth", u"googleearth");
    connect(pushButtonPinGoogleEarth, &QPushButton::clicked, this, &ComputeAreaDialog::saveToKML);
    verticalLayoutRight->addWidget(pushButtonPinGoogleEarth);
    pushButtonClose = makeWidget<QPushButton>(DialogComputeArea, u"pushButtonClose");
    connect(pushButtonClose, &QPushButton::clicked, this, &ComputeAreaDialog::onAccept);
    connect(pushButtonClose, &QPushButton::clicked, this, &ComputeAreaDialog::onReject);
    verticalLayoutRight->addWidget(pushButtonClose);
    verticalLayoutRight->addWidget(spacer());

    horizontalLayoutBig->addLayout(verticalLayoutLeft);
    horizontalLayoutBig->addLayout(verticalLayoutRight);
    // The layouts were created without a parent widget and nested with addLayout. Setting the
    // outermost one on the dialog gives the dialog ownership of the whole tree.
    DialogComputeArea->setLayout(horizontalLayoutBig);
    DialogComputeArea->setWindowIcon(QIcon(QStringLiteral(":Radar Plot-64.png")));
    // Must come last: it touches nearly every widget made above, and it also supplies the unit
    // keys, without which the unit boxes have no data to convert by.
    retranslateUi(DialogComputeArea);
}

void ComputeAreaDialog::retranslateUi(QDialog* DialogComputeArea)
{
    DialogComputeArea->setWindowTitle(trArea("Compute Area"));
    labelFileName->setText(trArea("Imported File Name : "));
    labelVertRef->setText(trArea("Vertical Reference :"));
    labelOrthoHeight->setText(trArea("Orthometric Height (H) :"));
    labelGeoidHeight->setText(trArea("Geoid Height (N) :"));
    labelEllHeight->setText(trArea("Ellipsoidal Height (h) :"));
    comboBoxVertRef->setItemText(0, trArea("Ellipsoidal Height (h)"));
    comboBoxVertRef->setItemText(1, trArea("Orthometric Height (H)"));
    // Applies while no file's rows are held. The titles of a loaded table come from the file and
    // must not be replaced by the numbered placeholders.
    if (m_table->table().isEmpty()) {
        QStringList names;
        for (int c = 0; c < 4; ++c)
            names << trArea("Col %1").arg(c + 1);
        m_table->setHeaders(names);
    }
    pushButtonClearData->setText(trArea("Clear Data"));
    labelName->setText(trArea("Point Name : "));
    labelNorthing->setText(trArea("Y/Northing/Latitude : "));
    labelEasting->setText(trArea("X/Easting/Longitude : "));
    pushButtonPinGoogleMaps->setText(QString());
    pushButtonPinGoogleEarth->setText(QString());
    pushButtonClose->setText(trArea("Close"));
    for (QLabel* l : {labelArea0, labelArea1, labelArea2})
        l->setText(trArea("Area : "));
    for (QComboBox* cmb : {comboBoxUnit0, comboBoxUnit1, comboBoxUnit2}) {
        for (int i = 0; i < UNIT_ITEMS.size(); ++i) {
            cmb->setItemText(i, trDialog(UNIT_ITEMS[i].first));
            // The key is plain English and independent of the display language. The slots pass
            // currentData to areaUnitText, so a translated or reworded unit text does not affect
            // the conversion.
            cmb->setItemData(i, QString::fromLatin1(UNIT_ITEMS[i].second));
        }
    }
    labelAngleFormat->setText(trArea("Angle Format : "));
    comboBoxAngleFormat->setItemText(0, trDialog("Degree"));
    comboBoxAngleFormat->setItemText(1, trDialog("DD°MM'SS.SS\""));
    comboBoxAngleFormat->setItemText(2, trDialog("DD°MM.MMMM'"));
    groupBoxSurfaceArea->setTitle(trArea("Ground-based Area"));
    groupBoxEllipsoidArea->setTitle(trArea("Ellipsoidal Area"));
    labelMapProj1->setText(trArea("Map Projection : "));
    lineEditMapProj1->setText(trArea("LAEA"));
    groupBoxGridArea->setTitle(trArea("Grid-based Area"));
    labelMapProj2->setText(trArea("Map Projection : "));
    pushButtonExport0->setText(trArea("Export..."));
    labelGroup->setText(trArea("Group : "));
    labelSystem->setText(trArea("System : "));
    labelDatum->setText(trArea("Datum : "));
    groupBoxCoorSys->setTitle(trArea("Coordinate Reference System"));
    groupBoxColumns->setTitle(trArea("Column settings"));
}

// The item data, not the translated text, tells the groups apart. The keys "gcs", "pcs" and "ldp"
// are read back by setAngleFormatState, computeArea, fillResultArea and writeFile, so a renamed
// key has to be changed there and wherever crsGroupFromText expects it.
void ComputeAreaDialog::setItemComboBoxGroup(QComboBox* cmb)
{
    cmb->clear();
    cmb->addItem(trArea("Geographic Coordinate System"), QStringLiteral("gcs"));
    cmb->addItem(trArea("Projected Coordinate System"), QStringLiteral("pcs"));
    cmb->addItem(trArea("Low Distortion Projection"), QStringLiteral("ldp"));
}

// The systems on offer depend on the datum and the group together, so a change of either box ends
// up here.
void ComputeAreaDialog::refillSystems()
{
    setItemComboBoxSystemFromDatumGroupEx(m_dbCoorSysFile, m_dbLDPUserFile, comboBoxDatum, comboBoxSystem,
                                          comboBoxGroup);
}

// ---------------------------------------------------------------------------
// Choice, heights, show and close

void ComputeAreaDialog::setAngleFormatState()
{
    // Cells hold angles in the geographic group alone. In the other groups the box is greyed out
    // but keeps its index, so the earlier format is still selected when the user returns to the
    // geographic group.
    comboBoxAngleFormat->setEnabled(comboBoxGroup->currentData().toString() == QStringLiteral("gcs"));
}

void ComputeAreaDialog::groupIndexChanged(int)
{
    setAngleFormatState();
    refillSystems();
}

void ComputeAreaDialog::datumIndexChanged(int)
{
    refillSystems();
}

// Switches between two layouts. With index 1 the user types H, while N and h are filled in by the
// computation; with index 0 the fields for H and N are hidden and h is the one value typed.
void ComputeAreaDialog::verticalRefChanged(int index)
{
    const bool orthometric = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{labelOrthoHeight, lineEditOrthoHeight, labelGeoidHeight,
                                                      lineEditGeoidHeight})
        w->setVisible(orthometric);
    lineEditGeoidHeight->setReadOnly(true);
    // The same field is an output in one layout and the input in the other, so its read-only state
    // has to follow the reference each time.
    lineEditEllHeight->setReadOnly(orthometric);
    if (orthometric)
        labelOrthoHeight->setText(trArea("Orthometric Height (H) : "));
    else
        labelEllHeight->setText(trArea("Ellipsoidal Height (h) : "));
}

void ComputeAreaDialog::firstShow(QShowEvent* ev)
{
    ToolDialog::firstShow(ev);
    setAngleFormatState();
    // Both branches end with the orthometric layout applied. If index 1 is already current,
    // setCurrentIndex would emit nothing and the fields would keep their unadjusted state, so the
    // slot is called directly; otherwise the change of index calls it.
    if (comboBoxVertRef->currentIndex() == 1)
        verticalRefChanged(1);
    else
        comboBoxVertRef->setCurrentIndex(1);
}

// The outcome is reported in both cases, with the reason in why when the saving failed. It returns
// nothing, so a failed save does not keep the window open.
void ComputeAreaDialog::saveChoice()
{
    QString why;
    const bool saved = saveCrsChoices(m_xmlFile, CRS_TAG, {{comboBoxGroup, comboBoxDatum, comboBoxSystem}}, &why);
    reportChoiceSaved(saved, why);
}

// Covers closing by the window frame. The Close button goes through onAccept, which saves the
// choice itself, so both ways out keep it.
void ComputeAreaDialog::closeEvent(QCloseEvent* event)
{
    saveChoice();
    event->accept();
}

// The model is the single holder of the file's rows in this window, so putting the empty grid in
// their place lets go of them. The stored areas belong to those rows and go as well.
void ComputeAreaDialog::windowClosed()
{
    setEmptyGrid(m_table);
    m_colheaders.clear();
    m_areaSqm.clear();
}

void ComputeAreaDialog::onAccept()
{
    QDialog::accept();
    saveChoice();
}

void ComputeAreaDialog::onReject()
{
    QDialog::reject();
}

// The two buttons share one state because they have the same need: vertices that convert to
// coordinates. A failed height step does not disable them, which is why this is kept apart from
// the state of the export button.
void ComputeAreaDialog::setGoogleState(bool state)
{
    pushButtonPinGoogleMaps->setEnabled(state);
    pushButtonPinGoogleEarth->setEnabled(state);
}

// Takes away the three figures, the stored areas and the list of projections together. With
// m_areaSqm empty, storedArea finds nothing, so a later change of unit cannot bring an old figure
// back. It also disables the map and KML buttons, so a caller that wants them enabled must call
// setGoogleState afterwards.
void ComputeAreaDialog::clearResult()
{
    for (QLineEdit* area : {lineEditArea0, lineEditArea1, lineEditArea2})
        area->clear();
    m_areaSqm.clear();
    comboBoxMapProj2->clear();
    setGoogleState(false);
    pushButtonExport0->setEnabled(false);
}

void ComputeAreaDialog::setEnabledEllipsoidArea(bool f)
{
    groupBoxEllipsoidArea->setEnabled(f);
}

void ComputeAreaDialog::setEnabledGridBasedArea(bool f)
{
    groupBoxGridArea->setEnabled(f);
}

// ---------------------------------------------------------------------------
// CSV input

const CsvTable& ComputeAreaDialog::coordinates() const
{
    return m_table->table();
}

void ComputeAreaDialog::openCSVFile()
{
    // An empty optional and an empty name both mean that no file was chosen, and the window then
    // stays as it is.
    const std::optional<QString> file =
        interaction().chooseCsvFile({this, ratio(), trArea("Open CSV file..."), trArea("OK")});
    if (!file || file->isEmpty())
        return;
    // Puts a file's content into the window, or empties the window when given an empty name and
    // empty content. The content is taken by value so that its rows can be moved into the model;
    // the headers are read before that move.
    const auto takeIn = [this](const QString& name, CsvContent content) {
        lineEditFileName->setText(name);
        // The file's rows are held once, by the table's model; the
        // computation reads its vertices from them.
        updateComboboxMatchedColumn(comboBoxName, comboBoxNorthing, comboBoxEasting, content.headers,
                                    content.header);
        m_colheaders = content.headers;
        m_table->setTable(content.headers, std::move(content.data));
        clearResult();
    };
    guarded([&] {
        try {
            // A file that cannot be read, or whose reading was cancelled,
            // leaves the polygon and the name of the file it came from as
            // they were; one too large for the window's lists leaves no
            // file. The reader judges the file with what Compute will hold
            // for each row.
            std::optional<CsvContent> content = [&] {
                // The step lives inside this inner function, so it has ended before the rows are
                // put into the boxes and the table.
                LongStep step(this, trArea("Compute Area"),
                              trArea("Reading %1 ...").arg(QDir::toNativeSeparators(*file)));
                return step.run([&](const ProgressCallback& progress) { return parseCSV(*file, ROW_BYTES, progress); });
            }();
            if (!content)
                return;
            // Two actions are passed: one takes the file in, the other leaves the window without a
            // file. The first moves the rows out of content, so it can be run once.
            takeInFile(*file, [&] { takeIn(*file, std::move(*content)); }, [&] { takeIn(QString(), CsvContent()); });
        } catch (const Error& e) {
            showError(e.message(), trArea("Error"), MessageIcon::Information);
        }
    });
}

// Each box receives all the headers in file order, so an index in a box is also the number of the
// column in the table. computeAreaOf relies on this: with the headers Name, N, E, choosing E gives
// column 2. Sorting or filtering one of the boxes would make it read the wrong cells.
void ComputeAreaDialog::updateComboboxMatchedColumn(QComboBox* cmbNa, QComboBox* cmbNo, QComboBox* cmbEa,
                                                    const QStringList& headers, bool hasHeader)
{
    for (QComboBox* cmb : {cmbNa, cmbNo, cmbEa})
        cmb->clear();
    for (const QString& name : headers) {
        cmbNa->addItem(name);
        cmbNo->addItem(name);
        cmbEa->addItem(name);
    }
    // Comes after the filling because a preselection needs the items to be there. hasHeader is
    // passed along because names that did not come from the file's first line say nothing about
    // what a column holds.
    preselectPointColumns(cmbNa, cmbNo, cmbEa, headers, hasHeader);
}

// The first entry is the title of the chosen name column; the other two are fixed English words,
// whatever the file calls those columns.
QStringList ComputeAreaDialog::getHeaders() const
{
    return {comboBoxName->currentText(), QStringLiteral("Northing"), QStringLiteral("Easting")};
}

// ---------------------------------------------------------------------------
// The computation

std::optional<AreaResult> ComputeAreaDialog::computeArea(bool keepRings, bool* cancelled)
{
    // Gives an empty optional for an unknown group, a failure, Cancel, and an orthometric run
    // whose geoid model is outside 0 to 2. Callers can thus simply stop. One that must tell Cancel
    // from the rest passes a pointer, which is set to true on Cancel and otherwise left untouched,
    // so it has to start as false.
    const std::optional<CrsGroup> crsGroup = crsGroupFromText(comboBoxGroup->currentData().toString());
    if (!crsGroup)
        return std::nullopt;
    std::optional<AreaResult> result;
    guarded([&] {
        try {
            // Cancel and conversion errors are caught here because they need their own treatment;
            // other exceptions pass on to guarded().
            result = computeAreaOf(*crsGroup, keepRings);
        } catch (const CancelledError&) {
            // Cancelled: the window stays as it was.
            if (cancelled)
                *cancelled = true;
        } catch (const PolygonConversionError& e) {
            // The geographic group has no system code to choose the text
            // by; its cells are angles.
            const QString text = *crsGroup == CrsGroup::Geographic
                                     ? trArea("Cannot convert coordinates. The angle format may not correct.")
                                     : trArea("Cannot convert coordinates. Non-numeric data found in the file.");
            // The first line tells the user what to check, the angle format or non-numeric cells,
            // and the second carries the detail from the exception itself.
            showError(text + QLatin1Char('\n') + e.message());
        }
    });
    return result;
}

// Checks the input, computes, and writes the derived heights into the form. The checks run from
// the boxes to the height, the file and the memory, so the user sees the first problem in that
// order. Failures leave as exceptions for computeArea to handle; apart from the heights and the
// map and KML buttons, the form is left for the caller to update.
std::optional<AreaResult> ComputeAreaDialog::computeAreaOf(CrsGroup group, bool keepRings)
{
    const QVariant datum = comboBoxDatum->currentData();
    // The geographic group needs a datum alone. The other groups also need a system, and for low
    // distortion projections an empty list usually means that none is stored for the datum, hence
    // the separate message.
    if (datum.isNull() || (group != CrsGroup::Geographic && comboBoxSystem->currentData().isNull()))
        throw SystemSetError(group == CrsGroup::LDP ? trArea("No Low Distortion Projection is stored for this datum.")
                                                    : trArea("Please choose a datum and a coordinate system."));
    const bool orthometric = comboBoxVertRef->currentIndex() == 1;
    // The height first: an empty height is reported even before a file.
    const QString heightText = (orthometric ? lineEditOrthoHeight : lineEditEllHeight)->text().trimmed();
    if (heightText.isEmpty())
        throw HeightValueError(orthometric ? trArea("The Orthometric Height cannot be empty.")
                                           : trArea("The Ellipsoid Height cannot be empty."));
    // Read as every tool reads a height: a number within ±100 km.
    const double height =
        readInputHeightText(heightText, orthometric ? trArea("Orthometric Height") : trArea("Ellipsoid Height"));
    const QString fileName = lineEditFileName->text().trimmed();
    if (fileName.isEmpty())
        throw FileError(trArea("Please open the CSV file."));
    // The vertices come from the table and the file is not read again, yet it must still be there:
    // a file moved or deleted since it was opened is refused here.
    if (!QFileInfo(fileName).isFile())
        throw FileError(trArea("The CSV file may not be valid."));

    PolygonAreaInput in;
    // The system's data may be null for the geographic group, which passed the test above without
    // it.
    in.choice = SystemChoice{group, datum, comboBoxSystem->currentData()};
    // Column numbers count from 0. Qt gives -1 for a box without a selection, so the three values
    // are not certain to name a column.
    in.nameColumn = comboBoxName->currentIndex();
    in.northColumn = comboBoxNorthing->currentIndex();
    in.eastColumn = comboBoxEasting->currentIndex();
    in.angleFormat = comboBoxAngleFormat->currentIndex();
    in.rows = m_table->table();
    in.reference = orthometric ? PolygonHeightReference::Orthometric : PolygonHeightReference::Ellipsoidal;
    in.height = height;
    in.heightName = trArea("Orthometric Height");
    in.geoidModel = settings().intValue(QStringLiteral("DefaultGeoidModel"));
    in.geoAngleDecimals = settings().intValue(QStringLiteral("GeoAngleDegreeDecimal"));
    in.keepRings = keepRings;
    // Judged before it starts, with what memory has left now: a polygon
    // that will not fit is refused, never begun.
    if (const std::optional<qint64> left = memoryLeft(); left && polygonAreaMemory(in) > *left)
        throw PolygonError(trArea("There is not enough memory left to compute the polygon of %1 (%2 points). Close "
                                  "other windows or programs and try again.")
                               .arg(QDir::toNativeSeparators(fileName))
                               .arg(in.rows.rowCount()));
    // Created after the memory check, so a refused polygon never starts a step. It has to outlive
    // both calls of computePolygonArea below, since in.progress holds its callback.
    LongStep step(this, trArea("Compute Area"), trArea("Computing the areas of %1 points ...").arg(in.rows.rowCount()));
    in.progress = step.callback();
    // Traced with H chosen and model 3: the vertices are converted with the ellipsoidal reference,
    // m_coordinatesMade becomes true and nothing is returned. fillResultArea then clears the old
    // figures and leaves the map and KML buttons enabled. If a cell does not convert, the
    // exception skips all of this.
    if (orthometric && (in.geoidModel < 0 || in.geoidModel > 2)) {
        // The three models of this tool only: the coordinates are still
        // checked, and once they convert the map and KML buttons are
        // enabled as for any polygon, before the height step ends the run.
        in.reference = PolygonHeightReference::Ellipsoidal;
        {
            const WaitCursor wait;
            // The returned areas are dropped on purpose, because they were made with an
            // orthometric height taken as an ellipsoidal one. The call is there for the exceptions
            // it throws on coordinates that do not convert.
            computePolygonArea(m_dbCoorSysFile, m_dbLDPUserFile, in);
        }
        m_coordinatesMade = true;
        setGoogleState(true);
        return std::nullopt;
    }

    std::optional<AreaResult> result;
    {
        // The inner block limits the wait cursor to the computation. When an exception leaves it,
        // the cursor object is destroyed before computeArea shows a message.
        const WaitCursor wait;
        if (orthometric)
            printDiagnosticLine(QStringLiteral("Proj version =  ") + QString::fromLatin1(proj_info().release));
        try {
            result = computePolygonArea(m_dbCoorSysFile, m_dbLDPUserFile, in);
        } catch (const GeoidError& e) {
            // The coordinates were made; only the height step failed.
            m_coordinatesMade = true;
            // Enabled here because the exception skips the common call below. The flag set just
            // before lets fillResultArea restore this state after clearResult has turned the
            // buttons off.
            setGoogleState(true);
            throw e.withRemedy(settingsGeoidRemedy());
        }
    }
    // Reached when computePolygonArea has returned normally, so result holds a value and may be
    // dereferenced below.
    setGoogleState(true);
    if (orthometric) {
        const int decimals = settings().intValue(QStringLiteral("ElevationDecimal"));
        // Entry 2 of heights is the geoid height N and entry 3 the ellipsoidal height h. By
        // definition h = H + N, so H = 100 with N = -30 belongs to h = 70.
        lineEditGeoidHeight->setText(formatFixed(result->heights[2], decimals));
        lineEditEllHeight->setText(formatFixed(result->heights[3], decimals));
    }
    return result;
}

// ---------------------------------------------------------------------------
// Results

std::optional<double> ComputeAreaDialog::storedArea(const QString& key) const
{
    // A plain search through the pairs that gives the first match. An unknown key, or any key
    // after clearResult, gives an empty optional, which the slots take as a reason to leave the
    // text alone.
    for (const auto& [k, v] : m_areaSqm)
        if (k == key)
            return v;
    return std::nullopt;
}

void ComputeAreaDialog::fillResultArea()
{
    const QString group = comboBoxGroup->currentData().toString();
    bool cancelled = false;
    // computeAreaOf sets this flag to true and does not set it back. Without the reset, a run that
    // fails before its coordinates are made would inherit the value of an earlier one and leave
    // the map buttons enabled.
    m_coordinatesMade = false;
    const std::optional<AreaResult> result = computeArea(false, &cancelled);
    if (!result) {
        // A refused Compute takes the earlier result away (its figures
        // belong to other input); a cancelled one leaves the window as it
        // was. Map and KML stay usable when the coordinates were made.
        if (!cancelled) {
            // clearResult disables the map and KML buttons, so their state has to be set after it
            // and not before.
            clearResult();
            setGoogleState(m_coordinatesMade);
        }
        return;
    }
    // computeArea has already ended its own guarded block, so the formatting and the lookup of
    // names need one of their own.
    guarded([&] {
        // Every text first, then the fields: a failure changes nothing.
        const int decimals = settings().intValue(QStringLiteral("AreaDecimal"));
        const QString ground =
            areaUnitText(result->area(SURFACE_AREA_KEY), comboBoxUnit0->currentData().toString(), decimals);
        const QString ellipsoidal =
            areaUnitText(result->area(ELLIPSOIDAL_AREA_KEY), comboBoxUnit1->currentData().toString(), decimals);
        QList<QPair<QString, QString>> grids; // name, key
        QString gridText;
        // The list and the text are built together: each pass overwrites gridText, so it ends up
        // holding the area of the last projection. The selection made further down depends on
        // that.
        for (const auto& [key, ring] : result->grid) {
            QString name = comboBoxSystem->currentText();
            // In the geographic group the user chose no projected system, so the name is looked up
            // by the key read as a number: "32647" is searched for as 32647, and the key itself is
            // shown if no name is found. In the other groups the chosen system's own text is the
            // name.
            if (group == QStringLiteral("gcs"))
                name = queryPCSfromCRSCode(m_dbCoorSysFile, QVariant(key.toLongLong())).value_or(key);
            grids.append({name, key});
            gridText = areaUnitText(result->area(key), comboBoxUnit2->currentData().toString(), decimals);
        }
        // From here on the window takes over the new result. The areas are stored unconverted, so
        // the unit slots can work from them without another computation.
        m_areaSqm = result->areas;
        lineEditArea0->setText(ground);
        lineEditArea1->setText(ellipsoidal);
        comboBoxMapProj2->clear();
        for (const auto& [name, key] : grids)
            comboBoxMapProj2->addItem(name, key);
        lineEditMapProj1->setText(QStringLiteral("LAEA"));
        setEnabledEllipsoidArea(true);
        setEnabledGridBasedArea(true);
        lineEditArea2->setText(gridText);
        // Selects the projection whose area gridText holds, the last one. With two entries that is
        // index 1; with none it is -1, which is Qt's value for no selection, and the text is empty
        // too.
        comboBoxMapProj2->setCurrentIndex(comboBoxMapProj2->count() - 1);
        pushButtonExport0->setEnabled(true);
    });
}

void ComputeAreaDialog::unit0SelectionChanged(int)
{
    const std::optional<double> area = storedArea(SURFACE_AREA_KEY);
    if (lineEditArea0->text().trimmed().isEmpty() || !area)
        return;
    lineEditArea0->setText(areaUnitText(*area, comboBoxUnit0->currentData().toString(), 3));
}

// Works like the surface slot, but looks up the ellipsoidal area, so each box can show its own
// unit.
void ComputeAreaDialog::unit1SelectionChanged(int)
{
    const std::optional<double> area = storedArea(ELLIPSOIDAL_AREA_KEY);
    if (lineEditArea1->text().trimmed().isEmpty() || !area)
        return;
    lineEditArea1->setText(areaUnitText(*area, comboBoxUnit1->currentData().toString(), 3));
}

// The grid area has no fixed key. Which stored value is converted depends on the projection
// currently selected, so the key is read from that box first.
void ComputeAreaDialog::unit2SelectionChanged(int)
{
    const QVariant key = comboBoxMapProj2->currentData();
    if (!key.isValid())
        return; // also while the form is built
    const std::optional<double> area = storedArea(key.toString());
    if (!area || lineEditArea2->text().trimmed().isEmpty())
        return;
    lineEditArea2->setText(areaUnitText(*area, comboBoxUnit2->currentData().toString(), 3));
}

// The counterpart of the unit slot: here the projection changes and the unit stays. Choosing
// another entry shows an area that is already stored, without computing anything.
void ComputeAreaDialog::mapProjectionActivated(int)
{
    const QVariant key = comboBoxMapProj2->currentData();
    if (!key.isValid() || m_areaSqm.isEmpty())
        return;
    const std::optional<double> area = storedArea(key.toString());
    if (area)
        lineEditArea2->setText(areaUnitText(*area, comboBoxUnit2->currentData().toString(), 3));
}

// ---------------------------------------------------------------------------
// Map page and KML

bool ComputeAreaDialog::outputFits(PolygonOutput output, const PolygonRing& ring, const QString& what)
{
    // When the system gives no figure for the memory left, the output goes ahead. An estimate
    // exactly equal to what is left still passes. On refusal the message is shown here, so callers
    // just return.
    const std::optional<qint64> left = memoryLeft();
    if (!left || polygonOutputMemory(output, ring) <= *left)
        return true;
    showError(trArea("There is not enough memory left to make the %1 of the polygon of %2 points. Close other "
                     "windows or programs and try again.")
                  .arg(what)
                  .arg(ring.size()));
    return false;
}

// Computes the polygon afresh, because Compute keeps the areas but not the vertices that the page
// needs. The input is therefore checked again and the usual messages can appear here too.
void ComputeAreaDialog::showOnGoogleMaps()
{
    const UserSettings& s = settings();
    const QString centroidColour = mapPinColour(s, QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
    const QString vertexColour = mapPinColour(s, QStringLiteral("GMDrawPin"), QStringLiteral("GMPin2Style"));
    const std::optional<AreaResult> result = computeArea();
    if (!result)
        return;
    guarded([&] {
        const QString areaText =
            areaUnitText(result->area(SURFACE_AREA_KEY), comboBoxUnit1->currentData().toString(),
                         s.intValue(QStringLiteral("AreaDecimal")),
                         comboBoxUnit1->currentData().toString() == QStringLiteral("rai") ? QString()
                                                                                          : comboBoxUnit1->currentText());
        // A reference into result, which the functions below capture as well. result must stay
        // alive until linePageHtml has returned.
        const PolygonRing& ring = result->wgs84;
        if (!outputFits(PolygonOutput::MapPage, ring, trArea("map page")))
            return;
        // On WGS 84, whatever the datum of the input (the map's own datum).
        LinePage page;
        // The page takes y before x: a point with x = 100.5 and y = 13.75 goes in as 13.75, 100.5.
        // The pins and the outline below swap their values in the same way, and all of them must
        // agree.
        page.centre = {result->centroidWgs84.y, result->centroidWgs84.x};
        page.zoom = MAP_ZOOM;
        page.apikey = apiKey();
        if (s.boolValue(QStringLiteral("GMDrawPin"))) {
            // The centroid's pin goes in ahead of the vertex series, which makes it the page's
            // first pin. It alone carries the area text.
            page.pins.push_back({result->centroidWgs84.y, result->centroidWgs84.x, centroidColour,
                                 QStringLiteral("Ground-based area = ") + areaText});
            // The vertices' pins are read from the ring as the page is
            // written, never copied.
            page.pinSeries = LinePagePinSeries{ring.size(), vertexColour, [&ring](qsizetype i) {
                                                   const PlanePoint& p = ring.point(i);
                                                   return LinePagePin{p.y, p.x, QString(), ring.name(i)};
                                               }};
        }
        // Pins and outline are separate settings, so the page can have both, either one or
        // neither.
        if (s.boolValue(QStringLiteral("GMDrawArea"))) {
            page.areaColour = s.text(QStringLiteral("GMAreaColor"));
            page.areaCount = ring.size();
            page.areaAt = [&ring](qsizetype i) {
                const PlanePoint& p = ring.point(i);
                return GeoPosition{p.y, p.x};
            };
            // The pins stand on the vertices: one array serves both.
            page.areaIsPinSeries = page.pinSeries.has_value();
        }
        LongStep step(this, trArea("Compute Area"), trArea("Making the map page of %1 points ...").arg(ring.size()));
        // The progress function belongs to this run, so it is put into the page here and not when
        // the page is filled above.
        const std::optional<QString> html = step.run([&](const ProgressCallback& progress) {
            page.progress = progress;
            return linePageHtml(page);
        });
        if (!html)
            return; // cancelled: no map window
        // The first pin is the centroid's; without pins the page's first
        // position is the first vertex.
        showMapPage(this, ratio(), title(), respath(), *html, QStringLiteral("the centroid"));
    });
}

// Takes its colours and icons from the settings first and then computes the polygon again, as the
// map does. The vertices written are the WGS 84 ones, not those in the system of the input.
void ComputeAreaDialog::saveToKML()
{
    const UserSettings& s = settings();
    PolygonKmlOptions options;
    options.drawPins = s.boolValue(QStringLiteral("GEDrawPin"));
    options.drawArea = s.boolValue(QStringLiteral("GEDrawArea"));
    options.outlineColour = s.text(QStringLiteral("GEDrawLineColor"));
    options.fillColour = s.text(QStringLiteral("GEAreaColor"));
    options.vertexIcon = kmlIconPath(s, QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style"));
    options.centroidIcon = kmlIconPath(s, QStringLiteral("GEDrawPin"), QStringLiteral("GEPin2Style"));
    const std::optional<AreaResult> result = computeArea();
    if (!result)
        return;
    guarded([&] {
        const QString key = comboBoxUnit1->currentData().toString();
        const QString areaText = areaUnitText(result->area(SURFACE_AREA_KEY), key,
                                              s.intValue(QStringLiteral("AreaDecimal")),
                                              key == QStringLiteral("rai") ? QString() : comboBoxUnit1->currentText());
        if (!outputFits(PolygonOutput::Kml, result->wgs84, trArea("KML file")))
            return;
        // Written as it is made, inside a step with Cancel; a cancelled
        // file is not written and not opened.
        saveKmlFile(this, [&](const QString& path) {
            // The step starts once a path is known, so its text can name the file and it does not
            // run while the user is still choosing.
            LongStep step(this, trArea("Compute Area"),
                          trArea("Writing %1 ...").arg(QDir::toNativeSeparators(path)));
            // The result of the run goes back to saveKmlFile, which learns from it whether the
            // file was written.
            return step.run([&](const ProgressCallback& progress) {
                writePolygonKml(path, options, result->wgs84, result->centroidWgs84, areaText, progress);
            });
        });
    });
}

// ---------------------------------------------------------------------------
// Export

void ComputeAreaDialog::exportFile()
{
    // The column title is read before the computation, and the rings are asked for with true
    // because writeFile takes its vertices from result.laea.
    const QStringList headers = getHeaders();
    const std::optional<AreaResult> result = computeArea(true);
    if (!result)
        return;
    // A close request during a long export waits for its end.
    runExport([&] { guarded([&] { writeFile(*result, headers); }); });
}

// Asks for a name, checks that the output is possible, writes it and reports success. Every early
// way out leaves written false or returns before it exists, so the closing message appears after a
// completed write and not otherwise.
void ComputeAreaDialog::writeFile(const AreaResult& result, const QStringList& headers)
{
    FileDialogRequest request =
        saveFileRequest(this, trArea("Save as..."),
                        EXCEL_FILTER + QStringLiteral(";;") + CSV_FILTER + QStringLiteral(";;") + SHAPEFILE_FILTER);
    request.directory = documentsFolder();
    request.options |= QFileDialog::DontUseNativeDialog;
    const FileDialogResult chosen = interaction().getSaveFileName(request);
    PolygonExportFormat format;
    PolygonOutput output;
    QString title;
    QString what;
    if (chosen.cancelled())
        return;
    // The chosen filter decides the format, not the ending typed in the name. The comparison is
    // with the same constants the request was built from, so a filter added there needs a branch
    // here too.
    if (chosen.selectedFilter == CSV_FILTER) {
        format = PolygonExportFormat::Csv;
        output = PolygonOutput::Csv;
        title = trArea("Save to CSV file successful");
        what = trArea("CSV file");
    } else if (chosen.selectedFilter == SHAPEFILE_FILTER) {
        format = PolygonExportFormat::Shapefile;
        output = PolygonOutput::Shapefile;
        title = trArea("Save to ESRI shape file successful");
        what = trArea("shapefile");
    } else if (chosen.selectedFilter == EXCEL_FILTER) {
        format = PolygonExportFormat::Excel;
        output = PolygonOutput::Workbook;
        title = trArea("Save to Excel file successful");
        what = trArea("workbook");
    } else {
        // A filter that matches none of the three ends the export without writing, which also
        // guarantees that format and output have a value below.
        return;
    }
    // An export can consist of several files, so the question about replacing is asked for the
    // whole list, before the first of them is touched.
    const QStringList files = polygonExportFiles(format, chosen.path);
    bool written = false;
    guarded([&] {
        // Judged before anything is asked or written: a workbook's rows,
        // then the memory the output holds while it is made.
        if (format == PolygonExportFormat::Excel
            && polygonWorkbookRows(result.laea.size()) > WORKBOOK_MAX_ROWS) {
            // The limit on points is the sheet's rows less the rows used with no points at all. If
            // titles and areas took 20 rows, 1,048,576 - 20 = 1,048,556 points would fit.
            showError(trArea("These %1 points do not fit in a workbook: a workbook sheet holds at most 1,048,576 "
                             "rows, %2 points besides its rows of titles and areas. Nothing was written. A CSV file "
                             "holds any number of points: export the polygon as CSV (*.csv).")
                          .arg(result.laea.size())
                          .arg(WORKBOOK_MAX_ROWS - polygonWorkbookRows(0)));
            return;
        }
        // The same ring is judged here as is written below, so the estimate matches the real
        // output.
        if (!outputFits(output, result.laea, what))
            return;
        // One question about the names written (the dialog asked none).
        if (!confirmReplace(this, trArea("Save as..."), files))
            return;
        LongStep step(this, trArea("Compute Area"),
                      trArea("Writing %1 ...").arg(QDir::toNativeSeparators(files.first())));
        written = step.run([&](const ProgressCallback& progress) {
            switch (format) {
            case PolygonExportFormat::Csv:
                writePolygonCsv(files.first(), result.laea, progress);
                break;
            case PolygonExportFormat::Shapefile: {
                // The projection file names the centre the ring was
                // projected with (the rounded centre texts), with 13
                // decimals.
                const QString lon = formatFixed(parseNumber(result.laeaLon).value_or(0.0), 13);
                // Both texts are parsed and formatted again to get the same fixed length: "13.75"
                // becomes "13.7500000000000". A text that is not a number counts as 0.
                const QString lat = formatFixed(parseNumber(result.laeaLat).value_or(0.0), 13);
                // The shapefile writer is given the chosen path and the projection text together,
                // while the other two formats write to the first name of the list.
                writePolygonShapefile(chosen.path, result.laea, laeaEsriWkt(lon, lat), progress);
                break;
            }
            case PolygonExportFormat::Excel: {
                // The flag is true for projected and low distortion systems and false for
                // geographic ones. value(0) gives an empty string where indexing an empty list
                // would not be allowed.
                PolygonWorkbook book = polygonWorkbookOf(
                    result, comboBoxGroup->currentData().toString() != QStringLiteral("gcs"), headers.value(0));
                book.gridDecimals = settings().intValue(QStringLiteral("GridCoordinatesDecimal"));
                book.elevationDecimals = settings().intValue(QStringLiteral("ElevationDecimal"));
                book.scaleFactorDecimals = settings().intValue(QStringLiteral("ScaleFactorDecimal"));
                book.areaDecimals = settings().intValue(QStringLiteral("AreaDecimal"));
                // Each sheet's rows are counted; Cancel ends the writing
                // with no file.
                book.progress = [&progress](qsizetype done, qsizetype total) {
                    // The workbook's progress function returns nothing, so a false answer from the
                    // step, which means Cancel, has to leave the writer as an exception.
                    if (!progress(done, total))
                        throw CancelledError();
                };
                writePolygonWorkbook(files.first(), book);
                break;
            }
            }
        });
    });
    // A refusal, a declined replacement, Cancel and an error all arrive here with written still
    // false, and none of them may be followed by the message of success.
    if (!written)
        return;
    // For a shapefile the message names the path the user chose, which stands for the whole set of
    // files; for the other formats it names the file actually written.
    const QString shown = format == PolygonExportFormat::Shapefile ? chosen.path : files.first();
    interaction().information(this, title, trArea("\"%1\" has been saved to disk.").arg(shown));
}

} // namespace qm
