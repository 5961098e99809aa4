#pragma once
// The two readers that turn the text of a line edit into a number, and the
// error types of bad input (core/inputerrors.h).

#include "core/inputerrors.h"

#include <QString>
#include <QStringView>

class QComboBox;
class QLineEdit;

namespace qm {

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
