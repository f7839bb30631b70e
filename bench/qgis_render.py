#!/usr/bin/python3
"""Renders a shape file with QGIS (PyQGIS, offscreen) as `tervio-tool render` draws it:
white background, polygons filled red with a 1-pixel green outline, lines 1 pixel navy,
points as 10-pixel red dots, no antialiasing; the whole layer fitted with the same 10 %
margin, one QgsMapRendererSequentialJob. Prints the times of its steps to stderr:
"setup S load L render R render_cpu C save W render2 R2" in seconds. C is the processor
time of the render; QGIS reads the features while it renders, so R includes reading them;
R2 is a second render of the same map.
With FIELD, the layer is drawn by a graduated renderer over FIELD (a field or an expression)
in CLASSES equal-interval classes (10 by default) from yellow to red, as a selection with a
colour ramp draws it; with FILTER (an OGR where-clause) only the features it selects are read.
Usage: /usr/bin/python3 bench/qgis_render.py FILE.shp WIDTH HEIGHT OUT.png [FIELD [FILTER
       [CLASSES]]]
Needs python3-qgis and qgis-providers."""
import os
import sys
import time

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
t0 = time.perf_counter()
from qgis.core import (QgsApplication, QgsClassificationEqualInterval, QgsFillSymbol,
                       QgsGradientColorRamp, QgsGraduatedSymbolRenderer, QgsLineSymbol,
                       QgsMapRendererSequentialJob, QgsMapSettings, QgsMarkerSymbol, QgsRectangle,
                       QgsVectorLayer, QgsWkbTypes)
from qgis.PyQt.QtCore import QSize
from qgis.PyQt.QtGui import QColor

path, width, height, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
field = sys.argv[5] if len(sys.argv) > 5 else ""
where = sys.argv[6] if len(sys.argv) > 6 else ""
classes = int(sys.argv[7]) if len(sys.argv) > 7 else 10
app = QgsApplication([], False)
app.initQgis()
t1 = time.perf_counter()
layer = QgsVectorLayer(path, "layer", "ogr")
if not layer.isValid():
    sys.exit("cannot open " + path)
geom = layer.geometryType()
if geom == QgsWkbTypes.PolygonGeometry:
    symbol = QgsFillSymbol.createSimple({"color": "255,0,0", "outline_color": "0,128,0",
                                         "outline_width": "0", "outline_width_unit": "Pixel"})
elif geom == QgsWkbTypes.LineGeometry:
    symbol = QgsLineSymbol.createSimple({"line_color": "0,0,128", "line_width": "0",
                                         "line_width_unit": "Pixel"})
else:
    symbol = QgsMarkerSymbol.createSimple({"name": "circle", "color": "255,0,0",
                                           "outline_color": "0,128,0", "size": "10",
                                           "size_unit": "Pixel"})
e = layer.extent()  # the whole layer, as tervio fits its full map whatever is selected
if where:
    layer.setSubsetString(where)
if field:
    renderer = QgsGraduatedSymbolRenderer(field)
    renderer.setSourceSymbol(symbol)
    renderer.setClassificationMethod(QgsClassificationEqualInterval())
    renderer.updateClasses(layer, classes)
    renderer.updateColorRamp(QgsGradientColorRamp(QColor(255, 255, 0), QColor(255, 0, 0)))
    layer.setRenderer(renderer)
else:
    layer.renderer().setSymbol(symbol)
t2 = time.perf_counter()
settings = QgsMapSettings()
settings.setLayers([layer])
settings.setOutputSize(QSize(width, height))
settings.setOutputDpi(96)
settings.setBackgroundColor(QColor("white"))
settings.setFlag(QgsMapSettings.Antialiasing, False)
# The extent fills 80 % of the limiting side, centred, as tervio's full map does.
cx, cy = e.center().x(), e.center().y()
hw, hh = e.width() / 2 / 0.8, e.height() / 2 / 0.8
settings.setExtent(QgsRectangle(cx - hw, cy - hh, cx + hw, cy + hh))


def render():
    job = QgsMapRendererSequentialJob(settings)
    job.start()
    job.waitForFinished()
    return job.renderedImage()


c2 = time.process_time()
image = render()
t3 = time.perf_counter()
c3 = time.process_time()
image.save(out, "PNG")
t4 = time.perf_counter()
render()
t5 = time.perf_counter()
print("setup %.4f load %.4f render %.4f render_cpu %.4f save %.4f render2 %.4f"
      % (t1 - t0, t2 - t1, t3 - t2, c3 - c2, t4 - t3, t5 - t4), file=sys.stderr)
sys.stderr.flush()
# Leaving through exitQgis() crashes this QGIS version in its destructors; the work is done.
os._exit(0)
