// Painting and hit testing of big layers at 1920 x 1080 through a canvas that only counts:
// the 100,000-polygon file (written by ../shared/data/make_big.py into $TERVIO_BIG_DIR,
// default /tmp/tervio-big), a built 4-million-vertex polyline layer and the real US counties.
// Layers in another coordinate system than the map's: painting their shown copy against
// painting the same layer without a transform, and what making the copy costs once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/crs/crs.h"
#include "core/geometry/shape_geo.h"
#include "core/map/layer_open.h"
#include "core/platform/canvas.h"
#include "core/render/draw_params.h"
#include "core/render/hit_tester.h"
#include "core/render/object_painter.h"

namespace {

using namespace tervio;

ObjectPainter painter;  // reused from run to run, as the map window reuses its own
HitTester tester;

// Touches every point handed to it, so the model's work cannot be optimised away.
class CountingCanvas : public Canvas {
 public:
  int64_t calls = 0, points = 0, sum = 0;
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { Add(x1 + y1 + x2 + y2, 2); }
  void Polyline(std::span<const ScreenPoint> p) override { AddAll(p); }
  void Polygon(std::span<const ScreenPoint> p, std::span<const int32_t>, FillRule) override {
    AddAll(p);
  }
  void Rectangle(int32_t l, int32_t t, int32_t, int32_t) override { Add(l + t, 2); }
  void Ellipse(int32_t l, int32_t t, int32_t, int32_t) override { Add(l + t, 2); }
  void FillRect(int32_t, int32_t, int32_t, int32_t) override { Add(0, 0); }
  void TextOut(int32_t x, int32_t y, std::string_view) override { Add(x + y, 1); }
  TextSize TextExtent(std::string_view t) override { return {static_cast<int32_t>(t.size()), 1}; }
  void InvertRegion(const Region& r) override { AddAll(r.Points); }
  void DrawImage(const RgbImage&, int32_t, int32_t, int32_t, int32_t) override { Add(0, 0); }

 private:
  void Add(int64_t s, int64_t n) {
    ++calls;
    points += n;
    sum += s;
  }
  void AddAll(std::span<const ScreenPoint> p) {
    int64_t s = 0;
    for (const ScreenPoint& q : p) s += q.x + q.y;
    Add(s, static_cast<int64_t>(p.size()));
  }
};

std::string BigDir() {
  const char* d = std::getenv("TERVIO_BIG_DIR");
  return d && *d ? d : "/tmp/tervio-big";
}

// The whole layer fitted into 1920 x 1080, or a window `zoom` times smaller around its centre.
DrawParams FitWindow(const Bounds& b, double zoom = 1) {
  DrawParams dp;
  dp.ViewW = 1920;
  dp.ViewH = 1080;
  dp.RefScale = 1;
  dp.Scale = zoom * std::min(1920 / (b.MaxX - b.MinX), 1080 / (b.MaxY - b.MinY));
  dp.OrgX = (b.MinX + b.MaxX) / 2 - 960 / dp.Scale;
  dp.OrgY = (b.MinY + b.MaxY) / 2 - 540 / dp.Scale;
  return dp;
}

// Paints every object of the layers, in order, as one map paint.
void Paint(benchmark::State& state, const std::vector<TGObject*>& layers, const DrawParams& dp) {
  CountingCanvas canvas;
  int64_t objects = 0;
  for (TGObject* geo : layers) objects += geo->GetObjectCount();
  for (auto _ : state) {
    for (TGObject* geo : layers) {
      for (int32_t i = 0; i < geo->GetObjectCount(); ++i)
        painter.DrawObject(*geo, i, canvas, dp, false);
    }
  }
  benchmark::DoNotOptimize(canvas.sum);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["points/paint"] =
      static_cast<double>(canvas.points) / static_cast<double>(state.iterations());
}

// All layers of a file (a big shape file comes in several), or none when it is missing.
std::vector<std::unique_ptr<TShapeGeo>> LoadOrSkip(benchmark::State& state,
                                                   const std::string& path) {
  std::vector<std::unique_ptr<TShapeGeo>> parts;
  if (std::filesystem::exists(path)) parts = OpenLayerParts(path, "", LayerStyle{});
  if (parts.empty()) state.SkipWithError(("cannot read " + path).c_str());
  return parts;
}

std::vector<TGObject*> GeometryOf(const std::vector<std::unique_ptr<TShapeGeo>>& parts,
                                  Bounds& bounds) {
  std::vector<TGObject*> out;
  for (const auto& p : parts) {
    if (!p->Geo) continue;
    out.push_back(p->Geo.get());
    bounds.Widen(p->Geo->LayerBounds());
  }
  return out;
}

// 4,000 wavy lines of 1,000 vertices each.
std::unique_ptr<TGObject> BuildBigPolylines() {
  auto geo = std::make_unique<TGObject>(kGeoPolyline, LayerStyle{});
  for (int32_t line = 0; line < 4000; ++line) {
    geo->BeginPoints(1000);
    geo->BeginParts(1);
    geo->AddPartStart(0);
    for (int32_t k = 0; k < 1000; ++k) geo->AddPoint(k * 10.0, line * 2.5 + 2 * std::sin(k * 0.1));
    geo->FinishObject();
  }
  geo->FinishLayer();
  return geo;
}

void BM_PaintBigParcels(benchmark::State& state) {
  const auto parts = LoadOrSkip(state, BigDir() + "/big_parcels.shp");
  Bounds b;
  const auto layers = GeometryOf(parts, b);
  if (!layers.empty()) Paint(state, layers, FitWindow(b, static_cast<double>(state.range(0))));
}

void BM_PaintBigPolylines(benchmark::State& state) {
  static auto geo = BuildBigPolylines();
  Paint(state, {geo.get()}, FitWindow(geo->LayerBounds()));
}

void BM_PaintUsCounties(benchmark::State& state) {
  const auto parts =
      LoadOrSkip(state, std::string(TERVIO_SOURCE_DIR) + "/tests/data/us_counties.shp");
  Bounds b;
  const auto layers = GeometryOf(parts, b);
  if (!layers.empty()) Paint(state, layers, FitWindow(b));
}

// One info click: every object tested from the last to the first, as the map window does.
void BM_HitTestBigParcels(benchmark::State& state) {
  const auto parts = LoadOrSkip(state, BigDir() + "/big_parcels.shp");
  Bounds b;
  const auto layers = GeometryOf(parts, b);
  if (layers.empty()) return;
  const DrawParams dp = FitWindow(b);
  CountingCanvas canvas;
  int64_t hits = 0;
  for (auto _ : state) {
    bool hit = false;
    for (auto layer = layers.rbegin(); layer != layers.rend() && !hit; ++layer) {
      for (int32_t i = (*layer)->GetObjectCount() - 1; i >= 0 && !hit; --i) {
        hit = tester.HitTest(**layer, i, canvas, dp, 960, 540, 0);
      }
    }
    hits += hit;
  }
  benchmark::DoNotOptimize(hits);
}

// The transform from `from` to `to` as a layer's mapper (fails the run when PROJ has none).
std::shared_ptr<const CoordinateMapper> Mapper(benchmark::State& state, int32_t from, int32_t to) {
  std::unique_ptr<CrsTransform> t;
  if (CrsTransform::Create(Crs::FromEpsg(from), Crs::FromEpsg(to), t).Failed())
    state.SkipWithError("no transform");
  return std::shared_ptr<const CoordinateMapper>(std::move(t));
}

// Painted through the shown copy: the real US counties (NAD83) in the conterminous US
// Albers projection, the 100,000 polygons (taken as UTM 33N) in longitude and latitude.
void BM_PaintShown(benchmark::State& state, const std::string& path, int32_t from, int32_t to) {
  const auto parts = LoadOrSkip(state, path);
  Bounds unused;
  const auto layers = GeometryOf(parts, unused);
  const auto mapper = Mapper(state, from, to);
  Bounds b;
  for (TGObject* geo : layers) {
    geo->SetMapper(mapper);
    b.Widen(geo->ShownLayerBounds());
  }
  if (!layers.empty()) Paint(state, layers, FitWindow(b));
}
void BM_PaintUsCountiesShown(benchmark::State& state) {
  BM_PaintShown(state, std::string(TERVIO_SOURCE_DIR) + "/tests/data/us_counties.shp", 4269, 5070);
}
void BM_PaintBigParcelsShown(benchmark::State& state) {
  BM_PaintShown(state, BigDir() + "/big_parcels.shp", 32633, 4326);
}

// Making the shown copy when the layer is added or the map's system changes: every vertex
// and label point transformed, every object's bounds.
void BM_MakeShownCopy(benchmark::State& state, const std::string& path, int32_t from, int32_t to) {
  const auto parts = LoadOrSkip(state, path);
  Bounds unused;
  const auto layers = GeometryOf(parts, unused);
  const auto mapper = Mapper(state, from, to);
  int64_t vertices = 0;
  for (TGObject* geo : layers) vertices += static_cast<int64_t>(geo->Store.Vertices.size());
  for (auto _ : state) {
    for (TGObject* geo : layers) {
      geo->SetMapper(mapper);
      benchmark::DoNotOptimize(geo->ShownLayerBounds());
      geo->SetMapper(nullptr);
    }
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
void BM_MakeShownCopyUsCounties(benchmark::State& state) {
  BM_MakeShownCopy(state, std::string(TERVIO_SOURCE_DIR) + "/tests/data/us_counties.shp", 4269,
                   5070);
}
void BM_MakeShownCopyBigParcels(benchmark::State& state) {
  BM_MakeShownCopy(state, BigDir() + "/big_parcels.shp", 32633, 4326);
}

}  // namespace

BENCHMARK(BM_PaintUsCountiesShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBigParcelsShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeShownCopyUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeShownCopyBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBigParcels)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBigPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestBigParcels)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
