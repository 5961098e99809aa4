/*
 * Checks how points enter and leave the coordinate transformation dialog: by drag and drop,
 * through the stored points file, on a map page and as a KML file. Each test builds its own Tool,
 * sets up one of the two panels, sends a drop or clicks a button, and then compares field texts,
 * stored rows, or the calls kept by the recording interaction. Answers to questions and file
 * dialogs are queued before the click that needs them, because the click runs the whole exchange
 * before it returns.
 */
#include "transcoors_fixture.h"

#include "core/base/constants.h"
#include "databases/geoprojcoorsdb.h"

#include <QMimeData>
#include <QXmlStreamReader>
#include <cmath>

using namespace qm;
using transtest::Tool;
using Call = RecordingInteraction::Call;

namespace {

// Closes the seconds in DMS texts put together from pieces, such as 13°45'0.00000"N.
const QString DQ = QStringLiteral("\"");

// Builds the text that a dragged point carries: ten key:value fields in a fixed order, joined by
// the record separator. Height stays empty and VertRef is -1 in every record. The coordinates and
// the angle format are strings rather than numbers, so that a row can also carry text such as "x"
// for a format or a DMS value with colons in it.
QString record(const QString& header, int group, const QString& name, const QString& y, const QString& x, int crs,
               int datum, const QString& format)
{
    return QStringList{QStringLiteral("Header:") + header, QStringLiteral("PointName:") + name,
                       QStringLiteral("Y:") + y, QStringLiteral("X:") + x, QStringLiteral("Height:"),
                       QStringLiteral("VertRef:-1"), QStringLiteral("PointGroup:%1").arg(group),
                       QStringLiteral("CRS:%1").arg(crs), QStringLiteral("DatumCode:%1").arg(datum),
                       QStringLiteral("AngleFormat:") + format}
        .join(RECORD_SEPARATOR);
}

// Drops `text` on a widget as a real drag would.
void drop(QWidget* target, const QString& text)
{
    // The events only point to this object. It can live on the stack because sendEvent delivers
    // both events before it returns.
    QMimeData mime;
    mime.setText(text);
    const QPointF pos(3, 3);
    // The enter event has to go first: Qt hands a drop to the widget that accepted the enter,
    // which may be a parent of the target.
    QDragEnterEvent enter(pos.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
}

// Reads the points back from the tool's file, so that a test sees what was really written and not
// what the dialog shows.
QList<QVariantList> storedRows(const Tool& t)
{
    return qmtest::storedPointRows(t.pointsFile());
}

// Collects the text of the elements with this local name, in document order and at any depth; a
// namespace prefix plays no part. A parse error also ends the loop, so broken XML gives a shorter
// list and a failed comparison, not an endless loop.
QStringList xmlTexts(const QByteArray& xml, const QString& element)
{
    QXmlStreamReader r(xml);
    QStringList out;
    while (!r.atEnd()) {
        // readElementText moves the reader on to the matching end tag. It raises an error if it
        // meets a child element, so this suits only elements that hold plain text.
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element)
            out << r.readElementText();
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the test of the same name, which then runs once per row.
class TestTransCoorsExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void dropFillsPanel_data();
    void dropFillsPanel();
    void dropsIgnored_data();
    void dropsIgnored();

    void storeRows_data();
    void storeRows();
    void storeRefused_data();
    void storeRefused();
    void restoreShowsBrowser();

    void mapPagePosition_data();
    void mapPagePosition();
    void mapPageStopsOnBadInput();
    void kmlFile();
};

void TestTransCoorsExchange::initTestCase()
{
    initWidgetResources();
}

// The record's Y and X must land in latitude and longitude for group 0, and in northing and
// easting for groups 1 and 2. The fields that the record does not fill must end up empty.
void TestTransCoorsExchange::dropFillsPanel_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("group");
    // The rows write qint64(...) around these codes because a value must have exactly its column's
    // type; a plain int would stop the test.
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<qint64>("system"); // 0: "Latitude/Longitude"
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("texts"); // name, N, E, lat, long, SF, conv
    // The value itself contains colons, so a reader that split a field at every colon would cut it
    // short. Expected in the latitude field is the whole 45:30:15.5N.
    const QString dms = QStringLiteral("45:30:15.5N");
    QTest::newRow("geographic, colons kept") << 0 << record("GeoProj", 0, "G", dms, "100:30:0E", 4301, 6301, "1") << 0
                                             << qint64(6301) << qint64(0) << 1
                                             << QStringList{"G", "", "", dms, "100:30:0E", "", ""};
    QTest::newRow("geographic in degrees, panel 2") << 1 << record("GeoProj", 0, "D", "13.5", "100.25", 4326, 6326, "0")
                                                    << 0 << qint64(6326) << qint64(0) << 0
                                                    << QStringList{"D", "", "", "13.5", "100.25", "", ""};
    // A format of -1 means the record has none: the combo box must stay at index 1, where it stood
    // before the drop.
    QTest::newRow("projected keeps format") << 0 << record("GeoProj", 1, "P", "1520582.494", "662176.290", 32647, 6326, "-1")
                                            << 1 << qint64(6326) << qint64(32647) << 1
                                            << QStringList{"P", "1520582.494", "662176.290", "", "", "", ""};
    QTest::newRow("LDP point") << 1 << record("GeoProj", 2, "L", "70000", "60000", 12, 6301, "-1") << 2 << qint64(6301)
                               << qint64(12) << 1 << QStringList{"L", "70000", "60000", "", "", "", ""};
}

void TestTransCoorsExchange::dropFillsPanel()
{
    QFETCH(int, panel);
    QFETCH(QString, text);
    QFETCH(int, group);
    QFETCH(qint64, datum);
    QFETCH(qint64, system);
    QFETCH(int, format);
    QFETCH(QStringList, texts);
    Tool t;
    t.show();
    // The panel shows a projected point before the drop.
    t.choose(panel, QStringLiteral("pcs"), 6240, QStringLiteral("24047"));
    const TransformPanel& p = t.panel(panel);
    // These three texts belong to the point shown before. The comparison of all seven fields below
    // fails if a drop leaves one of them behind, for example the old scale factor beside a new
    // geographic point.
    p.lineEditN->setText(QStringLiteral("1"));
    p.lineEditSF->setText(QStringLiteral("1.000"));
    p.lineEditConv->setText(QStringLiteral("0°0'1") + DQ);
    // The other panel shows an earlier point's transformation, which must
    // not stay beside the dropped point.
    const TransformPanel& other = t.panel(1 - panel);
    other.lineEditName->setText(QStringLiteral("old"));
    other.lineEditLat->setText(QStringLiteral("13°45'0.00000") + DQ + QStringLiteral("N"));
    other.lineEditLong->setText(QStringLiteral("100°30'0.00000") + DQ + QStringLiteral("E"));
    drop(p.groupBoxUTMGeo, text);
    // Seven empty strings, one per text field: the drop has to clear the panel it was not aimed
    // at.
    QCOMPARE(t.texts(1 - panel), QStringList(7, QString()));
    QCOMPARE(p.comboBoxGroup->currentIndex(), group);
    QCOMPARE(TransformCoorsDialog::currentData(p.comboBoxDatum).toLongLong(), datum);
    if (system == 0)
        QCOMPARE(p.comboBoxSystem->currentText(), QStringLiteral("Latitude/Longitude"));
    else
        QCOMPARE(TransformCoorsDialog::currentData(p.comboBoxSystem).toLongLong(), system);
    QCOMPARE(p.comboBoxAngFormat->currentIndex(), format);
    QCOMPARE(t.texts(panel), texts);
    // A drop on the name field arrives the same way.
    drop(p.lineEditName, text);
    // A line edit's own drop handling would insert the raw record into the name field, and this
    // comparison would show it.
    QCOMPARE(t.texts(panel), texts);
    QVERIFY(transtest::boxes(t.rec).isEmpty());
}

// Texts that must leave both panels as they were. Those that are not a usable point record pass in
// silence; a well-formed record whose coordinates are out of range must give one error box that
// names the point.
void TestTransCoorsExchange::dropsIgnored_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onNorthing");
    QTest::addColumn<QString>("message"); // the "Error" box; empty: none
    // Group 2 alone is accepted in a GeoProj record, so here it is the header that makes the drop
    // ignored.
    QTest::newRow("LDP record") << record("LDP", 2, "L", "1", "2", 11, 6301, "-1") << false << "";
    QTest::newRow("format out of range") << record("GeoProj", 0, "G", "1", "2", 4326, 6326, "7") << false << "";
    QTest::newRow("format not a number") << record("GeoProj", 0, "G", "1", "2", 4326, 6326, "x") << false << "";
    // The known groups are 0 to 2, so 3 is the first value past the end.
    QTest::newRow("unknown group") << record("GeoProj", 3, "G", "1", "2", 4326, 6326, "0") << false << "";
    QTest::newRow("missing key") << QStringLiteral("Header:GeoProj@#$PointName:x") << false << "";
    QTest::newRow("file table row") << QStringLiteral("Name:P1@#$Northing:1@#$Easting:2") << false << "";
    // The record is a good one; only the target differs. The northing field must neither fill the
    // panel nor take the record as text.
    QTest::newRow("point on the northing field") << record("GeoProj", 0, "G", "1", "2", 4326, 6326, "0") << true
                                                 << "";
    // A stored point no reader takes (stored by an older build): before, it
    // changed nothing without a word.
    QTest::newRow("DMS minutes of 60")
        << record("GeoProj", 0, "Old 7", "13d60'00\"N", "100d30'00\"E", 4326, 6326, "1") << false
        << "The point \"Old 7\" cannot be restored: Input Latitude 13d60'00\"N: minutes and seconds must be less "
           "than 60.";
    // 180.5 is a well-formed number just past the limit, so the range check has to catch it, not
    // the number parser.
    QTest::newRow("longitude beyond 180") << record("GeoProj", 0, "Far", "13.5", "180.5", 4326, 6326, "0") << false
                                          << "The point \"Far\" cannot be restored: Input Longitude 180.5 is not "
                                             "between -180° and 180°.";
}

// Gives both panels a known state first, so that even a partly applied record shows up as a
// changed text, group or system.
void TestTransCoorsExchange::dropsIgnored()
{
    QFETCH(QString, text);
    QFETCH(bool, onNorthing);
    QFETCH(QString, message);
    Tool t;
    t.show();
    t.choose(0, QStringLiteral("pcs"), 6240, QStringLiteral("24047"));
    const TransformPanel& p = t.panel(0);
    p.lineEditN->setText(QStringLiteral("5"));
    t.panel(1).lineEditLat->setText(QStringLiteral("13.5"));
    const QStringList before = t.texts(0);
    const QStringList other = t.texts(1);
    // The cast gives both branches one type: pointers to two unrelated widget classes have no
    // common type in a conditional expression.
    drop(onNorthing ? static_cast<QWidget*>(p.lineEditN) : p.groupBoxUTMGeo, text);
    QCOMPARE(t.texts(0), before);
    QCOMPARE(t.texts(1), other);
    // Index 1 is the projected group chosen above; the records in the table carry other groups, so
    // a switch would be noticed.
    QCOMPARE(p.comboBoxGroup->currentIndex(), 1);
    QCOMPARE(TransformCoorsDialog::currentData(p.comboBoxSystem).toLongLong(), 24047);
    const auto boxes = transtest::boxes(t.rec);
    QCOMPARE(boxes.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].message.text, message);
    }
}

// A row lists the stored columns in the order of record() without its header: name, Y, X, height,
// VertRef, group, CRS, datum, format. The name is only a placeholder here, which the test
// replaces.
void TestTransCoorsExchange::storeRows_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QVariantList>("row");
    // No system is passed for the geographic group, yet the stored CRS must be 4301, the one that
    // goes with datum 6301. The format is 1 here and -1 for the two grid rows, which have no
    // angles.
    QTest::newRow("geographic") << "gcs" << qint64(6301) << "" << QVariantList{"  ", "36°6'0.00000\"N", "139°42'0.00000\"E", "", -1, 0, 4301, 6301, 1};
    QTest::newRow("projected") << "pcs" << qint64(6301) << "30169" << QVariantList{"  ", "20015.140", "-19980.471", "", -1, 1, 30169, 6301, -1};
    QTest::newRow("LDP") << "ldp" << qint64(6301) << "12" << QVariantList{"  ", "110113.812", "88311.855", "", -1, 2, 12, 6301, -1};
}

void TestTransCoorsExchange::storeRows()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(QString, system);
    QFETCH(QVariantList, row);
    Tool t;
    t.show();
    t.choose(1, group, datum, system);
    const TransformPanel& p = t.panel(1);
    // Blanks around the name, and below around one coordinate, must be gone from the stored row: "
    // Mark 7 " is stored as "Mark 7".
    p.lineEditName->setText(QStringLiteral(" Mark 7 "));
    if (group == QStringLiteral("gcs")) {
        p.lineEditLat->setText(QStringLiteral(" ") + row[1].toString());
        p.lineEditLong->setText(row[2].toString());
    } else {
        p.lineEditN->setText(row[1].toString() + QStringLiteral(" "));
        p.lineEditE->setText(row[2].toString());
    }
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    p.pushButtonStorePoint->click();
    const auto asked = transtest::boxes(t.rec);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].message.title, QStringLiteral("Store point to Geo Database."));
    QCOMPARE(asked[0].message.text, QStringLiteral("Do you want to store geographic point coordinates to Geo Database ?"));
    // With No as the default, pressing Enter without reading stores nothing.
    QCOMPARE(asked[0].message.defaultButton, QMessageBox::No);
    // QFETCH made a local copy, so this does not alter the test table.
    row[0] = QStringLiteral("Mark 7");
    QCOMPARE(storedRows(t), QList<QVariantList>{row});
}

void TestTransCoorsExchange::storeRefused_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<QString>("first");
    // The rows that expect a refusal queue Yes, so if the question were asked after all, the point
    // would be stored and the test would fail.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Empty: the question only; else the one box, with no question before
    // it (before, the user was asked first, and Yes gave the refusal).
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QString input = QStringLiteral("Input Error");
    // The panel is in DMS: 13 30 is 13°30'.
    QTest::newRow("No") << "gcs" << qint64(6326) << "13 30" << QMessageBox::No << "" << "";
    QTest::newRow("empty latitude") << "gcs" << qint64(6326) << "" << QMessageBox::Yes
                                    << "Latitude or Longitude cannot be empty." << input;
    QTest::newRow("empty northing") << "pcs" << qint64(6326) << "" << QMessageBox::Yes
                                    << "Northing or Easting cannot be empty." << input;
    // Datum 6258 leaves the list of systems empty. The northing of 100 is fine, so the missing
    // system is the only ground for refusal.
    QTest::newRow("empty system list") << "ldp" << qint64(6258) << "100" << QMessageBox::Yes
                                       << "No system is chosen (the system list is empty); nothing is stored." << input;
    // Grid texts were stored as typed, and then refused by every tool.
    QTest::newRow("northing nan") << "pcs" << qint64(6326) << "nan" << QMessageBox::Yes
                                  << "Input Northing cannot be empty or not a number." << "Error";
    QTest::newRow("northing decimal comma") << "pcs" << qint64(6326) << "1,5" << QMessageBox::Yes
                                            << "Input Northing 1,5: use a point as the decimal separator." << "Error";
    // 1e308 still fits in a double, so it passes as a number and is refused only when it is turned
    // into a latitude and longitude.
    QTest::newRow("northing 1e308") << "pcs" << qint64(6326) << "1e308" << QMessageBox::Yes
                                    << "has no geographic position" << "Error";
    // The coordinates match those of the "No" row, so only the name can be at fault. The row's tag
    // must start with "name", because the test looks at it to decide whether to fill that field.
    QTest::newRow("name with the record separator") << "gcs" << qint64(6326) << "13 30" << QMessageBox::Yes
                                                    << "A point name cannot contain" << "Error";
}

void TestTransCoorsExchange::storeRefused()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(QString, first);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Tool t;
    t.show();
    t.choose(0, group, datum);
    const TransformPanel& p = t.panel(0);
    (group == QStringLiteral("gcs") ? p.lineEditLat : p.lineEditN)->setText(first);
    (group == QStringLiteral("gcs") ? p.lineEditLong : p.lineEditE)->setText(QStringLiteral("100"));
    if (QByteArray(QTest::currentDataTag()).startsWith("name"))
        p.lineEditName->setText(QStringLiteral("a@#$b"));
    t.rec.messageAnswers.enqueue(answer);
    p.pushButtonStorePoint->click();
    const auto shown = transtest::boxes(t.rec);
    // Exactly one box in every row: either the question or the refusal, not one after the other.
    QCOMPARE(shown.size(), 1);
    if (message.isEmpty()) {
        QCOMPARE(shown[0].message.title, QStringLiteral("Store point to Geo Database."));
    } else {
        QCOMPARE(shown[0].message.title, title);
        // The expected message may be just a fragment, as in "has no geographic position".
        QVERIFY2(shown[0].message.text.contains(message), qPrintable(shown[0].message.text));
    }
    QVERIFY(storedRows(t).isEmpty());
}

// The browser starts hidden, the restore button of either panel's row opens it, and a point stored
// from the other panel must then appear without reopening it.
void TestTransCoorsExchange::restoreShowsBrowser()
{
    Tool t;
    t.show();
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());
    t.panel(1).pushButtonRestorePoint->click();
    QVERIFY(t.dialog->pointsBrowser()->isVisible());
    // A stored point shows in the open browser at once.
    t.choose(0, QStringLiteral("gcs"), 6326);
    t.panel(0).lineEditLat->setText(QStringLiteral("1"));
    t.panel(0).lineEditLong->setText(QStringLiteral("2"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.panel(0).pushButtonStorePoint->click();
    QCOMPARE(transtest::boxes(t.rec).size(), 1);
    // Counts rows in the model behind the view, so a stored point that never reached the open
    // browser would give 0.
    QCOMPARE(t.dialog->pointsBrowser()->findChild<QTableView*>()->model()->rowCount(), 1);
}

void TestTransCoorsExchange::mapPagePosition_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // A piece of text that the page must contain. The UTM row gives only the end of the pair:
    // easting 500000 lies on the central meridian of zone 33, which is 33 * 6 - 183 = 15 degrees,
    // and leaving out the latitude keeps the sign of a printed zero from mattering.
    QTest::addColumn<QString>("position");
    // The marker is written with 6 decimals: lat, lng.
    QTest::newRow("UTM 33N at E 500000 N 0") << "pcs" << qint64(6326) << "32633" << "0" << "500000" << ", 15.000000)";
    // 45°30' is 45 + 30/60 = 45.5 and 100°15' is 100 + 15/60 = 100.25; on WGS 84 no datum shift is
    // added.
    QTest::newRow("WGS 84, 45 30 in DMS") << "gcs" << qint64(6326) << "" << "45 30 0N" << "100 15 0E"
                                          << "45.500000, 100.250000";
    // pairs.txt tokyo-tm-to-wgs84: 36.1833899669 139.6079350721 (through
    // the datum's geographic system, not the LDP's bare ellipsoid).
    QTest::newRow("Tokyo TM LDP") << "ldp" << qint64(6301) << "11" << "70000" << "60000" << "36.183390, 139.607935";
    // NTF (Paris) counts in grads from Paris; the panels in degrees from
    // Greenwich: cs2cs EPSG:27572 EPSG:4326 -> 46.7999487811 2.3365336084,
    // cs2cs EPSG:4275 EPSG:4326 of 46.8 2.5 -> 46.7999497658 2.4993107822.
    QTest::newRow("NTF (Paris) Lambert zone II") << "pcs" << qint64(6807) << "27572" << "2200000" << "600000"
                                                 << "46.799949, 2.336534";
    // 46°48' is 46.8 and 2°30' is 2.5. The datum shift moves them to 46.7999497658 and
    // 2.4993107822, which round to the six decimals expected here; without the shift the page
    // would show 46.800000, 2.500000.
    QTest::newRow("NTF (Paris) latitude and longitude") << "gcs" << qint64(6807) << "" << "46 48 0N" << "2 30 0E"
                                                        << "46.799950, 2.499311";
}

void TestTransCoorsExchange::mapPagePosition()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(QString, system);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, position);
    Tool t;
    t.show();
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    t.choose(1, group, datum, system);
    const TransformPanel& p = t.panel(1);
    p.lineEditName->setText(QStringLiteral("M <1>"));
    (group == QStringLiteral("gcs") ? p.lineEditLat : p.lineEditN)->setText(first);
    (group == QStringLiteral("gcs") ? p.lineEditLong : p.lineEditE)->setText(second);
    p.pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    // The map request is the only call of any kind, so no message box came with it.
    QCOMPARE(t.rec.calls().size(), 1);
    // Refers into maps, which is a local copy of the recorded calls, so it is not disturbed when
    // the second click records another.
    const MapRequest& m = maps[0].map;
    QCOMPARE(m.title, QStringLiteral("Transformation Coordinates"));
    QVERIFY(m.html.contains(QStringLiteral("zoom: 16,")));
    QVERIFY(m.html.contains(QStringLiteral("key=TESTKEY")));
    QVERIFY2(m.html.contains(position), qPrintable(position));
    // A second click opens a second window.
    p.pushButtonGMap->click();
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 2);
}

// The northing is left empty while the easting is good. Both exports must stop with an error box
// of their own before a map is shown or a file name is asked for.
void TestTransCoorsExchange::mapPageStopsOnBadInput()
{
    Tool t;
    t.show();
    t.choose(0, QStringLiteral("pcs"), 6326, QStringLiteral("32633"));
    t.panel(0).lineEditE->setText(QStringLiteral("500000"));
    t.panel(0).pushButtonGMap->click();
    t.panel(0).pushButtonSaveKML->click();
    const auto shown = transtest::boxes(t.rec);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
    QCOMPARE(shown[0].message.text, QStringLiteral("Input Northing cannot be empty or not a number."));
    QVERIFY(t.rec.calls(Call::ShowMap).isEmpty());
    QVERIFY(t.rec.calls(Call::SaveFile).isEmpty());
}

void TestTransCoorsExchange::kmlFile()
{
    Tool t;
    t.show();
    t.settings().setValue(QStringLiteral("GEDrawPin"), true);
    t.settings().setValue(QStringLiteral("GEPin1Style"), 1);
    const QString path = t.dir.filePath(QStringLiteral("point.kml"));
    // Has to be queued before the save button is clicked, since the file dialog is answered during
    // the click.
    t.rec.fileAnswers.enqueue({path, QString()});
    t.choose(1, QStringLiteral("pcs"), 6326, QStringLiteral("32633"));
    t.panel(1).lineEditName->setText(QStringLiteral("Equator"));
    t.panel(1).lineEditN->setText(QStringLiteral("0"));
    t.panel(1).lineEditE->setText(QStringLiteral("500000"));
    t.panel(1).pushButtonSaveKML->click();
    const auto files = t.rec.calls(Call::SaveFile);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].file.caption, QStringLiteral("Save to KML"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QCOMPARE(xmlTexts(xml, "name"), QStringList{"Equator"});
    // KML writes longitude first, then latitude, then altitude. If there is no such element,
    // value(0) gives an empty string, which splits into one part and fails the size check instead
    // of reading past the end.
    const QStringList coordinates = xmlTexts(xml, "coordinates").value(0).split(QLatin1Char(','));
    QCOMPARE(coordinates.size(), 3);
    // Easting 500000 in zone 33 is 15°E and northing 0 is the equator. A tolerance of 1e-9 degrees
    // is about a tenth of a millimetre on the ground.
    QVERIFY(std::abs(coordinates[0].toDouble() - 15.0) < 1e-9);
    QVERIFY(std::abs(coordinates[1].toDouble()) < 1e-9);
    QCOMPARE(xmlTexts(xml, "href"), QStringList{t.dir.filePath(QStringLiteral("markers/FF0000.png"))});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(xmlTexts(xml, "color"), (QStringList{"ff00ffff", "ff00ffff"}));
    QCOMPARE(xmlTexts(xml, "scale"), QStringList{"1"});
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 1);

    // Without the pin: an empty icon reference; a cancelled dialog writes
    // nothing.
    t.settings().setValue(QStringLiteral("GEDrawPin"), false);
    // The first save left this file behind; it must go, or the check below could not tell whether
    // the second click wrote one.
    QFile::remove(path);
    // The single queued file answer was used by the first save, so this dialog returns no path.
    t.panel(1).pushButtonSaveKML->click();
    QVERIFY(!QFileInfo::exists(path));
}

// Supplies main() with an application object, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file; without it the class's
// meta-object code would be missing at link time.
QTEST_MAIN(TestTransCoorsExchange)
#include "moc_utm2geo_fixture.cpp"
#include "tst_transcoors_exchange.moc"
