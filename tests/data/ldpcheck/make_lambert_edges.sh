#!/usr/bin/env bash
# Regenerates lambert_edges.txt: Lambert conic LDPs (one standard parallel at
# the latitude of origin) whose latitude of origin lies next to the equator
# or whose check point lies within 1 km of a pole, in the form of
# distortion.txt, from GeographicLib's ConicProj alone (PROJ's Lambert conic
# is what the table checks):
#   easting, northing, k  ConicProj -p 12 -c lat0 lat0 -l lon0 -k k0 -e a f
#                         (x, y from the origin at lat0: E = FE + x, N = FN + y)
#   Rg                    sqrt(M N) of the ellipsoid at the check point;
#   csf                   k * Rg / (Rg + h), ppm = (csf - 1) * 1e6.
# The ellipsoids as the catalogue holds them (a, b; f = 1 - b / a).
# Run from anywhere:
#   bash tests/data/ldpcheck/make_lambert_edges.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

ellipsoid() { # datum -> "a b"
    case "$1" in
    6326) echo "6378137 6356752.314245179" ;;
    6267) echo "6378206.4 6356583.8" ;;
    esac
}

{
    echo "# made by make_lambert_edges.sh with ConicProj of GeographicLib $(ConicProj --version | awk '{print $NF}')"
    echo "# datum type params(5, in the method's order) | lat lon h | easting northing k Rg csf ppm"
    while read -r datum type lat0 lon0 k0 fe fn _ lat lon h; do
        [[ -z "$datum" || "$datum" == \#* ]] && continue
        read -r a b <<<"$(ellipsoid "$datum")"
        f=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.20g", (a - b) / a}')
        read -r x y _ k <<<"$(echo "$lat $lon" | ConicProj -p 12 -c "$lat0" "$lat0" -l "$lon0" -k "$k0" -e "$a" "$f")"
        awk -v d="$datum $type $lat0 $lon0 $k0 $fe $fn | $lat $lon $h" -v x="$x" -v y="$y" -v fe="$fe" -v fn="$fn" \
            -v k="$k" -v a="$a" -v b="$b" -v lat="$lat" -v h="$h" 'BEGIN {
            e2 = 1 - (b / a) ^ 2; s = sin(lat * atan2(0, -1) / 180); w = 1 - e2 * s * s
            M = a * (1 - e2) / (w * sqrt(w)); N = a / sqrt(w); rg = sqrt(M * N); csf = k * rg / (rg + h)
            printf "%s | %.6f %.6f %.15f %.6f %.15f %.6f\n", d, fe + x, fn + y, k, rg, csf, (csf - 1) * 1e6 }'
    done <<'ROWS'
6326 LCC 0.001 100.5 1.00002 500000 200000 | 0.3 100.8 50
6326 LCC 0.001 100.5 1.00002 500000 200000 | -0.2 100.1 0
6326 LCC -0.001 -60 0.9999 300000 10000000 | -0.4 -60.5 0
6267 LCC 0.0015 -80 1 200000 0 | 0.2 -79.7 100
6267 LCC -0.002 -80 1.00001 200000 500000 | 0.001 -80.001 0
6326 LCC 89 0 1 0 0 | 89.9999 12.5 0
6326 LCC 89 0 1 0 0 | 89.999999 -170 0
6326 LCC 89 0 1 0 0 | 89.99 90 1200
6326 LCC -89 100.5 1.00002 50000 50000 | -89.99999 101 300
6326 LCC -89 100.5 1.00002 50000 50000 | -89.9999999 -79.5 0
6267 LCC 85 -100 1 100000 100000 | 89.999999 -100 0
6267 LCC 85 -100 1 100000 100000 | 89.991 -45 2500
ROWS
} >"$here/lambert_edges.txt"
echo "wrote $here/lambert_edges.txt"
