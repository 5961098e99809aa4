/*
 * Classifies a value by the type it holds, not by what it could convert to, so the text "12" is no
 * number here. The text and double conversions rest on those two tests.
 */
#include "core/storedvalues.h"

#include "core/errors.h"

#include <charconv>
#include <cmath>

namespace qm {

QString formatShortest(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan") : (value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
    // Fixed notation can be long: the largest double has 309 digits and the smallest 324 decimals,
    // which with sign and point still fit.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

bool isStoredNumber(const QVariant& value)
{
    const auto id = value.typeId();
    return !value.isNull()
           && (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::ULongLong
               || id == QMetaType::Long || id == QMetaType::Double || id == QMetaType::Float);
}

bool isStoredReal(const QVariant& value)
{
    const auto id = value.typeId();
    return !value.isNull() && (id == QMetaType::Double || id == QMetaType::Float);
}

QString storedText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Reals are tested first because isStoredNumber accepts them too, and 2.5 would lose its
    // fraction in toLongLong.
    if (isStoredReal(value))
        return formatShortest(value.toDouble());
    if (isStoredNumber(value))
        return QString::number(value.toLongLong());
    return value.toString();
}

double storedToDouble(const QVariant& value)
{
    if (!isStoredNumber(value))
        throw LookupError(QStringLiteral("Not a number: '%1'").arg(storedText(value)));
    return value.toDouble();
}

} // namespace qm
