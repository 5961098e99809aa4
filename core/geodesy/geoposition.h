#pragma once
// A position on the ellipsoid or sphere in decimal degrees, north and east
// positive. The longitude of a position along a line may be unrolled (leave
// [-180, 180]) where the producer says so.

namespace qm {

struct GeoPosition {
    double lat = 0.0;
    double lng = 0.0;
};

} // namespace qm
