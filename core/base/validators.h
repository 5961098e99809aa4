#pragma once
// Patterns that restrict what can be typed into angle fields, and the
// functions that put them on line edits. A validator is a typing aid: it
// refuses edits that can no longer lead to a match, but it lets through a
// text that is only the beginning of one (degrees and minutes without
// seconds), and it never checks texts that the program itself puts into a
// field. The readers in core/geodesy/angles.h decide on the value.
//
// A field never turns what the user typed into another value: a text that
// is still a well-formed angle of the field's notation but lies beyond its
// pattern's limits (95.5 in a latitude field, 95d00'00"N, 400 for an
// azimuth, 13 75 00, a leading zero, a thirteenth decimal, a decimal point
// on the minutes of a DMS angle) stays in the field as typed, as an
// unfinished text; the computation then reads it and refuses a value out of
// range with its range message, minutes or seconds of 60 and more with
// theirs, and decimals where its notation has none with words that name the
// number that may carry them. Otherwise a refused keystroke in the middle
// of a number would leave a different, valid angle behind (95.5 typed would
// read 9.5, 13 45.5 in DMS 13 45).
//
// The patterns are used as they stand (Perl-compatible syntax, no options:
// case-sensitive, "\d" the ASCII digits, "\s" any white space) and match
// the whole text of the field. Keep them exactly as they are, quirks
// included: what a field accepts is part of the program's behaviour.

#include <QStringView>

#include <QDoubleValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

class QLineEdit;
class QObject;

namespace qm {

// Latitude in decimal degrees.
inline constexpr QStringView RXLATLIMIT90DEGREE =
    uR"rx(^(\+|-)?(?:90(?:(?:\.0{1,12})?)|(?:[0-9]|[1-8][0-9])(?:(?:\.[0-9]{1,12})?))$)rx";
// Longitude in decimal degrees.
inline constexpr QStringView RXLONLIMIT180DEGREE =
    uR"rx(^(\+|-)?(?:180(?:(?:\.0{1,12})?)|(?:[0-9]|[1-9][0-9]|1[0-7][0-9])(?:(?:\.[0-9]{1,12})?))$)rx";
// Latitude in degrees, minutes and seconds.
inline constexpr QStringView RXLATLIMIT90NS_DDMMSS =
    uR"rx(-?([0-8]?\d([ :°d]|\s)[0-5]?\d([ :\'m]|\s)[0-5]?\d(\.\d*)?[ :"s]?|(90([ :°d]|\s)0?0([ :\'m]|\s)0?0[ :"]?)|(90))\s{0,}[NS]?)rx";
// Longitude in degrees, minutes and seconds.
inline constexpr QStringView RXLONLIMIT180EW_DDMMSS =
    uR"rx(-?(([0-9]?\d([ :°d]|\s)[0-5]?\d([ :\'m]|\s)[0-5]?\d(\.\d*)?[ :"]?)|(([0-1]?[0-7]?\d([ :°d]|\s)[0-5]?\d([ :\'m]|\s)[0-5]?\d(\.\d*)?[ :"s]?))|(180([ :°d]|\s)0?0([ :\'m]|\s)0?0[ :"]?)|180)\s{0,}[EW]?)rx";
// Latitude in degrees and decimal minutes.
inline constexpr QStringView RXLATLIMIT90NS_DDMMMM =
    uR"rx((-?([0-8]?[0-9])([ :°d]\s*[0-5]?\d.\d*[ :\'m]\s*)|(90[ :°d]\s*0[ :\'m])|90)([NS]?))rx";
// Longitude in degrees and decimal minutes.
inline constexpr QStringView RXLONLIMIT180EW_DDMMMM =
    uR"rx((-?([0-9]?\d([ :°d]|\s)[0-5]?\d(\.\d*))|(([0-1]?[0-7]?\d([ :°d]|\s)[0-5]?\d(\.\d*)))|(180([ :°d]\s)[0-5]?\d(\.\d*)?)|180?)([ :\'m]|\s)\s{0,}[EW]?)rx";
// Azimuth or skew angle in decimal degrees.
inline constexpr QStringView RXANGLE360_DEGREE =
    uR"rx(-?(?:360(?:(?:\.0*)?)|(?:[0-9]|[1-9][0-9]|[1-2][0-9][0-9]|3[0-5][0-9])(?:(?:\.\d*)?))$)rx";
// Azimuth or skew angle in degrees, minutes and seconds.
inline constexpr QStringView RXANGLE360_DDMMSS =
    uR"rx(-?(([0-3]?[0-5]?[0-9]|[0-2]?[0-9]?[0-9]|[0-9]?[0-9]|360)([ :°d]|\s)([0-5]?\d)[ :\'m]([0-5]?\d.\d*)([ :\"s]|\s*)|360)\s*)rx";
// Azimuth or skew angle in degrees and decimal minutes.
inline constexpr QStringView RXANGLE360_DDMMMM =
    uR"rx(-?(([0-3]?[0-5]?[0-9]|[0-2]?[0-9]?[0-9]|[0-9]?[0-9])([ :°d]|\s)([0-5]?\d.\d*)[ :\'m]\s*))rx";

// A validator for `pattern` owned by `parent`, working in the C locale: the
// pattern's own three states, nothing more.
QRegularExpressionValidator* createRegExValidator(QStringView pattern, QObject* parent);

// The validator of an angle field: acceptable and intermediate as `pattern`
// says; a text the pattern refuses is intermediate when the whole text is,
// or begins, a well-formed angle of the pattern's notation without its
// limits, invalid otherwise. The notations: decimal degrees (digits, points
// and commas in any order and an exponent, which the reader reads or
// refuses by name, a sign where the pattern has one, and a minus after a
// plus, which the reader refuses), degrees minutes seconds and degrees
// decimal minutes (each number of any digits, points and commas and an
// exponent, as in decimal degrees: the reader takes decimals on the seconds
// of DMS and the minutes of DM and refuses them elsewhere by name; the
// pattern's separators and the ordinal U+00BA for degrees, the prime U+2032
// for minutes, the double prime U+2033 and two apostrophes for seconds,
// with blanks of any count around them, or blanks alone; further numbers
// after the last one, which the reader reads as the fraction of the seconds
// in DMS or refuses by name; a "-", a "+" or both before the numbers;
// hemisphere letters N, S, E, W in either case and the words north, south,
// east, west, before and after the numbers, with or without blanks, in
// every DMS and DM field alike, so that no key the reader takes vanishes:
// the reader refuses two hemispheres and a letter of the other axis with
// words). A text is
// checked as the readers take it:
// digits of any script as the digits of their value, a minus sign or dash
// where "-" may stand (isMinusSign in core/base/numbers.h), blanks before
// it; such a text is intermediate. regularExpression() is `pattern`; a
// pattern that is none of the nine above keeps its own states.
class AngleFieldValidator : public QRegularExpressionValidator {
public:
    AngleFieldValidator(QStringView pattern, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QRegularExpression m_notation; // anchored; no pattern without a notation
};

// The validator of a plain number field (northing, easting, height, radius):
// any real number in the C locale without group separators, as
// QDoubleValidator takes it. A text with a comma in it stays in the field as
// typed (intermediate) while it is made only of the characters of a number
// and commas, so a decimal comma is kept for the reader to refuse by name;
// refused, the keystroke would join "12,5" into 125. Digits of other
// scripts and a minus sign or dash before the number (or its exponent) are
// kept too (intermediate), as the readers take them, and so is a minus
// after a plus ("+-13.75"), which the reader refuses: dropped, it would
// leave a positive number.
class NumberFieldValidator : public QDoubleValidator {
public:
    explicit NumberFieldValidator(QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QRegularExpression m_withComma; // anchored
};

// Puts a new AngleFieldValidator for `pattern` on `edit` (owned by the
// edit). The text already in the field is left as it is.
void setRegEx(QLineEdit* edit, QStringView pattern);

// Puts the latitude and longitude patterns of AngleFormat `index` (0 decimal
// degrees, 1 DMS, 2 DM) on `editlat` and `editlon`, latitude first. Any other
// index, such as -1 of a combo box without selection, leaves both as they are.
void setEditRegEx(QLineEdit* editlat, QLineEdit* editlon, int index);

} // namespace qm
