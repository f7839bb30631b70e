// Loading layers with their tables: the 100,000-polygon file (written by
// ../shared/data/make_big.py into $TERVIO_BIG_DIR, default /tmp/tervio-big) and the real
// us_counties file. Skips a case whose file is absent.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/geometry/shape_geo.h"
#include "core/map/layer_open.h"

namespace {

std::string BigDir() {
  const char* d = std::getenv("TERVIO_BIG_DIR");
  // An empty TERVIO_BIG_DIR is treated as unset.
  return d && *d ? d : "/tmp/tervio-big";
}

void LoadFile(benchmark::State& state, const std::string& path, const char* labelField) {
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("missing " + path).c_str());
    return;
  }
  int64_t objects = 0;
  for (auto _ : state) {
    // An empty label field loads the layer unsorted. "NAME" gives the variant sorted by label.
    auto parts = tervio::OpenLayerParts(path, labelField, tervio::LayerStyle{});
    // The count is reset each iteration, so the counter reports the objects of one load rather
    // than a running sum.
    objects = 0;
    for (auto& p : parts) objects += p->GetObjectCount();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["objects"] = static_cast<double>(objects);
}

void BM_LoadBigParcels(benchmark::State& state) {
  LoadFile(state, BigDir() + "/big_parcels.shp", "");
}
void BM_LoadBigParcelsSortedByLabel(benchmark::State& state) {
  LoadFile(state, BigDir() + "/big_parcels.shp", "NAME");
}
void BM_LoadUsCounties(benchmark::State& state) {
  LoadFile(state, std::string(TERVIO_SOURCE_DIR) + "/tests/data/us_counties.shp", "");
}

}  // namespace

BENCHMARK(BM_LoadBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBigParcelsSortedByLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
