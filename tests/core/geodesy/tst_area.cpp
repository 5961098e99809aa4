/*
 * Checks the area conversions against tables of worked values. QtTest runs each private slot as a
 * test and calls the slot with the same name plus _data first, so the rows built there reach the
 * test body through QFETCH. Unknown units must come back as an empty result, while a rai value
 * that is not finite must raise ComputationError. The tests share no state.
 */
#include "core/geodesy/area.h"
#include "core/base/errors.h"

#include <QtTest>
#include <limits>

class TestArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unitTable();
    void convertArea_data();
    void convertArea();
    void convertAreaUnknownUnit();
    void rai2Text_data();
    void rai2Text();
    void rai2TextNotFinite();
};

void TestArea::unitTable()
{
    // The order counts as well as the names, because entry i of the table is compared with key i.
    const QStringList keys{"sqmeter", "sqmillimeter", "sqcentimeter", "sqkilometer", "hectare", "sqinch",
                           "sqfoot",  "sqyard",       "acre",         "sqmile",      "rai"};
    // A failed QCOMPARE leaves the function, so at(i) below stays inside the table.
    QCOMPARE(qm::areaD.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(qm::areaD.at(i).first, keys.at(i));
}

void TestArea::convertArea_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<double>("expected");
    QTest::newRow("square metres to rai") << 1600.0 << "sqmeter" << "rai" << 1.0;
    QTest::newRow("hectare to square metres") << 1.0 << "hectare" << "sqmeter" << 10000.0;
    // The table's acre, not the exact 4046.8564224 square metres.
    QTest::newRow("acre through the table") << 1.0 << "acre" << "sqmeter" << 1.0 / 0.0002471054;
    // 1 rai is 1600 square metres and a hectare 10000, so 1600 / 10000 = 0.16; neither unit is the
    // square metre.
    QTest::newRow("rai to hectare") << 1.0 << "rai" << "hectare" << 0.16;
    QTest::newRow("square metres to square feet") << 2.0 << "sqmeter" << "sqfoot" << 21.52782;
    QTest::newRow("square kilometre to square millimetres") << 1.0 << "sqkilometer" << "sqmillimeter" << 1e12;
}

void TestArea::convertArea()
{
    QFETCH(double, x);
    QFETCH(QString, unit1);
    QFETCH(QString, unit2);
    QFETCH(double, expected);
    const auto result = qm::convertArea(x, unit1, unit2);
    // Must come before the dereference below, since an empty result holds no value to compare.
    QVERIFY(result.has_value());
    QCOMPARE(*result, expected);
}

void TestArea::convertAreaUnknownUnit()
{
    // The unknown unit is tried on either side, because each name needs its own lookup.
    QVERIFY(!qm::convertArea(5, "sqmeter", "are").has_value());
    QVERIFY(!qm::convertArea(5, "are", "sqmeter").has_value());
    QVERIFY(!qm::convertArea(5, "", "").has_value());
}

// One rai is 4 งาน and one งาน is 100 ตารางวา. For 0.3 rai, 0.3 * 4 = 1.2 gives 1 งาน, and the
// remaining 0.2 * 100 gives 20.00.
void TestArea::rai2Text_data()
{
    QTest::addColumn<double>("drai");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.5") << 0.5 << QStringLiteral("0 ไร่ 2 งาน 0.00 ตารางวา");
    QTest::newRow("1.75") << 1.75 << QStringLiteral("1 ไร่ 3 งาน 0.00 ตารางวา");
    QTest::newRow("2.0") << 2.0 << QStringLiteral("2 ไร่ 0 งาน 0.00 ตารางวา");
    QTest::newRow("integer 2") << double(2) << QStringLiteral("2 ไร่ 0 งาน 0.00 ตารางวา");
    QTest::newRow("0.3") << 0.3 << QStringLiteral("0 ไร่ 1 งาน 20.00 ตารางวา");
    QTest::newRow("0.0625") << 0.0625 << QStringLiteral("0 ไร่ 0 งาน 25.00 ตารางวา");
    // 0.99999 * 4 = 3.99996 leaves 3 งาน and 99.996 ตารางวา, which two decimals print as 100.00;
    // the expected text keeps that instead of moving up to 1 rai.
    QTest::newRow("no carry") << 0.99999 << QStringLiteral("0 ไร่ 3 งาน 100.00 ตารางวา");
    // Parts are cut towards zero and each nonzero part carries its own minus sign.
    QTest::newRow("-1.75") << -1.75 << QStringLiteral("-1 ไร่ -3 งาน 0.00 ตารางวา");
    // The whole rai of -0.3 is 0, written without a sign.
    QTest::newRow("-0.3") << -0.3 << QStringLiteral("0 ไร่ -1 งาน -20.00 ตารางวา");
    QTest::newRow("large") << 12345678.0 << QStringLiteral("12345678 ไร่ 0 งาน 0.00 ตารางวา");
}

void TestArea::rai2Text()
{
    QFETCH(double, drai);
    QTEST(qm::rai2Text(drai), "text");
}

void TestArea::rai2TextNotFinite()
{
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::rai2Text(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError, qm::rai2Text(std::numeric_limits<double>::infinity()));
}

QTEST_GUILESS_MAIN(TestArea)
#include "tst_area.moc"
