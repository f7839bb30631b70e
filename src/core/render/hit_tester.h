// Hit testing of geo objects under the mouse in screen space, on the same transformed points
// that drawing uses, so what is hit is exactly what is drawn. The tester remembers the
// object last hit and its screen outline, so it can redraw it highlighted (a flash) without
// going back to the layer, which may have changed or gone in the meantime.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/base/geo_types.h"
#include "core/geometry/geo_object.h"
#include "core/render/draw_params.h"
#include "core/render/object_painter.h"

namespace tervio {

class Canvas;

// Does a segment of points[0 .. n) pass within 3 pixels of (mx, my)? Only segments the
// mouse projects into count: near a vertex but outside every segment's span is no hit.
bool SegmentNear(std::span<const ScreenPoint> points, int32_t mx, int32_t my);

class HitTester {
 public:
  // Is object index of `geo` under the mouse (mx, my)? The caller loops over the visible
  // objects; the first hit wins. Mode 1: a line or polygon moves its label anchor to the
  // click, a point is redrawn highlighted on the canvas; mode 2: the anchor becomes (0, 0).
  bool HitTest(TGObject& geo, int32_t index, Canvas& canvas, const DrawParams& dp, int32_t mx,
               int32_t my, uint8_t mode);
  // Searches the visible objects of `geo` from the last down for one under the mouse, each as
  // HitTest examines it, and returns the first hit or -1. Lines and polygons are taken from
  // the layer's spatial index: only those whose bounds lie near the mouse are examined.
  // `missed` tells whether an object was examined and missed before the hit.
  int32_t HitLayer(TGObject& geo, Canvas& canvas, const DrawParams& dp, int32_t mx, int32_t my,
                   uint8_t mode, bool& missed);
  // Redraws the object last hit, normally or inverted (inverting twice restores).
  void RedrawHit(Canvas& canvas, bool invert) const;
  // Forgets the last hit (after the map changed under it).
  void Clear() { hitGeoType_ = 0; }

  int32_t LastIndex = 0;  // object last hit
  // The point symbol last hit.
  int32_t HitX = 0, HitY = 0, HitStyle = 0, HitSize = 0;
  uint8_t HitThick = 0;

 private:
  int32_t hitGeoType_ = 0;
  Color hitLine_ = 0, hitFill_ = 0;
  ScreenBuffer points_, scratchPoints_;  // outline of the last hit; work space
  std::vector<int32_t> rings_, scratchRings_;
  std::vector<int32_t> near_;  // objects near the mouse
};

}  // namespace tervio
