/*
 * Decides whether text typed into a database browser cell may be stored, and in what form. Both
 * entry points trim the text, choose a reader from the column and from codes stored in the same
 * row, and return a value or a refusal. They write nothing themselves, so the stored row is
 * untouched until the caller acts on the result. LDP cells become integers, reals or texts,
 * whereas an accepted point cell stays the trimmed text.
 */
#include "databases/browseredits.h"

#include "core/geodesy/angles.h"
#include "core/base/constants.h"
#include "core/stores/geoprojrecord.h"
#include "core/stores/ldprecord.h"
#include "widgets/inout.h"
#include "widgets/tooldialog.h"

#include <cmath>

namespace qm {

namespace {

enum class LdpColumnKind { Text, Code, Value };

LdpColumnKind ldpColumnKind(int column)
{
    if (column <= 2)
        return LdpColumnKind::Text;
    if (column <= 5)
        return LdpColumnKind::Code;
    // Columns 6 to 26 are seven triples of code, value and unit. Column 10 gives 4 % 3 = 1, a
    // value; column 11 gives 5 % 3 = 2, a code.
    return (column - 6) % 3 == 1 ? LdpColumnKind::Value : LdpColumnKind::Code;
}

// A stored code as an integer: an integer, a whole real or a text holding a
// decimal integer; none for NULL and anything else.
std::optional<int> storedInteger(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString)
        return parseRecordInteger(value.toString().trimmed());
    bool ok = false;
    const double d = value.toDouble(&ok);
    // NaN fails the comparison with its own floor, and infinity passes it but exceeds the limit,
    // so the cast below only sees whole numbers that fit an int: 10001.0 gives 10001, 10001.5
    // gives none.
    if (!ok || d != std::floor(d) || std::abs(d) > 1e9)
        return std::nullopt;
    return static_cast<int>(d);
}

CellEdit ldpAngleText(const QString& name, const QString& entered, int format, const char* formatName,
                      Hemispheres hemispheres)
{
    // The specific fault message goes first; the general one below covers whatever else does not
    // read, and plain numbers.
    if (const auto fault = angleTextFaultMessage(QStringLiteral("Input ") + name, entered, format, hemispheres))
        return CellEdit::refuse(*fault);
    if (!readAngleText(entered, format, hemispheres) || isNumber(entered))
        return CellEdit::refuse(QStringLiteral("Input %1 must be an angle in %2.").arg(name, QLatin1String(formatName)));
    return CellEdit::store(entered);
}

} // namespace

CellEdit checkLdpCellEdit(int column, const QString& text, const QVariant& rowUnit, const QVariant& rowCode)
{
    const QString name = LDPParams.value(column);
    // A column outside the list, such as the key in column 0, has no name here and stops before
    // any reader runs.
    if (name.isEmpty())
        return CellEdit::refuse(QStringLiteral("This column cannot be edited."));
    const QString entered = text.trimmed();
    switch (ldpColumnKind(column)) {
    case LdpColumnKind::Text:
        // Qt SQL binds a null string as NULL, so an emptied cell is turned into an empty, non-null
        // text.
        return CellEdit::store(entered.isNull() ? QStringLiteral("") : entered);
    case LdpColumnKind::Code:
        if (const std::optional<int> code = parseRecordInteger(entered))
            return CellEdit::store(*code);
        return CellEdit::refuse(QStringLiteral("Input %1 must be a whole number.").arg(name));
    case LdpColumnKind::Value:
        break;
    }
    const std::optional<int> unit = storedInteger(rowUnit);
    // A missing parameter code counts as 0 here, and a missing unit counts as 0 in the switch,
    // which ends in the refusal.
    const Hemispheres hemispheres = ldpParameterHemispheres(storedInteger(rowCode).value_or(0));
    switch (unit.value_or(0)) {
    case 9001:
    case 9201:
    case UOMBASEINDEX + AngleDegree:
        if (const std::optional<double> number = readFiniteNumber(entered))
            return CellEdit::store(*number);
        return CellEdit::refuse(inputMessage(name));
    case UOMBASEINDEX + AngleDMS:
        return ldpAngleText(name, entered, AngleDMS, "degrees, minutes and seconds", hemispheres);
    case UOMBASEINDEX + AngleDM:
        return ldpAngleText(name, entered, AngleDM, "degrees and decimal minutes", hemispheres);
    default:
        return CellEdit::refuse(
            QStringLiteral("%1 cannot be edited: its unit is not one of 9001, 9201, 10000, 10001 and 10002.").arg(name));
    }
}

CellEdit checkPointCellEdit(PointCell cell, const QString& text, const QVariant& pointGroup,
                            const QVariant& angleFormat)
{
    const QString entered = text.trimmed();
    // Height comes first because its check needs neither the point group nor the angle format.
    if (cell == PointCell::Height) {
        if (entered.isEmpty() || readFiniteNumber(entered))
            return CellEdit::store(entered.isNull() ? QStringLiteral("") : entered);
        return CellEdit::refuse(inputMessage(QStringLiteral("Height")));
    }
    const std::optional<int> group = storedInteger(pointGroup);
    if (group == static_cast<int>(PointType::Geographic)) {
        const QString name = cell == PointCell::Y ? QStringLiteral("Latitude") : QStringLiteral("Longitude");
        // The tools' readers and messages, naming the text as typed.
        const int format = storedInteger(angleFormat).value_or(-1);
        // The readers are called only for the exception they throw; their results are dropped and
        // the typed text is stored.
        try {
            if (cell == PointCell::Y)
                readInputLatitudeText(format, entered, name);
            else
                readInputLongitudeText(format, entered, name);
        } catch (const LatitudeLongitudeError& e) {
            return CellEdit::refuse(e.message());
        }
        return CellEdit::store(entered);
    }
    if (group == static_cast<int>(PointType::Projected) || group == POINT_GROUP_LDP) {
        const QString name = cell == PointCell::Y ? QStringLiteral("Northing") : QStringLiteral("Easting");
        if (!readFiniteNumber(entered))
            return CellEdit::refuse(inputMessage(name));
        return CellEdit::store(entered);
    }
    return CellEdit::refuse(QStringLiteral("The point group of this point is not known."));
}

} // namespace qm
