/*
 * Checks the conversions between numbers and text: fixed-decimal output, parsing of typed or
 * pasted numbers, replacement of foreign digits, recognition of a decimal comma, and short number
 * texts for messages. Nearly all cases are table rows that a _data slot supplies to the slot of
 * the same name. Neither output nor parsing may follow the C locale, which two slots check under
 * German settings. A text that is no number gives an empty optional, never zero.
 */
#include "core/base/numbers.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatFixed_data();
    void formatFixed();
    void formatFixedIgnoresLocale();
    void parseNumber_data();
    void parseNumber();
    void parseNumberSpecialValues();
    void parseNumberIgnoresLocale();
    void withAsciiDigits_data();
    void withAsciiDigits();
    void decimalCommaNumber_data();
    void decimalCommaNumber();
    void messageNumberText_data();
    void messageNumberText();
};

void TestNumbers::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // Rounding works on the exact binary value. 0.125 and 0.375 are stored exactly, so they are
    // true ties and go to the even digit: 0.12 and 0.38.
    QTest::newRow("tie to even down") << 0.125 << 2 << "0.12";
    QTest::newRow("tie to even up") << 0.375 << 2 << "0.38";
    // The sign survives even when every digit shown is zero, so callers can get "-0.000".
    QTest::newRow("negative zero") << -0.0 << 3 << "-0.000";
    QTest::newRow("tiny negative") << -0.0001 << 3 << "-0.000";
    QTest::newRow("exact double of 2.675 is below the tie") << 2.675 << 2 << "2.67";
    QTest::newRow("no decimals") << 2.5 << 0 << "2";
    QTest::newRow("large") << 1234567.891 << 3 << "1234567.891";
    QTest::newRow("no grouping, no plus") << 1e9 << 1 << "1000000000.0";
    // Digits past the 17th are those of the stored double, not padding zeros.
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
    qmtest::ScopedLocale german("de_DE.UTF-8");
    // printf would write 1234,57 under this locale.
    QCOMPARE(qm::formatFixed(1234.5678, 2), QStringLiteral("1234.57"));
    QCOMPARE(qm::formatFixed(0.125, 2), QStringLiteral("0.12"));
    QCOMPARE(qm::formatFixed(-0.0, 3), QStringLiteral("-0.000"));
}

void TestNumbers::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("expected"); // compared exactly

    QTest::newRow("plain") << "12.5" << true << 12.5;
    QTest::newRow("white space around") << "\t 12.5 \n" << true << 12.5;
    QTest::newRow("exponent") << "-1e3" << true << -1000.0;
    QTest::newRow("signed exponent") << "+2.5E-2" << true << 0.025;
    QTest::newRow("point first") << "+.5" << true << 0.5;
    QTest::newRow("point last") << "5." << true << 5.0;
    // An underscore may stand only between two digits, in the whole part, the fraction or the
    // exponent. The rows from "underscore first" to "underscore after e" cover the places where it
    // is refused.
    QTest::newRow("underscores") << "1_000.000_1" << true << 1000.0001;
    QTest::newRow("underscore in exponent") << "1e1_0" << true << 1e10;
    QTest::newRow("Thai digits") << QStringLiteral(u"\u0E51\u0E52.\u0E55") << true << 12.5;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral(u"\u0661\u0662") << true << 12.0;
    QTest::newRow("nearest double") << "0.1" << true << 0.1;
    QTest::newRow("leading zeros") << "-0007.250" << true << -7.25;
    QTest::newRow("many digits") << "123456789012345678901234567890123456789012.5" << true
                                 << 123456789012345678901234567890123456789012.5;
    // Scripts may be mixed within one number; each digit is judged by itself.
    QTest::newRow("ASCII and Thai digits") << QStringLiteral(u"1\u0E52.5") << true << 12.5;
    QTest::newRow("no-break space around") << QStringLiteral(u"\u00A012.5\u00A0") << true << 12.5;
    // This is 2^53 + 1, halfway between the doubles ending in 992 and 994, and the tie goes to the
    // even one.
    QTest::newRow("tie to even") << "9007199254740993" << true << 9007199254740992.0;
    QTest::newRow("subnormal") << "4e-320" << true << 4e-320;
    // Too small or too large is still a number: the result is zero or an infinity, not an empty
    // optional. A caller that needs a finite value has to test for it.
    QTest::newRow("underflow") << "1e-400" << true << 0.0;
    QTest::newRow("overflow") << "1e400" << true << std::numeric_limits<double>::infinity();
    // The exponent alone is within range; only together with the four-digit mantissa does the
    // value, -1e309, pass the largest double.
    QTest::newRow("negative overflow") << "-1000e306" << true << -std::numeric_limits<double>::infinity();
    // A zero mantissa must win over the exponent, or this would read as infinity.
    QTest::newRow("zero with huge exponent") << "0e99999" << true << 0.0;
    // A minus as documents write it is a minus, never a wrong number: the
    // minus sign, the hyphens and dashes, also before the exponent.
    const struct {
        const char* name;
        char16_t minus;
    } minuses[] = {{"minus sign", u'\u2212'},       {"hyphen", u'\u2010'},         {"non-breaking hyphen", u'\u2011'},
                   {"figure dash", u'\u2012'},      {"en dash", u'\u2013'},        {"em dash", u'\u2014'},
                   {"horizontal bar", u'\u2015'},  {"small hyphen-minus", u'\uFE63'},
                   {"full-width hyphen-minus", u'\uFF0D'}};
    // Four rows for each character. It counts as a minus before the number, also after blanks, and
    // before the exponent. Between digits the whole text is refused, so "33-5" reads neither as 33
    // nor as 335.
    for (const auto& m : minuses) {
        const QString minus(QChar(m.minus));
        QTest::addRow("%s", m.name) << minus + "33.5" << true << -33.5;
        QTest::addRow("%s after blanks", m.name) << "  " + minus + "664000.25" << true << -664000.25;
        QTest::addRow("%s in the exponent", m.name) << "2.5e" + minus + "2" << true << 0.025;
        QTest::addRow("%s inside", m.name) << "33" + minus + "5" << false << 0.0;
    }
    QTest::newRow("minus sign before Arabic-Indic digits") << QStringLiteral(u"\u2212\u0661\u0662") << true << -12.0;
    QTest::newRow("minus sign and plus") << QStringLiteral(u"\u2212+1") << false << 0.0;

    // From here on nothing may be read. The 0.0 is only a filler, since parseNumber compares the
    // value just for rows that have one.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks") << "   " << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("two signs") << "+-1" << false << 0.0;
    QTest::newRow("blank inside") << "1 000" << false << 0.0;
    QTest::newRow("underscore first") << "_1" << false << 0.0;
    QTest::newRow("underscore last") << "1_" << false << 0.0;
    QTest::newRow("double underscore") << "1__0" << false << 0.0;
    QTest::newRow("underscore before point") << "1_.5" << false << 0.0;
    QTest::newRow("underscore after point") << "1._5" << false << 0.0;
    QTest::newRow("underscore after e") << "1e_5" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("exponent alone") << "e5" << false << 0.0;
    // "inf" at the start is not enough: the whole text has to be one of the accepted words.
    QTest::newRow("cut word") << "infinit" << false << 0.0;
    QTest::newRow("nan with more") << "nana" << false << 0.0;
    QTest::newRow("type suffix") << "1f" << false << 0.0;
    QTest::newRow("degree sign") << QStringLiteral(u"13\u00B0") << false << 0.0;
    // Unicode does not class the superscript two as a decimal digit, so this must not read as 12.
    QTest::newRow("superscript digit") << QStringLiteral(u"1\u00B2") << false << 0.0;
}

void TestNumbers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(double, expected);
    const std::optional<double> value = qm::parseNumber(text);
    QCOMPARE(value.has_value(), hasValue);
    if (hasValue) {
        // Compared with == because QCOMPARE accepts nearly equal doubles, which would hide an
        // error in the last digit. The 17 digits in the message identify the double exactly.
        QVERIFY2(*value == expected, qPrintable(QString::number(*value, 'g', 17)));
        // -0.0 == 0.0 holds, so the sign needs its own check.
        QCOMPARE(std::signbit(*value), std::signbit(expected));
    }
}

void TestNumbers::parseNumberSpecialValues()
{
    QCOMPARE(qm::parseNumber(u"INF"), std::numeric_limits<double>::infinity());
    QCOMPARE(qm::parseNumber(u" -Infinity "), -std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so it cannot be compared with an expected value.
    QVERIFY(std::isnan(*qm::parseNumber(u"nan")));
    QVERIFY(std::isnan(*qm::parseNumber(u"-NaN")));
    QVERIFY(std::signbit(*qm::parseNumber(u"-0")));
}

void TestNumbers::parseNumberIgnoresLocale()
{
    qmtest::ScopedLocale german("de_DE.UTF-8");
    QCOMPARE(qm::parseNumber(u"1.5"), 1.5);
    // Under German rules "1,5" would be a valid number and the point a grouping mark. Neither
    // reading may get through.
    QVERIFY(!qm::parseNumber(u"1,5"));
    QVERIFY(!qm::parseNumber(u"1.000,5"));
}

void TestNumbers::withAsciiDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full-width") << QStringLiteral("１２３.５") << "123.5";
    QTest::newRow("Arabic-Indic") << QStringLiteral("١.٠٠٠٠٢") << "1.00002";
    QTest::newRow("Thai DMS keeps its marks") << QStringLiteral("๑๓°๓๐'๐.๕\"N") << QStringLiteral("13°30'0.5\"N");
    QTest::newRow("digits 0-9 and letters unchanged") << "-1.5e+3 nan" << "-1.5e+3 nan";
    // A digit outside the basic plane is a surrogate pair: one digit.
    QTest::newRow("mathematical bold digits") << QString::fromUcs4(U"\U0001D7D7\U0001D7CE") << "90";
    // 0xD835 is the first half of the pairs used in the row above. Without its second half it has
    // to stay as it is, and it must not swallow the digit that follows.
    QTest::newRow("unpaired surrogate kept") << QString(QChar(0xD835)) + QStringLiteral("٧")
                                             << QString(QChar(0xD835)) + QStringLiteral("7");
}

void TestNumbers::withAsciiDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString ascii = qm::withAsciiDigits(text);
    QCOMPARE(ascii, expected);
    // The same number either way.
    QCOMPARE(qm::parseNumber(ascii).has_value(), qm::parseNumber(text).has_value());
    // Some rows are no number at all, such as the DMS text, so the values are compared only where
    // the original reads. parseNumber accepts foreign digits itself, hence converting first must
    // not change its result.
    if (const auto v = qm::parseNumber(text))
        QCOMPARE(*qm::parseNumber(ascii), *v);
}

// A number typed with a decimal comma is told apart from other texts that
// do not read, so that the readers can say what to change (the fields once
// dropped the comma: 12,5 read 125).
void TestNumbers::decimalCommaNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("comma");
    // The rows fit one rule: the text has exactly one comma and reads as a number once that comma
    // is a point. "12,5" becomes 12.5, while "1,000.5" becomes 1.000.5 and fails, as does a lone
    // comma.
    QTest::newRow("height") << "12,5" << true;
    QTest::newRow("radius") << "6371,0" << true;
    QTest::newRow("sign and exponent") << "-0,25e3" << true;
    QTest::newRow("leading comma") << ",5" << true;
    QTest::newRow("trailing comma") << "12," << true;
    QTest::newRow("blanks around") << " 1,5 " << true;
    QTest::newRow("thousands and point") << "1,000.5" << false;
    QTest::newRow("two commas") << "1,000,000" << false;
    QTest::newRow("comma alone") << "," << false;
    QTest::newRow("comma and letters") << "1,5x" << false;
    QTest::newRow("point") << "12.5" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dms with comma") << "13 45 30,5" << false;
}

void TestNumbers::decimalCommaNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, comma);
    QCOMPARE(qm::isDecimalCommaNumber(text), comma);
}

// A number written back in a message keeps its decimals while it is short;
// a northing of 1e308 gave 309 digits and a message of 745 characters.
void TestNumbers::messageNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grid coordinate") << 1520582.4944 << 3 << "1520582.494";
    QTest::newRow("negative") << -9100000.0 << 3 << "-9100000.000";
    // Sixteen digits, the point and three decimals make exactly twenty characters, the longest
    // fixed form that is kept.
    QTest::newRow("twenty characters") << 1234567890123456.0 << 3 << "1234567890123456.000";
    // One digit more and the decimals are dropped for the shortest text that reads back as the
    // same double. Doubles of this size are 2 apart, so the odd ...567 is stored as ...568.
    QTest::newRow("twenty-one characters") << 12345678901234567.0 << 3 << "12345678901234568";
    // Twenty decimals alone use up the limit, so the short form is taken; it loses none of the
    // digits given.
    QTest::newRow("fraction of 24 characters") << -0.0001234 << 20 << "-0.0001234";
    QTest::newRow("1e308") << 1e308 << 3 << "1e+308";
    QTest::newRow("-1e308") << -1e308 << 3 << "-1e+308";
    // The limit decides only which form is used. The short form itself may be longer, here 23
    // characters.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << 3 << "1.7976931348623157e+308";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3 << "inf";
}

void TestNumbers::messageNumberText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(qm::messageNumberText(value, decimals), expected);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
