#include "qtgui/qpainter_canvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>

#include "core/render/region_spans.h"
#include "core/text/encoding.h"

namespace tervio {

namespace {

QColor ToQColor(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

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

// The rings of a polygon: ring sizes beyond the points given are cut to what is there, empty
// rings skipped.
template <class Visit>
void ForEachRing(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
                 Visit&& visit) {
  size_t first = 0;
  for (int32_t size : ringSizes) {
    if (first >= points.size()) break;
    if (size <= 0) continue;
    const size_t n = std::min(static_cast<size_t>(size), points.size() - first);
    visit(points.subspan(first, n));
    first += n;
  }
}

// The points as Qt points, in a buffer kept from call to call.
void ToQPoints(std::span<const ScreenPoint> points, std::vector<QPoint>& out) {
  out.resize(points.size());
  for (size_t k = 0; k < points.size(); ++k) out[k] = QPoint(points[k].x, points[k].y);
}

// Closed rings as a path (cleared first, so its memory is reused).
void RingsPath(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
               FillRule rule, QPainterPath& path) {
  path.clear();
  path.setFillRule(rule == FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  ForEachRing(points, ringSizes, [&](std::span<const ScreenPoint> ring) {
    path.moveTo(ring[0].x, ring[0].y);
    for (size_t k = 1; k < ring.size(); ++k) path.lineTo(ring[k].x, ring[k].y);
    path.closeSubpath();
  });
}

// --- Thin lines straight into the pixels ---

using Pixels = QPainterCanvas::Pixels;

// A segment walked from its end with the lower coordinate along its longer axis ("a"), `da`
// steps, while the coordinate across ("b") moves by `db` (>= 0) in direction `sb`. Pixels are
// unit squares with integer corners, and step i sets the pixel that the exact segment passes
// through at one line across its column: the column's centre line when b grows, its leading
// edge when b falls (a point on a pixel border goes back towards the start). So the first and
// last steps set the end points' own pixels, and each pixel touches the pixels of a fill that
// covers the pixels whose centres lie inside. The offset across at step i is
// floor((2 i db + c) / (2 da)) with the constant c below.
struct Walk {
  int64_t da, db, sb, c;
  Walk(int64_t along, int64_t across)
      : da(along), db(std::abs(across)), sb(across < 0 ? -1 : 1), c(0) {
    // Growing b: the largest offset below (2 i + 1) db / (2 da), the pixel whose row holds
    // the centre line's point, a border point going to the row before. Falling b: offset
    // ceil(i db / da), the pixel holding the leading edge's point.
    if (across > 0) c = db - 1;
    if (across < 0) c = 2 * da - 2;
  }

  // The first step whose offset across reaches k; past the end (da + 1) when none does.
  int64_t FirstReaching(int64_t k) const {
    if (k <= 0) return 0;
    if (k > db) return da + 1;
    // 128 bits: with coordinates anywhere in 32 bits the products need more than 64.
    const __int128 num = 2 * static_cast<__int128>(k) * da - c, den = 2 * static_cast<__int128>(db);
    return static_cast<int64_t>((num + den - 1) / den);
  }
};

// Sets the pixels of the segment from (x1, y1) to (x2, y2) (device coordinates) that lie in
// the image: the start point included, the end point not; a segment of no length sets
// nothing, or its one pixel with `dot`. The pixels are those of Walk, so a segment and its
// reverse share them.
void ThinLine(const Pixels& px, int64_t x1, int64_t y1, int64_t x2, int64_t y2, QRgb colour,
              bool dot = false) {
  x1 -= px.OffX, x2 -= px.OffX, y1 -= px.OffY, y2 -= px.OffY;
  const int64_t w = px.Width, h = px.Height;
  // Both ends beyond the same edge: nothing to draw.
  if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w) || (y1 < 0 && y2 < 0) || (y1 >= h && y2 >= h))
    return;
  const int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool startInside = x1 >= 0 && x1 < w && y1 >= 0 && y1 < h;
  if (dx <= 1 && dy <= 1 && startInside) {
    // No length, or one step (the usual segment of a dense line): the start pixel alone.
    if (dx + dy > 0 || dot) px.Bits[y1 * px.Stride + x1] = colour;
    return;
  }
  if (dx == 0 && dy == 0) return;  // no length, outside (dot or not)
  const bool inside = startInside && x2 >= 0 && x2 < w && y2 >= 0 && y2 < h;
  const bool xMajor = dx >= dy;
  int64_t a0 = xMajor ? x1 : y1, b0 = xMajor ? y1 : x1;
  int64_t a1 = xMajor ? x2 : y2, b1 = xMajor ? y2 : x2;
  const int64_t aSize = xMajor ? w : h, bSize = xMajor ? h : w;
  int64_t first = 0, last = 0;  // steps to set; the original end point's is left out
  if (a1 < a0) {
    std::swap(a0, a1), std::swap(b0, b1);
    first = 1, last = a1 - a0;
  } else {
    first = 0, last = a1 - a0 - 1;
  }
  const Walk walk(a1 - a0, b1 - b0);
  if (!inside) {
    // Only the steps whose pixel lies in the image: along, then across (the offset across
    // grows with the step, so the pixels in the image are one run of steps).
    first = std::max(first, -a0), last = std::min(last, aSize - 1 - a0);
    const int64_t lo = walk.sb > 0 ? -b0 : b0 - (bSize - 1);
    const int64_t hi = walk.sb > 0 ? bSize - 1 - b0 : b0;
    first = std::max(first, walk.FirstReaching(lo));
    last = std::min(last, walk.FirstReaching(hi + 1) - 1);
    if (first > last) return;
  }
  // Offset across and remainder at the first step: 2 first db + c = r 2da + e.
  const int64_t twoDa = 2 * walk.da, twoDb = 2 * walk.db;
  int64_t r = 0, e = walk.c;
  if (first == 1) {
    e += twoDb;
    if (e >= twoDa) e -= twoDa, r = 1;
  } else if (first > 1) {
    const __int128 num = static_cast<__int128>(first) * twoDb + walk.c;
    r = static_cast<int64_t>(num / twoDa), e = static_cast<int64_t>(num % twoDa);
  }
  const qsizetype stepA = xMajor ? 1 : px.Stride, stepB = (xMajor ? px.Stride : 1) * walk.sb;
  const int64_t a = a0 + first, b = b0 + walk.sb * r;
  qsizetype at = xMajor ? b * px.Stride + a : a * px.Stride + b;
  for (int64_t n = last - first;; --n) {
    px.Bits[at] = colour;
    if (n == 0) break;
    at += stepA;
    e += twoDb;
    if (e >= twoDa) e -= twoDa, at += stepB;
  }
}

// The open polyline through the points (its last point left out).
void ThinPolyline(const Pixels& px, std::span<const ScreenPoint> points, QRgb colour) {
  for (size_t k = 1; k < points.size(); ++k)
    ThinLine(px, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, colour);
}

// The closed outline of a ring: every vertex is the start of one segment.
void ThinRing(const Pixels& px, std::span<const ScreenPoint> ring, QRgb colour) {
  ThinPolyline(px, ring, colour);
  if (ring.size() > 1) ThinLine(px, ring.back().x, ring.back().y, ring[0].x, ring[0].y, colour);
}

QRect ReachOf(std::span<const ScreenPoint> points, int32_t margin) {
  if (points.empty()) return {};
  int32_t l = points[0].x, t = points[0].y, r = l, b = t;
  for (const ScreenPoint& p : points) {
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  }
  return QRect(QPoint(l, t), QPoint(r, b)).adjusted(-margin, -margin, margin, margin);
}

bool HasXorTarget(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  const QImage::Format f = static_cast<QImage*>(device)->format();
  return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
          f == QImage::Format_ARGB32_Premultiplied) &&
         painter.paintEngine() != nullptr &&
         painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// The memory of a 32-bit image whose top-left pixel is at `at` on the device. The painter
// painting on the image writes into the memory the image had when it began, which
// constBits() names without detaching the image.
Pixels PixelsOf(const QImage& image, QPoint at) {
  return {const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(image.constBits())),
          image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)),
          image.width(),
          image.height(),
          at.x(),
          at.y()};
}

}  // namespace

QPainterCanvas::QPainterCanvas(QPaintDevice* device)
    : own_(std::make_unique<QPainter>(device)), painter_(own_.get()) {
  FindTarget();
}

QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(&painter) {
  FindTarget();
}

void QPainterCanvas::FindTarget() {
  rasterOps_ = Active() && HasXorTarget(*painter_);
  if (rasterOps_) {
    const QImage& image = *static_cast<QImage*>(painter_->device());
    if (image.devicePixelRatio() == 1.0) devicePixels_ = PixelsOf(image, QPoint(0, 0));
  }
}

QPainterCanvas::~QPainterCanvas() {
  End();
}

void QPainterCanvas::End() {
  if (own_ && own_->isActive()) own_->end();
}

// --- Fonts and text ---

QFont QPainterCanvas::ToQFont(const Font& font) {
  QFont f(ToQString(font.Name));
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

int32_t QPainterCanvas::PenReach() const {
  return std::max(1, pen_.Width) + 2;
}

bool QPainterCanvas::ThinPen() const {
  return PenVisible() && pen_.Style == PenStyle::Solid && pen_.Width <= 1;
}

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

const QPen& QPainterCanvas::CurrentPen(bool white) {
  return pens_[white ? 1 : 0].Get(pen_, [&] { return MakePen(white); });
}

const QBrush& QPainterCanvas::CurrentBrush(bool white) {
  return brushes_[white ? 1 : 0].Get(brush_, [&] { return MakeBrush(white); });
}

namespace {

// The 32-bit pixel of a canvas colour; `white` replaces it (the Not mode's coverage).
QRgb ColourPixel(Color c, bool white) {
  if (white) return 0xFFFFFFFFu;
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

QRgb QPainterCanvas::PenPixel(bool white) const {
  return ColourPixel(pen_.Colour, white);
}

QRgb QPainterCanvas::BrushPixel(bool white) const {
  return ColourPixel(brush_.Colour, white);
}

template <class Reach, class Draw>
void QPainterCanvas::Paint(Reach&& reach, PenMode mode, Draw&& draw) {
  if (!Active()) return;
  painter_->setBackgroundMode(Qt::TransparentMode);  // hatch gaps stay see-through
  // The memory can be written only where device pixels are drawing coordinates.
  const bool direct = devicePixels_.Bits != nullptr &&
                      (!painter_->hasClipping() || clippedToRect_) &&
                      !painter_->testRenderHint(QPainter::Antialiasing) &&
                      painter_->deviceTransform().type() == QTransform::TxNone;
  if (mode == PenMode::Copy || !rasterOps_) {
    // Plain drawing; without raster operations the combining modes draw this way too.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    draw(*painter_, false, direct ? &devicePixels_ : nullptr);
    return;
  }
  // Draw on black (the identity of exclusive-or) what the operation covers, outline over
  // fill, and exclusive-or that layer onto the picture: every pixel is combined once.
  const QPaintDevice* device = painter_->device();
  const QRect area =
      painter_->worldTransform().mapRect(reach()) & QRect(0, 0, device->width(), device->height());
  if (area.isEmpty()) return;
  QImage layer(area.size(), QImage::Format_RGB32);
  layer.fill(Qt::black);
  const Pixels layerPixels = PixelsOf(layer, area.topLeft());
  {
    QPainter lp(&layer);
    lp.setRenderHints(painter_->renderHints());
    lp.setWorldTransform(painter_->worldTransform() *
                         QTransform::fromTranslate(-area.x(), -area.y()));
    if (painter_->hasClipping()) lp.setClipRegion(painter_->clipRegion());
    lp.setBackgroundMode(Qt::TransparentMode);
    draw(lp, mode == PenMode::Not, direct ? &layerPixels : nullptr);
  }
  XorLayer(layer, area.topLeft());
}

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
  const auto reach = [&] {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)))
        .adjusted(-PenReach(), -PenReach(), PenReach(), PenReach());
  };
  Paint(reach, pen_.Mode, [&](QPainter& p, bool white, const Pixels* pixels) {
    if (pixels != nullptr && ThinPen()) {
      ThinLine(*pixels, x1, y1, x2, y2, PenPixel(white), true);  // as Qt, a dot for no length
      return;
    }
    p.setPen(CurrentPen(white));
    p.drawLine(x1, y1, x2, y2);
  });
}

void QPainterCanvas::Polyline(std::span<const ScreenPoint> points) {
  if (!PenVisible() || points.size() < 2) return;
  Paint([&] { return ReachOf(points, PenReach()); }, pen_.Mode,
        [&](QPainter& p, bool white, const Pixels* pixels) {
          if (pixels != nullptr && ThinPen()) {
            ThinPolyline(*pixels, points, PenPixel(white));
            return;
          }
          ToQPoints(points, ring_);
          p.setPen(CurrentPen(white));
          p.setBrush(Qt::NoBrush);
          p.drawPolyline(ring_.data(), static_cast<int>(ring_.size()));
        });
}

void QPainterCanvas::DrawRings(QPainter& p, std::span<const ScreenPoint> points,
                               std::span<const int32_t> ringSizes, FillRule rule) {
  int rings = 0;
  std::span<const ScreenPoint> only;
  ForEachRing(points, ringSizes, [&](std::span<const ScreenPoint> ring) { ++rings, only = ring; });
  if (rings == 1) {
    ToQPoints(only, ring_);
    p.drawPolygon(ring_.data(), static_cast<int>(ring_.size()),
                  rule == FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  } else if (rings > 1) {
    RingsPath(points, ringSizes, rule, path_);
    p.drawPath(path_);
  }
}

bool QPainterCanvas::FillInto(const Pixels& pixels, std::span<const ScreenPoint> points,
                              std::span<const int32_t> ringSizes, FillRule rule, bool white) {
  if (!BrushVisible() || brush_.Style != BrushStyle::Solid) return false;
  if (!PolygonFill::InReach(pixels, points)) return false;
  fill_.Begin(pixels);
  ForEachRing(points, ringSizes, [&](std::span<const ScreenPoint> ring) { fill_.AddRing(ring); });
  fill_.Fill(rule, BrushPixel(white));
  return true;
}

void QPainterCanvas::Polygon(std::span<const ScreenPoint> points,
                             std::span<const int32_t> ringSizes, FillRule rule) {
  if ((!PenVisible() && !BrushVisible()) || points.empty()) return;
  Paint([&] { return ReachOf(points, PenReach()); }, pen_.Mode,
        [&](QPainter& p, bool white, const Pixels* pixels) {
          const bool thin = pixels != nullptr && ThinPen();
          // Thin outlines go over the fill: the fill covers the pixels whose centres lie inside,
          // the outline the pixels its edges pass through, so the two always meet. A solid fill
          // with no other outline is written into the pixels by Qt's own rule.
          const bool filled = pixels != nullptr && (thin || !PenVisible()) &&
                              FillInto(*pixels, points, ringSizes, rule, white);
          if (!filled && (BrushVisible() || !thin)) {
            p.setPen(thin ? noPen_ : CurrentPen(white));
            p.setBrush(CurrentBrush(white));
            DrawRings(p, points, ringSizes, rule);
          }
          if (!thin) return;
          const QRgb colour = PenPixel(white);
          ForEachRing(points, ringSizes,
                      [&](std::span<const ScreenPoint> ring) { ThinRing(*pixels, ring, colour); });
        });
}

void QPainterCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Box(left, top, right, bottom, false);
}

void QPainterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Box(left, top, right, bottom, true);
}

void QPainterCanvas::Box(int32_t left, int32_t top, int32_t right, int32_t bottom, bool ellipse) {
  if ((!PenVisible() && !BrushVisible()) || right <= left || bottom <= top) return;
  // With an outline the shape's last column and row are the outline's.
  const int32_t shrink = PenVisible() ? 1 : 0;
  const QRect box(left, top, right - left - shrink, bottom - top - shrink);
  Paint([&] { return box.adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()); }, pen_.Mode,
        [&](QPainter& p, bool white, const Pixels*) {
          p.setPen(CurrentPen(white));
          p.setBrush(CurrentBrush(white));
          if (ellipse) {
            p.drawEllipse(box);
          } else {
            p.drawRect(box);
          }
        });
}

void QPainterCanvas::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!Active() || brush_.Colour == kNoColor || right <= left || bottom <= top) return;
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brush_.Colour));
}

void QPainterCanvas::InvertRegion(const Region& region) {
  if (!Active() || region.Points.empty()) return;
  if (rasterOps_ && painter_->worldTransform().isIdentity() && !painter_->hasClipping()) {
    // Row spans by the region's own pixel rule, so a hit test on the region agrees with
    // every pixel inverted here.
    RegionSpans spans(region);
    const QPaintDevice* device = painter_->device();
    const QRect reach = ReachOf(region.Points, 0);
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
        const int l = std::max(s.Left, area.left()), r = std::min(s.Right, area.right() + 1);
        for (int x = l; x < r; ++x) line[x - area.left()] = 0xFFFFFFFF;
      }
    }
    XorLayer(layer, area.topLeft());
    return;
  }
  // Elsewhere the path's own fill; without raster operations the plain form is the inverse
  // of the white map background.
  RingsPath(region.Points, region.RingSizes, region.Rule, path_);
  Paint([&] { return ReachOf(region.Points, 1); }, PenMode::Not,
        [&](QPainter& p, bool white, const Pixels*) {
          p.fillPath(path_, white ? Qt::white : Qt::black);
        });
}

bool QPainterCanvas::ClipToRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!clippedToRect_) {
    if (!Active() || !rasterOps_ || devicePixels_.Bits == nullptr || painter_->hasClipping() ||
        painter_->deviceTransform().type() != QTransform::TxNone)
      return false;
    imagePixels_ = devicePixels_;
  }
  devicePixels_ = imagePixels_;
  const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) &
                     QRect(0, 0, devicePixels_.Width, devicePixels_.Height);
  painter_->setClipRect(area);
  // The pixels of the rectangle alone; their drawing position stays their device position.
  devicePixels_.Bits +=
      static_cast<std::ptrdiff_t>(area.top()) * devicePixels_.Stride + area.left();
  devicePixels_.Width = area.width();
  devicePixels_.Height = area.height();
  devicePixels_.OffX = area.left();
  devicePixels_.OffY = area.top();
  clippedToRect_ = true;
  return true;
}

void QPainterCanvas::DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
  if (!Active() || image.IsEmpty() || right <= left || bottom <= top) return;
  if (image.Pixels.size() / 3 / static_cast<size_t>(image.Width) <
      static_cast<size_t>(image.Height)) {
    return;  // fewer pixels than the size claims
  }
  const QImage source(image.Pixels.data(), image.Width, image.Height, image.Width * 3,
                      QImage::Format_RGB888);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->save();
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);  // a plain pixel copy
  painter_->drawImage(QRect(left, top, right - left, bottom - top), source);
  painter_->restore();
}

}  // namespace tervio
