#pragma once
// The error types that carry a message for the user from the place that finds
// bad input (a field, a CSV file, a polygon) to the dialog that reports it in
// its "Error" box. GUI-free, so that the computations of core/ throw them
// too.
//
// Each type stands on its own below qm::Error (none derives from another),
// so a handler names every type that it catches. message() gives the text
// unchanged; what() gives it in UTF-8.

#include "core/base/constants.h"
#include "core/base/errors.h"

#include <QString>
#include <QStringView>

namespace qm {

// The longest text a message repeats as the user typed it: a longer text is
// cut after this many characters and "…" follows, so that a pasted page of
// digits does not make a message box of a page.
inline constexpr qsizetype QUOTED_TEXT_LIMIT = 40;

// A typed text as every message repeats it: blanks around it dropped, at
// most its first QUOTED_TEXT_LIMIT characters (a character outside the basic
// plane is never cut in two) and then "…".
inline QString quotedText(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() <= QUOTED_TEXT_LIMIT)
        return t.toString();
    qsizetype n = QUOTED_TEXT_LIMIT;
    if (t[n - 1].isHighSurrogate())
        --n;
    return t.first(n).toString() + QChar(0x2026);
}

// "<subject> <text>: use a point as the decimal separator.": the message for
// a number typed with a decimal comma (isDecimalCommaNumber in
// core/base/numbers.h), in the same words in every window ("Input
// Orthometric Height 12,5: ..."). Where the comma stands before exactly
// three digits ("664,000") it may as well separate thousands, and taking
// the advice would give 664: the message then says how numbers are written.
inline QString decimalCommaMessage(const QString& subject, QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype comma = t.indexOf(u',');
    const auto digitAt = [&](qsizetype i) { return i < t.size() && t[i].isDigit(); };
    const bool thousands =
        comma >= 0 && digitAt(comma + 1) && digitAt(comma + 2) && digitAt(comma + 3) && !digitAt(comma + 4);
    return thousands ? QStringLiteral("%1 %2: numbers are written without thousands separators and with a point "
                                      "for decimals.")
                           .arg(subject, quotedText(text))
                     : QStringLiteral("%1 %2: use a point as the decimal separator.").arg(subject, quotedText(text));
}

// "<subject> <text> is not between -<limit>° and <limit>°.": the message for a
// latitude (limit 90) or longitude (limit 180) that reads but lies beyond its
// limit, with the text as the user gave it (quotedText). Every window and
// file reader says it in these words ("Input Latitude 95 ..."; a file reader
// quotes the cell as its other row messages do: "Row 4: latitude \"95\" ...").
inline QString angleRangeMessage(const QString& subject, QStringView text, int limit)
{
    return QStringLiteral("%1 %2 is not between -%3\u00b0 and %3\u00b0.")
        .arg(subject, quotedText(text), QString::number(limit));
}

// "<subject> <text>: minutes and seconds must be less than 60.": the message
// for a DMS or DM text whose minutes or seconds are 60 or more, in the same
// words in every window and file reader ("Input Latitude 13d65'00\"N: ...",
// "Row 3: longitude \"0d60'00\"E\": ...").
inline QString minutesSecondsMessage(const QString& subject, QStringView text)
{
    return QStringLiteral("%1 %2: minutes and seconds must be less than 60.").arg(subject, quotedText(text));
}

// "<subject> <text>: only the seconds of a DMS angle take decimals; ...":
// the message for a DMS (AngleFormat 1) or DM (2) text with a decimal point
// or comma on a number that has none in its notation, which says the one
// number that may carry decimals ("Input Latitude 13 45.5: only the seconds
// of a DMS angle take decimals; degrees and minutes are whole numbers.").
inline QString misplacedDecimalsMessage(const QString& subject, QStringView text, int format)
{
    if (format == AngleDM)
        return QStringLiteral("%1 %2: only the minutes of a DM angle take decimals; the degrees are a whole number.")
            .arg(subject, quotedText(text));
    return QStringLiteral("%1 %2: only the seconds of a DMS angle take decimals; degrees and minutes are whole "
                          "numbers.")
        .arg(subject, quotedText(text));
}

// "<subject> <text>: a decimal point or comma belongs to the digits ...":
// the message for a DMS (AngleFormat 1) or DM (2) text with a point or
// comma that touches no digit ("13 45 . 5"), which is never taken for a
// separator.
inline QString strayDecimalMarkMessage(const QString& subject, QStringView text, int format)
{
    if (format == AngleDM)
        return QStringLiteral("%1 %2: a decimal point or comma belongs to the digits of the minutes, as in 13 45.5.")
            .arg(subject, quotedText(text));
    return QStringLiteral("%1 %2: a decimal point or comma belongs to the digits of the seconds, as in 13 45 30.5.")
        .arg(subject, quotedText(text));
}

// "<subject> <text>: a DM angle has degrees and decimal minutes ...": the
// message for a DM (AngleFormat 2) text with a number after its minutes
// (13 45 30, 13:45:30: perhaps a DMS angle in the wrong format), and for a
// DMS (1) text with more numbers than degrees, minutes, seconds and their
// fraction. The DM advice turns seconds into decimal minutes (45'30" is
// 45.5'), never the seconds' digits after the minutes' point: 13 45.30 is
// 13°45'18".
inline QString extraNumbersMessage(const QString& subject, QStringView text, int format)
{
    if (format == AngleDM)
        return QStringLiteral("%1 %2: a DM angle has degrees and decimal minutes only: turn the seconds into decimal "
                              "minutes (13 45 30 is 13 45.5), or choose DMS.")
            .arg(subject, quotedText(text));
    return QStringLiteral("%1 %2: a DMS angle has degrees, minutes and seconds only, as in 13 45 30.5.")
        .arg(subject, quotedText(text));
}

// "<subject> <text> names both hemispheres: ...": the message for a DMS or
// DM text with two hemisphere letters ("S 13 45 30 N", "13 45 30 N S") or a
// minus and the letter N or E ("-13 45 30 N"), which no reader takes for
// either side.
inline QString bothHemispheresMessage(const QString& subject, QStringView text)
{
    return QStringLiteral("%1 %2 names both hemispheres: keep one hemisphere letter, or the minus alone for south "
                          "or west.")
        .arg(subject, quotedText(text));
}

// "<subject> <text>: a latitude takes N or S, a longitude E or W.": the
// message for a DMS or DM latitude with the letter E or W, or a longitude
// with N or S ("13 45 30 W" typed as a latitude).
inline QString otherAxisMessage(const QString& subject, QStringView text)
{
    return QStringLiteral("%1 %2: a latitude takes the letter N or S, a longitude E or W.")
        .arg(subject, quotedText(text));
}

// "<subject> <text> takes no hemisphere letter: ...": the message for an
// azimuth or skew angle typed with N, S, E or W ("45 30 15 W"), which would
// otherwise read as a direction the user may not mean.
inline QString hemisphereLetterMessage(const QString& subject, QStringView text)
{
    return QStringLiteral("%1 %2 takes no hemisphere letter: a minus alone turns the angle the other way.")
        .arg(subject, quotedText(text));
}

// The name of an AngleFormat in messages: "Degree", "DMS", "DM" (the empty
// text for any other number).
inline QString angleFormatName(int format)
{
    switch (format) {
    case AngleDegree:
        return QStringLiteral("Degree");
    case AngleDMS:
        return QStringLiteral("DMS");
    case AngleDM:
        return QStringLiteral("DM");
    default:
        return QString();
    }
}

// An angle that is empty or no number; in CSV input a coordinate column that
// cannot be read, or a latitude or longitude in a wrong format or beyond its
// limits.
class LatitudeLongitudeError : public Error {
public:
    explicit LatitudeLongitudeError(QString message) : Error(std::move(message)) {}
};

// A plain number field (coordinate, height, scale factor, false origin) that
// is empty or no number.
class InputDecimalError : public Error {
public:
    explicit InputDecimalError(QString message) : Error(std::move(message)) {}
};

// One CSV column chosen for two roles.
class CoordinatesColumnError : public Error {
public:
    explicit CoordinatesColumnError(QString message) : Error(std::move(message)) {}
};

// No CSV file chosen, or the chosen name is no file.
class FileError : public Error {
public:
    explicit FileError(QString message) : Error(std::move(message)) {}
};

// A polygon with too few points, without area, or whose edges cross.
class PolygonError : public Error {
public:
    explicit PolygonError(QString message) : Error(std::move(message)) {}
};

// An empty height.
class HeightValueError : public Error {
public:
    explicit HeightValueError(QString message) : Error(std::move(message)) {}
};

} // namespace qm
