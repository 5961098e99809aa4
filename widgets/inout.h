#pragma once
// The readers that turn a typed text into a number: the plain text readers
// (no value for a text that does not read), the readers of a line edit that
// throw the error types of bad input (core/base/inputerrors.h).

#include "core/base/inputerrors.h"
#include "core/geodesy/angles.h"

#include <QString>
#include <QStringView>
#include <optional>

class QComboBox;
class QLineEdit;

namespace qm {

// A plain number in the program's number syntax; no value for any other
// text and for "nan" or "inf".
std::optional<double> readFiniteNumber(QStringView text);

// An angle text in the AngleFormat `format`: 0 a number (finite), 1 degrees
// minutes and seconds, 2 degrees and decimal minutes, with the hemisphere
// letters `hemispheres` allows (dms2deg). No value for a text that gives
// none, or for another format.
std::optional<double> readAngleText(QStringView text, int format, Hemispheres hemispheres = Hemispheres::Any);
// A latitude within ±90 degrees (a DMS or DM text with N or S, never E or
// W), a longitude within ±180 (E or W, never N or S); no value for a text
// that gives none or one beyond its limit.
std::optional<double> readLatitudeText(QStringView text, int format);
std::optional<double> readLongitudeText(QStringView text, int format);

// "Input <name> cannot be empty or not a number.": the readers' message.
QString inputMessage(const QString& name);

// Why the angle text of the field `name` gives no angle in AngleFormat
// `format` (blanks around the text ignored; the text as quotedText gives it):
//   an empty text, or a format other than 0, 1, 2: inputMessage;
//   decimal degrees typed with a decimal comma: decimalCommaMessage,
//     "Input Latitude 12,5: use a point as the decimal separator.";
//   DMS or DM minutes or seconds of 60 or more:
//     "Input Latitude 13d65'00"N: minutes and seconds must be less than 60.";
//   a DMS or DM text with decimals on a number that takes none:
//     misplacedDecimalsMessage, "Input Latitude 13 45.5: only the seconds
//     of a DMS angle take decimals; degrees and minutes are whole numbers.";
//   a DMS or DM text that names both hemispheres, or (as `hemispheres`
//     says) a letter of the other axis: bothHemispheresMessage,
//     otherAxisMessage;
//   any other text: "Input Latitude 95d00'00"N is not a Degree angle." (the
//     format named "Degree", "DMS" or "DM").
QString unreadAngleMessage(const QString& name, QStringView text, int format,
                           Hemispheres hemispheres = Hemispheres::Any);

// The angle in the line edit, in decimal degrees, read in the format that the
// combo box's current index names (AngleFormat: 0 decimal degrees, 1 degrees
// minutes seconds, 2 degrees and decimal minutes). Blanks around the text are
// ignored; no range is checked. Throws LatitudeLongitudeError with
// unreadAngleMessage when the text gives no finite angle ("nan" and "inf"
// are refused, and so are minutes or seconds of 60 or more) and for any
// other format index. Changes nothing in the widgets.
double readInputAngle(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname);

// The number in the line edit, in the field's own unit. Blanks around the
// text are ignored; no range is checked. Throws InputDecimalError with
// "Input <deciname> 12,5: use a point as the decimal separator." for a
// number typed with a decimal comma (never read as another number), and
// with "Input <deciname> cannot be empty or not a number." when the text is
// no number or one that is not finite ("nan", "inf", "1e999"), so such a
// value never reaches a formula. Changes nothing in the widgets.
double readInputDecimal(const QLineEdit* ledit, const QString& deciname);

// The same readers for a text that comes from elsewhere than a line edit (a
// dropped record), the angle in the AngleFormat `format` with the
// hemisphere letters `hemispheres` allows.
double readInputAngleText(int format, QStringView text, const QString& angname,
                          Hemispheres hemispheres = Hemispheres::Any);
double readInputDecimalText(QStringView text, const QString& deciname);

// readInputAngle for a latitude (at most 90 degrees either way, N or S) or
// a longitude (at most 180, E or W): an angle beyond its limit throws
// LatitudeLongitudeError with rangeMessage, whether or not a validator let
// the text through (a field filled in code or by a drop has none).
double readInputLatitude(const QComboBox* cmbangform, const QLineEdit* ledit,
                         const QString& angname = QStringLiteral("Latitude"));
double readInputLongitude(const QComboBox* cmbangform, const QLineEdit* ledit,
                          const QString& angname = QStringLiteral("Longitude"));
double readInputLatitudeText(int format, QStringView text, const QString& angname = QStringLiteral("Latitude"));
double readInputLongitudeText(int format, QStringView text, const QString& angname = QStringLiteral("Longitude"));

// readInputAngle for an azimuth or a skew angle of an oblique projection,
// at most 360 degrees either way: an angle beyond throws
// LatitudeLongitudeError with rangeMessage (the field keeps such a text as
// typed, see core/base/validators.h).
double readInputAzimuth(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname);

// readInputDecimal for a height in metres (orthometric or ellipsoidal) that
// enters an elevation factor: a height beyond ±HEIGHT_LIMIT_M
// (core/base/constants.h) throws InputDecimalError naming the value and the
// limit.
double readInputHeight(const QLineEdit* ledit, const QString& name);
double readInputHeightText(QStringView text, const QString& name);

// "Input <name> <text> is not between -<limit>° and <limit>°.": the readers'
// message for a latitude or longitude that reads but lies outside its range.
QString rangeMessage(const QString& name, QStringView text, int limit);

} // namespace qm
