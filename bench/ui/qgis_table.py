# QGIS opening the same table in its attribute table (model, cache, view), scrolling to the
# end and sorting by a column, for comparison with bench_table_window. Run with the system
# Python that has the qgis module: /usr/bin/python3 bench/ui/qgis_table.py FILE.dbf
import os, sys, time
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
from qgis.core import QgsApplication, QgsVectorLayer, QgsVectorLayerCache
from qgis.gui import QgsAttributeTableModel, QgsAttributeTableFilterModel, QgsMapCanvas
from qgis.PyQt.QtWidgets import QTableView
app = QgsApplication([], True)
app.initQgis()
path = sys.argv[1]
runs = []
for k in range(5):
    t0 = time.perf_counter()
    layer = QgsVectorLayer(path, "t", "ogr")
    cache = QgsVectorLayerCache(layer, layer.featureCount())
    model = QgsAttributeTableModel(cache)
    model.loadLayer()
    view = QTableView()
    canvas = QgsMapCanvas()
    filt = QgsAttributeTableFilterModel(canvas, model)
    view.setModel(filt)
    view.resize(900, 700)
    view.show()
    app.processEvents()
    view.viewport().grab()
    t1 = time.perf_counter()
    view.scrollToBottom(); app.processEvents(); view.viewport().grab()
    t2 = time.perf_counter()
    filt.sort(1, 0); app.processEvents(); view.viewport().grab()
    t3 = time.perf_counter()
    runs.append((t1 - t0, t2 - t1, t3 - t2, model.rowCount()))
    del view, filt, canvas, model, cache, layer
for r in runs: print("open %.1f ms  scroll %.1f ms  sort %.1f ms  rows %d" % (r[0]*1000, r[1]*1000, r[2]*1000, r[3]))
