#!/usr/bin/env python3
"""Compares what tervio-tool reads from real shape files with independent readers:
shapelib's shpdump (objects, parts, vertices, bounds) and GDAL's ogr2ogr (attribute values).
Usage: check_real_files.py TERVIO_TOOL FILE.shp..."""
import csv
import io
import json
import os
import re
import subprocess
import sys

from checks import Checks


def shpdump_facts(path):
    out = subprocess.run(["shpdump", path], capture_output=True, text=True, errors="replace").stdout
    shapes = re.findall(r"^Shape:\d+ \((\w+)\)\s+nVertices=(\d+), nParts=(\d+)", out, re.M)
    facts = {"objects": len(shapes), "parts": 0, "vertices": 0}
    xs, ys = [], []
    for kind, nv, np_ in shapes:
        facts["vertices"] += int(nv)
        if kind != "Point":
            facts["parts"] += int(np_)
    for m in re.finditer(r"^\s+Bounds:\(([-\d.e+]+),([-\d.e+]+), [-\d.e+]+\)\n\s+to \(([-\d.e+]+),([-\d.e+]+),", out, re.M):
        pass
    for m in re.finditer(r"^Shape:\d+ \((\w+)\).*\n\s+Bounds:\(([-\d.e+]+),([-\d.e+]+), [-\d.e+]+\)\n\s+to \(([-\d.e+]+),([-\d.e+]+),", out, re.M):
        if m.group(1) == "NullShape":
            continue
        xs += [float(m.group(2)), float(m.group(4))]
        ys += [float(m.group(3)), float(m.group(5))]
    facts["bounds"] = [min(xs), min(ys), max(xs), max(ys)] if xs else None
    return facts


def ogr_values(dbf):
    out = subprocess.run(["ogr2ogr", "-f", "CSV", "/vsistdout/", dbf], capture_output=True,
                         text=True, errors="replace").stdout
    rows = list(csv.reader(io.StringIO(out)))
    return rows[0], rows[1:]


def same_value(ours, theirs):
    a, b = ours.strip(), theirs.strip()
    if a == b:
        return True
    m = re.fullmatch(r"(\d\d)\.(\d\d)\.(\d{4})", a)
    if m and re.sub(r"[-/]", "", b) == m.group(3) + m.group(2) + m.group(1):
        return True
    try:
        return abs(float(a) - float(b)) <= 1e-9 * max(1.0, abs(float(b)))
    except ValueError:
        return a == "" and b == ""


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    expect = Checks()

    for shp in files:
        info = json.loads(subprocess.run([tool, "info", "--json", shp], capture_output=True,
                                         text=True).stdout)
        layers = info["files"][0]["layers"]
        ref = shpdump_facts(shp)
        ours = {"objects": sum(l["objects"] for l in layers),
                "parts": sum(l["parts"] for l in layers),
                "vertices": sum(l["vertices"] for l in layers)}
        for k in ("objects", "parts", "vertices"):
            expect(ours[k] == ref[k], f"{shp}: {k} {ours[k]} != shpdump {ref[k]}")
        b = layers[0]["bounds"]
        if ref["bounds"] and b:
            expect(all(abs(x - y) <= 1e-9 * max(1, abs(y)) for x, y in zip(b, ref["bounds"])),
                   f"{shp}: bounds {b} != shpdump {ref['bounds']}")
        dbf = shp[:-4] + ".dbf"
        if not os.path.exists(dbf):
            continue
        cpg = shp[:-4] + ".cpg"
        named = open(cpg).read().upper() if os.path.exists(cpg) else ""
        enc = "utf-8" if "UTF" in named else "cp1250" if "1250" in named else "latin-1"
        raw = subprocess.run([tool, "dump-dbf", dbf], capture_output=True).stdout
        lines = raw.decode(enc).split("\n")[:-1]
        our_rows = [l.split("\t") for l in lines[1:]]
        head, rows = ogr_values(dbf)
        expect(len(our_rows) == len(rows), f"{dbf}: {len(our_rows)} records != ogr {len(rows)}")
        expect([h.upper() for h in lines[0].split("\t") if h] == [h.upper() for h in head if h],
               f"{dbf}: field names differ")
        for r, (mine, theirs) in enumerate(zip(our_rows, rows)):
            for f, (a, t) in enumerate(zip(mine, theirs)):
                expect(same_value(a, t), f"{dbf}: record {r + 1} field {head[f]}: {a!r} != ogr {t!r}")
    return expect.summary()


if __name__ == "__main__":
    sys.exit(main())
