#!/bin/bash
# Writes nationalgrids.txt: points between systems whose datum change PROJ
# takes from a national grid of Debian's proj-data (NTF to RGF93, DHDN to
# ETRS89, NZGD49 to NZGD2000, CH1903 to ETRS89 and CH1903+), and datum
# changes the tools must put into words or must not, with the values cs2cs
# gives on the grids as Debian installs them.
#   bash tests/data/transform/make_nationalgrids.sh
# PROJ data: the files of /usr/share/proj; the two Swiss grids under the
# names proj.db gives them (CHENyx06a.gsb, CHENyx06_ETRS.gsb: the package's
# files are CHENYX06a.gsb and CHENYX06_etrs.gsb), as the build copies them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for f in /usr/share/proj/*; do ln -s "$f" "$data/"; done
ln -s /usr/share/proj/CHENYX06a.gsb "$data/CHENyx06a.gsb"
ln -s /usr/share/proj/CHENYX06_etrs.gsb "$data/CHENyx06_ETRS.gsb"
export PROJ_DATA="$data" PROJ_NETWORK=OFF

# Axis order of the EPSG systems used: "ne" when the first axis is north
# (latitude, or a northing first).
order() {
    case "$1" in
        27571|27572|2154|25832|25833|27200|21781|2056|26714|26914) echo en ;;
        *) echo ne ;;
    esac
}

# row name sgroup sdatum ssys from scode tgroup tdatum tsys to tcode x y words
row() {
    local name=$1 sg=$2 sd=$3 ss=$4 from=$5 sc=$6 tg=$7 td=$8 ts=$9 to=${10} tc=${11} x=${12} y=${13} words=${14}
    local in
    if [ "$(order "$sc")" = ne ]; then in="$y $x"; else in="$x $y"; fi
    local fmt=%.6f
    [ "$to" = geo ] && fmt=%.10f
    read -r a b _ < <(echo "$in" | cs2cs -f "$fmt" "EPSG:$sc" "EPSG:$tc")
    local rx ry
    if [ "$(order "$tc")" = ne ]; then rx=$b; ry=$a; else rx=$a; ry=$b; fi
    printf '%-22s %-3s %-4s %-5s %-4s %-3s %-4s %-5s %-4s %-12s %-12s %-16s %-16s %s\n' \
        "$name" "$sg" "$sd" "$ss" "$from" "$tg" "$td" "$ts" "$to" "$x" "$y" "$rx" "$ry" "$words"
}

{
cat <<'HEAD'
# Points whose datum change PROJ takes from a grid file of Debian's
# proj-data, and datum changes that need words or must have none, with the
# values of cs2cs on those grids (tests/data/transform/make_nationalgrids.sh
# writes this file):
#   PROJ_DATA=<the files of /usr/share/proj, CHENYX06a.gsb and
#   CHENYX06_etrs.gsb also as CHENyx06a.gsb and CHENyx06_ETRS.gsb>
#   PROJ_NETWORK=OFF
#   echo <y x, or x y as the EPSG axes go> | cs2cs -f %.10f (geo) or -f %.6f (grid) EPSG:<s> EPSG:<t>
# Coordinates longitude (easting) first. "words": "-" when the tools say
# nothing about the datum change, else the fragments (joined by "|", "~" for
# a blank) that their words hold.
# name                 source            from target            to   x            y            ref_x            ref_y            words
HEAD
row ntf-toulouse       gcs 6275 -     geo 4275  gcs 6171 -     geo 4171  1.44    43.6    -
row ntf-strasbourg     gcs 6275 -     geo 4275  gcs 6171 -     geo 4171  7.75    48.58   -
row lambert2-to-93     pcs 6807 27572 grid 27572 pcs 6171 2154 grid 2154 526000  1845000 -
row dhdn-munich        gcs 6314 -     geo 4314  gcs 6258 -     geo 4258  11.575  48.137  -
row dhdn-hamburg       gcs 6314 -     geo 4314  gcs 6258 -     geo 4258  9.99    53.55   -
# Frankfurt lies in the area of Hessen's own grid, which is not installed:
# the words name that operation with its area (Munich, above, lies outside
# every regional grid's area and gets none).
row dhdn-frankfurt     gcs 6314 -     geo 4314  gcs 6258 -     geo 4258  8.68    50.11   'DHDN~to~ETRS89~(11),~for~Germany~-~Hessen,~accuracy~0.1~m,~needs~'
row gk4-to-utm32       pcs 6314 31468 grid 31468 pcs 6258 25832 grid 25832 4468000 5333000 -
row nzgd49-auckland    gcs 6272 -     geo 4272  gcs 6167 -     geo 4167  174.76  -36.85  -
row nzgd49-dunedin     gcs 6272 -     geo 4272  gcs 6167 -     geo 4167  170.5   -45.87  -
row nzmg-to-nztm       pcs 6272 27200 grid 27200 pcs 6167 2193 grid 2193 2658000 5990000 -
row ch1903-bern        gcs 6149 -     geo 4149  gcs 6258 -     geo 4258  7.44    46.95   -
row lv03-to-lv95       pcs 6149 21781 grid 21781 pcs 6150 2056 grid 2056 683000  248000  -
row xian-to-wgs84      gcs 6610 -     geo 4610  gcs 6326 -     geo 4326  116.4   39.9    'ballpark|Xian~1980|World~Geodetic~System~1984|accuracy~unknown'
row nad27-to-nad83     gcs 6267 -     geo 4267  gcs 6269 -     geo 4269  -98.0   39.0    'NAD27~to~WGS~84~(6)~+~Inverse~of~NAD83~to~WGS~84~(1)~has~an~accuracy~of~11~m|NAD27~to~NAD83~(1)|0.15~m|us_noaa_conus.tif'
row nad27-utm-to-nad83 pcs 6267 26714 grid 26714 pcs 6269 26914 grid 26914 500000 4317000 'The~datum~change~by~NAD27~to~WGS~84~(|us_noaa_conus.tif'
# Toronto lies in the boxes of the Canadian and the US operations, both
# named; Denver in the US one's alone.
row nad27-toronto      gcs 6267 -     geo 4267  gcs 6269 -     geo 4269  -79.38  43.65   'NAD27~to~NAD83~(4)~for~Canada~-~onshore~(1.5~m,~ca_nrc_ntv2_0.tif)|NAD27~to~NAD83~(1)~for~United~States~(USA)~-~CONUS~including~EEZ~(0.15~m,~us_noaa_conus.tif)|whichever~area~holds~the~point'
row nad27-denver       gcs 6267 -     geo 4267  gcs 6269 -     geo 4269  -104.99 39.74   'the~more~accurate~NAD27~to~NAD83~(1),~for~United~States~(USA)~-~CONUS~including~EEZ,~accuracy~0.15~m,~needs~us_noaa_conus.tif,~which~is~not~in'
row ed50-to-wgs84      gcs 6230 -     geo 4230  gcs 6326 -     geo 4326  5.0     48.0    -
# Grid points just outside the area of the operation their pair takes, but
# inside that area's bounding box in the source's grid coordinates, where
# PROJ (and cs2cs) looks for it: the operation differs from the one the
# source's latitude and longitude would get (by 2 m to 77 m here).
row lambert1-antwerp   pcs 6807 27571 grid 27571 pcs 6171 2154 grid 2154 744153.0783 1393305.6364 -
row lambert1-to-93     pcs 6807 27571 grid 27571 pcs 6171 2154 grid 2154 700000  1400000 -
row 93-to-lambert2-sea pcs 6171 2154 grid 2154 pcs 6807 27572 grid 27572 100000  6800000 -
row 93-to-lambert2-nord pcs 6171 2154 grid 2154 pcs 6807 27572 grid 27572 700000  7130000 -
row gk3-to-utm32-nl    pcs 6314 31467 grid 31467 pcs 6258 25832 grid 25832 3280000 5800000 -
row gk5-to-utm33-at    pcs 6314 31469 grid 31469 pcs 6258 25833 grid 25833 5400000 5200000 -
row 93-to-geo-sea      pcs 6171 2154 grid 2154 gcs 6275 -    geo 4275  100000  6800000 -
# East of the BETA2007 grid PROJ's try of that grid fails and it falls back
# to a Helmert ("as a fallback", PROJ_DEBUG=2 cs2cs): the tools take that
# result, as cs2cs does, and say which operation they took and that the
# grid of the more accurate one does not reach the point.
row gk3-to-utm32-beta-east pcs 6314 31467 grid 31467 pcs 6258 25832 grid 25832 3942336.840 6012623.408 'The~datum~change~by~DHDN~to~ETRS89~(2)~has~an~accuracy~of~3~m:~the~more~accurate~DHDN~to~ETRS89~(8),~for~Germany~-~onshore,~accuracy~0.9~m,~does~not~reach~the~point~(it~lies~outside~BETA2007.gsb).'
row gk3-to-geo-beta-east   pcs 6314 31467 grid 31467 gcs 6258 -    geo 4258  3942336.840 6012623.408 'DHDN~to~ETRS89~(2)~has|DHDN~to~ETRS89~(8)|BETA2007.gsb'
row gk5-to-utm33-beta-east pcs 6314 31469 grid 31469 pcs 6258 25833 grid 25833 5487323.984 6138916.491 'DHDN~to~ETRS89~(3)~has|DHDN~to~ETRS89~(8)|BETA2007.gsb'
row gk5-to-utm33-beta-far  pcs 6314 31469 grid 31469 pcs 6258 25833 grid 25833 5474648.023 6138971.110 'DHDN~to~ETRS89~(3)~has|DHDN~to~ETRS89~(8)|BETA2007.gsb'
} > "$here/nationalgrids.txt"
