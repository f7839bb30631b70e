// The map window's world-to-screen transform: the map extent it is fitted to, the scale
// (pixels per map unit, the same on both axes), the pixel offsets of the extent's lower-left
// corner, the window size and the label reference scale, plus the operations that change it
// (full map, zoom by factor, zoom to a pixel box, centre, zoom to an object, resize).
//
// World coordinates grow right and up; screen pixels grow right and down. Conversions are
// inline and cheap, so drawing and hit testing can call them per vertex.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/render/draw_params.h"

namespace tervio {

// Pixel rectangle: left, top, right, bottom.
struct PixelRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Geometry codes used by the object zooms (same values as the layer's geometry type).
constexpr int32_t kViewPoint = 51, kViewPolyline = 53, kViewPolygon = 55;

// Smallest zoom box, in pixels on each axis, that a drag applies.
constexpr int32_t kMinZoomBox = 10;

struct ViewTransform {
  int32_t ViewW = 0, ViewH = 0;
  double MapMinX = 0, MapMinY = 0, MapMaxX = 0, MapMaxY = 0;
  double Scale = 0;
  int32_t OffX = 0, OffY = 0;
  double ViewMinX = 0, ViewMinY = 0, ViewMaxX = 0, ViewMaxY = 0;
  double ViewCenterX = 0, ViewCenterY = 0;
  double RefScale = 0;

  // --- Conversions ---
  int32_t ToScreenX(double x) const {
    return RoundToPixel(RoundHalfEven((x - MapMinX) * Scale) + OffX);
  }
  int32_t ToScreenY(double y) const {
    return RoundToPixel(static_cast<double>(ViewH) - OffY - RoundHalfEven((y - MapMinY) * Scale));
  }
  double ToWorldX(double sx) const { return (sx - OffX) / Scale + MapMinX; }
  double ToWorldY(double sy) const { return MapMinY - (sy - ViewH + OffY) / Scale; }
  // Screen box of world bounds: left = x(minX), top = y(maxY), right = x(maxX), bottom = y(minY).
  PixelRect ScreenBox(double minX, double minY, double maxX, double maxY) const {
    return {ToScreenX(minX), ToScreenY(maxY), ToScreenX(maxX), ToScreenY(minY)};
  }

  // The values that object drawing, label drawing and hit testing take.
  DrawParams ToDrawParams() const {
    DrawParams p;
    p.Scale = Scale;
    p.OrgX = MapMinX;
    p.OrgY = MapMinY;
    p.OffX = OffX;
    p.OffY = OffY;
    p.ViewH = ViewH;
    p.ViewW = ViewW;
    p.RefScale = RefScale;
    return p;
  }

  // True when the map extent holds at least one point (not the reset, infinite extent).
  bool HasExtent() const {
    return std::isfinite(MapMinX) && std::isfinite(MapMinY) && std::isfinite(MapMaxX) &&
           std::isfinite(MapMaxY) && MapMinX <= MapMaxX && MapMinY <= MapMaxY;
  }
  // True when the transform maps the map extent to pixels: finite positive scale, finite
  // extent. Zooms and pixel conversions do nothing while this is false.
  bool HasScale() const { return std::isfinite(Scale) && Scale > 0 && HasExtent(); }

  // --- Map extent ---
  void ResetMapExtent();
  void ExtendMapExtent(double minX, double minY, double maxX, double maxY);

  // --- Operations that change the view ---
  // Fits the whole map extent into w x h with a 10 % margin; screenW/screenH are the screen's
  // pixel size, used for the label reference scale.
  void FitFullMap(int32_t w, int32_t h, int32_t screenWidth, int32_t screenHeight);
  // Sets the view rectangle from two pixel corners (in any order).
  void SetViewFromPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Fits the view rectangle to the window, without margin. False (transform unchanged) when the
  // rectangle is empty or the fit cannot be represented in pixels.
  bool ZoomToView();
  // Makes (minX, minY)-(maxX, maxY) in map units the view rectangle and fits it to the window
  // as a zoom box is fitted: one scale for both axes, the rectangle centred. False as for
  // ZoomToView.
  bool ZoomToWorld(double minX, double minY, double maxX, double maxY);
  // Zoom box dragged from (anchorX, anchorY) to (x, y): applied only when it is at least
  // kMinZoomBox pixels on both axes. Returns whether it was applied.
  bool ZoomToBox(int32_t anchorX, int32_t anchorY, int32_t x, int32_t y);
  // Multiplies the scale by f, keeping the world point at the window centre.
  void ZoomByFactor(double f);
  // Multiplies the scale by f, keeping the world point under pixel (x, y) at that pixel.
  void ZoomAboutPixel(double f, int32_t x, int32_t y);
  // Brings pixel (x + 5.5, y + 5.5) to the window centre, keeping the scale.
  void CenterOnPixel(int32_t x, int32_t y);
  // Zooms to a line (53) or polygon (55) whose screen box is given, with a margin; other
  // geometry types do nothing.
  void ZoomToObjectBox(const PixelRect& box, int32_t geoType);
  // Centres on the centre of an object's world bounds, keeping the scale.
  void CenterOnBounds(double minX, double minY, double maxX, double maxY);
  // Zooms to an object of the given geometry type and world bounds: a point is shown at four
  // times the full-map scale in a w x h window, centred on the pixel box of its position; a
  // line or polygon gets the margin of ZoomToObjectBox around its bounds (computed in map
  // units, so objects smaller than a pixel work too) and fills about a third of the window.
  void ZoomToObject(double minX, double minY, double maxX, double maxY, int32_t geoType, int32_t w,
                    int32_t h, int32_t screenWidth, int32_t screenHeight);
  // Called at every paint with the window size: when it changed, the area that was visible
  // stays visible and is fitted into the new size.
  void CheckWindowSize(int32_t w, int32_t h);

  // --- Coordinate read-out for the map window's title ---
  // Mouse at pixel (mx, my), no zoom box: the world position and the info text, or
  // "X:... Y:..." when there is no usable scale.
  std::string ReadOut(const std::string& mapCaption, int32_t mx, int32_t my,
                      const std::string& infoText) const;
  // While a zoom box is dragged; no value (caption unchanged) when there is no usable scale.
  std::optional<std::string> ZoomReadOut(const std::string& mapCaption, int32_t mx, int32_t my,
                                         const std::string& infoText) const;

 private:
  // Sets Scale to `scale` and brings world point (cx, cy) to the window centre. Leaves the
  // transform unchanged and returns false when the result is not representable (zoomed in or
  // out beyond what pixel offsets can hold).
  bool ApplyScaleAndCenter(double scale, double cx, double cy);
};

}  // namespace tervio
