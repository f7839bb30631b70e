#!/usr/bin/python3
"""Writes the files of the load growth benchmark: growth_100k, growth_400k and growth_1m
(.shp/.shx/.dbf), 100,000, 400,000 and 1,000,000 small polygons on a grid, each a closed
ring of 7 vertices with the same 5-field table as big_parcels (ID, NAME, AREA, BUILT,
ZONE). Deterministic (fixed seed per file); each file has the same polygons per square
kilometre and the same kind of record, only more of them.
Usage: /usr/bin/python3 bench/make_growth.py OUTDIR [COUNT ...]   (needs python3-pyshp;
COUNT defaults to 100000 400000 1000000)"""
import datetime
import math
import os
import random
import sys

import shapefile

NAMES = {100000: "growth_100k", 400000: "growth_400k", 1000000: "growth_1m"}
COLUMNS = 1000

out = sys.argv[1] if len(sys.argv) > 1 else "."
counts = [int(c) for c in sys.argv[2:]] or [100000, 400000, 1000000]
os.makedirs(out, exist_ok=True)
for count in counts:
    name = NAMES.get(count, "growth_%d" % count)
    rng = random.Random(7000 + count)
    w = shapefile.Writer(os.path.join(out, name), shapeType=shapefile.POLYGON)
    w.field("ID", "N", 10, 0)
    w.field("NAME", "C", 20)
    w.field("AREA", "F", 12, 3)
    w.field("BUILT", "D")
    w.field("ZONE", "C", 4)
    for n in range(1, count + 1):
        gx, gy = (n - 1) % COLUMNS, (n - 1) // COLUMNS
        cx, cy, r = 1000 + gx * 10.0, 5000 + gy * 10.0, 4.0 + rng.random()
        ring = [(cx + r * math.cos(math.pi * k / 3), cy + r * math.sin(math.pi * k / 3))
                for k in range(7)]
        ring[-1] = ring[0]
        w.poly([ring[::-1]])  # clockwise: an outer ring
        w.record(n, "Parcela %d" % n, r * r * 2.6,
                 datetime.date(1950 + n % 70, 1 + n % 12, 1 + n % 28), rng.choice("ABCD"))
    w.close()
    print("wrote", os.path.join(out, name + ".shp"), count, "polygons,", count * 7, "vertices")
