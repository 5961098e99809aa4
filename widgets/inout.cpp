#include "widgets/inout.h"

#include "core/angles.h"
#include "core/constants.h"
#include "core/numbers.h"

#include <QComboBox>
#include <QLineEdit>

namespace qm {

QString inputMessage(const QString& name)
{
    return QStringLiteral("Input %1 cannot be empty or not a number.").arg(name);
}

double readInputAngle(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname)
{
    const QString text = ledit->text().trimmed();
    std::optional<double> angle;
    switch (cmbangform->currentIndex()) {
    case AngleDegree:
        if (isNumber(text))
            angle = parseNumber(text);
        break;
    case AngleDMS:
        angle = dms2deg(text);
        break;
    case AngleDM:
        angle = dm2deg(text);
        break;
    default:
        break;
    }
    if (!angle)
        throw LatitudeLongitudeError(inputMessage(angname));
    return *angle;
}

double readInputDecimal(const QLineEdit* ledit, const QString& deciname)
{
    const QString text = ledit->text().trimmed();
    const std::optional<double> value = isNumber(text) ? parseNumber(text) : std::nullopt;
    if (!value)
        throw InputDecimalError(inputMessage(deciname));
    return *value;
}

} // namespace qm
