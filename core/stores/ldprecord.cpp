/*
 * Writes a stored LDP row as a text record, reads a dropped record back into dialog fields, and
 * converts an older oblique Mercator definition to the variant in use now. Reading goes from the
 * whole to the parts: header, keys, codes, projection type, then each parameter slot, and the
 * first failure ends it with a message. withHotineVariantB takes the result of readLDPRecord and
 * relies on its field texts and angle formats to get the numbers back.
 */
#include "core/stores/ldprecord.h"

#include "core/crs/catalogue.h"
#include "core/crs/projtransform.h"
#include "core/base/constants.h"
#include "core/base/inputerrors.h"
#include "core/base/numbers.h"
#include "core/geodesy/angleformat.h"
#include "core/geodesy/angles.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include <QStringList>

namespace qm {

QString ldpRecordValueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Reals are caught before storedText, which would write them in fixed notation instead of the
    // round-trip form the record uses.
    if (isStoredReal(value))
        return shortestFloatText(value.toDouble());
    return storedText(value);
}

QString writeLDPRecord(const QVariantList& values)
{
    QStringList fields;
    fields.reserve(LDPParams.size() + 1);
    // Counts beside the iterator, so that value 0 goes with the first column; a short row leaves
    // its last columns empty.
    qsizetype i = 0;
    for (auto it = LDPParams.cbegin(); it != LDPParams.cend(); ++it, ++i) {
        const QVariant value = i < values.size() ? values.at(i) : QVariant();
        fields.append(it.value() + QLatin1Char(':') + ldpRecordValueText(value));
    }
    fields.append(QStringLiteral("Header:") + LDP_HEADER);
    return fields.join(RECORD_SEPARATOR);
}

} // namespace qm

namespace qm {

namespace {

// Stands for a code that is no number. A record that literally holds -999999 is treated the same
// way.
constexpr qint64 NO_NUMBER = -999999;

struct SlotRule {
    int code;
    LDPField field;
};

// The slots of the stored methods, in slot order.
const QList<SlotRule>& slotRules(LDPProjectionType type, int method)
{
    // Rule n-1 describes slot n, so the order matters: 8806 is expected in slot 4 here, but in
    // slot 1 of the older oblique Mercator list. The lists are static because callers keep a
    // reference to them.
    static const QList<SlotRule> fiveParameters{{8801, LDPField::LatOrigin},
                                                {8802, LDPField::LongOrigin},
                                                {8805, LDPField::ScaleFactor},
                                                {8806, LDPField::FalseEasting},
                                                {8807, LDPField::FalseNorthing}};
    static const QList<SlotRule> obliqueMercator{{8806, LDPField::FalseEasting}, {8807, LDPField::FalseNorthing},
                                                 {8811, LDPField::LatOrigin},    {8812, LDPField::LongOrigin},
                                                 {8813, LDPField::Azimuth},      {8814, LDPField::SkewAngle},
                                                 {8815, LDPField::ScaleFactor}};
    static const QList<SlotRule> obliqueMercatorB{{8811, LDPField::LatOrigin},    {8812, LDPField::LongOrigin},
                                                  {8813, LDPField::Azimuth},      {8814, LDPField::SkewAngle},
                                                  {8815, LDPField::ScaleFactor},  {8816, LDPField::FalseEasting},
                                                  {8817, LDPField::FalseNorthing}};
    if (type != LDPProjectionType::ObliqueMercator)
        return fiveParameters;
    // Any oblique Mercator method other than 9815 gets the variant A slots.
    return method == 9815 ? obliqueMercatorB : obliqueMercator;
}

bool isAngleField(LDPField field)
{
    return field == LDPField::LatOrigin || field == LDPField::LongOrigin || field == LDPField::Azimuth
        || field == LDPField::SkewAngle;
}

// Called for angle fields only, so the default case is the skew angle.
QString angleFieldName(LDPField field)
{
    switch (field) {
    case LDPField::LatOrigin:
        return QStringLiteral("latitude of origin");
    case LDPField::LongOrigin:
        return QStringLiteral("longitude of origin");
    case LDPField::Azimuth:
        return QStringLiteral("azimuth of initial line");
    default:
        return QStringLiteral("angle from rectified to skewed grid");
    }
}

// A code field: a whole number, or NO_NUMBER for a text that is no number;
// none for a real.
std::optional<qint64> codeValue(const QString& text)
{
    const QString t = text.trimmed();
    if (!isNumber(t))
        return NO_NUMBER;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // A number with a decimal point or an exponent, such as "9807.0", stops here and gives no
    // value, which makes the reader refuse the record. A whole number too large for 64 bits ends
    // the same way below.
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

Hemispheres ldpParameterHemispheres(int code)
{
    switch (code) {
    case 8801:
    case 8811:
        return Hemispheres::NorthSouth;
    case 8802:
    case 8812:
        return Hemispheres::EastWest;
    case 8813:
    case 8814:
        return Hemispheres::None;
    default:
        return Hemispheres::Any;
    }
}

namespace {

std::optional<double> angleDegrees(int format, const QString& text, Hemispheres hemispheres = Hemispheres::Any)
{
    std::optional<double> v;
    // The hemisphere rule applies to DMS and DM only; plain degrees carry their sign. An unknown
    // format leaves the result empty.
    switch (format) {
    case 0:
        v = parseNumber(text.trimmed());
        break;
    case 1:
        v = dms2deg(text, hemispheres);
        break;
    case 2:
        v = dm2deg(text, hemispheres);
        break;
    default:
        break;
    }
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// The range the dialog's fields accept for each angle.
int angleLimit(LDPField field)
{
    // The limits are inclusive and apply to the absolute value, so 90 and -90 are both accepted
    // for a latitude.
    switch (field) {
    case LDPField::LatOrigin:
        return 90;
    case LDPField::LongOrigin:
        return 180;
    default:
        return 360;
    }
}

std::optional<QString> angleTextWith(LDPField field, double degrees, int format, const AngleDecimals& decimals)
{
    switch (field) {
    case LDPField::LatOrigin:
        return formatLatAngleText(degrees, format, decimals);
    case LDPField::LongOrigin:
        return formatLongAngleText(degrees, format, decimals);
    default:
        return formatConvergenceAngleText(degrees, format, decimals);
    }
}

// Decimals of an angle text beyond which a record's value is not followed.
constexpr int MAX_RECORD_ANGLE_DECIMALS = 15;

// The text of a record's angle with the record decimals, or with as many
// more as it takes to read back as the record's own value: a record whose
// seconds carry 5 decimals would otherwise be computed with 4, and an
// oblique Mercator's points move by a millimetre and more.
std::optional<QString> angleText(LDPField field, double degrees, int format)
{
    AngleDecimals decimals = LDP_RECORD_DECIMALS;
    // The format indexes the decimals below, so one outside 0 to 2 must not reach the loop.
    if (format < 0 || format > 2)
        return angleTextWith(field, degrees, format, decimals);
    std::optional<QString> text;
    // Writes the angle, reads the text back and compares exactly, adding one decimal per round. A
    // DMS angle starts with 4 decimals of seconds and may go on through 5 and 6 up to 15; if none
    // reads back equal, the text with 15 decimals is returned.
    for (; decimals[format] <= MAX_RECORD_ANGLE_DECIMALS; ++decimals[format]) {
        text = angleTextWith(field, degrees, format, decimals);
        if (!text || angleDegrees(format, *text) == degrees)
            break;
    }
    return text;
}

// The refusal of a record, naming the LDP when the record names it.
LDPRecordReading refused(const QString& name, const QString& why)
{
    // The reading still says that it is an LDP record, so a caller can tell a refusal, which has a
    // message, from a drop that is no LDP at all.
    const QString ldp = name.trimmed().isEmpty() ? QStringLiteral("The dropped LDP")
                                                 : QStringLiteral("The dropped LDP \"%1\"").arg(name.trimmed());
    return LDPRecordReading{true, std::nullopt, QStringLiteral("%1 cannot be used: %2").arg(ldp, why)};
}

} // namespace

LDPRecordReading readLDPRecord(const QStringList& fields)
{
    QHash<QString, QString> values;
    QString keyless;
    for (const QString& field : fields) {
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        // Only remembered for now: the header may come later, and a foreign text must be ignored
        // without a message rather than refused.
        if (colon < 0)
            keyless = field;
        else
            values.insert(field.left(colon), field.mid(colon + 1));
    }
    // The default reading has no definition and no message, which marks the drop as not being an
    // LDP.
    if (values.value(QStringLiteral("Header")) != LDP_HEADER)
        return LDPRecordReading{};
    const QString name = values.value(QStringLiteral("Name"));
    if (!keyless.isNull())
        return refused(name, QStringLiteral("the field \"%1\" has no key.").arg(keyless));

    // Keys beyond the required ones are not looked at and do no harm to the record.
    for (const QString& key : LDPParams) {
        if (!values.contains(key))
            return refused(name, QStringLiteral("the key %1 is missing.").arg(key));
    }
    QHash<QString, qint64> codes;
    for (const QString& key : LDPParams) {
        // Names and descriptions are free text and parameter values may be real, so these are
        // exempt from the whole-number rule.
        if (key == QLatin1String("Name") || key == QLatin1String("Description") || key.startsWith(QLatin1String("PARAMETER_VALUE")))
            continue;
        const auto code = codeValue(values.value(key));
        if (!code)
            return refused(name, QStringLiteral("%1 is not a whole number: %2.").arg(key, values.value(key)));
        codes.insert(key, *code);
    }

    const qint64 projection = codes.value(QStringLiteral("Projection"));
    // The range is tested in 64 bits before the cast, because 4294967296 cut to 32 bits would pass
    // as projection 0. An empty projection has become NO_NUMBER, which is negative and refused as
    // well.
    const auto type = projection >= 0 && projection <= 2 ? ldpProjectionTypeFromIndex(static_cast<int>(projection))
                                                         : std::nullopt;
    if (!type)
        return refused(name, QStringLiteral("the projection %1 is none of the three LDP projections.")
                           .arg(values.value(QStringLiteral("Projection"))));

    DroppedLDP ldp;
    ldp.name = name;
    ldp.description = values.value(QStringLiteral("Description"));
    ldp.type = *type;
    if (const qint64 datum = codes.value(QStringLiteral("DATUM_CODE")); datum != NO_NUMBER)
        ldp.datumCode = datum;

    const qint64 storedMethod = codes.value(QStringLiteral("COORD_OP_METHOD_CODE"));
    // The type decides the method, whatever code was stored. Only an oblique Mercator looks at the
    // stored code, and anything but 9815, even an empty one, is read as variant A.
    ldp.method = ldpMethodCode(*type);
    if (*type == LDPProjectionType::ObliqueMercator && storedMethod != ldp.method)
        ldp.method = 9812;
    const QList<SlotRule>& rules = slotRules(*type, ldp.method);
    // n counts from 1 as the keys do, while the rules count from 0.
    for (int n = 1; n <= rules.size(); ++n) {
        const SlotRule& rule = rules.at(n - 1);
        // A skipped slot leaves its field out of the list, so the list can be shorter than the
        // rules.
        if (codes.value(QStringLiteral("PARAMETER_CODE_%1").arg(n)) != rule.code)
            continue;
        const QString value = values.value(QStringLiteral("PARAMETER_VALUE_%1").arg(n));
        LDPFieldValue v;
        v.field = rule.field;
        if (!isAngleField(rule.field)) {
            // Taken over unchecked: a scale factor or false easting that is no number passes
            // through here as text.
            v.text = value;
            ldp.values.append(v);
            continue;
        }
        const qint64 unit = codes.value(QStringLiteral("PARAMETER_UOM_%1").arg(n));
        // The offset from the base unit is the format: unit 10000 gives 0 for degrees, 10001 gives
        // 1 for DMS and 10002 gives 2 for DM. Any other unit, or none, gives -1.
        const int format = unit >= UOMBASEINDEX && unit <= UOMBASEINDEX + 2 ? static_cast<int>(unit - UOMBASEINDEX) : -1;
        if (format < 0)
            return refused(name, QStringLiteral("the %1 is in unit %2, not in degrees, DMS or DM.")
                               .arg(angleFieldName(rule.field), values.value(QStringLiteral("PARAMETER_UOM_%1").arg(n))));
        const Hemispheres hemispheres = ldpParameterHemispheres(rule.code);
        const auto degrees = angleDegrees(format, value, hemispheres);
        // Checked like typed input, and refused in the words of the readers
        // of typed fields: a value beyond the field's range would have no
        // sensible text (a 306-digit latitude would show "nan").
        const QString subject = QStringLiteral("the ") + angleFieldName(rule.field);
        const int limit = angleLimit(rule.field);
        // Tested before the text is written. A latitude of 90.5 is refused here, while one that
        // did not read at all goes on to the next test.
        if (degrees && !(std::fabs(*degrees) <= limit))
            return refused(name, angleRangeMessage(subject, value, limit));
        // The cause is sought only when the angle did not read. If none is found, the angle still
        // has no text and the general refusal below catches it.
        if (const auto fault = degrees ? std::nullopt : angleTextFaultMessage(subject, value, format, hemispheres))
            return refused(name, *fault);
        const auto text = degrees ? angleText(rule.field, *degrees, format) : std::nullopt;
        if (!text)
            return refused(name, QStringLiteral("%1 %2 is not a %3 angle.")
                                     .arg(subject, value.trimmed(), angleFormatName(format)));
        // The rewritten angle is passed on, not the dropped text, so its notation may differ from
        // the record's.
        v.text = *text;
        v.angleFormat = format;
        ldp.values.append(v);
    }
    return LDPRecordReading{true, ldp, QString()};
}

namespace {

// The number a dropped field shows: its angle in its format, or a plain
// number.
std::optional<double> fieldNumber(const LDPFieldValue& v)
{
    // The format tells angles from plain values; -1 marks a plain value.
    return v.angleFormat >= 0 ? angleDegrees(v.angleFormat, v.text) : parseNumber(v.text.trimmed());
}

} // namespace

LDPRecordReading withHotineVariantB(const LDPRecordReading& reading, const QString& dbCoorSysFile,
                                    const QVariant& datumCode)
{
    // Also lets through refused readings and foreign drops, which have no definition to convert.
    if (!reading.ldp || reading.ldp->method != 9812)
        return reading;
    // The variant A order: Ec, Nc, latc, lonc, azic, aziskew, kc.
    static const QList<LDPField> order{LDPField::FalseEasting, LDPField::FalseNorthing, LDPField::LatOrigin,
                                       LDPField::LongOrigin,   LDPField::Azimuth,       LDPField::SkewAngle,
                                       LDPField::ScaleFactor};
    // Starts as seven null values and is filled by field, not by slot. A field that is absent or
    // does not read stays null, and the test below refuses the record.
    QList<QVariant> values(order.size());
    for (const LDPFieldValue& v : reading.ldp->values) {
        const auto number = fieldNumber(v);
        if (number && std::isfinite(*number))
            values[order.indexOf(v.field)] = *number;
    }
    if (std::any_of(values.cbegin(), values.cend(), [](const QVariant& v) { return v.isNull(); }))
        return refused(reading.ldp->name,
                       QStringLiteral("its oblique Mercator (variant A) values do not all read as numbers."));
    ProjectionParameters variantB;
    // An unusable ellipsoid and a centre that cannot be projected both throw an Error, which
    // becomes a refusal here instead of leaving the function.
    try {
        variantB = hotineVariantBFromA(ResolvedDatum(dbCoorSysFile, datumCode).requireEllipsoid(),
                                       ProjectionParameters(values));
    } catch (const Error& e) {
        return refused(reading.ldp->name, QStringLiteral("its projection centre cannot be placed: %1").arg(e.message()));
    }
    // The changes go into a copy, so the caller's reading stays as it was.
    DroppedLDP ldp = *reading.ldp;
    ldp.method = 9815;
    for (LDPFieldValue& v : ldp.values) {
        // Variant B puts the centre's easting and northing last, at positions 5 and 6, where
        // variant A has them first. The other five fields mean the same in both variants and keep
        // their texts.
        if (v.field == LDPField::FalseEasting)
            v.text = formatFixed(variantB.number(5), 5);
        else if (v.field == LDPField::FalseNorthing)
            v.text = formatFixed(variantB.number(6), 5);
    }
    return LDPRecordReading{true, ldp, QString()};
}

} // namespace qm
