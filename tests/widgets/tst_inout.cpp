/*
 * Feeds typed texts to the readers of angle and number fields and checks the value they return, or
 * the type and exact wording of the error they throw. Most checks come in pairs: a data slot fills
 * a table, and the slot of the same name runs once per row. The angle rows give the format as an
 * index into the combo box that Fields builds: 0 for Degree, 1 for DMS, 2 for DM. Each run builds
 * its own widgets, so no row depends on another. Readers must leave the widgets as they were, and
 * the message wording is part of what is tested, so a changed text needs a changed row.
 */
#include "widgets/inout.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <cmath>
#include <optional>

// Reference values from GeoConvert -g -p 12 (geographiclib-tools):
//   12d30'15.5"S -> -12.50430555555556, 12d30.5' -> 12.50833333333333,
//   12d5' -> 12.08333333333333.

namespace {

// Expected for an empty or blank field and for a combo box index that stands for no format. A text
// that is present but does not read gets a message that quotes it.
const QString MESSAGE_LAT = QStringLiteral("Input Latitude cannot be empty or not a number.");

// A combo box and a line edit as the angle readers take them, built new for each run.
class Fields {
public:
    Fields()
    {
        // The order fixes the format numbers used in the tables. The first item added to an empty
        // combo box becomes the current one, so a new Fields reads in Degree; the tests that never
        // set an index rely on this.
        combo.addItems({QStringLiteral("Degree"), QStringLiteral("DMS"), QStringLiteral("DM")});
    }
    QComboBox combo;
    QLineEdit edit;
};

} // namespace

// Accepted and refused texts have separate tables, since one kind is checked by value and the
// other by the exception it raises.
class TestInOut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readAngle_data();
    void readAngle();
    void readAngleFails_data();
    void readAngleFails();
    void readAngleIgnoresLocale();
    void readDecimal_data();
    void readDecimal();
    void readDecimalFails_data();
    void readDecimalFails();
    void messagesNameTheTypedText_data();
    void messagesNameTheTypedText();
    void errorTypesAreDistinct();
};

// Expected values are decimal degrees, negative for south and west. The rows avoid texts whose
// result is refused; those belong to readAngleFails_data.
void TestInOut::readAngle_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // 12 + 30/60 + 15.5/3600 = 12.504305..., and the minus applies to the whole angle, not only to
    // the degrees.
    QTest::newRow("dms negative with blanks") << 1 << " -12 30 15.5 " << -12.50430555555556;
    QTest::newRow("dms south letter") << 1 << "12°30'15.5S" << -12.50430555555556;
    // A minus and a south letter do not cancel out: the angle stays negative.
    QTest::newRow("dms south letter and minus") << 1 << "-12°30'15.5S" << -12.50430555555556;
    QTest::newRow("dms zero") << 1 << "0 0 0" << 0.0;
    // Degrees have no limit here (the range readers check it); minutes and
    // seconds below 60 do.
    QTest::newRow("dms no degree range") << 1 << "200 59 59.999" << 200.0 + 59.0 / 60.0 + 59.999 / 3600.0;
    // Just below the limit of 60, so it must be taken as it is and not rounded up to a full
    // degree.
    QTest::newRow("dm minutes 59.999") << 2 << "13d59.999'N" << 13.0 + 59.999 / 60.0;
    QTest::newRow("dm") << 2 << "12 30.5" << 12.50833333333333;
    // The minutes may be left out; a single number is the degrees.
    QTest::newRow("dm zero") << 2 << "0" << 0.0;
    QTest::newRow("dm west letter") << 2 << "12 30.5W" << -12.50833333333333;
    // The range belongs to the latitude and longitude readers. This reader returns 91.5 even under
    // the name Latitude, and readAngle checks that readLatitudeText refuses the same text.
    QTest::newRow("degree beyond range") << 0 << "91.5" << 91.5;
    QTest::newRow("degree with blanks and sign") << 0 << "  -33.25\t" << -33.25;
    // Exponents are read in Degree only; the DMS and DM readers refuse "1e1" in the failure table.
    QTest::newRow("degree exponent") << 0 << "1.5e1" << 15.0;
    // A minus as documents write it, with or without blanks before it, in
    // every format (the DMS and DM readers took it, or a blank before "-",
    // for a separator: the other hemisphere).
    for (const char16_t minus :
         {u'\u2212', u'\u2010', u'\u2012', u'\u2013', u'\u2014', u'\u2015', u'\uFE63', u'\uFF0D'}) {
        // Each of these characters gives one row per spelling below, named by its code, for
        // example "degree U+2212".
        const QString m{QChar(minus)};
        QTest::addRow("degree U+%04X", unsigned(minus)) << 0 << m + "33.25" << -33.25;
        // The blank before the sign is part of the test: it must be skipped without the sign being
        // lost.
        QTest::addRow("dms U+%04X", unsigned(minus)) << 1 << " " + m + "12 30 15.5" << -12.50430555555556;
        QTest::addRow("dms colons U+%04X", unsigned(minus)) << 1 << m + "12:30:15.5" << -12.50430555555556;
        QTest::addRow("dm U+%04X", unsigned(minus)) << 2 << m + "12 30.5" << -12.50833333333333;
    }
    QTest::newRow("dms blank before minus") << 1 << " -12 30 15.5" << -12.50430555555556;
    // A no-break space counts as a blank like the ordinary one.
    QTest::newRow("dm no-break space before minus") << 2 << QStringLiteral(u"\u00A0-12\u00B030.5'") << -12.50833333333333;
}

// Each row goes through readInputAngle on the widgets and then through the three readers that take
// plain text, so all four must agree.
void TestInOut::readAngle()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(double, expected);
    Fields f;
    f.combo.setCurrentIndex(format);
    f.edit.setText(text);
    // The last argument only names the field in error messages; it does not make the reader check
    // a latitude's range.
    const double value = qm::readInputAngle(&f.combo, &f.edit, QStringLiteral("Latitude"));
    // The reference values are rounded to 14 decimals and the sum of the parts rounds as well, so
    // they are compared within 1e-12 degrees.
    QVERIFY2(std::abs(value - expected) < 1e-12, qPrintable(QString::number(value, 'g', 17)));
    // The plain readers take the text as it stands, blanks and all, to the
    // same angle.
    // A latitude reader refuses the letters E and W, a longitude reader N
    // and S.
    const std::optional<double> inRange = value;
    // Only capital letters are looked for, so the "e" of "1.5e1" does not count as east. A new row
    // with a small hemisphere letter would need this test widened.
    const bool northSouth = text.contains(u'N') || text.contains(u'S');
    const bool eastWest = text.contains(u'E') || text.contains(u'W');
    // Compared exactly, with no tolerance: the text reader must arrive at the very same double as
    // the widget reader.
    QVERIFY(qm::readAngleText(text, format) == inRange);
    // The expected result is the value, or nothing if it is out of range or has the wrong letter.
    // 91.5 is a longitude but no latitude, 200°59'59.999" is neither, and "12 30.5W" is a
    // longitude only.
    QVERIFY(qm::readLongitudeText(text, format) == (std::abs(value) <= 180 && !northSouth ? inRange : std::nullopt));
    QVERIFY(qm::readLatitudeText(text, format) == (std::abs(value) <= 90 && !eastWest ? inRange : std::nullopt));
    // The reader changes nothing in the widgets.
    QCOMPARE(f.edit.text(), text);
    QCOMPARE(f.combo.currentIndex(), format);
}

// The messages are written out in full. The typed text appears in them without its outer blanks,
// so " N " is expected back as "N".
void TestInOut::readAngleFails_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // An empty field, or no format to read in.
    for (int format : {0, 1, 2}) {
        QTest::addRow("format %d empty", format) << format << "" << MESSAGE_LAT;
        QTest::addRow("format %d blanks", format) << format << "   " << MESSAGE_LAT;
    }
    // The combo box has three entries, so readAngleFails adds a fourth to make index 3 selectable.
    QTest::newRow("unknown format") << 3 << "12.5" << MESSAGE_LAT;
    // An index of -1 clears the selection of a combo box.
    QTest::newRow("no current format") << -1 << "12.5" << MESSAGE_LAT;
    // A text that does not read in the chosen format: the field, the text
    // and the format (before, a text read in no format gave the empty-field
    // message).
    const auto notIn = [](const char* text, const char* format) {
        // Both places are filled in one call, so a percent sign in the text would not be taken for
        // a further place marker.
        return QStringLiteral("Input Latitude %1 is not a %2 angle.").arg(QString::fromUtf8(text), QLatin1String(format));
    };
    QTest::newRow("degree no digit") << 0 << "N" << notIn("N", "Degree");
    QTest::newRow("dms no digit") << 1 << " N " << notIn("N", "DMS");
    QTest::newRow("dm no digit") << 2 << "N" << notIn("N", "DM");
    QTest::newRow("degree with marks") << 0 << "12°30'" << notIn("12°30'", "Degree");
    QTest::newRow("dms text in degrees") << 0 << "95d00'00\"N" << notIn("95d00'00\"N", "Degree");
    // A decimal comma is named as such (before, the text was only "not a
    // Degree angle"; in a field it was dropped, so 12,5 read 125).
    QTest::newRow("degree comma") << 0 << "12,5"
                                  << QStringLiteral("Input Latitude 12,5: use a point as the decimal separator.");
    // A comma together with a point gets the general message, not the advice about the decimal
    // separator.
    QTest::newRow("degree thousands") << 0 << "1,000.5" << notIn("1,000.5", "Degree");
    // "nan" and "inf" are texts that QString's own conversion to double accepts, so the reader has
    // to refuse them itself.
    QTest::newRow("degree nan") << 0 << "nan" << notIn("nan", "Degree");
    QTest::newRow("degree inf") << 0 << "-inf" << notIn("-inf", "Degree");
    // Larger than the largest double, about 1.8e308.
    QTest::newRow("degree overflow") << 0 << "1e400" << notIn("1e400", "Degree");
    // Minutes or seconds of 60 and more (before, 13d65'00"N was 14°05').
    const QString sixty = QStringLiteral(": minutes and seconds must be less than 60.");
    QTest::newRow("dms minutes 65") << 1 << "13d65'00\"N" << "Input Latitude 13d65'00\"N" + sixty;
    QTest::newRow("dms seconds 75") << 1 << " 13d45'75\"N " << "Input Latitude 13d45'75\"N" + sixty;
    // The limit itself is refused: 60 seconds must be written as one more minute.
    QTest::newRow("dms seconds 60") << 1 << "0 0 60" << "Input Latitude 0 0 60" + sixty;
    QTest::newRow("dm minutes 65.5") << 2 << "13d65.5'N" << "Input Latitude 13d65.5'N" + sixty;
    // The E does not get in the way: this reader takes any hemisphere letter, so the complaint is
    // about the minutes.
    QTest::newRow("dm minutes 60.5") << 2 << "0°60.5'E" << "Input Latitude 0°60.5'E" + sixty;
    // Decimals on a number that takes none, named (before, the point
    // separated numbers: 12.5 in DMS was 12°05', 13 45.5 13°45'05").
    const QString dms = QStringLiteral(": only the seconds of a DMS angle take decimals; degrees and minutes are "
                                       "whole numbers.");
    const QString dm = QStringLiteral(": only the minutes of a DM angle take decimals; the degrees are a whole "
                                      "number.");
    QTest::newRow("dms decimal degrees") << 1 << "12.5" << "Input Latitude 12.5" + dms;
    QTest::newRow("dms decimal minutes") << 1 << "13 45.5" << "Input Latitude 13 45.5" + dms;
    // The sign does not change the diagnosis, and the message repeats it.
    QTest::newRow("dms negative decimal degrees") << 1 << "-33.45" << "Input Latitude -33.45" + dms;
    QTest::newRow("dm decimal degrees") << 2 << "1.5" << "Input Latitude 1.5" + dm;
    // A second point in the minutes gives the same message as decimals on the degrees.
    QTest::newRow("dm two points") << 2 << "13 45.5.5" << "Input Latitude 13 45.5.5" + dm;
    // A number after the minutes of a DM text (13 45 30 was 13°45.30', 370 m
    // from the 13°45'30" it means when typed in the wrong format), a fifth
    // DMS number and a point that touches no digit, named.
    const QString third = QStringLiteral(": a DM angle has degrees and decimal minutes only: turn the seconds "
                                         "into decimal minutes (13 45 30 is 13 45.5), or choose DMS.");
    // In the advice, 30 seconds are half a minute, so 13 45 30 becomes 13 45.5. The three rows
    // differ in their separators only, and each must be recognised as having a third number.
    QTest::newRow("dm third number") << 2 << "13 45 30" << "Input Latitude 13 45 30" + third;
    QTest::newRow("dm third number after colons") << 2 << "13:45:30" << "Input Latitude 13:45:30" + third;
    QTest::newRow("dm third number after marks") << 2 << "13°45'30\"N" << "Input Latitude 13°45'30\"N" + third;
    QTest::newRow("dms fifth number") << 1 << "13 45 30 5 9"
                                      << "Input Latitude 13 45 30 5 9: a DMS angle has degrees, minutes and seconds "
                                         "only, as in 13 45 30.5.";
    QTest::newRow("dm point of its own") << 2 << "13 . 5"
                                         << "Input Latitude 13 . 5: a decimal point or comma belongs to the digits "
                                            "of the minutes, as in 13 45.5.";
    // The letter "e" has no meaning between the parts of an angle, so there is no exponent to read
    // here.
    QTest::newRow("dms exponent") << 1 << "1e1" << notIn("1e1", "DMS");
    QTest::newRow("dm exponent") << 2 << "1e1" << notIn("1e1", "DM");
    // A minus after a plus: refused, never positive.
    QTest::newRow("degree plus minus") << 0 << "+-13.75" << notIn("+-13.75", "Degree");
    // The message keeps the minus character as typed and does not turn it into a plain hyphen.
    QTest::newRow("degree plus minus sign") << 0 << QStringLiteral(u"+\u221213.75")
                                            << notIn("+\u221213.75", "Degree");
    QTest::newRow("dms plus minus") << 1 << "+-13 45 30" << notIn("+-13 45 30", "DMS");
    QTest::newRow("dm plus bar") << 2 << QStringLiteral(u"+\u201513 45.5") << notIn("+\u201513 45.5", "DM");
}

void TestInOut::readAngleFails()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    Fields f;
    // Adds entries until the wanted index exists: one for format 3, none for 0 to 2 or for -1.
    while (f.combo.count() <= format)
        f.combo.addItem(QStringLiteral("other"));
    f.combo.setCurrentIndex(format);
    // A combo box does not take an index outside its list, so this confirms that the row really
    // tests the format it names.
    QCOMPARE(f.combo.currentIndex(), format);
    f.edit.setText(text);
    try {
        qm::readInputAngle(&f.combo, &f.edit, QStringLiteral("Latitude"));
        // Reached only if the reader returned; QFAIL then leaves the function. An exception of
        // another type is not caught here and fails the test as well.
        QFAIL("no error raised");
    } catch (const qm::LatitudeLongitudeError& e) {
        // QTEST compares with the "message" column of the current row. The next line checks that
        // what() carries the same text as UTF-8.
        QTEST(e.message(), "message");
        QTEST(QString::fromUtf8(e.what()), "message");
    }
}

// A German locale writes 12,25 for this number. The reader must go on taking the point and
// refusing the comma, so that a text means the same on every machine.
void TestInOut::readAngleIgnoresLocale()
{
    qmtest::ScopedLocale german("de_DE.UTF-8");
    Fields f;
    f.edit.setText(QStringLiteral("12.25"));
    // 12.25 is exact in binary, so no rounding enters the comparison. The index was never set and
    // is therefore Degree.
    QCOMPARE(qm::readInputAngle(&f.combo, &f.edit, QStringLiteral("Latitude")), 12.25);
    f.edit.setText(QStringLiteral("12,25"));
    QVERIFY_THROWS_EXCEPTION(qm::LatitudeLongitudeError,
                             qm::readInputAngle(&f.combo, &f.edit, QStringLiteral("Latitude")));
}

void TestInOut::readDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("exponent with blanks") << " 1e3 " << 1000.0;
    QTest::newRow("negative height") << "-12.345" << -12.345;
    // Zero is a number like others to this reader, even for a field where it makes no sense; such
    // limits are not its concern.
    QTest::newRow("zero scale factor") << "0" << 0.0;
    QTest::newRow("plus sign") << "+500000" << 500000.0;
    QTest::newRow("minus sign") << QStringLiteral(u"\u2212664000.5") << -664000.5;
    QTest::newRow("en dash after a blank") << QStringLiteral(u" \u201312.345") << -12.345;
    // Digits of other scripts are read by their value: a full-width minus and the Arabic-Indic
    // digits one and two give -12.
    QTest::newRow("full-width minus, Arabic-Indic digits") << QStringLiteral(u"\uFF0D\u0661\u0662") << -12.0;
}

void TestInOut::readDecimal()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QLineEdit edit;
    edit.setText(text);
    QCOMPARE(qm::readInputDecimal(&edit, QStringLiteral("Height")), expected);
    // The reader must not tidy the field, for example by trimming blanks or replacing a minus.
    QCOMPARE(edit.text(), text);
}

// The second column is the field name that the message has to repeat; no row here gets a more
// specific message than the general one.
void TestInOut::readDecimalFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "" << "Easting";
    QTest::newRow("thousands") << "1,000.5" << "False Northing";
    QTest::newRow("two points") << "1.2.3" << "Height";
    QTest::newRow("dms text") << "12 30" << "Northing";
    // A name that looks like a place marker must come out unchanged.
    QTest::newRow("name with percent") << "x" << "%1 odd";
    // A value that is not finite never reaches a formula.
    QTest::newRow("nan") << "nan" << "Height";
    QTest::newRow("NaN with blanks") << " NaN " << "Northing";
    QTest::newRow("inf") << "inf" << "Easting";
    QTest::newRow("minus Infinity") << "-Infinity" << "Scale Factor";
    // Too large for a double, so it would turn into infinity.
    QTest::newRow("overflow") << "1e999" << "Height";
}

void TestInOut::readDecimalFails()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QLineEdit edit;
    edit.setText(text);
    try {
        qm::readInputDecimal(&edit, name);
        QFAIL("no error raised");
    } catch (const qm::InputDecimalError& e) {
        // The expected text is joined piece by piece, not filled in with arg(), so that "%1 odd"
        // stays as it is on this side too.
        QCOMPARE(e.message(), QStringLiteral("Input ") + name + QStringLiteral(" cannot be empty or not a number."));
    }
}

// What a message repeats of the typed text: a decimal comma is named with
// the field and the text (the number fields once dropped it); a long text
// shows its first 40 characters and "…" (a 10,000-digit radius made a box of
// 10,049 characters).
void TestInOut::messagesNameTheTypedText_data()
{
    // This column chooses the function in messagesNameTheTypedText: "decimal", "height", or
    // anything else for the latitude reader.
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString comma = QStringLiteral(": use a point as the decimal separator.");
    const QString forty = QString(40, QLatin1Char('9'));
    // The limit counts UTF-16 units, and a two-unit character is kept whole or left out: 39
    // letters followed by such a character show only the 39 letters before the ellipsis.
    const QString cut = forty + QStringLiteral("\u2026");
    QTest::newRow("decimal comma") << "decimal" << "5,5" << "Input Scale Factor 5,5" + comma;
    // The exponent does not disturb the test of the comma: two digits follow it, so it is a
    // decimal comma. The outer blanks are gone from the message.
    QTest::newRow("decimal comma with blanks") << "decimal" << " -0,25e3 " << "Input Scale Factor -0,25e3" + comma;
    QTest::newRow("height comma") << "height" << "12,5" << "Input Orthometric Height 12,5" + comma;
    // A comma before exactly three digits may separate thousands: the
    // advice to write a point made 664,000 the number 664.
    const QString thousands =
        QStringLiteral(": numbers are written without thousands separators and with a point for decimals.");
    QTest::newRow("comma before three digits") << "decimal" << "664,000" << "Input Scale Factor 664,000" + thousands;
    QTest::newRow("comma before three digits, exponent") << "decimal" << "-1,500e3"
                                                        << "Input Scale Factor -1,500e3" + thousands;
    QTest::newRow("latitude comma before three digits") << "latitude" << "13,500" << "Input Latitude 13,500" + thousands;
    // Four digits after the comma cannot be a thousands group, so the plain advice is right again;
    // the same goes for the two digits in the next row.
    QTest::newRow("comma before four digits") << "decimal" << "664,0005" << "Input Scale Factor 664,0005" + comma;
    QTest::newRow("comma before two digits") << "decimal" << "664,00" << "Input Scale Factor 664,00" + comma;
    QTest::newRow("latitude comma") << "latitude" << "13,5" << "Input Latitude 13,5" + comma;
    // The text has 43 characters: "1,", forty nines and one more. The first 40 are "1," and 38
    // nines.
    QTest::newRow("long comma number") << "decimal" << "1," + forty + "9"
                                       << "Input Scale Factor 1," + forty.left(38) + "\u2026" + comma;
    // A minus and 39 nines make exactly 40 characters, the longest text shown without an ellipsis.
    QTest::newRow("height of 40 characters") << "height" << "-" + forty.left(39)
                                             << "Input Orthometric Height -" + forty.left(39)
                                                    + " m is beyond \u00b1100 km; type a height between -100000 and "
                                                      "100000 m.";
    // 300 digits still fit into a double, so the value is finite and fails on its range, not as
    // something that is no number.
    QTest::newRow("height of 300 digits") << "height" << QString(300, QLatin1Char('9'))
                                            << "Input Orthometric Height " + cut
                                                   + " m is beyond \u00b1100 km; type a height between -100000 and "
                                                     "100000 m.";
    QTest::newRow("latitude of 41 digits") << "latitude" << forty + "9" << "Input Latitude " + cut
                                                                               + " is not between -90\u00b0 and 90\u00b0.";
    // The index was never set, so the message speaks of a Degree angle.
    QTest::newRow("angle text of 50 letters") << "latitude" << QString(50, QLatin1Char('x'))
                                              << "Input Latitude " + QString(40, QLatin1Char('x'))
                                                     + "\u2026 is not a Degree angle.";
    // A character outside the basic plane is not cut in two.
    QTest::newRow("pair at the cut") << "latitude" << QString(39, QLatin1Char('x')) + QStringLiteral("\U0001D7D7x")
                                     << "Input Latitude " + QString(39, QLatin1Char('x'))
                                            + "\u2026 is not a Degree angle.";
}

// The three readers may throw different types, so the base class is caught and only the wording is
// compared. Afterwards the field must still hold the full text: shortening is for the message
// alone.
void TestInOut::messagesNameTheTypedText()
{
    QFETCH(QString, reader);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fields f;
    f.edit.setText(text);
    try {
        if (reader == QLatin1String("decimal"))
            qm::readInputDecimal(&f.edit, QStringLiteral("Scale Factor"));
        else if (reader == QLatin1String("height"))
            qm::readInputHeight(&f.edit, QStringLiteral("Orthometric Height"));
        else
            qm::readInputLatitude(&f.combo, &f.edit);
        QFAIL("no error raised");
    } catch (const qm::Error& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(f.edit.text(), text);
}

void TestInOut::errorTypesAreDistinct()
{
    // A handler for one type catches none of the others.
    auto caughtAsLatLong = [](auto raise) {
        // Handlers are tried in order, so the narrower type has to stand before the base class;
        // the other way round each error would end in the base handler.
        try {
            raise();
        } catch (const qm::LatitudeLongitudeError&) {
            return true;
        } catch (const qm::Error&) {
            return false;
        }
        return false;
    };
    // The only case that must be caught by the first handler. The others go to the base handler,
    // which shows that they derive from qm::Error but not from the angle error.
    QVERIFY(caughtAsLatLong([] { throw qm::LatitudeLongitudeError(QStringLiteral("m")); }));
    QVERIFY(!caughtAsLatLong([] { throw qm::InputDecimalError(QStringLiteral("m")); }));
    QVERIFY(!caughtAsLatLong([] { throw qm::CoordinatesColumnError(QStringLiteral("m")); }));
    QVERIFY(!caughtAsLatLong([] { throw qm::FileError(QStringLiteral("m")); }));
    QVERIFY(!caughtAsLatLong([] { throw qm::PolygonError(QStringLiteral("m")); }));
    QVERIFY(!caughtAsLatLong([] { throw qm::HeightValueError(QStringLiteral("m")); }));

    // A text outside ASCII, to tell UTF-8 from other encodings: what() must return the two-byte
    // form of "ö".
    const qm::HeightValueError e(QStringLiteral("Höhe fehlt"));
    QCOMPARE(e.message(), QStringLiteral("Höhe fehlt"));
    QCOMPARE(QByteArray(e.what()), QStringLiteral("Höhe fehlt").toUtf8());
    // Checked when compiling: a plain string must not turn into an error by itself, for example
    // when passed to a function that expects one.
    static_assert(!std::is_convertible_v<QString, qm::PolygonError>, "constructed explicitly from its message");
    static_assert(!std::is_base_of_v<qm::LatitudeLongitudeError, qm::InputDecimalError>);
}

// The tests build combo boxes and line edits, which need the QApplication that this macro creates.
QTEST_MAIN(TestInOut)
#include "tst_inout.moc"
