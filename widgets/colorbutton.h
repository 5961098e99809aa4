#pragma once
// A narrow push button that shows a chosen colour as its background: a left
// press opens the colour dialog, a right press clears the colour.

#include <QColor>
#include <QPushButton>
#include <functional>
#include <optional>

namespace qm {

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    // Asks the user for a colour, starting from `initial` when there is one;
    // no value when the user cancels. The default runs QColorDialog modally;
    // tests replace it so that nothing waits on a dialog.
    using ColorPicker = std::function<std::optional<QColor>(const std::optional<QColor>& initial)>;

    explicit ColorButton(QWidget* parent = nullptr);

    // The stored text is kept as given (stored settings may hold anything);
    // "no colour" is distinct from the empty text.
    void setColor(const std::optional<QString>& color);
    std::optional<QString> color() const { return m_color; }

    void setColorPicker(ColorPicker picker);
    static std::optional<QColor> runColorDialog(const std::optional<QColor>& initial);

signals:
    void colorChanged();

public slots:
    void onColorPicker();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::optional<QString> m_color;
    ColorPicker m_picker;
};

} // namespace qm
