#include "core/geodesy/angleformat.h"

#include "core/base/numbers.h"

#include <cmath>
#include <optional>

namespace qm {

namespace {

bool validFormat(int format)
{
    return format == AngleDegree || format == AngleDMS || format == AngleDM;
}

std::optional<double> readInFormat(QStringView text, int format, Hemispheres hemispheres)
{
    std::optional<double> value;
    if (format == AngleDegree)
        value = parseNumber(text);
    else if (format == AngleDMS)
        value = dms2deg(text, hemispheres);
    else
        value = dm2deg(text, hemispheres);
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

QString convertAngleText(QStringView text, int from, int to, AngleAxis axis, const AngleDecimals& decimals)
{
    if (from == to || !validFormat(from) || !validFormat(to))
        return text.toString();
    // An empty field stays empty: a zero put there would read as a point
    // the user never typed.
    if (text.isEmpty())
        return QString();
    // Every text that reads in `from` is converted, one beyond its axis's
    // range included: the field keeps the same value in the new notation,
    // and the computation refuses it by its range. A text that does not
    // read stays as it is, for the computation to refuse in the new format.
    // A text with a letter of the other axis or both hemispheres does not
    // read, and stays for the computation to refuse in words.
    const Hemispheres hemispheres = axis == AngleAxis::Latitude    ? Hemispheres::NorthSouth
                                  : axis == AngleAxis::Longitude ? Hemispheres::EastWest
                                                                 : Hemispheres::None;
    const std::optional<double> value = readInFormat(text, from, hemispheres);
    if (!value)
        return text.toString();
    const std::optional<QString> converted = axis == AngleAxis::Latitude    ? formatLatAngleText(*value, to, decimals)
                                             : axis == AngleAxis::Longitude ? formatLongAngleText(*value, to, decimals)
                                                                            : formatConvergenceAngleText(*value, to, decimals);
    return converted.value_or(text.toString());
}

std::optional<QString> formatConvergenceAngleText(double degrees, int format, const AngleDecimals& decimals)
{
    if (!std::isfinite(degrees * 3600.0))
        return std::nullopt;
    switch (format) {
    case AngleDegree:
        return formatDegreesText(degrees, decimals[AngleDegree]);
    case AngleDMS: {
        const DmsParts p = deg2dms(degrees);
        return DMS2strEx(p.sign, p.degree, p.minute, p.second, QStringView(), decimals[AngleDMS]);
    }
    case AngleDM: {
        const DmParts p = deg2dm(degrees);
        return DM2strEx(p.sign, p.degree, p.minute, QStringView(), decimals[AngleDM]);
    }
    default:
        return std::nullopt;
    }
}

} // namespace qm
