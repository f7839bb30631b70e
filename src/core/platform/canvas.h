// The drawing surface that model and map code paint through. It has the state of a
// classic device context (pen, brush, font, current position) and a small set of
// operations; implementations exist for raster images, metafiles, vector output and a
// recording surface for tests. All coordinates are integer pixels, y grows downwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/geo_types.h"
#include "core/platform/rgb_image.h"

namespace tervio {

enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// How pen strokes and brush fills combine with the pixels already there.
// Copy: paint the colour. Not: invert the destination (colour ignored).
// Xor: destination XOR colour (XOR with 0xFFFFFF inverts). In Not and Xor modes every
// pixel touched by one operation (outline and fill together) is combined exactly once,
// so drawing the same thing twice restores the picture.
enum class PenMode : uint8_t { Copy, Not, Xor };

// Brush styles; the hatched ones draw lines of the brush colour on a transparent background.
enum class BrushStyle : uint8_t {
  Solid,
  Null,
  BDiagonal,  // "/" lines, rising from left to right
  FDiagonal,  // "\" lines, falling from left to right
  Cross,      // horizontal and vertical lines
  DiagCross,  // both diagonals
  Horizontal,
  Vertical,
};

// Polygon fill rules: Alternate is even-odd, Winding is non-zero.
enum class FillRule : uint8_t { Alternate, Winding };

// A pen with colour kNoColor or style Null draws no outline.
struct Pen {
  Color Colour = 0;
  int32_t Width = 1;
  PenStyle Style = PenStyle::Solid;
  PenMode Mode = PenMode::Copy;
  bool operator==(const Pen&) const = default;
};

// A brush with colour kNoColor or style Null fills nothing.
struct Brush {
  Color Colour = 0xFFFFFF;
  BrushStyle Style = BrushStyle::Solid;
  bool operator==(const Brush&) const = default;
};

// Size is in points; surfaces render at 96 pixels per inch (see PixelHeight).
struct Font {
  std::string Name = "Arial";
  int32_t Size = 8;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  Color Colour = 0;
  int32_t PixelHeight() const;  // character height in pixels: Size * 96 / 72, rounded
  bool operator==(const Font&) const = default;
};

struct TextSize {
  int32_t Width = 0, Height = 0;
};

// A polygon region: one or more closed rings over the caller's points (not copied; valid
// while they live). Ring k takes the next RingSizes[k] points.
struct Region {
  std::span<const ScreenPoint> Points;
  std::span<const int32_t> RingSizes;
  FillRule Rule = FillRule::Alternate;

  // Pixel (x, y) belongs to the region when its centre (x + 0.5, y + 0.5) lies inside the
  // rings under the fill rule: left and top edges are inside, right and bottom outside.
  bool Contains(int32_t x, int32_t y) const;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // --- State (kept here; implementations read it in each operation) ---
  void SetPen(const Pen& pen) { pen_ = pen; }
  void SetPenColor(Color c) { pen_.Colour = c; }
  void SetPenWidth(int32_t w) { pen_.Width = w; }
  void SetPenStyle(PenStyle s) { pen_.Style = s; }
  void SetPenMode(PenMode m) { pen_.Mode = m; }
  void SetBrush(const Brush& brush) { brush_ = brush; }
  void SetBrushColor(Color c) { brush_.Colour = c; }
  void SetBrushStyle(BrushStyle s) { brush_.Style = s; }
  void SetFont(const Font& font) { font_ = font; }
  void SetFontSize(int32_t size) { font_.Size = size; }
  const Pen& GetPen() const { return pen_; }
  const Brush& GetBrush() const { return brush_; }
  const Font& GetFont() const { return font_; }
  // Pushes pen, brush, font and current position; Restore pops them (no-op when empty).
  void Save();
  void Restore();
  // Save(), then switch pen and brush to inverting what lies under them (xor with white);
  // Restore() ends it. Anything drawn twice this way leaves the picture as it was.
  void BeginInvert();

  // --- Operations ---
  // Line with the pen from (x1, y1) to (x2, y2).
  virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  // Open polyline through the points with the pen (nothing for fewer than 2 points).
  virtual void Polyline(std::span<const ScreenPoint> points) = 0;
  // Closed polygon of one or more rings (see Region): filled with the brush under the
  // rule, every ring outlined with the pen.
  virtual void Polygon(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
                       FillRule rule) = 0;
  // Rectangle covering pixels left..right-1, top..bottom-1: brush fill, pen outline.
  virtual void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Ellipse inscribed in the rectangle as above: brush fill, pen outline.
  virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Fills pixels left..right-1, top..bottom-1 with the brush colour (solid, no outline,
  // pen mode ignored).
  virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Writes UTF-8 text (bytes that are not valid UTF-8 are read as Windows-1250) in the
  // font with its top-left corner at (x, y); the text background is filled with the brush
  // colour unless the brush style is Null (then it is transparent).
  virtual void TextOut(int32_t x, int32_t y, std::string_view text) = 0;
  // Size in pixels that TextOut would cover with the current font.
  virtual TextSize TextExtent(std::string_view text) = 0;
  // Inverts every pixel of the region (drawing it twice restores the picture).
  virtual void InvertRegion(const Region& region) = 0;
  // Stretches the whole image into pixels left..right-1, top..bottom-1 (plain copy).
  virtual void DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) = 0;
  // Limits every later operation to pixels left..right-1, top..bottom-1, which then come
  // out exactly as they would without the limit. False (nothing changed) for a canvas that
  // cannot do that.
  virtual bool ClipToRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    (void)left, (void)top, (void)right, (void)bottom;
    return false;
  }

  // --- Conveniences built on the operations ---
  void MoveTo(int32_t x, int32_t y) { posX_ = x, posY_ = y; }
  void LineTo(int32_t x, int32_t y);  // line from the current position, which moves to (x, y)
  // Polygon of one ring, alternate rule.
  void PolygonRing(std::span<const ScreenPoint> points);

 protected:
  Pen pen_;
  Brush brush_;
  Font font_;
  int32_t posX_ = 0, posY_ = 0;

 private:
  struct SavedState {
    Pen pen;
    Brush brush;
    Font font;
    int32_t posX, posY;
  };
  std::vector<SavedState> saved_;
};

// The pen style of a line style index (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 none, anything else solid).
PenStyle PenStyleOfIndex(int32_t index);
// The brush style of a fill pattern index (indexes of 10 or more count from 10 again:
// 0 solid, 1 none, 2 "/", 3 "\", 4 cross, 5 diagonal cross, 6 horizontal, 7 vertical,
// anything else solid).
BrushStyle BrushStyleOfIndex(int32_t index);

}  // namespace tervio
