// Drawing of geo objects, their point symbols and labels through a Canvas. The painter owns
// the screen-point buffers it transforms objects into, so the map, the legend samples, the
// style preview and printing can each draw the same layer with a painter of their own; the
// layer is only read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/base/geo_types.h"
#include "core/geometry/geo_object.h"
#include "core/render/draw_params.h"

namespace tervio {

class Canvas;
struct Font;

// Screen points of objects being drawn, refilled for every object: new elements are not
// zero-filled first, since the transform writes each of them.
using ScreenBuffer = std::vector<ScreenPoint, UninitAllocator<ScreenPoint>>;

// The bounds of object index map entirely into -3500 .. 3500 pixels on both axes.
bool FullyOnScreen(const TGObject& geo, int32_t index, const DrawParams& dp);

// A line or polygon is drawn when its bounds come within this many pixels of the window.
constexpr double kWindowMargin = 4.0;

// Whether DrawObject would draw anything of object index in the window (by its bounds, and
// for a point by its symbol's reach): a change to an object for which this is false on the
// view shown before and after needs no repaint.
bool ObjectMeetsWindow(const TGObject& geo, int32_t index, const DrawParams& dp);

// The objects whose shown bounds may map into the screen box [left, right] x [top, bottom]
// (pixels), in ascending order, into `out`, found through the layer's spatial index: every
// object whose bounds map into the box is among them. False, with `out` untouched, when
// every object is to be examined instead: the view has no usable scale, or the box holds the
// whole layer (a full map needs no index).
bool ObjectsInScreenBox(const TGObject& geo, const DrawParams& dp, double left, double top,
                        double right, double bottom, std::vector<int32_t>& out);

// The objects DrawObject may draw into the window, as ObjectsInScreenBox gives them. Also
// false for a point layer, whose symbols widen each point by a size of its own, and for a
// window of unknown width.
bool ObjectsNearWindow(const TGObject& geo, const DrawParams& dp, std::vector<int32_t>& out);

// Point symbol `code` of `size` pixels centred at (x, y), drawn with the canvas's pen and
// brush colours and pen mode (also used by the legend and the style dialog).
void DrawSymbol(Canvas& canvas, int32_t x, int32_t y, bool thick, int32_t code, int32_t size);

// Screen points of the parts of object `index`, one ring per part with vertices, into
// `points`/`rings` (cleared first); returns the total. Part spans come from files, so each
// is kept inside the object's vertices.
int32_t TransformObject(const TGObject& geo, int32_t index, const DrawParams& dp,
                        ScreenBuffer& points, std::vector<int32_t>& rings);

class ObjectPainter {
 public:
  // Draws object index. Highlight inverts what lies under the object instead, so
  // highlighting twice restores the picture. Objects without geometry are never drawn.
  void DrawObject(const TGObject& geo, int32_t index, Canvas& canvas, const DrawParams& dp,
                  bool highlight);
  // Writes the label of object index in the layer's label font (font size 0: no labels).
  void DrawLabel(const TGObject& geo, int32_t index, Canvas& canvas, const DrawParams& dp,
                 const Font& font);

  // The screen points of the object drawn last, one ring per part.
  std::span<const ScreenPoint> Points() const { return points_; }
  const std::vector<int32_t>& Rings() const { return rings_; }

 private:
  ScreenBuffer points_;
  std::vector<int32_t> rings_;
};

}  // namespace tervio
