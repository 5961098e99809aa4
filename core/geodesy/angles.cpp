#include "core/geodesy/angles.h"

#include "core/base/errors.h"
#include "core/base/inputerrors.h"
#include "core/base/numbers.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <string>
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

// Sign and hemisphere of a free-form angle text. Returns the sign and the
// runs of digits (as the numbers they are, in order) of what is left, and
// where the text carries decimals.
struct FreeForm {
    bool signed_ = true; // false for a minus after a "+": no angle
    double sign = 1.0;
    std::vector<Text> runs;
    // The runs written with a decimal mark, a point or comma next to their
    // digits: "13 45.5" marks the second run, ".5" and "13 45 30.5" the
    // run the mark touches first (the one before it when there is one).
    std::vector<bool> marked;
    bool exponent = false; // a number written with an exponent, "1e1"
};

// The word "south" in any letter case starting at `i`.
bool isSouthWord(const Text& text, size_t i)
{
    static constexpr char32_t word[] = U"south";
    if (text.size() - i < 5)
        return false;
    for (size_t k = 0; k < 5; ++k) {
        if (QChar::toLower(text[i + k]) != word[k])
            return false;
    }
    return true;
}

// Reads sign and runs of digits. With `secondsMark` (DMS texts) a lower-case
// "s" straight after the digits of the seconds (the third run or a later one)
// is the seconds mark of a text like 150d30m15sE, which the input validators
// accept: read as south it would move the point to the other hemisphere, so
// it only separates numbers. Every other "s" is the hemisphere: a DM text has
// no seconds, and an "s" after a seconds mark (13d45m30ss, 13 45 30" s) or
// the word "south" means south.
FreeForm readFreeForm(QStringView input, bool secondsMark)
{
    FreeForm result;
    Text text = codePoints(input);
    const std::optional<double> sign = takeLeadingSign(text);
    if (!sign) {
        result.signed_ = false;
        return result;
    }
    result.sign = *sign;

    // Hemisphere letters make the angle negative wherever they stand and are
    // taken out of the text.
    Text rest;
    rest.reserve(text.size());
    size_t runsBegun = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (isSouthWord(text, i)) {
            result.sign = -1.0;
            rest.push_back(U' ');
            i += 4;
        } else if (c == U'S' || c == U'W' || c == U'w') {
            result.sign = -1.0;
        } else if (c == U's') {
            if (secondsMark && runsBegun >= 3 && i > 0 && isDigitCode(text[i - 1]))
                rest.push_back(U' ');
            else
                result.sign = -1.0;
        } else {
            if (isDigitCode(c) && (rest.empty() || !isDigitCode(rest.back())))
                ++runsBegun;
            rest.push_back(c);
        }
    }

    const auto digitAt = [&rest](size_t i) { return i < rest.size() && isDigitCode(rest[i]); };
    const auto isMark = [](char32_t c) { return c == U'.' || c == U','; };
    Text run;
    bool markBeforeRun = false; // ".5": the mark of the run that begins next
    for (size_t i = 0; i < rest.size(); ++i) {
        const char32_t c = rest[i];
        if (isDigitCode(c)) {
            run.push_back(c);
            continue;
        }
        if (!run.empty()) {
            result.runs.push_back(run);
            result.marked.push_back(markBeforeRun);
            markBeforeRun = false;
            run.clear();
        }
        if (isMark(c)) {
            if (i > 0 && isDigitCode(rest[i - 1]))
                result.marked.back() = true;
            else if (digitAt(i + 1))
                markBeforeRun = true;
        } else if ((c == U'e' || c == U'E') && i > 0
                   && (isDigitCode(rest[i - 1]) || (isMark(rest[i - 1]) && i > 1 && isDigitCode(rest[i - 2])))) {
            size_t j = i + 1;
            if (j < rest.size() && (rest[j] == U'+' || isMinusSign(rest[j])))
                ++j;
            if (digitAt(j))
                result.exponent = true;
        }
    }
    if (!run.empty()) {
        result.runs.push_back(run);
        result.marked.push_back(markBeforeRun);
    }
    return result;
}

// Whether the text's decimals stand where its notation has them: only on
// the run `decimalRun` (the seconds of DMS, the minutes of DM).
bool decimalsInPlace(const FreeForm& form, size_t decimalRun)
{
    for (size_t i = 0; i < form.marked.size(); ++i) {
        if (form.marked[i] && i != decimalRun)
            return false;
    }
    return true;
}

Text runOrZero(const FreeForm& form, size_t index)
{
    return index < form.runs.size() ? form.runs[index] : Text(U"0");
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
// angle when the reason is one a message names: minutes or seconds of 60 or
// more, or decimals on a number that takes none.
struct FreeFormAngle {
    std::optional<double> value;
    AngleTextFault fault = AngleTextFault::None;
};

// The run that may carry decimals: the seconds of DMS, the minutes of DM.
constexpr size_t DMS_DECIMAL_RUN = 2;
constexpr size_t DM_DECIMAL_RUN = 1;

FreeFormAngle readDms(QStringView text)
{
    const FreeForm form = readFreeForm(text, true);
    if (!form.signed_ || form.runs.empty() || form.exponent)
        return {};
    if (!decimalsInPlace(form, DMS_DECIMAL_RUN))
        return {std::nullopt, AngleTextFault::MisplacedDecimals};
    // Runs of digits always convert; a run too long for a double gives an
    // infinity, which is refused below.
    const double degrees = realOrZero(form.runs[0]);
    const double minutes = realOrZero(runOrZero(form, 1));
    const double seconds = realOrZero(runOrZero(form, 2) + U"." + runOrZero(form, 3));
    // Decided on the whole minutes and whole seconds as written, so that
    // 59.99999999999999999 seconds (which rounds to 60 as a double) stay
    // valid.
    if (minutes >= 60.0 || realOrZero(runOrZero(form, 2)) >= 60.0)
        return {std::nullopt, AngleTextFault::Reaches60};
    return {finiteOrNothing(form.sign * ((degrees + minutes / 60.0) + seconds / 3600.0))};
}

FreeFormAngle readDm(QStringView text)
{
    const FreeForm form = readFreeForm(text, false);
    if (!form.signed_ || form.runs.empty() || form.exponent)
        return {};
    if (!decimalsInPlace(form, DM_DECIMAL_RUN))
        return {std::nullopt, AngleTextFault::MisplacedDecimals};
    const double degrees = realOrZero(form.runs[0]);
    const double minutes = realOrZero(runOrZero(form, 1) + U"." + runOrZero(form, 2));
    if (realOrZero(runOrZero(form, 1)) >= 60.0)
        return {std::nullopt, AngleTextFault::Reaches60};
    return {finiteOrNothing(form.sign * (degrees + minutes / 60.0))};
}

} // namespace

bool isNumber(QStringView s)
{
    return parseNumber(s).has_value();
}

std::optional<double> dms2deg(QStringView dms_str)
{
    return readDms(dms_str).value;
}

std::optional<double> dm2deg(QStringView dm_str)
{
    return readDm(dm_str).value;
}

AngleTextFault angleTextFault(QStringView text, int format)
{
    switch (format) {
    case AngleDMS:
        return readDms(text).fault;
    case AngleDM:
        return readDm(text).fault;
    default:
        return AngleTextFault::None;
    }
}

bool minutesOrSecondsReach60(QStringView text, int format)
{
    return angleTextFault(text, format) == AngleTextFault::Reaches60;
}

std::optional<QString> angleTextFaultMessage(const QString& subject, QStringView text, int format)
{
    switch (angleTextFault(text, format)) {
    case AngleTextFault::Reaches60:
        return minutesSecondsMessage(subject, text);
    case AngleTextFault::MisplacedDecimals:
        return misplacedDecimalsMessage(subject, text, format);
    default:
        return std::nullopt;
    }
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
