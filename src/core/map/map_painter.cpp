/*
 * Builds a MapScene from the layer list and the window's view state and paints it whole, or
 * repaints only the screen boxes that changed objects covered and cover. A whole paint records its
 * view and size, and RepaintChanged paints areas only while the scene still matches that record.
 * Blink redraws one object at intervals through a caller's canvas and stops when its layer or
 * object disappears. ClearAllLabels drops the placed labels of every layer and ends label placing.
 */
#include "core/map/map_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tervio {

namespace {

// More boxes than this are not sorted out: the whole map is painted.
constexpr size_t kMaxAreas = 1024;

// The comparisons are strict, so boxes that only touch do not overlap: {0,0,10,10} and
// {10,0,20,10} fail at 10 < 10 and stay apart.
bool Overlap(const ScreenArea& a, const ScreenArea& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Rectangles that overlap become the one rectangle around both, until none overlap, so no
// pixel is painted twice.
void MergeOverlapping(std::vector<ScreenArea>& rects) {
  // A box that grew can now overlap boxes already passed, so the whole scan repeats until one pass
  // merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size();) {
        if (!Overlap(rects[i], rects[j])) {
          ++j;
          continue;
        }
        ScreenArea& a = rects[i];
        const ScreenArea& b = rects[j];
        a = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
             std::max(a.Bottom, b.Bottom)};
        // The last box fills the gap and j stays put, so the box moved in is tested against the
        // grown box as well.
        rects[j] = rects.back();
        rects.pop_back();
        merged = true;
      }
    }
  }
}

}  // namespace

MapScene MapPainter::SceneOf(std::string& emptyText) {
  LayerList& map = map_;
  map.View.CheckWindowSize(map.WindowW, map.WindowH);
  MapScene scene;
  scene.Layers = &map.Layers;
  scene.LabelFonts = &map.LabelFonts;
  scene.HasView = map.View.HasScale();
  if (scene.HasView) scene.View = map.View.ToDrawParams();
  scene.Busy = map.Busy != 0;
  scene.ShowLabels = map.ShowLabels != 0;
  scene.Width = map.WindowW;
  scene.Height = map.WindowH;
  emptyText = ShowText ? ShowText(view_.EmptyText) : view_.EmptyText;
  scene.EmptyText = emptyText;
  if (map.ImageLoaded && map.ImageShown && DrawUnderlay) {
    scene.DrawUnderlay = [this](Canvas& c) { DrawUnderlay(c, map_.View); };
  }
  scene.Digitized = Digitized;
  return scene;
}

void MapPainter::PaintMap(Canvas& canvas) {
  std::string emptyText;
  const MapScene scene = SceneOf(emptyText);
  scene_.Paint(canvas, scene);
  // Only a complete map that was actually drawn can later be repainted by areas.
  lastPainted_ = scene.HasView && !scene.Busy && !scene.Layers->empty();
  lastView_ = scene.View;
  lastW_ = scene.Width;
  lastH_ = scene.Height;
}

MapPainter::AreaRepaint MapPainter::RepaintChanged(Canvas& canvas,
                                                   std::span<const ObjectChange> changes) {
  std::string emptyText;
  const MapScene scene = SceneOf(emptyText);
  // Areas are painted only when the view and size equal those of the last whole paint and nothing
  // is drawn that depends on more than these objects (labels, the underlay, digitized points); in
  // any other case the caller repaints everything.
  if (!lastPainted_ || !scene.HasView || scene.Busy || !(scene.View == lastView_) ||
      scene.Width != lastW_ || scene.Height != lastH_ || scene.ShowLabels || scene.DrawUnderlay ||
      (scene.Digitized && !scene.Digitized->List.empty()))
    return AreaRepaint::WholeMap;
  const DrawParams& dp = scene.View;
  std::vector<ScreenArea> areas;
  for (const ObjectChange& c : changes) {
    // The change must name the very layer object that is still at that index; a layer removed or
    // replaced since then means a whole repaint.
    if (!map_.ValidLayer(c.Layer) || &map_.Layer(c.Layer) != c.LayerOf)
      return AreaRepaint::WholeMap;
    for (const ObjectLook* look : {&c.Before, &c.After}) {
      if (!look->Drawn) continue;
      const Bounds& b = look->Box;
      // Screen y grows downwards, so the top comes from MaxY. The +1 makes the exclusive right and
      // bottom edges take in the last pixel: MinX at 10.4, MaxX at 20.6 and margin 2 give left 8
      // and right 23.
      const double left = dp.ScreenXd(b.MinX) - look->Margin;
      const double right = dp.ScreenXd(b.MaxX) + look->Margin + 1;
      const double top = dp.ScreenYd(b.MaxY) - look->Margin;
      const double bottom = dp.ScreenYd(b.MinY) + look->Margin + 1;
      if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) ||
          !std::isfinite(bottom))
        return AreaRepaint::WholeMap;
      // Boxes wholly outside the window are skipped; the rest are clipped to it.
      if (right <= 0 || bottom <= 0 || left >= scene.Width || top >= scene.Height) continue;
      const ScreenArea box{
          static_cast<int32_t>(std::max(left, 0.0)), static_cast<int32_t>(std::max(top, 0.0)),
          static_cast<int32_t>(std::min(right, static_cast<double>(scene.Width))),
          static_cast<int32_t>(std::min(bottom, static_cast<double>(scene.Height)))};
      if (!box.IsEmpty()) areas.push_back(box);
    }
  }
  if (areas.empty()) return AreaRepaint::Nothing;
  if (areas.size() > kMaxAreas) return AreaRepaint::WholeMap;
  MergeOverlapping(areas);
  int64_t covered = 0;
  for (const ScreenArea& a : areas) covered += a.Area();
  // Past a quarter of the window the whole map is painted: an 800 x 600 window allows 120000
  // covered pixels. The product is taken in 64 bits to avoid overflow.
  if (covered * 4 > int64_t{scene.Width} * scene.Height) return AreaRepaint::WholeMap;
  if (!scene_.PaintAreas(canvas, scene, areas)) return AreaRepaint::WholeMap;
  return AreaRepaint::Painted;
}

void MapPainter::Blink(Canvas& canvas, int32_t layer, int32_t object, int32_t count,
                       int32_t delayMs) {
  Blink([&canvas](const CanvasUser& use) { use(canvas); }, layer, object, count, delayMs);
}

void MapPainter::Blink(const std::function<void(const CanvasUser&)>& onCanvas, int32_t layer,
                       int32_t object, int32_t count, int32_t delayMs) {
  // A delay below 1 ms, a bad layer or a bad object index blinks nothing and leaves the caption as
  // it is.
  if (delayMs < 1 || !map_.ValidLayer(layer) || !map_.Layer(layer).Geo ||
      !map_.Layer(layer).Geo->ValidIndex(object))
    return;
  view_.Caption =
      view_.MapCaption + "       Layer:" + std::to_string(layer) + "/" + std::to_string(object);
  map_.Notify(MapNoticeKind::CaptionChanged);
  const TShapeGeo* target = &map_.Layer(layer);
  // Events handled during a wait may close or replace the layer, or repaint the map (which
  // already restores the picture): then the blink stops without drawing again.
  auto stillThere = [&] {
    return map_.ValidLayer(layer) && &map_.Layer(layer) == target && target->Geo &&
           target->Geo->ValidIndex(object);
  };
  auto draw = [&] {
    onCanvas([&](Canvas& canvas) {
      blinkPainter_.DrawObject(*target->Geo, object, canvas, map_.View.ToDrawParams(), true);
    });
    if (CanvasChanged) CanvasChanged();
  };
  for (int32_t k = 0; k < count; ++k) {
    // Taken after the first draw: a window brings a picture it was asked to repaint up to
    // date before that draw lands on it.
    draw();
    const int64_t generation = PictureGeneration();
    Wait(delayMs);
    if (!stillThere()) return;
    // When the picture was repainted during the wait, the second draw of this round is skipped.
    if (PictureGeneration() == generation) draw();
    Wait(delayMs);
    if (!stillThere()) return;
  }
}

// The label-mode notice goes out before the repaint; FullMap(1) repaints without refitting.
void MapPainter::ClearAllLabels(bool repaint) {
  for (auto& layer : map_.Layers) layer->ClearLabels();
  view_.LabelEdit = 0;
  map_.ShowLabels = 0;
  map_.Notify(MapNoticeKind::LabelModeReset);
  if (repaint) map_.FullMap(1);
}

}  // namespace tervio
