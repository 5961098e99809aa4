#pragma once
// The text of an angle field after its AngleFormat changed: the old text is
// read in the old format and written in the new one, as the angle-format
// switch of every tool with angle fields does it.
//
//   latitude / longitude  written with "NS" / "EW"; an empty field becomes
//                         zero when switched to degrees or to degrees and
//                         decimal minutes, and stays empty when switched to
//                         degrees, minutes and seconds;
//   convergence           written without hemisphere letter (a leading "-"
//                         when negative); an empty field stays empty.
// A text from which the old format gives no value (a lone sign, the word
// "Unsupported") is returned unchanged, so that a switch always completes.
// `decimals` are those of the kind: geoAngleDecimals for latitude and
// longitude, convergenceAngleDecimals for a convergence.

#include "core/angles.h"

#include <QString>
#include <optional>

namespace qm {

enum class AngleField { Latitude, Longitude, Convergence };

QString switchAngleText(const QString& text, int oldFormat, int newFormat, AngleField field,
                        const AngleDecimals& decimals);

// The text shown for a grid convergence given in radians, in the AngleFormat
// `format` with convergenceAngleDecimals: degrees in fixed point, or degrees,
// minutes (and seconds) with a leading "-" when negative and no hemisphere
// letter. "Unsupported" when there is no value (a method without formula);
// no text for a format other than 0, 1, 2 (the field keeps its text).
std::optional<QString> convergenceText(std::optional<double> radians, int format, const AngleDecimals& decimals);

// The text shown for a grid scale factor: fixed point with `decimals`, or
// "Unsupported".
QString scaleFactorText(std::optional<double> factor, int decimals);

// The word shown where a method has no formula.
inline const QString UNSUPPORTED_TEXT = QStringLiteral("Unsupported");

} // namespace qm
