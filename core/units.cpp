/*
 * Converts stored angles to decimal degrees, choosing the conversion by the numeric unit code.
 * codeOf reads the code from a number or a text and ruleOf maps it to a rule. correctUOM2Target
 * applies the rules to a list of parameters with unit records, while correctUOM goes by the code
 * alone. angleInDegrees sends one value through correctUOM2Target and falls back to the unit's
 * factors when the code has no rule; toGreenwichDegrees builds on both and then shifts the
 * longitude. A text that a sexagesimal reader cannot parse becomes a null value, whereas other
 * unusable input throws LookupError.
 */
#include "core/units.h"

#include "core/angles.h"
#include "core/constants.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/storedvalues.h"

#include <cmath>
#include <numbers>

namespace qm {

namespace {

// How a value is read once its code is known. The Sex rules go through the packed sexagesimal
// readers, the OwnDMS and OwnDM rules parse an angle text, and None leaves the value as stored.
enum class AngleRule { None, Radian, Degree, SexDMS, SexDM, SexDMSs, OwnDegree, OwnDMS, OwnDM };

// The angle codes in the order in which they are tested.
AngleRule ruleOf(qint64 code)
{
    switch (code) {
    case 9101:
        return AngleRule::Radian;
    case 9102:
        return AngleRule::Degree;
    case 9110:
        return AngleRule::SexDMS;
    case 9111:
        return AngleRule::SexDM;
    case 9121:
        return AngleRule::SexDMSs;
    case UOMBASEINDEX + AngleDegree:
        return AngleRule::OwnDegree;
    case UOMBASEINDEX + AngleDMS:
        return AngleRule::OwnDMS;
    case UOMBASEINDEX + AngleDM:
        return AngleRule::OwnDM;
    default:
        return AngleRule::None;
    }
}

// Reads a unit code from a number or a numeric text and cuts off any fraction, so the text
// "9110.7" gives 9110. A null, a text that is no number or an infinite one gives no code, which
// the callers treat like a code without a rule.
std::optional<qint64> codeOf(const QVariant& code)
{
    if (isStoredNumber(code))
        return isStoredReal(code) ? static_cast<qint64>(std::trunc(code.toDouble())) : code.toLongLong();
    if (!code.isNull() && code.typeId() == QMetaType::QString) {
        if (const auto v = parseNumber(code.toString()); v && std::isfinite(*v))
            return static_cast<qint64>(std::trunc(*v));
    }
    return std::nullopt;
}

bool isText(const QVariant& v)
{
    return !v.isNull() && v.typeId() == QMetaType::QString;
}

// A failed parse turns into a null QVariant here, not into an exception; angleInDegrees rejects
// that null later, the other callers hand it on.
QVariant fromOptional(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// The text handed to the packed sexagesimal readers.
QString packedText(const QVariant& value)
{
    if (value.isNull())
        throw LookupError(QStringLiteral("No value for a sexagesimal angle"));
    return storedText(value);
}

// A number or a text holding one, as a real.
double toReal(const QVariant& value)
{
    if (isStoredNumber(value))
        return value.toDouble();
    if (isText(value)) {
        if (const auto v = parseNumber(value.toString()))
            return *v;
    }
    throw LookupError(QStringLiteral("Not a number: '%1'").arg(storedText(value)));
}

QString angleText(const QVariant& value)
{
    if (!isText(value))
        throw LookupError(QStringLiteral("Not an angle text: '%1'").arg(storedText(value)));
    return value.toString();
}

// Holds the rules that correctUOM2Target and correctUOM treat alike. The degree, OwnDMS and OwnDM
// rules differ between the two and are handled there before this is reached.
QVariant applyShared(AngleRule rule, const QVariant& value)
{
    switch (rule) {
    case AngleRule::Radian:
        if (!isStoredNumber(value))
            throw LookupError(QStringLiteral("Radian value is not a number: '%1'").arg(storedText(value)));
        // A stored pi / 2 gives 90.
        return QVariant(value.toDouble() * 180.0 / std::numbers::pi);
    case AngleRule::SexDMS:
        return fromOptional(sexagesimalDMS2deg(packedText(value)));
    case AngleRule::SexDM:
        return fromOptional(sexagesimalDM2deg(packedText(value)));
    case AngleRule::SexDMSs:
        return fromOptional(sexagesimalDMSs2deg(packedText(value)));
    default:
        return value;
    }
}

} // namespace

// Gives one result per slot in the same order, so callers can use the same index in both lists.
// The first slot that throws ends the whole conversion.
ProjectionParameters correctUOM2Target(const RawProjectionParameters& params)
{
    ProjectionParameters result;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const RawProjectionParameter& p = params.at(i);
        // The message counts slots from 1, the list from 0.
        if (!p.unit)
            throw LookupError(QStringLiteral("Projection parameter %1 has no unit record").arg(i + 1));
        const QVariant& value = p.value;
        QVariant converted = value;
        const QVariant& type = p.unit->type;
        if (isText(type) && type.toString() == QStringLiteral("angle")) {
            const auto code = codeOf(p.unit->uomCode);
            const AngleRule rule = code ? ruleOf(*code) : AngleRule::None;
            switch (rule) {
            case AngleRule::Degree:
            case AngleRule::OwnDegree:
            case AngleRule::None:
                break; // as stored
            case AngleRule::OwnDMS:
                // A real under this unit is taken to be in degrees already and passes unchanged.
                // Anything else must be a text, since angleText throws for a null or an integer.
                if (!isStoredReal(value))
                    converted = fromOptional(dms2deg(angleText(value)));
                break;
            case AngleRule::OwnDM:
                if (!isStoredReal(value))
                    converted = fromOptional(dm2deg(angleText(value)));
                break;
            default:
                converted = applyShared(rule, value);
                break;
            }
        }
        result.append(converted);
    }
    return result;
}

double angleInDegrees(const QVariant& value, const UnitOfMeasureRecord& unit)
{
    const QVariant& type = unit.type;
    if (!isText(type) || type.toString() != QStringLiteral("angle"))
        throw LookupError(QStringLiteral("Unit %1 is not an angle unit").arg(storedText(unit.uomCode)));
    const RawProjectionParameters one{{value, unit}};
    const QVariant converted = correctUOM2Target(one).at(0);
    const auto code = codeOf(unit.uomCode);
    if (code && ruleOf(*code) != AngleRule::None) {
        // Catches both a sexagesimal text that did not parse (now null) and a value in a degree
        // unit that was stored as text, which correctUOM2Target passes through.
        if (!isStoredNumber(converted))
            throw LookupError(QStringLiteral("Not an angle: '%1'").arg(storedText(value)));
        return converted.toDouble();
    }
    // Any other angle unit by its factors: factor_b / factor_c radians.
    if (!isStoredNumber(value) || !isStoredNumber(unit.factorB) || !isStoredNumber(unit.factorC)
        || unit.factorC.toDouble() == 0.0)
        throw LookupError(QStringLiteral("The angle '%1' in unit %2 cannot be converted to degrees")
                              .arg(storedText(value), storedText(unit.uomCode)));
    // With factors pi and 200, a value of 100 gives 100 * pi / 200 * 180 / pi = 90.
    return value.toDouble() * unit.factorB.toDouble() / unit.factorC.toDouble() * (180.0 / std::numbers::pi);
}

ProjectionParameters toGreenwichDegrees(const RawProjectionParameters& params, qint64 optmethod,
                                        double primeMeridian)
{
    // This has to run before the loop: it throws for a slot without a unit record, and the loop
    // dereferences each record.
    QList<QVariant> values = correctUOM2Target(params).values();
    for (qsizetype i = 0; i < params.size(); ++i) {
        const UnitOfMeasureRecord& unit = *params.at(i).unit; // checked by correctUOM2Target
        const auto code = codeOf(unit.uomCode);
        const bool otherAngle = isText(unit.type) && unit.type.toString() == QStringLiteral("angle")
            && (!code || ruleOf(*code) == AngleRule::None);
        // A null stays null, because angleInDegrees would throw for it.
        if (otherAngle && !params.at(i).value.isNull())
            values[i] = angleInDegrees(params.at(i).value, unit);
    }
    // Zero-based slot of the longitude; -1 means that the method has none to shift.
    qsizetype longitude = -1;
    switch (optmethod) {
    case 9807:
    case 9801:
    case 9802:
    case 9803:
    case 9815:
        longitude = 1;
        break;
    case 9812:
        longitude = 3;
        break;
    default:
        break;
    }
    // A value that is no number stays as it is: the formula that reads it
    // fails there.
    if (primeMeridian != 0.0 && longitude >= 0 && longitude < values.size() && isStoredNumber(values[longitude]))
        values[longitude] = QVariant(values[longitude].toDouble() + primeMeridian);
    return ProjectionParameters(values);
}

// A missing list is an error, but an empty one is not: it gives an empty result.
ProjectionParameters correctUOM2Target(const std::optional<RawProjectionParameters>& params)
{
    if (!params)
        throw LookupError(QStringLiteral("No projection parameters"));
    return correctUOM2Target(*params);
}

// Unlike correctUOM2Target, this has no unit type to look at, and a degree value held as text
// becomes a real: "12.5" under 9102 gives 12.5. Under the OwnDMS and OwnDM rules a real is refused
// instead of being taken as degrees. A code without a rule returns the value untouched.
QVariant correctUOM(const QVariant& code, const QVariant& value)
{
    const auto c = codeOf(code);
    const AngleRule rule = c ? ruleOf(*c) : AngleRule::None;
    switch (rule) {
    case AngleRule::Degree:
    case AngleRule::OwnDegree:
        return QVariant(toReal(value));
    case AngleRule::OwnDMS:
        return fromOptional(dms2deg(angleText(value)));
    case AngleRule::OwnDM:
        return fromOptional(dm2deg(angleText(value)));
    case AngleRule::None:
        return value;
    default:
        return applyShared(rule, value);
    }
}

} // namespace qm
