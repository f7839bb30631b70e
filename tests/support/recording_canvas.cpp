/*
 * Every drawing call first appends a RecordedCall through Record, which copies the pen, brush and
 * font in force and starts a new operation stamp. When there is a surface, the call then gathers
 * the pixels it covers with Touch and TouchLine into pending_, leaving pixels_ unchanged, and
 * Flush combines each gathered pixel with the surface just once, by the pen mode. A pixel reached
 * twice in one operation, such as a polyline joint or an outline over a fill, is therefore
 * inverted only once under Xor or Not, so repeating an inversion gives back the picture. The text
 * helpers turn a recorded call into the one-line form that Lines returns.
 */
#include "support/recording_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tervio {

namespace {

std::string ColorText(Color c) {
  // kNoColor prints as "none"; any other colour prints its low 24 bits as six hex digits, so
  // 0x1FF0000 gives "FF0000".
  if (c == kNoColor) return "none";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
  return buf;
}

// This lookup and the three below index a name table by the enum's underlying value, so each
// table's order must follow the order in which its enum is declared.
const char* PenStyleText(PenStyle s) {
  static const char* const kNames[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null"};
  return kNames[static_cast<int>(s)];
}

const char* PenModeText(PenMode m) {
  static const char* const kNames[] = {"copy", "not", "xor"};
  return kNames[static_cast<int>(m)];
}

const char* BrushStyleText(BrushStyle s) {
  static const char* const kNames[] = {"solid", "null",   "bdiagonal",  "fdiagonal",
                                       "cross", "dcross", "horizontal", "vertical"};
  return kNames[static_cast<int>(s)];
}

// Same order as CanvasOp in the header: Line is 0 and DrawImage is 8.
const char* OpText(CanvasOp op) {
  static const char* const kNames[] = {"Line",      "Polyline",     "Polygon",
                                       "Rectangle", "Ellipse",      "FillRect",
                                       "TextOut",   "InvertRegion", "DrawImage"};
  return kNames[static_cast<int>(op)];
}

std::string PenText(const Pen& p) {
  return "pen=" + ColorText(p.Colour) + "/" + std::to_string(p.Width) + "/" +
         PenStyleText(p.Style) + "/" + PenModeText(p.Mode);
}

std::string BrushText(const Brush& b) {
  return "brush=" + ColorText(b.Colour) + "/" + BrushStyleText(b.Style);
}

std::string FontText(const Font& f) {
  // The flags always appear in the order b, i, u, s, and "-" stands for none, so a bold italic
  // font gives "bi".
  std::string style;
  if (f.Bold) style += 'b';
  if (f.Italic) style += 'i';
  if (f.Underline) style += 'u';
  if (f.StrikeOut) style += 's';
  return "font=" + f.Name + "/" + std::to_string(f.Size) + "/" + (style.empty() ? "-" : style) +
         "/" + ColorText(f.Colour);
}

std::string RectText(const RecordedCall& c) {
  return "(" + std::to_string(c.Left) + "," + std::to_string(c.Top) + "," +
         std::to_string(c.Right) + "," + std::to_string(c.Bottom) + ")";
}

std::string RingsText(const RecordedCall& c) {
  // For example, a winding polygon with rings of 4 and 3 points gives "winding rings=4,3".
  std::string s = c.Rule == FillRule::Alternate ? "alternate rings=" : "winding rings=";
  for (size_t i = 0; i < c.RingSizes.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(c.RingSizes[i]);
  }
  return s;
}

// Liang-Barsky clip of a segment to [lo, hi] on both axes; false when nothing remains.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double lo, double hiX,
                 double hiY) {
  // The segment is x1 + t*dx for t from 0 to 1; each edge whose p is negative can raise t0
  // (entering) and each with positive p can lower t1 (leaving). Example: (-5,0) to (5,0) with lo
  // -1 gives p = -10 and q = -4, so t0 = 0.4 and the start moves to x = -1.
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - lo, hiX - x1, y1 - lo, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this edge is either wholly outside it (q < 0) or leaves t unchanged.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // The start is saved first because x1 and y1 are overwritten before the new end is computed from
  // them.
  const double ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

}  // namespace

std::string RecordedCall::ToString() const {
  std::string s = OpText(Op);
  auto points = [&] {
    for (const ScreenPoint& p : Points) {
      s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
  };
  // Each operation prints only the fields it fills in; TextOut also shows the brush, because the
  // brush paints its opaque background.
  switch (Op) {
    case CanvasOp::Line:
    case CanvasOp::Polyline:
      s += " " + PenText(PenState);
      points();
      break;
    case CanvasOp::Polygon:
      s += " " + PenText(PenState) + " " + BrushText(BrushState) + " " + RingsText(*this);
      points();
      break;
    case CanvasOp::Rectangle:
    case CanvasOp::Ellipse:
      s += " " + RectText(*this) + " " + PenText(PenState) + " " + BrushText(BrushState);
      break;
    case CanvasOp::FillRect:
      s += " " + RectText(*this) + " " + BrushText(BrushState);
      break;
    case CanvasOp::TextOut:
      s += " (" + std::to_string(Left) + "," + std::to_string(Top) + ") \"" + Text + "\" " +
           FontText(FontState) + " " + BrushText(BrushState);
      break;
    case CanvasOp::InvertRegion:
      s += " " + RingsText(*this);
      points();
      break;
    case CanvasOp::DrawImage:
      s += " " + std::to_string(ImageWidth) + "x" + std::to_string(ImageHeight) + " " +
           RectText(*this);
      break;
  }
  return s;
}

RecordingCanvas::RecordingCanvas(int32_t width, int32_t height, Color background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  pixels_.assign(n, background);
  pending_.assign(n, 0);
  // Stamps start at 0, but Record raises opStamp_ before any Touch, so no pixel counts as already
  // gathered in the first operation.
  stamp_.assign(n, 0);
}

std::vector<std::string> RecordingCanvas::Lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const RecordedCall& c : calls_) out.push_back(c.ToString());
  return out;
}

Color RecordingCanvas::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColor;
  // Pixels are stored row by row: index = y * width + x.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

RecordingCanvas::Box RecordingCanvas::Clamped(std::span<const ScreenPoint> points) const {
  // The box starts inverted (left = width, right = -1) so that the first point sets it. If every
  // point lies off the surface, left may end up above right, and the callers' loops then run zero
  // times.
  Box b{width_, height_, -1, -1};
  for (const ScreenPoint& p : points) {
    b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
    b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
  }
  b.left = std::max(b.left, 0), b.top = std::max(b.top, 0);
  b.right = std::min(b.right, width_ - 1), b.bottom = std::min(b.bottom, height_ - 1);
  return b;
}

RecordedCall& RecordingCanvas::Record(CanvasOp op) {
  // The returned reference is only valid until the next emplace_back; each caller fills it in
  // before anything else is recorded.
  RecordedCall& c = calls_.emplace_back();
  c.Op = op;
  c.PenState = pen_;
  c.BrushState = brush_;
  c.FontState = font_;
  // Raising the stamp makes every older stamp_ entry stale, so each pixel of the new operation is
  // listed once again in touched_.
  ++opStamp_;
  touched_.clear();
  return c;
}

bool RecordingCanvas::PenDraws() const {
  // With no surface, a Null style or a kNoColor pen, nothing is painted, but the call is still
  // recorded and Flush runs over an empty list.
  return HasSurface() && pen_.Style != PenStyle::Null && pen_.Colour != kNoColor;
}

bool RecordingCanvas::BrushFills() const {
  return HasSurface() && brush_.Style != BrushStyle::Null && brush_.Colour != kNoColor;
}

bool RecordingCanvas::BrushHits(int32_t x, int32_t y) const {
  // The hatches repeat every 8 pixels. For example, BDiagonal hits (3,5) because 8 & 7 is 0, and
  // FDiagonal hits (5,5).
  const bool h = (y & 7) == 0, v = (x & 7) == 0;
  const bool b = ((x + y) & 7) == 0, f = ((x - y) & 7) == 0;
  switch (brush_.Style) {
    case BrushStyle::Solid:
      return true;
    case BrushStyle::Null:
      return false;
    case BrushStyle::BDiagonal:
      return b;
    case BrushStyle::FDiagonal:
      return f;
    case BrushStyle::Cross:
      return h || v;
    case BrushStyle::DiagCross:
      return b || f;
    case BrushStyle::Horizontal:
      return h;
    case BrushStyle::Vertical:
      return v;
  }
  // Reached only for a value outside the listed styles; such a value fills like Solid.
  return true;
}

void RecordingCanvas::Touch(int32_t x, int32_t y, Color c) {
  // Off-surface pixels are dropped here, so callers may pass any coordinates.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  if (stamp_[i] != opStamp_) {
    stamp_[i] = opStamp_;
    touched_.push_back(static_cast<int32_t>(i));
  }
  // When a pixel is touched again in the same operation, it keeps its one place in touched_ but
  // takes the latest colour; this is how an outline is painted over a fill.
  pending_[i] = c;
}

void RecordingCanvas::TouchLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color c) {
  double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
  // The segment is clipped to one pixel beyond each edge before it is stepped. This keeps far-off
  // coordinates from looping over many pixels that Touch would only drop, and endpoints that round
  // just outside the surface are dropped by Touch.
  if (!ClipSegment(fx1, fy1, fx2, fy2, -1.0, width_, height_)) return;
  int32_t ax = static_cast<int32_t>(std::lround(fx1)), ay = static_cast<int32_t>(std::lround(fy1));
  const int32_t bx = static_cast<int32_t>(std::lround(fx2));
  const int32_t by = static_cast<int32_t>(std::lround(fy2));
  // Integer line stepping with dy held negative: e2 >= dy steps x and e2 <= dx steps y, and both
  // step on a diagonal. For (0,0) to (3,1) this touches (0,0), (1,0), (2,1) and (3,1), including
  // both ends.
  const int32_t dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int32_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    Touch(ax, ay, c);
    if (ax == bx && ay == by) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

void RecordingCanvas::Flush(PenMode mode) {
  // Copy stores the gathered colour, Not ignores it and inverts the surface, and Xor combines the
  // two; every result is masked to 24 bits.
  for (int32_t i : touched_) {
    Color& dst = pixels_[static_cast<size_t>(i)];
    const Color src = pending_[static_cast<size_t>(i)];
    switch (mode) {
      case PenMode::Copy:
        dst = src & 0xFFFFFF;
        break;
      case PenMode::Not:
        dst = ~dst & 0xFFFFFF;
        break;
      case PenMode::Xor:
        dst = (dst ^ src) & 0xFFFFFF;
        break;
    }
  }
  touched_.clear();
}

void RecordingCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  RecordedCall& c = Record(CanvasOp::Line);
  c.Points = {{x1, y1}, {x2, y2}};
  if (PenDraws()) TouchLine(x1, y1, x2, y2, pen_.Colour);
  // The Flush runs even when the pen does not draw; touched_ is then empty and nothing changes.
  Flush(pen_.Mode);
}

void RecordingCanvas::Polyline(std::span<const ScreenPoint> points) {
  RecordedCall& c = Record(CanvasOp::Polyline);
  c.Points.assign(points.begin(), points.end());
  if (PenDraws()) {
    // A joint shared by two segments is gathered only once, so in Xor mode it is not inverted
    // back.
    for (size_t k = 1; k < points.size(); ++k) {
      TouchLine(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, pen_.Colour);
    }
  }
  Flush(pen_.Mode);
}

void RecordingCanvas::Polygon(std::span<const ScreenPoint> points,
                              std::span<const int32_t> ringSizes, FillRule rule) {
  RecordedCall& c = Record(CanvasOp::Polygon);
  c.Points.assign(points.begin(), points.end());
  c.RingSizes.assign(ringSizes.begin(), ringSizes.end());
  c.Rule = rule;
  // The fill and the outline are flushed together in the pen's mode, so with an Xor pen the fill
  // is xored as well.
  if (BrushFills() && !points.empty()) {
    const Region region{points, ringSizes, rule};
    const Box box = Clamped(points);
    for (int32_t y = box.top; y <= box.bottom; ++y) {
      for (int32_t x = box.left; x <= box.right; ++x) {
        if (BrushHits(x, y) && region.Contains(x, y)) Touch(x, y, brush_.Colour);
      }
    }
  }
  if (PenDraws()) {
    size_t first = 0;
    // Each ring is closed back to its first point through (k + 1) % n. For 7 points with rings
    // {4,3}, the outlines are 0-1-2-3-0 and 4-5-6-4. A ring of zero or fewer points is skipped,
    // and a ring that would run past the points stops the outlining.
    for (int32_t ring : ringSizes) {
      if (ring <= 0) continue;
      const size_t n = static_cast<size_t>(ring);
      if (first + n > points.size()) break;
      for (size_t k = 0; k < n; ++k) {
        const ScreenPoint& a = points[first + k];
        const ScreenPoint& b = points[first + (k + 1) % n];
        TouchLine(a.x, a.y, b.x, b.y, pen_.Colour);
      }
      first += n;
    }
  }
  Flush(pen_.Mode);
}

void RecordingCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RecordedCall& c = Record(CanvasOp::Rectangle);
  c.Left = left, c.Top = top, c.Right = right, c.Bottom = bottom;
  // Right and bottom are exclusive: (0,0,4,3) fills x from 0 to 3 and y from 0 to 2, and outlines
  // along those last inside pixels. An empty or inverted rectangle gets no outline.
  const int32_t r = right - 1, b = bottom - 1;
  if (BrushFills()) {
    for (int32_t y = std::max(top, 0); y <= std::min(b, height_ - 1); ++y) {
      for (int32_t x = std::max(left, 0); x <= std::min(r, width_ - 1); ++x) {
        if (BrushHits(x, y)) Touch(x, y, brush_.Colour);
      }
    }
  }
  if (PenDraws() && r >= left && b >= top) {
    TouchLine(left, top, r, top, pen_.Colour);
    TouchLine(r, top, r, b, pen_.Colour);
    TouchLine(r, b, left, b, pen_.Colour);
    TouchLine(left, b, left, top, pen_.Colour);
  }
  Flush(pen_.Mode);
}

void RecordingCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RecordedCall& c = Record(CanvasOp::Ellipse);
  c.Left = left, c.Top = top, c.Right = right, c.Bottom = bottom;
  const double cx = (left + right) * 0.5, cy = (top + bottom) * 0.5;
  const double rx = (right - left) * 0.5, ry = (bottom - top) * 0.5;
  if (HasSurface() && rx > 0 && ry > 0) {
    auto inside = [&](int32_t x, int32_t y) {
      // Pixel centres are tested. For (0,0,4,4), (0,0) gives 1.125 and lies outside, while (1,0)
      // gives 0.625 and lies inside.
      const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      return u * u + v * v <= 1.0;
    };
    const bool fill = BrushFills(), outline = PenDraws();
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
      for (int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) {
        if (!inside(x, y)) continue;
        // An inside pixel with a 4-neighbour outside is an edge pixel; when the pen does not draw,
        // it takes the brush like the pixels within.
        const bool edge =
            !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        if (edge && outline) {
          Touch(x, y, pen_.Colour);
        } else if (fill && BrushHits(x, y)) {
          Touch(x, y, brush_.Colour);
        }
      }
    }
  }
  Flush(pen_.Mode);
}

void RecordingCanvas::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RecordedCall& c = Record(CanvasOp::FillRect);
  c.Left = left, c.Top = top, c.Right = right, c.Bottom = bottom;
  // Only the brush colour is checked: the style is ignored, so FillRect paints solid even with a
  // hatched or Null brush, and it always uses Copy.
  if (HasSurface() && brush_.Colour != kNoColor) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
      for (int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) {
        Touch(x, y, brush_.Colour);
      }
    }
  }
  Flush(PenMode::Copy);
}

TextSize RecordingCanvas::TextExtent(std::string_view text) {
  const int32_t h = font_.PixelHeight();
  // Bytes are counted, not letters. A font 13 pixels high gives 7 per byte, so "abc" measures 21
  // by 13.
  return {static_cast<int32_t>(text.size()) * ((h + 1) / 2), h};
}

void RecordingCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  RecordedCall& c = Record(CanvasOp::TextOut);
  c.Left = x, c.Top = y;
  c.Text = std::string(text);
  // Glyphs are not painted; an opaque background is.
  if (BrushFills()) {
    const TextSize size = TextExtent(text);
    for (int32_t py = std::max(y, 0); py < std::min(y + size.Height, height_); ++py) {
      for (int32_t px = std::max(x, 0); px < std::min(x + size.Width, width_); ++px) {
        Touch(px, py, brush_.Colour);
      }
    }
  }
  // The background is copied whatever the pen mode.
  Flush(PenMode::Copy);
}

void RecordingCanvas::InvertRegion(const Region& region) {
  RecordedCall& c = Record(CanvasOp::InvertRegion);
  c.Points.assign(region.Points.begin(), region.Points.end());
  c.RingSizes.assign(region.RingSizes.begin(), region.RingSizes.end());
  c.Rule = region.Rule;
  if (HasSurface() && !region.Points.empty()) {
    const Box box = Clamped(region.Points);
    for (int32_t y = box.top; y <= box.bottom; ++y) {
      for (int32_t x = box.left; x <= box.right; ++x) {
        // The colour 0 is never used, because the Not flush inverts the surface regardless.
        if (region.Contains(x, y)) Touch(x, y, 0);
      }
    }
  }
  Flush(PenMode::Not);
}

void RecordingCanvas::DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
  RecordedCall& c = Record(CanvasOp::DrawImage);
  c.Left = left, c.Top = top, c.Right = right, c.Bottom = bottom;
  c.ImageWidth = image.Width, c.ImageHeight = image.Height;
  // An image whose buffer is shorter than width * height * 3 bytes is recorded but not painted.
  const bool valid = !image.IsEmpty() &&
                     image.Pixels.size() >=
                         static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3;
  if (HasSurface() && valid && right > left && bottom > top) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
      // Nearest-pixel scaling in 64 bits, so the product cannot overflow. An image 2 wide drawn
      // over 0 to 4 takes column 0 for x 0 and 1, and column 1 for x 2 and 3.
      const int64_t sy = (static_cast<int64_t>(y - top) * image.Height) / (bottom - top);
      const uint8_t* row = image.Row(static_cast<int32_t>(sy));
      for (int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) {
        const int64_t sx = (static_cast<int64_t>(x - left) * image.Width) / (right - left);
        const uint8_t* p = row + sx * 3;
        // The first byte of each source pixel becomes the low 8 bits of the Color.
        Touch(x, y, static_cast<Color>(p[0] | (p[1] << 8) | (p[2] << 16)));
      }
    }
  }
  Flush(PenMode::Copy);
}

}  // namespace tervio
