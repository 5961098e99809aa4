#pragma once
// Rewriting the text of a latitude or longitude field from one AngleFormat
// into another, as a point panel does when the user picks another format:
// the field then shows the same position in the new notation.
//
//   lat = qm::convertAngleText(lat, 1, 2, qm::AngleAxis::Latitude, decimals);
//
// GUI-free; no state.

#include "core/geodesy/angles.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace qm {

// A convergence is written without hemisphere letter (a leading "-" when
// negative), and an empty convergence field stays empty in every switch.
enum class AngleAxis { Latitude, Longitude, Convergence };

// The text `text` (trimmed by the caller), written in AngleFormat `from`,
// as a text of AngleFormat `to`: 0 the signed decimal degrees with
// decimals[0] decimals, 1 DMS and 2 DM with the hemisphere letter (N/S for
// a latitude, E/W for a longitude) and decimals[1] or decimals[2] decimals.
//
// Every text that reads in `from` is converted, a value beyond its axis's
// range (latitude 90, longitude 180, convergence 360 degrees either way)
// included: 95d00'00"N becomes 95.0000000000, for the computation to refuse
// by its range. An empty text stays empty. A text that gives no finite value
// in `from` (a lone "-" typed halfway, "nan", minutes of 60 or more) or
// whose seconds are not finite ("1e308") is returned unchanged, as is every
// text when `from` equals `to` or either is not 0, 1 or 2.
QString convertAngleText(QStringView text, int from, int to, AngleAxis axis, const AngleDecimals& decimals);

// A convergence angle (decimal degrees) as text of AngleFormat `format`:
// formatDegreesText with decimals[0], or DMS2strEx / DM2strEx without
// hemisphere letter (no "-" on an angle that shows as zero); no text for
// another format or for a value whose seconds are not finite.
std::optional<QString> formatConvergenceAngleText(double degrees, int format, const AngleDecimals& decimals);

} // namespace qm
