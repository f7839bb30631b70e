// The paint cycle of the map window onto any canvas: white background, raster underlay,
// every visible object of every shown layer in list order, then the labels above all of them,
// then the digitized points. Also blinking an object, timed waits, clearing all labels and
// rendering the map for a metafile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/map/layer_list.h"
#include "core/platform/canvas.h"
#include "core/platform/clock.h"

namespace tervio {

// Points placed by digitizing, shown over the map: one line "object|vertex|x|y|" per point,
// and the geometry kind being digitized (0 point, 1 line, 2 polygon).
struct DigitizedPoints {
  std::vector<std::string> Lines;
  int32_t Kind = 0;
};

// One digitized point line parsed; false when the vertex number, X or Y does not convert.
struct DigitizedPoint {
  int32_t Object = 0, Vertex = 0;
  double X = 0, Y = 0;
};
bool ParseDigitizedPoint(const std::string& line, DigitizedPoint& point);

// True for a metafile name whose extension is ".emf" in any letter case (an enhanced
// metafile); any other name is written in the older format.
bool IsEnhancedMetafileName(const std::string& fileName);

class MapPainter {
 public:
  MapPainter(LayerList& map, Clock& clock) : map_(map), clock_(clock) {}

  // Paints the whole map onto the canvas, fitted to the map window's size.
  void PaintMap(Canvas& canvas);
  // Renders the map into a metafile (or any other) canvas supplied by the caller.
  void RenderMetafile(Canvas& canvas) { PaintMap(canvas); }

  // Blinks object `object` of layer `layer` `count` times: drawn highlighted (inverted),
  // wait, drawn highlighted again (restored), wait. Nothing for a delay below 1 ms; the
  // caption shows the layer and object. Draws directly on the canvas without repainting.
  void Blink(Canvas& canvas, int32_t layer, int32_t object, int32_t count, int32_t delayMs);
  // Waits ms milliseconds while the user interface keeps processing events.
  void Wait(int32_t ms) { WaitMs(clock_, ms); }
  // Empties the label of every object of every layer and switches labels off; repaints
  // when asked.
  void ClearAllLabels(bool repaint);

  // Number of completed paints (a blink uses it to notice a repaint during its wait).
  int64_t PaintCount() const { return paintCount_; }

  // Draws the raster underlay; called when a picture is loaded and shown.
  std::function<void(Canvas&, const ViewTransform&)> DrawUnderlay;
  // Called after Blink drew on the canvas, so the window can show it at once.
  std::function<void()> CanvasChanged;
  // Digitized points to show over the map (owned by the digitizing); none when null.
  const DigitizedPoints* Digitized = nullptr;

 private:
  void DrawDigitized(Canvas& canvas, const DrawParams& dp);

  LayerList& map_;
  Clock& clock_;
  int64_t paintCount_ = 0;
};

}  // namespace tervio
