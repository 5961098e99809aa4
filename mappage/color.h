#pragma once
// Colours of a map page: a hex code in either case, a one-letter code or a
// CSS colour name, always written as "#" and six upper-case hex digits.

#include <QHash>
#include <QString>
#include <QVariant>

namespace pinora::detail {

const QHash<QString, QString>& MATPLOTLIB_COLOR_MAP();
const QHash<QString, QString>& HTML_COLOR_CODES();

// True only for a text of "#" and exactly six hex digits.
bool isValidHexColor(const QVariant& color);
// The colour as "#RRGGBB" in upper case; anything unrecognised (a name in
// capitals, "#F00", a number, nothing) warns "Color '%s' isn't supported."
// and gives black.
QString getHexColor(const QVariant& color);

} // namespace pinora::detail
