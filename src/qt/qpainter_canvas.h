// The Canvas on any Qt paint device: the map window's off-screen QImage, QSvgGenerator for
// .svg, QPdfWriter for .pdf, a printer. On a 32-bit QImage the Not and Xor pen modes and
// region inversion combine every touched pixel exactly once with the picture, so drawing
// the same thing twice restores it bit for bit; devices without raster operations (SVG,
// PDF, printers) draw those operations plainly in the pen and brush colours.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <string_view>

#include "core/platform/canvas.h"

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

  // The Qt font of a canvas font (pixel size from the point size at 96 pixels per inch).
  static QFont ToQFont(const Font& font);
  // A canvas text (UTF-8, or Windows-1250 when not valid UTF-8) as a QString.
  static QString ToQString(std::string_view text);
  // Text size by the font's real metrics; also serves the metafile canvases.
  static TextSize MeasureText(const Font& font, std::string_view text);

 private:
  bool Active() const { return painter_ != nullptr && painter_->isActive(); }
  bool PenVisible() const;
  bool BrushVisible() const;
  // The pen and brush for drawing; `white` replaces the colours (the Not mode's coverage).
  QPen MakePen(bool white) const;
  QBrush MakeBrush(bool white) const;
  // Runs draw(painter, white) in the current pen mode: straight onto the device in Copy mode
  // (or without raster operations), else onto a black layer over `reach` that is then
  // exclusive-ored onto the picture.
  template <class Draw>
  void Paint(const QRect& reach, PenMode mode, Draw&& draw);
  // Rectangle or ellipse in the rectangle left..right-1, top..bottom-1.
  void Box(int32_t left, int32_t top, int32_t right, int32_t bottom, bool ellipse);
  // Exclusive-ors a layer onto the device at `at` (device pixels).
  void XorLayer(const QImage& layer, QPoint at);
  int32_t PenReach() const;

  std::unique_ptr<QPainter> own_;
  QPainter* painter_ = nullptr;
  bool rasterOps_ = false;
};

}  // namespace tervio
