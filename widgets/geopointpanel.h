#pragma once
// One WGS 84 geographic point panel of a tool window, as the distance tools
// show two of them side by side: the drop-target box "groupBoxGeoCoor<n>"
// with its grid "gridLayoutCoor<n>" holding the point name with the store and
// restore buttons, the latitude, the longitude and the angle-format combo.
// The panel also does what the tools do alike with it: switching the angle
// format of its texts, reading its point, storing it in the points database
// and taking a dropped point record.
//
//   panel1 = GeoPointPanel(this, 1, statusBar(), angformats, ratio);
//   connect(panel1.comboBoxAngFormat, &QComboBox::currentIndexChanged, this, &MyTool::angleFormat1IndexChanged);
//   ...
//   void MyTool::angleFormat1IndexChanged(int index) { panel1.switchFormat(index, geoAngleDecimals(settings())); }
//
// The widgets belong to the box (and the box to the window); the panel is a
// plain handle on them. The box's object name holds "Geo" (and neither "UTM"
// nor "LDP"), so a record dropped on it leaves as droppedGeoCoors.

#include "core/geodesy/angles.h"
#include "core/stores/geoprojrecord.h"
#include "core/stores/pointsstore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class QWidget;

namespace qm {

class MyGroupBox;
class MyLineEdit;

// A point as a panel reads it: the trimmed name (may be empty) and decimal
// degrees, north and east positive.
struct PanelPoint {
    QString name;
    double lat = 0.0;
    double lng = 0.0;
};

// What every tool does alike with a WGS 84 geographic point of its form.
//
// The question "Store point to Geo Database." asked before a geographic
// point is stored (No is the default); true on Yes.
bool confirmGeographicStore();

// What became of a Store that asks: the point stored; not stored because
// the user said No (nothing to tell); or refused, with the words for the
// "Error" box.
struct AskedStoreResult {
    enum class Outcome { Stored, Declined, Refused };
    Outcome outcome = Outcome::Refused;
    QString message; // why it was refused; empty otherwise

    bool stored() const { return outcome == Outcome::Stored; }
    // The words for the "Error" box of a refused store (never empty); none
    // when the point was stored or the user said No.
    std::optional<QString> refusal() const;
};

// The last step of every Store of a point, once its texts are read and
// checked (the readers below and checkAsComputed throw before it): a point
// the store would refuse as it stands (unstorablePoint) is refused at once,
// without a question; otherwise `ask` (the question, confirmGeographicStore
// unless given) and, on Yes, the insert (storePoint).
AskedStoreResult askAndStorePoint(const QString& dbFile, const GeoProjRecord& point,
                                  const std::function<bool()>& ask = confirmGeographicStore);

// The check before a Store asks of a point whose height enters a
// computation: `compute` runs what the tool's Compute runs on the typed
// point (its readers and the geoid's height there), so that a point Compute
// refuses is refused with Compute's own words and never stored. One error
// alone lets the point through: the geoid model's grid file is missing
// (then the typed height, read within range, is all there is to check). A
// point outside a regional model's grid is refused, as Compute refuses it.
void checkAsComputed(const std::function<void()>& compute);

// The texts of a point about to be stored, checked as every tool reads a
// stored point back, and given as they are to be stored: trimmed, the
// decimal digits of other scripts written 0-9 (withAsciiDigits: the same
// values, in the form every reader and browser takes). Each throws the
// readers' error, naming the field and the text as typed; a store runs it
// before it inserts, so its slot guard shows the message in the "Error" box
// and no row is added: a point no tool could use again is never stored.
struct StorableTexts {
    QString y; // latitude or northing
    QString x; // longitude or easting
};
// A latitude and a longitude in AngleFormat `format` (readInputLatitudeText,
// readInputLongitudeText: minutes and seconds under 60, the range of the
// axis, the format's notation).
StorableTexts storableGeographic(const QString& lat, const QString& lon, int format);
// A northing and an easting: finite numbers (readInputDecimalText, the
// northing first) of a point that lies in its system: `locate` is the
// tool's own grid-to-geographic check, which throws (ProjError naming the
// point) beyond the system's range or where the point has no position.
StorableTexts storableGrid(const QString& northing, const QString& easting,
                           const std::function<void(double easting, double northing)>& locate);
// A height in metres of the field `name`: an empty text stays empty (the
// point carries no height); any other must read within ±100 km
// (readInputHeightText), as every tool that computes with it reads it.
QString storableHeight(const QString& height, const QString& name);

// storableGeographic's texts; none, with its message in the "Error" box on
// `dialog`, when it refuses them.
std::optional<StorableTexts> storableGeographicTexts(QWidget* dialog, const QString& lat, const QString& lon,
                                                     int format);

// "The point "P1" cannot be restored: <why>" ("The stored point without a
// name cannot be restored: <why>"): the message of a stored point that a
// tool cannot take, with the readers' message `why`.
QString unrestorablePointMessage(const QString& name, const QString& why);

// Whether a restored geographic point (a stored point dropped on a tool)
// reads as every tool reads its fields: the latitude and longitude texts in
// the record's own AngleFormat, minutes and seconds under 60, within the
// range of the axis. A record that does not (stored by an older build, or
// edited outside the program) gets the information box "Error" on `dialog`
// naming the point and carrying the readers' message:
//   The point "P1" cannot be restored: Input Latitude 13d60'00"N: minutes and
//   seconds must be less than 60.
// The caller then leaves its fields as they were.
bool restorableGeographicPoint(QWidget* dialog, const GeoProjRecord& record);

// Stores the latitude and longitude texts (as storableGeographic gives
// them) as a WGS 84 geographic point in AngleFormat `format`. An empty
// latitude or longitude gets the "Input Error" warning on `dialog`, a text
// that does not read back the "Error" box of storableGeographicTexts; then
// askAndStorePoint asks "Store point to Geo Database." and stores, a refusal
// or a failed insert giving the "Error" box. True when a row was stored (the
// caller then refreshes its points browser).
bool storeWgs84GeographicPoint(QWidget* dialog, const QString& dbFile, const QString& name, const QString& lat,
                               const QString& lon, int format);

// A dropped record (fields as a box emits them) that is a WGS 84 geographic
// point in one of the three angle formats. A malformed record, one of
// another kind or another format gives nothing without a word; a point of
// another system than WGS 84 (CRS 4326) gets the "Information" warning on
// `dialog`, and one whose texts do not read the "Error" box of
// restorableGeographicPoint.
std::optional<GeoProjRecord> wgs84GeographicDrop(const QStringList& fields, QWidget* dialog);

class GeoPointPanel {
public:
    // The status-bar examples of the coordinate fields, by AngleFormat.
    static QStringList angleExamples();

    GeoPointPanel() = default;
    // Builds the panel's widgets (object names with the suffix `n`) into a
    // new box owned by `parent`. The name and coordinate fields show
    // `angformats` in `statusbar` while hovered; the coordinate fields get
    // the DMS validators, the combo its three empty items (before any
    // connection is made, so filling it calls no slot). Buttons: store and
    // restore images by `ratio`, icons 16 x ratio, fixed size.
    GeoPointPanel(QWidget* parent, int n, QStatusBar* statusbar, const QStringList& angformats, double ratio);

    // The texts: title "Coordinate point <n>", the labels, and the combo's
    // items "Degree", `dmsItem`, "DD°MM.MMMM'".
    void retranslate(const QString& dmsItem) const;

    // The latitude and longitude fields' texts rewritten from the recorded
    // format into AngleFormat `index` (see convertAngleText), with the
    // fields' validators and hover examples of the new format, and `index`
    // recorded. An index equal to the recorded format, or not 0, 1 or 2,
    // changes nothing at all and gives false.
    bool switchFormat(int index, const AngleDecimals& decimals);

    // The panel's point, its texts read in the format the combo shows. A
    // coordinate that gives no finite value, or one beyond ±90 (latitude)
    // or ±180 degrees (longitude), shows the information box "Error" with
    // the readers' message (unreadAngleMessage or rangeMessage of
    // widgets/inout.h; latitude first) on `dialog` and then moves the focus
    // to that field.
    std::optional<PanelPoint> readPoint(QWidget* dialog) const;

    // Stores the panel's texts as a WGS 84 geographic point with the combo's
    // angle format (storeWgs84GeographicPoint: checked, then the question
    // "Store point to Geo Database.", No being the default). True when a row
    // was stored (the caller then refreshes its points browser).
    bool storePoint(QWidget* dialog, const QString& dbFile) const;

    // Takes a dropped point record (fields as the box emits them): a
    // malformed record, one of another kind, a point whose PointGroup is not
    // 0 or whose AngleFormat is not 0, 1 or 2 changes nothing; a point of
    // another system than WGS 84 (CRS 4326) gets the "Information" warning
    // on `dialog`, one whose texts do not read the "Error" box of
    // restorableGeographicPoint, and changes nothing either. An
    // accepted record first sets the combo (which runs the format switch
    // through the tool's slot), then the name, latitude and longitude texts
    // as stored. True when the panel took the record.
    bool receive(const QStringList& fields, QWidget* dialog) const;

    int currentFormat = AngleDMS; // the AngleFormat the coordinate texts are in

    MyGroupBox* groupBox = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* labelName = nullptr;
    MyLineEdit* lineEditName = nullptr;
    QPushButton* pushButtonStorePoint = nullptr;
    QPushButton* pushButtonRetorePoint = nullptr;
    QLabel* labelLat = nullptr;
    MyLineEdit* lineEditLat = nullptr;
    QLabel* labelLong = nullptr;
    MyLineEdit* lineEditLong = nullptr;
    QLabel* labelAngFormat = nullptr;
    QComboBox* comboBoxAngFormat = nullptr;

private:
    int m_number = 0;
};

// The form the two distance tools share: the point panels side by side with
// the compute button centred between them (`horizontalLayoutMid`), and the
// result row (`horizontalLayoutBottom`): an untitled box "groupBox<key>"
// with layout "horizontalLayout<key>" holding the label
// "labelGeodesicDist", the distance field `distanceName`, the unit combo
// "comboBoxKmUnit2" ("Km.", "m.") and the map and KML buttons, centred by
// spacers. The tool puts the two rows into its own layout.
struct DistanceForm {
    DistanceForm() = default;
    DistanceForm(QWidget* dialog, QStatusBar* statusbar, const QStringList& angformats, double ratio,
                 const QString& key, const QString& distanceName, const QString& computeTip);
    // The texts of the panels (with the DMS item of each combo), the result
    // label and the unit items.
    void retranslate(const QString& dmsItem1, const QString& dmsItem2, const QString& distanceLabel) const;

    QHBoxLayout* horizontalLayoutMid = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* pushButtonCompute = nullptr;
    QHBoxLayout* horizontalLayout2 = nullptr;
    QHBoxLayout* horizontalLayoutBottom = nullptr;
    QGroupBox* groupBoxResult = nullptr;
    QHBoxLayout* horizontalLayoutResult = nullptr;
    QLabel* labelGeodesicDist = nullptr;
    QLineEdit* lineEditDistance = nullptr;
    QComboBox* comboBoxKmUnit2 = nullptr;
    QPushButton* pushButtonGMap = nullptr;
    QPushButton* pushButtonSaveKML = nullptr;
    GeoPointPanel panel1;
    GeoPointPanel panel2;
};

} // namespace qm
