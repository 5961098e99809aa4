#pragma once
// Area units and the Thai land-measure text. (The area and centroid of a
// polygon are RingSums in core/compute/polygonarea.)
//
// The Thai units follow the land code: 1 rai = 4 ngan = 400 square wa = 1600 m^2.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qm {

// The eleven area units, in this order: key and the number of such units in
// one square metre. The factors keep exactly these digits, so one acre is
// 1 / 0.0002471054 square metres here and one rai exactly 1600.
extern const QList<QPair<QString, double>> areaD;

// `x` in unit1 converted to unit2 (keys of areaD); no value when either key
// is unknown.
std::optional<double> convertArea(double x, const QString& unit1, const QString& unit2);

// An area in rai as rai, ngan and square wa ("1 ไร่ 3 งาน 0.00 ตารางวา").
// The parts are cut towards zero and written independently. Throws
// ComputationError for a value that is not finite.
QString rai2Text(double drai);

} // namespace qm
