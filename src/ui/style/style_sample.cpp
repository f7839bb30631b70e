/*
 * Draws a style sample into a box on a Canvas. The box is first cleared with the background, then
 * the geometry type decides what is drawn: a point symbol at the centre, a zigzag polyline, or a
 * rectangle over the middle half. Each uses the sample's colours, its double-outline flag and its
 * pen or brush style.
 */
#include "ui/style/style_sample.h"

#include <array>

#include "core/base/numbers.h"
#include "core/platform/canvas.h"
#include "core/render/object_painter.h"

namespace tervio {

void DrawStyleSample(Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height,
                     const StyleSample& s, Color background) {
  // The 2-pixel pen in the background colour also paints over the box border.
  canvas.SetPen({background, 2, PenStyle::Solid, PenMode::Copy});
  canvas.SetBrush({background, BrushStyle::Solid});
  canvas.Rectangle(left, top, left + width, top + height);

  const int32_t width1 = s.Double ? 2 : 1;
  // These mark a quarter and three quarters of the height: with height 27 they are top plus the
  // rounding of 6.75 and 20.25.
  const int32_t quarter = top + RoundToPixel(height * 0.25);
  const int32_t threeQuarters = top + RoundToPixel(3 * height * 0.25);
  if (s.GeoType == kGeoPoint) {
    // With kNoColor the brush keeps the background colour set above, for points and polygons
    // alike.
    if (s.Fill != kNoColor) canvas.SetBrushColor(s.Fill);
    canvas.SetPenColor(s.Line);
    DrawSymbol(canvas, left + RoundToPixel(width * 0.5), top + RoundToPixel(height * 0.5), s.Double,
               s.Style, s.Size);
  } else if (s.GeoType == kGeoPolyline) {
    canvas.SetPen({s.Line, width1, PenStyleOfIndex(s.Style), PenMode::Copy});
    const std::array<ScreenPoint, 4> zigzag{{{left + 2, threeQuarters},
                                             {left + RoundToPixel(width / 3.0), quarter},
                                             {left + RoundToPixel(2 * width / 3.0), threeQuarters},
                                             {left + width - 2, quarter}}};
    canvas.Polyline(zigzag);
  } else if (s.GeoType == kGeoPolygon) {
    canvas.SetPen({s.Line, width1, PenStyle::Solid, PenMode::Copy});
    if (s.Fill != kNoColor) canvas.SetBrushColor(s.Fill);
    canvas.SetBrushStyle(BrushStyleOfIndex(s.Style));
    canvas.Rectangle(left + 2, quarter, left + width - 2, threeQuarters);
  }
}

}  // namespace tervio
