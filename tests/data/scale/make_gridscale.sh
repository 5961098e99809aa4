#!/usr/bin/env bash
# Regenerates gridpoints.txt and gridlines.txt, the references of the point
# and line scale factor computations, from PROJ's command-line tools and
# GeographicLib's (Debian packages proj-bin and geographiclib-tools):
#   bash tests/data/scale/make_gridscale.sh
# Points: latitude and longitude on the system's own datum, the grid point
#   that `proj -f %.6f <definition>` gives for them, and the point scale
#   factor k of `TransverseMercatorProj -k k0 -l lon0 -e a f -p 12` or
#   `ConicProj -c lat1 lat2 -k k1 -l lon0 -e a f -p 12`.
# Lines: the mean of k along the straight grid segment, sampled at 2001
#   equally spaced grid points, each taken to latitude and longitude by
#   PROJ's inverse (`proj -I -f %.12f <definition>`) and given its k by the
#   GeographicLib tool; the samples are averaged by the composite Simpson
#   rule (error far below 1e-13 at this spacing).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export PROJ_NETWORK=OFF

# name | PROJ definition of the projection on its ellipsoid | k command
sys() {
    case "$1" in
    32647) echo "+proj=utm +zone=47 +ellps=WGS84|TransverseMercatorProj -k 0.9996 -l 99 -p 12" ;;
    24047) echo "+proj=utm +zone=47 +a=6377276.345 +rf=300.8017|TransverseMercatorProj -k 0.9996 -l 99 -e 6377276.345 1/300.8017 -p 12" ;;
    30169) echo "+proj=tmerc +lat_0=36 +lon_0=139.833333333333333 +k=0.9999 +x_0=0 +y_0=0 +ellps=bessel|TransverseMercatorProj -k 0.9999 -l 139.833333333333333 -e 6377397.155 1/299.1528128 -p 12" ;;
    2154) echo "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80|ConicProj -c 49 44 -l 3 -e 6378137 1/298.257222101 -p 12" ;;
    # NTF (Paris) and MGI (Ferro): the prime meridian added to lon_0, so that
    # latitude and longitude are degrees from Greenwich as the tools give them.
    27572) echo "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=2.33722917 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +ellps=clrk80ign|ConicProj -c 46.8 46.8 -k 0.99987742 -l 2.33722917 -e 6378249.2 21734.2/6378249.2 -p 12" ;;
    31252) echo "+proj=tmerc +lat_0=0 +lon_0=13.333333333333333 +k=1 +x_0=0 +y_0=-5000000 +ellps=bessel|TransverseMercatorProj -k 1 -l 13.333333333333333 -e 6377397.155 1/299.1528128 -p 12" ;;
    ldp31) echo "+proj=tmerc +lat_0=46.5 +lon_0=2.35 +k=1.00002 +x_0=100000 +y_0=200000 +a=6378249.2 +b=6356515|TransverseMercatorProj -k 1.00002 -l 2.35 -e 6378249.2 21734.2/6378249.2 -p 12" ;;
    ldp1) echo "+proj=tmerc +lat_0=13.5 +lon_0=101.5 +k=1.00002 +x_0=50000 +y_0=0 +ellps=WGS84|TransverseMercatorProj -k 1.00002 -l 101.5 -p 12" ;;
    ldp2) echo "+proj=lcc +lat_0=15 +lat_1=15 +lon_0=102.25 +k_0=1.00001 +x_0=200000 +y_0=100000 +ellps=WGS84|ConicProj -c 15 15 -k 1.00001 -l 102.25 -p 12" ;;
    ldp11) echo "+proj=tmerc +lat_0=36 +lon_0=139.5 +k=1 +x_0=50000 +y_0=50000 +ellps=bessel|TransverseMercatorProj -k 1 -l 139.5 -e 6377397.155 1/299.1528128 -p 12" ;;
    ldp12) echo "+proj=lcc +lat_0=36 +lat_1=36 +lon_0=140 +k_0=1.00001 +x_0=100000 +y_0=100000 +ellps=bessel|ConicProj -c 36 36 -k 1.00001 -l 140 -e 6377397.155 1/299.1528128 -p 12" ;;
    ldp21) echo "+proj=tmerc +lat_0=0 +lon_0=100.5 +k=1.000012 +x_0=500000 +y_0=0 +a=6377276.345 +rf=300.8017|TransverseMercatorProj -k 1.000012 -l 100.5 -e 6377276.345 1/300.8017 -p 12" ;;
    ldp23) echo "+proj=lcc +lat_0=15 +lat_1=15 +lon_0=102.25 +k_0=1.00002 +x_0=200000 +y_0=100000 +a=6377276.345 +rf=300.8017|ConicProj -c 15 15 -k 1.00002 -l 102.25 -e 6377276.345 1/300.8017 -p 12" ;;
    esac
}

# label group datum system key lat lon
points="
utm47-cm pcs 6326 32647 32647 13.5 99.0
utm47-east pcs 6326 32647 32647 13.5 101.5
utm47-edge pcs 6326 32647 32647 16.0 102.8
utm47-south pcs 6326 32647 32647 -2.0 96.2
indian1975-utm47 pcs 6240 24047 24047 13.75 100.5
tokyo-jprcs9 pcs 6301 30169 30169 36.1 139.7
tokyo-jprcs9-west pcs 6301 30169 30169 35.0 139.0
lambert93-origin pcs 6171 2154 2154 46.5 3.0
lambert93-paris pcs 6171 2154 2154 48.8 2.3
lambert93-south pcs 6171 2154 2154 43.3 5.4
ldp-bangkok-tm ldp 6326 1 ldp1 13.7 100.6
ldp-bangkok-tm-origin ldp 6326 1 ldp1 13.5 101.5
ldp-korat-lcc ldp 6326 2 ldp2 15.3 102.0
ldp-korat-lcc-se ldp 6326 2 ldp2 14.8 102.9
ldp-tokyo-tm ldp 6301 11 ldp11 36.1 139.7
ldp-tokyo-lcc ldp 6301 12 ldp12 36.1 139.7
ldp-tokyo-lcc-west ldp 6301 12 ldp12 35.0 139.0
ldp-indian1975-tm ldp 6240 21 ldp21 13.75 100.5
ldp-indian1975-tm-east ldp 6240 21 ldp21 13.75 101.2
ldp-indian1975-lcc ldp 6240 23 ldp23 14.9 102.5
lambert2-origin pcs 6807 27572 27572 46.8 2.33722917
lambert2-south-east pcs 6807 27572 27572 45.9 4.2
austria-gk-central pcs 6805 31252 31252 47.8 13.05
ldp-paris-tm ldp 6807 31 ldp31 46.8 2.5
"

# label group datum system key E1 N1 E2 N2
lines="
utm47-short pcs 6326 32647 32647 661000 1493000 662500 1494200
utm47-across-cm pcs 6326 32647 32647 430000 1480000 575000 1530000
utm47-east-long pcs 6326 32647 32647 640000 1400000 760000 1650000
indian1975-utm47 pcs 6240 24047 24047 660000 1520000 690000 1540000
tokyo-jprcs9 pcs 6301 30169 30169 -40000 -10000 -2000 15000
lambert93-north-south pcs 6171 2154 2154 652000 6860000 660000 6760000
ldp-bangkok-tm ldp 6326 1 ldp1 40000 1510000 47000 1517000
ldp-korat-lcc ldp 6326 2 ldp2 150000 120000 260000 70000
ldp-tokyo-lcc ldp 6301 12 ldp12 60000 95000 75000 125000
ldp-indian1975-tm ldp 6240 21 ldp21 470000 1505000 520000 1525000
lambert2-north-south pcs 6807 27572 27572 605000 2220000 620000 2180000
ldp-paris-tm ldp 6807 31 ldp31 100000 200000 115000 230000
"

{
    echo "# Grid points and their point scale factors; made by make_gridscale.sh:"
    echo "#   echo lon lat | proj -f %.6f <definition>  (easting, northing)"
    echo "#   echo lat lon | TransverseMercatorProj -k k0 -l lon0 -e a f -p 12  or"
    echo "#   echo lat lon | ConicProj -c lat1 lat2 -k k1 -l lon0 -e a f -p 12   (k, the 4th field)"
    echo "# LDP IDs: 1, 2 of tests/support/ldpdb_fixture.h; 11, 12, 21, 23, 31 of tests/data/transform/ldps.sql"
    echo "# label group datum system lat lon easting northing k"
    echo "$points" | while read -r label group datum system key lat lon; do
        [ -n "$label" ] || continue
        IFS='|' read -r def kcmd <<<"$(sys "$key")"
        read -r e n <<<"$(echo "$lon $lat" | proj -f %.6f $def)"
        k=$(echo "$lat $lon" | $kcmd | awk '{print $4}')
        echo "$label $group $datum $system $lat $lon $e $n $k"
    done
} > "$here/gridpoints.txt"

{
    echo "# Lines and the mean of the point scale factor along the straight grid"
    echo "# segment; made by make_gridscale.sh: 2001 equally spaced grid points,"
    echo "#   echo E N | proj -I -f %.12f <definition>  (longitude, latitude),"
    echo "#   echo lat lon | TransverseMercatorProj ... -p 12  or  ConicProj ... -p 12  (k),"
    echo "# averaged by the composite Simpson rule."
    echo "# label group datum system E1 N1 E2 N2 meank"
    echo "$lines" | while read -r label group datum system key e1 n1 e2 n2; do
        [ -n "$label" ] || continue
        IFS='|' read -r def kcmd <<<"$(sys "$key")"
        mean=$(awk -v e1="$e1" -v n1="$n1" -v e2="$e2" -v n2="$n2" \
                'BEGIN { for (i = 0; i <= 2000; i++) printf "%.6f %.6f\n", e1 + (e2 - e1) * i / 2000, n1 + (n2 - n1) * i / 2000 }' |
            proj -I -f %.12f $def | awk '{print $2, $1}' | $kcmd |
            awk '{ k[NR - 1] = $4 } END { n = NR - 1; s = k[0] + k[n];
                   for (i = 1; i < n; i++) s += (i % 2 ? 4 : 2) * k[i];
                   printf "%.15f\n", s / (3 * n) }')
        echo "$label $group $datum $system $e1 $n1 $e2 $n2 $mean"
    done
} > "$here/gridlines.txt"
echo "wrote $here/gridpoints.txt and $here/gridlines.txt"
