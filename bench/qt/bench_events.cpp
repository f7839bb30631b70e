// One event file of 100 events run against the 100,000-polygon map: reading the file,
// restyling, labelling and moving the objects the events name, and (in the second benchmark)
// the repaint of the whole map that ends the monitor's tick.
#include <string>

#include "bench_maps.h"
#include "core/events/event_executor.h"

namespace tervio::bench {
namespace {

std::string HundredEvents(const LayerList& map) {
  std::string text = "[Static]\r\ninterval=2\r\neMessage=tick [#hh:nn:ss#]\r\neventCount=100\r\n";
  for (int i = 1; i <= 100; ++i) {
    const int32_t layer = i % map.LayerCount();
    const int32_t object = (i * 7919) % map.Layer(layer).GetObjectCount();
    const std::string n = std::to_string(i);
    text += "eLayer" + n + "=" + std::to_string(layer) + "\r\neObject" + n + "=" +
            std::to_string(object) + "\r\n";
    text += "eRangeColor" + n + "=1\r\neBeginColor" + n + "=0:255:0\r\neEndColor" + n +
            "=255:0:0\r\neMinValue" + n + "=0\r\neMaxValue" + n + "=100\r\neValue" + n + "=" + n +
            "\r\n";
    text += "eOutLineColor" + n + "=navy\r\neDblOutLine" + n + "=1\r\n";
    text += "eMessage" + n + "=object " + n + " at ~x ~y\r\n";
    if (i % 4 == 0) text += "eLabelSet" + n + "=event " + n + "\r\n";
    if (i % 5 == 0) text += "eMoveXY" + n + "=p1|m1\r\n";
  }
  return text;
}

struct ListHost : EventHost {
  int64_t Lines = 0;
  void AddListLine(const std::string&) override { ++Lines; }
};

void RunEvents(benchmark::State& state, bool repaint) {
  auto map = OpenMap(BigDir() + "/big_parcels.shp");
  if (!map) {
    state.SkipWithError("big_parcels.shp missing (see bench/README.md)");
    return;
  }
  ListHost host;
  EventExecutor exec(*map, host);
  const std::string text = HundredEvents(*map);
  ManualClock clock;
  MapViewState view;
  MapPainter painter(*map, view, clock);
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    exec.Run(ParseEventFile(text), "bench");
    if (repaint) {
      QPainterCanvas canvas(picture);
      painter.PaintMap(canvas);
      canvas.End();
      benchmark::DoNotOptimize(picture.constBits());
    }
  }
  state.counters["list_lines"] = static_cast<double>(host.Lines);
}

void BM_EventFile100(benchmark::State& state) {
  RunEvents(state, false);
}
void BM_EventFile100WithRepaint(benchmark::State& state) {
  RunEvents(state, true);
}
BENCHMARK(BM_EventFile100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventFile100WithRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tervio::bench

int main(int argc, char** argv) {
  return tervio::bench::RunQtBenchmarks(argc, argv);
}
