#include "core/geodesy/angleformat.h"
#include "core/geodesy/angles.h"
#include "core/base/errors.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>
#include <initializer_list>
#include <optional>
#include <tuple>

// Angle texts: reading free-form and packed angle texts, writing DMS and DM
// texts.

namespace {

// Results of the readers are checked to ten decimals, as the worked examples
// are given.
bool closeTo(double value, double expected)
{
    return std::fabs(value - expected) <= 5.1e-11;
}

using Reader = std::optional<double> (*)(QStringView);

std::optional<double> readDms(QStringView text)
{
    return qm::dms2deg(text);
}

std::optional<double> readDm(QStringView text)
{
    return qm::dm2deg(text);
}

void addReaderColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("expected");
}

void checkReader(Reader reader)
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(double, expected);
    const std::optional<double> value = reader(text);
    QCOMPARE(value.has_value(), hasValue);
    if (hasValue)
        QVERIFY2(closeTo(*value, expected),
                 qPrintable(QStringLiteral("%1 instead of %2").arg(*value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

const QString deg = QStringLiteral("\u00B0");

// The minus as documents write it: texts copied with one of these read as
// the other hemisphere before (88 of 113 DMS, DM and colon texts), the
// character taken for a separator.
// The horizontal bar U+2015 was still a separator: "\u201533 26 00" read
// +33.43.
const char16_t MINUSES[] = {u'-',      u'\u2212', u'\u2010', u'\u2011', u'\u2012', u'\u2013',
                            u'\u2014', u'\u2015', u'\uFE63', u'\uFF0D'};

// Rows of `forms` (name, text after the sign, value) with each minus, and
// with blanks before it (a blank before the minus once made it a separator).
void addMinusRows(std::initializer_list<std::tuple<const char*, QString, double>> forms)
{
    for (const char16_t minus : MINUSES) {
        for (const auto& [name, text, value] : forms) {
            const QString signedText = QChar(minus) + text;
            QTest::addRow("%s U+%04X", name, unsigned(minus)) << signedText << true << -value;
            QTest::addRow("%s U+%04X after blanks", name, unsigned(minus)) << QStringLiteral(" \t") + signedText
                                                                            << true << -value;
        }
    }
}

} // namespace

class TestAngles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dms2deg_data();
    void dms2deg();
    void dm2deg_data();
    void dm2deg();
    void minutesOrSecondsReach60_data();
    void minutesOrSecondsReach60();
    void faultsNamed_data();
    void faultsNamed();
    void hemisphereLetters_data();
    void hemisphereLetters();
    void contradictorySidesRefused_data();
    void contradictorySidesRefused();
    void sexagesimalDMS2deg_data();
    void sexagesimalDMS2deg();
    void sexagesimalDM2deg_data();
    void sexagesimalDM2deg();
    void sexagesimalDMSs2deg_data();
    void sexagesimalDMSs2deg();
    void isNumber_data();
    void isNumber();
    void readersIgnoreLocale();

    void splitAngle();
    void formatAngleText_data();
    void formatAngleText();
    void partsToText();
    void roundedSixtyCarries_data();
    void roundedSixtyCarries();
    void noTextWithoutFiniteValue();
    void formattingFailures();
    void formattingIgnoresLocale();
};

void TestAngles::dms2deg_data()
{
    addReaderColumns();
    // Worked examples.
    QTest::newRow("DMS marks, N") << "13" + deg + "45'30.5\"N" << true << 13.7584722222;
    QTest::newRow("DMS marks, S") << "13" + deg + "45'30.5\"S" << true << -13.7584722222;
    QTest::newRow("DMS marks, W") << "2" + deg + "20'35.09\"W" << true << -2.3430805556;
    QTest::newRow("leading minus") << "-13 45 30" << true << -13.7583333333;
    QTest::newRow("decimal comma") << "13 45 30,5" << true << 13.7584722222;
    QTest::newRow("degrees and minutes only") << "13 45" << true << 13.75;
    // A fifth number was ignored: the text is refused, never read without
    // one of its keys.
    QTest::newRow("fifth number refused") << "13 45 30 5 99" << false << 0.0;
    QTest::newRow("minus then plus is negative") << "-+13 45" << true << -13.75;
    QTest::newRow("no digit") << "N" << false << 0.0;
    // Edge cases.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    // The callers trim, but a text given as it stands keeps its sign (it was
    // read as 13.7583333333, the other hemisphere).
    QTest::newRow("blank before minus") << " -13 45 30" << true << -13.7583333333;
    QTest::newRow("minus and S do not cancel") << "-13 45 30.5 S" << true << -13.7584722222;
    // Minutes or seconds of 60 and more are a typing slip, not a carry:
    // 10 75 0 is no angle (it was read as 11.25), 59.999 stays valid.
    QTest::newRow("minutes 75 refused") << "10 75 0" << false << 0.0;
    QTest::newRow("minutes 60 refused") << "0" + deg + "60'00\"E" << false << 0.0;
    QTest::newRow("minutes 65, typed field") << "13d65'00\"N" << false << 0.0;
    QTest::newRow("seconds 60 refused") << "0" + deg + "00'60\"N" << false << 0.0;
    QTest::newRow("seconds 75 refused") << "13d45'75\"N" << false << 0.0;
    QTest::newRow("seconds 60.0 with fraction run refused") << "179 59 60 0" << false << 0.0;
    QTest::newRow("three-digit minutes refused") << "10 065 0" << false << 0.0;
    QTest::newRow("seconds 59.999 taken") << "0 0 59.999" << true << 59.999 / 3600.0;
    // Below 60 as written, though the double of the seconds is 60.
    QTest::newRow("seconds 59.99999999999999999 taken") << "0 0 59.99999999999999999" << true << 1.0 / 60.0;
    QTest::newRow("59 minutes 59.9999 seconds taken") << "179d59'59.9999\"W" << true
                                                      << -(179.0 + 59.0 / 60.0 + 59.9999 / 3600.0);
    QTest::newRow("degrees beyond 360 kept for the range check") << "400 0 0" << true << 400.0;
    QTest::newRow("fraction run 05") << "0 0 30 05" << true << 30.05 / 3600.0;
    QTest::newRow("colons") << "13:45:30.5" << true << 13.7584722222;
    QTest::newRow("South word") << "13 45 30.5 South" << true << -13.7584722222;
    QTest::newRow("Thai digits") << QStringLiteral(u"\u0E51\u0E53 \u0E54\u0E55 \u0E53\u0E50") << true
                                 << 13.7583333333;
    QTest::newRow("digits outside the basic plane")
        << QStringLiteral(u"\U0001D7CF\U0001D7D1 \U0001D7D2\U0001D7D3") << true << 13.75; // math bold 13 45
    QTest::newRow("superscript is no digit") << QStringLiteral(u"13\u00B2 45") << true << 13.0 + 45.0 / 60.0 + 0.0;
    QTest::newRow("run too long for a double") << QString(400, QLatin1Char('9')) << false << 0.0;
    // echo "33d26'00\"S 70d39'W" | GeoConvert -g -p 10 -> -33.43333333333333
    addMinusRows({{"DMS", "33 26 00", 33.43333333333333},
                  {"DMS marks", "33" + deg + "26'00\"", 33.43333333333333},
                  {"DMS colons", "33:26:00", 33.43333333333333}});
    // A minus after the sign's place separates numbers, as "-" does.
    QTest::newRow("minus sign between numbers") << QStringLiteral(u"33\u221226\u221200") << true << 33.43333333333333;
    // A minus after a plus is no angle: it was read as positive.
    QTest::newRow("plus then minus") << "+-13 45" << false << 0.0;
    QTest::newRow("plus then minus sign") << QStringLiteral(u"+\u221213 45") << false << 0.0;
    QTest::newRow("plus, blank, horizontal bar") << QStringLiteral(u"+ \u201513 45") << false << 0.0;
    QTest::newRow("plus alone") << "+13 45" << true << 13.75;
    // Only the seconds carry decimals. A point elsewhere was read as a
    // separator: 13 45.5 as 13 45 05 (0.9 km from 13 45 30), 1.5 as 1 05,
    // 1e1 as 1 01.
    QTest::newRow("decimal minutes") << "13 45.5" << false << 0.0;
    QTest::newRow("decimal degrees") << "13.5" << false << 0.0;
    QTest::newRow("decimal degrees with a comma") << "1,5" << false << 0.0;
    QTest::newRow("degrees with a leading point") << ".5" << false << 0.0;
    QTest::newRow("points as separators") << "13.45.30" << false << 0.0;
    QTest::newRow("second point in the seconds") << "13 45 30.5.5" << false << 0.0;
    QTest::newRow("decimal minutes with marks") << "13" + deg + "45.5'30\"N" << false << 0.0;
    QTest::newRow("exponent") << "1e1" << false << 0.0;
    QTest::newRow("exponent on the seconds") << "13 45 3E1" << false << 0.0;
    QTest::newRow("seconds with a trailing point") << "13 45 30." << true << 13.7583333333;
    QTest::newRow("hemisphere letter after the digits") << "100 30 15E" << true << 100.5041666667;
    // A point that touches no digit is no separator: refused.
    QTest::newRow("point as a mark of its own") << "13 . 45 30" << false << 0.0;
    QTest::newRow("point between the seconds and their fraction") << "13 45 30 . 5" << false << 0.0;
    // A decimal mark that opens the seconds makes them a fraction: 13 45 .5
    // was read as 13 45 05, 4.5 seconds (139 m) from 13 45 00.5.
    // echo "13d45'00.5\"N 0" | GeoConvert -g -p 10 -> 13.75013888888889 (00.05": 13.75001388888889)
    QTest::newRow("seconds opened by a point") << "13 45 .5" << true << 13.7501388889;
    QTest::newRow("seconds opened by a comma") << "13 45 ,5" << true << 13.7501388889;
    QTest::newRow("seconds opened by a point, marks") << "13d45m.5s" << true << 13.7501388889;
    QTest::newRow("seconds opened by a point, colons") << "13:45:.5" << true << 13.7501388889;
    QTest::newRow("seconds opened by a point, quote marks") << "13 45' .5\"" << true << 13.7501388889;
    QTest::newRow("seconds opened by a point, south") << "13" + deg + "45'.5\"S" << true << -13.7501388889;
    QTest::newRow("seconds opened by a point, two digits") << "13 45 .05" << true << 13.7500138889;
    // The minutes take no decimals, opened by a mark or not.
    QTest::newRow("minutes opened by a point") << "13 .5" << false << 0.0;
    QTest::newRow("minutes opened by a point, then seconds") << "13 .5 30" << false << 0.0;
    // The fourth number is the fraction of whole seconds, opened by a mark or
    // not; seconds with decimals take none.
    QTest::newRow("fourth number opened by a point") << "13 45 30 .5" << true << 13.7584722222;
    QTest::newRow("fourth number opened by a comma") << "13 45 30 ,05" << true << 13.7583472222;
    QTest::newRow("fourth number after decimal seconds") << "13 45 30.5 7" << false << 0.0;
    QTest::newRow("fourth number after opened seconds") << "13 45 .5 5" << false << 0.0;
    QTest::newRow("fourth number with a point of its own") << "13 45 30 5.5" << false << 0.0;
    QTest::newRow("fourth number with a trailing point") << "13 45 30 5." << false << 0.0;
    // Blanks of any count between the numbers.
    QTest::newRow("doubled blanks") << "13  45  30" << true << 13.7583333333;
    QTest::newRow("blanks around the marks") << "13 " + deg + " 45 ' 30.5 \" N" << true << 13.7584722222;
}

void TestAngles::dms2deg() { checkReader(&readDms); }

void TestAngles::dm2deg_data()
{
    addReaderColumns();
    QTest::newRow("DM marks, N") << "13" + deg + "45.5'N" << true << 13.7583333333;
    QTest::newRow("blank W") << "100 30.25 W" << true << -100.5041666667;
    QTest::newRow("decimal comma") << "13 45,5" << true << 13.7583333333;
    // Only the minutes carry decimals: decimal degrees were read as degrees
    // and minutes (45.25 as 45 25, 45.75 as 46 15).
    QTest::newRow("decimal degrees") << "45.25" << false << 0.0;
    QTest::newRow("decimal degrees with minutes 75") << "45.75" << false << 0.0;
    QTest::newRow("second point in the minutes") << "13 45.5.5" << false << 0.0;
    QTest::newRow("decimal degrees and minutes") << "13.5 45" << false << 0.0;
    QTest::newRow("exponent") << "1e1" << false << 0.0;
    QTest::newRow("plus then minus") << "+-13 45.5" << false << 0.0;
    QTest::newRow("minutes 60.5 refused") << "0" + deg + "60.5'E" << false << 0.0;
    QTest::newRow("minutes 65.5 refused") << "13d65.5'N" << false << 0.0;
    QTest::newRow("minutes 60 refused") << "10 60" << false << 0.0;
    QTest::newRow("minutes 59.999 taken") << "0 59.999" << true << 59.999 / 60.0;
    QTest::newRow("minutes 59.99999999999999999 taken") << "0 59.99999999999999999" << true << 1.0;
    // A number after the minutes is refused, whatever stands before it: 13
    // 45 30 was read as 13 45.30, 370 m from the 13 45 30 of a DMS text typed
    // in the wrong format.
    QTest::newRow("third number after a blank") << "13 45 30" << false << 0.0;
    QTest::newRow("third number after a colon") << "13:45:30" << false << 0.0;
    QTest::newRow("third number after the minute mark") << "13" + deg + "45'30\"N" << false << 0.0;
    QTest::newRow("third and fourth numbers") << "13 45 30 99" << false << 0.0;
    QTest::newRow("third number after decimal minutes") << "13 45.5 7" << false << 0.0;
    QTest::newRow("third number opened by a point") << "13 45 .5" << false << 0.0;
    QTest::newRow("point of its own") << "13 . 45.5" << false << 0.0;
    // A decimal mark that opens the minutes makes them a fraction: 13 .5 was
    // read as 13 05, 4.5 minutes (8.3 km) from 13 00.5.
    // echo "13d00.5'N 0" | GeoConvert -g -p 10 -> 13.00833333333333
    QTest::newRow("minutes opened by a point") << "13 .5" << true << 13.0083333333;
    QTest::newRow("minutes opened by a comma") << "13 ,5" << true << 13.0083333333;
    QTest::newRow("minutes opened by a point, marks") << "13d.5m" << true << 13.0083333333;
    QTest::newRow("minutes opened by a point, colon") << "13:.5" << true << 13.0083333333;
    QTest::newRow("minutes opened by a point, west") << "13" + deg + ".5'W" << true << -13.0083333333;
    QTest::newRow("minutes with a trailing point") << "13 45." << true << 13.75;
    QTest::newRow("doubled blanks") << "13  45.5" << true << 13.7583333333;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("no digit") << "N" << false << 0.0;
    QTest::newRow("leading minus") << "-13 45.5" << true << -13.7583333333;
    QTest::newRow("lower-case w") << "100 30.25w" << true << -100.5041666667;
    // echo "33d26.5'S 0" | GeoConvert -g -p 10 -> -33.44166666666667
    addMinusRows({{"DM", "33 26.5", 33.44166666666667}, {"DM marks", "33" + deg + "26.5'", 33.44166666666667}});
}

void TestAngles::dm2deg() { checkReader(&readDm); }

// The reason a reader gives no value, for the messages that name it.
void TestAngles::minutesOrSecondsReach60_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("reaches");
    QTest::newRow("DMS minutes 65") << "13d65'00\"N" << 1 << true;
    QTest::newRow("DMS seconds 60") << "0 0 60" << 1 << true;
    QTest::newRow("DMS seconds 59.999") << "0 0 59.999" << 1 << false;
    QTest::newRow("DMS without digits") << "N" << 1 << false;
    QTest::newRow("DM minutes 60.5") << "0 60.5" << 2 << true;
    QTest::newRow("DM minutes 59.999") << "0 59.999" << 2 << false;
    // A DM text's third number is refused for what it is, not as 75 seconds.
    QTest::newRow("DM third run 75 is a fraction") << "0 30 75" << 2 << false;
    QTest::newRow("decimal degrees") << "0 60" << 0 << false;
    QTest::newRow("no format") << "0 60" << -1 << false;
}

void TestAngles::minutesOrSecondsReach60()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(bool, reaches);
    QCOMPARE(qm::minutesOrSecondsReach60(text, format), reaches);
}

// The words for a text that gives no angle, naming the number that may
// carry decimals.
void TestAngles::faultsNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message"); // empty: no fault to name
    const QString dms = QStringLiteral(": only the seconds of a DMS angle take decimals; degrees and minutes are "
                                       "whole numbers.");
    const QString dm = QStringLiteral(": only the minutes of a DM angle take decimals; the degrees are a whole "
                                      "number.");
    QTest::newRow("DMS decimal minutes") << "13 45.5" << 1 << "Input Latitude 13 45.5" + dms;
    QTest::newRow("DMS decimal degrees") << "1.5" << 1 << "Input Latitude 1.5" + dms;
    // Decimals come before the minutes' range: 13.75 names the point, not 75 minutes.
    QTest::newRow("DMS decimal degrees, 75 after the point") << "13.75" << 1 << "Input Latitude 13.75" + dms;
    QTest::newRow("DM decimal degrees") << "1.5" << 2 << "Input Latitude 1.5" + dm;
    QTest::newRow("DM second point") << "13 45.5.5" << 2 << "Input Latitude 13 45.5.5" + dm;
    QTest::newRow("DMS minutes 65") << "13 65 00" << 1
                                    << "Input Latitude 13 65 00: minutes and seconds must be less than 60.";
    QTest::newRow("DM third number") << "13 45 30" << 2
                                     << "Input Latitude 13 45 30: a DM angle has degrees and decimal minutes only: "
                                        "turn the seconds into decimal minutes (13 45 30 is 13 45.5), or choose DMS.";
    QTest::newRow("DM third number after colons") << "13:45:30" << 2
                                                  << "Input Latitude 13:45:30: a DM angle has degrees and decimal "
                                                     "minutes only: turn the seconds into decimal minutes (13 45 30 "
                                                     "is 13 45.5), or choose DMS.";
    QTest::newRow("DMS fifth number") << "13 45 30.5 7" << 1
                                      << "Input Latitude 13 45 30.5 7: a DMS angle has degrees, minutes and seconds "
                                         "only, as in 13 45 30.5.";
    QTest::newRow("DMS point of its own") << "13 45 . 5" << 1
                                          << "Input Latitude 13 45 . 5: a decimal point or comma belongs to the "
                                             "digits of the seconds, as in 13 45 30.5.";
    QTest::newRow("DM point of its own") << "13 . 45" << 2
                                         << "Input Latitude 13 . 45: a decimal point or comma belongs to the digits "
                                            "of the minutes, as in 13 45.5.";
    QTest::newRow("DMS minutes opened by a point") << "13 .5" << 1 << "Input Latitude 13 .5" + dms;
    QTest::newRow("DMS seconds opened by a point") << "13 45 .5" << 1 << QString();
    QTest::newRow("DMS exponent") << "1e1" << 1 << QString();
    QTest::newRow("DMS that reads") << "13 45 30.5" << 1 << QString();
    QTest::newRow("DM that reads") << "13 45.5" << 2 << QString();
    QTest::newRow("decimal degrees") << "1.5.5" << 0 << QString();
}

void TestAngles::faultsNamed()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(QString, message);
    const std::optional<QString> words = qm::angleTextFaultMessage(QStringLiteral("Input Latitude"), text, format);
    QCOMPARE(words.value_or(QString()), message);
}

// Hemisphere letters in DM and DMS texts as CSV files of points hold them.
// A lower-case "s" straight after the seconds digits is the seconds mark that
// the DMS validators accept; read as south it would move the point to the
// other hemisphere. Anywhere else, and always in a DM text (which has no
// seconds), "s" and "south" are the hemisphere. Reference values from
// GeoConvert -g -p 10 (geographiclib-tools), e.g.
//   echo "13d45'30.5\"S 150d30'15\"E" | GeoConvert -g -p 10
//   -> -13.75847222222222 150.50416666666666
//   echo "13d45.5'S 100d30.25'W" | GeoConvert -g -p 10
//   -> -13.75833333333333 -100.50416666666666
void TestAngles::hemisphereLetters_data()
{
    QTest::addColumn<bool>("dms");
    addReaderColumns();
    const double dms = 13.75847222222222;    // 13 45 30.5
    const double dmsWhole = 150.50416666666666; // 150 30 15
    const double dm = 13.75833333333333;     // 13 45.5
    const struct {
        const char* name;
        bool dms;
        QString text;
        double expected;
    } rows[] = {
        // DMS: the seconds mark.
        {"DMS seconds mark, no letter", true, "150d30m15s", dmsWhole},
        {"DMS seconds mark and E", true, "150d30m15sE", dmsWhole},
        {"DMS seconds mark with fraction", true, "13d45m30.5s", dms},
        {"DMS minus with seconds mark", true, "-150d30m15s", -dmsWhole},
        // DMS: the hemisphere after a seconds mark or after the digits.
        {"DMS seconds mark then S", true, "13d45m30.5sS", -dms},
        {"DMS seconds mark then s", true, "13d45m30.5ss", -dms},
        {"DMS seconds mark, blank, s", true, "13d45m30.5s s", -dms},
        {"DMS seconds mark then south", true, "13d45m30.5s south", -dms},
        {"DMS quote mark then s", true, "13" + deg + "45'30.5\"s", -dms},
        {"DMS quote mark, blank, south", true, "13" + deg + "45'30.5\" south", -dms},
        {"DMS quote mark then N", true, "13" + deg + "45'30.5\"N", dms},
        {"DMS s after a blank", true, "13 45 30.5 s", -dms},
        {"DMS capital S after the digits", true, "13 45 30.5S", -dms},
        {"DMS south straight after the digits", true, "13 45 30.5south", -dms},
        {"DMS SOUTH", true, "13 45 30.5 SOUTH", -dms},
        {"DMS s after the minutes is south", true, "13 45s", -13.75},
        {"DMS seconds mark then W", true, "150d30m15sW", -dmsWhole},
        {"DMS seconds mark then blank and w", true, "150d30m15s w", -dmsWhole},
        {"DMS s after a blank, whole seconds", true, "13 45 30 s", -13.7583333333},
        {"DMS capital S after whole seconds", true, "13 45 30S", -13.7583333333},
        {"DMS lower-case w after the digits", true, "100 30 15w", -100.50416666666666},
        {"DMS capital W", true, "100 30 15W", -100.50416666666666},
        {"DMS north word", true, "13 45 30.5 north", dms},
        // DM: every "s" is the hemisphere.
        {"DM no letter", false, "13 45.5", dm},
        {"DM minute mark", false, "13" + deg + "45.5'", dm},
        {"DM s after the digits", false, "13 45.5s", -dm},
        {"DM s after a blank", false, "13 45.5 s", -dm},
        {"DM s after the minute mark", false, "13" + deg + "45.5's", -dm},
        {"DM south", false, "13 45.5 south", -dm},
        {"DM south after the digits", false, "13 45.5south", -dm},
        {"DM South", false, "13 45.5 South", -dm},
        {"DM N", false, "13 45.5N", dm},
        {"DM minus and s do not cancel", false, "-13 45.5s", -dm},
        {"DM w", false, "100 30.25w", -100.50416666666666},
        // A letter before the number, with or without a blank, in either
        // case; the words; the marks of other keyboards and fonts.
        {"DMS S before", true, "S13 45 30.5", -dms},
        {"DMS s before, blank", true, "s 13 45 30.5", -dms},
        {"DMS N before", true, "N13" + deg + "45'30.5\"", dms},
        {"DMS W before, blanks around marks", true, "W150d 30 ' 15 \"", -dmsWhole},
        {"DMS w before", true, "w150 30 15", -dmsWhole},
        {"DMS E before", true, "E 150 30 15", dmsWhole},
        {"DMS e after a blank", true, "150 30 15 e", dmsWhole},
        {"DMS n after the digits", true, "13 45 30.5n", dms},
        {"DMS east", true, "150 30 15 East", dmsWhole},
        {"DMS west before", true, "west 150 30 15", -dmsWhole},
        {"DMS ordinal and primes", true, QStringLiteral(u"13\u00BA45\u203230.5\u2033S"), -dms},
        {"DMS two apostrophes", true, "13" + deg + "45'30.5''S", -dms},
        {"DMS plus", true, "+13 45 30.5", dms},
        {"DMS deg min sec", true, "13deg 45min 30.5sec", dms},
        {"DM S before", false, "S 13d45.5", -dm},
        {"DM prime then S", false, QStringLiteral(u"13\u00B045.5\u2032S"), -dm},
        {"DM ordinal, minus", false, QStringLiteral(u"-13\u00BA45.5\u2032"), -dm},
        {"DM W before", false, "W100 30.25", -100.50416666666666},
        {"DM n", false, "13 45.5 n", dm},
        {"DM NORTH before", false, "NORTH 13 45.5", dm},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.dms << row.text << true << row.expected;
}

void TestAngles::hemisphereLetters()
{
    QFETCH(bool, dms);
    checkReader(dms ? &readDms : &readDm);
}

// A text that names both hemispheres (two letters, or a minus and N or E)
// is refused by every reader, with words; so is a letter of the other axis
// where the reader knows the axis. They were read: "-13 45 30 N" and
// "13 45 30 N S" south, "W100 30 30 E" west, "13 45 30 W" as a latitude
// south.
void TestAngles::contradictorySidesRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("hemispheres");
    QTest::addColumn<QString>("message"); // empty: the text reads
    const int any = int(qm::Hemispheres::Any);
    const int lat = int(qm::Hemispheres::NorthSouth);
    const int lon = int(qm::Hemispheres::EastWest);
    const QString both = QStringLiteral(" names both hemispheres: keep one hemisphere letter, or the minus alone "
                                        "for south or west.");
    const QString other = QStringLiteral(": a latitude takes the letter N or S, a longitude E or W.");
    auto row = [](const char* name, const QString& text, int format, int hemispheres, const QString& message) {
        QTest::newRow(name) << text << format << hemispheres << message;
    };
    row("minus and N", "-13 45 30 N", 1, any, "Input Angle -13 45 30 N" + both);
    row("minus and n", "-13 45 30n", 1, lat, "Input Angle -13 45 30n" + both);
    row("minus and north", "-13 45.5 north", 2, lat, "Input Angle -13 45.5 north" + both);
    row("minus and E", "-100 30 30 E", 1, lon, "Input Angle -100 30 30 E" + both);
    row("minus sign and E before", QStringLiteral(u"\u2212E100 30.5"), 2, lon,
        QStringLiteral(u"Input Angle \u2212E100 30.5") + both);
    row("S before, N after", "S 13 45 30 N", 1, any, "Input Angle S 13 45 30 N" + both);
    row("N then S", "13 45 30 N S", 1, lat, "Input Angle 13 45 30 N S" + both);
    row("W before, E after", "W100 30 30 E", 1, lon, "Input Angle W100 30 30 E" + both);
    row("south and n", "south 13 45.5 n", 2, any, "Input Angle south 13 45.5 n" + both);
    row("N and E, any axis", "13 45 30 N E", 1, any, "Input Angle 13 45 30 N E" + both);
    row("northeast", "13 45 30 northeast", 1, any, "Input Angle 13 45 30 northeast" + both);
    row("W as a latitude", "13 45 30 W", 1, lat, "Input Angle 13 45 30 W" + other);
    row("e as a latitude", "13 45.5 e", 2, lat, "Input Angle 13 45.5 e" + other);
    row("S as a longitude", "S100 30 30", 1, lon, "Input Angle S100 30 30" + other);
    row("north as a longitude", "100 30.5 north", 2, lon, "Input Angle 100 30.5 north" + other);
    // The seconds mark is no letter of either axis.
    row("seconds mark in a longitude", "100d30m30s", 1, lon, QString());
    row("seconds mark then n", "13d45m30sn", 1, lat, QString());
    // A minus with S or W stays negative; one letter twice is one side.
    row("minus and S", "-13 45 30 S", 1, lat, QString());
    row("minus and W", "-100 30.5W", 2, lon, QString());
    row("S twice", "S13 45 30 S", 1, lat, QString());
    // The letters of "deg" and "min" are no hemisphere.
    row("deg and min", "100deg 30.5min E", 2, lon, QString());
}

void TestAngles::contradictorySidesRefused()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(int, hemispheres);
    QFETCH(QString, message);
    const auto h = qm::Hemispheres(hemispheres);
    const std::optional<double> value = format == 1 ? qm::dms2deg(text, h) : qm::dm2deg(text, h);
    const std::optional<QString> words = qm::angleTextFaultMessage(QStringLiteral("Input Angle"), text, format, h);
    QCOMPARE(words.value_or(QString()), message);
    QCOMPARE(value.has_value(), message.isEmpty());
    // The reader of the other format refuses it alike, unless its own
    // numbers refuse it first.
    if (!message.isEmpty()) {
        QVERIFY(!qm::dms2deg(text, h));
        QVERIFY(!qm::dm2deg(text, h));
    }
}

void TestAngles::sexagesimalDMS2deg_data()
{
    addReaderColumns();
    QTest::newRow("13.453012") << "13.453012" << true << 13.7583666667;
    QTest::newRow("-13.4530") << "-13.4530" << true << -13.7583333333;
    QTest::newRow("minus sign") << QStringLiteral(u"\u221213.4530") << true << -13.7583333333;
    QTest::newRow("one minute digit") << "13.3" << true << 13.5;
    QTest::newRow("one seconds digit") << "13.453" << true << 13.7583333333;
    QTest::newRow("no point") << "-13" << true << -13.0;
    QTest::newRow("fraction cut after eight digits") << "13.4530123456789" << true << 13.7583676269;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("trailing point") << "13." << true << 13.0;
    QTest::newRow("leading point") << ".5" << true << 50.0 / 60.0;
    QTest::newRow("not a number") << "abc" << false << 0.0;
    QTest::newRow("field that does not convert counts 0") << "13.4x30" << true << 13.0 + 30.0 / 3600.0;
}

void TestAngles::sexagesimalDMS2deg() { checkReader(&qm::sexagesimalDMS2deg); }

void TestAngles::sexagesimalDM2deg_data()
{
    addReaderColumns();
    QTest::newRow("13.4553") << "13.4553" << true << 13.7588333333;
    QTest::newRow("one minute digit") << "13.5" << true << 13.8333333333;
    QTest::newRow("no point") << "-13" << true << -13.0;
    QTest::newRow("fraction cut after ten digits") << "13.45123456789099" << true
                                                   << 13.0 + 45.1234567890 / 60.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("not a number") << "x" << false << 0.0;
}

void TestAngles::sexagesimalDM2deg() { checkReader(&qm::sexagesimalDM2deg); }

void TestAngles::sexagesimalDMSs2deg_data()
{
    addReaderColumns();
    QTest::newRow("1234512.34") << "1234512.34" << true << 123.7534277778;
    QTest::newRow("1234512.3") << "1234512.3" << true << 123.7534166667;
    QTest::newRow("1234512.345") << "1234512.345" << true << 123.0 + 45.0 / 60.0 + 12.345 / 3600.0;
    QTest::newRow("negative, leading zero") << "-0451230.5" << true << -45.2084722222;
    QTest::newRow("short") << "512" << true << 0.0866666667;
    QTest::newRow("extra digit on the left ignored") << "12345678" << true << 234.955;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("nothing converts") << "ab" << true << 0.0;
}

void TestAngles::sexagesimalDMSs2deg() { checkReader(&qm::sexagesimalDMSs2deg); }

void TestAngles::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("nan") << "nan" << true;
    QTest::newRow("inf") << "inf" << true;
    QTest::newRow("-Infinity") << "-Infinity" << true;
    QTest::newRow("-1e3") << "-1e3" << true;
    QTest::newRow("1_000") << "1_000" << true;
    QTest::newRow("blanks around") << " 12.5 " << true;
    QTest::newRow("5.") << "5." << true;
    QTest::newRow(".5") << ".5" << true;
    QTest::newRow("Thai digits") << QStringLiteral(u"\u0E51\u0E52") << true;
    QTest::newRow("decimal comma") << "1,5" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("degree sign") << "13" + deg << false;
    QTest::newRow("hex") << "0x10" << false;
    QTest::newRow("double underscore") << "1__000" << false;
    QTest::newRow("underscore at the end") << "1000_" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("blank inside") << "1 000" << false;
}

void TestAngles::isNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(qm::isNumber(text), expected);
}

void TestAngles::readersIgnoreLocale()
{
    qmtest::ScopedLocale german("de_DE.UTF-8");
    QVERIFY(!qm::isNumber(u"1,5"));
    QVERIFY(qm::isNumber(u"1.5"));
    QVERIFY(closeTo(*qm::sexagesimalDMS2deg(u"13.453012"), 13.7583666667));
    QVERIFY(closeTo(*qm::dms2deg(u"13 45 30,5"), 13.7584722222));
}

void TestAngles::splitAngle()
{
    // Exact parts: the seconds keep the floating-point remainder.
    const qm::DmsParts a = qm::deg2dms(13.7584722);
    QCOMPARE(a.sign, 1);
    QCOMPARE(a.degree, 13.0);
    QCOMPARE(a.minute, 45.0);
    QVERIFY(a.second == 30.49992000000202);

    const qm::DmParts b = qm::deg2dm(13.7584722);
    QCOMPARE(b.sign, 1);
    QCOMPARE(b.degree, 13.0);
    QVERIFY(b.minute == 45.50833200000003);

    const qm::DmsParts c = qm::deg2dms(-100.5018);
    QCOMPARE(c.sign, -1);
    QCOMPARE(c.degree, 100.0);
    QCOMPARE(c.minute, 30.0);
    QVERIFY(c.second == 6.4799999999813735);

    QCOMPARE(qm::deg2dms(-0.0).sign, 1);
    QCOMPARE(qm::deg2dms(-1e-12).sign, -1);
}

void TestAngles::formatAngleText_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("longitude");
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<int>>("decimals");
    QTest::addColumn<QString>("expected"); // null: no value

    const QList<int> standard{10, 5, 8};
    const QList<int> fewer{8, 4, 6};
    const QList<int> none{0, 0, 0};
    QTest::newRow("lat deg") << 13.7584722 << false << 0 << standard << "13.7584722000";
    QTest::newRow("lat DMS") << 13.7584722 << false << 1 << standard << "13" + deg + "45'30.49992\"N";
    QTest::newRow("lat DM") << 13.7584722 << false << 2 << standard << "13" + deg + "45.50833200'N";
    QTest::newRow("lon DMS") << 13.7584722 << true << 1 << standard << "13" + deg + "45'30.49992\"E";
    QTest::newRow("lat deg, 8") << 13.7584722 << false << 0 << fewer << "13.75847220";
    QTest::newRow("lat DMS, 4") << 13.7584722 << false << 1 << fewer << "13" + deg + "45'30.4999\"N";
    QTest::newRow("lat DM, 6") << 13.7584722 << false << 2 << fewer << "13" + deg + "45.508332'N";
    QTest::newRow("lat deg, 0") << 13.7584722 << false << 0 << none << "14";
    QTest::newRow("lat DMS, 0") << 13.7584722 << false << 1 << none << "13" + deg + "45'30\"N";
    QTest::newRow("lat DM, 0") << 13.7584722 << false << 2 << none << "13" + deg + "46'N";
    QTest::newRow("lon deg negative") << -100.5018 << true << 0 << standard << "-100.5018000000";
    QTest::newRow("lon DMS W") << -100.5018 << true << 1 << standard << "100" + deg + "30'6.48000\"W";
    QTest::newRow("lon DM W") << -100.5018 << true << 2 << standard << "100" + deg + "30.10800000'W";
    QTest::newRow("near 14 deg") << 13.99999999999 << false << 0 << standard << "14.0000000000";
    QTest::newRow("near 14 DMS carries") << 13.99999999999 << false << 1 << standard
                                         << "14" + deg + "0'0.00000\"N";
    QTest::newRow("near 14 DM carries") << 13.99999999999 << false << 2 << standard
                                        << "14" + deg + "0.00000000'N";
    QTest::newRow("seconds and minutes carry") << 0.99999999999983 << false << 1 << standard
                                               << "1" + deg + "0'0.00000\"N";
    // An angle that rounds to zero is written without sign, and with the
    // letter of the positive side (before: "-0.0000000000", "0°0'0.00000"S").
    QTest::newRow("negative zero deg") << -0.0 << false << 0 << standard << "0.0000000000";
    QTest::newRow("negative zero DMS") << -0.0 << false << 1 << standard << "0" + deg + "0'0.00000\"N";
    QTest::newRow("tiny negative deg") << -0.000000000001 << true << 0 << standard << "0.0000000000";
    QTest::newRow("tiny negative DMS") << -0.000000000001 << false << 1 << standard
                                       << "0" + deg + "0'0.00000\"N";
    QTest::newRow("tiny negative DM") << -0.000000000001 << false << 2 << standard
                                      << "0" + deg + "0.00000000'N";
    QTest::newRow("tiny negative lon DMS") << -0.000000000001 << true << 1 << standard
                                           << "0" + deg + "0'0.00000\"E";
    QTest::newRow("tiny negative lon DM") << -0.000000000001 << true << 2 << standard
                                          << "0" + deg + "0.00000000'E";
    QTest::newRow("half a degree negative, 0 decimals") << -0.5 << false << 0 << none << "0";
    QTest::newRow("0.36 seconds negative, 0 decimals") << -0.0001 << true << 1 << none << "0" + deg + "0'0\"E";
    QTest::newRow("0.006 minutes negative, 0 decimals") << -0.0001 << false << 2 << none << "0" + deg + "0'N";
    // Below zero by what the decimals show: the sign stays.
    QTest::newRow("0.6 degrees negative, 0 decimals") << -0.6 << false << 0 << none << "-1";
    QTest::newRow("small negative DMS") << -0.000001 << false << 1 << standard << "0" + deg + "0'0.00360\"S";
    QTest::newRow("small negative lon DM") << -0.000001 << true << 2 << standard << "0" + deg + "0.00006000'W";
    QTest::newRow("small negative deg") << -0.000000001 << false << 0 << standard << "-0.0000000010";
    QTest::newRow("format 3") << 45.0 << false << 3 << standard << QString();
    QTest::newRow("format -1") << 45.0 << false << -1 << standard << QString();
    QTest::newRow("lon format -1") << 45.0 << true << -1 << standard << QString();
}

void TestAngles::formatAngleText()
{
    QFETCH(double, angle);
    QFETCH(bool, longitude);
    QFETCH(int, format);
    QFETCH(QList<int>, decimals);
    QFETCH(QString, expected);
    const qm::AngleDecimals numdec{decimals[0], decimals[1], decimals[2]};
    const std::optional<QString> text = longitude ? qm::formatLongAngleText(angle, format, numdec)
                                                  : qm::formatLatAngleText(angle, format, numdec);
    QCOMPARE(text.has_value(), !expected.isNull());
    if (!text)
        return;
    QCOMPARE(*text, expected);
    // A convergence reads the same, with "-" where a south or west letter
    // stands.
    QString convergence = expected;
    if (format != 0) {
        const bool negative = expected.endsWith(u'S') || expected.endsWith(u'W');
        convergence = (negative ? QStringLiteral("-") : QString()) + expected.chopped(1);
    }
    QCOMPARE(qm::formatConvergenceAngleText(angle, format, numdec).value_or(QString()), convergence);
}

void TestAngles::partsToText()
{
    QCOMPARE(qm::DMS2strEx(-1, 0, 12, 34.56789, u"", 5), "-0" + deg + "12'34.56789\"");
    QCOMPARE(qm::DM2strEx(-1, 0, 12.5, u"", 5), "-0" + deg + "12.50000'");
    QCOMPARE(qm::DMS2strEx(1, 0, 12, 34.56789, u"", 5), "0" + deg + "12'34.56789\"");
    // Only the sign decides the side; the parts count by magnitude.
    QCOMPARE(qm::DMS2strEx(1, -13, -45, -30.5, u"NS", 1), "13" + deg + "45'30.5\"N");
    QCOMPARE(qm::DM2strEx(-1, 13, 45.5, u"EW", 1), "13" + deg + "45.5'W");
    // Exact ties at 0 decimals go to the even digit; 60 carries.
    QCOMPARE(qm::DMS2str(13, 45, 58.5, 0), "13" + deg + "45'58\"");
    QCOMPARE(qm::DMS2str(13, 45, 59.5, 0), "13" + deg + "46'0\"");
    // The seconds carry is decided on the text.
    QCOMPARE(qm::DMS2str(13, 45, 59.999996, 5), "13" + deg + "46'0.00000\"");
    QCOMPARE(qm::DMS2str(13, 45, 59.999994, 5), "13" + deg + "45'59.99999\"");
    QCOMPARE(qm::DMS2str(13, 45, 60.2, 2), "13" + deg + "45'60.20\"");
    QCOMPARE(qm::DMS2str(13, 59, 59.9999999, 5), "14" + deg + "0'0.00000\"");
    // DM minutes of 60 and more, or whose text reaches 60, write zero
    // minutes and add exactly one degree.
    QCOMPARE(qm::DM2str(13, 61.5, 8), "14" + deg + "0.00000000'");
    QCOMPARE(qm::DM2str(13, 59.999999999, 8), "14" + deg + "0.00000000'");
    QCOMPARE(qm::DM2str(13, 59.999999994, 8), "13" + deg + "59.99999999'");
}

void TestAngles::roundedSixtyCarries_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("longitude");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // Before, 12.99999999 in DM at six decimals was shown as 12°60.000000'N.
    // Each value lies 0.4 units of the last shown decimal below the next
    // whole unit, so its text rounds up to 60 and must carry; 0.6 units
    // below, it must not.
    const QString sec = QStringLiteral("\"");
    for (int d = 0; d <= 10; ++d) {
        const double unit = std::pow(10.0, -d);
        const QString zeros = d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, QLatin1Char('0'));
        const QString nines = d == 0 ? QStringLiteral("59") : QStringLiteral("59.") + QString(d, QLatin1Char('9'));
        for (const int side : {1, -1}) {
            const QString ns = side > 0 ? QStringLiteral("N") : QStringLiteral("S");
            const QString ew = side > 0 ? QStringLiteral("E") : QStringLiteral("W");
            const double dms = 12.0 + 59.0 / 60.0 + (60.0 - 0.4 * unit) / 3600.0;
            const double dm = 12.0 + (60.0 - 0.4 * unit) / 60.0;
            const double lonDms = 5.0 + 59.0 / 60.0 + (60.0 - 0.4 * unit) / 3600.0;
            const double lonDm = 5.0 + (60.0 - 0.4 * unit) / 60.0;
            const QByteArray tag = QByteArray::number(d) + (side > 0 ? " +" : " -");
            QTest::newRow("DMS lat " + tag) << side * dms << false << 1 << d << "13" + deg + "0'" + zeros + sec + ns;
            QTest::newRow("DM lat " + tag) << side * dm << false << 2 << d << "13" + deg + zeros + "'" + ns;
            QTest::newRow("DMS lon " + tag) << side * lonDms << true << 1 << d << "6" + deg + "0'" + zeros + sec + ew;
            QTest::newRow("DM lon " + tag) << side * lonDm << true << 2 << d << "6" + deg + zeros + "'" + ew;
            const double dmsBelow = 12.0 + 59.0 / 60.0 + (60.0 - 0.6 * unit) / 3600.0;
            const double dmBelow = 12.0 + (60.0 - 0.6 * unit) / 60.0;
            QTest::newRow("DMS lat below " + tag)
                << side * dmsBelow << false << 1 << d << "12" + deg + "59'" + nines + sec + ns;
            QTest::newRow("DM lat below " + tag) << side * dmBelow << false << 2 << d << "12" + deg + nines + "'" + ns;
        }
    }
    // Into a round degree at the end of the range.
    QTest::newRow("DMS to 180 W") << -(179.0 + 59.0 / 60.0 + 59.9999996 / 3600.0) << true << 1 << 6
                                  << "180" + deg + "0'0.000000" + sec + "W";
    QTest::newRow("DM to 90 N") << 89.0 + 59.99999996 / 60.0 << false << 2 << 7 << "90" + deg + "0.0000000'N";
}

void TestAngles::roundedSixtyCarries()
{
    QFETCH(double, angle);
    QFETCH(bool, longitude);
    QFETCH(int, format);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const qm::AngleDecimals numdec{decimals, decimals, decimals};
    const std::optional<QString> text = longitude ? qm::formatLongAngleText(angle, format, numdec)
                                                  : qm::formatLatAngleText(angle, format, numdec);
    QVERIFY(text);
    QCOMPARE(*text, expected);
    // The convergence texts carry the same way.
    const std::optional<QString> convergence = qm::formatConvergenceAngleText(angle, format, numdec);
    QVERIFY(convergence);
    QCOMPARE(*convergence, (angle < 0 ? QStringLiteral("-") : QString()) + expected.chopped(1));
}

void TestAngles::noTextWithoutFiniteValue()
{
    // 1e308 degrees in DMS gave nan°nan'nan"N.
    for (const double v : {1e308, -1e308, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 1e305}) {
        for (const int format : {0, 1, 2}) {
            if (format == 0 && std::isfinite(v))
                continue; // a long but true decimal text
            QVERIFY(!qm::formatLatAngleText(v, format, {10, 5, 8}));
            QVERIFY(!qm::formatLongAngleText(v, format, {10, 5, 8}));
            QVERIFY(!qm::formatConvergenceAngleText(v, format, {10, 5, 8}));
        }
    }
    QVERIFY_THROWS_EXCEPTION(qm::Error, qm::DMS2str(std::numeric_limits<double>::quiet_NaN(), 0, 0, 2));
    QVERIFY_THROWS_EXCEPTION(qm::Error, qm::DM2str(1, std::numeric_limits<double>::infinity(), 2));
    // A field text of such a value stays as typed when the format changes.
    QCOMPARE(qm::convertAngleText(u"1e308", 0, 1, qm::AngleAxis::Latitude, {10, 5, 8}), QStringLiteral("1e308"));
    QCOMPARE(qm::convertAngleText(u"-1e308", 0, 2, qm::AngleAxis::Convergence, {10, 5, 8}),
             QStringLiteral("-1e308"));
}

void TestAngles::formattingFailures()
{
    QVERIFY_THROWS_EXCEPTION(qm::Error, qm::DMS2str(1, 2, 3, -1));
    QVERIFY_THROWS_EXCEPTION(qm::Error, qm::DM2str(1, 2, -1));
    QVERIFY_THROWS_EXCEPTION(qm::Error, qm::formatLatAngleText(1.0, 0, {-1, 5, 8}));
    // A negative angle needs the second letter of the suffix.
    QVERIFY_THROWS_EXCEPTION(qm::Error, qm::DMS2strEx(-1, 1, 2, 3, u"N", 2));
    QCOMPARE(qm::DMS2strEx(1, 1, 2, 3, u"N", 0), "1" + deg + "2'3\"N");
}

void TestAngles::formattingIgnoresLocale()
{
    qmtest::ScopedLocale german("de_DE.UTF-8");
    QCOMPARE(*qm::formatLatAngleText(13.7584722, 1, {10, 5, 8}), "13" + deg + "45'30.49992\"N");
    QCOMPARE(*qm::formatLongAngleText(-100.5018, 0, {10, 5, 8}), QStringLiteral("-100.5018000000"));
    QCOMPARE(*qm::formatLongAngleText(1234.5, 2, {10, 5, 2}), "1234" + deg + "30.00'E");
}

QTEST_GUILESS_MAIN(TestAngles)
#include "tst_angles.moc"
