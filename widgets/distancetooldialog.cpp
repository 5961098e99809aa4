/*
 * Builds and wires the window that the distance tools share, leaving the calculation to hooks of
 * the derived class. startForm() creates the layout that finishForm() fills, and buildForm()
 * assigns the form whose widgets finishForm() places and connects, so the three run in that order.
 * Store, restore, format and drop signals end in a slot for each panel, which forwards to the
 * panel or a shared helper. The option readers return plain values and keep nothing.
 */
#include "widgets/distancetooldialog.h"

#include "core/formats/kmlwriter.h"
#include "core/geodesy/mapbounds.h"
#include "core/compute/usersettings.h"
#include "widgets/extended.h"
#include "widgets/formbuilders.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QIcon>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qm {

DistanceToolDialog::DistanceToolDialog(const ToolContext& context) : ToolDialog(context)
{
    m_dbCoorsUserFile = pointsDatabaseFile();
    m_angformats = GeoPointPanel::angleExamples();
}

void DistanceToolDialog::startForm(QDialog* Dialog)
{
    prepareToolWindow(Dialog, u"Dialog");
    verticalLayoutBig = new QVBoxLayout(Dialog);
    verticalLayoutBig->setObjectName(QStringLiteral("verticalLayoutBig"));
}

void DistanceToolDialog::buildForm(QDialog* Dialog, double ratio, const QString& key, const QString& distanceName,
                                   const QString& computeTip)
{
    // The form is replaced as a whole, so this must come before the connects, which take widget
    // pointers out of it.
    form = DistanceForm(Dialog, statusBar(), m_angformats, ratio, key, distanceName, computeTip);
    connect(form.panel1.pushButtonStorePoint, &QPushButton::clicked, this,
            &DistanceToolDialog::storePointGeo1ToDatabase);
    connect(form.panel1.pushButtonRetorePoint, &QPushButton::clicked, this,
            &DistanceToolDialog::restorePointGeo1FromDatabase);
    connect(form.panel1.comboBoxAngFormat, &QComboBox::currentIndexChanged, this,
            &DistanceToolDialog::angleFormat1IndexChanged);
    connect(form.panel2.pushButtonStorePoint, &QPushButton::clicked, this,
            &DistanceToolDialog::storePointGeo2ToDatabase);
    connect(form.panel2.pushButtonRetorePoint, &QPushButton::clicked, this,
            &DistanceToolDialog::restorePointGeo2FromDatabase);
    connect(form.panel2.comboBoxAngFormat, &QComboBox::currentIndexChanged, this,
            &DistanceToolDialog::angleFormat2IndexChanged);
    // A record dropped on any field of a panel reaches that panel's box.
    for (GeoPointPanel* panel : {&form.panel1, &form.panel2}) {
        for (MyLineEdit* edit : {panel->lineEditName, panel->lineEditLat, panel->lineEditLong})
            connect(edit, &MyLineEdit::receivedCoordinates, panel->groupBox, &MyGroupBox::onReceivedGeoCoors);
    }
    // Drops on a field arrive here too, since onReceivedGeoCoors() splits the text and emits
    // droppedGeoCoors. A drop on the box itself does so only when its object name has "Geo" after
    // the first character.
    connect(form.panel1.groupBox, &MyGroupBox::droppedGeoCoors, this, &DistanceToolDialog::updateGeoCoors1);
    connect(form.panel2.groupBox, &MyGroupBox::droppedGeoCoors, this, &DistanceToolDialog::updateGeoCoors2);
}

void DistanceToolDialog::finishForm(QDialog* Dialog, const QString& icon)
{
    verticalLayoutBig->addLayout(form.horizontalLayoutMid);
    verticalLayoutBig->addLayout(form.horizontalLayoutBottom);
    buttonBox = makeButtonBox(Dialog);
    verticalLayoutBig->addWidget(buttonBox);
    verticalLayoutBig->addWidget(statusBar());
    Dialog->setWindowIcon(QIcon(icon));
    connect(buttonBox, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    // Connected only now, so index changes made while the form was built do not reach the hook.
    // The lambdas call virtual functions, so the derived tool's version runs.
    connect(form.comboBoxKmUnit2, &QComboBox::currentIndexChanged, this,
            [this](int index) { distanceUnitChanged(index); });
    connect(form.pushButtonGMap, &QPushButton::clicked, this, [this] { showOnGoogleMap(); });
    connect(form.pushButtonSaveKML, &QPushButton::clicked, this, [this] { saveToKML(); });
}

void DistanceToolDialog::firstShow(QShowEvent* e)
{
    ToolDialog::firstShow(e);
    // The combo boxes are already connected, so a change of index here runs the format slots; a
    // box already at AngleDMS emits nothing.
    form.panel1.comboBoxAngFormat->setCurrentIndex(AngleDMS);
    form.panel2.comboBoxAngFormat->setCurrentIndex(AngleDMS);
}

void DistanceToolDialog::setPointsBrowser(QDialog* browser, std::function<void()> refresh)
{
    // Only the pointer is kept, with no ownership taken. Either argument may be empty, as both are
    // tested before use.
    m_browser = browser;
    m_refreshBrowser = std::move(refresh);
}

DistanceToolDialog::MapStyle DistanceToolDialog::mapStyle() const
{
    const UserSettings& options = settings();
    MapStyle style;
    if (options.boolValue(QStringLiteral("GMDrawLine")))
        style.lineColour = options.text(QStringLiteral("GMDrawLineColor"));
    style.drawPin = options.boolValue(QStringLiteral("GMDrawPin"));
    // Markers are looked up only when pins are drawn, so a stale pin choice cannot stop a map
    // without pins. Point 2 reads GMPin3Style, just as kmlStyle() reads GEPin3Style.
    if (style.drawPin) {
        const QStringList markers = options.textList(QStringLiteral("PinMarkerFiles"));
        style.colour1 = findNameInMarkerFiles(options.intValue(QStringLiteral("GMPin1Style")), markers);
        style.colour2 = findNameInMarkerFiles(options.intValue(QStringLiteral("GMPin3Style")), markers);
    }
    return style;
}

DistanceToolDialog::KmlStyle DistanceToolDialog::kmlStyle() const
{
    const UserSettings& options = settings();
    KmlStyle style;
    if (options.boolValue(QStringLiteral("GEDrawPin"))) {
        const QStringList markers = options.textList(QStringLiteral("PinMarkerFiles"));
        style.icon1 = markerFile(options.intValue(QStringLiteral("GEPin1Style")), markers);
        style.icon2 = markerFile(options.intValue(QStringLiteral("GEPin3Style")), markers);
    }
    // KML orders colours alpha, blue, green, red, so the text is converted here, while mapStyle()
    // passes its own on unchanged. With the line off, a cleared colour throws nothing.
    if (options.boolValue(QStringLiteral("GEDrawLine")))
        style.lineColour = kmlColorFromRgb(options.text(QStringLiteral("GEDrawLineColor")));
    return style;
}

void DistanceToolDialog::angleFormat1IndexChanged(int index)
{
    // The combo row is used directly as the angle format, so the rows must keep the order of
    // AngleFormat.
    guarded([&] { form.panel1.switchFormat(index, geoAngleDecimals(settings())); });
}

void DistanceToolDialog::angleFormat2IndexChanged(int index)
{
    guarded([&] { form.panel2.switchFormat(index, geoAngleDecimals(settings())); });
}

void DistanceToolDialog::storePanel(const GeoPointPanel& panel)
{
    guarded([&] {
        // The list is re-read only after storePoint() returns true, and only when a refresh was
        // set.
        if (panel.storePoint(this, m_dbCoorsUserFile) && m_refreshBrowser)
            m_refreshBrowser();
    });
}

void DistanceToolDialog::storePointGeo1ToDatabase()
{
    storePanel(form.panel1);
}

void DistanceToolDialog::storePointGeo2ToDatabase()
{
    storePanel(form.panel2);
}

void DistanceToolDialog::restorePointGeo1FromDatabase()
{
    // show() returns at once, so no point is read into a panel here. Without a browser the click
    // does nothing.
    if (m_browser)
        m_browser->show();
}

void DistanceToolDialog::restorePointGeo2FromDatabase()
{
    restorePointGeo1FromDatabase();
}

void DistanceToolDialog::receiveDrop(const GeoPointPanel& panel, const QStringList& fields)
{
    // When receive() returns false the shown distance stays. Dropped empty text arrives as one
    // empty field, not as an empty list.
    guarded([&] {
        // A new point: the distance to the old one goes.
        if (panel.receive(fields, this))
            clearFields({form.lineEditDistance});
    });
}

void DistanceToolDialog::updateGeoCoors1(const QStringList& fields)
{
    receiveDrop(form.panel1, fields);
}

void DistanceToolDialog::updateGeoCoors2(const QStringList& fields)
{
    receiveDrop(form.panel2, fields);
}

} // namespace qm
