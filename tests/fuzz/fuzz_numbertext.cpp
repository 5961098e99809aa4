// Number and angle texts as typed, pasted or stored: every reader gives a
// finite value or none, a value written back as text reads back as itself,
// and no "nan" or "inf" text is ever made from a value read. The same bytes
// also make DMS and DM angles from their parts, written as a surveyor may
// type them (tests/support/madeangles.h): each text must read as the angle
// it was made from, or be refused in words, in the free-form readers and
// the file transformation's cells alike, and every key of it must stay in
// the latitude and longitude fields of its format.
#include "core/base/validators.h"
#include "core/compute/filetransform.h"
#include "core/geodesy/angles.h"
#include "core/formats/csvreader.h"
#include "core/base/numbers.h"
#include "fuzzsupport.h"
#include "tests/support/madeangles.h"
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

// The input's bytes, over and over, as choices of 0 to n-1.
class ByteChoices {
public:
    ByteChoices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    qsizetype operator()(qsizetype n)
    {
        const uint8_t byte = m_data[m_next++ % m_size];
        return qsizetype(byte % n);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
};

const AngleFieldValidator& fieldValidator(int format, qmtest::MadeAxis axis)
{
    static const AngleFieldValidator dmsLat(RXLATLIMIT90NS_DDMMSS, nullptr);
    static const AngleFieldValidator dmsLon(RXLONLIMIT180EW_DDMMSS, nullptr);
    static const AngleFieldValidator dmLat(RXLATLIMIT90NS_DDMMMM, nullptr);
    static const AngleFieldValidator dmLon(RXLONLIMIT180EW_DDMMMM, nullptr);
    const bool latitude = axis == qmtest::MadeAxis::Latitude;
    return format == AngleDMS ? (latitude ? dmsLat : dmsLon) : (latitude ? dmLat : dmLon);
}

void checkMadeAngles(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    ByteChoices choices(data, size);
    for (const int format : {AngleDMS, AngleDM}) {
        const qmtest::AngleRecipe recipe = qmtest::makeAngleRecipe(choices, format);
        for (const qmtest::MadeAxis axis : {qmtest::MadeAxis::Latitude, qmtest::MadeAxis::Longitude}) {
            const qmtest::MadeAngle made = qmtest::renderAngle(recipe, axis);
            const Hemispheres hemispheres =
                axis == qmtest::MadeAxis::Latitude ? Hemispheres::NorthSouth : Hemispheres::EastWest;
            const std::optional<double> read =
                format == AngleDMS ? dms2deg(made.text, hemispheres) : dm2deg(made.text, hemispheres);
            if (made.degrees) {
                fuzz::require(read && std::fabs(*read - *made.degrees) <= 1e-12 * (1.0 + std::fabs(*made.degrees)),
                              "a made angle text reads as another angle", made.text);
            } else {
                const std::optional<QString> words =
                    angleTextFaultMessage(QStringLiteral("Input Angle"), made.text, format, hemispheres);
                fuzz::require(!read, "a made text that has no angle reads", made.text);
                fuzz::require(words && words->contains(qmtest::madeRefusalWords(made.kind)),
                              "a made text that has no angle is refused without its words", made.text);
            }
            const std::optional<double> cell = axis == qmtest::MadeAxis::Latitude ? readLatitudeCell(made.text, format)
                                                                                  : readLongitudeCell(made.text, format);
            fuzz::require(!cell || cell == read, "a file cell reads a made text as another angle", made.text);
            // Typed key by key, every key stays.
            const AngleFieldValidator& validator = fieldValidator(format, axis);
            for (qsizetype k = 1; k <= made.text.size(); ++k) {
                QString typed = made.text.first(k);
                int pos = int(k);
                fuzz::require(validator.validate(typed, pos) != QValidator::Invalid, "a field drops a key of a made text",
                              made.text);
            }
        }
    }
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
    // A text that names both hemispheres (the capital letters N and S, or a
    // leading minus and N) is refused, never read as either side.
    const bool northAndSouth = text.contains(u'N') && text.contains(u'S');
    const bool minusAndNorth = leadsWithMinus(text) && text.contains(u'N');
    if (northAndSouth || minusAndNorth) {
        fuzz::require(!dms2deg(text) && !dm2deg(text), "a text naming both hemispheres reads", text);
        fuzz::require(!dms2deg(text, Hemispheres::EastWest) && !dm2deg(text, Hemispheres::NorthSouth),
                      "a text naming both hemispheres reads", text);
    }
    for (const std::optional<double>& angle :
         {dms2deg(text), dm2deg(text), sexagesimalDMS2deg(text), sexagesimalDM2deg(text), sexagesimalDMSs2deg(text)}) {
        if (angle)
            checkAngleTexts(*angle, text);
    }
    (void)detail::readsAsAngle(text);
    (void)codePoints(text);

    checkMadeAngles(data, size);
    return 0;
}
