/*
 * Builds the shared tables and picks a size variant for a screen ratio. Both tables are filled
 * during static initialisation, so initialisers in other source files must not read them.
 */
#include "core/base/constants.h"

namespace qm {

std::optional<int> ratioVariant(double ratio)
{
    // The thresholds ascend, so the first match is the tightest: 1.5 gives 1, while 3.5 or NaN
    // gives no value.
    for (int i = 0; i < static_cast<int>(STEPPPIRATIO.size()); ++i) {
        if (ratio <= STEPPPIRATIO[static_cast<size_t>(i)])
            return i;
    }
    return std::nullopt;
}

static QMap<int, QString> makeLdpParams()
{
    QMap<int, QString> columns{
        {1, QStringLiteral("Name")},
        {2, QStringLiteral("Description")},
        {3, QStringLiteral("Projection")},
        {4, QStringLiteral("DATUM_CODE")},
        {5, QStringLiteral("COORD_OP_METHOD_CODE")},
    };
    // Parameter n takes three columns from 3n + 3, straight after the fixed five: n = 1 fills 6 to
    // 8, n = 7 fills 24 to 26.
    for (int n = 1; n <= 7; ++n) {
        columns.insert(3 * n + 3, QStringLiteral("PARAMETER_CODE_%1").arg(n));
        columns.insert(3 * n + 4, QStringLiteral("PARAMETER_VALUE_%1").arg(n));
        columns.insert(3 * n + 5, QStringLiteral("PARAMETER_UOM_%1").arg(n));
    }
    return columns;
}

const QMap<int, QString> LDPParams = makeLdpParams();

const QList<CoorRefSysEntry> COORREFSYS{
    {QStringLiteral("TransformCoordinates"), QStringLiteral("CRS"), {{1, 0, 374}, {0, 0, 374}}},
    {QStringLiteral("FileTransformCoordinates"), QStringLiteral("CRS"), {{1, 0, 374}, {0, 0, 374}}},
    {QStringLiteral("ComputeArea"), QString(), {{1, 0, 374}}},
    // Group 0 is the projected group of the scale-factor tools (their group
    // 1 holds the user's LDPs, none on a fresh install).
    {QStringLiteral("PointScaleFactor"), QString(), {{0, 0, 374}}},
    {QStringLiteral("LineScaleFactor"), QString(), {{0, 0, 374}}},
    {QStringLiteral("LDPInit"), QString(), {{0, 0, 374}}},
    {QStringLiteral("LDPChecked"), QString(), {{0, 0, 374}}},
};

} // namespace qm
