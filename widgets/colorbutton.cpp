#include "widgets/colorbutton.h"

#include "widgets/interaction.h"

#include <QColor>
#include <QMouseEvent>

namespace qm {

ColorButton::ColorButton(QWidget* parent)
    : QPushButton(parent)
{
    setMaximumWidth(32);
    // On pressed, not clicked: the dialog opens while the button is down,
    // and a keyboard press opens it too.
    connect(this, &QPushButton::pressed, this, &ColorButton::onColorPicker);
}

void ColorButton::setColor(const std::optional<QString>& color)
{
    if (color != m_color) {
        m_color = color;
        emit colorChanged();
    }
    // The text goes into a style sheet: only a real colour name is styled,
    // anything else (a damaged settings file) shows no colour but is kept.
    if (m_color && !m_color->isEmpty() && QColor::isValidColorName(*m_color))
        setStyleSheet(QStringLiteral("background-color: %1;").arg(*m_color));
    else
        setStyleSheet(QString());
}

void ColorButton::onColorPicker()
{
    std::optional<QColor> initial;
    if (m_color && !m_color->isEmpty()) {
        const QColor stored(*m_color);
        if (stored.isValid())
            initial = stored;
    }
    const std::optional<QColor> chosen = interaction().getColor(initial);
    if (chosen)
        setColor(chosen->name());
}

void ColorButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        setColor(std::nullopt);
    QPushButton::mousePressEvent(e);
}

} // namespace qm
