#pragma once
// The error types that carry a message for the user from the place that finds
// bad input to the dialog that reports it ("Error" box), and the two readers
// that turn the text of a line edit into a number.

#include "core/errors.h"

#include <QString>
#include <QStringView>

class QComboBox;
class QLineEdit;

namespace qm {

// Each type stands on its own below qm::Error (none derives from another),
// so a handler names every type that it catches. message() gives the text
// unchanged; what() gives it in UTF-8. LatitudeLongitudeError and
// CoordinatesColumnError, which the batch readers in core/ throw too, are in
// core/errors.h.

// A plain number field (coordinate, height, scale factor, false origin) that
// is empty or no number.
class InputDecimalError : public Error {
public:
    explicit InputDecimalError(QString message) : Error(std::move(message)) {}
};

// No CSV file chosen, or the chosen name is no file.
class FileError : public Error {
public:
    explicit FileError(QString message) : Error(std::move(message)) {}
};

// A polygon with too few points.
class PolygonError : public Error {
public:
    explicit PolygonError(QString message) : Error(std::move(message)) {}
};

// An empty height.
class HeightValueError : public Error {
public:
    explicit HeightValueError(QString message) : Error(std::move(message)) {}
};

// "Input <name> cannot be empty or not a number.": the readers' message.
QString inputMessage(const QString& name);

// The angle in the line edit, in decimal degrees, read in the format that the
// combo box's current index names (AngleFormat: 0 decimal degrees, 1 degrees
// minutes seconds, 2 degrees and decimal minutes). Blanks around the text are
// ignored; no range is checked. Throws LatitudeLongitudeError with
// "Input <angname> cannot be empty or not a number." when the text gives no
// finite angle ("nan" and "inf" are refused) and for any other format index.
// Changes nothing in the widgets.
double readInputAngle(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname);

// The number in the line edit, in the field's own unit. Blanks around the
// text are ignored; no range is checked. Throws InputDecimalError with
// "Input <deciname> cannot be empty or not a number." when the text is no
// number or one that is not finite ("nan", "inf", "1e999"), so such a value
// never reaches a formula. Changes nothing in the widgets.
double readInputDecimal(const QLineEdit* ledit, const QString& deciname);

// The same readers for a text that comes from elsewhere than a line edit (a
// dropped record), the angle in the AngleFormat `format`.
double readInputAngleText(int format, QStringView text, const QString& angname);
double readInputDecimalText(QStringView text, const QString& deciname);

} // namespace qm
