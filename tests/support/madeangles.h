#pragma once
// DMS and DM angle texts made from their parts, written as a surveyor may
// type them: blanks of any count, colons, degree, minute and second marks
// (also the ordinal U+00BA, the primes U+2032 and U+2033 and two
// apostrophes), a decimal point or comma inside or before the last number,
// the fraction of the seconds as a fourth number, a "+", a minus, a
// hemisphere letter before or after the number, with or without a blank,
// in either case, or a word (north, South, EAST). Each text knows the angle
// it was made from, or that the readers must refuse it with words (a number
// after the minutes of a DM angle, decimals on the minutes of a DMS angle,
// a point that touches no digit, a fifth number, both hemispheres named, a
// letter of the other axis).
// Shared by the typed-field tests and the fuzz driver of angle texts: the
// choices come from a callable `pick(n)` giving 0 to n-1, a seeded
// generator there, the fuzz input's bytes here.

#include "core/base/constants.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>

namespace qmtest {

enum class MadeAxis { Latitude, Longitude, Azimuth };

// What the readers must do with a made text.
enum class MadeKind {
    Reads,            // the angle it was made from
    ThirdDmNumber,    // DM: a number after the minutes
    DecimalMinutes,   // DMS: decimals on the minutes
    StrayMark,        // a point that touches no digit
    FifthNumber,      // DMS: a number after the seconds' fraction
    BothHemispheres,  // two hemisphere letters, or a minus and N or E
    OtherAxis,        // a latitude with E or W, a longitude with N or S
};

// All the choices of one text; render() writes it for an axis, so that a
// latitude and a longitude made from one recipe differ only in their
// hemisphere letter.
struct AngleRecipe {
    int format = qm::AngleDMS;
    MadeKind kind = MadeKind::Reads;
    int degrees = 0;
    bool paddedDegrees = false;
    int minutes = 0;
    bool paddedMinutes = false;
    int wholeSeconds = 0; // DMS
    QString fraction;     // digits of the last number's fraction
    int lastForm = 0;     // how the last number is written, see render()
    QChar mark = u'.';
    QString degreeSeparator;
    QString minuteSeparator;
    QString end;          // after the last number: marks, blanks
    int side = 0;         // 0 none, 1 north or east, 2 south or west, 3 a leading minus
    bool blankBeforeLetter = false; // between the letter and the number
    bool letterBefore = false;      // the letter before the number
    int letterForm = 0;   // 0 capital, 1 lower case, 2-4 the word in lower, title, upper case
    bool plus = false;    // a "+" before the text (none with a minus)
    int trouble = 0;      // 0 none, 1 both hemispheres, 2 a letter of the other axis
    int extra = 0;        // the number a refused text adds
};

template <class Pick>
AngleRecipe makeAngleRecipe(Pick&& pick, int format)
{
    static const QStringList degreeSeparators{QStringLiteral(" "),   QStringLiteral("  "),    QStringLiteral("   "),
                                              QStringLiteral(":"),   QStringLiteral(u"\u00B0"), QStringLiteral(u"\u00B0 "),
                                              QStringLiteral(u" \u00B0 "), QStringLiteral("d"), QStringLiteral(" : "),
                                              QStringLiteral("d "), QStringLiteral(u"\u00BA"), QStringLiteral(u"\u00BA ")};
    static const QStringList minuteSeparators{QStringLiteral(" "),  QStringLiteral("  "), QStringLiteral(":"),
                                              QStringLiteral("'"),  QStringLiteral("' "), QStringLiteral("m"),
                                              QStringLiteral(" ' "), QStringLiteral("m  "), QStringLiteral(u"\u2032"),
                                              QStringLiteral(u"\u2032 ")};
    static const QStringList secondsEnds{QString(),           QStringLiteral("\""),       QStringLiteral("s"),
                                         QStringLiteral("\" "), QStringLiteral(" "),        QStringLiteral(u"\u2033"),
                                         QStringLiteral("''"), QStringLiteral(u" \u2033 ")};
    static const QStringList minutesEnds{QString(),          QStringLiteral("'"),       QStringLiteral(" '"),
                                         QStringLiteral("m"), QStringLiteral(" "),       QStringLiteral(u"\u2032"),
                                         QStringLiteral(u"\u2032 "), QStringLiteral("m ")};
    AngleRecipe r;
    r.format = format;
    r.degrees = int(pick(90)) + (pick(2) ? 0 : 90 * int(pick(2))); // 0 to 179
    r.paddedDegrees = pick(4) == 0;
    r.minutes = int(pick(60));
    r.paddedMinutes = pick(3) == 0;
    r.wholeSeconds = pick(4) == 0 ? 0 : int(pick(60));
    const int digits = int(pick(5));
    for (int i = 0; i < digits; ++i)
        r.fraction += QChar(u'0' + int(pick(10)));
    r.lastForm = int(pick(4));
    r.mark = pick(3) == 0 ? u',' : u'.';
    r.degreeSeparator = degreeSeparators[int(pick(degreeSeparators.size()))];
    r.minuteSeparator = minuteSeparators[int(pick(minuteSeparators.size()))];
    r.end = (format == qm::AngleDMS ? secondsEnds : minutesEnds)[int(pick(8))];
    r.side = int(pick(4));
    r.blankBeforeLetter = pick(2) == 0;
    r.letterBefore = pick(2) == 0;
    r.letterForm = pick(2) == 0 ? 0 : int(pick(5));
    r.plus = r.side != 3 && pick(4) == 0;
    const int trouble = int(pick(8));
    r.trouble = trouble == 0 ? 1 : trouble == 1 ? 2 : 0;
    r.extra = int(pick(60));
    switch (pick(8)) {
    case 0:
        r.kind = format == qm::AngleDM ? MadeKind::ThirdDmNumber : MadeKind::DecimalMinutes;
        break;
    case 1:
        r.kind = format == qm::AngleDM ? MadeKind::ThirdDmNumber : MadeKind::FifthNumber;
        break;
    case 2:
        r.kind = MadeKind::StrayMark;
        break;
    default:
        r.kind = MadeKind::Reads;
        break;
    }
    return r;
}

struct MadeAngle {
    QString text;
    std::optional<double> degrees; // none: the readers refuse it with words
    MadeKind kind = MadeKind::Reads;
};

inline QString madeNumber(int value, bool padded)
{
    return padded ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

// The recipe written for `axis`. Degrees beyond the axis (90 and more for a
// latitude, 360 for an azimuth) are taken modulo its limit.
inline MadeAngle renderAngle(const AngleRecipe& r, MadeAxis axis)
{
    const int limit = axis == MadeAxis::Latitude ? 90 : axis == MadeAxis::Longitude ? 180 : 360;
    const int degrees = r.degrees % limit;
    const bool dms = r.format == qm::AngleDMS;
    const QString mark(r.mark);
    // The last number (the seconds of DMS, the minutes of DM) and its value.
    const int whole = dms ? r.wholeSeconds : r.minutes;
    const QString wholeText = madeNumber(whole, r.paddedMinutes);
    QString last;
    if (r.fraction.isEmpty()) {
        // 30, 30. (a point with no digits after it)
        last = r.lastForm == 3 ? wholeText + mark : wholeText;
    } else {
        switch (r.lastForm) {
        case 1:
            // DMS: the fraction as a fourth number (13 45 30 5); DM: the
            // point before the digits when there are no whole minutes.
            last = dms ? wholeText + QStringLiteral(" ") + r.fraction
                 : whole == 0 ? mark + r.fraction
                              : wholeText + mark + r.fraction;
            break;
        case 2:
            // DMS: a fourth number that opens with the mark (13 45 30 .5).
            last = dms ? wholeText + QStringLiteral(" ") + mark + r.fraction : wholeText + mark + r.fraction;
            break;
        case 3:
            // The mark opens the last number: 13 45 .5, 13 .5.
            last = whole == 0 ? mark + r.fraction : wholeText + mark + r.fraction;
            break;
        default:
            last = wholeText + mark + r.fraction;
            break;
        }
    }
    const double fractionValue =
        r.fraction.isEmpty() ? 0.0 : r.fraction.toDouble() / std::pow(10.0, double(r.fraction.size()));
    double value = dms ? degrees + r.minutes / 60.0 + (whole + fractionValue) / 3600.0
                       : degrees + (whole + fractionValue) / 60.0;

    QString text = madeNumber(degrees, r.paddedDegrees) + r.degreeSeparator;
    const MadeKind kind = r.kind;
    switch (kind) {
    case MadeKind::Reads:
        text += dms ? madeNumber(r.minutes, r.paddedMinutes) + r.minuteSeparator + last : last;
        break;
    case MadeKind::ThirdDmNumber:
        // 13 45 30, 13:45:30, 13 45' 30, 13 45.5 7.
        text += last + r.minuteSeparator + QString::number(r.extra);
        break;
    case MadeKind::DecimalMinutes:
        text += madeNumber(r.minutes, false) + mark + QString::number(1 + r.extra % 9) + r.minuteSeparator + last;
        break;
    case MadeKind::StrayMark:
        // 13 45 . 30, 13 . 45.5
        text += dms ? madeNumber(r.minutes, r.paddedMinutes) + QStringLiteral(" ") + mark + QStringLiteral(" ")
                    + wholeText
                    : mark + QStringLiteral(" ") + last;
        break;
    case MadeKind::FifthNumber:
        // 13 45 30 5 7, 13 45 30.5 7
        text += madeNumber(r.minutes, r.paddedMinutes) + r.minuteSeparator + wholeText + mark
            + (r.fraction.isEmpty() ? QStringLiteral("5") : r.fraction) + QStringLiteral(" ") + QString::number(r.extra);
        break;
    }
    // "s" marks the seconds only straight after their digits.
    if (r.end != QLatin1String("s") || text.back().isDigit())
        text += r.end;

    // The hemisphere: a letter or word before or after the number, a minus,
    // and the troubles the readers refuse.
    MadeKind madeKind = kind;
    const bool letters = axis != MadeAxis::Azimuth;
    const bool latitude = axis == MadeAxis::Latitude;
    const auto letterText = [&r](bool northSouth, bool negative) {
        static const char* const words[2][2] = {{"east", "west"}, {"north", "south"}};
        const QString word = QLatin1String(words[northSouth][negative]);
        switch (r.letterForm) {
        case 0:
            return word.first(1).toUpper();
        case 1:
            return word.first(1);
        case 2:
            return word;
        case 3:
            return word.first(1).toUpper() + word.sliced(1);
        default:
            return word.toUpper();
        }
    };
    // Puts `letter` before the number (after the signs) or after it; a
    // blank keeps a lower-case "s" after the seconds' digits from reading
    // as the seconds mark, and a letter from touching a word.
    const auto place = [&](const QString& letter, bool before) {
        if (before) {
            const bool blank = r.blankBeforeLetter || letter.size() > 1;
            text.prepend(blank ? letter + u' ' : letter);
        } else {
            const bool blank = r.blankBeforeLetter || (dms && letter == QLatin1String("s") && text.back().isDigit());
            if (blank && !text.endsWith(u' '))
                text += u' ';
            text += letter;
        }
    };
    const int side = r.side;
    if (letters && r.trouble == 1) {
        // Both hemispheres: a minus and N or E, or two opposite letters.
        if (side == 3) {
            place(letterText(latitude, false), r.letterBefore);
        } else {
            const bool negative = side == 2;
            place(letterText(latitude, negative), r.letterBefore);
            place(letterText(latitude, !negative), !r.letterBefore);
        }
        madeKind = MadeKind::BothHemispheres;
    } else if (letters && r.trouble == 2) {
        // A letter of the other axis.
        place(letterText(!latitude, side == 2), r.letterBefore);
        madeKind = MadeKind::OtherAxis;
    } else if (letters && (side == 1 || side == 2)) {
        place(letterText(latitude, side == 2), r.letterBefore);
        if (side == 2)
            value = -value;
    }
    if (side == 3) {
        text.prepend(u'-');
        value = -value;
    } else if (r.plus) {
        text.prepend(u'+');
    }
    if (madeKind != MadeKind::Reads)
        return {text, std::nullopt, madeKind};
    return {text, value, madeKind};
}

// Words the refusal of a made text must hold.
inline QString madeRefusalWords(MadeKind kind)
{
    switch (kind) {
    case MadeKind::ThirdDmNumber:
        return QStringLiteral("a DM angle has degrees and decimal minutes only");
    case MadeKind::DecimalMinutes:
        return QStringLiteral("only the seconds of a DMS angle take decimals");
    case MadeKind::StrayMark:
        return QStringLiteral("a decimal point or comma belongs to the digits");
    case MadeKind::FifthNumber:
        return QStringLiteral("a DMS angle has degrees, minutes and seconds only");
    case MadeKind::BothHemispheres:
        return QStringLiteral("names both hemispheres");
    case MadeKind::OtherAxis:
        return QStringLiteral("a latitude takes the letter N or S, a longitude E or W");
    default:
        return QString();
    }
}

} // namespace qmtest
