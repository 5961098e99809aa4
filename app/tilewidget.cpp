/*
 * Builds a tile, an icon beside a title and a description, and restyles its two texts as the
 * pointer comes and goes. Each change of look runs through applyLook, which asks tileStyleSheets
 * for a pair of style sheets and sets both labels. A tile starts in the New look, takes Hover when
 * the pointer enters and Normal when it leaves or updateTheme is called. The screen ratio fixes
 * the icon size and the minimum width of the description.
 */
#include "app/tilewidget.h"

#include "app/theme.h"

#include <QEnterEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cmath>

namespace qm {

namespace {

// The pattern must contain %1, where the family goes: "font: 80 10pt %1" with Arial becomes "font:
// 80 10pt Arial".
QString fill(const char* pattern, const QString& family)
{
    return QString::fromLatin1(pattern).arg(family);
}

} // namespace

std::optional<TileStyleSheets> tileStyleSheets(Platform platform, TileLook look,
                                               const std::optional<QString>& theme,
                                               const QString& family)
{
    // An empty theme equals neither name, so both flags are false. On Windows the New title is
    // then white, and the Normal and Hover titles are black. The macOS and Linux sheets do not
    // depend on the theme.
    const bool dark = theme == THEME_DARK;
    const bool light = theme == THEME_LIGHT;
    switch (platform) {
    case Platform::Windows:
        switch (look) {
        case TileLook::New:
            return TileStyleSheets{
                fill(light ? "QLabel {font: 80 10pt %1;color: rgb(0, 0, 0);}"
                           : "QLabel {font: 80 10pt %1;color: rgb(255, 255, 255);}",
                     family),
                fill("QLabel {font: 80 8pt %1;color: rgb(0, 125, 0);}", family)};
        case TileLook::Normal:
            return TileStyleSheets{
                fill(dark ? "QLabel {font: 80 10pt %1;color: rgb(255, 255, 255);}"
                          : "QLabel {font: 80 10pt %1;color: rgb(0, 0, 0);}",
                     family),
                fill("QLabel {font: 80 8pt %1;color: rgb(0, 125, 0);}", family)};
        case TileLook::Hover:
            return TileStyleSheets{
                fill(dark ? "QLabel {font: 90 11pt %1;color:rgb(255, 255, 255);}"
                          : "QLabel {font: 90 11pt %1;color: rgb(0, 0, 0);}",
                     family),
                fill("QLabel {font:90 8pt %1;color: rgb(0, 180, 0);}", family)};
        }
        break;
    case Platform::MacOS:
        switch (look) {
        case TileLook::New:
            return TileStyleSheets{fill("QLabel {font: 50 13pt %1;color: rgb(0, 0, 255);}", family),
                                   fill("QLabel {font: 50 11pt %1;color: rgb(0, 125, 0);}", family)};
        case TileLook::Normal:
            return TileStyleSheets{fill("QLabel {font: 50 12pt %1;color: rgb(0, 0, 255);}", family),
                                   fill("QLabel {font: 50 11pt %1;color: rgb(0, 125, 0);}", family)};
        case TileLook::Hover:
            return TileStyleSheets{fill("QLabel {font: 70 14pt %1;color: rgb(0, 0, 255);}", family),
                                   fill("QLabel {font:70 12pt %1;color: rgb(0, 180, 0);}", family)};
        }
        break;
    case Platform::Linux:
        switch (look) {
        case TileLook::New:
            return TileStyleSheets{fill("QLabel {font: 80 10pt %1;color: rgb(0, 0, 255);}", family),
                                   fill("QLabel {font: 80 9pt %1;color: rgb(0, 125, 0);}", family)};
        case TileLook::Normal:
            return TileStyleSheets{fill("QLabel {font: 50 10pt %1;color: rgb(0, 0, 255);}", family),
                                   fill("QLabel {font: 50 9pt %1;color: rgb(0, 125, 0);}", family)};
        case TileLook::Hover:
            return TileStyleSheets{fill("QLabel {font: 100 11pt %1;color: rgb(0, 0, 255);}", family),
                                   fill("QLabel {font:100 10pt %1;color: rgb(0, 180, 0);}", family)};
        }
        break;
    case Platform::Other:
        break;
    }
    // Reached for Platform::Other, and for a look outside the enumeration. The caller takes it to
    // mean that the labels keep their present style.
    return std::nullopt;
}

int tileIconEdge(double ratio)
{
    static constexpr int edges[3] = {48, 64, 96};
    // sizeSet gives 0 to 2, so a ratio above the last step still finds an entry and takes the 96
    // pixel edge.
    return edges[sizeSet(ratio)];
}

QCustomQWidget::QCustomQWidget(QWidget* parent, double ratio, const UserSettings* settings,
                               Platform platform)
    : QWidget(parent), ratio(ratio), settings(settings), platform(platform)
{
    QFont font;
    if (platform != Platform::Other)
        font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    // Created without a parent: addLayout below hands it to the row layout, and setLayout hands
    // that one to the widget, which then deletes both. The labels are children of the widget from
    // the start.
    gridLayoutText = new QGridLayout();
    textUpLabel = new QLabel(this);
    textDownLabel = new QLabel(this);
    // The width grows with the ratio and the fraction is dropped: at 1.5 it is 285 pixels.
    textDownLabel->setMinimumWidth(static_cast<int>(190 * ratio));
    textDownLabel->setWordWrap(true);
    gridLayoutText->addWidget(textUpLabel, 0, 0, 1, 1);
    gridLayoutText->addWidget(textDownLabel, 1, 0, 1, 1);

    allHBoxLayout = new QHBoxLayout();
    iconLabel = new QLabel(this);
    // With stretch 0 the icon keeps to the width it needs, and the text column with stretch 1
    // takes the space left over.
    allHBoxLayout->addWidget(iconLabel, 0);
    allHBoxLayout->addLayout(gridLayoutText, 1);
    setLayout(allHBoxLayout);

    // Has to come before applyLook, which puts this name into the style sheets; the labels it
    // styles must exist by then too.
    fname = font.family();
    applyLook(TileLook::New);
}

void QCustomQWidget::setTextUp(const QString& text)
{
    textUpLabel->setText(text);
}

void QCustomQWidget::setTextDown(const QString& text)
{
    textDownLabel->setText(text);
}

void QCustomQWidget::setIcon(const QString& imagePath)
{
    const QImage image(imagePath);
    // A picture that cannot be loaded empties the label, so the icon of an earlier call does not
    // stay behind.
    if (image.isNull()) {
        iconLabel->clear();
        return;
    }
    // The edge bounds the longer side, and small pictures are enlarged as well: with an edge of
    // 64, a 200 x 100 picture becomes 64 x 32.
    const int edge = tileIconEdge(ratio);
    iconLabel->setPixmap(QPixmap::fromImage(
        image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void QCustomQWidget::updateTheme()
{
    // This also ends the New look, which is applied in the constructor alone. A tile under the
    // pointer loses its Hover look until the pointer enters again.
    applyLook(TileLook::Normal);
}

void QCustomQWidget::enterEvent(QEnterEvent*)
{
    applyLook(TileLook::Hover);
}

void QCustomQWidget::leaveEvent(QEvent*)
{
    updateTheme();
}

void QCustomQWidget::applyLook(TileLook look)
{
    // Only Windows asks the theme, and it asks afresh each time.
    const std::optional<QString> theme =
        platform == Platform::Windows ? themeProvider().query() : std::nullopt;
    const std::optional<TileStyleSheets> sheets = tileStyleSheets(platform, look, theme, fname);
    if (!sheets)
        return;
    textUpLabel->setStyleSheet(sheets->title);
    textDownLabel->setStyleSheet(sheets->description);
}

// The base class receives nullptr in place of the list, so constructing an item does not insert it
// anywhere; it belongs to the caller until a list takes it. UserType sets it apart from plain
// items when type() is asked.
MyListWidgetItem::MyListWidgetItem(const QString& name, QListWidget*)
    : QListWidgetItem(nullptr, QListWidgetItem::UserType), name(name)
{
}

} // namespace qm
