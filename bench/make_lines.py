#!/usr/bin/python3
"""Writes large polyline shape files (.shp/.shx/.dbf) of random walks in a 100 km square for
the paint and load benchmarks. Deterministic (fixed seed), so every run, renderer and reader
sees the same file.

  big_lines:  4,000 lines of 1,000 vertices (4 million vertices), the default.
  big_coast:  250 lines of 19,440 vertices (4.86 million vertices), long lines like a
              coastline (--coast).

Usage: /usr/bin/python3 bench/make_lines.py OUTDIR [--coast]   (needs python3-pyshp)"""
import math
import os
import random
import sys

import shapefile

SIDE, STEP = 100000.0, 60.0
args = [a for a in sys.argv[1:] if not a.startswith("--")]
coast = "--coast" in sys.argv[1:]
if coast:
    NAME, LINES, VERTICES, SEED = "big_coast", 250, 19440, 4343
else:
    NAME, LINES, VERTICES, SEED = "big_lines", 4000, 1000, 4242

out = args[0] if args else "."
os.makedirs(out, exist_ok=True)
rng = random.Random(SEED)
w = shapefile.Writer(os.path.join(out, NAME), shapeType=shapefile.POLYLINE)
w.field("ID", "N", 10, 0)
w.field("NAME", "C", 16)
for n in range(LINES):
    x, y = rng.uniform(0, SIDE), rng.uniform(0, SIDE)
    heading = rng.uniform(0, 6.283185307179586)
    pts = []
    for _ in range(VERTICES):
        pts.append((x, y))
        # A walk that turns gently, so lines look like roads, rivers or coasts, kept inside the square.
        heading += rng.gauss(0, 0.3)
        x = min(max(x + STEP * rng.random() * math.cos(heading), 0), SIDE)
        y = min(max(y + STEP * rng.random() * math.sin(heading), 0), SIDE)
    w.line([pts])
    w.record(n + 1, "Line %d" % (n + 1))
w.close()
print("wrote", os.path.join(out, NAME + ".shp"), LINES, "lines,", LINES * VERTICES, "vertices")
