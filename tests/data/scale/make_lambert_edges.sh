#!/usr/bin/env bash
# Regenerates lambert_edges.txt: the point scale factor k and the grid
# convergence (degrees) of Lambert conformal cones near the poles and at
# ordinary latitudes, with equal and nearly equal standard parallels (NAD83
# / Kentucky North, EPSG 26979, both at 37 deg 58'), from GeographicLib's ConicProj (package
# geographiclib-tools), never from the program:
#   ConicProj -p 12 -c lat1 lat2 -l lon0 -k k1 -e a 1/f
# One standard parallel: lat1 = lat2 = phi0 and k1 = k0 (method 9801); two:
# the standard parallels with k1 = 1 (9802). Run from anywhere:
#   bash tests/data/scale/make_lambert_edges.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

ellipsoid() { # name -> "a invf"
    case "$1" in
    WGS84) echo "6378137 298.257223563" ;;
    GRS80) echo "6378137 298.257222101" ;;
    clrk66) echo "6378206.4 294.978698213898" ;;
    intl) echo "6378388 297" ;;
    esac
}

{
    echo "# made by make_lambert_edges.sh with ConicProj of GeographicLib $(ConicProj --version | awk '{print $NF}'): ConicProj -p 12 -c lat1 lat2 -l lon0 -k k1 -e a 1/f"
    echo "# ellipsoid 1SP phi0 lon0 k0 | lat lon | k gamma(degrees)"
    echo "# ellipsoid 2SP phiN phiS lon0 | lat lon | k gamma(degrees)"
    while read -r ell method p1 p2 p3 _ lats _ lon; do
        [[ -z "$ell" || "$ell" == \#* ]] && continue
        read -r a invf <<<"$(ellipsoid "$ell")"
        if [[ "$method" == 1SP ]]; then
            args=(-c "$p1" "$p1" -l "$p2" -k "$p3")
        else
            args=(-c "$p1" "$p2" -l "$p3" -k 1)
        fi
        for lat in ${lats//,/ }; do
            read -r _ _ gamma k <<<"$(echo "$lat $lon" | ConicProj -p 12 "${args[@]}" -e "$a" "1/$invf")"
            echo "$ell $method $p1 $p2 $p3 | $lat $lon | $k $gamma"
        done
    done <<'ROWS'
WGS84 1SP 89 0 1 | 89,89.5,89.9,89.99,89.999,89.9999,89.99999,89.999999,89.9999999,89.99999999 | 12.5
WGS84 1SP 89 0 1 | 80,60,45,0.5,-45,-89.99 | -30
WGS84 1SP -89 100.5 1.00002 | -89.9999,-89.99999,-89.999999,-89.9999999,-60,0 | 101
WGS84 1SP 60 -96 0.9999 | 89.999,89.99999,89.9999999,75,60.2,59.5,30,-10 | -90
WGS84 1SP 13.5 100.5 1 | 89.99999,60,15,13.5,12,10,-20 | 102
WGS84 1SP 45 10 1.00001 | -89.99999,-89.9999,-30 | 11
GRS80 1SP 85 -150 1 | 89.9999,89.999999,86,84 | 170
clrk66 1SP 72.5 -100 0.99995 | 89.99999,89.9999999,71,74 | -99
intl 1SP -75 30 1.0001 | -89.99999,-89.9999999,-74.5,-76 | 29
WGS84 1SP 0.001 100.5 1 | 0.01,0.5,-0.5,89.99999 | 101
GRS80 2SP 77 49 -95 | 89.99999,89.9999999,63,49,77,30 | -110
GRS80 2SP -18 -36 134 | -89.99999,-89.9999999,-27,-18,-36 | 150
GRS80 2SP 45.5 29.5 -96 | 89.9999,45.5,29.5,40 | -97
WGS84 2SP 89.5 88 0 | 89.999999,89.9999999,89.99999999,89,87 | 45
WGS84 2SP 15 -15 100.5 | 10,-10,0 | 103
clrk66 2SP 33 45 -96 | 89.99999,89.9999999,39 | -90
GRS80 2SP 37.966666666666667 37.966666666666667 -84.25 | 38.2,37.966666666666667,36.5,89.99999 | -84.5
GRS80 2SP 37.966666666673367 37.966666666666667 -84.25 | 38.2,36.5 | -86
GRS80 2SP 37.9666666667 37.9666666666 -84.25 | 38.2,39.1 | -83
WGS84 2SP 45.0000001 45 10 | 45,46,30 | 13
WGS84 2SP 45.0001 45 10 | 45,46,30 | 13
WGS84 2SP 60.01 60 -150 | 61,55 | -140
WGS84 2SP 89.9 89.9 0 | 89.99999,89.5 | 90
WGS84 2SP 89.9999 89.99989 0 | 89.99999999,89.9 | -120
intl 2SP -30 -30 25 | -31,-10 | 28
WGS84 2SP 0.5 0.5 100 | 0.5,0,-1 | 101
WGS84 2SP 0.000000001 -0.000000001 100 | 0.5,0,-1 | 101
WGS84 2SP 89.9999 45 0 | 60,89.99995,89.99999,45,10 | 12
WGS84 2SP 89.99999 10 -96 | 89.999999,60,30,10,-5 | -80
WGS84 2SP 89.999999 60 20 | 89.9999999,75,60,40 | 50
GRS80 2SP 89.9991 30 -100 | 89.9999,80,30,0 | -130
WGS84 2SP 60 89.99999 150 | 89.999999,60,45 | 151.5
GRS80 2SP -10 -89.99999 134 | -89.999999,-45,-10,5 | 100
WGS84 2SP -60 -89.9999 -60 | -89.99999,-75,-60,-30 | -45
intl 2SP -89.9995 -35 25 | -89.99999,-60,-35,-20 | 28
ROWS
} >"$here/lambert_edges.txt"
echo "wrote $here/lambert_edges.txt ($(grep -vc '^#' "$here/lambert_edges.txt") points)"
