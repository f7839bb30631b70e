// The maps the Qt benchmarks open: the big generated files in $TERVIO_BIG_DIR (default
// /tmp/tervio-big, written by ../shared/data/make_big.py and bench/make_lines.py) and the
// real US counties, opened as the command line opens them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/io/paths.h"
#include "core/map/layer_list.h"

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
  if (!map->NewMap({&request, 1}, 1)) return nullptr;
  return map;
}

}  // namespace tervio::bench
