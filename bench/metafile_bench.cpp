// Writing the map as a metafile: the real US counties (3231 polygons) fitted into 1920 x 1080
// and painted through the enhanced and the old-style metafile canvas, file bytes included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "core/formats/emf/emf_writer.h"
#include "core/formats/wmf/wmf_writer.h"
#include "core/geometry/shape_geo.h"
#include "core/map/layer_open.h"
#include "core/render/draw_params.h"
#include "core/render/object_painter.h"

namespace {

using namespace tervio;

ObjectPainter painter;  // reused from run to run, as the map window reuses its own

template <class MetaCanvas>
void PaintCounties(benchmark::State& state) {
  const std::string dir = std::string(TERVIO_SOURCE_DIR) + "/../shared/data";
  auto layerFile =
      LoadLayerFile(dir + "/us_counties.shp", dir + "/us_counties.dbf", "", LayerStyle{});
  TShapeGeo& layer = *layerFile;
  if (!layer.Geo) {
    state.SkipWithError("us_counties.shp not found");
    return;
  }
  const Bounds b = layer.LayerBounds();
  DrawParams dp;
  dp.ViewW = 1920;
  dp.ViewH = 1080;
  dp.Scale = std::min(1920 / (b.MaxX - b.MinX), 1080 / (b.MaxY - b.MinY));
  dp.OrgX = b.MinX;
  dp.OrgY = b.MinY;
  size_t bytes = 0;
  for (auto _ : state) {
    MetaCanvas canvas(1920, 1080);
    for (int32_t i = 0; i < layer.GetObjectCount(); ++i) {
      painter.DrawObject(*layer.Geo, i, canvas, dp, false);
    }
    bytes = canvas.FileBytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["objects"] = layer.GetObjectCount();
  state.counters["file bytes"] = static_cast<double>(bytes);
}

BENCHMARK(PaintCounties<EmfCanvas>)->Name("EmfCanvas/us_counties")->Unit(benchmark::kMillisecond);
BENCHMARK(PaintCounties<WmfCanvas>)->Name("WmfCanvas/us_counties")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
