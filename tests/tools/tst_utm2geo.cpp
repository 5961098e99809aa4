// The UTM tool's form, both conversions against GeographicLib's GeoConvert,
// the zone choice, the angle format switch and settings changes.

#include "utm2geo_fixture.h"

#include "core/geodesy/angles.h"
#include "core/base/numbers.h"
#include "config/settings.h"
#include "core/base/validators.h"
#include "windowevents.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QEnterEvent>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStatusBar>
#include <cmath>

using namespace qm;
using utmtest::Tool;

namespace {

const QString DQ = QStringLiteral("\"");

QString catalogue()
{
    return qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
}

// "47N" -> index of the zone item.
int zoneIndex(const QString& zone)
{
    const int number = zone.chopped(1).toInt();
    return zone.endsWith(QLatin1Char('N')) ? number - 1 : 59 + number;
}

QString validatorPattern(const QLineEdit* edit)
{
    const auto* v = qobject_cast<const QRegularExpressionValidator*>(edit->validator());
    return v ? v->regularExpression().pattern() : QString();
}

double parse(const QString& text)
{
    return parseNumber(text).value_or(std::nan(""));
}

} // namespace

class TestUtm2Geo : public QObject {
    Q_OBJECT

private slots:
    void formBeforeAndAfterShow();
    void zoneList_data();
    void zoneList();
    void splitAndFindZone();
    void geoToGrid_data();
    void geoToGrid();
    void gridToGeo_data();
    void gridToGeo();
    void gridToGeoAllZones();
    void zoneFollowsLongitude_data();
    void zoneFollowsLongitude();
    void gridToGeoKeepsZone();
    void emptyInputShowsError();
    void unreadableInputIsNamed();
    void projFailureClearsTarget_data();
    void projFailureClearsTarget();
    void formatSwitch_data();
    void formatSwitch();
    void formatSwitchSameIndexDoesNothing();
    void formatSwitchValidatorsAndHints();
    void typedBeyondRangeIsRefused_data();
    void typedBeyondRangeIsRefused();
    void showAgainKeepsTheFormat();
    void settingsChangeAffectsNextResultOnly();
    void optionsDialogReachesTheTool();
    void cancelledOptionsReachNoTool();
    void statusTips();
    void gridFieldsRefuseLetters();
    void iconsFollowRatio();
    void okAndCancelOnlyHide();
    void enterInAFieldKeepsTheWindow_data();
    void enterInAFieldKeepsTheWindow();
};

void TestUtm2Geo::formBeforeAndAfterShow()
{
    Tool t(catalogue());
    UTM2GeoDialog* d = t.dialog.get();
    // Built, not shown: the combo stands at "Degree" while the texts' format
    // is already DMS, and no PROJ system exists yet.
    QCOMPARE(d->windowTitle(), QStringLiteral("UTM - Geographic Converter"));
    // The dialog font of Linux, which every field inherits.
    QCOMPARE(d->font().family(), QStringLiteral("Arial"));
    QCOMPARE(d->font().pointSize(), 11);
    QCOMPARE(d->lineEditLat->font().pointSize(), 11);
    QCOMPARE(d->comboBoxAngFormat->currentIndex(), 0);
    QCOMPARE(d->currentFormat(), 1);
    QVERIFY(!d->wgs84geo());
    QVERIFY(!d->utmProj());
    QVERIFY(!d->direction());
    QCOMPARE(d->comboBoxZoneNo->currentIndex(), 46);
    QCOMPARE(validatorPattern(d->lineEditLat), RXLATLIMIT90NS_DDMMSS.toString());
    QCOMPARE(validatorPattern(d->lineEditLong), RXLONLIMIT180EW_DDMMSS.toString());
    QCOMPARE(d->statusBar()->currentMessage(), d->angformats().at(1));
    QCOMPARE(d->angformats().at(1),
             QStringLiteral("Example => Latitude : 18d0'25.4236") + DQ + "S, Longitude : 37°12'45.5022" + DQ + "W");
    QCOMPARE(d->comboBoxAngFormat->itemText(1), QStringLiteral("DD°MM'SS.SSSS") + DQ);
    QCOMPARE(d->comboBoxAngFormat->itemText(2), QStringLiteral("DD°MM.MMMM'"));
    QCOMPARE(d->dbFile(), t.pointsFile());

    t.show();
    QCOMPARE(d->comboBoxAngFormat->currentIndex(), 1);
    QCOMPARE(d->currentFormat(), 1);
    QVERIFY(d->wgs84geo());
    QVERIFY(d->utmProj());
    QCOMPARE(d->comboBoxZoneNo->currentText(), QStringLiteral("UTM Zone 47N"));
    for (const QString& text : t.gridTexts().mid(0, 3) + t.geoTexts())
        QVERIFY(text.isEmpty());
    QCOMPARE(d->lineEditLat->messageIndex(), 1);
    QCOMPARE(d->lineEditLong->messageIndex(), 1);
    QCOMPARE(d->statusBar()->height(), 15);
}

void TestUtm2Geo::zoneList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("first") << 0 << "UTM Zone 1N" << "32601";
    QTest::newRow("47N") << 46 << "UTM Zone 47N" << "32647";
    QTest::newRow("last north") << 59 << "UTM Zone 60N" << "32660";
    QTest::newRow("first south") << 60 << "UTM Zone 1S" << "32701";
    QTest::newRow("34S") << 93 << "UTM Zone 34S" << "32734";
    QTest::newRow("last") << 119 << "UTM Zone 60S" << "32760";
}

void TestUtm2Geo::zoneList()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, code);
    Tool t(catalogue());
    QCOMPARE(t.dialog->comboBoxZoneNo->count(), 120);
    QCOMPARE(t.dialog->comboBoxZoneNo->itemText(index), text);
    QCOMPARE(t.dialog->comboBoxZoneNo->itemData(index).toString(), code);
}

void TestUtm2Geo::splitAndFindZone()
{
    using P = std::optional<std::pair<int, int>>;
    QCOMPARE(UTM2GeoDialog::splitZoneNo("UTM Zone 47N"), P(std::pair{47, 1}));
    QCOMPARE(UTM2GeoDialog::splitZoneNo("UTM Zone 1S"), P(std::pair{1, -1}));
    QCOMPARE(UTM2GeoDialog::splitZoneNo("UTM Zone 60S"), P(std::pair{60, -1}));
    QCOMPARE(UTM2GeoDialog::splitZoneNo("Zone UTM 47N"), P());
    QCOMPARE(UTM2GeoDialog::splitZoneNo(""), P());
    Tool t(catalogue());
    QCOMPARE(UTM2GeoDialog::findUTMZoneNo(t.dialog->comboBoxZoneNo, 1, 47), 46);
    QCOMPARE(UTM2GeoDialog::findUTMZoneNo(t.dialog->comboBoxZoneNo, -1, 34), 93);
    QCOMPARE(UTM2GeoDialog::findUTMZoneNo(t.dialog->comboBoxZoneNo, 0, 1), 0);
    QCOMPARE(UTM2GeoDialog::findUTMZoneNo(t.dialog->comboBoxZoneNo, 1, 61), -1);
    QCOMPARE(UTM2GeoDialog::findUTMZoneNo(t.dialog->comboBoxZoneNo, -1, 0), -1);
}

void TestUtm2Geo::geoToGrid_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lng");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    // The texts in the chosen format, at the tool's default decimals.
    const AngleDecimals decimals{10, 5, 8};
    const auto rows = qmtest::referenceRows(QStringLiteral("utm2geo/geo2utm.txt"));
    for (int format = 0; format <= 2; ++format)
        for (const QStringList& r : rows)
            QTest::addRow("%s %s format %d", qPrintable(r[0]), qPrintable(r[1]), format)
                << format << *formatLatAngleText(r[0].toDouble(), format, decimals)
                << *formatLongAngleText(r[1].toDouble(), format, decimals) << r[2] << r[3].toDouble()
                << r[4].toDouble();
    // Texts as a surveyor types them, read as meant; a horizontal bar before
    // the degrees is a minus (it was dropped: the northern hemisphere).
    //   echo "13.758333333333333 100.5" | cs2cs -f %.4f EPSG:4326 EPSG:32647 -> 662170.5509 1521504.3832
    //   echo "13.758472222222222 100.5" | cs2cs -f %.4f EPSG:4326 EPSG:32647 -> 662170.4552 1521519.7481
    //   echo "-13.758333333333333 100.5" | cs2cs -f %.4f EPSG:4326 EPSG:32747 -> 662170.5509 8478495.6168
    QTest::newRow("DMS typed") << 1 << "13 45 30" << "100 30 00" << "47N" << 662170.5509 << 1521504.3832;
    QTest::newRow("DMS typed, decimal seconds") << 1 << "13 45 30.5" << "100 30 00" << "47N" << 662170.4552
                                                << 1521519.7481;
    QTest::newRow("DM typed, decimal minutes") << 2 << "13 45.5" << "100 30.0" << "47N" << 662170.5509
                                               << 1521504.3832;
    QTest::newRow("DMS typed, horizontal bar") << 1 << QStringLiteral(u"\u201513 45 30") << "100 30 00" << "47S"
                                               << 662170.5509 << 8478495.6168;
    QTest::newRow("DM typed, horizontal bar") << 2 << QStringLiteral(u"\u201513 45.5") << "100 30.0" << "47S"
                                              << 662170.5509 << 8478495.6168;
    // Every key kept and read as meant: a hemisphere letter before the
    // number, lower-case letters and the word south, the ordinal U+00BA and
    // the primes. The fields dropped them: S26°54 10,94" read 47N, 100 30 30 w
    // 47N, 0º4′ 32 E 4°32'E, -5º3′ 53°W, 13º4'5" a range box.
    //   echo "26d54'10.94\"S 100d30'E" | GeoConvert -u -s -p 3 -> 47s 648960.332 7023421.598
    //   echo "33d58.544008'S 100d30'E" | GeoConvert -u -s -p 3 -> 47s 638567.117 6239520.854
    //   echo "13d45'30\"N 132d23'34\"W" | GeoConvert -u -s -p 3 -> 08n 781934.577 1522525.790
    //   echo "13d45'30\"N 100d30'30\"W" | GeoConvert -u -s -p 3 -> 14n 336928.316 1521510.011
    //   echo "13d45'30.5\"S 100d30'E" | GeoConvert -u -s -p 3 -> 47s 662170.455 8478480.252
    //   echo "13d45'30\"S 100d30'E" | GeoConvert -u -s -p 3 -> 47s 662170.551 8478495.617
    //   echo "67d16'S 100d30'E" | GeoConvert -u -s -p 3 -> 47s 564681.359 2538111.180
    //   echo "13d45'30\"N 0d04'32\"E" | GeoConvert -u -s -p 3 -> 31n 183737.111 1522920.214
    //   echo "13d45.5'N 5d03'W" | GeoConvert -u -s -p 3 -> 30n 278347.292 1521942.784
    //   echo "13d45'30\"N 5d08'19\"E" | GeoConvert -u -s -p 3 -> 31n 731237.523 1522026.145
    //   echo "13d45'30\"N 13d04'05\"E" | GeoConvert -u -s -p 3 -> 33n 291116.297 1521837.215
    const QString deg = QStringLiteral(u"\u00B0");
    QTest::newRow("DMS S before") << 1 << "S26" + deg + "54 10,94\"" << "100 30 00" << "47S" << 648960.332
                                  << 7023421.598;
    QTest::newRow("DM S and a blank before") << 2 << "S 33d58.544008" << "100 30.0" << "47S" << 638567.117
                                             << 6239520.854;
    QTest::newRow("DMS W before, blanks around marks") << 1 << "13 45 30" << "W132d 23 ' 34 \"" << "8N" << 781934.577
                                                       << 1522525.790;
    QTest::newRow("DMS lower-case w") << 1 << "13 45 30" << "100 30 30 w" << "14N" << 336928.316 << 1521510.011;
    QTest::newRow("DMS lower-case s") << 1 << "13 45 30.5 s" << "100 30 00" << "47S" << 662170.455 << 8478480.252;
    QTest::newRow("DMS south") << 1 << "13 45 30 south" << "100 30 00" << "47S" << 662170.551 << 8478495.617;
    QTest::newRow("DM s after the digits") << 2 << "13 45.5s" << "100 30.0" << "47S" << 662170.551 << 8478495.617;
    QTest::newRow("DM prime then S") << 2 << QStringLiteral(u"67\u00B016\u2032S") << "100 30.0" << "47S"
                                     << 564681.359 << 2538111.180;
    QTest::newRow("DMS ordinal, prime, E") << 1 << "13 45 30" << QStringLiteral(u"0\u00BA4\u2032 32 E") << "31N"
                                           << 183737.111 << 1522920.214;
    QTest::newRow("DM minus, ordinal, prime") << 2 << "13 45.5" << QStringLiteral(u"-5\u00BA3\u2032") << "30N"
                                              << 278347.292 << 1521942.784;
    QTest::newRow("DMS ordinal, apostrophe") << 1 << "13 45 30" << QStringLiteral(u"5\u00BA8' 19") << "31N"
                                             << 731237.523 << 1522026.145;
    QTest::newRow("DMS ordinal, no blanks") << 1 << "13 45 30" << QStringLiteral(u"13\u00BA4'5\"") << "33N"
                                            << 291116.297 << 1521837.215;
}

void TestUtm2Geo::geoToGrid()
{
    QFETCH(int, format);
    QFETCH(QString, lat);
    QFETCH(QString, lng);
    QFETCH(QString, zone);
    QFETCH(double, easting);
    QFETCH(double, northing);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(format);
    // Typed key by key: the fields keep every key.
    t.setGeo(QStringLiteral("  P1 "), QString(), QString());
    qmtest::typeText(t.dialog->lineEditLat, lat);
    qmtest::typeText(t.dialog->lineEditLong, lng);
    QCOMPARE(t.geoTexts(), (QStringList{"  P1 ", lat, lng}));
    t.dialog->pushButtonGeo2UTM->click();

    QVERIFY(t.rec.calls().isEmpty());
    QCOMPARE(t.dialog->comboBoxZoneNo->currentText(), QStringLiteral("UTM Zone ") + zone);
    QCOMPARE(t.dialog->lineEditName1->text(), QStringLiteral("P1"));
    const QString n = t.dialog->lineEditN->text();
    const QString e = t.dialog->lineEditE->text();
    QCOMPARE(n.section(QLatin1Char('.'), 1).size(), 3); // GridCoordinatesDecimal
    QVERIFY2(std::abs(parse(n) - northing) <= 0.001, qPrintable(n));
    QVERIFY2(std::abs(parse(e) - easting) <= 0.001, qPrintable(e));
    QCOMPARE(t.dialog->direction(), std::optional<int>(1));
    QCOMPARE(t.dialog->utmProj()->definition(),
             QStringLiteral("epsg:") + t.dialog->comboBoxZoneNo->currentData().toString());
    // The geographic box keeps its texts and its format.
    QCOMPARE(t.dialog->lineEditName2->text(), QStringLiteral("  P1 "));
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), format);
}

void TestUtm2Geo::gridToGeo_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("easting");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    const auto rows = qmtest::referenceRows(QStringLiteral("utm2geo/utm2geo.txt"));
    for (int format = 0; format <= 2; ++format)
        for (const QStringList& r : rows)
            QTest::addRow("%s %s %s format %d", qPrintable(r[0]), qPrintable(r[1]), qPrintable(r[2]), format)
                << format << r[0] << r[1] << r[2] << r[3].toDouble() << r[4].toDouble();
}

void TestUtm2Geo::gridToGeo()
{
    QFETCH(int, format);
    QFETCH(QString, zone);
    QFETCH(QString, easting);
    QFETCH(QString, northing);
    QFETCH(double, lat);
    QFETCH(double, lng);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(format);
    t.setGrid(QStringLiteral(" Pillar 7"), northing, easting, zoneIndex(zone));
    t.dialog->pushButtonUTM2Geo->click();

    QVERIFY(t.rec.calls().isEmpty());
    QCOMPARE(t.dialog->lineEditName2->text(), QStringLiteral("Pillar 7"));
    const QString slat = t.dialog->lineEditLat->text();
    const QString slng = t.dialog->lineEditLong->text();
    const double gotLat = *readAngleText(slat, format);
    const double gotLng = *readAngleText(slng, format);
    // 1 mm on the ground: 9e-9 degrees of latitude, more of longitude.
    const double tolLat = 0.001 / 111000.0;
    const double tolLng = tolLat / std::cos(lat * M_PI / 180.0);
    QVERIFY2(std::abs(gotLat - lat) <= tolLat, qPrintable(slat));
    QVERIFY2(std::abs(gotLng - lng) <= tolLng, qPrintable(slng));
    // The texts are those of the format with the default decimals.
    QCOMPARE(slat, *formatLatAngleText(gotLat, format, {10, 5, 8}));
    if (format == 1) {
        QVERIFY(slat.endsWith(lat < 0 ? QStringLiteral("\"S") : QStringLiteral("\"N")));
        QVERIFY(slng.endsWith(lng < 0 ? QStringLiteral("\"W") : QStringLiteral("\"E")));
    }
    QCOMPARE(t.dialog->direction(), std::optional<int>(0));
    QCOMPARE(t.dialog->comboBoxZoneNo->currentIndex(), zoneIndex(zone));
}

void TestUtm2Geo::gridToGeoAllZones()
{
    // Every zone of both hemispheres, northings spread over the whole UTM
    // range and its bounds: each point converts, in the zone selected.
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    const auto rows = qmtest::referenceRows(QStringLiteral("utm2geo/utm2geo_zones.txt"));
    QCOMPARE(rows.size(), 126);
    for (const QStringList& r : rows) {
        const QString row = r.join(QLatin1Char(' '));
        t.setGrid(QStringLiteral("P"), r[2], r[1], zoneIndex(r[0]));
        t.dialog->pushButtonUTM2Geo->click();
        QVERIFY2(t.rec.calls().isEmpty(), qPrintable(row));
        const double lat = r[3].toDouble();
        const double gotLat = parse(t.dialog->lineEditLat->text());
        double dLng = parse(t.dialog->lineEditLong->text()) - r[4].toDouble();
        dLng -= 360.0 * std::round(dLng / 360.0);
        const double tolLat = 0.001 / 111000.0;
        QVERIFY2(std::abs(gotLat - lat) <= tolLat, qPrintable(row));
        QVERIFY2(std::abs(dLng) * std::cos(lat * M_PI / 180.0) <= tolLat, qPrintable(row));
        QCOMPARE(t.dialog->comboBoxZoneNo->currentIndex(), zoneIndex(r[0]));
    }
}

void TestUtm2Geo::zoneFollowsLongitude_data()
{
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lng");
    QTest::addColumn<QString>("zone");
    QTest::newRow("-180") << "10" << "-180" << "UTM Zone 1N";
    QTest::newRow("180") << "10" << "180" << "UTM Zone 1N";
    QTest::newRow("179.99") << "10" << "179.99" << "UTM Zone 60N";
    QTest::newRow("0") << "10" << "0" << "UTM Zone 31N";
    QTest::newRow("5.9999999") << "10" << "5.9999999" << "UTM Zone 31N";
    QTest::newRow("6") << "10" << "6" << "UTM Zone 32N";
    QTest::newRow("Cape Town") << "-33.9" << "18.4" << "UTM Zone 34S";
    QTest::newRow("equator") << "0" << "100" << "UTM Zone 47N";
    QTest::newRow("north of 84") << "85.5" << "100" << "UTM Zone 47N";
}

void TestUtm2Geo::zoneFollowsLongitude()
{
    QFETCH(QString, lat);
    QFETCH(QString, lng);
    QFETCH(QString, zone);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.dialog->comboBoxZoneNo->setCurrentIndex(0);
    t.setGeo(QStringLiteral("Z"), lat, lng);
    t.dialog->pushButtonGeo2UTM->click();
    QCOMPARE(t.dialog->comboBoxZoneNo->currentText(), zone);
    QVERIFY(!t.dialog->lineEditN->text().isEmpty());
    QVERIFY(t.rec.calls().isEmpty());
}

void TestUtm2Geo::gridToGeoKeepsZone()
{
    // A point at latitude 10, longitude 3 converted while zone 47N is
    // selected lands in zone 31N; converting back uses 31N unchanged.
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGeo(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("3"));
    t.dialog->pushButtonGeo2UTM->click();
    QCOMPARE(t.dialog->comboBoxZoneNo->currentText(), QStringLiteral("UTM Zone 31N"));
    QCOMPARE(t.dialog->lineEditE->text(), QStringLiteral("500000.000"));
    QCOMPARE(t.dialog->lineEditN->text(), QStringLiteral("1105412.491"));
    t.dialog->lineEditName2->clear();
    t.dialog->pushButtonUTM2Geo->click();
    QCOMPARE(t.dialog->comboBoxZoneNo->currentText(), QStringLiteral("UTM Zone 31N"));
    QCOMPARE(t.dialog->lineEditLong->text(), QStringLiteral("3.0000000000"));
    QCOMPARE(t.dialog->lineEditName2->text(), QStringLiteral("A"));
}

void TestUtm2Geo::emptyInputShowsError()
{
    Tool t(catalogue());
    t.show();
    const auto check = [&](const QString& text) {
        const auto calls = utmtest::boxes(t.rec);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
        QCOMPARE(calls[0].message.text, text);
        QCOMPARE(calls[0].message.icon, MessageIcon::Warning);
        QCOMPARE(calls[0].parent.data(), t.dialog.get());
        t.rec.clear();
    };
    // The side that would receive the result is emptied: the point shown
    // there belonged to an earlier input.
    for (const auto& [n, e] : {std::pair{"", "500000"}, std::pair{"1000", "  "}}) {
        t.setGeo(QStringLiteral("g"), QStringLiteral("13 45 0N"), QStringLiteral("100 30 0E"));
        t.setGrid(QStringLiteral("x"), n, e, 10);
        t.dialog->pushButtonUTM2Geo->click();
        check(QStringLiteral("Input Northing or Easting cannot be empty."));
        QCOMPARE(t.geoTexts(), (QStringList{"", "", ""}));
        QCOMPARE(t.gridTexts(), (QStringList{"x", n, e, "UTM Zone 11N"}));
        QVERIFY(!t.dialog->direction());
    }
    t.setGrid(QStringLiteral("x"), QStringLiteral("1000"), QStringLiteral("500000"), 10);
    t.setGeo(QStringLiteral("g"), QStringLiteral("13 45 0N"), QString());
    t.dialog->pushButtonGeo2UTM->click();
    check(QStringLiteral("Input Latitude and Longitude cannot be empty."));
    QCOMPARE(t.gridTexts(), (QStringList{"", "", "", "UTM Zone 11N"}));
    QCOMPARE(t.geoTexts(), (QStringList{"g", "13 45 0N", ""}));
    QVERIFY(!t.dialog->direction());
}

void TestUtm2Geo::unreadableInputIsNamed()
{
    Tool t(catalogue());
    t.show();
    const auto check = [&](const QString& text) {
        const auto calls = utmtest::boxes(t.rec);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
        QCOMPARE(calls[0].message.text, text);
        t.rec.clear();
    };
    // A lone sign (the validator lets it stand while typing) and a DMS text
    // without digits are named (before, the conversion ended without a
    // word); the side that would receive the result is emptied.
    t.setGrid(QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("500000"), 46);
    t.setGeo(QStringLiteral("g"), QStringLiteral("1.5"), QStringLiteral("2.5"));
    t.dialog->pushButtonUTM2Geo->click();
    check(QStringLiteral("Input Northing cannot be empty or not a number."));
    QCOMPARE(t.gridTexts(), (QStringList{"x", "-", "500000", "UTM Zone 47N"}));
    QCOMPARE(t.geoTexts(), (QStringList{"", "", ""}));
    t.setGeo(QStringLiteral("g"), QStringLiteral("N"), QStringLiteral("E"));
    t.dialog->pushButtonGeo2UTM->click();
    check(QStringLiteral("Input Latitude N is not a DMS angle."));
    QCOMPARE(t.gridTexts(), (QStringList{"", "", "", "UTM Zone 47N"}));
    QCOMPARE(t.geoTexts(), (QStringList{"g", "N", "E"}));
    QVERIFY(!t.dialog->direction());

    // 95d00'00"N typed in DMS, then "Degree": both fields convert (the
    // latitude stayed as DMS text and the conversion ended without a
    // word), and the range check names the latitude.
    t.setGrid(QStringLiteral("x"), QStringLiteral("1000"), QStringLiteral("500000"), 46);
    t.setGeo(QStringLiteral("g"), QString(), QString());
    QTest::keyClicks(t.dialog->lineEditLat, QStringLiteral("95d00'00") + DQ + "N");
    QTest::keyClicks(t.dialog->lineEditLong, QStringLiteral("100d30'00") + DQ + "E");
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    QCOMPARE(t.geoTexts(), (QStringList{"g", "95.0000000000", "100.5000000000"}));
    t.dialog->pushButtonGeo2UTM->click();
    check(QStringLiteral("Input Latitude 95.0000000000 is not between -90° and 90°."));
    QCOMPARE(t.gridTexts(), (QStringList{"", "", "", "UTM Zone 47N"}));

    // A text that reads in no format of the switch stays, and is named with
    // the format it does not read in.
    t.dialog->comboBoxAngFormat->setCurrentIndex(1);
    t.setGeo(QStringLiteral("g"), QStringLiteral("13d65'00") + DQ + "N", QStringLiteral("100d30'00") + DQ + "E");
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    QCOMPARE(t.geoTexts(), (QStringList{"g", "13d65'00" + DQ + "N", "100.5000000000"}));
    t.dialog->pushButtonGeo2UTM->click();
    check(QStringLiteral("Input Latitude 13d65'00") + DQ + "N is not a Degree angle.");
    // The map page and the KML file name it too.
    t.dialog->pushButtonSaveKML->click();
    check(QStringLiteral("Input Latitude 13d65'00") + DQ + "N is not a Degree angle.");

    // No current zone item: no conversion either.
    t.setGrid(QStringLiteral("x"), QStringLiteral("1000"), QStringLiteral("500000"), -1);
    t.dialog->pushButtonUTM2Geo->click();
    QVERIFY(t.rec.calls().isEmpty());
    QCOMPARE(t.geoTexts(), (QStringList{"", "", ""}));
}

void TestUtm2Geo::projFailureClearsTarget_data()
{
    // `named`: a text the message must hold (the refused value).
    QTest::addColumn<bool>("fromGrid");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("named");
    QTest::newRow("huge easting") << true << "47N" << "1000" << "1e30" << "";
    QTest::newRow("far easting") << true << "47N" << "1000" << "1e10" << "";
    // Refused by the readers before PROJ is asked.
    QTest::newRow("latitude beyond the pole") << false << "" << "95" << "100"
                                              << "Input Latitude 95 is not between -90° and 90°.";
    QTest::newRow("longitude beyond 180") << false << "" << "13" << "-181"
                                          << "Input Longitude -181 is not between -180° and 180°.";
    // Impossible grid points (northing, easting). PROJ alone turns the first
    // into 18.4N 99E; beyond the pole it converts both ways, but no UTM
    // point lies there.
    QTest::newRow("47N, ten million km") << true << "47N" << "9999999999" << "500000" << "9999999999.000";
    QTest::newRow("47N, above the range") << true << "47N" << "9600000.01" << "500000" << "9600000.010";
    QTest::newRow("47N, below the range") << true << "47N" << "-9100000.01" << "500000" << "-9100000.010";
    QTest::newRow("1S, below the range") << true << "1S" << "899999.99" << "500000" << "899999.990";
    QTest::newRow("60S, above the range") << true << "60S" << "19600000.01" << "500000" << "19600000.010";
    // A number too long to write out is named in exponent form: a northing
    // of 1e308 gave a message of 745 characters.
    QTest::newRow("47N, northing 1e308")
        << true << "47N" << "1e308" << "500000"
        << "The northing 1e+308 lies outside the range of the grid (-9100000.000 to 9600000.000).";
    QTest::newRow("47N, easting -1e308") << true << "47N" << "1520582.494" << "-1e308" << "E -1e+308, N 1520582.494";
}

void TestUtm2Geo::projFailureClearsTarget()
{
    QFETCH(bool, fromGrid);
    QFETCH(QString, zone);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, named);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    if (fromGrid) {
        t.setGrid(QStringLiteral("x"), a, b, zoneIndex(zone));
        t.setGeo(QStringLiteral("old"), QStringLiteral("1.5"), QStringLiteral("2.5"));
    } else {
        t.setGrid(QStringLiteral("old"), QStringLiteral("1"), QStringLiteral("2"), 0);
        t.setGeo(QStringLiteral("x"), a, b);
    }
    const QStringList grid = t.gridTexts();
    const QStringList geo = t.geoTexts();
    (fromGrid ? t.dialog->pushButtonUTM2Geo : t.dialog->pushButtonGeo2UTM)->click();
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
    QVERIFY(!calls[0].message.text.isEmpty());
    QVERIFY2(calls[0].message.text.contains(named), qPrintable(calls[0].message.text));
    QVERIFY2(calls[0].message.text.size() < 200, qPrintable(calls[0].message.text));
    // The input stays as it was; the other side's earlier point is gone
    // (the zone of the grid side stays, it is the grid side's input too).
    if (fromGrid) {
        QCOMPARE(t.gridTexts(), grid);
        QCOMPARE(t.geoTexts(), (QStringList{"", "", ""}));
    } else {
        QCOMPARE(t.gridTexts(), (QStringList{"", "", "", grid.at(3)}));
        QCOMPARE(t.geoTexts(), geo);
    }
    QVERIFY(!t.dialog->direction());
}

void TestUtm2Geo::formatSwitch_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("latBefore");
    QTest::addColumn<QString>("latAfter");
    QTest::addColumn<QString>("lngBefore");
    QTest::addColumn<QString>("lngAfter");
    QTest::newRow("deg to DMS") << 0 << 1 << "-18.543235" << "18°32'35.64600" + DQ + "S" << "150.0232255"
                                << "150°1'23.61180" + DQ + "E";
    // An empty field stays empty in every switch.
    QTest::newRow("deg to DM") << 0 << 2 << "-18.543235" << "18°32.59410000'S" << "" << "";
    QTest::newRow("deg to DMS, empty and lone sign") << 0 << 1 << "" << "" << "-" << "-";
    QTest::newRow("DMS to deg") << 1 << 0 << "18°32'35.646" + DQ + "S" << "-18.5432350000" << "" << "";
    QTest::newRow("DMS to DM, empty") << 1 << 2 << "" << "" << "" << "";
    // A value beyond the validators' range converts, for the reader to
    // refuse by its range (it stayed as typed); one without finite seconds
    // stays (never a "nan" text).
    QTest::newRow("beyond the range converts") << 0 << 1 << "95" << "95°0'0.00000" + DQ + "N" << "1e308" << "1e308";
    QTest::newRow("DMS beyond the range to deg") << 1 << 0 << "95d00'00" + DQ + "N" << "95.0000000000"
                                                 << "-181 0 0" << "-181.0000000000";
    QTest::newRow("DM to deg") << 2 << 0 << "18°30.5941'S" << "-18.5099016667" << "37°12.75837'W"
                               << "-37.2126395000";
    QTest::newRow("DM to DMS") << 2 << 1 << "18°30.5941'S" << "18°30'35.64600" + DQ + "S" << "37°12.75837'W"
                               << "37°12'45.50220" + DQ + "W";
    // A minus with the letter of its own side gives one minus; a longitude
    // with S is refused at Compute and stays as typed.
    QTest::newRow("minus and S give one minus") << 1 << 0 << "-18°30'0" + DQ + "S" << "-18.5000000000"
                                                << "-18°30'0" + DQ + "W" << "-18.5000000000";
    QTest::newRow("a longitude with S stays") << 1 << 0 << "18°30'0" + DQ + "N" << "18.5000000000"
                                              << "-18°30'0" + DQ + "S" << "-18°30'0" + DQ + "S";
    QTest::newRow("DMS without minutes or seconds") << 1 << 0 << "12" << "12.0000000000" << "12 30"
                                                    << "12.5000000000";
    // A decimal point on the degrees of a DMS text gives no angle: the text
    // stays (it was switched as 12°05', 12.0833333333).
    QTest::newRow("decimal text in DMS stays") << 1 << 0 << "12.5" << "12.5" << "1 2 3" << "1.0341666667";
    QTest::newRow("seconds carry") << 0 << 1 << "10.999999999" << "11°0'0.00000" + DQ + "N" << "47.9999999999"
                                   << "48°0'0.00000" + DQ + "E";
    // The minutes' text rounds to 60 and carries (it read 10°60.00000000'N).
    QTest::newRow("DM minutes text carries") << 0 << 2 << "10.99999999999" << "11°0.00000000'N" << "-0.5"
                                              << "0°30.00000000'W";
    QTest::newRow("DM to DMS, empty and lone sign stay") << 2 << 1 << "" << "" << "-" << "-";
    QTest::newRow("DMS lone sign to deg stays") << 1 << 0 << "-" << "-" << "S" << "S";
}

void TestUtm2Geo::formatSwitch()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, latBefore);
    QFETCH(QString, latAfter);
    QFETCH(QString, lngBefore);
    QFETCH(QString, lngAfter);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(from);
    QCOMPARE(t.dialog->currentFormat(), from);
    t.setGeo(QStringLiteral("n"), latBefore, lngBefore);
    t.dialog->comboBoxAngFormat->setCurrentIndex(to);
    QCOMPARE(t.dialog->lineEditLat->text(), latAfter);
    QCOMPARE(t.dialog->lineEditLong->text(), lngAfter);
    QCOMPARE(t.dialog->currentFormat(), to);
    QCOMPARE(t.dialog->lineEditLat->messageIndex(), to);
    QCOMPARE(t.dialog->lineEditLong->messageIndex(), to);
    QVERIFY(t.rec.calls().isEmpty());
}

void TestUtm2Geo::formatSwitchSameIndexDoesNothing()
{
    Tool t(catalogue());
    t.show();
    t.setGeo(QStringLiteral("n"), QStringLiteral("12.5"), QStringLiteral("xyz"));
    const QString before = validatorPattern(t.dialog->lineEditLat);
    t.dialog->comboBoxAngFormat->setCurrentIndex(1);
    QCOMPARE(t.geoTexts(), (QStringList{"n", "12.5", "xyz"}));
    QCOMPARE(validatorPattern(t.dialog->lineEditLat), before);
    QCOMPARE(t.dialog->currentFormat(), 1);
}

void TestUtm2Geo::formatSwitchValidatorsAndHints()
{
    Tool t(catalogue());
    t.show();
    UTM2GeoDialog* d = t.dialog.get();
    d->comboBoxAngFormat->setCurrentIndex(0);
    QCOMPARE(validatorPattern(d->lineEditLat), RXLATLIMIT90DEGREE.toString());
    QCOMPARE(validatorPattern(d->lineEditLong), RXLONLIMIT180DEGREE.toString());
    // Letters are refused in degrees; a latitude beyond 90 stays as typed
    // (before, the key that put it beyond was dropped: 91 became 9), for
    // the conversion to refuse.
    d->lineEditLat->clear();
    QTest::keyClicks(d->lineEditLat, QStringLiteral("91"));
    QCOMPARE(d->lineEditLat->text(), QStringLiteral("91"));
    d->lineEditLong->clear();
    QTest::keyClicks(d->lineEditLong, QStringLiteral("1a2"));
    QCOMPARE(d->lineEditLong->text(), QStringLiteral("12"));
    // Hovering shows the example of the new format; leaving clears it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(d->lineEditLat, &enter);
    QCOMPARE(d->statusBar()->currentMessage(), d->angformats().at(0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(d->lineEditLat, &leave);
    QCOMPARE(d->statusBar()->currentMessage(), QString());

    d->comboBoxAngFormat->setCurrentIndex(2);
    QCOMPARE(validatorPattern(d->lineEditLat), RXLATLIMIT90NS_DDMMMM.toString());
    QCOMPARE(validatorPattern(d->lineEditLong), RXLONLIMIT180EW_DDMMMM.toString());
    d->comboBoxAngFormat->setCurrentIndex(1);
    d->lineEditLat->clear();
    QTest::keyClicks(d->lineEditLat, QStringLiteral("18°30'35.6") + DQ + "S");
    QCOMPARE(d->lineEditLat->text(), QStringLiteral("18°30'35.6") + DQ + "S");
}

// Typed key by key, a latitude or longitude beyond its range stays as typed
// and the conversion refuses it with the range message, leaving the grid
// side empty. Before, the field dropped the key that made the text out of
// range: 95.5 became 9.5 and the point was converted at 9.5 degrees.
void TestUtm2Geo::typedBeyondRangeIsRefused_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lng");
    QTest::addColumn<QString>("message");
    QTest::newRow("degrees, latitude") << 0 << "95.5" << "100.5" << "Input Latitude 95.5 is not between -90° and 90°.";
    // Typed key by key, a text that names both hemispheres or a letter of
    // the other axis stays in its field and Compute refuses it with words.
    // They were read: -13 45 30 N south (47S), W100 30 30 E west, 13 45 30 W
    // as a latitude south. The DM advice names the angle meant (it said
    // "write 13 45.30", 13°45'18").
    const QString both = QStringLiteral(" names both hemispheres: keep one hemisphere letter, or the minus alone "
                                        "for south or west.");
    const QString other = QStringLiteral(": a latitude takes the letter N or S, a longitude E or W.");
    QTest::newRow("minus and N") << 1 << "-13 45 30 N" << "100 30 00" << "Input Latitude -13 45 30 N" + both;
    QTest::newRow("S before, N after") << 1 << "S 13 45 30 N" << "100 30 00" << "Input Latitude S 13 45 30 N" + both;
    QTest::newRow("N then S") << 1 << "13 45 30 N S" << "100 30 00" << "Input Latitude 13 45 30 N S" + both;
    QTest::newRow("W before, E after") << 1 << "13 45 30" << "W100 30 30 E"
                                       << "Input Longitude W100 30 30 E" + both;
    QTest::newRow("minus and e") << 2 << "13 45.5" << "-100 30.5e" << "Input Longitude -100 30.5e" + both;
    QTest::newRow("W as a latitude") << 1 << "13 45 30 W" << "100 30 00" << "Input Latitude 13 45 30 W" + other;
    QTest::newRow("south as a longitude") << 2 << "13 45.5" << "100 30.5 south"
                                          << "Input Longitude 100 30.5 south" + other;
    QTest::newRow("DM advice") << 2 << "13 45 30" << "100 30.0"
                               << "Input Latitude 13 45 30: a DM angle has degrees and decimal minutes only: turn the "
                                  "seconds into decimal minutes (13 45 30 is 13 45.5), or choose DMS.";
    QTest::newRow("degrees, longitude") << 0 << "13.5" << "-180.5"
                                        << "Input Longitude -180.5 is not between -180° and 180°.";
    // A decimal comma (dropped, 10,5 was converted as 105 degrees).
    QTest::newRow("degrees, decimal comma") << 0 << "13.5" << "10,5"
                                            << "Input Longitude 10,5: use a point as the decimal separator.";
    QTest::newRow("DMS, latitude") << 1 << "95d00'00" + DQ + "N" << "100 30 00E"
                                   << "Input Latitude 95d00'00" + DQ + "N is not between -90° and 90°.";
    QTest::newRow("DMS, longitude") << 1 << "13 45 00N" << "181 00 00E"
                                    << "Input Longitude 181 00 00E is not between -180° and 180°.";
    QTest::newRow("DM, latitude") << 2 << "95°30.5'S" << "100°30.0'E"
                                  << "Input Latitude 95°30.5'S is not between -90° and 90°.";
    // Minutes or seconds of 60 and more (they were computed as 14°05'00"N,
    // 13°46'15"N and 14°05.5'N).
    const QString sixty = QStringLiteral(": minutes and seconds must be less than 60.");
    QTest::newRow("DMS, minutes 65") << 1 << "13d65'00" + DQ + "N" << "100 30 00E"
                                     << "Input Latitude 13d65'00" + DQ + "N" + sixty;
    QTest::newRow("DMS, seconds 75") << 1 << "13d45'75" + DQ + "N" << "100 30 00E"
                                     << "Input Latitude 13d45'75" + DQ + "N" + sixty;
    QTest::newRow("DMS, longitude seconds 60") << 1 << "13 45 00N" << "179d59'60" + DQ + "E"
                                               << "Input Longitude 179d59'60" + DQ + "E" + sixty;
    QTest::newRow("DM, minutes 65.5") << 2 << "13d65.5'N" << "100°30.0'E" << "Input Latitude 13d65.5'N" + sixty;
    // A second separator stays as typed and is refused (its key was
    // dropped: 1.000,5 became 1.0005 and was converted), and a comma before
    // three digits is named as a thousands separator.
    QTest::newRow("degrees, point then comma") << 0 << "1.000,5" << "100.5"
                                               << "Input Latitude 1.000,5 is not a Degree angle.";
    QTest::newRow("degrees, comma then point") << 0 << "13.5" << "1,000.5"
                                               << "Input Longitude 1,000.5 is not a Degree angle.";
    QTest::newRow("degrees, comma before three digits")
        << 0 << "13,500" << "100.5"
        << "Input Latitude 13,500: numbers are written without thousands separators and with a point for decimals.";
    // Decimals where the notation has none stay as typed and are named
    // (the point's key was dropped: 13 45.5 in DMS was converted as 13 45,
    // 1.5 as 15, 1e1 as 11).
    const QString dms = QStringLiteral(": only the seconds of a DMS angle take decimals; degrees and minutes are "
                                       "whole numbers.");
    const QString dm = QStringLiteral(": only the minutes of a DM angle take decimals; the degrees are a whole "
                                      "number.");
    QTest::newRow("DMS, decimal minutes") << 1 << "13 45.5" << "100 30 00E" << "Input Latitude 13 45.5" + dms;
    QTest::newRow("DMS, decimal degrees") << 1 << "1.5" << "100 30 00E" << "Input Latitude 1.5" + dms;
    QTest::newRow("DMS, negative decimal degrees") << 1 << "13 45 00N" << "-33.45"
                                                   << "Input Longitude -33.45" + dms;
    QTest::newRow("DMS, exponent") << 1 << "1e1" << "100 30 00E" << "Input Latitude 1e1 is not a DMS angle.";
    QTest::newRow("DM, decimal degrees") << 2 << "1.5" << "100°30.0'E" << "Input Latitude 1.5" + dm;
    QTest::newRow("DM, second point") << 2 << "13 45.5.5" << "100°30.0'E" << "Input Latitude 13 45.5.5" + dm;
    // A minus after a plus stays and is refused (it was dropped: +13.75).
    QTest::newRow("degrees, plus then minus") << 0 << "+-13.75" << "100.5"
                                              << "Input Latitude +-13.75 is not a Degree angle.";
}

void TestUtm2Geo::typedBeyondRangeIsRefused()
{
    QFETCH(int, format);
    QFETCH(QString, lat);
    QFETCH(QString, lng);
    QFETCH(QString, message);
    Tool t(catalogue());
    t.show();
    t.dialog->comboBoxAngFormat->setCurrentIndex(format);
    t.setGrid(QStringLiteral("old"), QStringLiteral("1520582.494"), QStringLiteral("662176.290"), 46);
    t.setGeo(QStringLiteral("p"), QString(), QString());
    QTest::keyClicks(t.dialog->lineEditLat, lat);
    QTest::keyClicks(t.dialog->lineEditLong, lng);
    QCOMPARE(t.geoTexts(), (QStringList{"p", lat, lng}));
    t.dialog->pushButtonGeo2UTM->click();
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.title, QStringLiteral("Error"));
    QCOMPARE(calls[0].message.text, message);
    QCOMPARE(t.geoTexts(), (QStringList{"p", lat, lng}));
    QCOMPARE(t.gridTexts(), (QStringList{"", "", "", "UTM Zone 47N"}));
    QVERIFY(!t.dialog->direction());
}

// The first show opens on DMS; a later one (the window restored after being
// minimised, or hidden and shown) changes nothing. Before, it switched the
// format back to DMS and converted the texts.
void TestUtm2Geo::showAgainKeepsTheFormat()
{
    Tool t(catalogue());
    t.show();
    QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 1);
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGeo(QStringLiteral("n"), QStringLiteral("-18.543235"), QStringLiteral("150.0232255"));
    const QString pattern = validatorPattern(t.dialog->lineEditLat);
    for (const auto how : {qmtest::ShowAgain::MinimiseAndRestore, qmtest::ShowAgain::HideAndShow}) {
        QCOMPARE(qmtest::showAgain(t.dialog.get(), how), 1);
        QCOMPARE(t.dialog->comboBoxAngFormat->currentIndex(), 0);
        QCOMPARE(t.dialog->currentFormat(), 0);
        QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("-18.543235"));
        QCOMPARE(validatorPattern(t.dialog->lineEditLat), pattern);
    }
}

void TestUtm2Geo::settingsChangeAffectsNextResultOnly()
{
    Tool t(catalogue());
    // A second window of the same run follows the same options.
    auto second = std::make_unique<UTM2GeoDialog>(
        toolContext(nullptr, &t.options, 1.0, QString(), QStringLiteral("UTM - Geo Converter"), t.dir.path()));
    t.show();
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    t.dialog->comboBoxAngFormat->setCurrentIndex(0);
    t.setGeo(QStringLiteral("a"), QStringLiteral("10"), QStringLiteral("3"));
    t.dialog->pushButtonGeo2UTM->click();
    QCOMPARE(t.dialog->lineEditN->text(), QStringLiteral("1105412.491"));

    t.settings().setValue(QStringLiteral("GridCoordinatesDecimal"), 1);
    t.settings().setValue(QStringLiteral("GeoAngleDegreeDecimal"), 4);
    QSignalSpy spy(&t.options, &utmtest::FakeOptions::settingsChanged);
    t.options.accept();
    QCOMPARE(spy.size(), 1);
    // Texts already written stay as they are.
    QCOMPARE(t.dialog->lineEditN->text(), QStringLiteral("1105412.491"));
    QCOMPARE(t.dialog->lineEditLat->text(), QStringLiteral("10"));

    t.dialog->pushButtonGeo2UTM->click();
    QCOMPARE(t.dialog->lineEditN->text(), QStringLiteral("1105412.5"));
    QCOMPARE(t.dialog->lineEditE->text(), QStringLiteral("500000.0"));
    t.dialog->pushButtonUTM2Geo->click();
    QCOMPARE(t.dialog->lineEditLong->text(), QStringLiteral("3.0000"));

    second->comboBoxAngFormat->setCurrentIndex(0);
    second->lineEditLat->setText(QStringLiteral("10"));
    second->lineEditLong->setText(QStringLiteral("3"));
    second->pushButtonGeo2UTM->click();
    QCOMPARE(second->lineEditN->text(), QStringLiteral("1105412.5"));
}

void TestUtm2Geo::optionsDialogReachesTheTool()
{
    // Built as the main window builds it, with the real options dialog.
    Tool t(catalogue());
    OptionSettingsDialog options(nullptr, 1.0, t.dir.path());
    UTM2GeoDialog dialog(nullptr, &options, 1.0, QString(), QStringLiteral("UTM - Geo Converter"), t.dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.comboBoxAngFormat->setCurrentIndex(0);
    dialog.lineEditLat->setText(QStringLiteral("10"));
    dialog.lineEditLong->setText(QStringLiteral("3"));
    dialog.pushButtonGeo2UTM->click();
    QCOMPARE(dialog.lineEditN->text(), QStringLiteral("1105412.491"));
    options.spinBoxGridCoordinates->setValue(0);
    options.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.lineEditN->text(), QStringLiteral("1105412.491"));
    dialog.pushButtonGeo2UTM->click();
    QCOMPARE(dialog.lineEditN->text(), QStringLiteral("1105412"));
}

void TestUtm2Geo::cancelledOptionsReachNoTool()
{
    Tool t(catalogue());
    OptionSettingsDialog options(nullptr, 1.0, t.dir.path());
    const auto northing = [](UTM2GeoDialog& d) {
        d.comboBoxAngFormat->setCurrentIndex(0);
        d.lineEditLat->setText(QStringLiteral("10"));
        d.lineEditLong->setText(QStringLiteral("3"));
        d.pushButtonGeo2UTM->click();
        return d.lineEditN->text();
    };
    UTM2GeoDialog open(nullptr, &options, 1.0, QString(), QStringLiteral("UTM - Geo Converter"), t.dir.path());
    open.show();
    QVERIFY(QTest::qWaitForWindowExposed(&open));

    // "2 decimals" typed in the options, not confirmed: a tool opened now
    // still uses the accepted 3.
    options.show();
    options.spinBoxGridCoordinates->setValue(2);
    UTM2GeoDialog during(nullptr, &options, 1.0, QString(), QStringLiteral("UTM - Geo Converter"), t.dir.path());
    during.show();
    QCOMPARE(northing(during), QStringLiteral("1105412.491"));

    options.buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(options.spinBoxGridCoordinates->value(), 3);
    UTM2GeoDialog next(nullptr, &options, 1.0, QString(), QStringLiteral("UTM - Geo Converter"), t.dir.path());
    next.show();
    QCOMPARE(northing(next), QStringLiteral("1105412.491"));
    QCOMPARE(northing(open), QStringLiteral("1105412.491"));
    QCOMPARE(northing(during), QStringLiteral("1105412.491"));
}

void TestUtm2Geo::statusTips()
{
    Tool t(catalogue());
    t.show();
    UTM2GeoDialog* d = t.dialog.get();
    const auto hover = [&](QWidget* w) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &enter);
        return d->statusBar()->currentMessage();
    };
    const auto leave = [&](QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
        return d->statusBar()->currentMessage();
    };
    QCOMPARE(hover(d->pushButtonUTM2Geo), QStringLiteral("Convert coordinates from grid to geographic."));
    QCOMPARE(leave(d->pushButtonUTM2Geo), QString());
    QCOMPARE(hover(d->pushButtonGeo2UTM), QStringLiteral("Convert coordinates from geographic to grid."));
    QCOMPARE(hover(d->pushButtonStorePoint1), QStringLiteral("Store point to database."));
    QCOMPARE(hover(d->pushButtonRestorePoint2), QStringLiteral("Restore point from database."));
    QCOMPARE(hover(d->pushButtonGMap), QStringLiteral("Pin on Google Map."));
    QCOMPARE(hover(d->pushButtonSaveKML), QStringLiteral("Save to KML."));
    QCOMPARE(hover(d->lineEditLong), d->angformats().at(1));
    // Fields without a status bar leave the bar as it is.
    QCOMPARE(hover(d->lineEditN), d->angformats().at(1));
    QCOMPARE(hover(d->lineEditName1), d->angformats().at(1));
}

void TestUtm2Geo::gridFieldsRefuseLetters()
{
    qmtest::ScopedLocale german("de_DE.UTF-8");
    Tool t(catalogue());
    t.show();
    QTest::keyClicks(t.dialog->lineEditN, QStringLiteral("12a3.5"));
    QCOMPARE(t.dialog->lineEditN->text(), QStringLiteral("123.5"));
    // The decimal point is the C locale's, whatever the system's. A decimal
    // comma stays as typed and the conversion names it; before, the field
    // dropped it and 662176,5 was converted as 6621765.
    t.setGeo(QStringLiteral("g"), QStringLiteral("1.5"), QStringLiteral("2.5"));
    t.dialog->lineEditN->setText(QStringLiteral("1520582.494"));
    QTest::keyClicks(t.dialog->lineEditE, QStringLiteral("662176,5"));
    QCOMPARE(t.dialog->lineEditE->text(), QStringLiteral("662176,5"));
    t.dialog->pushButtonUTM2Geo->click();
    const auto calls = utmtest::boxes(t.rec);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].message.text, QStringLiteral("Input Easting 662176,5: use a point as the decimal separator."));
    QCOMPARE(t.dialog->lineEditE->text(), QStringLiteral("662176,5"));
    QCOMPARE(t.geoTexts(), (QStringList{"", "", ""}));
    // Arabic-Indic digits typed key by key (the field dropped every one of
    // them) convert to the same point as the digits 0-9.
    t.dialog->lineEditE->setText(QStringLiteral("662176.29"));
    t.dialog->pushButtonUTM2Geo->click();
    const QStringList ascii = t.geoTexts();
    QVERIFY(!ascii[1].isEmpty());
    t.dialog->lineEditN->clear();
    t.dialog->lineEditE->clear();
    qmtest::typeText(t.dialog->lineEditN, QStringLiteral(u"\u0661\u0665\u0662\u0660\u0665\u0668\u0662.\u0664\u0669\u0664"));
    qmtest::typeText(t.dialog->lineEditE, QStringLiteral(u"\u0666\u0666\u0662\u0661\u0667\u0666.\u0662\u0669"));
    QCOMPARE(t.dialog->lineEditN->text().size(), 11);
    t.setGeo(QStringLiteral("g"), QString(), QString());
    t.dialog->pushButtonUTM2Geo->click();
    QCOMPARE(utmtest::boxes(t.rec).size(), 1);
    QCOMPARE(t.geoTexts().mid(1), ascii.mid(1));
    // A comma before three digits: the advice to write a point made
    // 664,000 the easting 664.
    t.dialog->lineEditE->clear();
    QTest::keyClicks(t.dialog->lineEditE, QStringLiteral("664,000"));
    t.dialog->pushButtonUTM2Geo->click();
    QCOMPARE(utmtest::boxes(t.rec).size(), 2);
    QCOMPARE(utmtest::boxes(t.rec).last().message.text,
             QStringLiteral("Input Easting 664,000: numbers are written without thousands separators and with a "
                            "point for decimals."));
    QCOMPARE(t.geoTexts(), (QStringList{"", "", ""}));
}

void TestUtm2Geo::iconsFollowRatio()
{
    Tool t(catalogue(), 2.0);
    UTM2GeoDialog* d = t.dialog.get();
    QCOMPARE(d->pushButtonUTM2Geo->iconSize(), QSize(96, 48));
    QCOMPARE(d->pushButtonGeo2UTM->iconSize(), QSize(96, 48));
    QCOMPARE(d->pushButtonStorePoint2->iconSize(), QSize(32, 32));
    QCOMPARE(d->pushButtonStorePoint1->iconSize(), QSize(32, 32));
    QCOMPARE(d->pushButtonGMap->iconSize(), QSize(32, 32));
    QCOMPARE(d->statusBar()->height(), 30);
    QCOMPARE(ToolDialog::ratioImage(u"store", 1.0), QStringLiteral(":store-32.png"));
    QCOMPARE(ToolDialog::ratioImage(u"store", 1.5), QStringLiteral(":store-48.png"));
    QCOMPARE(ToolDialog::ratioImage(u"circled left", 3.0), QStringLiteral(":circled left-64.png"));
    QCOMPARE(ToolDialog::arrowIconSize(1.0), QSize(64, 32));
    QCOMPARE(ToolDialog::arrowIconSize(2.5), QSize(128, 64));
    QVERIFY(!QIcon(QStringLiteral(":circled right-48.png")).isNull());
    // Each button shows its own image: the ratio step's (48 px at ratio 2),
    // the grid box's store and restore buttons the 64 px ones.
    const QList<QPair<QPushButton*, QString>> images{
        {d->pushButtonUTM2Geo, QStringLiteral(":circled right-48.png")},
        {d->pushButtonGeo2UTM, QStringLiteral(":circled left-48.png")},
        {d->pushButtonStorePoint1, QStringLiteral(":store-64.png")},
        {d->pushButtonRestorePoint1, QStringLiteral(":restore-64.png")},
        {d->pushButtonStorePoint2, QStringLiteral(":store-48.png")},
        {d->pushButtonRestorePoint2, QStringLiteral(":restore-48.png")},
        {d->pushButtonGMap, QStringLiteral(":gmaps-48.png")},
        {d->pushButtonSaveKML, QStringLiteral(":googleearth-48.png")},
    };
    for (const auto& [button, file] : images) {
        const QImage want = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!want.isNull(), qPrintable(file));
        const QImage shown = button->icon().pixmap(want.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(shown == want, qPrintable(button->objectName() + QStringLiteral(" does not show ") + file));
    }
}

void TestUtm2Geo::okAndCancelOnlyHide()
{
    Tool t(catalogue());
    t.show();
    const QStringList before = QDir(t.dbDir()).entryList(QDir::Files);
    t.dialog->lineEditName1->setText(QStringLiteral("kept"));
    t.dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!t.dialog->isVisible());
    QCOMPARE(t.dialog->result(), int(QDialog::Accepted));
    t.show();
    t.dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!t.dialog->isVisible());
    QCOMPARE(t.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(t.dialog->lineEditName1->text(), QStringLiteral("kept"));
    QCOMPARE(QDir(t.dbDir()).entryList(QDir::Files), before);
    QVERIFY(!QFileInfo::exists(t.dir.filePath(QStringLiteral("crs.xml"))));
    QVERIFY(t.rec.calls().isEmpty());
}

void TestUtm2Geo::enterInAFieldKeepsTheWindow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("name, Return") << "lineEditName1" << int(Qt::Key_Return);
    QTest::newRow("northing, Return") << "lineEditN" << int(Qt::Key_Return);
    QTest::newRow("latitude, Enter") << "lineEditLat" << int(Qt::Key_Enter);
    QTest::newRow("longitude, Return") << "lineEditLong" << int(Qt::Key_Return);
    QTest::newRow("a button with the focus") << "pushButtonStorePoint2" << int(Qt::Key_Return);
}

void TestUtm2Geo::enterInAFieldKeepsTheWindow()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    Tool t(catalogue());
    t.dialog->setResult(-1);
    // Shown twice: the button box makes its OK default at every showing.
    for (int showing = 0; showing < 2; ++showing) {
        t.show();
        t.setGeo(QStringLiteral("BM 7"), QStringLiteral("18d0'25.4236\"S"), QStringLiteral("37°12'45.5022\"W"));
        t.setGrid(QStringLiteral("BM 8"), QStringLiteral("1105412.491"), QStringLiteral("500000"), 46);
        const QStringList typed = t.geoTexts() + t.gridTexts();
        QWidget* target = t.dialog->findChild<QWidget*>(field);
        QVERIFY(target);
        t.dialog->activateWindow();
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(t.dialog->isVisible());
        QCOMPARE(t.dialog->result(), -1);
        QCOMPARE(t.geoTexts() + t.gridTexts(), typed);
        for (QPushButton* b : t.dialog->findChildren<QPushButton*>())
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->text()));
        // Escape still closes the window, keeping its texts for the next showing.
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!t.dialog->isVisible());
        QCOMPARE(t.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(t.geoTexts() + t.gridTexts(), typed);
        t.dialog->setResult(-1);
    }
    QVERIFY(t.rec.calls().isEmpty());
}

QTEST_MAIN(TestUtm2Geo)
#include "moc_utm2geo_fixture.cpp"
#include "tst_utm2geo.moc"
