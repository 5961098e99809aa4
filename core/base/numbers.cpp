/*
 * Converts doubles to text and typed text to doubles, without depending on the decimal mark of the
 * C locale. Each formatter first hands NaN and infinity to one shared helper, so the digit-laying
 * code after it sees finite values only. Parsing tries a quick pass over plain ASCII text and,
 * when that gives no value, goes through the text again as code points, where other scripts'
 * digits, several dash characters, underscores and exponents are understood. Text that is no
 * number comes back as an empty optional, not as an exception. Nothing is kept between calls, so
 * they can be made in any order.
 */
#include "core/base/numbers.h"

#include <QChar>
#include <QStringView>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace qm {

namespace {

// "nan", "inf" or "-inf"; no text for a finite value.
std::optional<QString> nonFiniteText(double value)
{
    // The sign of a NaN is dropped: what parseNumber makes of "-nan" is written as "nan".
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    return std::nullopt;
}

} // namespace

// Values already in range come back untouched, so 180 and -180 both stay as they are. Others are
// brought in by the nearest multiple of 360: 190 gives -170. A tie goes to the even multiple, so
// 540 (1.5 turns) loses two turns and gives -180.
double longitudeWithin180(double lon)
{
    if (!std::isfinite(lon) || (lon >= -180.0 && lon <= 180.0))
        return lon;
    return std::remainder(lon, 360.0) + 0.0; // + 0.0: no "-0" for -360
}

QString formatFixed(double value, int decimals)
{
    // Done before the buffer is sized, since a negative count would make it smaller, and
    // printf-style conversion takes a negative precision as "not given", not as zero.
    if (decimals < 0)
        decimals = 0;
    if (const auto special = nonFiniteText(value))
        return *special;
    // 309 integer digits at most, a sign, a point and the decimals.
    std::string buffer(static_cast<size_t>(decimals) + 330, '\0');
    // The longest result needs decimals + 311 characters and the buffer has decimals + 330, so the
    // conversion cannot run out of room and result.ec is not looked at.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

QString shortestText(double value)
{
    if (const auto special = nonFiniteText(value))
        return *special;
    // The shortest form of a double takes at most 24 characters, as in "-2.2250738585072014e-308",
    // so 32 are enough.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

// The limit is compared with the whole fixed text, sign, point and decimals included. 1e300 with 3
// decimals would take 305 characters; past the limit the shortest form is used and `decimals` no
// longer has a say.
QString messageNumberText(double value, int decimals)
{
    const QString fixed = formatFixed(value, decimals);
    return fixed.size() <= MESSAGE_NUMBER_LIMIT ? fixed : shortestText(value);
}

// parseNumber asks this for the sign of the number and for that of the exponent. The quick path
// knows only the ASCII hyphen, so a number with another dash is read by the general path.
bool isMinusSign(char32_t c)
{
    switch (c) {
    case U'-':
    case U'\u2010': // hyphen
    case U'\u2011': // non-breaking hyphen
    case U'\u2012': // figure dash
    case U'\u2013': // en dash
    case U'\u2014': // em dash
    case U'\u2015': // horizontal bar
    case U'\u2212': // minus sign
    case U'\uFE63': // small hyphen-minus
    case U'\uFF0D': // full-width hyphen-minus
        return true;
    default:
        return false;
    }
}

QString shortestFloatText(double value)
{
    if (const auto special = nonFiniteText(value))
        return *special;

    // The shortest digits that read back as the same double, then laid out
    // the way the start-up lines always showed them.
    char buffer[64];
    // Scientific form gives one digit before the point and an explicit exponent, which makes it
    // easy to take apart: 1234.5 arrives as "1.2345e+03", that is digits "12345" and exponent 3.
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent = std::stoi(text.substr(e + 1));
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }

    std::string out;
    // Exponents from -4 to 15 are written out in full; outside that range the exponent stays. So
    // 1e15 becomes "1000000000000000.0" and 1e16 becomes "1e+16".
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            // 0.00012 has digits "12" and exponent -4: three zeros go between the point and the
            // digits.
            out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            // All digits lie before the point: 1500 has digits "15" and exponent 3, so two zeros
            // fill it up to four digits. The ".0" keeps a whole number recognisable as a
            // floating-point value; zero gives "0.0".
            out = digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, static_cast<size_t>(exponent + 1)) + "."
                + digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char exp[16];
        // At least two exponent digits, always with a sign: 1.5e-7 gives "1.5e-07". A single-digit
        // mantissa gets no ".0" in this form.
        std::snprintf(exp, sizeof(exp), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

// Gives one element per character, so that the parser can step and look ahead by index without
// splitting a surrogate pair. An unpaired surrogate is passed on as its own value and then matches
// no digit, sign or blank.
std::u32string codePoints(QStringView text)
{
    std::u32string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString withAsciiDigits(QStringView text)
{
    const auto ascii = [](char32_t c) -> std::optional<QChar> {
        // ASCII characters are left out early because they need no change. The category test
        // admits decimal digits only: an Arabic-Indic three becomes '3', while a superscript two
        // stays.
        if (c > 0x7f && QChar::category(c) == QChar::Number_DecimalDigit && QChar::digitValue(c) >= 0)
            return QLatin1Char(char('0' + QChar::digitValue(c)));
        return std::nullopt;
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A digit outside the basic plane (mathematical digits) is a
        // surrogate pair; an unpaired surrogate stays as it is.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        if (const auto digit = ascii(code)) {
            out.append(*digit);
        } else {
            out.append(c);
            if (pair)
                out.append(text[i + 1]);
        }
        if (pair)
            ++i;
    }
    return out;
}

namespace {

bool isSpaceCode(char32_t c)
{
    return QChar::isSpace(c);
}

// Returns 0 to 9 for a decimal digit of any script and -1 for everything else, so callers test for
// >= 0.
int digitOf(char32_t c)
{
    if (QChar::category(c) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(c);
}

// `word` must be in lower case, since only `text` is folded, and only its ASCII letters. The range
// has to match as a whole: "info" is not "inf".
bool equalsIgnoringCase(const std::u32string& text, size_t from, size_t to, std::string_view word)
{
    if (to - from != word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char32_t c = text[from + i];
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        if (c != static_cast<char32_t>(word[i]))
            return false;
    }
    return true;
}

// Appends a run of digits with single underscores between digits to `out`
// as ASCII digits. Returns the position after the run, or npos when an
// underscore does not stand between two digits. `count` receives the number
// of digits.
size_t readDigits(const std::u32string& text, size_t pos, size_t end, std::string& out, size_t& count)
{
    count = 0;
    while (pos < end) {
        const int d = digitOf(text[pos]);
        if (d >= 0) {
            out.push_back(static_cast<char>('0' + d));
            ++count;
            ++pos;
        } else if (text[pos] == U'_' && count > 0 && pos + 1 < end && digitOf(text[pos + 1]) >= 0) {
            // The underscore is skipped, not copied: "1_000" yields "1000".
            ++pos;
        } else {
            break;
        }
    }
    // An underscore still standing here is leading, doubled or trailing, as in "_1", "1__0" or
    // "1_", and makes the number invalid. With no digit at all, `pos` comes back unchanged and
    // `count` is 0, which the caller must check.
    if (pos < end && text[pos] == U'_')
        return std::u32string::npos;
    return pos;
}

// The common case: ASCII digits with at most one point and an optional
// sign, blanks around. Anything else (underscores, exponents, other digits
// or spaces, inf, nan) gets no value here and takes the general path.
std::optional<double> parsePlainNumber(QStringView text)
{
    const auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin].unicode()))
        ++begin;
    while (end > begin && blank(text[end - 1].unicode()))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    std::array<char, 40> ascii;
    // A longer text is not refused for good: it has no value here and parseNumber reads it by the
    // general path.
    if (end - begin > qsizetype(ascii.size()))
        return std::nullopt;
    std::size_t n = 0;
    bool point = false;
    bool digit = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        ascii[n++] = char(c);
    }
    // A lone sign or point ends here. "5." and ".5" pass, since one digit on either side is
    // enough.
    if (!digit)
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + n, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != ascii.data() + n)
        return std::nullopt;
    // The sign is applied last because from_chars takes no '+'. Negating also keeps the sign of
    // zero: "-0" gives -0.0.
    return negative ? -value : value;
}

} // namespace

std::optional<double> parseNumber(QStringView textView)
{
    if (const auto plain = parsePlainNumber(textView))
        return plain;
    const std::u32string text = codePoints(textView);
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpaceCode(text[begin]))
        ++begin;
    while (end > begin && isSpaceCode(text[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;

    bool negative = false;
    if (text[begin] == U'+' || isMinusSign(text[begin])) {
        negative = text[begin] != U'+';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;

    // Compared after the sign is taken off, so "-Infinity" works. Callers that need a finite
    // number must test for it themselves, as a value is returned for these words.
    if (equalsIgnoringCase(text, begin, end, "inf") || equalsIgnoringCase(text, begin, end, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (equalsIgnoringCase(text, begin, end, "nan"))
        return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();

    // Mantissa: integer digits, optional point, fraction digits.
    std::string integerDigits;
    std::string fractionDigits;
    size_t integerCount = 0;
    size_t fractionCount = 0;
    size_t pos = readDigits(text, begin, end, integerDigits, integerCount);
    if (pos == std::u32string::npos)
        return std::nullopt;
    if (pos < end && text[pos] == U'.') {
        ++pos;
        // No underscore right after the point.
        if (pos < end && text[pos] == U'_')
            return std::nullopt;
        pos = readDigits(text, pos, end, fractionDigits, fractionCount);
        if (pos == std::u32string::npos)
            return std::nullopt;
    }
    if (integerCount + fractionCount == 0)
        return std::nullopt;

    std::string exponentDigits;
    bool exponentNegative = false;
    if (pos < end && (text[pos] == U'e' || text[pos] == U'E')) {
        ++pos;
        if (pos < end && (text[pos] == U'+' || isMinusSign(text[pos]))) {
            exponentNegative = text[pos] != U'+';
            ++pos;
        }
        size_t exponentCount = 0;
        pos = readDigits(text, pos, end, exponentDigits, exponentCount);
        if (pos == std::u32string::npos || exponentCount == 0)
            return std::nullopt;
    }
    // Whatever is left over refuses the text, so "12abc" and "1 000" are no numbers, not 12 and 1.
    if (pos != end)
        return std::nullopt;

    std::string ascii = integerDigits;
    if (!fractionDigits.empty())
        ascii += '.' + fractionDigits;
    if (!exponentDigits.empty())
        ascii += (exponentNegative ? "e-" : "e") + exponentDigits;

    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                        std::chars_format::general);
    // from_chars leaves `value` unchanged when the result is out of range, so overflow and
    // underflow have to be told apart from the digits. "1e400" has leading exponent 0, plus 400,
    // and becomes infinity; "0.001e-400" has -3, minus 400, and becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the decimal exponent of the
        // leading non-zero digit tells which (it lies beyond +-300 here).
        const size_t firstNonZero = integerDigits.find_first_not_of('0');
        long long leading;
        if (firstNonZero != std::string::npos) {
            leading = static_cast<long long>(integerDigits.size() - firstNonZero) - 1;
        } else {
            const size_t fractionNonZero = fractionDigits.find_first_not_of('0');
            if (fractionNonZero == std::string::npos)
                return negative ? -0.0 : 0.0;
            leading = -static_cast<long long>(fractionNonZero) - 1;
        }
        long long exponent = 0;
        // Stopping past a billion keeps a very long exponent from overflowing the integer; only
        // the sign of the sum matters afterwards.
        for (char c : exponentDigits) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > 1'000'000'000LL)
                break;
        }
        if (exponentNegative)
            exponent = -exponent;
        value = leading + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// True for "12,5", and also for "664,000", where the comma may separate thousands:
// decimalCommaMessage deals with that doubt. A second comma or a point beside it, as in "1,234.5",
// gives false.
bool isDecimalCommaNumber(QStringView text)
{
    if (text.count(u',') != 1 || text.contains(u'.'))
        return false;
    QString withPoint = text.toString();
    withPoint.replace(u',', u'.');
    return parseNumber(withPoint).has_value();
}

} // namespace qm
