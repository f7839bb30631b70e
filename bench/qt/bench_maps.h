// The maps the Qt benchmarks open: the big generated files in $TERVIO_BIG_DIR (default
// /tmp/tervio-big, written by ../shared/data/make_big.py and bench/make_lines.py) and the
// real US counties, opened as the command line opens them.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/platform/clock.h"
#include "qtgui/qpainter_canvas.h"

namespace tervio::bench {

constexpr int32_t kWidth = 1920, kHeight = 1080;

inline std::string BigDir() {
  const char* d = std::getenv("TERVIO_BIG_DIR");
  return d && *d ? d : "/tmp/tervio-big";
}

inline std::string CountiesFile() {
  return std::string(TERVIO_SOURCE_DIR) + "/tests/data/us_counties.shp";
}

// Opens the file as the command line does (random default style from a fixed seed, every
// part of a large file), fitted to 1920 x 1080. Null when the file is missing or fails.
inline std::unique_ptr<LayerList> OpenMap(const std::string& path) {
  if (!std::filesystem::exists(path)) return nullptr;
  auto map = std::make_unique<LayerList>();
  map->Random.Seed(1);
  map->SetWindowSize(kWidth, kHeight);
  map->ScreenW = kWidth;
  map->ScreenH = kHeight;
  LayerOpenRequest request;
  request.DisplayName = path;
  request.FilePath = path;
  request.TablePath = FindSiblingFile(path, "dbf");
  request.Style = LayerStyle{0x808000, kNoColor, 0, 41, 10};
  map->DefaultStyleWanted = 1;
  map->Busy = 0;
  if (map->NewMap({&request, 1}, 1).Failed()) return nullptr;
  return map;
}

// One full paint cycle of the map per iteration onto a 1920 x 1080 32-bit QImage through the
// QPainter canvas.
inline void PaintLoop(benchmark::State& state, LayerList& map) {
  ManualClock clock;
  MapViewState view;
  MapPainter painter(map, view, clock);
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainterCanvas canvas(picture);
    painter.PaintMap(canvas);
    canvas.End();
    benchmark::DoNotOptimize(picture.constBits());
  }
}

// The benchmarks' main: offscreen Qt unless a platform is set, then every benchmark asked for.
inline int RunQtBenchmarks(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tervio::bench
