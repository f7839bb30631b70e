// The paint cycle onto any canvas: white background, raster underlay, every visible object of
// every shown layer in list order, then the labels above all of them, then the digitized
// points. The layers are only read; the painter's own buffers are reused from paint to paint.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/shape_geo.h"
#include "core/platform/canvas.h"
#include "core/render/draw_params.h"
#include "core/render/object_painter.h"

namespace tervio {

// One point placed by digitizing: its object number, its vertex number and the world
// coordinates exactly as clicked. `Closing` marks the repeated first point that closes a
// polygon (its text line ends in CR LF).
struct DigitizedPoint {
  int32_t Object = 0, Vertex = 0;
  double X = 0, Y = 0;
  bool Closing = false;
  bool operator==(const DigitizedPoint&) const = default;
};

// Points placed by digitizing, shown over the map, in list order, and the geometry kind
// being digitized (0 point, 1 line, 2 polygon).
struct DigitizedPoints {
  std::vector<DigitizedPoint> List;
  int32_t Kind = 0;
};

// True for a metafile name whose extension is ".emf" in any letter case (an enhanced
// metafile); any other name is written in the older format.
bool IsEnhancedMetafileName(const std::string& fileName);

// What one paint draws.
struct MapScene {
  const std::vector<std::unique_ptr<TShapeGeo>>* Layers = nullptr;
  const std::vector<Font>* LabelFonts = nullptr;  // one per layer
  DrawParams View;
  bool HasView = false;  // false: no layer has any object, the map is empty
  bool Busy = false;     // the map is being built or failed: only EmptyText shows
  bool ShowLabels = false;
  int32_t Width = 0, Height = 0;
  std::string_view EmptyText;
  std::function<void(Canvas&)> DrawUnderlay;  // the raster underlay; none when null
  const DigitizedPoints* Digitized = nullptr;
};

// Pixels Left..Right-1, Top..Bottom-1 of the window.
struct ScreenArea {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  int64_t Area() const { return IsEmpty() ? 0 : int64_t{Right - Left} * (Bottom - Top); }
};

class ScenePainter {
 public:
  void Paint(Canvas& canvas, const MapScene& scene);
  // Paints only `areas` of a scene with a view: each limited to its pixels (ClipToRect), the
  // background and every visible object whose drawing may reach into it, in the order Paint
  // draws them, so each area comes out as a whole paint would leave it. The scene's underlay,
  // labels and digitized points are not drawn (a scene with them is painted whole). False,
  // with nothing drawn, when the canvas cannot limit its drawing.
  bool PaintAreas(Canvas& canvas, const MapScene& scene, std::span<const ScreenArea> areas);
  // Number of completed paints, whole or of an area; of an area alone.
  int64_t PaintCount() const { return paintCount_; }
  int64_t AreaPaintCount() const { return areaPaintCount_; }

 private:
  void DrawDigitized(Canvas& canvas, const DigitizedPoints& digitized, const DrawParams& dp);

  ObjectPainter painter_;
  int64_t paintCount_ = 0, areaPaintCount_ = 0;
  std::vector<int32_t> near_;  // objects of a layer near the view
  // Of an area paint, per area: the objects to draw there as (layer, index), in order.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> areaObjects_;
};

}  // namespace tervio
