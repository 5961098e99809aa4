#include "core/geodesy/angles.h"

#include "core/base/errors.h"
#include "core/base/inputerrors.h"
#include "core/base/numbers.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

namespace {

// Angle texts are read by code point (see codePoints), so that a decimal
// digit of any script counts as one digit with its value.
using Text = std::u32string;

bool isDigitCode(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// A piece of a text as a number, in the one number syntax of the program.
std::optional<double> real(const Text& text)
{
    return parseNumber(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
}

double realOrZero(const Text& text)
{
    return real(text).value_or(0.0);
}

// Like slicing text[from:to] with non-negative bounds: out-of-range bounds
// are clamped, so a short text gives a short or empty piece.
Text slice(const Text& text, size_t from, size_t to)
{
    to = std::min(to, text.size());
    if (from >= to)
        return {};
    return text.substr(from, to - from);
}

// 10 to the power n, correctly rounded (exact up to 10^22).
double powerOfTen(size_t n)
{
    return parseNumber(QStringLiteral("1e%1").arg(n)).value_or(0.0);
}

std::optional<double> finiteOrNothing(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes the blanks before the text and a leading sign off it and gives the
// sign as -1 or 1. The minus (any that isMinusSign takes: a text copied from
// a document may carry U+2212 or a dash) must be the first character after
// the blanks; a "+" is tested after it, so "-+13" is negative. A minus after
// a "+" (blanks between them or not) gives no sign at all: "+-13" is no
// angle, never a positive one. Anywhere else a minus is no sign.
std::optional<double> takeLeadingSign(Text& text)
{
    double sign = 1.0;
    const auto blanks = std::find_if(text.begin(), text.end(), [](char32_t c) { return !QChar::isSpace(c); });
    text.erase(text.begin(), blanks);
    if (!text.empty() && isMinusSign(text.front())) {
        sign = -1.0;
        text.erase(0, 1);
    }
    if (!text.empty() && text.front() == U'+') {
        text.erase(0, 1);
        const auto next = std::find_if(text.begin(), text.end(), [](char32_t c) { return !QChar::isSpace(c); });
        if (next != text.end() && isMinusSign(*next))
            return std::nullopt;
    }
    return sign;
}

// One number of a free-form angle text: its digits and, where a decimal
// mark (a point or comma) touches them, the digits on either side of the
// mark. "30.5" is whole "30" and fraction "5", ".5" whole "" and fraction
// "5", "30." whole "30" and an empty fraction.
struct FreeNumber {
    Text whole;
    bool marked = false;
    Text fraction;
    int marks = 0; // two or more: "30.5.5", "13,45,30"
};

// The hemispheres a free-form angle text names, as bits.
enum Side : unsigned { North = 1, South = 2, East = 4, West = 8 };

// Sign, hemisphere and numbers of a free-form angle text.
struct FreeForm {
    bool signed_ = true; // false for a minus after a "+": no angle
    bool minus = false;  // a leading minus
    unsigned sides = 0;  // the hemisphere letters and words, as Side bits
    // The runs of digits and decimal marks, in order: every other character
    // separates numbers. A decimal mark is never a separator: it belongs to
    // the digits it touches ("13 45 .5" is 13, 45 and .5).
    std::vector<FreeNumber> numbers;
    bool strayMark = false; // a point or comma that touches no digit: "13 . 45"
    bool exponent = false;  // a number written with an exponent, "1e1"

    double sign() const { return minus || (sides & (South | West)) ? -1.0 : 1.0; }
};

// The side whose word ("north", "south", "east", "west", in any letter
// case) starts at `i` and ends by `end`, with the word's length; no side
// (0) when none does.
std::pair<unsigned, size_t> sideWordAt(const Text& text, size_t i, size_t end)
{
    static constexpr std::pair<std::u32string_view, unsigned> words[] = {
        {U"north", North}, {U"south", South}, {U"east", East}, {U"west", West}};
    for (const auto& [word, side] : words) {
        if (end - i < word.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < word.size() && same; ++k)
            same = QChar::toLower(text[i + k]) == word[k];
        if (same)
            return {side, word.size()};
    }
    return {0u, 0};
}

bool isDecimalMark(char32_t c)
{
    return c == U'.' || c == U',';
}

bool isNumberCode(char32_t c)
{
    return isDigitCode(c) || isDecimalMark(c);
}

// A letter of a word in an angle text. The masculine ordinal U+00BA, which
// Spanish and Portuguese keyboards type for the degree, and its feminine
// twin are marks, never letters of a word.
bool isWordLetter(char32_t c)
{
    return c != U'\u00BA' && c != U'\u00AA' && QChar::isLetter(c);
}

// Whether the one letter "e" or "E" at `i` is the exponent of a number:
// digits (and perhaps a decimal mark) before it, digits (perhaps after a
// sign) after it, as in "1e1" and "1.5E-3".
bool isExponentAt(const Text& text, size_t i)
{
    const auto digitAt = [&text](size_t k) { return k < text.size() && isDigitCode(text[k]); };
    const bool before =
        i > 0 && (isDigitCode(text[i - 1]) || (isDecimalMark(text[i - 1]) && i > 1 && isDigitCode(text[i - 2])));
    size_t j = i + 1;
    if (j < text.size() && (text[j] == U'+' || isMinusSign(text[j])))
        ++j;
    return before && digitAt(j);
}

// The hemispheres named by a run of letters between other characters,
// text[lettersFrom, end) once a mark before them is taken off. A word
// counts wherever it stands in the run ("13 45 30south", "northeast" names
// two); outside the words a capital N,
// S, E or W and a lower-case "s" or "w" count wherever they stand, a
// lower-case "n" or "e" only as the whole run ("13 45 30 e", never the "e"
// and "n" of "deg" and "min"; a mark d, m or s straight after a number is
// taken off the run first).
unsigned runSides(const Text& text, size_t lettersFrom, size_t end)
{
    unsigned sides = 0;
    const bool alone = end - lettersFrom == 1;
    for (size_t k = lettersFrom; k < end;) {
        const auto [word, length] = sideWordAt(text, k, end);
        if (word) {
            sides |= word;
            k += length;
            continue;
        }
        const char32_t c = text[k];
        const char32_t lower = c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
        const unsigned side = lower == U'n'   ? North
                            : lower == U's' ? South
                            : lower == U'e' ? East
                            : lower == U'w' ? West
                                            : 0u;
        const bool onlyAlone = c == U'n' || c == U'e';
        if (alone || !onlyAlone)
            sides |= side;
        ++k;
    }
    return sides;
}

// Reads sign, hemisphere letters, numbers and marks. With `secondsMark`
// (DMS texts) a lower-case "s" straight after the digits of the seconds
// (the third number or a later one) is the seconds mark of a text like
// 150d30m15sE, which the input fields accept: read as south it would move
// the point to the other hemisphere, so it only separates numbers. Every
// other "s" is the hemisphere: a DM text has no seconds, and an "s" after a
// seconds mark (13d45m30ss, 13 45 30" s) or the word "south" means south.
// One pass over the text and one over what is left of it.
FreeForm readFreeForm(QStringView input, bool secondsMark)
{
    FreeForm result;
    Text text = codePoints(input);
    const std::optional<double> sign = takeLeadingSign(text);
    if (!sign) {
        result.signed_ = false;
        return result;
    }
    result.minus = *sign < 0;

    // Hemisphere letters are taken out of the text; each run of letters
    // separates numbers.
    Text rest;
    rest.reserve(text.size());
    size_t numbersBegun = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!isWordLetter(c)) {
            if (isNumberCode(c) && (rest.empty() || !isNumberCode(rest.back())))
                ++numbersBegun;
            rest.push_back(c);
            continue;
        }
        size_t end = i;
        while (end < text.size() && isWordLetter(text[end]))
            ++end;
        if (end - i == 1 && (c == U'e' || c == U'E') && isExponentAt(text, i)) {
            rest.push_back(c); // read as the number's exponent, and refused
            continue;
        }
        // A mark straight after a number is no part of the letters after
        // it: "d" and "m" ("13 45.5mn" ends in the letter n), and in DMS the
        // seconds mark "s".
        size_t lettersFrom = i;
        if (sideWordAt(text, i, end).first == 0 && i > 0 && isNumberCode(text[i - 1])) {
            if (c == U'd' || c == U'm'
                || (secondsMark && c == U's' && numbersBegun >= 3 && isDigitCode(text[i - 1])))
                ++lettersFrom;
        }
        result.sides |= runSides(text, lettersFrom, end);
        rest.push_back(U' ');
        i = end - 1;
    }

    const auto digitAt = [&rest](size_t i) { return i < rest.size() && isDigitCode(rest[i]); };
    FreeNumber number;
    bool inNumber = false;
    bool digits = false;
    const auto endNumber = [&] {
        if (!inNumber)
            return;
        if (digits)
            result.numbers.push_back(number);
        else
            result.strayMark = true;
        number = FreeNumber();
        inNumber = false;
        digits = false;
    };
    for (size_t i = 0; i < rest.size(); ++i) {
        const char32_t c = rest[i];
        if (isNumberCode(c)) {
            inNumber = true;
            if (isDecimalMark(c)) {
                ++number.marks;
                number.marked = true;
            } else {
                digits = true;
                (number.marked ? number.fraction : number.whole).push_back(c);
            }
            continue;
        }
        endNumber();
        if ((c == U'e' || c == U'E') && i > 0
            && (isDigitCode(rest[i - 1]) || (isDecimalMark(rest[i - 1]) && i > 1 && isDigitCode(rest[i - 2])))) {
            size_t j = i + 1;
            if (j < rest.size() && (rest[j] == U'+' || isMinusSign(rest[j])))
                ++j;
            if (digitAt(j))
                result.exponent = true;
        }
    }
    endNumber();
    return result;
}

// The digits of a number before its mark, "0" when there are none (".5").
Text wholeOrZero(const FreeNumber& number)
{
    return number.whole.empty() ? Text(U"0") : number.whole;
}

// Sign and segments of a packed sexagesimal text.
struct Packed {
    double sign = 1.0;
    Text whole;                 // the text after the sign
    std::vector<Text> segments; // the text split at every point
};

// No value for a minus after a "+".
std::optional<Packed> readPacked(QStringView input)
{
    Packed result;
    Text text = codePoints(input);
    const std::optional<double> sign = takeLeadingSign(text);
    if (!sign)
        return std::nullopt;
    result.sign = *sign;
    result.whole = text;
    size_t start = 0;
    for (;;) {
        const size_t point = text.find(U'.', start);
        if (point == Text::npos) {
            result.segments.push_back(text.substr(start));
            break;
        }
        result.segments.push_back(text.substr(start, point - start));
        start = point + 1;
    }
    return result;
}

// A packed text without a point is plain decimal degrees; no value when it
// does not convert.
std::optional<double> plainDegrees(const Packed& packed)
{
    const auto value = real(packed.whole);
    if (!value)
        return std::nullopt;
    return finiteOrNothing(packed.sign * *value);
}

// The decimal fraction written by the digits of `fraction`: "345" is 0.345.
double fractionValue(const Text& fraction)
{
    if (fraction.empty())
        return 0.0;
    const auto value = real(fraction);
    if (!value)
        return 0.0;
    return *value / powerOfTen(fraction.size());
}

void checkDecimals(int numdec)
{
    if (numdec < 0)
        throw Error(QStringLiteral("Invalid number of decimals: %1").arg(numdec));
}

// Floored division of reals: the remainder is the floating-point remainder,
// the quotient (x - remainder) / y rounded to the nearest whole number.
struct DivMod {
    double quotient;
    double remainder;
};

DivMod divmod(double x, double y)
{
    double mod = std::fmod(x, y);
    double div = (x - mod) / y;
    if (mod != 0.0) {
        if ((y < 0) != (mod < 0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        mod = std::copysign(0.0, y);
    }
    double floordiv;
    if (div != 0.0) {
        floordiv = std::floor(div);
        if (div - floordiv > 0.5)
            floordiv += 1.0;
    } else {
        floordiv = std::copysign(0.0, x / y);
    }
    return {floordiv, mod};
}

void checkFiniteParts(double degree, double minute, double second)
{
    if (!std::isfinite(degree * 3600.0) || !std::isfinite(minute * 60.0) || !std::isfinite(second))
        throw Error(QStringLiteral("No angle text for a value that is not finite"));
}

// Whether an angle text shows nothing but zeros: such an angle is written
// as a positive one, whatever side of zero its value lies on.
bool showsZero(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

QString withSuffix(int sign, const QString& unsignedText, QStringView suffix)
{
    if (showsZero(unsignedText))
        sign = 1;
    if (suffix.isEmpty())
        return sign < 0 ? QLatin1Char('-') + unsignedText : unsignedText;
    if (sign < 0) {
        if (suffix.size() < 2)
            throw Error(QStringLiteral("No hemisphere letter for a negative angle in \"%1\"").arg(suffix));
        return unsignedText + suffix[1];
    }
    return unsignedText + suffix[0];
}

std::optional<QString> formatAngleText(double dang, int formatindex, const AngleDecimals& numdec,
                                       QStringView suffix)
{
    // No text for an angle without a finite value in seconds.
    if (!std::isfinite(dang * 3600.0))
        return std::nullopt;
    const DmsParts parts = deg2dms(dang);
    switch (formatindex) {
    case AngleDegree:
        return formatDegreesText(dang, numdec[AngleDegree]);
    case AngleDMS:
        return DMS2strEx(parts.sign, parts.degree, parts.minute, parts.second, suffix, numdec[AngleDMS]);
    case AngleDM:
        return DM2strEx(parts.sign, parts.degree, parts.minute + parts.second / 60.0, suffix, numdec[AngleDM]);
    default:
        return std::nullopt;
    }
}

// A free-form DMS or DM text as its numbers give it, and why it gives no
// angle when the reason is one a message names (see AngleTextFault).
struct FreeFormAngle {
    std::optional<double> value;
    AngleTextFault fault = AngleTextFault::None;
};

// The faults every free-form text is checked for first: a text without a
// sign or a digit, or with an exponent, gives no value and names no fault;
// then its hemispheres: a letter of the other axis, two hemispheres, a
// minus with N or E.
std::optional<FreeFormAngle> commonFault(const FreeForm& form, Hemispheres hemispheres)
{
    if (!form.signed_ || form.numbers.empty() || form.exponent)
        return FreeFormAngle{};
    const unsigned otherAxis = hemispheres == Hemispheres::NorthSouth ? (East | West)
                             : hemispheres == Hemispheres::EastWest   ? (North | South)
                                                                      : 0u;
    if (form.sides & otherAxis)
        return FreeFormAngle{std::nullopt, AngleTextFault::OtherAxis};
    if (hemispheres == Hemispheres::None && form.sides != 0)
        return FreeFormAngle{std::nullopt, AngleTextFault::HemisphereLetter};
    const bool twoSides = (form.sides & (form.sides - 1)) != 0;
    if (twoSides || (form.minus && (form.sides & (North | East))))
        return FreeFormAngle{std::nullopt, AngleTextFault::BothHemispheres};
    if (form.strayMark)
        return FreeFormAngle{std::nullopt, AngleTextFault::StrayMark};
    const bool twoMarks = std::any_of(form.numbers.begin(), form.numbers.end(),
                                      [](const FreeNumber& n) { return n.marks > 1; });
    if (twoMarks || form.numbers[0].marked)
        return FreeFormAngle{std::nullopt, AngleTextFault::MisplacedDecimals};
    return std::nullopt;
}

FreeFormAngle readDms(QStringView text, Hemispheres hemispheres)
{
    const FreeForm form = readFreeForm(text, true);
    if (const auto fault = commonFault(form, hemispheres))
        return *fault;
    const std::vector<FreeNumber>& n = form.numbers;
    if (n.size() > 1 && n[1].marked)
        return {std::nullopt, AngleTextFault::MisplacedDecimals};
    // A fourth number is the fraction of whole seconds, written with or
    // without its point: 13 45 30 5 and 13 45 30 .5 are 30.5 seconds. Seconds
    // with decimals of their own take no fourth number, nor any text a fifth.
    if (n.size() > 4 || (n.size() == 4 && (n[2].marked || (n[3].marked && !n[3].whole.empty()))))
        return {std::nullopt, AngleTextFault::ExtraNumbers};
    const Text wholeSeconds = n.size() > 2 ? wholeOrZero(n[2]) : Text(U"0");
    const Text fraction = n.size() > 3 ? (n[3].marked ? n[3].fraction : n[3].whole)
                        : n.size() > 2 && n[2].marked ? n[2].fraction
                                                       : Text();
    // Numbers of digits always convert; one too long for a double gives an
    // infinity, which is refused below.
    const double degrees = realOrZero(n[0].whole);
    const double minutes = n.size() > 1 ? realOrZero(n[1].whole) : 0.0;
    const double seconds = realOrZero(wholeSeconds + U"." + (fraction.empty() ? Text(U"0") : fraction));
    // Decided on the whole minutes and whole seconds as written, so that
    // 59.99999999999999999 seconds (which rounds to 60 as a double) stay
    // valid.
    if (minutes >= 60.0 || realOrZero(wholeSeconds) >= 60.0)
        return {std::nullopt, AngleTextFault::Reaches60};
    return {finiteOrNothing(form.sign() * ((degrees + minutes / 60.0) + seconds / 3600.0))};
}

FreeFormAngle readDm(QStringView text, Hemispheres hemispheres)
{
    const FreeForm form = readFreeForm(text, false);
    if (const auto fault = commonFault(form, hemispheres))
        return *fault;
    const std::vector<FreeNumber>& n = form.numbers;
    // A number after the minutes is no part of them, whatever stands
    // between: 13 45 30 may be 13°45'30" typed in the wrong format, which
    // read as 13°45.30' would lie 370 m away.
    if (n.size() > 2)
        return {std::nullopt, AngleTextFault::ExtraNumbers};
    const Text wholeMinutes = n.size() > 1 ? wholeOrZero(n[1]) : Text(U"0");
    const Text fraction = n.size() > 1 && n[1].marked && !n[1].fraction.empty() ? n[1].fraction : Text(U"0");
    const double degrees = realOrZero(n[0].whole);
    const double minutes = realOrZero(wholeMinutes + U"." + fraction);
    if (realOrZero(wholeMinutes) >= 60.0)
        return {std::nullopt, AngleTextFault::Reaches60};
    return {finiteOrNothing(form.sign() * (degrees + minutes / 60.0))};
}

} // namespace

bool isNumber(QStringView s)
{
    return parseNumber(s).has_value();
}

std::optional<double> dms2deg(QStringView dms_str, Hemispheres hemispheres)
{
    return readDms(dms_str, hemispheres).value;
}

std::optional<double> dm2deg(QStringView dm_str, Hemispheres hemispheres)
{
    return readDm(dm_str, hemispheres).value;
}

AngleTextFault angleTextFault(QStringView text, int format, Hemispheres hemispheres)
{
    switch (format) {
    case AngleDMS:
        return readDms(text, hemispheres).fault;
    case AngleDM:
        return readDm(text, hemispheres).fault;
    default:
        return AngleTextFault::None;
    }
}

bool minutesOrSecondsReach60(QStringView text, int format)
{
    return angleTextFault(text, format) == AngleTextFault::Reaches60;
}

std::optional<QString> angleFaultMessage(AngleTextFault fault, const QString& subject, QStringView shown, int format)
{
    switch (fault) {
    case AngleTextFault::Reaches60:
        return minutesSecondsMessage(subject, shown);
    case AngleTextFault::MisplacedDecimals:
        return misplacedDecimalsMessage(subject, shown, format);
    case AngleTextFault::StrayMark:
        return strayDecimalMarkMessage(subject, shown, format);
    case AngleTextFault::ExtraNumbers:
        return extraNumbersMessage(subject, shown, format);
    case AngleTextFault::BothHemispheres:
        return bothHemispheresMessage(subject, shown);
    case AngleTextFault::OtherAxis:
        return otherAxisMessage(subject, shown);
    case AngleTextFault::HemisphereLetter:
        return hemisphereLetterMessage(subject, shown);
    default:
        return std::nullopt;
    }
}

std::optional<QString> angleTextFaultMessage(const QString& subject, QStringView text, int format,
                                             Hemispheres hemispheres)
{
    return angleFaultMessage(angleTextFault(text, format, hemispheres), subject, text, format);
}

std::optional<double> sexagesimalDMS2deg(QStringView dms_str)
{
    const std::optional<Packed> read = readPacked(dms_str);
    if (!read)
        return std::nullopt;
    const Packed& packed = *read;
    if (packed.segments.size() == 1)
        return plainDegrees(packed);
    if (packed.segments.size() != 2)
        return std::nullopt;

    const double degrees = realOrZero(packed.segments[0]);
    Text fraction = packed.segments[1];
    if (fraction.size() == 1)
        fraction += U'0'; // ".3" is 30 minutes
    const double minutes = realOrZero(slice(fraction, 0, 2));
    Text wholeSeconds = slice(fraction, 2, 4);
    if (wholeSeconds.size() == 1)
        wholeSeconds += U'0'; // ".453" is 45 minutes 30 seconds
    double seconds = realOrZero(wholeSeconds);
    // At most eight digits of the seconds' fraction are used.
    seconds += fractionValue(slice(fraction, 4, 12));
    return finiteOrNothing(packed.sign * ((degrees + minutes / 60.0) + seconds / 3600.0));
}

std::optional<double> sexagesimalDM2deg(QStringView dm_str)
{
    const std::optional<Packed> read = readPacked(dm_str);
    if (!read)
        return std::nullopt;
    const Packed& packed = *read;
    if (packed.segments.size() == 1)
        return plainDegrees(packed);
    if (packed.segments.size() != 2)
        return std::nullopt;

    const double degrees = realOrZero(packed.segments[0]);
    const Text& fraction = packed.segments[1];
    Text wholeMinutes = slice(fraction, 0, 2);
    if (fraction.size() == 1)
        wholeMinutes += U'0'; // ".3" is 30 minutes
    double minutes = realOrZero(wholeMinutes);
    // At most ten digits of the minutes' fraction are used.
    minutes += fractionValue(slice(fraction, 2, 12));
    return finiteOrNothing(packed.sign * (degrees + minutes / 60.0));
}

std::optional<double> sexagesimalDMSs2deg(QStringView dms_str)
{
    const std::optional<Packed> read = readPacked(dms_str);
    if (!read)
        return std::nullopt;
    const Packed& packed = *read;
    if (packed.segments.size() > 2)
        return std::nullopt;

    // Counted from the end of the integer part: two digits of seconds, two
    // of minutes, up to three of degrees; anything further left is ignored.
    const Text& integer = packed.segments[0];
    const size_t n = integer.size();
    const size_t secondsStart = n >= 2 ? n - 2 : 0;
    const size_t minutesStart = n >= 4 ? n - 4 : 0;
    const size_t degreesStart = n >= 7 ? n - 7 : 0;
    const double degrees = realOrZero(slice(integer, degreesStart, minutesStart));
    const double minutes = realOrZero(slice(integer, minutesStart, secondsStart));
    double seconds = realOrZero(slice(integer, secondsStart, n));
    if (packed.segments.size() == 2)
        seconds += fractionValue(packed.segments[1]);
    return finiteOrNothing(packed.sign * ((degrees + minutes / 60.0) + seconds / 3600.0));
}

DmsParts deg2dms(double dd)
{
    const int sign = dd < 0 ? -1 : 1;
    const double x = std::fabs(dd) * 3600.0;
    const DivMod totalMinutes = divmod(x, 60.0);
    const DivMod degrees = divmod(totalMinutes.quotient, 60.0);
    return {sign, degrees.quotient, degrees.remainder, totalMinutes.remainder};
}

DmParts deg2dm(double dd)
{
    const DmsParts parts = deg2dms(dd);
    return {parts.sign, parts.degree, parts.minute + parts.second / 60.0};
}

QString DMS2str(double degree, double minute, double second, int numdec)
{
    checkDecimals(numdec);
    checkFiniteParts(degree, minute, second);
    degree = std::fabs(degree);
    minute = std::fabs(minute);
    second = std::fabs(second);
    QString ss = formatFixed(second, numdec);
    QString mm = formatFixed(minute, 0);
    // The carry is decided on the texts: seconds that only reach 60 once
    // rounded to the shown decimals still become a whole minute, and minutes
    // that reach 60 a whole degree.
    if (ss == formatFixed(60.0, numdec)) {
        minute = std::round(minute) + 1.0;
        ss = formatFixed(0.0, numdec);
        mm = formatFixed(minute, 0);
    }
    if (mm == QLatin1String("60")) {
        mm = QStringLiteral("0");
        degree = std::round(degree) + 1.0;
    }
    return formatFixed(degree, 0) + QChar(0x00B0) + mm + QLatin1Char('\'') + ss + QLatin1Char('"');
}

QString DM2str(double degree, double minute, int numdec)
{
    checkDecimals(numdec);
    checkFiniteParts(degree, minute, 0.0);
    degree = std::fabs(degree);
    minute = std::fabs(minute);
    QString mm = formatFixed(minute, numdec);
    // Minutes that reach 60 once rounded to the shown decimals become a
    // whole degree: 12°59.9999999' at six decimals is 13°0.000000'.
    if (minute >= 60.0 || mm == formatFixed(60.0, numdec)) {
        mm = formatFixed(0.0, numdec);
        degree = std::round(degree) + 1.0;
    }
    return formatFixed(degree, 0) + QChar(0x00B0) + mm + QLatin1Char('\'');
}

QString formatDegreesText(double degrees, int numdec)
{
    checkDecimals(numdec);
    const QString text = formatFixed(degrees, numdec);
    return text.startsWith(u'-') && showsZero(text) ? text.sliced(1) : text;
}

QString DMS2strEx(int sign, double degree, double minute, double second, QStringView suffix, int numdec)
{
    return withSuffix(sign, DMS2str(std::fabs(degree), minute, second, numdec), suffix);
}

QString DM2strEx(int sign, double degree, double minute, QStringView suffix, int numdec)
{
    return withSuffix(sign, DM2str(std::fabs(degree), minute, numdec), suffix);
}

std::optional<QString> formatLatAngleText(double dang, int formatindex, const AngleDecimals& numdec)
{
    return formatAngleText(dang, formatindex, numdec, u"NS");
}

std::optional<QString> formatLongAngleText(double dang, int formatindex, const AngleDecimals& numdec)
{
    return formatAngleText(dang, formatindex, numdec, u"EW");
}

} // namespace qm
