#pragma once
// A narrow push button that shows a chosen colour as its background: a left
// press opens the colour dialog (through the program's interaction interface,
// so that tests answer it), a right press clears the colour.

#include <QPushButton>
#include <optional>

namespace qm {

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    // The stored text is kept as given (stored settings may hold anything);
    // "no colour" is distinct from the empty text.
    void setColor(const std::optional<QString>& color);
    std::optional<QString> color() const { return m_color; }

signals:
    void colorChanged();

public slots:
    void onColorPicker();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::optional<QString> m_color;
};

} // namespace qm
