/*
 * Turns typed text into finite doubles in two layers. The readers that return an optional decide
 * whether a text gives a number at all; the throwing readers call them and look for the message
 * that explains a failure only once one has happened. The widget readers just take the text and
 * the combo box's index and hand them to the text readers, so a typed and a dropped value meet the
 * same tests. Range limits come last, on the parsed value, with messages of their own.
 */
#include "widgets/inout.h"

#include "core/base/constants.h"
#include "core/base/numbers.h"
#include "core/geodesy/angles.h"

#include <QComboBox>
#include <QLineEdit>
#include <cmath>

namespace qm {

std::optional<double> readFiniteNumber(QStringView text)
{
    const auto value = parseNumber(text);
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> readAngleText(QStringView text, int format, Hemispheres hemispheres)
{
    std::optional<double> value;
    switch (format) {
    case AngleDegree:
        value = parseNumber(text);
        break;
    case AngleDMS:
        value = dms2deg(text, hemispheres);
        break;
    case AngleDM:
        value = dm2deg(text, hemispheres);
        break;
    // A combo box without a current item has index -1, which ends here as no value.
    default:
        return std::nullopt;
    }
    // One test after the switch covers all three formats, so a new format needs no finite test of
    // its own.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> readLatitudeText(QStringView text, int format)
{
    const auto value = readAngleText(text, format, Hemispheres::NorthSouth);
    // The limit itself passes: 90 and -90 read as the poles, 90.001 gives no value.
    if (value && !(std::fabs(*value) <= 90.0))
        return std::nullopt;
    return value;
}

std::optional<double> readLongitudeText(QStringView text, int format)
{
    const auto value = readAngleText(text, format, Hemispheres::EastWest);
    if (value && !(std::fabs(*value) <= 180.0))
        return std::nullopt;
    return value;
}

QString inputMessage(const QString& name)
{
    return QStringLiteral("Input %1 cannot be empty or not a number.").arg(name);
}

// The causes are tried from the most specific to the general one, so the last sentence is reached
// only when no other explanation fits.
QString unreadAngleMessage(const QString& name, QStringView text, int format, Hemispheres hemispheres)
{
    const QStringView t = text.trimmed();
    const QString formatName = angleFormatName(format);
    if (t.isEmpty() || formatName.isEmpty())
        return inputMessage(name);
    // Asked for decimal degrees only; a comma in a DMS or DM text is left to the tests below.
    if (format == AngleDegree && isDecimalCommaNumber(t))
        return decimalCommaMessage(QStringLiteral("Input ") + name, t);
    if (const auto fault = angleTextFaultMessage(QStringLiteral("Input ") + name, t, format, hemispheres))
        return *fault;
    return QStringLiteral("Input %1 %2 is not a %3 angle.").arg(name, quotedText(t), formatName);
}

double readInputAngleText(int format, QStringView text, const QString& angname, Hemispheres hemispheres)
{
    // readAngleText refuses an angle that is not finite: one would reach the
    // formulas through a drop (drops bypass the validators) or a pasted "nan".
    const std::optional<double> angle = readAngleText(text.trimmed(), format, hemispheres);
    // The untrimmed text can go to the message, because unreadAngleMessage trims it again.
    if (!angle)
        throw LatitudeLongitudeError(unreadAngleMessage(angname, text, format, hemispheres));
    return *angle;
}

double readInputDecimalText(QStringView text, const QString& deciname)
{
    const QStringView t = text.trimmed();
    const std::optional<double> value = readFiniteNumber(t);
    // The comma test follows the failed read, so a text that parses is never refused for its
    // commas.
    if (!value && isDecimalCommaNumber(t))
        throw InputDecimalError(decimalCommaMessage(QStringLiteral("Input ") + deciname, t));
    if (!value)
        throw InputDecimalError(inputMessage(deciname));
    return *value;
}

QString rangeMessage(const QString& name, QStringView text, int limit)
{
    return angleRangeMessage(QStringLiteral("Input ") + name, text, limit);
}

namespace {

double readLimitedAngleText(int format, QStringView text, const QString& angname, int limit,
                            Hemispheres hemispheres)
{
    const double angle = readInputAngleText(format, text, angname, hemispheres);
    // Only a text that reads gets here, so the range message is never given for an unreadable one.
    // A longitude of -180 passes, 180.5 throws.
    if (!(std::fabs(angle) <= limit))
        throw LatitudeLongitudeError(rangeMessage(angname, text, limit));
    return angle;
}

} // namespace

double readInputHeightText(QStringView text, const QString& name)
{
    const double h = readInputDecimalText(text, name);
    // The message spells its limits out as fixed text: a change of HEIGHT_LIMIT_M must be made
    // there too.
    if (!(std::fabs(h) <= HEIGHT_LIMIT_M))
        throw InputDecimalError(QStringLiteral("Input %1 %2 m is beyond \u00b1100 km; type a height between "
                                               "-100000 and 100000 m.")
                                    .arg(name, quotedText(text)));
    return h;
}

double readInputHeight(const QLineEdit* ledit, const QString& name)
{
    return readInputHeightText(ledit->text(), name);
}

double readInputLatitudeText(int format, QStringView text, const QString& angname)
{
    return readLimitedAngleText(format, text, angname, 90, Hemispheres::NorthSouth);
}

double readInputLongitudeText(int format, QStringView text, const QString& angname)
{
    return readLimitedAngleText(format, text, angname, 180, Hemispheres::EastWest);
}

double readInputLatitude(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname)
{
    return readInputLatitudeText(cmbangform->currentIndex(), ledit->text(), angname);
}

double readInputLongitude(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname)
{
    return readInputLongitudeText(cmbangform->currentIndex(), ledit->text(), angname);
}

double readInputAngle(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname)
{
    // Without a hemisphere argument the default Hemispheres::Any applies, and no limit is tested:
    // use the latitude, longitude or azimuth reader where one is needed.
    return readInputAngleText(cmbangform->currentIndex(), ledit->text(), angname);
}

double readInputAzimuth(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname)
{
    return readLimitedAngleText(cmbangform->currentIndex(), ledit->text(), angname, 360, Hemispheres::None);
}

double readInputDecimal(const QLineEdit* ledit, const QString& deciname)
{
    return readInputDecimalText(ledit->text(), deciname);
}

} // namespace qm
