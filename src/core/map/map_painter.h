// The map window's painter: paints the layer list through the paint cycle onto any canvas
// (the window's image, a metafile, an export), blinks objects, waits and clears all labels.
// The view state it is given supplies the text of an empty map and takes the blink's caption.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/map/layer_list.h"
#include "core/map/map_view_state.h"
#include "core/platform/canvas.h"
#include "core/platform/clock.h"
#include "core/render/scene_painter.h"

namespace tervio {

class MapPainter {
 public:
  MapPainter(LayerList& map, MapViewState& view, Clock& clock)
      : map_(map), view_(view), clock_(clock) {}

  // Paints the whole map onto the canvas, fitted to the map window's size.
  void PaintMap(Canvas& canvas);

  enum class AreaRepaint : uint8_t {
    Nothing,   // no pixel changes: nothing drawn
    Painted,   // the pixels the objects covered and cover were painted again
    WholeMap,  // nothing drawn: only a whole paint is sure to come out right
  };
  // Brings the picture of the last PaintMap (on this canvas, unchanged since) up to date with
  // objects changed in place since then: paints again only the pixels they covered before and
  // cover now (their screen boxes, grown by their pens and symbols), with every object that
  // reaches into them, in drawing order. A whole paint is asked for instead when the view or
  // the window changed, a layer is not where it was, labels, a picture under the map or
  // digitized points are shown, the boxes cover more than a quarter of the window, or the
  // canvas cannot limit its drawing.
  AreaRepaint RepaintChanged(Canvas& canvas, std::span<const ObjectChange> changes);
  // Number of area repaints (also counted in PaintCount).
  int64_t AreaPaintCount() const { return scene_.AreaPaintCount(); }
  // Renders the map into a metafile (or any other) canvas supplied by the caller.
  void RenderMetafile(Canvas& canvas) { PaintMap(canvas); }

  // Blinks object `object` of layer `layer` `count` times: drawn highlighted (inverted),
  // wait, drawn highlighted again (restored), wait. Nothing for a delay below 1 ms; the
  // caption shows the layer and object. Draws directly on the canvas without repainting.
  void Blink(Canvas& canvas, int32_t layer, int32_t object, int32_t count, int32_t delayMs);
  // The same on a canvas made for each step: `onCanvas` calls the drawing it is given with a
  // canvas of its own (a window whose picture may be replaced during the waits).
  using CanvasUser = std::function<void(Canvas&)>;
  void Blink(const std::function<void(const CanvasUser&)>& onCanvas, int32_t layer, int32_t object,
             int32_t count, int32_t delayMs);
  // Waits ms milliseconds while the user interface keeps processing events.
  void Wait(int32_t ms) { WaitMs(clock_, ms); }
  // Empties the label of every object of every layer, switches labels off and ends label
  // placing; repaints when asked.
  void ClearAllLabels(bool repaint);

  // Number of completed paints.
  int64_t PaintCount() const { return scene_.PaintCount(); }
  // A window that paints later than it asks (merging requests until it paints) says so here.
  void RepaintRequested() { ++requests_; }
  // Changes with every paint and every repaint request: a blink or flash that finds it changed
  // after its wait knows the picture it drew on is gone or about to be replaced.
  int64_t PictureGeneration() const { return scene_.PaintCount() + requests_; }

  // Draws the raster underlay; called when a picture is loaded and shown.
  std::function<void(Canvas&, const ViewTransform&)> DrawUnderlay;
  // The text of an empty or failed map ("...empty...", "Error:FILE (why)") as the window
  // shows it, in the user's language; unset: as it is.
  std::function<std::string(const std::string&)> ShowText;
  // Called after Blink drew on the canvas, so the window can show it at once.
  std::function<void()> CanvasChanged;
  // Digitized points to show over the map (owned by the digitizing); none when null.
  const DigitizedPoints* Digitized = nullptr;

 private:
  LayerList& map_;
  MapViewState& view_;
  Clock& clock_;
  // The scene of the map as it is now; `emptyText` holds the text it points to.
  MapScene SceneOf(std::string& emptyText);

  ScenePainter scene_;
  ObjectPainter blinkPainter_;
  int64_t requests_ = 0;
  // The view and window size of the last whole paint; none before the first or after a
  // paint of an empty or busy map.
  bool lastPainted_ = false;
  DrawParams lastView_;
  int32_t lastW_ = 0, lastH_ = 0;
};

}  // namespace tervio
