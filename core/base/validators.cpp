#include "core/base/validators.h"

#include "core/base/constants.h"
#include "core/base/numbers.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace qm {

QRegularExpressionValidator* createRegExValidator(QStringView pattern, QObject* parent)
{
    QRegularExpression regex;
    regex.setPattern(pattern.toString());
    auto* validator = new QRegularExpressionValidator(regex, parent);
    validator->setLocale(QLocale::c());
    return validator;
}

namespace {

// The parts of the notations. Every number of an angle takes digits,
// points and commas in any order and an exponent, so that every key of it
// stays in the field for the reader to read or refuse by name: dropped, the
// comma of "13,5" would leave 135, the second separator of "1.000,5"
// 1.0005, the "e" of "1e1" 11, and in DMS the point of "13 45.5" 13 45
// (the readers take decimals on the seconds of DMS and the minutes of DM
// alone, and name the number that may carry them). Degrees, minutes and
// seconds take any number of digits: their limits are the reader's to
// check.
const QString DECIMAL = QStringLiteral("[\\d.,]*(?:\\d[eE][+-]?\\d*)?");
// A number of a DMS or DM text, or decimal marks that touch no digit yet
// ("13 45 ." on the way to "13 45 .5", or "13 . 45", which the reader
// refuses by name).
const QString NUMBER = QStringLiteral("(?:[.,]+(?:\\d[\\d.,]*(?:[eE][+-]?\\d*)?)?|\\d[\\d.,]*(?:[eE][+-]?\\d*)?)");
// A minus typed after a plus stays, for the reader to refuse: dropped, it
// would leave a positive angle.
const QString SIGN = QStringLiteral("\\+?-?");
// The signs of a DMS or DM text: a minus, a plus, or both in either order
// ("-+13" is negative, "+-13" the reader refuses), blanks after each.
const QString SIGNS = QStringLiteral("(?:-\\s*+(?:\\+\\s*+)?|\\+\\s*+(?:-\\s*+)?)?");
// Hemisphere letters and words, in either case, any number of them with
// blanks of any count after each: the reader takes every one of them (and
// refuses two hemispheres, or a letter of the other axis, with words), so
// that none vanishes and leaves the other hemisphere behind.
const QString HEMISPHERES = QStringLiteral(
    "(?:(?:[Nn][Oo][Rr][Tt][Hh]|[Ss][Oo][Uu][Tt][Hh]|[Ee][Aa][Ss][Tt]|[Ww][Ee][Ss][Tt]|[NSEWnsew])\\s*+)*");

// What stands between two numbers: blanks of any count, or one of the
// marks `marks` (a regular expression of alternatives) with blanks of any
// count before and after it. Every key of it stays: refused, a second blank
// took the next number with it (13  45  30 kept 13). The blanks are taken
// possessively (what follows them is never a blank), so that a long run of
// them costs no backtracking.
QString separator(const QString& marks)
{
    return QStringLiteral("(?:\\s++(?:(?:%1)\\s*+)?|(?:%1)\\s*+)").arg(marks);
}

// The marks surveyors type: the degree sign and the masculine ordinal
// U+00BA of Spanish and Portuguese keyboards; the apostrophe and the prime
// U+2032 for minutes; the quotation mark, the double prime U+2033 and two
// apostrophes for seconds; colons and the letters d and m.
const QString DEGREE_SEP = separator(QStringLiteral("[:\u00B0\u00BAd]"));
const QString MINUTE_SEP = separator(QStringLiteral("[:'\u2032m]"));
const QString SECONDS_SEP = separator(QStringLiteral("''|[:\"\u2033]"));
const QString ANY_SEP = separator(QStringLiteral("''|[:\u00B0\u00BAd'\u2032m\"\u2033]"));

// Further numbers after the last one a notation has, each after any
// separator, and a separator after them (in DMS also the seconds mark "s"
// straight after the digits): they stay in the field for the reader to read
// (the fraction of the seconds in DMS) or to refuse by name (a third number
// in DM, a fifth in DMS). Dropped, 13 45 30 5 read 30 seconds instead of
// 30.5, and 100 30 30 in DM 100°30'.
QString furtherNumbers(bool secondsMark)
{
    return QStringLiteral("(?:") + ANY_SEP + NUMBER + QStringLiteral(")*(?:") + (secondsMark ? QStringLiteral("s|") : QString())
        + ANY_SEP + QStringLiteral(")?");
}

// A DMS text: 13 45 30.5"N and 13d45m30.5s, S13°45'30.5", their beginnings
// (13, 13 45, 13N), a fraction of the seconds as a fourth number
// (13 45 30 5); signs before, hemisphere letters before and after.
QString dmsNotation()
{
    return SIGNS + HEMISPHERES + NUMBER + QStringLiteral("(?:") + DEGREE_SEP + QStringLiteral("(?:") + NUMBER
        + QStringLiteral("(?:") + MINUTE_SEP + QStringLiteral("(?:") + NUMBER + QStringLiteral("(?:s|")
        + SECONDS_SEP + QStringLiteral("(?:") + NUMBER + furtherNumbers(true) + QStringLiteral(")?)?)?)?)?)?\\s*+")
        + HEMISPHERES;
}

// A DM text: 13 45.5'N, S 13 45.5, and its beginnings: 13, 13 45, 13N.
QString dmNotation()
{
    return SIGNS + HEMISPHERES + NUMBER + QStringLiteral("(?:") + DEGREE_SEP + QStringLiteral("(?:") + NUMBER
        + QStringLiteral("(?:") + MINUTE_SEP + QStringLiteral("(?:") + NUMBER + furtherNumbers(false)
        + QStringLiteral(")?)?)?)?\\s*+") + HEMISPHERES;
}

// The notation of one of the nine patterns without its limits; the empty
// text for any other pattern.
QString angleNotation(QStringView pattern)
{
    if (pattern == RXLATLIMIT90DEGREE || pattern == RXLONLIMIT180DEGREE)
        return SIGN + DECIMAL;
    if (pattern == RXANGLE360_DEGREE)
        return QStringLiteral("-?") + DECIMAL;
    // Every DMS field and every DM field takes the one grammar its reader
    // reads: the letters of the other axis too, which the reader refuses
    // with words.
    if (pattern == RXLATLIMIT90NS_DDMMSS || pattern == RXLONLIMIT180EW_DDMMSS || pattern == RXANGLE360_DDMMSS)
        return dmsNotation();
    if (pattern == RXLATLIMIT90NS_DDMMMM || pattern == RXLONLIMIT180EW_DDMMMM || pattern == RXANGLE360_DDMMMM)
        return dmNotation();
    return QString();
}

// The text as the readers take it: digits of any script as the digits 0-9
// of the same value, a minus as isMinusSign takes it as "-", the blanks
// before it dropped. A field checks this form, so that it lets through
// what the readers read ("\u0661\u0663 \u0664\u0665", "\u221233 26 00").
QString readerForm(const QString& input)
{
    QString form = withAsciiDigits(input);
    for (QChar& c : form) {
        if (isMinusSign(c.unicode()))
            c = u'-';
    }
    qsizetype blanks = 0;
    while (blanks < form.size() && form[blanks].isSpace())
        ++blanks;
    return form.sliced(blanks);
}

} // namespace

AngleFieldValidator::AngleFieldValidator(QStringView pattern, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(pattern.toString()), parent)
{
    setLocale(QLocale::c());
    const QString notation = angleNotation(pattern);
    if (!notation.isEmpty())
        m_notation.setPattern(QRegularExpression::anchoredPattern(notation));
}

QValidator::State AngleFieldValidator::validate(QString& input, int& pos) const
{
    const State state = QRegularExpressionValidator::validate(input, pos);
    if (state != Invalid || m_notation.pattern().isEmpty())
        return state;
    // Beyond the pattern's limits, or written with other digits or minus
    // signs, but still an angle as typed: kept, for the computation to read
    // or to refuse by its range.
    QString form = readerForm(input);
    int formPos = int(form.size());
    if (form != input && QRegularExpressionValidator::validate(form, formPos) != Invalid)
        return Intermediate;
    const QRegularExpressionMatch m = m_notation.match(form, 0, QRegularExpression::PartialPreferCompleteMatch);
    return m.hasMatch() || m.hasPartialMatch() ? Intermediate : Invalid;
}

NumberFieldValidator::NumberFieldValidator(QObject* parent)
    : QDoubleValidator(parent),
      m_withComma(QRegularExpression::anchoredPattern(QStringLiteral("[-+0-9.,eE]*")))
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    setLocale(c);
}

QValidator::State NumberFieldValidator::validate(QString& input, int& pos) const
{
    const State state = QDoubleValidator::validate(input, pos);
    if (state != Invalid)
        return state;
    // Digits of other scripts and minus signs as the readers take them.
    QString form = readerForm(input);
    int formPos = int(form.size());
    if (form != input && QDoubleValidator::validate(form, formPos) != Invalid)
        return Intermediate;
    // A minus typed after a plus: kept, for the reader to refuse.
    if (form.startsWith(QLatin1String("+-"))) {
        QString negative = form.sliced(1);
        int negativePos = int(negative.size());
        if (validate(negative, negativePos) != Invalid)
            return Intermediate;
    }
    if (!form.contains(u','))
        return Invalid;
    return m_withComma.match(form).hasMatch() ? Intermediate : Invalid;
}

void setRegEx(QLineEdit* edit, QStringView pattern)
{
    // The earlier validator stays a child of the edit and goes with it.
    edit->setValidator(new AngleFieldValidator(pattern, edit));
}

void setEditRegEx(QLineEdit* editlat, QLineEdit* editlon, int index)
{
    switch (index) {
    case AngleDegree:
        setRegEx(editlat, RXLATLIMIT90DEGREE);
        setRegEx(editlon, RXLONLIMIT180DEGREE);
        break;
    case AngleDMS:
        setRegEx(editlat, RXLATLIMIT90NS_DDMMSS);
        setRegEx(editlon, RXLONLIMIT180EW_DDMMSS);
        break;
    case AngleDM:
        setRegEx(editlat, RXLATLIMIT90NS_DDMMMM);
        setRegEx(editlon, RXLONLIMIT180EW_DDMMMM);
        break;
    default:
        break;
    }
}

} // namespace qm
