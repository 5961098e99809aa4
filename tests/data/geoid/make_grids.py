#!/usr/bin/env python3
# Writes tiny GTX grids under the real file names of the geoid models, laid
# out like the real files: a 40-byte big-endian header (latitude and
# longitude of the south-west node, latitude and longitude spacing in
# degrees, rows, columns) and then 32-bit big-endian floats, row by row from
# the south, each row from the west. The NOAA grids start at longitudes
# between 0 and 360 degrees, and the Alaska grid crosses the antimeridian.
# The values are smooth but not linear, so that interpolation is tested.
import math
import os
import struct
import sys

GRIDS = [
    # name, south, west, dlat, dlon, rows, cols
    ("egm08_25.gtx", -90.0, -180.0, 30.0, 30.0, 7, 12),
    ("tgm2017.gtx", 21.0, 119.0, 1.0, 1.0, 6, 5),
    ("g2012bu0.gtx", 24.0, 230.0, 4.0, 5.0, 9, 15),
    ("g2012ba0.gtx", 49.0, 172.0, 3.0, 6.0, 8, 11),
    ("g2012bh0.gtx", 18.0, 199.0, 1.0, 1.0, 6, 8),
]


def value(k, r, c):
    return -40.0 + 7.0 * k + 1.5 * r + 0.75 * c + 2.0 * math.sin(0.9 * r + 0.4 * c + k)


def main(folder):
    for k, (name, south, west, dlat, dlon, rows, cols) in enumerate(GRIDS):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(struct.pack(">ddddii", south, west, dlat, dlon, rows, cols))
            for r in range(rows):
                for c in range(cols):
                    out.write(struct.pack(">f", value(k, r, c)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "grids"))
