/*
 * Finds which object of a layer lies under the mouse by testing the same screen points that
 * drawing uses, then keeps that hit so it can be redrawn or inverted later without the layer.
 * HitLayer walks the candidates from the top-most object down and calls HitTest on each one.
 * HitTest tests a point by its symbol radius, a line by SegmentNear on each ring, and a polygon by
 * region containment. A hit moves the freshly transformed outline from the scratch buffers into
 * points_ and rings_ and records the type and colours. RedrawHit reads only that saved state.
 */
#include "core/render/hit_tester.h"

#include <algorithm>
#include <cmath>

#include "core/platform/canvas.h"
#include "core/render/object_painter.h"

namespace tervio {

namespace {

// A line is hit within this many pixels.
constexpr double kLineTolerance = 3.0;

// Draws between BeginInvert and Restore, so drawing the same symbol twice at one place leaves the
// picture as it was.
void DrawInvertedSymbol(Canvas& canvas, int32_t x, int32_t y, bool thick, int32_t code,
                        int32_t size) {
  canvas.BeginInvert();
  DrawSymbol(canvas, x, y, thick, code, size);
  canvas.Restore();
}

}  // namespace

// For each segment, d1 and d2 are the squared distances from the mouse to its ends and len is its
// squared length. (d1 + len - d2)² / (4·len) is the squared length of the mouse's projection from
// the first end, so h2 is the squared distance to the line. Example: ends (0,0) and (10,0), mouse
// (5,2): d1 = d2 = 29, len = 100, t = 100, h2 = 29 - 25 = 4, distance 2 < 3, a hit.
bool SegmentNear(std::span<const ScreenPoint> pts, int32_t mx, int32_t my) {
  for (size_t k = 1; k < pts.size(); ++k) {
    const int64_t ax = pts[k - 1].x, ay = pts[k - 1].y, bx = pts[k].x, by = pts[k].y;
    const int64_t d1 = (mx - ax) * (mx - ax) + (my - ay) * (my - ay);
    const int64_t d2 = (mx - bx) * (mx - bx) + (my - by) * (my - by);
    const int64_t len = (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
    // Only when the mouse projects inside the segment is its distance to the line measured.
    if (!(d1 < len && d2 < len)) continue;
    // A zero-length segment has len 0 and fails the test above, so this division never divides by
    // zero.
    const double t = static_cast<double>(d1 + len - d2);
    const double h2 = static_cast<double>(d1) - t * t / (4.0 * static_cast<double>(len));
    // Rounding in the double arithmetic can push h2 just below zero, hence the clamp before the
    // root.
    if (std::sqrt(h2 > 0 ? h2 : 0.0) < kLineTolerance) return true;
  }
  return false;
}

bool HitTester::HitTest(TGObject& geo, int32_t index, Canvas& canvas, const DrawParams& dp,
                        int32_t mx, int32_t my, uint8_t mode) {
  if (!geo.ValidIndex(index)) return false;
  TObjectRec& r = geo.Rec(index);
  if (r.IsEmptyGeometry() || !FullyOnScreen(geo, index, dp)) return false;
  const int32_t geoType = geo.GeoType;

  if (geoType == kGeoPoint) {
    // LastIndex names this point even when the distance test below misses.
    LastIndex = index;
    const Vertex v = geo.ShownVertices(index)[0];
    const int32_t sx = dp.ScreenX(v.X), sy = dp.ScreenY(v.Y);
    const int64_t dx = sx - mx, dy = sy - my;
    const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // The mouse must lie within half the symbol size of the centre: a 10-pixel symbol is hit up to
    // 5 pixels away.
    if (!(r.SymbolSize * 0.5 >= d)) return false;
    canvas.SetPenColor(r.LineColor);
    canvas.SetBrushColor(r.FillColor);
    canvas.SetPenWidth(1);
    // The type and colours are kept so RedrawHit can draw the symbol again without the layer.
    hitGeoType_ = geoType;
    hitLine_ = r.LineColor;
    hitFill_ = r.FillColor;
    HitX = sx;
    HitY = sy;
    HitStyle = r.StyleIndex;
    HitSize = r.SymbolSize;
    HitThick = r.Thick;
    if (mode == 1) DrawInvertedSymbol(canvas, sx, sy, r.Thick != 0, r.StyleIndex, r.SymbolSize);
    return true;
  }
  if (geoType != kGeoPolyline && geoType != kGeoPolygon) return false;

  // Quick rejection by the bounds, in pixels as drawn (rounded like the vertices). A line is
  // hit a few pixels beside it, so its box is widened by that much; this also lets a purely
  // horizontal or vertical line be hit from beside its flat bounds.
  const double margin = geoType == kGeoPolyline ? kLineTolerance : 0.0;
  const Bounds box = geo.ShownBounds(index);
  const double left = dp.ScreenXd(box.MinX), right = dp.ScreenXd(box.MaxX);
  const double top = dp.ScreenYd(box.MaxY), bottom = dp.ScreenYd(box.MinY);
  // Example: line bounds that map to x 100 .. 200 with a margin of 3 let mx from 97 to 203 pass.
  if (!(mx >= std::min(left, right) - margin && mx <= std::max(left, right) + margin &&
        my >= std::min(top, bottom) - margin && my <= std::max(top, bottom) + margin))
    return false;

  canvas.SetPenColor(r.LineColor);
  canvas.SetBrushColor(r.FillColor);
  canvas.SetPenWidth(r.Thick ? 2 : 1);
  // Examined in scratch buffers: a miss leaves the outline of the last hit as it was.
  const int32_t total = TransformObject(geo, index, dp, scratchPoints_, scratchRings_);
  bool hit = false;
  if (geoType == kGeoPolyline) {
    size_t first = 0;
    const std::span<const ScreenPoint> pts(scratchPoints_);
    for (int32_t n : scratchRings_) {
      // The rings split scratchPoints_ in order, so first advances by each ring's size.
      if (SegmentNear(pts.subspan(first, static_cast<size_t>(n)), mx, my)) {
        hit = true;
        break;
      }
      first += static_cast<size_t>(n);
    }
  } else {
    // Rings under the alternate rule: a click in a hole misses.
    const Region region{
        std::span<const ScreenPoint>(scratchPoints_.data(), static_cast<size_t>(total)),
        scratchRings_, FillRule::Alternate};
    hit = region.Contains(mx, my);
  }
  if (!hit) return false;
  // Swapping hands the new outline to points_ without copying. The old outline lands in the
  // scratch buffers, which the next TransformObject clears.
  std::swap(points_, scratchPoints_);
  std::swap(rings_, scratchRings_);
  LastIndex = index;
  hitGeoType_ = geoType;
  hitLine_ = r.LineColor;
  hitFill_ = r.FillColor;
  // Mode 1 converts the click back to map coordinates and makes it the label anchor. Mode 2 zeroes
  // the anchor and has the layer refresh what it shows for the object.
  if (mode == 1) {
    geo.SetLabelPointShown(index, dp.MapX(mx), dp.MapY(my));
  } else if (mode == 2) {
    r.LabelX = r.LabelY = 0;
    geo.RefreshShown(index);
  }
  return true;
}

int32_t HitTester::HitLayer(TGObject& geo, Canvas& canvas, const DrawParams& dp, int32_t mx,
                            int32_t my, uint8_t mode, bool& missed) {
  // Becomes true only once a visible object has been examined and missed.
  missed = false;
  // A point's reach is its own symbol size: point layers are searched whole.
  const double reach = kLineTolerance + 1;
  // The box reaches 4 pixels around the mouse, one more than the line tolerance. A point layer
  // skips the query, and a false return falls back to the full scan below.
  const bool near = geo.GeoType != kGeoPoint && ObjectsInScreenBox(geo, dp, mx - reach, my - reach,
                                                                   mx + reach, my + reach, near_);
  const auto tryObject = [&](int32_t j) {
    if (!geo.IsVisible(j)) return false;
    if (HitTest(geo, j, canvas, dp, mx, my, mode)) return true;
    missed = true;
    return false;
  };
  if (near) {
    // near_ is in ascending order, so walking it backwards examines later objects, which are drawn
    // over earlier ones, first.
    for (auto j = near_.rbegin(); j != near_.rend(); ++j)
      if (tryObject(*j)) return *j;
    return -1;
  }
  for (int32_t j = geo.GetObjectCount() - 1; j >= 0; --j)
    if (tryObject(j)) return j;
  return -1;
}

void HitTester::RedrawHit(Canvas& canvas, bool invert) const {
  if (hitGeoType_ == kGeoPoint) {
    if (invert) {
      DrawInvertedSymbol(canvas, HitX, HitY, HitThick != 0, HitStyle, HitSize);
    } else {
      // The saved colours are set again because the canvas may have been used for other objects
      // since the hit.
      canvas.SetPenColor(hitLine_);
      canvas.SetBrushColor(hitFill_);
      DrawSymbol(canvas, HitX, HitY, HitThick != 0, HitStyle, HitSize);
    }
    return;
  }
  if (hitGeoType_ != kGeoPolyline && hitGeoType_ != kGeoPolygon) return;
  if (points_.empty()) return;
  const std::span<const ScreenPoint> pts(points_);

  if (hitGeoType_ == kGeoPolygon) {
    if (invert) {
      canvas.InvertRegion(Region{pts, rings_, FillRule::Alternate});
    } else {
      canvas.SetPenColor(hitLine_);
      canvas.SetBrushColor(hitFill_);
      canvas.Polygon(pts, rings_, FillRule::Alternate);
    }
    return;
  }
  // A null brush makes only the pen strokes flip.
  if (invert) {
    canvas.BeginInvert();
    canvas.SetBrushStyle(BrushStyle::Null);
  } else {
    canvas.SetPenColor(hitLine_);
  }
  size_t first = 0;
  for (int32_t n : rings_) {
    canvas.Polyline(pts.subspan(first, static_cast<size_t>(n)));
    first += static_cast<size_t>(n);
  }
  if (invert) canvas.Restore();
}

}  // namespace tervio
