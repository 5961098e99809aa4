// Number and angle texts as typed, pasted or stored: every reader gives a
// finite value or none, a value written back as text reads back as itself,
// and no "nan" or "inf" text is ever made from a value read.
#include "core/geodesy/angles.h"
#include "core/formats/csvreader.h"
#include "core/base/numbers.h"
#include "fuzzsupport.h"
#include <cmath>

namespace {

using namespace qm;

bool holdsNonFiniteWord(const QString& text)
{
    return text.contains(QLatin1String("nan"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("inf"), Qt::CaseInsensitive);
}

// An angle read from a text, written in every format and read again.
void checkAngleTexts(double degrees, const QString& input)
{
    fuzz::require(std::isfinite(degrees), "an angle reader gave a value that is not finite", input);
    static constexpr AngleDecimals decimals{8, 4, 6};
    for (int format = 0; format <= 2; ++format) {
        for (bool latitude : {true, false}) {
            const std::optional<QString> text = latitude ? formatLatAngleText(degrees, format, decimals)
                                                         : formatLongAngleText(degrees, format, decimals);
            if (!text)
                continue;
            fuzz::require(!holdsNonFiniteWord(*text), "an angle text names a value that is not finite", input);
            const std::optional<double> back = format == 0 ? parseNumber(*text)
                                             : format == 1 ? dms2deg(*text)
                                                           : dm2deg(*text);
            fuzz::require(back.has_value(), "an angle text does not read back", *text);
            // The text's last decimal: 1e-8 degrees, 1e-4 seconds, 1e-6 minutes.
            const double step = format == 0 ? 1e-8 : format == 1 ? 1e-4 / 3600.0 : 1e-6 / 60.0;
            fuzz::require(std::fabs(*back - degrees) <= step + 1e-14 * std::fabs(degrees),
                          "an angle text reads back as another angle", *text);
        }
    }
}

// Whether the text begins, after blanks, with a minus as the readers take
// it: whatever they read from it lies on the minus side.
bool leadsWithMinus(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return isMinusSign(c.unicode());
    }
    return false;
}

// Whether the text begins, after blanks, with a "+" and then (after blanks)
// a minus: the readers give no value for it, never a positive one.
bool plusThenMinus(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i >= text.size() || text[i] != u'+')
        return false;
    ++i;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i < text.size() && isMinusSign(text[i].unicode());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::utf16Text(data, size);

    const std::optional<double> number = parseNumber(text);
    fuzz::require(number.has_value() == isNumber(text), "isNumber and parseNumber disagree", text);
    if (number && std::isfinite(*number)) {
        const QString shortest = shortestFloatText(*number);
        const std::optional<double> back = parseNumber(shortest);
        fuzz::require(back && (*back == *number || (std::isnan(*back) && std::isnan(*number))),
                      "the shortest text of a number reads back as another number", text);
        const std::optional<double> fromMessage = parseNumber(shortestText(*number));
        fuzz::require(fromMessage && *fromMessage == *number, "a message's number reads back as another", text);
        // The nearest decimal with six digits after the point.
        const std::optional<double> fixed = parseNumber(formatFixed(*number, 6));
        fuzz::require(fixed && std::fabs(*fixed - *number) <= 5e-7 + 1e-15 * std::fabs(*number),
                      "a fixed-point text reads back as another number", text);
    }

    if (number && !std::isnan(*number) && leadsWithMinus(text))
        fuzz::require(std::signbit(*number), "a number after a minus reads as positive", text);
    if (number) {
        const QString message = messageNumberText(*number, 3);
        fuzz::require(message.size() <= 24, "a message's number is too long", text);
    }

    // The free-form readers: a minus before the text makes the angle
    // negative whatever follows. (In the packed catalogue forms a field
    // after the point may carry a sign of its own.)
    for (const std::optional<double>& angle : {dms2deg(text), dm2deg(text)}) {
        if (angle && leadsWithMinus(text))
            fuzz::require(std::signbit(*angle), "an angle after a minus reads as positive", text);
        fuzz::require(!(angle && plusThenMinus(text)), "an angle after a plus and a minus reads", text);
    }
    if (plusThenMinus(text))
        fuzz::require(!number, "a number after a plus and a minus reads", text);
    for (const std::optional<double>& angle :
         {dms2deg(text), dm2deg(text), sexagesimalDMS2deg(text), sexagesimalDM2deg(text), sexagesimalDMSs2deg(text)}) {
        if (angle)
            checkAngleTexts(*angle, text);
    }
    (void)detail::readsAsAngle(text);
    (void)codePoints(text);
    return 0;
}
