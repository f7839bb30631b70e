// Solid polygon fill straight into a 32-bit pixel buffer, pixel for pixel as the screen's
// raster engine (Qt's, without antialiasing) fills: a row takes the pixels from each edge's
// crossing of the row's centre line to the next, by the alternate or winding rule. The
// crossing of an edge is found the way that engine finds it, so the two never differ by a
// pixel: its slope in 16.16 fixed point, cut towards zero, stepped from the first row's centre
// (x + 1/2 + floor(slope * (row + 1/2 - y)) there); the pixel is the crossing's integer part,
// clamped to the buffer's width. Rows whose centres lie between an edge's end points (the upper
// one included) are the edge's rows. Used for the many small filled polygons of a map, where
// making a path and a brush per polygon cost more than the fill itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/base/geo_types.h"
#include "core/platform/canvas.h"

namespace tervio {

// A 32-bit pixel buffer; (OffX, OffY) is the drawing position of its top-left pixel.
struct PixelTarget {
  uint32_t* Bits = nullptr;
  std::ptrdiff_t Stride = 0;  // pixels from one row to the next
  int32_t Width = 0, Height = 0;
  int32_t OffX = 0, OffY = 0;
};

class PolygonFill {
 public:
  // Points farther than this from the buffer's top-left pixel (on either axis) are not filled
  // here: the fixed-point steps match the engine's only within it, and a map object never
  // reaches so far.
  static constexpr int32_t kReach = 16384;

  // True when every point lies within kReach of the target's top-left pixel.
  static bool InReach(const PixelTarget& target, std::span<const ScreenPoint> points);

  // Starts a polygon for the target; its rings follow by AddRing.
  void Begin(const PixelTarget& target);
  // A closed ring (the last point joins the first); points must be InReach.
  void AddRing(std::span<const ScreenPoint> ring);
  // Sets the pixels inside the rings to `pixel`.
  void Fill(FillRule rule, uint32_t pixel);

 private:
  struct Edge {
    int64_t X;      // crossing at the current row, 16.16 fixed point
    int64_t Slope;  // change per row, 16.16
    int32_t Top, Bottom;
    int32_t Winding;
  };
  struct Crossing {
    int32_t X, Winding;
  };
  PixelTarget target_;
  std::vector<Edge> edges_;
  std::vector<int32_t> active_;  // indexes into edges_
  std::vector<Crossing> row_;
};

}  // namespace tervio
