#pragma once
// The EPSG codes of WGS 84 and of its UTM zones. Tools name these constants
// and helpers instead of writing the numbers themselves.
//
// A UTM zone is a number 1..60 and a hemisphere: 1 north, -1 south. Its
// projected system on WGS 84 is EPSG 32600 + zone (north) or 32700 + zone
// (south).

#include <QtGlobal>
#include <optional>

namespace qm {

// Geographic 2D WGS 84 (latitude, longitude in degrees).
inline constexpr int WGS84_GEOGRAPHIC_CODE = 4326;
// The WGS 84 datum (what a stored point names in DatumCode).
inline constexpr int WGS84_DATUM_CODE = 6326;

inline constexpr int UTM_ZONE_FIRST = 1;
inline constexpr int UTM_ZONE_LAST = 60;
inline constexpr int UTM_NORTH_BASE_CODE = 32600;
inline constexpr int UTM_SOUTH_BASE_CODE = 32700;

struct UtmZone {
    int zone = 0;       // 1..60
    int hemisphere = 1; // 1 north, -1 south
    friend bool operator==(const UtmZone&, const UtmZone&) = default;
};

// The EPSG code of a WGS 84 UTM zone: south for hemisphere -1, north for any
// other value. The zone number is not checked.
constexpr int utmZoneCode(int zone, int hemisphere)
{
    return (hemisphere == -1 ? UTM_SOUTH_BASE_CODE : UTM_NORTH_BASE_CODE) + zone;
}

// The zone and hemisphere a code written "326..." (north) or "327..."
// (south) names: the code minus 32600 or 32700. The zone is not checked: a
// code of that form beyond the 60 zones (32766, WGS 84 / TM 36 SE) gives a
// zone the zone list does not hold. No value for any other code.
std::optional<UtmZone> utmZoneOfCode(qint64 code);

} // namespace qm
