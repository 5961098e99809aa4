/*
 * Builds the latitude and longitude input panels and the two-panel distance form, and moves points
 * between their fields and the points database. A store runs in a fixed order: read the texts to
 * see that they are valid, check the whole record, ask the user, insert. A drop goes the other
 * way, from the parsed record through the same reading checks into the fields. The checking
 * functions throw, and the ones that take a dialog turn a latitude or longitude error into a
 * message box. A panel's currentFormat has to match the notation its coordinate texts are in,
 * which switchFormat keeps up by changing both together.
 */
#include "widgets/geopointpanel.h"

#include "core/geodesy/angleformat.h"
#include "core/base/constants.h"
#include "core/crs/epsgcodes.h"
#include "core/crs/geoid.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"
#include "core/base/validators.h"
#include "widgets/extended.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/tooldialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// Looks the text up in the "Dialog" translation context. Without a matching translation Qt returns
// the source text, so the form stays readable.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

QPushButton* imageButton(QWidget* parent, const QString& name, QStringView image, double ratio)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(ToolDialog::ratioImage(image, ratio)));
    // The cast drops the fraction: a ratio of 1.5 gives 24, a ratio of 1.3 gives 20 from 20.8.
    const int side = int(16 * ratio);
    button->setIconSize(QSize(side, side));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

QStringList GeoPointPanel::angleExamples()
{
    const QString dq = QStringLiteral("\"");
    // The position in this list is the AngleFormat number, the same one switchFormat passes to
    // setMessageIndex, so the order decimal degrees, DMS, DM has to stay.
    return {
        QStringLiteral("Example => Latitude : -18.543235, Longitude : 150.0232255"),
        QStringLiteral("Example => Latitude : 18d0'25.4236") + dq + QStringLiteral("S, Longitude : 37°12'45.5022") + dq
            + QStringLiteral("W"),
        QStringLiteral("Example => Latitude : 18°30.5941'S, Longitude : 37°12.75837'W"),
    };
}

// Leaves the combo on index 0, because the first item added becomes the current one, while
// currentFormat and the validators start at AngleDMS. The two agree once the owner sets the combo
// to AngleDMS.
GeoPointPanel::GeoPointPanel(QWidget* parent, int n, QStatusBar* statusbar, const QStringList& angformats,
                             double ratio)
    : m_number(n)
{
    const QString suffix = QString::number(n);
    groupBox = new MyGroupBox(parent);
    groupBox->setObjectName(QStringLiteral("groupBoxGeoCoor") + suffix);
    grid = new QGridLayout(groupBox);
    grid->setObjectName(QStringLiteral("gridLayoutCoor") + suffix);
    grid->setContentsMargins(0, 0, 0, 0);

    // Creates an edit in column 1, as the next helper creates a label in column 0. Both append the
    // panel number, so two panels in one window keep distinct names such as "lineEditLat1" and
    // "lineEditLat2".
    auto field = [&](const QString& name, int row) {
        auto* edit = new MyLineEdit(groupBox, statusbar, angformats);
        edit->setObjectName(name + suffix);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    auto label = [&](const QString& name, int row) {
        auto* l = new QLabel(groupBox);
        l->setObjectName(name + suffix);
        grid->addWidget(l, row, 0);
        return l;
    };

    labelName = label(QStringLiteral("labelName"), 0);
    lineEditName = field(QStringLiteral("lineEditName"), 0);
    pushButtonStorePoint = imageButton(groupBox, QStringLiteral("pushButtonStorePoint") + suffix, u"store", ratio);
    pushButtonStorePoint->setStatusTip(QStringLiteral("Store point to database."));
    grid->addWidget(pushButtonStorePoint, 0, 2);
    pushButtonRetorePoint = imageButton(groupBox, QStringLiteral("pushButtonRetorePoint") + suffix, u"restore", ratio);
    pushButtonRetorePoint->setStatusTip(QStringLiteral("Restore point from database."));
    grid->addWidget(pushButtonRetorePoint, 0, 3);
    labelLat = label(QStringLiteral("labelLat"), 1);
    lineEditLat = field(QStringLiteral("lineEditLat"), 1);
    labelLong = label(QStringLiteral("labelLong"), 2);
    lineEditLong = field(QStringLiteral("lineEditLong"), 2);
    // Has to name the same format as the initial value of currentFormat, or the first switch would
    // convert from a notation the validators did not enforce.
    setEditRegEx(lineEditLat, lineEditLong, AngleDMS);
    labelAngFormat = label(QStringLiteral("labelAngFormat"), 3);
    labelAngFormat->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    comboBoxAngFormat = new QComboBox(groupBox);
    comboBoxAngFormat->setObjectName(QStringLiteral("comboBoxAngFormat") + suffix);
    comboBoxAngFormat->setEditable(false);
    // setItemText changes existing items and adds none, so the three places must be there before
    // retranslate fills them.
    for (int i = 0; i < 3; ++i)
        comboBoxAngFormat->addItem(QString());
    grid->addWidget(comboBoxAngFormat, 3, 1);
}

// Writes into existing widgets, so it can run again after a language change. It needs a panel made
// by the full constructor; a default-constructed one holds null pointers.
void GeoPointPanel::retranslate(const QString& dmsItem) const
{
    // Any number other than 1 takes the second title.
    groupBox->setTitle(m_number == 1 ? trDialog("Coordinate point 1") : trDialog("Coordinate point 2"));
    labelName->setText(QStringLiteral("Point Name : "));
    labelLat->setText(trDialog("Latitude : "));
    labelLong->setText(trDialog("Longitude : "));
    labelAngFormat->setText(trDialog("Angle format : "));
    comboBoxAngFormat->setItemText(AngleDegree, trDialog("Degree"));
    comboBoxAngFormat->setItemText(AngleDMS, dmsItem);
    comboBoxAngFormat->setItemText(AngleDM, trDialog("DD°MM.MMMM'"));
}

// Rewrites both coordinate texts in place and is meant to run from the slot of the combo's index
// change.
bool GeoPointPanel::switchFormat(int index, const AngleDecimals& decimals)
{
    const QString lat = lineEditLat->text().trimmed();
    const QString lng = lineEditLong->text().trimmed();
    // Also turns away the index -1 that a combo reports when it has no selection. Returning here
    // for an equal index spares the texts a needless conversion and its rounding.
    if (index == currentFormat || index < AngleDegree || index > AngleDM)
        return false;
    lineEditLat->setMessageIndex(index);
    lineEditLong->setMessageIndex(index);
    setEditRegEx(lineEditLat, lineEditLong, index);
    // The conversion needs the old format and the new one, so currentFormat is updated last. Going
    // from AngleDMS to AngleDegree, an earlier update would have 18°30'00"N read as decimal
    // degrees instead of giving the value 18.5.
    const QString newLat = convertAngleText(lat, currentFormat, index, AngleAxis::Latitude, decimals);
    const QString newLong = convertAngleText(lng, currentFormat, index, AngleAxis::Longitude, decimals);
    lineEditLat->setText(newLat);
    lineEditLong->setText(newLong);
    currentFormat = index;
    return true;
}

std::optional<PanelPoint> GeoPointPanel::readPoint(QWidget* dialog) const
{
    // Taken from the combo and not from currentFormat; the two agree as long as the tool's slot
    // runs switchFormat on each change of the combo.
    const int format = comboBoxAngFormat->currentIndex();
    // A text the validator never saw (a fresh field, a paste or a drop) may
    // not read in the chosen format or read beyond the poles or the
    // antimeridian: the readers name the field, the text and the cause.
    MyLineEdit* field = lineEditLat;
    try {
        const double lat = readInputLatitudeText(format, lineEditLat->text());
        // Moves on only after the latitude has been read, so when a reader throws, `field` is the
        // edit whose text failed. If both are bad, the latitude is the one reported.
        field = lineEditLong;
        const double lng = readInputLongitudeText(format, lineEditLong->text());
        return PanelPoint{lineEditName->text().trimmed(), lat, lng};
    } catch (const LatitudeLongitudeError& e) {
        interaction().information(dialog, QStringLiteral("Error"), e.message());
    }
    field->setFocus();
    return std::nullopt;
}

bool confirmGeographicStore()
{
    const auto answer = interaction().question(
        nullptr, QStringLiteral("Store point to Geo Database."),
        QStringLiteral("Do you want to store geographic point coordinates to Geo Database ?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageIcon::NoIcon);
    // Anything other than an explicit Yes counts as a No, and the store then ends without a row.
    return answer == QMessageBox::Yes;
}

std::optional<QString> AskedStoreResult::refusal() const
{
    if (outcome != Outcome::Refused)
        return std::nullopt;
    // Gives callers one test for both questions: a value means show the box with these words, no
    // value means stay silent. A failed insert that brings no message gets the general sentence.
    return message.isEmpty() ? QStringLiteral("The point was not stored.") : message;
}

AskedStoreResult askAndStorePoint(const QString& dbFile, const GeoProjRecord& point, const std::function<bool()>& ask)
{
    using Outcome = AskedStoreResult::Outcome;
    // Runs before `ask`, so the user is not asked to confirm a point that would be turned down
    // afterwards.
    if (const std::optional<QString> why = unstorablePoint(point))
        return {Outcome::Refused, *why};
    if (!ask())
        return {Outcome::Declined, QString()};
    // This is the free function of the points store, not the panel's method of the same name. Its
    // failure is folded into Refused, so callers treat a bad record and a failed insert alike.
    const PointStoreResult result = storePoint(dbFile, point);
    if (!result.stored)
        return {Outcome::Refused, result.message};
    return {Outcome::Stored, QString()};
}

void checkAsComputed(const std::function<void()>& compute)
{
    try {
        compute();
    } catch (const GeoidError& e) {
        // The bare throw passes on the same exception object, with its type and message intact.
        // Errors of other types are not caught here and reach the caller directly.
        if (!e.gridMissing())
            throw;
    }
}

StorableTexts storableGeographic(const QString& lat, const QString& lon, int format)
{
    // The numbers are dropped: both calls are made for the exception they throw on a text that
    // does not read. What is kept is the text, so a point retains the notation and the decimals it
    // was typed with.
    readInputLatitudeText(format, lat.trimmed());
    readInputLongitudeText(format, lon.trimmed());
    return {withAsciiDigits(lat.trimmed()), withAsciiDigits(lon.trimmed())};
}

StorableTexts storableGrid(const QString& northing, const QString& easting,
                           const std::function<void(double easting, double northing)>& locate)
{
    // With two bad texts the message names the northing, as it is read first.
    const double n = readInputDecimalText(northing, QStringLiteral("Northing"));
    const double e = readInputDecimalText(easting, QStringLiteral("Easting"));
    // The easting comes first here, the reverse of this function's own text parameters. Both are
    // plain doubles, so the compiler would not notice a swap.
    locate(e, n);
    return {withAsciiDigits(northing.trimmed()), withAsciiDigits(easting.trimmed())};
}

QString storableHeight(const QString& height, const QString& name)
{
    const QString text = height.trimmed();
    // Returns before the reader sees the text. Blanks alone count as empty too, because the text
    // is trimmed first.
    if (text.isEmpty())
        return QStringLiteral("");
    readInputHeightText(text, name);
    return withAsciiDigits(text);
}

std::optional<StorableTexts> storableGeographicTexts(QWidget* dialog, const QString& lat, const QString& lon,
                                                     int format)
{
    // Catches the latitude and longitude error alone; any other exception goes on to the caller's
    // own handling.
    try {
        return storableGeographic(lat, lon, format);
    } catch (const LatitudeLongitudeError& e) {
        interaction().information(dialog, QStringLiteral("Error"), e.message());
    }
    return std::nullopt;
}

QString unrestorablePointMessage(const QString& name, const QString& why)
{
    const QString shown = name.trimmed();
    const QString point = shown.isEmpty() ? QStringLiteral("The stored point without a name")
                                          : QStringLiteral("The point \"%1\"").arg(shown);
    // One arg call fills both places at once, so a point named "A%2" keeps its name. With two
    // chained calls the second would also replace the %2 inside the name.
    return QStringLiteral("%1 cannot be restored: %2").arg(point, why);
}

bool restorableGeographicPoint(QWidget* dialog, const GeoProjRecord& record)
{
    try {
        // Y holds the latitude and X the longitude. The returned texts are dropped and the record
        // stays as it is. Storing uses this same check, so texts accepted there in a given format
        // read here as well.
        storableGeographic(record.Y, record.X, record.AngleFormat);
        return true;
    } catch (const LatitudeLongitudeError& e) {
        interaction().information(dialog, QStringLiteral("Error"),
                                  unrestorablePointMessage(record.PointName, e.message()));
    }
    return false;
}

bool storeWgs84GeographicPoint(QWidget* dialog, const QString& dbFile, const QString& name, const QString& lat,
                               const QString& lon, int format)
{
    GeoProjRecord point;
    point.PointName = name.trimmed();
    point.Y = lat.trimmed();
    point.X = lon.trimmed();
    // Tested ahead of the readers, so a field left blank gets its own message rather than a
    // reading error.
    if (point.Y.isEmpty() || point.X.isEmpty()) {
        interaction().warning(dialog, QStringLiteral("Input Error"),
                              QStringLiteral("Latitude or Longitude cannot be empty."));
        return false;
    }
    const auto texts = storableGeographicTexts(dialog, point.Y, point.X, format);
    if (!texts)
        return false;
    // From here the record carries the checked texts, with digits written 0-9, in place of the
    // typed ones.
    point.Y = texts->y;
    point.X = texts->x;
    point.Height = QString(QLatin1String(""));
    point.VertRef = -1;
    // The group, the CRS and the angle format set here are the values wgs84GeographicDrop tests,
    // so they have to change together or a stored point could no longer be dropped back on a
    // panel.
    point.PointGroup = int(PointType::Geographic);
    point.CRS = WGS84_GEOGRAPHIC_CODE;
    point.DatumCode = WGS84_DATUM_CODE;
    point.AngleFormat = format;
    const AskedStoreResult result = askAndStorePoint(dbFile, point);
    // After a No there is no refusal text, so the function returns false without a box.
    if (const auto why = result.refusal())
        interaction().warning(dialog, QStringLiteral("Error"), *why);
    return result.stored();
}

std::optional<GeoProjRecord> wgs84GeographicDrop(const QStringList& fields, QWidget* dialog)
{
    // Dropped text comes from anywhere: what is not a point record is
    // ignored without a word.
    auto record = parseGeoProjRecord(fields);
    if (!record)
        return std::nullopt;
    // Comes before the test of the group, so a grid point with another CRS gets this explanation.
    // A record with the WGS 84 code but another group or an unknown angle format is ignored
    // silently below.
    if (record->CRS != WGS84_GEOGRAPHIC_CODE) {
        interaction().warning(dialog, QStringLiteral("Information"),
                              QStringLiteral("Accept only WGS84 geographic (EPSG ID = 4326)."));
        return std::nullopt;
    }
    // A geographic point names one of the three angle formats; any other
    // number would leave the format box without a choice.
    if (record->PointGroup != int(PointType::Geographic) || record->AngleFormat < AngleDegree
        || record->AngleFormat > AngleDM)
        return std::nullopt;
    if (!restorableGeographicPoint(dialog, *record))
        return std::nullopt;
    // Returned with its own texts and not the tidied ones, so the fields will show what the record
    // holds.
    return record;
}

bool GeoPointPanel::storePoint(QWidget* dialog, const QString& dbFile) const
{
    // The texts go as they stand, labelled with the combo's format, with no conversion on the way.
    // The points store therefore gets the notation the user sees.
    return storeWgs84GeographicPoint(dialog, dbFile, lineEditName->text(), lineEditLat->text(), lineEditLong->text(),
                                     comboBoxAngFormat->currentIndex());
}

// Leaves currentFormat to the tool's slot on the combo. Without that connection the new texts
// would stand in a format the panel has not recorded.
bool GeoPointPanel::receive(const QStringList& fields, QWidget* dialog) const
{
    // All checks are over before the first field changes, so a rejected record leaves the panel as
    // it was.
    const auto record = wgs84GeographicDrop(fields, dialog);
    if (!record)
        return false;
    // The format first: the switch converts what the fields held so far,
    // then the record's own texts, already in that format, replace them.
    comboBoxAngFormat->setCurrentIndex(record->AngleFormat);
    lineEditName->setText(record->PointName);
    lineEditLat->setText(record->Y);
    lineEditLong->setText(record->X);
    return true;
}

DistanceForm::DistanceForm(QWidget* dialog, QStatusBar* statusbar, const QStringList& angformats, double ratio,
                           const QString& key, const QString& distanceName, const QString& computeTip)
{
    // This row and the bottom one have no parent yet; they gain an owner when the tool adds them
    // to its layout. The widgets themselves belong to the dialog or the result box from the start.
    horizontalLayoutMid = new QHBoxLayout();
    horizontalLayoutMid->setObjectName(QStringLiteral("horizontalLayoutMid"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Copies the handle from a temporary, which deletes no widget when it goes. Later changes such
    // as currentFormat live in the member, so slots have to use panel1 itself.
    panel1 = GeoPointPanel(dialog, 1, statusbar, angformats, ratio);
    horizontalLayout->addWidget(panel1.groupBox);
    horizontalLayoutMid->addLayout(horizontalLayout);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // This spacer and its twin below the button share the spare height equally, which keeps the
    // button in the middle.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pushButtonCompute = new QPushButton(dialog);
    pushButtonCompute->setObjectName(QStringLiteral("pushButtonCompute"));
    pushButtonCompute->setIcon(QIcon(ToolDialog::ratioImage(u"circled down", ratio)));
    pushButtonCompute->setIconSize(ToolDialog::arrowIconSize(ratio));
    pushButtonCompute->setStatusTip(computeTip);
    verticalLayout->addWidget(pushButtonCompute);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Added between the two panels' layouts, since a horizontal layout places its parts in the
    // order they are added.
    horizontalLayoutMid->addLayout(verticalLayout);

    horizontalLayout2 = new QHBoxLayout();
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout2"));
    panel2 = GeoPointPanel(dialog, 2, statusbar, angformats, ratio);
    horizontalLayout2->addWidget(panel2.groupBox);
    horizontalLayoutMid->addLayout(horizontalLayout2);

    horizontalLayoutBottom = new QHBoxLayout();
    horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    groupBoxResult = new QGroupBox(dialog);
    groupBoxResult->setObjectName(QStringLiteral("groupBox") + key);
    horizontalLayoutResult = new QHBoxLayout(groupBoxResult);
    // A key "Abc" gives "groupBoxAbc" and "horizontalLayoutAbc". An empty key would repeat the
    // name "horizontalLayout" of panel 1's layout, and a search by name could then find either.
    horizontalLayoutResult->setObjectName(QStringLiteral("horizontalLayout") + key);
    horizontalLayoutResult->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelGeodesicDist = new QLabel(groupBoxResult);
    labelGeodesicDist->setObjectName(QStringLiteral("labelGeodesicDist"));
    horizontalLayoutResult->addWidget(labelGeodesicDist);
    lineEditDistance = new QLineEdit(groupBoxResult);
    lineEditDistance->setObjectName(distanceName);
    horizontalLayoutResult->addWidget(lineEditDistance);
    comboBoxKmUnit2 = new QComboBox(groupBoxResult);
    comboBoxKmUnit2->setObjectName(QStringLiteral("comboBoxKmUnit2"));
    // As with the angle combos, the items start blank and retranslate fills them by index.
    comboBoxKmUnit2->addItem(QString());
    comboBoxKmUnit2->addItem(QString());
    // The alignment keeps the combo at its preferred width; without one it could stretch over the
    // whole cell.
    horizontalLayoutResult->addWidget(comboBoxKmUnit2, 0, Qt::AlignLeft);
    pushButtonGMap = imageButton(groupBoxResult, QStringLiteral("pushButtonGMap"), u"gmaps", ratio);
    pushButtonGMap->setStatusTip(QStringLiteral("Pin on Google Map."));
    horizontalLayoutResult->addWidget(pushButtonGMap);
    pushButtonSaveKML = imageButton(groupBoxResult, QStringLiteral("pushButtonSaveKML"), u"googleearth", ratio);
    pushButtonSaveKML->setStatusTip(QStringLiteral("Save to KML."));
    horizontalLayoutResult->addWidget(pushButtonSaveKML);
    horizontalLayoutResult->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayoutBottom->addWidget(groupBoxResult);
}

// Each panel receives its own DMS item text, so the two combos may differ. Like the panels'
// method, it can be repeated and needs a form built by the full constructor.
void DistanceForm::retranslate(const QString& dmsItem1, const QString& dmsItem2, const QString& distanceLabel) const
{
    panel1.retranslate(dmsItem1);
    panel2.retranslate(dmsItem2);
    groupBoxResult->setTitle(QString());
    labelGeodesicDist->setText(distanceLabel);
    pushButtonCompute->setText(QString());
    pushButtonGMap->setText(QString());
    // Index 0 stands for kilometres and index 1 for metres whatever the language, so code reading
    // the unit should go by the index and not by the text.
    comboBoxKmUnit2->setItemText(0, trDialog("Km."));
    comboBoxKmUnit2->setItemText(1, trDialog("m."));
}

} // namespace qm
