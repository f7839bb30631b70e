#!/usr/bin/python3
"""Draws a JPEG picture with QGIS (PyQGIS, offscreen) as the map window draws its picture
underlay: a raster layer of the whole picture fitted to WIDTH x HEIGHT, nearest-neighbour
resampling, one QgsMapRendererSequentialJob. Prints to stderr, in seconds,
"setup S load L render R render2 R2 render3 R3": L opens the layer, R is the first render
(it reads and decodes the pixels), R2 and R3 render the same map again.
Usage: /usr/bin/python3 bench/qgis_raster.py FILE.jpg WIDTH HEIGHT OUT.png
Needs python3-qgis and qgis-providers (measurement only, not part of scripts/setup.sh)."""
import os
import sys
import time

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
t0 = time.perf_counter()
from qgis.core import (QgsApplication, QgsMapRendererSequentialJob, QgsMapSettings,
                       QgsRasterLayer)
from qgis.PyQt.QtCore import QSize
from qgis.PyQt.QtGui import QColor

path, width, height, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
app = QgsApplication([], False)
app.initQgis()
t1 = time.perf_counter()
layer = QgsRasterLayer(path, "picture", "gdal")
if not layer.isValid():
    sys.exit("cannot open " + path)
t2 = time.perf_counter()
settings = QgsMapSettings()
settings.setLayers([layer])
settings.setBackgroundColor(QColor(255, 255, 255))
settings.setOutputSize(QSize(width, height))
settings.setExtent(layer.extent())


def render():
    job = QgsMapRendererSequentialJob(settings)
    start = time.perf_counter()
    job.start()
    job.waitForFinished()
    return time.perf_counter() - start, job.renderedImage()


r1, image = render()
r2, _ = render()
r3, _ = render()
image.save(out)
sys.stderr.write("setup %.3f load %.3f render %.3f render2 %.3f render3 %.3f\n" %
                 (t1 - t0, t2 - t1, r1, r2, r3))
