/*
 * Turns angles and scale factors into display text and re-renders an angle field's text when its
 * format changes. Both angle paths go through decimal degrees: a switch first parses the old text,
 * while a convergence starts from radians, and the result is then split into signed parts and
 * formatted. No state is kept between calls, so the caller must pass the format the text is
 * currently in.
 */
#include "widgets/anglefields.h"

#include "core/constants.h"
#include "core/numbers.h"
#include "widgets/tooldialog.h"

#include <cmath>

namespace qm {

namespace {

const QString DQ = QStringLiteral("\"");

// Zero degrees, minutes and seconds, read for an empty DMS field that is
// switched to degrees and decimal minutes.
QString zeroDms(AngleField field)
{
    return QStringLiteral("0d0'0") + DQ + (field == AngleField::Latitude ? QStringLiteral("N") : QStringLiteral("E"));
}

} // namespace

QString switchAngleText(const QString& text, int oldFormat, int newFormat, AngleField field,
                        const AngleDecimals& decimals)
{
    const bool convergence = field == AngleField::Convergence;
    // An empty convergence stays empty, whereas an empty latitude or longitude can become a zero
    // angle below.
    if (convergence && text.isEmpty())
        return text;
    const QStringView suffix = field == AngleField::Latitude ? QStringView(u"NS")
                               : field == AngleField::Longitude ? QStringView(u"EW")
                                                                : QStringView();
    switch (newFormat) {
    case AngleDegree: {
        // Empty input skips the reader and counts as 0; text that does not parse is returned
        // unchanged.
        const auto value = text.isEmpty() ? std::optional<double>(0.0) : readAngleText(text, oldFormat);
        return value ? formatFixed(*value, decimals[AngleDegree]) : text;
    }
    case AngleDMS: {
        const auto value = readAngleText(text, oldFormat);
        if (!value)
            return text;
        const DmsParts p = deg2dms(*value);
        return DMS2strEx(p.sign, p.degree, p.minute, p.second, suffix, decimals[AngleDMS]);
    }
    case AngleDM: {
        QString source = text;
        // The substitute zero must be written in the old format, because the reader below parses
        // it as such.
        if (source.isEmpty())
            source = oldFormat == AngleDegree ? QStringLiteral("0.0") : zeroDms(field);
        const auto value = readAngleText(source, oldFormat);
        // Returns the original text, not the substitute, so a failed read leaves the field as it
        // was.
        if (!value)
            return text;
        const DmParts p = deg2dm(*value);
        return DM2strEx(p.sign, p.degree, p.minute, suffix, decimals[AngleDM]);
    }
    default:
        return text;
    }
}

std::optional<QString> convergenceText(std::optional<double> radians, int format, const AngleDecimals& decimals)
{
    // Tested before the format, so a missing value gives the placeholder even for an unknown
    // format, which otherwise yields no value.
    if (!radians)
        return UNSUPPORTED_TEXT;
    const double degrees = *radians * 180.0 / M_PI;
    switch (format) {
    case AngleDegree:
        return formatFixed(degrees, decimals[AngleDegree]);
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

QString scaleFactorText(std::optional<double> factor, int decimals)
{
    return factor ? formatFixed(*factor, decimals) : UNSUPPORTED_TEXT;
}

} // namespace qm
