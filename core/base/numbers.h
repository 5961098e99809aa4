#pragma once
// Number texts. All of the program's fixed-point output goes through
// formatFixed, all parsing of typed or stored numbers through parseNumber:
// neither depends on the locale.

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace qm {

// The decimal nearest to the exact value of the double with `decimals`
// digits after the point; an exact tie goes to the even last digit; "-" before
// a negative value, negative zero included; no "+", no grouping.
// Non-finite values come out as "inf", "-inf" or "nan": callers check before
// they show or store anything.
QString formatFixed(double value, int decimals);

// A longitude in degrees brought into [-180, 180], as KML (which asks for
// that range) and map pages write it: 180.1 (a file that counts longitudes
// from 0 to 360) is -179.9; -180 and 180 stay, and so does a value that is
// not finite. Exact: only whole turns are taken off.
double longitudeWithin180(double lon);

// The shortest decimal that reads back as the same double, with at least one
// digit after the point ("1.0", "13.25", "1.0104166666666667"), in exponent
// form with at least two exponent digits below 1e-4 and from 1e16 on
// ("1e-05", "1e+16"); "nan", "inf", "-inf" for the others.
QString shortestFloatText(double value);

// Whether `c` is a minus as typography writes it, where a sign may stand:
// "-" and the minus sign U+2212, and the hyphens and dashes that documents
// put in its place (U+2010 to U+2015, the horizontal bar included; small
// and full-width hyphen-minus U+FE63 and U+FF0D). Read as anything else, a
// text copied with one of them would name a point in the other hemisphere.
bool isMinusSign(char32_t c);

// Reads a real number written in the one number syntax of the program (the
// syntax isNumber accepts): optional white space around it, an optional sign
// ("+", or a minus as isMinusSign takes it, also before the exponent),
// decimal digits (any script's decimal digits count with their value) with at
// most one point, which may stand first or last, an optional exponent
// ("e" or "E", optional sign, digits), single underscores between two digits,
// or one of the words "inf", "infinity", "nan" in any letter case. Never
// follows the locale: "1,5" is not a number.
// Gives no value for any other text. Overflow gives an infinity, underflow
// zero. The words give infinities and NaN: callers that show, store or write
// the value check that it is finite.
std::optional<double> parseNumber(QStringView text);

// Whether the text is a number typed with a decimal comma: one comma, no
// point, and parseNumber reads it once the comma is a point ("12,5",
// "-0,25e3", ",5"). The program never reads such a text (the comma is
// neither its decimal point nor a thousands separator, and never dropped);
// the readers name it in their message. False for any other text
// ("1,000.5", "1,2,3", "12.5").
bool isDecimalCommaNumber(QStringView text);

// The shortest text that reads back as the same double, for messages that
// name a value: "1000", "0.1", "1e+10", "-2.5e-07"; "inf", "-inf", "nan".
QString shortestText(double value);

// The longest fixed-point number a message writes back: longer ones are
// written as shortestText gives them.
inline constexpr qsizetype MESSAGE_NUMBER_LIMIT = 20;

// A value as a message names it: formatFixed with `decimals` while that
// text has at most MESSAGE_NUMBER_LIMIT characters ("664000.000"), the
// shortest text otherwise ("1e+308"), so that a number of 309 digits never
// runs out of its message box.
QString messageNumberText(double value, int decimals);

// The text as a sequence of code points: a surrogate pair becomes one
// character, so that a decimal digit outside the basic plane counts as one
// digit; an unpaired surrogate stays as it is (it is never a digit).
std::u32string codePoints(QStringView text);

// The text with every decimal digit of another script (full-width "１２３",
// Arabic-Indic "١", Thai "๓", ...) written as the digit 0-9 of the same
// value; every other character as it stands. The readers take both forms
// alike, so the text reads as the same number or angle; what is stored is
// then what every tool, browser and outside program reads.
QString withAsciiDigits(QStringView text);

} // namespace qm
