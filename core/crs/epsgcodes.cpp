/*
 * Recognises WGS 84 UTM codes by their leading digits: 32719 starts with 327, so it gives zone 19,
 * hemisphere -1.
 */
#include "core/crs/epsgcodes.h"

#include <QString>

namespace qm {

std::optional<UtmZone> utmZoneOfCode(qint64 code)
{
    const QString text = QString::number(code);
    for (const int hemisphere : {-1, 1}) {
        const int base = utmZoneCode(0, hemisphere);
        if (text.startsWith(QString::number(base / 100)))
            return UtmZone{int(code - base), hemisphere};
    }
    return std::nullopt;
}

} // namespace qm
