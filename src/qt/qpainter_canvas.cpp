/*
 * Draws on a QPainter for the program's canvas, turning its colours, fonts, pens and brushes into
 * Qt objects and drawing lines, polygons, boxes, text, images and inverted regions. Outlined and
 * filled shapes all go through Paint, which draws straight onto the painter in Copy mode or when
 * raster operations are unavailable. Otherwise Paint draws onto a black layer and exclusive-ors
 * that layer onto the picture through XorLayer. Whether raster operations are available is decided
 * once, at construction. The canvas either opens and owns a QPainter on a device, ending it in End
 * or the destructor, or borrows one it never ends.
 */
#include "qt/qpainter_canvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

#include "core/platform/canvas_text.h"
#include "core/platform/region_spans.h"

namespace tervio {

namespace {

// Red is the low byte, then green, then blue, and the top byte is ignored: 0x00336699 gives red
// 0x99, green 0x66, blue 0x33.
QColor ToQColor(Color c) {
  const uint32_t v = static_cast<uint32_t>(c);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Any style not listed here, a solid one included, maps to a solid pattern.
Qt::BrushStyle ToQtBrushStyle(BrushStyle style) {
  switch (style) {
    case BrushStyle::Null:
      return Qt::NoBrush;
    case BrushStyle::BDiagonal:
      return Qt::BDiagPattern;
    case BrushStyle::FDiagonal:
      return Qt::FDiagPattern;
    case BrushStyle::Cross:
      return Qt::CrossPattern;
    case BrushStyle::DiagCross:
      return Qt::DiagCrossPattern;
    case BrushStyle::Horizontal:
      return Qt::HorPattern;
    case BrushStyle::Vertical:
      return Qt::VerPattern;
    default:
      return Qt::SolidPattern;
  }
}

// Dash patterns of thin lines as the classic Windows screen draws them (in pen widths).
QList<qreal> DashPattern(PenStyle style) {
  // Qt counts dash lengths in pen widths, so these patterns scale with the pen. Any style not
  // listed gets the six-value pattern; MakePen applies a pattern only to styles other than Solid.
  switch (style) {
    case PenStyle::Dash:
      return {18, 6};
    case PenStyle::Dot:
      return {3, 3};
    case PenStyle::DashDot:
      return {9, 6, 3, 6};
    default:
      return {9, 3, 3, 3, 3, 3};
  }
}

QPolygon ToQPolygon(std::span<const ScreenPoint> points) {
  QPolygon poly(static_cast<int>(points.size()));
  for (size_t k = 0; k < points.size(); ++k)
    poly.setPoint(static_cast<int>(k), points[k].x, points[k].y);
  return poly;
}

// Closed rings as a path; ring sizes beyond the points given are cut to what is there.
QPainterPath RingsPath(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
                       FillRule rule) {
  QPainterPath path;
  path.setFillRule(rule == FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  // first is where the next ring starts. With 10 points and ring sizes {4, 0, 8}, the first ring
  // takes points 0 to 3, the 0 is skipped without using any points, and 8 is cut to the 6 points
  // left. Points beyond the sum of the sizes are never drawn.
  size_t first = 0;
  for (int32_t size : ringSizes) {
    if (first >= points.size()) break;
    if (size <= 0) continue;
    const size_t n = std::min(static_cast<size_t>(size), points.size() - first);
    path.addPolygon(ToQPolygon(points.subspan(first, n)));
    path.closeSubpath();
    first += n;
  }
  return path;
}

// QRect built from two points is inclusive: points (2,3) and (5,3) with margin 1 give left 1, top
// 2, right 6, bottom 4. No points gives a null rect, which Paint finds empty.
QRect ReachOf(std::span<const ScreenPoint> points, int32_t margin) {
  if (points.empty()) return {};
  int32_t l = points[0].x, t = points[0].y, r = l, b = t;
  for (const ScreenPoint& p : points) {
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  }
  return QRect(QPoint(l, t), QPoint(r, b)).adjusted(-margin, -margin, margin, margin);
}

// Only a 32-bit QImage whose engine supports RasterOpModes qualifies. Widgets, pixmaps and other
// devices make Paint fall back to plain drawing.
bool HasXorTarget(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  const QImage::Format f = static_cast<QImage*>(device)->format();
  return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
          f == QImage::Format_ARGB32_Premultiplied) &&
         painter.paintEngine() != nullptr &&
         painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

}  // namespace

// painter_ reads own_.get(), which holds the new painter only if own_ is declared before painter_
// in the class.
QPainterCanvas::QPainterCanvas(QPaintDevice* device)
    : own_(std::make_unique<QPainter>(device)), painter_(own_.get()) {
  // rasterOps_ stays fixed for the canvas's lifetime. Active is checked first so an inactive
  // painter's device is not inspected.
  rasterOps_ = Active() && HasXorTarget(*painter_);
}

// A borrowed painter is never ended here, because End touches only own_.
QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(&painter) {
  rasterOps_ = Active() && HasXorTarget(*painter_);
}

QPainterCanvas::~QPainterCanvas() {
  End();
}

// A second call finds the painter inactive and does nothing.
void QPainterCanvas::End() {
  if (own_ && own_->isActive()) own_->end();
}

// --- Fonts and text ---

QFont QPainterCanvas::ToQFont(const Font& font) {
  QFont f(ToQString(font.Name));
  // PixelHeight may be negative and setPixelSize needs a positive size, so -12 becomes 12 and 0
  // becomes 1.
  f.setPixelSize(std::max(1, std::abs(font.PixelHeight())));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  return f;
}

QString QPainterCanvas::ToQString(std::string_view text) {
  const std::u32string codes = DecodeCanvasText(text);
  return QString::fromUcs4(codes.data(), static_cast<qsizetype>(codes.size()));
}

// Measures with default screen metrics and no device. TextExtent measures against the painter's
// device so the result matches what TextOut draws.
TextSize QPainterCanvas::MeasureText(const Font& font, std::string_view text) {
  const QFontMetrics m(ToQFont(font));
  return {m.horizontalAdvance(ToQString(text)), m.height()};
}

TextSize QPainterCanvas::TextExtent(std::string_view text) {
  if (!Active()) return MeasureText(font_, text);
  const QFontMetrics m(ToQFont(font_), painter_->device());
  return {m.horizontalAdvance(ToQString(text)), m.height()};
}

void QPainterCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  // y is the top of the text, so the baseline sits at y plus the ascent: at y 20 with ascent 11 it
  // is row 31. A visible brush first fills the text's box, advance by height.
  if (!Active() || text.empty() || font_.Colour == kNoColor) return;
  // Text always paints its colour, whatever the pen mode.
  const QFont font = ToQFont(font_);
  const QString s = ToQString(text);
  const QFontMetrics m(font, painter_->device());
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (BrushVisible()) {
    painter_->fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), ToQColor(brush_.Colour));
  }
  painter_->setFont(font);
  painter_->setPen(ToQColor(font_.Colour));
  painter_->drawText(QPoint(x, y + m.ascent()), s);
}

// --- Pens, brushes and the combining modes ---

bool QPainterCanvas::PenVisible() const {
  return pen_.Colour != kNoColor && pen_.Style != PenStyle::Null;
}

bool QPainterCanvas::BrushVisible() const {
  return brush_.Colour != kNoColor && brush_.Style != BrushStyle::Null;
}

// The pen width, at least 1, plus 2, so width 5 gives 7. Shapes grow their reach by this so wide,
// round-capped outlines are not cut off at the layer's edge.
int32_t QPainterCanvas::PenReach() const {
  return std::max(1, pen_.Width) + 2;
}

// white is set for PenMode::Not. White exclusive-ored onto the picture flips every bit, which
// inverts what lies under the shape instead of mixing in the pen colour.
QPen QPainterCanvas::MakePen(bool white) const {
  if (!PenVisible()) return QPen(Qt::NoPen);
  QPen pen(white ? QColor(Qt::white) : ToQColor(pen_.Colour));
  const int32_t width = std::max(1, pen_.Width);
  pen.setWidth(width);
  // Thin lines stop short of their end point, wide ones have round ends and joins.
  pen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
  if (pen_.Style != PenStyle::Solid) pen.setDashPattern(DashPattern(pen_.Style));
  return pen;
}

QBrush QPainterCanvas::MakeBrush(bool white) const {
  if (!BrushVisible()) return QBrush(Qt::NoBrush);
  return QBrush(white ? QColor(Qt::white) : ToQColor(brush_.Colour), ToQtBrushStyle(brush_.Style));
}

// reach is in logical coordinates before the world transform. draw runs once, with the painter to
// use and whether to draw white.
template <class Draw>
void QPainterCanvas::Paint(const QRect& reach, PenMode mode, Draw&& draw) {
  if (!Active()) return;
  painter_->setBackgroundMode(Qt::TransparentMode);  // hatch gaps stay see-through
  if (mode == PenMode::Copy || !rasterOps_) {
    // Plain drawing; without raster operations the combining modes draw this way too.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    draw(*painter_, false);
    return;
  }
  // Draw on black (the identity of exclusive-or) what the operation covers, outline over
  // fill, and exclusive-or that layer onto the picture: every pixel is combined once.
  const QPaintDevice* device = painter_->device();
  // mapRect gives the bounding box in device pixels, cut to the device, so a shape wholly off the
  // device draws nothing.
  const QRect area =
      painter_->worldTransform().mapRect(reach) & QRect(0, 0, device->width(), device->height());
  if (area.isEmpty()) return;
  // The layer covers only the reached area, which keeps its size in step with the shape rather
  // than the device.
  QImage layer(area.size(), QImage::Format_RGB32);
  layer.fill(Qt::black);
  {
    // lp lives in this block so it has ended before XorLayer reads the layer.
    QPainter lp(&layer);
    lp.setRenderHints(painter_->renderHints());
    // The world transform runs first and the shift second, so device pixel area.topLeft() lands on
    // layer pixel (0,0).
    lp.setWorldTransform(painter_->worldTransform() *
                         QTransform::fromTranslate(-area.x(), -area.y()));
    // The clip is in logical coordinates, and lp's transform maps them to the same pixels,
    // shifted, so the layer is clipped like the device.
    if (painter_->hasClipping()) lp.setClipRegion(painter_->clipRegion());
    lp.setBackgroundMode(Qt::TransparentMode);
    draw(lp, mode == PenMode::Not);
  }
  // Black pixels leave the picture unchanged under exclusive-or, so only the drawn pixels change.
  XorLayer(layer, area.topLeft());
}

// at is in device pixels, so the transform is reset. restore then brings back the transform and
// composition mode.
void QPainterCanvas::XorLayer(const QImage& layer, QPoint at) {
  painter_->save();
  painter_->resetTransform();
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_->drawImage(at, layer);
  painter_->restore();
}

// --- Operations ---

void QPainterCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!PenVisible()) return;
  // The line's bounding box, grown by the pen reach on every side.
  const QRect reach =
      QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
          .adjusted(-PenReach(), -PenReach(), PenReach(), PenReach());
  Paint(reach, pen_.Mode, [&](QPainter& p, bool white) {
    p.setPen(MakePen(white));
    p.drawLine(x1, y1, x2, y2);
  });
}

void QPainterCanvas::Polyline(std::span<const ScreenPoint> points) {
  if (!PenVisible() || points.size() < 2) return;
  const QPolygon poly = ToQPolygon(points);
  Paint(ReachOf(points, PenReach()), pen_.Mode, [&](QPainter& p, bool white) {
    p.setPen(MakePen(white));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(poly);
  });
}

void QPainterCanvas::Polygon(std::span<const ScreenPoint> points,
                             std::span<const int32_t> ringSizes, FillRule rule) {
  if ((!PenVisible() && !BrushVisible()) || points.empty()) return;
  const QPainterPath path = RingsPath(points, ringSizes, rule);
  Paint(ReachOf(points, PenReach()), pen_.Mode, [&](QPainter& p, bool white) {
    p.setPen(MakePen(white));
    p.setBrush(MakeBrush(white));
    p.drawPath(path);
  });
}

void QPainterCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Box(left, top, right, bottom, false);
}

void QPainterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Box(left, top, right, bottom, true);
}

void QPainterCanvas::Box(int32_t left, int32_t top, int32_t right, int32_t bottom, bool ellipse) {
  // right and bottom are exclusive. With an outline, left 10 and right 20 give width 9, and a
  // one-pixel pen then covers columns 10 to 19.
  if ((!PenVisible() && !BrushVisible()) || right <= left || bottom <= top) return;
  // With an outline the shape's last column and row are the outline's.
  const int32_t shrink = PenVisible() ? 1 : 0;
  const QRect box(left, top, right - left - shrink, bottom - top - shrink);
  Paint(box.adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()), pen_.Mode,
        [&](QPainter& p, bool white) {
          p.setPen(MakePen(white));
          p.setBrush(MakeBrush(white));
          if (ellipse) {
            p.drawEllipse(box);
          } else {
            p.drawRect(box);
          }
        });
}

void QPainterCanvas::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Ignores the brush style and pen mode and paints the plain colour.
  if (!Active() || brush_.Colour == kNoColor || right <= left || bottom <= top) return;
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brush_.Colour));
}

void QPainterCanvas::InvertRegion(const Region& region) {
  if (!Active() || region.Points.empty()) return;
  // The span path works directly in device pixels, so it is taken only when there is no transform
  // or clip.
  if (rasterOps_ && painter_->worldTransform().isIdentity() && !painter_->hasClipping()) {
    // Row spans by the region's own pixel rule, so a hit test on the region agrees with
    // every pixel inverted here.
    RegionSpans spans(region);
    const QPaintDevice* device = painter_->device();
    const QRect reach = ReachOf(region.Points, 0);
    // spans.Bottom() counts as one past the last row, so 1 is subtracted to get QRect's inclusive
    // bottom.
    const QRect area =
        QRect(QPoint(reach.left(), spans.Top()), QPoint(reach.right(), spans.Bottom() - 1)) &
        QRect(0, 0, device->width(), device->height());
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_RGB32);
    layer.fill(Qt::black);
    std::vector<PixelSpan> row;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      spans.Row(y, row);
      QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y - area.top()));
      for (const PixelSpan& s : row) {
        // Span Right is exclusive, and area.right() + 1 is the exclusive right edge of the area.
        const int l = std::max(s.Left, area.left()), r = std::min(s.Right, area.right() + 1);
        for (int x = l; x < r; ++x) line[x - area.left()] = 0xFFFFFFFF;
      }
    }
    XorLayer(layer, area.topLeft());
    return;
  }
  // Elsewhere the path's own fill; without raster operations the plain form is the inverse
  // of the white map background.
  const QPainterPath path = RingsPath(region.Points, region.RingSizes, region.Rule);
  // The margin of 1 keeps the antialiased edge of the fill inside the layer.
  Paint(ReachOf(region.Points, 1), PenMode::Not,
        [&](QPainter& p, bool white) { p.fillPath(path, white ? Qt::white : Qt::black); });
}

void QPainterCanvas::DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
  if (!Active() || image.IsEmpty() || right <= left || bottom <= top) return;
  // Divides rather than multiplying out the size. A 4 by 3 image needs 36 bytes; 35 gives 35 / 3 /
  // 4 = 2, which is under 3, so it is refused.
  if (image.Pixels.size() / 3 / static_cast<size_t>(image.Width) <
      static_cast<size_t>(image.Height)) {
    return;  // fewer pixels than the size claims
  }
  // This QImage constructor wraps the pixel buffer without copying, with rows of exactly Width * 3
  // bytes. The buffer outlives the draw because source is used only within this call.
  const QImage source(image.Pixels.data(), image.Width, image.Height, image.Width * 3,
                      QImage::Format_RGB888);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->save();
  // The image is stretched to the rectangle by nearest pixel, with no smoothing.
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);  // a plain pixel copy
  painter_->drawImage(QRect(left, top, right - left, bottom - top), source);
  painter_->restore();
}

}  // namespace tervio
