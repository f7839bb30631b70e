// Small layers and a plain transform shared by the drawing and hit tests.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "core/geometry/geo_object.h"
#include "core/render/draw_params.h"
#include "core/render/hit_tester.h"
#include "core/render/object_painter.h"

namespace tervio::testing {

using Ring = std::vector<std::pair<double, double>>;

// One painter and one hit tester for the tests of a file, as the map window has.
inline ObjectPainter& TestPainter() {
  static ObjectPainter painter;
  return painter;
}
inline HitTester& TestHits() {
  static HitTester hits;
  return hits;
}

// Screen = map with y flipped in a 100-pixel high view: sx = x, sy = 100 - y.
inline DrawParams PlainParams() {
  DrawParams dp;
  dp.Scale = 1.0;
  dp.ViewH = 100;
  dp.RefScale = 1.0;
  return dp;
}

// Appends one line or polygon object made of the given parts.
inline void AddParts(TGObject& geo, const std::vector<Ring>& parts) {
  int32_t n = 0;
  for (const Ring& r : parts) n += static_cast<int32_t>(r.size());
  geo.BeginPoints(n);
  geo.BeginParts(static_cast<int32_t>(parts.size()));
  int32_t start = 0;
  for (const Ring& r : parts) {
    geo.AddPartStart(start);
    start += static_cast<int32_t>(r.size());
  }
  for (const Ring& r : parts) {
    for (auto [x, y] : r) geo.AddPoint(x, y);
  }
  geo.FinishObject();
}

// Fits the bounds into the lower-left corner of a width x height window.
inline DrawParams FitParams(const Bounds& b, int32_t width, int32_t height) {
  DrawParams dp;
  dp.ViewW = width;
  dp.ViewH = height;
  dp.Scale = std::min(width / (b.MaxX - b.MinX), height / (b.MaxY - b.MinY));
  dp.OrgX = b.MinX;
  dp.OrgY = b.MinY;
  return dp;
}

inline void AddPoint(TGObject& geo, double x, double y) {
  geo.BeginPoints(1);
  geo.BeginParts(0);
  geo.AddPoint(x, y);
  geo.FinishObject();
}

// A closed square ring (first vertex repeated, as in shape files).
inline Ring Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

inline LayerStyle Style(Color line, Color fill, int32_t styleIndex, int32_t size = 10,
                        uint8_t thick = 0) {
  return {line, fill, thick, styleIndex, size};
}

}  // namespace tervio::testing
