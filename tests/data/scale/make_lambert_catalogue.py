#!/usr/bin/env python3
"""Regenerates lambert_catalogue.txt: the point scale factor k and the grid
convergence (degrees) at two points of every Lambert conformal conic system
(methods 9801, 9802 and 9803, the last as PROJ defines it: a cone of two
standard parallels) of the program's catalogue dump, from PROJ's own
definition of the system (projinfo) and GeographicLib's ConicProj (package
geographiclib-tools), never from the program:
    ConicProj -p 12 -c lat1 lat2 -l 0 -k k0 -e a f
with the longitude taken from the central meridian. Run from anywhere:
    python3 tests/data/scale/make_lambert_catalogue.py
"""
import os
import re
import sqlite3
import subprocess

here = os.path.dirname(os.path.abspath(__file__))
dump = os.path.join(here, '..', '..', '..', 'resources', 'catalogue', 'coorrefsys.sql')


def table(command):
    """name -> value lines of `cs2cs -le` / `cs2cs -lm`."""
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    return {line.split()[0]: line.split()[1:] for line in out.splitlines() if line.strip()}


def dms(text):
    m = re.fullmatch(r'(\d+)d(?:(\d+)\')?(?:([\d.]+)")?([EW])', text)
    value = int(m[1]) + int(m[2] or 0) / 60 + float(m[3] or 0) / 3600
    return -value if m[4] == 'W' else value


ellipsoids = table(['cs2cs', '-le'])
# The ellipsoids of PROJ's built-in +datum names.
datums = {'WGS84': 'WGS84', 'NAD83': 'GRS80', 'NAD27': 'clrk66', 'GGRS87': 'GRS80', 'potsdam': 'bessel',
          'carthage': 'clrk80ign', 'hermannskogel': 'bessel', 'ire65': 'mod_airy', 'nzgd49': 'intl',
          'OSGB36': 'airy'}
meridians = {name: dms(v[0]) for name, v in table(['cs2cs', '-lm']).items()}

db = sqlite3.connect(':memory:')
with open(dump, encoding='utf-8') as f:
    db.executescript(f.read())
codes = [r[0] for r in db.execute(
    'SELECT COORD_REF_SYS_CODE FROM pcs WHERE COORD_OP_METHOD_CODE IN (9801, 9802, 9803) ORDER BY 1')]

version = subprocess.run(['ConicProj', '--version'], capture_output=True, text=True).stdout.split()[-1]
projversion = subprocess.run(['projinfo'], capture_output=True, text=True).stderr.split('\n')[0]
rows = []
for code in codes:
    text = subprocess.run(['projinfo', '-q', '-o', 'PROJ', f'EPSG:{code}'],
                          capture_output=True, text=True).stdout.strip()
    p = dict(item[1:].split('=', 1) if '=' in item else (item[1:], '') for item in text.split())
    if p.get('proj') != 'lcc':
        raise SystemExit(f'EPSG:{code}: {text}')
    if 'datum' in p:
        p['ellps'] = datums[p['datum']]
    if 'ellps' in p:
        e = dict(v.split('=') for v in ellipsoids[p['ellps']] if '=' in v)
        a = float(e['a'])
        f = 1 / float(e['rf']) if 'rf' in e else 1 - float(e['b']) / a
    else:
        a = float(p['a'])
        f = 1 / float(p['rf']) if 'rf' in p else (1 - float(p['b']) / a if 'b' in p else 0.0)
    pm = p.get('pm', 'greenwich')
    pm = meridians[pm] if pm in meridians else float(pm)
    lat1 = float(p['lat_1'])
    lat2 = float(p.get('lat_2', p['lat_1']))
    k0 = float(p.get('k_0', 1))
    lon0 = float(p['lon_0']) + pm
    for lat, dlon in ((max(-89.0, min(89.0, lat1 + 0.5)), 1.5), (max(-89.0, min(89.0, lat2 - 0.7)), -2.5)):
        out = subprocess.run(['ConicProj', '-p', '12', '-c', repr(lat1), repr(lat2), '-l', '0', '-k', repr(k0),
                              '-e', repr(a), repr(f)],
                             input=f'{lat!r} {dlon!r}\n', capture_output=True, text=True, check=True).stdout.split()
        rows.append(f'{code} {lat!r} {lon0 + dlon!r} {out[3]} {out[2]}')

with open(os.path.join(here, 'lambert_catalogue.txt'), 'w') as f:
    f.write(f'# made by make_lambert_catalogue.py from the systems as PROJ {projversion} defines them (projinfo -o PROJ)\n')
    f.write(f'# and ConicProj of GeographicLib {version}: ConicProj -p 12 -c lat1 lat2 -l 0 -k k0 -e a f\n')
    f.write('# EPSG code | lat lon (Greenwich) | k gamma(degrees)\n')
    f.write('\n'.join(rows) + '\n')
print(f'wrote {len(rows)} points of {len(codes)} systems')
