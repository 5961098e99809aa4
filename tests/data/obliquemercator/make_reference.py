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
(python3-mpmath); with the argument "far", points 0.5 to 5 m from the poles of
the centre line, some 10,000 km from the centre (k up to 1e7), on the WGS 84
ellipsoid as an LDP's definition writes it (a 6378137.000000, b
6356752.314245: at such k the 1.8e-7 m of b left out move a point by metres):
python3 tests/data/obliquemercator/make_reference.py far > tests/data/obliquemercator/far.txt
"""
import sys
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


def scale(c, lat, lon):
    """k = A cos(B u / A) sqrt(1 - e^2 sin^2 lat) / (a cos lat cos(B (lon - lambda0))), with
    cos(B u / A) / cos(B (lon - lambda0)) = 1 / hypot(S cos(gamma0) + V sin(gamma0), cos(B (lon - lambda0)))
    (from tan(B u / A) = (S cos(gamma0) + V sin(gamma0)) / cos(B (lon - lambda0))), which stays
    determined where both cosines vanish (on the meridian a quarter turn from the natural origin)."""
    e, B, A, H, g0 = c['e'], c['B'], c['A'], c['H'], c['gamma0']
    phi = rad(lat)
    t = tan(pi / 4 - phi / 2) / ((1 - e * sin(phi)) / (1 + e * sin(phi))) ** (e / 2)
    Q = H / t ** B
    S = (Q - 1 / Q) / 2
    dl = rad(lon) - c['lambda0']
    dl = dl - 2 * pi * mp.nint(dl / (2 * pi))
    V = sin(B * dl)
    return A * sqrt(1 - e ** 2 * sin(phi) ** 2) / (c['a'] * cos(phi) * mp.hypot(S * cos(g0) + V * sin(g0), cos(B * dl)))


def uv(c, lat, lon):
    e, B, A, H, g0 = c['e'], c['B'], c['A'], c['H'], c['gamma0']
    phi = rad(lat)
    if fabs(phi) >= pi / 2 - mpf(10) ** -40:  # 20 m from a pole is 3e-6 rad: far from this
        raise ValueError('a pole: no point of the table')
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


def switching_meridian(latc, lonc, az, skew=None):
    """The meridian nearest the centre at which B (lon - lambda0) is a quarter
    turn (where the centre line comes closest to a pole), in degrees."""
    c = constants(WGS84, latc, lonc, az, az if skew is None else skew, mpf(1))
    q = pi / 2 / c['B']
    d = rad(lonc) - c['lambda0']
    d = d - 2 * pi * mp.nint(d / (2 * pi))
    m = c['lambda0'] + (q if d >= 0 else -q)
    m = m * 180 / pi
    return m - 360 * mp.nint(m / 360)


def across_meridian(latc, lonc, az, skew=None):
    """Points on the switching meridian and 1e-6 to 5e-6 degrees beside it, at
    the centre's latitude and 0.4 degrees north and south of it."""
    m = switching_meridian(latc, lonc, az, skew)
    pts = [(latc, lonc)]
    for dlat in (0, '0.4', '-0.4'):
        for off in (0, '1e-6', '-1e-6', '2.5e-6', '-2.5e-6', '5e-6', '-5e-6'):
            pts.append((round(latc + float(mpf(dlat)), 9), float(m + mpf(off))))
    return pts


# Initial lines near due east and west whose switching meridian lies 50 to
# 800 km from the centre, where PROJ's forward changes formula.
case('meridian 64 km', 60, 10, 89, 89, 1, 500000, 200000, across_meridian(60, 10, 89))
case('meridian 64 km west', 60, 10, -89, -89, 1, 500000, 200000, across_meridian(60, 10, -89))
case('meridian 320 km', 60, -120, 85, 85, 1.0001, 300000, 100000, across_meridian(60, -120, 85))
case('meridian 640 km', 60, 25, 80, 30, 0.9999, 200000, 500000, across_meridian(60, 25, 80, 30))
case('meridian 770 km', 60, -150, 78, 78, 1, 500000, 200000, across_meridian(60, -150, 78))
case('meridian 110 km', 45, 7, 89, 89, 1, 100000, 200000, across_meridian(45, 7, 89))
case('meridian 330 km', 45, -100, -87, -87, 1.00002, 400000, 900000, across_meridian(45, -100, -87))
case('meridian 96 km', 30, 100.5, 89.5, 89.5, 1, 50000, 10000, across_meridian(30, 100.5, 89.5))
case('meridian south 110 km', -45, 145, 91, 91, 1, 250000, 700000, across_meridian(-45, 145, 91))
case('meridian south 80 km', -70, -60, 272, 30, 1, 400000, 900000, across_meridian(-70, -60, 272, 30))
# At azimuth 45 the meridian lies a quarter of the globe away; points on it
# and beside it from 30S to 60N.
m45 = switching_meridian(18.791667, 98.983333, 45)
case('azimuth 45 across its meridian', 18.791667, 98.983333, 45, 45, 1.00001, 500000, 0,
     [(18.791667, 98.983333)] + [(lat, float(m45 + mpf(off))) for lat in (-30, 0, 30, 60)
                                 for off in (0, '1e-6', '-1e-6', '5e-6', '-5e-6', '2e-5', '-2e-5')])
# Due east or west within 3 degrees of the equator (PROJ cannot set up its
# omerc for some of them) and within 1e-7 degrees of it.
for latc, lonc, az, skew in ((1.5, 100.5, 90, 30), (0.05, 100.5, 90, 30), (0.5, 100.5, 90, 30), (3, -60, -90, -90),
                             (-2.2, 20, 270, 0), (-0.7, 145, -270, -270), (1e-7, 100.5, 90, 90),
                             (-1e-7, 30, -90, 30), (1e-9, -75, 270, 270), (-5e-8, 10, 90, 0)):
    case('equator %r az %r' % (latc, az), latc, lonc, az, skew, 1.00002, 50000, 10000, around(latc, lonc))


def near_pole(latc, lonc):
    """The centre, and points 1 cm to 20 m from the pole on its side, on four
    meridians."""
    pole = 90 if latc > 0 else -90
    metres_per_degree = 111693.97  # of latitude at the pole (WGS 84)
    pts = [(latc, lonc)]
    for d in (0.01, 0.1, 1, 1.1, 11, 20):
        for lon in (lonc, lonc + 90, lonc - 135, lonc + 180):
            lon = lon - 360 * round(lon / 360)
            pts.append((float(mpf(pole) - mpf(d) / metres_per_degree * (1 if pole > 0 else -1)), lon))
    return pts


# Grid points near a pole.
case('pole 89.9N', 89.9, 20, 90, 90, 1, 500000, 200000, near_pole(89.9, 20))
case('pole 89.5S', -89.5, -45, 30, 30, 0.9999, 300000, 100000, near_pole(-89.5, -45))
# A variant A record that PROJ cannot set up (due east next to the equator).
case('record A near the equator', -0.2687, 100, 90, 90, 1, 1000, 2000, around(-0.2687, 100), method=9812)
rnd = random.Random(66)
for i in range(6):
    lat = round(rnd.uniform(-70, 70), 6)
    lon = round(rnd.uniform(-180, 180), 6)
    az = round(rnd.uniform(-360, 360), 6)
    sk = round(rnd.uniform(-360, 360), 6)
    case('random %d' % i, lat, lon, az, sk, 1 + round(rnd.uniform(-2e-4, 2e-4), 7), 500000, 200000, around(lat, lon))



WGS84_AS_WRITTEN = (mpf(6378137), (mpf(6378137) - mpf('6356752.314245')) / mpf(6378137))


def centre_line_poles(latc, lonc, az, skew, k):
    """The two poles of the centre line: on the aposphere at latitude +-gamma0
    and B (lon - lambda0) = -+90 degrees (where U = +-1), as geodetic latitude
    and longitude in degrees."""
    c = constants(ELLIPSOID, latc, lonc, az, skew, mpf(k))
    e, B, H, g0 = c['e'], c['B'], c['H'], c['gamma0']
    poles = []
    for s in (1, -1):
        chi = s * g0
        psi = (atanh(sin(chi)) - log(H)) / B  # isometric latitude on the ellipsoid
        phi = 2 * atan(exp(psi)) - pi / 2
        for _ in range(100):
            phi = 2 * atan(exp(psi) * ((1 + e * sin(phi)) / (1 - e * sin(phi))) ** (e / 2)) - pi / 2
        lam = c['lambda0'] - s * pi / 2 / B
        lon = lam * 180 / pi
        poles.append((phi * 180 / pi, lon - 360 * mp.nint(lon / 360)))
    return poles


def far_points(latc, lonc, az, skew, k):
    """Points 0.5 to 5 m north, south, east and west of each pole of the
    centre line."""
    pts = []
    for plat, plon in centre_line_poles(latc, lonc, az, skew, k):
        for metres in (0.5, 1, 1.1, 2, 5):
            dlat = mpf(metres) / 111000
            dlon = dlat / cos(rad(plat))
            for a, b in ((dlat, 0), (-dlat, 0), (0, dlon), (0, -dlon)):
                pts.append((float(plat + a), float(plon + b)))
    return pts


ELLIPSOID = WGS84
if len(sys.argv) > 1 and sys.argv[1] == 'far':
    ELLIPSOID = WGS84_AS_WRITTEN
    CASES = []
    case('far azimuth 45', 18.791667, 98.983333, 45, 45, 1.00001, 500000, 0,
         far_points(18.791667, 98.983333, 45, 45, 1.00001))
    case('far azimuth -20 south', -33.5, 151.2, -20, -20, 0.99998, 200000, 300000,
         far_points(-33.5, 151.2, -20, -20, 0.99998))

print(__doc__.strip().replace('\n', '\n# ').join(['# ', '']))
print('# Ellipsoid: WGS 84 (a 6378137, %s). Columns:'
      % ('b 6356752.314245' if ELLIPSOID is WGS84_AS_WRITTEN else '1/f 298.257223563'))
print('# LDP name | method latc lonc azimuth skew k Ec Nc (9812: FE FN) | lat lon | easting northing | point scale factor')
for name, method, latc, lonc, az, skew, k, ec, nc, points in CASES:
    c = constants(ELLIPSOID, latc, lonc, az, skew, mpf(k))
    centre = uv(c, latc, lonc) if method == 9815 else (0, 0)
    for lat, lon in points:
        x, y = grid(c, centre, lat, lon)
        print('%s | %d %r %r %r %r %r %r %r | %r %r | %s %s | %s' % (name, method, latc, lonc, az, skew, k, ec, nc, lat,
                                                               lon, mp.nstr(x + ec, 20, min_fixed=-1, max_fixed=30),
                                                               mp.nstr(y + nc, 20, min_fixed=-1, max_fixed=30),
                                                               mp.nstr(scale(c, lat, lon), 17)))
