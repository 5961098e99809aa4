#pragma once
// The JavaScript templates of the scatter symbols. A placeholder is a name
// between braces ({lat}, {long}, {size}, {strokeColor}, {strokeOpacity},
// {strokeWeight}, {fillColor}, {fillOpacity}); other braces are JavaScript.

#include <QHash>
#include <QString>

namespace pinora::detail {

// Radius of the earth in kilometres that the cross templates divide by.
inline constexpr const char* EARTH_RADIUS = "6378.8";

// "o" circle, "x" X cross, "+" plus cross.
const QHash<QString, QString>& SYMBOLS();

// Fills the placeholders in one pass; unknown names stay as they are.
QString fillTemplate(const QString& text, const QHash<QString, QString>& values);

} // namespace pinora::detail
