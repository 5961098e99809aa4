/*
 * Converts areas by way of the square metre and writes an area in rai as Thai text. A conversion
 * looks both unit keys up in one factor table and gives no value for an unknown key. The text
 * routine needs no table and throws for a value that is not finite.
 */
#include "core/geodesy/area.h"

#include "core/base/errors.h"
#include "core/base/numbers.h"

#include <cmath>

namespace qm {

// Filled during dynamic initialisation, so initialisers of globals in other source files cannot
// count on it.
const QList<QPair<QString, double>> areaD = {
    {QStringLiteral("sqmeter"), 1.0},
    {QStringLiteral("sqmillimeter"), 1000000.0},
    {QStringLiteral("sqcentimeter"), 10000.0},
    {QStringLiteral("sqkilometer"), 1e-06},
    {QStringLiteral("hectare"), 0.0001},
    {QStringLiteral("sqinch"), 1550.003},
    {QStringLiteral("sqfoot"), 10.76391},
    {QStringLiteral("sqyard"), 1.19599},
    {QStringLiteral("acre"), 0.0002471054},
    {QStringLiteral("sqmile"), 3.861022e-07},
    {QStringLiteral("rai"), 0.000625},
};

namespace {
std::optional<double> areaFactor(const QString& unit)
{
    for (const auto& entry : areaD)
        if (entry.first == unit)
            return entry.second;
    return std::nullopt;
}
} // namespace

std::optional<double> convertArea(double x, const QString& unit1, const QString& unit2)
{
    const auto factor1 = areaFactor(unit1);
    if (!factor1)
        return std::nullopt;
    const auto factor2 = areaFactor(unit2);
    if (!factor2)
        return std::nullopt;
    // Dividing by the source factor gives square metres: 2 rai to sqmeter is (1.0 * 2) / 0.000625
    // = 3200.
    return (*factor2 * x) / *factor1;
}

QString rai2Text(double drai)
{
    if (!std::isfinite(drai))
        throw ComputationError(QStringLiteral("An area that is not a finite number has no rai text"));
    // Adding 0.0 turns the -0.0 of a small negative value into 0, so that a
    // whole part of zero is written without a sign.
    const double ir = std::trunc(drai) + 0.0;
    // 1.8125 rai leaves 0.8125, which is 3.25 ngan; the 0.25 left after the 3 becomes 25.00 square
    // wa.
    const double dng = 4 * (drai - ir);
    const double ing = std::trunc(dng) + 0.0;
    const double dwa = 100 * (dng - ing);
    return formatFixed(ir, 0) + QStringLiteral(" ไร่ ") + formatFixed(ing, 0) + QStringLiteral(" งาน ")
        + formatFixed(dwa, 2) + QStringLiteral(" ตารางวา");
}

} // namespace qm
