// The Canvas on any Qt paint device: the map window's off-screen QImage, QSvgGenerator for
// .svg, QPdfWriter for .pdf, a printer. On a 32-bit QImage the Not and Xor pen modes and
// region inversion combine every touched pixel exactly once with the picture, so drawing
// the same thing twice restores it bit for bit; devices without raster operations (SVG,
// PDF, printers) draw those operations plainly in the pen and brush colours.
//
// Thin lines on a 32-bit image (a solid pen one pixel wide, no transform, clip or
// antialiasing) are not stroked by Qt, which is slow at many short lines: they are drawn
// straight into the pixels, each segment from its start point up to but not including its
// end point, one pixel per step along its longer axis (the pixel the line passes through
// there, as Qt's own thin lines choose), clipped to the image exactly: a line partly outside
// sets the same pixels inside as if the image were larger. Polygon outlines drawn so meet
// Qt's fill with no gap. Solid polygon fills under such an outline (or none) are written into
// the pixels too, by Qt's own pixel rule (PolygonFill), so they match Qt's fill exactly.
// Hatched fills, wide and dashed lines stay with Qt.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

#include "core/platform/canvas.h"
#include "core/render/polygon_fill.h"

namespace tervio {

class QPainterCanvas : public Canvas {
 public:
  // Paints on the device through a painter of its own, active until End() or destruction.
  explicit QPainterCanvas(QPaintDevice* device);
  explicit QPainterCanvas(QImage& image) : QPainterCanvas(static_cast<QPaintDevice*>(&image)) {}
  // Paints through an active painter owned by the caller.
  explicit QPainterCanvas(QPainter& painter);
  ~QPainterCanvas() override;
  QPainterCanvas(const QPainterCanvas&) = delete;
  QPainterCanvas& operator=(const QPainterCanvas&) = delete;

  // Finishes painting with the canvas's own painter (an SVG or PDF is complete afterwards);
  // later operations are ignored.
  void End();
  // True when the Not and Xor modes and region inversion really combine with the picture.
  bool HasRasterOps() const { return rasterOps_; }

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Polyline(std::span<const ScreenPoint> points) override;
  void Polygon(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
               FillRule rule) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  TextSize TextExtent(std::string_view text) override;
  void InvertRegion(const Region& region) override;
  void DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) override;
  // On a 32-bit image: the painter's clip, and thin lines and solid fills written only into
  // the rectangle's pixels (by the same rules, so each pixel is what it would be unclipped).
  bool ClipToRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

  // The Qt font of a canvas font (pixel size from the point size at 96 pixels per inch).
  static QFont ToQFont(const Font& font);
  // A canvas text (UTF-8, or Windows-1250 when not valid UTF-8) as a QString.
  static QString ToQString(std::string_view text);
  // Text size by the font's real metrics; also serves the metafile canvases.
  static TextSize MeasureText(const Font& font, std::string_view text);

  // The pixels of a 32-bit image that thin lines and solid fills are drawn into; (OffX, OffY)
  // is the device position of its top-left pixel.
  using Pixels = PixelTarget;

 private:
  // Finds what the painter's device offers: raster operations, memory for thin lines.
  void FindTarget();
  bool Active() const { return painter_ != nullptr && painter_->isActive(); }
  bool PenVisible() const;
  bool BrushVisible() const;
  // A visible solid pen one pixel wide: drawn into the pixels where they can be reached.
  bool ThinPen() const;
  // The pen and brush for drawing; `white` replaces the colours (the Not mode's coverage).
  QPen MakePen(bool white) const;
  QBrush MakeBrush(bool white) const;
  // The same, kept from call to call while the canvas's pen and brush stay the same.
  const QPen& CurrentPen(bool white);
  const QBrush& CurrentBrush(bool white);
  QRgb PenPixel(bool white) const;
  QRgb BrushPixel(bool white) const;
  // Fills the rings with the solid brush straight into the pixels; false (nothing drawn)
  // when the brush is not solid or a point lies too far out.
  bool FillInto(const Pixels& pixels, std::span<const ScreenPoint> points,
                std::span<const int32_t> ringSizes, FillRule rule, bool white);
  // Runs draw(painter, white, pixels) in the current pen mode: straight onto the device in
  // Copy mode (or without raster operations), else onto a black layer over the rectangle
  // reach() that is then exclusive-ored onto the picture. `pixels` is the target's memory
  // when thin lines may be drawn into it (32-bit image, no transform, clip or antialiasing),
  // else null.
  template <class Reach, class Draw>
  void Paint(Reach&& reach, PenMode mode, Draw&& draw);
  // Fills (and, with the painter's pen, outlines) the rings on the painter: one ring as a
  // polygon, more as a path.
  void DrawRings(QPainter& p, std::span<const ScreenPoint> points,
                 std::span<const int32_t> ringSizes, FillRule rule);
  // Rectangle or ellipse in the rectangle left..right-1, top..bottom-1.
  void Box(int32_t left, int32_t top, int32_t right, int32_t bottom, bool ellipse);
  // Exclusive-ors a layer onto the device at `at` (device pixels).
  void XorLayer(const QImage& layer, QPoint at);
  int32_t PenReach() const;

  std::unique_ptr<QPainter> own_;
  QPainter* painter_ = nullptr;
  bool rasterOps_ = false;
  Pixels devicePixels_;         // the device image's memory (Bits null when not a 32-bit image)
  bool clippedToRect_ = false;  // the painter's clip is ClipToRect's, devicePixels_ cut to it
  Pixels imagePixels_;          // the whole image's memory, while clipped
  // A Qt pen or brush made from the canvas's one, remade when that changes.
  template <class Key, class Value>
  struct Cached {
    Key Made;
    bool Valid = false;
    Value Result;
    template <class Make>
    const Value& Get(const Key& key, Make&& make) {
      if (!Valid || !(Made == key)) Made = key, Valid = true, Result = make();
      return Result;
    }
  };
  Cached<Pen, QPen> pens_[2];  // by `white`
  Cached<Brush, QBrush> brushes_[2];
  const QPen noPen_{Qt::NoPen};
  std::vector<QPoint> ring_;  // reused buffers of polygon drawing
  QPainterPath path_;
  PolygonFill fill_;
};

}  // namespace tervio
