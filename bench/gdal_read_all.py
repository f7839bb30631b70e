#!/usr/bin/python3
"""Reads every feature of a shape file with GDAL/OGR: geometry (all vertices) and every
field value, printing nothing but a checksum. The reference for tervio-tool's load time.
Usage: /usr/bin/python3 gdal_read_all.py FILE.shp"""
import sys
from osgeo import ogr

ds = ogr.Open(sys.argv[1])
layer = ds.GetLayer(0)
nfields = layer.GetLayerDefn().GetFieldCount()
objects = vertices = 0
for feat in layer:
    geom = feat.GetGeometryRef()
    if geom is not None:
        vertices += len(geom.ExportToWkb())  # forces every vertex to be read
    for f in range(nfields):
        feat.GetFieldAsString(f)
    objects += 1
print(objects, vertices)
