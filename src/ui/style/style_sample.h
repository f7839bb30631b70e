// The sample of a layer style: a point symbol, a short polyline or a small rectangle drawn
// through the same symbol and pen/brush mapping as the map. The style dialog shows it under
// its controls; the legend draws it for every layer and class.
#pragma once

#include <cstdint>

#include "core/base/geo_types.h"

namespace tervio {

class Canvas;

struct StyleSample {
  int32_t GeoType = 0;    // point, line or polygon code
  int32_t Style = 0;      // symbol code for points, pen or brush style index otherwise
  int32_t Size = 10;      // symbol size (points)
  bool Double = false;    // double outline
  Color Line = 0;         // outline colour; kNoColor draws no outline
  Color Fill = kNoColor;  // fill colour; kNoColor leaves the background
};

// Clears the box (left, top, width, height) with `background`, then draws the sample in it:
// the point symbol at the box centre, a zigzag line across it, or a rectangle over its
// middle half.
void DrawStyleSample(Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height,
                     const StyleSample& sample, Color background);

}  // namespace tervio
