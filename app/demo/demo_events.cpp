// The demo town's event series: a fire engine drives along the main road. File 0 creates its
// layer; files 1 to 8 move it a step, turn the hydrant it passes green (and the one before
// back to its own colour), and make a parcel on fire flicker yellow and white until the last
// step puts it out. The last file sends the monitor back to file 1, so the drive repeats.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "core/io/atomic_file.h"
#include "core/map/layer_list.h"
#include "core/text/encoding.h"
#include "demo/demo_town.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSteps = 8;
// The layers of the demo project, and the one the series adds.
constexpr int32_t kParcels = 0, kHydrants = 2, kEngine = 3;

struct Pt {
  double x, y;
};

// The main road ("Hlavní") in town coordinates.
constexpr Pt kMainRoad[] = {{-40, 492}, {300, 500}, {600, 505}, {900, 498}, {1240, 480}};

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The point at x on the main road, in grid coordinates.
Pt OnMainRoad(double x) {
  for (size_t k = 1; k < std::size(kMainRoad); ++k) {
    const Pt a = kMainRoad[k - 1], b = kMainRoad[k];
    if (x <= b.x || k + 1 == std::size(kMainRoad)) {
      const double t = (x - a.x) / (b.x - a.x);
      return {kDemoOriginX + x, kDemoOriginY + a.y + t * (b.y - a.y)};
    }
  }
  return {};
}

// The object of a layer whose bounds' centre is nearest to p.
int32_t Nearest(const TShapeGeo& layer, Pt p) {
  int32_t best = 0;
  double bestDistance = std::numeric_limits<double>::max();
  for (int32_t i = 0; i < layer.GetObjectCount(); ++i) {
    const Bounds b = layer.GetBounds(i);
    const double d = std::hypot((b.MinX + b.MaxX) / 2 - p.x, (b.MinY + b.MaxY) / 2 - p.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

std::string Czech(const char* utf8) {
  return ToWindows1250(DecodeCanvasText(utf8));
}

// One event: the layer, the object and its key lines (without the number).
std::string Event(int32_t n, int32_t layer, int32_t object,
                  std::initializer_list<std::pair<const char*, std::string>> keys) {
  const std::string i = std::to_string(n);
  std::string text = "eLayer" + i + " = " + std::to_string(layer) + "\r\neObject" + i + " = " +
                     std::to_string(object) + "\r\n";
  for (const auto& [key, value] : keys) text += key + i + " = " + value + "\r\n";
  return text;
}

}  // namespace

bool MakeDemoEvents(const std::string& dir, const LayerList& map, DemoReport& report) {
  const fs::path events = fs::path(dir) / "Data" / "Events";
  const TShapeGeo& parcels = map.Layer(kParcels);
  const TShapeGeo& hydrants = map.Layer(kHydrants);
  const Pt start = OnMainRoad(20);
  const int32_t fire = Nearest(parcels, OnMainRoad(660));
  std::vector<std::string> files;
  files.push_back(
      "[Dynamic]\r\ncreateLayer = " + Czech("Hasiči") + "|point|CAS 1|" + Num(start.x) + "|" +
      Num(start.y) + "|\r\n[Static]\r\neMessage = " + Czech("Výjezd CAS 1 [#hh:nn:ss#]") +
      "\r\neventCount = 1\r\n" +
      Event(1, kEngine, 0, {{"eFillColor", "red"}, {"eObjectSize", "16"}, {"eLabelSet", "CAS 1"}}));
  int32_t previous = Nearest(hydrants, OnMainRoad(20 + 150.0 * kSteps));
  for (int32_t step = 1; step <= kSteps; ++step) {
    const Pt at = OnMainRoad(20 + 150.0 * step);
    const int32_t hydrant = Nearest(hydrants, at);
    const bool last = step == kSteps;
    std::string text = "[Static]\r\neMessage = " + Czech("CAS 1, Hlavní: úsek ") +
                       std::to_string(step) + "/" + std::to_string(kSteps) + "\r\n";
    if (last) text += "loop = 1\r\n";
    text += "eventCount = 4\r\n";
    text += Event(1, kEngine, 0, {{"eMoveXY", Num(at.x) + "|" + Num(at.y) + "|"}});
    text += Event(2, kHydrants, previous, {{"eReset", "1"}});
    text += Event(3, kHydrants, hydrant,
                  {{"eFillColor", "lime"}, {"eObjectSize", "14"}, {"eBlink", "1"}});
    if (last)
      text += Event(4, kParcels, fire, {{"eReset", "1"}});
    else
      text += Event(4, kParcels, fire,
                    {{"eFillColor", step % 2 ? "yellow" : "white"}, {"eDblOutLine", "1"}});
    files.push_back(text);
    previous = hydrant;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path path = events / (std::to_string(i) + "event.mon");
    if (Error e = WriteFileAtomically(path.string(), files[i].data(), files[i].size());
        e.Failed()) {
      report.Error = "cannot write " + path.string() + ": " + e.Reason();
      return false;
    }
    report.Files.push_back(path.string());
  }
  return true;
}

}  // namespace tervio
