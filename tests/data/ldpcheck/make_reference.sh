#!/usr/bin/env bash
# Regenerates distortion.txt and heights.txt, the references of the LDP
# distortion check, from independent tools only:
#   easting, northing  cs2cs from the datum's EPSG geographic system to the
#                      LDP definition (the projection alone: an LDP carries
#                      only its ellipsoid, so no datum shift happens);
#   k (TM)             TransverseMercatorProj -p 12 -l lon0 -k k0 -e a f
#   k (LCC 1SP)        ConicProj -p 12 -c lat0 lat0 -l lon0 -k k0 -e a f
#   k (OM)             fourth-order central differences of cs2cs's forward
#                      projection along the parallel (step 1e-4 degrees):
#                      |d(x, y)/dlon| / (N cos lat)
#   Rg                 sqrt(M N) of the ellipsoid, M and N computed here;
#   csf                k * Rg / (Rg + h), ppm = (csf - 1) * 1e6.
#   N (geoid)          cct on Debian's egm96_15.gtx, the geoid tool's pipeline
#   lat84, lon84, s    cct: the datum's Helmert shift to WGS 84 (the
#                      catalogue's towgs84 values) through geocentric
#                      coordinates, height 0 in, s = the WGS 84 height out
# Run from the source tree after a build (PROJ_DATA = the build's share/proj):
#   bash tests/data/ldpcheck/make_reference.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export PROJ_DATA="${PROJ_DATA:-$here/../../../build/bin/Resources/share/proj}" PROJ_NETWORK=OFF

# datum: EPSG geographic code, a, 1/f, b as the program writes it (6 decimals)
ellipsoid() {
    case "$1" in
    6326) echo "4326 6378137 298.257223563 6356752.314245" ;;
    6240) echo "4240 6377276.345 300.8017 6356075.413140" ;;
    esac
}

definition() { # type a b params...
    local type=$1 a=$2 b=$3
    shift 3
    case "$type" in
    TM) echo "proj=tmerc lat_0=$1 lon_0=$2 k_0=$3 x_0=$4 y_0=$5 a=$a b=$b units=m no_defs type=crs" ;;
    LCC) echo "proj=lcc lat_0=$1 lat_1=$1 lon_0=$2 k_0=$3 x_0=$4 y_0=$5 a=$a b=$b units=m no_defs type=crs" ;;
    # Hotine variant B: the easting and northing of the projection centre,
    # as variant A (no_uoff) with the false origin that puts the centre there
    # (PROJ's own variant B puts it 0.13 m off at an azimuth of 90 degrees).
    # The centre is where the midpoints of the points 1e-4 and 2e-4 degrees
    # east and west of it on its parallel converge (Richardson: (4 m1 - m2)
    # / 3): at an azimuth of 90 degrees PROJ's value at the exact centre is
    # millimetres off the value its neighbours converge to.
    OM)
        local c
        c=$(for d in -0.0002 -0.0001 0.0001 0.0002; do
                awk -v l="$2" -v d=$d -v p="$1" 'BEGIN {printf "%.10f %s\n", l + d, p}'
            done | cs2cs -f %.10f +proj=longlat +a=$a +b=$b +no_defs +to +proj=omerc +lat_0=$1 +lonc=$2 \
                +alpha=$3 +gamma=$4 +k=$5 +x_0=0 +y_0=0 +no_uoff +a=$a +b=$b +units=m +no_defs |
            awk -v e="$6" -v n="$7" '{x[NR] = $1; y[NR] = $2} END {
                cx = (4 * (x[2] + x[3]) / 2 - (x[1] + x[4]) / 2) / 3
                cy = (4 * (y[2] + y[3]) / 2 - (y[1] + y[4]) / 2) / 3
                printf "x_0=%.10f y_0=%.10f", e - cx, n - cy}')
        echo "proj=omerc lat_0=$1 lonc=$2 alpha=$3 gamma=$4 k=$5 $c no_uoff a=$a b=$b units=m no_defs type=crs" ;;
    esac
}

project() { # epsg definition lat lon -> "x y"
    echo "$3 $4" | cs2cs -f %.10f "EPSG:$1" "$2" | awk '{print $1, $2}'
}

radii() { # a rf lat -> "M N"
    awk -v a="$1" -v rf="$2" -v lat="$3" 'BEGIN {
        f = 1 / rf; e2 = f * (2 - f); s = sin(lat * atan2(0, -1) / 180); w = 1 - e2 * s * s
        printf "%.12f %.12f\n", a * (1 - e2) / (w * sqrt(w)), a / sqrt(w) }'
}

om_k() { # epsg definition lat lon a rf
    local d=0.0001 xs=()
    for m in -2 -1 1 2; do
        xs+=($(project "$1" "$2" "$3" "$(awk -v l="$4" -v m=$m -v d=$d 'BEGIN {printf "%.10f", l + m * d}')"))
    done
    read -r M N <<<"$(radii "$5" "$6" "$3")"
    awk -v d=$d -v N="$N" -v lat="$3" -v x="${xs[*]}" 'BEGIN {
        split(x, v, " "); pi = atan2(0, -1); h = d * pi / 180
        dx = (v[1] - 8 * v[3] + 8 * v[5] - v[7]) / (12 * h)
        dy = (v[2] - 8 * v[4] + 8 * v[6] - v[8]) / (12 * h)
        printf "%.15f\n", sqrt(dx * dx + dy * dy) / (N * cos(lat * pi / 180)) }'
}

{
    echo "# made by make_reference.sh with $(cs2cs 2>&1 | head -1) and GeographicLib $(TransverseMercatorProj --version | awk '{print $NF}')"
    echo "# datum type params(5 or 7, in the method's order) | lat lon h | easting northing k Rg csf ppm"
    while read -r datum type rest; do
        [[ -z "$datum" || "$datum" == \#* ]] && continue
        params="${rest%%|*}"
        read -r lat lon h <<<"${rest#*|}"
        read -r epsg a rf b <<<"$(ellipsoid "$datum")"
        p=($params)
        def="$(definition "$type" "$a" "$b" "${p[@]}")"
        read -r x y <<<"$(project "$epsg" "$def" "$lat" "$lon")"
        case "$type" in
        TM) k=$(echo "$lat $lon" | TransverseMercatorProj -p 12 -l "${p[1]}" -k "${p[2]}" -e "$a" "1/$rf" | awk '{print $4}') ;;
        LCC) k=$(echo "$lat $lon" | ConicProj -p 12 -c "${p[0]}" "${p[0]}" -l "${p[1]}" -k "${p[2]}" -e "$a" "1/$rf" | awk '{print $4}') ;;
        OM) k=$(om_k "$epsg" "$def" "$lat" "$lon" "$a" "$rf") ;;
        esac
        read -r M N <<<"$(radii "$a" "$rf" "$lat")"
        awk -v d="$datum $type $params| $lat $lon $h" -v x="$x" -v y="$y" -v k="$k" -v M="$M" -v N="$N" -v h="$h" 'BEGIN {
            rg = sqrt(M * N); csf = k * rg / (rg + h)
            printf "%s | %s %s %.15f %.6f %.15f %.6f\n", d, x, y, k, rg, csf, (csf - 1) * 1e6 }'
    done <<'ROWS'
6326 TM 13.5 101.5 1.00002 50000 0 | 13.75 101.8 200
6326 TM 13.5 101.5 1.00002 50000 0 | 14.2 101.5 0
6326 TM 13.5 101.5 1.00002 50000 0 | 12.9 102.3 1500
6326 TM -33.9 18.4 1.00015 100000 50000 | -34.2 18.9 950
6240 TM 8 98.25 1.000015 100000 0 | 7.9 98.35 50
6240 TM 8 98.25 1.000015 100000 0 | 8.2 98.1 300
6326 LCC 15 102.25 1.00001 200000 100000 | 15.3 102.6 180
6326 LCC 15 102.25 1.00001 200000 100000 | 15.3 101.4 180
6326 LCC 45.5 -122.6 1.00005 30000 20000 | 45.9 -122.2 420
6240 LCC 16.5 100 1.00003 300000 200000 | 16.8 100.4 400
6326 OM 18.791667 98.983333 45 45 1.00001 500000 0 | 18.9 99.1 320
6326 OM 18.791667 98.983333 45 45 1.00001 500000 0 | 18.6 98.8 1000
6326 OM 13.5 101.5 30 30 1.00002 50000 10000 | 13.6 101.7 0
6240 OM 13.5 101.5 30 30 1.00002 50000 10000 | 13.6 101.7 20
6240 OM 7.5 99.5 -20 -20 0.99998 200000 300000 | 7.2 99.2 150
6326 OM 14 100.5 45 45 1.00001 100000 50000 | 14 100.5 0
6326 OM 14 100.5 45 45 1.00001 100000 50000 | 14.016 100.516 0
6326 OM 13.5 100.5 90 30 1.00002 50000 10000 | 13.5 100.5 0
6326 OM 13.5 100.5 90 30 1.00002 50000 10000 | 13.62 100.73 0
6326 OM 13.5 100.5 -270 30 1.00002 50000 10000 | 13.62 100.73 0
ROWS
} >"$here/distortion.txt"

egm96() { # lat lon -> N
    echo "$2 $1 0" | cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad \
        +step +proj=longlat +ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx +inv | awk '{print $3}'
}

{
    echo "# made by make_reference.sh with cct of PROJ $(cs2cs 2>&1 | head -1): the check point to WGS 84 and s by the"
    echo "# datum's Helmert shift (Indian 1975: the catalogue's towgs84 204.4789,837.8940,294.7765 on a=6377276.345"
    echo "# b=6356075.41314024), N on egm96_15.gtx at the WGS 84 position, h = H + N - s"
    echo "# datum lat lon H | lat84 lon84 N s h"
    while read -r datum lat lon H; do
        [[ -z "$datum" || "$datum" == \#* ]] && continue
        case "$datum" in
        6326) lon84=$lon lat84=$lat s=0 ;;
        6240) read -r lon84 lat84 s _ <<<"$(echo "$lon $lat 0" | cct -d 10 +proj=pipeline \
                  +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +a=6377276.345 +b=6356075.41314024 \
                  +step +proj=helmert +x=204.4789 +y=837.8940 +z=294.7765 +step +inv +proj=cart +ellps=WGS84 \
                  +step +proj=unitconvert +xy_in=rad +xy_out=deg)" ;;
        esac
        N=$(egm96 "$lat84" "$lon84")
        awk -v r="$datum $lat $lon $H" -v la="$lat84" -v lo="$lon84" -v N="$N" -v s="$s" -v H="$H" 'BEGIN {
            printf "%s | %.10f %.10f %s %.6f %.6f\n", r, la, lo, N, s, H + N - s }'
    done <<'ROWS'
6326 13.75 101.8 200
6326 -33.9 18.4 950
6240 13.75 101.8 200
6240 7.9 98.35 50
ROWS
} >"$here/heights.txt"
echo "wrote $here/distortion.txt and $here/heights.txt"
