/*
 * Gives grid scale tools their common form, the reading of its input and the exchange of points
 * with the points database. The build methods make the system box, the point forms and the output
 * buttons; the connect methods then join their signals to handlers, so they come second. Point
 * forms live in m_points and are addressed by index, which lets the same methods serve one point
 * or several. Input goes from the fields into a TypedGridPoint, which is used with the chosen
 * GridScaleSystem and, for an orthometric height, a geoid model. The handlers do their work inside
 * guarded().
 */
#include "widgets/gridscaletooldialog.h"

#include "core/crs/catalogue.h"
#include "core/stores/geoprojrecord.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"
#include "core/compute/usersettings.h"
#include "widgets/combofillers.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"
#include "widgets/geopointpanel.h"
#include "widgets/inout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Each point form appends its own suffix to the same base names: with suffix "2", "lineEditX"
// becomes "lineEditX2". Forms given different suffixes so keep distinct object names in one
// window.
QString suffixed(const char* name, const QString& suffix)
{
    return QString::fromLatin1(name) + suffix;
}

} // namespace

GridScaleToolDialog::GridScaleToolDialog(const ToolContext& context) : ToolDialog(context)
{
    setErrorIcon(MessageIcon::Information);
    m_dbCoorSysFile = catalogueFile();
    m_dbCoorsUserFile = pointsDatabaseFile();
    m_dbLDPUserFile = ldpDatabaseFile();
    m_xmlFile = crsChoiceFile();
    // The two paths are passed on here, so they have to be set first.
    m_databases = std::make_unique<ToolDatabases>(m_dbCoorSysFile, m_dbLDPUserFile);
}

GridScaleToolDialog::~GridScaleToolDialog() = default;

// With nothing selected the result is an invalid QVariant. Callers rely on that: currentGroup()
// then falls back to the projected group, and systemIndexChanged() stops early.
QVariant GridScaleToolDialog::currentData(const QComboBox* cmb)
{
    const int index = cmb->currentIndex();
    return index < 0 ? QVariant() : cmb->itemData(index);
}

// The method codes the tools can compute with. systemIndexChanged() turns Compute on or off by
// this answer, so 9802 enables the button and 9803 disables it. A code added here needs a matching
// formula in the computation.
bool GridScaleToolDialog::hasGridFactorFormula(qint64 method)
{
    return method == 9801 || method == 9802 || method == 9807;
}

// ---------------------------------------------------------------------------
// Form

void GridScaleToolDialog::startForm(QDialog* dialog, QStringView objectName, bool sizeGrip)
{
    prepareToolWindow(dialog, objectName, sizeGrip);
    verticalLayoutBig = new QVBoxLayout();
    verticalLayoutBig->setObjectName(QStringLiteral("verticalLayoutBig"));
}

void GridScaleToolDialog::buildCrsBox(QWidget* parent)
{
    groupBoxCRS = makeGroupBox<MyGroupBox>(parent, u"groupBoxCRS", u"gridLayoutCRS", gridLayoutCRS);
    comboBoxGroup = addFieldRow<QComboBox>(gridLayoutCRS, 0, labelGroup, u"labelGroup", u"comboBoxGroup");
    comboBoxSystem = addFieldRow<ExtendedComboBox>(gridLayoutCRS, 1, labelSystem, u"labelSystem", u"comboBoxSystem");
    comboBoxDatum = addFieldRow<ExtendedComboBox>(gridLayoutCRS, 2, labelDatum, u"labelDatum", u"comboBoxDatum");
    for (QComboBox* cmb : {comboBoxGroup, static_cast<QComboBox*>(comboBoxSystem), static_cast<QComboBox*>(comboBoxDatum)})
        cmb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The order of these two entries is part of the record format: dropPoint() picks the entry by
    // PointGroup - 1, so 1 selects "pcs" and 2 selects "ldp". The texts start out empty; code goes
    // by the item data.
    comboBoxGroup->addItem(QString(), QStringLiteral("pcs"));
    comboBoxGroup->addItem(QString(), QStringLiteral("ldp"));
    // The datum list is filled before the systems, because refillSystems() works from the datum
    // and group combo boxes.
    setItemComboBoxDatum(m_dbCoorSysFile, comboBoxDatum);
    refillSystems();
}

// A change of group or datum refills the system list, and that refill can in turn change the
// current system and so reach systemIndexChanged(). That handler uses pushButtonCompute, so
// buildOutputButtons() must have run before any of these lists changes.
void GridScaleToolDialog::connectCrsBox()
{
    connect(comboBoxGroup, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { groupIndexChanged(); }); });
    connect(comboBoxDatum, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { refillSystems(); }); });
    connect(comboBoxSystem, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { systemIndexChanged(); }); });
}

// Builds one point's fields and buttons and returns the form's index in m_points, which the other
// point methods take. No signals are joined here; connectPointForm() does that. The caller still
// has to place verticalLayoutTool in a layout, for instance through makeBoxRow().
int GridScaleToolDialog::buildPointForm(QWidget* parent, const QString& suffix)
{
    // One validator serves the number fields of all forms; it is made with the first form and
    // belongs to the dialog.
    if (!m_numberValidator)
        m_numberValidator = makeNumberValidator(this);
    GridPointForm f;
    const auto name = [&](const char* base) { return suffixed(base, suffix); };
    f.groupBox = makeGroupBox<MyGroupBox>(parent, name("groupBoxGeoCoordinates"), name("gridLayoutCoordinates"), f.grid);
    f.lineEditName = addEditRow(f.grid, 0, f.labelName, name("labelName"), name("lineEditName"), nullptr);
    f.lineEditY = addEditRow(f.grid, 1, f.labelY, name("labelY"), name("lineEditY"), m_numberValidator);
    f.lineEditX = addEditRow(f.grid, 2, f.labelX, name("labelX"), name("lineEditX"), m_numberValidator);
    f.comboBoxVertRef = addFieldRow<QComboBox>(f.grid, 3, f.labelVertRef, name("labelVertRef"), name("comboBoxVertRef"));
    // Two entries, told apart by position alone: index 0 is an ellipsoidal height, index 1 an
    // orthometric one. The same numbers are stored as a record's VertRef.
    f.comboBoxVertRef->addItem(QString());
    f.comboBoxVertRef->addItem(QString());
    f.lineEditHeight =
        addEditRow<QLineEdit>(f.grid, 4, f.labelHeight, name("labelHeight"), name("lineEditHeight"), m_numberValidator);
    // The geoid height and the ellipsoidal height below are results, not input, so they get no
    // validator; setVerticalReference() makes them read-only when it shows them.
    f.lineEditGeoidHeight = addEditRow<QLineEdit>(f.grid, 5, f.labelGeoidHeight, name("labelGeoidHeight"),
                                                  name("lineEditGeoidHeight"), nullptr);
    f.lineEditEllHeight =
        addEditRow<QLineEdit>(f.grid, 6, f.labelEllHeight, name("labelEllHeight"), name("lineEditEllHeight"), nullptr);
    f.pushButtonStorePoint = makeIconButton(parent, name("pushButtonStorePoint"), ratioImage(u"store", ratio()), ratio(),
                                            QStringLiteral("Store point to Geo database."));
    f.pushButtonRestorePoint = makeIconButton(parent, name("pushButtonRestorePoint"), ratioImage(u"restore", ratio()),
                                              ratio(), QStringLiteral("Display Geo database."));
    f.verticalLayoutTool = new QVBoxLayout();
    f.verticalLayoutTool->setObjectName(name("verticalLayoutTool"));
    f.verticalLayoutTool->addStretch(1);
    f.verticalLayoutTool->addWidget(f.pushButtonStorePoint);
    f.verticalLayoutTool->addWidget(f.pushButtonRestorePoint);
    f.verticalLayoutTool->addStretch(1);
    // Only the pointers are copied into the list; the widgets stay with their Qt parents.
    m_points.push_back(f);
    return int(m_points.size()) - 1;
}

void GridScaleToolDialog::connectPointForm(int index, bool nameTakesDrops)
{
    // The lambdas below capture the index and not this reference, so they look the form up afresh
    // and do not depend on where m_points keeps its elements.
    const GridPointForm& f = pointForm(index);
    connect(f.comboBoxVertRef, &QComboBox::currentIndexChanged, this,
            [this, index](int reference) { guarded([&] { setVerticalReference(index, reference); }); });
    // No guarded() here or for the drop below: storePoint() and dropPoint() wrap their own bodies
    // in it.
    connect(f.pushButtonStorePoint, &QPushButton::clicked, this, [this, index] { storePoint(index); });
    connect(f.pushButtonRestorePoint, &QPushButton::clicked, this, [this] { guarded([&] { showPointsBrowser(); }); });
    // A record dropped on the box, or on its northing or easting, arrives here.
    for (MyLineEdit* edit : {f.lineEditY, f.lineEditX})
        connect(edit, &MyLineEdit::receivedCoordinates, f.groupBox, &MyGroupBox::onReceivedGeoCoors);
    if (nameTakesDrops)
        connect(f.lineEditName, &MyLineEdit::receivedCoordinates, f.groupBox, &MyGroupBox::onReceivedGeoCoors);
    connect(f.groupBox, &MyGroupBox::droppedGeoCoors, this,
            [this, index](const QStringList& fields) { dropPoint(index, fields); });
}

// Needs the button from buildOutputButtons(). The row is made without a parent, so the caller has
// to add it to a layout.
QHBoxLayout* GridScaleToolDialog::makeComputeRow()
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayoutBox"));
    row->addWidget(pushButtonCompute);
    return row;
}

// As with makeComputeRow(), the buttons must exist already and the caller places the column. The
// stretches at both ends keep the two buttons centred vertically.
QVBoxLayout* GridScaleToolDialog::makeOutputColumn(QStringView objectName)
{
    auto* column = new QVBoxLayout();
    column->setObjectName(objectName.toString());
    column->addStretch(1);
    column->addWidget(pushButtonGMap);
    column->addWidget(pushButtonSaveKML);
    column->addStretch(1);
    return column;
}

// Adding the column hands its ownership to the row, so a column can go into one row only.
QHBoxLayout* GridScaleToolDialog::makeBoxRow(QWidget* box, QLayout* column, QStringView objectName)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(objectName.toString());
    row->addWidget(box);
    row->addLayout(column);
    return row;
}

void GridScaleToolDialog::buildOutputButtons(QWidget* parent)
{
    pushButtonCompute = makeWidget<QPushButton>(parent, u"pushButtonCompute");
    pushButtonCompute->setIcon(QIcon(ratioImage(u"circled down", ratio())));
    const int sides[] = {24, 32, 48};
    // ratioStep() has to stay within 0 to 2, the indexes of the three icon sizes.
    const int side = sides[ratioStep(ratio())];
    pushButtonCompute->setIconSize(QSize(side, side));
    // The casts cut off the fraction: a ratio of 1.25 gives a width of 62 (from 62.5) and, below,
    // a height of 37 (from 37.5).
    pushButtonCompute->setMaximumWidth(int(50 * ratio()));
    pushButtonCompute->setMinimumHeight(int(30 * ratio()));
    pushButtonGMap = makeIconButton(parent, u"pushButtonGMap", ratioImage(u"gmaps", ratio()), ratio(),
                                    QStringLiteral("Pint to Google Maps."));
    pushButtonSaveKML = makeIconButton(parent, u"pushButtonSaveKML", ratioImage(u"googleearth", ratio()), ratio(),
                                       QStringLiteral("Save to KML."));
}

// ---------------------------------------------------------------------------
// System choice

CrsGroup GridScaleToolDialog::currentGroup() const
{
    // Anything other than "ldp" counts as projected, including an empty selection.
    return currentData(comboBoxGroup).toString() == QStringLiteral("ldp") ? CrsGroup::LDP : CrsGroup::Projected;
}

CrsChoiceCombos GridScaleToolDialog::crsCombos() const
{
    return {comboBoxGroup, comboBoxDatum, comboBoxSystem};
}

// Keeps just the first restored selection. With no value or an empty list m_crs stays as it was.
void GridScaleToolDialog::keepRestoredCrsChoice(const std::optional<QList<CrsComboSelection>>& shown)
{
    if (shown && !shown->isEmpty())
        m_crs = shown->first();
}

void GridScaleToolDialog::refillSystems()
{
    setItemComboBoxSystemFromDatumGroupEx(m_dbCoorSysFile, m_dbLDPUserFile, comboBoxDatum, comboBoxSystem, comboBoxGroup);
}

// groupChanged() runs while the system list still holds the old group's entries; the refill
// follows it.
void GridScaleToolDialog::groupIndexChanged()
{
    groupChanged();
    refillSystems();
}

// Sets Compute by the chosen system's method, looked up in the LDP file or the catalogue according
// to the group. Without a system code, as when the list is empty during a refill, or without a
// method found, the button keeps its state.
void GridScaleToolDialog::systemIndexChanged()
{
    const QVariant code = currentData(comboBoxSystem);
    if (!code.isValid() || code.isNull())
        return;
    const std::optional<qint64> method = currentGroup() == CrsGroup::LDP ? queryLDPCoordOptMethod(m_dbLDPUserFile, code)
                                                                          : queryCoordOptMethod(m_dbCoorSysFile, code);
    if (method)
        pushButtonCompute->setEnabled(hasGridFactorFormula(*method));
}

// An ellipsoidal height is usable as typed, so the geoid and ellipsoidal result rows are hidden;
// an orthometric one needs both. Any other index, such as -1 for no selection, changes nothing.
// Field texts are left alone.
void GridScaleToolDialog::setVerticalReference(int index, int reference)
{
    const GridPointForm& f = pointForm(index);
    if (reference == 0) {
        f.labelHeight->setText(QCoreApplication::translate("DialogPSF", "Ellipsoidal Height (h) : "));
        for (QWidget* w : {static_cast<QWidget*>(f.lineEditEllHeight), static_cast<QWidget*>(f.labelEllHeight),
                           static_cast<QWidget*>(f.labelGeoidHeight), static_cast<QWidget*>(f.lineEditGeoidHeight)})
            w->hide();
    } else if (reference == 1) {
        f.labelHeight->setText(QCoreApplication::translate("DialogPSF", "Orthometric Height (H) : "));
        for (QWidget* w : {static_cast<QWidget*>(f.labelEllHeight), static_cast<QWidget*>(f.lineEditEllHeight),
                           static_cast<QWidget*>(f.labelGeoidHeight), static_cast<QWidget*>(f.lineEditGeoidHeight)})
            w->show();
        f.lineEditEllHeight->setReadOnly(true);
        f.lineEditGeoidHeight->setReadOnly(true);
    }
}

// Typed fields are left out on purpose: dropPoint() clears this list after it has filled in the
// new point, and would otherwise wipe its input.
QList<QLineEdit*> GridScaleToolDialog::resultFields() const
{
    QList<QLineEdit*> fields;
    for (const GridPointForm& f : m_points)
        fields << f.lineEditGeoidHeight << f.lineEditEllHeight;
    return fields + factorFields();
}

// ---------------------------------------------------------------------------
// Reading

const GridScaleSystem& GridScaleToolDialog::readGridScaleSystem() const
{
    // The system is held by m_system and handed out by reference, with the lambda to build it from
    // the current choice. Use it at once, as the callers here do, and do not keep the reference
    // across a change of system.
    const SystemChoice choice{currentGroup(), currentData(comboBoxDatum), currentData(comboBoxSystem)};
    return m_system.get(choice, m_databases->ldpStamp(),
                        [&] { return GridScaleSystem(m_dbCoorSysFile, m_dbLDPUserFile, choice); });
}

// Y is the northing and X the easting. The northing is read first, so when both are bad its
// message is the one the user gets. The name may be empty, and the height is left to the caller.
TypedGridPoint GridScaleToolDialog::readGridCoordinates(int index) const
{
    const GridPointForm& f = pointForm(index);
    TypedGridPoint p;
    p.name = f.lineEditName->text().trimmed();
    p.northing = readInputDecimal(f.lineEditY, QStringLiteral("Northing"));
    p.easting = readInputDecimal(f.lineEditX, QStringLiteral("Easting"));
    return p;
}

TypedGridPoint GridScaleToolDialog::readTypedPoint(int index, const QString& orthometricName) const
{
    TypedGridPoint p = readGridCoordinates(index);
    const GridPointForm& f = pointForm(index);
    // Only index 0 means ellipsoidal; every other index is read as orthometric.
    const bool ellipsoidal = f.comboBoxVertRef->currentIndex() == 0;
    p.height.reference = ellipsoidal ? VerticalReference::Ellipsoidal : VerticalReference::Orthometric;
    p.height.value = readInputHeight(f.lineEditHeight, ellipsoidal ? QStringLiteral("Ellipsoidal Height") : orthometricName);
    // Set for both references, though the reader's message above uses orthometricName only for an
    // orthometric height.
    p.height.name = orthometricName;
    return p;
}

const GeoidUndulation* GridScaleToolDialog::geoidFor(bool needed) const
{
    // Leaves before the setting or a model is touched, so a wrong geoid option cannot stop a
    // computation with ellipsoidal heights.
    if (!needed)
        return nullptr;
    // The scale factor tools offer the first three models.
    const int model = settings().intValue(QStringLiteral("DefaultGeoidModel"));
    if (model < 0 || model > 2)
        throw Error(QStringLiteral("The default geoid model %1 is not one of 0 (EGM96), 1 (EGM2008), 2 (TGM2017); "
                                   "choose one in the options.")
                        .arg(model));
    try {
        // The model belongs to m_geoid; the caller only borrows the pointer and must not delete
        // it.
        return &m_geoid.model(model);
    } catch (const GeoidError& e) {
        throw e.withRemedy(settingsGeoidRemedy());
    }
}

// Paints the field immediately instead of waiting for the event loop, so a text set in the middle
// of a long computation is visible before it ends.
void GridScaleToolDialog::setTextNow(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->repaint();
}

QString GridScaleToolDialog::heightText(double metres) const
{
    return formatFixed(metres, settings().intValue(QStringLiteral("ElevationDecimal")));
}

QString GridScaleToolDialog::factorText(double factor) const
{
    return formatFixed(factor, settings().intValue(QStringLiteral("ScaleFactorDecimal")));
}

// ---------------------------------------------------------------------------
// Points database

void GridScaleToolDialog::storePoint(int index)
{
    // Every check comes before the record is built, and each failure leaves the database
    // untouched. The height is not read by readGridCoordinates(), so it is checked separately as
    // text further down.
    guarded([&] {
        const GridPointForm& f = pointForm(index);
        // The reader's message for a northing or easting that does not read.
        const TypedGridPoint p = readGridCoordinates(index);
        const auto datum = parseRecordInteger(currentData(comboBoxDatum).toString());
        if (!datum)
            return showError(QStringLiteral("No datum is chosen; nothing is stored."));
        const auto system = parseRecordInteger(currentData(comboBoxSystem).toString());
        if (!system)
            return showError(QStringLiteral("No system is chosen (the system list is empty); nothing is stored."));
        // Only a point the tools can compute with again: one that lies in
        // the chosen system, with a height within the readers' range.
        storableGrid(f.lineEditY->text(), f.lineEditX->text(),
                     [&](double e, double n) { readGridScaleSystem().locate(e, n); });
        const bool ellipsoidal = f.comboBoxVertRef->currentIndex() == 0;
        const QString height = storableHeight(
            f.lineEditHeight->text(), ellipsoidal ? QStringLiteral("Ellipsoidal Height") : QStringLiteral("Orthometric Height"));
        if (!ellipsoidal) {
            // An orthometric height that reads may still give an ellipsoidal
            // height beyond the tools' range, or the point may lie outside
            // the geoid model's grid: Compute refuses that point, so it is
            // not stored either.
            checkAsComputed([&] {
                const TypedGridPoint typed = readTypedPoint(index, QStringLiteral("Orthometric Height"));
                computeGridPointScale(readGridScaleSystem(), typed.easting, typed.northing, typed.height,
                                      geoidFor(true));
            });
        }
        GeoProjRecord record;
        record.PointName = p.name;
        // Coordinates are stored from the numbers read, not from the typed text: a northing typed
        // as 500000 is stored as 500000.0000. The height keeps the text that storableHeight()
        // returned.
        record.Y = formatFixed(p.northing, 4);
        record.X = formatFixed(p.easting, 4);
        record.Height = height;
        record.VertRef = f.comboBoxVertRef->currentIndex();
        // dropPoint() turns this number back into a list position by subtracting 1, so the values
        // of CrsGroup must agree with the order of the entries in comboBoxGroup.
        record.PointGroup = int(currentGroup());
        record.CRS = *system;
        record.DatumCode = *datum;
        record.AngleFormat = -1;
        // Checked through and through before the question.
        const AskedStoreResult result = askAndStorePoint(m_dbCoorsUserFile, record);
        if (const auto why = result.refusal())
            showError(*why);
        // Nothing was written, so the points browser has no change to show.
        if (!result.stored())
            return;
        pointsBrowserChanged();
    });
}

void GridScaleToolDialog::dropPoint(int index, const QStringList& fields)
{
    guarded([&] {
        // Dropped text comes from anywhere: a malformed record is ignored
        // before anything is applied.
        const auto record = parseGeoProjRecord(fields);
        if (!record)
            return;
        // Called for every record that parses, also for one that the checks below then turn away.
        // pointDropped() at the end is called only for an applied one.
        recordDropped(index);
        // -1 is accepted as "not given": the vertical reference in the form then stays as it is.
        if (record->VertRef < -1 || record->VertRef > 1)
            return;
        if (record->PointGroup == 0) {
            showError(QStringLiteral("Accepted only projected coordinate system."),
                      QStringLiteral("Coordinate Reference System mismatched"), MessageIcon::Warning);
            return;
        }
        if (record->PointGroup != 1 && record->PointGroup != 2)
            return;
        const GridPointForm& f = pointForm(index);
        // Group, datum and system must be set in this order. Changing the group or the datum
        // refills the system list, so a system looked up earlier would be an index into a list
        // that has since been replaced.
        comboBoxGroup->setCurrentIndex(record->PointGroup - 1);
        f.lineEditName->setText(record->PointName);
        f.lineEditY->setText(record->Y);
        f.lineEditX->setText(record->X);
        // Through its signal this also relabels the height field and shows or hides the result
        // rows.
        if (record->VertRef != -1)
            f.comboBoxVertRef->setCurrentIndex(record->VertRef);
        f.lineEditHeight->setText(record->Height);
        // A datum or system that is not in its list is passed over, and the combo box keeps what
        // it shows at that moment.
        const int datum = findCodeIndex(comboBoxDatum, record->DatumCode);
        if (datum >= 0)
            comboBoxDatum->setCurrentIndex(datum);
        const int system = findCodeIndex(comboBoxSystem, record->CRS);
        if (system >= 0)
            comboBoxSystem->setCurrentIndex(system);
        // The results still on display belong to the previous point.
        clearFields(resultFields());
        pointDropped(index);
    });
}

} // namespace qm
