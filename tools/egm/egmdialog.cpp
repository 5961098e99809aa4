/*
 * Finds the geoid height of one point, or of each point in a CSV file, with the model picked in
 * the EGM combo box. A point can be typed, or can arrive as a dropped record through
 * updateGeoCoors. The Compute, Map and KML buttons each read the fields again through
 * computeGeoidUndulation, so a map or KML file matches the fields as they stand. Files, chosen or
 * dropped, go through calculateGeoidHeightFromFile instead and do not touch the point fields. The
 * two angle fields hold text in the format kept in m_currentFormat, which must change together
 * with those texts. The model choice lives in the shared settings and reaches settings.xml only
 * when the dialog is accepted.
 */
#include "tools/egm/egmdialog.h"

#include "config/readwriteXMLFile.h"
#include "config/settings.h"
#include "core/geodesy/angleformat.h"
#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/crs/epsgcodes.h"
#include "core/compute/geoidcsv.h"
#include "core/stores/geoprojrecord.h"
#include "core/formats/kmlwriter.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"
#include "core/compute/usersettings.h"
#include "core/base/validators.h"
#include "databases/geoprojcoorsdb.h"
#include "mappage/plotter.h"
#include "widgets/extended.h"
#include "widgets/filesave.h"
#include "widgets/formbuilders.h"
#include "widgets/geopointpanel.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/longstep.h"
#include "widgets/waitcursor.h"
#include "widgets/windowwork.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <proj.h>

namespace qm {

namespace {

const QString DQ = QStringLiteral("\"");
constexpr int MAP_ZOOM = 16;
// KML writes colours as alpha, blue, green, red, so ff008000 is an opaque mid green.
const QString KML_LABEL_COLOUR = QStringLiteral("ff008000");
// In the same byte order ff00ffff has no blue and full green and red: an opaque yellow, not the
// cyan that an RGB reading would give.
const QString KML_ICON_TINT = QStringLiteral("ff00ffff");

// The form's texts pass through the translation context "Dialog".
QString trDialog(const char* text)
{
    // Without an installed translation for the text, Qt hands back the source text itself, so the
    // form then shows the literals given here.
    return QCoreApplication::translate("Dialog", text);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and form

EGMDialog::EGMDialog(QWidget* parent, OptionSettingsDialog* settingdialog, readWriteSETTINGSXMLFile* settingsxml,
                     double ratio, const QString& apikey, const QString& title, const QString& respath)
    : EGMDialog(toolContext(parent, settingdialog, ratio, apikey, title, respath), settingsxml)
{
}

// The order matters: setupUi passes m_angformats to the three point fields, so the examples must
// be filled before it, and the connections after it need the widgets it creates.
EGMDialog::EGMDialog(const ToolContext& context, readWriteSETTINGSXMLFile* settingsxml)
    : ToolDialog(context), m_settingsxml(settingsxml)
{
    // A failure of this tool is shown in an information box; only the
    // refusals of empty or unreadable fields are warnings.
    setErrorIcon(MessageIcon::Information);
    // Needed for Qt to deliver dragEnterEvent and dropEvent to this window; the CSV drop depends
    // on it.
    setAcceptDrops(true);
    // One example for each angle format, in the order of the format combo box's items: degrees,
    // then degrees with minutes and seconds, then degrees with decimal minutes.
    // angleFormatIndexChanged passes the combo index on as the message index, so the two orders
    // must stay the same.
    m_angformats = {
        QStringLiteral("Example => Latitude : -18.543235, Longitude : 150.0232255"),
        QStringLiteral("Example => Latitude : 18d0'25.4236") + DQ + QStringLiteral("S, Longitude : 37°12'45.5022")
            + DQ + QStringLiteral("W"),
        QStringLiteral("Example => Latitude : 18°30.5941'S, Longitude : 37°12.75837'W"),
    };
    m_dbFile = pointsDatabaseFile();
    // onAccept saves the model to this path, but only if the file is already there.
    m_xmlFile = QDir(respath()).filePath(QStringLiteral("settings.xml"));
    // One browser serves the window for its whole life: restorePointGeoFromDatabase shows it, and
    // storePointGeoToDatabase refreshes its list.
    geoprojcoorsdb = new GeoProjCoordinatesDBDialog(this, ratio(), respath());
    // The combo box still stands on its first item, Degree, until firstShow moves it to DMS. As
    // this field says DMS already, the slot run by that move finds the format unchanged and
    // converts nothing.
    m_currentFormat = AngleDMS;

    setupUi(this, ratio());

    // The three fields hand received coordinates to the panel instead of filling themselves. The
    // panel's droppedGeoCoors signal then leads to updateGeoCoors, which sets name, format,
    // latitude and longitude together.
    connect(lineEditName, &MyLineEdit::receivedCoordinates, groubBoxGeoCoor, &MyGroupBox::onReceivedGeoCoors);
    connect(lineEditLat, &MyLineEdit::receivedCoordinates, groubBoxGeoCoor, &MyGroupBox::onReceivedGeoCoors);
    connect(lineEditLong, &MyLineEdit::receivedCoordinates, groubBoxGeoCoor, &MyGroupBox::onReceivedGeoCoors);
    connect(groubBoxGeoCoor, &MyGroupBox::droppedGeoCoors, this, &EGMDialog::updateGeoCoors);
}

EGMDialog::~EGMDialog() = default;

// Builds the widgets row by row, then sets the texts, and connects the signals last. The widgets
// are kept in members because the slots read them later.
void EGMDialog::setupUi(QDialog* Dialog, double ratio)
{
    prepareToolWindow(Dialog, u"Dialog");

    verticalLayoutBig = makeWidget<QVBoxLayout>(Dialog, u"verticalLayoutBig");
    // Fetched before the fields, since each MyLineEdit is given the status bar when it is made; it
    // joins the layout only at the end, below the buttons.
    QStatusBar* statusbar = statusBar();

    // The model row.
    horizontalLayoutEGM = makeWidget<QHBoxLayout>(nullptr, u"horizontalLayoutEGM");
    labelEGM = makeWidget<QLabel>(Dialog, u"labelEGM");
    labelEGM->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    horizontalLayoutEGM->addWidget(labelEGM);
    comboBoxEGM = makeWidget<QComboBox>(Dialog, u"comboBoxEGM");
    // The items follow the model numbers, so the combo index can be used directly as the model
    // number in computeGeoidUndulation, in the CSV run and in the GeoidModel setting. Sorting or
    // filtering the items would break all three.
    for (int m = 0; m < GEOID_MODEL_COUNT; ++m)
        comboBoxEGM->addItem(geoidModelInfo(m).name);
    horizontalLayoutEGM->addWidget(comboBoxEGM);
    horizontalLayoutEGM->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayoutBig->addLayout(horizontalLayoutEGM);

    // The coordinate panel. Its object name carries "Geo": dropped records
    // leave it as geographic points.
    horizontalLayoutBig = makeWidget<QHBoxLayout>(nullptr, u"horizontalLayoutBig");
    verticalLayoutLeft = makeWidget<QVBoxLayout>(nullptr, u"verticalLayoutLeft");
    groubBoxGeoCoor = makeWidget<MyGroupBox>(Dialog, u"groubBoxGeoCoor");
    gridLayout = makeWidget<QGridLayout>(groubBoxGeoCoor, u"gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);
    labelName = makeWidget<QLabel>(groubBoxGeoCoor, u"labelName");
    gridLayout->addWidget(labelName, 0, 0);
    lineEditName = makeWidget<MyLineEdit>(groubBoxGeoCoor, u"lineEditName", statusbar, m_angformats);
    gridLayout->addWidget(lineEditName, 0, 1);
    pushButtonFileCalculate =
        makeIconButton(groubBoxGeoCoor, u"pushButtonFileCalculate", ratioImage(u"open_folder_yellow", ratio), ratio,
                       QStringLiteral("Open geographic coordinate file to calculate geoid height."));
    gridLayout->addWidget(pushButtonFileCalculate, 0, 2);
    pushButtonStorePoint = makeIconButton(groubBoxGeoCoor, u"pushButtonStorePoint", ratioImage(u"store", ratio),
                                          ratio, QStringLiteral("Store point to Geo database"));
    gridLayout->addWidget(pushButtonStorePoint, 0, 3);
    pushButtonRetorePoint = makeIconButton(groubBoxGeoCoor, u"pushButtonRetorePoint", ratioImage(u"restore", ratio),
                                           ratio, QStringLiteral("Restore point from database."));
    gridLayout->addWidget(pushButtonRetorePoint, 0, 4);
    labelLat = makeWidget<QLabel>(groubBoxGeoCoor, u"labelLat");
    gridLayout->addWidget(labelLat, 1, 0);
    lineEditLat = makeWidget<MyLineEdit>(groubBoxGeoCoor, u"lineEditLat", statusbar, m_angformats);
    gridLayout->addWidget(lineEditLat, 1, 1);
    labelLong = makeWidget<QLabel>(groubBoxGeoCoor, u"labelLong");
    gridLayout->addWidget(labelLong, 2, 0);
    lineEditLong = makeWidget<MyLineEdit>(groubBoxGeoCoor, u"lineEditLong", statusbar, m_angformats);
    gridLayout->addWidget(lineEditLong, 2, 1);
    labelAngFormat = makeWidget<QLabel>(groubBoxGeoCoor, u"labelAngFormat");
    labelAngFormat->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    gridLayout->addWidget(labelAngFormat, 3, 0);
    comboBoxAngFormat = makeWidget<QComboBox>(groubBoxGeoCoor, u"comboBoxAngFormat");
    comboBoxAngFormat->setEditable(false);
    // Empty places for the three formats. retranslateUi names them with setItemText, which has no
    // effect on an index that does not exist, so they must be added first.
    for (int i = 0; i < 3; ++i)
        comboBoxAngFormat->addItem(QString());
    gridLayout->addWidget(comboBoxAngFormat, 3, 1);
    verticalLayoutLeft->addWidget(groubBoxGeoCoor);
    horizontalLayoutBig->addLayout(verticalLayoutLeft);

    // The compute arrow.
    verticalLayoutMid = makeWidget<QVBoxLayout>(nullptr, u"verticalLayoutMid");
    pushButtonCompute = makeWidget<QPushButton>(Dialog, u"pushButtonCompute");
    pushButtonCompute->setIcon(QIcon(ratioImage(u"circled right", ratio)));
    pushButtonCompute->setIconSize(arrowIconSize(ratio));
    pushButtonCompute->setStatusTip(QStringLiteral("Compute geoid height."));
    verticalLayoutMid->addWidget(pushButtonCompute);
    horizontalLayoutBig->addLayout(verticalLayoutMid);

    // The result panel.
    verticalLayoutRight = makeWidget<QVBoxLayout>(nullptr, u"verticalLayoutRight");
    groupBoxGeoid = makeWidget<QGroupBox>(Dialog, u"groupBoxGeoid");
    gridLayout2 = makeWidget<QGridLayout>(groupBoxGeoid, u"gridLayout2");
    gridLayout2->setContentsMargins(0, 0, 0, 0);
    labelGeoidheight = makeWidget<QLabel>(groupBoxGeoid, u"labelGeoidheight");
    gridLayout2->addWidget(labelGeoidheight, 0, 0);
    lineEditGeoidHeight = makeWidget<QLineEdit>(groupBoxGeoid, u"lineEditGeoidHeight");
    gridLayout2->addWidget(lineEditGeoidHeight, 0, 1);
    labelMeterUnit = makeWidget<QLabel>(groupBoxGeoid, u"labelMeterUnit");
    gridLayout2->addWidget(labelMeterUnit, 0, 2);
    verticalLayoutRight->addWidget(groupBoxGeoid);
    horizontalLayoutBig->addLayout(verticalLayoutRight);
    verticalLayoutBig->addLayout(horizontalLayoutBig);

    // Map and KML buttons, centred.
    verticalLayoutBig->addLayout(makeMapButtonsRow(Dialog, QStringLiteral(":gmaps-64.png"),
                                                   QStringLiteral(":googleearth-64.png"), ratio, pushButtonGMap,
                                                   pushButtonSaveKML));

    buttonBox = makeButtonBox(Dialog);
    verticalLayoutBig->addWidget(buttonBox);
    verticalLayoutBig->addWidget(statusbar);
    Dialog->setWindowIcon(QIcon(QStringLiteral(":geoid-64.png")));
    // Must follow the creation of the widgets, because it writes to them through the member
    // pointers.
    retranslateUi(Dialog);

    // Both combo boxes hold their items already, so building the form runs
    // none of these slots.
    connect(comboBoxEGM, &QComboBox::currentIndexChanged, this, &EGMDialog::egmIndexChanged);
    connect(pushButtonFileCalculate, &QPushButton::clicked, this, &EGMDialog::openGeoidHeigtFromCSVFile);
    connect(pushButtonStorePoint, &QPushButton::clicked, this, &EGMDialog::storePointGeoToDatabase);
    connect(pushButtonRetorePoint, &QPushButton::clicked, this, &EGMDialog::restorePointGeoFromDatabase);
    connect(comboBoxAngFormat, &QComboBox::currentIndexChanged, this, &EGMDialog::angleFormatIndexChanged);
    connect(pushButtonCompute, &QPushButton::clicked, this, &EGMDialog::computeClicked);
    connect(pushButtonGMap, &QPushButton::clicked, this, &EGMDialog::showOnGoogleMap);
    connect(pushButtonSaveKML, &QPushButton::clicked, this, &EGMDialog::saveToKML);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &EGMDialog::onAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &EGMDialog::onReject);
}

// Sets the visible texts, but also empties latitude and longitude: calling it again on a form in
// use would drop the typed point while the name stays.
void EGMDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(trDialog("Geoid Height"));
    labelEGM->setText(trDialog("EGM Model : "));
    groubBoxGeoCoor->setTitle(trDialog("Coordinates"));
    labelLat->setText(trDialog("Latitude : "));
    labelLong->setText(trDialog("Longitude : "));
    pushButtonCompute->setText(trDialog(""));
    groupBoxGeoid->setTitle(trDialog("Geoid"));
    labelGeoidheight->setText(trDialog("Geoid height : "));
    lineEditLat->setText(QString());
    lineEditLong->setText(QString());
    comboBoxAngFormat->setItemText(0, trDialog("Degree"));
    comboBoxAngFormat->setItemText(1, trDialog("DD°MM'SS.SSSS\""));
    comboBoxAngFormat->setItemText(2, trDialog("DD°MM.MMMM'"));
    labelAngFormat->setText(trDialog("Angle format : "));
    labelMeterUnit->setText(trDialog("m."));
    labelName->setText(QStringLiteral("Point Name : "));
}

void EGMDialog::firstShow(QShowEvent*)
{
    // At the first show: the model the settings remember, the point in DMS.
    comboBoxEGM->setCurrentIndex(geoidModelIndex(settings().value(QStringLiteral("GeoidModel"))));
    comboBoxAngFormat->setCurrentIndex(AngleDMS);
    // Called directly as well, because setCurrentIndex gives no signal when the combo box already
    // stands on DMS, and the fields would then have no input rule.
    setEditRegEx(lineEditLat, lineEditLong, m_currentFormat);
}

// Changes the settings in memory only. Leaving the dialog with the reject button does not undo the
// choice, but does not write it to settings.xml either; that is done in onAccept.
void EGMDialog::egmIndexChanged()
{
    // Every geoid window shown later in this run starts with this model.
    mutableSettings().setValue(QStringLiteral("GeoidModel"), comboBoxEGM->currentIndex());
}

// Closes first and saves afterwards, so a failed save cannot keep the window open. Without a
// settings object, or without an existing settings.xml, nothing is written and no file is created.
void EGMDialog::onAccept()
{
    QDialog::accept();
    if (!m_settingsxml || !QFileInfo::exists(m_xmlFile))
        return;
    // Only the model is this window's: the other options in the file may
    // have been saved since by another program and stay as it saved them.
    QString why;
    // The box belongs to the parent widget because this dialog is already hidden by accept().
    if (!m_settingsxml->saveFile(m_xmlFile, settings(), {QStringLiteral("GeoidModel")}, &why))
        interaction().critical(parentWidget(), QStringLiteral("Error"), optionsNotSavedText(m_xmlFile, why));
}

void EGMDialog::onReject()
{
    QDialog::reject();
}

// ---------------------------------------------------------------------------
// Angle format switch

void EGMDialog::angleFormatIndexChanged(int index)
{
    guarded([&] {
        // The texts are still in the old format, m_currentFormat, and are read before anything
        // here changes the fields.
        const QString slat = lineEditLat->text().trimmed();
        const QString slon = lineEditLong->text().trimmed();
        // Stands before the early return on purpose: the move to DMS in firstShow needs the input
        // rule although there is nothing to convert.
        setEditRegEx(lineEditLat, lineEditLong, index);
        // Nothing to convert when the format stays the same, and an index outside the three
        // formats, such as the -1 of a combo box without a selection, must not become the current
        // format.
        if (index == m_currentFormat || index < AngleDegree || index > AngleDM)
            return;
        lineEditLat->setMessageIndex(index);
        lineEditLong->setMessageIndex(index);
        const AngleDecimals decimals = geoAngleDecimals(settings());
        // Both texts are converted before either field is written, so an exception from one
        // conversion leaves both texts and m_currentFormat as they were. For example, 18.5 in
        // degrees stands for the same angle as 18°30' in the two other formats.
        const QString newLat = convertAngleText(slat, m_currentFormat, index, AngleAxis::Latitude, decimals);
        const QString newLong = convertAngleText(slon, m_currentFormat, index, AngleAxis::Longitude, decimals);
        lineEditLat->setText(newLat);
        lineEditLong->setText(newLong);
        // Last, because both conversions above read m_currentFormat as the format they convert
        // from.
        m_currentFormat = index;
    });
}

// ---------------------------------------------------------------------------
// One point

void EGMDialog::computeClicked()
{
    // The returned point is not needed here: the call itself writes the height into the result
    // field or shows the message.
    computeGeoidUndulation();
}

namespace {

// A missing grid names this window's own model box as the place to choose
// another model.
QString messageWithModelBox(const Error& e)
{
    // The cast gives null for any other kind of error, whose message is then shown unchanged.
    if (const auto* geoid = dynamic_cast<const GeoidError*>(&e))
        return geoid->withRemedy(QStringLiteral("the EGM Model box")).message();
    return e.message();
}

} // namespace

// Reads the fields, computes the height, shows it and returns the point in decimal degrees with
// its height. The result is empty when a field is empty or unreadable or the model fails; those
// cases have already shown their message, so callers just stop.
std::optional<GeoidResult> EGMDialog::computeGeoidUndulation()
{
    // Declared outside the lambda, because a return inside it leaves only the lambda; the result
    // then stays empty.
    std::optional<GeoidResult> result;
    // The height of an earlier point goes first: refused input or a failed
    // computation must not leave it beside the new point.
    lineEditGeoidHeight->clear();
    guarded([&] {
        const QString slat = lineEditLat->text();
        const QString slon = lineEditLong->text();
        if (slat.isEmpty() || slon.isEmpty()) {
            showError(QStringLiteral("Input Latitude and Longitude cannot be empty."), QStringLiteral("Error"),
                      MessageIcon::Warning);
            return;
        }
        const int format = comboBoxAngFormat->currentIndex();
        std::pair<double, double> latlon;
        // Latitude is read first, so when both texts are unreadable only the latitude's error is
        // shown.
        try {
            const double lat = readInputLatitudeText(format, slat);
            latlon = {lat, readInputLongitudeText(format, slon)};
        } catch (const LatitudeLongitudeError& e) {
            showError(e.message(), QStringLiteral("Error"), MessageIcon::Warning);
            return;
        }
        // Rounds the display only. With a value of 2, a height of 12.3456 appears as 12.35, while
        // the returned result keeps 12.3456.
        const int decimals = settings().intValue(QStringLiteral("ElevationDecimal"));
        WaitCursor cursor;
        printDiagnosticLine(QStringLiteral("Proj4 version =  ") + QString::fromUtf8(proj_info().release));
        double n = 0.0;
        try {
            // A missing grid shows up here, as the chosen model is asked for its height, and not
            // when the model is picked in the combo box.
            n = m_geoids.model(comboBoxEGM->currentIndex()).at(latlon.first, latlon.second);
        } catch (const Error& e) {
            // The box with the normal cursor, then the field emptied.
            cursor.release();
            showError(messageWithModelBox(e));
            lineEditGeoidHeight->clear();
            return;
        }
        lineEditGeoidHeight->setText(formatFixed(n, decimals));
        // Paints the height at once rather than at the next turn of the event loop, since a caller
        // may go straight on to the map page or the KML file.
        lineEditGeoidHeight->repaint();
        result = GeoidResult{latlon.first, latlon.second, n};
    });
    return result;
}

// ---------------------------------------------------------------------------
// CSV files

void EGMDialog::openGeoidHeigtFromCSVFile()
{
    guarded([&] {
        const std::optional<QString> file = interaction().chooseCsvFile(
            {this, ratio(), QStringLiteral("Open CSV File"), QStringLiteral("Calculate")});
        // No value means that no file was chosen, and nothing happens.
        if (file)
            calculateGeoidHeightFromFile(*file);
    });
}

// Returns true only when the output file was written. An empty name, an output the user wants to
// keep, an error and a cancelled run all give false.
bool EGMDialog::calculateGeoidHeightFromFile(const QString& csvFileName)
{
    // Dropped links that are not local files arrive here as an empty path, because
    // QUrl::toLocalFile returns an empty string for them.
    if (csvFileName.isEmpty())
        return false;
    bool finished = false;
    guarded([&] {
        std::optional<GeoidCsvResult> run;
        try {
            // One pipeline for the whole file (a missing grid fails here,
            // before any question).
            const GeoidUndulation geoid(comboBoxEGM->currentIndex());
            // The output is a file of the user's too: asked about before
            // anything is computed.
            const QString output = geoidCsvOutputPath(csvFileName);
            if (!confirmReplace(this, title(), {output})) {
                statusBar()->showMessage(QStringLiteral("Skipped %1: %2 was kept as it was.")
                                             .arg(QDir::toNativeSeparators(csvFileName), QDir::toNativeSeparators(output)));
                return;
            }
            // The cursor and the step live inside the try block, so both are gone before any
            // message box below or in the handler opens. In computeGeoidUndulation the cursor is
            // made outside the try block and has to be released by hand.
            WaitCursor cursor;
            LongStep step(this, title(),
                          QStringLiteral("Computing the geoid heights of %1 ...").arg(QDir::toNativeSeparators(csvFileName)));
            // The callback passes the progress counts to the step and returns the step's answer to
            // the computation, which is how Cancel reaches the running file.
            run = computeGeoidCsvFile(csvFileName, geoid,
                                      [&](qsizetype done, qsizetype total) { return step.report(done, total); });
        } catch (const Error& e) {
            showError(messageWithModelBox(e));
            return;
        }
        // The run has a value here, since the other ways out of the try block have returned.
        if (run->cancelled) {
            statusBar()->showMessage(QStringLiteral("Cancelled: %1 was not written.")
                                         .arg(QDir::toNativeSeparators(run->outputPath)));
            return;
        }
        interaction().information(this, QStringLiteral("Information"),
                                  QStringLiteral("Write csv file of geoid height to %1 has finished.")
                                      .arg(QDir::toNativeSeparators(run->outputPath)));
        finished = true;
    });
    return finished;
}

void EGMDialog::dragEnterEvent(QDragEnterEvent* e)
{
    // Only drags that carry URLs are accepted; the file type is not checked at this point. A drag
    // left unaccepted gives no dropEvent.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void EGMDialog::dropEvent(QDropEvent* e)
{
    // Every file is a run of its own; one that fails does not stop the next.
    // The files of one drop are one piece of the window's work: files
    // dropped meanwhile (from another program, during a run) wait for its
    // end and then run.
    const QList<QUrl> urls = e->mimeData()->urls();
    // The list is captured by value because the call may run later, when the event and its mime
    // data no longer exist.
    WindowWork::whenFree(this, [this, urls] {
        const WindowWork batch(this);
        for (const QUrl& url : urls) {
            const QString path = url.toLocalFile();
            printDiagnosticLine(QStringLiteral("Dropped file: ") + path);
            calculateGeoidHeightFromFile(path);
        }
    });
}

// ---------------------------------------------------------------------------
// Storing and receiving the point

void EGMDialog::storePointGeoToDatabase()
{
    guarded([&] {
        // The texts go in as typed, together with the format index that is needed to read them.
        // When nothing was stored, the browser's list is left as it is.
        if (!storeWgs84GeographicPoint(this, m_dbFile, lineEditName->text(), lineEditLat->text(), lineEditLong->text(),
                                       comboBoxAngFormat->currentIndex()))
            return;
        // A browser on screen lists the new row; a hidden one stays hidden.
        geoprojcoorsdb->refreshTableView();
    });
}

void EGMDialog::restorePointGeoFromDatabase()
{
    // show() does not wait for a choice, so the fields are unchanged when this returns.
    geoprojcoorsdb->show();
}

void EGMDialog::updateGeoCoors(const QStringList& fields)
{
    guarded([&] {
        const auto record = wgs84GeographicDrop(fields, this);
        if (!record)
            return;
        // Reached only with a usable record; otherwise the fields, the format and the old height
        // all stay.
        lineEditName->setText(record->PointName);
        // The format first: the switch converts what the fields held so far,
        // then the record's own texts, already in that format, go in.
        comboBoxAngFormat->setCurrentIndex(record->AngleFormat);
        // The format slot has already run inside setCurrentIndex, so these texts are not converted
        // again. Written before the switch, they would be read as being in the old format. Y is
        // the latitude and X the longitude.
        lineEditLat->setText(record->Y);
        lineEditLong->setText(record->X);
        // A new point: the height of the old one goes.
        clearFields({lineEditGeoidHeight});
    });
}

// ---------------------------------------------------------------------------
// Map page and KML file

void EGMDialog::showOnGoogleMap()
{
    guarded([&] {
        const QString colour = mapPinColour(settings(), QStringLiteral("GMDrawPin"), QStringLiteral("GMPin1Style"));
        const QString name = lineEditName->text().trimmed();
        // Computed anew, so edits made since the last Compute are included, and the height field
        // is updated as well. An empty point opens no page.
        const std::optional<GeoidResult> point = computeGeoidUndulation();
        if (!point)
            return;
        pinora::PlotterOptions options;
        options.apikey = apiKey();
        // The map is centred on the point itself, and the marker below uses the same latitude and
        // longitude.
        pinora::GoogleMapPlotter plotter(point->lat, point->lon, MAP_ZOOM, options);
        pinora::MarkerOptions marker;
        marker.title = name;
        plotter.marker(point->lat, point->lon, colour, marker);
        showMapPage(this, ratio(), title(), respath(), plotter.get());
    });
}

void EGMDialog::saveToKML()
{
    guarded([&] {
        const QString icon = kmlIconPath(settings(), QStringLiteral("GEDrawPin"), QStringLiteral("GEPin1Style"));
        const QString name = lineEditName->text().trimmed();
        const std::optional<GeoidResult> point = computeGeoidUndulation();
        if (!point)
            return;
        KmlDocument kml;
        KmlPoint placemark;
        placemark.name = name;
        // KML puts longitude before latitude, the reverse of the map call above: latitude -18.5
        // and longitude 150 become {150, -18.5, 0}. The altitude is a fixed 0; the computed geoid
        // height does not go into the placemark.
        placemark.coordinate = {point->lon, point->lat, 0.0};
        placemark.style.label = KmlLabelStyle{KML_LABEL_COLOUR, 1.0};
        placemark.style.icon = KmlIconStyle{icon, KML_ICON_TINT, std::nullopt};
        kml.addPoint(placemark);
        saveKmlDocument(this, kml);
    });
}

} // namespace qm
