// One full map paint at 1920 x 1080 onto a 32-bit QImage, through the map's own paint cycle
// and the QPainter canvas, as the map window and `tervio-tool render` draw: the
// 100,000-polygon file and the 4-million-vertex polyline file (written by
// ../shared/data/make_big.py and bench/make_lines.py into $TERVIO_BIG_DIR, default
// /tmp/tervio-big) and the real US counties; the million polygons of bench/make_growth.py at
// full map and zoomed to 0.01 % of the map's area (also the 100,000 polygons zoomed). Opening
// each file into the layer list is measured apart, so load and paint can be told apart.
// Skips a case whose file is absent.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_maps.h"
#include "core/base/text.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/platform/clock.h"
#include "qtgui/qpainter_canvas.h"

namespace {

using namespace tervio;
using namespace tervio::bench;

void Load(benchmark::State& state, const std::string& path) {
  int64_t objects = 0;
  for (auto _ : state) {
    auto map = OpenMap(path);
    if (!map) {
      state.SkipWithError(("cannot open " + path).c_str());
      return;
    }
    objects = 0;
    for (const auto& layer : map->Layers) objects += layer->GetObjectCount();
    benchmark::DoNotOptimize(map);
  }
  state.counters["objects"] = static_cast<double>(objects);
}

void Paint(benchmark::State& state, const std::string& path) {
  const auto map = OpenMap(path);
  if (!map) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  PaintLoop(state, *map);
  state.counters["layers"] = map->LayerCount();
}

// The map zoomed to a window of 1 % of its width and height (0.01 % of its area) around its
// centre, as `render_compare.sh ... zoom` draws it; one paint before the timing builds the
// layers' spatial indexes.
void PaintZoomed(benchmark::State& state, const std::string& path) {
  const auto map = OpenMap(path);
  if (!map) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  Bounds e;
  for (const auto& layer : map->Layers) e.Widen(layer->ShownExtent());
  const double cx = (e.MinX + e.MaxX) / 2, cy = (e.MinY + e.MaxY) / 2;
  const double hx = (e.MaxX - e.MinX) / 200, hy = (e.MaxY - e.MinY) / 200;
  if (!map->View.ZoomToWorld(cx - hx, cy - hy, cx + hx, cy + hy)) {
    state.SkipWithError("cannot zoom");
    return;
  }
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  ManualClock clock;
  MapViewState view;
  MapPainter painter(*map, view, clock);
  QPainterCanvas first(picture);
  painter.PaintMap(first);
  first.End();
  PaintLoop(state, *map);
  state.counters["layers"] = map->LayerCount();
}

void BM_LoadBigParcels(benchmark::State& s) {
  Load(s, BigDir() + "/big_parcels.shp");
}
void BM_LoadUsCounties(benchmark::State& s) {
  Load(s, CountiesFile());
}
void BM_LoadBigLines(benchmark::State& s) {
  Load(s, BigDir() + "/big_lines.shp");
}
void BM_PaintBigParcels(benchmark::State& s) {
  Paint(s, BigDir() + "/big_parcels.shp");
}
void BM_PaintUsCounties(benchmark::State& s) {
  Paint(s, CountiesFile());
}
void BM_PaintBigLines(benchmark::State& s) {
  Paint(s, BigDir() + "/big_lines.shp");
}
void BM_PaintGrowth1m(benchmark::State& s) {
  Paint(s, BigDir() + "/growth_1m.shp");
}
void BM_PaintZoomedGrowth1m(benchmark::State& s) {
  PaintZoomed(s, BigDir() + "/growth_1m.shp");
}
void BM_PaintZoomedBigParcels(benchmark::State& s) {
  PaintZoomed(s, BigDir() + "/big_parcels.shp");
}

}  // namespace

BENCHMARK(BM_LoadBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBigLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBigLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGrowth1m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoomedGrowth1m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoomedBigParcels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return tervio::bench::RunQtBenchmarks(argc, argv);
}
