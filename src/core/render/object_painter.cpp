/*
 * Turns layer objects into screen pixels and draws them. TransformObject maps each part's vertices
 * into a point buffer, plus one ring size per part, and DrawObject and the hit tester draw or test
 * those rings. Cheap bounds tests come first: BoxOf maps an object's bounds to a screen box,
 * InDrawRange keeps each coordinate within the drawing limit, and TouchesWindow culls boxes beyond
 * the window. ObjectsInScreenBox runs the view transform backwards to turn a pixel box into a map
 * box for the layer's spatial index. DrawSymbol draws point symbols by code, and DrawLabel writes
 * labels scaled with the zoom.
 */
#include "core/render/object_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/platform/canvas.h"

namespace tervio {

namespace {

// Pen colour for the inner frame of symbol 56.
constexpr Color kWhite = 0xFFFFFF;
// Label fonts grow with the zoom; beyond this size no glyph fits any window.
constexpr int32_t kMaxLabelSize = 1000;

// Both comparisons are false for NaN, so a NaN coordinate is out of range.
bool InDrawRange(double v) {
  return v >= -kDrawLimit && v <= kDrawLimit;
}

// Screen rectangle of map bounds (left <= right, top <= bottom as doubles).
struct ScreenBox {
  double Left, Top, Right, Bottom;
};

// MaxY gives the top edge because screen y grows downwards, and min and max keep the box ordered
// even for a negative scale. Example: Scale 2, OrgY 0, OffY 0, ViewH 600, bounds y 10 .. 20: top
// 560, bottom 580.
ScreenBox BoxOf(const Bounds& r, const DrawParams& dp) {
  const double x1 = dp.ScreenXd(r.MinX), x2 = dp.ScreenXd(r.MaxX);
  const double y1 = dp.ScreenYd(r.MaxY), y2 = dp.ScreenYd(r.MinY);
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Every corner maps within the drawing limit (false for empty or NaN bounds).
bool InDrawRange(const ScreenBox& b) {
  return InDrawRange(b.Left) && InDrawRange(b.Right) && InDrawRange(b.Top) && InDrawRange(b.Bottom);
}

// False when the box lies wholly outside the window widened by margin pixels (a window of
// unknown width culls nothing).
bool TouchesWindow(const ScreenBox& b, const DrawParams& dp, double margin) {
  if (dp.ViewW <= 0) return true;
  // Example: ViewW 800 with margin 4: a box whose Left is 803 still touches the window, one whose
  // Left is 805 does not.
  return b.Right >= -margin && b.Left <= dp.ViewW + margin && b.Bottom >= -margin &&
         b.Top <= dp.ViewH + margin;
}

// How far beyond the window a point's symbol can still reach into it, in pixels.
double SymbolReach(const TObjectRec& r) {
  // Example: a point with SymbolSize 12 is still drawn while its centre lies up to 16 pixels
  // outside the window.
  return std::abs(static_cast<double>(r.SymbolSize)) + 4;
}

// True when every byte is a space or a control character, and for an empty string. Bytes from 0x80
// up compare as unsigned and so are not blank.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

bool FullyOnScreen(const TGObject& geo, int32_t index, const DrawParams& dp) {
  return geo.ValidIndex(index) && InDrawRange(BoxOf(geo.ShownBounds(index), dp));
}

bool ObjectMeetsWindow(const TGObject& geo, int32_t index, const DrawParams& dp) {
  if (!geo.ValidIndex(index) || geo.Rec(index).IsEmptyGeometry()) return false;
  if (geo.GeoType == kGeoPoint) {
    // A point is judged by its first shown vertex, the centre its symbol is drawn at.
    const Vertex v = geo.ShownVertices(index)[0];
    const double sx = dp.ScreenXd(v.X), sy = dp.ScreenYd(v.Y);
    return InDrawRange(sx) && InDrawRange(sy) &&
           TouchesWindow({sx, sy, sx, sy}, dp, SymbolReach(geo.Rec(index)));
  }
  if (geo.GeoType != kGeoPolyline && geo.GeoType != kGeoPolygon) return false;
  const ScreenBox box = BoxOf(geo.ShownBounds(index), dp);
  return InDrawRange(box) && TouchesWindow(box, dp, kWindowMargin);
}

bool ObjectsInScreenBox(const TGObject& geo, const DrawParams& dp, double left, double top,
                        double right, double bottom, std::vector<int32_t>& out) {
  // A zero or non-finite scale cannot be inverted.
  if (!std::isfinite(dp.Scale) || dp.Scale == 0) return false;
  // A pixel more on every side for the rounding of coordinates to whole pixels.
  const double x1 = dp.OrgX + (left - 1 - dp.OffX) / dp.Scale;
  const double x2 = dp.OrgX + (right + 1 - dp.OffX) / dp.Scale;
  // Pixel y grows downwards, so top maps to the larger map y. The low and high helpers below order
  // each pair.
  const double y1 = dp.OrgY - (top - 1 - dp.ViewH + dp.OffY) / dp.Scale;
  const double y2 = dp.OrgY - (bottom + 1 - dp.ViewH + dp.OffY) / dp.Scale;
  // And a little for the rounding of the division.
  const auto low = [](double a, double b) {
    const double v = std::min(a, b);
    // The widening is relative to the value, so an edge at exactly 0 is not widened.
    return v - std::abs(v) * 1e-12;
  };
  const auto high = [](double a, double b) {
    const double v = std::max(a, b);
    return v + std::abs(v) * 1e-12;
  };
  const Bounds box{low(x1, x2), low(y1, y2), high(x1, x2), high(y1, y2)};
  // A non-finite edge gives the index nothing to search with.
  if (!std::isfinite(box.MinX) || !std::isfinite(box.MinY) || !std::isfinite(box.MaxX) ||
      !std::isfinite(box.MaxY) || geo.BoxHoldsAll(box))
    return false;
  geo.ObjectsInBox(box, out);
  return true;
}

bool ObjectsNearWindow(const TGObject& geo, const DrawParams& dp, std::vector<int32_t>& out) {
  if (geo.GeoType == kGeoPoint || dp.ViewW <= 0) return false;
  return ObjectsInScreenBox(geo, dp, -kWindowMargin, -kWindowMargin, dp.ViewW + kWindowMargin,
                            dp.ViewH + kWindowMargin, out);
}

int32_t TransformObject(const TGObject& geo, int32_t index, const DrawParams& dp,
                        ScreenBuffer& points, std::vector<int32_t>& rings) {
  // Cleared first, so after the call the buffers hold exactly this object, or nothing for an
  // invalid index.
  points.clear();
  rings.clear();
  if (!geo.ValidIndex(index)) return 0;
  const std::span<const Vertex> vertices = geo.ShownVertices(index);
  const size_t avail = vertices.size();
  const double scale = dp.Scale, orgX = dp.OrgX, orgY = dp.OrgY;
  // The arithmetic matches DrawParams::ScreenX and ScreenY, so these pixels equal those the point
  // tests compute.
  const int32_t offX = dp.OffX, baseY = dp.ViewH - dp.OffY;
  // Mapped coordinates may hold points outside the map's coordinate system (infinite or
  // NaN): those are left out of their ring.
  const bool mapped = geo.Mapper() != nullptr;
  for (const PartSpan& part : geo.Parts(index)) {
    // A part that starts outside the vertices or has no length is skipped, and a part running past
    // the end is cut short. Example: with 10 vertices, a part with Start 8 and Length 5 gets n =
    // 2.
    if (part.Start < 0 || static_cast<size_t>(part.Start) >= avail || part.Length <= 0) continue;
    const size_t s = static_cast<size_t>(part.Start);
    size_t n = std::min(static_cast<size_t>(part.Length), avail - s);
    const size_t first = points.size();
    points.resize(first + n);
    const Vertex* in = vertices.data() + s;
    ScreenPoint* out = points.data() + first;
    if (!mapped) {
      for (size_t k = 0; k < n; ++k) {
        out[k].x = RoundToPixel((in[k].X - orgX) * scale) + offX;
        out[k].y = baseY - RoundToPixel((in[k].Y - orgY) * scale);
      }
    } else {
      // Finite points are packed to the front of the ring, and the buffer then shrinks to the kept
      // count. A ring with none left gets no entry, so every ring size is at least 1 and the sizes
      // sum to points.size().
      size_t kept = 0;
      for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(in[k].X) || !std::isfinite(in[k].Y)) continue;
        out[kept].x = RoundToPixel((in[k].X - orgX) * scale) + offX;
        out[kept].y = baseY - RoundToPixel((in[k].Y - orgY) * scale);
        ++kept;
      }
      n = kept;
      points.resize(first + n);
      if (n == 0) continue;
    }
    rings.push_back(static_cast<int32_t>(n));
  }
  return static_cast<int32_t>(points.size());
}

void DrawSymbol(Canvas& canvas, int32_t x, int32_t y, bool thick, int32_t code, int32_t size) {
  // Code 31 draws nothing and changes no pen setting.
  if (code == 31) return;
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetPenWidth(thick ? 2 : 1);
  // h is the distance from the centre to each edge: size 10 gives h 5 and a square from x - 5 to x
  // + 5.
  const int32_t h = RoundToPixel(size * 0.5);

  const std::array<ScreenPoint, 5> square{
      {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}, {x - h, y - h}}};
  const std::array<ScreenPoint, 5> diamond{
      {{x, y - h}, {x - h, y}, {x, y + h}, {x + h, y}, {x, y - h}}};
  const std::array<ScreenPoint, 4> triangle{
      {{x, y - h}, {x - h, y + h}, {x + h, y + h}, {x, y - h}}};
  // Closed outlines pass the repeated first point; filled shapes leave it out.
  auto outline = [&](std::span<const ScreenPoint> ring) { canvas.Polyline(ring); };
  // ring.first drops the closing point. Every ring passed here is one of the fixed non-empty
  // arrays above.
  auto filled = [&](std::span<const ScreenPoint> ring) {
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.PolygonRing(ring.first(ring.size() - 1));
  };
  auto circle = [&](int32_t radius, BrushStyle style) {
    canvas.SetBrushStyle(style);
    canvas.Ellipse(x - radius, y - radius, x + radius, y + radius);
  };
  auto uprightCross = [&] {
    canvas.Line(x, y - h, x, y + h);
    canvas.Line(x - h, y, x + h, y);
  };
  auto diagonalCross = [&] {
    canvas.Line(x - h, y - h, x + h, y + h);
    canvas.Line(x + h, y - h, x - h, y + h);
  };
  auto filledSquare = [&] {
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.Rectangle(x - h, y - h, x + h, y + h);
  };

  // Any code not listed, negative ones included, draws the bull's-eye.
  switch (code) {
    case 32:
      filledSquare();
      break;
    case 33:
      filled(diamond);
      break;
    case 34:
      circle(h, BrushStyle::Solid);
      break;
    case 38:
      outline(square);
      break;
    case 39:
      outline(diamond);
      break;
    case 40:
      circle(h, BrushStyle::Null);
      break;
    case 41:
      circle(h, BrushStyle::Null);
      uprightCross();
      break;
    case 49:
      uprightCross();
      break;
    case 50:
      diagonalCross();
      break;
    case 51:
      filled(triangle);
      break;
    case 52:
      outline(triangle);
      break;
    case 53:
      outline(square);
      diagonalCross();
      break;
    case 54:
      outline(diamond);
      uprightCross();
      break;
    case 55:
      uprightCross();
      diagonalCross();
      break;
    case 56: {
      // A solid square with a white frame inset 2 pixels at the top and left and 3 at the bottom
      // and right. The pen colour is saved and restored so that later drawing keeps it.
      filledSquare();
      const std::array<ScreenPoint, 5> inner{{{x - h + 2, y - h + 2},
                                              {x + h - 3, y - h + 2},
                                              {x + h - 3, y + h - 3},
                                              {x - h + 2, y + h - 3},
                                              {x - h + 2, y - h + 2}}};
      const Color pen = canvas.GetPen().Colour;
      canvas.SetPenColor(kWhite);
      outline(inner);
      canvas.SetPenColor(pen);
      break;
    }
    default:  // bull's-eye
      // Example: size 12 gives a solid disc of radius 4 inside an outline circle of radius 6.
      circle(RoundToPixel(size / 3.0), BrushStyle::Solid);
      circle(h, BrushStyle::Null);
      break;
  }
}

void ObjectPainter::DrawObject(const TGObject& geo, int32_t index, Canvas& canvas,
                               const DrawParams& dp, bool highlight) {
  if (!geo.ValidIndex(index)) return;
  const TObjectRec& r = geo.Rec(index);
  const int32_t geoType = geo.GeoType;
  if (r.IsEmptyGeometry()) return;

  if (geoType == kGeoPoint) {
    const Vertex v = geo.ShownVertices(index)[0];
    const double sx = dp.ScreenXd(v.X), sy = dp.ScreenYd(v.Y);
    // A point is culled by its centre, widened by its symbol's reach, not by its bounds.
    if (!InDrawRange(sx) || !InDrawRange(sy)) return;
    if (!TouchesWindow({sx, sy, sx, sy}, dp, SymbolReach(r))) return;
    // sx and sy are whole numbers within the drawing limit here, so the casts are exact.
    const int32_t x = static_cast<int32_t>(sx), y = static_cast<int32_t>(sy);
    if (highlight) {
      // The symbol is drawn in invert mode with the canvas's current colours, so a second
      // highlight restores the pixels.
      canvas.BeginInvert();
      DrawSymbol(canvas, x, y, r.Thick != 0, r.StyleIndex, r.SymbolSize);
      canvas.Restore();
    } else {
      canvas.SetPenColor(r.LineColor);
      canvas.SetBrushColor(r.FillColor);
      DrawSymbol(canvas, x, y, r.Thick != 0, r.StyleIndex, r.SymbolSize);
    }
    return;
  }
  if (geoType != kGeoPolyline && geoType != kGeoPolygon) return;

  // Reject by bounds before any vertex is transformed.
  const ScreenBox box = BoxOf(geo.ShownBounds(index), dp);
  if (!InDrawRange(box) || !TouchesWindow(box, dp, kWindowMargin)) return;
  // Only Thick == 1 gives a 2-pixel pen.
  canvas.SetPenWidth(r.Thick == 1 ? 2 : 1);
  canvas.SetBrushColor(r.FillColor);
  const int32_t total = TransformObject(geo, index, dp, points_, rings_);
  // Nothing is drawn when no ring survives, because every part is invalid or, in a mapped layer,
  // every point is non-finite.
  if (total == 0) return;
  const std::span<const ScreenPoint> pts(points_);

  if (geoType == kGeoPolygon) {
    // All rings form one shape under the alternate rule, so holes stay open.
    if (highlight) {
      canvas.InvertRegion(Region{pts, rings_, FillRule::Alternate});
      return;
    }
    canvas.SetPenColor(r.LineColor);
    canvas.SetBrushStyle(BrushStyleOfIndex(r.StyleIndex));
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.Polygon(pts, rings_, FillRule::Alternate);
    return;
  }

  if (highlight) {
    canvas.BeginInvert();
  } else {
    // A line without colour is skipped when drawn normally, but can still be highlighted.
    if (r.LineColor == kNoColor) return;
    canvas.SetPenColor(r.LineColor);
  }
  // The null brush keeps the brush out of the polylines.
  canvas.SetBrushStyle(BrushStyle::Null);
  canvas.SetPenStyle(PenStyleOfIndex(r.StyleIndex));
  size_t first = 0;
  for (int32_t n : rings_) {
    canvas.Polyline(pts.subspan(first, static_cast<size_t>(n)));
    first += static_cast<size_t>(n);
  }
  if (highlight) canvas.Restore();
}

void ObjectPainter::DrawLabel(const TGObject& geo, int32_t index, Canvas& canvas,
                              const DrawParams& dp, const Font& font) {
  if (!geo.ValidIndex(index)) return;
  const int32_t geoType = geo.GeoType;
  if (geoType != kGeoPoint && geoType != kGeoPolyline && geoType != kGeoPolygon) return;
  const TObjectRec& r = geo.Rec(index);
  // Font size 0 disables labels. A negative size still writes, using 0.5 as the base size below.
  if (r.IsEmptyGeometry() || !FullyOnScreen(geo, index, dp) || font.Size == 0) return;
  const size_t i = static_cast<size_t>(index);
  // The label list can be shorter than the object list, and a missing or blank label writes
  // nothing.
  if (i >= geo.Store.Labels.size() || IsBlank(geo.Store.Labels[i])) return;
  const std::string& text = geo.Store.Labels[i];

  // The label keeps its size on the map: it grows and shrinks with the zoom.
  const double ratio =
      dp.RefScale > 0 && std::isfinite(dp.Scale / dp.RefScale) ? dp.Scale / dp.RefScale : 1.0;
  // Example: font size 10, Scale 4, RefScale 2: ratio 2 and size 20, then clamped to 1 .. 1000. A
  // RefScale of 0 or less, or a non-finite quotient, leaves the ratio at 1.
  int32_t size = RoundToPixel(font.Size > 0 ? font.Size * ratio : 0.5 * ratio);
  size = std::clamp(size, 1, kMaxLabelSize);

  double labelX = 0, labelY = 0;
  geo.ShownLabel(index, labelX, labelY);
  const double x = std::nearbyint((labelX - dp.OrgX) * dp.Scale) + dp.OffX;
  // The text is raised 1.3 times its size above the anchor: size 20 moves it 26 pixels up from
  // where ScreenY would put the anchor.
  const double y = dp.ViewH - std::nearbyint(size * 1.3 + dp.OffY) -
                   std::nearbyint((labelY - dp.OrgY) * dp.Scale);
  // An anchor far off the map (a cleared anchor at 0, 0) is not written.
  if (!InDrawRange(x) || !InDrawRange(y)) return;

  const Font& cur = canvas.GetFont();
  // The font is set only when some attribute other than size differs. The size itself is set on
  // every call below.
  if (cur.Name != font.Name || cur.Bold != font.Bold || cur.Italic != font.Italic ||
      cur.Underline != font.Underline || cur.StrikeOut != font.StrikeOut ||
      cur.Colour != font.Colour) {
    canvas.SetFont(font);
  }
  canvas.SetFontSize(size);
  canvas.SetBrushStyle(BrushStyle::Null);
  // x and y are whole numbers within the drawing limit, so the casts are exact.
  canvas.TextOut(static_cast<int32_t>(x), static_cast<int32_t>(y), text);
}

}  // namespace tervio
