#pragma once
// DMS and DM angle texts made from their parts, written as a surveyor may
// type them: blanks of any count, colons, degree, minute and second marks,
// a decimal point or comma inside or before the last number, the fraction
// of the seconds as a fourth number, a hemisphere letter or a minus. Each
// text knows the angle it was made from, or that the readers must refuse it
// with words (a number after the minutes of a DM angle, decimals on the
// minutes of a DMS angle, a point that touches no digit, a fifth number).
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
    bool blankBeforeLetter = false;
    int extra = 0;        // the number a refused text adds
};

template <class Pick>
AngleRecipe makeAngleRecipe(Pick&& pick, int format)
{
    static const QStringList degreeSeparators{QStringLiteral(" "),   QStringLiteral("  "),    QStringLiteral("   "),
                                              QStringLiteral(":"),   QStringLiteral(u"\u00B0"), QStringLiteral(u"\u00B0 "),
                                              QStringLiteral(u" \u00B0 "), QStringLiteral("d"), QStringLiteral(" : "),
                                              QStringLiteral("d ")};
    static const QStringList minuteSeparators{QStringLiteral(" "),  QStringLiteral("  "), QStringLiteral(":"),
                                              QStringLiteral("'"),  QStringLiteral("' "), QStringLiteral("m"),
                                              QStringLiteral(" ' "), QStringLiteral("m  ")};
    static const QStringList secondsEnds{QString(), QStringLiteral("\""), QStringLiteral("s"), QStringLiteral("\" "),
                                         QStringLiteral(" ")};
    static const QStringList minutesEnds{QString(), QStringLiteral("'"), QStringLiteral(" '"), QStringLiteral("m"),
                                         QStringLiteral(" ")};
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
    r.end = (format == qm::AngleDMS ? secondsEnds : minutesEnds)[int(pick(5))];
    r.side = int(pick(4));
    r.blankBeforeLetter = pick(2) == 0;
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
    if (r.side == 3) {
        text.prepend(u'-');
        value = -value;
    } else if (r.side != 0 && axis != MadeAxis::Azimuth) {
        const bool south = r.side == 2;
        const QChar letter = axis == MadeAxis::Latitude ? (south ? u'S' : u'N') : (south ? u'W' : u'E');
        if (r.blankBeforeLetter && !text.endsWith(u' '))
            text += u' ';
        text += letter;
        if (south)
            value = -value;
    }
    if (kind != MadeKind::Reads)
        return {text, std::nullopt, kind};
    return {text, value, kind};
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
    default:
        return QString();
    }
}

} // namespace qmtest
