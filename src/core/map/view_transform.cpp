#include "core/map/view_transform.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tervio {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Largest pixel offset a zoom may produce. Zooming further in (or out) is refused, so offsets
// and the pixel values derived from them always fit in 32 bits.
constexpr double kMaxOffset = 1.0e9;

// "%g" with 15 significant digits and "." as decimal separator, whatever the locale.
std::string FormatCoord(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, res.ptr);
}

// Margin around a zoomed-to object, as a fraction of its size on each side: polygons fill
// about 1/2.7 and lines about 1/2.9 of the window. 0 for other geometry types.
double ObjectMargin(int32_t geoType) {
  if (geoType == kViewPolygon) return 0.85;
  if (geoType == kViewPolyline) return 0.95;
  return 0;
}

}  // namespace

void ViewTransform::ResetMapExtent() {
  MapMinX = MapMinY = kInf;
  MapMaxX = MapMaxY = -kInf;
  Scale = RefScale = kInf;
}

void ViewTransform::ExtendMapExtent(double minX, double minY, double maxX, double maxY) {
  if (minX < MapMinX) MapMinX = minX;
  if (minY < MapMinY) MapMinY = minY;
  if (maxX > MapMaxX) MapMaxX = maxX;
  if (maxY > MapMaxY) MapMaxY = maxY;
}

void ViewTransform::FitFullMap(int32_t w, int32_t h, int32_t screenWidth, int32_t screenHeight) {
  Scale = kInf;
  RefScale = kInf;
  ViewW = w;
  ViewH = h;
  if (!HasExtent() || w <= 0 || h <= 0) return;
  double dx = MapMaxX - MapMinX;
  double dy = MapMaxY - MapMinY;
  // A map of one point, or of objects on one horizontal or vertical line, has an extent of
  // zero width or height: it is fitted by its other dimension, or as a square of one map
  // unit, and centred, so it is still shown.
  double scale;
  if (dx > 0 && dy > 0)
    scale = std::min(w / dx, h / dy);
  else if (dx > 0)
    scale = w / dx;
  else if (dy > 0)
    scale = h / dy;
  else
    scale = std::min(w, h);
  scale = scale - 0.2 * scale;
  double offX = std::nearbyint((w - scale * dx) * 0.5);
  double offY = std::nearbyint((h - scale * dy) * 0.5);
  if (!(scale > 0) || !std::isfinite(scale) || std::abs(offX) > kMaxOffset ||
      std::abs(offY) > kMaxOffset)
    return;
  Scale = scale;
  OffX = static_cast<int32_t>(offX);
  OffY = static_cast<int32_t>(offY);
  if (h > w)
    RefScale = screenWidth * Scale / w;
  else
    RefScale = screenHeight * Scale / h;
}

void ViewTransform::SetViewFromPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!HasScale()) return;
  double wx1 = ToWorldX(x1), wx2 = ToWorldX(x2);
  double wy1 = ToWorldY(y1), wy2 = ToWorldY(y2);
  ViewMinX = std::min(wx1, wx2);
  ViewMaxX = std::max(wx1, wx2);
  ViewMinY = std::min(wy1, wy2);
  ViewMaxY = std::max(wy1, wy2);
  ViewCenterX = (wx1 + wx2) * 0.5;
  ViewCenterY = (wy1 + wy2) * 0.5;
}

bool ViewTransform::ApplyScaleAndCenter(double scale, double cx, double cy) {
  if (!HasExtent() || !std::isfinite(scale) || !(scale > 0)) return false;
  double offX = std::nearbyint(ViewW * 0.5 - (cx - MapMinX) * scale);
  double offY = std::nearbyint(ViewH * 0.5 - (cy - MapMinY) * scale);
  if (!(std::abs(offX) <= kMaxOffset) || !(std::abs(offY) <= kMaxOffset)) return false;
  Scale = scale;
  OffX = static_cast<int32_t>(offX);
  OffY = static_cast<int32_t>(offY);
  return true;
}

bool ViewTransform::ZoomToView() {
  double dx = ViewMaxX - ViewMinX;
  double dy = ViewMaxY - ViewMinY;
  if (dx == 0 || dy == 0 || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  return ApplyScaleAndCenter(std::min(ViewW / dx, ViewH / dy), ViewCenterX, ViewCenterY);
}

bool ViewTransform::ZoomToWorld(double minX, double minY, double maxX, double maxY) {
  ViewMinX = minX;
  ViewMinY = minY;
  ViewMaxX = maxX;
  ViewMaxY = maxY;
  ViewCenterX = (minX + maxX) * 0.5;
  ViewCenterY = (minY + maxY) * 0.5;
  return ZoomToView();
}

bool ViewTransform::ZoomToBox(int32_t anchorX, int32_t anchorY, int32_t x, int32_t y) {
  if (std::abs(static_cast<int64_t>(anchorX) - x) < kMinZoomBox ||
      std::abs(static_cast<int64_t>(anchorY) - y) < kMinZoomBox || !HasScale())
    return false;
  SetViewFromPixels(anchorX, anchorY, x, y);
  ZoomToView();
  return true;
}

void ViewTransform::ZoomByFactor(double f) {
  if (!HasScale()) return;
  double cx = (ViewW * 0.5 - OffX) / Scale + MapMinX;
  double cy = MapMinY - (OffY - ViewH * 0.5) / Scale;
  if (ApplyScaleAndCenter(Scale * f, cx, cy)) {
    ViewCenterX = cx;
    ViewCenterY = cy;
  }
}

void ViewTransform::ZoomAboutPixel(double f, int32_t x, int32_t y) {
  if (!HasScale()) return;
  const double wx = ToWorldX(x), wy = ToWorldY(y);
  const double scale = Scale * f;
  // The centre that puts (wx, wy) at (x, y) at the new scale.
  const double cx = wx + (ViewW * 0.5 - x) / scale;
  const double cy = wy - (ViewH * 0.5 - y) / scale;
  if (ApplyScaleAndCenter(scale, cx, cy)) {
    ViewCenterX = cx;
    ViewCenterY = cy;
  }
}

void ViewTransform::CenterOnPixel(int32_t x, int32_t y) {
  SetViewFromPixels(x, 0, x + 11, ViewH);
  ZoomToView();
  SetViewFromPixels(0, y, ViewW, y + 11);
  ZoomToView();
}

void ViewTransform::ZoomToObjectBox(const PixelRect& box, int32_t geoType) {
  const double factor = ObjectMargin(geoType);
  if (factor == 0) return;
  double dx = (static_cast<double>(box.Right) - box.Left) * factor;
  double dy = (static_cast<double>(box.Bottom) - box.Top) * factor;
  SetViewFromPixels(RoundToPixel(box.Left - dx), RoundToPixel(box.Top - dy),
                    RoundToPixel(box.Right + dx), RoundToPixel(box.Bottom + dy));
  ZoomToView();
}

void ViewTransform::CenterOnBounds(double minX, double minY, double maxX, double maxY) {
  PixelRect b = ScreenBox(minX, minY, maxX, maxY);
  CenterOnPixel(RoundToPixel((static_cast<double>(b.Left) + b.Right) * 0.5),
                RoundToPixel((static_cast<double>(b.Top) + b.Bottom) * 0.5));
}

void ViewTransform::ZoomToObject(double minX, double minY, double maxX, double maxY,
                                 int32_t geoType, int32_t w, int32_t h, int32_t screenWidth,
                                 int32_t screenHeight) {
  if (geoType == kViewPoint) {
    FitFullMap(w, h, screenWidth, screenHeight);
    CenterOnBounds(minX, minY, maxX, maxY);
    ZoomByFactor(4.0);
    return;
  }
  // Lines and polygons: the margin of ZoomToObjectBox, worked out in map units so that an
  // object smaller than a pixel at the current scale is still zoomed to exactly.
  const double factor = ObjectMargin(geoType);
  if (factor == 0) return;
  const double dx = (maxX - minX) * factor, dy = (maxY - minY) * factor;
  const double spanW = maxX - minX + 2 * dx, spanH = maxY - minY + 2 * dy;
  double scale;
  if (spanW > 0 && spanH > 0)
    scale = std::min(ViewW / spanW, ViewH / spanH);
  else if (spanW > 0)  // a horizontal line
    scale = ViewW / spanW;
  else if (spanH > 0)  // a vertical line
    scale = ViewH / spanH;
  else
    return;
  const double cx = (minX + maxX) * 0.5, cy = (minY + maxY) * 0.5;
  if (ApplyScaleAndCenter(scale, cx, cy)) {
    ViewMinX = minX - dx;
    ViewMaxX = maxX + dx;
    ViewMinY = minY - dy;
    ViewMaxY = maxY + dy;
    ViewCenterX = cx;
    ViewCenterY = cy;
  }
}

void ViewTransform::CheckWindowSize(int32_t w, int32_t h) {
  if (w != ViewW || h != ViewH) {
    SetViewFromPixels(0, 0, ViewW, ViewH);
    ViewW = w;
    ViewH = h;
    if (HasScale()) ZoomToView();
  }
  ViewW = w;
  ViewH = h;
}

std::string ViewTransform::ReadOut(const std::string& mapCaption, int32_t mx, int32_t my,
                                   const std::string& infoText) const {
  if (!HasScale()) return mapCaption + "        X:... Y:...        ";
  return mapCaption + "        X:" + FormatCoord(ToWorldX(mx)) +
         "  Y:" + FormatCoord(ToWorldY(my)) + "         [" + infoText + "]";
}

std::optional<std::string> ViewTransform::ZoomReadOut(const std::string& mapCaption, int32_t mx,
                                                      int32_t my,
                                                      const std::string& infoText) const {
  if (!HasScale()) return std::nullopt;
  return mapCaption + " [Zoom] X:" + FormatCoord(ToWorldX(mx)) +
         "  Y:" + FormatCoord(ToWorldY(my)) + "         [" + infoText + "]";
}

}  // namespace tervio
