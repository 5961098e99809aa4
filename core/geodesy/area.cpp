#include "core/geodesy/area.h"

#include "core/base/errors.h"
#include "core/base/numbers.h"

#include <cmath>

namespace qm {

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
    return (*factor2 * x) / *factor1;
}

QString rai2Text(double drai)
{
    if (!std::isfinite(drai))
        throw ComputationError(QStringLiteral("An area that is not a finite number has no rai text"));
    // Adding 0.0 turns the -0.0 of a small negative value into 0, so that a
    // whole part of zero is written without a sign.
    const double ir = std::trunc(drai) + 0.0;
    const double dng = 4 * (drai - ir);
    const double ing = std::trunc(dng) + 0.0;
    const double dwa = 100 * (dng - ing);
    return formatFixed(ir, 0) + QStringLiteral(" ไร่ ") + formatFixed(ing, 0) + QStringLiteral(" งาน ")
        + formatFixed(dwa, 2) + QStringLiteral(" ตารางวา");
}

double computeShoelaceArea(const QList<PlanePoint>& polygon)
{
    if (polygon.isEmpty())
        throw LookupError(QStringLiteral("A polygon without vertices has no area"));
    double a = 0.0;
    double ox = polygon.first().x;
    double oy = polygon.first().y;
    for (qsizetype i = 1; i < polygon.size(); ++i) {
        const double x = polygon.at(i).x;
        const double y = polygon.at(i).y;
        a = a + (x * oy - y * ox);
        ox = x;
        oy = y;
    }
    return std::abs(a / 2.0);
}

PlanePoint computeCentroid(const QList<PlanePoint>& polygon)
{
    const qsizetype n = polygon.size();
    double resultX = 0.0;
    double resultY = 0.0;
    double crossSum = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        const PlanePoint& p = polygon.at(i);
        const PlanePoint& q = polygon.at(i + 1 < n ? i + 1 : 0);
        const double c = p.x * q.y - q.x * p.y;
        resultX += (p.x + q.x) * c;
        resultY += (p.y + q.y) * c;
        crossSum += c;
    }
    const double signedArea = crossSum / 2;
    if (signedArea == 0)
        throw ComputationError(QStringLiteral("A polygon without area has no centroid: division by zero"));
    return {resultX / (6 * signedArea), resultY / (6 * signedArea)};
}

} // namespace qm
