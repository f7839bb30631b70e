#!/usr/bin/env python3
"""Compares what tervio-tool reads from GeoPackage (two layers), GeoJSON, FlatGeobuf, KML,
MapInfo and CSV copies of real shape files with what GDAL's ogrinfo and ogr2ogr report:
object, part and vertex counts, bounds, field values. Then converts a shape file to .gpkg,
.geojson and .fgb and back and checks the copies with ogrinfo and with the tool.
Usage: check_vector_formats.py TERVIO_TOOL DATA_DIR"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile

import check_real_files
from checks import Checks

csv.field_size_limit(1 << 30)


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, errors="replace")


def ogr_layer(path, layer):
    """Feature count, extent, and per feature (WKT, values) as GDAL reads them."""
    so = run("ogrinfo", "-so", path, layer).stdout
    count = int(re.search(r"^Feature Count: (\d+)", so, re.M).group(1))
    m = re.search(r"^Extent: \(([-\d.e+]+), ([-\d.e+]+)\) - \(([-\d.e+]+), ([-\d.e+]+)\)", so, re.M)
    extent = [float(g) for g in m.groups()] if m else None
    out = run("ogr2ogr", "-f", "CSV", "-lco", "GEOMETRY=AS_WKT", "/vsistdout/", path, layer).stdout
    rows = list(csv.reader(io.StringIO(out)))
    return count, extent, rows[0][1:], [(r[0], r[1:]) for r in rows[1:]]


def wkt_counts(wkt):
    """Parts (point strings) and vertices of a WKT geometry, as the viewer keeps them."""
    if not wkt or wkt.endswith("EMPTY"):
        return 0, 0
    vertices = len(re.findall(r"-?[\d.]+(?:e[-+]?\d+)? -?[\d.]+(?:e[-+]?\d+)?", wkt))
    if wkt.startswith(("POINT", "MULTIPOINT")):
        return 0, min(vertices, 1)
    return len(re.findall(r"\([^()]*\)", wkt)), vertices


def same_value(ours, theirs):
    # A text longer than the 254 bytes a field holds is cut.
    return check_real_files.same_value(ours, theirs) or (len(theirs) > 254 and theirs.startswith(ours))


def close(a, b, tol):
    return all(abs(x - y) <= tol * max(1.0, abs(y)) for x, y in zip(a, b))


def compare(tool, expect, path, layer):
    """The tool's reading of one dataset layer against GDAL's."""
    name = f"{os.path.basename(path)}|{layer}"
    count, extent, head, features = ogr_layer(path, layer)
    res = run(tool, "info", "--json", f"{path}|{layer}")
    if not expect(res.returncode == 0, f"{name}: info failed: {res.stderr}"):
        return
    got = json.loads(res.stdout)["files"][0]["layers"][0]
    parts = sum(wkt_counts(w)[0] for w, _ in features)
    vertices = sum(wkt_counts(w)[1] for w, _ in features)
    expect(got["objects"] == count, f"{name}: objects {got['objects']} != ogrinfo {count}")
    expect(got["parts"] == parts, f"{name}: parts {got['parts']} != GDAL {parts}")
    expect(got["vertices"] == vertices, f"{name}: vertices {got['vertices']} != GDAL {vertices}")
    # ogrinfo prints the extent with six decimals.
    expect(extent and close(got["bounds"], extent, 1e-6), f"{name}: bounds {got['bounds']} != ogrinfo {extent}")
    lines = run(tool, "dump-dbf", f"{path}|{layer}").stdout.split("\n")[:-1]
    ours = [line.split("\t") for line in lines[1:]]
    expect(len(ours) == len(features), f"{name}: {len(ours)} records != GDAL {len(features)}")
    expect(len(lines[0].split("\t")) == len(head), f"{name}: {len(lines[0].split())} fields != GDAL {len(head)}")
    bad = 0
    for r, (mine, (_, theirs)) in enumerate(zip(ours, features)):
        for f, (a, t) in enumerate(zip(mine, theirs)):
            if not same_value(a, t):
                bad += 1
                if bad <= 5:
                    print(f"  {name}: record {r + 1} field {head[f]}: {a!r} != GDAL {t!r}")
    expect(bad == 0, f"{name}: {bad} values differ from GDAL's")


def main():
    tool, data = sys.argv[1], sys.argv[2]
    expect = Checks()
    with tempfile.TemporaryDirectory() as d:
        def ogr2ogr(*args):
            res = run("ogr2ogr", *args)
            expect(res.returncode == 0, f"ogr2ogr {' '.join(args)}: {res.stderr}")

        nc, baltim, columbus = (os.path.join(data, n + ".shp") for n in ("nc", "baltim", "columbus"))
        two = os.path.join(d, "two.gpkg")
        ogr2ogr("-f", "GPKG", "-nln", "counties", "-nlt", "MULTIPOLYGON", two, nc)
        ogr2ogr("-f", "GPKG", "-update", "-nln", "houses", two, baltim)
        copies = [(two, "counties"), (two, "houses")]
        for fmt, ext, src, extra in [("GeoJSON", ".geojson", columbus, []),
                                     ("FlatGeobuf", ".fgb", nc, ["-nlt", "MULTIPOLYGON"]),
                                     ("KML", ".kml", nc, []),
                                     ("MapInfo File", ".tab", baltim, []),
                                     ("CSV", ".csv", columbus, ["-lco", "GEOMETRY=AS_WKT"])]:
            out = os.path.join(d, "copy" + ext)
            ogr2ogr("-f", fmt, "-nln", "copy", *extra, out, src)
            copies.append((out, "copy"))
        for path, layer in copies:
            compare(tool, expect, path, layer)

        # A dataset opened without a layer name gives every layer.
        layers = json.loads(run(tool, "info", "--json", two).stdout)["files"][0]["layers"]
        expect([l.get("datasetLayer") for l in layers] == ["counties", "houses"],
               f"two.gpkg: layers {[l.get('datasetLayer') for l in layers]}")

        # Files GDAL cannot read: the file named, GDAL's reason, nothing else.
        for name, text in [("bad.geojson", '{"type":"FeatureCollection","features":[{'),
                           ("bad.gpkg", "this is not an SQLite database\n" * 10)]:
            path = os.path.join(d, name)
            with open(path, "w") as f:
                f.write(text)
            res = run(tool, "info", path)
            expect(res.returncode == 1 and re.fullmatch(f"tervio-tool: {re.escape(path)}: .+\n", res.stderr),
                   f"{name}: {res.returncode} {res.stderr!r}")
        res = run(tool, "info", two + "|nosuch")
        expect(res.returncode == 1 and 'no layer "nosuch"' in res.stderr, f"missing layer: {res.stderr!r}")

        # Converted to the formats GDAL writes and back: the same layer.
        ref = json.loads(run(tool, "info", "--json", nc).stdout)["files"][0]["layers"][0]
        _, ref_extent, ref_head, ref_rows = ogr_layer(nc, "nc")
        for ext in (".gpkg", ".geojson", ".fgb"):
            out = os.path.join(d, "nc" + ext)
            res = run(tool, "convert", nc, out)
            if not expect(res.returncode == 0, f"convert to {ext}: {res.stderr}"):
                continue
            expect(not [n for n in os.listdir(d) if ".tmp" in n], f"{ext}: temporary files left")
            count, extent, head, rows = ogr_layer(out, "nc")
            expect(count == 100 and close(extent, ref_extent, 1e-9), f"{ext}: ogrinfo {count} {extent}")
            expect(head == ref_head, f"{ext}: fields {head} != {ref_head}")
            expect(all(same_value(a, b) for (_, r1), (_, r2) in zip(rows, ref_rows)
                       for a, b in zip(r1, r2)), f"{ext}: values differ from the shape file's")
            expect(sum(wkt_counts(w)[1] for w, _ in rows) == ref["vertices"], f"{ext}: vertices")
            # The layer's CRS goes with it.
            crs = os.path.join(d, "crs" + ext)
            res = run(tool, "convert", two + "|counties", crs)
            expect(res.returncode == 0 and "NAD27" in run("ogrinfo", "-so", crs, "counties").stdout,
                   f"{ext}: CRS not written {res.stderr}")
            back = os.path.join(d, "back" + ext.replace(".", "_") + ".shp")
            res = run(tool, "convert", out, back)
            expect(res.returncode == 0, f"{ext} back to shp: {res.stderr}")
            got = json.loads(run(tool, "info", "--json", back).stdout)["files"][0]["layers"][0]
            for k in ("objects", "parts", "vertices"):
                expect(got[k] == ref[k], f"{ext} and back: {k} {got[k]} != {ref[k]}")
            expect(close(got["bounds"], ref["bounds"], 1e-12), f"{ext} and back: bounds")
            mine = run(tool, "dump-dbf", back).stdout
            expect(mine == run(tool, "dump-dbf", nc).stdout or
                   all(same_value(a, b) for l1, l2 in zip(mine.split("\n")[1:], run(tool, "dump-dbf", nc).stdout.split("\n")[1:])
                       for a, b in zip(l1.split("\t"), l2.split("\t"))), f"{ext} and back: values")
    return expect.summary()


if __name__ == "__main__":
    sys.exit(main())
