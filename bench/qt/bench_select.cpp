// Selecting with a colour ramp and the repaint after it, at 1920 x 1080 onto a 32-bit
// QImage as the map window and `tervio-tool render` draw. The 100,000-polygon file (written
// by ../shared/data/make_big.py into $TERVIO_BIG_DIR, default /tmp/tervio-big) opens as four
// layer parts; each part gets the same three lines: built 1950..1990, coloured by a ramp over
// the area from yellow to red, and of more than 40 in area, or in zone A. The US counties
// get three lines too: the states' counties coloured by a ramp over their code, and of any
// name, or in a territory.
// Skips a case whose file is absent. Run with QT_QPA_PLATFORM=offscreen without a display.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <string>
#include <vector>

#include "bench_maps.h"
#include "core/map/map_painter.h"
#include "core/platform/clock.h"
#include "core/query/selection.h"
#include "qtgui/qpainter_canvas.h"

namespace {

using namespace tervio;
using namespace tervio::bench;

// The three lines for every layer of the parcels map.
std::vector<std::string> ParcelLines(int32_t layers) {
  std::vector<std::string> lines;
  for (int32_t l = 0; l < layers; ++l) {
    const std::string n = std::to_string(l);
    lines.push_back(n + "#0#BUILT#D#in#01.01.1950..31.12.1990#&&#0#2#AREA#255:255:0#255:0:0#0#");
    lines.push_back(n + "#0#AREA#F#>#40#||#-1#-1# # # #0#");
    lines.push_back(n + "#0#ZONE#C#=#A#--#-1#-1# # # #0#");
  }
  return lines;
}

std::vector<std::string> CountyLines() {
  return {"0#0#id#C#in#01000..56999#&&#0#0#id#255:255:0#255:0:0#0#",
          "0#0#name#C#<>#Nowhere#||#-1#-1# # # #0#", "0#0#id#C#>#60000#--#-1#-1# # # #0#"};
}

int64_t VisibleObjects(const LayerList& map) {
  int64_t n = 0;
  for (const auto& layer : map.Layers)
    if (layer->Geo) n += layer->Geo->VisibleCount;
  return n;
}

void Select(benchmark::State& state, const std::string& path, bool parcels) {
  const auto map = OpenMap(path);
  if (!map) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  const auto lines =
      SelectionLinesFromText(parcels ? ParcelLines(map->LayerCount()) : CountyLines());
  for (auto _ : state) {
    ApplySelection(*map, lines);
    benchmark::ClobberMemory();
  }
  state.counters["visible"] = static_cast<double>(VisibleObjects(*map));
  state.counters["lines"] = static_cast<double>(lines.size());
}

// The repaint of the map with the selection applied (hidden objects are passed over).
void PaintSelected(benchmark::State& state, const std::string& path, bool parcels) {
  const auto map = OpenMap(path);
  if (!map) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  ApplySelection(*map,
                 SelectionLinesFromText(parcels ? ParcelLines(map->LayerCount()) : CountyLines()));
  PaintLoop(state, *map);
  state.counters["visible"] = static_cast<double>(VisibleObjects(*map));
}

void BM_SelectBigParcels(benchmark::State& s) {
  Select(s, BigDir() + "/big_parcels.shp", true);
}
void BM_SelectUsCounties(benchmark::State& s) {
  Select(s, CountiesFile(), false);
}
void BM_PaintSelectedBigParcels(benchmark::State& s) {
  PaintSelected(s, BigDir() + "/big_parcels.shp", true);
}
void BM_PaintSelectedUsCounties(benchmark::State& s) {
  PaintSelected(s, CountiesFile(), false);
}

}  // namespace

BENCHMARK(BM_SelectBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSelectedBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSelectedUsCounties)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return tervio::bench::RunQtBenchmarks(argc, argv);
}
