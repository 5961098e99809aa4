#include "tools/transcoors/transformcoorsdialog.h"

#include "config/crschoice.h"
#include "config/settings.h"
#include "core/geodesy/angleformat.h"
#include "core/crs/catalogue.h"
#include "widgets/combofillers.h"
#include "core/stores/geoprojrecord.h"
#include "core/formats/kmlwriter.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"
#include "core/compute/usersettings.h"
#include "core/base/validators.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/plotter.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"
#include "widgets/inout.h"
#include "widgets/geopointpanel.h"
#include "widgets/interaction.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace qm {

namespace {

const QString CRS_TAG = QStringLiteral("TransformCoordinates");
constexpr int MAP_ZOOM = 16;
const QString KML_COLOUR = QStringLiteral("ff00ffff");

QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

QString numbered(const char* name, int index)
{
    return QString::fromLatin1(name) + QString::number(index + 1);
}

template <class W>
W* named(W* widget, const char* name, int index)
{
    widget->setObjectName(numbered(name, index));
    return widget;
}

QPushButton* toolButton(QWidget* parent, QStringView image, double ratio, const QString& tip)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(ToolDialog::ratioImage(image, ratio)));
    const int side = int(std::lround(16 * ratio));
    button->setIconSize(QSize(side, side));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStatusTip(tip);
    return button;
}

QPushButton* arrowButton(QWidget* parent, const char* name, QStringView image, double ratio, const QString& tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(ToolDialog::ratioImage(image, ratio)));
    button->setIconSize(ToolDialog::arrowIconSize(ratio));
    button->setStatusTip(tip);
    return button;
}

QString panelName(int index)
{
    return index == 0 ? QStringLiteral("Panel 1 (left)") : QStringLiteral("Panel 2 (right)");
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

TransformCoorsDialog::TransformCoorsDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
                                           const QString& apikey, const QString& title, const QString& respath)
    : TransformCoorsDialog(toolContext(parent, settingsdialog, ratio, apikey, title, respath))
{
}

TransformCoorsDialog::TransformCoorsDialog(const ToolContext& context) : ToolDialog(context)
{
    m_crs = {CrsComboSelection{0, 0, 0}, CrsComboSelection{1, 1, 1}};
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    m_dbCoorSysFile = catalogueFile();
    m_dbCoorsFile = pointsDatabaseFile();
    m_dbLDPUserFile = ldpDatabaseFile();
    m_xmlFile = crsChoiceFile();
    m_databases = std::make_unique<ToolDatabases>(m_dbCoorSysFile, m_dbLDPUserFile);

    setupUi(this, ratio());
    restoreChoices();

    for (int i = 0; i < 2; ++i) {
        const TransformPanel& p = m_panels[i];
        for (MyLineEdit* edit : {p.lineEditName, p.lineEditLat, p.lineEditLong})
            connect(edit, &MyLineEdit::receivedCoordinates, p.groupBoxUTMGeo, &MyGroupBox::onReceivedGeoCoors);
    }
    connect(m_panels[0].groupBoxUTMGeo, &MyGroupBox::droppedGeoCoors, this, &TransformCoorsDialog::updateGeoCoors1);
    connect(m_panels[1].groupBoxUTMGeo, &MyGroupBox::droppedGeoCoors, this, &TransformCoorsDialog::updateGeoCoors2);
}

TransformCoorsDialog::~TransformCoorsDialog() = default;

void TransformCoorsDialog::buildPanel(int index, QDialog* Dialog, double ratio, QValidator* gridValidator)
{
    TransformPanel& p = m_panels[index];
    p.verticalLayout = named(new QVBoxLayout(), "verticalLayout", index * 2); // 1 and 3

    // Group, system and datum.
    p.groupBoxCoorSys = named(new QGroupBox(Dialog), "groupBoxCoorSys", index);
    p.gridLayoutCoorSys = named(new QGridLayout(p.groupBoxCoorSys), "gridLayoutCoorSys", index);
    p.labelGroup = named(new QLabel(p.groupBoxCoorSys), "labelGroup", index);
    p.comboBoxGroup = named(new QComboBox(p.groupBoxCoorSys), "comboBoxGroup", index);
    p.labelSystem = named(new QLabel(p.groupBoxCoorSys), "labelSystem", index);
    p.comboBoxSystem = named(new ExtendedComboBox(p.groupBoxCoorSys), "comboBoxSystem", index);
    p.labelDatum = named(new QLabel(p.groupBoxCoorSys), "labelDatum", index);
    p.comboBoxDatum = named(new ExtendedComboBox(p.groupBoxCoorSys), "comboBoxDatum", index);
    p.gridLayoutCoorSys->addWidget(p.labelGroup, 0, 0);
    p.gridLayoutCoorSys->addWidget(p.comboBoxGroup, 0, 1);
    p.gridLayoutCoorSys->addWidget(p.labelSystem, 1, 0);
    p.gridLayoutCoorSys->addWidget(p.comboBoxSystem, 1, 1);
    p.gridLayoutCoorSys->addWidget(p.labelDatum, 2, 0);
    p.gridLayoutCoorSys->addWidget(p.comboBoxDatum, 2, 1);

    // The point box: "UTM" and "Geo" in its name, so that drops reach it.
    p.groupBoxUTMGeo = named(new MyGroupBox(Dialog), "groupBoxUTMGeo", index);
    p.gridLayoutPoint = named(new QGridLayout(p.groupBoxUTMGeo), "gridLayoutPoint", index);
    const auto row = [&](int r, QLabel*& label, const char* labelName, QWidget* field) {
        label = named(new QLabel(p.groupBoxUTMGeo), labelName, index);
        p.gridLayoutPoint->addWidget(label, r, 0);
        p.gridLayoutPoint->addWidget(field, r, 1);
    };
    p.lineEditName = named(new MyLineEdit(p.groupBoxUTMGeo), "lineEditName", index);
    p.lineEditN = named(new MyLineEdit(p.groupBoxUTMGeo), "lineEditN", index);
    p.lineEditE = named(new MyLineEdit(p.groupBoxUTMGeo), "lineEditE", index);
    p.lineEditLat = named(new MyLineEdit(p.groupBoxUTMGeo), "lineEditLat", index);
    p.lineEditLong = named(new MyLineEdit(p.groupBoxUTMGeo), "lineEditLong", index);
    p.lineEditSF = named(new QLineEdit(p.groupBoxUTMGeo), "lineEditSF", index);
    p.lineEditConv = named(new QLineEdit(p.groupBoxUTMGeo), "lineEditConv", index);
    p.comboBoxAngFormat = named(new QComboBox(p.groupBoxUTMGeo), "comboBoxAngFormat", index);
    for (int i = 0; i < 3; ++i)
        p.comboBoxAngFormat->addItem(QString());
    p.lineEditN->setValidator(gridValidator);
    p.lineEditE->setValidator(gridValidator);
    // The fields start in DMS (m_currentFormat): with its validators from
    // the first keystroke, not only after the first format switch.
    setEditRegEx(p.lineEditLat, p.lineEditLong, AngleDMS);
    row(0, p.labelName, "labelName", p.lineEditName);
    row(1, p.labelN, "labelN", p.lineEditN);
    row(2, p.labelE, "labelE", p.lineEditE);
    row(3, p.labelLat, "labelLat", p.lineEditLat);
    row(4, p.labelLong, "labelLong", p.lineEditLong);
    row(5, p.labelSF, "labelSF", p.lineEditSF);
    row(6, p.labelConv, "labelConv", p.lineEditConv);
    row(7, p.labelAngleFormat, "labelAngleFormat", p.comboBoxAngFormat);

    // The tool column beside the point box.
    p.verticalLayoutTool = named(new QVBoxLayout(), "verticalLayoutTool", index);
    p.pushButtonStorePoint = named(toolButton(Dialog, u"store", ratio, QStringLiteral("Store point to Geo database.")),
                                   "pushButtonStorePoint", index);
    p.pushButtonRestorePoint = named(toolButton(Dialog, u"restore", ratio, QStringLiteral("Display Geo database.")),
                                     "pushButtonRestorePoint", index);
    p.pushButtonGMap = named(toolButton(Dialog, u"gmaps", ratio, QStringLiteral("Pint to Google Maps.")),
                             "pushButtonGMap", index);
    p.pushButtonSaveKML = named(toolButton(Dialog, u"googleearth", ratio, QStringLiteral("Save to KML.")),
                                "pushButtonSaveKML", index);
    p.verticalLayoutTool->addStretch(1);
    for (QPushButton* b : {p.pushButtonStorePoint, p.pushButtonRestorePoint, p.pushButtonGMap, p.pushButtonSaveKML})
        p.verticalLayoutTool->addWidget(b);
    p.verticalLayoutTool->addStretch(1);
    p.horizontalLayoutPointTool = named(new QHBoxLayout(), "horizontalLayoutPointTool", index);
    p.horizontalLayoutPointTool->addWidget(p.groupBoxUTMGeo);
    p.horizontalLayoutPointTool->addLayout(p.verticalLayoutTool);
    p.verticalLayout->addWidget(p.groupBoxCoorSys);
    p.verticalLayout->addLayout(p.horizontalLayoutPointTool);

    // The combos: groups, datums, and the systems of the first datum.
    QComboBox* group = p.comboBoxGroup;
    group->clear();
    group->addItem(trDialog("Geographic Coordinate System"), QStringLiteral("gcs"));
    group->addItem(trDialog("Projected Coordinate System"), QStringLiteral("pcs"));
    group->addItem(trDialog("Low Distortion Projection"), QStringLiteral("ldp"));
    setItemComboBoxDatum(m_dbCoorSysFile, p.comboBoxDatum);
    refillSystems(index);
}

void TransformCoorsDialog::setupUi(QDialog* Dialog, double ratio)
{
    prepareToolWindow(Dialog, u"Dialog");
    statusBar()->setObjectName(QStringLiteral("statusbar"));

    verticalLayoutBiggest = new QVBoxLayout();
    verticalLayoutBiggest->setObjectName(QStringLiteral("verticalLayoutBiggest"));
    horizontalLayoutBig = new QHBoxLayout();
    horizontalLayoutBig->setObjectName(QStringLiteral("horizontalLayoutBig"));

    // Northing and easting read in the C locale, like every number field.
    auto* gridValidator = makeNumberValidator(Dialog);

    buildPanel(0, Dialog, ratio, gridValidator);
    verticalLayout2 = new QVBoxLayout();
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout2"));
    pushButtonProj1ToProj2 = arrowButton(Dialog, "pushButtonProj1ToProj2", u"circled right", ratio,
                                         QStringLiteral("Transform coordinates from left to right."));
    pushButtonProj2ToProj1 = arrowButton(Dialog, "pushButtonProj2ToProj1", u"circled left", ratio,
                                         QStringLiteral("Transform coordinates from right to left."));
    verticalLayout2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout2->addWidget(pushButtonProj1ToProj2);
    verticalLayout2->addWidget(pushButtonProj2ToProj1);
    verticalLayout2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buildPanel(1, Dialog, ratio, gridValidator);
    horizontalLayoutBig->addLayout(m_panels[0].verticalLayout);
    horizontalLayoutBig->addLayout(verticalLayout2);
    horizontalLayoutBig->addLayout(m_panels[1].verticalLayout);

    // The window closes through its frame; the button box is kept for the
    // accept path but never shown.
    buttonBox = makeButtonBox(Dialog, QDialogButtonBox::Close);
    buttonBox->hide();

    verticalLayoutBiggest->addLayout(horizontalLayoutBig);
    verticalLayoutBiggest->addWidget(statusBar());
    Dialog->setLayout(verticalLayoutBiggest);
    Dialog->setWindowIcon(QIcon(QStringLiteral(":transformcoors-64.png")));

    for (int i = 0; i < 2; ++i)
        setGroupState(i, 0);

    const TransformPanel& p1 = m_panels[0];
    const TransformPanel& p2 = m_panels[1];
    connect(p1.comboBoxDatum, &QComboBox::currentIndexChanged, this, &TransformCoorsDialog::datum1IndexChanged);
    connect(p1.comboBoxAngFormat, &QComboBox::currentIndexChanged, this, &TransformCoorsDialog::angleFormat1IndexChanged);
    connect(p1.pushButtonStorePoint, &QPushButton::clicked, this, &TransformCoorsDialog::storePoint1ToDatabase);
    connect(p1.pushButtonRestorePoint, &QPushButton::clicked, this, &TransformCoorsDialog::restorePoint1FromDatabase);
    connect(p1.pushButtonGMap, &QPushButton::clicked, this, &TransformCoorsDialog::showOnGoogleMap1);
    connect(p1.pushButtonSaveKML, &QPushButton::clicked, this, &TransformCoorsDialog::saveToKML1);
    connect(p1.comboBoxGroup, &QComboBox::currentIndexChanged, this, &TransformCoorsDialog::group1IndexChanged);
    connect(pushButtonProj1ToProj2, &QPushButton::clicked, this, &TransformCoorsDialog::transformCoordinateProj1ToProj2);
    connect(pushButtonProj2ToProj1, &QPushButton::clicked, this, &TransformCoorsDialog::transformCoordinateProj2ToProj1);
    connect(p2.comboBoxAngFormat, &QComboBox::currentIndexChanged, this, &TransformCoorsDialog::angleFormat2IndexChanged);
    connect(p2.pushButtonStorePoint, &QPushButton::clicked, this, &TransformCoorsDialog::storePoint2ToDatabase);
    connect(p2.pushButtonRestorePoint, &QPushButton::clicked, this, &TransformCoorsDialog::restorePoint2FromDatabase);
    connect(p2.pushButtonGMap, &QPushButton::clicked, this, &TransformCoorsDialog::showOnGoogleMap2);
    connect(p2.pushButtonSaveKML, &QPushButton::clicked, this, &TransformCoorsDialog::saveToKML2);
    connect(p2.comboBoxDatum, &QComboBox::currentIndexChanged, this, &TransformCoorsDialog::datum2IndexChanged);
    connect(p2.comboBoxGroup, &QComboBox::currentIndexChanged, this, &TransformCoorsDialog::group2IndexChanged);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &TransformCoorsDialog::accepted);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &TransformCoorsDialog::rejected);

    retranslateUi(Dialog);
}

void TransformCoorsDialog::retranslatePanel(int index)
{
    const TransformPanel& p = m_panels[index];
    p.groupBoxCoorSys->setTitle(trDialog("Coordinate System"));
    p.groupBoxUTMGeo->setTitle(trDialog("Point Definition"));
    p.labelGroup->setText(trDialog("Group : "));
    p.labelDatum->setText(trDialog("Datum : "));
    p.labelSystem->setText(trDialog("System : "));
    p.labelName->setText(trDialog("Point Name : "));
    p.labelN->setText(trDialog("Northing : "));
    p.labelE->setText(trDialog("Easting : "));
    p.labelLat->setText(trDialog("Latitude : "));
    p.labelLong->setText(trDialog("Longitude : "));
    p.labelSF->setText(trDialog("Grid Scale Factor : "));
    p.labelConv->setText(trDialog("Convergence : "));
    p.labelAngleFormat->setText(index == 0 ? trDialog("Angle format") : trDialog("Angle format : "));
    p.comboBoxAngFormat->setItemText(0, trDialog("Degree"));
    p.comboBoxAngFormat->setItemText(1, trDialog("DD°MM'SS.SSSS\""));
    p.comboBoxAngFormat->setItemText(2, trDialog("DD°MM.MMMM'"));
}

void TransformCoorsDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(QStringLiteral("Transform Coordinates"));
    retranslatePanel(0);
    retranslatePanel(1);
    pushButtonProj1ToProj2->setText(trDialog(""));
    pushButtonProj2ToProj1->setText(trDialog(""));
}

// ---------------------------------------------------------------------------
// Choices kept in crs.xml

QList<CrsChoiceCombos> TransformCoorsDialog::crsCombos() const
{
    QList<CrsChoiceCombos> combos;
    for (const TransformPanel& p : m_panels)
        combos.append({p.comboBoxGroup, p.comboBoxDatum, p.comboBoxSystem});
    return combos;
}

void TransformCoorsDialog::restoreChoices()
{
    if (const auto shown = restoreCrsChoices(m_xmlFile, CRS_TAG, crsCombos()))
        m_crs = *shown;
}

void TransformCoorsDialog::saveChoices()
{
    QString why;
    const bool saved = saveCrsChoices(m_xmlFile, CRS_TAG, crsCombos(), &why);
    reportChoiceSaved(saved, why);
}

void TransformCoorsDialog::closeEvent(QCloseEvent* event)
{
    saveChoices();
    event->accept();
}

void TransformCoorsDialog::accepted()
{
    QDialog::accept();
    saveChoices();
}

void TransformCoorsDialog::rejected()
{
    QDialog::reject();
}

void TransformCoorsDialog::firstShow(QShowEvent*)
{
    for (const TransformPanel& p : m_panels)
        p.comboBoxAngFormat->setCurrentIndex(AngleDMS);
}

// ---------------------------------------------------------------------------
// Group and datum of a panel

QVariant TransformCoorsDialog::currentData(const QComboBox* cmb)
{
    const int index = cmb->currentIndex();
    return index < 0 ? QVariant() : cmb->itemData(index);
}

void TransformCoorsDialog::clearLineEdit(int index)
{
    for (QLineEdit* edit : pointFields(index).mid(1))
        edit->setText(QString());
}

QList<QLineEdit*> TransformCoorsDialog::pointFields(int index) const
{
    const TransformPanel& p = m_panels[index];
    return {p.lineEditName, p.lineEditN, p.lineEditE, p.lineEditLat, p.lineEditLong, p.lineEditSF, p.lineEditConv};
}

QList<QLineEdit*> TransformCoorsDialog::resultFields(int source) const
{
    QList<QLineEdit*> fields = pointFields(1 - source);
    for (QLineEdit* edit : pointFields(source)) {
        if (edit->isReadOnly())
            fields.append(edit);
    }
    return fields;
}

void TransformCoorsDialog::setGroupState(int index, int group)
{
    if (group < 0 || group > 2)
        return;
    const TransformPanel& p = m_panels[index];
    const bool geographic = group == 0;
    p.lineEditLat->setReadOnly(!geographic);
    p.lineEditLong->setReadOnly(!geographic);
    p.lineEditN->setReadOnly(geographic);
    p.lineEditE->setReadOnly(geographic);
    p.lineEditSF->setReadOnly(true);
    p.lineEditConv->setReadOnly(true);
}

void TransformCoorsDialog::refillSystems(int index)
{
    const TransformPanel& p = m_panels[index];
    setItemComboBoxSystemFromDatumGroupEx(m_dbCoorSysFile, m_dbLDPUserFile, p.comboBoxDatum, p.comboBoxSystem,
                                          p.comboBoxGroup);
}

void TransformCoorsDialog::groupIndexChanged(int index, int group)
{
    guarded([&] {
        clearLineEdit(index);
        setGroupState(index, group);
        refillSystems(index);
        m_panels[index].labelSystem->setText(group < 2 ? trDialog("System : ") : trDialog("Name : "));
    });
}

// ---------------------------------------------------------------------------
// Angle formats

void TransformCoorsDialog::angleFormatIndexChanged(int index, int format)
{
    guarded([&] {
        const TransformPanel& p = m_panels[index];
        const QString slat = p.lineEditLat->text().trimmed();
        const QString slon = p.lineEditLong->text().trimmed();
        const QString sconv = p.lineEditConv->text().trimmed();
        const int old = m_currentFormat[index];
        if (format == old || format < AngleDegree || format > AngleDM)
            return;
        const AngleDecimals geo = geoAngleDecimals(settings());
        const QString newLat = convertAngleText(slat, old, format, AngleAxis::Latitude, geo);
        const QString newLong = convertAngleText(slon, old, format, AngleAxis::Longitude, geo);
        const QString newConv = convertAngleText(sconv, old, format, AngleAxis::Convergence,
                                                convergenceAngleDecimals(settings()));
        p.lineEditLat->setMessageIndex(format);
        p.lineEditLong->setMessageIndex(format);
        setEditRegEx(p.lineEditLat, p.lineEditLong, format);
        setTextNow(p.lineEditLat, newLat);
        setTextNow(p.lineEditLong, newLong);
        if (!sconv.isEmpty())
            setTextNow(p.lineEditConv, newConv);
        m_currentFormat[index] = format;
    });
}

// ---------------------------------------------------------------------------
// Reading a panel and transforming

TransformCoorsDialog::PanelChoice TransformCoorsDialog::readPanelChoice(int index) const
{
    const TransformPanel& p = m_panels[index];
    return PanelChoice{crsGroupFromText(currentData(p.comboBoxGroup).toString()), currentData(p.comboBoxDatum),
                       currentData(p.comboBoxSystem)};
}

PanelSystem TransformCoorsDialog::panelSystem(int index, const PanelChoice& panel) const
{
    try {
        if (!panel.group)
            throw SystemSetError(QStringLiteral("No group is chosen."));
        const SystemChoice choice{*panel.group, panel.datumCode, panel.systemCode};
        return PanelSystem{choice, buildProjectionSet(m_dbCoorSysFile, m_dbLDPUserFile, choice)};
    } catch (const Error& e) {
        throw SystemSetError(QStringLiteral("%1: %2").arg(panelName(index), e.message()));
    }
}

PanelSystem TransformCoorsDialog::readPanelSystem(int index) const
{
    return panelSystem(index, readPanelChoice(index));
}

TransformCoorsDialog::TypedPoint TransformCoorsDialog::readInputCoordinates(int index) const
{
    const TransformPanel& p = m_panels[index];
    TypedPoint point;
    point.name = p.lineEditName->text().trimmed();
    if (p.comboBoxGroup->currentIndex() == 0) {
        point.y = readInputLatitude(p.comboBoxAngFormat, p.lineEditLat);
        point.x = readInputLongitude(p.comboBoxAngFormat, p.lineEditLong);
    } else {
        point.y = readInputDecimal(p.lineEditN, QStringLiteral("Northing"));
        point.x = readInputDecimal(p.lineEditE, QStringLiteral("Easting"));
    }
    return point;
}

void TransformCoorsDialog::transformCoordinate(int source)
{
    computeInto(resultFields(source), [&] {
        const int target = 1 - source;
        const std::array<PanelChoice, 2> choices{readPanelChoice(source), readPanelChoice(target)};
        const PreparedPointTransform& prepared = m_transform.get(choices, m_databases->ldpStamp(), [&] {
            PanelSystem src = panelSystem(source, choices[0]);
            PanelSystem tgt = panelSystem(target, choices[1]);
            return PreparedPointTransform(m_dbCoorSysFile, m_dbLDPUserFile, std::move(src), std::move(tgt));
        });
        const TypedPoint point = readInputCoordinates(source);
        const PointTransformResult r = prepared.transform(point.x, point.y);

        // Every text first, then the fields: a failure above leaves the
        // source's input as it was and the result fields empty.
        const TransformPanel& sp = m_panels[source];
        const TransformPanel& tp = m_panels[target];
        const AngleDecimals geo = geoAngleDecimals(settings());
        const AngleDecimals conv = convergenceAngleDecimals(settings());
        const int sfDecimals = settings().intValue(QStringLiteral("ScaleFactorDecimal"));
        const int gridDecimals = settings().intValue(QStringLiteral("GridCoordinatesDecimal"));
        const auto latText = [&](const TransformPanel& p, double lat) {
            return formatLatAngleText(lat, p.comboBoxAngFormat->currentIndex(), geo).value_or(QString());
        };
        const auto longText = [&](const TransformPanel& p, double lon) {
            return formatLongAngleText(lon, p.comboBoxAngFormat->currentIndex(), geo).value_or(QString());
        };
        const auto writeFactors = [&](const TransformPanel& p, const GridFactors& f) {
            setTextNow(p.lineEditSF, scaleFactorText(f.scaleFactor, sfDecimals));
            if (const auto text = convergenceText(f.convergence, p.comboBoxAngFormat->currentIndex(), conv))
                setTextNow(p.lineEditConv, *text);
        };

        if (r.sourceLonLat) {
            setTextNow(sp.lineEditLat, latText(sp, r.sourceLonLat->y));
            setTextNow(sp.lineEditLong, longText(sp, r.sourceLonLat->x));
            writeFactors(sp, r.sourceFactors);
        }
        if (r.targetGrid) {
            setTextNow(tp.lineEditN, formatFixed(r.targetGrid->y, gridDecimals));
            setTextNow(tp.lineEditE, formatFixed(r.targetGrid->x, gridDecimals));
        }
        setTextNow(tp.lineEditName, point.name);
        setTextNow(tp.lineEditLat, latText(tp, r.targetLonLat.y));
        setTextNow(tp.lineEditLong, longText(tp, r.targetLonLat.x));
        if (r.targetGrid)
            writeFactors(tp, r.targetFactors);
        // A result that is not the datum change it seems to be says so.
        if (!r.datumNote.isEmpty())
            showError(r.datumNote, QStringLiteral("Warning"), MessageIcon::Warning);
    });
}

// ---------------------------------------------------------------------------
// Storing and receiving points

void TransformCoorsDialog::storePoint(int index)
{
    guarded([&] {
        const TransformPanel& p = m_panels[index];
        const int group = p.comboBoxGroup->currentIndex();
        const QVariant datum = currentData(p.comboBoxDatum);
        const auto refuse = [&](const QString& text) { showError(text, QStringLiteral("Input Error")); };
        if (group < 0 || group > 2)
            return refuse(QStringLiteral("No coordinate system group is chosen; nothing is stored."));
        const auto datumCode = parseRecordInteger(datum.toString());
        if (!datumCode)
            return refuse(QStringLiteral("No datum is chosen; nothing is stored."));

        GeoProjRecord point;
        point.PointName = p.lineEditName->text().trimmed();
        point.Height = QString(QLatin1String(""));
        point.VertRef = -1;
        point.PointGroup = group;
        point.DatumCode = *datumCode;
        if (group == 0) {
            const auto crs = queryGCSfromDatumCode(m_dbCoorSysFile, datum);
            if (!crs) {
                showError(QStringLiteral("The geographic system of datum %1 cannot be found; nothing is stored.")
                              .arg(*datumCode));
                return;
            }
            point.Y = p.lineEditLat->text().trimmed();
            point.X = p.lineEditLong->text().trimmed();
            if (point.Y.isEmpty() || point.X.isEmpty())
                return refuse(QStringLiteral("Latitude or Longitude cannot be empty."));
            point.AngleFormat = p.comboBoxAngFormat->currentIndex();
            const StorableTexts texts = storableGeographic(point.Y, point.X, point.AngleFormat);
            point.Y = texts.y;
            point.X = texts.x;
            point.CRS = int(*crs);
        } else {
            point.Y = p.lineEditN->text().trimmed();
            point.X = p.lineEditE->text().trimmed();
            if (point.Y.isEmpty() || point.X.isEmpty())
                return refuse(QStringLiteral("Northing or Easting cannot be empty."));
            // A projected point names its system, an LDP point its ID: with an
            // empty system list there is nothing to name.
            const auto system = parseRecordInteger(currentData(p.comboBoxSystem).toString());
            if (!system)
                return refuse(QStringLiteral("No system is chosen (the system list is empty); nothing is stored."));
            // Only a point that lies in its system, as a transformation
            // from this panel reads it.
            const StorableTexts texts = storableGrid(point.Y, point.X, [&](double e, double n) {
                const PanelSystem own = readPanelSystem(index);
                transformBetweenSets(own.set, SetCoordinates::Grid, own.set, SetCoordinates::Geographic, e, n);
            });
            point.Y = texts.y;
            point.X = texts.x;
            point.CRS = *system;
            point.AngleFormat = -1;
        }
        // Checked through and through before the question.
        const AskedStoreResult result = askAndStorePoint(m_dbCoorsFile, point);
        if (const auto why = result.refusal())
            showError(*why);
        if (!result.stored())
            return;
        geoprojcoorsdb->refreshTableView();
    });
}

void TransformCoorsDialog::restorePoint1FromDatabase()
{
    geoprojcoorsdb->show();
}

void TransformCoorsDialog::restorePoint2FromDatabase()
{
    geoprojcoorsdb->show();
}

void TransformCoorsDialog::updateGeoCoors(int index, const QStringList& fields)
{
    guarded([&] {
        // Dropped text comes from anywhere: a malformed record, or one of
        // another kind, is ignored without a word.
        const auto record = parseGeoProjRecord(fields);
        if (!record)
            return;
        const TransformPanel& p = m_panels[index];
        if (record->PointGroup == 0) {
            if (record->AngleFormat < AngleDegree || record->AngleFormat > AngleDM)
                return;
            if (!restorableGeographicPoint(this, *record))
                return;
            p.comboBoxGroup->setCurrentIndex(0);
            // The format before the texts: the switch converts what the
            // fields held, then the record's texts, already in that format, go in.
            p.comboBoxAngFormat->setCurrentIndex(record->AngleFormat);
            p.lineEditName->setText(record->PointName);
            p.lineEditLat->setText(record->Y);
            p.lineEditLong->setText(record->X);
            for (QLineEdit* edit : {static_cast<QLineEdit*>(p.lineEditN), static_cast<QLineEdit*>(p.lineEditE),
                                    p.lineEditSF, p.lineEditConv})
                edit->setText(QString());
        } else if (record->PointGroup == 1 || record->PointGroup == 2) {
            p.comboBoxGroup->setCurrentIndex(record->PointGroup);
            p.lineEditName->setText(record->PointName);
            p.lineEditN->setText(record->Y);
            p.lineEditE->setText(record->X);
            for (QLineEdit* edit : {static_cast<QLineEdit*>(p.lineEditLat), static_cast<QLineEdit*>(p.lineEditLong),
                                    p.lineEditSF, p.lineEditConv})
                edit->setText(QString());
        } else {
            return;
        }
        // A new point: the other panel no longer shows its transformation.
        clearFields(pointFields(1 - index));
        const int datum = findCodeIndex(p.comboBoxDatum, record->DatumCode);
        if (datum >= 0)
            p.comboBoxDatum->setCurrentIndex(datum);
        const int system = findCodeIndex(p.comboBoxSystem, record->CRS);
        if (system >= 0)
            p.comboBoxSystem->setCurrentIndex(system);
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

TransformCoorsDialog::TypedPoint TransformCoorsDialog::transformsToWGS84Geo(int index) const
{
    const PanelSystem system = readPanelSystem(index);
    TypedPoint point = readInputCoordinates(index);
    const SetCoordinates from = hasGrid(system) ? SetCoordinates::Grid : SetCoordinates::Geographic;
    const PlanePoint2D p = transformToWgs84(system.set, from, point.x, point.y);
    point.x = p.x;
    point.y = p.y;
    return point;
}

void TransformCoorsDialog::showOnGoogleMap(int index)
{
    guarded([&] {
        const QString colour = mapPinColour(settings(), QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
        const TypedPoint point = transformsToWGS84Geo(index);
        pinora::PlotterOptions options;
        options.apikey = apiKey();
        pinora::GoogleMapPlotter plotter(point.y, point.x, MAP_ZOOM, options);
        pinora::MarkerOptions marker;
        marker.title = point.name;
        plotter.marker(point.y, point.x, colour, marker);
        showMapPage(this, ratio(), title(), respath(), plotter.get());
    });
}

void TransformCoorsDialog::saveToKML(int index)
{
    guarded([&] {
        const QString icon = kmlIconPath(settings(), QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style"));
        const TypedPoint point = transformsToWGS84Geo(index);
        KmlDocument kml;
        KmlPoint placemark;
        placemark.name = point.name;
        placemark.coordinate = {point.x, point.y, 0.0};
        placemark.style.label = KmlLabelStyle{KML_COLOUR, 1.0};
        placemark.style.icon = KmlIconStyle{icon, KML_COLOUR, std::nullopt};
        kml.addPoint(placemark);
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
