#include "core/platform/canvas.h"

#include <cmath>

namespace tervio {

int32_t Font::PixelHeight() const {
  return static_cast<int32_t>(std::nearbyint(Size * 96.0 / 72.0));
}

bool Region::Contains(int32_t x, int32_t y) const {
  // Work on doubled coordinates so the pixel centre is an odd integer and never equals a
  // vertex coordinate; 64-bit products keep the crossing test exact.
  const int64_t px = 2 * static_cast<int64_t>(x) + 1;
  const int64_t py = 2 * static_cast<int64_t>(y) + 1;
  int32_t crossings = 0;  // even-odd count
  int32_t winding = 0;
  size_t first = 0;
  for (int32_t ringSize : RingSizes) {
    if (ringSize <= 0) continue;
    const size_t n = static_cast<size_t>(ringSize);
    if (first + n > Points.size()) break;
    for (size_t k = 0; k < n; ++k) {
      const ScreenPoint& a = Points[first + k];
      const ScreenPoint& b = Points[first + (k + 1 == n ? 0 : k + 1)];
      const int64_t ay = 2 * static_cast<int64_t>(a.y), by = 2 * static_cast<int64_t>(b.y);
      if ((ay > py) == (by > py)) continue;
      const int64_t ax = 2 * static_cast<int64_t>(a.x), bx = 2 * static_cast<int64_t>(b.x);
      // Is the crossing of the edge with the horizontal line y = py right of px?
      // 128-bit products: coordinates near the clamp limit would overflow 64 bits.
      const __int128 lhs = static_cast<__int128>(px - ax) * (by - ay);
      const __int128 rhs = static_cast<__int128>(py - ay) * (bx - ax);
      const bool right = by > ay ? lhs < rhs : lhs > rhs;
      if (!right) continue;
      ++crossings;
      winding += by > ay ? 1 : -1;
    }
    first += n;
  }
  return Rule == FillRule::Alternate ? (crossings & 1) != 0 : winding != 0;
}

void Canvas::Save() {
  saved_.push_back({pen_, brush_, font_, posX_, posY_});
}

void Canvas::Restore() {
  if (saved_.empty()) return;
  const SavedState& s = saved_.back();
  pen_ = s.pen;
  brush_ = s.brush;
  font_ = s.font;
  posX_ = s.posX;
  posY_ = s.posY;
  saved_.pop_back();
}

void Canvas::BeginInvert() {
  Save();
  pen_.Mode = PenMode::Xor;
  pen_.Colour = 0xFFFFFF;
  brush_.Colour = 0xFFFFFF;
}

void Canvas::LineTo(int32_t x, int32_t y) {
  Line(posX_, posY_, x, y);
  posX_ = x;
  posY_ = y;
}

void Canvas::PolygonRing(std::span<const ScreenPoint> points) {
  const int32_t size = static_cast<int32_t>(points.size());
  Polygon(points, std::span<const int32_t>(&size, 1), FillRule::Alternate);
}

PenStyle PenStyleOfIndex(int32_t index) {
  switch (index) {
    case 1:
      return PenStyle::Dash;
    case 2:
      return PenStyle::Dot;
    case 3:
      return PenStyle::DashDot;
    case 4:
      return PenStyle::DashDotDot;
    case 5:
      return PenStyle::Null;
    default:
      return PenStyle::Solid;  // 0, inside-frame (6) and unknown indexes
  }
}

BrushStyle BrushStyleOfIndex(int32_t index) {
  if (index >= 10) index -= 10;
  switch (index) {
    case 1:
      return BrushStyle::Null;
    case 2:
      return BrushStyle::BDiagonal;
    case 3:
      return BrushStyle::FDiagonal;
    case 4:
      return BrushStyle::Cross;
    case 5:
      return BrushStyle::DiagCross;
    case 6:
      return BrushStyle::Horizontal;
    case 7:
      return BrushStyle::Vertical;
    default:
      return BrushStyle::Solid;
  }
}

}  // namespace tervio
