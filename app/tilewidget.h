#pragma once
// One tile of the main window: an icon on the left, a title above a wrapping
// description on the right. It lights up while the mouse is over it. On
// Windows the title colour follows the system's app theme.

#include "app/startup.h"

#include <QListWidgetItem>
#include <QString>
#include <QWidget>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace qm {

class UserSettings;

// The three looks of a tile.
enum class TileLook {
    New,    // as constructed
    Normal, // after updateTheme(), e.g. when the mouse has left
    Hover,  // while the mouse is over the tile
};

struct TileStyleSheets {
    QString title;
    QString description;
};

// The style sheets of a tile for a platform and look, with the font family
// filled in. `theme` is the system's app theme ("Dark", "Light" or none);
// only Windows uses it. No value on platforms that keep Qt's default look.
std::optional<TileStyleSheets> tileStyleSheets(Platform platform, TileLook look,
                                               const std::optional<QString>& theme,
                                               const QString& family);

// The icon edge in pixels for a ratio: 48, 64 or 96 by the size set.
int tileIconEdge(double ratio);

class QCustomQWidget : public QWidget {
    Q_OBJECT
public:
    explicit QCustomQWidget(QWidget* parent = nullptr, double ratio = 1.0,
                            const UserSettings* settings = nullptr,
                            Platform platform = currentPlatform());

    void setTextUp(const QString& text);
    void setTextDown(const QString& text);
    // Loads an image (a built-in name such as ":utm3d-48.png" or a file) and
    // shows it scaled into the icon edge of the ratio, keeping its aspect.
    // An image that cannot be loaded leaves the icon empty.
    void setIcon(const QString& imagePath);
    // Applies the normal look of the platform and, on Windows, of the current
    // app theme.
    void updateTheme();

    QLabel* textUpLabel = nullptr;
    QLabel* textDownLabel = nullptr;
    QLabel* iconLabel = nullptr;
    QString fname;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyLook(TileLook look);

    double ratio;
    const UserSettings* settings; // kept for the tile's owner; the look ignores it
    Platform platform;
    QGridLayout* gridLayoutText = nullptr;
    QHBoxLayout* allHBoxLayout = nullptr;
};

// The list item that carries a tile; `name` is the SubProgram member's name.
class MyListWidgetItem : public QListWidgetItem {
public:
    // The item is created outside any list; `parent` is accepted and not
    // used, the owner adds the item with addItem.
    explicit MyListWidgetItem(const QString& name, QListWidget* parent = nullptr);

    QString name;
};

} // namespace qm
