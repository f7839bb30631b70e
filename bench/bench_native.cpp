// Writing the 100,000-polygon layer of make_big.py (big_parcels) as a native layer file with
// its table, the geometry alone in memory, and the same layer as a shape file for comparison.
// The data folder is TERVIO_BIG_DIR (default /tmp/tervio-big); without it the benchmarks are
// skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_writer.h"
#include "core/geometry/shape_geo.h"
#include "core/map/layer_open.h"

using namespace tervio;
namespace fs = std::filesystem;

namespace {

std::string BigDir() {
  const char* env = std::getenv("TERVIO_BIG_DIR");
  // An empty TERVIO_BIG_DIR falls back to the default folder.
  return env && *env ? env : "/tmp/tervio-big";
}

// The shape file reader splits the file into layers of 32,759 objects; the benchmark joins
// them back into one layer of all 100,000 polygons with the whole table.
std::unique_ptr<TShapeGeo> LoadWholeLayer(const std::string& shp) {
  auto parts = OpenLayerParts(shp, "", LayerStyle{});
  auto layer = std::make_unique<TShapeGeo>("big_parcels", LayerStyle{});
  layer->FileName = shp;
  layer->GeoType = parts[0]->GeoType;
  layer->Geo = std::make_unique<TGObject>(layer->GeoType, LayerStyle{});
  TGObject& g = *layer->Geo;
  for (auto& part : parts) {
    for (int32_t i = 0; i < part->GetObjectCount(); ++i) {
      // Records are moved out of the parts, which are discarded on return. One empty label per
      // record keeps Labels the same length as Records.
      g.Store.Records.push_back(std::move(part->Geo->Rec(i)));
      g.Store.Labels.emplace_back();
    }
  }
  // Both counts come from the merged record total, roughly 100,000 here.
  g.ObjCount = g.Store.Count = static_cast<int32_t>(g.Store.Records.size());
  layer->FinishGeometry();
  // The table is opened as a single layer part that starts at record 0 and covers every object.
  layer->Dbf = std::make_unique<THDEfile>(fs::path(shp).replace_extension(".dbf").string(),
                                          TableOpenOptions::LayerPart(0, g.ObjCount));
  layer->HasDbf = layer->Dbf->IsValid() ? 1 : 0;
  return layer;
}

TShapeGeo* Big() {
  // The static loads the layer on the first call and shares it. The benchmarks call this before
  // their timed loops, so loading is never timed.
  static std::unique_ptr<TShapeGeo> layer = LoadWholeLayer(BigDir() + "/big_parcels.shp");
  return layer.get();
}

std::string OutFile(const char* name) {
  return (fs::temp_directory_path() / (std::string("tervio_bench_") + name)).string();
}

void BM_SaveNativeWithTable(benchmark::State& state) {
  TShapeGeo& layer = *Big();
  const std::string tvo = OutFile("parcels.tvo"), dbf = OutFile("parcels.dbf");
  for (auto _ : state) {
    // The table path is passed in, so the geometry file and the table are both written each
    // iteration.
    if (WriteNativeFile(layer, false, tvo, dbf, false).Failed()) state.SkipWithError("save failed");
  }
  state.counters["objects"] = layer.GetObjectCount();
  // MB is decimal megabytes: the geometry and table file sizes from the last write, added
  // together.
  state.counters["MB"] = static_cast<double>(fs::file_size(tvo) + fs::file_size(dbf)) / 1e6;
  fs::remove(tvo);
  fs::remove(dbf);
}

void BM_SaveNativeGeometryOnly(benchmark::State& state) {
  TShapeGeo& layer = *Big();
  const std::string tvo = OutFile("parcels_geometry.tvo");
  for (auto _ : state) {
    // An empty table path writes the geometry file alone.
    if (WriteNativeFile(layer, false, tvo, "", false).Failed()) state.SkipWithError("save failed");
  }
  fs::remove(tvo);
}

void BM_EncodeNativeInMemory(benchmark::State& state) {
  TShapeGeo& layer = *Big();
  // The layer's file extents are passed in min-x, min-y, max-x, max-y order.
  const double bounds[4] = {layer.FileMinX, layer.FileMinY, layer.FileMaxX, layer.FileMaxY};
  for (auto _ : state) {
    // Choosing the objects to write is inside the timed loop, together with the encoding.
    const std::vector<int32_t> objects = NativeObjectsToWrite(*layer.Geo, false);
    benchmark::DoNotOptimize(EncodeNativeGeometry(*layer.Geo, bounds, objects));
  }
}

void BM_SaveShapeFileWithTable(benchmark::State& state) {
  TShapeGeo& layer = *Big();
  const std::string shp = OutFile("parcels.shp");
  ShapeWriteReport report;
  for (auto _ : state) {
    if (WriteShapeFile(layer, shp, false, report).Failed()) state.SkipWithError("save failed");
  }
  // The shape writer leaves three files, .shp, .shx and .dbf, and each is removed.
  for (const char* ext : {".shp", ".shx", ".dbf"}) fs::remove(fs::path(shp).replace_extension(ext));
}

}  // namespace

// The check comes before registration, so without the data file nothing is registered and the
// program exits 0 with a hint. Registration has to come before Initialize and
// RunSpecifiedBenchmarks.
int main(int argc, char** argv) {
  const std::string shp = BigDir() + "/big_parcels.shp";
  if (!fs::exists(shp)) {
    std::printf("bench_native: skipped, %s not found (make it with make_big.py %s)\n", shp.c_str(),
                BigDir().c_str());
    return 0;
  }
  benchmark::RegisterBenchmark("SaveNative/100k polygons + table", BM_SaveNativeWithTable)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SaveNative/100k polygons, geometry only", BM_SaveNativeGeometryOnly)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EncodeNative/100k polygons in memory", BM_EncodeNativeInMemory)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WriteShapeFile/100k polygons + table", BM_SaveShapeFileWithTable)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
