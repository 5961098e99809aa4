#include "widgets/formbuilders.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QLocale>
#include <QPushButton>
#include <cmath>

namespace qm {

QDoubleValidator* makeNumberValidator(QObject* parent)
{
    auto* validator = new QDoubleValidator(parent);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(c);
    return validator;
}

QPushButton* makeIconButton(QWidget* parent, QStringView objectName, const QString& image, double ratio,
                            const QString& statusTip)
{
    auto* button = makeWidget<QPushButton>(parent, objectName);
    button->setIcon(QIcon(image));
    const int side = int(std::lround(16 * ratio));
    button->setIconSize(QSize(side, side));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStatusTip(statusTip);
    return button;
}

void setTextNow(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->repaint();
}

QDialogButtonBox* makeButtonBox(QWidget* parent, QDialogButtonBox::StandardButtons buttons)
{
    auto* box = makeWidget<QDialogButtonBox>(parent, u"buttonBox");
    box->setOrientation(Qt::Horizontal);
    box->setStandardButtons(buttons);
    return box;
}

} // namespace qm
