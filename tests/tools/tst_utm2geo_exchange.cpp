// The UTM tool's exchange with the outside: storing points in the points
// database, taking dropped point records, the map page and the KML file.

#include "utm2geo_fixture.h"

#include "core/formats/kmlwriter.h"
#include "databases/geoprojcoorsdb.h"
#include "widgets/filesave.h"

#include <QDropEvent>
#include <QMimeData>
#include <QXmlStreamReader>

using namespace qm;
using utmtest::Tool;
using Call = RecordingInteraction::Call;

namespace {

// The seconds mark of a DMS angle, joined between the digits and the hemisphere letter: "0°0'0" +
// DQ + "N" gives 0°0'0"N.
const QString DQ = QStringLiteral("\"");

// Path of the coordinate reference system database that each test hands to its Tool.
QString catalogue()
{
    return qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
}

// Builds the drag text of one point: ten "key:value" fields in a fixed order, joined with the
// record separator, so record("P:1", "5000000.123", "400000", 1, 32633, 6326, -1) starts with
// Header:GeoProj, then PointName:P:1. Nothing is escaped, so a name may hold colons and a reader
// must cut at the first one. A geographic point has group 0, CRS 4326 and an angle format from 0;
// a grid point has group 1 and format -1.
QString record(const QString& name, const QString& y, const QString& x, int group, int crs, int datum, int format,
               const QString& header = QStringLiteral("GeoProj"))
{
    return QStringList{QStringLiteral("Header:") + header, QStringLiteral("PointName:") + name,
                       QStringLiteral("Y:") + y, QStringLiteral("X:") + x, QStringLiteral("Height:"),
                       QStringLiteral("VertRef:-1"), QStringLiteral("PointGroup:%1").arg(group),
                       QStringLiteral("CRS:%1").arg(crs), QStringLiteral("DatumCode:%1").arg(datum),
                       QStringLiteral("AngleFormat:%1").arg(format)}
        .join(RECORD_SEPARATOR);
}

// Drops `text` on a widget as a real drag would.
void drop(QWidget* target, const QString& text)
{
    // The mime data may live on the stack because sendEvent delivers at once: both events are
    // handled before this function returns.
    QMimeData mime;
    mime.setText(text);
    const QPointF pos(3, 3);
    // The enter event has to come first. QApplication offers it to the target and then to its
    // parents until one accepts, and the drop that follows goes to that widget. Without an
    // accepted enter the drop would reach nobody.
    QDragEnterEvent enter(pos.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
}

// Reads the points file directly instead of asking the dialog's model, so a test sees what was
// really written. The column order fixes the indexes used below: 0 name, 1 Y (latitude or
// northing), 2 X (longitude or easting), 3 height, 4 vertical reference, 5 group, 6 CRS, 7 datum,
// 8 angle format, 9 time.
QList<QVariantList> storedRows(const Tool& t)
{
    return utmtest::query(t.pointsFile(),
                          QStringLiteral("SELECT PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, "
                                         "AngleFormat, DateTime FROM geoprojcoors ORDER BY PointID"));
}

// Returns the text of each element with this local name, in document order. An empty element gives
// an empty string rather than no entry, so a caller can tell "present but empty" from "absent".
QStringList xmlTexts(const QByteArray& xml, const QString& element)
{
    QXmlStreamReader r(xml);
    QStringList out;
    // atEnd() also turns true on a parse error, so broken XML ends the loop with the texts found
    // so far and the comparison in the test fails instead of hanging.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == element)
            out << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return out;
}

} // namespace

// Each test builds its own Tool, so no points file, settings or recorded calls carry over from one
// to the next. Message boxes, file dialogs, map pages and opened URLs go to the recorder t.rec: a
// test queues the answers first, clicks, then inspects the recorded calls. A slot ending in _data
// supplies the rows for the slot of the same name without the ending.
class TestUtm2GeoExchange : public QObject {
    Q_OBJECT

private slots:
    void storeGeographicPoint();
    void storeGridPoint_data();
    void storeGridPoint();
    void storeAskedFirst_data();
    void storeAskedFirst();
    void storeRefusesRecordSeparator();
    void storeRefusesTextsNoToolReadsBack_data();
    void storeRefusesTextsNoToolReadsBack();
    void storeFailureIsReported();
    void gridDrop_data();
    void gridDrop();
    void geoDrop_data();
    void geoDrop();
    void unreadableCoordinateDropped_data();
    void unreadableCoordinateDropped();
    void realDropOnField();
    void restoreShowsBrowser();
    void mapPage_data();
    void mapPage();
    void mapPageStops_data();
    void mapPageStops();
    void kmlFile();
    void kmlFileWithoutIconAndCancel();
    void kmlFileOtherNamesAreNotOpened();
    void kmlWriteFailureIsReported();
};

void TestUtm2GeoExchange::storeGeographicPoint()
{
    Tool t(catalogue());
    t.show();
    // The answer must be queued before the click, because the question is asked and answered while
    // click() runs.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    // Blanks around the texts are there on purpose: the row must hold them trimmed but otherwise
    // as typed, so " 13:45:30.5 N" keeps its colons and its inner blank. The colon in the name
    // must survive too.
    t.setGeo(QStringLiteral("  BM:7 "), QStringLiteral(" 13:45:30.5 N"), QStringLiteral("100 30 7.25E "));
    // Cut to the minute so that it is a prefix of the stored time format. Compared as strings,
    // "10:07" is not greater than "10:07:42" of the same day, so the check below holds however
    // quickly the store runs.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    t.dialog->pushButtonStorePoint2->click();

    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.title, QStringLiteral("Store point to Geo Database."));
    QCOMPARE(calls[0].message.text, QStringLiteral("Do you want to store geographic point coordinates to Geo Database ?"));
    QCOMPARE(calls[0].message.icon, MessageIcon::NoIcon);
    QCOMPARE(calls[0].message.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(calls[0].message.defaultButton, QMessageBox::No);
    // The question is shown without a parent window, unlike the input errors, which belong to the
    // dialog.
    QVERIFY(calls[0].parent.isNull());

    const auto rows = storedRows(t);
    QCOMPARE(rows.size(), 1);
    const QVariantList& r = rows[0];
    QCOMPARE(r[0].toString(), QStringLiteral("BM:7"));
    QCOMPARE(r[1].toString(), QStringLiteral("13:45:30.5 N"));
    QCOMPARE(r[2].toString(), QStringLiteral("100 30 7.25E"));
    QCOMPARE(r[3].toString(), QString());
    // An unknown height is stored as empty text, not as SQL NULL; the line above alone could not
    // tell the two apart, since a null also converts to an empty string.
    QVERIFY(!r[3].isNull());
    QCOMPARE(r[4].toInt(), -1);
    QCOMPARE(r[5].toInt(), 0);
    // EPSG codes: 4326 is the WGS 84 geographic system and 6326, in the next line, its datum.
    // Group 0 marks a geographic point, and format 1 is DMS, the format the dialog starts with.
    QCOMPARE(r[6].toInt(), 4326);
    QCOMPARE(r[7].toInt(), 6326);
    QCOMPARE(r[8].toInt(), 1);
    // The fraction of a second is optional, but when present it must have exactly six digits.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?$"))
                .match(r[9].toString())
                .hasMatch());
    QVERIFY(r[9].toString() >= before);

    // The tool's own points browser shows the new point.
    QVERIFY(t.dialog->pointsBrowser()->isVisible());
    QCOMPARE(t.dialog->pointsBrowser()->parentWidget(), t.dialog.get());
    QCOMPARE(t.dialog->pointsBrowser()->projectModel->rowCount(), 1);

    // The same point again is a second row.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->pushButtonStorePoint2->click();
    QCOMPARE(storedRows(t).size(), 2);
}

void TestUtm2GeoExchange::storeGridPoint_data()
{
    // Row of the zone list, which holds the sixty northern zones first and then the southern ones.
    // Zone 1N is 0 and 60S is 119; 33S is 60 + 33 - 1 = 92.
    QTest::addColumn<int>("zoneIndex");
    // The expected code is 32600 plus the zone number in the north and 32700 plus it in the south,
    // so 33S gives 32733 and 1N gives 32601. A wrong offset at either end of the list shows up in
    // the first and last zones.
    QTest::addColumn<int>("crs");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<QString>("easting");
    QTest::newRow("33S") << 92 << 32733 << " 6322792.555" << "229660.377 ";
    QTest::newRow("1N") << 0 << 32601 << " 6322792.555" << "229660.377 ";
    QTest::newRow("60S") << 119 << 32760 << " 6322792.555" << "229660.377 ";
    // Digits of other scripts read as numbers and are stored as the digits
    // 0-9 of the same number, which every tool and browser reads.
    QTest::newRow("full-width and Thai digits") << 92 << 32733 << QStringLiteral("６３２２７９２.５５５")
                                                << QStringLiteral("๒๒๙๖๖๐.๓๗๗");
}

// Stores one grid point per row and expects the same two number texts each time: blanks are
// trimmed and digits of other scripts are rewritten, so one pair of expected values serves all
// rows.
void TestUtm2GeoExchange::storeGridPoint()
{
    QFETCH(int, zoneIndex);
    QFETCH(int, crs);
    QFETCH(QString, northing);
    QFETCH(QString, easting);
    Tool t(catalogue());
    t.show();
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    // The name is left empty, which is allowed: the point is stored with an empty name, and only
    // the coordinates are required.
    t.setGrid(QString(), northing, easting, zoneIndex);
    t.dialog->pushButtonStorePoint1->click();
    QCOMPARE(utmtest::boxes(t.rec).size(), 1);
    QCOMPARE(utmtest::boxes(t.rec)[0].message.text,
             QStringLiteral("Do you want to store grid point coordinates to Geo Database ?"));
    const auto rows = storedRows(t);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QString());
    QCOMPARE(rows[0][1].toString(), QStringLiteral("6322792.555"));
    QCOMPARE(rows[0][2].toString(), QStringLiteral("229660.377"));
    QCOMPARE(rows[0][4].toInt(), -1);
    // Group 1 marks a projected point. Since it has no angles, its angle format is stored as -1.
    QCOMPARE(rows[0][5].toInt(), 1);
    QCOMPARE(rows[0][6].toInt(), crs);
    QCOMPARE(rows[0][7].toInt(), 6326);
    QCOMPARE(rows[0][8].toInt(), -1);
    // A grid store refreshes the browser but leaves it hidden.
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());
}

void TestUtm2GeoExchange::storeAskedFirst_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("e");
    // Empty when the only box should be the question; otherwise the exact text of the input error
    // that takes its place.
    QTest::addColumn<QString>("error");
    QTest::newRow("geo No") << false << int(QMessageBox::No) << "1" << "2" << "";
    // NoButton stands for a box closed without a choice, which must count as a No.
    QTest::newRow("geo closed") << false << int(QMessageBox::NoButton) << "1" << "2" << "";
    QTest::newRow("geo empty latitude") << false << int(QMessageBox::Yes) << "" << "2"
                                        << "Latitude or Longitude cannot be empty.";
    QTest::newRow("grid No") << true << int(QMessageBox::No) << "6322792.555" << "229660.377" << "";
    // The easting is a single blank, so it only counts as empty if the text is trimmed before the
    // test.
    QTest::newRow("grid empty easting") << true << int(QMessageBox::Yes) << "1" << " "
                                        << "Northing and Easting cannot be empty.";
}

void TestUtm2GeoExchange::storeAskedFirst()
{
    QFETCH(bool, grid);
    QFETCH(int, answer);
    QFETCH(QString, n);
    QFETCH(QString, e);
    QFETCH(QString, error);
    Tool t(catalogue());
    t.show();
    // The rows with an empty field queue a Yes that must stay unused. If the question did appear,
    // the box count or the title below would give it away.
    t.rec.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    if (grid) {
        t.setGrid(QStringLiteral("p"), n, e, 3);
        t.dialog->pushButtonStorePoint1->click();
    } else {
        t.setGeo(QStringLiteral("p"), n, e);
        t.dialog->pushButtonStorePoint2->click();
    }
    // The texts are read first: an empty one is refused without the
    // question (before, the question came first and a Yes stored nothing).
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    if (error.isEmpty()) {
        QCOMPARE(calls[0].message.title, QStringLiteral("Store point to Geo Database."));
    } else {
        QCOMPARE(calls[0].message.title, QStringLiteral("Input Error"));
        QCOMPARE(calls[0].message.text, error);
        QCOMPARE(calls[0].message.icon, MessageIcon::Warning);
        // Input errors are attached to the dialog, so they stay above it.
        QCOMPARE(calls[0].parent.data(), t.dialog.get());
    }
    QVERIFY(storedRows(t).isEmpty());
}

void TestUtm2GeoExchange::storeRefusesRecordSeparator()
{
    // A name holding the record separator would split the point's drag
    // record; it is refused when stored, before the question (before, the
    // user was asked first, and Yes gave the refusal).
    Tool t(catalogue());
    t.show();
    t.setGeo(QStringLiteral("a@#$b"), QStringLiteral("1"), QStringLiteral("2"));
    t.dialog->pushButtonStorePoint2->click();
    // No answer is queued, as none should be needed: the single box has to be the refusal itself.
    QCOMPARE(utmtest::boxes(t.rec).size(), 1);
    QCOMPARE(utmtest::boxes(t.rec)[0].message.title, QStringLiteral("Error"));
    QVERIFY(storedRows(t).isEmpty());
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());
}

void TestUtm2GeoExchange::storeRefusesTextsNoToolReadsBack_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("x");
    // Part of the expected message, not the whole: the test looks for it inside the box text, so a
    // row needs only the piece that identifies its reason.
    QTest::addColumn<QString>("error");
    // Before, these were stored after a success, and every tool then dropped
    // the restored point without a word.
    QTest::newRow("60 minutes") << false << "13d65'00\"N" << "100d00'00\"E"
                                << "Input Latitude 13d65'00\"N: minutes and seconds must be less than 60.";
    QTest::newRow("60 seconds") << false << "13d45'00\"N" << "100d00'60\"E"
                                << "Input Longitude 100d00'60\"E: minutes and seconds must be less than 60.";
    QTest::newRow("beyond the pole") << false << "95d00'00\"N" << "100d00'00\"E"
                                     << "Input Latitude 95d00'00\"N is not between -90° and 90°.";
    // Grid texts were stored as typed: nan, inf, a decimal comma, a
    // trailing sign, a northing beyond the zone and 10,000 digits reached
    // the points database.
    const QString northing = QStringLiteral("Input Northing cannot be empty or not a number.");
    const QString easting = QStringLiteral("Input Easting cannot be empty or not a number.");
    QTest::newRow("grid nan") << true << "nan" << "229660.377" << northing;
    QTest::newRow("grid inf") << true << "6322792.555" << "inf" << easting;
    // A comma followed by three digits could be a thousands separator or a decimal mark, so the
    // message covers both readings. With two digits, as in the next row, it can only be a decimal
    // mark and the message says just that.
    QTest::newRow("grid decimal comma") << true << "6322792,555" << "229660.377"
                                        << "Input Northing 6322792,555: numbers are written without thousands "
                                           "separators and with a point for decimals.";
    QTest::newRow("grid decimal comma, two decimals") << true << "6322792,55" << "229660.377"
                                                      << "Input Northing 6322792,55: use a point as the decimal "
                                                         "separator.";
    QTest::newRow("grid trailing sign") << true << "6322792.555" << "5-" << easting;
    // 1e308 still fits in a double, so it reads as a number and is stopped only by the range check
    // of the southern zone used here. This covers that second check, where nan and inf are stopped
    // by the first.
    QTest::newRow("grid 1e308") << true << "1e308" << "229660.377"
                                << "lies outside the range of the grid (900000.000 to 19600000.000).";
    // Ten thousand nines are far beyond the largest double, about 1.8e308, so the text does not
    // read as a finite number and gets the same message as inf.
    QTest::newRow("grid 10,000 digits") << true << "6322792.555" << QString(10000, QLatin1Char('9')) << easting;
    // Its position converts back to a point 1.0 mm away: beyond the 1 mm
    // allowed, but no proof that the point has no position.
    QTest::newRow("grid no position") << true << "6322792.555" << "-1e7" << "cannot be converted within 0.001 grid units";
}

void TestUtm2GeoExchange::storeRefusesTextsNoToolReadsBack()
{
    QFETCH(bool, grid);
    QFETCH(QString, y);
    QFETCH(QString, x);
    QFETCH(QString, error);
    Tool t(catalogue());
    t.show();
    // The geographic rows are written as DMS angles. If the dialog started with another format
    // they would be refused for a different reason, so the starting format is checked as a
    // precondition.
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), int(AngleDMS));
    // Yes is queued so that a text wrongly let through would really be stored and caught by the
    // check for an empty table.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    if (grid) {
        // Index 92 is zone 33S; the range named in the 1e308 row belongs to a southern zone, so
        // the index and that text have to change together.
        t.setGrid(QStringLiteral("p"), y, x, 92);
        t.dialog->pushButtonStorePoint1->click();
    } else {
        t.setGeo(QStringLiteral("p"), y, x);
        t.dialog->pushButtonStorePoint2->click();
    }
    // The texts are read before the question: only the refusal shows
    // (before, a Yes to the question came first).
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
    QVERIFY2(calls[0].message.text.contains(error), qPrintable(calls[0].message.text));
    QVERIFY(storedRows(t).isEmpty());
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());
}

void TestUtm2GeoExchange::storeFailureIsReported()
{
    Tool t(catalogue());
    t.show();
    // Removing the table leaves a valid database file in which the insert must fail. The input is
    // acceptable and the question is answered Yes, so the error can only come from the store
    // itself.
    utmtest::query(t.pointsFile(), QStringLiteral("DROP TABLE geoprojcoors"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.setGrid(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("2"), 5);
    t.dialog->pushButtonStorePoint1->click();
    const auto calls = utmtest::boxes(t.rec);
    // First the question, then the error. The error has to name the table, which shows that the
    // database's own message reaches the user.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[1].message.title, QStringLiteral("Error"));
    QVERIFY(calls[1].message.text.contains(QStringLiteral("geoprojcoors")));
    // After a failed store the typed point stays in the box, so the user can try again. The second
    // half of this test relies on that: it clicks again without filling in the fields.
    QCOMPARE(t.gridTexts(), (QStringList{"p", "1", "2", "UTM Zone 6N"}));

    // A missing database file is not created by the attempt.
    QFile::remove(t.pointsFile());
    t.rec.clear();
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->pushButtonStorePoint1->click();
    QCOMPARE(utmtest::boxes(t.rec).size(), 2);
    QVERIFY(!QFileInfo::exists(t.pointsFile()));
}

void TestUtm2GeoExchange::gridDrop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QStringList>("grid"); // name, N, E, zone after the drop
    // What the grid box holds before the drop; index 46 is zone 47N. The name "old" also works as
    // a marker: the test takes any other expected name as a sign that the record was accepted, so
    // no accepted row may use it.
    const QStringList unchanged{"old", "1", "2", "UTM Zone 47N"};
    QTest::newRow("zone 33N") << record("P:1", "5000000.123", "400000", 1, 32633, 6326, -1) << ""
                              << QStringList{"P:1", "5000000.123", "400000", "UTM Zone 33N"};
    QTest::newRow("zone 34S") << record("S", "6000000", "300000.5", 1, 32734, 6326, -1) << ""
                              << QStringList{"S", "6000000", "300000.5", "UTM Zone 34S"};
    // The code is taken as UTM, but the list ends at zone 60. The name and numbers are filled in
    // and no zone is selected, rather than leaving the previous zone beside the new point.
    QTest::newRow("zone 66 has no item") << record("T", "1", "2", 1, 32766, 6326, -1) << ""
                                         << QStringList{"T", "1", "2", ""};
    QTest::newRow("geographic point") << record("G", "13", "100", 0, 4326, 6326, 0) << "Accept only WGS84 / UTM."
                                      << unchanged;
    QTest::newRow("other datum") << record("I", "1", "2", 1, 24047, 6240, -1) << "Accept only WGS84 / UTM."
                                 << unchanged;
    // The datum is WGS 84 here, so a check of the datum alone would let this point in. The CRS has
    // to be checked as well.
    QTest::newRow("WGS 84 TM, not UTM") << record("D", "1", "2", 1, 2311, 6326, -1) << "Accept only WGS84 / UTM."
                                        << unchanged;
    QTest::newRow("unknown code") << record("U", "1", "2", 1, 32699, 6326, -1) << "Accept only WGS84 / UTM."
                                  << unchanged;
    // From here on the rows are not usable point records. They are ignored without a message,
    // while the well-formed points of another system above are refused with one.
    QTest::newRow("LDP record") << record("L", "1", "2", 2, 5, 6326, -1, "LDP") << "" << unchanged;
    QTest::newRow("field without colon") << QString("Header:GeoProj@#$PointName@#$Y:1") << "" << unchanged;
    // section() keeps fields 0 to 8, nine of the ten, so the last one, AngleFormat, is missing. A
    // grid point does not need its value, yet the record must still be complete.
    QTest::newRow("missing key") << record("M", "1", "2", 1, 32633, 6326, -1).section(RECORD_SEPARATOR, 0, 8) << ""
                                 << unchanged;
    QTest::newRow("CRS not a number") << record("N", "1", "2", 1, 32633, 6326, -1).replace("CRS:32633", "CRS:x")
                                      << "" << unchanged;
    QTest::newRow("plain text") << QString("hello") << "" << unchanged;
}

void TestUtm2GeoExchange::gridDrop()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, grid);
    Tool t(catalogue());
    t.show();
    t.setGrid(QStringLiteral("old"), QStringLiteral("1"), QStringLiteral("2"), 46);
    // The geographic side shows the old point's conversion.
    t.setGeo(QStringLiteral("old"), QStringLiteral("0°0'0.03245") + DQ + "N", QStringLiteral("94°30'31.33000") + DQ + "E");
    const QStringList geoBefore = t.geoTexts();
    // Called directly, without drag events, to test how the record is read; realDropOnField covers
    // the way through the widgets.
    t.dialog->groupBoxUTM->onReceivedGridCoors(text);
    // A dropped point replaces the input: no conversion of another point
    // stays beside it. A refused record changes nothing.
    const bool taken = grid.at(0) != QLatin1String("old");
    QCOMPARE(t.geoTexts(), (taken ? QStringList{"", "", ""} : geoBefore));
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(calls[0].message.title, QStringLiteral("Information"));
        QCOMPARE(calls[0].message.text, message);
        QCOMPARE(calls[0].message.icon, MessageIcon::Warning);
    }
    QCOMPARE(t.gridTexts(), grid);
    // An empty zone text must mean that nothing is selected (index -1), not an item with an empty
    // label.
    QCOMPARE(t.dialog->comboBoxZoneNo->currentIndex() < 0, grid[3].isEmpty());
    // With no zone item the conversion does nothing.
    if (grid[3].isEmpty()) {
        t.dialog->pushButtonUTM2Geo->click();
        QCOMPARE(t.dialog->lineEditLat->text(), QString());
    }
}

void TestUtm2GeoExchange::geoDrop_data()
{
    QTest::addColumn<int>("formatBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("geo"); // name, lat, long after the drop
    // Index in the angle format list: 0 is decimal degrees, 1 DMS and 2 DM. An accepted record
    // brings its own format and the list must follow, or the dropped texts would be read in the
    // wrong one.
    QTest::addColumn<int>("formatAfter");
    const QStringList unchanged{"old", "10.5", "20.25"};
    QTest::newRow("DM point onto degrees")
        << 0 << record("Q", "18°30.5941'S", "37°12.75837'W", 0, 4326, 6326, 2) << ""
        << QStringList{"Q", "18°30.5941'S", "37°12.75837'W"} << 2;
    // The name "a:b" and the colons inside the angles check that a field is split only at its
    // first colon.
    QTest::newRow("DMS with colons, name with colon")
        << 0 << record("a:b", "13:45:30.5N", "100:30:0E", 0, 4326, 6326, 1) << ""
        << QStringList{"a:b", "13:45:30.5N", "100:30:0E"} << 1;
    QTest::newRow("same format") << 0 << record("D", "-1.5", "2", 0, 4326, 6326, 0) << ""
                                 << QStringList{"D", "-1.5", "2"} << 0;
    QTest::newRow("UTM point") << 0 << record("U", "1", "2", 1, 32633, 6326, -1)
                               << "Accept only WGS84 geographic (EPSG ID = 4326)." << unchanged << 0;
    // The CRS alone is not enough: with group 1 the record contradicts itself and is ignored. It
    // gets no message, unlike the UTM point above, which is consistent but of the wrong kind.
    QTest::newRow("4326 but projected group") << 0 << record("W", "1", "2", 1, 4326, 6326, 0) << "" << unchanged
                                              << 0;
    QTest::newRow("format out of range") << 0 << record("F", "1", "2", 0, 4326, 6326, 7) << "" << unchanged << 0;
    QTest::newRow("LDP record") << 0 << record("L", "1", "2", 2, 4326, 6326, 0, "LDP") << "" << unchanged << 0;
    // Ten good fields plus one more: the field count has to match exactly, so a record with extra
    // content is ignored as a whole.
    QTest::newRow("eleven fields") << 0 << record("a", "1", "2", 0, 4326, 6326, 0) + "@#$extra:1" << "" << unchanged
                                   << 0;
}

void TestUtm2GeoExchange::geoDrop()
{
    QFETCH(int, formatBefore);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, geo);
    QFETCH(int, formatAfter);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(formatBefore);
    t.setGeo(QStringLiteral("old"), QStringLiteral("10.5"), QStringLiteral("20.25"));
    t.setGrid(QStringLiteral("old"), QStringLiteral("1161108.617"), QStringLiteral("274592.137"), 45);
    const QStringList gridBefore = t.gridTexts();
    t.dialog->groupBoxGeo->onReceivedGeoCoors(text);
    const bool taken = geo.at(0) != QLatin1String("old");
    // An accepted point empties the grid name, northing and easting but leaves the zone selection
    // alone, since that is a choice of the user and not a result.
    QCOMPARE(t.gridTexts(), (taken ? QStringList{"", "", "", gridBefore.at(3)} : gridBefore));
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(calls[0].message.title, QStringLiteral("Information"));
        QCOMPARE(calls[0].message.text, message);
    }
    QCOMPARE(t.geoTexts(), geo);
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), formatAfter);
    // The list and the format the dialog computes with must agree; a list that changed alone would
    // show one format while the texts are read in another.
    QCOMPARE(t.dialog->currentFormat(), formatAfter);
}

// A dropped record bypasses the field validators: a coordinate that is not a
// finite number (or angle, in the record's format) is refused with the
// point's name and the reader's message (before, the name was not given),
// and both boxes keep what they held.
void TestUtm2GeoExchange::unreadableCoordinateDropped_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString northing = QStringLiteral("Input Northing cannot be empty or not a number.");
    const QString easting = QStringLiteral("Input Easting cannot be empty or not a number.");
    QTest::newRow("grid nan northing") << true << record("A", "nan", "400000", 1, 32633, 6326, -1) << northing;
    QTest::newRow("grid inf easting") << true << record("A", "5000000", "-inf", 1, 32633, 6326, -1) << easting;
    // 1e999 looks like a number but exceeds the range of a double, so it must be refused like the
    // written-out infinity above.
    QTest::newRow("grid overflowing easting") << true << record("A", "5000000", "1e999", 1, 32633, 6326, -1)
                                              << easting;
    QTest::newRow("grid empty northing") << true << record("A", "", "400000", 1, 32633, 6326, -1) << northing;
    QTest::newRow("grid text northing") << true << record("A", "north", "400000", 1, 32633, 6326, -1) << northing;
    // An angle that does not read in the record's format is named with it.
    QTest::newRow("geo nan latitude") << false << record("G", "NaN", "100", 0, 4326, 6326, 0)
                                      << QStringLiteral("Input Latitude NaN is not a Degree angle.");
    QTest::newRow("geo infinite longitude") << false << record("G", "13", "Infinity", 0, 4326, 6326, 0)
                                            << QStringLiteral("Input Longitude Infinity is not a Degree angle.");
    QTest::newRow("geo DMS without digits") << false << record("G", "13 45 30N", "E", 0, 4326, 6326, 1)
                                            << QStringLiteral("Input Longitude E is not a DMS angle.");
    // 400 nines have only digits, yet their value overflows a double. The message quotes just the
    // first 40 characters and an ellipsis, so a huge text cannot blow up the box.
    QTest::newRow("geo DM overflowing degrees")
        << false << record("G", QString(400, QLatin1Char('9')), "100 30.5E", 0, 4326, 6326, 2)
        << QStringLiteral("Input Latitude %1\u2026 is not a DM angle.").arg(QString(40, QLatin1Char('9')));
    // A dropped latitude with a longitude's letter, and a longitude that
    // names both hemispheres (they were read as south and west).
    QTest::newRow("geo DMS latitude with W") << false << record("G", "13 45 30W", "100 30 0E", 0, 4326, 6326, 1)
                                             << QStringLiteral("Input Latitude 13 45 30W: a latitude takes the letter "
                                                               "N or S, a longitude E or W.");
    QTest::newRow("geo DM longitude W and E") << false << record("G", "13 45.5N", "W100 30.5 E", 0, 4326, 6326, 2)
                                              << QStringLiteral("Input Longitude W100 30.5 E names both hemispheres: "
                                                                "keep one hemisphere letter, or the minus alone for "
                                                                "south or west.");
    QTest::newRow("geo DMS minutes of 60") << false << record("G", "13 60 0N", "100 30 0E", 0, 4326, 6326, 1)
                                           << QStringLiteral("Input Latitude 13 60 0N: minutes and seconds must be "
                                                             "less than 60.");
}

void TestUtm2GeoExchange::unreadableCoordinateDropped()
{
    QFETCH(bool, grid);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Tool t(catalogue());
    t.show();
    // The format starts at degrees while some geographic rows carry DMS or DM. The last check of
    // this test shows that a refused record does not leave its format selected.
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGrid(QStringLiteral("old"), QStringLiteral("1"), QStringLiteral("2"), 46);
    t.setGeo(QStringLiteral("old"), QStringLiteral("10.5"), QStringLiteral("20.25"));
    const QStringList gridBefore = t.gridTexts();
    const QStringList geoBefore = t.geoTexts();
    if (grid)
        t.dialog->groupBoxUTM->onReceivedGridCoors(text);
    else
        t.dialog->groupBoxGeo->onReceivedGeoCoors(text);
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
    // Both values go into one arg() call, which fills %1 and %2 in a single pass; text inside the
    // message is therefore not taken for a placeholder. The rows name their point A for grid and G
    // for geographic.
    QCOMPARE(calls[0].message.text, QStringLiteral("The point \"%1\" cannot be restored: %2").arg(grid ? "A" : "G", message));
    QCOMPARE(t.gridTexts(), gridBefore);
    QCOMPARE(t.geoTexts(), geoBefore);
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 0);
}

void TestUtm2GeoExchange::realDropOnField()
{
    Tool t(catalogue());
    t.show();
    // A point dropped on the easting field goes to its box.
    drop(t.dialog->lineEditE, record("R", "5000000", "400000", 1, 32633, 6326, -1));
    // The whole record has to reach the group box. A line edit accepts dropped text by itself and
    // would otherwise insert the raw record into the easting field.
    QCOMPARE(t.gridTexts(), (QStringList{"R", "5000000", "400000", "UTM Zone 33N"}));
    // The grid box ignores nothing it does not know and the geographic box
    // refuses it.
    drop(t.dialog->lineEditLat, record("R", "5000000", "400000", 1, 32633, 6326, -1));
    // One box in total: the accepted drop showed none, the refused one showed its message. The
    // latitude field stays empty, so the raw text was not inserted there either.
    QCOMPARE(utmtest::boxes(t.rec).size(), 1);
    QCOMPARE(t.dialog->lineEditLat->text(), QString());
}

void TestUtm2GeoExchange::restoreShowsBrowser()
{
    Tool t(catalogue());
    t.show();
    QVERIFY(!t.dialog->pointsBrowser()->isVisible());
    t.dialog->pushButtonRestorePoint1->click();
    QVERIFY(t.dialog->pointsBrowser()->isVisible());
    // Hidden again so that the second restore button is tested on its own; both buttons open the
    // same browser.
    t.dialog->pointsBrowser()->hide();
    t.dialog->pushButtonRestorePoint2->click();
    QVERIFY(t.dialog->pointsBrowser()->isVisible());
    // A point stored while the browser is open shows at once.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.setGrid(QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("2"), 0);
    t.dialog->pushButtonStorePoint1->click();
    QCOMPARE(t.dialog->pointsBrowser()->projectModel->rowCount(), 1);
}

void TestUtm2GeoExchange::mapPage_data()
{
    QTest::addColumn<bool>("fromGrid");
    QTest::addColumn<bool>("drawPin");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("escaped");
    // The title contains the end tag of a script block. Written as <\/script> it means the same
    // inside a JavaScript string but no longer closes the block in the page.
    QTest::newRow("from grid, red pin") << true << true << "Pillar </script>" << "13.7563" << "Pillar <\\/script>";
    QTest::newRow("from geographic, no pin") << false << false << "Peak \"A\"" << "13.5" << "Peak \\\"A\\\"";
}

void TestUtm2GeoExchange::mapPage()
{
    QFETCH(bool, fromGrid);
    QFETCH(bool, drawPin);
    QFETCH(QString, title);
    QFETCH(QString, position);
    QFETCH(QString, escaped);
    Tool t(catalogue());
    t.show();
    t.settings().setValue(QStringLiteral("GMDrawPin"), drawPin);
    // Marker style 1 is the one drawn with the FF0000 icon, which the last check looks for when
    // pins are switched on.
    t.settings().setValue(QStringLiteral("GMPin1Style"), 1);
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    if (fromGrid) {
        // Zone 47N; these grid coordinates convert to a latitude that starts with 13.7563, the
        // text expected in the page.
        t.setGrid(title, QStringLiteral("1521280.655"), QStringLiteral("662366.598"), 46);
        t.dialog->pushButtonUTM2Geo->click();
        // Edits of the result box do not move the map's point.
        t.dialog->lineEditLat->setText(QStringLiteral("1"));
    } else {
        t.setGeo(title, QStringLiteral("13.5"), QStringLiteral("100.25"));
        t.dialog->pushButtonGeo2UTM->click();
        // The grid name now differs from the geographic one. The page must still use the title
        // typed on the side the conversion started from.
        t.dialog->lineEditName1->setText(QStringLiteral("grid name"));
    }
    // Drops whatever the conversion recorded, so the count of one below proves that the button
    // showed the map and nothing else.
    t.rec.clear();
    t.dialog->pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    QCOMPARE(t.rec.calls().size(), 1);
    const MapRequest& m = maps[0].map;
    QCOMPARE(maps[0].parent.data(), t.dialog.get());
    QCOMPARE(m.title, QStringLiteral("UTM - Geo Converter"));
    QCOMPARE(m.ratio, 1.0);
    QCOMPARE(m.respath, t.dir.path());
    QVERIFY(m.html.contains(QStringLiteral("zoom: 16,")));
    QVERIFY(m.html.contains(QStringLiteral("key=TESTKEY")));
    QVERIFY(m.html.contains(position));
    // The title reaches the page escaped, never as markup.
    QVERIFY(!m.html.contains(title));
    QVERIFY(m.html.contains(QStringLiteral("title: \"") + escaped + QStringLiteral("\",")));
    // The pin of the page: the chosen marker's colour, or the page's own.
    QCOMPARE(m.html.contains(QStringLiteral("icon: marker_icon_FF0000")), drawPin);
}

void TestUtm2GeoExchange::mapPageStops_data()
{
    // Selects the case in the test's switch. Setups 0 to 2 must show no map; setup 3 has an
    // unusable setting, but the map still appears.
    QTest::addColumn<int>("setup");
    QTest::newRow("no conversion yet") << 0;
    QTest::newRow("empty northing after geographic conversion") << 1;
    QTest::newRow("DMS latitude without digits") << 2;
    QTest::newRow("pin index outside the list") << 3;
}

void TestUtm2GeoExchange::mapPageStops()
{
    QFETCH(int, setup);
    Tool t(catalogue());
    t.show();
    // The grid box is filled in every setup, so setup 0 shows that typed coordinates are not
    // enough: without a conversion the button does nothing, not even show a message.
    t.setGrid(QStringLiteral("p"), QStringLiteral("1521280.655"), QStringLiteral("662366.598"), 46);
    switch (setup) {
    case 0:
        t.dialog->pushButtonGMap->click();
        QVERIFY(t.rec.calls().isEmpty());
        break;
    case 1:
        t.setGeo(QStringLiteral("g"), QStringLiteral("13 30 0N"), QStringLiteral("100 15 0E"));
        t.dialog->pushButtonGeo2UTM->click();
        // After a geographic conversion the northing is a result, yet the map still requires it to
        // be present.
        t.dialog->lineEditN->clear();
        t.dialog->pushButtonGMap->click();
        QCOMPARE(t.rec.calls().size(), 1);
        QCOMPARE(utmtest::boxes(t.rec)[0].message.text, QStringLiteral("Input Northing or Easting cannot be empty."));
        break;
    case 2:
        t.setGeo(QStringLiteral("g"), QStringLiteral("13 30 0N"), QStringLiteral("100 15 0E"));
        t.dialog->pushButtonGeo2UTM->click();
        // The text has a hemisphere letter but no digits, so it is not empty and can only be
        // stopped by reading it as an angle.
        t.dialog->lineEditLat->setText(QStringLiteral("N"));
        t.dialog->pushButtonGMap->click();
        // Named, no page (it ended without a word).
        QCOMPARE(t.rec.calls().size(), 1);
        QCOMPARE(utmtest::boxes(t.rec)[0].message.text, QStringLiteral("Input Latitude N is not a DMS angle."));
        break;
    case 3:
        // An index outside the marker list draws the page's own pin.
        t.settings().setValue(QStringLiteral("GMDrawPin"), true);
        t.settings().setValue(QStringLiteral("GMPin1Style"), 10);
        t.dialog->pushButtonUTM2Geo->click();
        t.dialog->pushButtonGMap->click();
        QCOMPARE(t.rec.calls(Call::ShowMap).size(), 1);
        QCOMPARE(utmtest::boxes(t.rec).size(), 0);
        break;
    }
}

void TestUtm2GeoExchange::kmlFile()
{
    Tool t(catalogue());
    t.show();
    t.settings().setValue(QStringLiteral("GEDrawPin"), true);
    t.settings().setValue(QStringLiteral("GEPin1Style"), 1);
    const QString path = t.dir.filePath(QStringLiteral("out/point.kml"));
    // The folder has to exist before the save: a missing one makes the write fail, as
    // kmlWriteFailureIsReported shows.
    QDir().mkpath(t.dir.filePath(QStringLiteral("out")));
    t.rec.fileAnswers.enqueue({path, QString()});
    // The file takes the geographic box even when the grid box holds other
    // values and the last conversion came from the grid.
    t.setGrid(QStringLiteral("grid"), QStringLiteral("1521280.655"), QStringLiteral("662366.598"), 46);
    t.dialog->pushButtonUTM2Geo->click();
    // The outer blanks must be trimmed, while the angle brackets, ampersand and quotes must be
    // escaped in the file. The XML reader undoes the escaping, so the check below compares plain
    // text.
    t.dialog->lineEditName2->setText(QStringLiteral(" Mark <1> & \"2\" "));
    t.dialog->lineEditLat->setText(QStringLiteral("0°0'0") + DQ + "N");
    t.dialog->lineEditLong->setText(QStringLiteral("37°12'45.5022") + DQ + "W");
    t.dialog->pushButtonSaveKML->click();

    const auto files = t.rec.calls(Call::SaveFile);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].file.caption, QStringLiteral("Save to KML"));
    QCOMPARE(files[0].file.filter, QStringLiteral("KML file (*.kml);;All files (*.*)"));
    QCOMPARE(files[0].file.defaultSuffix, QStringLiteral("kml"));
    // Like every save dialog, in Documents (else the home folder), not in
    // the process's working directory.
    QCOMPARE(files[0].file.directory, documentsFolder());
    QVERIFY(files[0].parent.isNull());

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QCOMPARE(xmlTexts(xml, "name"), QStringList{"Mark <1> & \"2\""});
    // KML puts the longitude first, then latitude and height. 37°12'45.5022"W is 37 + 12/60 +
    // 45.5022/3600 = 37.2126395, negative because it is west. Whole values are written without
    // decimals, so latitude and height are plain 0.
    QCOMPARE(xmlTexts(xml, "coordinates"), QStringList{"-37.2126395,0,0"});
    QCOMPARE(xmlTexts(xml, "href"), QStringList{t.dir.filePath(QStringLiteral("markers/FF0000.png"))});
    QCOMPARE(xmlTexts(xml, "color"), QStringList{"ff00ffff"});
    QCOMPARE(xmlTexts(xml, "scale"), QStringList{"1"});

    const auto opened = t.rec.calls(Call::OpenUrl);
    QCOMPARE(opened.size(), 1);
    // The canonical path is expected because the temporary folder may be reached through a
    // symbolic link on some systems; the plain path would then differ from the opened one.
    QCOMPARE(opened[0].url, QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}

void TestUtm2GeoExchange::kmlFileWithoutIconAndCancel()
{
    Tool t(catalogue());
    t.show();
    t.settings().setValue(QStringLiteral("GEDrawPin"), false);
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGeo(QStringLiteral("E"), QStringLiteral("0"), QStringLiteral("-0.5"));
    // Cancelled: nothing written, nothing opened.
    t.dialog->pushButtonSaveKML->click();
    QCOMPARE(t.rec.calls(Call::SaveFile).size(), 1);
    QCOMPARE(t.rec.calls().size(), 1);

    const QString path = t.dir.filePath(QStringLiteral("e.kml"));
    t.rec.fileAnswers.enqueue({path, QString()});
    t.dialog->pushButtonSaveKML->click();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // Without a pin the href element is still written, but empty: the list holds one empty string.
    // An absent element would give an empty list and fail here.
    QCOMPARE(xmlTexts(xml, "href"), QStringList{QString()});
    QCOMPARE(xmlTexts(xml, "coordinates"), QStringList{"-0.5,0,0"});
    QCOMPARE(xmlTexts(xml, "color"), QStringList{"ff00ffff"});
    QCOMPARE(xmlTexts(xml, "scale"), QStringList{"1"});

    // Unreadable texts: named, and no file dialog at all (it ended without
    // a word).
    t.rec.clear();
    // A lone minus is not empty but has no digits. Clearing the recorder first makes the count of
    // one prove that the file dialog did not open.
    t.dialog->lineEditLat->setText(QStringLiteral("-"));
    t.dialog->pushButtonSaveKML->click();
    QCOMPARE(t.rec.calls().size(), 1);
    QCOMPARE(utmtest::boxes(t.rec)[0].message.text, QStringLiteral("Input Latitude - is not a Degree angle."));
}

// A saved file is opened only after the write, and opening hands it to whatever program its suffix
// is tied to. A name ending in something other than kml is therefore written exactly as chosen but
// not opened.
void TestUtm2GeoExchange::kmlFileOtherNamesAreNotOpened()
{
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGeo(QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("2"));
    const QString path = t.dir.filePath(QStringLiteral("point.desktop"));
    t.rec.fileAnswers.enqueue({path, QString()});
    t.dialog->pushButtonSaveKML->click();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(t.rec.calls(Call::OpenUrl).isEmpty());
}

void TestUtm2GeoExchange::kmlWriteFailureIsReported()
{
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGeo(QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("2"));
    // The folders of this path do not exist and are not created, so the file cannot be opened for
    // writing. The user gets one error, and nothing is opened afterwards.
    t.rec.fileAnswers.enqueue({t.dir.filePath(QStringLiteral("missing/folder/p.kml")), QString()});
    t.dialog->pushButtonSaveKML->click();
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
    QVERIFY(t.rec.calls(Call::OpenUrl).isEmpty());
}

// Supplies main() with the application object that the widgets need. The includes below bring in
// the meta-object code: a class with Q_OBJECT declared in a .cpp file needs its .moc included at
// the end of that same file, or the build fails.
QTEST_MAIN(TestUtm2GeoExchange)
#include "moc_utm2geo_fixture.cpp"
#include "tst_utm2geo_exchange.moc"
