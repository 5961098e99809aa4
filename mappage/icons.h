#pragma once
// The page writer's own marker images: a pin in any "#RRGGBB" colour and the
// fully transparent "clear" image of the text labels. They are drawn here,
// so every colour the writer can emit has its pin; they have nothing to do
// with the data directory's marker files.

#include <QByteArray>
#include <QString>

namespace pinora::detail {

// Width and height of a pin; its head is centred on (10, 11), where the
// marker label sits.
inline constexpr int ICON_WIDTH = 21;
inline constexpr int ICON_HEIGHT = 34;

// Whether the built-in set has an image of this name: six upper-case hex
// digits, or "clear".
bool hasBuiltinIcon(const QString& name);
// The PNG bytes of a built-in image (drawn once per name and kept).
QByteArray builtinIconPng(const QString& name);
// The data URL of a built-in image.
QString builtinIconDataUrl(const QString& name);

} // namespace pinora::detail
