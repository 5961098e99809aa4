#include "core/base/validators.h"

#include "core/base/constants.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace qm {

QRegularExpressionValidator* createRegExValidator(QStringView pattern, QObject* parent)
{
    QRegularExpression regex;
    regex.setPattern(pattern.toString());
    auto* validator = new QRegularExpressionValidator(regex, parent);
    validator->setLocale(QLocale::c());
    return validator;
}

void setRegEx(QLineEdit* edit, QStringView pattern)
{
    // The earlier validator stays a child of the edit and goes with it.
    edit->setValidator(createRegExValidator(pattern, edit));
}

void setEditRegEx(QLineEdit* editlat, QLineEdit* editlon, int index)
{
    switch (index) {
    case AngleDegree:
        setRegEx(editlat, RXLATLIMIT90DEGREE);
        setRegEx(editlon, RXLONLIMIT180DEGREE);
        break;
    case AngleDMS:
        setRegEx(editlat, RXLATLIMIT90NS_DDMMSS);
        setRegEx(editlon, RXLONLIMIT180EW_DDMMSS);
        break;
    case AngleDM:
        setRegEx(editlat, RXLATLIMIT90NS_DDMMMM);
        setRegEx(editlon, RXLONLIMIT180EW_DDMMMM);
        break;
    default:
        break;
    }
}

} // namespace qm
