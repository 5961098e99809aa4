/*
 * Normalizes the field texts of an LDP definition into ordered parameter slots and stores such
 * slots as one database row. The slots from ldpParameterTriples fit the parameters of the row
 * given to storeLDP, which asks unstorableLDP first and so refuses a bad row before the file is
 * opened. The statement and the bound values are then built separately from that same list, and
 * must agree in order and count. insertRow runs the transaction, and its error is worded here for
 * the user. Nothing is kept between calls.
 */
#include "core/stores/ldpstore.h"

#include "core/base/constants.h"
#include "core/base/numbers.h"
#include "core/stores/geoprojrecord.h"
#include "core/stores/pointsstore.h"
#include "core/stores/rowinsert.h"

#include <QDir>

#include <cmath>

namespace qm {

namespace {

// Gives 5 fixed columns, 3 for each slot, then DateTime: 5 slots make 21 placeholders, 7 make 27.
// Only the slot numbers are put into the text; the row's values are all bound. A change of column
// order here needs the same change in storeLDP's value list.
QByteArray insertStatement(qsizetype slotCount)
{
    QByteArray columns = "Name, Description, PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE";
    QByteArray marks = "?, ?, ?, ?, ?";
    for (qsizetype n = 1; n <= slotCount; ++n) {
        // One replace fills all three marks, so n = 2 gives PARAMETER_CODE_2, PARAMETER_VALUE_2
        // and PARAMETER_UOM_2.
        columns += QByteArray(", PARAMETER_CODE_%1, PARAMETER_VALUE_%1, PARAMETER_UOM_%1").replace("%1", QByteArray::number(n));
        marks += ", ?, ?, ?";
    }
    return "INSERT INTO lowdistortionprojection (" + columns + ", DateTime) VALUES (" + marks + ", ?)";
}

// A number as the reader read it: its shortest text, which the column turns
// into that very real. A text that gives no finite number stays as it is
// (the caller has refused it before).
QString numberRead(const QString& text)
{
    const std::optional<double> value = parseNumber(text);
    return value && std::isfinite(*value) ? shortestFloatText(*value) : text;
}

} // namespace

UserDatabase ldpDatabase(const QString& file)
{
    return {file, QStringLiteral("an LDP database"), {QStringLiteral("lowdistortionprojection")}};
}

QList<LDPParameterTriple> ldpParameterTriples(LDPProjectionType type, const LDPFieldTexts& typed, int angleFormat)
{
    const int angle = UOMBASEINDEX + angleFormat;
    // An angle in DMS or DM stays in its notation, with digits 0-9.
    const auto angleRead = [&](const QString& text) {
        return angleFormat == AngleDegree ? numberRead(text) : withAsciiDigits(text);
    };
    LDPFieldTexts t;
    t.latOrigin = angleRead(typed.latOrigin);
    t.longOrigin = angleRead(typed.longOrigin);
    t.azimuth = angleRead(typed.azimuth);
    t.skewAngle = angleRead(typed.skewAngle);
    t.scaleFactor = numberRead(typed.scaleFactor);
    t.falseEasting = numberRead(typed.falseEasting);
    t.falseNorthing = numberRead(typed.falseNorthing);
    // The position in the list decides the slot, not the code: the scale factor goes to slot 5
    // here (8815) but to slot 3 below (8805). Every other type takes the five-slot list, which
    // drops the azimuth and skew angle.
    if (type == LDPProjectionType::ObliqueMercator) {
        return {{8811, t.latOrigin, angle},    {8812, t.longOrigin, angle},    {8813, t.azimuth, angle},
                {8814, t.skewAngle, angle},    {8815, t.scaleFactor, 9201},    {8816, t.falseEasting, 9001},
                {8817, t.falseNorthing, 9001}};
    }
    return {{8801, t.latOrigin, angle},
            {8802, t.longOrigin, angle},
            {8805, t.scaleFactor, 9201},
            {8806, t.falseEasting, 9001},
            {8807, t.falseNorthing, 9001}};
}

std::optional<QString> unstorableLDP(const LDPStoreRow& row)
{
    if (containsRecordSeparator(row.name) || containsRecordSeparator(row.description))
        return QStringLiteral("An LDP name or description cannot contain \"%1\".").arg(RECORD_SEPARATOR);
    if (row.parameters.size() != ldpParameterCount(row.type))
        return QStringLiteral("The LDP takes %1 parameters, not %2.")
            .arg(ldpParameterCount(row.type))
            .arg(row.parameters.size());
    return std::nullopt;
}

LDPStoreResult storeLDP(const QString& dbLDPUserFile, const LDPStoreRow& row, std::chrono::system_clock::time_point when)
{
    if (const std::optional<QString> why = unstorableLDP(row))
        return {false, *why};

    // Same order as the columns of insertStatement, since binding goes by position alone.
    QVariantList values{row.name, row.description, static_cast<int>(row.type), row.datumCode,
                        ldpMethodCode(row.type)};
    for (const LDPParameterTriple& p : row.parameters)
        values << p.code << p.value << p.uom;
    // The LDP database keeps the points database's DateTime form.
    values << pointTimestampText(when);

    // The QByteArray from insertStatement lives until this full expression ends, so the pointer
    // holds for the whole call; kept in a variable of its own, the pointer would dangle.
    const auto error = insertRow(ldpDatabase(dbLDPUserFile), insertStatement(row.parameters.size()).constData(), values);
    if (error && error->unusable)
        return {false, QStringLiteral("The LDP was not stored: %1.").arg(error->message)};
    // Both texts go into one arg call, so a "%2" within the path is not taken for a placeholder.
    if (error)
        return {false, QStringLiteral("The LDP could not be stored in the LDP Database.\n%1: %2")
                           .arg(QDir::toNativeSeparators(dbLDPUserFile), error->message)};
    return {true, QString()};
}

} // namespace qm
