/*
 * Builds a tabbed options dialog and moves option values between three places: the texts of
 * settings.xml, the widgets, and the live userSettings object handed to callers. keyWidgets() ties
 * each stored key to its widget; filling, reading, restoring and saving walk it, and lists of
 * values are matched to it by position. The constructor fills the widgets, takes a snapshot in
 * acceptedValues and then starts to track edits. OK replaces the snapshot, emits settingsChanged
 * and writes the edited keys to the file; Cancel puts the snapshot back into the widgets.
 */
#include "config/settings.h"

#include "widgets/interaction.h"

#include "widgets/platform.h"

#include "core/base/constants.h"
#include "widgets/colorbutton.h"
#include "widgets/formbuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <functional>
#include <limits>

namespace qm {

namespace {

// Looks the text up in the fixed context "DialogSettings", so translations must be filed under
// that name and not under the class name, which tr() would use.
QString tr_(const char* text)
{
    return QCoreApplication::translate("DialogSettings", text);
}

} // namespace

// The order of the steps matters. `settings` must be filled before setupUi(), which passes it to
// initValue(); the snapshot can only be taken from filled widgets; and watchEdits() comes last
// because adding the first item to an empty combo box already emits a change, which must not count
// as an edit by the user.
OptionSettingsDialog::OptionSettingsDialog(QWidget* parent, double ratio, const QString& respath)
    : GuardedSlots<QDialog>(parent)
    , ratio(ratio)
{
    // The XML file and the marker folder both hang on this one directory: on Windows with APPDATA
    // set, the pins too are read from below APPDATA and not from `respath`.
    const QString dataDir = settingsDirectory(platformName(), respath, qEnvironmentVariable("APPDATA"));
    xmlFile = QDir(dataDir).filePath(QStringLiteral("settings.xml"));
    fmarkers = markerFiles(dataDir);

    if (QFileInfo::exists(xmlFile)) {
        settings = settingsxml.loadFile(xmlFile);
    } else {
        // The texts a new settings.xml would hold; the dialog does not
        // create the file (the main window does, after building the dialog).
        for (const auto& d : QLMSETTINGS)
            settings.set(d.key, settingValueText(d.value).value_or(QString()));
    }

    setupUi(this, ratio);
    // A snapshot of what the widgets show, which can differ from the file's texts: a spin box may
    // have clamped its number and a combo box may have refused its index. getSettings() and
    // reject() work from it until the next OK.
    acceptedValues = widgetValues();
    watchEdits();
}

// Connects the change signal of each keyed widget to a handler that notes its key in editedKeys.
// Changes made by the dialog itself are kept out by fillingWidgets. A key stays noted even when
// the user goes back to the old value, and onAccepted() relies on that.
void OptionSettingsDialog::watchEdits()
{
    for (const KeyWidget& kw : keyWidgets()) {
        // The key is copied into the handler, because `kw` belongs to a temporary list that is
        // gone by the time the signal fires.
        const auto edited = [this, key = kw.key] {
            if (!fillingWidgets)
                editedKeys.insert(key);
        };
        if (auto* button = qobject_cast<ColorButton*>(kw.widget))
            connect(button, &ColorButton::colorChanged, this, edited);
        else if (auto* check = qobject_cast<QCheckBox*>(kw.widget))
            connect(check, &QCheckBox::toggled, this, edited);
        else if (auto* spin = qobject_cast<QSpinBox*>(kw.widget))
            connect(spin, &QSpinBox::valueChanged, this, edited);
        else if (auto* combo = qobject_cast<QComboBox*>(kw.widget))
            connect(combo, &QComboBox::currentIndexChanged, this, edited);
    }
}

QString OptionSettingsDialog::platformName()
{
    return qm::platformName();
}

QFont OptionSettingsDialog::fontForPlatform(const QString& platformName)
{
    return dialogFontForPlatform(platformName);
}

// Windows with a non-empty `appdata` gives the APPNAME folder below it; Windows without one, and
// any other platform, gives `respath`. The folder is neither checked nor created here.
QString OptionSettingsDialog::settingsDirectory(const QString& platformName, const QString& respath,
                                                const QString& appdata)
{
    if (platformName == QLatin1String("Windows") && !appdata.isEmpty())
        return QDir(appdata).filePath(APPNAME);
    return respath;
}

// Returns absolute paths, which makePinComboBox() loads as icons and applyToSettings() publishes
// as PinMarkerFiles. A missing or empty folder gives an empty list, and the pin combo boxes then
// have no items.
QStringList OptionSettingsDialog::markerFiles(const QString& dataDir)
{
    // Sorted by name: the listing order of a folder differs between file
    // systems, and a stored pin style is a position in this list.
    const QDir dir(QDir(dataDir).filePath(QStringLiteral("markers")));
    // This flag makes the "*.png" pattern case sensitive, so "pin.PNG" is not listed. The sort
    // flag below works the other way: it ignores case and puts "a.png" before "B.png".
    QDir::Filters filters = QDir::Files | QDir::CaseSensitive;
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.png")}, filters, QDir::Name | QDir::IgnoreCase);
    QStringList result;
    for (const QFileInfo& fi : entries)
        result.append(fi.absoluteFilePath());
    return result;
}

// Ignores surrounding blanks and letter case: " Yes " gives true and "OFF" gives false. Other
// texts, "2" and the empty one included, give no value rather than false, so that initValue() can
// fall back on the default.
std::optional<bool> OptionSettingsDialog::parseFlag(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* on : {"true", "1", "yes", "on"}) {
        if (t.compare(QLatin1String(on), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* off : {"false", "0", "no", "off"}) {
        if (t.compare(QLatin1String(off), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

// Reads an optional sign and digits, and clamps a number that is too large instead of refusing it:
// "+7" gives 7, " -12 " gives -12 and "99999999999" gives 2147483647. Empty text, a lone sign,
// "3.5" and "1 000" give no value.
std::optional<int> OptionSettingsDialog::parseWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // Catches the empty text and a lone sign. Without this the loop would not run and both would
    // be read as 0.
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    // One more than the largest int, because the smallest int has the magnitude 2147483648 and
    // must fit before the sign is applied.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // ASCII digits only: other scripts' digits are no number here.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Capping after each digit keeps the next step at 2147483648 * 10 + 9 or less, far inside
        // qint64, however long the text is. The loop goes on after the cap, so a letter behind a
        // huge number still makes the text invalid.
        value = std::min(limit, value * 10 + (c.unicode() - '0'));
    }
    if (negative)
        value = -value;
    // The cap is one too large for a positive number, so 2147483648 becomes 2147483647 here, while
    // -2147483648 passes unchanged.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------
// The form

void OptionSettingsDialog::setupUi(QDialog* DialogSettings, double ratio)
{
    DialogSettings->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const QFont font = fontForPlatform(platformName());
    DialogSettings->setFont(font);

    // Without a variant the dialog sets no icon of its own. With one, its value is used directly
    // as an index into the three icons, so it has to stay within 0 to 2.
    if (const auto variant = ratioVariant(ratio)) {
        static const char* const icons[] = {":icons8-Settings-48.png", ":icons8-Settings-64.png",
                                            ":icons8-Settings-96.png"};
        DialogSettings->setWindowIcon(QIcon(QString::fromLatin1(icons[*variant])));
    }

    DialogSettings->setObjectName(QStringLiteral("DialogSettings"));

    tab_widget = new QTabWidget(DialogSettings);
    tab_widget->setFont(font);
    // The pages are made without a parent; addTab() below moves them into the tab widget, which
    // deletes them along with the dialog.
    tab0 = new QWidget();
    tab1 = new QWidget();
    tab2 = new QWidget();
    tab3 = new QWidget();
    tab4 = new QWidget();
    tab5 = new QWidget();
    tab_widget->addTab(tab0, QStringLiteral("Geoid Model"));
    tab_widget->addTab(tab1, QStringLiteral("Unit"));
    tab_widget->addTab(tab2, QStringLiteral("Linear Precision"));
    tab_widget->addTab(tab3, QStringLiteral("Angular Precision"));
    tab_widget->addTab(tab4, QStringLiteral("Google Maps"));
    tab_widget->addTab(tab5, QStringLiteral("Google Earth"));

    initUIPage0(tab0, font);
    initUIPage1(tab1, font);
    initUIPage2(tab2, font);
    initUIPage3(tab3, font);
    initUIPage4(tab4, font);
    initUIPage5(tab5, font);

    // Has to follow all six page functions, since keyWidgets() reads the pointers they set. The
    // combo boxes must also have their items by now, because initValue() accepts only an index
    // below count(); the item texts may still be empty and are set at the end.
    initValue(settings);

    buttonBox = new QDialogButtonBox(DialogSettings);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &OptionSettingsDialog::onAccepted);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &OptionSettingsDialog::onRejected);

    auto* layout = new QVBoxLayout();
    layout->addWidget(tab_widget);
    layout->addWidget(buttonBox);
    DialogSettings->setLayout(layout);

    retranslateUi(DialogSettings);
}

void OptionSettingsDialog::initUIPage0(QWidget* tabparent, const QFont& font)
{
    auto* verticalLayoutBig1 = new QVBoxLayout(tabparent);
    verticalLayoutBig1->setObjectName(QStringLiteral("verticalLayoutBig1"));
    auto* hbox1 = new QHBoxLayout();
    hbox1->setObjectName(QStringLiteral("hbox1"));
    labelDefaultGeoidModel = makeWidgetWithFont<QLabel>(tabparent, QStringLiteral("labelDefaultGeoidModel"), font);
    hbox1->addWidget(labelDefaultGeoidModel);
    comboBoxDefaultGeoidModel = makeWidgetWithFont<QComboBox>(tabparent, QStringLiteral("comboBoxDefaultGeoidModel"), font);
    // The items get their texts in retranslateUi(). The stored option is the item's index, 0 for
    // EGM96, 1 for EGM2008 and 2 for TGM2017, so reordering them would change the meaning of
    // existing settings files, and another model needs an item here and a text there.
    for (int i = 0; i < 3; ++i)
        comboBoxDefaultGeoidModel->addItem(QString());
    hbox1->addWidget(comboBoxDefaultGeoidModel);
    verticalLayoutBig1->addLayout(hbox1);
}

void OptionSettingsDialog::initUIPage1(QWidget* tabparent, const QFont& font)
{
    auto* verticalLayoutBig1 = new QVBoxLayout(tabparent);
    verticalLayoutBig1->setObjectName(QStringLiteral("verticalLayoutBig1"));
    auto* hbox1 = new QHBoxLayout();
    hbox1->setObjectName(QStringLiteral("hbox1"));
    labelLinearUnit = makeWidgetWithFont<QLabel>(tabparent, QStringLiteral("labelLinearUnit"), font);
    hbox1->addWidget(labelLinearUnit);
    comboBoxLinearUnit = makeWidgetWithFont<QComboBox>(tabparent, QStringLiteral("comboBoxLinearUnit"), font);
    // With a single item, 0 is the only index that initValue() can select; another stored number
    // leaves the combo box without a current item.
    comboBoxLinearUnit->addItem(QString());
    hbox1->addWidget(comboBoxLinearUnit);
    verticalLayoutBig1->addLayout(hbox1);
}

namespace {

// One row of a precision page: the label in column 0, its spin box in
// column 1, both made on the page and moved into the group box by the grid.
void addSpinBoxRow(QWidget* tabparent, const QFont& font, QGridLayout* grid, int r, QLabel*& label,
                   const char* labelName, QSpinBox*& spin, const char* spinName)
{
    // `label` and `spin` refer to pointers of the dialog, so these assignments are what makes them
    // usable in keyWidgets() and retranslateUi().
    label = makeWidgetWithFont<QLabel>(tabparent, QString::fromLatin1(labelName), font);
    spin = addRow(grid, r, label, makeWidgetWithFont<QSpinBox>(tabparent, QString::fromLatin1(spinName), font));
}

} // namespace

void OptionSettingsDialog::initUIPage2(QWidget* tabparent, const QFont& font)
{
    horizontalLayoutBig2 = new QHBoxLayout(tabparent);
    horizontalLayoutBig2->setObjectName(QStringLiteral("horizontalLayoutBig2"));

    auto row = [&](QGridLayout* grid, int r, QLabel*& label, const char* labelName, QSpinBox*& spin,
                   const char* spinName) { addSpinBoxRow(tabparent, font, grid, r, label, labelName, spin, spinName); };

    // The call sets gridLayoutDecimal1 through its last argument, so the group has to exist before
    // its rows are added. The same holds for the other groups on this page and the next.
    groupBoxDecimal1 = makeGroupBox(tabparent, QStringLiteral("groupBoxDecimal1"),
                                    QStringLiteral("gridLayoutDecimal1"), font, gridLayoutDecimal1);
    row(gridLayoutDecimal1, 0, labelGridCoordinates, "labelGridCoordinates", spinBoxGridCoordinates,
        "spinBoxGridCoordinates");
    row(gridLayoutDecimal1, 1, labelScaleFactor, "labelScaleFactor", spinBoxScaleFactor, "spinBoxScaleFactor");

    groupBoxDecimal2 = makeGroupBox(tabparent, QStringLiteral("groupBoxDecimal2"),
                                    QStringLiteral("gridLayoutDecimal2"), font, gridLayoutDecimal2);
    row(gridLayoutDecimal2, 0, labelDistance, "labelDistance", spinBoxDistance, "spinBoxDistance");
    row(gridLayoutDecimal2, 1, labelArea, "labelArea", spinBoxArea, "spinBoxArea");
    row(gridLayoutDecimal2, 2, labelHeight, "labelHeight", spinBoxHeight, "spinBoxHeight");

    horizontalLayoutBig2->addWidget(groupBoxDecimal1);
    horizontalLayoutBig2->addWidget(groupBoxDecimal2);
}

void OptionSettingsDialog::initUIPage3(QWidget* tabparent, const QFont& font)
{
    horizontalLayoutBig3 = new QHBoxLayout(tabparent);
    horizontalLayoutBig3->setObjectName(QStringLiteral("horizontalLayoutBig3"));

    auto row = [&](QGridLayout* grid, int r, QLabel*& label, const char* labelName, QSpinBox*& spin,
                   const char* spinName) { addSpinBoxRow(tabparent, font, grid, r, label, labelName, spin, spinName); };

    // Both groups on this page list the same three angle notations, but they are separate options:
    // the first is stored under the GeoAngle keys, the second under the ConvergenceAngle keys.
    groupBoxGeodetic = makeGroupBox(tabparent, QStringLiteral("groupBoxGeodetic"),
                                    QStringLiteral("gridLayoutGeodetic"), font, gridLayoutGeodetic);
    row(gridLayoutGeodetic, 0, labelGeoAngDMS, "labelGeoAngDMS", spinBoxGeoAngDMS, "spinBoxGeoAngDMS");
    row(gridLayoutGeodetic, 1, labelGeoAngDM, "labelGeoAngDM", spinBoxGeoAngDM, "spinBoxGeoAngDM");
    row(gridLayoutGeodetic, 2, labelGeoAngDeg, "labelGeoAngDeg", spinBoxGeoAngDeg, "spinBoxGeoAngDeg");

    groupBoxConvergence = makeGroupBox(tabparent, QStringLiteral("groupBoxConvergence"),
                                       QStringLiteral("gridLayoutConvergence"), font, gridLayoutConvergence);
    row(gridLayoutConvergence, 0, labelConvAngDMS, "labelConvAngDMS", spinBoxConvAngDMS, "spinBoxConvAngDMS");
    row(gridLayoutConvergence, 1, labelConvAngDM, "labelConvAngDM", spinBoxConvAngDM, "spinBoxConvAngDM");
    row(gridLayoutConvergence, 2, labelConvAngDeg, "labelConvAngDeg", spinBoxConvAngDeg, "spinBoxConvAngDeg");

    horizontalLayoutBig3->addWidget(groupBoxGeodetic);
    horizontalLayoutBig3->addWidget(groupBoxConvergence);
}

// An item's row is the position of its file in `fmarkers`, and a stored pin style is that row. The
// loop must therefore not skip or reorder files, or saved styles would point to other pictures. A
// file "red.png" is shown as its picture with the text "#red".
QComboBox* OptionSettingsDialog::makePinComboBox(QWidget* parent, const QString& objectName, const QFont& font)
{
    auto* combo = makeWidgetWithFont<QComboBox>(parent, objectName, font);
    // Parented to the combo box, so that it goes with it.
    auto* model = new QStandardItemModel(combo);
    for (int i = 0; i < fmarkers.size(); ++i) {
        const QFileInfo fi(fmarkers[i]);
        auto* item = new QStandardItem(QIcon(fmarkers[i]), QStringLiteral("#") + fi.completeBaseName());
        // The bare file name, "red.png" in the example, is kept as item data, since the shown text
        // has lost the extension.
        item->setData(fi.fileName(), Qt::UserRole);
        model->setItem(i, 0, item);
    }
    combo->setModel(model);
    combo->setModelColumn(0);
    combo->setFont(font);
    return combo;
}

namespace {

// The members of one map page ("GM" for the map pages, "GE" for KML).
struct MapPage {
    // The fields refer to the dialog's own pointers, which lets one function build both map pages.
    // initUIPage4() and initUIPage5() fill them by position: a field moved here must move there
    // too, and swapping two fields of the same type would compile without complaint and mix up the
    // widgets.
    QHBoxLayout*& layout;
    QGroupBox*& groupPoint;
    QGridLayout*& gridPoint;
    QLabel*& labelDrawPin;
    QCheckBox*& chkDrawPin;
    QLabel*& labelPin1;
    QComboBox*& pin1;
    QLabel*& labelPin2;
    QComboBox*& pin2;
    QLabel*& labelPin3;
    QComboBox*& pin3;
    QGroupBox*& groupLine;
    QGridLayout*& gridLine;
    QLabel*& labelDrawLine;
    QCheckBox*& chkDrawLine;
    QLabel*& labelLineColor;
    ColorButton*& lineColor;
    QGroupBox*& groupArea;
    QGridLayout*& gridArea;
    QLabel*& labelDrawArea;
    QCheckBox*& chkDrawArea;
    QLabel*& labelAreaColor;
    ColorButton*& areaColor;
};

} // namespace

// The line and the area group of a map page: a "draw" check box and a colour
// button, each with its label, named after the group ("Line", "Area").
static void buildDrawColorGroup(QWidget* tabparent, const QFont& font, const QString& what, const QString& sfx,
                                QGroupBox*& group, QGridLayout*& grid, QLabel*& labelDraw, QCheckBox*& chkDraw,
                                QLabel*& labelColor, ColorButton*& color)
{
    // Puts `what` into the pattern and adds the suffix: with "Line" and "GM", "groupBox%1" becomes
    // "groupBoxLineGM" and "comboBox%1PinColor" becomes "comboBoxLinePinColorGM".
    auto n = [&](const char* pattern) { return QString::fromLatin1(pattern).arg(what) + sfx; };
    group = makeGroupBox(tabparent, n("groupBox%1"), n("gridLayout%1"), font, grid);
    labelDraw = makeWidgetWithFont<QLabel>(group, n("label%1DrawPin"), font);
    grid->addWidget(labelDraw, 0, 0, 1, 1);
    chkDraw = makeWidgetWithFont<QCheckBox>(group, n("chk%1DrawPin"), font);
    grid->addWidget(chkDraw, 0, 1, 1, 1);
    labelColor = makeWidgetWithFont<QLabel>(group, n("label%1PinColor"), font);
    grid->addWidget(labelColor, 1, 0, 1, 1);
    color = makeWidgetWithFont<ColorButton>(group, n("comboBox%1PinColor"), font);
    grid->addWidget(color, 1, 1, 1, 1);
}

static void buildMapPage(QWidget* tabparent, const QFont& font, const QString& sfx, const QString& layoutName,
                         MapPage p, const std::function<QComboBox*(QWidget*, const QString&)>& pinCombo)
{
    // Only the suffix is added here: "chkPointDrawPin" with "GE" becomes "chkPointDrawPinGE",
    // which keeps the object names of the two map pages apart.
    auto n = [&](const char* base) { return QString::fromLatin1(base) + sfx; };

    // `p` is passed by value but consists of references, so this and the following assignments
    // reach the dialog's pointers.
    p.layout = new QHBoxLayout(tabparent);
    p.layout->setObjectName(layoutName);

    p.groupPoint = makeGroupBox(tabparent, n("groupBoxPoint"), n("gridLayoutPoint"), font, p.gridPoint);
    p.labelDrawPin = makeWidgetWithFont<QLabel>(p.groupPoint, n("labelPointDrawPin"), font);
    p.gridPoint->addWidget(p.labelDrawPin, 0, 0, 1, 1);
    p.chkDrawPin = makeWidgetWithFont<QCheckBox>(p.groupPoint, n("chkPointDrawPin"), font);
    p.gridPoint->addWidget(p.chkDrawPin, 0, 1, 1, 1);
    p.labelPin1 = makeWidgetWithFont<QLabel>(p.groupPoint, n("labelPointPin1Style"), font);
    p.gridPoint->addWidget(p.labelPin1, 1, 0, 1, 1);
    // Pin combo boxes come from the callback because filling them needs the dialog's marker list,
    // which this free function has no access to.
    p.pin1 = pinCombo(p.groupPoint, n("comboBoxPointPin1Style"));
    p.gridPoint->addWidget(p.pin1, 1, 1, 1, 1);
    p.labelPin2 = makeWidgetWithFont<QLabel>(p.groupPoint, n("labelPointPin2Style"), font);
    p.gridPoint->addWidget(p.labelPin2, 2, 0, 1, 1);
    p.pin2 = pinCombo(p.groupPoint, n("comboBoxPointPin2Style"));
    p.gridPoint->addWidget(p.pin2, 2, 1, 1, 1);
    p.labelPin3 = makeWidgetWithFont<QLabel>(p.groupPoint, n("labelPointPin3Style"), font);
    p.gridPoint->addWidget(p.labelPin3, 3, 0, 1, 1);
    p.pin3 = pinCombo(p.groupPoint, n("comboBoxPointPin3Style"));
    p.gridPoint->addWidget(p.pin3, 3, 1, 1, 1);

    buildDrawColorGroup(tabparent, font, QStringLiteral("Line"), sfx, p.groupLine, p.gridLine, p.labelDrawLine,
                        p.chkDrawLine, p.labelLineColor, p.lineColor);
    buildDrawColorGroup(tabparent, font, QStringLiteral("Area"), sfx, p.groupArea, p.gridArea, p.labelDrawArea,
                        p.chkDrawArea, p.labelAreaColor, p.areaColor);

    p.layout->addWidget(p.groupPoint);
    p.layout->addWidget(p.groupLine);
    p.layout->addWidget(p.groupArea);
}

void OptionSettingsDialog::initUIPage4(QWidget* tabparent, const QFont& font)
{
    // The pointers stand in the order of MapPage's fields. labelAreaDrawPinGM is the counterpart
    // of labelDrawAreaGE on the other page: both label the "draw" check box of the area group.
    buildMapPage(tabparent, font, QStringLiteral("GM"), QStringLiteral("horizontalLayoutBig4"),
                 MapPage{horizontalLayoutBig4, groupBoxPointGM, gridLayoutPointGM, labelDrawPinGM, chkDrawPinGM,
                         labelPin1StyleGM, comboBoxPin1StyleGM, labelPin2StyleGM, comboBoxPin2StyleGM,
                         labelPin3StyleGM, comboBoxPin3StyleGM, groupBoxLineGM, gridLayoutLineGM,
                         labelDrawLineGM, chkDrawLineGM, labelLineColorGM, colorBtnLineColorGM, groupBoxAreaGM,
                         gridLayoutAreaGM, labelAreaDrawPinGM, chkDrawAreaGM, labelAreaColorGM,
                         colorBtnAreaColorGM},
                 [&](QWidget* parent, const QString& name) { return makePinComboBox(parent, name, font); });
}

void OptionSettingsDialog::initUIPage5(QWidget* tabparent, const QFont& font)
{
    buildMapPage(tabparent, font, QStringLiteral("GE"), QStringLiteral("horizontalLayoutBig5"),
                 MapPage{horizontalLayoutBig5, groupBoxPointGE, gridLayoutPointGE, labelDrawPinGE, chkDrawPinGE,
                         labelPin1StyleGE, comboBoxPin1StyleGE, labelPin2StyleGE, comboBoxPin2StyleGE,
                         labelPin3StyleGE, comboBoxPin3StyleGE, groupBoxLineGE, gridLayoutLineGE,
                         labelDrawLineGE, chkDrawLineGE, labelLineColorGE, colorBtnLineColorGE, groupBoxAreaGE,
                         gridLayoutAreaGE, labelDrawAreaGE, chkDrawAreaGE, labelAreaColorGE,
                         colorBtnAreaColorGE},
                 [&](QWidget* parent, const QString& name) { return makePinComboBox(parent, name, font); });
}

// Gives the texts to widgets that were built without one. It can run after initValue() because
// setItemText() changes an item in place and leaves the current index alone. The tab titles and
// the pin names are not set here: they come from setupUi() and the marker files.
void OptionSettingsDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(tr_("Settings"));

    comboBoxDefaultGeoidModel->setItemText(0, tr_("EGM96"));
    comboBoxDefaultGeoidModel->setItemText(1, tr_("EGM2008"));
    comboBoxDefaultGeoidModel->setItemText(2, tr_("TGM2017"));
    labelDefaultGeoidModel->setText(tr_("Default Geoid Model : "));

    comboBoxLinearUnit->setItemText(0, tr_("Metric"));
    labelLinearUnit->setText(tr_("Linear Unit : "));

    groupBoxDecimal1->setTitle(tr_("Decimal Precision"));
    labelGridCoordinates->setText(tr_("Grid Coordinate : "));
    labelScaleFactor->setText(tr_("Scale Factor : "));
    groupBoxDecimal2->setTitle(tr_("Decimal Precision"));
    labelDistance->setText(tr_("Length/Distance : "));
    labelArea->setText(tr_("Area : "));
    labelHeight->setText(tr_("Height/Elevation : "));

    groupBoxGeodetic->setTitle(tr_("Geodetic Precision"));
    labelGeoAngDMS->setText(tr_("Angle (DD\u00b0MM'SS.SSSS\") : "));
    labelGeoAngDM->setText(tr_("Angle (DD\u00b0MM.MMMM') : "));
    labelGeoAngDeg->setText(tr_("Angle (Decimal degree) : "));
    groupBoxConvergence->setTitle(tr_("Convergence Precision"));
    labelConvAngDMS->setText(tr_("Angle (DD\u00b0MM'SS.SSSS\") : "));
    labelConvAngDM->setText(tr_("Angle (DD\u00b0MM.MMMM') : "));
    labelConvAngDeg->setText(tr_("Angle (Decimal degree) : "));

    // The two map pages carry the same texts.
    const struct {
        // These are copies of the pointers, so the array can only be filled once both map pages
        // are built. Its rows are positional, like those of MapPage.
        QGroupBox* point;
        QLabel* drawPin;
        QLabel* pin1;
        QLabel* pin2;
        QLabel* pin3;
        QGroupBox* line;
        QLabel* drawLine;
        QLabel* lineColor;
        QGroupBox* area;
        QLabel* drawArea;
        QLabel* areaColor;
    } pages[] = {
        {groupBoxPointGM, labelDrawPinGM, labelPin1StyleGM, labelPin2StyleGM, labelPin3StyleGM, groupBoxLineGM,
         labelDrawLineGM, labelLineColorGM, groupBoxAreaGM, labelAreaDrawPinGM, labelAreaColorGM},
        {groupBoxPointGE, labelDrawPinGE, labelPin1StyleGE, labelPin2StyleGE, labelPin3StyleGE, groupBoxLineGE,
         labelDrawLineGE, labelLineColorGE, groupBoxAreaGE, labelDrawAreaGE, labelAreaColorGE},
    };
    for (const auto& p : pages) {
        p.point->setTitle(tr_("Point"));
        p.drawPin->setText(tr_("Draw Pin : "));
        p.pin1->setText(tr_("Pin #1 Style : "));
        p.pin2->setText(tr_("Pin #2 Style : "));
        p.pin3->setText(tr_("Pin #3 Style : "));
        p.line->setTitle(tr_("Line"));
        p.drawLine->setText(tr_("Draw Line : "));
        p.lineColor->setText(tr_("Line Color : "));
        p.area->setTitle(tr_("Area"));
        p.drawArea->setText(tr_("Draw Area : "));
        p.areaColor->setText(tr_("Area Color : "));
    }
}

// ---------------------------------------------------------------------------
// Moving values between stored texts, widgets and the live settings

QList<OptionSettingsDialog::KeyWidget> OptionSettingsDialog::keyWidgets() const
{
    // The order of these rows is the index order of the lists that widgetValues() makes and that
    // setWidgetValues() and applyToSettings() read. An option without a row is not loaded, tracked
    // or saved; PinMarkerFiles has no widget and is handled separately. A widget of a new class
    // also needs a branch in watchEdits(), initValue(), widgetValues() and setWidgetValues().
    return {
        {QStringLiteral("DefaultGeoidModel"), comboBoxDefaultGeoidModel},
        {QStringLiteral("Unit"), comboBoxLinearUnit},
        {QStringLiteral("DistanceDecimal"), spinBoxDistance},
        {QStringLiteral("ScaleFactorDecimal"), spinBoxScaleFactor},
        {QStringLiteral("ElevationDecimal"), spinBoxHeight},
        {QStringLiteral("AreaDecimal"), spinBoxArea},
        {QStringLiteral("GridCoordinatesDecimal"), spinBoxGridCoordinates},
        {QStringLiteral("GeoAngleDMSDecimal"), spinBoxGeoAngDMS},
        {QStringLiteral("GeoAngleDMDecimal"), spinBoxGeoAngDM},
        {QStringLiteral("GeoAngleDegreeDecimal"), spinBoxGeoAngDeg},
        {QStringLiteral("ConvergenceAngleDMSDecimal"), spinBoxConvAngDMS},
        {QStringLiteral("ConvergenceAngleDMDecimal"), spinBoxConvAngDM},
        {QStringLiteral("ConvergenceAngleDegreeDecimal"), spinBoxConvAngDeg},
        {QStringLiteral("GMDrawPin"), chkDrawPinGM},
        {QStringLiteral("GMPin1Style"), comboBoxPin1StyleGM},
        {QStringLiteral("GMPin2Style"), comboBoxPin2StyleGM},
        {QStringLiteral("GMPin3Style"), comboBoxPin3StyleGM},
        {QStringLiteral("GMDrawLine"), chkDrawLineGM},
        {QStringLiteral("GMDrawLineColor"), colorBtnLineColorGM},
        {QStringLiteral("GMDrawArea"), chkDrawAreaGM},
        {QStringLiteral("GMAreaColor"), colorBtnAreaColorGM},
        {QStringLiteral("GEDrawPin"), chkDrawPinGE},
        {QStringLiteral("GEPin1Style"), comboBoxPin1StyleGE},
        {QStringLiteral("GEPin2Style"), comboBoxPin2StyleGE},
        {QStringLiteral("GEPin3Style"), comboBoxPin3StyleGE},
        {QStringLiteral("GEDrawLine"), chkDrawLineGE},
        {QStringLiteral("GEDrawLineColor"), colorBtnLineColorGE},
        {QStringLiteral("GEDrawArea"), chkDrawAreaGE},
        {QStringLiteral("GEAreaColor"), colorBtnAreaColorGE},
    };
}

// Turns stored texts into widget states. A text can be present, empty, or absent although its key
// exists, and the kinds of widget treat these differently: having no text means a cleared colour
// or a flag that is off, but for a number it means the default.
void OptionSettingsDialog::initValue(const SettingsTextMap& opts)
{
    // Marks the following changes as not made by the user, so that the handlers from watchEdits()
    // ignore them. The old value returns on every way out, an exception included.
    const QScopedValueRollback<bool> filling(fillingWidgets, true);
    for (const KeyWidget& kw : keyWidgets()) {
        const QVariant defaultValue = settingDefault(kw.key);
        // settings.xml read before the main window repaired it may lack an
        // element (its reader then gives the empty text): show the default.
        std::optional<QString> text = opts.value(kw.key);
        // A key that exists without any text does not count as missing; the branches below deal
        // with that case themselves.
        const bool missing = !opts.contains(kw.key) || (text && text->isEmpty());

        if (auto* button = qobject_cast<ColorButton*>(kw.widget)) {
            // A colour is handed on as stored; no text at all is a colour
            // that the user cleared.
            button->setColor(missing ? std::optional<QString>(defaultValue.toString()) : text);
        } else if (auto* check = qobject_cast<QCheckBox*>(kw.widget)) {
            // An element without text is a flag switched off; a key the file
            // lacks shows the default.
            std::optional<bool> on;
            // Tested before `missing`, so that no text gives "off". An empty text, or one that
            // parseFlag() does not know, leaves `on` without a value and ends at the default.
            if (!text)
                on = false;
            else if (!missing)
                on = parseFlag(*text);
            check->setChecked(on.value_or(defaultValue.toBool()));
        } else {
            // Text that is no number, such as "abc", ends at the default like a missing one. A
            // number that is too large does not: it arrives clamped to the int range and is then
            // limited by the widget.
            std::optional<int> number;
            if (!missing && text)
                number = parseWholeNumber(*text);
            const int value = number.value_or(defaultValue.toInt());
            if (auto* spin = qobject_cast<QSpinBox*>(kw.widget)) {
                spin->setValue(value); // clamps to the spin box's range
            } else if (auto* combo = qobject_cast<QComboBox*>(kw.widget)) {
                // An index the combo box does not have leaves no current item.
                combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
            }
        }
    }
}

// Gives one value per row of keyWidgets(), in that order: text for a colour, a bool for a check
// box, an int for a spin box or combo box. An invalid QVariant stands for a colour that was
// cleared.
QList<QVariant> OptionSettingsDialog::widgetValues() const
{
    QList<QVariant> values;
    for (const KeyWidget& kw : keyWidgets()) {
        if (auto* button = qobject_cast<ColorButton*>(kw.widget)) {
            const std::optional<QString> color = button->color();
            values.append(color ? QVariant(*color) : QVariant());
        } else if (auto* check = qobject_cast<QCheckBox*>(kw.widget)) {
            values.append(check->isChecked());
        } else if (auto* spin = qobject_cast<QSpinBox*>(kw.widget)) {
            values.append(spin->value());
        } else if (auto* combo = qobject_cast<QComboBox*>(kw.widget)) {
            values.append(combo->currentIndex());
        } else {
            // Keeps the place of a widget of unknown class; without it the values after it would
            // slip to the wrong keys.
            values.append(QVariant());
        }
    }
    return values;
}

// The inverse of widgetValues(). It takes values and not stored texts, so nothing is parsed and no
// default comes in, and -1 puts a combo box back to having no current item. The changes do not
// count as edits.
void OptionSettingsDialog::setWidgetValues(const QList<QVariant>& values)
{
    const QScopedValueRollback<bool> filling(fillingWidgets, true);
    const QList<KeyWidget> widgets = keyWidgets();
    for (qsizetype i = 0; i < widgets.size() && i < values.size(); ++i) {
        QWidget* w = widgets[i].widget;
        const QVariant& v = values[i];
        // An invalid value must become "no colour" again; converting it with toString() would make
        // it an empty text instead.
        if (auto* button = qobject_cast<ColorButton*>(w))
            button->setColor(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            check->setChecked(v.toBool());
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(v.toInt());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(v.toInt());
    }
}

// Changes only the live object; `settings`, which holds the texts known from the file, stays as it
// is. Callers pass either the current widget values or acceptedValues.
void OptionSettingsDialog::applyToSettings(const QList<QVariant>& values)
{
    const QList<KeyWidget> widgets = keyWidgets();
    for (qsizetype i = 0; i < widgets.size() && i < values.size(); ++i)
        userSettings.setValue(widgets[i].key, values[i]);
    // A pin style is just a position in the marker list, so the list has to travel with the styles
    // for a reader to find the picture.
    userSettings.setValue(QStringLiteral("PinMarkerFiles"), QVariant(fmarkers));
}

// Takes what the widgets show right now, confirmed or not, unlike getSettings(). Both return a
// reference to the same member, so a later call of either one changes what an earlier caller sees
// through it.
UserSettings& OptionSettingsDialog::readSettingValues()
{
    applyToSettings(widgetValues());
    return userSettings;
}

// Also works before the first OK, when acceptedValues still holds what the constructor loaded.
UserSettings& OptionSettingsDialog::getSettings()
{
    // Not the widgets: a tool opened while the dialog shows unconfirmed
    // edits must not compute with them.
    applyToSettings(acceptedValues);
    return userSettings;
}

// Takes the options into use first and saves them last, so a failed write does not undo them for
// the running program. An exception from these steps is logged here and does not travel on into
// Qt's event handling.
void OptionSettingsDialog::onAccepted()
{
    try {
        QDialog::accept();
        // Has to precede the signal: a receiver that calls getSettings() gets the values of this
        // snapshot and would otherwise be given the old ones.
        acceptedValues = widgetValues();
        readSettingValues();
        emit settingsChanged(userSettings);
        // Only the options the user changed are written, each with the
        // value confirmed now, even one that ends where it started (another
        // program may have saved another value meanwhile, and the user's
        // last word is this one). Another program may have saved other
        // options since: they stay as it saved them. The marker list is the
        // installation's, written where it differs from what the file held.
        unsavedKeys.unite(editedKeys);
        // unsavedKeys outlives a failed write, while editedKeys starts afresh for the next round
        // of edits. If "Unit" could not be saved at the last OK and "AreaDecimal" is edited now,
        // this OK writes both.
        editedKeys.clear();
        QStringList changed;
        const QString markers = QStringLiteral("PinMarkerFiles");
        // The live value is turned into its stored text first, because `settings` holds texts.
        if (!settings.contains(markers) || settings.value(markers) != settingValueText(userSettings.value(markers)))
            changed.append(markers);
        // Walking the table instead of the set lists the keys in a fixed order, whatever order the
        // set has.
        for (const KeyWidget& kw : keyWidgets()) {
            if (unsavedKeys.contains(kw.key))
                changed.append(kw.key);
        }
        // The new options are in use either way; a file that cannot be
        // written is said, so the user knows they will be lost at exit.
        if (!QFileInfo::exists(xmlFile))
            return;
        // Without a file the function has already returned, and unsavedKeys keeps the edits for a
        // later OK.
        QString why;
        if (!settingsxml.saveFile(xmlFile, userSettings, changed, &why)) {
            // accept() has already hidden this dialog, so the message belongs to its parent.
            // Returning here leaves `settings` and unsavedKeys as they were, and the next OK tries
            // the same keys again.
            interaction().critical(parentWidget(), QStringLiteral("Error"), optionsNotSavedText(xmlFile, why));
            return;
        }
        // Only a successful write brings these texts in line with the file, so the marker
        // comparison at the next OK does not take an unsaved list for a saved one.
        for (const QString& key : changed)
            settings.set(key, settingValueText(userSettings.value(key)));
        unsavedKeys.clear();
    } catch (const std::exception& e) {
        qWarning("Settings could not be taken: %s", e.what());
    }
}

void OptionSettingsDialog::onRejected()
{
    reject();
}

// Cancel comes here through onRejected(); Escape and closing the window reach it from QDialog
// itself, as reject() is virtual. Restoring the snapshot here, and not in the button's slot,
// covers all three.
void OptionSettingsDialog::reject()
{
    // What the user did not confirm is dropped here, so that it can never
    // reach the live settings; neither they nor the file are touched.
    setWidgetValues(acceptedValues);
    // unsavedKeys is left alone: those edits were confirmed by an earlier OK and still wait to be
    // written.
    editedKeys.clear();
    QDialog::reject();
}

} // namespace qm
