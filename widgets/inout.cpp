#include "widgets/inout.h"

#include "widgets/tooldialog.h"

#include <QComboBox>
#include <QLineEdit>

namespace qm {

QString inputMessage(const QString& name)
{
    return QStringLiteral("Input %1 cannot be empty or not a number.").arg(name);
}

double readInputAngleText(int format, QStringView text, const QString& angname)
{
    // readAngleText refuses an angle that is not finite: one would reach the
    // formulas through a drop (drops bypass the validators) or a pasted "nan".
    const std::optional<double> angle = readAngleText(text.trimmed(), format);
    if (!angle)
        throw LatitudeLongitudeError(inputMessage(angname));
    return *angle;
}

double readInputDecimalText(QStringView text, const QString& deciname)
{
    const std::optional<double> value = readFiniteNumber(text.trimmed());
    if (!value)
        throw InputDecimalError(inputMessage(deciname));
    return *value;
}

double readInputAngle(const QComboBox* cmbangform, const QLineEdit* ledit, const QString& angname)
{
    return readInputAngleText(cmbangform->currentIndex(), ledit->text(), angname);
}

double readInputDecimal(const QLineEdit* ledit, const QString& deciname)
{
    return readInputDecimalText(ledit->text(), deciname);
}

} // namespace qm
