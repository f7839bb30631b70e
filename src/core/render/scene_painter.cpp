#include "core/render/scene_painter.h"

#include <cctype>

namespace tervio {

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = 0x0000FF;

}  // namespace

bool IsEnhancedMetafileName(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  std::string ext = fileName.substr(fileName.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".emf";
}

void ScenePainter::Paint(Canvas& canvas, const MapScene& scene) {
  canvas.SetBrushColor(kWhite);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetPenMode(PenMode::Copy);
  canvas.FillRect(0, 0, scene.Width, scene.Height);
  if (scene.DrawUnderlay) scene.DrawUnderlay(canvas);

  // Without a usable transform (no layer has any object) the map is empty too.
  if (scene.Busy || !scene.Layers || scene.Layers->empty() || !scene.HasView) {
    canvas.SetFont(Font{});
    canvas.SetBrushColor(kWhite);
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.TextOut(10, 20, std::string(scene.EmptyText));
    ++paintCount_;
    return;
  }

  const DrawParams& dp = scene.View;
  const auto& layers = *scene.Layers;
  // Objects are drawn in index order; a zoomed view takes only those near it from the
  // layer's spatial index.
  const auto eachVisible = [](const TGObject& geo, bool near, const std::vector<int32_t>& list,
                              const auto& draw) {
    if (near) {
      for (const int32_t j : list)
        if (geo.IsVisible(j)) draw(j);
      return;
    }
    for (int32_t j = 0; j < geo.GetObjectCount(); ++j)
      if (geo.IsVisible(j)) draw(j);
  };
  for (const auto& layer : layers) {
    if (!layer->Shown || !layer->Geo) continue;
    const TGObject& geo = *layer->Geo;
    eachVisible(geo, ObjectsNearWindow(geo, dp, near_), near_,
                [&](int32_t j) { painter_.DrawObject(geo, j, canvas, dp, false); });
  }
  if (scene.ShowLabels && scene.LabelFonts) {
    const size_t fonts = scene.LabelFonts->size();
    for (size_t i = 0; i < layers.size() && i < fonts; ++i) {
      const TShapeGeo& layer = *layers[i];
      if (!layer.Shown || !layer.Geo) continue;
      const TGObject& geo = *layer.Geo;
      // A label is written only for an object whose bounds lie within the drawing limit.
      const bool near =
          ObjectsInScreenBox(geo, dp, -kDrawLimit, -kDrawLimit, kDrawLimit, kDrawLimit, near_);
      eachVisible(geo, near, near_, [&](int32_t j) {
        painter_.DrawLabel(geo, j, canvas, dp, (*scene.LabelFonts)[i]);
      });
    }
  }
  if (scene.Digitized) DrawDigitized(canvas, *scene.Digitized, dp);
  ++paintCount_;
}

void ScenePainter::DrawDigitized(Canvas& canvas, const DigitizedPoints& digitized,
                                 const DrawParams& dp) {
  if (digitized.List.empty()) return;
  const int32_t oldWidth = canvas.GetPen().Width;
  canvas.SetPenWidth(1);
  for (const DigitizedPoint& p : digitized.List) {
    const Pen pen = canvas.GetPen();
    const Brush brush = canvas.GetBrush();
    canvas.SetPenColor(kRed);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenMode(PenMode::Copy);
    canvas.SetBrushStyle(BrushStyle::Null);
    const int32_t x = dp.ScreenX(p.X), y = dp.ScreenY(p.Y);
    if (digitized.Kind == 0) {
      canvas.Ellipse(x - 4, y - 4, x + 4, y + 4);
      canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
    } else if (p.Vertex == 0) {
      canvas.MoveTo(x, y);
    } else {
      canvas.LineTo(x, y);
    }
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
  }
  canvas.SetPenWidth(oldWidth);
}

}  // namespace tervio
