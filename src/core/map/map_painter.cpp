#include "core/map/map_painter.h"

namespace tervio {

void MapPainter::PaintMap(Canvas& canvas) {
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
  const std::string emptyText = ShowText ? ShowText(view_.EmptyText) : view_.EmptyText;
  scene.EmptyText = emptyText;
  if (map.ImageLoaded && map.ImageShown && DrawUnderlay) {
    scene.DrawUnderlay = [this](Canvas& c) { DrawUnderlay(c, map_.View); };
  }
  scene.Digitized = Digitized;
  scene_.Paint(canvas, scene);
}

void MapPainter::Blink(Canvas& canvas, int32_t layer, int32_t object, int32_t count,
                       int32_t delayMs) {
  Blink([&canvas](const CanvasUser& use) { use(canvas); }, layer, object, count, delayMs);
}

void MapPainter::Blink(const std::function<void(const CanvasUser&)>& onCanvas, int32_t layer,
                       int32_t object, int32_t count, int32_t delayMs) {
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
    if (PictureGeneration() == generation) draw();
    Wait(delayMs);
    if (!stillThere()) return;
  }
}

void MapPainter::ClearAllLabels(bool repaint) {
  for (auto& layer : map_.Layers) layer->ClearLabels();
  view_.LabelEdit = 0;
  map_.ShowLabels = 0;
  map_.Notify(MapNoticeKind::LabelModeReset);
  if (repaint) map_.FullMap(1);
}

}  // namespace tervio
