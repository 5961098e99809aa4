/*
 * Checks the mapping between EPSG codes and WGS 84 UTM zones in both directions. A table covers
 * single codes, including ones that name no zone, and a loop sends each zone of both hemispheres
 * through utmZoneCode and back through utmZoneOfCode.
 */
#include "core/crs/epsgcodes.h"

#include <QtTest>

using namespace qm;

class TestEpsgCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void zoneCodes_data();
    void zoneCodes();
    void everyZoneReadsBack();
};

void TestEpsgCodes::zoneCodes_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("utm");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("hemisphere");
    QTest::newRow("1N") << qint64(32601) << true << 1 << 1;
    QTest::newRow("47N") << qint64(32647) << true << 47 << 1;
    QTest::newRow("60N") << qint64(32660) << true << 60 << 1;
    QTest::newRow("1S") << qint64(32701) << true << 1 << -1;
    QTest::newRow("60S") << qint64(32760) << true << 60 << -1;
    // Codes of the same form beyond the 60 zones name a zone the zone list
    // lacks; the tools then find no item.
    QTest::newRow("TM 36 SE") << qint64(32766) << true << 66 << -1;
    QTest::newRow("BLM 14N") << qint64(32664) << true << 64 << 1;
    QTest::newRow("WGS 84 geographic") << qint64(WGS84_GEOGRAPHIC_CODE) << false << 0 << 0;
    QTest::newRow("WGS 84 datum") << qint64(WGS84_DATUM_CODE) << false << 0 << 0;
    // A UTM zone on another datum is not recognised, although its code also ends in the zone
    // number.
    QTest::newRow("Indian 1975 / UTM 47N") << qint64(24047) << false << 0 << 0;
    // Reading a code does not stop at zone 60: 32661 - 32600 gives 61.
    QTest::newRow("UPS North") << qint64(32661) << true << 61 << 1;
    QTest::newRow("zero") << qint64(0) << false << 0 << 0;
    QTest::newRow("negative") << qint64(-32647) << false << 0 << 0;
}

void TestEpsgCodes::zoneCodes()
{
    QFETCH(qint64, code);
    QFETCH(bool, utm);
    QFETCH(int, zone);
    QFETCH(int, hemisphere);
    const auto found = utmZoneOfCode(code);
    QCOMPARE(found.has_value(), utm);
    // An empty optional must not be dereferenced. The extra parentheses in the comparison keep the
    // macro from splitting the braces at the comma.
    if (utm)
        QCOMPARE(*found, (UtmZone{zone, hemisphere}));
}

void TestEpsgCodes::everyZoneReadsBack()
{
    for (const int hemisphere : {1, -1}) {
        for (int zone = UTM_ZONE_FIRST; zone <= UTM_ZONE_LAST; ++zone) {
            const int code = utmZoneCode(zone, hemisphere);
            // Compares with a sum worked out here, since the round trip alone would also pass if
            // both functions were wrong in the same way.
            QCOMPARE(code, (hemisphere == 1 ? 32600 : 32700) + zone);
            QCOMPARE(utmZoneOfCode(code), std::optional(UtmZone{zone, hemisphere}));
        }
    }
    // Any hemisphere but -1 is north, as the zone lists read it.
    QCOMPARE(utmZoneCode(33, 0), 32633);
}

QTEST_MAIN(TestEpsgCodes)
#include "tst_epsgcodes.moc"
