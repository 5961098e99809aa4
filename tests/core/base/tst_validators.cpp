#include "core/geodesy/angles.h"
#include "core/base/validators.h"
#include "windowevents.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QtTest>

// The angle input validators: every pattern against texts it must accept,
// let through as unfinished, or refuse; and the functions that put them on
// line edits.

namespace {

QStringView patternByName(const QString& name)
{
    static const QHash<QString, QStringView> patterns{
        {QStringLiteral("RXLATLIMIT90DEGREE"), qm::RXLATLIMIT90DEGREE},
        {QStringLiteral("RXLONLIMIT180DEGREE"), qm::RXLONLIMIT180DEGREE},
        {QStringLiteral("RXLATLIMIT90NS_DDMMSS"), qm::RXLATLIMIT90NS_DDMMSS},
        {QStringLiteral("RXLONLIMIT180EW_DDMMSS"), qm::RXLONLIMIT180EW_DDMMSS},
        {QStringLiteral("RXLATLIMIT90NS_DDMMMM"), qm::RXLATLIMIT90NS_DDMMMM},
        {QStringLiteral("RXLONLIMIT180EW_DDMMMM"), qm::RXLONLIMIT180EW_DDMMMM},
        {QStringLiteral("RXANGLE360_DEGREE"), qm::RXANGLE360_DEGREE},
        {QStringLiteral("RXANGLE360_DDMMSS"), qm::RXANGLE360_DDMMSS},
        {QStringLiteral("RXANGLE360_DDMMMM"), qm::RXANGLE360_DDMMMM},
    };
    return patterns.value(name);
}

QString patternOf(const QLineEdit& edit)
{
    const auto* validator = qobject_cast<const QRegularExpressionValidator*>(edit.validator());
    return validator ? validator->regularExpression().pattern() : QString();
}

const QString deg = QStringLiteral("\u00B0");

} // namespace

class TestValidators : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void patternsAreValid();
    void patternsKeepTheirText();
    void states_data();
    void states();
    void acceptedHemisphereMatchesReader_data();
    void acceptedHemisphereMatchesReader();
    void lineEditRefusesAndAccepts();
    void typedTextIsKept_data();
    void typedTextIsKept();
    void typedTextOutsideTheNotationIsRefused_data();
    void typedTextOutsideTheNotationIsRefused();
    void setEditRegExByFormat();
    void setRegExKeepsText();
    void numberFieldKeepsTypedText_data();
    void numberFieldKeepsTypedText();
};

void TestValidators::patternsAreValid()
{
    for (const char* name : {"RXLATLIMIT90DEGREE", "RXLONLIMIT180DEGREE", "RXLATLIMIT90NS_DDMMSS",
                             "RXLONLIMIT180EW_DDMMSS", "RXLATLIMIT90NS_DDMMMM", "RXLONLIMIT180EW_DDMMMM",
                             "RXANGLE360_DEGREE", "RXANGLE360_DDMMSS", "RXANGLE360_DDMMMM"}) {
        const QRegularExpression rx(patternByName(QLatin1String(name)).toString());
        QVERIFY2(rx.isValid(), name);
    }
}

void TestValidators::patternsKeepTheirText()
{
    // Spot checks of characters that are easy to lose when copying: the
    // degree sign, the backslash before the quotation marks, the bare
    // quotation mark.
    QVERIFY(qm::RXLATLIMIT90NS_DDMMSS.contains(QStringLiteral("[ :\u00B0d]")));
    QVERIFY(qm::RXLATLIMIT90NS_DDMMSS.contains(QStringLiteral("[ :\\'m]")));
    QVERIFY(qm::RXLATLIMIT90NS_DDMMSS.contains(QStringLiteral("[ :\"s]?")));
    QVERIFY(qm::RXANGLE360_DDMMSS.contains(QStringLiteral("[ :\\\"s]")));
    // Lengths in characters, counted on the original texts.
    QCOMPARE(qm::RXLATLIMIT90DEGREE.size(), 76);
    QCOMPARE(qm::RXLONLIMIT180DEGREE.size(), 89);
    QCOMPARE(qm::RXLATLIMIT90NS_DDMMSS.size(), 122);
    QCOMPARE(qm::RXLONLIMIT180EW_DDMMSS.size(), 196);
    QCOMPARE(qm::RXLATLIMIT90NS_DDMMMM.size(), 82);
    QCOMPARE(qm::RXLONLIMIT180EW_DDMMMM.size(), 145);
    QCOMPARE(qm::RXANGLE360_DEGREE.size(), 86);
    QCOMPARE(qm::RXANGLE360_DDMMSS.size(), 119);
    QCOMPARE(qm::RXANGLE360_DDMMMM.size(), 88);
}

void TestValidators::states_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    const int bad = QValidator::Invalid;
    auto row = [](const char* pattern, const QString& text, int state) {
        QTest::addRow("%s %s", pattern, qPrintable(text)) << QString::fromLatin1(pattern) << text << state;
    };

    row("RXLATLIMIT90DEGREE", "45.123456789012", ok);
    row("RXLATLIMIT90DEGREE", "-0", ok);
    row("RXLATLIMIT90DEGREE", "90.0", ok);
    row("RXLATLIMIT90DEGREE", "05", bad);
    row("RXLATLIMIT90DEGREE", "90.5", bad);
    row("RXLATLIMIT90DEGREE", "45.", partial);
    row("RXLATLIMIT90DEGREE", "90." + QString(12, QLatin1Char('0')), ok);
    row("RXLATLIMIT90DEGREE", "90." + QString(13, QLatin1Char('0')), bad);
    row("RXLATLIMIT90DEGREE", "45.1234567890123", bad);
    row("RXLATLIMIT90DEGREE", "91", bad);
    row("RXLATLIMIT90DEGREE", "1e3", bad);
    row("RXLATLIMIT90DEGREE", "45 N", bad);

    row("RXLONLIMIT180DEGREE", "-179.5", ok);
    row("RXLONLIMIT180DEGREE", "180.000", ok);
    row("RXLONLIMIT180DEGREE", "099", bad);
    row("RXLONLIMIT180DEGREE", "180.1", bad);
    row("RXLONLIMIT180DEGREE", "181", bad);

    row("RXLATLIMIT90NS_DDMMSS", "13" + deg + "45'30.5\"N", ok);
    row("RXLATLIMIT90NS_DDMMSS", "13:45:30S", ok);
    row("RXLATLIMIT90NS_DDMMSS", "13d45m30.5s", ok);
    row("RXLATLIMIT90NS_DDMMSS", "09 05 05", ok);
    row("RXLATLIMIT90NS_DDMMSS", "90" + deg + "00'00\"", ok);
    row("RXLATLIMIT90NS_DDMMSS", "90" + deg + "00'00\"N", ok);
    row("RXLATLIMIT90NS_DDMMSS", "90N", ok);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30.", ok);
    row("RXLATLIMIT90NS_DDMMSS", "+13 45 30", bad);
    row("RXLATLIMIT90NS_DDMMSS", "13 60 00", bad);
    row("RXLATLIMIT90NS_DDMMSS", "013 45 30", bad);
    row("RXLATLIMIT90NS_DDMMSS", "90 00 00.5", bad);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30n", bad);
    row("RXLATLIMIT90NS_DDMMSS", "13 45", partial);

    row("RXLONLIMIT180EW_DDMMSS", "100" + deg + "30'15.5\"E", ok);
    row("RXLONLIMIT180EW_DDMMSS", "5 5 5", ok);
    row("RXLONLIMIT180EW_DDMMSS", "150d30m15sE", ok);
    row("RXLONLIMIT180EW_DDMMSS", "180" + deg + "00'00\"W", ok);
    row("RXLONLIMIT180EW_DDMMSS", "180", ok);
    row("RXLONLIMIT180EW_DDMMSS", "180 30 00", bad);
    row("RXLONLIMIT180EW_DDMMSS", "180 0 0.0", bad);
    row("RXLONLIMIT180EW_DDMMSS", "180 00 00.0", bad);
    row("RXLONLIMIT180EW_DDMMSS", "85d30m15s", bad);
    row("RXLONLIMIT180EW_DDMMSS", "190 0 0", bad);

    row("RXLATLIMIT90NS_DDMMMM", "13" + deg + "45.5'N", ok);
    row("RXLATLIMIT90NS_DDMMMM", "13 45,5'", ok);
    row("RXLATLIMIT90NS_DDMMMM", "13 45'", ok);
    row("RXLATLIMIT90NS_DDMMMM", "13 99'", ok);
    row("RXLATLIMIT90NS_DDMMMM", "90N", ok);
    row("RXLATLIMIT90NS_DDMMMM", "13 5'", partial);
    row("RXLATLIMIT90NS_DDMMMM", "-90", bad);
    row("RXLATLIMIT90NS_DDMMMM", "90 00'", bad);
    row("RXLATLIMIT90NS_DDMMMM", "90 N", bad);

    row("RXLONLIMIT180EW_DDMMMM", "100" + deg + "30.25'E", ok);
    row("RXLONLIMIT180EW_DDMMMM", "13 45.'", ok);
    row("RXLONLIMIT180EW_DDMMMM", "180" + deg + " 59.9'", ok);
    row("RXLONLIMIT180EW_DDMMMM", "18'", ok);
    row("RXLONLIMIT180EW_DDMMMM", "13 45'", bad);
    row("RXLONLIMIT180EW_DDMMMM", "-120 30.5'", bad);
    row("RXLONLIMIT180EW_DDMMMM", "180 59.9'", bad);
    row("RXLONLIMIT180EW_DDMMMM", "180", partial);

    row("RXANGLE360_DEGREE", "90", ok);
    row("RXANGLE360_DEGREE", "100", ok);
    row("RXANGLE360_DEGREE", "205", ok);
    row("RXANGLE360_DEGREE", "360.000", ok);
    row("RXANGLE360_DEGREE", "-45.", ok);
    row("RXANGLE360_DEGREE", "360.5", bad);
    row("RXANGLE360_DEGREE", "05", bad);
    row("RXANGLE360_DEGREE", "+45", bad);

    row("RXANGLE360_DDMMSS", "45" + deg + "30'15.5\"", ok);
    row("RXANGLE360_DDMMSS", "45 30 05", ok);
    row("RXANGLE360_DDMMSS", "360 59 59.9", ok);
    row("RXANGLE360_DDMMSS", "45 30 5", partial);
    row("RXANGLE360_DDMMSS", "45 30 15.5 N", bad);

    row("RXANGLE360_DDMMMM", "45 30.5'", ok);
    row("RXANGLE360_DDMMMM", "45 30'", ok);
    row("RXANGLE360_DDMMMM", "45 5'", partial);
    row("RXANGLE360_DDMMMM", "45 30.5", partial);
    row("RXANGLE360_DDMMMM", "360 0.0'", bad);
}

void TestValidators::states()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, state);
    QObject owner;
    QRegularExpressionValidator* validator = qm::createRegExValidator(patternByName(pattern), &owner);
    QCOMPARE(validator->locale(), QLocale::c());
    int pos = 0;
    QCOMPARE(static_cast<int>(validator->validate(text, pos)), state);
}

// Texts the DMS fields accept with a hemisphere letter must read on that
// side of the equator or meridian, the seconds mark "s" included.
void TestValidators::acceptedHemisphereMatchesReader_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negative");
    QTest::newRow("lon s then E") << "RXLONLIMIT180EW_DDMMSS" << "150d30m15sE" << false;
    QTest::newRow("lon s then W") << "RXLONLIMIT180EW_DDMMSS" << "150d30m15sW" << true;
    QTest::newRow("lon s, no letter") << "RXLONLIMIT180EW_DDMMSS" << "150d30m15s" << false;
    QTest::newRow("lat s then N") << "RXLATLIMIT90NS_DDMMSS" << "13d45m30.5sN" << false;
    QTest::newRow("lat s then S") << "RXLATLIMIT90NS_DDMMSS" << "13d45m30.5s S" << true;
    QTest::newRow("lat s, no letter") << "RXLATLIMIT90NS_DDMMSS" << "13d45m30.5s" << false;
    QTest::newRow("azimuth s") << "RXANGLE360_DDMMSS" << "45d30m15.5s" << false;
}

void TestValidators::acceptedHemisphereMatchesReader()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, negative);
    QObject owner;
    int pos = 0;
    QCOMPARE(qm::createRegExValidator(patternByName(pattern), &owner)->validate(text, pos),
             QValidator::Acceptable);
    const std::optional<double> value = qm::dms2deg(text);
    QVERIFY(value);
    QCOMPARE(*value < 0, negative);
}

void TestValidators::lineEditRefusesAndAccepts()
{
    QLineEdit lat;
    QLineEdit lon;
    qm::setEditRegEx(&lat, &lon, qm::AngleDMS);

    // A key outside the notation is refused as it is typed; the rest goes
    // in. Pasting the whole text at once is refused altogether.
    QTest::keyClicks(&lat, QStringLiteral("13 45 x30"));
    QCOMPARE(lat.text(), QStringLiteral("13 45 30"));
    lat.clear();
    lat.insert(QStringLiteral("13 45 x30"));
    QCOMPARE(lat.text(), QString());

    const QString dms = "13" + deg + "45'30.5\"N";
    QTest::keyClicks(&lat, dms);
    QCOMPARE(lat.text(), dms);
    QVERIFY(lat.hasAcceptableInput());

    // Degrees and minutes alone stay in the field but are not complete.
    lat.clear();
    QTest::keyClicks(&lat, QStringLiteral("13 45"));
    QCOMPARE(lat.text(), QStringLiteral("13 45"));
    QVERIFY(!lat.hasAcceptableInput());

    // A lower-case hemisphere letter stays, as the reader reads it.
    QTest::keyClicks(&lat, QStringLiteral(" 30n"));
    QCOMPARE(lat.text(), QStringLiteral("13 45 30n"));

    QTest::keyClicks(&lon, QStringLiteral("150d30m15sE"));
    QVERIFY(lon.hasAcceptableInput());
}

// A text typed key by key into a field stays as typed when it is an angle
// of the field's notation, in range or not: the field once dropped the key
// that put it out of range, so 95.5 typed became 9.5 and the conversion ran
// at 9.5 degrees. `state` is the field's state at the end; a text beyond the
// limits is never acceptable, so the computation reads it and refuses it.
void TestValidators::typedTextIsKept_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    auto row = [](const char* pattern, const QString& text, int state) {
        QTest::addRow("%s %s", pattern, qPrintable(text)) << QString::fromLatin1(pattern) << text << state;
    };
    row("RXLATLIMIT90DEGREE", "95.5", partial);
    row("RXLATLIMIT90DEGREE", "-90.5", partial);
    row("RXLATLIMIT90DEGREE", "+123456.25", partial);
    row("RXLATLIMIT90DEGREE", "05.5", partial);
    row("RXLATLIMIT90DEGREE", ".5", partial);
    row("RXLATLIMIT90DEGREE", "45.1234567890123", partial);
    row("RXLATLIMIT90DEGREE", "45.123456789012", ok);
    row("RXLONLIMIT180DEGREE", "180.5", partial);
    row("RXLONLIMIT180DEGREE", "-200", partial);
    row("RXLONLIMIT180DEGREE", "099", partial);
    // A decimal comma stays for the reader to refuse (dropped, 200,5 read
    // 2005 and 13,5 read 135, a longitude in range).
    row("RXLONLIMIT180DEGREE", "200,5", partial);
    row("RXLONLIMIT180DEGREE", "13,5", partial);
    row("RXLATLIMIT90DEGREE", "-,5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "95d00'00\"N", partial);
    row("RXLATLIMIT90NS_DDMMSS", "95" + deg + "30'15.5\"S", partial);
    row("RXLATLIMIT90NS_DDMMSS", "90 00 00.5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "95N", partial);
    row("RXLATLIMIT90NS_DDMMSS", "-123 45 30", partial);
    row("RXLATLIMIT90NS_DDMMSS", "013 45 30", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 75 00", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30,5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13" + deg + "45'30.5\"N", ok);
    row("RXLONLIMIT180EW_DDMMSS", "181" + deg + "00'00\"E", partial);
    row("RXLONLIMIT180EW_DDMMSS", "180 30 00W", partial);
    row("RXLONLIMIT180EW_DDMMSS", "1000 0 0", partial);
    row("RXLONLIMIT180EW_DDMMSS", "100" + deg + "30'15.5\"E", ok);
    row("RXLATLIMIT90NS_DDMMMM", "95" + deg + "30.5'N", partial);
    row("RXLATLIMIT90NS_DDMMMM", "-90 00.0'", partial);
    row("RXLONLIMIT180EW_DDMMMM", "200 30.25'E", partial);
    row("RXLONLIMIT180EW_DDMMMM", "-120 30.5'", partial);
    row("RXANGLE360_DEGREE", "400.5", partial);
    row("RXANGLE360_DEGREE", "-360.5", partial);
    row("RXANGLE360_DDMMSS", "400 30 15.5\"", partial);
    row("RXANGLE360_DDMMMM", "360 0.0'", partial);
    // A second separator or an exponent stays for the reader to refuse or
    // read: the key was dropped, so 1.000,5 became 1.0005, 1,000.5 became
    // 1,0005 and 1e1 became 11, each a latitude in range.
    row("RXLATLIMIT90DEGREE", "1.000,5", partial);
    row("RXLATLIMIT90DEGREE", "1,000.5", partial);
    row("RXLONLIMIT180DEGREE", "-1.2.3", partial);
    row("RXLATLIMIT90DEGREE", "1e3", partial);
    row("RXLATLIMIT90DEGREE", "-1.5e1", partial);
    row("RXANGLE360_DEGREE", "4.5E+1", partial);
    // What the readers take stays as well: digits of other scripts (they
    // were dropped key by key) and a minus as documents write it, with
    // blanks before it (the minus sign was dropped: the other hemisphere).
    row("RXLATLIMIT90DEGREE", QStringLiteral(u"\u0661\u0663.\u0665"), partial);
    row("RXLONLIMIT180DEGREE", QStringLiteral(u"\u2212\u0661\u0660\u0660.5"), partial);
    row("RXLATLIMIT90NS_DDMMSS", QStringLiteral(u"\u0661\u0663 \u0664\u0665 \u0663\u0660.5\"S"), partial);
    row("RXLONLIMIT180EW_DDMMMM", QStringLiteral(u"\u0E51\u0E50\u0E50 \u0E53\u0E50.5'E"), partial);
    row("RXLATLIMIT90DEGREE", QStringLiteral(u"\u221233.5"), partial);
    row("RXLATLIMIT90DEGREE", QStringLiteral(u"\u2013,5"), partial);
    row("RXANGLE360_DEGREE", QStringLiteral(u"\u2014120.5"), partial);
    row("RXLATLIMIT90NS_DDMMSS", QStringLiteral(u"\u221233 26 00"), partial);
    row("RXLATLIMIT90NS_DDMMSS", " -33 26 00", partial);
    row("RXLONLIMIT180EW_DDMMSS", QStringLiteral(u"\uFF0D70\u00B039'00\""), partial);
    row("RXLATLIMIT90NS_DDMMMM", QStringLiteral(u"\u201033 26.5'"), partial);
    row("RXANGLE360_DDMMSS", QStringLiteral(u"\uFE6345 30 15.5\""), partial);
    // The horizontal bar is a minus as the other dashes are (it was dropped:
    // 33 26 00 north).
    row("RXLATLIMIT90NS_DDMMSS", QStringLiteral(u"\u201533 26 00"), partial);
    row("RXLATLIMIT90DEGREE", QStringLiteral(u"\u201533.5"), partial);
    row("RXLONLIMIT180EW_DDMMMM", QStringLiteral(u"\u201570 39.5'"), partial);
    // A minus after a plus stays for the reader to refuse (dropped, the
    // angle was positive).
    row("RXLATLIMIT90DEGREE", "+-13.75", partial);
    row("RXLONLIMIT180DEGREE", QStringLiteral(u"+\u221213.75"), partial);
    // Every key of a DMS or DM number stays, for the reader to read or to
    // refuse by name: the point of 13 45.5 was dropped (13 45, 13.75
    // degrees), and so were those of 1.5 (15) and 13.5 (135), the "e" of
    // 1e1 (11), the third minutes digit of 95 000 00 (95 00 00).
    row("RXLATLIMIT90NS_DDMMSS", "13 45.5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "1.5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "1e1", partial);
    row("RXLATLIMIT90NS_DDMMSS", "-33.45", partial);
    row("RXLATLIMIT90NS_DDMMSS", "95 000 00", partial);
    row("RXLONLIMIT180EW_DDMMSS", "45.25", partial);
    row("RXLONLIMIT180EW_DDMMSS", "13 45 30.5.5E", partial);
    row("RXLONLIMIT180EW_DDMMSS", "1.5e-3", partial);
    row("RXANGLE360_DDMMSS", "13.5", partial);
    row("RXLATLIMIT90NS_DDMMMM", "1.5", partial);
    row("RXLATLIMIT90NS_DDMMMM", "1e1", partial);
    row("RXLONLIMIT180EW_DDMMMM", "13 45.5.5", partial);
    row("RXLONLIMIT180EW_DDMMMM", "-33,45", partial);
    row("RXANGLE360_DDMMMM", "13.5 45", partial);
    // Every key a surveyor types between the numbers stays: blanks of any
    // count (13  45  30 kept 13, 13.0 degrees), a fourth DMS number (13 45
    // 30 5 kept 13 45 30, 30 seconds for 30.5), a point before the last
    // number (13 45 .5 in DM kept 13 45 5 or 13 45), a third DM number (the
    // longitude field kept 100 30, where the latitude field kept 100 30 30).
    row("RXLATLIMIT90NS_DDMMSS", "13  45  30", partial);
    row("RXLONLIMIT180EW_DDMMSS", "100   30  15.5 E", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 " + deg + " 45 ' 30.5 \" N", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 .5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 5sS", partial);
    row("RXLONLIMIT180EW_DDMMSS", "13 45 .5", partial);
    row("RXLONLIMIT180EW_DDMMSS", "13d45m.5sW", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13:45:,5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 . 5", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 5 9", partial);
    row("RXANGLE360_DDMMSS", "45  30  15 5", partial);
    row("RXLATLIMIT90NS_DDMMMM", "13 .5", partial);
    row("RXLATLIMIT90NS_DDMMMM", "13 45 .5", partial);
    row("RXLATLIMIT90NS_DDMMMM", "13  45.5'  N", ok);
    row("RXLATLIMIT90NS_DDMMMM", "100 30 30", partial);
    row("RXLONLIMIT180EW_DDMMMM", "100 30 30", partial);
    row("RXLONLIMIT180EW_DDMMMM", "100:30:30", partial);
    row("RXLONLIMIT180EW_DDMMMM", "100" + deg + "30'30\"E", partial);
    row("RXLONLIMIT180EW_DDMMMM", "13d.5mW", partial);
    row("RXANGLE360_DDMMMM", "45 30 15", partial);
    // Every key the readers take: a hemisphere letter before or after the
    // number, with or without a blank, in either case, the words, the
    // letters of the other axis and two hemispheres (which the reader
    // refuses with words), the ordinal U+00BA as degree mark, the primes
    // U+2032 and U+2033 and two apostrophes, a "+". Each was dropped: S26
    // 54 10,94" kept 26 54 10,94" (north), 13 45 30 s kept 13 45 30 (north),
    // 0º4′ 32 E kept 04 32 E (4°32'), 13º4'5" kept 1345.
    row("RXLATLIMIT90NS_DDMMSS", "S26" + deg + "54 10,94\"", partial);
    row("RXLATLIMIT90NS_DDMMMM", "S 33d58.544008", partial);
    row("RXLONLIMIT180EW_DDMMSS", "W132d 23 ' 34 \"", partial);
    row("RXLONLIMIT180EW_DDMMSS", "100 30 30 w", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30.5 s", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 south", partial);
    row("RXLATLIMIT90NS_DDMMMM", "13 45.5s", partial);
    row("RXLATLIMIT90NS_DDMMMM", QStringLiteral(u"67\u00B016\u2032S"), partial);
    row("RXLONLIMIT180EW_DDMMSS", QStringLiteral(u"0\u00BA4\u2032 32 E"), partial);
    row("RXLONLIMIT180EW_DDMMMM", QStringLiteral(u"-5\u00BA3\u2032"), partial);
    row("RXLONLIMIT180EW_DDMMSS", QStringLiteral(u"5\u00BA8' 19"), partial);
    row("RXLONLIMIT180EW_DDMMSS", QStringLiteral(u"13\u00BA4'5\""), partial);
    row("RXLATLIMIT90NS_DDMMSS", QStringLiteral(u"13\u00B045\u203230.5\u2033N"), partial);
    row("RXLATLIMIT90NS_DDMMSS", "13" + deg + "45'30.5''N", partial);
    row("RXLATLIMIT90NS_DDMMSS", "+13 45 30", partial);
    row("RXLATLIMIT90NS_DDMMSS", "+95 00 00", partial);
    row("RXLATLIMIT90NS_DDMMSS", "-+13 45 30", partial);
    row("RXLATLIMIT90NS_DDMMSS", "95 00 00n", partial);
    row("RXLATLIMIT90NS_DDMMSS", "NORTH 13 45 30", partial);
    row("RXLONLIMIT180EW_DDMMSS", "east 100 30 30", partial);
    row("RXLONLIMIT180EW_DDMMSS", "100 30 30 West", partial);
    row("RXLATLIMIT90NS_DDMMSS", "-13 45 30 N", ok);
    row("RXLATLIMIT90NS_DDMMSS", "S 13 45 30 N", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 N S", partial);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 W", partial);
    row("RXLONLIMIT180EW_DDMMSS", "W100 30 30 E", partial);
    row("RXLONLIMIT180EW_DDMMSS", "190 0 0N", partial);
    row("RXANGLE360_DDMMSS", "400 0 0N", partial);
    row("RXLATLIMIT90NS_DDMMMM", "95 30.5'E", partial);
    row("RXANGLE360_DDMMMM", "S45 30.5'", partial);
    // The readers' controls are kept as before.
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30", ok);
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30.5", ok);
    row("RXLATLIMIT90NS_DDMMMM", "13 45.5", partial);
}

void TestValidators::typedTextIsKept()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, state);
    QLineEdit edit;
    qm::setRegEx(&edit, patternByName(pattern));
    qmtest::typeText(&edit, text);
    QCOMPARE(edit.text(), text);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), text);
    const QValidator* validator = edit.validator();
    QString copy = edit.text();
    int pos = 0;
    QCOMPARE(static_cast<int>(validator->validate(copy, pos)), state);
    QCOMPARE(edit.hasAcceptableInput(), state == QValidator::Acceptable);
    // Pasted at once, the text goes in as well.
    edit.clear();
    edit.insert(text);
    QCOMPARE(edit.text(), text);
}

// What is no angle of the field's notation is still refused key by key:
// letters and marks the readers take for no part of an angle, a third
// sign.
void TestValidators::typedTextOutsideTheNotationIsRefused_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    auto row = [](const char* pattern, const QString& typed, const QString& kept) {
        QTest::addRow("%s %s", pattern, qPrintable(typed)) << QString::fromLatin1(pattern) << typed << kept;
    };
    row("RXLATLIMIT90DEGREE", "95x", "95");
    row("RXLATLIMIT90DEGREE", "1x3", "13");
    row("RXLATLIMIT90DEGREE", "1.5e1x", "1.5e1");
    row("RXLATLIMIT90DEGREE", QStringLiteral(u"\u2212\u22125"), QStringLiteral(u"\u22125"));
    row("RXLATLIMIT90DEGREE", "--5", "-5");
    row("RXLATLIMIT90DEGREE", "95 N", "95");
    row("RXANGLE360_DEGREE", "+400", "400");
    row("RXLATLIMIT90NS_DDMMSS", "13 45.5x", "13 45.5");
    row("RXLATLIMIT90NS_DDMMSS", "13 45 30 q", "13 45 30 ");
    row("RXLONLIMIT180EW_DDMMSS", "100 30 30 Wx", "100 30 30 W");
    row("RXLONLIMIT180EW_DDMMSS", "x100 30 30", "100 30 30");
    row("RXANGLE360_DDMMSS", "400 0 0#", "400 0 0");
    row("RXLATLIMIT90NS_DDMMMM", "95 30.5'?", "95 30.5'");
    row("RXLONLIMIT180EW_DDMMMM", "--100 30.5", "-100 30.5");
}

void TestValidators::typedTextOutsideTheNotationIsRefused()
{
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QLineEdit edit;
    qm::setRegEx(&edit, patternByName(pattern));
    qmtest::typeText(&edit, typed);
    QCOMPARE(edit.text(), kept);
}

void TestValidators::setEditRegExByFormat()
{
    QLineEdit lat;
    QLineEdit lon;
    qm::setEditRegEx(&lat, &lon, qm::AngleDegree);
    QCOMPARE(patternOf(lat), qm::RXLATLIMIT90DEGREE.toString());
    QCOMPARE(patternOf(lon), qm::RXLONLIMIT180DEGREE.toString());
    QCOMPARE(lat.validator()->locale(), QLocale::c());

    qm::setEditRegEx(&lat, &lon, qm::AngleDMS);
    QCOMPARE(patternOf(lat), qm::RXLATLIMIT90NS_DDMMSS.toString());
    QCOMPARE(patternOf(lon), qm::RXLONLIMIT180EW_DDMMSS.toString());

    qm::setEditRegEx(&lat, &lon, qm::AngleDM);
    QCOMPARE(patternOf(lat), qm::RXLATLIMIT90NS_DDMMMM.toString());
    QCOMPARE(patternOf(lon), qm::RXLONLIMIT180EW_DDMMMM.toString());

    // Any other index leaves the validators in place.
    const QValidator* latValidator = lat.validator();
    const QValidator* lonValidator = lon.validator();
    qm::setEditRegEx(&lat, &lon, 3);
    qm::setEditRegEx(&lat, &lon, -1);
    QCOMPARE(lat.validator(), latValidator);
    QCOMPARE(lon.validator(), lonValidator);
}

void TestValidators::setRegExKeepsText()
{
    QLineEdit edit;
    edit.setText(QStringLiteral("not an angle"));
    qm::setRegEx(&edit, qm::RXANGLE360_DEGREE);
    QCOMPARE(edit.text(), QStringLiteral("not an angle"));
    QCOMPARE(patternOf(edit), qm::RXANGLE360_DEGREE.toString());
    QVERIFY(!edit.hasAcceptableInput());
    const QValidator* first = edit.validator();
    qm::setRegEx(&edit, qm::RXANGLE360_DDMMSS);
    QVERIFY(edit.validator() != first);
    QCOMPARE(patternOf(edit), qm::RXANGLE360_DDMMSS.toString());
}

// A plain number field (northing, easting, height, radius) typed key by
// key: a decimal comma stays as typed, for the reader to refuse by name;
// the validator once dropped the comma keystroke, so 12,5 became 125 and
// the tools computed with it. Other keys outside a number are still
// refused. Pasted at once, the text that stays is the same.
void TestValidators::numberFieldKeepsTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("state");
    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    QTest::newRow("height") << "12.5" << "12.5" << ok;
    QTest::newRow("exponent") << "-1.5e3" << "-1.5e3" << ok;
    QTest::newRow("decimal comma") << "12,5" << "12,5" << partial;
    QTest::newRow("radius with comma") << "6371,0" << "6371,0" << partial;
    QTest::newRow("comma first") << ",5" << ",5" << partial;
    QTest::newRow("thousands") << "1,000.5" << "1,000.5" << partial;
    QTest::newRow("comma and exponent") << "-0,25e3" << "-0,25e3" << partial;
    QTest::newRow("letter refused") << "12x5" << "125" << ok;
    QTest::newRow("letter after a comma refused") << "1,x5" << "1,5" << partial;
    QTest::newRow("blank refused") << "12 5" << "125" << ok;
    // What the readers take: digits of other scripts (dropped key by key
    // before, so nothing was left of them) and a minus as documents write it
    // (dropped, the northing changed its sign).
    QTest::newRow("Arabic-Indic digits") << QStringLiteral(u"\u0666\u0666\u0664\u0660\u0660\u0660.\u0665")
                                         << QStringLiteral(u"\u0666\u0666\u0664\u0660\u0660\u0660.\u0665") << partial;
    QTest::newRow("full-width digits with a comma") << QStringLiteral(u"\uFF11\uFF12,\uFF15")
                                                    << QStringLiteral(u"\uFF11\uFF12,\uFF15") << partial;
    QTest::newRow("minus sign") << QStringLiteral(u"\u2212664000.5") << QStringLiteral(u"\u2212664000.5") << ok;
    QTest::newRow("en dash") << QStringLiteral(u"\u2013664000.5") << QStringLiteral(u"\u2013664000.5") << partial;
    QTest::newRow("en dash in the exponent") << QStringLiteral(u"1e\u20133") << QStringLiteral(u"1e\u20133") << partial;
    QTest::newRow("en dash inside refused") << QStringLiteral(u"66\u20134") << "664" << ok;
    QTest::newRow("second separator") << "1.000,5" << "1.000,5" << partial;
    QTest::newRow("horizontal bar") << QStringLiteral(u"\u2015664000.5") << QStringLiteral(u"\u2015664000.5")
                                    << partial;
    // A minus typed after a plus stays for the reader to refuse: dropped,
    // the number was positive.
    QTest::newRow("plus minus") << "+-13.75" << "+-13.75" << partial;
    QTest::newRow("plus minus sign") << QStringLiteral(u"+\u221213.75") << QStringLiteral(u"+\u221213.75")
                                     << partial;
    QTest::newRow("minus plus") << "-+13.75" << "-13.75" << ok;
}

void TestValidators::numberFieldKeepsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, state);
    QLineEdit edit;
    edit.setValidator(new qm::NumberFieldValidator(&edit));
    qmtest::typeText(&edit, typed);
    QCOMPARE(edit.text(), kept);
    // Enter fixes nothing up.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), kept);
    QString copy = edit.text();
    int pos = 0;
    QCOMPARE(static_cast<int>(edit.validator()->validate(copy, pos)), state);
    QCOMPARE(edit.validator()->locale().language(), QLocale::C);
    edit.clear();
    edit.insert(kept);
    QCOMPARE(edit.text(), kept);
}

QTEST_MAIN(TestValidators)
#include "tst_validators.moc"
