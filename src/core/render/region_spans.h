// The pixels of a polygon region row by row, by exactly the rule of Region::Contains (pixel
// centres inside; a centre on an edge belongs to the region when the edge is on its left),
// so a raster surface can invert a region and hit tests agree with what was inverted.
#pragma once

#include <cstdint>
#include <vector>

#include "core/platform/canvas.h"

namespace tervio {

struct PixelSpan {
  int32_t Left, Right;  // pixels Left .. Right-1 of one row
};

class RegionSpans {
 public:
  explicit RegionSpans(const Region& region);

  // Rows that can hold region pixels: Top .. Bottom-1 (empty when Bottom <= Top).
  int32_t Top() const { return top_; }
  int32_t Bottom() const { return bottom_; }
  // The spans of row y from left to right, not overlapping.
  void Row(int32_t y, std::vector<PixelSpan>& spans);

 private:
  struct Edge {
    int64_t ax, ay, bx, by;  // doubled coordinates, ay != by
  };
  std::vector<Edge> edges_;
  FillRule rule_;
  int32_t top_ = 0, bottom_ = 0;
  std::vector<std::pair<int64_t, int32_t>> crossings_;  // first pixel to the right, direction
};

}  // namespace tervio
