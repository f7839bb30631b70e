/*
 * Gives the map window its drawing targets. DrawParamsOf copies the view transform into the values
 * object drawing needs. SurfaceCanvas and DeviceCanvas hand out a Canvas on an image or any paint
 * device. When the shared QPainter canvas header exists, that class serves them; otherwise a local
 * PictureCanvas translates the pen, brush and font state into QPainter calls. PaintMapOnImage
 * joins a surface canvas with the window's paint cycle.
 */
#include "ui/map_render.h"

#include <QPainter>
#include <QPainterPath>

#include "core/platform/canvas_text.h"
#include "ui/view_map.h"

#if __has_include("qt/qpainter_canvas.h")
#include "qt/qpainter_canvas.h"
// Set only when the header is present; it chooses which of the two implementations below is
// compiled.
#define TERVIO_HAVE_QPAINTER_CANVAS 1
#endif

namespace tervio {

DrawParams DrawParamsOf(const LayerList& map) {
  const ViewTransform& v = map.View;
  DrawParams dp;
  dp.Scale = v.Scale;
  // The drawing origin is the map extent's lower-left corner.
  dp.OrgX = v.MapMinX;
  dp.OrgY = v.MapMinY;
  dp.OffX = v.OffX;
  dp.OffY = v.OffY;
  dp.ViewH = v.ViewH;
  dp.ViewW = v.ViewW;
  dp.RefScale = v.RefScale;
  return dp;
}

#ifndef TERVIO_HAVE_QPAINTER_CANVAS
namespace {

QColor ColorOf(Color c) {
  // The colour value keeps red in its lowest byte, green in the next and blue in the third.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A plain canvas on a picture, enough for the map window until the shared one is in place.
class PictureCanvas : public Canvas {
 public:
  explicit PictureCanvas(QPaintDevice* device) : painter_(device) {}

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    if (!UsePen()) return;
    painter_.drawLine(x1, y1, x2, y2);
  }
  void Polyline(std::span<const ScreenPoint> pts) override {
    if (pts.size() < 2 || !UsePen()) return;
    QPolygon poly;
    for (auto p : pts) poly << QPoint(p.x, p.y);
    painter_.drawPolyline(poly);
  }
  void Polygon(std::span<const ScreenPoint> pts, std::span<const int32_t> rings,
               FillRule rule) override {
    QPainterPath path;
    path.setFillRule(rule == FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    size_t at = 0;
    for (int32_t n : rings) {
      // A ring that is empty or would run past the points stops the loop; earlier rings are still
      // drawn. With 8 points and rings {4, 5}, only the first ring is added.
      if (n <= 0 || at + size_t(n) > pts.size()) break;
      QPolygon poly;
      for (int32_t k = 0; k < n; ++k) poly << QPoint(pts[at + k].x, pts[at + k].y);
      path.addPolygon(poly);
      path.closeSubpath();
      at += size_t(n);
    }
    // The fill comes first so the outline stays on top of it.
    if (UseBrush()) painter_.fillPath(path, painter_.brush());
    if (UsePen()) painter_.strokePath(path, painter_.pen());
  }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override {
    if (UseBrush()) painter_.fillRect(QRect(l, t, r - l, b - t), painter_.brush());
    // Shrinking by one keeps a one-pixel outline inside the filled area: with l=10 and r=20 both
    // end at x=19.
    if (UsePen()) painter_.drawRect(QRect(l, t, r - l - 1, b - t - 1));
  }
  void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override {
    const bool brush = UseBrush();
    const bool pen = UsePen();
    // Turning the painter's pen or brush off here keeps a style left over from an earlier call out
    // of this ellipse.
    if (!brush) painter_.setBrush(Qt::NoBrush);
    if (!pen) painter_.setPen(Qt::NoPen);
    painter_.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
  }
  void FillRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
    // The mode is reset because an earlier XOR pen may have left the painter in raster-op mode.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (brush_.Colour != kNoColor)
      painter_.fillRect(QRect(l, t, r - l, b - t), ColorOf(brush_.Colour));
  }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    const std::u32string cps = DecodeCanvasText(text);
    const QString s = QString::fromUcs4(cps.data(), qsizetype(cps.size()));
    UseFont();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFontMetrics m(painter_.font());
    // A background box the size of the text is painted first when the brush has a style and a
    // colour.
    if (brush_.Style != BrushStyle::Null && brush_.Colour != kNoColor)
      painter_.fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), ColorOf(brush_.Colour));
    painter_.setPen(ColorOf(font_.Colour));
    // The given y is the text's top, so the baseline sits one ascent below it.
    painter_.drawText(x, y + m.ascent(), s);
  }
  TextSize TextExtent(std::string_view text) override {
    const std::u32string cps = DecodeCanvasText(text);
    UseFont();
    const QFontMetrics m(painter_.font());
    return {m.horizontalAdvance(QString::fromUcs4(cps.data(), qsizetype(cps.size()))), m.height()};
  }
  void InvertRegion(const Region& region) override {
    QPainterPath path;
    size_t at = 0;
    for (int32_t n : region.RingSizes) {
      QPolygon poly;
      // Points are read only while they exist, yet the position still advances by the full ring
      // size.
      for (int32_t k = 0; k < n && at + k < region.Points.size(); ++k)
        poly << QPoint(region.Points[at + k].x, region.Points[at + k].y);
      path.addPolygon(poly);
      path.closeSubpath();
      at += size_t(n);
    }
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillPath(path, Qt::white);
  }
  void DrawImage(const RgbImage& image, int32_t l, int32_t t, int32_t r, int32_t b) override {
    if (image.IsEmpty()) return;
    // The image's pixels are read in place as rows of Width times 3 bytes, with no padding between
    // rows.
    QImage src(image.Pixels.data(), image.Width, image.Height, image.Width * 3,
               QImage::Format_RGB888);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.drawImage(QRect(l, t, r - l, b - t), src);
  }

 private:
  void UseMode(PenMode mode) {
    painter_.setCompositionMode(mode == PenMode::Copy ? QPainter::CompositionMode_SourceOver
                                                      : QPainter::RasterOp_SourceXorDestination);
  }
  bool UsePen() {
    // A pen with no colour still draws in Not mode, since that mode paints white with XOR and
    // inverts whatever lies under it.
    if (pen_.Style == PenStyle::Null || (pen_.Colour == kNoColor && pen_.Mode == PenMode::Copy)) {
      painter_.setPen(Qt::NoPen);
      return false;
    }
    QPen p(pen_.Mode == PenMode::Not ? QColor(Qt::white) : ColorOf(pen_.Colour));
    p.setWidth(std::max(1, pen_.Width));
    // Indexed by the style's numeric value, so the entries follow the enum's order.
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    p.setStyle(styles[static_cast<int>(pen_.Style)]);
    painter_.setPen(p);
    UseMode(pen_.Mode);
    return true;
  }
  bool UseBrush() {
    if (brush_.Style == BrushStyle::Null || brush_.Colour == kNoColor) {
      painter_.setBrush(Qt::NoBrush);
      return false;
    }
    static const Qt::BrushStyle styles[] = {
        Qt::SolidPattern, Qt::NoBrush,          Qt::BDiagPattern, Qt::FDiagPattern,
        Qt::CrossPattern, Qt::DiagCrossPattern, Qt::HorPattern,   Qt::VerPattern};
    painter_.setBrush(QBrush(pen_.Mode == PenMode::Not ? QColor(Qt::white) : ColorOf(brush_.Colour),
                             styles[static_cast<int>(brush_.Style)]));
    // The pen's mode also sets the brush's composition, so a Not pen makes fills invert too.
    UseMode(pen_.Mode);
    return true;
  }
  void UseFont() {
    QFont f(QString::fromStdString(font_.Name));
    // The size is at least one pixel.
    f.setPixelSize(std::max(1, font_.PixelHeight()));
    f.setBold(font_.Bold);
    f.setItalic(font_.Italic);
    f.setUnderline(font_.Underline);
    f.setStrikeOut(font_.StrikeOut);
    painter_.setFont(f);
  }
  QPainter painter_;
};

}  // namespace

std::unique_ptr<Canvas> SurfaceCanvas(QImage& picture) {
  return std::make_unique<PictureCanvas>(&picture);
}
std::unique_ptr<Canvas> DeviceCanvas(QPaintDevice* device) {
  return std::make_unique<PictureCanvas>(device);
}
TextSize MeasureCanvasText(const Font& font, std::string_view text) {
  // A one-pixel image only gives the painter a device; nothing is drawn on it.
  QImage scratch(1, 1, QImage::Format_RGB32);
  PictureCanvas canvas(&scratch);
  canvas.SetFont(font);
  return canvas.TextExtent(text);
}
#else
TextSize MeasureCanvasText(const Font& font, std::string_view text) {
  return QPainterCanvas::MeasureText(font, text);
}
std::unique_ptr<Canvas> DeviceCanvas(QPaintDevice* device) {
  return std::make_unique<QPainterCanvas>(device);
}
std::unique_ptr<Canvas> SurfaceCanvas(QImage& picture) {
  return std::make_unique<QPainterCanvas>(picture);
}
#endif

void PaintMapOnImage(TViewMap& window, QImage& picture) {
  auto canvas = SurfaceCanvas(picture);
  // The canvas, and with it its painter, ends when this function returns.
  window.PaintMap(*canvas);
}

}  // namespace tervio
