#!/usr/bin/python3
"""Renders a shape file with mapnik as `tervio-tool render` draws it: white background,
polygons filled red with a 1-pixel green outline, lines 1 pixel navy, points as 10-pixel
dots; the whole layer fitted with the same 10 % margin. Prints the times of its steps to
stderr: "setup S render R render_cpu C save W render2 R2" in seconds. C is the processor
time of the render; mapnik reads the shapes while it renders, so R includes reading them;
R2 is a second render of the same map.
Usage: /usr/bin/python3 bench/mapnik_render.py FILE.shp WIDTH HEIGHT OUT.png
Needs python3-mapnik."""
import sys
import time

import mapnik

path, width, height, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
t0 = time.perf_counter()
m = mapnik.Map(width, height)
m.background = mapnik.Color("white")
ds = mapnik.Shapefile(file=path)
geom = ds.geometry_type()
rule = mapnik.Rule()
if geom == mapnik.DataGeometryType.Polygon:
    fill = mapnik.PolygonSymbolizer()
    fill.fill = mapnik.Color("red")
    rule.symbols.append(fill)
    outline = mapnik.LineSymbolizer()
    outline.stroke = mapnik.Color("green")
    outline.stroke_width = 1.0
    rule.symbols.append(outline)
elif geom == mapnik.DataGeometryType.LineString:
    line = mapnik.LineSymbolizer()
    line.stroke = mapnik.Color("navy")
    line.stroke_width = 1.0
    rule.symbols.append(line)
else:
    dot = mapnik.MarkersSymbolizer()
    dot.fill = mapnik.Color("red")
    dot.width = mapnik.Expression("10")
    dot.height = mapnik.Expression("10")
    dot.allow_overlap = True
    rule.symbols.append(dot)
style = mapnik.Style()
style.rules.append(rule)
m.append_style("layer", style)
layer = mapnik.Layer("layer")
layer.datasource = ds
layer.styles.append("layer")
m.layers.append(layer)
# The extent fills 80 % of the limiting side, centred, as tervio's full map does.
e = ds.envelope()
cx, cy = (e.minx + e.maxx) / 2, (e.miny + e.maxy) / 2
hw, hh = (e.maxx - e.minx) / 2 / 0.8, (e.maxy - e.miny) / 2 / 0.8
m.zoom_to_box(mapnik.Box2d(cx - hw, cy - hh, cx + hw, cy + hh))
t1 = time.perf_counter()
c1 = time.process_time()
image = mapnik.Image(width, height)
mapnik.render(m, image)
t2 = time.perf_counter()
c2 = time.process_time()
image.save(out, "png")
t3 = time.perf_counter()
again = mapnik.Image(width, height)
mapnik.render(m, again)
t4 = time.perf_counter()
print("setup %.4f render %.4f render_cpu %.4f save %.4f render2 %.4f"
      % (t1 - t0, t2 - t1, c2 - c1, t3 - t2, t4 - t3), file=sys.stderr)
