// One event file of 100 events run against the 100,000-polygon map: reading the file,
// restyling, labelling and moving the objects the events name, and (in the second benchmark)
// the repaint of the whole map that ends the monitor's tick. Then ticks of 100 restyles on
// the million-polygon map, with the repaint of only what changed, and of the whole map.
#include <string>
#include <vector>

#include "bench_maps.h"
#include "core/events/event_executor.h"

namespace tervio::bench {
namespace {

// The lines of event i naming its object (the events spread over the layers and objects)
// and colouring it by a ramp from green to red at `value` of 0 .. `max`.
std::string RampEvent(const LayerList& map, int i, int value, int max) {
  const int32_t layer = i % map.LayerCount();
  const int32_t object = (i * 7919) % map.Layer(layer).GetObjectCount();
  const std::string n = std::to_string(i);
  return "eLayer" + n + "=" + std::to_string(layer) + "\r\neObject" + n + "=" +
         std::to_string(object) + "\r\neRangeColor" + n + "=1\r\neBeginColor" + n +
         "=0:255:0\r\neEndColor" + n + "=255:0:0\r\neMinValue" + n + "=0\r\neMaxValue" + n + "=" +
         std::to_string(max) + "\r\neValue" + n + "=" + std::to_string(value) + "\r\n";
}

std::string HundredEvents(const LayerList& map) {
  std::string text = "[Static]\r\ninterval=2\r\neMessage=tick [#hh:nn:ss#]\r\neventCount=100\r\n";
  for (int i = 1; i <= 100; ++i) {
    const std::string n = std::to_string(i);
    text += RampEvent(map, i, i, 100);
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

// 100 events restyling objects spread over the map (a colour ramp, a thick outline; every
// fifth object moved), without labels; `second` gives the other colours and moves the
// objects back, so ticks that alternate the two files always change what they name.
std::string HundredRestyles(const LayerList& map, bool second) {
  std::string text = "[Static]\r\ninterval=2\r\neventCount=100\r\n";
  for (int i = 1; i <= 100; ++i) {
    const std::string n = std::to_string(i);
    text += RampEvent(map, i, second ? 200 - i : i, 200);
    text +=
        "eOutLineColor" + n + "=" + (second ? "navy" : "maroon") + "\r\neDblOutLine" + n + "=1\r\n";
    if (i % 5 == 0) text += "eMoveXY" + n + "=" + (second ? "m1|p1" : "p1|m1") + "\r\n";
  }
  return text;
}

// One monitor tick of HundredRestyles on the million-polygon map (growth_1m, 31 layers) with
// its repaint as the map window makes it: only the pixels of the changed objects painted
// again on the picture of the last paint (`areas`), or the whole map as before.
void RunTicksOnMillion(benchmark::State& state, bool areas) {
  auto map = OpenMap(BigDir() + "/growth_1m.shp");
  if (!map) {
    state.SkipWithError("growth_1m.shp missing (see bench/README.md)");
    return;
  }
  ListHost host;
  EventExecutor exec(*map, host);
  const EventFile files[2] = {ParseEventFile(HundredRestyles(*map, false)),
                              ParseEventFile(HundredRestyles(*map, true))};
  std::vector<ObjectChange> changes;
  map->Subscribe([&](const MapNotice& n) {
    if (n.Kind == MapNoticeKind::ObjectChanged && n.Change) changes.push_back(*n.Change);
  });
  ManualClock clock;
  MapViewState view;
  MapPainter painter(*map, view, clock);
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  {
    QPainterCanvas canvas(picture);
    painter.PaintMap(canvas);
  }
  int64_t tick = 0, wholePaints = 0;
  for (auto _ : state) {
    changes.clear();
    exec.Run(files[tick++ % 2], "bench");
    QPainterCanvas canvas(picture);
    if (!areas || painter.RepaintChanged(canvas, changes) == MapPainter::AreaRepaint::WholeMap) {
      painter.PaintMap(canvas);
      ++wholePaints;
    }
    canvas.End();
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.counters["whole_paints"] = static_cast<double>(wholePaints);
}

void BM_EventTick100OnMillion(benchmark::State& state) {
  RunTicksOnMillion(state, true);
}
void BM_EventTick100OnMillionWholeRepaint(benchmark::State& state) {
  RunTicksOnMillion(state, false);
}
BENCHMARK(BM_EventTick100OnMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventTick100OnMillionWholeRepaint)->Unit(benchmark::kMillisecond);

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
