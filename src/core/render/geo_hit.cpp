// Hit testing of geo objects under the mouse, and redrawing of the object last hit.
#include <algorithm>
#include <cmath>

#include "core/geometry/geo_object.h"
#include "core/platform/canvas.h"
#include "core/render/draw_params.h"

namespace tervio {

namespace {

// A line is hit within this many pixels.
constexpr double kLineTolerance = 3.0;

void DrawInvertedSymbol(Canvas& canvas, int32_t x, int32_t y, bool thick, int32_t code,
                        int32_t size) {
  canvas.BeginInvert();
  TGObject::DrawSymbol(canvas, x, y, thick, code, size);
  canvas.Restore();
}

}  // namespace

bool TGObject::SegmentNear(int32_t n, int32_t mx, int32_t my, int32_t first) const {
  if (first < 0 || n < 2 || static_cast<size_t>(first) + static_cast<size_t>(n) > ScreenPts.size())
    return false;
  const ScreenPoint* pts = ScreenPts.data() + first;
  for (int32_t k = 1; k < n; ++k) {
    const int64_t ax = pts[k - 1].x, ay = pts[k - 1].y, bx = pts[k].x, by = pts[k].y;
    const int64_t d1 = (mx - ax) * (mx - ax) + (my - ay) * (my - ay);
    const int64_t d2 = (mx - bx) * (mx - bx) + (my - by) * (my - by);
    const int64_t len = (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
    // Only when the mouse projects inside the segment is its distance to the line measured.
    if (!(d1 < len && d2 < len)) continue;
    const double t = static_cast<double>(d1 + len - d2);
    const double h2 = static_cast<double>(d1) - t * t / (4.0 * static_cast<double>(len));
    if (std::sqrt(h2 > 0 ? h2 : 0.0) < kLineTolerance) return true;
  }
  return false;
}

bool TGObject::HitTest(int32_t index, Canvas& canvas, const DrawParams& dp, int32_t mx, int32_t my,
                       uint8_t mode) {
  if (!ValidIndex(index)) return false;
  TObjectRec& r = Rec(index);
  if (r.IsEmptyGeometry() || !FullyOnScreen(index, dp)) return false;

  if (GeoType == kGeoPoint) {
    LastIndex = index;
    const int32_t sx = dp.ScreenX(r.XArr[0]), sy = dp.ScreenY(r.YArr[0]);
    const int64_t dx = sx - mx, dy = sy - my;
    const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (!(r.SymbolSize * 0.5 >= d)) return false;
    canvas.SetPenColor(r.LineColor);
    canvas.SetBrushColor(r.FillColor);
    canvas.SetPenWidth(1);
    HitX = sx;
    HitY = sy;
    HitStyle = r.StyleIndex;
    HitSize = r.SymbolSize;
    HitThick = r.Thick;
    if (mode == 1) DrawInvertedSymbol(canvas, sx, sy, r.Thick != 0, r.StyleIndex, r.SymbolSize);
    return true;
  }
  if (GeoType != kGeoPolyline && GeoType != kGeoPolygon) return false;

  // Quick rejection by the bounds, in pixels as drawn (rounded like the vertices). A line is
  // hit a few pixels beside it, so its box is widened by that much; this also lets a purely
  // horizontal or vertical line be hit from beside its flat bounds.
  const double margin = GeoType == kGeoPolyline ? kLineTolerance : 0.0;
  const double left = dp.ScreenXd(r.MinX), right = dp.ScreenXd(r.MaxX);
  const double top = dp.ScreenYd(r.MaxY), bottom = dp.ScreenYd(r.MinY);
  if (!(mx >= std::min(left, right) - margin && mx <= std::max(left, right) + margin &&
        my >= std::min(top, bottom) - margin && my <= std::max(top, bottom) + margin))
    return false;

  NumParts = r.PartCount;
  NumPoints = r.PointCount;
  canvas.SetPenColor(r.LineColor);
  canvas.SetBrushColor(r.FillColor);
  canvas.SetPenWidth(r.Thick ? 2 : 1);
  const int32_t total = TransformObject(index, dp);
  bool hit = false;
  if (GeoType == kGeoPolyline) {
    int32_t first = 0;
    for (int32_t n : RingSizes) {
      if (SegmentNear(n, mx, my, first)) {
        hit = true;
        break;
      }
      first += n;
    }
  } else {
    // Rings under the alternate rule: a click in a hole misses.
    const Region region{std::span<const ScreenPoint>(ScreenPts.data(), static_cast<size_t>(total)),
                        RingSizes, FillRule::Alternate};
    hit = region.Contains(mx, my);
  }
  if (!hit) return false;
  LastIndex = index;
  if (mode == 1) {
    r.LabelX = dp.MapX(mx);
    r.LabelY = dp.MapY(my);
  } else if (mode == 2) {
    r.LabelX = r.LabelY = 0;
  }
  return true;
}

void TGObject::RedrawHit(Canvas& canvas, bool invert) {
  if (GeoType == kGeoPoint) {
    if (invert) {
      DrawInvertedSymbol(canvas, HitX, HitY, HitThick != 0, HitStyle, HitSize);
    } else {
      DrawSymbol(canvas, HitX, HitY, HitThick != 0, HitStyle, HitSize);
    }
    return;
  }
  if (GeoType != kGeoPolyline && GeoType != kGeoPolygon) return;
  const size_t total = static_cast<size_t>(PartPoints);
  if (total == 0 || total > ScreenPts.size()) return;
  const std::span<const ScreenPoint> pts(ScreenPts.data(), total);

  if (GeoType == kGeoPolygon) {
    if (invert) {
      canvas.InvertRegion(Region{pts, RingSizes, FillRule::Alternate});
    } else {
      canvas.Polygon(pts, RingSizes, FillRule::Alternate);
    }
    return;
  }
  if (invert) {
    canvas.BeginInvert();
    canvas.SetBrushStyle(BrushStyle::Null);
  }
  size_t first = 0;
  for (int32_t n : RingSizes) {
    if (first + static_cast<size_t>(n) > total) break;
    canvas.Polyline(pts.subspan(first, static_cast<size_t>(n)));
    first += static_cast<size_t>(n);
  }
  if (invert) canvas.Restore();
}

}  // namespace tervio
