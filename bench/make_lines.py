#!/usr/bin/python3
"""Writes big_lines.shp/.shx/.dbf: 4,000 random-walk polylines of 1,000 vertices each
(4 million vertices) in a 100 km square, for the paint benchmarks. Deterministic (fixed
seed), so every run and every renderer sees the same file.
Usage: /usr/bin/python3 bench/make_lines.py OUTDIR   (needs python3-pyshp)"""
import math
import os
import random
import sys

import shapefile

LINES, VERTICES, SIDE, STEP = 4000, 1000, 100000.0, 60.0

out = sys.argv[1] if len(sys.argv) > 1 else "."
os.makedirs(out, exist_ok=True)
rng = random.Random(4242)
w = shapefile.Writer(os.path.join(out, "big_lines"), shapeType=shapefile.POLYLINE)
w.field("ID", "N", 10, 0)
w.field("NAME", "C", 16)
for n in range(LINES):
    x, y = rng.uniform(0, SIDE), rng.uniform(0, SIDE)
    heading = rng.uniform(0, 6.283185307179586)
    pts = []
    for _ in range(VERTICES):
        pts.append((x, y))
        # A walk that turns gently, so lines look like roads or rivers, kept inside the square.
        heading += rng.gauss(0, 0.3)
        x = min(max(x + STEP * rng.random() * math.cos(heading), 0), SIDE)
        y = min(max(y + STEP * rng.random() * math.sin(heading), 0), SIDE)
    w.line([pts])
    w.record(n + 1, "Line %d" % (n + 1))
w.close()
print("wrote", os.path.join(out, "big_lines.shp"), LINES, "lines,", LINES * VERTICES, "vertices")
