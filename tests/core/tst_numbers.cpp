/*
 * Checks that a number is written with a fixed count of decimals by rounding its exact binary
 * value, ties to even, that zero keeps its sign, and that a German locale changes nothing.
 */
#include "core/numbers.h"
#include "testsupport.h"

#include <QtTest>
#include <limits>

class TestNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatFixed_data();
    void formatFixed();
    void formatFixedIgnoresLocale();
};

void TestNumbers::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // 0.125 and 0.375 are exact in binary and so real ties: both results end in an even digit.
    QTest::newRow("tie to even down") << 0.125 << 2 << "0.12";
    QTest::newRow("tie to even up") << 0.375 << 2 << "0.38";
    QTest::newRow("negative zero") << -0.0 << 3 << "-0.000";
    // The sign outlives the rounding to zero.
    QTest::newRow("tiny negative") << -0.0001 << 3 << "-0.000";
    QTest::newRow("exact double of 2.675 is below the tie") << 2.675 << 2 << "2.67";
    QTest::newRow("no decimals") << 2.5 << 0 << "2";
    QTest::newRow("large") << 1234567.891 << 3 << "1234567.891";
    QTest::newRow("no grouping, no plus") << 1e9 << 1 << "1000000000.0";
    QTest::newRow("many decimals") << 0.1 << 20 << "0.10000000000000000555";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3 << "inf";
}

void TestNumbers::formatFixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(qm::formatFixed(value, decimals), expected);
}

void TestNumbers::formatFixedIgnoresLocale()
{
    // German writes a comma for the decimal point. The object has to live until the last
    // comparison.
    qmtest::ScopedLocale german("de_DE.UTF-8");
    QCOMPARE(qm::formatFixed(1234.5678, 2), QStringLiteral("1234.57"));
    QCOMPARE(qm::formatFixed(0.125, 2), QStringLiteral("0.12"));
    QCOMPARE(qm::formatFixed(-0.0, 3), QStringLiteral("-0.000"));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
