#!/usr/bin/env python3
"""Regenerates meridians.txt: points on datums whose geographic system counts
in grads from Paris (NTF (Paris), datum 6807) or in degrees from Ferro (MGI
(Ferro), datum 6805), as the tools must show them, in degrees from Greenwich.

    PROJ_DATA=build/bin/Resources/share/proj python3 tests/data/transform/make_meridians.py

Only PROJ's and GeographicLib's command-line tools (Debian proj-bin and
geographiclib-tools) give the numbers:
  latitude and longitude   cs2cs -f %.12f EPSG:<grid> EPSG:<twin>, where the
                           twin is the same datum counted in degrees from
                           Greenwich: EPSG:4275 for NTF (Paris), EPSG:4312
                           for MGI (Ferro); an LDP's are those of its
                           definition, proj -I -f %.12f <LDP>;
  grid coordinates         cs2cs -f %.6f between the EPSG systems (twins for
                           typed latitude and longitude), proj -f %.6f <LDP>;
  k and convergence        ConicProj -c lat1 lat1 -k k0 -l lon0 -e a f -p 12 or
                           TransverseMercatorProj -k k0 -l lon0 -e a f -p 12 at
                           the point's latitude and longitude, lon0 in degrees
                           from Greenwich (Paris 2.33722917, Ferro
                           -17.666666666667). proj -V with the same lon_0 and no
                           +pm agrees to its printed 8 decimals.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
CLRK80IGN = "-e 6378249.2 21734.2/6378249.2"
BESSEL = "-e 6377397.155 1/299.1528128"

# key: (kind, code or definition, twin, northing first, k command)
SYSTEMS = {
    "27572": ("epsg", "27572", "4275", False,
              "ConicProj -c 46.8 46.8 -k 0.99987742 -l 2.33722917 " + CLRK80IGN),
    "27571": ("epsg", "27571", "4275", False,
              "ConicProj -c 49.5 49.5 -k 0.999877341 -l 2.33722917 " + CLRK80IGN),
    "31252": ("epsg", "31252", "4312", True,
              "TransverseMercatorProj -k 1 -l 13.333333333333333 " + BESSEL),
    "32631": ("epsg", "32631", "4326", False, "TransverseMercatorProj -k 0.9996 -l 3"),
    "32633": ("epsg", "32633", "4326", False, "TransverseMercatorProj -k 0.9996 -l 15"),
    # LDP 31 of ldps.sql on datum 6807.
    "ldp31": ("ldp", "+proj=tmerc +lat_0=46.5 +lon_0=2.35 +k_0=1.00002 +x_0=100000 +y_0=200000 "
                     "+a=6378249.2 +b=6356515", "4275", False,
              "TransverseMercatorProj -k 1.00002 -l 2.35 " + CLRK80IGN),
    "gcs6807": ("geo", None, "4275", False, None),
    "gcs6805": ("geo", None, "4312", False, None),
    "gcs6326": ("geo", None, "4326", False, None),
}

# The choice each key stands for in the tools: group datum system.
CHOICES = {
    "27572": "pcs 6807 27572", "27571": "pcs 6807 27571", "31252": "pcs 6805 31252",
    "32631": "pcs 6326 32631", "32633": "pcs 6326 32633", "ldp31": "ldp 6807 31",
    "gcs6807": "gcs 6807 -", "gcs6805": "gcs 6805 -", "gcs6326": "gcs 6326 -",
}

# name source target x y (grid E N, or typed longitude latitude)
ROWS = """
lambert2-origin-own      27572   gcs6807 600000 2200000
lambert2-to-wgs84        27572   gcs6326 612345.678 2301234.567
utm31-to-lambert2        32631   27572   538000 5184000
typed-paris-to-utm31     gcs6807 32631   2.5 46.8
typed-paris-to-lambert2  gcs6807 27572   2.5 46.8
lambert2-to-utm31        27572   32631   650000 2250000
lambert1-own             27571   gcs6807 650000 1250000
lambert1-to-lambert2     27571   27572   620000 1110000
typed-wgs84-to-lambert1  gcs6326 27571   1.5 49.9
austria-central-own      31252   gcs6805 -21222.856 295688.931
typed-ferro-to-central   gcs6805 31252   13.05 47.8
central-to-utm33         31252   32633   -40000 240000
utm33-to-central         32633   31252   430000 5300000
ldp-paris-own            ldp31   gcs6807 110000 230000
typed-paris-to-ldp       gcs6807 ldp31   2.4 46.9
lambert2-to-ldp          27572   ldp31   605000 2170000
ldp-paris-to-utm31       ldp31   32631   120000 190000
utm31-to-ldp-paris       32631   ldp31   470000 5160000
"""


def run(command, text):
    env = dict(os.environ, PROJ_NETWORK="OFF")
    out = subprocess.run(command, input=text + "\n", capture_output=True, text=True, shell=True, env=env, check=True)
    return out.stdout.split()


def to_geo(key, x, y):
    """(lon, lat) in Greenwich degrees of a grid point."""
    kind, code, twin, swap, _ = SYSTEMS[key]
    if kind == "ldp":
        lon, lat = run("proj -I -f %.12f " + code, f"{x} {y}")[:2]
        return float(lon), float(lat)
    a, b = (y, x) if swap else (x, y)
    lat, lon = run(f"cs2cs -f %.12f EPSG:{code} EPSG:{twin}", f"{a} {b}")[:2]
    return float(lon), float(lat)


def geo_to_grid(lon, lat, twin, key):
    """Grid point of `key` for (lon, lat) on the EPSG system `twin`."""
    kind, code, ktwin, swap, _ = SYSTEMS[key]
    if kind == "ldp":
        if twin != ktwin:
            lat, lon = (float(v) for v in run(f"cs2cs -f %.12f EPSG:{twin} EPSG:{ktwin}", f"{lat} {lon}")[:2])
        e, n = run("proj -f %.6f " + code, f"{lon} {lat}")[:2]
        return float(e), float(n)
    a, b = run(f"cs2cs -f %.6f EPSG:{twin} EPSG:{code}", f"{lat} {lon}")[:2]
    return (float(b), float(a)) if swap else (float(a), float(b))


def grid_to_grid(src, x, y, tgt):
    skind, scode, stwin, sswap, _ = SYSTEMS[src]
    tkind, tcode, _, tswap, _ = SYSTEMS[tgt]
    if skind == "ldp" or tkind == "ldp":
        lon, lat = to_geo(src, x, y)
        return geo_to_grid(lon, lat, stwin, tgt)
    a, b = (y, x) if sswap else (x, y)
    c, d = run(f"cs2cs -f %.6f EPSG:{scode} EPSG:{tcode}", f"{a} {b}")[:2]
    return (float(d), float(c)) if tswap else (float(c), float(d))


def geo_to_geo(lon, lat, twin, tgt_twin):
    if twin == tgt_twin:
        return lon, lat
    la, lo = run(f"cs2cs -f %.12f EPSG:{twin} EPSG:{tgt_twin}", f"{lat} {lon}")[:2]
    return float(lo), float(la)


def factors(key, lon, lat):
    """k and convergence (degrees) of `key` at (lon, lat)."""
    out = run(SYSTEMS[key][4] + " -p 12", f"{lat} {lon}")
    return float(out[3]), float(out[2])


def fmt(v, d):
    return f"{v:.{d}f}"


def main():
    lines = [l for l in (__doc__.strip().splitlines())]
    out = ["# " + l if l else "#" for l in lines]
    out.append("# Choices: group datum system (LDP 31 of ldps.sql). '-' where the tool shows nothing.")
    out.append("# name source(3) target(3) x y | source: lon lat k conv | target: x y lon lat k conv")
    for row in ROWS.strip().splitlines():
        name, src, tgt, xs, ys = row.split()
        x, y = float(xs), float(ys)
        skind, _, stwin, _, _ = SYSTEMS[src]
        tkind, _, ttwin, _, _ = SYSTEMS[tgt]
        source = ["-"] * 4
        if skind == "geo":
            lon, lat = x, y
            twin = stwin
        else:
            lon, lat = to_geo(src, x, y)
            twin = stwin
            k, g = factors(src, lon, lat)
            source = [fmt(lon, 10), fmt(lat, 10), fmt(k, 12), fmt(g, 10)]
        if tkind == "geo":
            tlon, tlat = geo_to_geo(lon, lat, twin, ttwin)
            target = [fmt(tlon, 10), fmt(tlat, 10), fmt(tlon, 10), fmt(tlat, 10), "-", "-"]
        else:
            if skind == "geo":
                e, n = geo_to_grid(lon, lat, twin, tgt)
            else:
                e, n = grid_to_grid(src, x, y, tgt)
            tlon, tlat = to_geo(tgt, e, n)
            k, g = factors(tgt, tlon, tlat)
            target = [fmt(e, 6), fmt(n, 6), fmt(tlon, 10), fmt(tlat, 10), fmt(k, 12), fmt(g, 10)]
        out.append(" ".join([name, CHOICES[src], CHOICES[tgt], xs, ys] + source + target))
    with open(os.path.join(HERE, "meridians.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
