/*
 * Pins the fixed tables and default settings that other code builds on: ratio variants, the
 * settings list, coordinate system choices, projection parameter names and the WGS84 figures. Most
 * expected values are literals, so a deliberate change to a table needs the matching literal
 * changed here too. The slots share no state and can run in any order; only ratioVariants takes
 * its input from a data slot.
 */
#include "core/base/constants.h"
#include "core/base/errors.h"
#include "core/compute/usersettings.h"

#include <QtTest>

class TestConstants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ratioVariants_data();
    void ratioVariants();
    void settingsDefaults();
    void coorRefSys();
    void ldpParams();
    void wgs84();
};

void TestConstants::ratioVariants_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("variant"); // -1: none
    QTest::newRow("0.8") << 0.8 << 0;
    QTest::newRow("1.0") << 1.0 << 0;
    QTest::newRow("1.5") << 1.5 << 1;
    QTest::newRow("2.0") << 2.0 << 1;
    QTest::newRow("3.0") << 3.0 << 2;
    QTest::newRow("3.5") << 3.5 << -1;
}

void TestConstants::ratioVariants()
{
    QFETCH(double, ratio);
    QFETCH(int, variant);
    // An empty optional is folded to -1 so that one int column can hold both outcomes: 3.0 gives
    // variant 2, while 3.5 gives none and compares as -1.
    QCOMPARE(qm::ratioVariant(ratio).value_or(-1), variant);
}

void TestConstants::settingsDefaults()
{
    QCOMPARE(qm::QLMSETTINGS.size(), 32);
    QCOMPARE(qm::QLMSETTINGS.first().key, QStringLiteral("DefaultGeoidModel"));
    QCOMPARE(qm::QLMSETTINGS.last().key, QStringLiteral("UseDarkTheme"));
    qm::UserSettings s;
    QCOMPARE(s.keys().size(), 32);
    QCOMPARE(s.intValue(QStringLiteral("GeoAngleDMDecimal")), 8);
    QCOMPARE(s.text(QStringLiteral("GEAreaColor")), QStringLiteral("#aa55ff"));
    QVERIFY(s.boolValue(QStringLiteral("GMDrawPin")));
    QVERIFY(!s.boolValue(QStringLiteral("UseDarkTheme")));
    // PinMarkerFiles is the empty text until the options dialog fills it.
    QCOMPARE(s.value(QStringLiteral("PinMarkerFiles")).typeId(), QMetaType::QString);
    QVERIFY(s.text(QStringLiteral("PinMarkerFiles")).isEmpty());
    bool thrown = false;
    try {
        s.value(QStringLiteral("NoSuchKey"));
    } catch (const qm::Error&) {
        thrown = true;
    }
    QVERIFY(thrown);
}

void TestConstants::coorRefSys()
{
    QCOMPARE(qm::COORREFSYS.size(), 7);
    int withTwo = 0;
    for (const auto& e : qm::COORREFSYS) {
        QCOMPARE(e.CRSDefaults.size(), e.Tag == QLatin1String("CRS") ? 2 : 1);
        withTwo += e.CRSDefaults.size() == 2;
    }
    // Without this count the loop would also pass if no entry had the tag CRS.
    QCOMPARE(withTwo, 2);
    QCOMPARE(qm::COORREFSYS[0].CRSDefaults[0], (qm::CrsComboSelection{1, 0, 374}));
    QCOMPARE(qm::COORREFSYS[0].CRSDefaults[1], (qm::CrsComboSelection{0, 0, 374}));
    QCOMPARE(qm::COORREFSYS[6].Name, QStringLiteral("LDPChecked"));
}

void TestConstants::ldpParams()
{
    QCOMPARE(qm::LDPParams.size(), 26);
    QCOMPARE(qm::LDPParams.firstKey(), 1);
    QCOMPARE(qm::LDPParams.value(3), QStringLiteral("Projection"));
    QCOMPARE(qm::LDPParams.value(9), QStringLiteral("PARAMETER_CODE_2"));
    // value() gives an empty text for a missing key, so a match also proves that key 26 exists.
    QCOMPARE(qm::LDPParams.value(26), QStringLiteral("PARAMETER_UOM_7"));
}

void TestConstants::wgs84()
{
    QCOMPARE(qm::ELLIPSOID_WGS84.b, 6356752.314245);
    // QCOMPARE tolerates a relative difference of about 1e-12 between doubles, so it cannot tell a
    // stored b from one derived as a(1 - f). The exact comparison can.
    QVERIFY(qm::ELLIPSOID_WGS84.a * (1 - qm::ELLIPSOID_WGS84.f) != qm::ELLIPSOID_WGS84.b);
    QCOMPARE(qm::LDP_SCALED_WGS84.Height_Plane[2], 195.0);
}

QTEST_GUILESS_MAIN(TestConstants)
#include "tst_constants.moc"
