// The picture under the map: a 40-megapixel JPEG ($TERVIO_BIG_DIR/big_photo.jpg, written by
// bench/make_photo.py) placed on an empty map and painted at 1920 x 1080 onto a 32-bit QImage
// through the map's paint cycle and the QPainter canvas, as the map window draws it.
//  - FirstPaint: decoding the file (at the reduced scale the screen needs) and placing it,
//    then the first full paint, which builds the stretched copy.
//  - Paint: a repaint with nothing changed (the copy is reused).
//  - PaintZoomed: a repaint after each zoom in or out (the copy is rebuilt each time).
//  - DecodeFullSize: the file decoded at full size, for comparison with the scaled decode.
// Skips when the file is absent. Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_maps.h"
#include "core/formats/jpeg/jpeg_reader.h"
#include "core/project/underlay.h"

namespace {

using namespace tervio;
using namespace tervio::bench;

std::string PhotoFile() {
  return BigDir() + "/big_photo.jpg";
}

struct PhotoMap {
  LayerList Map;
  RasterUnderlay Underlay;
  ManualClock Clock;
  MapViewState View;
  MapPainter Painter{Map, View, Clock};
  PhotoMap() {
    Map.SetWindowSize(kWidth, kHeight);
    Map.ScreenW = kWidth;
    Map.ScreenH = kHeight;
    Painter.DrawUnderlay = [this](Canvas& c, const ViewTransform& v) {
      Underlay.Draw(c, v, Map.ImgMinX, Map.ImgMinY, Map.ImgMaxX, Map.ImgMaxY);
    };
  }
  bool Load() { return LoadImage(Map, Underlay, PhotoFile()).Status == ImageLoadStatus::Ok; }
  void Paint(QImage& picture) {
    QPainterCanvas canvas(picture);
    Painter.PaintMap(canvas);
    canvas.End();
    benchmark::DoNotOptimize(picture.constBits());
  }
};

void Counters(benchmark::State& state, const PhotoMap& m) {
  state.counters["source_mpix"] =
      m.Underlay.SourceWidth() * static_cast<double>(m.Underlay.SourceHeight()) / 1e6;
  state.counters["decoded_mpix"] =
      m.Underlay.Picture().Width * static_cast<double>(m.Underlay.Picture().Height) / 1e6;
  state.counters["scale_eighths"] = m.Underlay.ScaleEighths();
  const PixelRect r = m.Underlay.ImgRect;
  state.counters["drawn_mpix"] = (r.Right - r.Left) * static_cast<double>(r.Bottom - r.Top) / 1e6;
}

void BM_UnderlayFirstPaint(benchmark::State& state) {
  if (!std::filesystem::exists(PhotoFile())) return state.SkipWithError("no big_photo.jpg");
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  std::unique_ptr<PhotoMap> last;
  for (auto _ : state) {
    auto m = std::make_unique<PhotoMap>();
    if (!m->Load()) return state.SkipWithError("cannot decode big_photo.jpg");
    m->Paint(picture);
    state.PauseTiming();
    last = std::move(m);  // freeing the picture is not part of the first paint
    state.ResumeTiming();
  }
  Counters(state, *last);
}

void BM_UnderlayPaint(benchmark::State& state) {
  if (!std::filesystem::exists(PhotoFile())) return state.SkipWithError("no big_photo.jpg");
  PhotoMap m;
  if (!m.Load()) return state.SkipWithError("cannot decode big_photo.jpg");
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  m.Paint(picture);
  for (auto _ : state) m.Paint(picture);
  Counters(state, m);
  if (const char* out = std::getenv("TERVIO_BENCH_PNG")) picture.save(out);
}

void BM_UnderlayPaintZoomed(benchmark::State& state) {
  if (!std::filesystem::exists(PhotoFile())) return state.SkipWithError("no big_photo.jpg");
  PhotoMap m;
  if (!m.Load()) return state.SkipWithError("cannot decode big_photo.jpg");
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  bool in = true;
  for (auto _ : state) {
    m.Map.View.ZoomByFactor(in ? 2.0 : 0.5);
    in = !in;
    m.Paint(picture);
  }
  Counters(state, m);
  state.counters["copies"] = static_cast<double>(m.Underlay.CopyBuilds());
}

void BM_UnderlayDecodeFullSize(benchmark::State& state) {
  if (!std::filesystem::exists(PhotoFile())) return state.SkipWithError("no big_photo.jpg");
  for (auto _ : state) {
    JpegReadResult r = ReadJpegFile(PhotoFile(), 0, 0);
    if (r.Failure.Failed()) return state.SkipWithError(r.Failure.Reason().c_str());
    benchmark::DoNotOptimize(r.Image.Pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_UnderlayFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UnderlayPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnderlayPaintZoomed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnderlayDecodeFullSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  return tervio::bench::RunQtBenchmarks(argc, argv);
}
