#!/usr/bin/env python3
"""Reference grid coordinates of oblique Mercator LDPs (Hotine variant B,
9815: the projection centre at the easting and northing given for it; a few
of variant A, 9812, with the false easting and northing given), evaluated
in 50 significant digits from the formulas of IOGP Publication 373-7-2
(Geomatics Guidance Note 7, part 2), "Hotine Oblique Mercator", as printed
there: constants B, A, t0, D, F, H, gamma0, lambda0 and the forward steps
t, Q, S, T, V, U, v, u. u takes its quadrant from the signed cosine of
B (lon - lambda0) (a two-argument arc tangent), and the centre's u_c is u at
the centre, so that the centre lies at the given easting and northing at
every azimuth.

Made by: python3 tests/data/obliquemercator/make_reference.py > tests/data/obliquemercator/reference.txt
(python3-mpmath)
"""
import random
from mpmath import mp, mpf, sin, cos, tan, atan, atan2, asin, sqrt, log, pi, atanh, exp, fabs, sign

mp.dps = 50

WGS84 = (mpf(6378137), 1 / mpf('298.257223563'))


def rad(d):
    return mpf(d) * pi / 180


def constants(ell, latc, lonc, azic, skew, kc):
    a, f = ell
    e2 = f * (2 - f)
    e = sqrt(e2)
    phic, lamc, alphac = rad(latc), rad(lonc), rad(azic)
    B = sqrt(1 + e2 * cos(phic) ** 4 / (1 - e2))
    A = a * B * kc * sqrt(1 - e2) / (1 - e2 * sin(phic) ** 2)
    t0 = tan(pi / 4 - phic / 2) / ((1 - e * sin(phic)) / (1 + e * sin(phic))) ** (e / 2)
    D = B * sqrt(1 - e2) / (cos(phic) * sqrt(1 - e2 * sin(phic) ** 2))
    D2 = D * D if D >= 1 else mpf(1)
    F = D + sqrt(D2 - 1) * sign(phic)
    H = F * t0 ** B
    G = (F - 1 / F) / 2
    gamma0 = asin(sin(alphac) / D)
    arg = G * tan(gamma0)
    if fabs(arg) > 1:  # rounding in 50 digits at an initial line due east or west
        arg = sign(arg)
    lambda0 = lamc - asin(arg) / B
    return dict(a=a, e=e, B=B, A=A, H=H, gamma0=gamma0, lambda0=lambda0, skew=rad(skew))


def uv(c, lat, lon):
    e, B, A, H, g0 = c['e'], c['B'], c['A'], c['H'], c['gamma0']
    phi = rad(lat)
    t = tan(pi / 4 - phi / 2) / ((1 - e * sin(phi)) / (1 + e * sin(phi))) ** (e / 2)
    Q = H / t ** B
    S = (Q - 1 / Q) / 2
    T = (Q + 1 / Q) / 2
    dl = rad(lon) - c['lambda0']
    dl = dl - 2 * pi * mp.nint(dl / (2 * pi))
    V = sin(B * dl)
    U = (-V * cos(g0) + S * sin(g0)) / T
    v = A * log((1 - U) / (1 + U)) / (2 * B)
    u = A * atan2(S * cos(g0) + V * sin(g0), cos(B * dl)) / B
    return u, v


def grid(c, centre, lat, lon):
    u, v = uv(c, lat, lon)
    uc, vc = centre
    g = c['skew']
    u -= uc
    v -= vc
    return v * cos(g) + u * sin(g), u * cos(g) - v * sin(g)


CASES = []


def case(name, latc, lonc, az, skew, k, ec, nc, points, method=9815):
    CASES.append((name, method, latc, lonc, az, skew, k, ec, nc, points))


def around(latc, lonc):
    """The centre, points beside its meridian, and points 1 to 50 km away."""
    pts = [(latc, lonc)]
    for d in ('1e-6', '-1e-6', '1e-4', '-1e-4', '2e-4', '-2e-4'):
        pts.append((latc, float(mpf(lonc) + mpf(d))))
    for km in (1, 10, 50):
        dlat = km / 111.0
        dlon = km / (111.0 * float(cos(rad(latc))))
        pts += [(latc + dlat, lonc), (latc - dlat, lonc), (latc, lonc + dlon), (latc, lonc - dlon),
                (latc + dlat, lonc + dlon)]
    return [(round(p, 9), round(q, 9)) for p, q in pts]


# The examples: 75N 10E with azimuth = skew near due west and due east.
case('west 1e-4', 75, 10, -89.9999, -89.9999, 1, 500000, 200000, around(75, 10))
case('east 1e-4', 75, 10, 89.9999, 89.9999, 1, 500000, 200000, around(75, 10))
# Near due west and due east, offsets 1e-6 to 1e-3, skew as azimuth and not.
for off, lat in (('1e-6', 40), ('2.5e-6', 75), ('1e-5', 52.3), ('5e-5', 63), ('2e-4', 75), ('1e-3', 33.7)):
    o = mpf(off)
    case('west %s' % off, lat, -105, float(-90 + o), float(-90 + o), 1.0001, 300000, 100000, around(lat, -105))
    case('west270 %s' % off, -lat, 20, float(270 - o), 30, 0.9999, 200000, 500000, around(-lat, 20))
    case('east %s' % off, lat, 100.5, float(90 - o), 30, 1.00002, 50000, 10000, around(lat, 100.5))
    case('east-270 %s' % off, -lat, -60, float(-270 + o), float(-270 + o), 1, 400000, 900000, around(-lat, -60))
# Exactly east and west.
case('azimuth 90 skew 30', 13.5, 100.5, 90, 30, 1.00002, 50000, 10000, around(13.5, 100.5))
case('azimuth 90 skew 0', 13.5, 100.5, 90, 0, 1.00002, 50000, 10000, around(13.5, 100.5))
case('azimuth 90 skew 90', 45, 7, 90, 90, 1, 100000, 200000, around(45, 7))
case('azimuth -270 skew 0', -38, 145, -270, 0, 1.00005, 250000, 700000, around(-38, 145))
case('azimuth -90', 40, -105, -90, -90, 1.0001, 300000, 100000, around(40, -105))
case('azimuth 270', -35, 20, 270, 30, 0.9999, 200000, 500000, around(-35, 20))
case('azimuth -90 skew 0', 18.9, 99.1, -90, 0, 1, 500000, 0, around(18.9, 99.1))
# Away from east and west.
case('azimuth 45', 18.791667, 98.983333, 45, 45, 1.00001, 500000, 0, around(18.791667, 98.983333))
case('azimuth 30', 13.5, 101.5, 30, 30, 1.00002, 50000, 10000, around(13.5, 101.5))
case('azimuth -20', 7.5, 99.5, -20, -20, 0.99998, 200000, 300000, around(7.5, 99.5))
case('azimuth 323.07', 57, -133.6666667, 323.1301023611, 323.1301023611, 0.9999, 5000000, -5000000, around(57, -133.6666667))
case('azimuth 89.5', 60, 25, 89.5, 89.5, 1, 100000, 100000, around(60, 25))
case('azimuth 135', -41, 173, 135, 120, 1.00003, 1000000, 2000000, around(-41, 173))
# Two records stored with an initial line due west, and points on and beside
# the centre's meridian.
case('record A -90', 40, -105, -90, 30, 1.0001, 1000, 2000,
     [(40.01, -105), (40.5, -105), (40.5, -105.00001), (40.2, -104.5), (39.6, -105.5), (40, -105)], method=9812)
case('record B 270', -35, 20, 270, 30, 0.9999, 50000, 100000,
     [(-35, 20), (-35.2, 20), (-35.2, 20.00001), (-35.2, 19.99999), (-35.1, 20.5), (-35.3, 19.5)])
rnd = random.Random(66)
for i in range(6):
    lat = round(rnd.uniform(-70, 70), 6)
    lon = round(rnd.uniform(-180, 180), 6)
    az = round(rnd.uniform(-360, 360), 6)
    sk = round(rnd.uniform(-360, 360), 6)
    case('random %d' % i, lat, lon, az, sk, 1 + round(rnd.uniform(-2e-4, 2e-4), 7), 500000, 200000, around(lat, lon))

print(__doc__.strip().replace('\n', '\n# ').join(['# ', '']))
print('# Ellipsoid: WGS 84 (a 6378137, 1/f 298.257223563). Columns:')
print('# LDP name | method latc lonc azimuth skew k Ec Nc (9812: FE FN) | lat lon | easting northing')
for name, method, latc, lonc, az, skew, k, ec, nc, points in CASES:
    c = constants(WGS84, latc, lonc, az, skew, mpf(k))
    centre = uv(c, latc, lonc) if method == 9815 else (0, 0)
    for lat, lon in points:
        x, y = grid(c, centre, lat, lon)
        print('%s | %d %r %r %r %r %r %r %r | %r %r | %s %s' % (name, method, latc, lonc, az, skew, k, ec, nc, lat, lon,
                                                          mp.nstr(x + ec, 20, min_fixed=-1, max_fixed=30),
                                                          mp.nstr(y + nc, 20, min_fixed=-1, max_fixed=30)))
