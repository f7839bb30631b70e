// libFuzzer target for event files: the reader and the command executor. Each input is read
// as an event file and run twice against a small map (two layers made by commands and one
// that was not), then the map is painted into a metafile. Whatever the file says, the layers
// must stay consistent: every object index the map reports can be read back.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/events/event_executor.h"
#include "core/formats/emf/emf_writer.h"
#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/platform/clock.h"

using namespace tervio;

namespace {
struct QuietHost : EventHost {
  DateTime Now() override { return DateTime{}; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LayerList map;
  map.SetWindowSize(160, 120);
  QuietHost host;
  EventExecutor exec(map, host);
  exec.ExecuteCommand(EventCommandKind::CreateLayer, "pts|point|p|1|2|");
  exec.ExecuteCommand(EventCommandKind::AddObject, "pts|q|3|4|");
  exec.ExecuteCommand(EventCommandKind::CreateLayer, "area|poly|a|0|0|10|0|10|10|");
  auto other = std::make_unique<TShapeGeo>("other", LayerStyle{});
  other->AddObjectFromText("0|0|5|5|", kGeoPolyline);
  map.AppendLayer(std::move(other));
  exec.FinishCommands();

  const EventFile file = ParseEventFile(text);
  exec.Run(file, "fuzz");
  exec.Run(file, "fuzz");
  for (int32_t l = 0; l < map.LayerCount(); ++l) {
    const TShapeGeo& layer = map.Layer(l);
    for (int32_t k = 0; k < layer.GetObjectCount(); ++k) {
      (void)layer.GetBounds(k);
      (void)layer.Geo->Vertices(k);
    }
  }
  ManualClock clock;
  MapViewState view;
  MapPainter painter(map, view, clock);
  EmfCanvas canvas(160, 120);
  painter.PaintMap(canvas);
  exec.ResetAll();
  return 0;
}
