#!/usr/bin/env python3
"""Checks that the shape files tervio-tool writes read the same in independent readers as
the originals: shapelib's shpdump (shape types, parts, every vertex, bounds) and GDAL's ogr2ogr
(geometry as WKT and every attribute value). Each file is written directly (.shp -> .shp) and
by way of the native layer file (.shp -> .tvo -> .shp); the native file cannot hold null
shapes, so on that road they drop out together with their records.
Usage: check_written_shapes.py TERVIO_TOOL FILE.shp..."""
import csv
import io
import os
import re
import subprocess
import sys
import tempfile

from checks import Checks

csv.field_size_limit(1 << 30)


def shpdump_shapes(path):
    """The shapes as shpdump lists them: (header line without the shape number, body)."""
    out = subprocess.run(["shpdump", path], capture_output=True, text=True, check=True).stdout
    chunks = re.split(r"^Shape:\d+ ", out, flags=re.M)
    return chunks[0], [c.rstrip() for c in chunks[1:]]


def ogr_rows(path):
    out = subprocess.run(["ogr2ogr", "-f", "CSV", "/vsistdout/", path, "-lco", "GEOMETRY=AS_WKT"],
                         capture_output=True, text=True, errors="replace", check=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    return rows[0], rows[1:]


def convert(tool, src, dst):
    r = subprocess.run([tool, "convert", src, dst], capture_output=True, text=True)
    return r.returncode == 0, r.stderr.strip()


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    expect = Checks()

    with tempfile.TemporaryDirectory() as tmp:
        for shp in files:
            name = os.path.splitext(os.path.basename(shp))[0]
            direct = os.path.join(tmp, name + "_direct.shp")
            native = os.path.join(tmp, name + ".tvo")
            back = os.path.join(tmp, name + "_native.shp")
            ok, err = convert(tool, shp, direct)
            if not expect(ok, f"{shp}: convert to .shp failed: {err}"):
                continue
            ok, err = convert(tool, shp, native)
            ok2, err2 = convert(tool, native, back) if ok else (False, err)
            if not expect(ok and ok2, f"{shp}: convert through .tvo failed: {err} {err2}"):
                continue

            head, shapes = shpdump_shapes(shp)
            ohead, orows = ogr_rows(shp)
            for written, keep_nulls in ((direct, True), (back, False)):
                whead, wshapes = shpdump_shapes(written)
                want = shapes if keep_nulls else [s for s in shapes if not s.startswith("(NullShape)")]
                if keep_nulls:
                    expect(whead == head, f"{written}: shpdump file header differs:\n{whead}\n{head}")
                expect(len(wshapes) == len(want),
                       f"{written}: {len(wshapes)} shapes != original {len(want)}")
                for k, (a, b) in enumerate(zip(wshapes, want)):
                    if not expect(a == b, f"{written}: shape {k} differs in shpdump"):
                        break
                whead_ogr, wrows = ogr_rows(written)
                wkt = ohead.index("WKT")
                rows = [r for r in orows if keep_nulls or r[wkt] != ""]
                expect(whead_ogr == ohead, f"{written}: GDAL fields {whead_ogr} != {ohead}")
                expect(len(wrows) == len(rows), f"{written}: GDAL {len(wrows)} rows != {len(rows)}")
                for k, (a, b) in enumerate(zip(wrows, rows)):
                    col = next((c for c in range(len(b)) if c >= len(a) or a[c] != b[c]), None)
                    if not expect(col is None, f"{written}: GDAL row {k} field {ohead[col]}: "
                                  f"{a[col][:80] if col < len(a) else None!r} != {b[col][:80]!r}"
                                  if col is not None else ""):
                        break
    return expect.summary()


if __name__ == "__main__":
    sys.exit(main())
