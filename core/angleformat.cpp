/*
 * Rewrites an angle field's text in another format by way of decimal degrees: readInFormat parses
 * it, then the formatter for the axis writes it. Text that cannot be read or written comes back
 * unchanged.
 */
#include "core/angleformat.h"

#include "core/numbers.h"

#include <cmath>
#include <optional>

namespace qm {

namespace {

bool validFormat(int format)
{
    return format == AngleDegree || format == AngleDMS || format == AngleDM;
}

// Any code other than the first two is read as DM, so the caller must check it with validFormat
// first.
std::optional<double> readInFormat(QStringView text, int format)
{
    std::optional<double> value;
    if (format == AngleDegree)
        value = parseNumber(text);
    else if (format == AngleDMS)
        value = dms2deg(text);
    else
        value = dm2deg(text);
    // An infinite or NaN result counts as unreadable, so it does not reach the formatters.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

QString convertAngleText(QStringView text, int from, int to, AngleAxis axis, const AngleDecimals& decimals)
{
    if (from == to || !validFormat(from) || !validFormat(to))
        return text.toString();
    // A decimal-degree field left empty stays empty in DMS; every other
    // empty field becomes zero in the new format.
    if (text.isEmpty() && from == AngleDegree && to == AngleDMS)
        return QString();
    const std::optional<double> value = text.isEmpty() ? std::optional<double>(0.0) : readInFormat(text, from);
    if (!value)
        return text.toString();
    const std::optional<QString> converted = axis == AngleAxis::Latitude
        ? formatLatAngleText(*value, to, decimals)
        : formatLongAngleText(*value, to, decimals);
    return converted.value_or(text.toString());
}

} // namespace qm
